#include "platform/qt/QtServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QUrl>

#include "platform/Convert.h"

namespace vetrix {
namespace {
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
QString TitleOrApp(std::string_view title) {
  return title.empty() ? Q(ApplicationTitle) : Q(title);
}
}  // namespace

QString QtFileFilter(std::string_view filter) {
  QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // A description that already ends with its patterns is taken as it is.
    if (parts[i].endsWith("(" + patterns + ")"))
      out << parts[i];
    else
      out << parts[i] + " (" + patterns + ")";
  }
  return out.join(";;");
}

void QtServices::MessageBox(std::string_view title, std::string_view text) {
  QMessageBox::information(parent_, TitleOrApp(title), Q(text));
}

bool QtServices::Question(std::string_view title, std::string_view text) {
  return QMessageBox::question(parent_, TitleOrApp(title), Q(text),
                               QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

int QtServices::QuestionYesNoCancel(std::string_view title, std::string_view text) {
  auto r = QMessageBox::question(parent_, TitleOrApp(title), Q(text),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  return r == QMessageBox::Yes ? 1 : r == QMessageBox::No ? 0 : -1;
}

void QtServices::Beep() { QApplication::beep(); }

namespace {
std::optional<std::string> Chosen(const QString& s) {
  if (s.isEmpty()) return std::nullopt;
  return s.toStdString();
}
QString StartPath(const FileDialogRequest& r) {
  QString folder = Q(r.initialFolder);
  QString name = Q(r.fileName);
  if (folder.isEmpty()) return name;
  if (name.isEmpty()) return folder;
  return folder + "/" + name;
}
}  // namespace

std::optional<std::string> QtServices::OpenFileName(const FileDialogRequest& r) {
  QString selected;
  QStringList filters = QtFileFilter(r.filter).split(";;");
  if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) selected = filters[r.filterIndex - 1];
  return Chosen(QFileDialog::getOpenFileName(parent_, Q(r.title), StartPath(r),
                                             QtFileFilter(r.filter), &selected));
}

std::optional<std::string> QtServices::SaveFileName(const FileDialogRequest& r) {
  QString selected;
  QStringList filters = QtFileFilter(r.filter).split(";;");
  if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) selected = filters[r.filterIndex - 1];
  // No question here: the name typed may still get its extension, and the
  // overwrite question is asked about the final name (ChooseSaveFile).
  QString name = QFileDialog::getSaveFileName(parent_, Q(r.title), StartPath(r),
                                              QtFileFilter(r.filter), &selected,
                                              QFileDialog::DontConfirmOverwrite);
  return Chosen(name);
}

std::optional<std::string> QtServices::ChooseFolder(std::string_view title,
                                                    std::string_view initialFolder) {
  return Chosen(QFileDialog::getExistingDirectory(parent_, Q(title), Q(initialFolder)));
}

bool QtServices::ProgressStep() {
  TProgressView* view = ProgressView();
  if (!view) return true;
  view->StepProgress();
  return !view->StopRequested();
}

void QtServices::ShellOpen(std::string_view target) {
  QString t = Q(target);
  QUrl url = t.contains("://") ? QUrl(t) : QUrl::fromLocalFile(t);
  QDesktopServices::openUrl(url);
}

std::string QtServices::ClipboardText() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->text().toStdString() : std::string();
}

int QtServices::ScreenWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size().width() : 800;
}

int QtServices::ScreenHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size().height() : 600;
}

}  // namespace vetrix
