#pragma once
// A shape dialog without a window: texts and check states by designer name, the
// preview recorded on a recording canvas.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/RecordingCanvas.h"
#include "shapebuild/ScreenMetrics.h"
#include "shapebuild/ShapeForm.h"

namespace vetrix::test {

class FakeShapeForm : public TShapeForm {
 public:
  std::string Text(std::string_view name) const override {
    auto it = texts.find(std::string(name));
    return it == texts.end() ? std::string() : it->second;
  }
  void SetText(std::string_view name, const std::string& text) override {
    texts[std::string(name)] = text;
  }
  bool Checked(std::string_view name) const override {
    return checked.count(std::string(name)) > 0;
  }
  // The fake knows no groups: the radios a builder checks are listed apart.
  void CheckRadio(std::string_view name) override {
    checked.insert(std::string(name));
    radiosChecked.emplace_back(name);
  }
  std::string Cell(std::string_view grid, int col, int row) const override {
    auto it = cells.find(std::string(grid) + ":" + std::to_string(col) + ":" + std::to_string(row));
    return it == cells.end() ? std::string() : it->second;
  }
  void SetCell(std::string_view grid, int col, int row, const std::string& text) override {
    cells[std::string(grid) + ":" + std::to_string(col) + ":" + std::to_string(row)] = text;
  }
  void ClearCells(std::string_view grid) override {
    const std::string prefix = std::string(grid) + ":";
    for (auto it = cells.begin(); it != cells.end();)
      it = it->first.compare(0, prefix.size(), prefix) == 0 ? cells.erase(it) : std::next(it);
  }
  void PlaceImage(int left, int top, int width, int height) override {
    if (width != image.Width || height != image.Height) canvas.Calls.clear();
    image = {left, top, width, height};
  }
  TCanvas& ImageCanvas() override { return canvas; }

  // Sets several texts at once.
  void Set(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [k, v] : values) texts[k] = v;
  }

  std::map<std::string, std::string> texts;
  std::set<std::string> checked;
  std::vector<std::string> radiosChecked;  // by the builder, in order
  std::map<std::string, std::string> cells;  // "grid:col:row"
  TPixelBox image;
  TRecordingCanvas canvas;  // what was drawn since the picture was last sized
};

}  // namespace vetrix::test
