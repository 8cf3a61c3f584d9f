#include "results/Label_Cad.h"

#include <utility>

#include "platform/Convert.h"
#include "platform/IniFile.h"

namespace vetrix {

namespace {

constexpr std::string_view kSection = TIniFile::kProgramSection;

// The number keys with their defaults, in the file's order around the two
// orientation keys.
struct TKey {
  const char* name;
  std::string TLabelLayoutTexts::*field;
};
constexpr TKey kMarginKeys[] = {{"页左边距", &TLabelLayoutTexts::LeftMargin},
                                {"页上边距", &TLabelLayoutTexts::TopMargin},
                                {"页右边距", &TLabelLayoutTexts::RightMargin},
                                {"页下边距", &TLabelLayoutTexts::BottomMargin}};
constexpr TKey kOtherKeys[] = {{"纸宽", &TLabelLayoutTexts::PaperWidth},
                               {"纸高", &TLabelLayoutTexts::PaperHeight},
                               {"标签宽度", &TLabelLayoutTexts::LabelWidth},
                               {"标签高度", &TLabelLayoutTexts::LabelHeight},
                               {"标签横间距", &TLabelLayoutTexts::LabelGapX},
                               {"标签纵间距", &TLabelLayoutTexts::LabelGapY},
                               {"行间距", &TLabelLayoutTexts::LineSpacing},
                               {"字间距", &TLabelLayoutTexts::CharSpacing},
                               {"字大小", &TLabelLayoutTexts::TextSize},
                               {"标签列数", &TLabelLayoutTexts::MaxColumns},
                               {"标签行数", &TLabelLayoutTexts::MaxRows}};

}  // namespace

std::vector<std::string> TLabel_Cad::LayoutKeys() {
  std::vector<std::string> keys{"纵向", "横向"};
  for (const TKey& k : kMarginKeys) keys.emplace_back(k.name);
  for (const TKey& k : kOtherKeys) keys.emplace_back(k.name);
  return keys;
}

std::filesystem::path TLabel_Cad::LayoutFile(const std::filesystem::path& folder) {
  return folder / "Lable.ini";
}

TLabelLayoutTexts TLabel_Cad::LoadSettings(const std::filesystem::path& file) {
  const TIniFile ini(file, LayoutKeys());
  TLabelLayoutTexts t;
  for (const TKey& k : kMarginKeys) t.*k.field = ini.ReadString(kSection, k.name, t.*k.field);
  t.Portrait = ini.ReadBool(kSection, "纵向", t.Portrait);
  t.Landscape = ini.ReadBool(kSection, "横向", t.Landscape);
  for (const TKey& k : kOtherKeys) t.*k.field = ini.ReadString(kSection, k.name, t.*k.field);
  return t;
}

bool TLabel_Cad::SaveSettings(const std::filesystem::path& file, const TLabelLayoutTexts& t,
                              std::string* error) {
  TIniFile ini(file, LayoutKeys());
  for (const TKey& k : kMarginKeys) ini.WriteString(kSection, k.name, t.*k.field);
  ini.WriteBool(kSection, "纵向", t.Portrait);
  ini.WriteBool(kSection, "横向", t.Landscape);
  for (const TKey& k : kOtherKeys) ini.WriteString(kSection, k.name, t.*k.field);
  return ini.Save(error);
}

void TLabel_Cad::ReadDialog(const TLabelLayoutTexts& t) {
  LeftMargin = TextToFloat(t.LeftMargin);
  TopMargin = TextToFloat(t.TopMargin);
  RightMargin = TextToFloat(t.RightMargin);
  BottomMargin = TextToFloat(t.BottomMargin);
  Landscape = !t.Portrait;
  PaperWidth = TextToFloat(t.PaperWidth);
  PaperHeight = TextToFloat(t.PaperHeight);
  LabelWidth = TextToFloat(t.LabelWidth);
  LabelHeight = TextToFloat(t.LabelHeight);
  LabelGapX = TextToFloat(t.LabelGapX);
  LabelGapY = TextToFloat(t.LabelGapY);
  CharSpacing = TextToFloat(t.CharSpacing);
  LineSpacing = TextToFloat(t.LineSpacing);
  MaxColumns = TextToInt(t.MaxColumns);
  MaxRows = TextToInt(t.MaxRows);
  TextSize = TextToInt(t.TextSize);
}

void TLabel_Cad::ComputeLayout() {
  if (!Landscape) return;
  std::swap(PaperWidth, PaperHeight);
  std::swap(LeftMargin, TopMargin);
  std::swap(RightMargin, BottomMargin);
}

TSampleLabel TLabel_Cad::Design(const TLabelLayoutTexts& texts, double labelReduceX,
                                double labelReduceY, int labelSampleMode) {
  ReadDialog(texts);
  ComputeLayout();
  TSampleLabel s;
  s.X = labelReduceX + LeftMargin;
  s.Y = labelReduceY + TopMargin;
  s.FontSize = static_cast<int>(RoundHalfEven(TextSize / 5.0));
  s.LineSpacing = LineSpacing;
  s.Lines.push_back("序号1客户" + ProductShortName());
  s.Lines.push_back("长1000宽800");
  if (labelSampleMode == 0 || labelSampleMode == 2) s.Lines.push_back("备注钢化");
  return s;
}

}  // namespace vetrix
