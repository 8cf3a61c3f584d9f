#pragma once
// A builder's surroundings for the core tests: services fake, a database with
// the order tables, the order's shape register and an 800 x 600 preview box.
#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "app/Application.h"
#include "orderdata/Shape_Operater.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"
#include "shapebuild/Shape_Cad.h"
#include "shapebuild/FakeShapeForm.h"

namespace vetrix::test {

class BuilderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app.services = &services;
    app.workFolder = tmp.path();
    ASSERT_TRUE(module.DataModuleCreate(tmp.path()));
  }
  // Rows of the piece table that hold a shape: "Shape:Length x Width x Quantity/ShapeID".
  std::string ShapeRows() {
    TDataSet& t = module.ADOUsePeiceTable;
    t.SetSort("No");
    std::string s;
    for (t.First(); !t.Eof(); t.Next())
      if (t.AsInteger("ShapeID") > 0)
        s += t.AsString("Shape") + ":" + t.AsString("Length") + "x" + t.AsString("Width") + "x" +
             t.AsString("Quantity") + "/" + t.AsString("ShapeID") + " ";
    return s;
  }
  int Questions() const {
    int n = 0;
    for (const auto& r : services.records) n += r.kind == "question";
    return n;
  }

  TempFolder tmp;
  FakeServices services;
  TApplication app;
  TUse_Module module{app};
  TShape_Operater shapes{app, module};
  FakeShapeForm form;
  TBuilderEnv env{services, app.Machine, &shapes, TScreenMetrics{}.PreviewBox()};
};

}  // namespace vetrix::test
