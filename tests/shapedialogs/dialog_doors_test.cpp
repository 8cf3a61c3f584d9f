// What the shape dialogs let in, as the operator types and pastes it: shapes
// beyond the bounds of the order and the work sheet are refused at Design,
// every number field is bounded where it is read and named when refused, a
// paste is held to the rules of the keys, what the builder uses is what the
// dialog shows, the triangle's right angle stands at the left end, and the
// glass labels show the sizes of the order row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "shapedialogs/AllDialogs.h"
#include "shapedialogs/CADRoundRectangle.h"
#include "shapedialogs/CadChord.h"
#include "shapedialogs/CadCircle.h"
#include "shapedialogs/CadEllipse.h"
#include "shapedialogs/CadGridContours.h"
#include "shapedialogs/ImportGraph.h"
#include "shapedialogs/ShapeGrid.h"
#include "shapedialogs/CadLoop.h"
#include "shapedialogs/CadPie.h"
#include "shapedialogs/CadSameSide.h"
#include "shapedialogs/CadTriangle.h"
#include "shapedialogs/DialogFixture.h"
#include "platform/NumberText.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix::test {
namespace {

class DialogDoorsTest : public OpenDialogFixture<TShapeDialog> {
 public:
  using OpenDialogFixture::Open;

 protected:
  // Puts the text on the clipboard and pastes it into the emptied field with Ctrl+V.
  void Paste(const char* edit, const char* text) {
    QLineEdit* e = EditOf(*dialog, edit);
    ASSERT_NE(e, nullptr) << edit;
    e->clear();
    e->setFocus();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
  }
  // Designs, expecting a refusal; the message of the refusal ("" when none came).
  std::string RefusedDesign() {
    services.Clear();
    Click(*dialog, "Button3");
    return services.LastMessage();
  }
};

// ---------------------------------------------------------------- item 1

TEST_F(DialogDoorsTest, AShapeBeyondTheBoundIsRefusedAtDesignAndAddsNothing) {
  const struct {
    std::function<TShapeDialog&(DialogDoorsTest&)> open;
    std::vector<std::pair<const char*, const char*>> keys;
  } cases[] = {
      {[](DialogDoorsTest& t) -> TShapeDialog& { return t.Open<TCadLoop>(); },
       {{"Edit6", "12000"}, {"Edit7", "11000"}, {"Edit8", "360"}}},
      {[](DialogDoorsTest& t) -> TShapeDialog& { return t.Open<TCadCircle>(); },
       {{"Edit9", "12000"}}},
      {[](DialogDoorsTest& t) -> TShapeDialog& { return t.Open<TCADRoundRectangle>(); },
       {{"Edit6", "30000"}, {"Edit7", "1000"}}},
  };
  for (const auto& c : cases) {
    TShapeDialog& d = c.open(*this);
    SCOPED_TRACE(d.windowTitle().toStdString());
    for (const auto& [edit, keys] : c.keys) Type(d, edit, keys);
    EXPECT_EQ(RefusedDesign(), "异形图形超出允许的尺寸（最大 20000 mm），请重新输入！");
    EXPECT_EQ(Text(d, "Label6"), "0");
    Click(d, "Button1");
    EXPECT_EQ(ShapeRows(), "");
    EXPECT_TRUE(app.SpecialShapes.empty());
  }
  // At the bound it goes in: radius 10000 makes a 20000 outline.
  TShapeDialog& d = Open<TCadCircle>();
  Type(d, "Edit9", "10000");
  Click(d, "Button1");
  EXPECT_EQ(ShapeRows(), "圆:20040x20040x1/1 ");
}

// ---------------------------------------------------------------- item 2

TEST_F(DialogDoorsTest, EveryFieldIsBoundedWhereItIsReadAndNamedWhenRefused) {
  {
    TShapeDialog& d = Open<TCadCircle>();
    Type(d, "Edit9", "1000000000");
    EXPECT_EQ(RefusedDesign(), "“半径”超出允许的范围（0 到 100000），请重新输入！");
    EXPECT_EQ(Text(d, "Label6"), "0");
    Type(d, "Edit1", "200000");
    Type(d, "Edit9", "500");
    EXPECT_EQ(RefusedDesign(), "“左掰边”超出允许的范围（0 到 100000），请重新输入！");
  }
  {
    TShapeDialog& d = Open<TCadChord>();
    ClickRadio("RadioButton1");
    Type(d, "Edit6", "1000000000");
    Type(d, "Edit7", "40");
    EXPECT_EQ(RefusedDesign(), "“弦长”超出允许的范围（0 到 100000），请重新输入！");
    Click(d, "Button1");
    EXPECT_EQ(ShapeRows(), "");
  }
  {
    // A gang of 1000 triangles is 250 m long: beyond the shape bound.
    TShapeDialog& d = Open<TCadTriangle>();
    Type(d, "Edit21", "1000");
    EXPECT_EQ(RefusedDesign(), "异形图形超出允许的尺寸（最大 20000 mm），请重新输入！");
    Click(d, "Button1");
    EXPECT_EQ(ShapeRows(), "");
  }
}

// ---------------------------------------------------------------- item 3

TEST_F(DialogDoorsTest, APasteIsHeldToTheRulesOfTheKeys) {
  TShapeDialog& d = Open<TCADRoundRectangle>();
  const int beeps = services.beeps;
  Paste("Edit1", "-50");  // 左掰边 takes no sign
  EXPECT_EQ(Text(d, "Edit1"), "");
  Paste("Edit7", "abc");  // 矩形宽度
  EXPECT_EQ(Text(d, "Edit7"), "");
  EXPECT_GT(services.beeps, beeps);
  Paste("Edit7", "1000.5");
  EXPECT_EQ(Text(d, "Edit7"), "1000.5");
  Paste("Edit23", "-2");  // the grinding takes a sign by its keys
  EXPECT_EQ(Text(d, "Edit23"), "-2");
  Paste("Edit8", "-5");  // the radius does not
  EXPECT_EQ(Text(d, "Edit8"), "");

  // What reaches a field by another way is checked when it is read.
  EditOf(d, "Edit1")->setText("-50");
  Type(d, "Edit7", "1000");
  Type(d, "Edit8", "20");
  EXPECT_EQ(RefusedDesign(), "“左掰边”超出允许的范围（0 到 100000），请重新输入！");
  Type(d, "Edit1", "20");
  EditOf(d, "Edit8")->setText("-5");
  EXPECT_EQ(RefusedDesign(), "“角半径”超出允许的范围（0 到 100000），请重新输入！");
  Click(d, "Button1");
  EXPECT_EQ(ShapeRows(), "");
}

// ---------------------------------------------------------------- item 6

TEST_F(DialogDoorsTest, WhatIsUsedIsWhatTheDialogShowsOrTheFieldIsNamed) {
  {
    // A radius beyond half the short side would leave its arcs off the sides:
    // it rounds that side fully, and the operator is told so and sees it.
    TShapeDialog& d = Open<TCADRoundRectangle>();
    Type(d, "Edit6", "1500");
    Type(d, "Edit7", "1000");
    Type(d, "Edit8", "800");
    services.Clear();
    Click(d, "Button3");
    EXPECT_EQ(services.LastMessage(), "“角半径”800 超过矩形短边的一半，圆角按半径 500 设计。");
    EXPECT_EQ(Text(d, "Label6"), "1540");
    EXPECT_EQ(Text(d, "Edit8"), "500");
    // Sides rounded fully have no straight part left to cut.
    Click(d, "Button1");
    EXPECT_EQ(ShapeRows(), "正圆角矩形:1540x1040x1/1 ");
    ASSERT_EQ(app.SpecialShapes.size(), 1u);
    EXPECT_EQ(app.SpecialShapes[0]->Lines.size(), 2u);
    EXPECT_EQ(app.SpecialShapes[0]->Arcs.size(), 4u);
    // The quantity is named when it cannot be ordered.
    for (const char* q : {"0", "", "1000000000"}) {
      SCOPED_TRACE(q);
      Type(d, "Edit11", q);
      services.Clear();
      Click(d, "Button1");
      EXPECT_NE(services.LastMessage().find("“数量”"), std::string::npos) << services.LastMessage();
      EXPECT_EQ(app.SpecialShapes.size(), 1u);
    }
  }
  {
    TShapeDialog& d = Open<TCadTriangle>();
    Type(d, "Edit21", "0");
    EXPECT_EQ(RefusedDesign(), "“组拼数量”不能小于1，请重新输入！");
    // After a failed design no old area stands beside glass sizes of 0.
    Type(d, "Edit21", "1");
    Click(d, "Button3");
    EXPECT_EQ(Text(d, "Label24"), "0.24");
    Type(d, "Edit21", "0");
    Click(d, "Button3");
    EXPECT_EQ(Text(d, "Label6"), "0");
    EXPECT_EQ(Text(d, "Label24"), "0");
  }
  {
    TShapeDialog& d = Open<TCadSameSide>();
    ClickRadio("RadioButton4");
    Type(d, "Edit8", "1-5");
    EXPECT_EQ(Text(d, "Edit8"), "1-5");  // the keys take it
    EXPECT_EQ(RefusedDesign(), "“旋转角度”不是有效的数值，请重新输入！");
  }
}

// ---------------------------------------------------------------- item 7

TEST_F(DialogDoorsTest, TheTrianglesRightAngleStandsAtTheLeftEndAndPairsUp) {
  TShapeDialog& d = Open<TCadTriangle>();
  // Isosceles, base 1000 and height 500: the right angle is at the apex.
  ClickRadio("RadioButton2");
  ClickBox("CheckBox2");
  ClickBox("CheckBox3");
  Type(d, "Edit7", "1000");
  Type(d, "Edit8", "500");
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "747.11");
  EXPECT_EQ(Text(d, "Label8"), "747.11");
  // Three right triangles 800 x 600: two copies close to the rectangle.
  ClickRadio("RadioButton3");
  Type(d, "Edit12", "800");
  Type(d, "Edit14", "600");
  Type(d, "Edit21", "3");
  Click(d, "Button1");
  EXPECT_EQ(Text(d, "Edit21"), "2");
  EXPECT_EQ(ShapeRows(), "三角形:840x640x1/1 ");
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  EXPECT_EQ(app.SpecialShapes[0]->Lines.size(), 6u);
}

