// Printing from a list window: the starter template a new database comes with, and a
// template designed from the report chooser, stored in the database, previewed with the
// list's rows and exported to PDF (read back with pdftotext, its pictures with pdftoppm).
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/lists/Reporter.h"
#include "platform/gfx/Geometry.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxDesgn.h"
#include "report/designer/frxDesgnWorkspace1.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxViews.h"
#include "report/preview/frxPreview.h"
#include "report/preview/frxPreviewForm.h"
#include "tests/app/scenarios/ScenarioSupport.h"

namespace {

class PrintRoad : public ScenarioTest {
protected:
  // A route typed into the route editor from the route list, saved and the editor left.
  void AddRoute(TCustomForm* List, const String& Name, const String& Region) {
    Click(FindControl(List, "新建"));
    TCustomForm* editor = ActiveChild();
    TypeInto(FieldOf(editor, "线路区域"), Region);
    TypeInto(FieldOf(editor, "线路名称"), Name);
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    Click(FindControl(editor, "退出"));
  }
  TCustomForm* RouteListWithTwoRoutes() {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    AddRoute(list, "九寨沟五日游", "四川");
    AddRoute(list, "桂林三日游", "广西");
    return list;
  }
  // In the open preview: the export menu's PDF filter, its dialog confirmed, the file
  // named in the save dialog; then the preview is closed.
  void ExportPdfAndClose(const std::filesystem::path& File) {
    auto* preview = dynamic_cast<TfrxPreviewForm*>(ActiveForm());
    ASSERT_NE(preview, nullptr) << "the preview is open";
    AnswerFile(true, {File.string()});
    WhileModal(
        [&] {
          TCustomForm* dialog = ActiveForm();
          ASSERT_NE(dialog, nullptr);
          auto* open = dynamic_cast<TCheckBox*>(FindControl(dialog, "OpenCB"));
          if (open != nullptr && open->Checked()) Click(open);  // no viewer wanted here
          Click(FindControl(dialog, "OkB"));
        },
        [&] {
          TMenuItem* pdf = nullptr;
          for (int i = 0; i < preview->ExportPopup->Items()->Count(); ++i)
            if (preview->ExportPopup->Items()->Items(i)->Caption().find("PDF") != String::npos)
              pdf = preview->ExportPopup->Items()->Items(i);
          ASSERT_NE(pdf, nullptr) << "the PDF export is offered";
          ChoosePopupItem(preview->ExportPopup, pdf->Caption(), [&] { Click(preview->ExportB); });
        });
    Key(VK_ESCAPE);
  }
  static String PdfText(const std::filesystem::path& File) {
    return CommandOutput("pdftotext -layout '" + File.string() + "' -");
  }
  // How many pixels of the first page are pure blue, the page drawn by pdftoppm at 96 dpi.
  static int BluePixels(const std::filesystem::path& File) {
    const auto base = File.parent_path() / "page";
    CommandOutput("pdftoppm -r 96 -f 1 -l 1 -singlefile '" + File.string() + "' '" + base.string() + "'");
    std::ifstream in(base.string() + ".ppm", std::ios::binary);
    String magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255) return -1;
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    int blue = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
      if (rgb[i] < 40 && rgb[i + 1] < 40 && rgb[i + 2] > 215) ++blue;
    return blue;
  }
  static TReporterFrm* Chooser(TCustomForm* Form) { return dynamic_cast<TReporterFrm*>(Form); }
  // In the chooser: 新建 with the title typed into its question, the new template chosen.
  void NewTemplate(TReporterFrm* Chooser, const String& Title) {
    AnswerInput(true, Title);
    Click(FindControl(Chooser, "新建"));
    ClickListItem(Chooser->ListBox1, Title);
  }
  // In the chooser: a new template Title opened with 设计; Design runs in the designer once
  // a band over the list's rows is on the page.
  void DesignNewTemplate(TReporterFrm* Chooser, const String& Title,
                         const std::function<void(TfrxDesignerForm* Designer, TfrxMasterData* Band)>& Design) {
    NewTemplate(Chooser, Title);
    WhileModal(
        [&] {
          auto* designer = dynamic_cast<TfrxDesignerForm*>(ActiveForm());
          ASSERT_NE(designer, nullptr) << "the designer is open";
          TfrxMasterData* band = RowsBand(designer);
          ASSERT_NE(band, nullptr) << "the band is on the page";
          Design(designer, band);
        },
        [&] { Click(FindControl(Chooser, "设计")); });
  }
  // In the open designer: the list's rows, d0, made the report's data (Report → Data...),
  // then a master data band over d0 from the band button's menu. Answers the band.
  TfrxMasterData* RowsBand(TfrxDesignerForm* Designer) {
    WhileModal(
        [&] {
          TCustomForm* dialog = ActiveForm();
          ClickListCheck(dynamic_cast<TCustomListBox*>(FindControl(dialog, "DatasetsLB")), "d0");
          Click(FindControl(dialog, "OKB"));
        },
        // The designer's menu is reached by the keys it shows: Alt+R, then 数据's own.
        [&] { PressMenuKeys(Designer, {"ReportMenu", "ReportDataMI"}); });
    WhileModal(
        [&] {
          TCustomForm* dialog = ActiveForm();
          ClickListItem(dynamic_cast<TCustomListBox*>(FindControl(dialog, "DatasetsLB")), "d0");
          Click(FindControl(dialog, "OKB"));
        },
        [&] {
          auto* bands = dynamic_cast<TPopupMenu*>(Designer->FindComponent("BandsPopup"));
          ChoosePopupItem(bands, "MasterDataMI", [&] { Click(FindControl(Designer, "ObjectBandB")); });
        });
    TfrxMasterData* band = nullptr;
    for (TfrxComponent* c : Designer->Page()->AllObjects())
      if (auto* b = dynamic_cast<TfrxMasterData*>(c)) band = b;
    return band;
  }

