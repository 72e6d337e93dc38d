/*
 * Builds the page-settings dialog in code and uses it to edit one report page in place. FormShow
 * fills the boxes from the page; a click on a paper or an orientation goes through SizeCBClick,
 * which has the printer work out the sheet and writes the result back into the boxes. On OK,
 * FormCloseQuery first checks that the lengths are numbers, then FormHide writes them to the page.
 * FUpdating is raised while the form itself sets values, so that its own handlers do not take them
 * for the operator's input. The page has to be set before the dialog is shown.
 */
#include "report/preview/frxPageSettings.h"

#include <cmath>
#include <utility>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxPages.h"
#include "report/model/frxPrinter.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/preview/frxMakeControl.h"

TRAVEL_IMPLEMENT_CLASS(TfrxPageSettingsForm, TForm)

namespace {

using travel::preview::Make;

TLabel* MakeLabel(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, const char* Text) {
  auto* l = Make<TLabel>(Owner, Parent, Name, Left, Top, 40, 13);
  l->SetCaption(Text);
  return l;
}

// A sheet standing or lying, with its text lines.
void DrawSheet(TImage* Image, bool Landscape) {
  // The bitmap is a square of the sheet's longer side, so both pictures fill the same 44 by 44
  // image. The sheet is centred in it: standing, x = (44 - 32) / 2 = 6 and y = 0; lying, x = 0 and
  // y = 6.
  TBitmap* b = Image->Picture()->Bitmap();
  int w = Landscape ? 44 : 32, h = Landscape ? 32 : 44;
  b->SetWidth(44);
  b->SetHeight(44);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, 44, 44));
  int x = (44 - w) / 2, y = (44 - h) / 2;
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(clWhite);
  c->Rectangle(x, y, x + w, y + h);
  c->Pen()->SetColor(clGray);
  // Lines run every 4 pixels from 5 below the top edge and stop short of the bottom one: a
  // standing sheet gets nine, at 5 to 37, a lying one six, at 11 to 31.
  for (int ly = y + 5; ly < y + h - 4; ly += 4) {
    c->MoveTo(x + 4, ly);
    c->LineTo(x + w - 4, ly);
  }
}

// Millimetres shown as centimetres.
String Cm(double Mm) { return frxFloatToStr(Mm / 10); }
// The inverse of Cm: "21" gives 210. Text that is no number leaves as EConvertError, so a caller
// either catches it, as ReadMm does, or runs after the text has been checked, as FormHide does.
double Mm(TEdit* Edit) { return frxStrToFloat(Edit->Text()) * 10; }

}  // namespace