// ---------------------------------------------------------------- item 8

TEST_F(DialogDoorsTest, ATurnedEllipseAndAShallowSegmentStayInsideTheirGlass) {
  {
    TShapeDialog& d = Open<TCadEllipse>();
    for (const char* e : {"Edit1", "Edit2", "Edit3", "Edit4"}) Type(d, e, "0");
    Type(d, "Edit6", "8000");
    Type(d, "Edit7", "3000");
    Type(d, "Edit8", "37");
    Click(d, "Button1");
    ASSERT_EQ(app.SpecialShapes.size(), 1u);
    const TBrimlight_Shape& o = *app.SpecialShapes[0];
    ASSERT_EQ(o.Ellipses.size(), 1u);
    const double r = 37 * std::numbers::pi / 180, a = 4000, b = 1500;
    const double width = 2 * std::hypot(a * std::cos(r), b * std::sin(r));
    const double height = 2 * std::hypot(a * std::sin(r), b * std::cos(r));
    EXPECT_NEAR(o.MaterialLength, width, 0.001);
    EXPECT_NEAR(o.MaterialWidth, height, 0.001);
    // Every point of the ellipse lies on the glass.
    const TEllipse_Record& e = o.Ellipses[0];
    const double c = std::cos(e.RotationRad), s = std::sin(e.RotationRad);
    double lowX = 1e9, lowY = 1e9, highX = -1e9, highY = -1e9;
    for (int k = 0; k < 36000; ++k) {
      const double t = 2 * std::numbers::pi * k / 36000;
      const double u = e.MajorAxis / 2 * std::cos(t), v = e.MinorAxis / 2 * std::sin(t);
      const double x = e.Centre.X + u * c - v * s, y = e.Centre.Y + u * s + v * c;
      lowX = std::min(lowX, x), lowY = std::min(lowY, y);
      highX = std::max(highX, x), highY = std::max(highY, y);
    }
    EXPECT_GE(lowX, -0.001);
    EXPECT_GE(lowY, -0.001);
    EXPECT_LE(highX, o.MaterialLength + 0.001);
    EXPECT_LE(highY, o.MaterialWidth + 0.001);
  }
  {
    TShapeDialog& d = Open<TCadChord>();
    for (const char* e : {"Edit1", "Edit2", "Edit3", "Edit4"}) Type(d, e, "15");
    ClickRadio("RadioButton1");
    Type(d, "Edit6", "12000");
    Type(d, "Edit7", "5");
    Click(d, "Button1");
    const std::string rows = ShapeRows();
    EXPECT_EQ(rows.substr(rows.find("圆弦")), "圆弦:12030x35x1/2 ");
  }
}

