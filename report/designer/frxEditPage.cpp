/*
 * Builds the page options dialog in code and moves settings between a report page and the
 * controls. The constructor makes the controls and hooks up the handlers; FormShow fills them from
 * Page, the click handlers recompute dependent texts while the dialog is open, and after OK
 * FormHide writes the result to the page and to the pages of its subreports. The page holds
 * lengths in millimetres, the edits hold text in the designer's unit, and ToUnits and ToMm convert
 * between them. FBusy silences handlers while code sets the controls. Page must be set before the
 * form is shown.
 */
#include "report/designer/frxEditPage.h"

#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxCustomEditors.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxPages.h"
#include "report/model/frxPrinter.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/preview/frxMakeControl.h"

TRAVEL_IMPLEMENT_CLASS(TfrxPageEditorForm, TForm)

namespace {

using travel::preview::Make;

// A sheet with lines of text, upright or turned.
void DrawSheet(TImage* Image, bool Landscape) {
  TBitmap* b = Image->Picture()->Bitmap();
  // The sheet is centred in a 44 by 44 square, so both pictures can share one place on the form:
  // upright it is 32 by 44 at x = (44 - 32) / 2 = 6, turned it is 44 by 32 at y = 6.
  int w = Landscape ? 44 : 32, h = Landscape ? 32 : 44;
  b->SetWidth(44);
  b->SetHeight(44);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect{0, 0, 44, 44});
  int x = (44 - w) / 2, y = (44 - h) / 2;
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(clWhite);
  c->Rectangle(x, y, x + w, y + h);
  c->Pen()->SetColor(clGray);
  // Text lines start 5 below the top edge and stop short of the bottom: upright they run from 5 to
  // 37, nine of them, turned from 11 to 31, six of them.
  for (int ly = y + 5; ly < y + h - 4; ly += 4) {
    c->MoveTo(x + 4, ly);
    c->LineTo(x + w - 4, ly);
  }
}

// Indexed directly by the value of frxDesignerUnits, so the order must follow that enumeration,
// and a new unit needs its key at the matching place.
const char* const UnitKeys[] = {"uCm", "uInch", "uPix", "uChar"};

}  // namespace