  // In the open designer: a text placed in the band at X from the palette, Text typed in
  // the editor that opens after the insert.
  void InsertText(TfrxDesignerForm* Designer, TfrxBand* Band, double X, const String& Text) {
    TDesignerWorkspace* ws = Designer->Workspace();
    Click(FindControl(Designer, "文本对象"));  // the text object's palette button, by its hint
    WhileModal(
        [&] {
          TCustomForm* editor = ActiveForm();
          Click(FindControl(editor, "Memo"));
          Type(Text);
          Click(FindControl(editor, "OkB"));
        },
        [&] { ClickAt(ws, {static_cast<int>(X * ws->Scale()), static_cast<int>((Band->AbsTop() + 4) * ws->Scale())}); });
  }
  // The texts of the first page's data rows as the open preview holds them, each row from
  // left to right.
  static std::vector<std::vector<String>> PreviewRows(TfrxPreviewForm* Preview) {
    TfrxPreviewPages* pages = Preview->Preview()->Report()->PreviewPages();
    std::map<double, std::map<double, String>> rows;  // top -> left -> text
    for (TfrxComponent* c : pages->GetPage(0)->AllObjects())
      if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(c); memo != nullptr && dynamic_cast<TfrxDataBand*>(memo->Parent()))
        rows[memo->AbsTop()][memo->AbsLeft()] = TrimRight(memo->Text());
    std::vector<std::vector<String>> out;
    for (const auto& [top, row] : rows) {
      out.emplace_back();
      for (const auto& [left, text] : row) out.back().push_back(text);
    }
    return out;
  }

  // 打印 on a new database: the chooser offers the one starter template Title; 预览 shows it,
  // the screen is kept as Shot and the pages go to Pdf. Answers the preview's page count.
  int PreviewStarterTemplate(TControl* PrintButton, const String& Title, const String& Shot,
                             const std::filesystem::path& Pdf) {
    int pages = 0;
    WhileModal(
        [&] {
          ASSERT_NE(Chooser(ActiveForm()), nullptr) << "the report chooser is open";
          // It stands by the pointer that clicked 打印.
          const TPoint clicked = PrintButton->ClientToScreen({PrintButton->Width() / 2, PrintButton->Height() / 2});
          EXPECT_TRUE(PtInRect(ActiveForm()->BoundsRect(), clicked));
          EXPECT_EQ(ChooserTitles(), std::vector<String>{Title});
          Screenshot("ReportChooser");
          WhileModal(
              [&] {
                auto* preview = dynamic_cast<TfrxPreviewForm*>(ActiveForm());
                ASSERT_NE(preview, nullptr);
                Wait(100);
                pages = preview->Preview()->PageCount();
                Screenshot(Shot);
                ExportPdfAndClose(Pdf);
              },
              [&] { Click(FindControl(ActiveForm(), "预览")); });
        },
        [&] { Click(PrintButton); });
    return pages;
  }
  std::vector<String> ChooserTitles() {
    std::vector<String> titles;
    if (TReporterFrm* c = Chooser(ActiveForm()))
      for (int i = 0; i < c->ListBox1->Items()->Count(); ++i) titles.push_back(c->ListBox1->Items()->Strings(i));
    return titles;
  }
};

