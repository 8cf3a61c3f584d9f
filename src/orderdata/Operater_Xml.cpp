// Order exchange files: the work sheet in the program's own XML form (written
// and read) and the partner ordering system's order file (read only). A file is
// read whole into new lists before anything of the work sheet changes, so a
// file that cannot be read leaves the work sheet as it was.
#include <cmath>
#include <filesystem>
#include <pugixml.hpp>
#include <string_view>

#include "orderdata/Session.h"
#include "platform/Convert.h"
#include "optimiser/List_Records.h"
#include "orderdata/InputWindowLink.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/ValueRules.h"
#include "platform/XmlFile.h"

namespace vetrix {

namespace {

// The code page the exchange files are written in, as their declaration names it.
constexpr const char* kXmlEncoding = "GB2312";

std::string BoolText(bool b) { return b ? "-1" : "0"; }

// Each call appends a new child, so a name added twice gives two elements. The text goes through
// std::string because a string_view need not end in a null.
void Add(pugi::xml_node parent, const char* name, std::string_view text) {
  parent.append_child(name).text().set(std::string(text).c_str());
}
// With the digits that read back as the very value: a price held to nine
// decimals needs more than fifteen digits from a million on.
void AddFloat(pugi::xml_node parent, const char* name, double v) { Add(parent, name, RoundTripText(v)); }
// Plain decimal digits from std::to_string, such as 12 giving "12", which Int reads back when
// loading.
void AddInt(pugi::xml_node parent, const char* name, int v) { Add(parent, name, std::to_string(v)); }
void AddBool(pugi::xml_node parent, const char* name, bool v) { Add(parent, name, BoolText(v)); }

// An element whose own text ("Material_1") comes before its children.
pugi::xml_node AddNumbered(pugi::xml_node parent, const char* name, int n) {
  // The element gets its own text ahead of its children; for example, "Peice" with n 3 gives the
  // text "Peice_3". When reading, that text node has an empty name, so no Is() test matches it and
  // it is passed over.
  pugi::xml_node e = parent.append_child(name);
  e.append_child(pugi::node_pcdata).set_value((std::string(name) + "_" + std::to_string(n)).c_str());
  return e;
}

// The name test is exact and case-sensitive. Text and null nodes have an empty name, so they never
// match a named field.
bool Is(pugi::xml_node n, const char* name) { return std::string_view(n.name()) == name; }
// Every text of an order file is an order text: one line, characters every
// file carries (platform/ValueRules.h).
std::string Text(pugi::xml_node n) { return OrderText(n.text().get()); }
int Int(pugi::xml_node n) { return TextToInt(n.text().get()); }
bool Bool(pugi::xml_node n) { return TextToBool(n.text().get()); }

// Reads the numbers of one record by the value rules of the fields they fill;
// a record with one number that breaks its rule is left out whole.
struct TRecordNumbers {
  // Starts true; any failed Read, Keys or Trims check sets it false, and nothing sets it back.
  bool ok = true;
  double Read(pugi::xml_node n, const char* field) {
    double v = 0;
    // The rule is looked up by field name, not by element name: "Material_Length" and "Height" are
    // both checked under "Length". Any fault marks the whole record as refused.
    if (ReadFieldValue(*FieldValueRule(field), n.text().get(), v) != TValueFault::None) ok = false;
    return v;
  }
  // Every key value (length, width, quantity) was given above 0.
  void Keys(double length, double width, double quantity) {
    // Written as !(v > 0) so that NaN fails too. A record that lacks its length, width or quantity
    // element keeps 0 there, so it is refused.
    for (double v : {length, width, quantity})
      if (!(v > 0)) ok = false;
  }
  // A sheet's trims take no more than its sizes.
  void Trims(const TBPeice& s) {
    if (!SheetTrimsFit(s.SheetLength, s.SheetWidth, s.Tx1, s.Tx2, s.Ty1, s.Ty2)) ok = false;
  }
};

}  // namespace

// ---------------------------------------------------------------- own format: writing

void TOperater::ReadFormForXml() {
  // Copies the work sheet header and settings into the members that WriteXml writes, and rebuilds
  // both lists from the tables.
  const TSheetHeader& h = app_.SheetHeader;
  WorkSheetName = h.SheetName;
  Note = h.SheetNote;
  DefaultGrid_L = h.DefaultGridL;
  DefaultGrid_W = h.DefaultGridW;
  BreakDistance = h.BreakDistance;
  // A production date that ReadDate rejects becomes today; the floor of Now() keeps the whole-day
  // part only.
  if (!ReadDate(h.ProductionDate, WorkDate)) WorkDate = std::floor(app_.services->Now());
  MachineName = app_.OptimiseSettings.MachineName;
  WarpPlus = app_.OptimiseSettings.TolerancePlus;
  WarpMinus = app_.OptimiseSettings.ToleranceMinus;
  LoadStockList();
  LoadPieceList();
  // The thickness is taken from the first stock record, or 0 when there is no stock.
  Thickness = StockList != nullptr ? StockList->ThickNess : 0;
}

// Asks for a file name, then writes. Cancelling returns false with no message; a write failure
// shows the error and returns false.
bool TOperater::ExportXml() {
  ReadFormForXml();
  Services& s = *app_.services;
  FileDialogRequest request;
  request.title = kXmlExportTitle;
  request.filter = kXmlFilter;
  request.filterIndex = 1;
  request.initialFolder = app_.WorkSheet.WorkFolder;
  // The proposal is built from the sheet name: a sheet named "A12" proposes "A12Xml.xml", passed
  // through FileNameProposal.
  request.fileName = FileNameProposal(WorkSheetName + "Xml.xml");
  request.defaultExt = "xml";
  // The extension is added to a name typed without it before the overwrite question.
  const std::optional<std::string> name = ChooseSaveFile(s, request);
  if (!name) return false;
  std::string error;
  if (!WriteXml(*name, &error)) {
    s.MessageBox(kXmlSaveTitle, error);
    return false;
  }
  return true;
}

// Reading the form again here means a direct call, without ExportXml, still writes the current
// state.
bool TOperater::WriteXml(const std::string& path, std::string* error) {
  ReadFormForXml();
  pugi::xml_document doc;
  // The root name is written, but neither reader checks it.
  pugi::xml_node root = doc.append_child("Brimlight");
  Add(root, "Order", WorkSheetName);
  Add(root, "Description", Note);
  // Only the length grinding goes out as "Grid". The file has no width grinding, so ReadXml keeps
  // DefaultGrid_W as shown.
  AddFloat(root, "Grid", DefaultGrid_L);
  AddFloat(root, "DM", BreakDistance);
  Add(root, "Work_Date", DateToText(WorkDate));
  int n = 0;
  for (const TBigPeiceRecordNode* s = StockList; s != nullptr; s = s->Next) {
    // "Material_No" is the position in the list (1, 2, 3…), not any stored number. ReadXml puts it
    // into RunIndex.
    pugi::xml_node e = AddNumbered(root, "Material", ++n);
    AddBool(e, "Selected", s->Selected);
    AddInt(e, "Material_No", n);
    Add(e, "GlassType", s->Type);
    AddFloat(e, "Material_Length", s->SheetLength);
    AddFloat(e, "Material_Width", s->SheetWidth);
    AddInt(e, "Quantity", s->Quantity);
    AddFloat(e, "Price", s->Price);
    AddFloat(e, "TX1", s->Tx1);
    AddFloat(e, "TX2", s->Tx2);
    AddFloat(e, "TY1", s->Ty1);
    AddFloat(e, "TY2", s->Ty2);
    AddFloat(e, "ThickNess", s->ThickNess);
    Add(e, "Factory", s->Factory);
    Add(e, "Position", s->Position);
    AddBool(e, "IsLeftOff", s->FromRemainder);
  }
  // The count restarts for the element text. "Peice_No" carries the piece's own No, which may
  // differ from n.
  n = 0;
  for (const TpeiceNode* p = PieceList; p != nullptr; p = p->Next) {
    pugi::xml_node e = AddNumbered(root, "Peice", ++n);
    AddBool(e, "Selected", p->Selected);
    AddInt(e, "Peice_No", p->No);
    Add(e, "Custmer", p->Custmer);
    AddFloat(e, "Peice_Length", p->Length);
    AddFloat(e, "Peice_Width", p->Width);
    AddInt(e, "Quantity", p->Quantity);
    Add(e, "Shape", p->Shape);
    Add(e, "Code", p->Code);
    Add(e, "ERP_Code", p->ErpCode);
    Add(e, "Hob", p->Hob);
    AddBool(e, "Can_Rotate", p->Rotate);
    Add(e, "Remark", p->Remark);
    AddFloat(e, "Grid_L", p->GridL);
    AddFloat(e, "Grid_W", p->GridW);
    AddFloat(e, "T_L_P_max", p->WarpLPlus);
    AddFloat(e, "T_L_N_max", p->WarpLMinus);
    AddFloat(e, "T_W_P_max", p->WarpWPlus);
    AddFloat(e, "T_W_N_max", p->WarpWMinus);
  }
  // The declaration names kXmlEncoding. On failure the message goes to *error for the caller to
  // show.
  return SaveXmlDocument(path, doc, kXmlEncoding, error);
}

// ---------------------------------------------------------------- reading

bool TOperater::XmlLoaded(const TXmlLoadResult& result) {
  // Shows one message for each failed load status and returns whether the document can be used.
  switch (result.Status) {
    case TXmlLoadStatus::Ok:
      return true;
    case TXmlLoadStatus::Missing:
      app_.services->MessageBox(kXmlMessageTitle, kXmlMissingText);
      return false;
    case TXmlLoadStatus::Unreadable:
      app_.services->MessageBox(kXmlMessageTitle, result.Message);
      return false;
    case TXmlLoadStatus::Malformed:
      app_.services->MessageBox(kXmlMessageTitle, std::string(kXmlMalformedText) + result.Message);
      return false;
  }
  // Reached only for a status value outside the enumeration.
  return false;
}

// Frees the current lists and takes ownership of the given ones; the caller must not free or reuse
// them afterwards. The window is refreshed only when one is linked.
void TOperater::TakeImportedOrder(TBigPeiceRecordNode* stock, TpeiceNode* pieces) {
  TStockNodePool& pool = app_.Run.StockNodePool;
  FreeStockNodes(pool, StockList);
  StockList = stock;
  FreePeiceNodes(PieceList);
  PieceList = pieces;
  if (window_ != nullptr) window_->ShowSheetHeader();
  // The lists are stored while OrderImported is false; it becomes true only after both stores are
  // done.
  app_.OrderImported = false;
  StoreStockList(StockList);
  StorePieceList(PieceList);
  app_.OrderImported = true;
  app_.PeiceTableReady = true;
  // Totals are updated last, after both tables have been refilled.
  module_.UpdateOrderTotals();
}

bool TOperater::ImportXml() {
  FileDialogRequest request;
  request.title = kXmlOpenTitle;
  request.filter = kXmlFilter;
  request.filterIndex = 1;
  request.defaultExt = "xml";
  // The dialog is shared with the partner import, which shows this filter from now on.
  ownXmlImported_ = true;
  const std::optional<std::string> name = app_.services->OpenFileName(request);
  if (!name) return false;
  return ReadXml(*name);
}

// Tells whether either order table has a row with a length, width or quantity. A row with only
// other fields filled does not count, and an inactive table is skipped.
bool TOperater::OrderHoldsRows() {
  for (TDataSet* t : {&module_.ADOUsePeiceTable, &module_.ADOMetalTable}) {
    if (!t->Active()) continue;
    TControlsGuard quiet(*t);
    // The scan moves the cursor, so the current row is bookmarked and restored before each table's
    // answer is used.
    const TBookmark at = t->GetBookmark();
    bool holds = false;
    for (t->First(); !t->Eof() && !holds; t->Next())
      holds = !t->IsNull("Length") || !t->IsNull("Width") || !t->IsNull("Quantity");
    t->GotoBookmark(at);
    if (holds) return true;
  }
  return false;
}

// Builds new lists and a new header from the file. The work sheet changes only at the end, after
// every check passes and the user agrees to replace existing rows.
bool TOperater::ReadXml(const std::string& path) {
  pugi::xml_document doc;
  // A load failure has already been reported by XmlLoaded; nothing has changed.
  if (!XmlLoaded(LoadXmlFile(path, doc))) return false;
  // The header as the worker holds it; the file's elements overwrite it.
  std::string name = WorkSheetName, note = Note;
  double grid = DefaultGrid_L, breakDistance = BreakDistance;
  double date = 0;  // the file's date; 0 while it gives none
  TStockNodePool& pool = app_.Run.StockNodePool;
  TBigPeiceRecordNode* stock = nullptr;
  TpeiceNode* pieces = nullptr;
  bool readable = false;  // an element of the order was found
  int stockRecords = 0, pieceRecords = 0;
  // Records are numbered from 1 in file order, one count for sheets and another for pieces. These
  // numbers are what the report names.
  std::vector<int> stockLeftOut, pieceLeftOut, shapeDropped;
  std::string headerLeftOut, dateLeftOut;
  // Only the root's direct children are read, and the root's own name is not checked.
  for (pugi::xml_node e = doc.document_element().first_child(); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element) continue;
    bool known = false;
    for (const char* n : {"Order", "Description", "Grid", "DM", "Work_Date", "Material", "Peice"})
      known = known || Is(e, n);
    // Unknown elements are skipped and do not make the file count as an order.
    if (!known) continue;
    readable = true;
    if (Is(e, "Order")) {
      name = Text(e);
    } else if (Is(e, "Description")) {
      note = Text(e);
    } else if (Is(e, "Grid") || Is(e, "DM")) {
      double v = 0;
      // A bad Grid or DM value keeps the current value, and its element name is added to the
      // header list, with separators between names.
      if (ReadValue(TValueKind::Size, e.text().get(), v) == TValueFault::None)
        (Is(e, "Grid") ? grid : breakDistance) = v;
      else
        headerLeftOut += std::string(headerLeftOut.empty() ? "" : "、") + e.name();
    } else if (Is(e, "Work_Date")) {
      // An empty element gives no date; a text that is no date is named and
      // the work sheet keeps the date it has.
      const std::string text = e.text().get();
      // A whitespace-only date leaves date at 0, so the header keeps its own production date.
      if (text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
      if (!ReadDate(text, date)) dateLeftOut = NotDateText(kProductionDateName, text) + ",没有导入";
    } else if (Is(e, "Material")) {
      // Counted before checking, so a refused record's number matches its place among the Material
      // elements.
      ++stockRecords;
      TBigPeiceRecordNode* s = NewStockNode(pool);
      ClearStockNode(s);
      TRecordNumbers num;
      // The quantity is held as a double until the record is accepted, then cut to int below. For
      // example, 2 stays 2.
      double quantity = 0;
      for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
        if (Is(c, "Selected")) s->Selected = Bool(c);
        else if (Is(c, "Material_No")) s->RunIndex = Int(c);
        else if (Is(c, "GlassType")) s->Type = Text(c);
        else if (Is(c, "Material_Length")) s->SheetLength = num.Read(c, "Length");
        else if (Is(c, "Material_Width")) s->SheetWidth = num.Read(c, "Width");
        else if (Is(c, "Quantity")) quantity = num.Read(c, "Quantity");
        else if (Is(c, "Price")) s->Price = num.Read(c, "Price");
        else if (Is(c, "TX1")) s->Tx1 = num.Read(c, "TX1");
        else if (Is(c, "TX2")) s->Tx2 = num.Read(c, "TX2");
        else if (Is(c, "TY1")) s->Ty1 = num.Read(c, "TY1");
        else if (Is(c, "TY2")) s->Ty2 = num.Read(c, "TY2");
        else if (Is(c, "ThickNess")) s->ThickNess = num.Read(c, "ThickNess");
        else if (Is(c, "Factory")) s->Factory = Text(c);
        else if (Is(c, "Position")) s->Position = Text(c);
        else if (Is(c, "IsLeftOff")) s->FromRemainder = Bool(c);
      }
      // Checks after all children are read, so element order inside a record does not matter.
      num.Keys(s->SheetLength, s->SheetWidth, quantity);
      num.Trims(*s);
      if (!num.ok) {
        // The refused node goes back to the pool, and the loop moves on to the next element.
        stockLeftOut.push_back(stockRecords);
        FreeStockNodes(pool, s);
        continue;
      }
      s->Quantity = static_cast<int>(quantity);
      // Pushed at the front; the list is reversed after the loop.
      PushStockNode(stock, s);
    } else if (Is(e, "Peice")) {
      ++pieceRecords;
      TpeiceNode* p = NewPeiceNode();
      p->Rotate = false;  // a fresh record: every field zero, empty or false
      TRecordNumbers num;
      double quantity = 0;
      for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
        if (Is(c, "Selected")) p->Selected = Bool(c);
        else if (Is(c, "Peice_No")) p->No = Int(c);
        else if (Is(c, "Custmer")) p->Custmer = Text(c);
        else if (Is(c, "Peice_Length")) p->Length = num.Read(c, "Length");
        else if (Is(c, "Peice_Width")) p->Width = num.Read(c, "Width");
        else if (Is(c, "Quantity")) quantity = num.Read(c, "Quantity");
        else if (Is(c, "Code")) p->Code = Text(c);
        else if (Is(c, "ERP_Code")) p->ErpCode = Text(c);
        else if (Is(c, "Hob")) p->Hob = Text(c);
        else if (Is(c, "Can_Rotate")) p->Rotate = Bool(c);
        else if (Is(c, "Remark")) p->Remark = Text(c);
        else if (Is(c, "Grid_L")) p->GridL = num.Read(c, "Grid_L");
        else if (Is(c, "Grid_W")) p->GridW = num.Read(c, "Grid_W");
        else if (Is(c, "T_L_P_max")) p->WarpLPlus = num.Read(c, "WarpL+");
        else if (Is(c, "T_L_N_max")) p->WarpLMinus = num.Read(c, "WarpL-");
        else if (Is(c, "T_W_P_max")) p->WarpWPlus = num.Read(c, "WarpW+");
        else if (Is(c, "T_W_N_max")) p->WarpWMinus = num.Read(c, "WarpW-");
        else if (Is(c, "Shape")) p->Shape = Text(c);
      }
      num.Keys(p->Length, p->Width, quantity);
      if (!num.ok) {
        pieceLeftOut.push_back(pieceRecords);
        FreePeiceNodes(p);
        continue;
      }
      p->Quantity = static_cast<int>(quantity);
      // A piece read from a file is never a special shape, whatever "Shape"
      // says: the file holds no outline. A piece that named one is told.
      if (p->Shape.find_first_not_of(" \t\r\n") != std::string::npos) shapeDropped.push_back(pieceRecords);
      p->Shape.clear();
      p->ShapeID = 0;
      p->Customers = nullptr;
      PushPeiceNode(pieces, p);
    }
  }
  // Pushing at the front stores A, B, C as C, B, A, so reversing restores file order.
  stock = ReverseStockNodes(stock);
  pieces = ReversePeiceNodes(pieces);
  // Each non-empty report part goes on its own line, in this order: sheets, pieces, header, date,
  // shapes.
  std::string leftOut = ImportLeftOutText(kStockListName, stockLeftOut);
  if (!pieceLeftOut.empty())
    leftOut += (leftOut.empty() ? "" : "\n") + ImportLeftOutText(kPieceListName, pieceLeftOut);
  if (!headerLeftOut.empty())
    leftOut += (leftOut.empty() ? "" : "\n") + std::string("表头的数值不正确或超出范围,没有导入：") +
               headerLeftOut;
  if (!dateLeftOut.empty()) leftOut += (leftOut.empty() ? "" : "\n") + dateLeftOut;
  if (!shapeDropped.empty())
    leftOut += (leftOut.empty() ? "" : "\n") + ImportShapeDroppedText(kPieceListName, shapeDropped);
  // A file that is no order, or whose every sheet and piece is refused, changes nothing.
  const int stockTaken = StockNodeCount(stock), piecesTaken = PeiceNodeCount(pieces);
  // Example: two Material records both refused and no pieces gives 2 > 0 with 0 taken, so nothing
  // changes. A file with only header elements and no records is still taken, and it empties both
  // lists.
  const bool nothing = !readable || (stockRecords + pieceRecords > 0 && stockTaken + piecesTaken == 0);
  // The replace question is asked only when the tables hold rows. Answering no frees the new lists
  // and returns false with no report.
  if (nothing || (OrderHoldsRows() && !app_.services->Question(kXmlMessageTitle, kImportReplaceText))) {
    FreeStockNodes(pool, stock);
    FreePeiceNodes(pieces);
    // A file that is no order names its path; a fully refused file shows only what was left out.
    if (!readable)
      app_.services->MessageBox(kXmlMessageTitle, std::string(kXmlNoOrderText) + path);
    else if (nothing)
      ReportImport(kXmlMessageTitle, "", leftOut, false);
    return false;
  }
  WorkSheetName = name;
  Note = note;
  DefaultGrid_L = grid;
  BreakDistance = breakDistance;
  TSheetHeader& h = app_.SheetHeader;
  // A date from the file replaces the header text only when it was read. WorkDate is then derived
  // from the header text, falling back to today.
  if (date != 0) h.ProductionDate = DateToText(date);
  if (!ReadDate(h.ProductionDate, WorkDate)) WorkDate = std::floor(app_.services->Now());
  h.SheetName = WorkSheetName;
  h.SheetNote = Note;
  h.DefaultGridL = DefaultGrid_L;
  // The file has no width grinding: the box keeps the value it shows.
  DefaultGrid_W = h.DefaultGridW;
  h.BreakDistance = BreakDistance;
  // The new lists pass to TakeImportedOrder here; from this point, stock and pieces are no longer
  // owned by this method.
  TakeImportedOrder(stock, pieces);
  // The result is whatever ReportImport returns for a taken import.
  return ReportImport(kXmlMessageTitle,
                      ImportTakenText({{stockTaken, kStockListName}, {piecesTaken, kPieceListName}}),
                      leftOut, true);
}

