// What the tests of the windows that work on the database share: a program folder with the
// desktop database prepared as at start-up and an operator "wang" (password "secret",
// right 1), nobody logged in yet, scripted dialog answers.
#pragma once

#include "app/shell/Operators.h"
#include "app/shell/Program.h"
#include "app/shell/zrProj.h"
#include "tests/app/shell/ShellWindowTest.h"

class DataWindowTest : public ShellDesktopTest {
protected:
  using ShellDesktopTest::ShellDesktopTest;
  void SetUp() override {
    ShellDesktopTest::SetUp();
    TOperatorSet ops;
    ops.AddOperator("wang", "secret", ",1,", "", "", "王芳");
  }
  // The dialog on top, as the class the test expects.
  template <class T>
  T* Top() {
    return dynamic_cast<T*>(Screen->ActiveCustomForm());
  }
  // The one value of a query ("(none)" without a row).
  static String Value(const String& Sql) {
    AppRecordSet->Open(Sql);
    String v = AppRecordSet->DataSet()->IsEmpty() ? String("(none)") : AppRecordSet->DataSet()->Fields()[0]->AsString();
    AppRecordSet->DataSet()->Close();
    return v;
  }
  // The texts of the dialog service's calls, in order.
  std::vector<String> Texts() const {
    std::vector<String> texts;
    for (const TDialogCall& c : Dialogs.Calls()) texts.push_back(c.Text);
    return texts;
  }
  // What ShowInfo shows for a text.
  static String Info(const String& Text) { return "\r\n" + Text + "\t"; }
};
