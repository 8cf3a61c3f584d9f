#include "shapebuild/Import_Cad.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "orderdata/Shape_Operater.h"
#include "platform/NumberText.h"
#include "platform/SaveMemo.h"
#include "platform/Services.h"
#include "shapebuild/OutlineCrossing.h"
#include "shapes/Dxf_Reader.h"
#include "shapes/Geometry.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/SegmentMerge.h"

namespace vetrix {

namespace {
constexpr TColor kRed{255, 0, 0};
// Glass sides below this are no glass.
constexpr double kMinGlass = 0.0001;

std::string Rounded(double v) { return FloatToText(RoundTo(v, 2)); }
}  // namespace

TImport_Cad::TImport_Cad(TShapeForm& form, TBuilderEnv& env) : TShape_Cad("TImport_Cad", form, env) {}

void TImport_Cad::OpenFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::u8path(path), ec)) {
    env_.services.MessageBox(kTitleOpenFile, kMsgFileMissing);
    return;
  }
  drawing_.reset();
  std::string note;
  drawing_ = Build(path, note);
  if (drawing_) Draw(*drawing_);
  // What was left out, read with the drawing in front of the operator.
  if (!note.empty()) env_.services.MessageBox(kTitleReadDxf, note);
}

std::unique_ptr<TBrimlight_Shape> TImport_Cad::Build(const std::string& path, std::string& note) {
  const TPixelBox box = env_.preview;
  form_.PlaceImage(box.Left, box.Top, box.Width, box.Height);
  {
    TCanvas& canvas = form_.ImageCanvas();
    canvas.ResetMapping();
    canvas.SetBrush({kWhite, TBrushStyle::Solid});
    canvas.FillClipRect(kWhite);
  }
  for (const char* e : {"Edit1", "Edit2", "Edit3", "Edit4"}) form_.SetText(e, "0");
  form_.SetText("Edit25", "");
  form_.SetText("Edit13", "1");
  form_.SetText("Edit23", "0");
  form_.SetText("Edit8", "0");
  form_.SetText("Edit9", "0");

  auto d = std::make_unique<TBrimlight_Shape>();
  d->KindName = path;
  d->CustomerName = form_.Text("Edit25");
  d->Quantity = Int("Edit13", 1);
  d->Grinding = Float("Edit23");
  d->BreakLeft = Float("Edit1");
  d->BreakBottom = Float("Edit4");
  d->BreakRight = Float("Edit3");
  d->BreakTop = Float("Edit2");
  d->ShiftX = Float("Edit8");
  d->ShiftY = Float("Edit9");
  d->SourceFile = path;

  TSaveMemo memo;
  TDxfReport report;
  std::string fault;
  if (!BrimlightShape_ReadDxf(*d, memo, &fault, &report)) {
    note = fault.empty() ? "文件无法读取：" + path : fault;
    // A drawing in millimetres that declares a larger unit (metres, as many
    // programs set for new drawings) is too large only by that unit: the
    // operator says how to read it.
    if (report.UnitFactor <= 1) return nullptr;
    auto asDrawn = std::make_unique<TBrimlight_Shape>();
    asDrawn->KindName = d->KindName;
    asDrawn->CustomerName = d->CustomerName;
    asDrawn->Quantity = d->Quantity;
    asDrawn->Grinding = d->Grinding;
    asDrawn->BreakLeft = d->BreakLeft;
    asDrawn->BreakBottom = d->BreakBottom;
    asDrawn->BreakRight = d->BreakRight;
    asDrawn->BreakTop = d->BreakTop;
    asDrawn->ShiftX = d->ShiftX;
    asDrawn->ShiftY = d->ShiftY;
    asDrawn->SourceFile = d->SourceFile;
    TDxfReport plain;
    std::string plainFault;
    if (!BrimlightShape_ReadDxf(*asDrawn, memo, &plainFault, &plain, true)) return nullptr;
    if (!env_.services.Question(kTitleReadDxf, fault + "\n" + std::string(kMsgAskMillimetres)))
      return nullptr;
    d = std::move(asDrawn);
    report = plain;
  }
  // One rule for every door an outline comes by: a drawing whose outlines cross
  // is refused as a designed one is; several pieces, a touching hole, an
  // island in a hole and lines run past their corners are named.
  {
    // Lines drawn twice or overlapping as the cut has them; lines that meet
    // end to start keep their meeting point, where the outline may touch
    // itself at a corner.
    TBrimlight_Shape merged;
    merged.Lines = d->Lines;
    merged.Arcs = d->Arcs;
    merged.Circles = d->Circles;
    merged.Ellipses = d->Ellipses;
    merged.Splines = d->Splines;
    BrimlightShape_MergeLines(merged, false);
    // The merge reorders the lines: where the outline passes a point twice,
    // the order the drawing gives (a polyline's sides, a curve's points) is
    // judged on the drawing as read. Separate lines and arcs give none: the
    // order they stand in the file says nothing of which of their ends join.
    const TOutlineMeeting meeting = Outline_Meeting(merged, kJoinGap, false);
    if (meeting.Crossing || Outline_CrossesAtAPoint(*d, kJoinGap, report.PolylineSides)) {
      note = std::string(kMsgOutlineCrossing);
      return nullptr;
    }
    // Panes drawn with a side in common are as many panes.
    report.OuterOutlines = meeting.OuterOutlines + meeting.SharedEdgePanes;
    report.TouchingHoles = meeting.TouchingHoles;
    report.Islands = meeting.Islands;
    report.Stubs = meeting.Stubs;
  }
  note = DxfReport_Message(report);
  BrimlightShape_Normalize(*d, env_.machine);
  if (d->MaterialLength < kMinGlass || d->MaterialWidth < kMinGlass) {
    // Nothing that cuts glass: said, never a white preview without a word.
    note = std::string(kMsgNoGlass) + path + (note.empty() ? "" : "\n" + note);
    return nullptr;
  }
  const double longest = std::max(d->MaterialLength, d->MaterialWidth);
  scale_ = longest > 0 ? box.Width / longest : 1.0;
  ShowGlass(*d, true);
  return d;
}

