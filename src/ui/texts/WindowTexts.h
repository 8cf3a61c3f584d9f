#pragma once
// The text tables of the windows of this folder, and the list of every
// captioned window's table (the tests walk it). Each entry names a control by
// its objectName; the ids are the lines of language.ini.
#include <span>

#include "platform/qt/TextApplier.h"

namespace vetrix {

// The input window: captions of its pages, its menus, tool-button hints and
// grid column titles. Only the language switch applies it.
std::span<const TTextEntry> InputWindowTexts();
// The result window: its menus and its exit button.
std::span<const TTextEntry> ResultWindowTexts();
// The start dialog's title and buttons (its labels take their texts as it fills them).
std::span<const TTextEntry> ConfirmTexts();

}  // namespace vetrix
