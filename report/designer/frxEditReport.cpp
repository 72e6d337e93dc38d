/*
 * Builds the report settings dialog and moves values between a report's print, engine and
 * description options and the controls. FormShow fills the controls from Report, and FormHide
 * writes them back only after OK, so Report must be set before showing. The close check makes sure
 * that the copies text converts before FormHide needs it. The picture takes a detour through a
 * nested TfrxPictureEditorForm and stays in PictureImg until OK. The printer list keeps plain
 * names as its values, while the port is added only when a row is drawn.
 */
#include "report/designer/frxEditReport.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "report/designer/frxEditPicture.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxClass.h"
#include "report/model/frxPrinter.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/preview/frxMakeControl.h"

TRAVEL_IMPLEMENT_CLASS(TfrxReportEditorForm, TForm)

namespace {

using travel::preview::Make;

}  // namespace

TfrxReportEditorForm::TfrxReportEditorForm(TComponent* AOwner) : TForm(AOwner) {
  // Comes first because texts are later looked up by key, in PrinterText and FormShow.
  frxRegisterDesignerTexts();
  SetBorderStyle(bsDialog);
  SetCaption("Report settings");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);

  PageControl = Make<TPageControl>(this, this, "PageControl", 4, 4, 357, 333);
  GeneralTS = new TTabSheet(this);
  GeneralTS->SetName("GeneralTS");
  GeneralTS->SetPageControl(PageControl);
  GeneralTS->SetCaption("General");
  DescriptionTS = new TTabSheet(this);
  DescriptionTS->SetName("DescriptionTS");
  DescriptionTS->SetPageControl(PageControl);
  DescriptionTS->SetCaption("Description");

  PrinterL = Make<TGroupBox>(this, GeneralTS, "PrinterL", 4, 2, 341, 189, "Printer settings");
  PrintersLB = Make<TListBox>(this, PrinterL, "PrintersLB", 8, 16, 325, 133);
  // Rows are painted by the OnDrawItem handler below; a height of 18 leaves one pixel above and
  // below the 16 pixel icon.
  PrintersLB->SetStyle(lbOwnerDrawFixed);
  PrintersLB->SetItemHeight(18);
  CopiesL = Make<TLabel>(this, PrinterL, "CopiesL", 8, 160, 60, 13, "Copies");
  CopiesE = Make<TEdit>(this, PrinterL, "CopiesE", 72, 156, 41, 21);
  CopiesE->SetText("1");
  CollateCB = Make<TCheckBox>(this, PrinterL, "CollateCB", 140, 158, 190, 17, "Collate copies");
  GeneralL = Make<TGroupBox>(this, GeneralTS, "GeneralL", 4, 196, 341, 101, "General");
  DoublePassCB = Make<TCheckBox>(this, GeneralL, "DoublePassCB", 8, 18, 320, 17, "Double pass");
  PrintIfEmptyCB = Make<TCheckBox>(this, GeneralL, "PrintIfEmptyCB", 8, 40, 320, 17, "Print if empty");
  PasswordL = Make<TLabel>(this, GeneralL, "PasswordL", 8, 70, 60, 13, "Password");
  PasswordE = Make<TEdit>(this, GeneralL, "PasswordE", 72, 66, 129, 21);
  PasswordE->SetPasswordChar(U'*');

  Make<TLabel>(this, DescriptionTS, "NameL", 8, 10, 60, 13, "Name");
  NameE = Make<TEdit>(this, DescriptionTS, "NameE", 80, 6, 265, 21);
  Make<TLabel>(this, DescriptionTS, "AuthorL", 8, 36, 60, 13, "Author");
  AuthorE = Make<TEdit>(this, DescriptionTS, "AuthorE", 80, 32, 265, 21);
  Make<TLabel>(this, DescriptionTS, "DescriptionL", 8, 62, 60, 13, "Description");
  DescriptionE = Make<TMemo>(this, DescriptionTS, "DescriptionE", 80, 58, 265, 77);
  Make<TLabel>(this, DescriptionTS, "PictureL", 8, 146, 60, 13, "Picture");
  PictureImg = Make<TImage>(this, DescriptionTS, "PictureImg", 80, 142, 64, 64);
  PictureImg->SetCenter(true);
  PictureB = Make<TButton>(this, DescriptionTS, "PictureB", 152, 142, 75, 25, "Browse...");
  VersionL = Make<TGroupBox>(this, DescriptionTS, "VersionL", 4, 212, 341, 89, "Version");
  Make<TLabel>(this, VersionL, "MajorL", 8, 20, 40, 13, "Major");
  MajorE = Make<TEdit>(this, VersionL, "MajorE", 50, 16, 29, 21);
  Make<TLabel>(this, VersionL, "MinorL", 86, 20, 40, 13, "Minor");
  MinorE = Make<TEdit>(this, VersionL, "MinorE", 128, 16, 29, 21);
  Make<TLabel>(this, VersionL, "ReleaseL", 164, 20, 40, 13, "Release");
  ReleaseE = Make<TEdit>(this, VersionL, "ReleaseE", 206, 16, 29, 21);
  Make<TLabel>(this, VersionL, "BuildL", 242, 20, 40, 13, "Build");
  BuildE = Make<TEdit>(this, VersionL, "BuildE", 284, 16, 41, 21);
  Make<TLabel>(this, VersionL, "CreatedL", 8, 46, 60, 13, "Created:");
  Created1L = Make<TLabel>(this, VersionL, "Created1L", 80, 46, 250, 13, "");
  Make<TLabel>(this, VersionL, "ModifiedL", 8, 66, 60, 13, "Modified:");
  Modified1L = Make<TLabel>(this, VersionL, "Modified1L", 80, 66, 250, 13, "");

  // Never shown: it only holds the icon which the printer list draws in front of each row.
  PrinterImg = Make<TImage>(this, this, "PrinterImg", 0, 0, 16, 16);
  PrinterImg->SetVisible(false);
  // The count is tested because image 2 exists only in a list of at least three; without it the
  // icon is left unset and the draw handler checks for that.
  if (TImageList* images = frxGetResources()->ButtonImages(); images != nullptr && images->Count() > 2)
    images->GetBitmap(2, PrinterImg->Picture()->Bitmap());
  OkB = Make<TButton>(this, this, "OkB", 206, 344, 75, 25, "OK");
  OkB->SetDefault(true);
  OkB->SetModalResult(mrOk);
  CancelB = Make<TButton>(this, this, "CancelB", 286, 344, 75, 25, "Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  SetDialogClientSize(this, 365, 377);

  // The icon takes 2 to 18 from the left edge and the text starts at 24, whether or not there is
  // an icon, so names stay aligned. The background is filled first, as it would cover both.
  PrintersLB->OnDrawItem = [this](TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
    TCanvas* c = PrintersLB->Canvas();
    c->FillRect(Rect);
    if (PrinterImg->Picture()->Graphic() != nullptr) c->Draw(Rect.Left + 2, Rect.Top + 1, PrinterImg->Picture()->Graphic());
    c->TextOut(Rect.Left + 24, Rect.Top + 1, PrinterText(Index));
  };
  PictureB->OnClick = [this](TObject* Sender) { PictureBClick(Sender); };
  // Copies that are no number keep the dialog open.
  OnCloseQuery = [this](TObject*, bool& CanClose) {
    // Only OK is checked, since FormHide stores nothing otherwise.
    if (ModalResult() != mrOk) return;
    try {
      // The same conversion as in FormHide, made here for its exception alone, so that closing
      // with OK cannot fail there halfway through storing.
      StrToInt(Trim(CopiesE->Text()));
    } catch (const Exception& e) {
      frxErrorMessage(e.Message());
      CanClose = false;
    }
  };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
}

