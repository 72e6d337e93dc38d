/*
 * Builds three designer dialogs in code: a list of registered wizards to start, a box that
 * evaluates an expression in a script, and an about box with clickable contact lines. Each
 * constructor creates its controls through Add, which names, parents and places them, and ends
 * with ApplyToForm once they all exist. The wizard form fills its list in DoShow and runs the
 * chosen wizard in its destructor, after the modal result is known. The evaluate form calls
 * ResultText on Enter and shows the text it returns.
 */
#include "report/designer/frxDesgnDialogs.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/ProgramPictures.h"
#include "platform/rtl/Variant.h"
#include "platform/sys/Shell.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxDsgnIntf.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "script/fs_iinterpreter.h"

TRAVEL_IMPLEMENT_CLASS(TfrxNewItemForm, TForm)
TRAVEL_IMPLEMENT_CLASS(TfrxEvaluateForm, TForm)
TRAVEL_IMPLEMENT_CLASS(TfrxAboutForm, TForm)

namespace {

// The form owns the control and frees it, while Parent decides where it is shown. R holds edges,
// not a size: Rect(250, 266, 325, 291) makes a button of 75 by 25.
template <class T>
T* Add(TForm* Owner, TWinControl* Parent, const char* Name, const TRect& R) {
  T* c = new T(Owner);
  c->SetName(Name);
  c->SetParent(Parent);
  c->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  return c;
}

}  // namespace

// --- New Items ---