// The handlers are attached after the controls are built, so starting values such as PortraitRB's
// check run none of them.
TfrxPageEditorForm::TfrxPageEditorForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner)
    : TForm(AOwner), FDesigner(ADesigner) {
  frxRegisterDesignerTexts();
  // A given ADesigner wins over the owner; without one the cast leaves FDesigner null when the
  // owner is no designer.
  if (FDesigner == nullptr) FDesigner = dynamic_cast<TfrxCustomDesigner*>(AOwner);
  SetBorderStyle(bsDialog);
  SetCaption("页面设置");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);

  PageControl1 = Make<TPageControl>(this, this, "PageControl1", 4, 4, 299, 368);
  TabSheet1 = new TTabSheet(this);
  TabSheet1->SetName("TabSheet1");
  TabSheet1->SetPageControl(PageControl1);
  TabSheet1->SetCaption("纸张");
  TabSheet2 = new TTabSheet(this);
  TabSheet2->SetName("TabSheet2");
  TabSheet2->SetPageControl(PageControl1);
  TabSheet2->SetCaption("其它选项");

  SizeL = Make<TGroupBox>(this, TabSheet1, "SizeL", 4, 2, 283, 77, "大小");
  SizeCB = Make<TComboBox>(this, SizeL, "SizeCB", 8, 16, 267, 21);
  SizeCB->SetStyle(csDropDownList);
  SizeCB->SetDropDownCount(12);
  WidthL = Make<TLabel>(this, SizeL, "WidthL", 8, 48, 40, 13, "宽度");
  WidthE = Make<TEdit>(this, SizeL, "WidthE", 50, 44, 53, 21);
  UnitL1 = Make<TLabel>(this, SizeL, "UnitL1", 106, 48, 30, 13);
  HeightL = Make<TLabel>(this, SizeL, "HeightL", 144, 48, 40, 13, "高度");
  HeightE = Make<TEdit>(this, SizeL, "HeightE", 186, 44, 53, 21);
  UnitL2 = Make<TLabel>(this, SizeL, "UnitL2", 242, 48, 30, 13);
  OrientationL = Make<TGroupBox>(this, TabSheet1, "OrientationL", 4, 82, 137, 77, "方向");
  PortraitImg = Make<TImage>(this, OrientationL, "PortraitImg", 6, 20, 44, 44);
  DrawSheet(PortraitImg, false);
  // Lies exactly over PortraitImg, so only one of the two may be visible; FormShow and
  // PortraitRBClick keep that in step with the radio buttons.
  LandscapeImg = Make<TImage>(this, OrientationL, "LandscapeImg", 6, 20, 44, 44);
  DrawSheet(LandscapeImg, true);
  LandscapeImg->SetVisible(false);
  PortraitRB = Make<TRadioButton>(this, OrientationL, "PortraitRB", 56, 24, 76, 17, "纵向");
  PortraitRB->SetChecked(true);
  LandscapeRB = Make<TRadioButton>(this, OrientationL, "LandscapeRB", 56, 46, 76, 17, "横向");
  MarginsL = Make<TGroupBox>(this, TabSheet1, "MarginsL", 146, 82, 141, 77, "边距");
  MarginLeftE = Make<TEdit>(this, MarginsL, "MarginLeftE", 8, 18, 41, 21);
  UnitL3 = Make<TLabel>(this, MarginsL, "UnitL3", 50, 22, 20, 13);
  MarginTopE = Make<TEdit>(this, MarginsL, "MarginTopE", 74, 18, 41, 21);
  UnitL4 = Make<TLabel>(this, MarginsL, "UnitL4", 116, 22, 20, 13);
  MarginRightE = Make<TEdit>(this, MarginsL, "MarginRightE", 8, 46, 41, 21);
  UnitL5 = Make<TLabel>(this, MarginsL, "UnitL5", 50, 50, 20, 13);
  MarginBottomE = Make<TEdit>(this, MarginsL, "MarginBottomE", 74, 46, 41, 21);
  UnitL6 = Make<TLabel>(this, MarginsL, "UnitL6", 116, 50, 20, 13);
  TraysL = Make<TGroupBox>(this, TabSheet1, "TraysL", 4, 162, 283, 77, "纸盒");
  Tray1L = Make<TLabel>(this, TraysL, "Tray1L", 8, 22, 80, 13, "首页");
  Tray1CB = Make<TComboBox>(this, TraysL, "Tray1CB", 92, 18, 183, 21);
  Tray1CB->SetStyle(csDropDownList);
  Tray2L = Make<TLabel>(this, TraysL, "Tray2L", 8, 50, 80, 13, "其它页");
  Tray2CB = Make<TComboBox>(this, TraysL, "Tray2CB", 92, 46, 183, 21);
  Tray2CB->SetStyle(csDropDownList);

  ColumnsL = Make<TGroupBox>(this, TabSheet2, "ColumnsL", 4, 2, 283, 173, "分栏");
  Make<TLabel>(this, ColumnsL, "ColumnsNumberL", 8, 22, 80, 13, "栏数");
  ColumnsNumberE = Make<TEdit>(this, ColumnsL, "ColumnsNumberE", 100, 18, 41, 21);
  // Read-only, so the number changes through UpDown1 alone, within 0 to 32; closing the dialog
  // therefore needs no check of this text.
  ColumnsNumberE->SetReadOnly(true);
  UpDown1 = Make<TUpDown>(this, ColumnsL, "UpDown1", 141, 18, 16, 21);
  UpDown1->SetMin(0);
  UpDown1->SetMax(32);
  UpDown1->SetAssociate(ColumnsNumberE);
  Make<TLabel>(this, ColumnsL, "ColumnWidthL", 8, 50, 80, 13, "栏宽");
  ColumnWidthE = Make<TEdit>(this, ColumnsL, "ColumnWidthE", 100, 46, 57, 21);
  UnitL7 = Make<TLabel>(this, ColumnsL, "UnitL7", 160, 50, 30, 13);
  Make<TLabel>(this, ColumnsL, "ColumnPositionsL", 8, 76, 80, 13, "位置");
  ColumnPositionsM = Make<TMemo>(this, ColumnsL, "ColumnPositionsM", 100, 74, 97, 89);
  PrintOnPrevCB = Make<TCheckBox>(this, TabSheet2, "PrintOnPrevCB", 8, 184, 270, 17, "打印到前一页");
  MirrorMarginsCB = Make<TCheckBox>(this, TabSheet2, "MirrorMarginsCB", 8, 206, 270, 17, "镜像页边距");
  LargeHeightCB =
      Make<TCheckBox>(this, TabSheet2, "LargeHeightCB", 8, 228, 270, 17, "设计时加大页面高度");
  Make<TLabel>(this, TabSheet2, "DuplexL", 8, 256, 80, 13, "双面打印");
  DuplexCB = Make<TComboBox>(this, TabSheet2, "DuplexCB", 100, 252, 137, 21);
  DuplexCB->SetStyle(csDropDownList);
  // Entries stand in the order of TfrxDuplexMode's values: FormShow and FormHide cast between the
  // enum and the entry index without a table.
  for (const char* d : {"否", "垂直", "水平"}) DuplexCB->Items()->Add(d);

  OKB = Make<TButton>(this, this, "OKB", 148, 380, 75, 25, "确定");
  OKB->SetDefault(true);
  OKB->SetModalResult(mrOk);
  CancelB = Make<TButton>(this, this, "CancelB", 228, 380, 75, 25, "取消");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  SetDialogClientSize(this, 307, 410);

  // The labels take the unit once, here, while ToUnits and ToMm ask the designer on each call;
  // they agree only as long as the designer keeps its unit while the form exists.
  String unit = frxResString(UnitKeys[frxDesignerUnits(FDesigner)]);
  for (TLabel* l : {UnitL1, UnitL2, UnitL3, UnitL4, UnitL5, UnitL6, UnitL7}) l->SetCaption(unit);

  // Both radio buttons share one handler, which reads the buttons' state and not Sender.
  PortraitRB->OnClick = [this](TObject* Sender) { PortraitRBClick(Sender); };
  LandscapeRB->OnClick = [this](TObject* Sender) { PortraitRBClick(Sender); };
  SizeCB->OnSelect = [this](TObject* Sender) { SizeCBClick(Sender); };
  WidthE->OnChange = [this](TObject* Sender) { WidthEChange(Sender); };
  HeightE->OnChange = [this](TObject* Sender) { WidthEChange(Sender); };
  UpDown1->OnClick = [this](TObject* Sender, TUDBtnType) { UpDown1Click(Sender); };
  // Lengths that are no numbers keep the dialog open.
  OnCloseQuery = [this](TObject*, bool& CanClose) {
    // Leaving in another way than OK needs no check, as FormHide then stores nothing.
    if (ModalResult() != mrOk) return;
    // The texts are converted only to see whether one throws; the values are dropped here and read
    // again by FormHide.
    try {
      for (TEdit* e : {WidthE, HeightE, MarginLeftE, MarginRightE, MarginTopE, MarginBottomE, ColumnWidthE})
        frxStrToFloat(e->Text());
      // Blank lines pass, because FormHide skips them too.
      for (int i = 0; i < ColumnPositionsM->Lines()->Count(); ++i)
        if (!Trim(ColumnPositionsM->Lines()->Strings(i)).empty()) frxStrToFloat(ColumnPositionsM->Lines()->Strings(i));
    } catch (const Exception& e) {
      frxErrorMessage(e.Message());
      CanClose = false;
    }
  };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
}

