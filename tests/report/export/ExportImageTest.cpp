// The JPEG page export over a prepared two-page report, its options dialog worked as a
// user works it, and the export texts.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <unistd.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "report/export/frxExportImage.h"
#include "report/export/frxrcExports.h"
#include "report/model/frxClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/model/frxViews.h"
#include "tests/report/export/ExportFixtures.h"

namespace fs = std::filesystem;

namespace {

// A picture read back by libjpeg itself, as RGB rows.
struct TDecoded {
  int Width = 0, Height = 0;
  // The resolution the file states: unit 1 is dots per inch, 0 none.
  int DensityUnit = 0, XDensity = 0, YDensity = 0;
  std::vector<unsigned char> Rgb;
  // Colour at (X, Y).
  const unsigned char* At(int X, int Y) const { return &Rgb[(static_cast<size_t>(Y) * Width + X) * 3]; }
  // The darkest channel sum in the box; 765 is pure white.
  int Darkest(int Left, int Top, int Right, int Bottom) const {
    int darkest = 765;
    for (int y = Top; y < Bottom; ++y)
      for (int x = Left; x < Right; ++x) darkest = std::min(darkest, At(x, y)[0] + At(x, y)[1] + At(x, y)[2]);
    return darkest;
  }
};

struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

TDecoded Decode(const fs::path& File) {
  TDecoded result;
  // The file is read whole first, so that no open file is left behind by the decoder's jump.
  std::vector<unsigned char> bytes;
  if (FILE* f = std::fopen(File.c_str(), "rb")) {
    unsigned char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
  } else {
    ADD_FAILURE() << "missing " << File;
    return result;
  }
  jpeg_decompress_struct info;
  TJpegError error;
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = [](j_common_ptr Info) { std::longjmp(reinterpret_cast<TJpegError*>(Info->err)->Jump, 1); };
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&info);
    ADD_FAILURE() << "not a JPEG: " << File;
    return TDecoded();
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  result.DensityUnit = info.density_unit;
  result.XDensity = info.X_density;
  result.YDensity = info.Y_density;
  result.Width = static_cast<int>(info.output_width);
  result.Height = static_cast<int>(info.output_height);
  result.Rgb.resize(static_cast<size_t>(result.Width) * result.Height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &result.Rgb[static_cast<size_t>(info.output_scanline) * result.Width * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return result;
}

const int kMargin = frxRoundPixels(10 * fr01cm);  // 10 mm at 96 dpi: 38 pixels

TEST(JPEGExportTest, WritesOnePictureOfThePageAtScreenResolutionPerPage) {
  TTwoPages r;
  ASSERT_EQ(r.report.PreviewPages()->Count(), 2);
  TOutDir out;
  TfrxJPEGExport jpeg;
  jpeg.SetShowDialog(false);
  jpeg.SetCropImages(false);
  jpeg.SetFileName((out.Path / "report.jpg").string());
  EXPECT_TRUE(r.report.PreviewPages()->Export(&jpeg));
  const int width = frxRoundPixels(210 * fr01cm), height = frxRoundPixels(297 * fr01cm);
  for (int page = 1; page <= 2; ++page) {
    const TDecoded picture = Decode(out.Path / ("report." + std::to_string(page) + ".jpg"));
    ASSERT_EQ(picture.Width, width);
    ASSERT_EQ(picture.Height, height);
    // Printed or placed in a document, the picture is the size of the paper.
    ASSERT_EQ(picture.DensityUnit, 1) << page;
    ASSERT_GT(picture.XDensity, 0);
    EXPECT_NEAR(picture.Width * 25.4 / picture.XDensity, 210, 0.5) << page;
    EXPECT_NEAR(picture.Height * 25.4 / picture.YDensity, 297, 0.5) << page;
    // The heading's text is on the paper at the margins; the paper beside it is white.
    EXPECT_LT(picture.Darkest(kMargin, kMargin, kMargin + 300, kMargin + 40), 200) << page;
    EXPECT_GT(picture.Darkest(kMargin, 400, width - kMargin, 600), 700) << page;
  }
  EXPECT_FALSE(fs::exists(out.Path / "report.3.jpg"));
  EXPECT_FALSE(fs::exists(out.Path / "report.jpg"));
  // The first page's red box keeps its colour.
  const TDecoded first = Decode(out.Path / "report.1.jpg");
  const unsigned char* red = first.At(kMargin + 450, kMargin + 20);
  EXPECT_GT(red[0], 200);
  EXPECT_LT(red[1], 60);
}

TEST(JPEGExportTest, CropsToTheCoveredBoxAndNumbersByExportedPages) {
  TTwoPages r;
  TOutDir out;
  TfrxJPEGExport jpeg;
  jpeg.SetShowDialog(false);
  jpeg.PageNumbers = "2";
  jpeg.SetFileName((out.Path / "page").string());  // no extension: one is added
  EXPECT_TRUE(r.report.PreviewPages()->Export(&jpeg));
  EXPECT_EQ(jpeg.PageCounter(), 1);
  // Only the page background covers the paper inside the margins: the box runs from the
  // rounded margin to the rounded far edge plus one.
  const double width = frxRoundPixels(210 * fr01cm) - 20 * fr01cm;
  const double height = frxRoundPixels(297 * fr01cm) - 20 * fr01cm;
  const TDecoded picture = Decode(out.Path / "page.1.jpg");
  EXPECT_EQ(picture.Width, frxRoundPixels(10 * fr01cm + width) + 1 - kMargin);
  EXPECT_EQ(picture.Height, frxRoundPixels(10 * fr01cm + height) + 1 - kMargin);
  // Cropped, the heading sits at the picture's corner.
  EXPECT_LT(picture.Darkest(0, 0, 300, 40), 200);
  EXPECT_FALSE(fs::exists(out.Path / "page.2.jpg"));
}

// Cropped, the picture is the box the objects cover, also where they reach past the paper;
// what lies off the page is white.
TEST(JPEGExportTest, CroppingTakesTheObjectsWholeBoxPastThePaper) {
  TOutDir out;
  TfrxJPEGExport jpeg;
  jpeg.SetShowDialog(false);
  jpeg.SetFileName((out.Path / "crop.jpg").string());
  TfrxReportPage paper(nullptr);
  const int width = frxRoundPixels(paper.Width()), height = frxRoundPixels(paper.Height());
  TfrxMemoView left(nullptr), right(nullptr);
  left.SetBounds(-30, -20, 100, 60);
  left.SetColor(clRed);
  right.SetBounds(width - 50, height - 40, 120, 80);
  right.SetColor(clBlue);
  ASSERT_TRUE(jpeg.Start());
  jpeg.StartPage(&paper, 0);
  jpeg.ExportObject(&left);
  jpeg.ExportObject(&right);
  jpeg.FinishPage(&paper, 0);
  jpeg.Finish();
  const TDecoded picture = Decode(out.Path / "crop.1.jpg");
  // From (-30, -20) to the far object's right and bottom edges plus one.
  ASSERT_EQ(picture.Width, width + 70 + 1 + 30);
  ASSERT_EQ(picture.Height, height + 40 + 1 + 20);
  const struct {
    int X, Y;
    bool Red, Blue;
  } spots[] = {
      {5, 5, true, true},                                   // off the paper, left and above: white
      {30 + 5, 20 + 5, true, false},                        // the first object on the paper: red
      {30 + width - 5, 20 + height - 5, false, true},       // the far object on the paper: blue
      {picture.Width - 5, picture.Height - 5, true, true},  // off the paper, right and below: white
  };
  for (const auto& p : spots) {
    SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
    const unsigned char* rgb = picture.At(p.X, p.Y);
    EXPECT_EQ(rgb[0] > 128, p.Red);
    EXPECT_EQ(rgb[2] > 128, p.Blue);
  }

  // A page that no object covers at all has no box: it is written whole, not refused.
  ASSERT_TRUE(jpeg.Start());
  jpeg.StartPage(&paper, 0);
  EXPECT_NO_THROW(jpeg.FinishPage(&paper, 0));
  jpeg.Finish();
  const TDecoded bare = Decode(out.Path / "crop.1.jpg");
  EXPECT_EQ(bare.Width, width);
  EXPECT_EQ(bare.Height, height);
}

TEST(JPEGExportTest, MonochromeLeavesNoColour) {
  TTwoPages r;
  TOutDir out;
  TfrxJPEGExport jpeg;
  jpeg.SetShowDialog(false);
  jpeg.SetMonochrome(true);
  jpeg.SetCropImages(false);
  jpeg.SetFileName((out.Path / "mono.jpg").string());
  r.report.PreviewPages()->Export(&jpeg);
  const TDecoded picture = Decode(out.Path / "mono.1.jpg");
  ASSERT_GT(picture.Width, 0);
  const unsigned char* box = picture.At(kMargin + 450, kMargin + 20);
  EXPECT_LT(std::abs(box[0] - box[1]), 40);
  EXPECT_LT(std::abs(box[0] - box[2]), 40);
}

TEST(JPEGExportTest, WithoutAFileNameNothingIsWritten) {
  TTwoPages r;
  TfrxJPEGExport jpeg;
  jpeg.SetShowDialog(false);
  jpeg.CurPage = true;
  EXPECT_TRUE(r.report.PreviewPages()->Export(&jpeg));
  EXPECT_EQ(jpeg.PageCounter(), 0);
  EXPECT_FALSE(jpeg.CurPage);  // Start clears it
}

TEST(JPEGExportTest, DefaultsDescriptionAndPublishedOptions) {
  TfrxJPEGExport jpeg;
  EXPECT_EQ(jpeg.GetDescription(), "JPEG 图");
  EXPECT_TRUE(jpeg.ShowDialog());
  EXPECT_TRUE(jpeg.CropImages());
  EXPECT_EQ(jpeg.JPEGQuality(), 90);
  EXPECT_FALSE(jpeg.Monochrome());
  for (const char* name : {"JPEGQuality", "CropImages", "Monochrome", "ShowDialog"})
    EXPECT_NE(GetPropInfo(&jpeg, name), nullptr) << name;
  EXPECT_EQ(GetPropInfo(&jpeg, "FileName"), nullptr);
}

TEST(ExportTextsTest, KeysAndDialogEntries) {
  frxAddExportTexts();
  const struct {
    const char* Key;
    const char* Text;
  } cases[] = {{"PDFexport", "PDF 文件"},         {"RTFexport", "RTF 文件"},
               {"XlsOLEexport", "Excel 表格 (OLE)"}, {"ProgressObjects", "正在导出对象中"},
               {"JPEGexportFilter", "Jpeg 图 (*.jpg)|*.jpg"}};
  for (const auto& c : cases) EXPECT_EQ(frxResString(c.Key), c.Text) << c.Key;
  // Group captions keep their padding.
  const String pdf = frxResString("TfrxPDFExportDialog");
  EXPECT_NE(pdf.find("GroupPageRange.Caption= 页数范围 \n"), String::npos);
  EXPECT_NE(pdf.find("SaveDialog1.Filter=Adobe PDF 文件 (*.pdf)|*.pdf"), String::npos);
  // The entries of dialogs this system does not show are complete all the same: the
  // options of the HTML dialog, the files of the plain-text and printer dialogs.
  const struct {
    const char* Key;
    const char* Line;
  } lines[] = {{"TfrxHTMLExportDialog", "OpenAfterCB.Caption=在导出后打开"},
               {"TfrxHTMLExportDialog", "PicturesCB.Caption=图像"},
               {"TfrxHTMLExportDialog", "MultipageCB.Caption=多页"},
               {"TfrxHTMLExportDialog", "SaveDialog1.Filter=HTML 文件 (*.html)|*.html"},
               {"TfrxTXTExportDialog", "SaveDialog1.Filter=打印文件 (*.prn)|*.prn"},
               {"TfrxPrnInit", "OpenDialog1.Filter=打印机初始化模板 (*.fpi)|*.fpi"}};
  for (const auto& l : lines) EXPECT_NE(frxResString(l.Key).find(l.Line), String::npos) << l.Key << " " << l.Line;
}

// ---------------- the options dialog ----------------

class IMGExportDialogTest : public ::testing::Test {
protected:
  TfrxIMGExportDialog* Dialog() { return dynamic_cast<TfrxIMGExportDialog*>(Screen->ActiveCustomForm()); }
  void ClickOn(TControl* Control) {
    H.Click(Control->ClientToScreen({Control->Width() / 2, Control->Height() / 2}));
    H.RunUntilIdle();
  }
  void TypeInto(TEdit* Edit, const String& Text) {
    ClickOn(Edit);
    Edit->SelectAll();
    H.Type(Text);
    H.RunUntilIdle();
  }
  THarness H;
  TScriptedDialogService Dialogs;
  TfrxJPEGExport Jpeg;
};

TEST_F(IMGExportDialogTest, IsLocalizedAndShowsTheFilterOptions) {
  Jpeg.SetJPEGQuality(75);
  Jpeg.SetMonochrome(true);
  String caption, ok, group, crop, quality, filter, ext;
  bool cropChecked = false, monoChecked = false, allChecked = false;
  H.Then([&] {
    TfrxIMGExportDialog* d = Dialog();
    ASSERT_NE(d, nullptr);
    caption = d->Caption();
    ok = d->OkB->Caption();
    group = d->GroupPageRange->Caption();
    crop = d->CropPage->Caption();
    quality = d->Quality->Text();
    filter = d->SaveDialog1->Filter();
    ext = d->SaveDialog1->DefaultExt();
    cropChecked = d->CropPage->Checked();
    monoChecked = d->Mono->Checked();
    allChecked = d->AllRB->Checked();
    ClickOn(d->CancelB);
  });
  EXPECT_EQ(Jpeg.ShowModal(), mrCancel);
  EXPECT_EQ(caption, "导出设置");
  EXPECT_EQ(ok, "确定");
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(group, " 页数范围  ");
  EXPECT_EQ(crop, "剪去页面空白部份");
  EXPECT_EQ(quality, "75");
  EXPECT_EQ(filter, "Jpeg 图 (*.jpg)|*.jpg");
  EXPECT_EQ(ext, ".jpg");
  EXPECT_TRUE(cropChecked);
  EXPECT_TRUE(monoChecked);
  EXPECT_TRUE(allChecked);
  EXPECT_TRUE(Dialogs.Calls().empty());  // cancelled: no save dialog
}

TEST_F(IMGExportDialogTest, ConfirmedChoicesGoToTheFilter) {
  struct Case {
    const char* Radio;  // the radio button clicked
    const char* Pages;  // typed into the page numbers
    bool CurPage;
    const char* PageNumbers;
  } cases[] = {
      {"PageNumbersRB", "2-3", false, "2-3"},
      {"CurPageRB", "", true, ""},
      {"AllRB", "5", false, ""},
  };
  for (const Case& c : cases) {
    Jpeg.PageNumbers = "9";  // left from an earlier export
    Jpeg.CurPage = !c.CurPage;
    Dialogs.AnswerFile(true, {"/tmp/out/report.jpg"});
    H.Then([&] {
      TfrxIMGExportDialog* d = Dialog();
      ASSERT_NE(d, nullptr);
      if (*c.Pages != 0) TypeInto(d->PageNumbersE, c.Pages);
      ClickOn(dynamic_cast<TControl*>(d->FindComponent(c.Radio)));
      TypeInto(d->Quality, "55");
      ClickOn(d->CropPage);  // off
      ClickOn(d->OkB);
    });
    EXPECT_EQ(Jpeg.ShowModal(), mrOk) << c.Radio;
    EXPECT_EQ(Jpeg.CurPage, c.CurPage) << c.Radio;
    EXPECT_EQ(Jpeg.PageNumbers, c.PageNumbers) << c.Radio;
    EXPECT_EQ(Jpeg.JPEGQuality(), 55);
    EXPECT_FALSE(Jpeg.CropImages());
    EXPECT_EQ(Jpeg.FileName(), "/tmp/out/report.jpg");
    Jpeg.SetCropImages(true);
  }
  ASSERT_EQ(Dialogs.Calls().size(), 3u);
  EXPECT_TRUE(Dialogs.Calls()[0].File.Save);
  EXPECT_EQ(Dialogs.Calls()[0].File.Filter, "Jpeg 图 (*.jpg)|*.jpg");
  EXPECT_EQ(Dialogs.Calls()[0].File.DefaultExt, "jpg");
}

TEST_F(IMGExportDialogTest, CancellingTheSaveDialogKeepsTheOptionsButExportsNothing) {
  TTwoPages r;
  Jpeg.SetFileName("/nonexistent/unused.jpg");
  Dialogs.AnswerFile(false);
  H.Then([&] {
    TfrxIMGExportDialog* d = Dialog();
    ASSERT_NE(d, nullptr);
    ClickOn(d->Mono);
    ClickOn(d->OkB);
  });
  EXPECT_FALSE(r.report.PreviewPages()->Export(&Jpeg));
  EXPECT_TRUE(Jpeg.Monochrome());
  EXPECT_EQ(Jpeg.FileName(), "/nonexistent/unused.jpg");
  EXPECT_EQ(Jpeg.PageCounter(), 0);
}

TEST_F(IMGExportDialogTest, AQualityThatIsNotAWholeNumberIsSaidAndTheDialogStaysOnIt) {
  Dialogs.Answer(mrOk);  // the notice
  Dialogs.AnswerFile(true, {"/tmp/out/report.jpg"});
  bool stayed = false, focused = false;
  H.Then([&] {
    TfrxIMGExportDialog* d = Dialog();
    ASSERT_NE(d, nullptr);
    TypeInto(d->Quality, "high");
    ClickOn(d->OkB);
  });
  H.Then([&] {
    TfrxIMGExportDialog* d = Dialog();
    ASSERT_NE(d, nullptr);
    stayed = d->Visible();
    focused = d->ActiveControl() == d->Quality;
    TypeInto(d->Quality, "70");
    ClickOn(d->OkB);
  });
  EXPECT_EQ(Jpeg.ShowModal(), mrOk);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focused);
  EXPECT_EQ(Jpeg.JPEGQuality(), 70);
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_EQ(Dialogs.Calls()[0].Kind, TDialogCallKind::MessageDlg);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "JPEG 质量：请输入一个整数。");
  EXPECT_EQ(Dialogs.Calls()[1].Kind, TDialogCallKind::FileDialog);
}

}  // namespace
