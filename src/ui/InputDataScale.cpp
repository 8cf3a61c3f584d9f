// The input window on screens larger than its 800 x 600 design: the scale
// factors every window uses, and the controls, fonts and grid columns of this
// window grown from their design boxes; the window on the screen's free area.
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "app/Application.h"
#include "platform/Services.h"
#include "platform/qt/ScreenFit.h"
#include "shapes/MachineFormats.h"
#include "ui/InputData.h"
#include "ui/InputDataLayout.h"
#include "ui/InputGrids.h"
#include "ui/PanelGraph.h"
#include "ui/ShapeLibrary.h"

namespace vetrix {

namespace {

// Font growth of the controls, in points, after the pages' own growth.
struct TFontGrowth {
  int points;
  std::initializer_list<const char*> controls;
};
const TFontGrowth kFontGrowth[] = {
    {4, {"Button4", "Button1", "Label10", "Label30", "Label17", "Label31", "Label11", "Label32",
         "RadioGroup4", "RadioButton7", "RadioButton8", "RadioButton9", "RadioButton10",
         "GroupBox20", "Label4", "Edit3", "Label5", "Edit2", "Label23", "Edit23", "Label6",
         "Edit4", "Label3", "Edit5", "Label2", "Edit1", "Label1", "GroupBox4", "Panel1",
         "GroupBox5", "Panel2", "GroupBox6", "Panel3", "Button6", "Button3", "Button21",
         "Panel4", "Panel5", "Panel6", "Button2", "RadioGroup14", "RadioButton35",
         "RadioButton36", "RadioGroup12", "RadioButton30", "RadioButton31", "GroupBox16",
         "RadioGroup10", "RadioButton24", "RadioButton25", "RadioButton26", "GroupBox19",
         "CheckBox6", "Label28", "Edit7", "Label27", "Edit6", "RadioGroup3", "RadioButton20",
         "RadioButton6", "RadioButton5", "RadioGroup8", "RadioButton19", "RadioButton18",
         "RadioGroup9", "RadioButton21", "RadioButton22", "RadioButton23", "Button5",
         "CheckBox14", "RadioGroup17", "RadioButton42", "RadioButton43", "GroupBox22",
         "GroupBox21", "RadioGroup15", "RadioButton37", "RadioButton38", "RadioButton39",
         "RadioGroup13", "RadioButton32", "RadioButton33", "RadioButton34", "Edit9",
         "RadioGroup11", "RadioButton28", "RadioButton29", "GroupBox17", "GroupBox18",
         "RadioGroup7", "RadioButton16", "RadioButton17", "RadioGroup6", "RadioButton14",
         "RadioButton15", "RadioGroup5", "RadioButton11", "RadioButton12", "RadioButton13",
         "RadioButton44", "RadioButton27", "RadioGroup2", "RadioButton3", "RadioButton4",
         "RadioGroup1", "RadioButton1", "RadioButton2", "Edit12", "Edit13", "Edit19", "Label18",
         "Label7", "GroupBox23", "Label16"}},
    {2, {"Label36", "Label8", "Button15", "Button20", "Button24", "Button11", "Button12",
         "Button25", "Button26", "Button27", "Button13", "Button14", "Button28", "Button29"}},
    {1, {"Button7", "Button8", "Button22", "Button23", "Button9", "Button10", "Button17",
         "Button18"}},
};

// How a run of a grid's columns grows from the design widths.
enum class TWidthRule {
  Add,        // design width + amount
  ScaledAdd,  // round(design width x ScaleX) + amount
  Set,        // amount
  AddMore,    // the width given by a rule before + amount
};
struct TColumnGrowth {
  const char* grid;
  int from, to;  // columns, both included
  TWidthRule rule;
  int amount;
};
constexpr TColumnGrowth kColumnGrowth[] = {
    {"PeiceDBGridEh", 0, 1, TWidthRule::Add, 8},
    {"PeiceDBGridEh", 2, 11, TWidthRule::Add, 20},
    {"MaterialDBGridEh", 0, 1, TWidthRule::Add, 8},
    {"MaterialDBGridEh", 2, 13, TWidthRule::Add, 20},
    {"WareHouseDBGridEh", 0, 0, TWidthRule::Add, 8},
    {"WareHouseDBGridEh", 1, 14, TWidthRule::Add, 15},
    {"DBGridEh2", 0, 1, TWidthRule::ScaledAdd, 8},
    {"DBGridEh2", 2, 16, TWidthRule::ScaledAdd, 2},
    {"DBGridEh1", 0, 1, TWidthRule::Add, 8},
    {"DBGridEh1", 2, 14, TWidthRule::ScaledAdd, 3},
    {"RemainDBGridEh", 0, 1, TWidthRule::Add, 8},
    {"RemainDBGridEh", 2, 15, TWidthRule::Add, 14},
    {"SmallDBGridEh", 0, 1, TWidthRule::ScaledAdd, 8},
    {"SmallDBGridEh", 2, 12, TWidthRule::ScaledAdd, 0},
    {"DBGridEh3", 0, 14, TWidthRule::Set, 64},
    {"ManageDBGridEh", 0, 0, TWidthRule::Add, 8},
    {"ManageDBGridEh", 1, 15, TWidthRule::Add, 10},
    {"ManageDBGridEh", 10, 12, TWidthRule::AddMore, 15},
};

void GrowFont(QWidget* w, int points) {
  QFont f = w->font();
  f.setPointSize(f.pointSize() + points);
  w->setFont(f);
}

void SetFontSize(QWidget* w, int points) {
  QFont f = w->font();
  f.setPointSize(points);
  w->setFont(f);
}

const TControlBox& Design(const char* name) {
  for (const TControlBox& c : InputDataControls())
    if (std::string_view(c.name) == name) return c;
  static const TControlBox kNone{};
  return kNone;
}

}  // namespace

void TDataInput::FitToScreen() {
  FitFrameToArea(*this, App().services->AvailableArea());
  if (pageFit_) return;
  // The controls of the pages keep the boxes the screen scaling gave them as
  // long as their page has room for them.
  std::vector<QWidget*> pages, controls;
  for (int i = 0; i < pageControl_->count(); ++i) pages.push_back(pageControl_->widget(i));
  for (QWidget* w : controls_)
    if (w != pageControl_ && std::find(pages.begin(), pages.end(), w) == pages.end()) controls.push_back(w);
  pageFit_ = new TPageFit(pages, controls, this);
}

void TDataInput::ScaleToScreen() {
  Services* services = App().services;
  TScreenMetrics& screen = App().Screen;
  screen.ScreenWidth = services->ScreenWidth();
  screen.ScreenHeight = services->ScreenHeight();
  const double sx = screen.ScaleX(), sy = screen.ScaleY();
  // These editions show no web addresses. Their order-page picture keeps its
  // place in the right-hand column: lower left it would cover the piece grid.
  if (MachineFormatOf(App().Machine.MachineType).NoWebLabels) {
    Control("Label19")->hide();
    Control("Label24")->hide();
  }
  if (screen.ScreenWidth == 800 && screen.ScreenHeight == 600) App().PageSettings.ScreenSizeClass = 0;
  if (screen.ScreenWidth == 1024 && screen.ScreenHeight == 768) App().PageSettings.ScreenSizeClass = 1;
  // The shape pictures scale with the screen factors just set.
  LayOutShapeLibrary(*Control("TabSheet4"), TPanelGraph::DesktopWidth());
  if (!screen.Scaled()) return;

  // The window is designed as the whole 800 x 600 screen; its frame takes the
  // screen's free area (FitToScreen), and the pages draw their controls in
  // where that leaves them less room than the screen they are scaled to.
  GrowFont(pageControl_, 4);

  auto box = [this](const char* name) { return Control(name)->geometry(); };
  auto place = [this](const char* name, int left, int top, int width, int height) {
    Control(name)->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  };
  auto shift = [&](const char* name, int dLeft, int dTop, int dWidth, int dHeight) {
    const QRect r = box(name);
    place(name, r.x() + dLeft, r.y() + dTop, r.width() + dWidth, r.height() + dHeight);
  };

  // Every control's box scaled from its design box; the rules below then
  // change some of them. The paste button is shown in the navigator row, so it
  // grows and moves with that row.
  for (const TControlBox& c : InputDataControls())
    place(c.name, ScalePixel(c.left, sx), ScalePixel(c.top, sy), ScalePixel(c.width, sx),
          ScalePixel(c.height, sy));

  // The order page's grouping buttons stand beside its navigator, at its height.
  const QRect nav = box("DBNavigator1");
  const int groupingWidth = static_cast<int>(std::nearbyint(nav.width() / 4.0 + 9));
  place("Button16", nav.x() + nav.width(), nav.y(), groupingWidth, nav.height());
  place("Button19", nav.x() + nav.width() + groupingWidth, nav.y(), groupingWidth, nav.height());
  for (const char* name : {"Label1", "Label2"}) shift(name, 0, -3, 0, 0);
  // The tolerance edits stand level with their labels.
  place("Edit7", box("Edit7").x(), box("Label28").y() - 3, box("Edit7").width(), box("Edit7").height());
  place("Edit6", box("Edit6").x(), box("Label27").y() - 3, box("Edit6").width(), box("Edit6").height());

  // Spin buttons follow their edits.
  struct TSpinRule {
    const char* spin;
    const char* edit;
    int dHeight;      // added to the edit's height
    bool besideEdit;  // Left follows the edit, else it stays scaled
  };
  constexpr TSpinRule kSpins[] = {
      {"SpinButton1", "Edit2", 0, true},     {"SpinButton20", "Edit23", 0, true},
      {"SpinButton3", "Edit4", 0, true},     {"SpinButton4", "Edit7", 0, true},
      {"SpinButton2", "Edit6", 0, true},     {"SpinButton6", "Edit9", 0, true},
      {"SpinButton9", "Edit12", 1, true},    {"SpinButton10", "Edit13", 1, true},
      {"SpinButton16", "Edit19", 1, true},   {"SpinButton7", "Edit10", -8, true},
      {"SpinButton8", "Edit11", -8, true},   {"SpinButton12", "Edit14", -8, true},
      {"SpinButton13", "Edit16", -8, true},  {"SpinButton14", "Edit17", -8, true},
      {"SpinButton11", "Edit15", -8, false}, {"SpinButton15", "Edit18", -8, false},
      {"SpinButton17", "Edit20", -8, false}, {"SpinButton18", "Edit21", -8, false},
      {"SpinButton19", "Edit22", -8, false},
  };
  for (const TSpinRule& s : kSpins) {
    const QRect e = box(s.edit), own = box(s.spin);
    place(s.spin, s.besideEdit ? e.x() + e.width() + 2 : own.x(), e.y(), own.width(),
          e.height() + s.dHeight);
  }

  // The stores: totals and filters. The grids and totals keep their scaled
  // rows: the navigator row stands between them, and at 1024 x 768 the page
  // has no room below the totals to move them down.
  for (const char* name : {"GroupBox4", "GroupBox5", "GroupBox6"}) shift(name, 0, 0, 0, 8);
  for (const char* name : {"Panel1", "Panel2", "Panel3"}) shift(name, 0, 5, 0, 0);
  struct TFilterGroups {
    const char* groups[3];
    const char* boxes[3];
    int dTop;
  };
  constexpr TFilterGroups kFilters[] = {
      {{"GroupBox1", "GroupBox2", "GroupBox3"}, {"ComboBox1", "ComboBox2", "ComboBox3"}, -2},
      {{"GroupBox7", "GroupBox8", "GroupBox9"}, {"ComboBox4", "ComboBox5", "ComboBox6"}, -1},
      {{"GroupBox13", "GroupBox14", "GroupBox15"}, {"ComboBox7", "ComboBox8", "ComboBox9"}, -2},
  };
  for (const TFilterGroups& f : kFilters) {
    shift(f.groups[0], -5, f.dTop, 0, 0);
    shift(f.groups[1], 0, f.dTop, 0, 0);
    shift(f.groups[2], 5, f.dTop, 0, 0);
    for (int i = 0; i < 3; ++i) {
      // The box spans its group inside the group's frame, as far from the
      // right edge as from the left one.
      const TControlBox& d = Design(f.boxes[i]);
      place(f.boxes[i], d.left, d.top + 3, box(f.groups[i]).width() - 2 * d.left, d.height);
    }
  }
  {
    const TControlBox& d = Design("ComboBox10");
    place("ComboBox10", d.left, d.top + 10, box("GroupBox16").width() - 4, d.height);
  }
  // The overview titles stay clear of the grids just below them.
  shift("Label36", 25, -2, 6, 0);
  shift("Label8", 25, 0, 6, 0);
  for (const char* name : {"Button13", "Button14", "DBNavigator5", "Button2", "Button5"})
    shift(name, 0, 0, 0, 4);
  for (const char* name : {"RadioButton19", "RadioButton18"}) shift(name, 10, 0, 0, 0);
  for (const char* name : {"RadioButton21", "RadioButton22", "RadioButton23"}) shift(name, 5, 0, 0, 0);
  for (const char* name : {"RadioButton32", "RadioButton33", "RadioButton34"}) shift(name, 0, 3, 0, 0);
  // The label-sheet captions move off their group's frame; their right edge
  // stays where the design's scales to, as their edits follow at once.
  for (const char* name : {"Label33", "Label34", "Label9", "Label12", "Label13", "Label14", "Label15",
                           "Label20", "Label21", "Label22"}) {
    const TControlBox& d = Design(name);
    const QRect r = box(name);
    place(name, r.x() + 2, r.y(), ScalePixel(d.left + d.width, sx) - r.x() - 2, r.height());
  }

  // The overview grids start nearer the page's left edge, as wide and high as
  // scaled: any more and they leave the page at 1024 x 768.
  {
    const TControlBox& d = Design("DBGridEh2");
    place("DBGridEh2", 5, ScalePixel(d.top, sy), ScalePixel(d.width, sx), ScalePixel(d.height, sy));
    const QRect g2 = box("DBGridEh2");
    place("DBGridEh1", g2.x(), box("DBGridEh1").y(), g2.width(), box("DBGridEh1").height());
  }
  // The register: the result grid lower and 60 high, the work sheets above it
  // filling the room down to it.
  {
    const TControlBox& d = Design("DBGridEh3");
    place("DBGridEh3", ScalePixel(d.left, sx), ScalePixel(d.top, sy) + 65, ScalePixel(d.width, sx) - 8, 60);
    const QRect g3 = box("DBGridEh3"), manage = box("ManageDBGridEh");
    place("ManageDBGridEh", manage.x(), manage.y(), g3.width(), g3.y() - manage.y());
  }

  // Fonts.
  for (const TFontGrowth& g : kFontGrowth)
    for (const char* name : g.controls) GrowFont(Control(name), g.points);
  for (const char* name : {"Button16", "Button19"})
    SetFontSize(Control(name), Control("PeiceDBGridEh")->font().pointSize());
  SetFontSize(Control("Label29"), Control("GroupBox20")->font().pointSize());
  for (const char* name : {"MaterialDBGridEh", "WareHouseDBGridEh"}) SetFontSize(Control(name), 12);

  // Grid columns grow from their design widths; the titles take the grid's font.
  for (const TGridLayout& layout : InputDataGrids()) {
    std::vector<int> widths;
    for (const TGridColumn& c : layout.columns) widths.push_back(c.width);
    for (const TColumnGrowth& g : kColumnGrowth) {
      if (std::string_view(g.grid) != layout.grid) continue;
      for (int c = g.from; c <= g.to && c < static_cast<int>(widths.size()); ++c) {
        const int design = layout.columns[c].width;
        switch (g.rule) {
          case TWidthRule::Add: widths[c] = design + g.amount; break;
          case TWidthRule::ScaledAdd: widths[c] = ScalePixel(design, sx) + g.amount; break;
          case TWidthRule::Set: widths[c] = g.amount; break;
          case TWidthRule::AddMore: widths[c] += g.amount; break;
        }
      }
    }
    columnWidths_.insert(QString::fromUtf8(layout.grid), widths);
    auto* view = Control<QTableView>(layout.grid);
    view->horizontalHeader()->setFont(view->font());
    ApplyColumnWidths(view);
  }
  KeepFigureBoxesInTheirFrames();
}

void TDataInput::KeepFigureBoxesInTheirFrames() {
  // A group's caption and frame take the height of its font's line, and the
  // lines of a Chinese desktop's font are far taller than those the boxes'
  // places were laid out for: the caption would stand on the box's edge and
  // the frame's line run across the figure. Such a box goes down into the
  // group's contents area, shortened to end inside the frame.
  for (const char* name : {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5", "Panel6"}) {
    QWidget* box = Control(name);
    const QRect inside = box->parentWidget()->contentsRect();
    QRect r = box->geometry();
    if (r.top() >= inside.top()) continue;
    r.moveTop(inside.top());
    if (r.bottom() > inside.bottom()) r.setBottom(inside.bottom());
    box->setGeometry(r);
  }
}

void TDataInput::ApplyColumnWidths(QTableView* view) const {
  if (!view || !view->model()) return;
  const QString grid = view->objectName();
  const auto scaled = columnWidths_.constFind(grid);
  if (scaled == columnWidths_.cend()) {
    for (const TGridLayout& layout : InputDataGrids())
      if (grid == QString::fromUtf8(layout.grid)) vetrix::ApplyColumnWidths(view, layout);
    FitColumnTitles(view);
    return;
  }
  for (int c = 0; c < static_cast<int>(scaled->size()) && c < view->model()->columnCount(); ++c)
    view->setColumnWidth(c, (*scaled)[c]);
  FitColumnTitles(view);
}

void TDataInput::FitColumnTitles(QTableView* view) const {
  if (!view || !view->model()) return;
  QHeaderView* header = view->horizontalHeader();
  const QFontMetrics metrics(header->font());
  const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  for (int c = 0; c < view->model()->columnCount(); ++c) {
    if (view->isColumnHidden(c) || view->columnWidth(c) == 0) continue;
    const QString title = view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const int needed = metrics.horizontalAdvance(title) + margins;
    if (view->columnWidth(c) < needed) view->setColumnWidth(c, needed);
  }
}

void TDataInput::FitEveryColumnTitle() {
  for (const TGridLayout& layout : InputDataGrids()) ApplyColumnWidths(Control<QTableView>(layout.grid));
}

}  // namespace vetrix