// A dot-matrix page is laid out in character cells (9.6 pixels a column, 17 a row), so
// its paper and margins show and are taken as whole cells; the other units keep fractions.
String TfrxPageEditorForm::ToUnits(double Mm, bool Horizontal) const {
  // Multiplying by 3.77953 gives pixels at 96 to the inch, which are then divided by the cell
  // size: a width of 210 mm is 793.7 pixels or 82.68 columns and shows as 83, a height of 297 mm
  // is 1122.5 pixels and shows as 66 rows.
  if (frxDesignerUnits(FDesigner) == duChars)
    return frxFloatToStr(std::nearbyint(Mm * 3.77953 / (Horizontal ? 9.6 : 17)));
  return frxFloatToStr(frxMmToUnits(Mm, frxDesignerUnits(FDesigner), Horizontal));
}

void TfrxPageEditorForm::ShowLength(TEdit* E, double Mm, bool Horizontal) {
  const String text = ToUnits(Mm, Horizontal);
  E->SetText(text);
  // Keyed by the control, so showing a length again replaces the earlier entry. ReadLength
  // compares the edit's text with the one kept here.
  FShown[E] = {text, Mm};
}

// Without the remembered value, a 210 mm width shown as 83 columns would come back as 83 * 9.6 /
// 3.77953 = 210.8 mm after a mere OK. The comparison is by text, so typing the shown text again
// also yields the page's own length.
double TfrxPageEditorForm::ReadLength(TEdit* E, bool Horizontal) const {
  // A length the operator did not touch is kept exactly as the page has it.
  if (const auto at = FShown.find(E); at != FShown.end() && at->second.first == E->Text()) return at->second.second;
  return ToMm(E->Text(), Horizontal);
}

