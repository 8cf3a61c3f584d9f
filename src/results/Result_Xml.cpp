/*
 * Exports the controller's current result as three XML files: the result file, the partner layout
 * file and the remainder file. Each Export method returns false without a solution on show, asks
 * for a path (an empty path aborts), calls its Write method and passes the outcome through Report.
 * The result and partner writers walk the current sheet groups and write only the used ones. Each
 * group's items come from GroupPieces, which the writer frees once the items are written. The
 * remainder writer instead goes through the controller's stock booking, and every document is
 * saved in the same encoding.
 */
#include "results/Result_Xml.h"

#include <filesystem>
#include <pugixml.hpp>
#include <string_view>

#include "orderdata/Session.h"
#include "optimiser/Big_Peice.h"
#include "optimiser/RunTables.h"
#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/XmlFile.h"
#include "results/Graph_Control.h"
#include "results/Stock_Deduction.h"

namespace vetrix {

namespace {

// The encoding every document here is saved in; SaveXmlDocument receives it for all three files.
constexpr const char* kXmlEncoding = "GB2312";

// The string_view is copied into a std::string because pugixml's setter needs a null-terminated C
// string.
void Add(pugi::xml_node parent, const char* name, std::string_view text) {
  parent.append_child(name).text().set(std::string(text).c_str());
}
void AddFloat(pugi::xml_node parent, const char* name, double v) { Add(parent, name, FloatToText(v)); }
void AddInt(pugi::xml_node parent, const char* name, int v) { Add(parent, name, std::to_string(v)); }
// True is written as "-1" and false as "0", not as pugixml's own boolean text.
void AddBool(pugi::xml_node parent, const char* name, bool v) { Add(parent, name, v ? "-1" : "0"); }
// An element whose own text comes before its children.
pugi::xml_node AddWithText(pugi::xml_node parent, const char* name, const char* text) {
  pugi::xml_node e = parent.append_child(name);
  // The text is a child node appended first, so children added to the returned element later
  // follow it.
  e.append_child(pugi::node_pcdata).set_value(text);
  return e;
}

}  // namespace

TResult_Xml::TResult_Xml(TSession& app, TGraph_Control& control) : app_(app), control_(control) {}

// An index that is negative or not below the table size gives a shared default-constructed kind,
// so the writers still emit every stock field. For example, StockKind 3 with a three-entry table
// falls back to it.
const TBPeice& TResult_Xml::StockKind(const TBigpeice& group) const {
  static const TBPeice kBlank;
  const auto& table = app_.Run.StockTable;
  if (group.StockKind < 0 || group.StockKind >= static_cast<int>(table.size())) return kBlank;
  return table[static_cast<std::size_t>(group.StockKind)];
}

// The returned list belongs to the caller, who frees it with FreePeiceNodes. It is sorted by piece
// number first, then every node is stamped with the group's sheet number and stock code, which the
// writers emit as Type_No and SheetType.
TpeiceNode* TResult_Xml::GroupPieces(TBigpeice& group) {
  TpeiceNode* list = Bigpeice_MergedPieceList(app_.Run, group);
  group.PeiceList = nullptr;  // the caller owns the list now
  // Sizes, grinding and tolerances of an item in one orientation: the order
  // line's as entered, however the piece lies on the sheet, so that the
  // receiving system gets the finished size back.
  OrientAsEntered(app_.Run, control_.OrderPieces, list);
  SortPeicesByNumber(list);
  SetPeiceSheetNumber(list, group.SheetNo);
  SetPeiceStockCode(list, group.StockType);
  return list;
}

std::string TResult_Xml::AskFile(const char* title, const char* filter, const std::string& folder,
                                 const std::string& fileName) {
  FileDialogRequest request;
  request.title = title;
  request.filter = filter;
  // Selects the first entry of the filter string.
  request.filterIndex = 1;
  request.initialFolder = folder;
  request.fileName = fileName;
  request.defaultExt = "xml";
  // A dialog that returns no path yields an empty string, which each Export method treats as a
  // cancel and returns false.
  return ChooseSaveFile(*app_.services, request).value_or(std::string());
}

// The message appears only on failure; the flag is returned unchanged so the Export methods can
// return it directly.
bool TResult_Xml::Report(bool written, const std::string& error) {
  if (!written) app_.services->MessageBox("保存文件", error);
  return written;
}

// ---------------------------------------------------------------- result file

bool TResult_Xml::ExportResultXml() {
  // Without a solution on show no dialog opens and nothing is written.
  if (control_.CurrentSolution == nullptr) return false;
  const std::string path =
      AskFile(kResultXmlTitle, kResultXmlFilter, "", FileNameProposal(control_.OrderName + "_Result"));
  if (path.empty()) return false;
  // The chosen folder is stored as the machine folder; the other two exports start in the work
  // folder instead and leave it unchanged.
  app_.Machine.MachineFolder = FolderOfPath(path);
  std::string error;
  return Report(WriteResultXml(path, control_.CurrentSheets, &error), error);
}

// The root holds the controller's order data and totals; after them comes one CutType per used
// group in list order, and groups not marked Used are skipped.
bool TResult_Xml::WriteResultXml(const std::string& path, TBigpeiceLink* sheets, std::string* error) {
  const TGraph_Control& c = control_;
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Brimlight");
  Add(root, "Order", c.OrderName);
  Add(root, "Description", c.Description);
  AddFloat(root, "Grid", c.Grinding);
  AddFloat(root, "DM", c.BreakDistance);
  Add(root, "Work_Date", DateToText(c.ProductionDate));
  AddFloat(root, "Peice_Area", c.CutArea);
  AddFloat(root, "Material_Area", c.SheetArea);
  AddInt(root, "Peice_Type_Quantity", c.PieceKinds);
  AddInt(root, "Peice_Quantity", c.PieceCount);
  AddFloat(root, "Peice_Weight", c.PieceWeight);
  AddInt(root, "Cut_TypeS", c.PatternCount);
  AddInt(root, "Material_Quantity", c.SheetCount);
  AddFloat(root, "Sum_Avail", c.Utilisation);
  AddFloat(root, "Sum_Material_Money", c.Money);
  for (TBigpeiceLink* g = sheets; g; g = g->Next)
    if (g->Sheet->Used) WriteResultCutType(*g->Sheet, root.append_child("CutType"));
  return SaveXmlDocument(path, doc, kXmlEncoding, error);
}

void TResult_Xml::WriteResultCutType(TBigpeice& group, pugi::xml_node e) {
  const TBPeice& kind = StockKind(group);
  AddInt(e, "Material_No", group.StockKind);
  Add(e, "GlassType", kind.Type);
  AddFloat(e, "ThickNess", kind.ThickNess);
  Add(e, "Factory", kind.Factory);
  Add(e, "Position", kind.Position);
  AddFloat(e, "Length", kind.SheetLength);
  AddFloat(e, "Width", kind.SheetWidth);
  AddInt(e, "Quantity", group.IdenticalSheets);
  // The net area is divided by one million, so a NetArea of 2000000 is written as 2.
  AddFloat(e, "Peice_Area", group.NetArea / 1000000.0);
  AddFloat(e, "Avail_Percent", group.NetUtilisation);
  AddBool(e, "IsLeftOff", kind.FromRemainder);
  pugi::xml_node items = e.append_child("OrderItems");
  TpeiceNode* list = GroupPieces(group);
  for (const TpeiceNode* p = list; p; p = p->Next) {
    pugi::xml_node i = items.append_child("OrderItem");
    AddInt(i, "PeiceNo", p->No);
    Add(i, "Customer", p->Custmer);
    AddFloat(i, "Length", p->LayoutLength);
    AddFloat(i, "Width", p->LayoutWidth);
    AddInt(i, "Quantity", p->Quantity);
    Add(i, "Shape", p->Shape);
    Add(i, "Code", p->Code);
    Add(i, "ERP_Code", p->ErpCode);
    Add(i, "Hob_No", p->Hob);
    AddInt(i, "Type_No", p->SheetNo);
    AddBool(i, "Can_Rotate", p->Rotate);
    Add(i, "Remark", p->Remark);
  }
  FreePeiceNodes(list);
}

// ---------------------------------------------------------------- partner layout file

bool TResult_Xml::ExportPalImport() {
  if (control_.CurrentSolution == nullptr) return false;
  const std::string path =
      AskFile(kPalImportTitle, kPalImportFilter, app_.workFolder.string(), "PalImport");
  if (path.empty()) return false;
  std::string error;
  return Report(WritePalImportXml(path, control_.CurrentSheets, &error), error);
}

// Layouts sits under the Export root; one Layout element per used group, in list order.
bool TResult_Xml::WritePalImportXml(const std::string& path, TBigpeiceLink* sheets, std::string* error) {
  pugi::xml_document doc;
  pugi::xml_node layouts = doc.append_child("Export").append_child("Layouts");
  for (TBigpeiceLink* g = sheets; g; g = g->Next)
    if (g->Sheet->Used) WritePalImportLayout(*g->Sheet, layouts.append_child("Layout"));
  return SaveXmlDocument(path, doc, kXmlEncoding, error);
}

void TResult_Xml::WritePalImportLayout(TBigpeice& group, pugi::xml_node e) {
  const TBPeice& kind = StockKind(group);
  // Here the stock code and type are attributes of the element, not child elements as in the
  // result file.
  e.append_attribute("PalCode").set_value(kind.PalCode.c_str());
  e.append_attribute("SheetType").set_value(kind.Type.c_str());
  Add(e, "StockPos", kind.Position);
  Add(e, "Factory", kind.Factory);
  Add(e, "Description", kind.Description);
  AddFloat(e, "ThickNess", kind.ThickNess);
  // Height takes the sheet width and Width the sheet length; the items below follow the same
  // pairing.
  AddFloat(e, "Height", kind.SheetWidth);
  AddFloat(e, "Width", kind.SheetLength);
  AddInt(e, "Num", group.IdenticalSheets);
  AddFloat(e, "Price", kind.Price);
  AddFloat(e, "TX1", kind.Tx1);
  AddFloat(e, "TX2", kind.Tx2);
  AddFloat(e, "TY1", kind.Ty1);
  AddFloat(e, "TY2", kind.Ty2);
  AddBool(e, "IsLeftOff", kind.FromRemainder);
  pugi::xml_node items = e.append_child("OrderItems");
  TpeiceNode* list = GroupPieces(group);
  for (const TpeiceNode* p = list; p; p = p->Next) {
    pugi::xml_node i = items.append_child("OrderItem");
    // The item's PalCode attribute carries the piece's ERP code, and SheetType the group's stock
    // type code stamped by GroupPieces.
    i.append_attribute("PalCode").set_value(p->ErpCode.c_str());
    i.append_attribute("SheetType").set_value(group.StockType.c_str());
    Add(i, "CustomerName", p->Custmer);
    Add(i, "OrderCode", p->OrderCode);
    Add(i, "UserCode", p->Code);
    AddFloat(i, "Height", p->LayoutWidth);
    AddFloat(i, "Width", p->LayoutLength);
    AddInt(i, "Num", p->Quantity);
    Add(i, "ShapeCode", p->ShapeCode);
    Add(i, "ShapeParameters", p->Shape);
    Add(i, "DxfPath", p->DxfPath);
    // Each grinding allowance is split evenly over both edges of its axis: a GridL of 4 gives MBX1
    // 2 and MBX2 2.
    AddFloat(i, "MBX1", p->GridL / 2);
    AddFloat(i, "MBX2", p->GridL / 2);
    AddFloat(i, "MBY1", p->GridW / 2);
    AddFloat(i, "MBY2", p->GridW / 2);
    // The positive and negative tolerances of each axis are written separately, without splitting.
    AddFloat(i, "PosX", p->WarpLPlus);
    AddFloat(i, "NegX", p->WarpLMinus);
    AddFloat(i, "PosY", p->WarpWPlus);
    AddFloat(i, "NegY", p->WarpWMinus);
    Add(i, "Description", p->Remark);
  }
  FreePeiceNodes(list);
}

// ---------------------------------------------------------------- remainder file

bool TResult_Xml::ExportRemainderXml() {
  if (control_.CurrentSolution == nullptr) return false;
  const std::string path = AskFile(kRemainXmlTitle, kRemainXmlFilter, app_.workFolder.string(),
                                   FileNameProposal(control_.OrderName + "_Remain"));
  if (path.empty()) return false;
  std::string error;
  return Report(WriteRemainderXml(path, &error), error);
}

// Offcuts are collected from the current sheets and turned into remainder records. The offcut list
// is freed at once because only the remainder records are needed, and RemainderDefaults fills them
// before any field is read.
bool TResult_Xml::WriteRemainderXml(const std::string& path, std::string* error) {
  TStock_Deduction& booking = *control_.StockBooking;
  TpeiceNode* offcuts = booking.CollectOffcuts(control_.CurrentSheets);
  TBigPeiceRecordNode* remainders = booking.CollectRemainders(offcuts);
  FreePeiceNodes(offcuts);
  booking.RemainderDefaults(remainders);
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("BrimlightRemain");
  Add(root, "Order", control_.OrderName);
  Add(root, "Description", control_.Description);
  // RemainData and each UnitData carry their own text before their child elements.
  pugi::xml_node data = AddWithText(root, "RemainData", "Data");
  for (const TBigPeiceRecordNode* r = remainders; r; r = r->Next) {
    pugi::xml_node u = AddWithText(data, "UnitData", "Unit");
    // For example, a 2000 by 1000 remainder with Quantity 3 gives an Area of 6; with Price 50 its
    // Money is 300.
    const double area = r->SheetLength * r->SheetWidth * r->Quantity / 1000000.0;
    AddInt(u, "No", r->No);
    Add(u, "Type", r->Type);
    Add(u, "Factory", r->Factory);
    AddFloat(u, "Thickness", r->ThickNess);
    AddFloat(u, "Length", r->SheetLength);
    AddFloat(u, "Width", r->SheetWidth);
    AddInt(u, "Quantity", r->Quantity);
    AddFloat(u, "Price", r->Price);
    AddFloat(u, "Area", area);
    AddFloat(u, "Money", area * r->Price);
    Add(u, "Position", r->Position);
  }
  // The records go back to the run's stock node pool before saving; pugixml copies the values it
  // is given, so the document no longer needs them.
  FreeStockNodes(app_.Run.StockNodePool, remainders);
  return SaveXmlDocument(path, doc, kXmlEncoding, error);
}

}  // namespace vetrix
