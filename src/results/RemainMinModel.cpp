/*
 * Backs the remainder minimum-size dialog without widgets. FormShow takes its captions from the
 * language table, falling back to built-in texts, and its edits from the graph controller's stored
 * minimums. CanConfirm tells whether the chosen mode has anything to run. Button1Click writes the
 * edits back to the controller, then stores or exports the remainders through the controller's
 * stock booking, with RemainMode choosing both the title and the action.
 */
#include "results/RemainMinModel.h"

#include "orderdata/Session.h"
#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "results/Graph_Control.h"
#include "results/Stock_Deduction.h"

namespace vetrix {

std::string LanguageCaption(TSession& app, int id, const char* builtIn) {
  TLanguageTable& table = app.Language;
  table.EnsureLoaded();
  // A line that stops short of the column keeps the built-in text, as an id
  // beyond the table's end does.
  const std::string* text = table.Find(app.LanguageIndex, id);
  // Find gives null when the table holds nothing for this id, so the built-in text is copied
  // instead.
  return text ? *text : std::string(builtIn);
}

TRemainMinModel::TRemainMinModel(TSession& app, TGraph_Control& control) : app_(app), control_(control) {}

TRemainMinTexts TRemainMinModel::FormShow() const {
  TRemainMinTexts t;
  t.Caption = LanguageCaption(app_, 569, "入库余料最小尺寸");
  t.Label1 = LanguageCaption(app_, 570, "最小长度");
  t.Label2 = LanguageCaption(app_, 571, "最小宽度");
  t.Label3 = LanguageCaption(app_, 572, "摆放位置");
  t.Button1 = LanguageCaption(app_, 573, "确   定");
  t.Button2 = LanguageCaption(app_, 574, "取   消");
  // The export modes replace only the title; labels and buttons keep their language texts.
  if (RemainMode == kRemainExportXml) t.Caption = kRemainXmlCaption;
  if (RemainMode == kRemainExportXls) t.Caption = kRemainXlsCaption;
  t.Edit1 = FloatToText(control_.StoreRemainMinLength);
  t.Edit2 = FloatToText(control_.StoreRemainMinWidth);
  return t;
}

bool TRemainMinModel::CanConfirm() const {
  // StockBooking is dereferenced without a check, so it must be set before the dialog asks.
  const TStock_Deduction& booking = *control_.StockBooking;
  switch (RemainMode) {
    case kRemainExportXml: return static_cast<bool>(booking.ExportRemainderXml);
    case kRemainExportXls: return static_cast<bool>(booking.ExportRemainderXls);
    default: return true;
  }
}

void TRemainMinModel::Button1Click(std::string_view edit1, std::string_view edit2, std::string_view edit3) {
  control_.StoreRemainMinLength = TextToFloat(edit1);
  control_.StoreRemainMinWidth = TextToFloat(edit2);
  // The minimums and position are written before the switch, so they are in place when the store
  // or export runs; in an unknown mode they are still kept.
  control_.RemainPosition = std::string(edit3);
  TStock_Deduction& booking = *control_.StockBooking;
  switch (RemainMode) {
    case kRemainStore: booking.StoreRemainders(); break;
    case kRemainExportXml:
      if (booking.ExportRemainderXml) booking.ExportRemainderXml();
      break;
    case kRemainExportXls:
      if (booking.ExportRemainderXls) booking.ExportRemainderXls();
      break;
    default: break;
  }
}

}  // namespace vetrix
