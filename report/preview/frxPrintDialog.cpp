/*
 * Lets the user settle printer, pages, copies and output file before a print run. A registration
 * made at program start hands frxExecutePrintDialog to the report model; that function creates the
 * form, fills it from a values struct, shows it modally and copies the controls back on OK. The
 * printer takes another path: picking one switches the shared printer list at once, and FormHide
 * puts the old one back on Cancel. FormCloseQuery checks the typed numbers before the form hides,
 * so the code that reads them afterwards relies on that check.
 */
#include "report/preview/frxPrintDialog.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxPrinter.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/preview/frxMakeControl.h"

TRAVEL_IMPLEMENT_CLASS(TfrxPrintDialog, TForm)

namespace {

using travel::preview::Make;

// The program's print dialog, for every print run of the prepared pages.
const bool kPrintDialogRegistered = [] {
  // The call is what matters here; it runs while the program's static objects are set up, and the
  // returned true only gives the constant a value.
  frxSetPrintDialogMaker(frxExecutePrintDialog);
  return true;
}();

// A sheet of paper with its page number, the way the copies picture stacks them.
void DrawPrintSheet(TCanvas* C, int X, int Y, int Number) {
  // A sheet is 18 by 24 pixels. The number sits in the top left corner, the part that stays
  // visible when the next sheet is laid 10 pixels further right and down.
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clWhite);
  C->Rectangle(X, Y, X + 18, Y + 24);
  // A clear brush keeps the text from painting its own background; the solid style comes back at
  // the end so that the next sheet is filled again.
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetName("Arial");
  C->Font()->SetHeight(-9);
  C->TextOut(X + 3, Y + 1, IntToStr(Number));
  C->Brush()->SetStyle(bsSolid);
}

// The pictures are drawn on olive, the transparent colour they are masked with.
void PrepareBitmap(TBitmap* B, int Width, int Height) {
  // The size has to be set before the fill, which must reach every pixel: one left in another
  // colour would show as part of the picture.
  B->SetSize(Width, Height);
  B->SetTransparentColor(clOlive);
  TCanvas* c = B->Canvas();
  c->Brush()->SetColor(clOlive);
  c->FillRect(Rect(0, 0, Width, Height));
}

// Two copies of three pages: collated they come out as two sets 1-2-3, uncollated as each
// page twice.
void DrawCopies(TBitmap* B, bool Collated) {
  PrepareBitmap(B, 92, 53);
  // Each row runs from the back sheet to the front one, because later sheets cover earlier ones;
  // hence the numbers count down to 1.
  const int order[2][6] = {{3, 2, 1, 3, 2, 1}, {3, 3, 2, 2, 1, 1}};
  for (int i = 0; i < 6; ++i) {
    // Three sheets form a stack and the second stack starts 46 pixels to the right. For i = 4, set
    // and k are both 1, so the sheet lands at x = 2 + 46 + 10 = 58, y = 14, numbered 2 when
    // collated and 1 when not. The last sheet ends at 86 by 48, inside the 92 by 53 bitmap.
    const int set = i / 3, k = i % 3;
    DrawPrintSheet(B->Canvas(), 2 + set * 46 + k * 10, 4 + k * 10, order[Collated ? 0 : 1][i]);
  }
}

void DrawPrinterIcon(TBitmap* B) {
  // The height of 16 equals the item height of the printer list. The drawing order counts: the
  // body covers the foot of the sheet, and the tray the foot of the body.
  PrepareBitmap(B, 18, 16);
  TCanvas* c = B->Canvas();
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(clWhite);
  c->Rectangle(5, 1, 13, 7);  // the sheet
  c->Brush()->SetColor(clSilver);
  c->Rectangle(1, 6, 17, 13);  // the body
  c->Brush()->SetColor(clGray);
  c->Rectangle(3, 12, 15, 15);  // the tray
  c->SetPixels(14, 8, clLime);
}

}  // namespace

