// Every kind of page the program prints, built at the four screen sizes the
// windows know and in the three languages, rendered and judged twice: from the
// page's display list with the fonts that print it (every text lies on the
// page and no text stands over another), and as printed through the program's
// printer into a PDF file whose words are read back (PrintedPdfCheck.h). The
// pages go to test-output/pages/ as PNGs and PDFs.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/Application.h"
#include "common/TempFolder.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/NumberText.h"
#include "pages/qt/PageTextCheck.h"
#include "pages/qt/PrintedPdfCheck.h"
#include "pages/qt/PrintedPagesFixtures.h"
#include "results/InputPrintout.h"
#include "results/Label_Cad.h"
#include "results/Label_Pages.h"
#include "results/List_Pages.h"
#include "results/PageSet.h"
#include "results/Summary_Pages.h"
#include "shapebuild/DesignExamples.h"
#include "common/TestPaths.h"

namespace vetrix::test {
namespace {

struct Screen {
  const char* name;
  int width, height;
};
// The screen sizes the windows are laid out for: the 800 x 600 design, the
// 1024 x 768 screen with its larger page texts, and two wider screens.
constexpr Screen kScreens[] = {{"800x600", 800, 600}, {"1024x768", 1024, 768},
                               {"1280x1024", 1280, 1024}, {"1920x1080", 1920, 1080}};
constexpr const char* kLanguages[] = {"zh", "tw", "en"};

TPageSettings PageSettingsFor(const Screen& s) {
  TPageSettings p;
  p.ScreenSizeClass = s.width == 1024 && s.height == 768 ? 1 : 0;
  p.ScreenColours = false;  // as printed
  return p;
}

// Renders the page as printed, checks its texts, keeps its picture and puts
// it into the print job; the faults are returned prefixed with the page's name.
std::vector<std::string> CheckPage(TPage_Graph& page, int pageNo, const TPageSettings& settings,
                                   const std::string& name, PrintedJob& job, double paperWidth = 0,
                                   double paperHeight = 0) {
  TPageDrawing drawing;
  drawing.PageWidth = paperWidth > 0 ? paperWidth : settings.PageWidth;
  drawing.PageHeight = paperHeight > 0 ? paperHeight : settings.PageHeight;
  page.DrawControl = &drawing;
  page.Render(pageNo, settings);
  page.DrawControl = nullptr;
  const std::string dir = std::string(VETRIX_TEST_OUTPUT_DIR) + "/pages";
  QDir().mkpath(QString::fromStdString(dir));
  // VETRIX_PAGES_ZOOM=3 draws the pictures three times as large.
  const char* zoom = std::getenv("VETRIX_PAGES_ZOOM");
  RenderDrawingImage(drawing, zoom ? std::atof(zoom) : 1.0)
      .save(QString::fromStdString(dir + "/" + name + ".png"), "PNG");
  PageRules rules;
  rules.ClearOfLines = page.PageKind != PageKindCutGraph;
  rules.ClearOfLayoutLines = page.PageKind == PageKindCutGraph;
  rules.ReadableSize = page.PageKind != PageKindLabel;
  job.Add(drawing, name, rules);
  std::vector<std::string> out;
  for (const std::string& f : TextFaults(drawing)) out.push_back(name + ": " + f);
  return out;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& faults) {
  to.insert(to.end(), faults.begin(), faults.end());
}

std::string Joined(const std::vector<std::string>& faults) {
  std::ostringstream s;
  for (const auto& f : faults) s << "  " << f << "\n";
  return s.str();
}

// ---------------------------------------------------------------------------
// Design pages

// A closed outline typed into the line grid: the foot split into `footLines`
// lines, two upright sides and a half-circle top of radius 500 in `arcs` arcs.
DesignExample OutlineExample(const char* name, int footLines, int arcs) {
  DesignExample e{name, DesignKind::Outline, {{"Edit13", "1"}, {"Edit23", "2"}}, {}, {}};
  static std::vector<std::string> store;  // the cells' texts outlive the example
  store.reserve(4096);
  auto keep = [](std::string s) -> const char* {
    store.push_back(std::move(s));
    return store.back().c_str();
  };
  int row = 1;
  auto line = [&](double x1, double y1, double x2, double y2) {
    const double v[] = {x1, y1, x2, y2};
    for (int c = 0; c < 4; ++c)
      e.cells.emplace_back(keep("StringGrid2:" + std::to_string(c + 1) + ":" + std::to_string(row)),
                           keep(FloatToText(RoundTo(v[c], 3))));
    ++row;
  };
  for (int i = 0; i < footLines; ++i) line(1000.0 * i / footLines, 0, 1000.0 * (i + 1) / footLines, 0);
  line(1000, 0, 1000, 400);
  line(0, 400, 0, 0);
  for (int k = 0; k < arcs; ++k) {
    const double v[] = {500, 400, 500, 180.0 * k / arcs, 180.0 * (k + 1) / arcs};
    for (int c = 0; c < 5; ++c)
      e.cells.emplace_back(keep("StringGrid1:" + std::to_string(c + 1) + ":" + std::to_string(k + 1)),
                           keep(FloatToText(RoundTo(v[c], 3))));
  }
  return e;
}

class PrintedDesignPages : public DesignPageFixture {
 protected:
  // The example's design page with a long customer name and break-off edges
  // with decimals, at the screen's settings.
  std::vector<std::unique_ptr<TPage_Graph>> Build(const DesignExample& e, const Screen& s) {
    settings = PageSettingsFor(s);
    app.Screen.ScreenWidth = s.width;
    app.Screen.ScreenHeight = s.height;
    form = FakeShapeForm{};
    form.Set({{"Edit1", "20.125"}, {"Edit2", "1029.73"}, {"Edit3", "20.125"}, {"Edit4", "20.125"}});
    form.texts[e.kind == DesignKind::Circle ? "Edit6" : "Edit25"] = "华东玻璃工程有限公司";
    for (const auto& [k, v] : e.fields) form.texts[k] = v;
    form.checked = e.checked;
    for (const auto& [k, v] : e.cells) form.cells[k] = v;
    std::vector<std::unique_ptr<TPage_Graph>> pages;
    env.showDesignPage = [&](TCombin_Shape& c, int) {
      pages = Combin_BuildDesignPages(c, TDesignPageContext{settings, app.Machine});
    };
    builder = MakeDesignBuilder(e.kind, form, env);
    builder->Report();
    return pages;
  }
};

// Shapes whose description sheet ends near the page's foot, on glass with
// 20 mm break-off edges: the closing rule under the last row falls below the
// line the rows keep above, at the page texts of the 800 x 600 screen or of
// the 1024 x 768 one. It must stay with that row, clear of the page number.
const std::vector<DesignExample>& SheetsEndingNearTheFoot() {
  static const char* const kLongCustomer = "华东玻璃工程有限公司第二分公司幕墙玻璃深加工事业部华南区域销售中心";
  static std::vector<DesignExample> examples = {
      // Three corners chamfered: seven element lines.
      {"chamfered_rectangle", DesignKind::ChamferedRectangle,
       {{"Edit13", "1"}, {"Edit23", "2"}, {"Edit6", "2000"}, {"Edit7", "1500"},
        {"Edit8", "300"}, {"Edit9", "300"}, {"Edit11", "300"}, {"Edit12", "300"}, {"Edit16", "200"},
        {"Edit17", "100"}},
       {"CheckBox2", "CheckBox3", "CheckBox5"}, {}},
      {"middle_arc_rectangle", DesignKind::MiddleArcRectangle,
       {{"Edit13", "1"}, {"Edit23", "2"}, {"Edit6", "1000"}, {"Edit7", "800"},
        {"Edit8", "300"}, {"Edit9", "700"}, {"Edit10", "500"}},
       {"RadioButton1"}, {}},
      {"arched_round_corner_rectangle", DesignKind::ArchedRoundCornerRectangle,
       {{"Edit13", "1"}, {"Edit23", "2"}, {"Edit6", "1000"}, {"Edit7", "800"},
        {"Edit8", "800"}, {"Edit9", "30"}},
       {"RadioButton1"}, {}},
      // A customer name over three header rows.
      {"arched_rectangle", DesignKind::ArchedRectangle,
       {{"Edit25", kLongCustomer}, {"Edit13", "1"}, {"Edit23", "2"}, {"Edit6", "1000"},
        {"Edit7", "800"}, {"Edit8", "800"}},
       {}, {}},
      {"two_sectors", DesignKind::Sector,
       {{"Edit25", kLongCustomer}, {"Edit13", "1"}, {"Edit21", "2"}, {"Edit22", "0"},
        {"Edit23", "2"}, {"Edit6", "1000"}, {"Edit7", "30"}, {"Edit8", "0"}},
       {"RadioButton1", "RadioButton3"}, {}},
  };
  static const bool plainEdges = [] {
    for (DesignExample& e : examples)
      e.fields.insert(e.fields.begin(), {{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"}});
    return true;
  }();
  (void)plainEdges;
  return examples;
}

TEST_F(PrintedDesignPages, EveryShapeKindAtEveryScreenSize) {
  std::vector<DesignExample> examples = DesignExamples();
  for (const DesignExample& e : SheetsEndingNearTheFoot()) examples.push_back(e);
  examples.push_back(OutlineExample("outline_16_lines", 14, 1));
  examples.push_back(OutlineExample("outline_30_elements", 26, 2));
  // Element lists of every length around a page's foot: the closing rule
  // under the last row stays with that row.
  static std::vector<std::string> names;
  names.reserve(32);
  for (int lines = 4; lines <= 24; ++lines) {
    names.push_back("rows_" + std::to_string(lines + 2));
    examples.push_back(OutlineExample(names.back().c_str(), lines, 1));
  }
  std::vector<std::string> faults;
  int pages = 0;
  for (const Screen& s : kScreens) {
    PrintedJob job(std::string("design_") + s.name);
    for (const DesignExample& e : examples) {
      std::vector<std::unique_ptr<TPage_Graph>> built = Build(e, s);
      ASSERT_FALSE(built.empty()) << e.name;
      // The long element lists go on over a second page.
      if (std::string(e.name).rfind("outline_", 0) == 0) EXPECT_EQ(built.size(), 2u) << e.name;
      for (std::size_t i = 1; i < built.size(); ++i)
        EXPECT_FALSE(built[i]->Texts.empty()) << e.name << " " << s.name << ": page " << i + 1
                                              << " holds no row";
      for (std::size_t i = 0; i < built.size(); ++i) {
        const std::string name =
            std::string("design_") + e.name + "_" + s.name + "_p" + std::to_string(i + 1);
        Append(faults, CheckPage(*built[i], static_cast<int>(i) + 1, settings, name, job));
        ++pages;
      }
    }
    Append(faults, job.Faults());
  }
  EXPECT_GT(pages, 0);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

// ---------------------------------------------------------------------------
// Result pages

// Every page of a page set, checked.
std::vector<std::string> CheckSet(TPageSet& set, const TPageSettings& settings, const std::string& prefix) {
  std::vector<std::string> faults;
  PrintedJob job(prefix);
  for (int i = 0; i < set.PageCount(); ++i) {
    TPage_Graph& page = *set.Pages[static_cast<std::size_t>(i)];
    const std::string name = prefix + "_p" + std::to_string(i + 1) + "_" + page.PageKind;
    Append(faults, CheckPage(page, i + 1, settings, name, job));
  }
  Append(faults, job.Faults());
  return faults;
}

// The summary with its continuation page, the size list and the sheet usage.
TEST(PrintedPages, SummaryAndListsInEveryLanguageAtEveryScreenSize) {
  std::vector<std::string> faults;
  for (const Screen& s : kScreens)
    for (int lang = 0; lang < 3; ++lang) {
      PrintedRun run(true);
      ASSERT_GE(run.groups.size(), 22u);
      TPageSettings settings = PageSettingsFor(s);
      TSheetDrawOptions options;
      PrintedRunSource source(run, options, settings, lang);
      testresult::FakePageWindow window;
      testresult::FakePrinter printer;
      FakeServices services;
      TPageSet set(source, window, printer, services, settings);
      set.SumChosen = set.SizeListChosen = set.UsageListChosen = true;
      set.CutGraphChosen = false;
      set.BuildPageSet();
      ASSERT_GE(set.PageCount(), 6);
      ASSERT_EQ(set.Pages[1]->PageKind, PageKindSum) << "the stock table goes on over a second page";
      settings.ScreenColours = false;
      auto f = CheckSet(set, settings, std::string("lists_") + s.name + "_" + kLanguages[lang]);
      faults.insert(faults.end(), f.begin(), f.end());
    }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

// Cut drawings at every number of layouts a page, with grinding allowances in
// the piece lists and the sizes of the remainders written on the layouts.
TEST(PrintedPages, CutDrawingsAtEveryLayoutCountInEveryLanguageAtEveryScreenSize) {
  std::vector<std::string> faults;
  for (const Screen& s : kScreens)
    for (int lang = 0; lang < 3; ++lang)
      for (int perPage : {1, 2, 4, 6, 12}) {
        PrintedRun run;
        TPageSettings settings = PageSettingsFor(s);
        TSheetDrawOptions options;
        options.LayoutsPerPage = perPage;
        // The result window's scale: the largest sheet side across half the
        // page (a third at 12 a page) less its margins and gaps, 1.8 times
        // that at 1 or 2 a page.
        const double largest = 2440;
        options.CutGraphScale = perPage == 12 ? (210 - 2 * 10 - 2 * 32) / 3.0 / largest
                                              : (210 - 2 * 13 - 30) / 2.0 / largest;
        if (perPage <= 2) options.CutGraphScale *= 1.8;
        options.PrintGrinding = true;
        options.PrintCode = true;
        options.ShowRack = true;
        options.DisplayRemainMinLength = options.DisplayRemainMinWidth = 100;
        PrintedRunSource source(run, options, settings, lang);
        testresult::FakePageWindow window;
        testresult::FakePrinter printer;
        FakeServices services;
        TPageSet set(source, window, printer, services, settings);
        set.CutGraphChosen = true;
        set.SumChosen = set.SizeListChosen = set.UsageListChosen = false;
        set.LayoutsPerPage = perPage;
        set.BuildPageSet();
        ASSERT_GE(set.PageCount(), 1);
        settings.ScreenColours = false;
        auto f = CheckSet(set, settings,
                          std::string("cut") + std::to_string(perPage) + "_" + s.name + "_" + kLanguages[lang]);
        faults.insert(faults.end(), f.begin(), f.end());
      }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

// One sheet holding forty piece kinds, through the page set at every number
// of layouts a page in every language: its piece list stays readable and
// clear of its drawing.
TEST(PrintedPages, FortyPieceKindsOnOneSheetAtEveryLayoutCountInEveryLanguage) {
  std::vector<std::string> faults;
  for (const Screen& s : {kScreens[0], kScreens[1]})
    for (int lang = 0; lang < 3; ++lang)
      for (int perPage : {1, 2, 4, 6, 12}) {
        PrintedRun run(false, 40);
        ASSERT_EQ(run.groups.size(), 1u);
        TPageSettings settings = PageSettingsFor(s);
        TSheetDrawOptions options;
        options.LayoutsPerPage = perPage;
        options.CutGraphScale = perPage == 12 ? (210 - 2 * 10 - 2 * 32) / 3.0 / 2440
                                              : (210 - 2 * 13 - 30) / 2.0 / 2440;
        if (perPage <= 2) options.CutGraphScale *= 1.8;
        options.PrintGrinding = true;
        options.PrintCode = true;
        PrintedRunSource source(run, options, settings, lang);
        testresult::FakePageWindow window;
        testresult::FakePrinter printer;
        FakeServices services;
        TPageSet set(source, window, printer, services, settings);
        set.CutGraphChosen = true;
        set.SumChosen = set.SizeListChosen = set.UsageListChosen = false;
        set.LayoutsPerPage = perPage;
        set.BuildPageSet();
        ASSERT_GE(set.PageCount(), 1);
        settings.ScreenColours = false;
        Append(faults, CheckSet(set, settings,
                                std::string("forty") + std::to_string(perPage) + "_" + s.name + "_" + kLanguages[lang]));
      }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

// The cut drawings of a run at `perPage` layouts a page in language `lang`,
// at the 800 x 600 screen's page settings and the result window's scale.
struct CutDrawingPages {
  CutDrawingPages(PrintedRun& run, int perPage, int lang, bool racks = false, int offcutCorner = 0)
      : options(Options(perPage, racks, offcutCorner)), source(run, options, settings, lang),
        set(source, window, printer, services, settings) {
    set.CutGraphChosen = true;
    set.SumChosen = set.SizeListChosen = set.UsageListChosen = false;
    set.LayoutsPerPage = perPage;
    set.BuildPageSet();
  }
  static TSheetDrawOptions Options(int perPage, bool racks, int offcutCorner) {
    TSheetDrawOptions o;
    o.LayoutsPerPage = perPage;
    o.ShowRack = racks;
    o.OffcutCorner = offcutCorner;
    o.CutGraphScale = perPage == 12 ? (210 - 2 * 10 - 2 * 32) / 3.0 / 2440 : (210 - 2 * 13 - 30) / 2.0 / 2440;
    if (perPage <= 2) o.CutGraphScale *= 1.8;
    return o;
  }
  TPageSettings settings = PageSettingsFor(kScreens[0]);
  TSheetDrawOptions options;
  PrintedRunSource source;
  testresult::FakePageWindow window;
  testresult::FakePrinter printer;
  FakeServices services;
  TPageSet set;
};

// The small-piece order of a newcomer's day: 22 kinds, 91 pieces of 130 to
// 440 mm on 2440 x 1830 sheets, one kind an ellipse.
std::vector<testrun::PieceDef> SmallPieceOrder() {
  std::vector<testrun::PieceDef> pieces;
  for (int i = 0; i < 22; ++i)
    pieces.push_back({440.0 - std::round(i * 310.0 / 21), 130.0 + (i * 53) % 190, 2 + i % 5 + (i < 6 ? 1 : 0)});
  return pieces;
}

// The piece numbers among the words of a printed page (whole numbers, with
// the count of the pieces sharing one: "12x4"), each with its box;
// a word pdftotext joined from texts drawn side by side (the numbers of
// narrow neighbours) is split into them by the texts the page drew there.
std::vector<PdfWord> PrintedNumbers(const std::vector<PdfWord>& words, const TPage_Graph& page,
                                    double pageHeightPixels) {
  static const QRegularExpression number(R"(^\d+(x\d+)?$)");
  auto isNumber = [](const std::string& t) { return number.match(QString::fromStdString(t)).hasMatch(); };
  std::vector<PdfWord> out;
  for (const PdfWord& w : words) {
    // Texts drawn within the word, left to right, that make it up.
    std::vector<const TText_Cad*> parts;
    for (const TText_Cad& t : page.Texts) {
      const QPointF at(t.X, pageHeightPixels - t.Y);
      if (!t.Text.empty() && w.Text.find(t.Text) != std::string::npos && w.Box.adjusted(-2, -2, 2, 2).contains(at))
        parts.push_back(&t);
    }
    std::sort(parts.begin(), parts.end(), [](const TText_Cad* a, const TText_Cad* b) { return a->X < b->X; });
    std::string together;
    for (const TText_Cad* t : parts) together += t->Text;
    if (parts.size() < 2 || together != w.Text) {
      if (isNumber(w.Text)) out.push_back(w);
      continue;
    }
    for (const TText_Cad* t : parts)
      if (isNumber(t->Text)) out.push_back({t->Text, QRectF(t->X, pageHeightPixels - t->Y, 1, 1)});
  }
  return out;
}

// The small-piece order printed at every number of layouts a page in every
// language, from one layout run: read back from the PDF with pdftotext, each
// layout carries the number of every piece laid out on it (as many of each
// as its piece list gives a sheet; a block of pieces too small for their
// numbers once, with the count of them, "12x4"), and the pages pass the
// printed-page
// check (texts clear of the pieces' edges and of the ellipses' outlines).
TEST(PrintedPages, EverySmallPieceCarriesItsNumberAtEveryLayoutCountInEveryLanguage) {
  PrintedRun run(SmallPieceOrder(), 292, 280);
  ASSERT_GE(run.groups.size(), 2u);
  std::vector<std::string> faults;
  for (int lang = 0; lang < 3; ++lang)
    for (int perPage : {1, 2, 4, 6, 12}) {
      CutDrawingPages pages(run, perPage, lang);
      TPageSettings& settings = pages.settings;
      TPageSet& set = pages.set;
      const std::string name = "small_pieces" + std::to_string(perPage) + "_" + kLanguages[lang];
      PrintedJob job(name);
      for (int i = 0; i < set.PageCount(); ++i)
        Append(faults, CheckPage(*set.Pages[static_cast<std::size_t>(i)], i + 1, settings,
                                 name + "_p" + std::to_string(i + 1), job));
      Append(faults, job.Faults());
      const std::vector<std::vector<PdfWord>> printed = ReadPdfWords(job.Pdf());
      ASSERT_EQ(printed.size(), static_cast<std::size_t>(set.PageCount())) << name;
      const double height = settings.PageHeight * PagePixelsPerInch / 25.4;
      std::size_t group = 0;
      int numbered = 0;
      for (int i = 0; i < set.PageCount(); ++i) {
        const TPage_Graph& page = *set.Pages[static_cast<std::size_t>(i)];
        const std::vector<PdfWord> numbers = PrintedNumbers(printed[static_cast<std::size_t>(i)], page, height);
        // Each layout's sheet outline, in the order the layouts were drawn.
        for (const TRectangle_Cad& outline : page.Rectangles) {
          if (!outline.Highlight) continue;
          ASSERT_LT(group, run.groups.size()) << name;
          const TBigpeice& g = *run.groups[group++]->Sheet;
          const QRectF sheet = QRectF(QPointF(outline.Corner1.X, height - outline.Corner1.Y),
                                      QPointF(outline.Corner2.X, height - outline.Corner2.Y))
                                   .normalized();
          // On the sheet, or beside it led to its piece by a dotted leader
          // from the piece's middle, of one leg or of several that turn
          // beside the sheet.
          auto ledFrom = [&](const PdfWord& w) {
            std::vector<QLineF> legs;
            for (const TLine_Cad& l : page.Lines)
              if (l.Pen.Style == TPagePenStyle::Dot)
                legs.emplace_back(QPointF(l.StartPoint.X, height - l.StartPoint.Y),
                                  QPointF(l.EndPoint.X, height - l.EndPoint.Y));
            for (const QLineF& last : legs) {
              if (!w.Box.adjusted(-2, -2, 2, 2).contains(last.p2())) continue;
              QPointF from = last.p1();
              for (std::size_t k = 0; k < legs.size() && !sheet.contains(from); ++k) {
                auto before = std::find_if(legs.begin(), legs.end(),
                                           [&](const QLineF& l) { return QLineF(l.p2(), from).length() < 1e-6; });
                if (before == legs.end()) break;
                from = before->p1();
              }
              if (sheet.contains(from)) return true;
            }
            return false;
          };
          // Each number with the pieces it stands for: one, or those that
          // share it ("12x4": four).
          std::map<std::string, int> found;
          for (const PdfWord& w : numbers)
            if (sheet.contains(w.Box.center()) || ledFrom(w)) {
              const std::size_t x = w.Text.find('x');
              found[w.Text.substr(0, x)] += x == std::string::npos ? 1 : std::stoi(w.Text.substr(x + 1));
            }
          std::map<std::string, int> listed;
          for (const TpeiceNode* p = g.PeiceList; p; p = p->Next) {
            EXPECT_EQ(p->PerSheet * g.IdenticalSheets, p->Quantity) << name << " piece " << p->No;
            listed[std::to_string(p->No)] += p->PerSheet;
            numbered += p->Quantity;
          }
          // Piece numbers run to 22; a size or an offcut on the sheet is larger.
          for (auto it = found.begin(); it != found.end();)
            it = std::stoi(it->first) > 22 ? found.erase(it) : std::next(it);
          EXPECT_EQ(found, listed) << name << ", layout " << g.SheetNo;
        }
      }
      EXPECT_EQ(group, run.groups.size()) << name;
      EXPECT_EQ(numbered, 91) << name;
    }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

// A day's order of a small plant: a few large pieces beside many of 60 to
// 300 mm, equal pieces that lie in rows (seven 180 x 60, six 130 x 70 of
// about its size), one kind an ellipse (300 x 200).
std::vector<testrun::PieceDef> DayOrder() {
  std::vector<testrun::PieceDef> pieces{{1800, 1200, 1}, {1420, 960, 2}, {2000, 300, 2}};
  for (int i = 4; i <= 38; ++i) {
    if (i == 15) pieces.push_back({180, 60, 7});
    else if (i == 24) pieces.push_back({130, 70, 6});
    else if (i == 30) pieces.push_back({300, 200, 4});
    else pieces.push_back({300.0 - (i * 37) % 220, 60.0 + (i * 53) % 180, 2 + i % 6});
  }
  return pieces;
}

// Narrow pieces only, many of each kind, so that their blocks hold rows of
// equal pieces side by side and kinds of about one size meet.
std::vector<testrun::PieceDef> RowsOrder() {
  return {{180, 60, 28}, {130, 70, 24}, {60, 60, 30}, {240, 65, 14}, {300, 200, 6}, {90, 62, 20}};
}

// The cells of the pieces of a drawn layout in page pixels (Y down), each
// with the numbers it may carry: its order line's, or those of the customer
// entries sharing its block.
struct NumberedCell {
  QRectF Box;
  std::vector<std::string> Numbers;
  int Block;  // the placed block it belongs to
};
// `outline` is the sheet's outline as drawn (a sheet may be drawn smaller
// than the page's scale). With `racks` a number carries its rack, "38(A3)".
std::vector<NumberedCell> PieceCells(const TBigpeice& g, const TRectangle_Cad& outline, double pageHeightPixels,
                                     bool racks = false, int offcutCorner = 0) {
  std::vector<NumberedCell> cells;
  const double sx = (outline.Corner2.X - outline.Corner1.X) / g.SheetLength;
  const double sy = (outline.Corner2.Y - outline.Corner1.Y) / g.SheetWidth;
  // Offcuts at another corner than the top right mirror the layout.
  const bool mirrorX = offcutCorner == 1 || offcutCorner == 2, mirrorY = offcutCorner == 2 || offcutCorner == 3;
  auto at = [&](double x, double y) {
    if (mirrorX) x = g.SheetLength - x;
    if (mirrorY) y = g.SheetWidth - y;
    return QPointF(outline.Corner1.X + x * sx, pageHeightPixels - (outline.Corner1.Y + y * sy));
  };
  static int blocks = 0;
  for (const TBP_Line& strip : g.BestStrips)
    for (const TFill_Rectangle& r : strip.Rects) {
      if (!r.Used) break;
      const TPeice& p = r.Peice;
      int across = 0, along = 0;
      PlacedGrid(p, across, along);
      ++blocks;
      auto numbered = [racks](int no, const std::string& rack) {
        return std::to_string(no) + (racks && !rack.empty() ? "(" + rack + ")" : "");
      };
      std::vector<std::string> numbers{numbered(p.No, p.Hob)};
      for (const TCustmer_No_Node* c = p.Customers; c; c = c->Next) numbers.push_back(numbered(c->No, c->Hob));
      for (int row = 0; row < std::max(1, along); ++row)
        for (int col = 0; col < std::max(1, across); ++col) {
          const double x1 = p.PlaceX1 + col * p.PlaceLength, y1 = p.PlaceY1 + row * p.PlaceWidth;
          const double x2 = across > 1 ? x1 + p.PlaceLength : p.PlaceX2;
          const double y2 = along > 1 ? y1 + p.PlaceWidth : p.PlaceY2;
          cells.push_back({QRectF(at(x1, y1), at(x2, y2)).normalized(), numbers, blocks});
        }
    }
  return cells;
}

// What keeps the words of a printed cut drawing from reading true: a word
// that is no text drawn where it stands (texts run together, or printed
// over each other), a piece number off its own piece and not joined to one
// of them by a dotted leader (from within two pixels of the number to a
// point on the piece), a leader joining no number, a piece without its
// number, a piece number that stands so close to another word of its line
// that the two read as one, two words over each other. Piece numbers are
// the whole numbers up to `highestNumber`, each with its rack in brackets
// where racks are shown. A piece without a number is counted in the number
// of the equal pieces it lies among ("12x4": four pieces): the numbers of a
// block of equal pieces count each of its pieces once.
std::vector<std::string> WordsThatMisread(const TPageDrawing& drawing, const std::vector<PdfWord>& printed,
                                          const std::vector<NumberedCell>& cells, int highestNumber) {
  auto isNumber = [&](const std::string& t) {
    const QRegularExpressionMatch m = pdfcheck::PieceNumberPattern().match(QString::fromStdString(t));
    return m.hasMatch() && m.captured(1).toInt() <= highestNumber;
  };
  // A number without the count of the pieces sharing it, and that count.
  auto numberOf = [](const std::string& t) {
    const QRegularExpressionMatch m = pdfcheck::PieceNumberPattern().match(QString::fromStdString(t));
    return (m.captured(1) + m.captured(2)).toStdString();
  };
  auto countOf = [](const std::string& t) {
    const QRegularExpressionMatch m = pdfcheck::PieceNumberPattern().match(QString::fromStdString(t));
    return m.captured(4).isEmpty() ? 1 : m.captured(4).toInt();
  };
  auto where = [](const QRectF& b) {
    auto n = [](double v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "(" + n(b.left()) + "," + n(b.top()) + ")-(" + n(b.right()) + "," + n(b.bottom()) + ")";
  };
  std::vector<std::string> faults;
  const std::vector<MeasuredText> drawn = MeasureTexts(drawing);
  // The text each word was printed from, if any.
  std::vector<const MeasuredText*> printedFrom(printed.size(), nullptr);
  for (std::size_t i = 0; i < printed.size(); ++i) {
    const PdfWord& w = printed[i];
    for (const MeasuredText& t : drawn)
      if (t.Line.find(w.Text) != std::string::npos && t.Box.adjusted(-1, -1, 1, 1).contains(w.Box.center()))
        printedFrom[i] = &t;
    if (!printedFrom[i]) faults.push_back("'" + w.Text + "' " + where(w.Box) + " is no text drawn there");
  }
  // A number split over neighbouring cells of its run ("25", "(H5", ")x6",
  // one a cell along a row, or turned up a column) is read as one word,
  // standing where its first part stands.
  std::vector<PdfWord> words;
  std::vector<const MeasuredText*> from;
  std::vector<QPointF> anchor;
  std::vector<int> partOf(printed.size(), -1);  // the head of the number a part belongs to
  std::vector<std::string> joinedText(printed.size());
  std::vector<QRectF> joinedBox(printed.size());
  static const QRegularExpression digits(R"(^\d+$)");
  // What may follow a number's first part: the start of its rack and count.
  static const QRegularExpression begun(R"(^(\([^()]*(\)(x\d*)?)?|x\d*)$)");
  for (std::size_t i = 0; i < printed.size(); ++i) {
    if (!printedFrom[i] || !digits.match(QString::fromStdString(printed[i].Text)).hasMatch()) continue;
    const bool turned = printedFrom[i]->Turned;
    std::vector<std::size_t> parts{i};
    QRectF last = printed[i].Box, box = last;
    std::string text = printed[i].Text;
    for (bool more = true; more && pdfcheck::PieceNumberPattern().match(QString::fromStdString(text)).captured(4).isEmpty();) {
      more = false;
      for (std::size_t j = 0; j < printed.size() && !more; ++j) {
        const QRectF& b = printed[j].Box;
        if (partOf[j] >= 0 || std::find(parts.begin(), parts.end(), j) != parts.end() || !printedFrom[j] ||
            printedFrom[j]->Turned != turned)
          continue;
        // Next along its line (up the page where turned), within two bands
        // of the last part.
        const bool next = turned ? std::abs(b.left() - last.left()) < 1 && b.bottom() <= last.top() + 0.5 &&
                                       b.bottom() > last.top() - 2 * last.width()
                                 : std::abs(b.top() - last.top()) < 1 && b.left() >= last.right() - 0.5 &&
                                       b.left() < last.right() + 2 * last.height();
        const std::string joined = text + printed[j].Text;
        if (!next || !begun.match(QString::fromStdString(joined.substr(printed[i].Text.size()))).hasMatch()) continue;
        text = joined;
        parts.push_back(j);
        last = b;
        box = box.united(b);
        more = true;
      }
    }
    if (parts.size() < 2 || pdfcheck::PieceNumberPattern().match(QString::fromStdString(text)).captured(4).isEmpty())
      continue;
    for (const std::size_t j : parts) partOf[j] = static_cast<int>(i);
    joinedText[i] = text;
    joinedBox[i] = box;
  }
  for (std::size_t i = 0; i < printed.size(); ++i) {
    if (partOf[i] >= 0 && partOf[i] != static_cast<int>(i)) continue;
    PdfWord w = printed[i];
    if (partOf[i] >= 0) {
      w.Text = joinedText[i];
      w.Box = joinedBox[i];
    }
    words.push_back(w);
    from.push_back(printedFrom[i]);
    anchor.push_back(printed[i].Box.center());
  }
  // Dotted leaders: each joins a number set off its piece to that piece,
  // from a point within two pixels of the number to a point on the piece;
  // a leader that turns is drawn leg after leg, each starting where the
  // last one ended.
  TRecordingPageCanvas canvas;
  drawing.Replay(canvas);
  std::vector<std::pair<QPointF, QPointF>> leaders;
  std::vector<QLineF> legs;
  std::vector<std::size_t> legOf;  // the leader each leg belongs to
  for (const TRecordingPageCanvas::Call& c : canvas.Of("line"))
    if (c.Pen.Style == TPagePenStyle::Dot) {
      const QPointF from(c.Points[0].X, c.Points[0].Y), to(c.Points[1].X, c.Points[1].Y);
      legs.emplace_back(from, to);
      if (!leaders.empty() && QLineF(leaders.back().second, from).length() < 1e-6) leaders.back().second = to;
      else leaders.emplace_back(from, to);
      legOf.push_back(leaders.size() - 1);
    }
  // The eye follows a dotted leader only where no other runs beside it: two
  // legs of different leaders along one direction stand a millimetre apart
  // or more wherever they run side by side (over more than a number's
  // height).
  const double mm = PagePixelsPerInch / 25.4;
  for (std::size_t i = 0; i < legs.size(); ++i)
    for (std::size_t j = i + 1; j < legs.size(); ++j) {
      if (legOf[i] == legOf[j]) continue;
      const QLineF& a = legs[i];
      const QLineF& b = legs[j];
      for (const bool level : {true, false}) {
        auto across = [level](const QPointF& p) { return level ? p.y() : p.x(); };
        auto along = [level](const QPointF& p) { return level ? p.x() : p.y(); };
        if (std::abs(across(a.p1()) - across(a.p2())) > 1e-6 || std::abs(across(b.p1()) - across(b.p2())) > 1e-6)
          continue;
        const double apart = std::abs(across(a.p1()) - across(b.p1()));
        const double shared = std::min(std::max(along(a.p1()), along(a.p2())), std::max(along(b.p1()), along(b.p2()))) -
                              std::max(std::min(along(a.p1()), along(a.p2())), std::min(along(b.p1()), along(b.p2())));
        if (apart < mm && shared > 2 * mm)
          faults.push_back("leaders " + where(QRectF(a.p1(), a.p2()).normalized()) + " and " +
                           where(QRectF(b.p1(), b.p2()).normalized()) + " run " +
                           std::to_string(static_cast<int>(std::lround(apart))) + " px apart");
      }
      // Nor does one pass another, or its end, closer than that (less a
      // tenth for rounding): the eye following one may go on along the
      // other, to another piece.
      auto toLeg = [](const QPointF& p, const QLineF& l) {
        const QPointF d = l.p2() - l.p1();
        const double length = QPointF::dotProduct(d, d);
        const double t = length > 0 ? std::clamp(QPointF::dotProduct(p - l.p1(), d) / length, 0.0, 1.0) : 0.0;
        return QLineF(p, l.p1() + t * d).length();
      };
      const double nearest = a.intersects(b, nullptr) == QLineF::BoundedIntersection
                                 ? 0
                                 : std::min({toLeg(a.p1(), b), toLeg(a.p2(), b), toLeg(b.p1(), a), toLeg(b.p2(), a)});
      if (nearest < 0.9 * mm)
        faults.push_back("leaders " + where(QRectF(a.p1(), a.p2()).normalized()) + " and " +
                         where(QRectF(b.p1(), b.p2()).normalized()) + " pass " +
                         std::to_string(static_cast<int>(std::lround(nearest))) + " px apart");
    }
  // The leader that leads each number standing off the pieces to one of
  // its own: one ending within two pixels of the number, its other end on
  // one of the number's pieces. Led numbers may stand closer together than
  // those two pixels: each takes a leader of its own where the leaders can
  // be shared out so (numbers matched to leaders).
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> ways(words.size());  // (leader, piece)
  for (std::size_t wi = 0; wi < words.size(); ++wi) {
    const PdfWord& w = words[wi];
    if (!isNumber(w.Text) ||
        std::any_of(cells.begin(), cells.end(), [&](const NumberedCell& c) { return c.Box.contains(anchor[wi]); }))
      continue;
    const std::string no = numberOf(w.Text);
    for (std::size_t li = 0; li < leaders.size(); ++li)
      for (const auto& [start, end] : {leaders[li], std::pair{leaders[li].second, leaders[li].first}}) {
        if (!w.Box.adjusted(-2, -2, 2, 2).contains(start)) continue;
        const QPointF at = end;
        const auto piece = std::find_if(cells.begin(), cells.end(), [&](const NumberedCell& c) {
          return c.Box.contains(at) && std::find(c.Numbers.begin(), c.Numbers.end(), no) != c.Numbers.end();
        });
        if (piece != cells.end()) ways[wi].push_back({li, static_cast<std::size_t>(piece - cells.begin())});
      }
  }
  std::vector<std::pair<std::size_t, std::size_t>> ledBy(words.size(), {kNone, kNone});
  std::vector<std::size_t> leading(leaders.size(), kNone);  // the number each leader leads
  std::function<bool(std::size_t, std::vector<bool>&)> lead = [&](std::size_t wi, std::vector<bool>& tried) {
    for (const auto& [li, piece] : ways[wi]) {
      if (tried[li]) continue;
      tried[li] = true;
      if (leading[li] == kNone || lead(leading[li], tried)) {
        leading[li] = wi;
        ledBy[wi] = {li, piece};
        return true;
      }
    }
    return false;
  };
  for (std::size_t wi = 0; wi < words.size(); ++wi)
    if (!ways[wi].empty()) {
      std::vector<bool> tried(leaders.size(), false);
      lead(wi, tried);
    }
  std::vector<bool> leaderUsed(leaders.size(), false);
  std::vector<int> held(cells.size(), 0);
  // How many pieces the numbers a piece holds stand for.
  std::vector<int> heldCount(cells.size(), 0);
  std::vector<QRectF> heldWord(cells.size());
  for (std::size_t wi = 0; wi < words.size(); ++wi) {
    const PdfWord& w = words[wi];
    if (!isNumber(w.Text)) continue;
    const std::string no = numberOf(w.Text);
    bool own = false, onPiece = false;
    for (std::size_t i = 0; i < cells.size(); ++i)
      if (cells[i].Box.contains(anchor[wi])) {
        onPiece = true;
        ++held[i];
        heldCount[i] += countOf(w.Text);
        heldWord[i] = w.Box;
        own = own || std::find(cells[i].Numbers.begin(), cells[i].Numbers.end(), no) != cells[i].Numbers.end();
      }
    // Off every piece, a leader from the number to one of its own pieces.
    if (const auto [li, i] = ledBy[wi]; !onPiece && !own && li < leaders.size()) {
      own = leaderUsed[li] = true;
      ++held[i];
      heldCount[i] += countOf(w.Text);
      heldWord[i] = w.Box;
    }
    if (!own)
      faults.push_back("piece number '" + w.Text + "' " + where(w.Box) +
                       " stands on no piece of its own, nor is led to one");
    // Another word of its line (its band shared by half) keeps a quarter
    // of an em of the larger away: pdftotext starts a new word a tenth of an
    // em after the last character, a reader somewhat later.
    for (std::size_t vi = 0; vi < words.size(); ++vi) {
      const PdfWord& v = words[vi];
      if (vi == wi || !from[wi] || !from[vi] || from[wi]->Turned != from[vi]->Turned) continue;
      const bool turned = from[wi]->Turned;
      // A turned line runs down the page: x and y exchanged.
      auto line = [turned](const QRectF& r) {
        return turned ? QRectF(QPointF(r.top(), r.left()), QPointF(r.bottom(), r.right())) : r;
      };
      const QRectF a = line(w.Box), b = line(v.Box);
      const double shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
      const double band = std::min(a.height(), b.height());
      if (shared < band / 2) continue;
      const double em = std::max(from[wi]->Points, from[vi]->Points) * PagePixelsPerInch / 72;
      const double gap = std::max(b.left() - a.right(), a.left() - b.right());
      if (gap < 0.25 * em)
        faults.push_back("piece number '" + w.Text + "' " + where(w.Box) + " reads on into '" + v.Text + "' " +
                         where(v.Box));
    }
  }
  // Every piece carries its number once, or where it has no room for it
  // apart from the words round it, leaves it to the equal pieces it lies
  // among: its block, and those that touch it across a cut (in a row or a
  // column), which read as one block with it and carry the number.
  std::vector<std::size_t> joined(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) joined[i] = i;
  auto root = [&](std::size_t i) {
    while (joined[i] != i) i = joined[i] = joined[joined[i]];
    return i;
  };
  auto touch = [](const QRectF& a, const QRectF& b) {
    constexpr double near = 1.5;
    auto beside = [&](double aLow, double aHigh, double bLow, double bHigh, double aFrom, double aTo, double bFrom,
                      double bTo) {
      return (std::abs(aHigh - bLow) <= near || std::abs(bHigh - aLow) <= near) &&
             std::min(aTo, bTo) - std::max(aFrom, bFrom) > near;
    };
    return beside(a.left(), a.right(), b.left(), b.right(), a.top(), a.bottom(), b.top(), b.bottom()) ||
           beside(a.top(), a.bottom(), b.top(), b.bottom(), a.left(), a.right(), b.left(), b.right());
  };
  for (std::size_t i = 0; i < cells.size(); ++i)
    for (std::size_t j = i + 1; j < cells.size(); ++j)
      if (cells[i].Block == cells[j].Block || (cells[i].Numbers == cells[j].Numbers && touch(cells[i].Box, cells[j].Box)))
        joined[root(j)] = root(i);
  std::map<std::size_t, int> carried, counted, pieces;
  std::map<std::size_t, QRectF> carriedWord;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    carried[root(i)] += held[i];
    counted[root(i)] += heldCount[i];
    ++pieces[root(i)];
    if (held[i] == 1) carriedWord[root(i)] = heldWord[i];
  }
  // A piece without a number had room for it: the block's printed number,
  // upright or turned, in its middle with a fifth of its line's height
  // clear round it, a space (half an em, the gap the drawing keeps between
  // numbers) from every word of its line.
  auto room = [&](const QRectF& cell, const QRectF& word) {
    const double length = std::max(word.width(), word.height()), band = std::min(word.width(), word.height());
    for (const bool turned : {false, true}) {
      const double w = turned ? band : length, h = turned ? length : band, clear = 0.4 * length;
      if (w + clear > cell.width() || h + clear > cell.height()) continue;
      const QRectF at(cell.center().x() - w / 2, cell.center().y() - h / 2, w, h);
      auto line = [turned](const QRectF& r) {
        return turned ? QRectF(QPointF(r.top(), r.left()), QPointF(r.bottom(), r.right())) : r;
      };
      if (std::none_of(words.begin(), words.end(), [&](const PdfWord& v) {
            const QRectF a = line(at), b = line(v.Box);
            const double shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
            const double gap = std::max(b.left() - a.right(), a.left() - b.right());
            return at.intersects(v.Box) || (shared >= std::min(a.height(), b.height()) / 2 && gap < 0.5 * band);
          }))
        return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::size_t r = root(i);
    if (held[i] > 1)
      faults.push_back("the piece " + where(cells[i].Box) + " of number " + cells[i].Numbers.front() + " carries " +
                       std::to_string(held[i]) + " numbers");
    else if (held[i] == 0 && carried[r] == 0)
      faults.push_back("the piece " + where(cells[i].Box) + " of number " + cells[i].Numbers.front() +
                       " carries no number, nor do the equal pieces it lies among");
    else if (held[i] == 0 && counted[r] < pieces[r])
      faults.push_back("the piece " + where(cells[i].Box) + " of number " + cells[i].Numbers.front() +
                       " carries no number, and the numbers of the equal pieces it lies among count " +
                       std::to_string(counted[r]) + " of their " + std::to_string(pieces[r]) + " pieces");
    else if (held[i] == 0 && room(cells[i].Box, carriedWord[r]))
      faults.push_back("the piece " + where(cells[i].Box) + " of number " + cells[i].Numbers.front() +
                       " carries no number though it has room for it");
  }
  for (const auto& [r, n] : counted)
    if (n > pieces[r])
      faults.push_back("the numbers of the equal pieces round " + where(cells[r].Box) + " (number " +
                       cells[r].Numbers.front() + ") count " + std::to_string(n) + " pieces, " +
                       std::to_string(pieces[r]) + " lie there");
  // A leader passes no word: the word would be read as struck through, or
  // the leader as leading to it.
  for (const QLineF& leg : legs)
    for (const PdfWord& w : words) {
      const QRectF middle = w.Box.adjusted(1, 1, -1, -1);
      const int steps = static_cast<int>(std::ceil(2 * leg.length())) + 1;
      for (int k = 0; k <= steps; ++k)
        if (middle.contains(leg.pointAt(static_cast<double>(k) / steps))) {
          faults.push_back("a leader " + where(QRectF(leg.p1(), leg.p2()).normalized()) + " passes through '" +
                           w.Text + "' " + where(w.Box));
          break;
        }
    }
  for (std::size_t li = 0; li < leaders.size(); ++li)
    if (!leaderUsed[li])
      faults.push_back("a leader " + where(QRectF(leaders[li].first, leaders[li].second).normalized()) +
                       " joins no number to its piece");
  // Over each other: their middles (the box less a fifth of its height
  // round, less the side bearings) meet.
  auto ink = [](const QRectF& b) {
    const double v = std::min(b.height(), b.width()) * 0.2;
    const double h = std::min(0.75, b.width() / 4);
    return b.adjusted(h, v, -h, -v);
  };
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t j = i + 1; j < words.size(); ++j)
      if (ink(words[i].Box).intersects(ink(words[j].Box)))
        faults.push_back("'" + words[i].Text + "' " + where(words[i].Box) + " over '" + words[j].Text + "' " +
                         where(words[j].Box));
  return faults;
}

// Prints the cut drawings of `run` at `perPage` layouts a page in language
// `lang` (with racks shown where `racks` is set) and reads every word back:
// what keeps a piece number from reading as itself, each fault led by the
// page's name; with `lines`, also each text across a line of the drawing
// (the printed-page check); with `offcutCorner`, the layouts mirrored so
// that their offcuts lie at that corner.
std::vector<std::string> MisreadNumbers(PrintedRun& run, const std::string& orderName, int perPage, int lang,
                                        bool racks = false, bool lines = false, int offcutCorner = 0) {
  std::vector<std::string> faults;
  CutDrawingPages pages(run, perPage, lang, racks, offcutCorner);
  const TPageSettings& settings = pages.settings;
  TPageSet& set = pages.set;
  const std::string name = "numbers_" + orderName + std::to_string(perPage) + "_" + kLanguages[lang];
  PrintedJob job(name);
  std::vector<TPageDrawing> drawings;
  for (int i = 0; i < set.PageCount(); ++i) {
    TPage_Graph& page = *set.Pages[static_cast<std::size_t>(i)];
    TPageDrawing drawing;
    drawing.PageWidth = settings.PageWidth;
    drawing.PageHeight = settings.PageHeight;
    page.DrawControl = &drawing;
    page.Render(i + 1, settings);
    page.DrawControl = nullptr;
    PageRules rules;
    rules.ClearOfLines = false;
    rules.ClearOfLayoutLines = true;
    job.Add(drawing, name + "_p" + std::to_string(i + 1), rules);
    drawings.push_back(drawing);
  }
  const std::vector<std::string> printedFaults = job.Faults();  // prints the PDF
  if (lines) Append(faults, printedFaults);
  const std::vector<std::vector<PdfWord>> printed = ReadPdfWords(job.Pdf());
  if (printed.size() != drawings.size()) return {name + ": " + std::to_string(printed.size()) + " pages read back"};
  const double height = settings.PageHeight * PagePixelsPerInch / 25.4;
  int highest = 0;
  for (const TpeiceNode* n = run.order; n; n = n->Next) highest = std::max(highest, n->No);
  // The page each layout stands on: where it was drawn last.
  std::vector<const TPage_Graph*> pageOf(run.groups.size(), nullptr);
  for (const auto& [page, group] : pages.source.drawn) pageOf[static_cast<std::size_t>(group)] = page;
  std::size_t outlines = 0;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    // Its layouts in the order they were drawn, as their outlines are.
    std::vector<int> groups;
    for (std::size_t g = 0; g < pageOf.size(); ++g)
      if (pageOf[g] == set.Pages[i].get()) groups.push_back(static_cast<int>(g));
    std::vector<NumberedCell> cells;
    std::size_t k = 0;
    for (const TRectangle_Cad& outline : set.Pages[i]->Rectangles)
      if (outline.Highlight && k < groups.size()) {
        ++outlines;
        for (const NumberedCell& c :
             PieceCells(*run.groups[static_cast<std::size_t>(groups[k++])]->Sheet, outline, height, racks,
                        pages.options.OffcutCorner))
          cells.push_back(c);
      }
    for (const std::string& f : WordsThatMisread(drawings[i], printed[i], cells, highest))
      faults.push_back(name + "_p" + std::to_string(i + 1) + ": " + f);
  }
  if (outlines != run.groups.size())
    faults.push_back(name + ": " + std::to_string(outlines) + " of " + std::to_string(run.groups.size()) +
                     " layouts printed");
  return faults;
}

// Orders of small pieces beside large ones and of narrow pieces in rows,
// printed at every number of layouts a page in every language and read back
// word by word: every piece number reads as itself on its own piece, or,
// where its piece has no room for it apart from its neighbours' (tiny pieces
// of several kinds side by side at 6 and 12 a page), beside it in free room
// with a dotted leader to that piece; none across a line of the drawing.
// One order in one language a test, so that each keeps within a test's time
// under the sanitizers' slower build.
struct NumberedOrder {
  const char* name;
  std::vector<testrun::PieceDef> (*pieces)();
};

const NumberedOrder kNumberedOrders[] = {{"day", DayOrder}, {"rows", RowsOrder}};

class EveryLayoutCount : public ::testing::TestWithParam<std::tuple<NumberedOrder, int>> {};

TEST_P(EveryLayoutCount, EveryPieceNumberReadsAsItselfAtEveryLayoutCountInEveryLanguage) {
  const auto& [order, lang] = GetParam();
  PrintedRun run(order.pieces(), 300, 200);
  ASSERT_GE(run.groups.size(), 1u) << order.name;
  std::vector<std::string> faults;
  for (int perPage : {1, 2, 4, 6, 12}) Append(faults, MisreadNumbers(run, order.name, perPage, lang, false, true));
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

INSTANTIATE_TEST_SUITE_P(PrintedPages, EveryLayoutCount,
                         ::testing::Combine(::testing::ValuesIn(kNumberedOrders), ::testing::Range(0, 3)),
                         [](const ::testing::TestParamInfo<std::tuple<NumberedOrder, int>>& i) {
                           return std::string(std::get<0>(i.param).name) + "_" + kLanguages[std::get<1>(i.param)];
                         });

// Tiny pieces of many kinds, one or two of each, `smallest` to `smallest` +
// `span` mm (60 to 120 by default): the sheets fill with narrow strips of
// pieces too small for their numbers, whose leaders must find their way
// out between the neighbouring strips; where the span is short, many kinds
// share a size and lie in rows and blocks. Their sizes end in .5, so that
// no size reads like a piece number.
std::vector<testrun::PieceDef> TinyKindsOrder(int kinds, double smallest = 60, int span = 60) {
  std::vector<testrun::PieceDef> pieces;
  for (int i = 0; i < kinds; ++i)
    pieces.push_back({smallest + 0.5 + (i * 37) % span, smallest + 0.5 + (i * 53) % span, 1 + i % 2});
  return pieces;
}

// A newcomer's order of the kind that crowds a drawing: long narrow strips
// of one kind lying side by side (30 to 60 mm wide), rows of tiny equal
// squares, and large panes beside them.
std::vector<testrun::PieceDef> StripsOrder() {
  return {{1980, 30, 9}, {1850, 45, 8}, {1620, 60, 7}, {1500, 35, 10}, {980, 50, 12}, {760, 40, 14},
          {600, 32, 16}, {60, 60, 36}, {45, 45, 40}, {80, 80, 20},  {1800, 1200, 2}, {1500, 1000, 3},
          {1200, 900, 2}, {700, 500, 6}};
}

// Long strips of 20 to 70 mm, some too narrow for a number each, so that
// blocks of them share one, with two panes: sheets with room beside the
// blocks for their numbers led out.
std::vector<testrun::PieceDef> NarrowStripsOrder() {
  return {{1980, 20, 10}, {1900, 25, 9}, {1700, 55, 8}, {1500, 65, 7}, {1200, 70, 10},
          {1750, 22, 12}, {800, 28, 15}, {1100, 45, 6}, {1800, 1200, 1}, {600, 400, 4}};
}

// A newcomer's order of 35 kinds and about 225 pieces: a few large panes,
// pieces of 100 to 300 mm, and rows of equal 45 and 60 mm squares, seven to
// ten of a kind, whose numbers with their racks ("33(A7)x7") are longer than
// a square and are shared by the row.
std::vector<testrun::PieceDef> RackRowsOrder() {
  std::vector<testrun::PieceDef> pieces{{1800, 1200, 1}, {1420, 960, 2}, {2000, 300, 2}};
  for (int i = 4; i <= 35; ++i) {
    if (i % 3 == 0) pieces.push_back({45, 45, i == 33 ? 7 : 6 + i % 5});
    else if (i % 3 == 1) pieces.push_back({60, 60, i == 13 ? 10 : 7 + i % 4});
    else pieces.push_back({300.0 - (i * 37) % 200, 100.0 + (i * 53) % 150, 3 + i % 4});
  }
  return pieces;
}

// Where the room round the pieces is scarce, every number still reads as
// itself: sheets of tiny pieces of 50, 120 and 400 kinds at every number of
// layouts a page, and numbers with their racks ("38(A3)") where those longer
// texts crowd at 4 and 6 a page, and newcomers' orders of narrow strips
// side by side, also mirrored for offcuts at another corner, in every
// language. Where `lines` is set a number stands
// across no line of the drawing where free room beside its piece could take
// it led out (a line through a digit makes it read as another number).
struct CrowdedCase {
  const char* name;
  std::vector<testrun::PieceDef> (*pieces)();
  std::vector<int> perPage;
  bool racks;
  bool lines;
  int offcutCorner = 0;  // offcuts top right; else the layouts mirrored
};

const CrowdedCase kCrowdedCases[] = {
    {"tiny50", [] { return TinyKindsOrder(50); }, {1, 2, 4, 6, 12}, false, true},
    {"tiny120", [] { return TinyKindsOrder(120); }, {1, 2, 4, 6, 12}, false, true},
    // The heaviest orders in two tests each, so that each keeps within a
    // test's time under the sanitizers.
    {"tiny400", [] { return TinyKindsOrder(400); }, {1, 2, 4}, false, true},
    {"tiny400_dense", [] { return TinyKindsOrder(400); }, {6, 12}, false, true},
    // Rows and blocks of equal pieces too narrow for their numbers apart.
    {"small40", [] { return TinyKindsOrder(300, 40, 20); }, {1}, false, true},
    {"small40_four", [] { return TinyKindsOrder(300, 40, 20); }, {4}, false, true},
    {"racks", [] { return DayOrder(); }, {4, 6}, true, true},
    // Strips side by side, tiny squares in rows, large panes, racks shown.
    {"strips", [] { return StripsOrder(); }, {1, 2, 4, 6, 12}, true, true},
    // Blocks of strips sharing a number, and the strips without racks,
    // mirrored: offcuts bottom left.
    {"narrow", [] { return NarrowStripsOrder(); }, {1, 2, 4, 6, 12}, false, true},
    {"strips_mirrored", [] { return StripsOrder(); }, {1, 2, 4, 6, 12}, false, true, 2},
};

// One order in one language a test, so that each keeps within a test's time
// under the sanitizers' slower build.
class CrowdedSheets : public ::testing::TestWithParam<std::tuple<CrowdedCase, int>> {};

TEST_P(CrowdedSheets, EveryPieceNumberReadsAsItselfOnCrowdedSheetsAndWithRacks) {
  const auto& [c, lang] = GetParam();
  const std::string name = std::string(c.name) + "_";
  std::vector<std::string> faults;
  PrintedRun run(c.pieces(), 300, 200, c.racks);
  ASSERT_GE(run.groups.size(), 1u) << c.name;
  for (int perPage : c.perPage)
    Append(faults, MisreadNumbers(run, name, perPage, lang, c.racks, c.lines, c.offcutCorner));
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

INSTANTIATE_TEST_SUITE_P(PrintedPages, CrowdedSheets,
                         ::testing::Combine(::testing::ValuesIn(kCrowdedCases), ::testing::Range(0, 3)),
                         [](const ::testing::TestParamInfo<std::tuple<CrowdedCase, int>>& i) {
                           return std::string(std::get<0>(i.param).name) + "_" + kLanguages[std::get<1>(i.param)];
                         });

// The rows of 45 and 60 mm squares with racks shown, at every number of
// layouts a page in every language: each shared number reads as itself,
// racks and count included, and stands across no cut line where free room
// could take it led out; and no layout is sent to a page of its own for a
// number across its lines, so that 12 a page prints no more pages than 4.
class RackedRows : public ::testing::TestWithParam<int> {};

TEST_P(RackedRows, SharedNumbersWithRacksStandOffTheCutLinesAtEveryLayoutCount) {
  const int lang = GetParam();
  PrintedRun run(RackRowsOrder(), 300, 200, true);
  ASSERT_GE(run.groups.size(), 2u);
  std::vector<std::string> faults;
  for (int perPage : {1, 2, 4, 6, 12}) Append(faults, MisreadNumbers(run, "rack_rows_", perPage, lang, true, true));
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
  const int four = CutDrawingPages(run, 4, lang, true).set.PageCount();
  const int twelve = CutDrawingPages(run, 12, lang, true).set.PageCount();
  EXPECT_LE(twelve, four) << "pages at 12 a page, against 4 a page";
}

INSTANTIATE_TEST_SUITE_P(PrintedPages, RackedRows, ::testing::Range(0, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kLanguages[i.param]); });

// The same order as entered, each line its own number and rack: the lines
// of one size share the blocks laid out for that size, each numbering a run
// of their cells ("33(F5)x7", then "13(C2)x10"). Every piece is named by
// its own line's number, once, the runs' counts adding up to the block's
// pieces; no number runs into or over another word, one led out leads to a
// piece of its own, and none stands across a cut line where free room could
// take it: a run's number without such room is split over neighbouring
// cells of the run ("25", "(H5", ")x6"), no line through a character. At
// every number of layouts a page in every language, and 12 a page prints
// no more pages than 4.
TEST_P(RackedRows, EachLinesSharedNumberNamesEveryPieceOfItsRunAtEveryLayoutCount) {
  const int lang = GetParam();
  PrintedRun run(PrintedRun::AsEntered{}, RackRowsOrder());
  ASSERT_GE(run.groups.size(), 2u);
  std::vector<std::string> faults;
  for (int perPage : {1, 2, 4, 6, 12}) Append(faults, MisreadNumbers(run, "rack_lines_", perPage, lang, true, true));
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
  const int four = CutDrawingPages(run, 4, lang, true).set.PageCount();
  const int twelve = CutDrawingPages(run, 12, lang, true).set.PageCount();
  EXPECT_LE(twelve, four) << "pages at 12 a page, against 4 a page";
}

// Where pieces of many kinds are so small (10 and 25 mm) that a number finds
// no place apart from its neighbours' at all, nothing prints that reads as
// another number: no number runs into another word, none stands over one.
// Such a piece may go without its number there; the tests above hold every
// piece to its number where there is room.
class RoomRunsOut : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(RoomRunsOut, NoNumberReadsAsAnotherWhereRoomRunsOut) {
  const auto [smallest, lang] = GetParam();
  std::vector<std::string> faults;
  PrintedRun run(TinyKindsOrder(300, smallest, 20), 300, 200);
  for (const std::string& f : MisreadNumbers(run, "room_runs_out" + std::to_string(smallest) + "_", 1, lang))
    if (f.find(" reads on into ") != std::string::npos || f.find("' over '") != std::string::npos ||
        f.find(" is no text drawn there") != std::string::npos)
      faults.push_back(f);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

INSTANTIATE_TEST_SUITE_P(PrintedPages, RoomRunsOut,
                         ::testing::Combine(::testing::Values(10, 25), ::testing::Range(0, 3)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& i) {
                           return std::to_string(std::get<0>(i.param)) + "mm_" + kLanguages[std::get<1>(i.param)];
                         });

// A sheet holding a hundred piece kinds (60 to 160 mm): its
// piece list beside the layout at one and at two a page is longer than the
// page holds at the smallest size. It ends above the page number, or the
// header of the layout below, in "...(+n)", the count left out, as at the
// other counts: no entry runs over the next layout's list or off the page.
TEST(PrintedPages, APieceListLongerThanItsPageAtOneAndTwoAPage) {
  PrintedRun run(TinyKindsOrder(100, 60, 100), 300, 200);
  std::vector<std::string> faults;
  for (int lang = 0; lang < 3; ++lang)
    for (int perPage : {1, 2}) {
      CutDrawingPages pages(run, perPage, lang);
      pages.settings.ScreenColours = false;
      Append(faults, CheckSet(pages.set, pages.settings,
                              "long_list" + std::to_string(perPage) + "_" + kLanguages[lang]));
      bool cut = false;
      for (const TText_Cad& t : pages.set.Pages.front()->Texts) cut = cut || t.Text.rfind("...(+", 0) == 0;
      EXPECT_TRUE(cut) << perPage << " " << kLanguages[lang];
    }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

// The printed-page check judges a cut drawing's texts against the outlines
// of special shapes as against straight lines: a text across an ellipse (as
// drawn whole and as drawn in segments when turned) or an arc is a fault, a
// text clear inside or beside one is not.
TEST(PrintedPdfCheck, TextsAcrossSpecialShapeOutlinesAreFaults) {
  struct Case {
    const char* name;
    const char* shape;  // "ellipse", "turned ellipse", "arc"
    double textX, textY;  // mm, the text's corner
    bool fault;
  };
  // Every shape round (100, 150) mm, 40 mm across and 20 mm high.
  const Case cases[] = {
      {"across an ellipse", "ellipse", 78, 152, true},      {"inside an ellipse", "ellipse", 95, 152, false},
      {"across a turned ellipse", "turned ellipse", 78, 152, true},
      {"inside a turned ellipse", "turned ellipse", 95, 152, false},
      {"across an arc", "arc", 95, 171, true},               {"beside an arc", "arc", 95, 178, false},
  };
  TPageSettings settings;
  settings.ScreenColours = false;
  PrintedJob job("shape_outline_check");
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    TPage_Graph page;
    page.PageKind = PageKindCutGraph;
    auto px = [](double x, double y) {
      MmToScreenPixels(x, y);
      return TPoint_Cad{x, y};
    };
    TPageFont font;
    font.Name = settings.FontName;
    font.Size = 10;
    const TPoint_Cad at = px(k.textX, k.textY);
    page.AddText("赵六540", font, at.X, at.Y, 0, settings.PageTextBoxX, settings.PageTextBoxY);
    if (std::string(k.shape) == "arc") {
      TArc_Cad a;
      a.Centre = px(100, 150);
      a.Radius = a.Centre.X - px(80, 150).X;
      a.StartPoint = px(120, 150);
      a.MidPoint = px(100, 170);
      a.EndPoint = px(80, 150);
      a.StartAngle = 0;
      a.EndAngle = 180;
      page.AddArc(a);
    } else {
      TEllipseCad e;
      e.Centre = px(100, 150);
      e.Corner1 = px(80, 140);
      e.Corner2 = px(120, 160);
      e.AxisX = 40;
      e.AxisY = 20;
      e.EndAngle = 360;
      e.Full = true;
      e.Unrotated = std::string(k.shape) == "ellipse";
      e.Brush = PageHollowBrush;
      if (!e.Unrotated)
        for (int n = 0; n < 360; n += 5) {
          const double a0 = n * std::numbers::pi / 180, a1 = (n + 5) * std::numbers::pi / 180;
          TLine_Data_Cad seg;
          seg.StartPoint = px(100 + 20 * std::cos(a0), 150 + 10 * std::sin(a0));
          seg.EndPoint = px(100 + 20 * std::cos(a1), 150 + 10 * std::sin(a1));
          e.Segments.push_back(seg);
        }
      page.AddEllipse(e);
    }
    labels.push_back(std::string("shape") + std::to_string(i));
    const std::vector<std::string> own = CheckPage(page, 1, settings, labels.back(), job);
    EXPECT_TRUE(own.empty()) << k.name << ": " << Joined(own);
  }
  const std::vector<std::string> faults = job.Faults();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    bool crossed = false;
    for (const std::string& f : faults)
      crossed = crossed || (f.rfind(labels[i] + " ", 0) == 0 && f.find("crosses a line") != std::string::npos);
    EXPECT_EQ(crossed, cases[i].fault) << cases[i].name << "\n" << Joined(faults);
  }
}

// A small layout with racks and codes, one sheet drawn alone at 1 and at 4 a
// page at the scales the sheet drawing's own tests use.
TEST(PrintedPages, SmallLayoutWithRacksAtOneAndFourAPage) {
  std::vector<std::string> faults;
  PrintedJob job("small_cut");
  for (int perPage : {1, 4}) {
    testresult::SmallResult r = testresult::SmallRackLayout();
    const TSheetDrawOptions o = testresult::SmallRackOptions(perPage);
    TPage_Graph page;
    page.PageKind = PageKindCutGraph;
    TSheetDrawContext c = r.Context();
    DrawSheetLayout(*r.sheet->Sheet, page, 8, perPage == 1 ? 160 : 178, o, c);
    r.page.ScreenColours = false;
    Append(faults, CheckPage(page, 1, r.page, "small_cut" + std::to_string(perPage), job));
  }
  Append(faults, job.Faults());
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

// One sheet holding eighteen piece kinds: a piece list longer than the room
// above the layout at 4, 6 and 12 a page.
TEST(PrintedPages, ALayoutOfManyPieceKindsAtFourSixAndTwelveAPage) {
  std::vector<std::string> faults;
  std::vector<testrun::PieceDef> pieces;
  for (int i = 0; i < 18; ++i) pieces.push_back({302.0 + 20 * i, 252, 1});
  PrintedJob job("many_kinds_cut");
  for (int perPage : {4, 6, 12}) {
    testresult::SmallResult r(pieces, {2440, 1830, 1, 10, "5F白玻"});
    TSheetDrawOptions o;
    o.LayoutsPerPage = perPage;
    o.PatternCount = 1;
    o.CutGraphScale = perPage == 12 ? (210 - 2 * 10 - 2 * 32) / 3.0 / 2440 : (210 - 2 * 13 - 30) / 2.0 / 2440;
    o.PrintGrinding = true;
    o.DisplayRemainMinLength = o.DisplayRemainMinWidth = 100;
    TPage_Graph page;
    page.PageKind = PageKindCutGraph;
    TSheetDrawContext c = r.Context();
    // The upper left slot under another one's layout.
    const TLayoutSlot first = *LayoutSlot(perPage, 1), below = *LayoutSlot(perPage, perPage == 12 ? 4 : 3);
    DrawSheetLayout(*r.sheet->Sheet, page, first.X, first.Y, o, c);
    DrawSheetLayout(*r.sheet->Sheet, page, below.X, below.Y, o, c);
    r.page.ScreenColours = false;
    Append(faults, CheckPage(page, 1, r.page, "many_kinds_cut" + std::to_string(perPage), job));
  }
  Append(faults, job.Faults());
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

// ---------------------------------------------------------------------------
// Input printout

class PrintedInputPrintout : public ::testing::Test {
 protected:
  using Fields = std::vector<std::pair<const char*, TFieldValue>>;
  void SetUp() override {
    app.services = &services;
    app.workFolder = tmp.path();
    testresult::LoadLanguage(app.Language);
    ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
    o.MakeStockNodePool();
    // A 22-character work sheet name, a long note, long sizes and values.
    app.SheetHeader.SheetName = "华东玻璃工程有限公司二零二六年十二月订单";
    app.SheetHeader.SheetNote = "样板工程幕墙玻璃第三批次加急";
    app.SheetHeader.ProductionDate = "2026-12-01";
    app.SheetHeader.DefaultGridL = 2.25;
    app.SheetHeader.BreakDistance = 1250.5;
    app.DisplaySettings.PrintShapeData = true;
    app.DisplaySettings.PrintGrinding = true;
    for (int i = 1; i <= 3; ++i)
      AddRow(m.ADOMetalTable, {{"No", std::int64_t{i}}, {"Type", std::string("12mm超白钢化镀膜玻璃")},
                               {"ThickNess", 12.0}, {"Length", 3300.25 + i}, {"Width", 2140.75},
                               {"Quantity", std::int64_t{10000}}, {"TX1", 12.75}, {"TX2", 12.75},
                               {"TY1", 12.75}, {"TY2", 12.75}, {"Selected", std::int64_t{1}}});
    for (int i = 1; i <= 45; ++i)
      AddRow(m.ADOUsePeiceTable,
             {{"No", std::int64_t{i}}, {"Length", 1234.56 + i}, {"Width", 987.65 + i},
              {"Quantity", std::int64_t{1000 + i}}, {"Custmer", std::string("华东玻璃工程有限公司")},
              {"Shape", std::string("矩形中弧")}, {"Grid_L", 2.25}, {"Grid_W", 2.25},
              {"Remark", std::string("加急钢化")}, {"Selected", std::int64_t{1}}});
  }
  static void AddRow(TDataSet& t, const Fields& fields) {
    t.Last();
    ASSERT_TRUE(t.Append());
    ASSERT_TRUE(t.Edit());
    for (const auto& [name, value] : fields) ASSERT_TRUE(t.SetValue(name, value)) << name;
    ASSERT_TRUE(t.Post()) << t.LastError();
  }

  TempFolder tmp;
  FakeServices services;
  TApplication app;
  TUse_Module m{app, nullptr};
  TOperater o{app, m, nullptr};
};

TEST_F(PrintedInputPrintout, EveryPageInEveryLanguageAtEveryScreenSize) {
  std::vector<std::string> faults;
  for (const Screen& s : kScreens)
    for (int lang = 0; lang < 3; ++lang) {
      app.PageSettings = PageSettingsFor(s);
      app.LanguageIndex = lang;
      std::vector<std::unique_ptr<TPage_Graph>> pages;
      TInputPrintout printout(app, o, [&pages](std::unique_ptr<TPage_Graph>& p) {
        pages.push_back(std::move(p));
      });
      ASSERT_TRUE(printout.Build());
      ASSERT_GE(pages.size(), 2u);
      PrintedJob job(std::string("input_") + s.name + "_" + kLanguages[lang]);
      // A Chinese printout has Chinese column captions.
      if (lang < 2)
        for (const TText_Cad& t : pages[0]->Texts)
          for (const char* english : {"Custmer", "Shape", "Grid_L", "Grid_W"})
            EXPECT_NE(t.Text, english) << s.name << " " << kLanguages[lang];
      for (std::size_t i = 0; i < pages.size(); ++i) {
        Append(faults, CheckPage(*pages[i], static_cast<int>(i) + 1, app.PageSettings,
                                 std::string("input_") + s.name + "_" + kLanguages[lang] + "_p" +
                                     std::to_string(i + 1),
                                 job));
      }
      Append(faults, job.Faults());
    }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

// ---------------------------------------------------------------------------
// Label sheets

// Labels of the run's order on A4 label stock at the sample label's settings,
// and on small paper with larger text: no page number on a label sheet.
TEST(PrintedPages, LabelSheets) {
  std::vector<std::string> faults;
  PrintedRun run;
  struct Stock {
    const char* name;
    TLabelLayoutTexts texts;
  };
  TLabelLayoutTexts small;
  small.PaperWidth = "100";
  small.PaperHeight = "150";
  small.LabelWidth = "45";
  small.LabelHeight = "25";
  small.LabelGapX = "5";
  small.LabelGapY = "5";
  small.TextSize = "40";
  for (const Stock& stock : {Stock{"a4", TLabelLayoutTexts{}}, Stock{"small", small}})
    for (const Screen& s : kScreens) {
      TLabel_Cad layout;
      layout.ReadDialog(stock.texts);
      layout.ComputeLayout();
      TPageSettings settings = PageSettingsFor(s);
      // Laid out within the printable area of the printer the sheets go to.
      QtPagePrinter printer;
      printer.Printer().setOutputFormat(QPrinter::PdfFormat);
      TLabelPages labels = TLabel_Pages::Build(layout, run.order, 0, 0, 0, settings.PageTextBoxX,
                                               settings.PageTextBoxY, printer.UnprintableBorder());
      ASSERT_TRUE(labels.Error.empty()) << labels.Error;
      ASSERT_FALSE(labels.Pages.empty());
      PrintedJob job(std::string("labels_") + stock.name + "_" + s.name);
      for (std::size_t i = 0; i < labels.Pages.size(); ++i) {
        TPage_Graph& page = *labels.Pages[i];
        const std::size_t texts = page.Texts.size();
        Append(faults, CheckPage(page, static_cast<int>(i) + 1, settings,
                                 std::string("labels_") + stock.name + "_" + s.name + "_p" +
                                     std::to_string(i + 1),
                                 job, labels.PaperWidth, labels.PaperHeight));
        EXPECT_EQ(page.Texts.size(), texts) << "a label sheet carries no page number";
      }
      Append(faults, job.Faults());
    }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

}  // namespace
}  // namespace vetrix::test
