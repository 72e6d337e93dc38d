/*
 * Builds and runs the modal window in which a user edits a filter in a builder control, loads or
 * saves it as a file, and applies it. ExecuteFilterControlDialog creates the form and the builder,
 * joins them, sets texts and position, and reports whether OK closed the window. The button
 * handlers reach the builder through the pointer handed to the form, so SetFilterControl has to
 * come before the form is shown. The bounds stored on closing are shared by the whole process and
 * place the next dialog.
 */
#include "suite/grid/cxFilterControlDialog.h"

#include "platform/gfx/Picture.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/StdCtrls.h"
#include "suite/editors-extra/cxButtons.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "suite/grid/cxFilterConsts.h"
#include "suite/grid/cxFilterControl.h"
#include "suite/grid/cxFilterDialog.h"

TRAVEL_IMPLEMENT_CLASS(TfmFilterControlDialog, TForm)

TRAVEL_PUBLISHED_METHODS(TfmFilterControlDialog) {
  // The constructor looks these handlers up by the same strings, so a rename has to be made in
  // both places.
  M.Method("acOpenExecute", &TfmFilterControlDialog::acOpenExecute);
  M.Method("acSaveExecute", &TfmFilterControlDialog::acSaveExecute);
  M.Method("acApplyExecute", &TfmFilterControlDialog::acApplyExecute);
  M.Method("acOkExecute", &TfmFilterControlDialog::acOkExecute);
  M.Method("FormClose", &TfmFilterControlDialog::FormClose);
}

namespace {

// Where the last builder dialog of this run stood: -1 until one has closed.
struct TPlacement {
  int Left = -1, Top = -1, Width = -1, Height = -1;
};
TPlacement& Placement() {
  static TPlacement P;
  return P;
}

String ResText(const TResStringRec& ARec) { return cxLoadResourceString(&ARec); }

// The dialog's icon: a funnel, the sign the grid shows for filtering. Drawn here rather than
// read from a file, so that the dialog has it wherever the program runs.
TAlphaImage FilterIconImage() {
  constexpr int Size = 16;
  // Pixels are tested at their centres, measured from the middle of the image. The rim covers
  // columns 1 to 14. The cone's half-width shrinks by one per row: 6.5 in row 4 gives columns 2 to
  // 13, 2.5 in row 8 gives columns 6 to 9. The neck is columns 7 and 8.
  auto Inside = [](int X, int Y) {
    const double Dx = X + 0.5 - Size / 2.0;
    if (Y >= 2 && Y < 4) return Dx > -7 && Dx < 7;                   // the rim
    if (Y >= 4 && Y < 9) return Dx > -(6.5 - (Y - 4)) && Dx < 6.5 - (Y - 4);  // the cone
    if (Y >= 9 && Y < 14) return Dx > -1.5 && Dx < 1.5;              // the neck
    return false;
  };
  TAlphaImage Image;
  Image.Width = Image.Height = Size;
  Image.Pixels.assign(Size * Size, 0);
  for (int Y = 0; Y < Size; ++Y)
    for (int X = 0; X < Size; ++X) {
      if (!Inside(X, Y)) continue;
      // A filled pixel with an unfilled neighbour gets the dark outline colour, so the two-pixel
      // neck is all outline. Inside is pure arithmetic, so asking about a neighbour beyond the
      // image reads no pixel.
      const bool Edge = X == 0 || Y == 0 || !Inside(X - 1, Y) || !Inside(X + 1, Y) || !Inside(X, Y - 1) || !Inside(X, Y + 1);
      Image.Pixels[Y * Size + X] = Edge ? 0xFF404040u : 0xFFF0C830u;
    }
  return Image;
}

template <class T>
T* Make(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth, int AHeight) {
  // The owner frees the control, so callers keep plain pointers; the parent decides where it is
  // shown and what its bounds are relative to.
  auto* C = new T(AOwner);
  C->SetName(AName);
  C->SetParent(AParent);
  C->SetBounds(ALeft, ATop, AWidth, AHeight);
  return C;
}

}  // namespace

