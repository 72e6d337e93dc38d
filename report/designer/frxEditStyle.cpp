/*
 * Edits a set of named styles on a private copy, FStyles, which FormShow fills from the report and
 * FormHide hands back after OK. The tree shows one flat node for each style, with the style item
 * as its data, so the handlers find their target through the selected node. Anything that adds,
 * deletes or loads styles goes through FillList, which rebuilds the nodes and refreshes the
 * buttons and the sample. Changes to colour, font, frame or name alter the item in place and just
 * repaint the sample.
 */
#include "report/designer/frxEditStyle.h"

#include <algorithm>

#include "platform/gfx/Graphics.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeView.h"
#include "report/designer/frxDesgn.h"
#include "report/designer/frxDesgnCtrls.h"
#include "report/designer/frxEditFrame.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/model/frxViews.h"

TRAVEL_IMPLEMENT_CLASS(TfrxStyleEditorForm, TForm)

namespace {

// The name with its extension (after the last dot of the last path part) replaced.
String WithExtension(const String& FileName, const String& Ext) {
  // A dot counts as the start of an extension only after the last slash. With ".fs3", "x/a.old"
  // becomes "x/a.fs3", while "x.y/a" has its last dot before the slash and becomes "x.y/a.fs3".
  size_t slash = FileName.find_last_of('/');
  size_t dot = FileName.find_last_of('.');
  if (dot == String::npos || (slash != String::npos && dot < slash)) return FileName + Ext;
  return FileName.substr(0, dot) + Ext;
}

}  // namespace