// Reverses ToUnits up to its rounding. In character cells a typed fraction is rounded to a whole
// cell first: 80.3 columns count as 80, which is 80 * 9.6 / 3.77953 = 203.2 mm. Text that is no
// number throws, so callers either catch that or rely on the check made at closing.
double TfrxPageEditorForm::ToMm(const String& Text, bool Horizontal) const {
  if (frxDesignerUnits(FDesigner) == duChars)
    return std::nearbyint(frxStrToFloat(Text)) * (Horizontal ? 9.6 : 17) / 3.77953;
  return frxUnitsToMm(frxStrToFloat(Text), frxDesignerUnits(FDesigner), Horizontal);
}

void TfrxPageEditorForm::FormShow(TObject*) {
  if (Page == nullptr) return;
  // Forgets what an earlier showing remembered, so that a form shown again cannot hand back
  // lengths of another page.
  FShown.clear();
  FShownPositions.clear();
  // Held for the whole filling: otherwise setting the width text could run WidthEChange and lose
  // the paper just selected, and setting the radio buttons could recompute the size. The
  // destructor of done clears the flag on every way out, an exception included.
  FBusy = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FBusy};
  TfrxCustomPrinter* printer = PrinterList()->Printer();
  printer->Init();
  SizeCB->Items()->Assign(printer->Papers());
  // A paper this printer does not list is shown as 256, the custom size; the width and height
  // still come from the page.
  int paper = printer->IndexOfPaper(Page->PaperSize());
  if (paper < 0) paper = printer->IndexOfPaper(256);
  SizeCB->SetItemIndex(paper);
  ShowLength(WidthE, Page->PaperWidth(), true);
  ShowLength(HeightE, Page->PaperHeight(), false);
  PortraitRB->SetChecked(Page->Orientation() == poPortrait);
  LandscapeRB->SetChecked(Page->Orientation() == poLandscape);
  ShowLength(MarginLeftE, Page->LeftMargin(), true);
  ShowLength(MarginRightE, Page->RightMargin(), true);
  ShowLength(MarginTopE, Page->TopMargin(), false);
  ShowLength(MarginBottomE, Page->BottomMargin(), false);
  for (TComboBox* tray : {Tray1CB, Tray2CB}) tray->Items()->Assign(printer->Bins());
  int bin1 = printer->IndexOfBin(Page->Bin()), bin2 = printer->IndexOfBin(Page->BinOtherPages());
  // A bin missing from this printer's list shows as the entry of bin 7, and OK then stores the bin
  // whose name is shown.
  Tray1CB->SetItemIndex(bin1 >= 0 ? bin1 : printer->IndexOfBin(7));
  Tray2CB->SetItemIndex(bin2 >= 0 ? bin2 : printer->IndexOfBin(7));
  UpDown1->SetPosition(Page->Columns());
  ShowLength(ColumnWidthE, Page->ColumnWidth(), true);
  ColumnPositionsM->Lines()->Clear();
  TStrings* positions = Page->ColumnPositions();
  for (int i = 0; i < positions->Count(); ++i) {
    double v = 0;
    try {
      v = frxStrToFloat(positions->Strings(i));
    } catch (const Exception&) {
      continue;  // a position that is no number is not shown
    }
    ColumnPositionsM->Lines()->Add(ToUnits(v, true));
    // Each position shown adds one memo line and one entry here, so both share an index; a skipped
    // position adds neither. FormHide depends on this pairing.
    FShownPositions.emplace_back(ToUnits(v, true), v);
  }
  PrintOnPrevCB->SetChecked(Page->PrintOnPreviousPage());
  MirrorMarginsCB->SetChecked(Page->MirrorMargins());
  LargeHeightCB->SetChecked(Page->LargeDesignHeight());
  DuplexCB->SetItemIndex(static_cast<int>(Page->Duplex()));
  PortraitImg->SetVisible(PortraitRB->Checked());
  LandscapeImg->SetVisible(LandscapeRB->Checked());
}

