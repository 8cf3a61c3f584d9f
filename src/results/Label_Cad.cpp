/*
 * Reads and writes the label layout keys of Lable.ini through TIniFile, and turns the kept texts
 * into the numeric fields from which the sample label is built. Two key tables drive the reading,
 * the writing, the key list and the value check alike, with the two orientation flags between the
 * margin keys and the rest. LoadSettings reads once without notes and writes that result into a
 * copy of the file to see whether a save would reproduce it. It then collects the file-level notes
 * and reads again with notes. Design runs ReadDialog, then ComputeLayout, then places the sample
 * lines.
 */
#include "results/Label_Cad.h"

#include <utility>

#include "platform/Convert.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/WorkFolder.h"

namespace vetrix {

namespace {

// Every key is read and written under this one section.
constexpr std::string_view kSection = TIniFile::kProgramSection;

// The number keys with their defaults, in the file's order around the two
// orientation keys.
struct TKey {
  const char* name;
  // Member pointer to the text field the key fills, so ReadNumber and WriteSettings both reach it
  // through t.*field from one table.
  std::string TLabelLayoutTexts::*field;
  bool whole = false;  // a count or a font size: a whole number
};
// The table order is the file order: WriteSettings and LayoutKeys both give the margin keys, then
// the two flags, then these.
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
                               {"字大小", &TLabelLayoutTexts::TextSize, true},
                               {"标签列数", &TLabelLayoutTexts::MaxColumns, true},
                               {"标签行数", &TLabelLayoutTexts::MaxRows, true}};

// A number key's text, or the text held when the file's is no number (a
// decimal comma, a unit, full-width digits, a fraction for a whole number,
// nothing): left to the layout, it would be laid out as 0.
void ReadNumber(const TIniFile& ini, const TKey& k, TLabelLayoutTexts& t, std::vector<std::string>* notes) {
  // A missing key leaves the field at its TLabelLayoutTexts default, with no note.
  if (!ini.ValueExists(kSection, k.name)) return;
  const std::string text = ini.ReadString(kSection, k.name, "");
  int whole = 0;
  double real = 0;
  if (k.whole ? TryTextToInt(text, whole) : TryTextToFloat(text, real)) {
    // On success the file's text itself is stored, not the parsed number; the parsed value is only
    // a check.
    t.*k.field = text;
    return;
  }
  // The held text named in the note is the field's default, since ReadTexts starts from a fresh
  // TLabelLayoutTexts.
  if (notes)
    notes->push_back(std::string(kLayoutFileName) + " 中“" + k.name + "=" + text + "”" +
                     (k.whole ? "不是整数" : "不是数字") + "，保留 " + t.*k.field);
}

// A flag: 0 or another whole number; anything else keeps the flag held.
bool ReadFlag(const TIniFile& ini, const char* key, bool held, std::vector<std::string>* notes) {
  if (!ini.ValueExists(kSection, key)) return held;
  const std::string text = ini.ReadString(kSection, key, "");
  int v = 0;
  // Any nonzero whole number reads as set, e.g. both 2 and -1 give true.
  if (TryTextToInt(text, v)) return v != 0;
  if (notes)
    notes->push_back(std::string(kLayoutFileName) + " 中“" + key + "=" + text + "”不是整数，保留 " +
                     (held ? "1" : "0"));
  return held;
}

}  // namespace

std::vector<std::string> TLabel_Cad::LayoutKeys() {
  std::vector<std::string> keys{"纵向", "横向"};
  for (const TKey& k : kMarginKeys) keys.emplace_back(k.name);
  for (const TKey& k : kOtherKeys) keys.emplace_back(k.name);
  return keys;
}

bool TLabel_Cad::LayoutValueReads(std::string_view key, std::string_view value) {
  const std::string text(value);
  int whole = 0;
  double real = 0;
  // The flags must be whole numbers here, matching what ReadFlag accepts.
  if (key == "纵向" || key == "横向") return TryTextToInt(text, whole);
  auto reads = [&](const TKey& k) { return k.whole ? TryTextToInt(text, whole) : TryTextToFloat(text, real); };
  for (const TKey& k : kMarginKeys)
    if (key == k.name) return reads(k);
  for (const TKey& k : kOtherKeys)
    if (key == k.name) return reads(k);
  // A key outside the tables gets no check and counts as readable.
  return true;
}

