#pragma once
// The language texts of a window: one applier works through a window's table
// of entries (text id, control's objectName, property) and sets each property
// from the language table's column. Every captioned window keeps its entries
// as data; this is the only code that writes them onto the controls.
#include <QString>
#include <span>

class QObject;
class QWidget;

namespace vetrix {

class TLanguageTable;

// The property an entry sets.
enum class TTextProperty {
  Caption,      // the window's title ("" as control), a label, button, check box,
                // radio button, group box, or a page of a page control (its tab)
  MenuCaption,  // a menu item or submenu (QAction by objectName)
  Hint,         // a tool button's hint (tool tip; a text-only tool button shows it too)
  ColumnTitle,  // the title of column `Column` of a data grid (QTableView)
  HeaderCell,   // the cell of column `Column` in row 0 of a string grid (QTableWidget)
};

// One entry of a window's table.
struct TTextEntry {
  int Id;                                              // text id of the language table
  const char* Control;                                 // objectName; "" the window itself
  TTextProperty Property = TTextProperty::Caption;
  int Column = 0;                                      // grid column for titles and header cells
};

// Sets every entry whose text the table holds in `column`, in table order.
// An id beyond the table's last line, a missing line or a line shorter than
// the column leaves the control's text as it is; an empty text empties it.
// Texts are shown as plain text, never as markup. Entries whose control the
// window lacks are skipped.
void ApplyTexts(QWidget& window, std::span<const TTextEntry> entries,
                const TLanguageTable& table, int column);

// The object an entry writes to (a widget, an action or a grid); nullptr when
// the window has none.
QObject* TextTarget(QWidget& window, const TTextEntry& entry);
// The text an entry's property shows now ("" when the control is missing).
QString CurrentText(QWidget& window, const TTextEntry& entry);
// Sets one entry's property to `text` (plain text).
void SetEntryText(QWidget& window, const TTextEntry& entry, const QString& text);

}  // namespace vetrix