TEST_F(PrintRoad, StarterTemplatePrintsTheListOnANewDatabase) {
  const auto pdf = Folder() / "线路.pdf";
  RunProgram([&] {
    TCustomForm* list = RouteListWithTwoRoutes();
    const int pages = PreviewStarterTemplate(FindControl(list, "打印"), "旅游线路一览表", "StarterTemplatePreview", pdf);
    EXPECT_EQ(pages, 1);
  });
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const String text = PdfText(pdf);
  for (const char* expected : {"旅游线路一览表", "线路名称", "九寨沟五日游", "桂林三日游", "四川", "广西"})
    EXPECT_NE(text.find(expected), String::npos) << expected << " in\n" << text;
}

// The editor's 打印 on a new database: its starter template prints the record on screen,
// each field's caption beside its value and the programme in full under its caption.
TEST_F(PrintRoad, StarterTemplatePrintsTheEditorsRecordOnANewDatabase) {
  const auto pdf = Folder() / "线路详情.pdf";
  RunProgram([&] {
    Navigate("旅游线路");
    Click(FindControl(ActiveChild(), "新建"));
    TCustomForm* editor = ActiveChild();
    TypeInto(FieldOf(editor, "线路区域"), "四川");
    TypeInto(FieldOf(editor, "线路名称"), "九寨沟五日游");
    TypeInto(FieldOf(editor, "成人报价"), "3280");
    TypeInto(dynamic_cast<TWinControl*>(FindControl(editor, "Memo1")), "第一天成都出发经松潘到九寨沟沟口");
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    const int pages =
        PreviewStarterTemplate(FindControl(editor, "打印"), "旅游线路详情", "EditorStarterTemplatePreview", pdf);
    EXPECT_EQ(pages, 1);
    Click(FindControl(editor, "退出"));
  });
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const String text = PdfText(pdf);
  for (const char* expected :
       {"旅游线路详情", "线路名称", "九寨沟五日游", "成人报价", "3280", "四川", "第一天成都出发经松潘到九寨沟沟口"})
    EXPECT_NE(text.find(expected), String::npos) << expected << " in\n" << text;
}

