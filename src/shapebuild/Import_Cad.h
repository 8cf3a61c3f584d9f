#pragma once
// Builder of the drawing import: reads a DXF drawing into an outline, previews it
// at its own scale, takes break-off edges, drawing size and shift from the dialog
// and hands a copy of the outline to the order. Unlike the other builders it holds
// the outline itself, from one file read to the next, and keeps it over Design
// and AddToOrder, so one drawing can be added several times.
#include <memory>
#include <string>

#include "shapebuild/Shape_Cad.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// Messages and titles of the import.
inline constexpr std::string_view kMsgFileMissing = "要打开的文件不存在！";
inline constexpr std::string_view kTitleOpenFile = "打开文件";
inline constexpr std::string_view kMsgNotReady = "图形还没有准备好,请重新输入！";
inline constexpr std::string_view kTitleReadDxf = "读入DXF";
inline constexpr std::string_view kMsgNoGlass = "图形的尺寸为零，不能读入：";
inline constexpr std::string_view kMsgAskMillimetres = "是否把图形中的数值按毫米读入？";
// A shift that moves the outline past its break-off edges would cut beyond the
// size the piece is ordered at: {1} names the field, {2} the shift, {3} and {4}
// the range the edges allow.
inline constexpr std::string_view kMsgShiftBeyondEdges =
    "{1} {2} 超出掰边（{3} 到 {4}），图形会切到玻璃尺寸之外，请重新输入！";

class TImport_Cad : public TShape_Cad {
 public:
  TImport_Cad(TShapeForm& form, TBuilderEnv& env);

  // Reads the drawing file chosen by the operator (replacing the held drawing);
  // a missing file leaves everything as it was, after the message.
  void OpenFile(const std::string& path);
  // Reads the dialog's edges, drawing size and shift into the held drawing and
  // redraws it. False without a drawing, or when the sizes leave no glass.
  bool Design() override;
  // Design, the question, and a copy of the drawing into the order.
  void AddToOrder() override;

  // The held drawing; nullptr before a file was read or after a failed read.
  const TBrimlight_Shape* Drawing() const { return drawing_.get(); }
  // Pixels per millimetre of the preview.
  double PreviewScale() const { return scale_; }

 protected:
  // The import's outline comes from its file (OpenFile), never from the fields
  // alone: the frame's Build and DrawShape have nothing to do here.
  std::unique_ptr<TBasicShape> Build() override { return nullptr; }
  void DrawShape(TBasicShape&) override {}

 private:
  // Reads the file into a new drawing, normalised and previewed; nullptr when it
  // cannot be read or has no extent.
  // `note` gets what the reading left out, for the operator.
  std::unique_ptr<TBrimlight_Shape> Build(const std::string& path, std::string& note);
  // Writes the drawing's glass labels and maps the preview onto its proportions.
  void ShowGlass(TBrimlight_Shape& d, bool drawingFields);
  void Draw(TBrimlight_Shape& d);

  std::unique_ptr<TBrimlight_Shape> drawing_;
  double scale_ = 1;
};

}  // namespace vetrix