TfrxPageSettingsForm::TfrxPageSettingsForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetCaption("Page Settings");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);
  SetDialogClientSize(this, 391, 299);

  OKB = Make<TButton>(this, this, "OKB", 228, 266, 75, 25);
  OKB->SetCaption("OK");
  OKB->SetDefault(true);
  OKB->SetModalResult(mrOk);
  CancelB = Make<TButton>(this, this, "CancelB", 308, 266, 75, 25);
  CancelB->SetCaption("Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);

  SizeL = Make<TGroupBox>(this, this, "SizeL", 8, 4, 375, 77);
  SizeL->SetCaption("Size");
  WidthL = MakeLabel(this, SizeL, "WidthL", 12, 48, "Width");
  HeightL = MakeLabel(this, SizeL, "HeightL", 192, 48, "Height");
  cmL1 = MakeLabel(this, SizeL, "cmL1", 140, 48, "cm");
  cmL2 = MakeLabel(this, SizeL, "cmL2", 320, 48, "cm");
  WidthE = Make<TEdit>(this, SizeL, "WidthE", 72, 44, 61, 21);
  HeightE = Make<TEdit>(this, SizeL, "HeightE", 252, 44, 61, 21);
  SizeCB = Make<TComboBox>(this, SizeL, "SizeCB", 12, 18, 351, 21);
  SizeCB->SetStyle(csDropDownList);
  SizeCB->SetDropDownCount(12);

  OrientationL = Make<TGroupBox>(this, this, "OrientationL", 8, 84, 181, 109);
  OrientationL->SetCaption("Orientation");
  PortraitImg = Make<TImage>(this, OrientationL, "PortraitImg", 12, 22, 44, 44);
  DrawSheet(PortraitImg, false);
  // Both pictures take the same place in the group; the radio buttons decide which one is visible,
  // starting with the standing sheet.
  LandscapeImg = Make<TImage>(this, OrientationL, "LandscapeImg", 12, 22, 44, 44);
  DrawSheet(LandscapeImg, true);
  LandscapeImg->SetVisible(false);
  PortraitRB = Make<TRadioButton>(this, OrientationL, "PortraitRB", 72, 26, 100, 17);
  PortraitRB->SetCaption("Portrait");
  PortraitRB->SetChecked(true);
  LandscapeRB = Make<TRadioButton>(this, OrientationL, "LandscapeRB", 72, 50, 100, 17);
  LandscapeRB->SetCaption("Landscape");

  MarginsL = Make<TGroupBox>(this, this, "MarginsL", 196, 84, 187, 109);
  MarginsL->SetCaption("Margins");
  // Two rows of two margins, each box between its name and its unit: left and right above,
  // top and bottom below.
  LeftL = MakeLabel(this, MarginsL, "LeftL", 10, 24, "Left");
  TopL = MakeLabel(this, MarginsL, "TopL", 10, 56, "Top");
  RightL = MakeLabel(this, MarginsL, "RightL", 98, 24, "Right");
  BottomL = MakeLabel(this, MarginsL, "BottomL", 98, 56, "Bottom");
  cmL3 = MakeLabel(this, MarginsL, "cmL3", 68, 24, "cm");
  cmL4 = MakeLabel(this, MarginsL, "cmL4", 68, 56, "cm");
  cmL5 = MakeLabel(this, MarginsL, "cmL5", 156, 24, "cm");
  cmL6 = MakeLabel(this, MarginsL, "cmL6", 156, 56, "cm");
  MarginLeftE = Make<TEdit>(this, MarginsL, "MarginLeftE", 28, 20, 36, 21);
  MarginTopE = Make<TEdit>(this, MarginsL, "MarginTopE", 28, 52, 36, 21);
  MarginRightE = Make<TEdit>(this, MarginsL, "MarginRightE", 116, 20, 36, 21);
  MarginBottomE = Make<TEdit>(this, MarginsL, "MarginBottomE", 116, 52, 36, 21);

  OtherL = Make<TGroupBox>(this, this, "OtherL", 8, 196, 375, 65);
  OtherL->SetCaption("Other");
  ApplyToCurRB = Make<TRadioButton>(this, OtherL, "ApplyToCurRB", 12, 18, 350, 17);
  ApplyToCurRB->SetCaption("Apply to the current page");
  ApplyToCurRB->SetChecked(true);
  ApplyToAllRB = Make<TRadioButton>(this, OtherL, "ApplyToAllRB", 12, 40, 350, 17);
  ApplyToAllRB->SetCaption("Apply to all pages");

  // The handlers are attached after the controls have their first values, so the SetChecked calls
  // above find none to run.
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  PortraitRB->OnClick = [this](TObject* Sender) { PortraitRBClick(Sender); };
  // Both radio buttons share one handler, which reads the state of each and does not care which
  // was clicked.
  LandscapeRB->OnClick = [this](TObject* Sender) { PortraitRBClick(Sender); };
  SizeCB->OnSelect = [this](TObject* Sender) { SizeCBClick(Sender); };
  WidthE->OnChange = [this](TObject* Sender) { WidthEChange(Sender); };
  HeightE->OnChange = [this](TObject* Sender) { WidthEChange(Sender); };
  frxGetResources()->ApplyToForm(this);
}

// Read by the caller after the dialog has closed. The form writes to FPage alone; copying the
// values to other pages is left to the caller.
bool TfrxPageSettingsForm::ApplyToAll() const { return ApplyToAllRB->Checked(); }

void TfrxPageSettingsForm::FormShow(TObject*) {
  if (FPage == nullptr) return;
  // Filling the boxes fires their change events. Without the flag WidthEChange would put the list
  // back to its first entry, and a radio button event would recalculate the sheet. TDone lowers
  // the flag on the way out, also when an exception passes.
  FUpdating = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FUpdating};
  TfrxCustomPrinter* printer = PrinterList()->Printer();
  // The printer is initialised before its lists are read. Papers and PaperNumbers run in parallel:
  // the position of the page's paper number among the numbers is used as the entry in the list
  // box.
  printer->Init();
  SizeCB->Items()->Assign(printer->Papers());
  int index = 0;
  const std::vector<int>& numbers = printer->PaperNumbers();
  for (size_t i = 0; i < numbers.size(); ++i)
    if (numbers[i] == FPage->PaperSize()) {
      index = static_cast<int>(i);
      break;
    }
  // A paper the printer does not list: the custom size, the first entry.
  SizeCB->SetItemIndex(index);
  WidthE->SetText(Cm(FPage->PaperWidth()));
  HeightE->SetText(Cm(FPage->PaperHeight()));
  PortraitRB->SetChecked(FPage->Orientation() == poPortrait);
  LandscapeRB->SetChecked(FPage->Orientation() == poLandscape);
  MarginLeftE->SetText(Cm(FPage->LeftMargin()));
  MarginRightE->SetText(Cm(FPage->RightMargin()));
  MarginTopE->SetText(Cm(FPage->TopMargin()));
  MarginBottomE->SetText(Cm(FPage->BottomMargin()));
  PortraitImg->SetVisible(PortraitRB->Checked());
  LandscapeImg->SetVisible(LandscapeRB->Checked());
}

