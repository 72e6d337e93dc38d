// What the tests of the designer's dialogs share: a harness with input helpers, the
// dialog shown at the moment, and a data set with a fixed field list that is not a user
// data set.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxClass.h"

// Finds the open dialog of a given type and drives controls through simulated mouse and keyboard
// input. The lookup returns the first visible form of that type, or null, so callers check it
// before use. The input helpers turn control coordinates into screen points and let the harness
// run until idle before they return, so a test can check the effect of a click at once.
template <class T>
T* Shown() {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* d = dynamic_cast<T*>(Screen->Forms(i)); d != nullptr && d->Visible()) return d;
  return nullptr;
}

class TFieldListDataSet : public TfrxDataSet {
public:
  TFieldListDataSet(TComponent* AOwner, const String& Name, std::vector<String> AFields)
      : TfrxDataSet(AOwner), Fields(std::move(AFields)) {
    SetUserName(Name);
  }
  void GetFieldList(TStrings* List) override {
    List->Clear();
    for (const String& f : Fields) List->Add(f);
  }
  int FieldsCount() override { return static_cast<int>(Fields.size()); }
  std::vector<String> Fields;
};

class TDialogInput {
public:
  THarness H;
  void ClickOn(TControl* Control) {
    H.Click(Control->ClientToScreen({Control->Width() / 2, Control->Height() / 2}));
    H.RunUntilIdle();
  }
  void TypeInto(TWinControl* Edit, const String& Text) {
    ClickOn(Edit);
    // Typing then replaces the old content instead of being inserted into it.
    if (auto* e = dynamic_cast<TCustomEdit*>(Edit)) e->SelectAll();
    if (auto* c = dynamic_cast<TCustomComboBox*>(Edit)) c->SelectAll();
    H.Type(Text);
    H.RunUntilIdle();
  }
  void ClickItem(TCustomListBox* List, int Index, bool Double = false) {
    TRect r = List->ItemRect(Index);
    TPoint p = List->ClientToScreen({r.Left + 5, (r.Top + r.Bottom) / 2});
    if (Double) H.DoubleClick(p);
    else H.Click(p);
    H.RunUntilIdle();
  }
  void Pick(TCustomComboBox* Box, const String& Text) {
    // IndexOf gives -1 for an absent text, and the assertion then leaves this helper only; the
    // calling test runs on.
    int i = Box->Items()->IndexOf(Text);
    ASSERT_GE(i, 0) << Text;
    H.Click(Box->ClientToScreen({Box->Width() - 5, Box->Height() / 2}));
    H.RunUntilIdle();
    ASSERT_TRUE(Box->DroppedDown());
    TCustomListBox* list = Box->ListBox();
    // Scrolls the entry into view first, since ClickItem clicks at the entry's current rectangle.
    list->SetTopIndex(i);
    ClickItem(list, i);
    ASSERT_FALSE(Box->DroppedDown());
  }
};