// Builds the form in code, each control with its owner, its parent and its bounds inside that
// parent. The class gives the control pointers no initial value, so each must be set here before a
// handler can use it.
TfrxPrintDialog::TfrxPrintDialog(TComponent* AOwner) : TForm(AOwner) {
  (void)kPrintDialogRegistered;
  SetBorderStyle(bsDialog);
  SetCaption("Print");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);
  SetDialogClientSize(this, 477, 263);

  // The parts are made in their listed order: the buttons and the print-mode box, the
  // pictures, the printer group, the pages group, the copies group. The Tab key still runs
  // through the groups first (printer, pages, copies), then the print mode and the buttons.
  OkB = Make<TButton>(this, this, "OkB", 314, 230, 75, 25);
  OkB->SetCaption("OK");
  OkB->SetDefault(true);
  OkB->SetModalResult(mrOk);
  CancelB = Make<TButton>(this, this, "CancelB", 394, 230, 75, 25);
  CancelB->SetCaption("Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  PrintPagesCB = Make<TComboBox>(this, this, "PrintPagesCB", 48, 232, 165, 21);
  PrintPagesCB->SetStyle(csDropDownList);
  PrintPagesCB->Items()->Add("All Pages");
  PrintPagesCB->Items()->Add("Odd Pages");
  PrintPagesCB->Items()->Add("Even Pages");
  PrinterImg = Make<TImage>(this, this, "PrinterImg", 0, 0, 18, 16);
  // Stays hidden: the control only stores the bitmap that PrintersCBDrawItem paints. The two
  // collation images further down serve CopiesPBPaint in the same way.
  PrinterImg->SetVisible(false);
  DrawPrinterIcon(PrinterImg->Picture()->Bitmap());
  PrintL = Make<TLabel>(this, this, "PrintL", 8, 236, 30, 13);
  PrintL->SetCaption("Print");
  FileDlg = new TSaveDialog(this);
  FileDlg->SetName("FileDlg");
  FileDlg->SetTitle("Print To File");
  FileDlg->SetFilter("Printer files (*.prn)|*.prn");

  Label12 = Make<TGroupBox>(this, this, "Label12", 8, 4, 461, 84);
  Label12->SetCaption("Printer");
  TypeL = Make<TLabel>(this, Label12, "TypeL", 12, 48, 32, 13);
  TypeL->SetCaption("Type:");
  WhereL = Make<TLabel>(this, Label12, "WhereL", 12, 64, 40, 13);
  WhereL->SetCaption("Where:");
  TypeL1 = Make<TLabel>(this, Label12, "TypeL1", 64, 48, 240, 13);
  // With a fixed width of 240 a long printer name ends at 304 and cannot run under the buttons
  // that start at 364.
  TypeL1->SetAutoSize(false);
  WhereL1 = Make<TLabel>(this, Label12, "WhereL1", 64, 64, 240, 13);
  WhereL1->SetAutoSize(false);
  PrintersCB = Make<TComboBox>(this, Label12, "PrintersCB", 12, 20, 297, 22);
  // Owner drawing lets PrintersCBDrawItem put the icon before each name.
  PrintersCB->SetStyle(csOwnerDrawFixed);
  PrintersCB->SetItemHeight(16);
  PrintersCB->SetTabOrder(0);
  PropButton = Make<TButton>(this, Label12, "PropButton", 364, 18, 85, 25);
  PropButton->SetCaption("Properties...");
  FileCB = Make<TCheckBox>(this, Label12, "FileCB", 364, 46, 92, 17);
  FileCB->SetCaption("Print to file");
  ReverseCB = Make<TCheckBox>(this, Label12, "ReverseCB", 364, 63, 92, 17);
  ReverseCB->SetCaption("Reverse pages");

  Label1 = Make<TGroupBox>(this, this, "Label1", 8, 92, 261, 130);
  Label1->SetCaption("Pages");
  DescrL = Make<TLabel>(this, Label1, "DescrL", 12, 86, 237, 39);
  DescrL->SetAutoSize(false);
  DescrL->SetWordWrap(true);
  DescrL->SetCaption("Enter page numbers and/or page ranges, separated by commas. For example, 1,3,5-12");
  // The three radio buttons share one parent, which makes them exclude each other; one moved to
  // another parent would no longer be cleared by the rest.
  AllRB = Make<TRadioButton>(this, Label1, "AllRB", 12, 18, 150, 17);
  AllRB->SetCaption("All");
  AllRB->SetChecked(true);
  CurPageRB = Make<TRadioButton>(this, Label1, "CurPageRB", 12, 38, 150, 17);
  CurPageRB->SetCaption("Current page");
  PageNumbersRB = Make<TRadioButton>(this, Label1, "PageNumbersRB", 12, 60, 76, 17);
  PageNumbersRB->SetCaption("Pages:");
  PageNumbersE = Make<TEdit>(this, Label1, "PageNumbersE", 90, 58, 159, 21);

  Label2 = Make<TGroupBox>(this, this, "Label2", 276, 92, 193, 130);
  Label2->SetCaption("Copies");
  CopiesL = Make<TLabel>(this, Label2, "CopiesL", 12, 24, 90, 13);
  CopiesL->SetCaption("Number of copies");
  CollateImg = Make<TImage>(this, this, "CollateImg", 0, 0, 92, 53);
  CollateImg->SetVisible(false);
  DrawCopies(CollateImg->Picture()->Bitmap(), true);
  NonCollateImg = Make<TImage>(this, this, "NonCollateImg", 0, 0, 92, 53);
  NonCollateImg->SetVisible(false);
  DrawCopies(NonCollateImg->Picture()->Bitmap(), false);
  CollateL = Make<TLabel>(this, Label2, "CollateL", 126, 80, 60, 13);
  CollateL->SetCaption("Collate");
  CopiesPB = Make<TPaintBox>(this, Label2, "CopiesPB", 8, 60, 92, 53);
  CopiesE = Make<TEdit>(this, Label2, "CopiesE", 112, 20, 45, 21);
  CopiesE->SetText("1");
  CollateCB = Make<TCheckBox>(this, Label2, "CollateCB", 108, 78, 17, 17);
  CollateCB->SetChecked(true);
  UpDown1 = Make<TUpDown>(this, Label2, "UpDown1", 157, 20, 15, 21);
  // Without this, 1000 could be written with a separator, and TryStrToInt in FormCloseQuery would
  // reject it.
  UpDown1->SetThousands(false);
  UpDown1->SetMin(1);
  UpDown1->SetMax(9999);
  UpDown1->SetPosition(1);
  UpDown1->SetAssociate(CopiesE);

  // Tab order: the groups, then the print mode and the buttons; the copies box before its
  // arrows and the collate box.
  Label12->SetTabOrder(0);
  Label1->SetTabOrder(1);
  Label2->SetTabOrder(2);
  PrintPagesCB->SetTabOrder(3);
  OkB->SetTabOrder(4);
  CancelB->SetTabOrder(5);
  // Tab order is counted within each parent, so the numbering starts again at 0 inside the copies
  // group.
  CopiesE->SetTabOrder(0);
  UpDown1->SetTabOrder(1);
  CollateCB->SetTabOrder(2);

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  PrintersCB->OnSelect = [this](TObject* Sender) { PrintersCBClick(Sender); };
  PrintersCB->OnDrawItem = [this](TWinControl* Control, int Index, TRect R, TOwnerDrawState State) {
    PrintersCBDrawItem(Control, Index, R, State);
  };
  PropButton->OnClick = [this](TObject* Sender) { PropButtonClick(Sender); };
  PageNumbersE->OnEnter = [this](TObject* Sender) { PageNumbersEEnter(Sender); };
  PageNumbersRB->OnClick = [this](TObject* Sender) { PageNumbersRBClick(Sender); };
  CollateL->OnClick = [this](TObject* Sender) { CollateLClick(Sender); };
  // A quick second click arrives as a double click; without this line it would not toggle the box
  // back.
  CollateL->OnDblClick = [this](TObject* Sender) { CollateLClick(Sender); };
  CollateCB->OnClick = [this](TObject* Sender) { CollateCBClick(Sender); };
  CopiesPB->OnPaint = [this](TObject* Sender) { CopiesPBPaint(Sender); };

  // FormCreate: the texts of the user's language.
  frxGetResources()->ApplyToForm(this);
  // The entries are rebuilt in the same order, which must hold: frxExecutePrintDialog casts the
  // selected index straight to TfrxPrintPages.
  PrintPagesCB->Items()->Clear();
  PrintPagesCB->Items()->Add(frxResString("ppAll"));
  PrintPagesCB->Items()->Add(frxResString("ppOdd"));
  PrintPagesCB->Items()->Add(frxResString("ppEven"));
}

