#include "ui/GridEntry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "orderdata/Operater.h"
#include "orderdata/Tables.h"
#include "platform/DataSet.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/ValueRules.h"
#include "platform/qt/DataSetModel.h"
#include "platform/qt/NumberEdit.h"

namespace vetrix {

namespace {

constexpr TGridEntryRule kRules[] = {
    // grid, row end, first entry, '.' exempt, '+' at, '-' at, carried, skips
    {"PeiceDBGridEh", 5, 3, {2, 8}, {2, 8}, {2, 8}, {"Custmer"}, {-1, -1}},
    {"DBGridEh2", 11, 2, {2, -1}, {1, -1}, {kEveryColumn, -1},
     {"Custmer", "Code", "Hob", "Remark"}, {5, 9}},
    {"MaterialDBGridEh", 4, 2, {-1, -1}, {-1, -1}, {-1, -1}, {}, {-1, -1}},
    {"DBGridEh1", 10, 2, {-1, -1}, {-1, -1}, {-1, -1}, {}, {-1, -1}},
    {"WareHouseDBGridEh", 15, 2, {-1, -1}, {-1, -1}, {-1, -1}, {}, {-1, -1}},
    {"RemainDBGridEh", 15, 2, {-1, -1}, {-1, -1}, {-1, -1}, {}, {-1, -1}},
    {"SmallDBGridEh", 11, 2, {2, -1}, {1, -1}, {1, -1}, {"Custmer"}, {-1, -1}},
};

constexpr const char* kTrimsTitle = "修边检查";
// Set on a cell editor whose text the cell refused (the operator was told why).
constexpr const char* kRefusedProperty = "vetrixCellRefused";
// Set on a refused cell editor whose refusal was told as a click on a button
// took the keyboard from it: the button's own taking of the cell, which
// follows in the same click, keeps the cell open without telling it again.
constexpr const char* kToldProperty = "vetrixRefusalTold";

bool At(const int (&positions)[2], int p) { return positions[0] == p || positions[1] == p; }

}  // namespace

bool RefusedCellOpen(QWidget* window) {
  for (QTableView* view : window->findChildren<QTableView*>())
    for (QWidget* editor : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (editor->isVisible() && editor->property(kRefusedProperty).toBool()) return true;
  return false;
}

namespace {

// The keyboard back into a cell editor whose text was refused, its grid's
// page turned to the front again where a click on another page's tab had
// hidden it: the operator mends the text or drops it with Esc.
void KeepRefusedEditor(QWidget* editor) {
  auto back = [editor = QPointer<QWidget>(editor)] {
    if (!editor) return;
    for (QWidget* w = editor; w && !w->isWindow(); w = w->parentWidget()) {
      QWidget* parent = w->parentWidget();
      for (QWidget* p = parent; p && !p->isWindow(); p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p); tabs && tabs->indexOf(w) >= 0) {
          tabs->setCurrentWidget(w);
          break;
        }
    }
    editor->setFocus(Qt::OtherFocusReason);
  };
  // Inside a change of the focus the change goes on after the filter: the
  // keyboard comes back once it is done.
  QTimer::singleShot(0, editor, back);
}

// Number fields that may hold a negative value: the size tolerances.
bool MayBeNegative(const std::string& field) { return field.rfind("Warp", 0) == 0; }

enum class TKey { Accept, Drop, Beep };

// What a typed character does in a cell: `number` and `whole` describe the
// field, `after` is the cell's text as it would be with the key in.
TKey CellKey(const TGridEntryRule& r, int position, const TFieldDef* field, QChar c,
             const QString& after) {
  const bool number = field && (field->Type == TFieldType::Float || field->Type == TFieldType::Integer);
  if (c == '+') return At(r.plusAt, position) ? TKey::Accept : TKey::Beep;
  if (c == '-') {
    const bool allowed = r.minusAt[0] == kEveryColumn || At(r.minusAt, position);
    if (!allowed || (number && !MayBeNegative(field->Name))) return TKey::Beep;
    return TKey::Accept;
  }
  if (!number) return TKey::Accept;
  // The digits a number is read from: a full-width or other script's digit
  // never makes one, and beeps at once as a letter does.
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return TKey::Accept;
  // A comma ("8,5", "1,250") reads two ways: dropped, the cell would take 85
  // or 1250 for it. It goes into the text, and the value rule refuses the
  // whole text when the cell is left, saying why, as it refuses it pasted.
  if (c == ',') return TKey::Accept;
  if (c == '.') {
    if (field->Type == TFieldType::Integer) return TKey::Beep;
    return after.count('.') > 1 ? TKey::Drop : TKey::Accept;
  }
  // Letters and other signs never make a number.
  return TKey::Beep;
}

// Whether the cell's text is a value the field can hold: empty, or a number by
// the field's value rule (every other door asks the same rule); "" when it is,
// else why not, naming the field by `name`. A field without a rule takes a
// number whole where the field is whole.
std::string CellTextFault(const TFieldDef& field, const QString& text, const std::string& name) {
  if (field.Type != TFieldType::Float && field.Type != TFieldType::Integer) return "";
  const std::string s = text.trimmed().toStdString();
  if (s.empty()) return "";
  double v = 0;
  if (const TValueRule* rule = FieldValueRule(field.Name))
    return ValueFaultText(name, s, rule->Kind, ReadCellValue(*rule, s, v));
  TValueFault fault = TValueFault::None;
  if (!TryTextToFloat(s, v)) fault = TValueFault::NotNumber;
  else if (!std::isfinite(v) || (field.Type == TFieldType::Integer && std::fabs(v) > 2.0e9))
    fault = TValueFault::Beyond;
  else if (v < 0 && !MayBeNegative(field.Name)) fault = TValueFault::Negative;
  else if (field.Type == TFieldType::Integer && v != std::floor(v)) fault = TValueFault::NotWhole;
  return ValueFaultText(name, s, TValueKind::Figure, fault);
}

// Left with the caret at the start of the text, or Right with it at the end
// (or the whole text selected): the key is for the grid, not the caret.
bool AtEdge(const QLineEdit& editor, int key) {
  const int length = static_cast<int>(editor.text().size());
  const bool all = editor.hasSelectedText() && editor.selectionStart() == 0 &&
                   static_cast<int>(editor.selectedText().size()) == length;
  if (key == Qt::Key_Left) return all || (!editor.hasSelectedText() && editor.cursorPosition() == 0);
  if (key == Qt::Key_Right) return all || (!editor.hasSelectedText() && editor.cursorPosition() == length);
  return false;
}

using TCellRange = std::vector<std::vector<std::string>>;

// The cells of a clipboard text as a spreadsheet puts a range on it: a row a
// line, its cells between TABs (an empty line is one empty cell).
TCellRange CellRange(std::string_view text) {
  TCellRange range;
  std::string field;
  for (std::string_view line : ClipboardRows(text)) {
    auto& row = range.emplace_back();
    for (int pos = 1; pos <= static_cast<int>(line.size());) {
      NextTabField(line, pos, field);
      row.push_back(field);
    }
    if (row.empty()) row.emplace_back();
  }
  return range;
}

// Opens the message that refuses a pasted range; a line per row refused follows.
constexpr const char* kRangeRefusedText = "以下数据不正确，没有粘贴：";
// The most rows of a refused range the message names.
constexpr int kRangeFaultsNamed = 10;

bool NumberField(const TFieldDef& field) {
  return field.Type == TFieldType::Float || field.Type == TFieldType::Integer;
}

// The text a paste key pressed in an open cell brings in. Where the desktop
// keeps a selection (X11), Ctrl+Shift+Ins pastes the text selected last, as
// it does in every text box there; every other paste key the clipboard's.
QString PastedText(const QKeyEvent& key) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const bool selection = clipboard->supportsSelection() && key.key() == Qt::Key_Insert &&
                         (key.modifiers() & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier);
  return clipboard->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
}

// Whether a key pressed in an open cell is the shortcut of a command the
// window's menus or tool bar show. A desktop may bind the same key to an edit
// of the cell's text (Ctrl+U deletes the whole line on X11): the operator
// means what the menu shows, and the cell must not be emptied instead. The
// clipboard and delete keys stay the text's, as in every text box.
bool WindowCommandKey(const QWidget& editor, const QKeyEvent& key) {
  for (QKeySequence::StandardKey text : {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Delete})
    if (key.matches(text)) return false;
  const QKeySequence pressed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
  for (const QAction* a : editor.window()->findChildren<QAction*>()) {
    if (a->associatedObjects().isEmpty()) continue;
    for (const QKeySequence& shortcut : a->shortcuts())
      if (shortcut == pressed) return true;
  }
  return false;
}

class TGridEntryDelegate : public QStyledItemDelegate {
 public:
  TGridEntryDelegate(TGridEntry* entry, QTableView* view, const TGridEntryRule& rule,
                     Services* services)
      : QStyledItemDelegate(view), entry_(entry), view_(view), rule_(rule), services_(services) {}

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    auto* m = qobject_cast<TDataSetModel*>(model);
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (m && edit) {
      const int field = m->FieldOf(index.column());
      const std::string name = model->headerData(index.column(), Qt::Horizontal).toString().toStdString();
      if (const std::string why = field >= 0 ? CellTextFault(m->DataSet().Def().Fields[field], edit->text(), name)
                                             : std::string();
          !why.empty()) {
        // Refused as a whole, saying why (a text pasted past the key filter
        // may look like a number): the cell keeps what it held.
        editor->setProperty(kRefusedProperty, true);
        if (services_) {
          services_->Beep();
          services_->MessageBox(kValueCheckTitle, why + "，请重新输入！");
        }
        return;
      }
      // A sheet whose trims would take more than its size could not be cut,
      // and its work sheet could not be opened again: the cell keeps what it held.
      if (field >= 0) {
        const TFieldDef& def = m->DataSet().Def().Fields[field];
        const std::string text = edit->text().trimmed().toStdString();
        double v = 0;
        if (!text.empty() && FieldValueRule(def.Name) != nullptr) TryTextToFloat(text, v);
        const std::string fault = SheetRowTrimsFault(m->DataSet(), index.row(), def.Name, v);
        if (!fault.empty()) {
          editor->setProperty(kRefusedProperty, true);
          if (services_) services_->MessageBox(kTrimsTitle, fault + "，请重新输入！");
          return;
        }
        if (entry_->CellFault) {
          const std::string rowFault = entry_->CellFault(m->DataSet(), index.row(), def.Name, v);
          if (!rowFault.empty()) {
            editor->setProperty(kRefusedProperty, true);
            if (services_) services_->MessageBox(kValueCheckTitle, rowFault + "，请重新输入！");
            return;
          }
        }
        // The number judged is the text without the blanks and line ends
        // around it (a cell copied from a spreadsheet ends with one): the cell
        // takes that number, not a text its field cannot hold.
        if (def.Type == TFieldType::Float || def.Type == TFieldType::Integer) {
          model->setData(index, edit->text().trimmed(), Qt::EditRole);
          return;
        }
      }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

  // A check box cell toggles on every click anywhere in the cell and on
  // Space: the box is small, and a click beside it only selected the row.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
      return QStyledItemDelegate::editorEvent(event, model, option, index);
    bool toggle = false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        // The release toggles; a double click is two clicks.
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
      case QEvent::MouseButtonRelease:
        toggle = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        break;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        break;
      }
      default:
        break;
    }
    if (!toggle) return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The click whose press took the keyboard from a cell that refused its
    // text goes nowhere: the box stays as it was and the cell open.
    if (RefusedCellOpen(view_->window())) return true;
    const bool checked = model->data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
    const int row = index.row(), column = index.column();
    if (!model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole)) return false;
    // Leaving the row before posts it, which may lay the grid out anew: the
    // cell toggled stays the current one, so that Space toggles it again.
    const QModelIndex cell = model->index(row, column);
    if (view_->currentIndex() != cell) view_->setCurrentIndex(cell);
    return true;
  }

 protected:
  // Commits the editor's text; false when the cell refused it (and said why).
  bool Commit(QWidget* editor) {
    editor->setProperty(kRefusedProperty, false);
    emit commitData(editor);
    return !editor->property(kRefusedProperty).toBool();
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (editor && event->type() == QEvent::FocusOut) {
      // The keyboard gone to another cell, grid, page or control: the text is
      // taken as Enter takes it. One the cell refuses keeps the cell open and
      // the keyboard comes back to it. The window losing the keyboard to
      // another window (a message box among them) leaves the cell alone,
      // open with what was typed: a command of the other window takes it
      // into its row first, or says why the cell refuses it.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason) return false;
      if (reason == Qt::PopupFocusReason) {
        // A menu opened over the window (where the window system hands it
        // the keyboard) is no way out of the cell: the command chosen in it
        // takes the cell itself, or says why it cannot.
        if (qobject_cast<QMenu*>(QApplication::activeWindow())) return false;
        return QStyledItemDelegate::eventFilter(object, event);
      }
      for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w == editor) return false;
      if (!Commit(editor)) {
        if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            button && reason == Qt::MouseFocusReason) {
          // Told once for the click: what the button does next finds the cell
          // refused already. Once the click is over, a way out tells again.
          editor->setProperty(kToldProperty, true);
          QObject::connect(
              button, &QAbstractButton::released, editor,
              [editor = QPointer<QWidget>(editor)] {
                QTimer::singleShot(0, editor, [editor] {
                  if (editor) editor->setProperty(kToldProperty, false);
                });
              },
              Qt::SingleShotConnection);
        }
        KeepRefusedEditor(editor);
        return true;
      }
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      return true;
    }
    if (editor && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        WindowCommandKey(*editor, *static_cast<QKeyEvent*>(event))) {
      // Not the editor's: the window's shortcut runs the command (a command
      // shut off does nothing, as its menu item does).
      event->ignore();
      return true;
    }
    if (editor && PastedOtherwise(editor, event)) return true;
    if (!editor || event->type() != QEvent::KeyPress) return QStyledItemDelegate::eventFilter(object, event);
    auto* key = static_cast<QKeyEvent*>(event);
    editor->setProperty(kToldProperty, false);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // A refused text stays in its open cell, the keyboard in it: the next
      // keys mend it (or Esc drops it), never another cell.
      if (!Commit(editor)) {
        KeepRefusedEditor(editor);
        return true;
      }
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      entry_->Enter();
      return true;
    }
    // Tab goes on to the next cell (Shift+Tab back), Ctrl+Tab leaves the
    // grid for the window's next control; Left at the start of the text and
    // Right at its end go to the cell beside. The cell's text is committed
    // first in each case, and the grid decides where the key leads.
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if ((tab && !(key->modifiers() & Qt::AltModifier)) ||
        (key->modifiers() == Qt::NoModifier && AtEdge(*editor, key->key()))) {
      const int move = key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)
                           ? Qt::Key_Backtab
                           : key->key();
      const Qt::KeyboardModifiers kept = tab ? key->modifiers() & Qt::ControlModifier : Qt::NoModifier;
      if (!Commit(editor)) {
        KeepRefusedEditor(editor);
        return true;
      }
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      QKeyEvent forward(QEvent::KeyPress, move, kept);
      QApplication::sendEvent(view_, &forward);
      return true;
    }
    // Up and Down leave the cell through the grid, which takes the text again
    // as it moves: a refused text keeps its cell open first.
    const bool vertical = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                          key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
    if (vertical && !Commit(editor)) {
      KeepRefusedEditor(editor);
      return true;
    }
    if (key->matches(QKeySequence::Paste) && PasteIntoCell(editor, PastedText(*key)))
      return true;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QStyledItemDelegate::eventFilter(object, event);
    const QString text = key->text();
    if (text.size() != 1 || !text[0].isPrint()) return QStyledItemDelegate::eventFilter(object, event);
    auto* m = qobject_cast<TDataSetModel*>(view_->model());
    const QModelIndex cell = view_->currentIndex();
    const TFieldDef* field = nullptr;
    if (m && cell.isValid() && m->FieldOf(cell.column()) >= 0)
      field = &m->DataSet().Def().Fields[m->FieldOf(cell.column())];
    // The session's decimal separator is the decimal point in a number cell:
    // the cell holds '.', as every number text of the program does.
    QChar typed = text[0];
    const bool number = field && (field->Type == TFieldType::Float || field->Type == TFieldType::Integer);
    const bool separator = number && typed != '.' && IsLocaleDecimalSeparator(typed);
    if (separator) typed = '.';
    QString after = editor->text();
    int cursor = editor->cursorPosition();
    if (editor->hasSelectedText()) {
      cursor = editor->selectionStart();
      after.remove(cursor, editor->selectedText().size());
    }
    after.insert(cursor, typed);
    const int position = view_->horizontalHeader()->visualIndex(cell.column());
    switch (CellKey(rule_, position, field, typed, after)) {
      case TKey::Accept:
        if (separator) {
          editor->insert(QStringLiteral("."));
          return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
      case TKey::Beep:
        if (services_) services_->Beep();
        return true;
      case TKey::Drop: return true;
    }
    return true;
  }

 private:
  // The doors other than the keys by which a text comes into the open cell:
  // the cell's context menu's paste, a text dropped on it and, where the
  // window system keeps a selection, the middle button's paste of it. Each
  // goes through PasteIntoCell as Ctrl+V does; true when the event was
  // taken here.
  bool PastedOtherwise(QLineEdit* editor, QEvent* event) {
    if (editor->isReadOnly()) return false;
    switch (event->type()) {
      case QEvent::ContextMenu: {
        QMenu* menu = editor->createStandardContextMenu();
        if (!menu) return false;
        for (QAction* a : menu->actions())
          if (QObject::disconnect(a, &QAction::triggered, editor, &QLineEdit::paste) ||
              QObject::disconnect(a, SIGNAL(triggered()), editor, SLOT(paste())))
            QObject::connect(a, &QAction::triggered, editor, [this, editor] {
              if (!PasteIntoCell(editor, QGuiApplication::clipboard()->text())) editor->paste();
            });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData() || !drop->mimeData()->hasText()) return false;
        if (!PasteIntoCell(editor, drop->mimeData()->text())) return false;
        drop->acceptProposedAction();
        return true;
      }
      case QEvent::MouseButtonRelease: {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton || !clipboard->supportsSelection())
          return false;
        return PasteIntoCell(editor, clipboard->text(QClipboard::Selection));
      }
      default:
        return false;
    }
  }

  // A paste of `clip` into the open cell, by whichever door it came. A range
  // of cells copied from a spreadsheet goes over the grid's cells from this
  // one on, each cell taking its value as it takes it typed, or is refused
  // as a whole, saying why, the cell staying open as it was; never one text
  // holding TABs and line ends. One cell comes in without the line end a
  // spreadsheet puts after it. False leaves a text of one line to the door's
  // own paste.
  bool PasteIntoCell(QLineEdit* editor, const QString& clip) {
    const std::string text = clip.toStdString();
    if (text.size() > kMaxPasteBytes) {
      if (services_) services_->MessageBox(kPasteTitle, kPasteTooLargeText);
      return true;
    }
    auto breaks = [](const QString& t) {
      return t.contains(QLatin1Char('\t')) || t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'));
    };
    if (!breaks(clip)) return false;
    QString cell = clip;
    if (cell.endsWith(QStringLiteral("\r\n")))
      cell.chop(2);
    else if (cell.endsWith(QLatin1Char('\n')) || cell.endsWith(QLatin1Char('\r')))
      cell.chop(1);
    if (!breaks(cell)) {
      editor->insert(cell);
      return true;
    }
    TCellRange range;
    if (!entry_->RangeTaken(text, range)) {
      KeepRefusedEditor(editor);
      return true;
    }
    // The range's first cell takes the place of what was being typed there.
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    entry_->PasteRange(range);
    return true;
  }

  TGridEntry* entry_;
  QTableView* view_;
  const TGridEntryRule& rule_;
  Services* services_;
};

