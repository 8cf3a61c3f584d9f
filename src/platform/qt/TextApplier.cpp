/*
 * Each entry is resolved to the object it writes: a widget found by objectName (optionally under a
 * "Parent/Child" scope), an action, or a grid. The entry's property is then written or read.
 * SetEntryText and CurrentText both go through TextTarget, so an entry finds the same control for
 * writing and for reading. After a label, button or header cell gets new text, FitCaption or
 * FitHeaderCell lowers the font a point at a time until the caption fits; a control's own point
 * size is kept in a dynamic property so that a later, shorter text gets it back. ApplyTexts drives
 * this from one column of a language table.
 */
#include "platform/qt/TextApplier.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>

#include "platform/Language.h"
#include "platform/qt/DataSetModel.h"

namespace vetrix {

namespace {

// A page of a page control and its tab bar, or null when `w` is no page.
QTabWidget* PageControlOf(QWidget* w, int* index) {
  // A tab page sits in the tab widget's internal stacked widget, so the tab widget is the page's
  // grandparent; indexOf then confirms that `w` is one of its pages.
  auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
  auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  if (!tabs) return nullptr;
  *index = tabs->indexOf(w);
  return *index >= 0 ? tabs : nullptr;
}

// A control by name; menus share their names with their actions and are skipped.
QWidget* NamedWidget(QWidget& window, const QString& name) {
  // findChildren searches at any depth, and the first match that is not a menu wins.
  for (QWidget* w : window.findChildren<QWidget*>(name))
    if (!qobject_cast<QMenu*>(w)) return w;
  return nullptr;
}

// "Parent/Child": the control named Child inside the one named Parent.
QWidget* ScopeOf(QWidget& window, QString* name) {
  // Only the first slash splits the name: "A/B/C" looks up A and keeps "B/C" as the child's name.
  // A parent that is not found gives nullptr, and the entry is skipped.
  const int slash = name->indexOf('/');
  if (slash < 0) return &window;
  QWidget* parent = NamedWidget(window, name->left(slash));
  *name = name->mid(slash + 1);
  return parent;
}

QAction* NamedAction(QWidget& window, const QString& name) {
  const auto actions = window.findChildren<QAction*>(name);
  // The first action of that name anywhere under the window.
  return actions.isEmpty() ? nullptr : actions.first();
}

// A tool tip never renders the text as markup: text that Qt would take for
// markup is escaped inside an explicit rich-text frame.
QString PlainToolTip(const QString& text) {
  // Text that the check does not take for markup is already shown as plain text and is returned
  // unchanged.
  if (!Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

// The smallest size a caption shrinks to.
constexpr int kSmallestPoints = 6;
// The property that keeps a control's own size while its caption is shrunk.
constexpr const char* kOwnPoints = "vetrixOwnPointSize";

QString CaptionOf(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  return {};
}

}  // namespace

int CaptionWidth(QWidget* w) {
  // Tool buttons give -1, so FitCaption never shrinks them. Check boxes and radio buttons use
  // their size hint, which counts their indicator as well as the text.
  if (!w || qobject_cast<QToolButton*>(w)) return -1;
  if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) return w->sizeHint().width();
  QString text = CaptionOf(w);
  // Removes mnemonic markers: '&' is removed unless another '&' follows it. So "&Open" is measured
  // as "Open", and "&&" as "&".
  text.remove(QRegularExpression("&(?!&)"));
  const int textWidth = QFontMetrics(w->font()).horizontalAdvance(text);
  // A button draws its text inside its frame.
  if (qobject_cast<QPushButton*>(w))
    return textWidth + 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) + 2;
  if (auto* label = qobject_cast<QLabel*>(w)) return textWidth + 2 * label->margin() + label->indent();
  return -1;
}

void FitCaption(QWidget* w) {
  // Controls without a measurable caption are left as they are.
  if (CaptionWidth(w) < 0) return;
  QFont f = w->font();
  const QVariant own = w->property(kOwnPoints);
  // Going back to the own size first means the shrink below always starts from the full size, not
  // from the last language's size.
  if (own.isValid() && f.pointSize() != own.toInt()) {
    f.setPointSize(own.toInt());
    w->setFont(f);
  }
  // A caption that fits at its own size never sets the property.
  if (f.pointSize() <= kSmallestPoints || CaptionWidth(w) <= w->width()) return;
  // The own size is recorded once, before the first shrink. For example, a 9 pt label that is too
  // wide at 9 and 8 but fits at 7 stores 9 and ends at 7. The next call restores 9 before it
  // measures again.
  if (!own.isValid()) w->setProperty(kOwnPoints, f.pointSize());
  // Stops at 6 points even if the caption is still too wide.
  while (CaptionWidth(w) > w->width() && f.pointSize() > kSmallestPoints) {
    f.setPointSize(f.pointSize() - 1);
    w->setFont(f);
  }
}

void FitHeaderCell(QTableWidget* grid, int column) {
  if (!grid || grid->rowCount() < 1) return;
  QTableWidgetItem* cell = grid->item(0, column);
  if (!cell) return;
  QFont f = grid->font();
  // The text stands between the cell's margins.
  auto needed = [&] { return QFontMetrics(f).horizontalAdvance(cell->text()) + 6; };
  // Clearing FontRole lets the cell fall back to the grid's font, which undoes an earlier shrink.
  // A font sized in pixels reports pointSize -1, so it is never shrunk.
  if (needed() <= grid->columnWidth(column) || f.pointSize() <= 0) {
    cell->setData(Qt::FontRole, QVariant());
    return;
  }
  // Only the copy `f` shrinks; the grid's own font stays as it is.
  while (needed() > grid->columnWidth(column) && f.pointSize() > kSmallestPoints)
    f.setPointSize(f.pointSize() - 1);
  cell->setFont(f);
}

QObject* TextTarget(QWidget& window, const TTextEntry& entry) {
  QString name = QString::fromUtf8(entry.Control);
  QWidget* scope = ScopeOf(window, &name);
  // A "Parent/Child" entry whose parent is missing is skipped.
  if (!scope) return nullptr;
  switch (entry.Property) {
    case TTextProperty::Caption:
      // An empty name means the scope itself: the window for "", or the parent for "Parent/".
      if (name.isEmpty()) return scope;
      return NamedWidget(*scope, name);
    case TTextProperty::MenuCaption:
      return NamedAction(*scope, name);
    case TTextProperty::Hint:
      // A tool button takes precedence over an action of the same name.
      if (auto* b = scope->findChild<QToolButton*>(name)) return b;
      return NamedAction(*scope, name);
    case TTextProperty::ColumnTitle: {
      auto* view = scope->findChild<QTableView*>(name);
      // A QTableWidget is also a QTableView; it is excluded here because its titles are header
      // cells.
      return view && !qobject_cast<QTableWidget*>(view) ? view : nullptr;
    }
    case TTextProperty::HeaderCell:
      return scope->findChild<QTableWidget*>(name);
  }
  return nullptr;
}

void SetEntryText(QWidget& window, const TTextEntry& entry, const QString& text) {
  QObject* target = TextTarget(window, entry);
  if (!target) return;
  switch (entry.Property) {
    case TTextProperty::Caption: {
      // Caption targets come from the scope or NamedWidget, so they are always widgets.
      auto* w = static_cast<QWidget*>(target);
      int page = -1;
      if (w == &window) {
        w->setWindowTitle(text);
      } else if (auto* label = qobject_cast<QLabel*>(w)) {
        // Plain format, so that the text is never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        FitCaption(label);
      } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
        FitCaption(button);
      } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(text);
      } else if (QTabWidget* tabs = PageControlOf(w, &page)) {
        tabs->setTabText(page, text);
      }
      return;
    }
    case TTextProperty::MenuCaption:
      static_cast<QAction*>(target)->setText(text);
      return;
    case TTextProperty::Hint: {
      QAction* action = qobject_cast<QAction*>(target);
      auto* button = qobject_cast<QToolButton*>(target);
      // A button that shows a default action takes its text from that action, so the action is
      // written instead.
      if (button && button->defaultAction()) action = button->defaultAction();
      // Checked first, so a hint-only button that has a default action still gets only its own
      // tool tip.
      if (button && button->property(kHintOnlyProperty).toBool()) {
        button->setToolTip(PlainToolTip(text));
      } else if (action) {
        action->setToolTip(PlainToolTip(text));
        // The icon text is what a text-only tool button shows for its action.
        action->setIconText(text);
      } else if (button) {
        button->setToolTip(PlainToolTip(text));
        button->setText(text);
      }
      return;
    }
    case TTextProperty::ColumnTitle: {
      QAbstractItemModel* model = static_cast<QTableView*>(target)->model();
      // A column outside the model is ignored.
      if (!model || entry.Column < 0 || entry.Column >= model->columnCount()) return;
      if (auto* data = qobject_cast<TDataSetModel*>(model))
        data->SetColumnTitle(entry.Column, text);
      else
        model->setHeaderData(entry.Column, Qt::Horizontal, text);
      return;
    }
    case TTextProperty::HeaderCell: {
      auto* grid = static_cast<QTableWidget*>(target);
      if (entry.Column < 0 || entry.Column >= grid->columnCount() || grid->rowCount() < 1) return;
      QTableWidgetItem* cell = grid->item(0, entry.Column);
      if (!cell) {
        // A missing row-0 item is created; the grid takes ownership of it.
        cell = new QTableWidgetItem;
        grid->setItem(0, entry.Column, cell);
      }
      cell->setText(text);
      // The cell is fitted after the text is set, so the new text is what gets measured.
      FitHeaderCell(grid, entry.Column);
      return;
    }
  }
}

