#pragma once
// A run as the operator starts and stops it, shared by the window tests of
// the start dialog.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/qt/FormLayout.h"
#include "ui/Confirm.h"
#include "ui/Forms.h"
#include "ui/InputData.h"

namespace vetrix::test {

// 优  化 for a search that goes on until it is stopped (最好, 30 minutes): the
// start dialog once it shows, or nullptr when a check ended the command.
inline TConfirm* OpenLongRun(TDataInput& input) {
  input.Control<QLineEdit>("Edit8")->setText("30");
  CheckRadio(input.Control<QRadioButton>("RadioButton10"));
  input.Control<QPushButton>("Button1")->click();
  auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data());
  if (confirm == nullptr || !confirm->isVisible()) return nullptr;
  Settle();
  return confirm;
}

// The questions the operator was asked, in order.
inline std::vector<std::string> Questions(const FakeServices& fake) {
  std::vector<std::string> texts;
  for (const auto& r : fake.records)
    if (r.kind == "question") texts.push_back(r.text);
  return texts;
}

// The one question a stopped run asks.
inline const std::vector<std::string> kStopQuestion = {"是否停止优化？已得到的优化结果将保留。"};

}  // namespace vetrix::test
