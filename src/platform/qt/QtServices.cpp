#include "platform/qt/QtServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLineEdit>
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

// The window the operator works in when a box is asked for: a modal dialog
// before the window under it, else the active window. Right after a box
// closed no window is active yet: then the window the last box belonged to,
// else `fallback`.
QWidget* AskingWindow(QWidget* fallback, const QPointer<QWidget>& lastOwner) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  if (lastOwner && lastOwner->isVisible()) return lastOwner;
  return fallback;
}

// A box over the window that asked; that window is in front and active again
// when the box closes, whichever window the window system would pick.
template <class Show>
auto OverAskingWindow(QWidget* fallback, QPointer<QWidget>& lastOwner, Show show) {
  QPointer<QWidget> owner = AskingWindow(fallback, lastOwner);
  auto answer = show(owner.data());
  if (owner && owner->isVisible()) {
    owner->raise();
    owner->activateWindow();
  }
  lastOwner = owner;
  return answer;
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
  OverAskingWindow(parent_, lastOwner_, [&](QWidget* owner) {
    return QMessageBox::information(owner, TitleOrApp(title), Q(text));
  });
}

bool QtServices::Question(std::string_view title, std::string_view text, TDefaultAnswer byDefault) {
  const QMessageBox::StandardButton preset =
      byDefault == TDefaultAnswer::Yes ? QMessageBox::Ok : QMessageBox::Cancel;
  return OverAskingWindow(parent_, lastOwner_, [&](QWidget* owner) {
           return QMessageBox::question(owner, TitleOrApp(title), Q(text),
                                        QMessageBox::Ok | QMessageBox::Cancel, preset);
         }) == QMessageBox::Ok;
}

int QtServices::QuestionYesNoCancel(std::string_view title, std::string_view text, TDefaultAnswer byDefault) {
  const QMessageBox::StandardButton preset = byDefault == TDefaultAnswer::Yes  ? QMessageBox::Yes
                                             : byDefault == TDefaultAnswer::No ? QMessageBox::No
                                                                               : QMessageBox::Cancel;
  auto r = OverAskingWindow(parent_, lastOwner_, [&](QWidget* owner) {
    return QMessageBox::question(owner, TitleOrApp(title), Q(text),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, preset);
  });
  return r == QMessageBox::Yes ? 1 : r == QMessageBox::No ? 0 : -1;
}

void QtServices::Beep() { QApplication::beep(); }

namespace {
QLocale& FileDialogLocale() {
  static QLocale locale = QLocale::system();
  return locale;
}

bool SameLanguage(const QLocale& a, const QLocale& b) {
  return a.language() == b.language() && a.script() == b.script();
}

// The Type column: the desktop's description of a file where the desktop
// speaks the program's language, else the file dialog's own words ("txt
// File", "Folder"), which Qt's translations carry into the program's
// language. Asked from the dialog's file-reading thread: the locale is fixed
// when the dialog is made.
class TFileTypesInLanguage : public QFileIconProvider {
 public:
  explicit TFileTypesInLanguage(QLocale locale) : locale_(std::move(locale)) {}
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QCoreApplication::translate("QFileDialog", "Folder");
    if (SameLanguage(QLocale::system(), locale_)) return QFileIconProvider::type(info);
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QCoreApplication::translate("QFileDialog", "File")
                            : QCoreApplication::translate("QFileDialog", "%1 File").arg(suffix);
  }

 private:
  const QLocale locale_;
};

// The Size column with its unit in the program's language ("29 bytes", not
// the desktop's "29 字节").
class TFileSizesInLanguage : public QIdentityProxyModel {
 public:
  TFileSizesInLanguage(QLocale locale, QObject* parent) : QIdentityProxyModel(parent), locale_(std::move(locale)) {}
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() == 1)
      if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
        const QModelIndex source = mapToSource(index);
        if (!files->isDir(source)) return locale_.formattedDataSize(files->size(source));
      }
    return QIdentityProxyModel::data(index, role);
  }

 private:
  const QLocale locale_;
};

// Qt's own file dialog, not the desktop's, which would speak the desktop's
// language; its sizes and types in the program's. `types` outlives the
// dialog: the dialog's file-reading thread asks it until the dialog is gone.
void SpeakProgramLanguage(QFileDialog& dialog, TFileTypesInLanguage& types) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(&types);
  dialog.setProxyModel(new TFileSizesInLanguage(FileDialogLocale(), &dialog));
}