bool BlankRow(const TDataSet& t) {
  for (const char* f : {"Length", "Width", "Quantity"})
    if (t.FieldIndex(f) >= 0 && !t.IsNull(f)) return false;
  return true;
}

}  // namespace

const TGridEntryRule* GridEntryRule(const char* grid) {
  for (const auto& r : kRules)
    if (std::strcmp(r.grid, grid) == 0) return &r;
  return nullptr;
}

TCellEdits CommitCellEdits(QWidget* window) {
  TCellEdits taken;
  for (QTableView* view : window->findChildren<QTableView*>()) {
    QAbstractItemDelegate* delegate = view->itemDelegate();
    if (!delegate) continue;
    // A cell's editor is a child of the grid's viewport, and only while it is open.
    for (QWidget* editor : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!editor->isVisible()) continue;
      const QModelIndex cell = view->currentIndex();
      const QVariant before = cell.data(Qt::EditRole);
      if (editor->property(kToldProperty).toBool()) {
        // Refused and told as this very click took the keyboard from it.
        editor->setProperty(kToldProperty, false);
        taken.refused = true;
        editor->setFocus(Qt::OtherFocusReason);
        continue;
      }
      editor->setProperty(kRefusedProperty, false);
      emit delegate->commitData(editor);
      if (editor->property(kRefusedProperty).toBool()) {
        // The operator was asked to type it again: the editor stays open
        // with the text as typed, and the way out waits. The keyboard comes
        // back to it once the command's menu has closed.
        taken.refused = true;
        KeepRefusedEditor(editor);
        continue;
      }
      emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
      auto* m = qobject_cast<TDataSetModel*>(view->model());
      if (m && cell.isValid() && cell.data(Qt::EditRole) != before) taken.changed.push_back(&m->DataSet());
    }
  }
  if (taken.refused) return taken;
  // Rows whose cells were confirmed without leaving the row are still in
  // edit: posted as leaving the row posts them.
  std::unordered_set<TDataSet*> seen;
  for (QTableView* view : window->findChildren<QTableView*>()) {
    auto* m = qobject_cast<TDataSetModel*>(view->model());
    if (!m || !seen.insert(&m->DataSet()).second) continue;
    TDataSet& t = m->DataSet();
    if (!t.Active() || t.State() == TDataSetState::Browse || !t.Modified()) continue;
    if (t.Post())
      taken.changed.push_back(&t);
    else
      taken.unposted.push_back(&t);
  }
  return taken;
}