TfrxNewItemForm::TfrxNewItemForm(TComponent* AOwner) : TForm(AOwner) {
  frxRegisterDesignerTexts();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption("New Items");
  Font()->SetName("Tahoma");
  SetClientWidth(420);
  SetClientHeight(300);
  Images = new TImageList(22, 22, this);
  Pages = Add<TPageControl>(this, this, "Pages", Rect(8, 8, 412, 258));
  // The empty rectangle does not matter here: the page control lays out its sheets, and the list
  // inside fills its sheet through alClient.
  ItemsTab = Add<TTabSheet>(this, Pages, "ItemsTab", Rect(0, 0, 0, 0));
  ItemsTab->SetPageControl(Pages);
  ItemsTab->SetCaption("Items");
  TemplatesTab = Add<TTabSheet>(this, Pages, "TemplatesTab", Rect(0, 0, 0, 0));
  TemplatesTab->SetPageControl(Pages);
  TemplatesTab->SetCaption("Templates");
  TemplatesTab->SetTabVisible(false);
  ItemsLV = Add<TListView>(this, ItemsTab, "ItemsLV", Rect(0, 0, 0, 0));
  ItemsLV->SetAlign(alClient);
  ItemsLV->SetViewStyle(vsIcon);
  ItemsLV->SetLargeImages(Images);
  // A double click ends the dialog just as OK does. It may also hit an empty spot, which is why
  // the destructor checks for a selection.
  ItemsLV->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
  TemplatesLV = Add<TListView>(this, TemplatesTab, "TemplatesLV", Rect(0, 0, 0, 0));
  TemplatesLV->SetAlign(alClient);
  OkB = Add<TButton>(this, this, "OkB", Rect(250, 266, 325, 291));
  OkB->SetCaption("OK");
  OkB->SetDefault(true);
  OkB->SetModalResult(mrOk);
  CancelB = Add<TButton>(this, this, "CancelB", Rect(333, 266, 408, 291));
  CancelB->SetCaption("Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  Pages->SetActivePage(ItemsTab);
  // Comes last because it works on the finished form, with its controls named and captioned.
  frxGetResources()->ApplyToForm(this);
}

void TfrxNewItemForm::DoShow() {
  // Showing the form again would otherwise list the wizards twice.
  ItemsLV->Items()->Clear();
  TfrxWizardCollection* wizards = RegisteredWizards();
  for (int i = 0; i < wizards->Count(); ++i) {
    TfrxWizardItem* entry = wizards->Items(i);
    TListItem* item = ItemsLV->Items()->Add();
    // A throwaway instance without an owner, made just to ask for its description and freed at the
    // end of each pass. A class that is not a TfrxCustomWizard is listed under its class name.
    std::unique_ptr<TObject> probe(entry->WizardClass->Create(nullptr));
    auto* wizard = dynamic_cast<TfrxCustomWizard*>(probe.get());
    item->SetCaption(wizard != nullptr ? wizard->GetDescription() : String(entry->WizardClass->Name));
    if (entry->Bitmap != nullptr) {
      frxTilesToImageLists(entry->Bitmap, 22, 22, nullptr, Images);
      // The picture just added is the last in the list, so its index is the count less one.
      item->SetImageIndex(Images->Count() - 1);
    }
    // Stores a pointer into the wizard collection, which the destructor casts back; the entry must
    // live at least as long as this form.
    item->SetData(entry);
  }
  TForm::DoShow();
}

// The choice is acted on here, so the wizard starts when the form is destroyed, not when OK is
// pressed. Cancel, another active page or no selection means nothing is run.
TfrxNewItemForm::~TfrxNewItemForm() {
  if (ModalResult() != mrOk || Pages->ActivePage() != ItemsTab) return;
  TListItem* selected = ItemsLV->Selected();
  if (selected == nullptr) return;
  auto* entry = static_cast<TfrxWizardItem*>(selected->Data());
  auto* designer = dynamic_cast<TfrxCustomDesigner*>(Owner());
  try {
    std::unique_ptr<TObject> obj(entry->WizardClass->Create(Owner()));
    auto* wizard = dynamic_cast<TfrxCustomWizard*>(obj.get());
    // The report counts as modified only if Execute returns true; without a designer as owner the
    // wizard still runs but nothing is marked.
    if (wizard != nullptr && wizard->Execute() && designer != nullptr) designer->MarkModified(true);
  } catch (const Exception& E) {
    // An exception leaving a destructor would end the program, so a wizard's error is shown as a
    // message instead.
    frxErrorMessage(E.Message());
  }
}

// --- Evaluate ---

TfrxEvaluateForm::TfrxEvaluateForm(TComponent* AOwner) : TForm(AOwner) {
  frxRegisterDesignerTexts();
  SetBorderStyle(bsToolWindow);
  SetPosition(poScreenCenter);
  SetCaption("Evaluate");
  // The form sees keys before the focused control, so Escape reaches KeyDown below from either
  // field.
  SetKeyPreview(true);
  SetClientWidth(320);
  SetClientHeight(200);
  auto* l1 = Add<TLabel>(this, this, "Label1", Rect(8, 6, 300, 20));
  l1->SetCaption("Expression");
  ExpressionE = Add<TEdit>(this, this, "ExpressionE", Rect(8, 22, 312, 44));
  ExpressionE->OnKeyPress = [this](TObject*, char32_t& Key) {
    if (Key == 13) {
      // Script is read at each Enter, not when the handler is set up, so it can be assigned after
      // construction.
      ResultM->SetText(ResultText(Script, ExpressionE->Text()));
      ExpressionE->SelectAll();
      // Zero marks the key as handled, so the edit does not process Enter itself.
      Key = 0;
    } else if (Key == 27) {
      SetModalResult(mrCancel);
      Key = 0;
    }
  };
  auto* l2 = Add<TLabel>(this, this, "Label2", Rect(8, 50, 300, 64));
  l2->SetCaption("Result");
  ResultM = Add<TMemo>(this, this, "ResultM", Rect(8, 66, 312, 192));
  ResultM->SetReadOnly(true);
  frxGetResources()->ApplyToForm(this);
}

// Formats a value so that its type can be told: the string 5 shows as '5' and the number as 5.
// Without a script the result is empty.
String TfrxEvaluateForm::ResultText(TfsScript* Script, const String& Expression) {
  if (Script == nullptr) return String();
  Variant v;
  try {
    v = Script->Evaluate(Expression);
  } catch (const Exception& E) {
    // What does not compile shows as the compiler's message, a string value.
    v = E.Message();
  }
  if (v.IsNull()) return "Null";
  if (v.VType() == varBoolean) return static_cast<bool>(v) ? "True" : "False";
  if (v.VType() == varString || v.VType() == varOleStr) return "'" + v.AsString() + "'";
  try {
    return v.AsString();
  } catch (const Exception& E) {
    // A value with no text form gives the conversion's message, without the quotes that an
    // evaluation error gets above.
    return E.Message();
  }
}

void TfrxEvaluateForm::DoShow() {
  // The last expression stays but is selected, so typing replaces it, while the old result is
  // cleared.
  ExpressionE->SelectAll();
  ResultM->Clear();
  TForm::DoShow();
}

void TfrxEvaluateForm::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    SetModalResult(mrCancel);
    Key = 0;
    return;
  }
  TForm::KeyDown(Key, Shift);
}

