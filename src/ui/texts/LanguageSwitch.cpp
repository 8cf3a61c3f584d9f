/*
 * Sets the language of Qt's own dialogs and of the input window's texts, and gives language texts
 * that fall back to built-in ones. Only one QTranslator is installed at a time. It is kept in a
 * function-local static, and LoadQtTranslations removes it before installing another. SetLanguage
 * loads the language table, applies the window's texts, records the index in App(), and then
 * reloads Qt's translations.
 */
#include "ui/texts/LanguageSwitch.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "app/Application.h"
#include "platform/Convert.h"
#include "platform/qt/QtServices.h"
#include "ui/texts/WindowTexts.h"

namespace vetrix {

namespace {
std::unique_ptr<QTranslator>& QtTranslator() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}
}  // namespace

// Index 0 maps to zh_CN, 1 to zh_TW, and anything else to English with no translator. The
// file-dialog locale is set either way. If neither qt_ nor qtbase_ loads, the result is false, and
// the old translator is already removed, so Qt's texts fall back to English.
bool LoadQtTranslations(int index) {
  std::unique_ptr<QTranslator>& current = QtTranslator();
  if (current) {
    QCoreApplication::removeTranslator(current.get());
    current.reset();
  }
  SetFileDialogLocale(index == 0   ? QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China)
                     : index == 1 ? QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan)
                                  : QLocale(QLocale::English, QLocale::UnitedStates));
  const char* locale = index == 0 ? "zh_CN" : index == 1 ? "zh_TW" : nullptr;
  if (!locale) return true;  // Qt's own texts are English
  auto translator = std::make_unique<QTranslator>();
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qt_") + QLatin1String(locale), folder) &&
      !translator->load(QStringLiteral("qtbase_") + QLatin1String(locale), folder))
    return false;
  QCoreApplication::installTranslator(translator.get());
  current = std::move(translator);
  return true;
}

// An index outside 0..2 or an empty language table returns false before anything changes. The
// result of LoadQtTranslations does not affect the return value.
bool SetLanguage(QWidget* inputWindow, int index) {
  if (index < 0 || index > 2) return false;
  TLanguageTable& table = App().Language;
  table.EnsureLoaded();
  if (table.Count() == 0) return false;
  if (inputWindow) ApplyTexts(*inputWindow, InputWindowTexts(), table, index);
  App().LanguageIndex = index;
  LoadQtTranslations(index);
  return true;
}

// An empty text for the id falls back to the built-in UTF-8 text.
QString LanguageTextOr(int id, const char* builtIn) {
  const std::string text = App().Text(id);
  return text.empty() ? QString::fromUtf8(builtIn) : QString::fromStdString(text);
}

QString ApplicationCaption() {
  return LanguageTextOr(kApplicationTitleId, std::string(ApplicationTitle).c_str());
}

void ApplyLanguage(QWidget& window, std::span<const TTextEntry> entries) {
  TLanguageTable& table = App().Language;
  table.EnsureLoaded();
  ApplyTexts(window, entries, table, App().LanguageIndex);
}

}  // namespace vetrix