void TfrxPageSettingsForm::PortraitRBClick(TObject* Sender) {
  PortraitImg->SetVisible(PortraitRB->Checked());
  LandscapeImg->SetVisible(LandscapeRB->Checked());
  // Turning the sheet changes its width and height, so the lengths are worked out again as if the
  // paper had been chosen anew. While FormShow runs, FUpdating makes this call return at once.
  SizeCBClick(Sender);
}

// The paper of the selected entry.
int TfrxPageSettingsForm::SelectedPaper() const {
  return PrinterList()->Printer()->PaperOfEntry(SizeCB->ItemIndex(), SizeCB->Text());
}

void TfrxPageSettingsForm::SizeCBClick(TObject*) {
  if (FUpdating) return;
  // Writing the new lengths below fires WidthEChange, which would change the chosen paper to the
  // custom entry; the flag holds it back.
  FUpdating = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FUpdating};
  TfrxCustomPrinter* printer = PrinterList()->Printer();
  int paper = SelectedPaper();
  double w = 0, h = 0;
  // A box without a number ends the work here, after ReadMm has told the operator: neither the
  // printer's settings nor the texts are changed.
  if (!ReadMm(WidthE, w) || !ReadMm(HeightE, h)) return;
  TPrinterOrientation orientation = LandscapeRB->Checked() ? poLandscape : poPortrait;
  // The custom size hands the two lengths over crosswise: each run turns the sheet.
  if (paper == 256) printer->ApplyViewSettings(paper, h, w, orientation);
  else printer->ApplyViewSettings(paper, w, h, orientation);
  // The boxes show what the printer made of the request, which can differ from what was typed.
  WidthE->SetText(Cm(printer->PaperWidth()));
  HeightE->SetText(Cm(printer->PaperHeight()));
}

void TfrxPageSettingsForm::WidthEChange(TObject*) {
  // A length typed by hand no longer belongs to a listed paper, so the list goes to its first
  // entry, the custom size.
  if (!FUpdating) SizeCB->SetItemIndex(0);
}

bool TfrxPageSettingsForm::ReadMm(TEdit* Edit, double& Value) {
  try {
    Value = Mm(Edit);
    // A conversion may succeed and still give infinity or NaN. Such a value falls through to the
    // same message as text that raised EConvertError, so true means a finite number.
    if (std::isfinite(Value)) return true;
  } catch (const EConvertError&) {
  }
  // The box is looked up by its pointer to get the name the message shows. A new length box needs
  // an entry here, or its message starts without a name.
  const std::pair<TEdit*, const char*> names[] = {{WidthE, "宽度"},         {HeightE, "高度"},
                                                  {MarginLeftE, "左边距"},  {MarginTopE, "上边距"},
                                                  {MarginRightE, "右边距"}, {MarginBottomE, "下边距"}};
  String name;
  for (const auto& [edit, text] : names)
    if (edit == Edit) name = text;
  frxErrorMessage(name + "必须是数字。");
  if (Edit->CanFocus()) Edit->SetFocus();
  Edit->SelectAll();
  return false;
}

void TfrxPageSettingsForm::FormCloseQuery(TObject*, bool& CanClose) {
  // Cancel closes without any check, so a half-typed number cannot hold the operator in the
  // dialog.
  if (ModalResult() != mrOk || FPage == nullptr) return;
  double value = 0;
  // The first bad box ends the loop, so one attempt to close gives one message. The values read
  // are dropped; FormHide reads the boxes again.
  for (TEdit* edit : {WidthE, HeightE, MarginLeftE, MarginTopE, MarginRightE, MarginBottomE})
    if (!ReadMm(edit, value)) {
      CanClose = false;
      return;
    }
}

void TfrxPageSettingsForm::FormHide(TObject*) {
  // Hiding happens on Cancel too, and then the page must stay as it was. After OK the calls of Mm
  // below stand outside any try block and count on FormCloseQuery having passed the texts.
  if (ModalResult() != mrOk || FPage == nullptr) return;
  // Every value is read before the page changes, so a bad number leaves it untouched.
  double width = Mm(WidthE), height = Mm(HeightE);
  double left = Mm(MarginLeftE), right = Mm(MarginRightE), top = Mm(MarginTopE), bottom = Mm(MarginBottomE);
  FPage->SetOrientation(LandscapeRB->Checked() ? poLandscape : poPortrait);
  FPage->SetPaperWidth(width);
  FPage->SetPaperHeight(height);
  FPage->SetPaperSize(SelectedPaper());
  FPage->SetLeftMargin(left);
  FPage->SetRightMargin(right);
  FPage->SetTopMargin(top);
  FPage->SetBottomMargin(bottom);
  // The page takes its new size (bands stretched to the width between the margins).
  FPage->SetPaperSize(FPage->PaperSize());
}
