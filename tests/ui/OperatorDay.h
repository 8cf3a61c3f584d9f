#pragma once
// What the operator's day tests do again and again through the real windows:
// an order brought in by the XML import, a run started and its work sheet
// saved, a box typed over.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "DialogAnswer.h"
#include "UiFixture.h"
#include "platform/qt/FormLayout.h"
#include "ui/Confirm.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/Program.h"

namespace vetrix::test {

// An order in the program's XML exchange form: one stock sheet kind and the
// piece rows given (length, width, quantity, customer).
struct PieceRow {
  const char* length;
  const char* width;
  int quantity;
  const char* customer;
};
inline std::string OrderXml(const char* name, const std::vector<PieceRow>& pieces) {
  std::string x = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Brimlight><Order>") + name +
                  "</Order><Material>Material_1<Selected>True</Selected><Material_No>1</Material_No>"
                  "<GlassType>白玻</GlassType><Material_Length>2440</Material_Length>"
                  "<Material_Width>1830</Material_Width><Quantity>50</Quantity><ThickNess>5</ThickNess>"
                  "</Material>";
  int no = 0;
  for (const PieceRow& p : pieces) {
    const std::string n = std::to_string(++no);
    x += "<Peice>Peice_" + n + "<Selected>True</Selected><Peice_No>" + n + "</Peice_No><Custmer>" +
         p.customer + "</Custmer><Peice_Length>" + p.length + "</Peice_Length><Peice_Width>" + p.width +
         "</Peice_Width><Quantity>" + std::to_string(p.quantity) + "</Quantity></Peice>";
  }
  return x + "</Brimlight>";
}

// The order brought in through 导入 › XML, as an operator opens a plant's order file.
inline void ImportOrder(UiFixture& f, TDataInput& input, const std::string& xml) {
  const std::string file = (f.tmp / "order.xml").string();
  std::ofstream(file, std::ios::binary) << xml;
  f.fake.fileAnswers = {file};
  input.Action("XMLX2")->trigger();
  Settle();
}

// The program as the operator starts it on the fixture's working folder: its
// input window, and the result window that shows once there is a result.
// `prepare` runs before the program starts (a store as an earlier day left it).
struct OperatorProgram {
  explicit OperatorProgram(const std::function<void()>& prepare = nullptr) : prepared(Prepare(prepare)) {
    Settle();
  }
  OperatorProgram(const OperatorProgram&) = delete;
  OperatorProgram& operator=(const OperatorProgram&) = delete;

  UiFixture f;
  bool prepared;  // the fixture is ready and `prepare` has run
  TProgram program;
  TDataInput* input = program.DataInput();
  TMainGraph* main = program.MainGraph();

 private:
  bool Prepare(const std::function<void()>& prepare) {
    if (f.ok && prepare) prepare();
    return f.ok;
  }
};

// 优  化 and 开    始 at level 1 with a short time limit; the save reminder's
// dialog saves the work sheet as `sheet` in the working folder. The result
// window shows when it returns.
inline TConfirm* RunOrder(UiFixture& f, TDataInput& input, const char* sheet) {
  f.fake.fileAnswers = {(f.Home() / sheet).string()};
  input.Control<QLineEdit>("Edit8")->setText("0.02");
  CheckRadio(input.Control<QRadioButton>("RadioButton7"));  // 快速
  input.Control<QPushButton>("Button1")->click();
  auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data());
  if (!confirm || !confirm->isVisible()) return nullptr;
  Settle();
  f.fake.clockStepPerCall = 0;
  confirm->findChild<QPushButton*>("Button2")->click();
  Settle();
  return confirm;
}

// Types `keys` over the whole text of a box, as the operator retypes it.
inline void Retype(QLineEdit* e, const char* keys) {
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  QTest::keyClicks(e, QString::fromUtf8(keys));
}

}  // namespace vetrix::test
