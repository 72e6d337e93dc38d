// Page pictures: each exported page drawn into a bitmap at screen resolution (96 dpi),
// cut to the area its objects cover when asked, and saved by the picture format of the
// filter; TfrxJPEGExport writes one JPEG file per page.
#pragma once

#include <memory>

#include "report/export/frxExportDialog.h"
#include "report/model/frxCustomBases.h"

class TBitmap;
class TCheckBox;

class TfrxCustomImageExport : public TfrxCustomExportFilter {
  TRAVEL_CLASS(TfrxCustomImageExport, TfrxCustomExportFilter)
public:
  explicit TfrxCustomImageExport(TComponent* AOwner = nullptr);
  ~TfrxCustomImageExport() override;

  // The options dialog; on OK the options, the page range and the file name are taken.
  // A quality that is not a whole number raises EConvertError.
  TModalResult ShowModal() override;
  // Clears CurPage and the page counter; false without a file name.
  bool Start() override;
  // A fresh white page bitmap (black and white with Monochrome).
  void StartPage(TfrxReportPage* Page, int Index) override;
  // Views (the page background included) draw themselves at their paper position and
  // widen the box the page's objects cover; other objects are left out.
  void ExportObject(TfrxComponent* Obj) override;
  // Cuts the picture to the covered box with CropImages, then saves it.
  void FinishPage(TfrxReportPage* Page, int Index) override;
  // Writes the page picture in the filter's format.
  virtual void SaveBitmap() = 0;

  bool CropImages() const { return FCropImages; }
  void SetCropImages(bool Value) { FCropImages = Value; }
  int JPEGQuality() const { return FJPEGQuality; }
  void SetJPEGQuality(int Value) { FJPEGQuality = Value; }
  bool Monochrome() const { return FMonochrome; }
  void SetMonochrome(bool Value) { FMonochrome = Value; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  // Pages exported so far in this export.
  int PageCounter() const { return FPageCounter; }

protected:
  // The page picture while a page is exported.
  TBitmap* Bitmap() const { return FBitmap.get(); }

private:
  std::unique_ptr<TBitmap> FBitmap;
  bool FCropImages = true;
  int FJPEGQuality = 90;
  int FMaxX = 0, FMaxY = 0, FMinX = 0, FMinY = 0;
  bool FMonochrome = false;
  String FFileName;
  int FPageCounter = 0;
};

class TfrxJPEGExport : public TfrxCustomImageExport {
  TRAVEL_CLASS(TfrxJPEGExport, TfrxCustomImageExport)
public:
  using TfrxCustomImageExport::TfrxCustomImageExport;
  String GetDescription() override;
  // "report.jpg" gives "report.1.jpg", "report.2.jpg" … by the page counter.
  void SaveBitmap() override;
};

// The picture filters' options dialog.
class TfrxIMGExportDialog : public TfrxExportDialog {
  TRAVEL_CLASS(TfrxIMGExportDialog, TfrxExportDialog)
public:
  explicit TfrxIMGExportDialog(TComponent* AOwner = nullptr);
  TGroupBox* GroupBox1;
  TLabel* Label2;
  TEdit* Quality;
  TCheckBox* CropPage;
  TCheckBox* Mono;
};
