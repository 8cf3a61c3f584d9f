#pragma once
// The label sheet layout: the settings of the label layout dialog kept in
// Lable.ini (page margins, paper, label size and gaps, text spacing and size,
// largest column and row counts) and the sample label its design button draws.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"

namespace vetrix {

// The dialog's fields as typed: number keys keep their text unchecked, so what
// the operator typed is what Lable.ini holds.
struct TLabelLayoutTexts {
  std::string LeftMargin = "0";    // 页左边距, mm
  std::string TopMargin = "0";     // 页上边距
  std::string RightMargin = "0";   // 页右边距
  std::string BottomMargin = "0";  // 页下边距
  bool Portrait = true;            // 纵向
  bool Landscape = false;          // 横向
  std::string PaperWidth = "210";  // 纸宽, mm
  std::string PaperHeight = "297"; // 纸高
  std::string LabelWidth = "30";   // 标签宽度, mm
  std::string LabelHeight = "20";  // 标签高度
  std::string LabelGapX = "10";    // 标签横间距
  std::string LabelGapY = "5";     // 标签纵间距
  std::string LineSpacing = "0";   // 行间距, mm (may be negative)
  std::string CharSpacing = "0";   // 字间距
  std::string TextSize = "25";     // 字大小
  std::string MaxColumns = "5";    // 标签列数
  std::string MaxRows = "12";      // 标签行数
  bool operator==(const TLabelLayoutTexts&) const = default;
};

// The sample label of the design button: three lines (two when the sample mode
// leaves out the remark) starting at an origin in mm from the page's top left.
struct TSampleLabel {
  double X = 0;                    // origin, mm from the left edge
  double Y = 0;                    // origin, mm from the top edge
  int FontSize = 0;                // points
  double LineSpacing = 0;          // extra space between lines, mm
  std::vector<std::string> Lines;  // the texts, top to bottom
};

inline constexpr const char* kLayoutFileName = "Lable.ini";

class TLabel_Cad {
 public:
  // Lable.ini in `folder`.
  static std::filesystem::path LayoutFile(const std::filesystem::path& folder);
  // Every key of Lable.ini.
  static std::vector<std::string> LayoutKeys();
  // Whether the program can use `value` for `key` of Lable.ini: a number (a
  // whole number for the font size, the counts and the orientation flags).
  static bool LayoutValueReads(std::string_view key, std::string_view value);
  // The 17 keys of Lable.ini; a missing file or key gives its default, and so
  // does a number key whose value is no number (no whole number for the font
  // size and the counts). Such values and lines that are no setting are
  // named in `notes`, when given, one line each.
  static TLabelLayoutTexts LoadSettings(const std::filesystem::path& file,
                                        std::vector<std::string>* notes = nullptr);
  // The same from Lable.ini read into `ini` (LayoutIni).
  static TLabelLayoutTexts LoadSettings(const TIniFile& ini, std::vector<std::string>* notes = nullptr);
  // Lable.ini read with its keys and what their values may be.
  static TIniFile LayoutIni(const std::filesystem::path& file);
  // The 17 keys into `ini` in their order, as SaveSettings writes them.
  static void WriteSettings(TIniFile& ini, const TLabelLayoutTexts& texts);
  // Writes the 17 keys in their order (other keys of the file are kept);
  // false with a message when the file cannot be written.
  static bool SaveSettings(const std::filesystem::path& file, const TLabelLayoutTexts& texts,
                           std::string* error = nullptr);

  // The dialog's texts into the fields: texts that are not numbers become 0.
  void ReadDialog(const TLabelLayoutTexts& texts);
  // On landscape paper the paper's sides and the margins turn with it.
  void ComputeLayout();
  // The sample label: ReadDialog and ComputeLayout, then the lines at the
  // margins plus the label offsets of the input window.
  TSampleLabel Design(const TLabelLayoutTexts& texts, double labelReduceX, double labelReduceY,
                      int labelSampleMode);

  double LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;  // mm
  bool Landscape = false;          // 横向 chosen
  double PaperWidth = 0, PaperHeight = 0;   // mm
  double LabelWidth = 0, LabelHeight = 0;   // mm
  double LabelGapX = 0, LabelGapY = 0;      // mm
  double CharSpacing = 0;          // 字间距
  double LineSpacing = 0;          // 行间距, mm
  int MaxColumns = 0, MaxRows = 0; // 标签最大行列
  int TextSize = 0;                // 字大小

 private:
  // The 17 keys as LoadSettings reads them; values that cannot be taken
  // named in `notes`, when given.
  static TLabelLayoutTexts ReadTexts(const TIniFile& ini, std::vector<std::string>* notes);
};

}  // namespace vetrix
