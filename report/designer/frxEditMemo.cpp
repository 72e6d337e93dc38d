/*
 * Edits a text object's text in a memo and inserts generated pieces at the caret. FormShow
 * restores the layout and word wrap from the report's ini file, picks the font and loads the text;
 * FormHide saves layout and wrap whatever the modal result. The three insert buttons each run
 * another dialog and put its result in place of the selection. The edited text is not written to
 * MemoView here: it stays in Memo, for the code that showed the form to read after mrOk.
 */
#include "report/designer/frxEditMemo.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxEditExpr.h"
#include "report/designer/frxEditFormat.h"
#include "report/designer/frxEditOptions.h"
#include "report/designer/frxEditSysMemo.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"
#include "report/preview/frxDock.h"

TRAVEL_IMPLEMENT_CLASS(TfrxMemoEditorForm, TForm)

namespace {
// FormShow looks here for the word wrap setting that FormHide wrote, so both must use the same
// section.
const char* const SettingsSection = "Form.TfrxMemoEditorForm";
}

TfrxMemoEditorForm::TfrxMemoEditorForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner)
    : TForm(AOwner), FDesigner(ADesigner) {
  frxRegisterDesignerTexts();
  if (FDesigner == nullptr) FDesigner = dynamic_cast<TfrxCustomDesigner*>(AOwner);
  SetBorderStyle(bsSizeable);
  SetCaption("Memo");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 400, 300);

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
  ExprB = button("ExprB", 70, "Insert Expression");
  AggregateB = button("AggregateB", 85, "Insert Aggregate");
  LocalFormatB = button("LocalFormatB", 86, "Insert Format");
  WordWrapB = button("WordWrapB", 25, "Word Wrap");
  WordWrapB->SetStyle(tbsCheck);
  auto* sep = new TToolButton(this);
  sep->SetName("Sep1");
  sep->SetParent(ToolBar);
  sep->SetStyle(tbsSeparator);
  sep->SetWidth(8);
  CancelB = button("CancelB", 55, "Cancel");
  OkB = button("OkB", 56, "OK");
  ToolBar->SetShowHint(true);

  Memo = new TMemo(this);
  Memo->SetName("Memo");
  Memo->SetParent(this);
  Memo->SetAlign(alClient);
  Memo->SetScrollBars(ssBoth);
  Memo->SetWordWrap(false);
  // Tab types a tab character into the text instead of moving the focus.
  Memo->SetWantTabs(true);

  ExprB->OnClick = [this](TObject* Sender) { ExprBClick(Sender); };
  AggregateB->OnClick = [this](TObject* Sender) { AggregateBClick(Sender); };
  LocalFormatB->OnClick = [this](TObject* Sender) { LocalFormatBClick(Sender); };
  WordWrapB->OnClick = [this](TObject* Sender) { WordWrapBClick(Sender); };
  OkB->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  CancelB->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  Memo->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) {
    // Plain Enter has to stay a line break in the memo, so Ctrl+Enter stands for OK. Setting Key
    // to 0 marks the key as handled.
    if (Key == VK_RETURN && Shift.Contains(ssCtrl)) {
      Key = 0;
      SetModalResult(mrOk);
    } else if (Key == VK_ESCAPE) {
      Key = 0;
      SetModalResult(mrCancel);
    }
  };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
}

void TfrxMemoEditorForm::FormShow(TObject*) {
  if (FDesigner != nullptr) SetIcon(FDesigner->Icon());
  // The designer's report comes first, then the object's. With neither there is no ini file, and
  // the form opens with its constructed size and no word wrap. FormHide chooses in the same way,
  // so both use the same store.
  TfrxReport* report = FDesigner != nullptr ? FDesigner->Report() : MemoView != nullptr ? MemoView->Report() : nullptr;
  if (report != nullptr) {
    std::unique_ptr<TCustomIniFile> ini = report->GetIniFile();
    ini->WriteBool(SettingsSection, "Visible", true);
    WordWrapB->SetDown(ini->ReadBool(SettingsSection, "WordWrap", false));
    RestoreFormState(ini.get(), this);
  }
  // Setting the button down does not by itself change the memo, so the restored state is applied
  // here. It also runs without a report, when the button is still up.
  WordWrapBClick(nullptr);
  TfrxDesignerOptions options;
  // When no designer settings are answered, the font members keep what they held, either their
  // defaults or what the caller set.
  if (frxGetDesignerOptions(FDesigner, options)) {
    UseObjectFont = options.UseObjectFont;
    MemoFontName = options.MemoFontName;
    MemoFontSize = options.MemoFontSize;
  }
  if (UseObjectFont && MemoView != nullptr) {
    Memo->Font()->Assign(MemoView->Font());
    // Only the object's typeface and style are wanted: a white font, for example, would vanish on
    // a white memo.
    Memo->Font()->SetColor(clBlack);
  } else {
    Memo->Font()->SetName(MemoFontName);
    Memo->Font()->SetSize(MemoFontSize);
  }
  if (MemoView != nullptr) Memo->SetText(MemoView->Text());
  Memo->SetSelStart(0);
  if (Memo->CanFocus()) Memo->SetFocus();
}

