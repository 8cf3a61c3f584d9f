#include "shapedialogs/ShapeGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <cmath>

#include "platform/Services.h"
#include "platform/qt/TextApplier.h"

namespace vetrix {

namespace {
constexpr const char* kLineHeaders[] = {"序号", "    始点X", "    始点Y", "    终点X", "    终点Y"};
constexpr const char* kArcHeaders[] = {"序号", "   圆心X", "   圆心Y", "    半径", "  起始角", "  结束角"};
constexpr const char* kHoleHeaders[] = {"序号", "       圆心X", "       圆心Y", "        半径"};
constexpr const char* kEllipseHeaders[] = {"序号", "中心X", "中心Y", "横径长",
                                           "竖径长", "起始角", "结束角", "旋转角"};

// The cell editor's keys go through the grid's filter first; Enter commits the
// cell and then walks on.
class TGridDelegate : public QStyledItemDelegate {
 public:
  explicit TGridDelegate(TShapeGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  bool eventFilter(QObject* editor, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        QStyledItemDelegate::eventFilter(editor, event);  // commits and closes the editor
        grid_->EnterStep();
        return true;
      }
      if (grid_->FilterKey(key)) return true;
    }
    return QStyledItemDelegate::eventFilter(editor, event);
  }

 private:
  TShapeGrid* grid_;
};
}  // namespace

const TGridKind kLineGrid{"line", 5, kLineHeaders, 78, 4, TGridWalk::Rows, 0, 0};
const TGridKind kArcGrid{"arc", 6, kArcHeaders, 63, 5, TGridWalk::Rows, 0, 0};
const TGridKind kPointGrid{"point", 51, {}, 79, 50, TGridWalk::Pairs, 0, 0};
const TGridKind kHoleGrid{"hole", 4, kHoleHeaders, 105, 3, TGridWalk::Rows, 0, 0};
const TGridKind kEllipseArcGrid{"ellipse arc", 8, kEllipseHeaders, 50, 6, TGridWalk::Rows, 7, 64};

std::string GridRowNumber(int n) { return std::string(n < 10 ? "   " : "  ") + std::to_string(n); }

std::string PointGridHeader(int c, const std::string& curve) {
  return std::string(c < 10 ? "   " : "  ") + curve + (c % 2 ? "X" : "Y") +
         std::to_string((c + 1) / 2);
}

TShapeGrid::TShapeGrid(const TGridKind& kind, int rowCount, Services* services, QWidget* parent)
    : QTableWidget(rowCount, kind.ColCount, parent), kind_(kind), services_(services) {
  horizontalHeader()->setVisible(false);
  // The columns keep the kind's widths: by default Qt widens every column to
  // the widest glyph of the font, which a CJK font (the default on a Chinese
  // desktop) makes half as wide again, pushing the last column out of sight.
  horizontalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(24);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setTabKeyNavigation(false);
  // Narrow columns show the start of their text (row numbers, headers with
  // leading blanks) rather than an ellipsis.
  setTextElideMode(Qt::ElideNone);
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                  QAbstractItemView::EditKeyPressed);
  setItemDelegate(new TGridDelegate(this));
  QFont f = font();
  f.setPointSize(12);
  setFont(f);
  // Row 0 and column 0 are fixed: gray, not editable.
  for (int r = 0; r < rowCount; ++r)
    for (int c = 0; c < kind.ColCount; ++c) {
      auto* item = new QTableWidgetItem();
      if (r == 0 || c == 0) {
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(palette().button());
      }
      setItem(r, c, item);
    }
  setCurrentCell(rowCount > 1 ? 1 : 0, kind.ColCount > 1 ? 1 : 0);
}

void TShapeGrid::FitHeaderCells() {
  for (int c = 0; c < columnCount(); ++c) FitHeaderCell(this, c);
}

void TShapeGrid::InitGridHeaders(double scaleX, const std::string& curve) {
  for (int c = 0; c < columnCount(); ++c) {
    std::string h;
    if (c == 0)
      h = "序号";
    else if (kind_.Headers.empty())
      h = PointGridHeader(c, curve);
    else if (c < static_cast<int>(kind_.Headers.size()))
      h = kind_.Headers[static_cast<size_t>(c)];
    SetCell(c, 0, h);
  }
  for (int r = 1; r < rowCount(); ++r) SetCell(0, r, GridRowNumber(r));
  auto px = [scaleX](int v) { return static_cast<int>(std::nearbyint(v * scaleX)); };
  setColumnWidth(0, px(35));
  for (int c = 1; c < columnCount(); ++c)
    setColumnWidth(c, kind_.KeepWidthFrom && c >= kind_.KeepWidthFrom ? kind_.KeepWidth
                                                                      : px(kind_.WidthFactor));
  // A column of fixed width is never narrower than its header: a scaled font
  // would cut "旋转角" down to its first character.
  for (int c = kind_.KeepWidthFrom; c > 0 && c < columnCount(); ++c) {
    const QTableWidgetItem* head = item(0, c);
    if (!head) continue;
    const int need = fontMetrics().horizontalAdvance(head->text().trimmed()) + 8;
    if (columnWidth(c) < need) setColumnWidth(c, need);
  }
}

std::string TShapeGrid::Cell(int col, int row) const {
  const QTableWidgetItem* it = item(row, col);
  return it ? it->text().toStdString() : std::string();
}

void TShapeGrid::SetCell(int col, int row, const std::string& text) {
  if (QTableWidgetItem* it = item(row, col)) it->setText(QString::fromStdString(text));
}

std::string TShapeGrid::CurrentText() const {
  if (state() == QAbstractItemView::EditingState)
    for (auto* editor : viewport()->findChildren<QLineEdit*>())
      if (editor->isVisible()) return editor->text().toStdString();
  return Cell(currentColumn(), currentRow());
}

void TShapeGrid::EnterStep() {
  int c = currentColumn(), r = currentRow();
  const int last = rowCount() - 1;
  if (kind_.Walk == TGridWalk::Pairs) {
    if (c % 2 == 1) {
      ++c;
    } else {
      --c;
      if (r < last) ++r;
    }
  } else if (c < kind_.LastEnterColumn) {
    ++c;
  } else {
    c = 1;
    if (r < last) ++r;
  }
  setCurrentCell(r, std::max(c, 1));
}

bool TShapeGrid::FilterKey(QKeyEvent* key) {
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    EnterStep();
    return true;
  }
  // Tab and Esc carry a control sign as their text, yet type nothing: Tab takes
  // the cell and goes on to the next, as the cell editor's delegate leads it;
  // Esc drops the cell's typing, or leaves the dialog.
  if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
      key->key() == Qt::Key_Escape)
    return false;
  const QString text = key->text();
  if (text.isEmpty()) return false;  // arrows, Delete, Home ...
  const QChar ch = text[0];
  if (ch.isDigit() && ch.unicode() < 128) return false;
  // A "." is taken once per cell, in every column.
  if (ch == QLatin1Char('.')) return CurrentText().find('.') != std::string::npos;
  if (services_) services_->Beep();
  return true;
}

void TShapeGrid::keyPressEvent(QKeyEvent* event) {
  if (FilterKey(event)) return;
  QTableWidget::keyPressEvent(event);
}

}  // namespace vetrix
