#include "ui/Confirm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <algorithm>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "app/Application.h"
#include "platform/Convert.h"
#include "optimiser/Cut_Best.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/NumberText.h"
#include "shapebuild/ScreenMetrics.h"
#include "ui/Forms.h"
#include "ui/texts/LanguageSwitch.h"
#include "ui/texts/WindowTexts.h"
#include "ui/InputData.h"

namespace vetrix {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// A text of the language table in the current column, or the built-in one.
QString Text(int id, const char* builtIn) {
  const std::string t = App().Text(id);
  return t.empty() ? QString::fromUtf8(builtIn) : Q(t);
}

// Caption labels with their language ids and built-in texts, and the figure beside each.
struct TFigureRow {
  const char* caption;
  int textId;
  const char* builtIn;
  const char* figure;
  int left, top;
};
constexpr TFigureRow kRows[] = {
    {"Label3", 754, "生产单", "Label14", 40, 40},     {"Label4", 755, "注释", "Label15", 420, 40},
    {"Label5", 756, "玻璃面积", "Label16", 40, 80},   {"Label6", 757, "玻璃厚度", "Label17", 420, 80},
    {"Label7", 758, "玻璃种类", "Label18", 40, 120},  {"Label8", 759, "玻璃数量", "Label19", 420, 120},
    {"Label9", 761, "玻璃掰边", "Label20", 40, 160},  {"Label10", 762, "单向磨边", "Label21", 420, 160},
    {"Label1", 760, "切割机类型", "Label2", 40, 200},
};

// Repaints closer together than this only move the bar's value.
constexpr qint64 kRepaintMs = 40;
constexpr const char* kStopRunTitle = "优化";
constexpr const char* kStopRunText = "是否停止优化？已得到的优化结果将保留。";

bool IsUserInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

QString Figure(double v) { return Q(FloatToText(RoundTo(v, 2))); }

}  // namespace

std::string ElapsedTimeText(double days) {
  long long s = std::llround(std::max(0.0, days) * 86400.0);
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", (s / 3600) % 24, (s / 60) % 60, s % 60);
  return text;
}

TStockTableFit FitStockTable(int sheets, double scaleY) {
  const int top = ScalePixel(270, scaleY);
  const int limit = ScalePixel(kProgressTitleTop, scaleY) - ScalePixel(6, scaleY);
  const int smallest = ScalePixel(14, scaleY);
  TStockTableFit f{top, ScalePixel(40, scaleY), std::max(0, sheets), 0};
  const int room = limit - top;
  if ((f.rows + 1) * f.pitch > room) f.pitch = std::max(smallest, room / (f.rows + 1));
  if ((f.rows + 1) * f.pitch > room) f.rows = room / f.pitch - 1;
  f.bottom = top + (f.rows + 1) * f.pitch;
  return f;
}