TGridEntry::TGridEntry(QTableView* view, const TGridEntryRule& rule, Services* services)
    : QObject(view), view_(view), viewport_(view->viewport()), rule_(rule), services_(services) {
  view_->setItemDelegate(new TGridEntryDelegate(this, view_, rule_, services_));
  view_->installEventFilter(this);
  viewport_->installEventFilter(this);
  // Enter and Tab walk the cells (the filter below); Ctrl+Tab goes on to the
  // window's next control.
  view_->setTabKeyNavigation(false);
}

int TGridEntry::Position() const {
  const QModelIndex cell = view_->currentIndex();
  return cell.isValid() ? view_->horizontalHeader()->visualIndex(cell.column()) : 0;
}

int TGridEntry::LogicalAt(int position) const {
  return view_->horizontalHeader()->logicalIndex(position);
}

TDataSet* TGridEntry::DataSet() const {
  auto* m = qobject_cast<TDataSetModel*>(view_->model());
  return m && m->DataSet().Active() ? &m->DataSet() : nullptr;
}

void TGridEntry::FillCreatedRow() {
  TDataSet* t = DataSet();
  if (!t || !FillNewRow || t->State() != TDataSetState::Browse || !t->Edit()) return;
  FillNewRow(*t);
  if (!t->Modified() || !t->Post()) t->Cancel();
}

