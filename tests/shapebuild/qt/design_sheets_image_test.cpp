// The design page of every sheet kind rendered as a picture into the test
// output folder (design_<kind>.png), for looking at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "platform/qt/QtPageCanvas.h"
#include "shapebuild/DesignExamples.h"
#include "common/TestPaths.h"

namespace vetrix::test {
namespace {

class DesignSheetImageTest : public DesignPageFixture,
                             public ::testing::WithParamInterface<DesignExample> {};

TEST_P(DesignSheetImageTest, RendersToAPicture) {
  const DesignExample& e = GetParam();
  std::unique_ptr<TPage_Graph> page = Report(e);
  ASSERT_NE(page, nullptr);
  TPageDrawing drawing;
  page->DrawControl = &drawing;
  page->Render(1, settings);
  page->DrawControl = nullptr;
  const QImage image = RenderDrawingImage(drawing, 1.5);
  ASSERT_FALSE(image.isNull());
  // Something is drawn in the frame and in the sheet below it.
  auto inked = [&image](double top, double bottom) {
    for (int y = static_cast<int>(image.height() * top); y < image.height() * bottom; ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
  };
  EXPECT_TRUE(inked(0.1, 0.5));
  EXPECT_TRUE(inked(0.5, 0.9));
  QDir().mkpath(VETRIX_TEST_OUTPUT_DIR);
  const QString name = QString("%1/design_%2.png").arg(VETRIX_TEST_OUTPUT_DIR, e.name);
  EXPECT_TRUE(image.save(name, "PNG")) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DesignSheetImageTest, ::testing::ValuesIn(DesignExamples()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vetrix::test