TConfirm::TConfirm(QWidget* parent) : QWidget(parent) {
  setObjectName("Confirm");
  // The frame's corner, not the client area's, goes to the screen's corner, so
  // the title bar stays on the screen and the window can be moved.
  resize(800, 570);
  move(0, 0);
  setWindowTitle(QString::fromUtf8("岚晶") + Text(753, "优化确认"));
  QFont font = this->font();
  font.setPointSize(12);
  for (const TFigureRow& r : kRows) {
    auto* caption = new QLabel(this);
    caption->setTextFormat(Qt::PlainText);
    caption->setObjectName(r.caption);
    caption->setGeometry(r.left, r.top, 110, 28);
    caption->setFont(font);
    caption->hide();
    // The order's name and note are the operator's text, shown as typed.
    auto* figure = new QLabel(this);
    figure->setTextFormat(Qt::PlainText);
    figure->setObjectName(r.figure);
    figure->setGeometry(r.left + 115, r.top, 240, 28);
    figure->setFont(font);
    figure->setStyleSheet("color: red");
    figure->hide();
  }
  button2_ = new QPushButton(QString::fromUtf8("开    始"), this);
  button2_->setObjectName("Button2");
  button2_->setGeometry(200, 510, 130, 40);
  button1_ = new QPushButton(QString::fromUtf8("退    出"), this);
  button1_->setObjectName("Button1");
  button1_->setGeometry(470, 510, 130, 40);
  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName("ProgressBar1");
  progressBar_->setGeometry(100, 444, 600, 22);
  progressBar_->setRange(0, 100);
  progressBar_->setTextVisible(false);
  progressBar_->hide();
  QFont big = this->font();
  big.setPointSize(15);
  progressTitle_ = new QLabel(QString::fromUtf8("优化进程"), this);
  progressTitle_->setObjectName("ProgressTitle");
  progressTitle_->setGeometry(300, kProgressTitleTop, 200, 30);
  progressTitle_->setFont(big);
  timeCaption_ = new QLabel(QString::fromUtf8("优化时间:"), this);
  timeCaption_->setObjectName("TimeCaption");
  timeCaption_->setGeometry(150, 472, 150, 30);
  timeCaption_->setFont(big);
  timeText_ = new QLabel(this);
  timeText_->setObjectName("TimeText");
  timeText_->setGeometry(400, 472, 200, 30);
  timeText_->setFont(big);
  timeText_->setStyleSheet("color: red");
  for (QLabel* l : {progressTitle_, timeCaption_, timeText_}) l->hide();
  // 开    始 is the dialog's default: Return starts the run wherever the focus
  // is but on 退    出, which Return presses as Space does; Esc is 退    出.
  button2_->setAutoDefault(true);
  button2_->setDefault(true);
  button1_->setAutoDefault(true);
  connect(button2_, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(button1_, &QPushButton::clicked, this, [this] { Button1Click(); });
  ScaleToScreen();
}

void TConfirm::ScaleToScreen() {
  const TScreenMetrics& screen = App().Screen;
  if (screen.ScreenWidth == 800 && screen.ScreenHeight == 600) return;
  const double sx = screen.ScaleX(), sy = screen.ScaleY();
  // The dialog is designed for the 800 x 600 screen: it grows with its controls.
  resize(ScalePixel(width(), sx), ScalePixel(height(), sy));
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const bool text = qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w);
    if (!text && !qobject_cast<QProgressBar*>(w)) continue;
    const QRect r = w->geometry();
    w->setGeometry(ScalePixel(r.x(), sx), ScalePixel(r.y(), sy), ScalePixel(r.width(), sx),
                   ScalePixel(r.height(), sy));
    if (!text) continue;
    QFont f = w->font();
    f.setPointSize(f.pointSize() + 4);
    w->setFont(f);
  }
}

QLabel* TConfirm::Label(const char* name) const { return findChild<QLabel*>(QString::fromUtf8(name)); }

void TConfirm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (running_) return;
  ApplyLanguage(*this, ConfirmTexts());
  tableShown_ = false;
  // The stock table is painted once the dialog is on screen.
  QTimer::singleShot(1, this, [this] {
    tableShown_ = true;
    update();
  });
  ShowRunData();
  progressBar_->hide();
  for (QLabel* l : {progressTitle_, timeCaption_, timeText_}) l->hide();
  button1_->setEnabled(true);
  button2_->setEnabled(true);
  // The focus starts on the default button, and shows there as the keyboard
  // would show it: the operator sees which button Return and Space press.
  setAttribute(Qt::WA_KeyboardFocusChange);
  button2_->setFocus(Qt::ActiveWindowFocusReason);
}

void TConfirm::ShowRunData() {
  setWindowTitle(ApplicationCaption());
  const TRunOrderData& order = App().RunRequest.Order;
  if (TUse_Module* m = Forms().Use_Module) {
    // The figures are those of the tables now, whatever the grids did last.
    App().OrderImported = true;
    App().PeiceTableReady = true;
    m->UpdateOrderTotals();
  }
  const TOrderTotals& totals = App().OrderTotals;
  const QString figures[] = {
      Q(order.OrderName),                  Q(order.Note),
      Figure(totals.Area),                 Figure(order.Thickness),
      Figure(totals.RowCount),             Figure(totals.PieceCount),
      Figure(order.BreakDistance),         Figure(App().SheetHeader.DefaultGridL),
      Q(order.MachineName),
  };
  int i = 0;
  for (const TFigureRow& r : kRows) {
    QLabel* caption = Label(r.caption);
    caption->setText(Text(r.textId, r.builtIn));
    caption->show();
    QLabel* figure = Label(r.figure);
    figure->setText(figures[i++]);
    figure->show();
  }
}

int TConfirm::CountSelectedSheets(const TBigPeiceRecordNode* list) {
  int n = 0;
  for (; list; list = list->Next) n += list->Selected ? 1 : 0;
  return n;
}

void TConfirm::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!tableShown_) return;
  QPainter p(this);
  PaintStockTable(p);
}

