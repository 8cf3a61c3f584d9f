/*
 * Tests TDatabase and TDataSet against a SQLite file in a temporary folder that each test creates.
 * The fixture builds the table that Def describes, and Fill writes numbered rows through a
 * dataset. Rows prints what a cursor's view shows, and Stored reads the file with a second
 * dataset. The tests cover insert and delete hooks and batch changes held until UpdateBatch or
 * CancelBatch. They also cover clones sharing one change buffer, master-detail links, bookmarks,
 * sorts, filters, type conversion and observer notices. Two randomized runs check that buffer,
 * views and file stay in step. The last tests cover how SQLite failures and locks reach the
 * caller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <sqlite3.h>

#include "common/TempFolder.h"
#include "platform/DataSet.h"

namespace vetrix {
namespace {

// A small numbered table with an awkward column name.
const TTableDef& Def() {
  // The table name with a space and the column WarpL+ make every generated statement quote its
  // identifiers. The column list must match the CREATE TABLE in SetUp column for column.
  static const TTableDef def{"Part s",
                             {{"ID", TFieldType::AutoInc},
                              {"No", TFieldType::Integer},
                              {"Name", TFieldType::Text, 50},
                              {"WarpL+", TFieldType::Float},
                              {"Flag", TFieldType::Boolean},
                              {"Owner", TFieldType::Text, 50}}};
  return def;
}

class DataSetTest : public ::testing::Test {
 protected:
  // Every test starts from an empty table in its own file. The schema here is written by hand, so
  // it must stay in step with Def.
  void SetUp() override {
    ASSERT_TRUE(db.Open(tmp / "t.sqlite", true));
    ASSERT_TRUE(db.Exec(
        "CREATE TABLE \"Part s\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"No\" INTEGER, "
        "\"Name\" TEXT, \"WarpL+\" REAL, \"Flag\" INTEGER, \"Owner\" TEXT)"));
  }
  // Rows 1..n named a, b, c ... written through.
  void Fill(int n, const char* owner = "") {
    // Each row is posted on its own through a default-lock dataset. Row i gets No i and the i-th
    // letter as Name, for example i=3 gives 'c'. In the empty table, AUTOINCREMENT gives ID i.
    TDataSet ds(db, Def());
    ASSERT_TRUE(ds.Open());
    for (int i = 1; i <= n; ++i) {
      ASSERT_TRUE(ds.Append());
      ds.SetInteger("No", i);
      ds.SetString("Name", std::string(1, static_cast<char>('a' + i - 1)));
      ds.SetString("Owner", owner);
      ASSERT_TRUE(ds.Post()) << ds.LastError();
    }
  }
  // "No:Name" of every visible row in view order.
  static std::string Rows(TDataSet& ds) {
    // A field with no value prints as empty text, so an inserted row without a Name shows as "3:".
    std::string s;
    for (int i = 0; i < ds.RecordCount(); ++i) {
      if (!s.empty()) s += ' ';
      s += ds.TextAt(i, ds.FieldIndex("No")) + ":" + ds.TextAt(i, ds.FieldIndex("Name"));
    }
    return s;
  }
  // The file's rows, read with a fresh dataset.
  std::string Stored() {
    // A separate dataset shows what the file holds, so changes still pending in another dataset's
    // batch do not appear. Sorting by No makes the string independent of physical order.
    TDataSet ds(db, Def());
    EXPECT_TRUE(ds.Open());
    EXPECT_TRUE(ds.SetSort("No"));
    return Rows(ds);
  }

  test::TempFolder tmp;
  TDatabase db;
};

TEST_F(DataSetTest, InsertBeforeWithRenumberingHook) {
  Fill(5);
  TDataSet ds(db, Def());
  ASSERT_TRUE(ds.Open());
  ASSERT_TRUE(ds.SetSort("No"));
  int kept = 0;
  // The before-hook runs while the cursor is still on the row being inserted before, so kept
  // becomes that row's No (3 here). Returning true lets the insert go on.
  ds.OnBeforeInsert = [&](TDataSet& d) {
    kept = d.AsInteger("No");
    return true;
  };
  ds.OnAfterInsert = [&](TDataSet& d) {
    // An appended row sits at the last index and takes the number after the old last row. An
    // inserted row takes the number of the row it went in front of. For example, Last on row 6
    // then Append gives kept 6 and number 7.
    bool appended = d.RecIndex() == d.RecordCount() - 1;
    int number = appended ? kept + 1 : kept;
    d.SetInteger("No", number);
    ASSERT_TRUE(d.Post());
    TBookmark self = d.GetBookmark();
    TControlsGuard quiet(d);
    // With the sort cleared, raising No cannot reorder rows under the loop. Every other row
    // numbered at or above the new row goes up by one, so 3, 4, 5 become 4, 5, 6. The sort and the
    // cursor are then restored.
    ASSERT_TRUE(d.SetSort(""));
    for (d.First(); !d.Eof(); d.Next()) {
      if (d.GetBookmark() == self || d.AsInteger("No") < number) continue;
      d.Edit();
      d.SetInteger("No", d.AsInteger("No") + 1);
      ASSERT_TRUE(d.Post());
    }
    ASSERT_TRUE(d.SetSort("No"));
    ASSERT_TRUE(d.GotoBookmark(self));
  };
  ASSERT_TRUE(ds.Locate({{"No", std::int64_t{3}}}));
  ASSERT_TRUE(ds.Insert());
  // The hook has already posted the row, so Insert returns in Browse on the new row at index 2,
  // and the file holds it too.
  EXPECT_EQ(ds.State(), TDataSetState::Browse);
  EXPECT_EQ(ds.AsInteger("No"), 3);
  EXPECT_EQ(ds.RecIndex(), 2);
  EXPECT_EQ(Rows(ds), "1:a 2:b 3: 4:c 5:d 6:e");
  EXPECT_EQ(Stored(), "1:a 2:b 3: 4:c 5:d 6:e");

  ds.Last();
  ASSERT_TRUE(ds.Append());
  EXPECT_EQ(ds.AsInteger("No"), 7);
  EXPECT_EQ(ds.RecIndex(), 6);
}

TEST_F(DataSetTest, UnchangedInsertIsDroppedWhenTheCursorMoves) {
  Fill(2);
  TDataSet ds(db, Def());
  ASSERT_TRUE(ds.Open());
  // Without a sort, the new row goes in at the cursor, index 0. Moving off it with no change
  // discards it instead of posting an empty row.
  ASSERT_TRUE(ds.Insert());
  EXPECT_EQ(ds.RecordCount(), 3);
  EXPECT_EQ(ds.RecIndex(), 0);
  ds.Next();
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_EQ(ds.State(), TDataSetState::Browse);
  EXPECT_EQ(Stored(), "1:a 2:b");
}

TEST_F(DataSetTest, DeleteAbortedByItsHookKeepsTheRow) {
  Fill(3);
  TDataSet ds(db, Def());
  ASSERT_TRUE(ds.Open());
  bool allow = false;
  int after = 0;
  ds.OnBeforeDelete = [&](TDataSet&) { return allow; };
  ds.OnAfterDelete = [&](TDataSet& d) { after = d.AsInteger("No"); };
  // MoveTo(1) selects the row numbered 2. With allow false, the before-hook vetoes, so Delete
  // returns false and the after-hook never runs.
  ds.MoveTo(1);
  EXPECT_FALSE(ds.Delete());
  EXPECT_EQ(after, 0);
  EXPECT_EQ(Rows(ds), "1:a 2:b 3:c");
  EXPECT_EQ(Stored(), "1:a 2:b 3:c");
  allow = true;
  EXPECT_TRUE(ds.Delete());
  EXPECT_EQ(after, 3);  // the row after the deleted one is current
  EXPECT_EQ(Stored(), "1:a 3:c");
  ds.Last();
  EXPECT_TRUE(ds.Delete());
  EXPECT_EQ(ds.AsString("Name"), "a");  // deleting the last row leaves the new last current
}

TEST_F(DataSetTest, CancelBatchRestoresDeletedRowAndNeighboursInPlace) {
  Fill(5);
  TDataSet ds(db, Def(), TLockType::BatchOptimistic);
  ASSERT_TRUE(ds.Open());
  ASSERT_TRUE(ds.SetSort("No"));
  ds.MoveTo(1);
  TBookmark deleted = ds.GetBookmark();
  // In BatchOptimistic mode this delete and the three edits below stay pending, four changes in
  // all, and the file is untouched.
  ASSERT_TRUE(ds.Delete());
  // renumber the rows after it, as a delete hook does
  {
    TControlsGuard quiet(ds);
    // After Delete the cursor is on the row that followed it, so the loop lowers c, d and e by one
    // from there to the end.
    TBookmark here = ds.GetBookmark();
    for (; !ds.Eof(); ds.Next()) {
      ds.Edit();
      ds.SetInteger("No", ds.AsInteger("No") - 1);
      ASSERT_TRUE(ds.Post());
    }
    ds.GotoBookmark(here);
  }
  EXPECT_EQ(Rows(ds), "1:a 2:c 3:d 4:e");
  EXPECT_EQ(ds.PendingCount(), 4);
  EXPECT_EQ(Stored(), "1:a 2:b 3:c 4:d 5:e");  // nothing sent yet
  // CancelBatch undoes all four changes. The deleted row comes back with its old bookmark, and the
  // unsorted view below shows it in its former physical position.
  ds.CancelBatch();
  EXPECT_EQ(Rows(ds), "1:a 2:b 3:c 4:d 5:e");
  EXPECT_EQ(ds.PendingCount(), 0);
  ASSERT_TRUE(ds.GotoBookmark(deleted));
  EXPECT_EQ(ds.AsString("Name"), "b");
  ds.SetSort("");
  EXPECT_EQ(Rows(ds), "1:a 2:b 3:c 4:d 5:e");  // physical place kept too
}

TEST_F(DataSetTest, UpdateBatchSendsAllInOneTransactionAndKeepsTheFileSound) {
  Fill(3);
  TDataSet ds(db, Def(), TLockType::BatchOptimistic);
  ASSERT_TRUE(ds.Open());
  ds.MoveTo(0);
  // Deleting row 0 leaves the cursor on the next row, which is then renamed B. The appended row
  // gets no ID until the batch is written.
  ASSERT_TRUE(ds.Delete());
  ds.Edit();
  ds.SetString("Name", "B");
  ASSERT_TRUE(ds.Post());
  ASSERT_TRUE(ds.Append());
  ds.SetInteger("No", 4);
  ds.SetString("Name", "d");
  ASSERT_TRUE(ds.Post());
  EXPECT_TRUE(ds.IsNull("ID"));  // keys come with the batch
  {
    // Commit sends the pending delete, edit and insert. AUTOINCREMENT continues past the highest
    // ID used so far, 3, so the appended row gets 4. The integrity check must then return the
    // single row "ok".
    TBatchGuard batch(ds);
    ASSERT_TRUE(batch.Commit()) << ds.LastError();
  }
  EXPECT_EQ(ds.PendingCount(), 0);
  EXPECT_EQ(ds.AsInteger("ID"), 4);
  EXPECT_EQ(Stored(), "2:B 3:c 4:d");
  std::vector<std::vector<TSqlValue>> rows;
  ASSERT_TRUE(db.Query("PRAGMA integrity_check", {}, rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::get<std::string>(rows[0][0]), "ok");
}

TEST_F(DataSetTest, FailedBatchWritesNothingAndKeepsItsChanges) {
  Fill(2);
  // The trigger aborts any insert whose Name is x, so UpdateBatch fails on the appended row. The
  // file still shows a and b, so the edit sent before it did not stay in the file either.
  ASSERT_TRUE(db.Exec("CREATE TRIGGER refuse BEFORE INSERT ON \"Part s\" WHEN NEW.Name = 'x' "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  TDataSet ds(db, Def(), TLockType::BatchOptimistic);
  ASSERT_TRUE(ds.Open());
  ds.Edit();
  ds.SetString("Name", "A");
  ds.Post();
  ds.Append();
  ds.SetString("Name", "x");
  ds.Post();
  EXPECT_FALSE(ds.UpdateBatch());
  // What the database refused, in the program's words.
  EXPECT_EQ(ds.LastError(), "数据不符合数据库表的规定（错误码 1811）");
  EXPECT_EQ(ds.PendingCount(), 2);
  EXPECT_EQ(Stored(), "1:a 2:b");
  {
    TBatchGuard batch(ds);  // not committed: cancels
  }
  EXPECT_EQ(ds.PendingCount(), 0);
  EXPECT_EQ(Rows(ds), "1:a 2:b");
}

TEST_F(DataSetTest, CloneSeesPendingEditsWithItsOwnCursor) {
  Fill(3);
  TDataSet ds(db, Def(), TLockType::BatchOptimistic);
  ASSERT_TRUE(ds.Open());
  // The clone works on the same change buffer but has its own cursor and edit state, and it starts
  // on row 0.
  auto clone = ds.Clone();
  ds.MoveTo(2);
  ds.Edit();
  ds.SetFloat("WarpL+", 1.5);
  EXPECT_EQ(clone->Sum("WarpL+"), 0);  // unposted edits stay with their cursor
  ds.Post();
  ds.Append();
  ds.SetFloat("WarpL+", 2);
  ds.Post();
  EXPECT_EQ(clone->RecordCount(), 4);
  // The filled rows have a null WarpL+, which adds nothing. The posted 1.5 plus the appended 2
  // gives 3.5.
  EXPECT_EQ(clone->Sum("WarpL+"), 3.5);
  EXPECT_EQ(clone->RecIndex(), 0);
  clone->Last();
  // Moving the clone does not move ds, which stays on its appended row at index 3.
  EXPECT_EQ(ds.RecIndex(), 3);
  ds.CancelBatch();
  EXPECT_EQ(clone->Sum("WarpL+"), 0);
  EXPECT_EQ(clone->RecordCount(), 3);
  // an edit whose row another cursor deleted is dropped, not stuck
  clone->First();
  clone->Edit();
  clone->SetString("Name", "x");
  ds.First();
  ASSERT_TRUE(ds.Delete());
  EXPECT_FALSE(clone->Post());
  EXPECT_EQ(clone->State(), TDataSetState::Browse);
  EXPECT_EQ(clone->RecordCount(), 2);
}

TEST_F(DataSetTest, MasterDetailFollowsTheMaster) {
  static const TTableDef masterDef{"Owners", {{"Name", TFieldType::Text, 50}}};
  ASSERT_TRUE(db.Exec("CREATE TABLE Owners (Name TEXT)"));
  ASSERT_TRUE(db.Exec("INSERT INTO Owners VALUES ('x'), ('y'), ('z')"));
  Fill(2, "x");
  {
    TDataSet more(db, Def());
    ASSERT_TRUE(more.Open());
    more.Append();
    more.SetInteger("No", 3);
    more.SetString("Name", "c");
    more.SetString("Owner", "y");
    more.Post();
  }
  int layouts = 0;  // outlives the datasets, which notify when they close
  TDataSet master(db, masterDef);
  TDataSet detail(db, Def());
  ASSERT_TRUE(master.Open());
  ASSERT_TRUE(detail.Open());
  // The link shows only detail rows whose Owner equals the current master row's Name. Each master
  // move rebuilds the view, which observers see as Layout notices. The master starts on x, so rows
  // 1 and 2 show.
  ASSERT_TRUE(detail.SetMaster(&master, "Name", "Owner"));
  detail.AddObserver([&](TDataChange c) { layouts += c == TDataChange::Layout; });
  EXPECT_EQ(Rows(detail), "1:a 2:b");
  master.Next();
  EXPECT_GT(layouts, 0);
  EXPECT_EQ(Rows(detail), "3:c");
  master.Next();
  EXPECT_EQ(detail.RecordCount(), 0);
  ASSERT_TRUE(detail.Append());  // a new detail row takes the master's key
  detail.SetString("Name", "d");
  ASSERT_TRUE(detail.Post());
  EXPECT_EQ(detail.AsString("Owner"), "z");
  EXPECT_EQ(detail.RecordCount(), 1);
  // A master field that does not exist is refused.
  EXPECT_FALSE(detail.SetMaster(&master, "Nope", "Owner"));
}

TEST_F(DataSetTest, BookmarkSurvivesSortAndFilter) {
  Fill(4);
  TDataSet ds(db, Def());
  ASSERT_TRUE(ds.Open());
  ds.MoveTo(2);
  ds.Edit();
  ds.SetBoolean("Flag", true);
  ds.Post();
  TBookmark c = ds.GetBookmark();
  ASSERT_TRUE(ds.SetSort("No DESC"));
  EXPECT_EQ(ds.RecIndex(), 1);  // the cursor stays on its row
  ds.First();
  ASSERT_TRUE(ds.GotoBookmark(c));
  EXPECT_EQ(ds.AsString("Name"), "c");
  ASSERT_TRUE(ds.SetFilter({{"Flag", TFieldValue{}}}));  // never set: null
  ds.SetFiltered(true);
  // Row c has Flag set, so under No DESC the rows with a null Flag are 4, 2 and 1.
  EXPECT_EQ(Rows(ds), "4:d 2:b 1:a");
  EXPECT_FALSE(ds.GotoBookmark(c));  // filtered out
  // The text True is compared as the Boolean it converts to, so only c passes and its bookmark can
  // be reached again.
  ASSERT_TRUE(ds.SetFilter({{"Flag", std::string("True")}}));
  ASSERT_TRUE(ds.GotoBookmark(c));
  EXPECT_EQ(ds.RecordCount(), 1);
  ds.SetFiltered(false);
  ASSERT_TRUE(ds.GotoBookmark(c));
  EXPECT_EQ(ds.RecIndex(), 1);
  // A sort naming an unknown field fails and leaves the previous sort in place.
  EXPECT_FALSE(ds.SetSort("Nope DESC"));
  EXPECT_EQ(ds.Sort(), "No DESC");
}

TEST_F(DataSetTest, FilterValuesAreDataNeverQueryText) {
  Fill(2);
  TDataSet ds(db, Def());
  ASSERT_TRUE(ds.Open());
  // The quotes inside this name would change a query built by pasting text in. A filter and Locate
  // must match it only as the literal name.
  const std::string tricky = "a' or '1'='1";
  ds.First();
  ds.Edit();
  ds.SetString("Name", tricky);
  ds.SetFloat("WarpL+", 4);
  ASSERT_TRUE(ds.Post());
  struct Case {
    TFilter filter;
    int rows;
  };
  // After the edit, row 1 holds tricky and 4, and row 2 holds b and a null WarpL+. All conditions
  // in one filter must hold at once, so the 4.0 and b filter matches neither row. An empty filter
  // passes both rows.
  const Case cases[] = {
      {{{"Name", tricky}}, 1},
      {{{"Name", std::string("a")}}, 0},
      {{{"Name", std::string("B")}}, 0},      // text compares byte for byte
      {{{"WarpL+", std::string("4.0")}}, 1},  // numbers as numbers
      {{{"WarpL+", 4.0}, {"Name", std::string("b")}}, 0},
      {{{"WarpL+", std::string("abc")}}, 0},  // no number: nothing matches
      {{{"WarpL+", TFieldValue{}}}, 1},       // null matches null
      {{}, 2},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ds.SetFilter(c.filter));
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), c.rows) << (c.filter.empty() ? "" : c.filter[0].Field);
  }
  EXPECT_EQ(Stored(), "1:" + tricky + " 2:b");
  EXPECT_TRUE(ds.Locate({{"Name", tricky}}));
}

TEST_F(DataSetTest, RowsTypedIntoAFilteredViewStayUntilItIsFilteredAgain) {
  Fill(3);
  TDataSet ds(db, Def());
  ASSERT_TRUE(ds.Open());
  ASSERT_TRUE(ds.SetFilter({{"Name", std::string("b")}}));
  ds.SetFiltered(true);
  ASSERT_TRUE(ds.Append());
  ds.SetString("Name", "z");
  ASSERT_TRUE(ds.Post());
  ds.First();
  ds.Edit();
  ds.SetString("Name", "y");
  ASSERT_TRUE(ds.Post());
  // Rows posted while the view is filtered stay visible though they no longer match: b renamed to
  // y, and the appended z. The z row shows ":z" because its No was never set. Filtering again
  // drops both.
  EXPECT_EQ(Rows(ds), "2:y :z");
  ds.SetFiltered(true);
  EXPECT_EQ(ds.RecordCount(), 0);
}

TEST_F(DataSetTest, ValuesConvertByFieldType) {
  TDataSet ds(db, Def());
  ASSERT_TRUE(ds.Open());
  EXPECT_FALSE(ds.SetString("Name", "x"));  // not editing
  ASSERT_TRUE(ds.Append());
  // SetString converts the text to the field's type and returns false when it cannot, leaving the
  // earlier 12 in place.
  EXPECT_TRUE(ds.SetString("No", "12"));
  EXPECT_FALSE(ds.SetString("No", "twelve"));
  EXPECT_EQ(ds.AsInteger("No"), 12);
  EXPECT_TRUE(ds.SetString("WarpL+", "0.5"));
  EXPECT_TRUE(ds.SetString("Flag", "True"));
  EXPECT_FALSE(ds.SetInteger("ID", 5));  // auto-increment is read-only
  EXPECT_TRUE(ds.SetString("Name", "玻璃"));
  ASSERT_TRUE(ds.Post());
  EXPECT_EQ(ds.AsString("WarpL+"), "0.5");
  EXPECT_EQ(ds.AsString("Flag"), "True");
  EXPECT_EQ(ds.AsInteger("ID"), 1);
  ds.Edit();
  // Empty text stores null in a Float field. AsFloat then reads 0, and only IsNull tells the two
  // apart.
  EXPECT_TRUE(ds.SetString("WarpL+", ""));
  ds.Post();
  EXPECT_TRUE(ds.IsNull("WarpL+"));
  EXPECT_EQ(ds.AsFloat("WarpL+"), 0);
  // A fresh dataset reads the row back from the file, so the UTF-8 name and the Boolean must
  // survive storage.
  TDataSet again(db, Def());
  ASSERT_TRUE(again.Open());
  EXPECT_EQ(again.AsString("Name"), "玻璃");
  EXPECT_TRUE(again.AsBoolean("Flag"));
}

TEST_F(DataSetTest, DisabledControlsGiveOneNotificationAtTheEnd) {
  Fill(3);
  std::vector<TDataChange> seen;  // outlives the dataset, which notifies when it closes
  TDataSet ds(db, Def());
  ASSERT_TRUE(ds.Open());
  ds.AddObserver([&](TDataChange c) { seen.push_back(c); });
  // DisableControls nests, so notices resume only after as many EnableControls calls. The changes
  // made meanwhile come out as one Layout notice, and a plain move afterwards gives one Cursor
  // notice.
  ds.DisableControls();
  ds.DisableControls();
  for (ds.First(); !ds.Eof(); ds.Next()) {
    ds.Edit();
    ds.SetFloat("WarpL+", 1);
    ds.Post();
  }
  ds.EnableControls();
  EXPECT_TRUE(seen.empty());
  ds.EnableControls();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], TDataChange::Layout);
  seen.clear();
  ds.Prior();
  EXPECT_EQ(seen, std::vector<TDataChange>{TDataChange::Cursor});
}

// Every row of the buffer as "ID:No:Name" in ID order (pending rows without ID last).
std::string Snapshot(TDataSet& ds) {
  // The clone keeps the caller's cursor, sort and edit state untouched. Sorting the strings makes
  // the result independent of view order.
  auto c = ds.Clone();
  c->SetSort("ID");
  std::vector<std::string> rows;
  for (c->First(); !c->Eof(); c->Next())
    rows.push_back(c->AsString("ID") + ":" + c->AsString("No") + ":" + c->AsString("Name"));
  std::sort(rows.begin(), rows.end());
  std::string s;
  for (auto& r : rows) s += r + " ";
  return s;
}

// Random edits through two cursors; whatever is sent must be exactly what the
// buffer shows, and a cancelled batch must give back what was sent.
TEST_F(DataSetTest, RandomEditsKeepBufferAndFileInStep) {
  Fill(6);
  for (TLockType lock : {TLockType::Optimistic, TLockType::BatchOptimistic}) {
    TDataSet ds(db, Def(), lock);
    ASSERT_TRUE(ds.Open());
    auto other = ds.Clone();
    unsigned seed = 12345;
    // A fixed seed makes every run replay the same steps. Each draw takes the state after shifting
    // by 16 bits, modulo n.
    auto next = [&seed](int n) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    // sent holds the buffer as last written. After a cancelled batch in BatchOptimistic mode, the
    // buffer must equal it again.
    std::string sent = Snapshot(ds);
    for (int step = 0; step < 400; ++step) {
      // About one step in three acts through the clone, so both cursors change the shared buffer.
      TDataSet& c = next(3) == 0 ? *other : ds;
      switch (next(9)) {
        case 0: c.Insert(); c.SetInteger("No", next(50)); break;
        case 1: c.Append(); c.SetString("Name", std::string(1, 'a' + next(26))); break;
        case 2:
          if (c.Edit()) c.SetString("Name", std::string(1, 'a' + next(26)));
          break;
        case 3: c.Post(); break;
        case 4: c.Cancel(); break;
        case 5: c.Delete(); break;
        // MoveTo may be given RecordCount, one past the last row.
        case 6: c.MoveTo(next(c.RecordCount() + 1)); break;
        case 7: c.SetSort(next(2) ? "Name DESC,No" : ""); break;
        case 8:
          ds.Post();
          other->Post();
          if (next(2)) {
            ASSERT_TRUE(ds.UpdateBatch()) << ds.LastError();
            sent = Snapshot(ds);
          } else {
            ds.CancelBatch();
            if (lock == TLockType::BatchOptimistic) {
              EXPECT_EQ(Snapshot(ds), sent) << step;
            }
          }
          break;
      }
      // Both cursors see the same rows, except that each counts the unposted row it holds in
      // Insert state.
      EXPECT_EQ(ds.RecordCount(), other->RecordCount() + (ds.State() == TDataSetState::Insert) -
                                      (other->State() == TDataSetState::Insert))
          << step;
      // With Optimistic locking each post is written at once. So whenever neither cursor is
      // editing, a fresh read of the file must equal the buffer.
      if (lock == TLockType::Optimistic && ds.State() == TDataSetState::Browse &&
          other->State() == TDataSetState::Browse) {
        TDataSet fresh(db, Def());
        ASSERT_TRUE(fresh.Open());
        EXPECT_EQ(Snapshot(fresh), Snapshot(ds)) << step;
      }
    }
    ds.Post();
    other->Post();
    EXPECT_EQ(other->State(), TDataSetState::Browse);  // never stuck in an edit
    // UpdateBatch is called in both lock modes, and the file must then match the buffer.
    ASSERT_TRUE(ds.UpdateBatch());
    TDataSet fresh(db, Def());
    ASSERT_TRUE(fresh.Open());
    EXPECT_EQ(Snapshot(fresh), Snapshot(ds));
  }
}

// Appends, posts and edits bring the views of every cursor up to date without
// rereading the whole buffer; whatever way a view got there, it shows what a
// view built afresh with the same sort and filter shows, and each cursor stays
// on its row. Cursors edit in sorted, unsorted and filtered views; a filtered
// view that is only watched (it pins nothing) is compared too.
TEST_F(DataSetTest, ViewsKeptUpToDateRowByRowEqualViewsBuiltAfresh) {
  Fill(4, "x");
  for (TLockType lock : {TLockType::Optimistic, TLockType::BatchOptimistic}) {
    TDataSet ds(db, Def(), lock);
    ASSERT_TRUE(ds.Open());
    struct TCursor {
      TDataSet* ds;
      const char* sort;
      bool filtered;  // Owner = "x"
      bool edits;
    };
    // The clones share ds's buffer and cover two sorted views, a filtered view that edits, and a
    // filtered, sorted view that only watches.
    auto byName = ds.Clone(), byNo = ds.Clone(), watched = ds.Clone(), typing = ds.Clone();
    ASSERT_TRUE(byName->SetSort("Name DESC,No"));
    ASSERT_TRUE(byNo->SetSort("No"));
    for (TDataSet* f : {watched.get(), typing.get()}) {
      ASSERT_TRUE(f->SetFilter({{"Owner", std::string("x")}}));
      f->SetFiltered(true);
    }
    ASSERT_TRUE(watched->SetSort("No DESC"));
    const TCursor cursors[] = {{&ds, "", false, true},
                               {byName.get(), "Name DESC,No", false, true},
                               {byNo.get(), "No", false, true},
                               {typing.get(), "", true, true},
                               {watched.get(), "No DESC", true, false}};
    unsigned seed = 4711;
    auto next = [&seed](int n) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    for (int step = 0; step < 600; ++step) {
      std::vector<TCursor> editors;
      for (const TCursor& c : cursors)
        if (c.edits) editors.push_back(c);
      // Only cursors marked as editing are drawn, so the watched view is changed only through the
      // others.
      TDataSet& c = *editors[next(static_cast<int>(editors.size()))].ds;
      std::vector<TBookmark> before;
      for (const TCursor& k : cursors) before.push_back(k.ds->GetBookmark());
      switch (next(8)) {
        case 0:
        case 1:
          if (c.Append()) {
            c.SetInteger("No", next(40));
            c.SetString("Name", std::string(1, 'a' + next(26)));
            c.SetString("Owner", next(3) ? "x" : "y");
            c.Post();
          }
          break;
        case 2:
          if (c.Edit()) c.SetString(next(2) ? "Name" : "No", std::to_string(next(30)));
          c.Post();
          break;
        case 3:
          if (c.Edit()) c.SetString("Owner", next(2) ? "x" : "y");
          c.Post();
          break;
        case 4:
          if (c.Edit()) c.SetValue("WarpL+", 0.5 * next(9));
          c.Post();
          break;
        case 5: c.MoveTo(next(c.RecordCount() + 1)); break;
        case 6:
          if (c.Insert()) {
            c.SetInteger("No", next(40));
            c.Post();
          }
          break;
        case 7:
          if (next(4) == 0) c.Delete();
          break;
      }
      for (size_t i = 0; i < std::size(cursors); ++i) {
        const TCursor& k = cursors[i];
        // A filtered cursor that edits is left out of this comparison, because rows it posts stay
        // visible until it is filtered again.
        if (!k.filtered || !k.edits) {
          auto fresh = ds.Clone();
          ASSERT_TRUE(fresh->SetSort(k.sort));
          if (k.filtered) {
            ASSERT_TRUE(fresh->SetFilter({{"Owner", std::string("x")}}));
            fresh->SetFiltered(true);
          }
          EXPECT_EQ(Rows(*k.ds), Rows(*fresh)) << "step " << step << " cursor " << i;
        }
        // A cursor that did not move stays on its row while the row is shown.
        if (k.ds != &c && before[i] != 0 && k.ds->BookmarkValid(before[i]))
          EXPECT_EQ(k.ds->GetBookmark(), before[i]) << "step " << step << " cursor " << i;
      }
    }
    // Whatever is still pending is dropped before the dataset leaves scope.
    ds.CancelBatch();
  }
}

TEST(Database, RefusesAFileThatIsNoDatabase) {
  test::TempFolder tmp;
  std::filesystem::path f = tmp / "x.sqlite";
  {
    FILE* out = fopen(f.string().c_str(), "wb");
    // The text is long enough to fill a header, so Open must reject the file by its content,
    // leaving an error text and no connection.
    fputs("this is a text file, not a database, and it is long enough to have a header", out);
    fclose(out);
  }
  TDatabase db;
  EXPECT_FALSE(db.Open(f, true));
  EXPECT_FALSE(db.LastError().empty());
  EXPECT_FALSE(db.Connected());
  // The name is wrapped in double quotes, and each quote inside is doubled.
  EXPECT_EQ(QuoteIdentifier("a\"b"), "\"a\"\"b\"");
}

}  // namespace
}  // namespace vetrix

namespace vetrix {
namespace {

// Renumbering in a sort order: one pass, every row numbered by its place in
// the view, written through or kept pending as the lock type says.
TEST_F(DataSetTest, NumberViewNumbersEveryRowInViewOrder) {
  Fill(5);
  int notices = 0;  // outlives the dataset, which notifies when it closes
  TDataSet ds(db, Def());
  ASSERT_TRUE(ds.Open());
  ASSERT_TRUE(ds.SetSort("Name DESC"));
  ds.AddObserver([&](TDataChange) { ++notices; });
  // Numbers 1, 2, 3 and so on are written in view order into each listed field, with one notice
  // for the whole pass. Under Name DESC, e gets 1 and a gets 5, so the last row's Flag is 5.
  ASSERT_TRUE(ds.NumberView({"No", "Flag"}));
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(Rows(ds), "1:e 2:d 3:c 4:b 5:a");
  EXPECT_EQ(Stored(), "1:e 2:d 3:c 4:b 5:a");
  ds.Last();
  EXPECT_EQ(ds.AsInteger("Flag"), 5);

  TDataSet batch(db, Def(), TLockType::BatchOptimistic);
  ASSERT_TRUE(batch.Open());
  ASSERT_TRUE(batch.SetSort("Name"));
  ASSERT_TRUE(batch.NumberView({"No"}));
  // Sorting by Name asks a to e for 1 to 5, where they held 5 to 1. Only c already has its number,
  // so four rows become pending and the file is unchanged until UpdateBatch.
  EXPECT_EQ(batch.PendingCount(), 4);  // the middle row already held its number
  EXPECT_EQ(Stored(), "1:e 2:d 3:c 4:b 5:a");
  ASSERT_TRUE(batch.UpdateBatch());
  EXPECT_EQ(Stored(), "1:a 2:b 3:c 4:d 5:e");
}

// Another connection holding the file for a moment makes a write wait, not fail.
// What SQLite refuses reaches the operator in the program's words, with the
// code for support, never as SQLite's English text; a dataset passes it on.
TEST_F(DataSetTest, DatabaseFailuresAreToldInTheProgramsWords) {
  Fill(1);
  // Writing ID explicitly lets the first Run collide with the ID 1 that Fill made.
  const std::string insert = "INSERT INTO \"Part s\" (\"ID\", \"Name\") VALUES (?, ?)";
  // The ID already taken.
  EXPECT_FALSE(db.Run(insert, {std::int64_t{1}, std::string("x")}));
  EXPECT_EQ(db.LastError(), "数据不符合数据库表的规定（错误码 1555）");
  // A full disk: the file may not grow any more.
  std::vector<std::vector<TSqlValue>> rows;
  ASSERT_TRUE(db.Query("PRAGMA page_count", {}, rows));
  // Capping max_page_count at the current count stops the file from growing. The 20000-character
  // name makes the insert need more room.
  ASSERT_TRUE(db.Exec("PRAGMA max_page_count = " + std::to_string(std::get<std::int64_t>(rows[0][0]))));
  EXPECT_FALSE(db.Run(insert, {std::int64_t{2}, std::string(20000, 'n')}));
  EXPECT_EQ(db.LastError(), "磁盘已满，数据库文件不能再写入（错误码 13）");
  TDataSet ds(db, Def());
  ASSERT_TRUE(ds.Open());
  bool posted = true;
  // A dataset reports the same message. Rows are appended until one no longer fits, with at most
  // 200 tries.
  for (int i = 0; i < 200 && posted; ++i) {
    ASSERT_TRUE(ds.Append());
    ds.SetString("Name", std::string(50, 'n'));
    ds.SetString("Owner", std::string(50, 'o'));
    posted = ds.Post();
  }
  EXPECT_FALSE(posted);
  EXPECT_EQ(ds.LastError(), "磁盘已满，数据库文件不能再写入（错误码 13）");
  // Cancel drops the append that failed, so the dataset leaves Insert state.
  ds.Cancel();
  // A database that may only be read.
  ASSERT_TRUE(db.Exec("PRAGMA query_only = 1"));
  EXPECT_FALSE(db.Run("UPDATE \"Part s\" SET \"Name\" = ?", {std::string("z")}));
  EXPECT_EQ(db.LastError(), "数据库文件是只读的（错误码 8）");
  EXPECT_FALSE(db.Exec("DELETE FROM \"Part s\""));
  EXPECT_EQ(db.LastError(), "数据库文件是只读的（错误码 8）");
  // A file that is no database.
  const auto text = tmp / "text.sqlite";
  {
    FILE* out = fopen(text.string().c_str(), "wb");
    fputs(std::string(600, 'x').c_str(), out);
    fclose(out);
  }
  TDatabase other;
  EXPECT_FALSE(other.Open(text, false));
  EXPECT_EQ(other.LastError(), "文件不是数据库文件（错误码 26）");
}

TEST_F(DataSetTest, AWriteWaitsForALockHeldElsewhere) {
  Fill(1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((tmp / "t.sqlite").c_str(), &other), SQLITE_OK);
  // A second raw connection holds an exclusive lock and releases it after 300 ms. The update on db
  // passes only if it waits at least that long.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  const bool written = db.Run("UPDATE \"Part s\" SET \"Name\" = ?", {std::string("z")});
  release.join();
  sqlite3_close(other);
  EXPECT_TRUE(written) << db.LastError();
  // Waiting for the lock must not leave the database marked read-only.
  EXPECT_FALSE(db.ReadOnly());
}

// A commit that cannot get its lock (another connection is reading) fails and
// leaves no transaction open: what it held is gone, and the next write is
// written on its own once the reader is done.
TEST_F(DataSetTest, AFailedCommitLeavesNoTransactionOpen) {
  Fill(1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((tmp / "t.sqlite").c_str(), &other), SQLITE_OK);
  // The read transaction left open on the second connection is what the commit below cannot get
  // past.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM \"Part s\"", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    TTransaction tx(db);
    ASSERT_TRUE(tx.Active());
    ASSERT_TRUE(db.Run("UPDATE \"Part s\" SET \"Name\" = ?", {std::string("z")}));
    EXPECT_FALSE(tx.Commit());
  }
  // Leaving scope after the failed Commit must close the transaction, so the update is lost and
  // the next Run is written by itself.
  EXPECT_FALSE(db.InTransaction());
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(Stored(), "1:a");
  EXPECT_TRUE(db.Run("UPDATE \"Part s\" SET \"Name\" = ?", {std::string("y")})) << db.LastError();
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(Stored(), "1:y");
}

}  // namespace
}  // namespace vetrix
