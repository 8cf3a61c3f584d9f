/*
 * Builds the drawing import dialog on TShapeDialog: a read button and four number fields for the
 * drawing's size and shift. KeepBuilder makes FinishCreate create the TImport_Cad builder once,
 * and showEvent reuses it, so a drawing that has been read stays across hides. ReadDxfClick asks
 * the platform services for a file and hands the path to that builder. ImportGraph_Renew drops the
 * drawing by destroying the held dialog and building a new one.
 */
#include "shapedialogs/ImportGraph.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/Services.h"
#include "shapebuild/Import_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// The drawing's size and shift on the right of the preview.
constexpr TControlBox kControls[] = {
    {K::Button, "Button3", "", "读入DXF", 420, 8, 110, 41, 14, 0},
    {K::Label, "Label5", "", "图形长度:", 420, 84, 110, 24, 14, 0},
    {K::Edit, "Edit6", "", "0", 540, 80, 130, 32, 14, 0},
    {K::Spin, "SpinButton6", "", "", 670, 80, 25, 32, 0, 0},
    {K::Label, "Label7", "", "图形宽度:", 420, 132, 110, 24, 14, 0},
    {K::Edit, "Edit7", "", "0", 540, 128, 130, 32, 14, 0},
    {K::Spin, "SpinButton7", "", "", 670, 128, 25, 32, 0, 0},
    {K::Label, "Label6", "", "图形X移动:", 420, 180, 110, 24, 14, 0},
    {K::Edit, "Edit8", "", "0", 540, 176, 130, 32, 14, 0},
    {K::Spin, "SpinButton8", "", "", 670, 176, 25, 32, 0, 0},
    {K::Label, "Label8", "", "图形Y移动:", 420, 228, 110, 24, 14, 0},
    {K::Edit, "Edit9", "", "0", 540, 224, 130, 32, 14, 0},
    {K::Spin, "SpinButton9", "", "", 670, 224, 25, 32, 0, 0},
};

// The shifts step by 1 both ways without a lower limit.
constexpr TFieldKind kShiftField{NumberKind::SignedDecimal, 1, false, 1, TDownRule::Signed,
                                 false, false};

// The shift fields use kShiftField, so either shift can go negative.
constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},
    {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kShiftField},
    {"Edit9", "SpinButton9", kShiftField},
};

// The grinding field is not in the chain, and Edit9 ends it.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},  {"Edit2", "Edit3"},  {"Edit3", "Edit4"}, {"Edit4", "Edit25"},
    {"Edit5", "Edit25"}, {"Edit25", "Edit13"}, {"Edit13", "Edit6"}, {"Edit6", "Edit7"},
    {"Edit7", "Edit8"},  {"Edit8", "Edit9"},
};

constexpr TCaptionId kCaptions[] = {
    {575, ""}, {576, "Label5"}, {577, "Label7"}, {578, "Label6"}, {579, "Label8"},
    {830, "Button3"},
};

TShapeDialogSpec ImportSpec() {
  TShapeDialogSpec s;
  s.FormName = "ImportGraph";
  s.Title = "导入图形辅助设计";
  // The order block's buttons and glass size labels take names given here; Label10 and Label14
  // show the glass length and width.
  s.Order.DesignButton = "Button7";
  s.Order.ReportButton = "Button5";
  s.Order.GlassLengthCaption = "Label9";
  s.Order.GlassLength = "Label10";
  s.Order.GlassWidthCaption = "Label13";
  s.Order.GlassWidth = "Label14";
  s.Order.ClearCaption = "清  空";
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  // This keeps one builder across shows: showEvent replaces it only when none exists.
  s.KeepBuilder = true;
  return s;
}
const TShapeDialogSpec kSpec = ImportSpec();
}  // namespace

FileDialogRequest ImportGraph_FileRequest() {
  FileDialogRequest r;
  r.title = "打开文件...";
  // Drawings come named in either case.
  r.filter = "DXF文件(*.DXF)|*.DXF;*.dxf";
  // Index 1 selects the single filter entry above.
  r.filterIndex = 1;
  r.defaultExt = "DXF";
  return r;
}

TImportGraph* ImportGraph_Renew(std::unique_ptr<QWidget>& slot,
                                const TShapeDialogContext& context) {
  // The old dialog, and its builder with it, is destroyed before the new one is built, so the two
  // never exist together.
  slot.reset();
  auto dialog = std::make_unique<TImportGraph>(context);
  TImportGraph* raw = dialog.get();
  slot = std::move(dialog);
  // The pointer stays valid only while slot holds this dialog.
  return raw;
}

TImportGraph::TImportGraph(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kSpec, parent) {
  // The grinding allowance of a drawing cannot be typed here.
  SetEnabled({"Edit23", "SpinButton23"}, false);
  connect(qobject_cast<QPushButton*>(Control("Button3")), &QPushButton::clicked, this,
          &TImportGraph::ReadDxfClick);
  // FinishCreate resets the order block and creates the builder; the size fields and glass size
  // labels are zeroed after it.
  FinishCreate();
  for (const char* e : {"Edit6", "Edit7"}) SetEdit(e, "0");
  for (const char* l : {"Label10", "Label14"}) SetEdit(l, "0");
}

std::unique_ptr<TShape_Cad> TImportGraph::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<TImport_Cad>(form, env);
}

void TImportGraph::ReadDxfClick() {
  // A cancelled file dialog gives no path, and nothing changes.
  const std::optional<std::string> path = context_.services->OpenFileName(ImportGraph_FileRequest());
  if (!path) return;
  // A builder that is not a TImport_Cad is left alone, but the preview is still redrawn.
  if (auto* cad = dynamic_cast<TImport_Cad*>(Builder())) cad->OpenFile(*path);
  RefreshPicture();
}

void TImportGraph::ResetShapeFields() {
  for (const char* e : {"Edit6", "Edit7", "Edit8", "Edit9"}) SetEdit(e, "0");
}

// This runs last in showEvent, so it replaces the base's 20 on each edge.
void TImportGraph::ShowEdgeDefaults() {
  // A drawing's edges start at 0.
  for (const char* e : {"Edit1", "Edit2", "Edit3", "Edit4"}) SetEdit(e, "0");
}

void TImportGraph::ClearShapeFields() {
  for (const char* e : {"Edit6", "Edit7", "Edit8", "Edit9"}) SetEdit(e, "0");
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

}  // namespace vetrix
