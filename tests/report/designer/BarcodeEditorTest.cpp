// The barcode object's editor dialog, opened by a double click.
#include <gtest/gtest.h>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "report/designer/frxBarcodeEditor.h"
#include "report/export/Barcode.h"
#include "report/export/frxBarcode.h"
#include "report/model/frxPages.h"
#include "report/preview/frxCtrls.h"
#include "tests/report/designer/DesignerDialogsFixtures.h"
#include "tests/report/designer/DesignerFixtures.h"

namespace {

// Drives the barcode editor form with simulated clicks and typing and checks which settings reach
// the barcode object. Closures queued with H.Then run while a modal dialog is up, so they are
// queued before the Edit() or ShowModal() call that waits for them, and the last one has to close
// the dialog. The designer used here answers EditExpression with a fixed text and records what it
// was asked to edit. The zoom step tests call the form's methods directly, without showing it.
class TExprDesigner : public TTestDesigner {
public:
  using TTestDesigner::TTestDesigner;
  // Expr is both input and result, so the old text is kept in Seen before it is overwritten;
  // returning true reports the edit as accepted.
  bool EditExpression(String& Expr) override {
    Seen = Expr;
    Expr = "<Tours.\"Code\">";
    return true;
  }
  String Seen;
};

class BarcodeEditorTest : public ::testing::Test, public TDialogInput {
protected:
  // Report stays first: the initializers of Designer and Page below take its address, and members
  // are built in declaration order.
  TfrxReport Report;
  TExprDesigner Designer{&Report};
  TfrxReportPage* Page = new TfrxReportPage(&Report);
};

}  // namespace

TEST_F(BarcodeEditorTest, TheDialogShowsTheObjectAndStoresTheChoicesOnOk) {
  auto* code = new TfrxBarCodeView(Page);
  code->SetExpression("'A-1'");
  code->SetRotation(180);
  auto editor = RegisteredComponentEditors()->GetComponentEditor(code, &Designer, nullptr);
  ASSERT_TRUE(editor->HasEditor());
  // Queued before Edit(), which does not return until the dialog is closed by the click on OkB.
  H.Then([&] {
    auto* f = Shown<TfrxBarcodeEditorForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), "条形码编辑器");
    EXPECT_EQ(f->TypeCB->Items()->Count(), 23);
    EXPECT_EQ(f->TypeCB->ItemIndex(), static_cast<int>(bcCode39));
    EXPECT_EQ(f->CodeE->Text(), "'A-1'");
    EXPECT_TRUE(f->Rotation180RB->Checked());
    EXPECT_TRUE(f->ViewTextCB->Checked());
    EXPECT_EQ(f->ZoomE->Text(), "1");
    // The example: bars on white.
    TPoint mid = f->ExamplePB->ClientToScreen({f->ExamplePB->Width() / 2, 100});
    // One pixel could fall in a gap between bars, so up to 41 neighbouring ones, from -20 to 20
    // around the middle, are tried until a black one turns up.
    bool dark = false;
    for (int dx = -20; dx <= 20 && !dark; ++dx) dark = H.Pixel({mid.X + dx, mid.Y}) == 0u;
    EXPECT_TRUE(dark) << "the example shows bars";
    H.SaveScreen("/tmp/designer-barcode.png");
    // The button passes the current text to Designer.EditExpression and takes back its result,
    // which is why both ends are checked.
    ClickOn(f->CodeE->Button());
    EXPECT_EQ(Designer.Seen, "'A-1'");
    EXPECT_EQ(f->CodeE->Text(), "<Tours.\"Code\">");
    Pick(f->TypeCB, BCdata[bcCodeEAN13].Name);
    ClickOn(f->Rotation90RB);
    ClickOn(f->CalcCheckSumCB);
    // The comma is accepted as a decimal separator: this text is stored as 2.5.
    TypeInto(f->ZoomE, "2,5");
    ClickOn(f->OkB);
  });
  EXPECT_TRUE(editor->Edit());
  EXPECT_EQ(code->Expression(), "<Tours.\"Code\">");
  EXPECT_EQ(code->BarType(), bcCodeEAN13);
  EXPECT_EQ(code->Rotation(), 90);
  EXPECT_TRUE(code->CalcCheckSum());
  EXPECT_DOUBLE_EQ(code->Zoom(), 2.5);

  H.Then([&] {
    auto* f = Shown<TfrxBarcodeEditorForm>();
    ASSERT_NE(f, nullptr);
    ClickOn(f->Rotation0RB);
    ClickOn(f->CancelB);
  });
  EXPECT_FALSE(editor->Edit());
  EXPECT_EQ(code->Rotation(), 90);
}