void TfrxPrintDialog::FormShow(TObject*) {
  TfrxPrinters* list = PrinterList();
  PrintersCB->Items()->Assign(list->PrinterNames());
  PrintersCB->SetItemIndex(list->ActiveIndex());
  // Called directly to fill the type and port labels for the printer that is already current.
  PrintersCBClick(nullptr);
  OldIndex = list->ActiveIndex();
  CopiesPB->Invalidate();
  // The dialog always starts at all pages: a mode set before it showed does not survive.
  PrintPagesCB->SetItemIndex(0);
  // The label's width depends on the translated text, so the box is placed after it: a label at 8
  // that is 45 wide puts the box at 64.
  PrintPagesCB->SetLeft(PrintL->Left() + PrintL->Width() + 11);
}

void TfrxPrintDialog::FormCloseQuery(TObject*, bool& CanClose) {
  // Cancel and the close box pass unchecked, so wrong input cannot keep the user in the dialog.
  if (ModalResult() != mrOk) return;
  auto refuse = [&CanClose](TEdit* Box, const char* Notice) {
    frxErrorMessage(Notice);
    if (Box->CanFocus()) Box->SetFocus();
    Box->SelectAll();
    CanClose = false;
  };
  int copies = 0;
  // Spaces around the number are allowed, and the return means that only one message appears when
  // both boxes are wrong.
  if (!TryStrToInt(Trim(CopiesE->Text()), copies)) {
    refuse(CopiesE, "份数必须是整数。");
    return;
  }
  // The list counts only while its radio button is checked; text left over under another choice
  // does not block OK.
  if (PageNumbersRB->Checked() && !frxIsPageRangeText(PageNumbersE->Text())) refuse(PageNumbersE, frxPageRangeNotice);
}