TEST_F(PrintRoad, TemplateDesignedFromTheChooserIsStoredAndPrintsTheRows) {
  const auto pdf = Folder() / "我的线路表.pdf";
  String afterCtrlS, afterClose;
  RunProgram([&] {
    TCustomForm* list = RouteListWithTwoRoutes();
    WhileModal(
        [&] {
          TReporterFrm* chooser = Chooser(ActiveForm());
          ASSERT_NE(chooser, nullptr);
          DesignNewTemplate(chooser, "我的线路表", [&](TfrxDesignerForm* designer, TfrxMasterData* band) {
            InsertText(designer, band, 20, "[d0.\"MingCheng\"]");  // the route name
            Key('S', false, true);  // Ctrl+S
            afterCtrlS = DatabaseValue("select Fr3File from report where Title='我的线路表'");
            // A second text, kept by answering Yes when the designer closes.
            InsertText(designer, band, 300, "[d0.\"Quyv\"]");
            Screenshot("DesignedTemplate");
            Answer(IDYES);
            Key('X', false, false, true);  // Alt+X
          });
          afterClose = DatabaseValue("select Fr3File from report where Title='我的线路表'");
          // The chooser stays open; the template previews with the rows and is exported.
          ClickListItem(chooser->ListBox1, "我的线路表");
          WhileModal([&] { ExportPdfAndClose(pdf); }, [&] { Click(FindControl(chooser, "预览")); });
        },
        [&] { Click(FindControl(list, "打印")); });
  });
  EXPECT_NE(afterCtrlS.find("MingCheng"), String::npos) << "Ctrl+S stored the template: " << afterCtrlS;
  EXPECT_EQ(afterCtrlS.find("Quyv"), String::npos);
  EXPECT_NE(afterClose.find("Quyv"), String::npos) << "closing with Yes stored the change";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const String text = PdfText(pdf);
  for (const char* expected : {"九寨沟五日游", "桂林三日游", "四川", "广西"})
    EXPECT_NE(text.find(expected), String::npos) << expected << " in\n" << text;
}

// A tour group saved without its return date, printed from the group list through a
// template whose texts name its fields, the dates with a 年月日 format and without: the
// empty date prints empty (no 1899年12月30日, no 0), on the page and in the PDF, while the
// departure date prints and the guide count reads 0 and counts as 0.
TEST_F(PrintRoad, AGroupWithoutAReturnDatePrintsNoDate) {
  const auto pdf = Folder() / "团队出发表.pdf";
  std::vector<std::vector<String>> rows;
  String departure;
  RunProgram([&] {
    Navigate("旅游线路");
    AddRoute(ActiveChild(), "黄山三日游", "安徽");
    Navigate("团队查询");
    TCustomForm* groups = ActiveChild();
    Click(FindControl(groups, "新建"));
    TCustomForm* group = ActiveChild();
    TypeInto(FieldOf(group, "线路名称"), "黄山三日游");
    TypeInto(FieldOf(group, "团队编号"), "HS-0801");
    Answer(mrOk);
    Click(FindControl(group, "保存"));
    Click(FindControl(group, "退出"));
    // The departure is the day the group was made, the return date is not given.
    ASSERT_EQ(DatabaseRow("select HuiTuanShiJian, DaoYouRenShu from tuandui"), "HuiTuanShiJian=(null)|DaoYouRenShu=0");
    departure = DatabaseValue("select ChuTuanShiJian from tuandui");
    WhileModal(
        [&] {
          TReporterFrm* chooser = Chooser(ActiveForm());
          ASSERT_NE(chooser, nullptr);
          DesignNewTemplate(chooser, "团队出发表", [&](TfrxDesignerForm* designer, TfrxMasterData* band) {
            InsertText(designer, band, 20, "[d0.\"ChuTuanShiJian\" #dyyyy年m月d日]");
            InsertText(designer, band, 160, "[d0.\"HuiTuanShiJian\" #dyyyy年m月d日]");
            InsertText(designer, band, 300, "[d0.\"HuiTuanShiJian\"]");
            InsertText(designer, band, 440, "[d0.\"DaoYouRenShu\"]");
            InsertText(designer, band, 580, "[<d0.\"DaoYouRenShu\"> + 1]");
            Answer(IDYES);
            Key('X', false, false, true);  // Alt+X, the template kept
          });
          ClickListItem(chooser->ListBox1, "团队出发表");
          WhileModal(
              [&] {
                auto* preview = dynamic_cast<TfrxPreviewForm*>(ActiveForm());
                ASSERT_NE(preview, nullptr);
                Wait(100);
                rows = PreviewRows(preview);
                Screenshot("GroupWithoutReturnDatePreview");
                ExportPdfAndClose(pdf);
              },
              [&] { Click(FindControl(chooser, "预览")); });
        },
        [&] { Click(FindControl(groups, "打印")); });
  });
  // The stored departure "yyyy-mm-dd ..." as the 年月日 format writes it.
  ASSERT_GE(departure.size(), 10u) << departure;
  const String shown = departure.substr(0, 4) + "年" + IntToStr(StrToInt(departure.substr(5, 2))) + "月" +
                       IntToStr(StrToInt(departure.substr(8, 2))) + "日";
  EXPECT_EQ(rows, (std::vector<std::vector<String>>{{shown, "", "", "0", "1"}}));
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const String text = PdfText(pdf);
  EXPECT_NE(text.find(departure.substr(0, 4) + "年"), String::npos) << text;  // the departure, wrapped in its cell
  EXPECT_EQ(text.find("1899"), String::npos) << text;
  EXPECT_EQ(text.find("12月30日"), String::npos) << text;
}

