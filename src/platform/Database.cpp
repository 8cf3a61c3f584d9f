/*
 * Wraps one sqlite3 connection. Open and OpenInMemory set up the handle. Prepare binds a TSqlValue
 * list to a compiled statement, and Run and Query build on it. Every failure passes SQLite's
 * extended code through SetError, giving operator-facing text. TTransaction puts a named savepoint
 * on the connection and issues BEGIN IMMEDIATE only as the outermost Write guard, so Commit must
 * release the savepoint before any COMMIT of its own.
 */
#include "platform/Database.h"

#include <sqlite3.h>

namespace vetrix {

std::string QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  // Each embedded quote is doubled: a"b becomes "a""b", so the name cannot end the quoted
  // identifier early.
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

TDatabase::~TDatabase() { Close(); }

void TDatabase::Close() {
  if (db_ == nullptr) return;
  sqlite3_close_v2(db_);
  db_ = nullptr;
  inMemory_ = false;
}

namespace {

// What SQLite reports, said as the program says it; the code stays for support.
std::string SqliteErrorText(int code) {
  std::string text;
  // Masks an extended code down to its primary one, e.g. SQLITE_IOERR_READ (266) & 0xFF gives
  // SQLITE_IOERR (10); the appended number stays the full extended code.
  switch (code & 0xFF) {
    case SQLITE_FULL: text = "磁盘已满，数据库文件不能再写入"; break;
    case SQLITE_READONLY: text = "数据库文件是只读的"; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: text = "数据库文件正被其他程序使用"; break;
    case SQLITE_IOERR: text = "读写数据库文件时出错"; break;
    case SQLITE_CORRUPT: text = "数据库文件已损坏"; break;
    case SQLITE_NOTADB: text = "文件不是数据库文件"; break;
    case SQLITE_CANTOPEN: text = "数据库文件无法打开（文件夹不存在或没有权限）"; break;
    case SQLITE_PERM:
    case SQLITE_AUTH: text = "没有访问数据库文件的权限"; break;
    case SQLITE_NOMEM: text = "内存不足"; break;
    case SQLITE_TOOBIG: text = "数据太大，数据库放不下"; break;
    case SQLITE_CONSTRAINT: text = "数据不符合数据库表的规定"; break;
    default: text = "数据库出错"; break;
  }
  return text + "（错误码 " + std::to_string(code) + "）";
}

constexpr const char* kNotOpenText = "数据库没有打开";

}  // namespace

void TDatabase::SetError(int code) {
  error_ = SqliteErrorText(code);
  errorCode_ = code;
}

bool TDatabase::LastErrorIsInUse() const {
  // The same mask makes every busy or locked variant count as in use.
  return (errorCode_ & 0xFF) == SQLITE_BUSY || (errorCode_ & 0xFF) == SQLITE_LOCKED;
}

bool TDatabase::ReadOnly() const {
  return db_ != nullptr && sqlite3_db_readonly(db_, "main") == 1;
}

bool TDatabase::Open(const std::filesystem::path& file, bool create) {
  Close();
  error_.clear();
  errorCode_ = 0;
  // Without SQLITE_OPEN_CREATE a missing file fails with SQLITE_CANTOPEN instead of being made.
  int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(file.string().c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_open_v2 usually returns a handle even on failure; its extended code is more precise
    // than rc, and Close releases it.
    SetError(db_ != nullptr ? sqlite3_extended_errcode(db_) : rc);
    Close();
    return false;
  }
  // Extended codes let LastErrorCode tell apart variants that SetError's mask groups together.
  sqlite3_extended_result_codes(db_, 1);
  // Another program (or a second copy of this one) may hold the file for a
  // moment: wait for it instead of failing at once.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Reading the schema is what tells a database from any other file.
  std::vector<std::vector<TSqlValue>> rows;
  // SQLite opens files lazily, so a non-database file only fails (SQLITE_NOTADB) at this first
  // read.
  if (!Query("SELECT count(*) FROM sqlite_master", {}, rows)) {
    std::string e = error_;
    Close();
    error_ = e;
    return false;
  }
  Exec("PRAGMA foreign_keys=OFF");
  return true;
}

bool TDatabase::OpenInMemory() {
  Close();
  error_.clear();
  errorCode_ = 0;
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY,
                      nullptr) != SQLITE_OK) {
    // Any failure here is reported as SQLITE_NOMEM; Close frees a handle SQLite may have returned.
    SetError(SQLITE_NOMEM);
    Close();
    return false;
  }
  inMemory_ = true;
  sqlite3_extended_result_codes(db_, 1);
  Exec("PRAGMA foreign_keys=OFF");
  return true;
}