void TfrxPrintDialog::FormHide(TObject*) {
  if (ModalResult() == mrOk) {
    TfrxCustomPrinter* printer = PrinterList()->Printer();
    // Cleared first, so that a file name from an earlier run does not redirect this one.
    printer->SetOutputFileName(String());
    if (FileCB->Checked()) {
      // The extension is forced: both "job" and "job.txt" become "job.prn". Cancelling the file
      // dialog turns the result into mrCancel, which makes frxExecutePrintDialog return false.
      if (FileDlg->Execute()) printer->SetOutputFileName(std::filesystem::path(FileDlg->FileName()).replace_extension(".prn").string());
      else SetModalResult(mrCancel);
    }
  } else {
    // Needed because PrintersCBClick has already switched the shared list while the user was
    // choosing.
    PrinterList()->SetPrinterIndex(OldIndex);
  }
}

void TfrxPrintDialog::PrintersCBClick(TObject*) {
  TfrxPrinters* list = PrinterList();
  // An index of -1, with nothing selected, leaves the current printer as it is.
  if (PrintersCB->ItemIndex() >= 0) list->SetPrinterIndex(PrintersCB->ItemIndex());
  TfrxCustomPrinter* printer = list->Printer();
  TypeL1->SetCaption(printer != nullptr ? printer->Name() : String());
  WhereL1->SetCaption(printer != nullptr ? printer->Port() : String());
}

