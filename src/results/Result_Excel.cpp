/*
 * Writes the solution on show as .xlsx workbooks: one of remainders and one of label data. Each
 * export first checks that a solution is shown and asks for a file through AskFile, where an empty
 * name means cancelled. It then builds the rows in a TXlsxBook, with captions in row 1 and data
 * from row 2. Finish takes the save result and either reports the error or opens the written file.
 * The lists each export builds are freed before it returns.
 */
#include "results/Result_Excel.h"

#include <utility>
#include <variant>

#include "optimiser/Big_Peice.h"
#include "optimiser/RunTables.h"
#include "orderdata/Session.h"
#include "orderdata/WorkSheetCommands.h"
#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/XlsxWriter.h"
#include "results/Graph_Control.h"
#include "results/Stock_Deduction.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

namespace {

constexpr const char* kErrorTitle = "数据导出错误";

constexpr const char* kRemainCaptions[] = {"序号", "类型", "厂家", "厚度", "长度", "宽度", "数量", "位置"};
// Twenty-five captions, one per label column: column 1 for the row number, then one for each of
// the 24 values written per label row, in the same order.
constexpr const char* kLabelCaptions[] = {
    "顺序号", "工作单", "注释",   "序号",   "客户名称", "长度",     "宽度",     "数量",   "厚度",
    "厂家",   "玻璃类型", "代码", "铁架号", "异形",     "备注",     "长磨边",   "宽磨边", "长偏差",
    "宽偏差", "生产日期", "价格", "金额",   "切割长度", "切割宽度", "图形号"};

// A label number: rounded to 0.01.
double Cents(double v) { return RoundTo(v, 2); }

}  // namespace

// Nodes with no shape number, or whose number finds no shape, keep their sizes.
void TakeShapeCutSizes(const TSession& app, TpeiceNode* list) {
  for (TpeiceNode* p = list; p; p = p->Next) {
    if (p->ShapeID <= 0) continue;
    if (const TBrimlight_Shape* s = FindBrimlightShape(app.SpecialShapes, p->ShapeID)) {
      p->Length = s->OutlineLength;
      p->Width = s->OutlineWidth;
    }
  }
}

TResult_Excel::TResult_Excel(TSession& app, TGraph_Control& control) : app_(app), control_(control) {}

std::string TResult_Excel::AskFile(const char* title, const char* filter, const std::string& fileName) {
  FileDialogRequest request;
  request.title = title;
  request.filter = filter;
  request.filterIndex = 1;
  request.initialFolder = app_.workFolder.string();
  request.fileName = fileName;
  request.defaultExt = "xlsx";
  // A cancelled dialog gives an empty path, which the callers treat as no export.
  return ChooseSaveFile(*app_.services, request).value_or(std::string());
}

bool TResult_Excel::Finish(bool written, const std::string& path, const std::string& error) {
  if (!written) {
    // The message is followed by false, so a failed write never opens anything.
    app_.services->MessageBox(kErrorTitle, error);
    return false;
  }
  // The workbook is shown in the desktop's spreadsheet program for the operator.
  app_.services->ShellOpen(path);
  return true;
}

// ---------------------------------------------------------------- remainders

bool TResult_Excel::ExportRemainderXls() {
  if (control_.CurrentSolution == nullptr) return false;
  const std::string path = AskFile(kRemainXlsTitle, kRemainXlsFilter, FileNameProposal(control_.OrderName + "_Remain"));
  if (path.empty()) return false;
  std::string error;
  return Finish(WriteRemainderXls(path, &error), path, error);
}

bool TResult_Excel::WriteRemainderXls(const std::string& path, std::string* error) {
  TStock_Deduction& booking = *control_.StockBooking;
  // Offcuts of the current sheets become remainder records; the offcut list is freed at once,
  // since only the records are written.
  TpeiceNode* offcuts = booking.CollectOffcuts(control_.CurrentSheets);
  TBigPeiceRecordNode* remainders = booking.CollectRemainders(offcuts);
  FreePeiceNodes(offcuts);
  booking.RemainderDefaults(remainders);
  TXlsxBook book;
  int c = 1;
  for (const char* caption : kRemainCaptions) book.Text(1, c++, caption);
  int row = 2;
  for (const TBigPeiceRecordNode* r = remainders; r; r = r->Next, ++row) {
    // Numbers as number cells, so that a spreadsheet adds them up.
    book.Number(row, 1, r->No);
    book.Text(row, 2, r->Type);
    book.Text(row, 3, r->Factory);
    book.Number(row, 4, r->ThickNess);
    book.Number(row, 5, r->SheetLength);
    book.Number(row, 6, r->SheetWidth);
    book.Number(row, 7, r->Quantity);
    book.Text(row, 8, r->Position);
  }
  // Freed before saving, so the records return to the pool whether or not the save succeeds.
  FreeStockNodes(app_.Run.StockNodePool, remainders);
  return book.Save(path, error);
}

