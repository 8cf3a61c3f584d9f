// Why a workbook could not be written, in the operator's words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/TempFolder.h"
#include "platform/XlsxWriter.h"

namespace vetrix {
namespace {

TEST(XlsxWriter, AFailedWriteSaysWhyAndLeavesNoFile) {
  test::TempFolder tmp;
  const std::string file = (tmp / "long.xlsx").string();
  // A text longer than a cell holds: its cell is named.
  TXlsxBook book;
  book.Text(1, 1, "序号");
  book.Text(2, 3, std::string(32768, 'x'));
  std::string error;
  EXPECT_FALSE(book.Save(file, &error));
  EXPECT_EQ(error, "文件没有保存：" + file + "\n第 2 行第 3 列的文字超过 32767 个字符，单元格放不下");
  EXPECT_FALSE(std::filesystem::exists(file));
  // A folder that is not there.
  TXlsxBook small;
  small.Text(1, 1, "a");
  const std::string missing = (tmp / "no" / "x.xlsx").string();
  EXPECT_FALSE(small.Save(missing, &error));
  EXPECT_EQ(error, "文件没有保存：" + missing + "\n文件夹不存在");
  // 32,767 characters still fit.
  TXlsxBook full;
  full.Text(1, 1, std::string(32767, 'x'));
  EXPECT_TRUE(full.Save(file, &error)) << error;
  EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace vetrix