std::vector<int> TGridEntry::ColumnsFrom(int position) const {
  std::vector<int> columns;
  for (int p = position; p < view_->model()->columnCount(); ++p)
    if (!view_->isColumnHidden(LogicalAt(p))) columns.push_back(LogicalAt(p));
  return columns;
}

std::string TGridEntry::RangeFault(const TCellRange& range) const {
  TDataSet* t = DataSet();
  auto* m = qobject_cast<TDataSetModel*>(view_->model());
  const QModelIndex at = view_->currentIndex();
  if (!t || !m || !at.isValid()) return "";
  const std::vector<int> columns = ColumnsFrom(Position());
  // The sizes and trims of a sheet row as the row will hold them, cell by
  // cell: its trims are judged with its sizes, as they are typed.
  constexpr const char* kTrimFields[] = {"Length", "Width", "TX1", "TX2", "TY1", "TY2"};
  const bool trims = std::all_of(std::begin(kTrimFields), std::end(kTrimFields),
                                 [t](const char* f) { return t->FieldIndex(f) >= 0; });
  std::string faults;
  int named = 0;
  for (std::size_t i = 0; i < range.size(); ++i) {
    const std::vector<std::string>& cells = range[i];
    const int row = at.row() + static_cast<int>(i);
    const bool existing = row < t->RecordCount();
    double sizes[6] = {};
    for (int k = 0; trims && existing && k < 6; ++k) {
      const TFieldValue v = t->ValueAt(row, t->FieldIndex(kTrimFields[k]));
      if (const auto* d = std::get_if<double>(&v)) sizes[k] = *d;
      else if (const auto* n = std::get_if<std::int64_t>(&v)) sizes[k] = static_cast<double>(*n);
    }
    std::string why;
    for (std::size_t j = columns.size(); j < cells.size() && why.empty(); ++j)
      if (!cells[j].empty()) {
        const QString first = m->headerData(columns.empty() ? at.column() : columns[0], Qt::Horizontal, Qt::DisplayRole).toString();
        why = "有 " + std::to_string(cells.size()) + " 个数据，从“" + first.toStdString() + "”起只有 " +
              std::to_string(columns.size()) + " 列";
      }
    for (std::size_t j = 0; j < cells.size() && j < columns.size() && why.empty(); ++j) {
      const QModelIndex cell = m->index(at.row(), columns[j]);
      const std::string name = m->headerData(columns[j], Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
      if (!(m->flags(cell) & Qt::ItemIsEditable) || m->FieldOf(columns[j]) < 0) {
        if (!cells[j].empty()) why = name + "列不能粘贴";
        continue;
      }
      const TFieldDef& def = t->Def().Fields[static_cast<std::size_t>(m->FieldOf(columns[j]))];
      if (!NumberField(def)) continue;
      why = CellTextFault(def, QString::fromStdString(cells[j]), name);
      if (!why.empty()) break;
      const std::string text = QString::fromStdString(cells[j]).trimmed().toStdString();
      double v = 0;
      if (!text.empty() && FieldValueRule(def.Name) != nullptr) TryTextToFloat(text, v);
      for (int k = 0; trims && k < 6; ++k)
        if (def.Name == kTrimFields[k]) sizes[k] = v;
      if (trims) why = SheetRowTrimsFault(sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], sizes[5]);
      // A new row holds no special shape.
      if (why.empty() && existing && CellFault) why = CellFault(*t, row, def.Name, v);
    }
    if (why.empty()) continue;
    if (named++ < kRangeFaultsNamed)
      faults += "\n第 " + std::to_string(i + 1) + " 行：" + why;
    else if (named == kRangeFaultsNamed + 1)
      faults += "\n……";
  }
  return faults;
}

