#pragma once
// The label template: an XML file with the ten layout values of a label sheet
// and the elements of a label (lines, data fields, pictures). Loading one puts
// its layout values into the input window's label settings.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PageCanvas.h"

namespace vetrix {

class Services;
struct TDisplaySettings;

// A line of the label.
struct TLabelLine {
  int ItemNo = 0;            // running number given on adding
  std::string Description;
  TPagePoint Start, End;     // X1, Y1 and X2, Y2
  bool HasPen = false;       // a "Pen" child was read
  int PenWidth = 0;
};

// A data field or fixed text of the label.
struct TLabelFieldText {
  int ItemNo = 0;
  std::string Description;
  double Text_X = 0, Text_Y = 0;
  int Field_ID = 0;
  std::string Field_Name;
  std::string Text_Contents;
  double Rotate_Angle = 0;
  bool HasFont = false;      // a "Font" child was read
  int FontSize = 0;
};

// A picture of the label.
struct TLabelPicture {
  int ItemNo = 0;
  std::string Picture_FileName;
  TPagePoint LeftTop, RightBottom;
  double Picture_Length = 0, Picture_Width = 0;
};

class TLabel_Data {
 public:
  // Empties the element lists (the layout values and the item counter stay).
  void Clear();
  // Reads a template. A missing file: the message "标签文件不存在！", nothing
  // changes. A file that is not well-formed XML: the reader's error is shown and
  // the element lists stay empty. Layout keys missing from the file keep their
  // values. True when the template was read.
  bool LoadFromFile(const std::filesystem::path& path, Services& services);
  // The ten layout values into the input window's label settings.
  void ShowLayout(TDisplaySettings& settings) const;

  double X_Compensate = 0, Y_Compensate = 0;
  double Label_X_Move = 0, Label_Y_Move = 0;
  double Label_X_Between = 0, Label_Y_Between = 0;
  int Label_Columns = 0, Label_Lines = 0;
  double Label_Width = 0, Label_Height = 0;
  int ItemCount = 0;         // elements added so far, over every template read
  std::vector<TLabelLine> TemplateLines;
  std::vector<TLabelFieldText> FieldTexts;
  std::vector<TLabelPicture> Pictures;
};

}  // namespace vetrix
