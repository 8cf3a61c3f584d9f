#pragma once
// What the result controller needs of the result window and the start dialog,
// without any widget (the order side's part is orderdata/ResultRegister.h).
// The menu states are a plain struct the result window binds to its actions
// (by designer name); the window link's defaults do nothing, so the controller
// runs and tests without windows.
#include <string>

#include "orderdata/ResultRegister.h"

namespace vetrix {

// Enabled states of the result window's menu items and tool buttons that the
// result controller decides. Each field is named after its designer name.
struct TResultMenuStates {
  bool C2 = false;     // 更换方案: more than one solution
  bool F1 = false;     // 最前面(&F): first solution
  bool P2 = false;     // 前一个(&P): prior solution
  bool N17 = false;    // 后一个(&N): next solution
  bool L2 = false;     // 最后面(&L): last solution
  bool N110 = true;    // 每页1图
  bool N23 = true;     // 每页2图
  bool N41 = true;     // 每页4图
  bool N61 = true;     // 每页6图
  bool N121 = true;    // 每页12图
  bool N25 = true;     // 连续显示(&C)
  bool N26 = true;     // 单页显示(&S)
  bool S2 = true;      // 打印全部(&A)
  bool S3 = true;      // 打印汇总(&S)
  bool S4 = true;      // 打印图形(&G)
  bool M1 = true;      // 打印材料表(&M)
  bool M2 = true;      // 打印尺寸表(&L)
  bool N11 = true;     // 打印标签(&M)
  bool P1 = true;      // 打印(&P)
  bool C1 = true;      // the print dialog item beside 打印(&P)
  bool ToolButton12 = true;      // 打印
  bool PageButtonsVisible = true;  // ToolButton18 to ToolButton21 and the divider ToolButton22
  bool operator==(const TResultMenuStates&) const = default;
};

// The result window, its page panel, its media player and the start dialog.
class TResultWindowLink {
 public:
  virtual ~TResultWindowLink() = default;
  // The menu states changed; the window applies them to its actions.
  virtual void MenuStatesChanged(const TResultMenuStates& states) {}
  // Tool bar and menus for a fresh result / for a stored result shown again.
  virtual void SetResultMode() {}
  virtual void SetViewMode() {}
  // While set, closing the result window only hides it.
  virtual void SetKeepOpen(bool keep) {}
  // Runs the start dialog's progress bar to its end.
  virtual void FillProgress() {}
  // Unless the result window has the focus: shows it and the page panel, tiles
  // the panel and hides the start dialog.
  virtual void ShowResultView() {}
  // The page panel's double buffering.
  virtual void SetDoubleBuffering(bool on) {}
  // All pages were freed: the page panel repaints empty.
  virtual void RefreshPanel() {}
  // The media player's file for the end-of-run sound (notification off); the
  // window decides when to play it.
  virtual void SetEndSound(const std::string& file) {}
  // The improve button (ToolButton23, 优化提高); a result read from a file
  // cannot be improved.
  virtual void SetImproveEnabled(bool on) {}
};

}  // namespace vetrix
