// The messages of the shape dialogs' number fields, over every field of every
// dialog with values the keys let in but the field cannot take: each names
// its field by a caption the operator reads, never by a control's name nor by
// the caption of another field open at the same time, and a range it states is
// the one its check applies.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QRegularExpression>
#include <map>
#include <string>
#include <vector>

#include "shapedialogs/AllDialogs.h"
#include "shapedialogs/DialogFixture.h"
#include "common/TestPaths.h"

namespace vetrix::test {
namespace {

class FieldMessagesTest : public DialogFixture {
 protected:
  // Presses the button captioned so (blanks aside); the message that came
  // ("" none).
  std::string Press(const char* caption) {
    services.Clear();
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->isVisible() && b->text().remove(QLatin1Char(' ')) == QString::fromUtf8(caption)) {
        QTest::mouseClick(b, Qt::LeftButton);
        return services.LastMessage();
      }
    ADD_FAILURE() << "no button " << caption;
    return {};
  }
  std::unique_ptr<TShapeDialog> dialog;
};

// The field named at the head of a message ("" when it names none).
std::string NamedField(const std::string& message) {
  static const std::string open = "“", close = "”";
  if (!message.starts_with(open)) return "";
  const size_t end = message.find(close);
  return end == std::string::npos ? "" : message.substr(open.size(), end - open.size());
}

TEST_F(FieldMessagesTest, EveryFieldIsNamedByItsCaptionWithTheRangeItsCheckApplies) {
  const QRegularExpression designerName("^[A-Za-z]+[0-9]+$");
  const QRegularExpression range("（(-?[0-9.]+) 到 (-?[0-9.]+)）");
  int lines = 0;
  for (const TScreenMetrics screen : {TScreenMetrics{800, 600}, TScreenMetrics{1280, 1024},
                                      TScreenMetrics{1440, 900}})
    for (TShapeDialogMaker make : kAllShapeDialogs) {
      context.screen = screen;
      dialog = make(context);
      dialog->show();
      const std::string form =
          dialog->objectName().toStdString() + " at " + std::to_string(screen.ScreenWidth);
      // The drawing import designs a drawing once one is read.
      if (dynamic_cast<TImportGraph*>(dialog.get())) {
        services.fileAnswers.push_back(std::string(VETRIX_TEST_DATA_DIR) +
                                       "/dxf/pane_1000x500.dxf");
        Press("读入DXF");
      }
      // The fields of every way of giving the shape, each in the first way
      // that enables it.
      std::vector<QRadioButton*> ways = {nullptr};
      for (QRadioButton* r : dialog->findChildren<QRadioButton*>())
        if (r->isVisibleTo(dialog.get())) ways.push_back(r);
      QSet<QLineEdit*> done;
      for (QRadioButton* way : ways) {
        if (way) {
          if (!way->isEnabled()) continue;
          TShapeDialog::CheckRadio(way);
        }
        // The dialog's own values name no field.
        if (!NamedField(Press("设计")).empty()) continue;
        std::map<std::string, std::string> named;  // caption -> field, of this way's fields
        for (QLineEdit* e : dialog->findChildren<QLineEdit*>()) {
          if (!e->findChild<TNumberKeyFilter*>() || !e->isVisibleTo(dialog.get()) ||
              !e->isEnabled() || done.contains(e))
            continue;
          done.insert(e);
          const std::string name = e->objectName().toStdString();
          const QString kept = e->text();
          for (const char* hostile : {"9999999999", ".", "-"}) {
            SCOPED_TRACE(form + " " + name + " = " + hostile);
            Type(*dialog, name.c_str(), hostile);
            const std::string message = Press("设计");
            const std::string field = NamedField(message);
            if (field.empty()) continue;
            ++lines;
            EXPECT_FALSE(designerName.match(QString::fromStdString(field)).hasMatch()) << message;
            // Two fields open at once never share a name.
            const auto [at, fresh] = named.emplace(field, name);
            EXPECT_TRUE(fresh || at->second == name) << field << " names " << at->second;
            // Both ends of a stated range pass the field's own check: neither
            // the design nor the order refuses the field for them.
            const QRegularExpressionMatch m = range.match(QString::fromStdString(message));
            if (!m.hasMatch()) continue;
            for (int end : {1, 2}) {
              Type(*dialog, name.c_str(), m.captured(end).toUtf8().constData());
              for (const char* button : {"设计", "加入订单"}) {
                const std::string told = Press(button);
                EXPECT_FALSE(NamedField(told) == field && told.ends_with("请重新输入！"))
                    << m.captured(end).toStdString() << ": " << told;
              }
            }
          }
          e->setText(kept);
        }
      }
    }
  EXPECT_GT(lines, 300);
}

}  // namespace
}  // namespace vetrix::test