void TfrxMemoEditorForm::FormHide(TObject*) {
  TfrxReport* report = FDesigner != nullptr ? FDesigner->Report() : MemoView != nullptr ? MemoView->Report() : nullptr;
  if (report == nullptr) return;
  std::unique_ptr<TCustomIniFile> ini = report->GetIniFile();
  SaveFormState(ini.get(), this);
  ini->WriteBool(SettingsSection, "WordWrap", Memo->WordWrap());
}

void TfrxMemoEditorForm::WordWrapBClick(TObject*) {
  Memo->SetWordWrap(WordWrapB->Down());
  // Wrapped lines never run past the right edge, so the horizontal bar is needed only without
  // wrapping.
  Memo->SetScrollBars(WordWrapB->Down() ? ssVertical : ssBoth);
}

void TfrxMemoEditorForm::ExprBClick(TObject*) {
  String s;
  if (FDesigner != nullptr) {
    // A cancelled edit is turned into an empty string, which the test below treats as nothing to
    // insert.
    if (!FDesigner->EditExpression(s)) s.clear();
  } else {
    frxEditExpression(this, MemoView != nullptr ? MemoView->Report() : nullptr, s);
  }
  if (s.empty()) return;
  String delimiters = MemoView != nullptr ? MemoView->ExpressionDelimiters() : String("[,]");
  // The delimiters come as one string split at the first comma: "[,]" gives "[" and "]". Without a
  // comma the whole string opens the expression and nothing closes it.
  size_t comma = delimiters.find(',');
  String open = delimiters.substr(0, comma);
  String close = comma == String::npos ? String() : delimiters.substr(comma + 1);
  // A lone bracketed field reference goes in without its angle brackets.
  if (s.size() >= 2 && s.front() == '<' && s.back() == '>' && s.find('<', 1) == String::npos)
    s = s.substr(1, s.size() - 2);
  // For example, "<Sales.Total>" goes in as "[Sales.Total]", while "<A>+<B>" has a second "<" and
  // keeps its brackets: "[<A>+<B>]".
  Memo->SetSelText(open + s + close);
}

void TfrxMemoEditorForm::AggregateBClick(TObject*) {
  TfrxSysMemoEditorForm d(this, FDesigner);
  d.AggregateOnly = true;
  if (d.ShowModal() == mrOk) Memo->SetSelText(d.Text);
}

void TfrxMemoEditorForm::LocalFormatBClick(TObject*) {
  TfrxFormatEditorForm d(this);
  if (d.ShowModal() != mrOk) return;
  TfrxFormat* f = d.Format();
  String s;
  switch (f->Kind()) {
    case fkText:
      // Plain text needs no format tag, so the memo is left untouched.
      return;
    case fkNumeric: {
      // An empty separator in the format means the global one. Each comma, point or minus sign in
      // the format string is then replaced by it: "%2.2f" with a comma becomes " #n%2,2f".
      String sep = f->DecimalSeparator().empty() ? String(1, FormatSettings.DecimalSeparator) : f->DecimalSeparator();
      String fs;
      for (char c : f->FormatStr()) {
        if (c == ',' || c == '-' || c == '.') fs += sep;
        else fs += c;
      }
      s = " #n" + fs;
      break;
    }
    case fkDateTime:
      s = " #d" + f->FormatStr();
      break;
    case fkBoolean:
      s = " #b" + f->FormatStr();
      break;
  }
  // Right after a closing bracket the format goes inside it.
  int caret = Memo->SelStart();
  // The caret is compared with a count of characters, not of UTF-8 bytes, so the text is decoded
  // first; otherwise any non-ASCII text before the caret would shift the index.
  std::u32string text = Utf8ToUtf32(Memo->Text());
  // With "[Total]" and the caret at 7, text[6] is the bracket, so the caret moves to 6 and the
  // result is "[Total #n%2,2f]". A selection is replaced where it stands.
  if (Memo->SelLength() == 0 && caret > 0 && caret <= static_cast<int>(text.size()) && text[caret - 1] == U']')
    Memo->SetSelStart(caret - 1);
  Memo->SetSelText(s);
}
