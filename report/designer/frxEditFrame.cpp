/*
 * Edits the lines and shadow of a frame object owned by the dialog; callers copy their frame in
 * before showing and copy it out after OK. Buttons, combo boxes and drop-down pickers all report
 * to BClick, which tells them apart by tag and changes the frame at once. UpdateControls then
 * brings the buttons and boxes back in line with the frame. Since edits are applied immediately,
 * Cancel undoes nothing in the dialog's own frame: it is the caller who must ignore it.
 */
#include "report/designer/frxEditFrame.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxDesgnCtrls.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxClass.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"

TRAVEL_IMPLEMENT_CLASS(TfrxFrameEditorForm, TForm)

TfrxFrameEditorForm::TfrxFrameEditorForm(TComponent* AOwner) : TForm(AOwner), FFrame(new TfrxFrame) {
  frxRegisterDesignerTexts();
  SetBorderStyle(bsDialog);
  SetCaption("Edit Frame");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);

  auto label = [this](const char* Name, int Top, const char* Caption) {
    auto* l = new TLabel(this);
    l->SetName(Name);
    l->SetParent(this);
    l->SetBounds(8, Top, 200, 13);
    l->SetCaption(Caption);
    return l;
  };
  // The alignment is switched off so that the bounds set next hold and three bars can sit at
  // chosen heights.
  auto bar = [this](const char* Name, int Top) {
    auto* b = new TToolBar(this);
    b->SetName(Name);
    b->SetParent(this);
    b->SetAlign(alNone);
    b->SetBounds(8, Top, 230, 26);
    b->SetFlat(true);
    b->SetImages(frxGetResources()->ButtonImages());
    return b;
  };
  // Tag is what BClick switches on, so each button and combo box needs its own. A Toggle button
  // keeps its pressed state between clicks, which BClick reads through Down().
  auto button = [this](TToolBar* Bar, const char* Name, int Tag, int Image, bool Toggle) {
    auto* b = new TToolButton(this);
    b->SetName(Name);
    b->SetParent(Bar);
    b->SetTag(Tag);
    b->SetImageIndex(Image);
    b->SetCaption("");
    if (Toggle) b->SetStyle(tbsCheck);
    b->OnClick = [this](TObject* Sender) { BClick(Sender); };
    return b;
  };
  // OnChange also fires while the user types, so BClick has to cope with unfinished numbers.
  auto combo = [this](TToolBar* Bar, const char* Name, int Tag, std::initializer_list<const char*> Items) {
    auto* c = new TComboBox(this);
    c->SetName(Name);
    c->SetParent(Bar);
    c->SetTag(Tag);
    c->SetWidth(52);
    for (const char* i : Items) c->Items()->Add(i);
    c->OnChange = [this](TObject* Sender) { BClick(Sender); };
    return c;
  };
  FrameL = label("FrameL", 8, "Frame lines");
  ToolBar1 = bar("ToolBar1", 24);
  FrameTopB = button(ToolBar1, "FrameTopB", 1, 32, true);
  FrameBottomB = button(ToolBar1, "FrameBottomB", 2, 33, true);
  FrameLeftB = button(ToolBar1, "FrameLeftB", 3, 34, true);
  FrameRightB = button(ToolBar1, "FrameRightB", 4, 35, true);
  // "All" and "none" are plain buttons: they act once and have no state to show.
  FrameAllB = button(ToolBar1, "FrameAllB", 5, 36, false);
  FrameNoB = button(ToolBar1, "FrameNoB", 6, 37, false);
  LineL = label("LineL", 56, "Line style");
  ToolBar2 = bar("ToolBar2", 72);
  FrameColorB = button(ToolBar2, "FrameColorB", 7, 39, false);
  FrameStyleB = button(ToolBar2, "FrameStyleB", 8, 40, false);
  FrameWidthCB = combo(ToolBar2, "FrameWidthCB", 9,
                       {"0,1", "0,5", "1", "1,5", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  ShadowL = label("ShadowL", 104, "Shadow");
  ToolBar3 = bar("ToolBar3", 120);
  ShadowB = button(ToolBar3, "ShadowB", 10, 60, true);
  ShadowColorB = button(ToolBar3, "ShadowColorB", 11, 39, false);
  ShadowWidthCB = combo(ToolBar3, "ShadowWidthCB", 12, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  OkB = new TButton(this);
  OkB->SetName("OkB");
  OkB->SetParent(this);
  OkB->SetBounds(84, 156, 75, 25);
  OkB->SetCaption("OK");
  OkB->SetDefault(true);
  OkB->SetModalResult(mrOk);
  CancelB = new TButton(this);
  CancelB->SetName("CancelB");
  CancelB->SetParent(this);
  CancelB->SetBounds(164, 156, 75, 25);
  CancelB->SetCaption("Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  SetDialogClientSize(this, 247, 189);

  // Loading happens on show, after the caller has had the chance to assign into Frame().
  OnShow = [this](TObject*) { UpdateControls(); };
  frxGetResources()->ApplyToForm(this);
}

TfrxFrameEditorForm::~TfrxFrameEditorForm() = default;

// Runs after changes made by buttons and pickers but not after typed widths, since it rewrites the
// text of both width boxes.
void TfrxFrameEditorForm::UpdateControls() {
  TfrxFrameTypes t = FFrame->Typ();
  FrameTopB->SetDown(t.Contains(ftTop));
  FrameBottomB->SetDown(t.Contains(ftBottom));
  FrameLeftB->SetDown(t.Contains(ftLeft));
  FrameRightB->SetDown(t.Contains(ftRight));
  ShadowB->SetDown(FFrame->DropShadow());
  FrameWidthCB->SetText(FloatToStr(FFrame->Width()));
  ShadowWidthCB->SetText(FloatToStr(FFrame->ShadowWidth()));
}

// ReturnTag is the opening button's tag times ten: 7 gives 70 and 11 gives 110. This lets BClick
// tell a picker's answer from the click that opened it.
void TfrxFrameEditorForm::OpenColorSelector(TControl* Button, int ReturnTag) {
  auto* s = new TfrxColorSelector(Button);
  s->SetTag(ReturnTag);
  s->OnColorChanged = [this](TObject* Sender) { BClick(Sender); };
}

// Same scheme as the colour picker: style button 8 gets its answer back under tag 80.
void TfrxFrameEditorForm::OpenLineSelector(TControl* Button, int ReturnTag) {
  auto* s = new TfrxLineSelector(Button);
  s->SetTag(ReturnTag);
  s->OnStyleChanged = [this](TObject* Sender) { BClick(Sender); };
}

void TfrxFrameEditorForm::SelectorChoice(int Tag, int Value) {
  switch (Tag) {
    case 70: FFrame->SetColor(static_cast<TColor>(Value)); break;
    case 80:
      // Value arrives as a plain int, so a number outside the known styles is dropped before the
      // cast.
      if (Value >= fsSolid && Value <= fsDouble) FFrame->SetStyle(static_cast<TfrxFrameStyle>(Value));
      break;
    case 110: FFrame->SetShadowColor(static_cast<TColor>(Value)); break;
  }
  UpdateControls();
}

// Three kinds of sender end up here: buttons and boxes that change the frame directly (1 to 6, 9,
// 10, 12), buttons that open a picker (7, 8, 11), and pickers bringing a choice (70, 80, 110).
// Cases that break go on to UpdateControls; those that return skip it.
void TfrxFrameEditorForm::BClick(TObject* Sender) {
  auto* control = dynamic_cast<TComponent*>(Sender);
  if (control == nullptr) return;
  auto* button = dynamic_cast<TToolButton*>(Sender);
  TfrxFrameTypes t = FFrame->Typ();
  // Works on the copy t and writes the whole set back, so the other sides survive: with the bottom
  // line set, pressing "top" gives top and bottom. A sender that is not a pressed tool button
  // removes the side.
  auto side = [&](TfrxFrameType Side) {
    if (button != nullptr && button->Down()) t.Include(Side);
    else t.Exclude(Side);
    FFrame->SetTyp(t);
  };
  // A width that is no number leaves the frame as it was.
  auto width = [](TComboBox* Box, double& Out) {
    // Text such as an emptied box is normal in the middle of typing, so the exception is turned
    // into false and the caller skips the assignment.
    try {
      Out = frxStrToFloat(Box->Text());
      return true;
    } catch (const Exception&) {
      return false;
    }
  };
  switch (control->Tag()) {
    case 1: side(ftTop); break;
    case 2: side(ftBottom); break;
    case 3: side(ftLeft); break;
    case 4: side(ftRight); break;
    // Replaces the whole set; UpdateControls then shows all four side buttons as pressed.
    case 5: FFrame->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}); break;
    case 6: FFrame->SetTyp(TfrxFrameTypes{}); break;
    // Nothing has changed yet; the frame is updated when the picker calls back with tag 70.
    case 7: OpenColorSelector(FrameColorB, 70); return;
    case 8: OpenLineSelector(FrameStyleB, 80); return;
    case 9: {
      double w = 0;
      if (width(FrameWidthCB, w)) FFrame->SetWidth(w);
      return;  // the box keeps what is being typed
    }
    case 10: FFrame->SetDropShadow(ShadowB->Down()); break;
    case 11: OpenColorSelector(ShadowColorB, 110); return;
    case 12: {
      // Returns without UpdateControls for the same reason as the frame width: a typed "05" would
      // at once be replaced by "5".
      double w = 0;
      if (width(ShadowWidthCB, w)) FFrame->SetShadowWidth(w);
      return;
    }
    case 70:
    case 110:
      // The tag alone does not prove the sender's type, so the cast is checked before the colour
      // is read. SelectorChoice refreshes the controls itself.
      if (auto* s = dynamic_cast<TfrxColorSelector*>(Sender))
        SelectorChoice(control->Tag(), static_cast<int>(s->Color()));
      return;
    case 80:
      if (auto* s = dynamic_cast<TfrxLineSelector*>(Sender)) SelectorChoice(80, s->Style());
      return;
    default: return;
  }
  UpdateControls();
}