bool TGridEntry::RangeTaken(const std::string& text, TCellRange& range) const {
  range = CellRange(text);
  if (static_cast<int>(range.size()) > kMaxPasteLines) {
    if (services_) services_->MessageBox(kPasteTitle, kPasteTooLargeText);
    return false;
  }
  if (const std::string fault = RangeFault(range); !fault.empty()) {
    if (services_) {
      services_->Beep();
      services_->MessageBox(kValueCheckTitle, kRangeRefusedText + fault);
    }
    return false;
  }
  return true;
}

void TGridEntry::PasteText(const QString& clip) {
  const std::string text = clip.toStdString();
  if (text.size() > kMaxPasteBytes) {
    if (services_) services_->MessageBox(kPasteTitle, kPasteTooLargeText);
    return;
  }
  TCellRange range;
  if (!text.empty() && RangeTaken(text, range)) PasteRange(range);
}

void TGridEntry::PasteRange(const TCellRange& range) {
  TDataSet* t = DataSet();
  auto* m = qobject_cast<TDataSetModel*>(view_->model());
  const QModelIndex at = view_->currentIndex();
  if (!t || !m || !at.isValid()) return;
  const std::vector<int> columns = ColumnsFrom(Position());
  for (std::size_t i = 0; i < range.size(); ++i) {
    int row = at.row() + static_cast<int>(i);
    if (row >= t->RecordCount()) {
      // A row appended as the grid appends one, with a new row's defaults.
      if (t->State() != TDataSetState::Browse && !t->Post()) return;
      if (!t->Append() || t->State() != TDataSetState::Browse) return;
      FillCreatedRow();
      row = t->RecIndex();
    }
    for (std::size_t j = 0; j < range[i].size() && j < columns.size(); ++j) {
      const QModelIndex cell = m->index(row, columns[j]);
      if (!(m->flags(cell) & Qt::ItemIsEditable) || m->FieldOf(columns[j]) < 0) continue;
      QString text = QString::fromStdString(range[i][j]);
      if (NumberField(t->Def().Fields[static_cast<std::size_t>(m->FieldOf(columns[j]))])) text = text.trimmed();
      m->setData(cell, text, Qt::EditRole);
    }
    if (t->State() != TDataSetState::Browse && !t->Post()) return;
    if (BeforeLeaveRow) BeforeLeaveRow(*t);
  }
  view_->setCurrentIndex(m->index(at.row(), at.column()));
}