void TfrxPrintDialog::PrintersCBDrawItem(TWinControl*, int Index, TRect R, TOwnerDrawState) {
  TCanvas* c = PrintersCB->Canvas();
  c->FillRect(R);
  // The icon is 18 wide and starts at 2, so it ends at 20 and leaves 4 pixels before the name at
  // 24.
  frxDrawMaskedBitmap(c, R.Left + 2, R.Top, PrinterImg->Picture()->Bitmap());
  c->TextOut(R.Left + 24, R.Top + 1, PrintersCB->Items()->Strings(Index));
}

void TfrxPrintDialog::PropButtonClick(TObject*) {
  // The selected printer is already the current one, so its own settings open; with no printer the
  // button does nothing.
  if (TfrxCustomPrinter* printer = PrinterList()->Printer()) printer->ShowPropertiesDialog();
}

// Works together with PageNumbersRBClick: entering the box picks its option, and picking the
// option moves the focus into the box.
void TfrxPrintDialog::PageNumbersEEnter(TObject*) { PageNumbersRB->SetChecked(true); }

void TfrxPrintDialog::PageNumbersRBClick(TObject*) {
  if (PageNumbersE->CanFocus()) PageNumbersE->SetFocus();
}

void TfrxPrintDialog::CollateLClick(TObject*) { CollateCB->SetChecked(!CollateCB->Checked()); }

void TfrxPrintDialog::CollateCBClick(TObject*) { CopiesPB->Invalidate(); }

void TfrxPrintDialog::CopiesPBPaint(TObject*) {
  TCanvas* c = CopiesPB->Canvas();
  // The form's colour goes down first, since the masked olive parts of the picture leave the
  // background visible.
  c->Brush()->SetColor(Color());
  c->FillRect(Rect(0, 0, CopiesPB->Width(), CopiesPB->Height()));
  TImage* picture = CollateCB->Checked() ? CollateImg : NonCollateImg;
  frxDrawMaskedBitmap(c, 0, 0, picture->Picture()->Bitmap());
}

bool frxExecutePrintDialog(TfrxReport* Report, TfrxPrintDialogValues& Values) {
  // The pointer destroys the form on both return paths, even though Application is its owner.
  std::unique_ptr<TfrxPrintDialog> dialog(new TfrxPrintDialog(Application));
  // Setting the arrows' position also writes the number into the associated edit, whose text is
  // read back below.
  dialog->UpDown1->SetPosition(Values.Copies);
  dialog->CollateCB->SetChecked(Values.Collate);
  dialog->PageNumbersE->SetText(Values.PageNumbers);
  dialog->PrintPagesCB->SetItemIndex(static_cast<int>(Values.PrintPages));
  dialog->ShowModal();
  if (dialog->ModalResult() != mrOk) return false;
  // The same Trim as in FormCloseQuery, so the text converted here is the text that was checked
  // there.
  Values.Copies = StrToInt(Trim(dialog->CopiesE->Text()));
  Values.Collate = dialog->CollateCB->Checked();
  // An empty list stands for all pages; the current page becomes a list of one number.
  if (dialog->AllRB->Checked()) Values.PageNumbers.clear();
  else if (dialog->CurPageRB->Checked()) Values.PageNumbers = IntToStr(Report->PreviewPages()->CurPreviewPage());
  else Values.PageNumbers = dialog->PageNumbersE->Text();
  // An index of -1 counts as the first entry.
  Values.PrintPages = static_cast<TfrxPrintPages>(std::max(dialog->PrintPagesCB->ItemIndex(), 0));
  Values.Reverse = dialog->ReverseCB->Checked();
  return true;
}
