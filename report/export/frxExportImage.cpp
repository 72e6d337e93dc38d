/*
 * Exports report pages as pictures, one file for each page. ShowModal takes the options and file
 * name from the dialog and Start resets the page counter. Then, page by page, StartPage makes a
 * white bitmap, ExportObject draws each view on it while widening the box the views cover, and
 * FinishPage crops to that box and calls SaveBitmap, which a concrete format supplies. The bitmap
 * exists only from StartPage to the end of FinishPage, and ExportObject ignores objects outside
 * that time.
 */
#include "report/export/frxExportImage.h"

#include <algorithm>
#include <filesystem>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/StdCtrls.h"
#include "report/export/frxrcExports.h"
#include "report/model/frxPages.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/model/frxViews.h"

TRAVEL_IMPLEMENT_CLASS(TfrxCustomImageExport, TfrxCustomExportFilter)
TRAVEL_IMPLEMENT_CLASS(TfrxJPEGExport, TfrxCustomImageExport)
TRAVEL_IMPLEMENT_CLASS(TfrxIMGExportDialog, TfrxExportDialog)

TRAVEL_PUBLISHED(TfrxJPEGExport) {
  using F = TfrxJPEGExport;
  P.Property("JPEGQuality", &F::JPEGQuality, &F::SetJPEGQuality).Default(90);
  P.Property("CropImages", &F::CropImages, &F::SetCropImages).Default(true);
  P.Property("Monochrome", &F::Monochrome, &F::SetMonochrome).Default(false);
}

// ---------------- TfrxCustomImageExport ----------------

TfrxCustomImageExport::TfrxCustomImageExport(TComponent* AOwner) : TfrxCustomExportFilter(AOwner) {
  frxAddExportTexts();
}

TfrxCustomImageExport::~TfrxCustomImageExport() = default;

TModalResult TfrxCustomImageExport::ShowModal() {
  TfrxIMGExportDialog dialog;
  const bool jpeg = dynamic_cast<TfrxJPEGExport*>(this) != nullptr;
  if (jpeg) {
    dialog.SaveDialog1->SetFilter(frxResString("JPEGexportFilter"));
    dialog.SaveDialog1->SetDefaultExt(".jpg");
  }
  dialog.Quality->SetText(IntToStr(FJPEGQuality));
  // The field is open only for JPEG. The dialog's close check skips a disabled field, whose text
  // is then still the number set above.
  dialog.Quality->SetEnabled(jpeg);
  dialog.CropPage->SetChecked(FCropImages);
  dialog.Mono->SetChecked(FMonochrome);
  return dialog.Execute(
      this,
      [&] {
        // Runs after the dialog has closed with OK, when its close check has already established
        // that an enabled field holds a whole number.
        FJPEGQuality = StrToInt(Trim(dialog.Quality->Text()));
        FCropImages = dialog.CropPage->Checked();
        FMonochrome = dialog.Mono->Checked();
      },
      FFileName);
}

bool TfrxCustomImageExport::Start() {
  CurPage = false;
  FPageCounter = 0;
  // Without a file name there is nowhere to save, and the answer is false.
  return !FFileName.empty();
}

void TfrxCustomImageExport::StartPage(TfrxReportPage* Page, int Index) {
  (void)Index;
  ++FPageCounter;
  const int width = frxRoundPixels(Page->Width()), height = frxRoundPixels(Page->Height());
  FBitmap = std::make_unique<TBitmap>();
  FBitmap->SetMonochrome(FMonochrome);
  // A page that rounds to zero in either direction still gets a bitmap of at least one pixel.
  FBitmap->SetSize(std::max(width, 1), std::max(height, 1));
  FBitmap->Canvas()->Brush()->SetColor(clWhite);
  FBitmap->Canvas()->Brush()->SetStyle(bsSolid);
  FBitmap->Canvas()->FillRect(TRect{0, 0, FBitmap->Width(), FBitmap->Height()});
  // The box starts inside out, maximum at 0 and minimum at the page size, so the first object on
  // the page sets its edges. If nothing is drawn it stays that way, and FinishPage sees it as
  // empty.
  FMaxX = FMaxY = 0;
  FMinX = width;
  FMinY = height;
}

void TfrxCustomImageExport::ExportObject(TfrxComponent* Obj) {
  auto* view = dynamic_cast<TfrxView*>(Obj);
  if (view == nullptr || FBitmap == nullptr) return;
  const double left = view->AbsLeft(), top = view->AbsTop();
  if (left < FMinX) FMinX = frxRoundPixels(left);
  if (top < FMinY) FMinY = frxRoundPixels(top);
  // The far edges are exclusive, hence the extra pixel: an object at 10 with width 100 gives a
  // minimum of 10 and a maximum of 111.
  if (FMaxX < left + view->Width()) FMaxX = frxRoundPixels(left + view->Width()) + 1;
  if (FMaxY < top + view->Height()) FMaxY = frxRoundPixels(top + view->Height()) + 1;
  view->Draw(FBitmap->Canvas(), 1, 1, 0, 0);
}