int TGridEntry::FirstRowColumn() {
  const int clicked = clickedColumn_;
  clickedColumn_ = -1;
  if (clicked >= 0 && !view_->isColumnHidden(clicked)) {
    const QModelIndex cell = view_->model()->index(std::max(0, view_->currentIndex().row()), clicked);
    const Qt::ItemFlags flags = view_->model()->flags(cell);
    if ((flags & Qt::ItemIsEditable) && !(flags & Qt::ItemIsUserCheckable)) return clicked;
  }
  return LogicalAt(rule_.firstEntry);
}

void TGridEntry::SyncCursor() const {
  TDataSet* t = DataSet();
  const QModelIndex cell = view_->currentIndex();
  if (t && cell.isValid() && t->RecIndex() != cell.row()) t->MoveTo(cell.row());
}

void TGridEntry::Enter() {
  TDataSet* t = DataSet();
  if (!t) return;
  if (t->IsEmpty()) {
    NextRow();
    return;
  }
  const int p = Position();
  if (p >= rule_.rowEnd) {
    NextRow();
    return;
  }
  const int next = p + (At(rule_.skipFrom, p) ? 2 : 1);
  const int row = std::max(0, view_->currentIndex().row());
  if (next < view_->model()->columnCount()) view_->setCurrentIndex(view_->model()->index(row, LogicalAt(next)));
}