sqlite3_stmt* TDatabase::Prepare(std::string_view sql, const std::vector<TSqlValue>& params) {
  if (db_ == nullptr) {
    error_ = kNotOpenText;
    errorCode_ = 0;
    return nullptr;
  }
  sqlite3_stmt* st = nullptr;
  // Passing the size lets the text come from a view without a terminating null; only the first
  // statement is compiled.
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st, nullptr) !=
      SQLITE_OK) {
    SetError(sqlite3_extended_errcode(db_));
    return nullptr;
  }
  // Parameters bind by position from 1, in the order of params.
  int i = 1;
  for (const TSqlValue& v : params) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(v)) {
      rc = sqlite3_bind_null(st, i);
    } else if (auto* n = std::get_if<std::int64_t>(&v)) {
      rc = sqlite3_bind_int64(st, i, *n);
    } else if (auto* d = std::get_if<double>(&v)) {
      rc = sqlite3_bind_double(st, i, *d);
    } else {
      const std::string& s = std::get<std::string>(v);
      // SQLITE_TRANSIENT makes SQLite copy the text, so params need not outlive the statement.
      rc = sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) {
      // A bind error, e.g. SQLITE_RANGE for more values than placeholders, finalizes the statement
      // before returning.
      SetError(rc);
      sqlite3_finalize(st);
      return nullptr;
    }
    ++i;
  }
  return st;
}

bool TDatabase::Exec(std::string_view sql) {
  if (db_ == nullptr) {
    error_ = kNotOpenText;
    errorCode_ = 0;
    return false;
  }
  std::string text(sql);
  char* msg = nullptr;
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    // SQLite's own message is freed unread; LastError carries only the translated text.
    sqlite3_free(msg);
    SetError(sqlite3_extended_errcode(db_));
    return false;
  }
  return true;
}

bool TDatabase::Run(std::string_view sql, const std::vector<TSqlValue>& params) {
  sqlite3_stmt* st = Prepare(sql, params);
  if (st == nullptr) return false;
  int rc;
  // Any rows the statement yields are stepped past and dropped.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
  }
  bool ok = rc == SQLITE_DONE;
  if (!ok) SetError(sqlite3_extended_errcode(db_));
  sqlite3_finalize(st);
  return ok;
}

bool TDatabase::Query(std::string_view sql, const std::vector<TSqlValue>& params,
                      std::vector<std::vector<TSqlValue>>& rows) {
  rows.clear();
  sqlite3_stmt* st = Prepare(sql, params);
  if (st == nullptr) return false;
  int rc;
  int n = sqlite3_column_count(st);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<TSqlValue> row;
    row.reserve(n);
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: row.emplace_back(std::int64_t{sqlite3_column_int64(st, c)}); break;
        case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, c)); break;
        case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
        // Text and blob columns both land here and are kept as std::string bytes.
        default: {
          const unsigned char* t = sqlite3_column_text(st, c);
          // Read after sqlite3_column_text so the length is that of the returned text.
          int len = sqlite3_column_bytes(st, c);
          row.emplace_back(std::string(reinterpret_cast<const char*>(t), len));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  // On a failed step, rows keeps those already read.
  bool ok = rc == SQLITE_DONE;
  if (!ok) SetError(sqlite3_extended_errcode(db_));
  sqlite3_finalize(st);
  return ok;
}

std::int64_t TDatabase::LastInsertRowId() const {
  return db_ != nullptr ? sqlite3_last_insert_rowid(db_) : 0;
}

bool TDatabase::InTransaction() const {
  return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

// Savepoints nest, so a guarded batch may run inside a caller's transaction.
TTransaction::TTransaction(TDatabase& db, TLock lock) : db_(db) {
  // Autocommit off means a transaction is already open, so this guard only nests a savepoint.
  outermost_ = !db_.InTransaction();
  if (outermost_ && lock == TLock::Write) {
    // A failed BEGIN leaves active_ false; the destructor then does nothing.
    if (!db_.Exec("BEGIN IMMEDIATE")) return;
    begun_ = true;
  }
  // Outside any transaction a SAVEPOINT itself starts a deferred one.
  active_ = db_.Exec("SAVEPOINT vetrix_tx");
  // A begun transaction is undone if its savepoint cannot be made.
  if (!active_ && begun_) db_.Exec("ROLLBACK");
}

TTransaction::~TTransaction() {
  if (!active_) return;
  // The outermost one ends the transaction with a plain rollback: releasing
  // its savepoint would be a commit, and a commit that cannot get its lock
  // leaves the transaction open, so that every later write of the connection
  // joins it and waits for a commit that never comes.
  if (outermost_) {
    db_.Exec("ROLLBACK");
    return;
  }
  // ROLLBACK TO keeps the savepoint on the stack; RELEASE pops it and leaves the caller's
  // transaction open.
  db_.Exec("ROLLBACK TO vetrix_tx");
  db_.Exec("RELEASE vetrix_tx");
}

bool TTransaction::Commit() {
  if (!active_) return false;
  // For an outermost deferred guard, releasing the savepoint is itself the commit.
  if (!db_.Exec("RELEASE vetrix_tx")) return false;  // the destructor rolls back
  // A failed COMMIT keeps active_ true, so the destructor rolls back.
  if (begun_ && !db_.Exec("COMMIT")) return false;
  active_ = false;
  return true;
}

}  // namespace vetrix