// Gives the text drawn for a row, with the port added where one is known. The list item itself
// stays the bare name, which FormHide stores and which finds the printer here.
String TfrxReportEditorForm::PrinterText(int Index) {
  String name = PrintersLB->Items()->Strings(Index);
  // Row 0 is the default entry inserted by FormShow and no printer of the list, so it is not
  // looked up.
  if (Index == 0) return name;
  int i = PrinterList()->IndexOf(name);
  // A name the printer list does not know gives a negative index, and the row then shows the name
  // alone.
  TfrxCustomPrinter* p = i >= 0 ? PrinterList()->Items(i) : nullptr;
  if (p != nullptr && !p->Port().empty()) return name + " " + frxResString("rePrnOnPort") + " " + p->Port();
  return name;
}

void TfrxReportEditorForm::FitPicture() {
  TPicture* p = PictureImg->Picture();
  // Stretches a picture that exceeds the 64 by 64 area on either side: 100 by 40 is stretched, 48
  // by 48 stays as it is, centred. Has to be called after each change of the picture.
  PictureImg->SetStretch(p->Width() > PictureImg->Width() || p->Height() > PictureImg->Height());
}

void TfrxReportEditorForm::FormShow(TObject*) {
  if (Report == nullptr) return;
  PrintersLB->Items()->Assign(PrinterList()->PrinterNames());
  // Inserted after the assignment, which would otherwise replace it, and at the very top, because
  // PrinterText relies on row 0 being this entry.
  PrintersLB->Items()->Insert(0, frxResString("prDefault"));
  // A stored printer that is not in the list gives -1, so no row is selected and FormHide leaves
  // the stored name alone.
  PrintersLB->SetItemIndex(PrintersLB->Items()->IndexOf(Report->PrintOptions()->Printer));
  TfrxPrintOptions* print = Report->PrintOptions();
  CopiesE->SetText(IntToStr(print->Copies));
  CollateCB->SetChecked(print->Collate);
  DoublePassCB->SetChecked(Report->EngineOptions()->DoublePass);
  PrintIfEmptyCB->SetChecked(Report->EngineOptions()->PrintIfEmpty);
  TfrxReportOptions* o = Report->ReportOptions();
  PasswordE->SetText(o->Password);
  NameE->SetText(o->Name);
  AuthorE->SetText(o->Author);
  DescriptionE->Lines()->Assign(o->Description());
  PictureImg->Picture()->Assign(o->Picture());
  FitPicture();
  MajorE->SetText(o->VersionMajor);
  MinorE->SetText(o->VersionMinor);
  ReleaseE->SetText(o->VersionRelease);
  BuildE->SetText(o->VersionBuild);
  // The two dates are for display only; FormHide does not write them back.
  Created1L->SetCaption(DateTimeToStr(o->CreateDate));
  Modified1L->SetCaption(DateTimeToStr(o->LastChange));
}