void TfrxCustomImageExport::FinishPage(TfrxReportPage* Page, int Index) {
  (void)Page;
  (void)Index;
  if (FBitmap == nullptr) return;
  // Taken out of the member first, so that a failure while cropping frees the page's bitmap and
  // leaves the member null.
  std::unique_ptr<TBitmap> bitmap = std::move(FBitmap);
  if (FCropImages) {
    // The picture is the box the objects cover, also where they reach past the paper: what
    // lies off the page stays white. A box that covers nothing (no object, or a background
    // narrower than its margins) leaves the page whole rather than an impossible size.
    const int minX = FMinX, minY = FMinY, maxX = FMaxX, maxY = FMaxY;
    if (maxX > minX && maxY > minY) {
      auto cropped = std::make_unique<TBitmap>();
      cropped->SetMonochrome(FMonochrome);
      cropped->SetSize(maxX - minX, maxY - minY);
      cropped->Canvas()->Brush()->SetColor(clWhite);
      cropped->Canvas()->FillRect(TRect{0, 0, maxX - minX, maxY - minY});
      // Shifts the box to the origin: with minX -5 and maxX 111 the picture is 116 wide and page
      // column 0 lands in column 5.
      cropped->Canvas()->CopyRect(TRect{0, 0, maxX - minX, maxY - minY}, bitmap->Canvas(),
                                  TRect{minX, minY, maxX, maxY});
      bitmap = std::move(cropped);
    }
  }
  // SaveBitmap reads the picture through Bitmap(), so it must be back in the member before the
  // call.
  FBitmap = std::move(bitmap);
  struct TRelease {
    std::unique_ptr<TBitmap>& Bitmap;
    // Frees the bitmap even when SaveBitmap throws, for example because the file cannot be
    // written.
    ~TRelease() { Bitmap.reset(); }
  } release{FBitmap};
  SaveBitmap();
}

// ---------------- TfrxJPEGExport ----------------

String TfrxJPEGExport::GetDescription() { return frxResString("JPEGexport"); }

void TfrxJPEGExport::SaveBitmap() {
  TJPEGImage image;
  image.SetCompressionQuality(JPEGQuality());
  // The page was drawn at the report's 96 pixels to the inch.
  image.SetPixelsPerInch(96);
  image.Assign(Bitmap());
  // The page number goes in before the extension: "out.jpg" becomes "out.1.jpg", then "out.2.jpg".
  // It counts the pages started in this run and is not the report's page index.
  image.SaveToFile(std::filesystem::path(FileName()).replace_extension("." + IntToStr(PageCounter()) + ".jpg"));
}

// ---------------- TfrxIMGExportDialog ----------------

TfrxIMGExportDialog::TfrxIMGExportDialog(TComponent* AOwner) : TfrxExportDialog(AOwner, 256, "OK", "Cancel") {
  SetCaption("Export to Images");
  // The group ends at 132 + 84 = 216, just above the buttons, which start at 256 - 31 = 225.
  GroupBox1 = AddControl<TGroupBox>(this, "GroupBox1", 4, OptionsTop, 253, 84, " Image settings ");
  Label2 = AddControl<TLabel>(GroupBox1, "Label2", 12, 22, 120, 13, "JPEG Quality");
  Quality = AddControl<TEdit>(GroupBox1, "Quality", 140, 18, 53, 21, "100");
  CropPage = AddControl<TCheckBox>(GroupBox1, "CropPage", 12, 44, 229, 17, "Crop pages");
  Mono = AddControl<TCheckBox>(GroupBox1, "Mono", 12, 62, 229, 17, "Monochrome");
  ApplyLocalization();
  // A quality that is not a whole number is the operator's typing, not a fault of the
  // program: said with the field's name, and the dialog stays open on the field.
  OnCloseQuery = [this](TObject*, bool& CanClose) {
    int value = 0;
    // Cancelling must work whatever was typed, so only a close with OK is checked.
    if (ModalResult() != mrOk || !Quality->Enabled() || TryStrToInt(Trim(Quality->Text()), value)) return;
    CanClose = false;
    MessageDlg(Trim(Label2->Caption()) + "：请输入一个整数。", mtWarning, TMsgDlgButtons{mbOK}, 0);
    Quality->SetFocus();
    Quality->SelectAll();
  };
}