TfmFilterControlDialog::TfmFilterControlDialog(TComponent* AOwner) : TForm(AOwner) {
  // Fetched first because CreateParams needs it when the window handle is made.
  FOwnerWindow = cxFilterDialogOwnerWindow();
  SetBorderStyle(bsSizeable);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poDefaultPosOnly);
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  Icon()->SetImage(FilterIconImage());
  SetBounds(Left(), Top(), 526, 363);
  Constraints()->SetMinHeight(165);
  Constraints()->SetMinWidth(520);

  pnlBottom = Make<TPanel>(this, this, "pnlBottom", 0, 0, 518, 38);
  pnlBottom->SetAlign(alBottom);
  pnlBottom->SetBevelOuter(bvNone);
  pnlBottom->SetCaption("");
  btOpen = Make<TcxButton>(this, pnlBottom, "btOpen", 6, 8, 74, 23);
  btOpen->SetHint(ResText(cxSFilterDialogOpenHint));
  btOpen->OnClick = MethodAddress(this, "acOpenExecute");
  btSave = Make<TcxButton>(this, pnlBottom, "btSave", 85, 8, 76, 23);
  btSave->SetHint(ResText(cxSFilterDialogSaveHint));
  btSave->OnClick = MethodAddress(this, "acSaveExecute");
  // Right-aligned, so OK, Cancel and Apply follow the right edge on resizing while Open and Save
  // stay at the left.
  pnlBottomRight = Make<TPanel>(this, pnlBottom, "pnlBottomRight", 270, 0, 248, 38);
  pnlBottomRight->SetAlign(alRight);
  pnlBottomRight->SetBevelOuter(bvNone);
  pnlBottomRight->SetCaption("");
  btOk = Make<TcxButton>(this, pnlBottomRight, "btOk", 7, 8, 74, 23);
  btOk->SetModalResult(mrOk);
  btOk->OnClick = MethodAddress(this, "acOkExecute");
  btCancel = Make<TcxButton>(this, pnlBottomRight, "btCancel", 88, 8, 75, 23);
  btCancel->SetCancel(true);
  btCancel->SetModalResult(mrCancel);
  btApply = Make<TcxButton>(this, pnlBottomRight, "btApply", 167, 8, 75, 23);
  btApply->OnClick = MethodAddress(this, "acApplyExecute");
  OpenDialog = new TOpenDialog(this);
  SaveDialog = new TSaveDialog(this);
  SaveDialog->SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofEnableSizing});
  // The cast throws if the handler registered under this name does not have exactly the type
  // TCloseEvent.
  OnClose = std::any_cast<TCloseEvent>(MethodHandler(this, "FormClose"));
}

void TfmFilterControlDialog::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // The window may have been destroyed since the constructor ran; the parent chosen by TForm then
  // stays.
  if (FOwnerWindow != 0 && IsWindow(FOwnerWindow)) Params.WndParent = FOwnerWindow;
}

void TfmFilterControlDialog::SetFileName(const String& AName) {
  SaveDialog->SetFileName(AName);
  SetCaption(Format("%s - [%s]", {ResText(cxSFilterControlDialogCaption), AName}));
}

void TfmFilterControlDialog::acOpenExecute(TObject*) {
  OpenDialog->SetFileName(String());
  if (!OpenDialog->Execute()) return;
  // Loading comes before the name change, so a load that throws leaves the caption and the
  // proposed save name as they were.
  FFilterControl->LoadFromFile(OpenDialog->FileName());
  SetFileName(OpenDialog->FileName());
}

void TfmFilterControlDialog::acSaveExecute(TObject*) {
  if (!SaveDialog->Execute()) return;
  FFilterControl->SaveToFile(SaveDialog->FileName());
  SetFileName(SaveDialog->FileName());
}

// The Apply button has no modal result, so the dialog stays open for further editing.
void TfmFilterControlDialog::acApplyExecute(TObject*) { FFilterControl->ApplyFilter(); }