// --- About ---

TfrxAboutForm::TfrxAboutForm(TComponent* AOwner) : TForm(AOwner) {
  frxRegisterDesignerTexts();
  SetBorderStyle(bsNone);
  SetPosition(poScreenCenter);
  SetCaption("About PageForge");
  SetColor(static_cast<TColor>(0xF0F0F0));
  SetClientWidth(340);
  SetClientHeight(230);
  // The window has no border of its own, so this bevel, as large as the client area, draws its
  // edge.
  auto* frame = Add<TBevel>(this, this, "Bevel1", Rect(0, 0, 340, 230));
  frame->SetShape(bsFrame);
  Image1 = Add<TImage>(this, this, "Image1", Rect(16, 14, 80, 78));
  TBitmap* picture = Image1->Picture()->Bitmap();
  picture->SetSize(64, 64);
  picture->Canvas()->Brush()->SetStyle(bsSolid);
  // Fills with the form's colour, set above, so that parts the picture leaves unpainted blend in
  // with the form.
  picture->Canvas()->Brush()->SetColor(Color());
  picture->Canvas()->FillRect(Rect(0, 0, 64, 64));
  DrawProgramPicture(picture->Canvas(), Rect(0, 0, 64, 64), ppGlobe);
  auto* name = Add<TLabel>(this, this, "Label1", Rect(96, 14, 320, 34));
  name->SetCaption("PageForge 报表");
  name->Font()->SetSize(14);
  name->Font()->SetStyle(TFontStyles{fsBold});
  auto* version = Add<TLabel>(this, this, "Label2", Rect(96, 40, 320, 56));
  version->SetCaption("版本 3.0");
  auto* credits = Add<TLabel>(this, this, "Label3", Rect(96, 60, 320, 76));
  credits->SetCaption("旅行社办公系统报表部件");
  auto* visit = Add<TLabel>(this, this, "Label4", Rect(16, 90, 320, 106));
  visit->SetCaption("Visit our webpage for more info:");
  WebL = Add<TLabel>(this, this, "Label5", Rect(16, 108, 320, 124));
  WebL->SetCaption("http://www.pageforge.example");
  // The tag tells LinkTarget what the caption is: 2 for a mail address, anything else for an
  // address opened as it stands.
  WebL->SetTag(1);
  auto* sales = Add<TLabel>(this, this, "Label6", Rect(16, 132, 100, 148));
  sales->SetCaption("Sales:");
  SalesL = Add<TLabel>(this, this, "Label7", Rect(100, 132, 320, 148));
  SalesL->SetCaption("sales@pageforge.example");
  SalesL->SetTag(2);
  auto* support = Add<TLabel>(this, this, "Label8", Rect(16, 152, 100, 168));
  support->SetCaption("Support:");
  SupportL = Add<TLabel>(this, this, "Label9", Rect(100, 152, 320, 168));
  SupportL->SetCaption("support@pageforge.example");
  SupportL->SetTag(2);
  for (TLabel* l : {WebL, SalesL, SupportL}) {
    l->Font()->SetColor(clNavy);
    l->Font()->SetStyle(TFontStyles{fsUnderline});
    l->SetCursor(crHandPoint);
    // The label is captured by value, since the loop variable changes on each pass. The target is
    // built from the caption at the click, so a caption changed later changes the target too.
    l->OnClick = [l](TObject*) { ShellOpen(LinkTarget(l)); };
  }
  RegisteredL = Add<TLabel>(this, this, "Label10", Rect(16, 180, 240, 196));
  RegisteredL->SetCaption("PageForge® 是注册商标。");
  // The OK button in the operator's words, as in the designer's other dialogs.
  auto* ok = Add<TButton>(this, this, "Button1", Rect(250, 194, 325, 219));
  ok->SetCaption("确定");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  frxGetResources()->ApplyToForm(this);
}

String TfrxAboutForm::LinkTarget(TLabel* Label) {
  return Label->Tag() == 2 ? "mailto:" + Label->Caption() : Label->Caption();
}
