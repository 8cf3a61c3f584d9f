#pragma once
// A shape dialog's surroundings for the offscreen tests: services fake, a
// database with the order tables, the order's shape register, a language table
// and the helpers that press buttons and type keys as the operator does.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <vector>

#include "common/TempFolder.h"
#include "app/Application.h"
#include "orderdata/Operater.h"
#include "orderdata/Shape_Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/FakeServices.h"
#include "shapedialogs/ShapeDialog.h"
#include "shapedialogs/ShapeGrid.h"
#include "platform/qt/NumberEdit.h"

namespace vetrix::test {

// What the operator types into one cell.
struct TypedCell {
  const char* grid;
  int col, row;
  const char* keys;
};

// Types the cells with the keys: a click into the cell, the keys, Enter.
inline void TypeCells(TShapeDialog& d, const std::vector<TypedCell>& cells) {
  for (const TypedCell& c : cells) {
    auto* g = qobject_cast<TShapeGrid*>(d.Control(c.grid));
    ASSERT_NE(g, nullptr) << c.grid;
    g->setFocus();
    g->setCurrentCell(c.row, c.col);
    auto target = [g]() -> QWidget* {
      for (auto* editor : g->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) return editor;
      return g;
    };
    for (const char* k = c.keys; *k; ++k) QTest::keyClick(target(), *k);
    QTest::keyClick(target(), Qt::Key_Return);
    ASSERT_EQ(g->Cell(c.col, c.row), c.keys) << c.grid << ":" << c.col << ":" << c.row;
  }
}

// A program of its own beside the test's, with its own working folder and
// database: it opens the work sheets the test saved.
struct OtherProgram {
  // Starts it and opens the work sheet at `path`.
  void Open(const std::string& path) {
    app.services = &services;
    app.workFolder = folder.path();
    ASSERT_TRUE(module.DataModuleCreate(folder.path()));
    o.MakeStockNodePool();
    std::string error;
    ASSERT_TRUE(o.OpenWorkSheet(path, &error)) << error;
  }

  TempFolder folder;
  FakeServices services;
  TApplication app;
  TUse_Module module{app};
  TOperater o{app, module};
};

class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app.services = &services;
    app.workFolder = tmp.path();
    ASSERT_TRUE(module.DataModuleCreate(tmp.path()));
    // An empty table: no caption changes and no missing-file message.
    app.Language.LoadLines({});
    context.services = &services;
    context.language = &app.Language;
    context.languageIndex = &app.LanguageIndex;
    context.shapeOperater = &shapes;
    context.machine = &app.Machine;
    context.showInput = [this] { ++inputShown; };
  }

  static QLineEdit* EditOf(TShapeDialog& d, const char* name) {
    return qobject_cast<QLineEdit*>(d.Control(name));
  }
  static void Click(TShapeDialog& d, const char* button) {
    auto* b = qobject_cast<QAbstractButton*>(d.Control(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static void Spin(TShapeDialog& d, const char* spin, bool up) {
    auto* s = qobject_cast<TSpinButton*>(d.Control(spin));
    ASSERT_NE(s, nullptr) << spin;
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() / 2, up ? 2 : s->height() - 2));
  }
  // Empties the edit and types the keys into it.
  static void Type(TShapeDialog& d, const char* edit, const char* keys) {
    QLineEdit* e = EditOf(d, edit);
    ASSERT_NE(e, nullptr) << edit;
    e->clear();
    QTest::keyClicks(e, QString::fromUtf8(keys));
  }
  static std::string Text(TShapeDialog& d, const char* name) { return d.Text(name); }
  // Rows of the piece table that hold a shape: "Shape:Length x Width x Quantity/ShapeID".
  std::string ShapeRows() {
    TDataSet& t = module.ADOUsePeiceTable;
    t.SetSort("No");
    std::string s;
    for (t.First(); !t.Eof(); t.Next())
      if (t.AsInteger("ShapeID") > 0)
        s += t.AsString("Shape") + ":" + t.AsString("Length") + "x" + t.AsString("Width") + "x" +
             t.AsString("Quantity") + "/" + t.AsString("ShapeID") + " ";
    return s;
  }
  // Saves the order, the shapes added to it with it, as a work sheet at `path`.
  void SaveWorkSheet(const std::string& path) {
    TOperater o{app, module};
    o.MakeStockNodePool();
    std::string error;
    ASSERT_TRUE(o.SaveWorkSheet(path, &error)) << error;
  }
  // Saves the dialog as a picture in the build folder.
  static void SavePicture(TShapeDialog& d, const char* file) {
    const std::filesystem::path out = std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) / file;
    EXPECT_TRUE(d.grab().save(QString::fromStdString(out.string()), "PNG")) << out;
  }

  TempFolder tmp;
  FakeServices services;
  TApplication app;
  TUse_Module module{app};
  TShape_Operater shapes{app, module};
  TShapeDialogContext context;
  int inputShown = 0;
};

}  // namespace vetrix::test