TfrxStyleEditorForm::TfrxStyleEditorForm(TComponent* AOwner, TfrxReport* AReport)
    : TForm(AOwner), FReport(AReport), FStyles(new TfrxStyles) {
  frxRegisterDesignerTexts();
  // A report passed in wins over the owner's. With neither, FReport stays null: the form still
  // works on an empty style set, and OK writes nothing back.
  if (FReport == nullptr)
    if (auto* d = dynamic_cast<TfrxCustomDesigner*>(AOwner)) FReport = d->Report();
  SetBorderStyle(bsDialog);
  SetCaption("Style Editor");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 480, 320);

  ToolBar = new TToolBar(this);
  ToolBar->SetName("ToolBar");
  ToolBar->SetParent(this);
  ToolBar->SetAlign(alTop);
  ToolBar->SetFlat(true);
  ToolBar->SetAutoSize(true);
  ToolBar->SetImages(frxGetResources()->ButtonImages());
  auto button = [this](const char* Name, int Image, const char* Hint) {
    auto* b = new TToolButton(this);
    b->SetName(Name);
    b->SetParent(ToolBar);
    b->SetImageIndex(Image);
    b->SetHint(Hint);
    b->SetCaption("");
    return b;
  };
  auto separator = [this](const char* Name) {
    auto* b = new TToolButton(this);
    b->SetName(Name);
    b->SetParent(ToolBar);
    b->SetStyle(tbsSeparator);
    b->SetWidth(8);
  };
  AddB = button("AddB", 89, "Add");
  DeleteB = button("DeleteB", 88, "Delete");
  EditB = button("EditB", 68, "Edit");
  separator("Sep1");
  LoadB = button("LoadB", 1, "Load");
  SaveB = button("SaveB", 2, "Save");
  separator("Sep2");
  CancelB = button("CancelB", 55, "Cancel");
  OkB = button("OkB", 56, "OK");

  StylesTV = new TTreeView(this);
  StylesTV->SetName("StylesTV");
  StylesTV->SetParent(this);
  StylesTV->SetBounds(0, 30, 161, 250);
  StylesTV->SetAlign(alLeft);
  // Keeps the selected style visible while the focus is on one of the buttons.
  StylesTV->SetHideSelection(false);
  StylesTV->SetShowRoot(false);
  StylesTV->SetShowLines(false);
  auto make = [this](const char* Name, int Tag, const char* Caption, int Top) {
    auto* b = new TButton(this);
    b->SetName(Name);
    b->SetParent(this);
    b->SetBounds(176, Top, 89, 25);
    b->SetCaption(Caption);
    // BClick tells the three buttons apart by this tag, not by name or pointer.
    b->SetTag(Tag);
    b->OnClick = [this](TObject* Sender) { BClick(Sender); };
    return b;
  };
  ColorB = make("ColorB", 2, "Color...", 40);
  FontB = make("FontB", 3, "Font...", 70);
  FrameB = make("FrameB", 4, "Frame...", 100);
  PaintBox = new TPaintBox(this);
  PaintBox->SetName("PaintBox");
  PaintBox->SetParent(this);
  PaintBox->SetBounds(176, 136, 290, 140);
  OpenDialog = new TOpenDialog(this);
  OpenDialog->SetName("OpenDialog");
  SaveDialog = new TSaveDialog(this);
  SaveDialog->SetName("SaveDialog");

  AddB->OnClick = [this](TObject* Sender) { AddBClick(Sender); };
  DeleteB->OnClick = [this](TObject* Sender) { DeleteBClick(Sender); };
  EditB->OnClick = [this](TObject* Sender) { EditBClick(Sender); };
  LoadB->OnClick = [this](TObject* Sender) { LoadBClick(Sender); };
  SaveB->OnClick = [this](TObject* Sender) { SaveBClick(Sender); };
  OkB->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  CancelB->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  StylesTV->OnChange = [this](TObject* Sender, TTreeNode*) { StylesTVClick(Sender); };
  StylesTV->OnEdited = [this](TObject* Sender, TTreeNode* Node, String& S) { StylesTVEdited(Sender, Node, S); };
  PaintBox->OnPaint = [this](TObject* Sender) { PaintBoxPaint(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
}

TfrxStyleEditorForm::~TfrxStyleEditorForm() = default;

TfrxStyleItem* TfrxStyleEditorForm::SelectedStyle() const {
  TTreeNode* n = StylesTV->Selected();
  return n != nullptr ? static_cast<TfrxStyleItem*>(n->Data()) : nullptr;
}

// Each showing starts again from the report's styles, so edits left from a cancelled showing are
// dropped.
void TfrxStyleEditorForm::FormShow(TObject*) {
  if (FReport != nullptr) FStyles->Assign(FReport->Styles());
  FillList(0);
}

void TfrxStyleEditorForm::FormHide(TObject*) {
  // The form keeps ownership of FStyles after this call and frees it in its own destructor.
  if (ModalResult() == mrOk && FReport != nullptr) FReport->SetStyles(FStyles.get());
}

// Rebuilds the tree from FStyles and selects the node nearest to Index. After deleting the last of
// three styles, Index is 2 but two nodes remain, so node 1 is selected.
void TfrxStyleEditorForm::FillList(int Index) {
  StylesTV->Items()->Clear();
  for (int i = 0; i < FStyles->Count(); ++i)
    StylesTV->Items()->AddChildObject(nullptr, FStyles->Items(i)->Name(), FStyles->Items(i));
  int n = StylesTV->Items()->Count();
  // The count is tested first because std::clamp needs its lower bound not to exceed the upper
  // one, and an empty list would give 0 and -1.
  if (n > 0) StylesTV->SetSelected(StylesTV->Items()->Item(std::clamp(Index, 0, n - 1)));
  // Called directly so that the buttons and sample are also brought up to date when the list is
  // empty and nothing gets selected.
  StylesTVClick(nullptr);
}

void TfrxStyleEditorForm::StylesTVClick(TObject*) {
  bool any = SelectedStyle() != nullptr;
  ColorB->SetEnabled(any);
  FontB->SetEnabled(any);
  FrameB->SetEnabled(any);
  PaintBox->Invalidate();
}

void TfrxStyleEditorForm::AddBClick(TObject*) {
  TfrxStyleItem* s = FStyles->Add();
  // The name has to exist before FillList, which copies it into the node's text. The new style is
  // then selected as the last one and its label opened for renaming.
  s->CreateUniqueName();
  FillList(FStyles->Count() - 1);
  if (TTreeNode* n = StylesTV->Selected()) n->EditText();
}

void TfrxStyleEditorForm::DeleteBClick(TObject*) {
  TTreeNode* n = StylesTV->Selected();
  if (n == nullptr) return;
  // The index is read before the item goes. As the tree is flat, it equals the style's place in
  // FStyles.
  int index = n->AbsoluteIndex();
  // The node still points at the deleted item after this, so FillList must follow before anything
  // reads the selection.
  delete static_cast<TfrxStyleItem*>(n->Data());
  FillList(index);
}

void TfrxStyleEditorForm::EditBClick(TObject*) {
  if (TTreeNode* n = StylesTV->Selected()) n->EditText();
}

void TfrxStyleEditorForm::StylesTVEdited(TObject*, TTreeNode* Node, String& S) {
  auto* s = Node != nullptr ? static_cast<TfrxStyleItem*>(Node->Data()) : nullptr;
  if (s == nullptr) return;
  try {
    s->SetName(S);
  } catch (const Exception& e) {
    // S is passed by reference and becomes the node's text, so a refused name is replaced by the
    // one the style still has.
    S = s->Name();
    frxErrorMessage(e.Message());
  }
  PaintBox->Invalidate();
}

void TfrxStyleEditorForm::SelectorChoice(int Tag, int Value) {
  TfrxStyleItem* s = SelectedStyle();
  if (s != nullptr && Tag == 20) s->SetColor(static_cast<TColor>(Value));
  PaintBox->Invalidate();
}

// Serves both the three buttons and the colour picker's callback. Without a selected style it does
// nothing, so the cases below can use s freely.
void TfrxStyleEditorForm::BClick(TObject* Sender) {
  TfrxStyleItem* s = SelectedStyle();
  auto* c = dynamic_cast<TComponent*>(Sender);
  if (s == nullptr || c == nullptr) return;
  switch (c->Tag()) {
    case 2: {
      // The colour picker drops down under the button; its choice comes back here as 20.
      auto* selector = new TfrxColorSelector(ColorB);
      // The tag must differ from the button's 2: the picker's callback enters BClick again, and
      // with 2 it would open another picker instead of storing the colour.
      selector->SetTag(20);
      selector->OnColorChanged = [this](TObject* Sender) { BClick(Sender); };
      break;
    }
    case 20:
      if (auto* selector = dynamic_cast<TfrxColorSelector*>(Sender))
        SelectorChoice(20, static_cast<int>(selector->Color()));
      return;
    case 3: {
      TFontDialog dlg;
      // The dialog works on its own font, so cancelling leaves the style as it was. The frame case
      // below follows the same pattern.
      dlg.Font()->Assign(s->Font());
      if (dlg.Execute()) s->SetFont(dlg.Font());
      break;
    }
    case 4: {
      TfrxFrameEditorForm f(this);
      f.Frame()->Assign(s->Frame());
      if (f.ShowModal() == mrOk) s->SetFrame(f.Frame());
      break;
    }
  }
  PaintBox->Invalidate();
}

void TfrxStyleEditorForm::LoadBClick(TObject*) {
  OpenDialog->SetFilter(frxResString("dsStyleFile") + " (*.fs3)|*.fs3");
  // The folders the host set on its designer component.
  TfrxDesigner* d = TfrxDesigner::Current();
  OpenDialog->SetInitialDir(d != nullptr ? d->OpenDir : String());
  if (!OpenDialog->Execute()) return;
  try {
    // Loads into the working copy; the report sees the styles after OK.
    FStyles->LoadFromFile(OpenDialog->FileName());
  } catch (const Exception& e) {
    frxErrorMessage(e.Message());
  }
  // Runs after a failed load too, since the nodes must match whatever items FStyles now holds.
  FillList(0);
}

void TfrxStyleEditorForm::SaveBClick(TObject*) {
  SaveDialog->SetFilter(frxResString("dsStyleFile") + " (*.fs3)|*.fs3");
  TfrxDesigner* d = TfrxDesigner::Current();
  SaveDialog->SetInitialDir(d != nullptr ? d->SaveDir : String());
  if (!SaveDialog->Execute()) return;
  try {
    // Whatever extension was typed, the file ends in .fs3: "my.txt" is saved as "my.fs3".
    FStyles->SaveToFile(WithExtension(SaveDialog->FileName(), ".fs3"));
  } catch (const Exception& e) {
    frxErrorMessage(e.Message());
  }
}

void TfrxStyleEditorForm::PaintBoxPaint(TObject*) {
  TCanvas* c = PaintBox->Canvas();
  // The frame and background are painted before the selection is checked, so with no style
  // selected the box is blank instead of showing an old sample.
  c->Pen()->SetColor(TColor(0x808080));
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(1);
  c->Brush()->SetColor(clWindow);
  c->Brush()->SetStyle(bsSolid);
  c->Rectangle(0, 0, PaintBox->Width(), PaintBox->Height());
  TfrxStyleItem* s = SelectedStyle();
  if (s == nullptr) return;
  // A temporary memo without an owner draws the sample, so the report itself is not touched.
  // Style, text and gaps are set before measuring, because the size is computed from them.
  TfrxMemoView m(nullptr);
  m.ApplyStyle(s);
  m.SetText(frxResString("dsStyleSample"));
  m.SetGapX(20);
  m.SetGapY(10);
  m.SetWidth(m.CalcWidth());
  m.SetHeight(m.CalcHeight());
  // Centres the sample: in a box 290 wide, a memo 90 wide starts at 100. A memo wider than the box
  // gets a negative start and overhangs equally on both sides.
  m.SetLeft((PaintBox->Width() - m.Width()) / 2);
  m.SetTop((PaintBox->Height() - m.Height()) / 2);
  m.Draw(c, 1, 1, 0, 0);
}
