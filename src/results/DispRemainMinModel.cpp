/*
 * Supplies the texts of the minimum-offcut dialog and carries out its OK button. Captions come
 * from the session's language table by id, with built-in text as the fallback. The edit boxes
 * show, and write back to, TGraph_Control's two display minimums, which SheetDrawOptions passes on
 * to the layout drawings.
 */
#include "results/DispRemainMinModel.h"

#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "results/Graph_Control.h"
#include "results/RemainMinModel.h"

namespace vetrix {

TDispRemainMinModel::TDispRemainMinModel(TSession& app, TGraph_Control& control)
    : app_(app), control_(control) {}

TDispRemainMinTexts TDispRemainMinModel::FormShow() const {
  TDispRemainMinTexts t;
  t.Caption = LanguageCaption(app_, 564, "显示余料最小尺寸");
  t.Label1 = LanguageCaption(app_, 565, "最小长度");
  t.Label2 = LanguageCaption(app_, 566, "最小宽度");
  t.Button1 = LanguageCaption(app_, 567, "确   定");
  t.Button2 = LanguageCaption(app_, 568, "取   消");
  t.Edit1 = FloatToText(control_.DisplayRemainMinLength);
  t.Edit2 = FloatToText(control_.DisplayRemainMinWidth);
  return t;
}

void TDispRemainMinModel::Button1Click(std::string_view edit1, std::string_view edit2) {
  control_.DisplayRemainMinLength = TextToFloat(edit1);
  control_.DisplayRemainMinWidth = TextToFloat(edit2);
  // The pages are drawn again so that the new minimums show; RebuildPages does nothing when no
  // solution is current.
  control_.RebuildPages();
}

}  // namespace vetrix
