#pragma once
// A shape dialog's surroundings for the offscreen tests: services fake, a
// database with the order tables, the order's shape register, a language table
// and the helpers that press buttons and type keys as the operator does.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "common/TempFolder.h"
#include "app/Application.h"
#include "orderdata/Operater.h"
#include "orderdata/Shape_Operater.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"
#include "shapes/Brimlight_Shape.h"
#include "shapedialogs/ShapeDialog.h"
#include "shapedialogs/ShapeGrid.h"
#include "platform/qt/NumberEdit.h"
#include "common/TestPaths.h"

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

// The shown rows of three grid dialogs cross each other (a line through an
// arc, curves through each other), which no outline may: the cells the
// operator types over before adding the shape.
inline std::vector<TypedCell> UncrossedRows(const std::string& dialog) {
  if (dialog == "CadLinesArcs") return {{"StringGrid2", 4, 1, "0"}};
  if (dialog == "CadLinesArcsSpline")
    return {{"StringGrid2", 4, 1, "0"},
            {"StringGrid2", 1, 2, "0"},
            {"StringGrid2", 2, 2, "500"},
            {"StringGrid3", 3, 1, "0"},
            {"StringGrid3", 4, 1, "50"}};
  if (dialog == "CadLinesArcsEllipseS")
    return {{"StringGrid2", 4, 1, "0"}, {"StringGrid2", 1, 2, "0"}, {"StringGrid2", 2, 2, "500"}};
  return {};
}

// The radio buttons of a dialog's box captioned `caption`, in their order
// from left to right.
inline std::vector<QRadioButton*> RadiosIn(TShapeDialog& d, const char* caption) {
  std::vector<QRadioButton*> out;
  for (QGroupBox* g : d.findChildren<QGroupBox*>())
    if (g->title() == QString::fromUtf8(caption))
      for (QRadioButton* r : g->findChildren<QRadioButton*>()) out.push_back(r);
  std::sort(out.begin(), out.end(), [](QRadioButton* a, QRadioButton* b) { return a->x() < b->x(); });
  return out;
}

// Sets the four corner boxes of a rectangle with corners off (top-left,
// top-right, bottom-left, bottom-right) as `ons` says, with the mouse: "" when
// done, else what went wrong.
inline std::string SetCornerBoxes(TShapeDialog& d, const bool (&ons)[4]) {
  int corner = 0;
  for (const char* name : {"CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"}) {
    auto* b = qobject_cast<QAbstractButton*>(d.Control(name));
    if (!b) return std::string("no box ") + name;
    if (b->isChecked() != ons[corner]) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    if (b->isChecked() != ons[corner]) return std::string("the box would not change: ") + name;
    ++corner;
  }
  return "";
}

// Empties each edit and types its keys into it: "" when done, else the edit
// that is missing.
inline std::string TypeFields(TShapeDialog& d, const std::vector<std::pair<const char*, std::string>>& typed) {
  for (const auto& [edit, keys] : typed) {
    auto* e = qobject_cast<QLineEdit*>(d.Control(edit));
    if (!e) return std::string("no field ") + edit;
    e->clear();
    QTest::keyClicks(e, QString::fromStdString(keys));
  }
  return "";
}

// A number as typed into a size field: up to five decimals, no trailing zeros.
inline std::string Typed5(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.5f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// The outline's lines and arcs walked end to start (either way round, within
// 0.01) into one ring, arcs in steps of at most half a degree: the ring's
// points without the closing one, or none when they make no closed ring.
inline std::vector<std::pair<double, double>> OutlineRingPoints(const TBrimlight_Shape& o) {
  using XY = std::pair<double, double>;
  std::vector<std::vector<XY>> runs;
  for (const auto& l : o.Lines)
    runs.push_back({{l.StartPoint.X, l.StartPoint.Y}, {l.EndPoint.X, l.EndPoint.Y}});
  for (const auto& arc : o.Arcs) {
    const int n = std::max(8, static_cast<int>(std::ceil(std::fabs(arc.EndDeg - arc.StartDeg) / 0.5)));
    std::vector<XY> pts;
    for (int k = 0; k <= n; ++k) {
      const double t = (arc.StartDeg + (arc.EndDeg - arc.StartDeg) * k / n) * std::numbers::pi / 180;
      pts.push_back({arc.Centre.X + arc.Radius * std::cos(t), arc.Centre.Y + arc.Radius * std::sin(t)});
    }
    runs.push_back(pts);
  }
  if (runs.empty()) return {};
  auto gap = [](XY a, XY b) { return std::hypot(a.first - b.first, a.second - b.second); };
  std::vector<XY> ring = runs[0];
  std::vector<bool> used(runs.size(), false);
  used[0] = true;
  for (size_t k = 1; k < runs.size(); ++k) {
    bool found = false;
    for (size_t i = 0; i < runs.size() && !found; ++i) {
      if (used[i]) continue;
      std::vector<XY> r = runs[i];
      if (gap(r.back(), ring.back()) <= 0.01) std::reverse(r.begin(), r.end());
      if (gap(r.front(), ring.back()) > 0.01) continue;
      ring.insert(ring.end(), r.begin() + 1, r.end());
      found = used[i] = true;
    }
    if (!found) return {};
  }
  if (gap(ring.front(), ring.back()) > 0.01) return {};
  ring.pop_back();
  return ring;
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

// A program with its order at the shape dialogs: services fake, a working
// folder with the order tables, the order's shape register and the dialogs'
// context on them.
struct ShapeDialogProgram {
  // Opens the database in the working folder and wires the context: false
  // when the database could not be made.
  bool Start() {
    app.services = &services;
    app.workFolder = tmp.path();
    const bool made = module.DataModuleCreate(tmp.path());
    // An empty table: no caption changes and no missing-file message.
    app.Language.LoadLines({});
    context.services = &services;
    context.language = &app.Language;
    context.languageIndex = &app.LanguageIndex;
    context.shapeOperater = &shapes;
    context.machine = &app.Machine;
    return made;
  }

  TempFolder tmp;
  FakeServices services;
  TApplication app;
  TUse_Module module{app};
  TShape_Operater shapes{app, module};
  TShapeDialogContext context;
};

class DialogFixture : public ::testing::Test, protected ShapeDialogProgram {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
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

  int inputShown = 0;
};

// A dialog of class D open on screen, with the operator's clicks on its
// controls. D is the dialog's own class, or TShapeDialog where a test opens
// dialogs of several kinds (Open<TCadCircle>()).
template <class D>
class OpenDialogFixture : public DialogFixture {
 protected:
  template <class Shown = D>
  Shown& Open() {
    auto d = std::make_unique<Shown>(context);
    Shown& ref = *d;
    dialog = std::move(d);
    dialog->show();
    return ref;
  }
  // A click on the radio button's circle (radioAt: where it is in the button).
  void ClickRadio(const char* name) {
    QTest::mouseClick(qobject_cast<QRadioButton*>(dialog->Control(name)), Qt::LeftButton, {}, radioAt);
  }
  void ClickBox(const char* name) {
    QTest::mouseClick(qobject_cast<QCheckBox*>(dialog->Control(name)), Qt::LeftButton, {}, QPoint(8, 12));
  }
  bool Enabled(const char* name) { return dialog->Control(name)->isEnabled(); }
  // Enter in the field `from`: the name of the control that has the focus then.
  std::string Enter(const char* from) {
    QLineEdit* e = EditOf(*dialog, from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    return dialog->focusWidget()->objectName().toStdString();
  }
  QPoint radioAt{8, 10};
  std::unique_ptr<D> dialog;
};

}  // namespace vetrix::test