void TfmFilterControlDialog::acOkExecute(TObject*) {
  // A filter that cannot be applied keeps the dialog open.
  try {
    FFilterControl->ApplyFilter();
  } catch (...) {
    // The button carries mrOk, which would end the modal loop; mrNone withdraws it, and the
    // rethrow still lets the error be reported.
    SetModalResult(mrNone);
    throw;
  }
}

void TfmFilterControlDialog::FormClose(TObject*, TCloseAction&) {
  // Stored whatever the modal result, so a cancelled dialog is remembered too.
  Placement() = {Left(), Top(), Width(), Height()};
}

bool ExecuteFilterControlDialog(TComponent* ALinkComponent, TcxLookAndFeel* ALookAndFeel, TColor AColor,
                                const String& AInitialDir, TNotifyEvent AOnShow, TNotifyEvent AOnApply) {
  auto Dialog = std::make_unique<TfmFilterControlDialog>(Application);
  // Has no owner, so this function frees it. Being declared after Dialog, it is also destroyed
  // first if an exception unwinds the function.
  auto Control = std::make_unique<TcxFilterControl>(nullptr);
  Control->AfterConstruction();
  Dialog->SetFilterControl(Control.get());
  if (ALookAndFeel != nullptr) {
    for (TcxButton* B : {Dialog->btOk, Dialog->btCancel, Dialog->btApply, Dialog->btOpen, Dialog->btSave})
      B->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
    Control->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  }
  static_cast<IcxFilterLinkTarget*>(Control.get())->SetLinkComponent(ALinkComponent);
  if (AColor != clDefault) Control->SetColor(AColor);
  Control->OnApplyFilter = AOnApply;

  Dialog->SetFileName(ResText(cxSFilterDialogDefaultFileName));
  // The cast gives both list elements one type, which the braced list needs.
  for (TOpenDialog* D : {Dialog->OpenDialog, static_cast<TOpenDialog*>(Dialog->SaveDialog)}) {
    D->SetInitialDir(AInitialDir);
    D->SetDefaultExt("flt");
    D->SetFilter(ResText(cxSFilterDialogFilesFilter));
  }
  Dialog->OpenDialog->SetTitle(ResText(cxSFilterDialogOpenTitle));
  Dialog->SaveDialog->SetTitle(ResText(cxSFilterDialogSaveTitle));
  Dialog->btSave->SetCaption(ResText(cxSFilterDialogSaveAs));
  Dialog->btOpen->SetCaption(ResText(cxSFilterDialogOpen));
  Dialog->btApply->SetCaption(ResText(cxSFilterDialogApply));
  Dialog->btOk->SetCaption(ResText(cxSFilterDialogOk));
  Dialog->btCancel->SetCaption(ResText(cxSFilterDialogCancel));
  Control->SetAlign(alClient);
  Control->SetParent(Dialog.get());
  TfmFilterControlDialog* D = Dialog.get();
  Control->OnKeyPress = [D](TObject*, char32_t& Key) {
    // 27 is Escape. Zeroing the key consumes it, and the dialog closes as if cancelled.
    if (Key == 27) {
      Key = 0;
      D->SetModalResult(mrCancel);
    }
  };
  const TPlacement& P = Placement();
  // With no stored position the dialog is centred and keeps the constructor's 526 by 363.
  if (P.Left == -1 || P.Top == -1) {
    Dialog->SetPosition(poScreenCenter);
  } else {
    Dialog->SetPosition(poDesigned);
    Dialog->SetLeft(P.Left);
    Dialog->SetTop(P.Top);
  }
  if (P.Width > 0) Dialog->SetWidth(P.Width);
  if (P.Height > 0) Dialog->SetHeight(P.Height);
  Dialog->OnShow = AOnShow;
  // Apply followed by Cancel returns false although the filter has already been applied.
  const bool Result = Dialog->ShowModal() == mrOk;
  // The builder goes before the form that is its parent and whose pointer its key handler holds.
  Control.reset();
  Dialog.reset();
  return Result;
}