// A file dialog as the static QFileDialog functions make it, speaking the
// program's language; the path chosen, or empty.
QString RunFileDialog(QWidget* owner, const QString& title, const QString& start, const QString& filter,
                      const QString& selectedFilter, QFileDialog::FileMode mode, QFileDialog::AcceptMode accept,
                      QFileDialog::Options options = {}) {
  TFileTypesInLanguage types(FileDialogLocale());
  QFileDialog dialog(owner, title, start, filter);
  dialog.setOptions(options);
  SpeakProgramLanguage(dialog, types);
  dialog.setFileMode(mode);
  dialog.setAcceptMode(accept);
  if (!selectedFilter.isEmpty()) dialog.selectNameFilter(selectedFilter);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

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

void SetFileDialogLocale(const QLocale& locale) { FileDialogLocale() = locale; }

std::optional<std::string> QtServices::OpenFileName(const FileDialogRequest& r) {
  QString selected;
  QStringList filters = QtFileFilter(r.filter).split(";;");
  if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) selected = filters[r.filterIndex - 1];
  return Chosen(OverAskingWindow(parent_, lastOwner_, [&](QWidget* owner) {
    return RunFileDialog(owner, Q(r.title), StartPath(r), QtFileFilter(r.filter), selected,
                         QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
  }));
}

namespace {
// The save dialog of a folder to write into. The plain save dialog opens a
// folder whose name is typed (and opens in it when it is the name proposed),
// so a folder written once could never be chosen again: here the dialog opens
// beside it with its name proposed, and a name typed is the answer, whether a
// folder of that name exists or not. A double click still opens a folder.
class FolderNameDialog : public QFileDialog {
 public:
  FolderNameDialog(QWidget* parent, const FileDialogRequest& r, TFileTypesInLanguage& types)
      : QFileDialog(parent, Q(r.title), Q(r.initialFolder), QtFileFilter(r.filter)) {
    SpeakProgramLanguage(*this, types);
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    const QStringList filters = QtFileFilter(r.filter).split(";;");
    if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) selectNameFilter(filters[r.filterIndex - 1]);
    if (!r.fileName.empty()) selectFile(Q(r.fileName));
  }

  void accept() override {
    // The name typed is taken as it stands, in the folder shown: the dialog's
    // own reading of it turns "F.Files/" into the folder shown.
    const QLineEdit* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = box != nullptr ? box->text() : QString();
    if (typed.isEmpty() || typed == QStringLiteral("..")) {
      QFileDialog::accept();
      return;
    }
    answer_ = directory().absoluteFilePath(typed);
    QDialog::accept();
  }

  // The folder named; empty when the dialog was left otherwise.
  QString Answer() const { return answer_; }

 private:
  QString answer_;
};
}  // namespace

std::optional<std::string> QtServices::SaveFileName(const FileDialogRequest& r) {
  if (r.folder) {
    return Chosen(OverAskingWindow(parent_, lastOwner_, [&](QWidget* owner) {
      TFileTypesInLanguage types(FileDialogLocale());
      FolderNameDialog dialog(owner, r, types);
      return dialog.exec() == QDialog::Accepted ? dialog.Answer() : QString();
    }));
  }
  QString selected;
  QStringList filters = QtFileFilter(r.filter).split(";;");
  if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) selected = filters[r.filterIndex - 1];
  // No question here: the name typed may still get its extension, and the
  // overwrite question is asked about the final name (ChooseSaveFile).
  QString name = OverAskingWindow(parent_, lastOwner_, [&](QWidget* owner) {
    return RunFileDialog(owner, Q(r.title), StartPath(r), QtFileFilter(r.filter), selected, QFileDialog::AnyFile,
                         QFileDialog::AcceptSave, QFileDialog::DontConfirmOverwrite);
  });
  return Chosen(name);
}

std::optional<std::string> QtServices::ChooseFolder(std::string_view title,
                                                    std::string_view initialFolder) {
  return Chosen(OverAskingWindow(parent_, lastOwner_, [&](QWidget* owner) {
    return RunFileDialog(owner, Q(title), Q(initialFolder), QString(), QString(), QFileDialog::Directory,
                         QFileDialog::AcceptOpen, QFileDialog::ShowDirsOnly);
  }));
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

TScreenArea QtServices::AvailableArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return Services::AvailableArea();
  const QRect r = screen->availableGeometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace vetrix
