#pragma once
// What the remainder minimum-size dialog TRemainMin shows and does, without
// widgets: the minimums and the storage position of remainders that are
// stored or exported. The dialog copies these texts onto its controls and
// hands the edits back.
#include <string>
#include <string_view>

namespace vetrix {

struct TSession;
class TGraph_Control;

// What TRemainMin does when confirmed.
enum TRemainMode : int {
  kRemainStore = 0,      // store the remainders
  kRemainExportXml = 1,  // export them as XML
  kRemainExportXls = 2,  // export them to Excel
};

// Captions and edit texts of TRemainMin when it shows.
struct TRemainMinTexts {
  std::string Caption;  // the form's title
  std::string Label1, Label2, Label3;  // 最小长度, 最小宽度, 摆放位置
  std::string Button1, Button2;        // 确   定, 取   消
  std::string Edit1, Edit2, Edit3;     // minimum length, minimum width, position
};

class TRemainMinModel {
 public:
  TRemainMinModel(TSession& app, TGraph_Control& control);
  int RemainMode = kRemainStore;  // set by the result window before showing
  // Captions in the current language (the mode names the export in the
  // title), the controller's minimums and an empty position.
  TRemainMinTexts FormShow() const;
  // 确   定: takes the minimums (0 for bad text) and the position, then stores
  // or exports the remainders by the mode. The dialog closes first.
  void Button1Click(std::string_view edit1, std::string_view edit2, std::string_view edit3);
  // False while the mode's export has no writer: 确   定 would do nothing.
  bool CanConfirm() const;

 private:
  TSession& app_;
  TGraph_Control& control_;
};

// A caption from the language table: the text of `id` in the current column
// when the table reaches the id, else the dialog's own text.
std::string LanguageCaption(TSession& app, int id, const char* builtIn);

// Title texts of TRemainMin in its export modes.
inline constexpr const char* kRemainXmlCaption = "余料尺寸导出XML文件";
inline constexpr const char* kRemainXlsCaption = "余料尺寸导出EXCEL文件";

}  // namespace vetrix
