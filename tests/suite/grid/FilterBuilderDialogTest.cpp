// The filter builder dialog opened over a grid view: its buttons take the caller's look and
// feel, its window is owned by the form it was opened from, and its button handlers are
// the form's published methods.
#include "GridFixture.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/ui/Forms.h"
#include "suite/editors-extra/cxButtons.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "suite/grid/cxFilterControl.h"
#include "suite/grid/cxFilterControlDialog.h"

namespace {

using gridtest::GridFixture;

TfmFilterControlDialog* OpenFilterBuilderDialog() {
  for (int I = 0; I < Screen->FormCount(); ++I)
    if (auto* D = dynamic_cast<TfmFilterControlDialog*>(Screen->Forms(I)); D != nullptr && D->Visible()) return D;
  return nullptr;
}

class FilterBuilderDialogTest : public GridFixture {
protected:
  void SetUp() override { MakeGrid(12); }
  // Runs the dialog over the view; AStep looks at it while it shows, then it is cancelled.
  bool Run(TcxLookAndFeel* ALookAndFeel, std::function<void(TfmFilterControlDialog*)> AStep) {
    bool Shown = false;
    H.Then([&] {
      TfmFilterControlDialog* D = OpenFilterBuilderDialog();
      ASSERT_NE(D, nullptr);
      Shown = true;
      AStep(D);
      D->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(ExecuteFilterControlDialog(View, ALookAndFeel));
    return Shown;
  }
};

TEST_F(FilterBuilderDialogTest, TheButtonsAndTheBuilderFollowTheGivenLookAndFeel) {
  TcxLookAndFeel Flat(nullptr);
  Flat.SetKind(lfFlat);
  EXPECT_TRUE(Run(&Flat, [&](TfmFilterControlDialog* D) {
    for (TcxButton* B : {D->btOpen, D->btSave, D->btOk, D->btCancel, D->btApply}) {
      SCOPED_TRACE(B->Name());
      EXPECT_EQ(B->LookAndFeel()->MasterLookAndFeel(), &Flat);
      EXPECT_EQ(B->LookAndFeel()->Kind(), lfFlat);
    }
    EXPECT_EQ(D->FilterControl()->LookAndFeel()->Kind(), lfFlat);
  }));
  // Without one the buttons keep their own.
  EXPECT_TRUE(Run(nullptr, [&](TfmFilterControlDialog* D) {
    for (TcxButton* B : {D->btOpen, D->btSave, D->btOk, D->btCancel, D->btApply})
      EXPECT_EQ(B->LookAndFeel()->MasterLookAndFeel(), nullptr) << B->Name();
  }));
}

TEST_F(FilterBuilderDialogTest, TheDialogStaysAboveTheFormItWasOpenedFrom) {
  ASSERT_EQ(Screen->ActiveForm(), Form.get());
  HWND Owner = HWND(-1);
  EXPECT_TRUE(Run(nullptr, [&](TfmFilterControlDialog* D) {
    Owner = GetParent(D->Handle());
    EXPECT_EQ(D->OwnerWindow(), Owner);
  }));
  EXPECT_EQ(Owner, Form->Handle());

  // A form that stays on top of everything would hide a dialog owned by a form under it.
  TForm OnTop(nullptr);
  OnTop.SetFormStyle(fsStayOnTop);
  OnTop.SetBounds(0, 0, 120, 80);
  OnTop.Show();
  Form->SetFocus();
  H.RunUntilIdle();
  Owner = HWND(-1);
  EXPECT_TRUE(Run(nullptr, [&](TfmFilterControlDialog* D) { Owner = GetParent(D->Handle()); }));
  EXPECT_EQ(Owner, HWND(0));
}

// Its caption shows the dialog's own icon beside the system menu.
TEST_F(FilterBuilderDialogTest, TheCaptionShowsTheDialogsIcon) {
  EXPECT_TRUE(Run(nullptr, [&](TfmFilterControlDialog* D) {
    const TAlphaImage& Image = D->Icon()->Image();
    ASSERT_EQ(Image.Width, GetSystemMetrics(SM_CXSMICON));
    TRect W;
    GetWindowRect(D->Handle(), W);
    TPoint Origin{0, 0};
    ClientToScreen(D->Handle(), Origin);
    const int Frame = Origin.X - W.Left, CaptionTop = Origin.Y - GetSystemMetrics(SM_CYCAPTION);
    const int Top = CaptionTop + (GetSystemMetrics(SM_CYCAPTION) - 1 - Image.Height) / 2;
    int Opaque = 0;
    for (int Y = 0; Y < Image.Height; ++Y)
      for (int X = 0; X < Image.Width; ++X) {
        const std::uint32_t P = Image.Pixels[Y * Image.Width + X];
        if ((P >> 24) != 0xFF) continue;
        ++Opaque;
        ASSERT_EQ(H.Pixel({W.Left + Frame + 2 + X, Top + Y}) & 0xFFFFFF, PixelToRGB(P)) << X << "," << Y;
      }
    EXPECT_GT(Opaque, 0);
  }));
}

TEST_F(FilterBuilderDialogTest, TheButtonHandlersArePublishedMethodsOfTheForm) {
  struct Case {
    const char* Method;
    TcxButton* TfmFilterControlDialog::*Button;
  } Cases[] = {{"acOpenExecute", &TfmFilterControlDialog::btOpen},
               {"acSaveExecute", &TfmFilterControlDialog::btSave},
               {"acApplyExecute", &TfmFilterControlDialog::btApply},
               {"acOkExecute", &TfmFilterControlDialog::btOk}};
  TfmFilterControlDialog Dialog(nullptr);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Method);
    PMethodInfo Info = FindPublishedMethod(TfmFilterControlDialog::StaticClass(), C.Method);
    ASSERT_NE(Info, nullptr);
    // The button's click runs that method of this dialog, so a writer stores it by name.
    TObject* Instance = nullptr;
    EXPECT_EQ(MethodOfHandler((Dialog.*C.Button)->OnClick, &Instance), Info);
    EXPECT_EQ(Instance, &Dialog);
  }
  // Cancel closes by its modal result alone.
  EXPECT_FALSE(Dialog.btCancel->OnClick);
  // The close handler, of the close shape, is one too.
  PMethodInfo Close = FindPublishedMethod(TfmFilterControlDialog::StaticClass(), "FormClose");
  ASSERT_NE(Close, nullptr);
  TObject* Instance = nullptr;
  EXPECT_EQ(MethodOfHandler(std::any(Dialog.OnClose), &Instance), Close);
  EXPECT_EQ(Instance, &Dialog);
}

}  // namespace