void TfrxReportEditorForm::PictureBClick(TObject*) {
  TfrxPictureEditorForm d(this);
  // The editor works on its own Image, so cancelling it leaves PictureImg as it was. Even after
  // its OK the report gets the new picture only when this dialog is closed with OK too.
  d.Image->Picture()->Assign(PictureImg->Picture());
  if (d.ShowModal() != mrOk) return;
  PictureImg->Picture()->Assign(d.Image->Picture());
  FitPicture();
}

// Mirrors FormShow: a setting added there needs its counterpart here, or the user's change is
// lost.
void TfrxReportEditorForm::FormHide(TObject*) {
  if (ModalResult() != mrOk || Report == nullptr) return;
  TfrxPrintOptions* print = Report->PrintOptions();
  if (PrintersLB->ItemIndex() >= 0) {
    print->Printer = PrintersLB->Items()->Strings(PrintersLB->ItemIndex());
    // Takes no name, so the chosen one has to be in the print options before this call.
    Report->SelectPrinter();
  }
  print->Collate = CollateCB->Checked();
  print->Copies = StrToInt(Trim(CopiesE->Text()));
  Report->EngineOptions()->DoublePass = DoublePassCB->Checked();
  Report->EngineOptions()->PrintIfEmpty = PrintIfEmptyCB->Checked();
  TfrxReportOptions* o = Report->ReportOptions();
  o->Password = PasswordE->Text();
  o->Name = NameE->Text();
  o->Author = AuthorE->Text();
  o->Description()->Assign(DescriptionE->Lines());
  o->Picture()->Assign(PictureImg->Picture());
  // Version parts are kept as text, exactly as typed, and so need no conversion or check.
  o->VersionMajor = MajorE->Text();
  o->VersionMinor = MinorE->Text();
  o->VersionRelease = ReleaseE->Text();
  o->VersionBuild = BuildE->Text();
}
