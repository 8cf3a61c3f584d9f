/*
 * Tests TWorkSheetCommands, which turns New, Open, Save, Save As and Exit into questions, file
 * dialogs and calls on a TWorkSheetIo. FakeIo records clears, the paths written and read, the
 * caption and the result button, and can be made to fail a write or a read. FakeServices takes
 * scripted answers for yes/no/cancel questions and file dialogs and records what was asked. Each
 * Fixture builds a fresh command object over its own state, modified flag, column and language
 * table, so a test sets those fields, runs a command and reads its verdict and records back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/TempFolder.h"
#include "platform/Language.h"
#include "orderdata/WorkSheetCommands.h"
#include "common/FakeServices.h"

namespace vetrix {
namespace {

// Records what the commands asked of the window and the file.
class FakeIo : public TWorkSheetIo {
 public:
  // Counting calls lets a test tell whether New went as far as clearing the sheet.
  void ClearWorkSheet() override { ++clears; }
  std::string SheetName() const override { return name; }
  // A failing write records no path, so `written` counts only saves that succeeded.
  bool WriteWorkSheet(const std::string& path, std::string* error) override {
    if (failWrite) {
      *error = writeError;
      return false;
    }
    written.push_back(path);
    // A real file is written so that a later open of the same path finds it on disk.
    std::ofstream(path) << "sheet";
    return true;
  }
  // The error text is never filled here, so a refused read gives no message of the io's own.
  bool ReadWorkSheet(const std::string& path, std::string*) override {
    read.push_back(path);
    return readOk;
  }
  void SheetNameChanged(const std::string& baseName) override { caption = baseName; }
  void ResultExistsChanged(bool exists) override { resultButton = exists; }

  std::string name = "A1";
  bool failWrite = false, readOk = true, resultButton = false;
  std::string writeError = "写入失败";  // empty: the operator declined the save
  int clears = 0;
  std::vector<std::string> written, read;
  // Starts as "?" so a caption set to "" by New can be told from one never set.
  std::string caption = "?";
};

struct Fixture {
  // The tests expect the first text column after the key, such as "退出" and "要保存吗". Save As shows
  // "另存为..." with the dots added by the commands.
  Fixture() { language.LoadLines({"*766*x*另存为*另存為*Save as*", "*767*x*要保存吗*要保存嗎*Save?*",
                                  "*768*x*退出*退出*Exit*"}); }
  FakeServices fake;
  TLanguageTable language;
  int column = 0;
  TWorkSheetState state;
  FakeIo io;
  bool modified = false;
  // Declared last because members are built in declaration order and the commands hold the members
  // above by reference.
  TWorkSheetCommands cmd{fake, language, column, state, modified, io};
};

TEST(WorkSheetCommands, ExitQuestionCanKeepTheProgramOpen) {
  test::TempFolder tmp;
  const std::string path = (tmp / "a.wst").string();
  struct Case {
    const char* what;
    bool modified, saved;
    bool hasPath;
    int answer;                   // to the question
    bool dialogChoosesFile;       // the save dialog's answer
    bool writeFails;
    bool mayEnd;                  // CloseWithPrompt's verdict
    int questions;                // questions asked
    int writes;                   // files written
  };
  const Case cases[] = {
      {"unmodified ends without a question", false, false, false, 1, false, false, true, 0, 0},
      {"saved without a path ends without a question", true, true, false, 1, false, false, true, 0, 0},
      {"No ends", true, false, false, 0, false, false, true, 1, 0},
      {"Cancel keeps it open", true, false, false, -1, false, false, false, 1, 0},
      {"Yes and a chosen file ends", true, false, false, 1, true, false, true, 1, 1},
      {"Yes and a cancelled dialog keeps it open", true, false, false, 1, false, false, false, 1, 0},
      {"Yes and a failed save keeps it open", true, false, false, 1, true, true, false, 1, 0},
      {"with a path, Yes saves there", true, true, true, 1, false, false, true, 1, 1},
      {"with a path, Cancel keeps it open", true, true, true, -1, false, false, false, 1, 0},
      {"with a path, a failed save keeps it open", true, true, true, 1, false, true, false, 1, 0},
  };
  // Each case gets a fresh Fixture, so no scripted answer or record carries over from the case
  // before.
  for (const auto& c : cases) {
    Fixture f;
    f.modified = c.modified;
    f.state.Saved = c.saved;
    if (c.hasPath) f.state.FilePath = path;
    // Answers are 1 for Yes, 0 for No and -1 for Cancel; "Cancel keeps it open" passes -1 and
    // expects false.
    f.fake.yesNoCancelAnswers = {c.answer};
    // With no file answer queued the save dialog counts as cancelled, as in "Yes and a cancelled
    // dialog keeps it open".
    if (c.dialogChoosesFile) f.fake.fileAnswers = {path};
    f.io.failWrite = c.writeFails;
    EXPECT_EQ(f.cmd.CloseWithPrompt(), c.mayEnd) << c.what;
    int questions = 0;
    // Only question records are counted; other records, such as file requests or messages, are
    // left out.
    for (const auto& r : f.fake.records) questions += r.kind == "yesnocancel";
    EXPECT_EQ(questions, c.questions) << c.what;
    EXPECT_EQ(static_cast<int>(f.io.written.size()), c.writes) << c.what;
    // A save that was cancelled or failed must not clear the modified flag, or a second Exit would
    // end without asking.
    if (!c.mayEnd) {
      EXPECT_TRUE(f.modified) << c.what << ": the work sheet stays modified";
    }
    // The question is the first record, asked before any dialog opens.
    if (c.questions) {
      EXPECT_EQ(f.fake.records.front().title, "退出") << c.what;
      EXPECT_EQ(f.fake.records.front().text, "要保存吗") << c.what;
    }
  }
}

TEST(WorkSheetCommands, SaveAsOpenAndNew) {
  test::TempFolder tmp;
  Fixture f;
  // Save first goes through the dialog, proposing the sheet's name.
  f.modified = true;
  f.fake.fileAnswers = {(tmp / "A1.wst").string()};
  // No FilePath is set yet, so Save has to go through the Save As dialog.
  ASSERT_TRUE(f.cmd.Save());
  ASSERT_EQ(f.fake.fileRequests.size(), 1u);
  EXPECT_EQ(f.fake.fileRequests[0].title, "另存为...");
  // The proposal is the sheet name "A1" plus ".wst".
  EXPECT_EQ(f.fake.fileRequests[0].fileName, "A1.wst");
  EXPECT_EQ(f.fake.fileRequests[0].filter, TWorkSheetCommands::kSaveFilter);
  EXPECT_TRUE(f.state.Saved);
  EXPECT_FALSE(f.modified);
  EXPECT_EQ(f.io.caption, "A1");
  // Save again writes to the same file without a dialog.
  ASSERT_TRUE(f.cmd.Save());
  EXPECT_EQ(f.fake.fileRequests.size(), 1u);
  EXPECT_EQ(f.io.written.size(), 2u);

  // Open: a missing file is reported, an existing one read; its result file lights the button.
  f.fake.fileAnswers = {(tmp / "none.wst").string()};
  EXPECT_FALSE(f.cmd.OpenWithDialog());
  EXPECT_EQ(f.fake.LastMessage(), "要打开的文件不存在！");
  // A result file with the same base name beside A1.wst sets ResultExists and lights the button.
  std::ofstream(tmp / "A1.ort") << "r";
  EXPECT_TRUE(f.cmd.OpenWorkSheet((tmp / "A1.wst").string()));
  EXPECT_TRUE(f.state.ResultExists);
  EXPECT_TRUE(f.io.resultButton);
  // With the read refused, the open fails and BaseName keeps "A1" from the open before.
  f.io.readOk = false;  // not a work sheet: nothing taken
  std::ofstream(tmp / "B.wst") << "x";
  EXPECT_FALSE(f.cmd.OpenWorkSheet((tmp / "B.wst").string()));
  EXPECT_EQ(f.state.BaseName, "A1");

  // New asks first; Cancel changes nothing, No clears.
  f.modified = true;
  // The first New meets Cancel and clears nothing; the second meets No and clears without saving.
  f.fake.yesNoCancelAnswers = {-1, 0};
  EXPECT_FALSE(f.cmd.NewWorkSheet(true));
  EXPECT_EQ(f.io.clears, 0);
  EXPECT_TRUE(f.cmd.NewWorkSheet(true));
  EXPECT_EQ(f.io.clears, 1);
  EXPECT_FALSE(f.state.Saved || f.modified || f.state.ResultExists);
  EXPECT_TRUE(f.state.FilePath.empty());
  EXPECT_EQ(f.io.caption, "");
  // At start-up nothing is asked.
  f.fake.Clear();
  EXPECT_TRUE(f.cmd.NewWorkSheet(false));
  EXPECT_TRUE(f.fake.records.empty());

  // An empty path is refused.
  EXPECT_FALSE(f.cmd.SaveWorkSheet(""));
  EXPECT_EQ(f.fake.LastMessage(), "文件名不能是空！");
}

TEST(WorkSheetCommands, CancelledOrFailedSavesStopNewAndOpen) {
  test::TempFolder tmp;
  const std::string other = (tmp / "other.wst").string();
  std::ofstream(other) << "sheet";
  struct Case {
    const char* what;
    bool open;            // Open (else New)
    bool modified;
    int answer;           // to the save question
    bool dialogChooses;   // the save dialog's answer
    bool writeFails;
    bool goesOn;          // the command's verdict
    int questions;
  };
  // In "Open unmodified asks nothing" the -1 answer is never used, because an unmodified sheet
  // opens without a question.
  const Case cases[] = {
      {"New, Cancel", false, false, -1, false, false, false, 1},
      {"New, Yes, dialog cancelled", false, false, 1, false, false, false, 1},
      {"New, Yes, save fails", false, true, 1, true, true, false, 1},
      {"New, Yes, saved", false, true, 1, true, false, true, 1},
      {"New, No", false, true, 0, false, false, true, 1},
      {"Open unmodified asks nothing", true, false, -1, false, false, true, 0},
      {"Open, Cancel", true, true, -1, false, false, false, 1},
      {"Open, Yes, dialog cancelled", true, true, 1, false, false, false, 1},
      {"Open, Yes, save fails", true, true, 1, true, true, false, 1},
      {"Open, No", true, true, 0, false, false, true, 1},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.modified = c.modified;
    f.state.BaseName = "A1";
    f.fake.yesNoCancelAnswers = {c.answer};
    if (c.dialogChooses) f.fake.fileAnswers = {(tmp / "A1.wst").string()};
    f.io.failWrite = c.writeFails;
    const bool done = c.open ? f.cmd.OpenWorkSheet(other) : f.cmd.NewWorkSheet(true);
    EXPECT_EQ(done, c.goesOn) << c.what;
    int questions = 0;
    for (const auto& r : f.fake.records) questions += r.kind == "yesnocancel";
    EXPECT_EQ(questions, c.questions) << c.what;
    if (c.questions) {
      EXPECT_EQ(f.fake.records.front().text, "当前工作单未保存！是否要保存？") << c.what;
    }
    // A command that goes on does its one change: one read for Open, one clear for New.
    const int changes = c.open ? static_cast<int>(f.io.read.size()) : f.io.clears;
    EXPECT_EQ(changes, c.goesOn ? 1 : 0) << c.what;
    if (!c.goesOn) {
      EXPECT_EQ(f.modified, c.modified) << c.what;
      EXPECT_EQ(f.state.BaseName, "A1") << c.what;
    }
  }
  // A save the operator declined stops the command as a failed one, without a
  // message of its own.
  Fixture f;
  // A saved sheet with a path, flagged as modified: New asks, and the Yes answer writes straight
  // to that path without a dialog.
  f.state.Saved = true;
  f.state.FilePath = other;
  f.io.failWrite = true;
  // An empty write error marks a save the operator declined rather than one that failed.
  f.io.writeError.clear();
  EXPECT_FALSE(f.cmd.NewWorkSheet(true));
  EXPECT_TRUE(f.fake.Messages().empty());
  EXPECT_EQ(f.io.clears, 0);
}

// A dotted work sheet name is proposed whole, with its extension, and a name
// typed with a dot but without the extension gets it ("v1.2" -> "v1.2.wst").
TEST(WorkSheetCommands, DottedNamesKeepTheirDot) {
  test::TempFolder tmp;
  Fixture f;
  f.io.name = "v1.2";
  // The typed name "v1.2" ends in ".2", which is not taken as an extension, so ".wst" is appended.
  f.fake.fileAnswers = {(tmp / "v1.2").string()};
  ASSERT_TRUE(f.cmd.SaveAs());
  ASSERT_EQ(f.fake.fileRequests.size(), 1u);
  EXPECT_EQ(f.fake.fileRequests[0].fileName, "v1.2.wst");
  ASSERT_EQ(f.io.written.size(), 1u);
  EXPECT_EQ(f.io.written[0], (tmp / "v1.2.wst").string());
  EXPECT_EQ(f.state.BaseName, "v1.2");
  // Typed with the extension in another case: kept as typed.
  Fixture g;
  // "x.WST" is kept unchanged, so the extension check ignores case.
  g.fake.fileAnswers = {(tmp / "x.WST").string()};
  ASSERT_TRUE(g.cmd.SaveAs());
  EXPECT_EQ(g.io.written.back(), (tmp / "x.WST").string());
}

TEST(WorkSheetCommands, TheProposedFileNameIsOneSafeComponent) {
  // Separators, ':', '*', '?' and control characters become '_', then dots and spaces are trimmed
  // from both ends. For example, "../../etc/passwd" becomes ".._.._etc_passwd" and then
  // "_.._etc_passwd", while " .. " trims down to "".
  const std::pair<const char*, const char*> cases[] = {
      {"订单1", "订单1"},          {"../../etc/passwd", "_.._etc_passwd"},
      {"a\\b:c*d?e", "a_b_c_d_e"}, {" .. ", ""},
      {"x\ny", "x_y"},            {"单.2024. ", "单.2024"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FileNameProposal(in), out) << in;
  Fixture f;
  f.io.name = "../订单/1";
  // No file answer is queued, so the dialog is cancelled and SaveAs fails, yet the proposed name
  // is still recorded.
  EXPECT_FALSE(f.cmd.SaveAs());
  ASSERT_EQ(f.fake.fileRequests.size(), 1u);
  EXPECT_EQ(f.fake.fileRequests[0].fileName, "_订单_1.wst");
}

}  // namespace
}  // namespace vetrix