void TImport_Cad::ShowGlass(TBrimlight_Shape& d, bool drawingFields) {
  form_.SetText("Label10", Rounded(d.MaterialLength));
  form_.SetText("Label14", Rounded(d.MaterialWidth));
  form_.SetText("Label24", Rounded(d.MaterialArea));
  if (drawingFields) {
    form_.SetText("Edit6", Rounded(d.OutlineLength));
    form_.SetText("Edit7", Rounded(d.OutlineWidth));
  }
  const TPixelBox box = env_.preview;
  int w = box.Width, h = box.Height;
  const double lpx = RoundHalfEven(d.MaterialLength * scale_);
  const double wpx = RoundHalfEven(d.MaterialWidth * scale_);
  if (wpx < lpx)
    h = static_cast<int>(std::ceil(h - (lpx - wpx) / lpx * h));
  else if (wpx > 0)
    w = static_cast<int>(std::ceil(w - (wpx - lpx) / wpx * w));
  // The picture is one pixel larger each way than the drawing's viewport.
  const TPixelBox placed = Cad_CenterImage(w + 1, h + 1, box);
  form_.PlaceImage(placed.Left, placed.Top, placed.Width, placed.Height);
  TCanvas& canvas = form_.ImageCanvas();
  canvas.SetIsotropicMapping({0, 0},
                             {std::max(1, static_cast<int>(lpx)), std::max(1, static_cast<int>(wpx))},
                             {0, h}, {w, -h});
  canvas.SetPen({kRed, 1});
}

