/*
 * Resolves start-up message texts from the working folder's language table, then the program's
 * own, then the given Chinese text.
 */
#include "orderdata/Session.h"

#include "optimiser/Cut_Best.h"

namespace vetrix {

TSession::TSession() = default;
TSession::~TSession() = default;

std::string TSession::MessageText(int id, std::string_view chinese) {
  // An empty entry counts as missing, so the lookup moves on to the next source.
  if (const std::string* t = Language.Find(LanguageIndex, id); t && !t->empty()) return *t;
  if (const std::string* t = ProgramTexts.Find(LanguageIndex, id); t && !t->empty()) return *t;
  return std::string(chinese);
}

}  // namespace vetrix
