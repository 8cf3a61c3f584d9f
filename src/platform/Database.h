#pragma once
// A connection to one SQLite database file, with bound-parameter statements
// and an RAII transaction. Identifiers are never taken from outside input:
// callers quote the fixed names of their schema with QuoteIdentifier.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vetrix {

// A value bound to or read from a statement: NULL, integer, real or text.
using TSqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// "name" with inner quotes doubled: a safe SQL identifier for a schema name
// such as WarpL+ or Order.
std::string QuoteIdentifier(std::string_view name);

class TDatabase {
 public:
  TDatabase() = default;
  ~TDatabase();
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  // Opens the file. With `create` a missing file is created; an existing file
  // is only opened (never truncated). Checks that the file is a database.
  // False with LastError() on failure.
  bool Open(const std::filesystem::path& file, bool create);
  // Opens an empty database that lives in memory only and is gone when closed.
  bool OpenInMemory();
  // True while the connection is one made by OpenInMemory.
  bool InMemory() const { return db_ != nullptr && inMemory_; }
  // Closes the connection (nothing when closed).
  void Close();
  // True while a connection is open.
  bool Connected() const { return db_ != nullptr; }
  // True when the file could be opened for reading only (write-protected file or folder).
  bool ReadOnly() const;
  // How long a statement waits for a lock another connection holds.
  static constexpr int kBusyTimeoutMs = 5000;
  // Runs SQL text without parameters (schema statements). False with LastError().
  bool Exec(std::string_view sql);
  // Runs one statement with bound parameters. False with LastError().
  bool Run(std::string_view sql, const std::vector<TSqlValue>& params);
  // Runs a query and returns every row (each row one value per column).
  bool Query(std::string_view sql, const std::vector<TSqlValue>& params,
             std::vector<std::vector<TSqlValue>>& rows);
  // Rowid of the last INSERT.
  std::int64_t LastInsertRowId() const;
  // The last failure in the operator's words (never SQLite's own English text).
  const std::string& LastError() const { return error_; }
  // The SQLite result code behind LastError(); 0 when none.
  int LastErrorCode() const { return errorCode_; }
  // The last failure was another connection holding the file (busy or locked).
  bool LastErrorIsInUse() const;
  // True while a transaction is open.
  bool InTransaction() const;
  // The connection, for code that needs the C API directly.
  sqlite3* Handle() const { return db_; }

 private:
  sqlite3_stmt* Prepare(std::string_view sql, const std::vector<TSqlValue>& params);
  // The operator's words for SQLite's result code `code`.
  void SetError(int code);

  sqlite3* db_ = nullptr;
  bool inMemory_ = false;
  std::string error_;
  int errorCode_ = 0;
};

// Begins a transaction (a savepoint, so guards nest); the destructor rolls it
// back unless Commit() succeeded.
class TTransaction {
 public:
  // What a transaction takes at its start.
  enum class TLock {
    Deferred,  // nothing until its first read or write
    // The right to write at once: what it reads before its first write
    // (the largest row number) no other connection can change until it ends.
    Write,
  };
  explicit TTransaction(TDatabase& db, TLock lock = TLock::Deferred);
  ~TTransaction();
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;
  // True when BEGIN succeeded.
  bool Active() const { return active_; }
  // Commits; false (and the transaction rolled back) on failure.
  bool Commit();

 private:
  TDatabase& db_;
  bool active_ = false;
  bool outermost_ = false;  // no transaction was open when it began
  bool begun_ = false;      // it began with BEGIN (and ends with COMMIT)
};

}  // namespace vetrix
