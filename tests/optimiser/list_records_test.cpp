/*
 * Tests the line-by-line text form of the stock and piece lists. Writers append records to a
 * TSaveMemo: each record opens with "&&&&&&", each written field takes one line, and "#######"
 * closes the list. Readers take a line index that starts just before the first line they read and
 * leave it on the last line they consumed. The sample builders fill linked lists with tricky
 * values: tiny numbers, line breaks inside text and fields the format skips. Golden files pin the
 * exact bytes, and the other tests check round trips, placeholder customers, empty lists, reused
 * pool nodes and damaged files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Golden.h"
#include "common/TempFolder.h"
#include "optimiser/List_Records.h"
#include "platform/TextFile.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

// Two stock kinds: an order sheet with a trim below the zero threshold and a
// remainder sheet; texts in Chinese, one with a line break.
TBigPeiceRecordNode* SampleStock(TStockNodePool& pool) {
  // Both nodes come from the caller's pool and are cleared first, so any field not set here keeps
  // its cleared value; the caller must free them with FreeStockNodes on the same pool.
  TBigPeiceRecordNode* a = NewStockNode(pool);
  ClearStockNode(a);
  a->No = 1;
  a->RunIndex = 0;
  a->SourceIndex = 0;
  a->Type = "白玻";
  a->Quantity = 10;
  a->Area = 8930400;
  a->UsableArea = 8808800;
  a->SheetLength = 3660;
  a->SheetWidth = 2440;
  a->UsableLength = 3640;
  a->UsableWidth = 2420;
  a->BreakLength = 3620;
  a->BreakWidth = 2400;
  a->ThickNess = 5;
  a->BreakDistance = 20;
  // The writer stores Tx1 (0.00004) and Ty2 (-0.0001), and the second node's Price and Extra2, as
  // 0. It also sets those node fields to 0, which the stock test checks after writing.
  a->Tx1 = 0.00004;
  a->Ty1 = 10;
  a->Tx2 = 10;
  a->Ty2 = -0.0001;
  a->Price = 35.5;
  // The CR LF pair is written as one space, so memo entry 23 reads "A区 3排".
  a->Position = "A区\r\n3排";
  a->Factory = "信义";
  a->Selected = true;
  a->Used = 3;
  a->UsedArea = 26.4264;
  a->UsedMoney = 938.1372;
  a->PalCode = "P-01";
  a->Left = 7;           // not written
  a->SheetValue = 317;   // not written
  TBigPeiceRecordNode* b = NewStockNode(pool);
  ClearStockNode(b);
  b->No = 2;
  b->RunIndex = 1;
  b->SourceIndex = 1;
  b->Type = "超白";
  b->Extra1 = 1.5;
  b->Quantity = 1;
  b->SheetLength = 1200.25;
  b->SheetWidth = 800;
  b->ThickNess = 8;
  b->Price = 0.000001;
  b->Extra2 = 1e-5;  // at most 0.0001: written as 0
  b->FromRemainder = true;
  b->Description = "余料 1200x800";
  // The links are set in both directions here, and readers must rebuild the same Prev links; the
  // round-trip test checks this.
  a->Next = b;
  b->Prev = a;
  return a;
}

TCustmer_No_Node* Customer(int no, const char* name, const char* hob, int source, int perSheet,
                           int total) {
  // RunIndex is derived as no - 1, so customers 1, 2 and 3 get 0, 1 and 2.
  auto* c = NewCustomerNode();
  c->No = no;
  c->Custmer = name;
  c->Hob = hob;
  c->RunIndex = no - 1;
  c->SourceIndex = source;
  c->PerSheet = perSheet;
  c->Total = total;
  // Code is not part of a written customer entry, so it reads back as "" after a round trip.
  c->Code = "not written";
  return c;
}

// Two pieces: a placed block shared by three customers and an order line without
// customers whose remark holds a line break.
TpeiceNode* SamplePeices() {
  // These nodes need no pool; FreePeiceNodesWithCustomers frees them together with their customer
  // lists.
  TpeiceNode* a = NewPeiceNode();
  a->No = 1;
  a->RunIndex = 0;
  a->SourceIndex = 1;
  a->StockType = "白玻";
  a->Custmer = "张三玻璃店";
  a->StockFactory = "信义";
  a->Thickness = 5;
  a->LayoutLength = 1002;
  a->LayoutWidth = 602;
  a->LayoutArea = 603204;
  a->Quantity = 6;
  a->Length = 1000;
  a->Width = 600;
  a->NetArea = 600000;
  a->TotalArea = 3619224;
  a->Mark = true;
  a->Across = 2;
  a->Along = 3;
  a->SheetCount = 1;
  a->AreaFactor = 1.25;
  a->FactorAmount = 4.52403;
  a->Selected = true;
  a->Rotate = false;
  a->Code = "C-001";
  a->Hob = "架5";
  a->BX1 = 0.5;
  a->TurnX2 = 1806;
  a->TurnAcross = 3;
  a->TurnAlong = 2;
  a->TurnLength = 602;
  a->TurnBlockLength = 1806;
  a->PlaceX1 = 10;
  a->PlaceY1 = 10;
  a->PlaceX2 = 2014;
  a->PlaceY2 = 1816;
  a->PlaceAcross = 2;
  a->PlaceAlong = 3;
  a->PlaceLength = 1002;
  a->PlaceWidth = 602;
  a->PlaceNetLength = 1000;
  a->PlaceNetWidth = 600;
  a->PlaceBlockLength = 2004;
  a->PlaceBlockWidth = 1806;
  a->GridL = 2;
  a->GridW = 2;
  a->WarpLPlus = 0.5;
  a->WarpWMinus = -0.5;
  a->OrderCode = "DD2026-118";
  a->ErpCode = "E-9";
  a->StockCode = "白玻";
  a->SheetNo = 4;      // not written
  a->Placed = 6;       // not written
  a->X1 = 99;          // not written
  // Three customers add 3 x 8 = 24 lines after the piece's 74 field lines. The third customer's
  // Hob "架\n7" comes back as "架 7".
  AppendCustomerNode(a->Customers, Customer(1, "张三玻璃店", "架5", 1, 2, 2));
  AppendCustomerNode(a->Customers, Customer(2, "李四门窗", "", 2, 3, 3));
  AppendCustomerNode(a->Customers, Customer(3, "王五", "架\n7", 3, 1, 1));
  // This piece has no customers, so the writer emits one 8-line placeholder entry for it.
  TpeiceNode* b = NewPeiceNode();
  b->No = 2;
  b->SourceIndex = 2;
  b->StockType = "白玻";
  b->Custmer = "赵六装饰";
  b->Thickness = 5;
  b->Quantity = 1;
  b->Length = 350.5;
  b->Width = 350.5;
  b->Shape = "圆";
  b->ShapeID = 1;
  // The "\r\n" and the "\n" each become one space.
  b->Remark = "第一行\r\n第二行\n第三行";
  b->DxfPath = "C:\\图形\\圆.dxf";
  b->ShapeCode = "S1";
  b->ExtraText = "*CIRCLE*";
  b->AuxLength = 1e-5;
  a->Next = b;
  b->Prev = a;
  return a;
}

// A failed save becomes a test failure carrying the error text. An unreadable file yields "", so
// the golden comparison fails instead of crashing.
std::string FileBytes(const TSaveMemo& memo, const std::filesystem::path& path) {
  std::string error;
  EXPECT_TRUE(memo.SaveToFile(path, &error)) << error;
  auto bytes = ReadFileBytes(path);
  return bytes ? *bytes : std::string();
}

TEST(ListRecords, StockListMatchesGoldenAndZeroesTinyNumbersInTheList) {
  TStockNodePool pool(10);
  TBigPeiceRecordNode* head = SampleStock(pool);
  TSaveMemo memo;
  // Writing is not read-only: near-zero values are stored back into the nodes as 0.
  WriteStockListText(memo, head);
  // Two records of 32 lines each, plus the closing "#######" at entry 64.
  ASSERT_EQ(memo.Count(), 2 * 32 + 1);
  EXPECT_EQ(memo.Get(0), "&&&&&&");
  EXPECT_EQ(memo.Get(17), "0");  // Tx1 0.00004
  EXPECT_EQ(memo.Get(23), "A区 3排");
  EXPECT_EQ(memo.Get(64), "#######");
  EXPECT_EQ(head->Tx1, 0);
  EXPECT_EQ(head->Ty2, 0);
  EXPECT_EQ(head->Next->Extra2, 0);
  EXPECT_EQ(head->Next->Price, 0);
  EXPECT_EQ(head->Left, 7);  // fields that are not written stay as they are
  test::TempFolder tmp;
  EXPECT_EQ(test::CompareGolden("records/stock_list.txt", FileBytes(memo, tmp / "s.txt")), "");
  FreeStockNodes(pool, head);
}

TEST(ListRecords, PieceListMatchesGolden) {
  TpeiceNode* head = SamplePeices();
  TSaveMemo memo;
  WritePeiceListText(memo, head);
  // piece 1: marker, 74 lines, 3 customers of 8 lines, end; piece 2: marker, 74, placeholder, end.
  ASSERT_EQ(memo.Count(), (1 + 74 + 3 * 8 + 1) + (1 + 74 + 8 + 1) + 1);
  // Entry 5 is Custmer, after the marker, No, RunIndex, SourceIndex and StockType.
  EXPECT_EQ(memo.Get(5), "张三玻璃店");
  // The second piece starts at entry 100, after the first piece's 1 + 74 + 24 + 1 lines; its
  // Remark is field 37.
  EXPECT_EQ(memo.Get(100 + 37), "第一行 第二行 第三行");
  test::TempFolder tmp;
  EXPECT_EQ(test::CompareGolden("records/piece_list.txt", FileBytes(memo, tmp / "p.txt")), "");
  FreePeiceNodesWithCustomers(head);
}

// Golden file -> lists -> file again gives the same bytes.
TEST(ListRecords, RoundTripIsByteIdentical) {
  test::TempFolder tmp;
  for (const char* name : {"records/stock_list.txt", "records/piece_list.txt"}) {
    SCOPED_TRACE(name);
    // The golden text is later compared with the rewritten bytes, so reading and writing again
    // must reproduce every character, including the replaced line breaks.
    std::string golden = test::ReadDataFile(name);
    ASSERT_FALSE(golden.empty());
    TSaveMemo in;
    ASSERT_TRUE(in.LoadFromFile(std::string(VETRIX_TEST_DATA_DIR) + "/" + name));
    // With index -1 the reader starts at entry 0; afterwards the index must stand on the last
    // entry, the closing line.
    int index = -1;
    TSaveMemo out;
    if (std::string(name).find("stock") != std::string::npos) {
      // Two pooled nodes are exactly enough for the two stock records.
      TStockNodePool pool(2);
      TBigPeiceRecordNode* head = ReadStockListText(in, index, pool);
      ASSERT_EQ(StockNodeCount(head), 2);
      EXPECT_EQ(head->Factory, "信义");
      EXPECT_EQ(head->Next->Description, "余料 1200x800");
      EXPECT_TRUE(head->Next->FromRemainder);
      EXPECT_EQ(head->Next->Prev, head);
      WriteStockListText(out, head);
      FreeStockNodes(pool, head);
    } else {
      TpeiceNode* head = ReadPeiceListText(in, index);
      ASSERT_EQ(PeiceNodeCount(head), 2);
      EXPECT_EQ(CustomerNodeCount(head->Customers), 3);
      EXPECT_EQ(head->Customers->Next->Custmer, "李四门窗");
      EXPECT_EQ(head->Customers->Next->Next->Hob, "架 7");
      EXPECT_EQ(head->Customers->Code, "");
      EXPECT_EQ(head->Next->Customers, nullptr);
      EXPECT_EQ(head->Next->Remark, "第一行 第二行 第三行");
      EXPECT_EQ(head->Next->Prev, head);
      // SheetNo, X1 and Rotate are not written, so they read back as their defaults.
      EXPECT_EQ(head->SheetNo, 0);
      EXPECT_EQ(head->X1, 0);
      EXPECT_FALSE(head->Rotate);
      WritePeiceListText(out, head);
      FreePeiceNodesWithCustomers(head);
    }
    EXPECT_EQ(index, in.Count() - 1);
    EXPECT_EQ(FileBytes(out, tmp / "again.txt"), golden);
  }
}

TEST(ListRecords, TwoPiecesWithoutCustomersHavePlaceholderEntries) {
  TpeiceNode* head = NewPeiceNode();
  head->Next = NewPeiceNode();
  head->Next->Prev = head;
  head->Next->No = 2;
  TSaveMemo memo;
  WritePeiceListText(memo, head);
  // 169 = 2 x (1 marker + 74 fields + 8 placeholder + 1 end) + 1 closing line.
  ASSERT_EQ(memo.Count(), 169);
  // Pieces start at entries 0 and 84. The placeholder customer fills base+75 to base+82: a marker,
  // then No, Custmer, Hob, RunIndex, SourceIndex, PerSheet and Total.
  for (int base : {0, 84}) {
    EXPECT_EQ(memo.Get(base), "&&&&&&");
    EXPECT_EQ(memo.Get(base + 75), "&&&&&&");
    EXPECT_EQ(memo.Get(base + 76), "0");   // No
    EXPECT_EQ(memo.Get(base + 77), "");    // Custmer
    EXPECT_EQ(memo.Get(base + 80), "-1");  // SourceIndex of the placeholder
    EXPECT_EQ(memo.Get(base + 83), "#######");
  }
  EXPECT_EQ(memo.Get(168), "#######");
  int index = -1;
  // A placeholder entry with SourceIndex -1 produces no customer node, so both pieces come back
  // with null Customers.
  TpeiceNode* back = ReadPeiceListText(memo, index);
  ASSERT_EQ(PeiceNodeCount(back), 2);
  EXPECT_EQ(back->Customers, nullptr);
  EXPECT_EQ(back->Next->Customers, nullptr);
  EXPECT_EQ(back->Next->No, 2);
  EXPECT_EQ(index, 168);
  FreePeiceNodesWithCustomers(back);
  FreePeiceNodesWithCustomers(head);
}

TEST(ListRecords, EmptyListsAndListsAtTheEnd) {
  TStockNodePool pool(2);
  TSaveMemo memo;
  memo.Add("header");
  // A null list writes only the closing line.
  WriteStockListText(memo, nullptr);
  ASSERT_EQ(memo.Count(), 2);
  EXPECT_EQ(memo.Get(1), "#######");
  int index = 0;
  // Starting on the header, the reader consumes the closing line at index 1 and returns null.
  EXPECT_EQ(ReadStockListText(memo, index, pool), nullptr);
  EXPECT_EQ(index, 1);
  // No line after the index: nothing is consumed.
  EXPECT_EQ(ReadStockListText(memo, index, pool), nullptr);
  EXPECT_EQ(ReadPeiceListText(memo, index), nullptr);
  EXPECT_EQ(ReadCustomerListText(memo, index), nullptr);
  EXPECT_EQ(index, 1);
}

TEST(ListRecords, PooledNodesAreReadIntoClearedRecords) {
  TStockNodePool pool(1);
  TBigPeiceRecordNode* used = NewStockNode(pool);
  used->Left = 9;
  used->SheetValue = 12;
  used->Type = "old";
  // The freed node goes back to the pool still holding stale values, so the reader must clear it
  // when reusing it.
  FreeStockNodes(pool, used);
  TSaveMemo memo;
  memo.SetText("&&&&&&\n5\n#######");  // a record cut short after its first line
  int index = -1;
  TBigPeiceRecordNode* head = ReadStockListText(memo, index, pool);
  ASSERT_EQ(StockNodeCount(head), 1);
  EXPECT_EQ(head->No, 5);
  EXPECT_EQ(head->RunIndex, 0);  // "#######": the file ended inside the record
  EXPECT_EQ(head->Type, "");
  EXPECT_EQ(head->Left, 0);
  EXPECT_EQ(head->SheetValue, 0);
  EXPECT_EQ(head->Description, "");
  // The index rests on the last entry even though the record ended early.
  EXPECT_EQ(index, 2);
  FreeStockNodes(pool, head);
}

// A file cut short or holding text where numbers belong: fields read as 0, false
// or empty, the list ends, and the index never leaves the buffer.
TEST(ListRecords, DamagedPieceFilesReadSafely) {
  // The full list has 185 entries, and each case keeps a prefix of it.
  TpeiceNode* sample = SamplePeices();
  TSaveMemo full;
  WritePeiceListText(full, sample);
  FreePeiceNodesWithCustomers(sample);
  struct Case {
    const char* name;
    int keep;  // lines of the full list kept
    int pieces;
    int customersOfFirst;
  } cases[] = {{"inside_first_record", 40, 1, 0},
               {"inside_customer_list", 80, 1, 1},
               {"before_second_piece_ends", 150, 2, 3},
               {"only_marker", 1, 1, 0}};
  // Keeping 40 entries ends inside the first piece's fields. Keeping 80 ends inside its first
  // customer, which still counts. Keeping 150 ends inside the second piece, after the first
  // piece's three customers. A lone marker still yields one piece.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSaveMemo memo;
    for (int i = 0; i < c.keep; ++i) memo.Add(full.Get(i));
    int index = -1;
    TpeiceNode* head = ReadPeiceListText(memo, index);
    EXPECT_EQ(PeiceNodeCount(head), c.pieces);
    EXPECT_EQ(CustomerNodeCount(head->Customers), c.customersOfFirst);
    EXPECT_EQ(index, memo.Count() - 1);
    // Entries 0 to 39 are kept, so entry 38 is read and every field from entry 40 on falls back to
    // its default.
    if (c.keep == 40) {
      EXPECT_EQ(head->GridL, 2);      // line 38
      EXPECT_EQ(head->WarpLPlus, 0);  // line 40 and on: missing
      EXPECT_EQ(head->OrderCode, "");
    }
    FreePeiceNodesWithCustomers(head);
  }
  TSaveMemo memo;
  memo.Add("&&&&&&");
  // These are fields No through LayoutArea in order. "x1", "abc", the out-of-range "1e999" and "-"
  // all read as 0.
  for (const char* v : {"x1", "", "7", "白玻", "客户", "", "abc", "1e999", "-", "0"}) memo.Add(v);
  memo.Add("-");     // Quantity
  memo.Add("2.5");   // Length
  for (int i = 13; i <= 15; ++i) memo.Add("0");
  memo.Add("yes");   // Mark
  int index = -1;
  TpeiceNode* head = ReadPeiceListText(memo, index);
  ASSERT_EQ(PeiceNodeCount(head), 1);
  EXPECT_EQ(head->No, 0);
  EXPECT_EQ(head->SourceIndex, 7);
  EXPECT_EQ(head->Custmer, "客户");
  EXPECT_EQ(head->Thickness, 0);
  EXPECT_EQ(head->LayoutLength, 0);
  EXPECT_EQ(head->Quantity, 0);
  EXPECT_EQ(head->Length, 2.5);
  // "yes" is not taken as true.
  EXPECT_FALSE(head->Mark);
  EXPECT_EQ(index, memo.Count() - 1);
  FreePeiceNodesWithCustomers(head);
}

TEST(ListRecords, LineBreaksInTextsCannotForgeRecords) {
  TpeiceNode* p = NewPeiceNode();
  // The markers sit on lines of their own inside the text. Because line breaks become spaces, they
  // cannot start or end a record.
  p->Custmer = "甲\n&&&&&&\n#######";
  p->Remark = "\r\r\n";
  TSaveMemo memo;
  WritePeiceListText(memo, p);
  // One piece with its placeholder customer, plus the closing line, makes 85 entries.
  EXPECT_EQ(memo.Count(), 1 + 74 + 8 + 1 + 1);
  int index = -1;
  TpeiceNode* back = ReadPeiceListText(memo, index);
  ASSERT_EQ(PeiceNodeCount(back), 1);
  EXPECT_EQ(back->Custmer, "甲 &&&&&& #######");
  // "\r\r\n" gives two spaces, because the lone CR and the CR LF pair each become one space.
  EXPECT_EQ(back->Remark, "  ");
  EXPECT_EQ(index, memo.Count() - 1);
  FreePeiceNodesWithCustomers(back);
  FreePeiceNodesWithCustomers(p);
}

}  // namespace
}  // namespace vetrix
