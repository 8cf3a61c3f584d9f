// Label templates read into the template object and the input window's label settings.
#include <gtest/gtest.h>

#include <fstream>

#include "common/TempFolder.h"
#include "orderdata/InputSettings.h"
#include "common/FakeServices.h"
#include "results/Label_Data.h"

namespace vetrix {
namespace {

// Writes the text as raw bytes, so the XML's UTF-8 reaches the file unchanged, and returns the
// file's path.
std::filesystem::path Write(const test::TempFolder& tmp, const char* name, const std::string& xml) {
  const auto p = tmp.path() / name;
  std::ofstream(p, std::ios::binary) << xml;
  return p;
}

TEST(LabelData, LayoutKeysElementsAndNumbering) {
  test::TempFolder tmp;
  FakeServices services;
  TLabel_Data d;
  TDisplaySettings s;
  // Every layout key is set, and Other is not a layout key. The two lines share No 7 and the
  // second has a non-numeric X1. The Circle unit is a kind the loader skips.
  const auto full = Write(tmp, "a.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<Label><Label_Width>50</Label_Width><Label_Height>30</Label_Height><Label_Lines>8</Label_Lines>
<Label_Columns>4</Label_Columns><X_Compensate>1.5</X_Compensate><Y_Compensate>2</Y_Compensate>
<Label_X_Between>3</Label_X_Between><Label_Y_Between>4</Label_Y_Between>
<Label_X_Move>5</Label_X_Move><Label_Y_Move>6</Label_Y_Move><Other>9</Other>
<LabelUnit TypeName="Line"><No>7</No><Description>top</Description><X1>1</X1><Y1>2</Y1><X2>40</X2><Y2>2</Y2><Pen><PenWidth>2</PenWidth></Pen></LabelUnit>
<LabelUnit TypeName="Line"><No>7</No><X1>x</X1></LabelUnit>
<LabelUnit TypeName="Circle"><No>3</No></LabelUnit>
<LabelUnit TypeName="Field_Text"><Field_Name>客户</Field_Name><Field_ID>5</Field_ID><Text_X>2.5</Text_X><Font><FontSize>12</FontSize></Font></LabelUnit>
<LabelUnit TypeName="Picture"><Picture_FileName>logo.bmp</Picture_FileName><Picture_Right_Bottom_X>20</Picture_Right_Bottom_X></LabelUnit>
</Label>)");
  ASSERT_TRUE(d.LoadFromFile(full, services));
  // ShowLayout copies the layout under other names: Label_Width to LabelLength, Label_Height to
  // LabelWidth, X_Compensate to LabelMarginX, Y_Compensate to LabelOffsetX, Label_X_Move to
  // LabelOffsetY and Label_Y_Move to LabelMarginY.
  d.ShowLayout(s);
  EXPECT_EQ(s.LabelLength, 50);
  EXPECT_EQ(s.LabelWidth, 30);
  EXPECT_EQ(s.LabelRows, 8);
  EXPECT_EQ(s.LabelColumns, 4);
  EXPECT_EQ(s.LabelMarginX, 1.5);
  EXPECT_EQ(s.LabelOffsetX, 2);
  EXPECT_EQ(s.LabelGapX, 3);
  EXPECT_EQ(s.LabelGapY, 4);
  EXPECT_EQ(s.LabelOffsetY, 5);
  EXPECT_EQ(s.LabelMarginY, 6);
  // Two lines numbered 1 and 2 whatever their "No"; the circle skipped; a line without pen.
  ASSERT_EQ(d.TemplateLines.size(), 2u);
  EXPECT_EQ(d.TemplateLines[0].ItemNo, 1);
  EXPECT_EQ(d.TemplateLines[1].ItemNo, 2);
  EXPECT_EQ(d.TemplateLines[0].Description, "top");
  EXPECT_EQ(d.TemplateLines[0].End.X, 40);
  EXPECT_EQ(d.TemplateLines[0].PenWidth, 2);
  EXPECT_FALSE(d.TemplateLines[1].HasPen);
  EXPECT_EQ(d.TemplateLines[1].Start.X, 0);  // not a number
  ASSERT_EQ(d.FieldTexts.size(), 1u);
  // The field text is numbered 3, after the two lines. Item numbers run across the element kinds
  // in file order, and the skipped circle takes no number.
  EXPECT_EQ(d.FieldTexts[0].ItemNo, 3);
  EXPECT_EQ(d.FieldTexts[0].Field_Name, "客户");
  EXPECT_EQ(d.FieldTexts[0].FontSize, 12);
  ASSERT_EQ(d.Pictures.size(), 1u);
  EXPECT_EQ(d.Pictures[0].RightBottom.X, 20);

  // A second template with two layout keys: the others keep their values, the
  // elements are replaced and numbering runs on.
  const auto part = Write(tmp, "b.xml", R"(<T><Label_Columns>3</Label_Columns><Label_Width>60.5</Label_Width>
<LabelUnit TypeName="Line"/></T>)");
  ASSERT_TRUE(d.LoadFromFile(part, services));
  d.ShowLayout(s);
  EXPECT_EQ(s.LabelColumns, 3);
  EXPECT_EQ(s.LabelLength, 60.5);
  EXPECT_EQ(s.LabelWidth, 30);
  EXPECT_EQ(s.LabelMarginY, 6);
  ASSERT_EQ(d.TemplateLines.size(), 1u);
  // Numbering runs on from the first load, so this line is 5 rather than 1.
  EXPECT_EQ(d.TemplateLines[0].ItemNo, 5);
  EXPECT_TRUE(d.FieldTexts.empty());
  // Neither load showed a message.
  EXPECT_TRUE(services.Messages().empty());
}

TEST(LabelData, MissingAndBrokenFiles) {
  test::TempFolder tmp;
  FakeServices services;
  TLabel_Data d;
  d.Label_Columns = 4;
  d.TemplateLines.resize(1);
  // A missing file shows a message and returns false, and the template keeps everything it held.
  EXPECT_FALSE(d.LoadFromFile(tmp.path() / "none.xml", services));
  EXPECT_EQ(services.LastMessage(), "标签文件不存在！");
  EXPECT_EQ(d.TemplateLines.size(), 1u);  // nothing changed

  const auto broken = Write(tmp, "c.xml", "<Label><Label_Columns>7</Label_Columns><LabelUnit>");
  // An unparseable file also fails, with a message naming the label file. The element lists are
  // emptied, yet Label_Columns keeps 4 even though the broken text held 7.
  EXPECT_FALSE(d.LoadFromFile(broken, services));
  EXPECT_NE(services.LastMessage().find("标签文件"), std::string::npos);
  EXPECT_TRUE(d.TemplateLines.empty());
  EXPECT_EQ(d.Label_Columns, 4);
}

}  // namespace
}  // namespace vetrix
