// Label sheets: how many labels a sheet of the label layout takes, and where
// each label of a result's label list lands on its page.
#include <gtest/gtest.h>

#include <vector>

#include "results/Label_Cad.h"
#include "results/Label_Pages.h"

namespace vetrix {
namespace {

TLabel_Cad Layout(const TLabelLayoutTexts& t) {
  TLabel_Cad c;
  c.ReadDialog(t);
  c.ComputeLayout();
  return c;
}

struct SheetCase {
  const char* name;
  TLabelLayoutTexts texts;
  int reduceX, reduceY;
  int columns, rows;
  double left, top;
  bool fails;
};

TLabelLayoutTexts With(std::initializer_list<std::pair<std::string TLabelLayoutTexts::*, const char*>> set,
                       bool landscape = false) {
  TLabelLayoutTexts t;
  for (const auto& [field, text] : set) t.*field = text;
  t.Portrait = !landscape;
  t.Landscape = landscape;
  return t;
}

using T = TLabelLayoutTexts;

TEST(LabelSheet, ColumnsRowsAndFirstLabel) {
  const SheetCase cases[] = {
      // 210 x 297 with 30 x 20 labels, gaps 10 and 5: the largest counts fit exactly.
      {"defaults", T{}, 0, 0, 5, 12, 0, 0, false},
      {"counts cap what fits", With({{&T::MaxColumns, "3"}, {&T::MaxRows, "4"}}), 0, 0, 3, 4, 0, 0, false},
      {"counts beyond the paper take what fits", With({{&T::MaxColumns, "9"}, {&T::MaxRows, "40"}}), 0, 0, 5,
       12, 0, 0, false},
      {"count 0 takes all that fit",
       With({{&T::LabelWidth, "20"}, {&T::LabelHeight, "10"}, {&T::LabelGapX, "0"}, {&T::LabelGapY, "0"},
             {&T::MaxColumns, "0"}, {&T::MaxRows, "0"}}),
       0, 0, 10, 29, 0, 0, false},
      // Margins and the input window's offsets move the first label and narrow the room.
      {"margins and offsets",
       With({{&T::LeftMargin, "12"}, {&T::TopMargin, "7.5"}, {&T::RightMargin, "20"}, {&T::BottomMargin, "30"}}),
       3, 2, 4, 10, 15, 9.5, false},
      // Landscape: the paper lies 297 across, and the left margin is the typed top one.
      {"landscape", With({{&T::TopMargin, "10"}, {&T::MaxColumns, "0"}, {&T::MaxRows, "0"}}, true), 0, 0, 7, 8,
       10, 0, false},
      {"a label wider than the paper", With({{&T::LabelWidth, "300"}}), 0, 0, 0, 0, 0, 0, true},
      {"a label size that is not a number", With({{&T::LabelHeight, "abc"}}), 0, 0, 0, 0, 0, 0, true},
      {"a gap that swallows the label", With({{&T::LabelGapX, "-30"}}), 0, 0, 0, 0, 0, 0, true},
      {"no paper", With({{&T::PaperWidth, "0"}}), 0, 0, 0, 0, 0, 0, true},
  };
  for (const SheetCase& c : cases) {
    std::string error;
    const TLabelSheet s = TLabel_Pages::Sheet(Layout(c.texts), c.reduceX, c.reduceY, error);
    EXPECT_EQ(!error.empty(), c.fails) << c.name << ": " << error;
    if (c.fails) continue;
    EXPECT_EQ(s.Columns, c.columns) << c.name;
    EXPECT_EQ(s.Rows, c.rows) << c.name;
    EXPECT_DOUBLE_EQ(s.Left, c.left) << c.name;
    EXPECT_DOUBLE_EQ(s.Top, c.top) << c.name;
  }
}

TpeiceNode* Node(int no, const char* customer, double length, double width, int quantity, TpeiceNode* prev) {
  TpeiceNode* n = NewPeiceNode();
  n->No = no;
  n->Custmer = customer;
  n->Length = length;
  n->Width = width;
  n->Remark = "钢化";
  n->Quantity = quantity;
  if (prev) {
    prev->Next = n;
    n->Prev = prev;
  }
  return n;
}

double Px(double mm) {
  double x = mm, y = 0;
  MmToScreenPixels(x, y);
  return x;
}

// 13 labels (5 of piece 7, none of piece 8, 8 of piece 9) on sheets of 2 x 3:
//   page 1        page 2        page 3
//   7  7          9  9          9
//   7  7          9  9
//   7  9          9  9
TEST(LabelPages, EveryLabelOnceInRowsOfColumnsPageAfterPage) {
  TpeiceNode* list = Node(7, "甲", 1000, 800.5, 5, nullptr);
  Node(9, "乙", 600, 400, 8, Node(8, "丙", 10, 10, 0, list));
  TLabelLayoutTexts t = With({{&T::LeftMargin, "10"}, {&T::TopMargin, "15"}, {&T::MaxColumns, "2"},
                              {&T::MaxRows, "3"}, {&T::LineSpacing, "2"}, {&T::TextSize, "50"}});
  const TLabelPages pages = TLabel_Pages::Build(Layout(t), list, 1, 2, 0, 1000, 1000);
  FreePeiceNodes(list);
  ASSERT_TRUE(pages.Error.empty()) << pages.Error;
  EXPECT_EQ(pages.PaperWidth, 210);
  EXPECT_EQ(pages.PaperHeight, 297);
  ASSERT_EQ(pages.Pages.size(), 3u);
  const std::vector<int> perPage = {6, 6, 1};
  const std::vector<int> numbers = {7, 7, 7, 7, 7, 9, 9, 9, 9, 9, 9, 9, 9};
  int label = 0;
  for (size_t p = 0; p < pages.Pages.size(); ++p) {
    const TPage_Graph& page = *pages.Pages[p];
    EXPECT_EQ(page.PageKind, PageKindLabel);
    ASSERT_EQ(page.Texts.size(), static_cast<size_t>(perPage[p]) * 3) << "page " << p + 1;
    for (int k = 0; k < perPage[p]; ++k, ++label) {
      const TText_Cad& first = page.Texts[static_cast<size_t>(k) * 3];
      const TText_Cad& third = page.Texts[static_cast<size_t>(k) * 3 + 2];
      // Labels 30 x 20 with gaps 10 and 5, from (10 + 1, 15 + 2) mm.
      EXPECT_NEAR(first.X, Px(11 + (k % 2) * 40), 1e-6) << label;
      EXPECT_NEAR(first.Y, Px(17 + (k / 2) * 25), 1e-6) << label;
      // Lines one text height (10 points) plus the line spacing apart.
      EXPECT_NEAR(third.Y - first.Y, Px(2 * (2 + 10 * 25.4 / 72)), 1e-5) << label;
      EXPECT_EQ(first.Font.Size, 10);
      const std::string no = std::to_string(numbers[static_cast<size_t>(label)]);
      EXPECT_EQ(first.Text, "序号" + no + (no == "7" ? "客户甲" : "客户乙"));
    }
  }
  EXPECT_EQ(pages.Pages[0]->Texts[1].Text, "长1000宽800.5");
  EXPECT_EQ(pages.Pages[0]->Texts[2].Text, "备注钢化");
}

TEST(LabelPages, SampleModeOneLeavesOutTheRemarkAndAnEmptyListMakesNoPage) {
  TpeiceNode* list = Node(1, "甲", 100, 50, 1, nullptr);
  const TLabelPages one = TLabel_Pages::Build(Layout(T{}), list, 0, 0, 1, 1000, 1000);
  ASSERT_EQ(one.Pages.size(), 1u);
  EXPECT_EQ(one.Pages[0]->Texts.size(), 2u);
  list->Quantity = 0;
  const TLabelPages none = TLabel_Pages::Build(Layout(T{}), list, 0, 0, 0, 1000, 1000);
  EXPECT_TRUE(none.Pages.empty());
  EXPECT_TRUE(none.Error.empty());
  FreePeiceNodes(list);
}


// A line wider than its label goes on over the next lines, broken where the
// words allow: an English customer or remark keeps its words whole, a word
// wider than the label alone is broken between its letters.
TEST(LabelPages, ALongLineBreaksBetweenWordsNotInsideThem) {
  TpeiceNode* list = Node(3, "Front Doors", 1000, 800, 1, nullptr);
  list->Remark = "Sliding doors tempered Supercalifragilisticexpialidocious";
  TLabelLayoutTexts t = With({{&T::LabelWidth, "30"}, {&T::LabelHeight, "60"}, {&T::TextSize, "50"}});
  const TLabelPages pages = TLabel_Pages::Build(Layout(t), list, 0, 0, 0, 1000, 1000);
  FreePeiceNodes(list);
  ASSERT_TRUE(pages.Error.empty()) << pages.Error;
  ASSERT_EQ(pages.Pages.size(), 1u);
  std::vector<std::string> lines;
  for (const TText_Cad& text : pages.Pages[0]->Texts) lines.push_back(text.Text);
  const std::vector<std::string> expected = {"序号3客户Front", "Doors",          "长1000宽800",
                                             "备注Sliding",    "doors tempered", "Supercalifragilisti",
                                             "cexpialidocious"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace vetrix