// A zoom that is no number is the operator's typing: OK says so naming the field, the dialog
// stays on it, and the object keeps every setting it had.
TEST_F(BarcodeEditorTest, ANonNumberZoomIsSaidOnTheFieldAndTheObjectStaysAsItWas) {
  auto* code = new TfrxBarCodeView(Page);
  code->SetExpression("'A-1'");
  code->SetZoom(2);
  TfrxBarcodeEditorForm f(&Designer);
  f.BarCode = code;
  TScriptedDialogService dialogs;
  dialogs.Answer(mrOk);
  H.Then([&] {
    Pick(f.TypeCB, BCdata[bcCodeEAN13].Name);
    ClickOn(f.Rotation90RB);
    ClickOn(f.CalcCheckSumCB);
    f.CodeE->SetText("'B-2'");
    TypeInto(f.ZoomE, "wide");
    ClickOn(f.OkB);
  });
  // Both are filled inside the second closure, while the form is still open, since ShowModal()
  // returns only after it has closed.
  bool stayed = false, focused = false;
  H.Then([&] {
    stayed = f.Visible();
    focused = f.ActiveControl() == f.ZoomE;
    // OK was refused, so the dialog is still running and needs this Cancel for ShowModal() to
    // return.
    ClickOn(f.CancelB);
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focused);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].Text, "缩放：请输入一个数字。");
  // Type, rotation, check digit and expression were all changed before the refused OK, so these
  // lines show that no setting is written ahead of the zoom check.
  EXPECT_EQ(code->Expression(), "'A-1'");
  EXPECT_EQ(code->BarType(), bcCode39);
  EXPECT_EQ(code->Rotation(), 0);
  EXPECT_FALSE(code->CalcCheckSum());
  EXPECT_DOUBLE_EQ(code->Zoom(), 2);
}

TEST_F(BarcodeEditorTest, EveryControlSpeaksChinese) {
  TfrxBarcodeEditorForm f(&Designer);
  struct TCase {
    TControl* Control;
    const char* Text;
  } cases[] = {
      {f.CodeLbl, "码"},          {f.TypeLbl, "条形码类型"},    {f.ZoomLbl, "缩放:"},
      {f.OptionsLbl, "选项"},     {f.RotationLbl, "旋转"},      {f.CalcCheckSumCB, "计算检查码"},
      {f.ViewTextCB, "文本"},     {f.Rotation0RB, "0度"},       {f.Rotation90RB, "90度"},
      {f.Rotation180RB, "180度"}, {f.Rotation270RB, "270度"},   {f.OkB, "确定"},
      {f.CancelB, "取消"},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Control->Caption(), c.Text) << c.Control->Name();
}

TEST_F(BarcodeEditorTest, TheExampleShowsBarsForEveryType) {
  auto* code = new TfrxBarCodeView(Page);
  auto editor = RegisteredComponentEditors()->GetComponentEditor(code, &Designer, nullptr);
  H.Then([&] {
    auto* f = Shown<TfrxBarcodeEditorForm>();
    ASSERT_NE(f, nullptr);
    // Any black pixel across the example, halfway down the bars.
    auto bars = [&] {
      for (int x = 0; x < f->ExamplePB->Width(); ++x)
        if (H.Pixel(f->ExamplePB->ClientToScreen({x, 100})) == 0u) return true;
      return false;
    };
    for (bool checksum : {false, true}) {
      // A click toggles the box, so it is clicked only when its state differs from the wanted one.
      if (f->CalcCheckSumCB->Checked() != checksum) ClickOn(f->CalcCheckSumCB);
      for (int t = 0; t < f->TypeCB->Items()->Count(); ++t) {
        Pick(f->TypeCB, f->TypeCB->Items()->Strings(t));
        ASSERT_EQ(f->TypeCB->ItemIndex(), t);
        EXPECT_TRUE(bars()) << f->TypeCB->Items()->Strings(t) << (checksum ? " with its check digit" : "");
      }
    }
    ClickOn(f->CancelB);
  });
  EXPECT_FALSE(editor->Edit());
}

TEST_F(BarcodeEditorTest, ZoomStepsNeverReachZero) {
  TfrxBarcodeEditorForm f(&Designer);
  // A step is 0.1 and results are written with a dot: "0,5" less 0.1 gives "0.4". Going down from
  // 0.1 would reach 0, so the text becomes 1 instead.
  struct {
    const char* Start;
    bool Up;
    const char* Result;
  } cases[] = {{"1", true, "1.1"}, {"0,5", false, "0.4"}, {"0.1", false, "1"}};
  for (auto& c : cases) {
    f.ZoomE->SetText(c.Start);
    if (c.Up) f.UpBClick(nullptr);
    else f.DownBClick(nullptr);
    EXPECT_EQ(f.ZoomE->Text(), c.Result) << c.Start;
  }
  // A text that is no number is not taken for 1: both steps say so on the field and leave
  // the text as it stands.
  TScriptedDialogService dialogs;
  for (bool up : {true, false}) {
    // One answer is queued per step, because each refused step shows one message.
    dialogs.Answer(mrOk);
    f.ZoomE->SetText("wide");
    up ? f.UpBClick(nullptr) : f.DownBClick(nullptr);
    EXPECT_EQ(f.ZoomE->Text(), "wide");
  }
  EXPECT_EQ(dialogs.Calls().size(), 2u);
}

// The two zoom steps are published, bound to no control: a stored form names them, and the
// form's own lookup reaches them by name.
TEST_F(BarcodeEditorTest, ZoomStepsArePublishedByName) {
  TfrxBarcodeEditorForm f(&Designer);
  // The lower-case second name works because the lookup ignores case. Each step moves the zoom by
  // 0.1 from 2.
  struct {
    const char* Name;
    const char* Result;
  } cases[] = {{"UpBClick", "2.1"}, {"downbclick", "1.9"}};
  for (auto& c : cases) {
    TNotifyEvent step = MethodAddress(&f, c.Name);
    ASSERT_TRUE(step) << c.Name;
    f.ZoomE->SetText("2");
    step(nullptr);
    EXPECT_EQ(f.ZoomE->Text(), c.Result) << c.Name;
  }
}