// Turning the sheet also recomputes the paper size, so the width and height texts follow the
// orientation. While FBusy is set only the pictures change, as SizeCBClick returns at once.
void TfrxPageEditorForm::PortraitRBClick(TObject* Sender) {
  PortraitImg->SetVisible(PortraitRB->Checked());
  LandscapeImg->SetVisible(LandscapeRB->Checked());
  SizeCBClick(Sender);
}

// Uses the printer object as the calculator: it is given paper, lengths and orientation, and the
// size it then reports is shown. The page itself stays unchanged until FormHide.
void TfrxPageEditorForm::SizeCBClick(TObject*) {
  if (FBusy) return;
  // Writing the two texts at the end would otherwise run WidthEChange and deselect the paper just
  // chosen.
  FBusy = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FBusy};
  TfrxCustomPrinter* printer = PrinterList()->Printer();
  int paper = printer->PaperOfEntry(SizeCB->ItemIndex(), SizeCB->Text());
  // A listed paper goes ahead even if a text cannot be read: an unreadable height leaves h at 0,
  // an unreadable width leaves both at 0, as the height is then not tried.
  double w = 0, h = 0;
  try {
    w = ToMm(WidthE->Text(), true);
    h = ToMm(HeightE->Text(), false);
  } catch (const Exception&) {
    if (paper == 256) return;  // a custom size needs both lengths
  }
  // Taken from the buttons as they stand after the click. A custom sheet of 100 by 150 mm is
  // passed below as 150 and 100.
  TPrinterOrientation orientation = LandscapeRB->Checked() ? poLandscape : poPortrait;
  // The custom size hands the two lengths over crosswise: each call turns the sheet.
  if (paper == 256) printer->ApplyViewSettings(paper, h, w, orientation);
  else printer->ApplyViewSettings(paper, w, h, orientation);
  // Set directly and not through ShowLength, so FShown keeps the lengths the page came with and
  // ReadLength converts these texts once they differ from the ones first shown.
  WidthE->SetText(ToUnits(printer->PaperWidth(), true));
  HeightE->SetText(ToUnits(printer->PaperHeight(), false));
}

// A typed length need not fit the chosen paper any more, so the choice moves to the first entry of
// the list. FBusy keeps texts written by FormShow and SizeCBClick from doing the same.
void TfrxPageEditorForm::WidthEChange(TObject*) {
  if (!FBusy) SizeCB->SetItemIndex(0);
}