QString CurrentText(QWidget& window, const TTextEntry& entry) {
  QObject* target = TextTarget(window, entry);
  if (!target) return {};
  switch (entry.Property) {
    case TTextProperty::Caption: {
      auto* w = static_cast<QWidget*>(target);
      int page = -1;
      if (w == &window) return w->windowTitle();
      if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
      if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
      if (QTabWidget* tabs = PageControlOf(w, &page)) return tabs->tabText(page);
      return {};
    }
    case TTextProperty::MenuCaption:
      return static_cast<QAction*>(target)->text();
    case TTextProperty::Hint: {
      QAction* action = qobject_cast<QAction*>(target);
      auto* button = qobject_cast<QToolButton*>(target);
      // Mirrors SetEntryText: a hint-only button reads its tool tip, and otherwise the action's
      // icon text, which SetEntryText writes together with the tool tip.
      if (button && button->property(kHintOnlyProperty).toBool()) return button->toolTip();
      if (button && button->defaultAction()) action = button->defaultAction();
      if (action) return action->iconText();
      return button ? button->text() : QString();
    }
    case TTextProperty::ColumnTitle: {
      QAbstractItemModel* model = static_cast<QTableView*>(target)->model();
      if (!model) return {};
      return model->headerData(entry.Column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    case TTextProperty::HeaderCell: {
      auto* grid = static_cast<QTableWidget*>(target);
      // A grid without rows has no header cell.
      QTableWidgetItem* cell = grid->rowCount() > 0 ? grid->item(0, entry.Column) : nullptr;
      return cell ? cell->text() : QString();
    }
  }
  return {};
}

void ApplyTexts(QWidget& window, std::span<const TTextEntry> entries, const TLanguageTable& table,
                int column) {
  for (const TTextEntry& e : entries) {
    // A null result means the table has no text for this id in this column.
    const std::string* text = table.Find(column, e.Id);
    if (!text) continue;  // the table has no text here: the control keeps its own
    SetEntryText(window, e, QString::fromStdString(*text));
  }
}

}  // namespace vetrix
