// A framed editor and the control it hosts: while the frame is being destroyed, the hosted
// control still hears messages (the focus leaving it as the windows go) but must not reach
// the frame, which is only partly there.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "suite/editors/cxListBox.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

TEST(cxInnerControl, ReachesNoFrameOnceTheFrameIsBeingDestroyed) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 320, 240));
  Form->Show();
  H.RunUntilIdle();
  for (TClass Class : {TcxTextEdit::StaticClass(), TcxMemo::StaticClass(), TcxListBox::StaticClass()}) {
    SCOPED_TRACE(Class->Name);
    auto* Frame = CreateAs<TcxContainer>(Class, Form.get());
    Frame->SetParent(Form.get());
    Frame->SetBounds(10, 10, 150, 60);
    H.RunUntilIdle();
    TWinControl* Inner = Frame->InnerControl();
    ASSERT_NE(Inner, nullptr);
    auto* Hosted = dynamic_cast<IcxContainerInnerControl*>(Inner);
    ASSERT_NE(Hosted, nullptr);
    EXPECT_EQ(Hosted->OwnerContainer(), Frame);
    Frame->SetFocus();
    H.RunUntilIdle();
    ASSERT_EQ(GetFocus(), Inner->Handle());

    // What the hosted control would reach each time it hears of the focus as the frame goes.
    int FocusMessages = 0;
    bool ReachedTheFrame = false;
    TWndMethod Own = Inner->WindowProc;
    Inner->WindowProc = [&, Own](TMessage& Message) {
      if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) {
        ++FocusMessages;
        if (Hosted->OwnerContainer() != nullptr) ReachedTheFrame = true;
      }
      Own(Message);
    };
    delete Frame;
    H.RunUntilIdle();
    EXPECT_GT(FocusMessages, 0);
    EXPECT_FALSE(ReachedTheFrame);
  }
}

}  // namespace