// Divides the space between the side margins evenly, replacing the column width and positions
// already entered: a 210 mm page with margins of 10 mm and two columns gives (210 - 10 - 10) / 2 =
// 95 mm and positions 0 and 95.
void TfrxPageEditorForm::UpDown1Click(TObject*) {
  if (FBusy) return;
  int n = UpDown1->Position();
  // Zero is a permitted setting and is stored as 0 by FormHide; here it counts as one column over
  // the full width, which also keeps the division valid.
  if (n == 0) n = 1;
  double width = 0;
  try {
    width = (ToMm(WidthE->Text(), true) - ToMm(MarginLeftE->Text(), true) - ToMm(MarginRightE->Text(), true)) / n;
  } catch (const Exception&) {
    return;  // the lengths are being typed: no columns to work out yet
  }
  ColumnWidthE->SetText(ToUnits(width, true));
  ColumnPositionsM->Lines()->Clear();
  // Each position is worked out from the unrounded width, so rounding in the shown texts does not
  // add up from column to column.
  for (int i = 0; i < n; ++i) ColumnPositionsM->Lines()->Add(ToUnits(i * width, true));
}

// Stores the settings after OK only. All texts are converted before the first setter runs, so a
// conversion that throws leaves the pages unchanged.
void TfrxPageEditorForm::FormHide(TObject*) {
  if (ModalResult() != mrOk || Page == nullptr) return;
  TfrxCustomPrinter* printer = PrinterList()->Printer();
  // Read everything first (the close was refused for text that is no number).
  TPrinterOrientation orientation = LandscapeRB->Checked() ? poLandscape : poPortrait;
  double width = ReadLength(WidthE, true), height = ReadLength(HeightE, false);
  // Paper and bins are stored as the printer's own codes, since an entry index means something
  // only within the list shown.
  int paper = printer->PaperOfEntry(SizeCB->ItemIndex(), SizeCB->Text());
  double left = ReadLength(MarginLeftE, true), right = ReadLength(MarginRightE, true);
  double top = ReadLength(MarginTopE, false), bottom = ReadLength(MarginBottomE, false);
  int bin1 = printer->BinByName(Tray1CB->Text()), bin2 = printer->BinByName(Tray2CB->Text());
  double columnWidth = ReadLength(ColumnWidthE, true);
  TStringList positions;
  for (int i = 0; i < ColumnPositionsM->Lines()->Count(); ++i) {
    String line = Trim(ColumnPositionsM->Lines()->Strings(i));
    if (line.empty()) continue;
    // The index counts memo lines, blank ones included. If a line was inserted or removed above,
    // the later ones meet a different entry and, where the text differs, are converted from what
    // is shown.
    const bool asShown = size_t(i) < FShownPositions.size() && FShownPositions[size_t(i)].first == line;
    // Positions go back as text in millimetres whatever unit the dialog shows, the form FormShow
    // reads.
    positions.Add(frxFloatToStr(asShown ? FShownPositions[size_t(i)].second : ToMm(line, true)));
  }
  // Pages of the subreports found on Page get the same settings. A page that two subreports share
  // is listed twice and just receives equal values again.
  std::vector<TfrxReportPage*> pages{Page};
  for (TfrxComponent* c : Page->AllObjects())
    if (auto* sub = dynamic_cast<TfrxSubreport*>(c); sub != nullptr && sub->Page() != nullptr) pages.push_back(sub->Page());
  for (TfrxReportPage* p : pages) {
    p->SetOrientation(orientation);
    p->SetPaperWidth(width);
    p->SetPaperHeight(height);
    p->SetPaperSize(paper);
    p->SetLeftMargin(left);
    p->SetRightMargin(right);
    p->SetTopMargin(top);
    p->SetBottomMargin(bottom);
    p->SetBin(bin1);
    p->SetBinOtherPages(bin2);
    p->SetColumns(UpDown1->Position());
    p->SetColumnWidth(columnWidth);
    p->ColumnPositions()->Assign(&positions);
    p->SetPrintOnPreviousPage(PrintOnPrevCB->Checked());
    p->SetMirrorMargins(MirrorMarginsCB->Checked());
    p->SetLargeDesignHeight(LargeHeightCB->Checked());
    // With no entry selected the index is -1; the maximum makes that 0, the first mode.
    p->SetDuplex(static_cast<TfrxDuplexMode>(std::max(DuplexCB->ItemIndex(), 0)));
  }
}