// ---------------------------------------------------------------- partner order file

bool TOperater::ImportPartnerOrder() {
  FileDialogRequest request;
  request.title = kXmlOpenTitle;
  // Shows the own-format filter once an own-format import has been opened, and the partner filter
  // until then.
  request.filter = ownXmlImported_ ? kXmlFilter : kPartnerFilter;
  request.filterIndex = 1;
  request.defaultExt = "xml";
  const std::optional<std::string> name = app_.services->OpenFileName(request);
  if (!name) return false;
  return ReadPartnerOrder(*name);
}

// Reads the partner file's "Sheets" and "OrderItems" lists into new lists, checked by the same
// value rules. The only header values it changes are the name and note.
bool TOperater::ReadPartnerOrder(const std::string& path) {
  pugi::xml_document doc;
  if (!XmlLoaded(LoadXmlFile(path, doc))) return false;
  TStockNodePool& pool = app_.Run.StockNodePool;
  TBigPeiceRecordNode* stock = nullptr;
  TpeiceNode* pieces = nullptr;
  // Both attributes are required on every sheet and item; the first one
  // missing ends the import before anything changed.
  std::string missing;
  // Notes only the first missing attribute. It still returns a text, so reading goes on, but the
  // import is refused later.
  auto attribute = [&missing](pugi::xml_node e, const char* name) -> std::string {
    pugi::xml_attribute a = e.attribute(name);
    if (!a && missing.empty()) missing = std::string(e.name()) + " 缺少属性 " + name;
    return OrderText(a.value());
  };
  bool readable = false;  // a list of the order was found
  int stockRecords = 0, pieceRecords = 0;
  std::vector<int> stockLeftOut, pieceLeftOut, shapeDropped;
  std::string firstCode, firstRemark;  // of the first item, taken or not
  // Only "Sheets" and "OrderItems" children of the root are read; within them, only "Sheet" and
  // "OrderItem" elements are read.
  for (pugi::xml_node list = doc.document_element().first_child(); list; list = list.next_sibling()) {
    if (Is(list, "Sheets")) {
      readable = true;
      for (pugi::xml_node e = list.child("Sheet"); e; e = e.next_sibling("Sheet")) {
        ++stockRecords;
        TBigPeiceRecordNode* s = NewStockNode(pool);
        ClearStockNode(s);
        s->PalCode = attribute(e, "PalCode");
        s->Type = attribute(e, "SheetType");
        // Every sheet taken from a partner file starts selected.
        s->Selected = true;
        TRecordNumbers num;
        double quantity = 0;
        for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
          if (Is(c, "StockPos")) s->Position = Text(c);
          else if (Is(c, "Factory")) s->Factory = Text(c);
          else if (Is(c, "Description")) s->Description = Text(c);
          else if (Is(c, "ThickNess")) s->ThickNess = num.Read(c, "ThickNess");
          else if (Is(c, "Height")) s->SheetLength = num.Read(c, "Length");
          else if (Is(c, "Width")) s->SheetWidth = num.Read(c, "Width");
          else if (Is(c, "Num")) quantity = num.Read(c, "Quantity");
          else if (Is(c, "Price")) s->Price = num.Read(c, "Price");
          else if (Is(c, "TX1")) s->Tx1 = num.Read(c, "TX1");
          else if (Is(c, "TX2")) s->Tx2 = num.Read(c, "TX2");
          else if (Is(c, "TY1")) s->Ty1 = num.Read(c, "TY1");
          else if (Is(c, "TY2")) s->Ty2 = num.Read(c, "TY2");
          else if (Is(c, "IsLeftOff")) s->FromRemainder = Bool(c);
        }
        // The same checks as the own format: lengths, width and quantity above 0, and trims within
        // the sheet.
        num.Keys(s->SheetLength, s->SheetWidth, quantity);
        num.Trims(*s);
        if (!num.ok) {
          stockLeftOut.push_back(stockRecords);
          FreeStockNodes(pool, s);
          continue;
        }
        s->Quantity = static_cast<int>(quantity);
        PushStockNode(stock, s);
      }
    } else if (Is(list, "OrderItems")) {
      readable = true;
      for (pugi::xml_node e = list.child("OrderItem"); e; e = e.next_sibling("OrderItem")) {
        ++pieceRecords;
        TpeiceNode* p = NewPeiceNode();
        p->ErpCode = attribute(e, "PalCode");
        p->StockType = attribute(e, "SheetType");
        // Every item starts selected and not rotatable; the file has no rotation field.
        p->Selected = true;
        p->Rotate = false;
        TRecordNumbers num;
        double quantity = 0;
        // The four side grindings are read separately and summed below into the two grid values.
        double mbx1 = 0, mbx2 = 0, mby1 = 0, mby2 = 0;
        bool shaped = false;  // the item describes a special shape the order cannot take
        for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
          if (Is(c, "CustomerName")) p->Custmer = Text(c);
          else if (Is(c, "OrderCode")) p->OrderCode = Text(c);
          else if (Is(c, "UserCode")) p->Code = Text(c);
          else if (Is(c, "Height")) p->Length = num.Read(c, "Length");
          else if (Is(c, "Width")) p->Width = num.Read(c, "Width");
          else if (Is(c, "Num")) quantity = num.Read(c, "Quantity");
          else if (Is(c, "ShapeCode")) p->ShapeCode = Text(c);
          else if (Is(c, "DxfPath")) p->DxfPath = c.text().get();
          else if (Is(c, "MBX1")) mbx1 = num.Read(c, "Grid_L");
          else if (Is(c, "MBX2")) mbx2 = num.Read(c, "Grid_L");
          else if (Is(c, "MBY1")) mby1 = num.Read(c, "Grid_W");
          else if (Is(c, "MBY2")) mby2 = num.Read(c, "Grid_W");
          else if (Is(c, "PosX")) p->WarpLPlus = num.Read(c, "WarpL+");
          else if (Is(c, "NegX")) p->WarpLMinus = num.Read(c, "WarpL-");
          else if (Is(c, "PosY")) p->WarpWPlus = num.Read(c, "WarpW+");
          else if (Is(c, "NegY")) p->WarpWMinus = num.Read(c, "WarpW-");
          else if (Is(c, "Description")) p->Remark = Text(c);
          else if (Is(c, "ShapeParameters"))
            shaped = shaped || std::string_view(c.child_value()).find_first_not_of(" \t\r\n") != std::string_view::npos;
        }
        // The first item's code and remark become the work sheet name and note, even if that item
        // is refused below.
        if (pieceRecords == 1) {
          firstCode = p->OrderCode;
          firstRemark = p->Remark;
        }
        // Example: MBX1 2 and MBX2 3 give GridL 5. Each side is checked under the Grid_L rule, and
        // the sum is checked again under the Size rule.
        p->GridL = mbx1 + mbx2;
        p->GridW = mby1 + mby2;
        num.Keys(p->Length, p->Width, quantity);
        // The grinding of the two sides together follows the rule of one grinding.
        if (CheckValue(TValueKind::Size, p->GridL) != TValueFault::None ||
            CheckValue(TValueKind::Size, p->GridW) != TValueFault::None)
          num.ok = false;
        if (!num.ok) {
          pieceLeftOut.push_back(pieceRecords);
          FreePeiceNodes(p);
          continue;
        }
        p->Quantity = static_cast<int>(quantity);
        // Items with a non-blank ShapeParameters are reported. Every item loses any shape, so each
        // one is taken as a rectangle.
        if (shaped) shapeDropped.push_back(pieceRecords);
        p->Shape.clear();
        p->ShapeID = 0;
        p->Customers = nullptr;
        PushPeiceNode(pieces, p);
      }
    }
  }
  // Reversed back to file order, as in ReadXml.
  stock = ReverseStockNodes(stock);
  pieces = ReversePeiceNodes(pieces);
  std::string leftOut = ImportLeftOutText(kStockListName, stockLeftOut);
  if (!pieceLeftOut.empty())
    leftOut += (leftOut.empty() ? "" : "\n") + ImportLeftOutText(kPieceListName, pieceLeftOut);
  if (!shapeDropped.empty())
    leftOut += (leftOut.empty() ? "" : "\n") + ImportShapeDroppedText(kPieceListName, shapeDropped);
  const int stockTaken = StockNodeCount(stock), piecesTaken = PeiceNodeCount(pieces);
  // A file that is no partner order, or whose every sheet and item is refused, changes nothing.
  const bool nothing = !readable || (stockRecords + pieceRecords > 0 && stockTaken + piecesTaken == 0);
  // A missing attribute refuses the whole file, even when records were taken. Messages follow this
  // order: missing attribute, then not an order, then all records refused.
  if (!missing.empty() || nothing ||
      (OrderHoldsRows() && !app_.services->Question(kXmlMessageTitle, kImportReplaceText))) {
    FreeStockNodes(pool, stock);
    FreePeiceNodes(pieces);
    if (!missing.empty())
      app_.services->MessageBox(kXmlMessageTitle, std::string(kXmlMalformedText) + missing);
    else if (!readable)
      app_.services->MessageBox(kXmlMessageTitle, std::string(kXmlNoOrderText) + path);
    else if (nothing)
      ReportImport(kXmlMessageTitle, "", leftOut, false);
    return false;
  }
  // The name and note change whenever the file held any item, including when the first item was
  // refused. Grinding, break distance and date are left as they are.
  if (pieceRecords > 0) {
    WorkSheetName = firstCode;
    Note = firstRemark;
    app_.SheetHeader.SheetName = WorkSheetName;
    app_.SheetHeader.SheetNote = Note;
  }
  // Ownership of the lists passes here, and the tables, window and totals are refreshed.
  TakeImportedOrder(stock, pieces);
  // The result is whatever ReportImport returns for a taken import.
  return ReportImport(kXmlMessageTitle,
                      ImportTakenText({{stockTaken, kStockListName}, {piecesTaken, kPieceListName}}),
                      leftOut, true);
}

}  // namespace vetrix
