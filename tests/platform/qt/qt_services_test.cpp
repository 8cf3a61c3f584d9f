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

// The progress steps of a run reach the view that shows them, and only while it is set.
TEST(QtServices, ProgressStepsGoToTheProgressView) {
  struct CountingView : TProgressView {
    void StepProgress() override { ++steps; }
    int steps = 0;
  } view;
  QtServices services;
  EXPECT_TRUE(services.ProgressStep());
  services.SetProgressView(&view);
  EXPECT_TRUE(services.ProgressStep());
  EXPECT_TRUE(services.ProgressStep());
  services.SetProgressView(nullptr);
  EXPECT_TRUE(services.ProgressStep());
  EXPECT_EQ(view.steps, 2);
}

}  // namespace
}  // namespace vetrix