void TConfirm::PaintStockTable(QPainter& p) {
  const TBigPeiceRecordNode* stock = App().OperaterObj ? App().OperaterObj->RunStockList : nullptr;
  const int n = CountSelectedSheets(stock);
  const TScreenMetrics& screen = App().Screen;
  const double sx = screen.ScaleX(), sy = screen.ScaleY();
  // The texts grow with the dialog only when it grew both ways.
  const int grow = sx > 1 && sy > 1 ? 4 : 0;
  const TStockTableFit fit = FitStockTable(n, sy);
  const int pitch = fit.pitch;
  const double c = 0.8 * sx;
  const int L = ScalePixel(40, sx), W = static_cast<int>(std::nearbyint(660 * c));
  const int y0 = fit.top - ScalePixel(12, sy);
  QFont title = font();
  title.setPointSize(18 + grow);
  p.setPen(Qt::black);
  p.setFont(title);
  // The title the summary page gives the same table.
  const QString caption = Text(685, "玻璃原片规格表");
  p.drawText(ScalePixel(200, sx), y0, caption);
  QFont unit = font();
  unit.setPointSize(8 + grow);
  p.setFont(unit);
  p.drawText(ScalePixel(200, sx) + 320, y0 + 8, Text(735, "单位:mm"));

  QFont grid = font();
  // The cell font follows the row pitch: 11 points at the full 40 design pixels.
  const int designPitch = static_cast<int>(std::nearbyint(pitch / sy));
  grid.setPointSize(std::max(7, std::min(11, designPitch * 11 / 40 + 1)) + grow);
  p.setFont(grid);
  const int y1 = fit.top;
  for (int j = 0; j <= fit.rows + 1; ++j) p.drawLine(L, y1 + j * pitch, L + W, y1 + j * pitch);
  const int bottom = fit.bottom;
  p.drawLine(L, y1, L, bottom);
  p.drawLine(L + W, y1, L + W, bottom);
  for (int x : {130, 194, 253, 344, 402, 462, 522, 582}) {
    const int gx = static_cast<int>(std::nearbyint(c * x)) + 40;
    p.drawLine(gx, y1, gx, bottom);
  }
  // Header and rows; texts sit in the cell's lower part.
  const int columns[] = {35, 112, 161, 221, 295, 342, 390, 438, 489};
  const QString header[] = {Text(737, "类型"), Text(738, "长度"), Text(739, "宽度"), Text(740, "数量"),
                            "TX1", "TY1", "TX2", "TY2", Text(692, "厚度")};
  const int baseline = pitch * 27 / 40;
  auto row = [&](int y, const QString* cells) {
    for (int k = 0; k < 9; ++k)
      p.drawText(static_cast<int>(std::nearbyint(columns[k] * sx + 40)), y + baseline, cells[k]);
  };
  painted_ = {caption, fit, {}, {}};
  // Each header stands in its own cell, whatever its language: where it does
  // not fit from its column's place it starts at the cell's left line, and
  // where it still does not fit its font shrinks.
  std::vector<int> lines{L, L + W};
  for (int x : {130, 194, 253, 344, 402, 462, 522, 582})
    lines.push_back(static_cast<int>(std::nearbyint(c * x)) + 40);
  std::sort(lines.begin(), lines.end());
  for (int k = 0; k < 9; ++k) {
    int left = static_cast<int>(std::nearbyint(columns[k] * sx + 40));
    const auto next = std::upper_bound(lines.begin(), lines.end(), left);
    const int right = next == lines.end() ? L + W : *next;
    const int cellLeft = next == lines.begin() ? L : *(next - 1);
    QFont f = grid;
    auto width = [&] { return QFontMetrics(f).horizontalAdvance(header[k]); };
    if (left + width() > right - 2) left = cellLeft + 3;
    while (left + width() > right - 2 && f.pointSize() > 6) f.setPointSize(f.pointSize() - 1);
    p.setFont(f);
    p.drawText(left, y1 + baseline, header[k]);
    painted_.headers.push_back({header[k], left, right - 2, width()});
  }
  p.setFont(grid);
  int y = y1 + pitch;
  int drawn = 0;
  for (const TBigPeiceRecordNode* s = stock; s && drawn < fit.rows; s = s->Next) {
    if (!s->Selected) continue;
    ++drawn;
    if (drawn == fit.rows && fit.rows < n) {
      const QString more[] = {"...", "", "", "", "", "", "", "", ""};
      row(y, more);
      painted_.types.push_back(more[0]);
      break;
    }
    const QString cells[] = {Q(s->Type),
                             Q(FloatToText(s->SheetLength)),
                             Q(FloatToText(s->SheetWidth)),
                             QString::number(s->Quantity),
                             Q(FloatToText(s->Tx1)),
                             Q(FloatToText(s->Ty1)),
                             Q(FloatToText(s->Tx2)),
                             Q(FloatToText(s->Ty2)),
                             Q(FloatToText(s->ThickNess))};
    row(y, cells);
    painted_.types.push_back(cells[0]);
    y += pitch;
  }
}

