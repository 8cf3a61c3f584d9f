#pragma once
// The solution on show as Excel workbooks (.xlsx) for other software: the
// remainders that storing would add (one row per remainder) and the label
// data (one row per piece label). Each export asks for the file, writes it
// whole and opens it for the operator.
#include <string>

#include "optimiser/Data_Define.h"

namespace vetrix {

struct TSession;
class TGraph_Control;

class TResult_Excel {
 public:
  TResult_Excel(TSession& app, TGraph_Control& control);

  // The remainder dialog's Excel mode: save dialog, overwrite question, then
  // WriteRemainderXls to the chosen file. False when cancelled or not written.
  bool ExportRemainderXls();
  // Writes the remainder workbook; false with a message text on failure.
  bool WriteRemainderXls(const std::string& path, std::string* error);
  // "标签数据": the label list of the solution on show; when it holds a label,
  // the save dialog, then WriteLabelData. False when there was nothing to write.
  bool ExportLabelData();
  // Writes the label workbook of `list`; false with a message text on failure.
  bool WriteLabelData(const std::string& path, const TpeiceNode* list, std::string* error);
  // The label list, in layout order or in piece-number order by the result's
  // label order, with the shapes' sizes and the label size order applied. Owned by the caller.
  TpeiceNode* LabelList();

 private:
  // The save dialog and the overwrite question; empty when cancelled.
  std::string AskFile(const char* title, const char* filter, const std::string& fileName);
  // Reports a workbook that could not be written, or opens the one written.
  bool Finish(bool written, const std::string& path, const std::string& error);

  TSession& app_;
  TGraph_Control& control_;
};

// Every node whose special-shape number finds a shape takes the shape's outline sizes.
void TakeShapeCutSizes(const TSession& app, TpeiceNode* list);

// Texts of the result Excel exports.
inline constexpr const char* kRemainXlsTitle = "优化结果余料文件...";
inline constexpr const char* kRemainXlsFilter = "余料文件 (*.xlsx)|*.xlsx";
inline constexpr const char* kLabelXlsTitle = "标签数据";
inline constexpr const char* kLabelXlsFilter = "Excel文件(*.xlsx)|*.xlsx";

}  // namespace vetrix