// ---------------------------------------------------------------- label data

TpeiceNode* TResult_Excel::LabelList() {
  TpeiceNode* list = nullptr;
  if (control_.DrawingOrder) {
    // With DrawingOrder set, the labels follow the sheets' layout; otherwise they follow the
    // order's piece list.
    list = Bigpeice_ListPieceList(app_.Run, control_.CurrentSheets);
    // Turned by the run or on the sheet, a label describes the piece as entered.
    OrientAsEntered(app_.Run, control_.OrderPieces, list);
  } else {
    list = LabelPeiceList(app_.Run, control_.OrderPieces);
  }
  // Shape outline sizes are taken before OrientLabelSizes, so the orientation applies to the
  // outline sizes.
  TakeShapeCutSizes(app_, list);
  OrientLabelSizes(app_.Run, list);
  return list;
}

bool TResult_Excel::ExportLabelData() {
  if (control_.CurrentSolution == nullptr) return false;
  TpeiceNode* list = LabelList();
  bool any = false;
  // The scan stops at the first piece with a positive quantity; a list with none asks for no file
  // and writes nothing.
  for (const TpeiceNode* p = list; p && !any; p = p->Next) any = p->Quantity > 0;
  bool written = false;
  if (any) {
    const std::string path = AskFile(kLabelXlsTitle, kLabelXlsFilter, FileNameProposal(control_.OrderName + "_Label"));
    if (!path.empty()) {
      std::string error;
      written = Finish(WriteLabelData(path, list, &error), path, error);
    }
  }
  // Freed on every path, including a cancel or a failed write.
  FreePeiceNodes(list);
  return written;
}

bool TResult_Excel::WriteLabelData(const std::string& path, const TpeiceNode* list, std::string* error) {
  const TGraph_Control& g = control_;
  TXlsxBook book;
  int c = 1;
  for (const char* caption : kLabelCaptions) book.Text(1, c++, caption);
  int row = 2;
  for (const TpeiceNode* p = list; p; p = p->Next) {
    // Numbers as number cells, so that a spreadsheet adds them up; names,
    // codes and the date as texts.
    const std::variant<std::string, double> values[] = {
        g.OrderName,         g.Description,        double(p->No),         p->Custmer,
        Cents(p->Length),    Cents(p->Width),      1.0,                   Cents(g.Thickness),
        p->StockFactory,     p->StockType,         p->Code,               p->Hob,
        p->Shape,            p->Remark,            Cents(p->GridL),       Cents(p->GridW),
        Cents(p->WarpLPlus), Cents(p->WarpWPlus),  DateToText(g.ProductionDate),
        Cents(p->AreaFactor), Cents(p->FactorAmount), Cents(p->LayoutLength), Cents(p->LayoutWidth),
        double(p->SheetNo)};
    // A piece of quantity n gives n identical rows, each with quantity 1 and numbered by its row;
    // e.g. quantity 3 starting at row 2 fills rows 2 to 4, numbered 1 to 3. Rows past kMaxRow are
    // not written.
    for (int k = 0; k < p->Quantity && row <= TXlsxBook::kMaxRow; ++k, ++row) {
      book.Number(row, 1, row - 1);
      // Columns restart at 2 on each row, since column 1 holds the row number.
      c = 2;
      for (const auto& v : values) {
        // Doubles become number cells and strings become text cells.
        if (const double* n = std::get_if<double>(&v))
          book.Number(row, c++, *n);
        else
          book.Text(row, c++, std::get<std::string>(v));
      }
    }
  }
  return book.Save(path, error);
}

}  // namespace vetrix
