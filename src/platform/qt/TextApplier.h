#pragma once
// The language texts of a window: one applier works through a window's table
// of entries (text id, control's objectName, property) and sets each property
// from the language table's column. Every captioned window keeps its entries
// as data; this is the only code that writes them onto the controls.
#include <QString>
#include <span>

class QObject;
class QTableWidget;
class QWidget;

namespace vetrix {

class TLanguageTable;

// A tool button with this property set shows a glyph of its own: a hint entry
// sets its tool tip only.
inline constexpr const char* kHintOnlyProperty = "vetrixHintOnly";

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
  const char* Control;                                 // objectName; "" the window itself;
                                                       // "Parent/Child" a control inside another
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
// Sets one entry's property to `text` (plain text). A caption or header cell
// wider than its control is fitted to it (FitCaption, FitHeaderCell).
void SetEntryText(QWidget& window, const TTextEntry& entry, const QString& text);

// The width a label, button, check box or radio button needs to show its
// caption whole; -1 for other controls.
int CaptionWidth(QWidget* control);
// Makes a label's, button's, check box's or radio button's caption fit its
// width: the control's font shrinks a point at a time (not below 6 points)
// until it does. Each call starts again from the control's own size, so a
// shorter caption in another language gets its full size back.
void FitCaption(QWidget* control);
// The same for the header cell (row 0) of a string grid's column; the cell's
// font shrinks, the grid's stays.
void FitHeaderCell(QTableWidget* grid, int column);

}  // namespace vetrix
