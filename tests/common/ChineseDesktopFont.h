#pragma once
// The font a Chinese desktop gives every window (Noto Sans CJK SC, which
// fontconfig picks for zh_CN), made the application's font while the object
// lives, whatever the locale the tests run in. Its lines are far taller and
// its widest glyph far wider than those of a Latin font.
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QString>

namespace vetrix::test {

class TChineseDesktopFont {
 public:
  TChineseDesktopFont() : before_(QApplication::font()) {
    QFont f = before_;
    f.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(f);
  }
  ~TChineseDesktopFont() { QApplication::setFont(before_); }
  TChineseDesktopFont(const TChineseDesktopFont&) = delete;
  TChineseDesktopFont& operator=(const TChineseDesktopFont&) = delete;
  // The font is installed here (fonts-noto-cjk): else the windows fall back to another.
  bool Installed() const { return QFontInfo(QApplication::font()).family() == QStringLiteral("Noto Sans CJK SC"); }

 private:
  QFont before_;
};

}  // namespace vetrix::test
