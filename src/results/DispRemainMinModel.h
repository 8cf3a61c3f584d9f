#pragma once
// What the dialog TDispRemainMin shows and does, without widgets: the smallest
// offcut whose sizes are written on the layouts.
#include <string>
#include <string_view>

namespace vetrix {

struct TSession;
class TGraph_Control;

// Captions and edit texts of TDispRemainMin when it shows.
struct TDispRemainMinTexts {
  std::string Caption;
  std::string Label1, Label2;
  std::string Button1, Button2;
  std::string Edit1, Edit2;
};

class TDispRemainMinModel {
 public:
  TDispRemainMinModel(TSession& app, TGraph_Control& control);
  TDispRemainMinTexts FormShow() const;
  // 确   定: takes the minimums (0 for bad text) and rebuilds the pages.
  void Button1Click(std::string_view edit1, std::string_view edit2);

 private:
  TSession& app_;
  TGraph_Control& control_;
};

}  // namespace vetrix
