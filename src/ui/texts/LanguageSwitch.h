#pragma once
// The language switch: the column of language.ini the program speaks (0
// Simplified Chinese, 1 Traditional Chinese, 2 English). Switching captions the
// input window at once; every other window takes the column at its next
// showing, and messages, result pages and printouts read it as they are made.
// Qt's own dialogs (file, print, the buttons of message boxes) follow it
// through Qt's translations; the file dialogs' sizes and types as well.
#include <QString>
#include <span>

#include "platform/qt/TextApplier.h"

class QWidget;

namespace vetrix {

// Switches to column `index` and captions `inputWindow` (may be null) from it.
// With no language table (file missing or without a usable line) nothing
// changes and the result is false.
bool SetLanguage(QWidget* inputWindow, int index);
// Captions a window from its table in the current column, loading the table
// first when it was not loaded (a missing file is reported, and nothing changes).
void ApplyLanguage(QWidget& window, std::span<const TTextEntry> entries);
// The text `id` of the table in the current column, or `builtIn` where the
// table has none.
QString LanguageTextOr(int id, const char* builtIn);
// The id of the program's name, the title of the main windows.
inline constexpr int kApplicationTitleId = 196;
// The program's name as window titles show it, in the current column.
QString ApplicationCaption();
// Installs Qt's translations for column `index` (none are needed for English)
// and has the file dialogs write sizes and types in its language. True when
// the column needs none or they were found.
bool LoadQtTranslations(int index);

}  // namespace vetrix