std::filesystem::path TLabel_Cad::LayoutFile(const std::filesystem::path& folder) {
  return WorkFolderFile(folder, kLayoutFileName);
}

TIniFile TLabel_Cad::LayoutIni(const std::filesystem::path& file) { return TIniFile(file, LayoutKeys(), LayoutValueReads); }

TLabelLayoutTexts TLabel_Cad::LoadSettings(const std::filesystem::path& file, std::vector<std::string>* notes) {
  return LoadSettings(LayoutIni(file), notes);
}

TLabelLayoutTexts TLabel_Cad::LoadSettings(const TIniFile& ini, std::vector<std::string>* notes) {
  // Read once without notes, so value notes are not added twice; the last line adds them after the
  // file-level notes.
  TLabelLayoutTexts t = ReadTexts(ini, nullptr);
  // Whether the file writes back alike is told of the file as the save
  // writes it: the texts read written into it.
  TIniFile written = ini;
  WriteSettings(written, t);
  // Only one of these two notes is added, and spoiled lines take precedence over the write-back
  // check.
  if (notes && !ini.SpoiledLines().empty()) notes->push_back(ini.SpoiledText(kLayoutFileName));
  else if (notes && !written.WritesBackAlike()) notes->push_back(SettingsFileNotWrittenBackText(kLayoutFileName, false));
  if (notes)
    for (const TIniFile::UnreadLine& line : ini.UnreadLines())
      notes->push_back(SettingsLineNotReadText(kLayoutFileName, line));
  // The second read works on the same ini, so it yields the same texts as t and only appends the
  // value notes.
  return notes ? ReadTexts(ini, notes) : t;
}

TLabelLayoutTexts TLabel_Cad::ReadTexts(const TIniFile& ini, std::vector<std::string>* notes) {
  TLabelLayoutTexts t;
  for (const TKey& k : kMarginKeys) ReadNumber(ini, k, t, notes);
  t.Portrait = ReadFlag(ini, "纵向", t.Portrait, notes);
  t.Landscape = ReadFlag(ini, "横向", t.Landscape, notes);
  for (const TKey& k : kOtherKeys) ReadNumber(ini, k, t, notes);
  return t;
}

void TLabel_Cad::WriteSettings(TIniFile& ini, const TLabelLayoutTexts& t) {
  for (const TKey& k : kMarginKeys) ini.WriteString(kSection, k.name, t.*k.field);
  ini.WriteBool(kSection, "纵向", t.Portrait);
  ini.WriteBool(kSection, "横向", t.Landscape);
  for (const TKey& k : kOtherKeys) ini.WriteString(kSection, k.name, t.*k.field);
}

bool TLabel_Cad::SaveSettings(const std::filesystem::path& file, const TLabelLayoutTexts& t,
                              std::string* error) {
  TIniFile ini = LayoutIni(file);
  WriteSettings(ini, t);
  return ini.Save(error);
}

void TLabel_Cad::ReadDialog(const TLabelLayoutTexts& t) {
  LeftMargin = TextToFloat(t.LeftMargin);
  TopMargin = TextToFloat(t.TopMargin);
  RightMargin = TextToFloat(t.RightMargin);
  BottomMargin = TextToFloat(t.BottomMargin);
  // Orientation follows Portrait alone. With both flags false, the layout is treated as landscape.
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
  // The swaps work in place, so a second call without ReadDialog turns the layout back; Design
  // always calls ReadDialog first. Example: paper 210 by 297 becomes width 297, height 210, and
  // the left margin takes the top margin's value.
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
  // The font size is TextSize over 5, rounded: the default 25 gives 5, and 12 gives 2.4, which
  // becomes 2.
  s.FontSize = static_cast<int>(RoundHalfEven(TextSize / 5.0));
  s.LineSpacing = LineSpacing;
  s.Lines.push_back("序号1客户" + ProductShortName());
  s.Lines.push_back("长1000宽800");
  // Modes 0 and 2 add the remark line; any other mode leaves two lines.
  if (labelSampleMode == 0 || labelSampleMode == 2) s.Lines.push_back("备注钢化");
  return s;
}

}  // namespace vetrix