// ---------------------------------------------------------------- item 9

TEST_F(DialogDoorsTest, TheSectorsLabelsShowTheSizesOfItsRow) {
  TShapeDialog& d = Open<TCadPie>();
  Type(d, "Edit6", "700");
  Type(d, "Edit7", "37");
  Type(d, "Edit21", "3");
  Type(d, "Edit22", "13");
  ClickRadio("RadioButton5");
  Click(d, "Button1");
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  const std::string rows = ShapeRows();
  EXPECT_NE(rows.find(":" + Text(d, "Label6") + "x" + Text(d, "Label8") + "x"), std::string::npos)
      << rows;
}

TEST_F(DialogDoorsTest, TheGlassLabelsShowWhatTheOrderRowWillHold) {
  const struct {
    TShapeDialogMaker make;
    const char* edit;  // typed with three decimals; "" keeps the defaults
    const char* value;
    const char* glass;  // the labels after Design, as the row holds them
  } cases[] = {
      {&MakeShapeDialog<TCadCircle>, "Edit9", "396.791", "833.58x833.58"},
      {&MakeShapeDialog<TCADRoundRectangle>, "Edit6", "793.582", "833.58x1040"},
      {&MakeShapeDialog<TCadArris>, "Edit6", "793.582", "833.58x840"},
      {&MakeShapeDialog<TCadQuadrangle>, "", "", "1058.73x1239.85"},
  };
  for (const auto& c : cases) {
    dialog = c.make(context);
    dialog->show();
    SCOPED_TRACE(dialog->objectName().toStdString());
    if (*c.edit) Type(*dialog, c.edit, c.value);
    Click(*dialog, "Button3");
    EXPECT_EQ(Text(*dialog, "Label6") + "x" + Text(*dialog, "Label8"), c.glass);
    Click(*dialog, "Button1");
    const std::string rows = ShapeRows();
    const size_t colon = rows.rfind(':');
    ASSERT_NE(colon, std::string::npos);
    EXPECT_EQ(rows.substr(colon + 1, rows.find("x", rows.find("x", colon) + 1) - colon - 1),
              c.glass);
  }
}

