/*
 * Reads a label template from XML into the ten layout values and three element lists (lines, field
 * texts, pictures), and copies the layout values into display settings. LoadFromFile first checks
 * that the file exists, then empties the lists, parses the file and walks the root element's
 * children once. Layout keys set their fields directly, and each "LabelUnit" child becomes one
 * element chosen by its TypeName attribute. ItemCount is never reset here, so element numbers keep
 * rising across loads. ShowLayout copies whatever the fields hold, loaded or not.
 */
#include "results/Label_Data.h"

#include <pugixml.hpp>
#include <string_view>

#include "orderdata/InputSettings.h"
#include "platform/Convert.h"
#include "platform/Services.h"
#include "platform/XmlFile.h"

namespace vetrix {

namespace {

constexpr std::string_view kTitle = "打开标签文件";

double Float(const pugi::xml_node& n) { return TextToFloat(n.child_value()); }
int Int(const pugi::xml_node& n) { return TextToInt(n.child_value()); }
// The returned views point into the pugixml document, so they are valid only while `doc` in
// LoadFromFile lives.
std::string_view Name(const pugi::xml_node& n) { return n.name(); }

}  // namespace

void TLabel_Data::Clear() {
  TemplateLines.clear();
  FieldTexts.clear();
  Pictures.clear();
}

bool TLabel_Data::LoadFromFile(const std::filesystem::path& path, Services& services) {
  // The error_code overload keeps a failed status check from throwing; such a failure is reported
  // as a missing file.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    services.MessageBox(kTitle, "标签文件不存在！");
    return false;
  }
  // Only the lists are emptied: a layout key absent from this file keeps the value from the
  // previous template.
  Clear();
  pugi::xml_document doc;
  const TXmlLoadResult loaded = LoadXmlFile(path, doc);
  if (!loaded) {
    services.MessageBox(kTitle, "标签文件读取错误：" + loaded.Message);
    return false;
  }
  for (pugi::xml_node n : doc.document_element().children()) {
    const std::string_view name = Name(n);
    // A key that appears twice is overwritten, so the last occurrence wins.
    if (name == "Label_Width") Label_Width = Float(n);
    else if (name == "Label_Height") Label_Height = Float(n);
    else if (name == "Label_Columns") Label_Columns = Int(n);
    else if (name == "Label_Lines") Label_Lines = Int(n);
    else if (name == "X_Compensate") X_Compensate = Float(n);
    else if (name == "Y_Compensate") Y_Compensate = Float(n);
    else if (name == "Label_X_Between") Label_X_Between = Float(n);
    else if (name == "Label_Y_Between") Label_Y_Between = Float(n);
    else if (name == "Label_X_Move") Label_X_Move = Float(n);
    else if (name == "Label_Y_Move") Label_Y_Move = Float(n);
    // Layout keys and unknown names end here; only LabelUnit children go on to be read as
    // elements.
    if (name != "LabelUnit") continue;
    // A LabelUnit whose TypeName is missing or not one of the three kinds is skipped and takes no
    // item number.
    const std::string_view type = n.attribute("TypeName").value();
    if (type == "Line") {
      TLabelLine l;
      for (pugi::xml_node c : n.children()) {
        const std::string_view k = Name(c);
        if (k == "Description") l.Description = c.child_value();
        else if (k == "X1") l.Start.X = Float(c);
        else if (k == "Y1") l.Start.Y = Float(c);
        else if (k == "X2") l.End.X = Float(c);
        else if (k == "Y2") l.End.Y = Float(c);
        else if (k == "Pen") {
          l.HasPen = true;
          // A Pen without a PenWidth child still sets HasPen; the width is read from an empty
          // node.
          l.PenWidth = Int(c.child("PenWidth"));
        }
      }
      // Numbers run across all three kinds: Line, Field_Text, Line read first get 1, 2, 3, and
      // loading the same file again gives 4, 5, 6.
      l.ItemNo = ++ItemCount;
      TemplateLines.push_back(std::move(l));
    } else if (type == "Field_Text") {
      TLabelFieldText f;
      for (pugi::xml_node c : n.children()) {
        const std::string_view k = Name(c);
        if (k == "Field_Name") f.Field_Name = c.child_value();
        else if (k == "Text_Contents") f.Text_Contents = c.child_value();
        else if (k == "Description") f.Description = c.child_value();
        else if (k == "Field_ID") f.Field_ID = Int(c);
        else if (k == "Text_X") f.Text_X = Float(c);
        else if (k == "Text_Y") f.Text_Y = Float(c);
        else if (k == "Rotate_Angle") f.Rotate_Angle = Float(c);
        else if (k == "Font") {
          f.HasFont = true;
          f.FontSize = Int(c.child("FontSize"));
        }
      }
      f.ItemNo = ++ItemCount;
      FieldTexts.push_back(std::move(f));
    } else if (type == "Picture") {
      TLabelPicture p;
      for (pugi::xml_node c : n.children()) {
        const std::string_view k = Name(c);
        if (k == "Picture_FileName") p.Picture_FileName = c.child_value();
        else if (k == "Picture_Left_Top_X") p.LeftTop.X = Float(c);
        else if (k == "Picture_Left_Top_Y") p.LeftTop.Y = Float(c);
        else if (k == "Picture_Right_Bottom_X") p.RightBottom.X = Float(c);
        else if (k == "Picture_Right_Bottom_Y") p.RightBottom.Y = Float(c);
        else if (k == "Picture_Length") p.Picture_Length = Float(c);
        else if (k == "Picture_Width") p.Picture_Width = Float(c);
      }
      p.ItemNo = ++ItemCount;
      Pictures.push_back(std::move(p));
    }
  }
  // A root element with no children still counts as a successful read.
  return true;
}

void TLabel_Data::ShowLayout(TDisplaySettings& s) const {
  s.LabelLength = Label_Width;      // 标签长
  s.LabelWidth = Label_Height;      // 标签宽
  s.LabelRows = Label_Lines;        // 标签行
  s.LabelColumns = Label_Columns;   // 标签列
  s.LabelMarginX = X_Compensate;    // 横边距
  s.LabelOffsetX = Y_Compensate;    // 横偏移
  s.LabelGapX = Label_X_Between;    // 横间距
  s.LabelGapY = Label_Y_Between;    // 竖间距
  s.LabelOffsetY = Label_X_Move;    // 竖偏移
  s.LabelMarginY = Label_Y_Move;    // 竖边距
}

}  // namespace vetrix
