/*
 * Tests the scripted fake services and the work folder seeding. The fake keeps every message box,
 * answers questions and file dialogs from queued answers, stops progress after a set number of
 * steps, and moves its clock on at each call. Seeding copies the seed folder's files into the work
 * folder and never overwrites a file already there.
 */
#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"
#include "platform/WorkFolder.h"

namespace vetrix {
namespace {

TEST(FakeServices, RecordsAndAnswersFromTheScript) {
  FakeServices s;
  s.MessageBox("优化结果检查", "原片数量不够,请重新输入！");
  s.questionAnswers = {false};
  EXPECT_FALSE(s.Question("数据删除确认", "删除此行数据,继续进行？"));
  // Once the queued answers run out, a question is answered yes.
  EXPECT_TRUE(s.Question("t", "again"));  // script exhausted: OK
  s.fileAnswers = {std::string("/tmp/a.wst")};
  EXPECT_EQ(s.SaveFileName({"保存", "*.wst", 1, "", "a", "wst"}), "/tmp/a.wst");
  EXPECT_EQ(s.OpenFileName({}), std::nullopt);
  ASSERT_EQ(s.Messages().size(), 1u);
  EXPECT_EQ(s.Messages()[0].title, "优化结果检查");
  EXPECT_EQ(s.LastMessage(), "原片数量不够,请重新输入！");
  s.stopAfterSteps = 2;
  EXPECT_TRUE(s.ProgressStep());
  // With stopAfterSteps 2, the second step is the one that returns false.
  EXPECT_FALSE(s.ProgressStep());
  s.clock = 1.0;
  s.clockStepPerCall = 0.5;
  EXPECT_EQ(s.Now(), 1.0);
  // Now returns the clock and then advances it by clockStepPerCall, so it reads 1.0 and then 1.5.
  EXPECT_EQ(s.Now(), 1.5);
}

TEST(WorkFolder, SeededOnceWithoutOverwriting) {
  test::TempFolder tmp;
  auto seed = tmp / "seed";
  std::filesystem::create_directories(seed / "Data");
  ASSERT_TRUE(WriteFileAtomic(seed / "language.ini", "seed"));
  ASSERT_TRUE(WriteFileAtomic(seed / "Data" / "x.txt", "x"));
  auto work = tmp / "work";
  ASSERT_TRUE(PrepareWorkFolder(work, seed));
  EXPECT_EQ(*ReadFileBytes(work / "language.ini"), "seed");
  EXPECT_EQ(*ReadFileBytes(work / "Data" / "x.txt"), "x");
  ASSERT_TRUE(WriteFileAtomic(work / "language.ini", "mine"));
  ASSERT_TRUE(PrepareWorkFolder(work, seed));
  EXPECT_EQ(*ReadFileBytes(work / "language.ini"), "mine");
}

}  // namespace
}  // namespace vetrix