TEST_F(DialogDoorsTest, ScaledDialogsHoldTheirControlsAndHeaders) {
  // Every control of every dialog stands inside its parent, a group box or
  // the window, at the design size and scaled.
  for (const TScreenMetrics screen : {TScreenMetrics{800, 600}, TScreenMetrics{1280, 1024}}) {
    context.screen = screen;
    for (TShapeDialogMaker make : kAllShapeDialogs) {
      dialog = make(context);
      dialog->show();
      SCOPED_TRACE(dialog->objectName().toStdString() + " at " +
                   std::to_string(screen.ScreenWidth));
      for (QWidget* w : dialog->findChildren<QWidget*>()) {
        QWidget* parent = w->parentWidget();
        if (!w->isVisibleTo(dialog.get()) || w->objectName().isEmpty() ||
            (parent != dialog.get() && !qobject_cast<QGroupBox*>(parent)))
          continue;
        EXPECT_TRUE(parent->rect().contains(w->geometry()))
            << w->objectName().toStdString() << " " << w->geometry().right() << ","
            << w->geometry().bottom() << " in " << parent->objectName().toStdString() << " "
            << parent->width() << "x" << parent->height();
      }
    }
  }
  context.screen = {1440, 900};
  // The drawing import shown in its normal size holds its right column.
  TImportGraph& d = Open<TImportGraph>();
  for (QWidget* w : d.findChildren<QWidget*>()) {
    if (w->parentWidget() != &d || !w->isVisibleTo(&d)) continue;
    EXPECT_LE(w->geometry().right(), d.width()) << w->objectName().toStdString();
    EXPECT_LE(w->geometry().bottom(), d.height()) << w->objectName().toStdString();
  }
  // The elliptic-arc grid shows its rotation header whole.
  context.screen = {1280, 1024};
  TShapeDialog& g = Open<TCadEllipseArcs>();
  auto* grid = qobject_cast<TShapeGrid*>(g.Control("StringGrid1"));
  ASSERT_NE(grid, nullptr);
  for (int c = 1; c < grid->columnCount(); ++c) {
    const QString head = QString::fromStdString(grid->Cell(c, 0)).trimmed();
    EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(head))
        << head.toStdString();
  }
}

// Every shape dialog, shown full screen as the shape library shows it, is left
// with Esc from its first field (and from the window itself) as with its 退  出
// button: it hides and the input window comes back. Before, Esc did nothing.
TEST_F(DialogDoorsTest, EveryDialogLeavesWithEscAsWithItsExitButton) {
  for (TShapeDialogMaker make : kAllShapeDialogs) {
    for (const bool fromField : {true, false}) {
      dialog = make(context);
      SCOPED_TRACE(dialog->objectName().toStdString() + (fromField ? " from a field" : " from the window"));
      dialog->showMaximized();
      dialog->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
      QWidget* target = dialog.get();
      if (fromField) {
        target = dialog->Control("Edit1");
        if (!target || !target->isVisible()) target = EditOf(*dialog, "Edit13");
        ASSERT_NE(target, nullptr);
        target->setFocus();
      }
      const int shown = inputShown;
      QTest::keyClick(target, Qt::Key_Escape);
      EXPECT_FALSE(dialog->isVisible());
      EXPECT_EQ(inputShown, shown + 1);
    }
  }
}

}  // namespace
}  // namespace vetrix::test
