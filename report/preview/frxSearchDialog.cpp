/*
 * Asks for the text to find, with options for case and for starting at the top, and can also ask
 * for a replacement. It runs no search itself: the input stays in the controls. ReplacePanel must
 * be made visible before the dialog shows, because FormShow sizes and stacks the form by it. The
 * last text confirmed with OK is kept for the whole program and offered again next time.
 */
#include "report/preview/frxSearchDialog.h"

#include "platform/gfx/Graphics.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxRes.h"
#include "report/preview/frxMakeControl.h"

TRAVEL_IMPLEMENT_CLASS(TfrxSearchDialog, TForm)

namespace {

using travel::preview::Make;

// Aligned to the top, the panel takes its width from the parent; only the height really counts.
TPanel* MakePanel(TComponent* Owner, TWinControl* Parent, const char* Name, int Height) {
  auto* p = Make<TPanel>(Owner, Parent, Name, 0, 0, 297, Height);
  p->SetAlign(alTop);
  p->SetBevelOuter(bvNone);
  p->SetCaption("");
  return p;
}

}  // namespace

// Returns a reference so that FormHide can assign through it; the text is empty until the first
// OK.
String& frxLastSearchText() {
  static String text;
  return text;
}

TfrxSearchDialog::TfrxSearchDialog(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetCaption("Find text");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);

  // The three panels stack from the top in their order, each made with its controls, so
  // that the parts and the Tab key come in that order too: the replace text, the text to
  // find, then the buttons before the options. The replace panel shows only when asked for.
  ReplacePanel = MakePanel(this, this, "ReplacePanel", 44);
  ReplacePanel->SetVisible(false);
  ReplaceL = Make<TLabel>(this, ReplacePanel, "ReplaceL", 8, 4, 100, 13);
  ReplaceL->SetCaption("Replace with");
  ReplaceE = Make<TEdit>(this, ReplacePanel, "ReplaceE", 8, 20, 281, 21);

  Panel2 = MakePanel(this, this, "Panel2", 48);
  // Panels aligned to the top stack by their Top value, so 100 and later 200 only keep the order.
  Panel2->SetTop(100);
  TextL = Make<TLabel>(this, Panel2, "TextL", 8, 8, 100, 13);
  TextL->SetCaption("Text to find");
  TextE = Make<TEdit>(this, Panel2, "TextE", 8, 24, 281, 21);

  Panel3 = MakePanel(this, this, "Panel3", 84);
  Panel3->SetTop(200);
  OkB = Make<TButton>(this, Panel3, "OkB", 212, 10, 77, 25);
  OkB->SetCaption("OK");
  OkB->SetDefault(true);
  OkB->SetModalResult(mrOk);
  CancelB = Make<TButton>(this, Panel3, "CancelB", 212, 40, 77, 25);
  CancelB->SetCaption("Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  SearchL = Make<TGroupBox>(this, Panel3, "SearchL", 8, 4, 193, 73);
  SearchL->SetCaption("Search options");
  CaseCB = Make<TCheckBox>(this, SearchL, "CaseCB", 8, 20, 177, 17);
  CaseCB->SetCaption("Case sensitive");
  TopCB = Make<TCheckBox>(this, SearchL, "TopCB", 8, 44, 177, 17);
  TopCB->SetCaption("Search from top");

  // 132 is 48 + 84, the height without the replace panel.
  SetDialogClientSize(this, 297, 132);
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
}

void TfrxSearchDialog::FormShow(TObject*) {
  // Sized to what shows.
  int h = Panel2->Height() + Panel3->Height() + (ReplacePanel->Visible() ? ReplacePanel->Height() : 0);
  // 132 normally, or 176 with the 44 of the replace panel.
  SetClientHeight(h);
  if (ReplacePanel->Visible()) {
    ReplacePanel->SetTop(0);
    Panel2->SetTop(ReplacePanel->Height());
  } else {
    Panel2->SetTop(0);
  }
  // A Top of h lies below the other panels, which keeps this one last in the stack.
  Panel3->SetTop(h);
  TextE->SetText(frxLastSearchText());
  if (TextE->CanFocus()) TextE->SetFocus();
  // With the old text selected, typing replaces it at once.
  TextE->SelectAll();
}

void TfrxSearchDialog::FormHide(TObject*) {
  // Cancel leaves the remembered text unchanged.
  if (ModalResult() == mrOk) frxLastSearchText() = TextE->Text();
}