void TGridEntry::TabCell(bool back) {
  TDataSet* t = DataSet();
  if (!t) return;
  if (t->IsEmpty()) {
    if (!back) NextRow();
    return;
  }
  const int columns = view_->model()->columnCount();
  int p = Position();
  do p += back ? -1 : 1;
  while (p >= 0 && p < columns && view_->isColumnHidden(LogicalAt(p)));
  if (p >= columns) {
    NextRow();
    return;
  }
  if (p < 0) return;  // Shift+Tab on the first cell stays there
  const int row = std::max(0, view_->currentIndex().row());
  view_->setCurrentIndex(view_->model()->index(row, LogicalAt(p)));
}

void TGridEntry::NextRow() {
  TDataSet* t = DataSet();
  if (!t) return;
  SyncCursor();
  if (t->State() != TDataSetState::Browse && !t->Post()) return;
  std::vector<std::pair<const char*, std::string>> carried;
  for (const char* f : rule_.carry)
    if (f && t->FieldIndex(f) >= 0 && !t->IsEmpty()) carried.emplace_back(f, t->AsString(f));
  if (!t->IsEmpty() && BeforeLeaveRow) BeforeLeaveRow(*t);
  // The row with the table's last number, or the last row shown, goes on to a new row.
  const bool last = t->IsEmpty() || t->RecIndex() >= t->RecordCount() - 1 ||
                    (LastNo && t->AsInteger("No") == LastNo());
  if (last ? !t->Append() : (t->Next(), false)) return;
  if (t->State() != TDataSetState::Browse) return;  // the new row could not be stored
  const int row = t->RecIndex();
  auto* model = view_->model();
  view_->setCurrentIndex(model->index(row, LogicalAt(0)));
  view_->setCurrentIndex(model->index(row, LogicalAt(rule_.firstEntry)));
  if (carried.empty() || t->FieldIndex("Custmer") < 0 || !t->AsString("Custmer").empty()) return;
  if (!t->Edit()) return;
  for (const auto& [field, value] : carried) t->SetString(field, value);
  if (FillNewRow) FillNewRow(*t);
  if (!t->Modified() || !t->Post()) t->Cancel();
}

