#include <gtest/gtest.h>

#include "platform/qt/QtServices.h"

namespace vetrix {
namespace {

TEST(QtFileFilter, PairsBecomeQtFilters) {
  EXPECT_EQ(QtFileFilter("岚晶玻璃优化排版工作单 (*.wst)|*.wst"),
            QString::fromUtf8("岚晶玻璃优化排版工作单 (*.wst)"));
  EXPECT_EQ(QtFileFilter("岚晶玻璃优化排版工作单(*.wst)|*.wst|全部文件(*.*)|*.*"),
            QString::fromUtf8("岚晶玻璃优化排版工作单(*.wst);;全部文件(*.*)"));
  EXPECT_EQ(QtFileFilter("图片|*.wmf;*.emf"), QString::fromUtf8("图片 (*.wmf *.emf)"));
  EXPECT_EQ(QtFileFilter(""), QString());
}

}  // namespace
}  // namespace vetrix