void TConfirm::Button2Click() {
  TOperater* op = App().OperaterObj.get();
  TCut_Best* run = App().CutBest.get();
  if (!op || !run || running_) return;
  TRunRequest& request = App().RunRequest;
  if (TDataInput* input = Forms().DataInput.data()) input->ControlsToSettings();
  // No quality button checked: the level of the previous run.
  const int level = App().SheetHeader.QualityLevel;
  request.Settings.QualityLevel = level >= 1 && level <= 4 ? level : App().Run.Settings.QualityLevel;
  App().Run.CurrentLevel = request.Settings.QualityLevel;
  // The print options are those of the moment the run starts.
  TakePrintOptions(App().DisplaySettings, request.Settings);
  running_ = true;
  stopRequested_ = false;
  // During the run the operator's input reaches this dialog (to close it) and
  // the question it asks, nothing else.
  qApp->installEventFilter(this);
  BeginProgress();
  Services* services = App().services;
  services->SetProgressView(this);
  run->Run(op->RunPieceList, op->RunStockList, request.Order, request.Settings);
  qApp->removeEventFilter(this);
  services->SetProgressView(nullptr);
  running_ = false;
  stopRequested_ = false;
}

void TConfirm::Button1Click() {
  // During a run the button asks to stop it, as the close box does.
  if (!running_) App().StartupPending = false;
  close();
}

void TConfirm::EnableExit() { button1_->setEnabled(true); }

bool TConfirm::eventFilter(QObject* watched, QEvent* event) {
  if (running_ && watched->isWidgetType() && IsUserInput(event->type())) {
    QWidget* top = static_cast<QWidget*>(watched)->window();
    if (top != this && top != QApplication::activeModalWidget()) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TConfirm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  // Return with the focus on no button (a focused button takes it itself).
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (button2_->isEnabled() && button2_->isVisible()) button2_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TConfirm::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The run stops at its next progress step; what it has kept is shown as usual.
    if (!stopRequested_) {
      // The run waits for the answer: the time the question is open is not
      // search time.
      Services& services = *App().services;
      const double asked = services.Now();
      if (services.Question(kStopRunTitle, kStopRunText)) stopRequested_ = true;
      heldDays_ += std::max(0.0, services.Now() - asked);
    }
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
  if (TDataInput* input = Forms().DataInput.data()) input->show();
}

void TConfirm::BeginProgress() {
  progressBar_->setValue(progressBar_->minimum());
  progressBar_->show();
  // 退    出 stays on: it stops the run (after the question). The focus leaves
  // 开    始 for the dialog itself, not for 退    出: a Return pressed again
  // during the run does nothing, where on 退    出 it would ask to stop.
  setFocus(Qt::OtherFocusReason);
  button1_->setEnabled(true);
  button2_->setEnabled(false);
  for (QLabel* l : {progressTitle_, timeCaption_, timeText_}) l->show();
  timeText_->clear();
  heldDays_ = 0;
  runClock_ = App().services->RunClock();
  sinceRepaint_.invalidate();
  StepProgress();
}

QString TConfirm::ElapsedText() const { return timeText_->text(); }

void TConfirm::StepProgress() {
  // The bar starts again from its beginning once it passed its end.
  int v = progressBar_->value() + 1;
  if (v > progressBar_->maximum()) v = progressBar_->minimum();
  progressBar_->setValue(v);
  timeText_->setText(Q(ElapsedTimeText(App().services->RunClock() - runClock_)));
  if (sinceRepaint_.isValid() && sinceRepaint_.elapsed() < kRepaintMs) return;
  RefreshNow();
}

void TConfirm::FillProgress() {
  if (!isVisible()) return;
  progressBar_->setValue(progressBar_->maximum());
  RefreshNow();
}

void TConfirm::RefreshNow() {
  sinceRepaint_.start();
  // The run holds the window thread: the dialog paints now, and the window
  // system's requests (expose, move, close) are served; during a run the
  // operator's input to this dialog too (see eventFilter), else it waits.
  repaint();
  QCoreApplication::processEvents(running_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

}  // namespace vetrix