// A logo drawn as a Windows metafile: placed from the designer's palette, loaded through
// the picture editor's file dialog, stored with the template and printed on every row.
TEST_F(PrintRoad, AMetafileLogoLoadedInTheDesignerPrintsWithTheRows) {
  const auto emf = Folder() / "标志.emf";
  std::filesystem::copy_file(String(TRAVEL_FIXTURES) + "/report/model/square.emf", emf);
  const auto pdf = Folder() / "带标志的线路表.pdf";
  String stored;
  RunProgram([&] {
    TCustomForm* list = RouteListWithTwoRoutes();
    WhileModal(
        [&] {
          TReporterFrm* chooser = Chooser(ActiveForm());
          ASSERT_NE(chooser, nullptr);
          DesignNewTemplate(chooser, "带标志的线路表", [&](TfrxDesignerForm* designer, TfrxMasterData* band) {
            TDesignerWorkspace* ws = designer->Workspace();
            // The picture object from the palette; its editor opens after the insert and
            // loads the file named in its open dialog.
            Click(FindControl(designer, "图片"));  // the picture object's palette button, by its hint
            WhileModal(
                [&] {
                  TCustomForm* editor = ActiveForm();
                  AnswerFile(true, {emf.string()});
                  Click(FindControl(editor, "LoadB"));
                  Screenshot("MetafilePictureEditor");
                  Click(FindControl(editor, "OkB"));
                },
                [&] {
                  ClickAt(ws, {static_cast<int>(20 * ws->Scale()), static_cast<int>((band->AbsTop() + 4) * ws->Scale())});
                });
            Screenshot("MetafileLogoDesigned");
            Key('S', false, true);  // Ctrl+S
            Key('X', false, false, true);  // Alt+X
          });
          stored = DatabaseValue("select Fr3File from report where Title='带标志的线路表'");
          ClickListItem(chooser->ListBox1, "带标志的线路表");
          WhileModal(
              [&] {
                Wait(100);
                Screenshot("MetafileLogoPreview");
                ExportPdfAndClose(pdf);
              },
              [&] { Click(FindControl(chooser, "预览")); });
        },
        [&] { Click(FindControl(list, "打印")); });
  });
  EXPECT_NE(stored.find("TfrxPictureView"), String::npos) << "the template holds the picture: " << stored;
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // The metafile's blue square on each of the two rows: the picture keeps its aspect in
  // the half-centimetre high object, 19 pixels at 96 dpi, its blue quarter some 80 a row.
  const int blue = BluePixels(pdf);
  EXPECT_GT(blue, 2 * 40) << "blue pixels on the page";
}

}  // namespace
