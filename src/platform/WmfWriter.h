#pragma once
// Our Windows metafile (WMF) writer: a page canvas whose drawing becomes a
// placeable metafile (the 22-byte header with the picture's size in inches,
// then the standard 16-bit metafile). Logical units are twips (1440 per inch,
// 15 per page pixel), Y down from the top of the page. Pens, brushes and fonts
// are GDI objects created, selected and deleted as they change; texts are GBK
// with the GB2312 character set.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PageCanvas.h"
#include "platform/PageDrawing.h"

namespace vetrix {

class TWmfCanvas : public TPageCanvas {
 public:
  void BeginPage(double width, double height) override;
  void EndPage() override;
  void Text(const std::string& text, const TPageFont& font, TPagePoint corner, double width,
            double height, double angle, const TPageTextStyle& style) override;
  void Line(TPagePoint from, TPagePoint to, const TPagePen& pen) override;
  void Polyline(const std::vector<TPagePoint>& points, const TPagePen& pen) override;
  void Polygon(const std::vector<TPagePoint>& points, const TPagePen& pen,
               const TPageBrush& brush) override;
  void Rectangle(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
                 const TPageBrush& brush) override;
  void Ellipse(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
               const TPageBrush& brush) override;
  void Arc(TPagePoint corner1, TPagePoint corner2, double startAngle, double sweepAngle,
           const TPagePen& pen) override;

  // The whole file (placeable header, metafile header, records, end record);
  // valid after EndPage.
  const std::string& Bytes() const { return file_; }

  // Logical units per page pixel.
  static constexpr int kUnitsPerPixel = 15;

 private:
  enum Slot { PenSlot, BrushSlot, FontSlot, SlotCount };
  void Record(std::uint16_t function, const std::vector<std::uint16_t>& params);
  int CreateObject(std::uint16_t function, const std::vector<std::uint16_t>& params);
  void Select(Slot slot, int index);
  void UsePen(const TPagePen& pen);
  void UseBrush(const TPageBrush& brush);
  void UseFont(const TPageFont& font, double angle);
  void UseTextColor(TPageColor c);

  std::vector<std::uint16_t> records_;  // the records, in 16-bit words
  std::vector<bool> objects_;           // object table: slot in use
  std::size_t maxObjects_ = 0;
  std::uint32_t maxRecord_ = 0;
  int selected_[SlotCount] = {-1, -1, -1};
  TPagePen pen_;
  TPageBrush brush_;
  TPageFont font_;
  double fontAngle_ = 0;
  bool textColorSet_ = false;
  TPageColor textColor_;
  double width_ = 0, height_ = 0;
  std::string file_;
};

// The drawing as WMF bytes.
std::string DrawingToWmf(const TPageDrawing& drawing);
// Writes the drawing as a WMF file (whole, or not at all); false with a message
// when it cannot be written.
bool WriteWmfFile(const TPageDrawing& drawing, const std::filesystem::path& path,
                  std::string* error = nullptr);

}  // namespace vetrix
