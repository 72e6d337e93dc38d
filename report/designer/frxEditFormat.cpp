/*
 * Edits a display format held by the dialog itself: callers fill Format() first and read it back
 * after OK. FormShow loads the controls from it, and FormHide stores them again when the result is
 * mrOk. Choosing a category rebuilds the list of ready-made formats, and choosing one of those
 * copies its format part into the edit box. The edit box is what gets saved, so a typed string
 * counts as much as a listed one.
 */
#include "report/designer/frxEditFormat.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"
#include "report/preview/frxMakeControl.h"

TRAVEL_IMPLEMENT_CLASS(TfrxFormatEditorForm, TForm)

namespace {

using travel::preview::Make;

// The category texts by format kind.
const char* const CategoryKeys[] = {"fkText", "fkNumber", "fkDateTime", "fkBoolean"};

// The format string of a catalogue entry: the text after the sample and its ";", or the
// whole entry when it has no sample.
String FormatPart(const String& Entry) {
  // In "1234.50;%2.2f" the semicolon is at 7, so the result starts at 8 and is "%2.2f". An entry
  // that ends in its semicolon gives an empty string. At most 255 bytes are returned.
  size_t p = Entry.find(';');
  return Entry.substr(p == String::npos ? 0 : p + 1, 255);
}

}  // namespace

TfrxFormatEditorForm::TfrxFormatEditorForm(TComponent* AOwner) : TForm(AOwner), FFormat(new TfrxFormat) {
  frxRegisterDesignerTexts();
  SetBorderStyle(bsDialog);
  SetCaption("Display Format");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);

  GroupBox1 = Make<TGroupBox>(this, this, "GroupBox1", 4, 4, 121, 193);
  GroupBox1->SetCaption("Category");
  CategoryLB = Make<TListBox>(this, GroupBox1, "CategoryLB", 8, 16, 105, 169);
  GroupBox2 = Make<TGroupBox>(this, this, "GroupBox2", 132, 4, 181, 193);
  GroupBox2->SetCaption("Format");
  FormatLB = Make<TListBox>(this, GroupBox2, "FormatLB", 8, 16, 165, 169);
  // Owner drawing lets an item keep its full "sample;format" text, which FormatPart needs later,
  // while the list shows the sample alone.
  FormatLB->SetStyle(lbOwnerDrawFixed);
  FormatL = Make<TLabel>(this, this, "FormatL", 8, 208, 120, 13);
  FormatL->SetCaption("Format string:");
  FormatE = Make<TEdit>(this, this, "FormatE", 132, 204, 181, 21);
  SeparatorL = Make<TLabel>(this, this, "SeparatorL", 8, 236, 120, 13);
  SeparatorL->SetCaption("Decimal separator:");
  SeparatorE = Make<TEdit>(this, this, "SeparatorE", 132, 232, 29, 21);
  SeparatorE->SetText(",");
  OkB = Make<TButton>(this, this, "OkB", 176, 232, 66, 25);
  OkB->SetCaption("OK");
  OkB->SetDefault(true);
  OkB->SetModalResult(mrOk);
  CancelB = Make<TButton>(this, this, "CancelB", 247, 232, 66, 25);
  CancelB->SetCaption("Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  SetDialogClientSize(this, 316, 264);

  CategoryLB->OnClick = [this](TObject* Sender) { CategoryLBClick(Sender); };
  FormatLB->OnClick = [this](TObject* Sender) { FormatLBClick(Sender); };
  FormatLB->OnDrawItem = [this](TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
    TCanvas* c = FormatLB->Canvas();
    c->FillRect(Rect);
    String s = FormatLB->Items()->Strings(Index);
    size_t p = s.find(';');
    if (p != String::npos) s = s.substr(0, p);
    c->TextOut(Rect.Left + 2, Rect.Top + 1, s);
  };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
}

TfrxFormatEditorForm::~TfrxFormatEditorForm() = default;

void TfrxFormatEditorForm::FormShow(TObject*) {
  CategoryLB->Items()->Clear();
  for (const char* key : CategoryKeys) CategoryLB->Items()->Add(frxResString(key));
  // The format kind doubles as the row number, so CategoryKeys must stay in the order of
  // TfrxFormatKind.
  CategoryLB->SetItemIndex(static_cast<int>(FFormat->Kind()));
  // Called directly to fill FormatLB for the category just selected; the search below needs those
  // entries.
  CategoryLBClick(nullptr);
  // The last entry with the format's string is the one shown.
  int found = -1;
  for (int i = 0; i < FormatLB->Items()->Count(); ++i)
    if (FormatPart(FormatLB->Items()->Strings(i)) == FFormat->FormatStr()) found = i;
  // A format string that matches no entry leaves -1, so no row is marked, and the edit box still
  // shows the string.
  FormatLB->SetItemIndex(found);
  FormatE->SetText(FFormat->FormatStr());
  SeparatorE->SetText(FFormat->DecimalSeparator());
}

void TfrxFormatEditorForm::FormHide(TObject*) {
  if (ModalResult() != mrOk) return;
  int kind = CategoryLB->ItemIndex();
  // No selection (-1) falls back to kind 0, which keeps the cast below within the four listed
  // kinds.
  if (kind < 0 || kind > 3) kind = 0;
  FFormat->SetKind(static_cast<TfrxFormatKind>(kind));
  FFormat->SetFormatStr(FormatE->Text());
  // The separator is read for every category, even while its box is disabled. An empty box takes
  // the system's decimal separator, and a longer text is cut, so ".," gives ".".
  String sep = SeparatorE->Text();
  // The first character, whole: a full-width "，" is three bytes long.
  FFormat->SetDecimalSeparator(sep.empty() ? String(1, FormatSettings.DecimalSeparator) : Utf8Copy(sep, 1, 1));
}

void TfrxFormatEditorForm::CategoryLBClick(TObject*) {
  FormatLB->Items()->Clear();
  int kind = CategoryLB->ItemIndex();
  // Row 1 is the number category, the one for which a decimal separator can be entered.
  SeparatorE->SetEnabled(kind == 1);
  SeparatorL->SetEnabled(kind == 1);
  // Row 0, plain text, has no ready-made formats, so its list stays empty, as it does with no
  // selection.
  if (kind < 1 || kind > 3) return;
  // Up to ten entries per category; a key the texts lack comes back as the key itself.
  for (int i = 1; i <= 10; ++i) {
    // Kind 1 with i = 3 asks for "fkNumber3". Gaps in the numbering do no harm, since the loop
    // tries all ten keys. A real entry must not contain "fk", because that is how a missing one is
    // recognised.
    String s = frxResString(String(CategoryKeys[kind]) + std::to_string(i));
    if (s.find("fk") == String::npos) FormatLB->Items()->Add(s);
  }
}

void TfrxFormatEditorForm::FormatLBClick(TObject*) {
  // Without a selected row the typed format string is kept.
  int i = FormatLB->ItemIndex();
  if (i >= 0) FormatE->SetText(FormatPart(FormatLB->Items()->Strings(i)));
}