void TImport_Cad::Draw(TBrimlight_Shape& d) {
  TCanvas& canvas = form_.ImageCanvas();
  d.Canvas = &canvas;
  d.Scale = scale_;
  d.Turned = false;
  d.PosX = d.PosY = 0;
  d.DrawOffsetX = d.DrawOffsetY = 0;
  BrimlightShape_ClearCanvas(d);
  BrimlightShape_DrawOnCanvas(d, env_.machine);
  // The picture belongs to the dialog; the drawing keeps no pointer into it.
  d.Canvas = nullptr;
}

bool TImport_Cad::Design() {
  if (!drawing_) return false;
  TBrimlight_Shape& d = *drawing_;
  const double length = Float("Edit6"), width = Float("Edit7");
  const double left = Float("Edit1"), bottom = Float("Edit4");
  const double right = Float("Edit3"), top = Float("Edit2");
  const double glassLength = length + left + right, glassWidth = width + bottom + top;
  // Fields cleared to zero leave no glass to scale the preview by: the drawing
  // and its preview stay as they were.
  if (!(glassLength >= kMinGlass && glassWidth >= kMinGlass)) {
    Message(kTitleShapeCheck, kMsgZeroSize);
    return false;
  }
  // The outline moved by the shifts stays inside the glass ordered: from
  // minus the left (bottom) edge to the right (top) one.
  {
    const double shiftX = Float("Edit8"), shiftY = Float("Edit9");
    const struct {
      const char* field;
      double shift, low, high;
    } shifts[] = {{"图形X移动", shiftX, -left, right}, {"图形Y移动", shiftY, -bottom, top}};
    for (const auto& sh : shifts) {
      if (sh.shift >= sh.low - kMinGlass && sh.shift <= sh.high + kMinGlass) continue;
      std::string text(kMsgShiftBeyondEdges);
      const std::string values[4] = {sh.field, FloatToText(sh.shift), FloatToText(sh.low + 0.0),
                                     FloatToText(sh.high)};
      for (int i = 0; i < 4; ++i) {
        const std::string mark = "{" + std::to_string(i + 1) + "}";
        text.replace(text.find(mark), mark.size(), values[i]);
      }
      Message(kTitleShapeCheck, text);
      return false;
    }
  }
  d.CustomerName = form_.Text("Edit25");
  d.Quantity = Int("Edit13", 1);
  d.Grinding = Float("Edit23");
  d.BreakLeft = left;
  d.BreakBottom = bottom;
  d.BreakRight = right;
  d.BreakTop = top;
  d.ShiftX = Float("Edit8");
  d.ShiftY = Float("Edit9");
  d.OutlineLength = length;
  d.OutlineWidth = width;
  d.MaterialLength = glassLength;
  d.MaterialWidth = glassWidth;
  d.MaterialArea = glassLength * glassWidth / 1000000;
  scale_ = env_.preview.Width / std::max(glassLength, glassWidth);
  const TPixelBox box = env_.preview;
  form_.PlaceImage(box.Left, box.Top, box.Width, box.Height);
  form_.ImageCanvas().ResetMapping();
  ShowGlass(d, false);
  Draw(d);
  return true;
}

void TImport_Cad::AddToOrder() {
  // A drawing whose sizes leave no glass is not added, nor one ordered zero times.
  if (drawing_ && !Design()) return;
  if (drawing_ && drawing_->Quantity < 1) {
    env_.services.MessageBox(kTitleBadShape, kMsgBadShape);
    return;
  }
  if (!env_.services.Question(kTitleAddToOrder, kMsgAddToOrder)) return;
  if (!drawing_) {
    env_.services.MessageBox(kTitleBadShape, kMsgNotReady);
    return;
  }
  BrimlightShape_Normalize(*drawing_, env_.machine);
  // The order gets its own copy: the held drawing can be added again.
  std::unique_ptr<TBrimlight_Shape> copy = BrimlightShape_Clone(drawing_.get(), env_.machine);
  copy->Canvas = nullptr;
  if (env_.shapeOperater) env_.shapeOperater->AddShape(copy);
}

}  // namespace vetrix
