// A designer window stand-in for the designer's parts: it keeps the page, the object and
// selection lists and counts what the parts ask of it.
#pragma once

#include <memory>

#include "platform/rtl/StringList.h"
#include "report/model/frxCustomBases.h"

class TTestDesigner : public TfrxCustomDesigner {
public:
  explicit TTestDesigner(TfrxReport* AReport) : TfrxCustomDesigner(nullptr, AReport) {}
  TStrings* ScriptLines() override { return &FScript; }
  bool EditExpression(String& Expr) override {
    (void)Expr;
    return false;
  }
  void LockViews() override {}
  void RebuildPageTabs(int Index) override { (void)Index; }
  void ReloadReportView() override {}
  void RefreshDataTree() override {}
  void RefreshPage() override {}
  void MarkModified(bool Value) override {
    TfrxCustomDesigner::MarkModified(Value);
    if (Value) ++ModifiedCount;
  }
  int ModifiedCount = 0;

private:
  TStringList FScript;
};