bool TGridEntry::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewport_ &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    // A cell whose text was just refused keeps the keyboard: the click that
    // took it away goes nowhere.
    if (RefusedCellOpen(view_->window())) return true;
    // A click in the first row of an empty grid: typing there starts the row
    // in the cell clicked.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    TDataSet* t = DataSet();
    clickedColumn_ = -1;
    if (t && t->IsEmpty() && at.y() < view_->verticalHeader()->defaultSectionSize())
      clickedColumn_ = view_->columnAt(at.x());
    return false;
  }
  if (watched != view_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  // Keys a cell editor lets through are the editor's: its own filter decided.
  if (QWidget* f = view_->focusWidget(); f && f != view_ && view_->isAncestorOf(f)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
  const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
  // Ctrl+Tab leaves the grid for the window's next control (Ctrl+Shift+Tab the
  // one before; it would turn the page otherwise).
  if (tab && leaving_) return false;
  if (tab && (key->modifiers() & Qt::ControlModifier)) {
    leaving_ = true;
    QKeyEvent forward(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(view_, &forward);
    leaving_ = false;
    return true;
  }
  // Tab walks the cells of the row as Enter does, one column at a time
  // (Shift+Tab back), and from the last column on to the next row: what is
  // typed after it lands in this grid, never in the next control's.
  if (tab && !(key->modifiers() & Qt::AltModifier)) {
    TabCell(back);
    return true;
  }
  // A paste key on a cell not opened (one the window's 粘贴 did not take):
  // what the window pastes, or else the clipboard's text.
  if (key->matches(QKeySequence::Paste)) {
    if (Paste)
      Paste();
    else
      PasteText(QGuiApplication::clipboard()->text());
    return true;
  }
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    Enter();
    return true;
  }
  // Typing into an empty grid starts its first row.
  if (!key->text().isEmpty() && key->text()[0].isPrint() && DataSet() && DataSet()->IsEmpty()) {
    if (!DataSet()->Append()) return true;
    FillCreatedRow();
    view_->setCurrentIndex(view_->model()->index(DataSet()->RecIndex(), FirstRowColumn()));
    return false;
  }
  if (key->key() == Qt::Key_Down) {
    TDataSet* t = DataSet();
    if (!t) return false;
    const QModelIndex cell = view_->currentIndex();
    if (!t->IsEmpty() && cell.isValid() && cell.row() < view_->model()->rowCount() - 1) return false;
    // Down from the last row appends one, unless that row is still blank.
    SyncCursor();
    if (!t->IsEmpty() && BlankRow(*t)) return true;
    const int column = cell.isValid() ? cell.column() : FirstRowColumn();
    if (t->State() != TDataSetState::Browse && !t->Post()) return true;
    if (!t->Append()) return true;
    FillCreatedRow();
    view_->setCurrentIndex(view_->model()->index(t->RecIndex(), column));
    return true;
  }
  return false;
}

}  // namespace vetrix
