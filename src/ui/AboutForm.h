#pragma once
// The About box of both main windows: the application's title, the maker and
// the maker's web address, which opens in the desktop's browser when clicked.
// It is an on-demand dialog: the window that opens it is disabled until it
// closes, and closing it enables both main windows.
#include <QDialog>
#include <QHash>

namespace vetrix {

class TAboutForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutForm(QWidget* parent = nullptr);
  ~TAboutForm() override;

  // A control by its designer name; null when there is none.
  QWidget* Control(const char* name) const { return controls_.value(QString::fromUtf8(name)); }

  // The web address: opened when there is one.
  void Label3Click();

 signals:
  // The box closed: the main windows are enabled again.
  void closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QHash<QString, QWidget*> controls_;
};

// 关于(&A)... of either main window: frees the on-demand dialogs, opens the
// About box (not modal) and disables `from` until the box closes.
void OpenAboutBox(QWidget& from);

}  // namespace vetrix
