/*
 * Checks that a report template survives being saved, loaded and saved again, and that bad input,
 * locked files and older layouts are handled as expected. BuildTemplate fills a report, Save turns
 * it into text and Load reads text back, so many tests compare texts or look up the loaded objects
 * by name. Tests that meet the password window queue their answers on the harness before the call
 * that opens it, because that call does not return until the window closes. TLibraryBytes builds
 * the binary property data of the older layout by hand, and the last test sends collections
 * through the matching writer and reader without any XML.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxClass.h"
#include "report/model/frxPassword.h"
#include "report/model/frxVariables.h"
#include "report/model/frxViews.h"
#include "report/model/frxXML.h"
#include "report/model/frxXMLSerializer.h"
#include "tests/report/model/TestObjects.h"

namespace {

// Installs a dialog service that records and answers as scripted, for one test.
class ScopedDialogs {
public:
  // The body runs once both members exist, so the address handed over is that of a finished
  // service. The service that was installed before is kept for the destructor.
  ScopedDialogs() { FOld = SetDialogService(&Service); }
  // Members are destroyed after this body, so the old service is back in place before the scripted
  // one goes away.
  ~ScopedDialogs() { SetDialogService(FOld); }
  // Public, so that a test can queue answers before the load and read the recorded calls after it.
  TScriptedDialogService Service;

private:
  TDialogService* FOld;
};

String Save(TfrxReport& Report) {
  TStringStream s;
  Report.SaveToStream(&s);
  return s.DataString();
}

// An exception from the load passes through to the caller, which the tests for malformed and
// locked files rely on.
void Load(TfrxReport& Report, const String& Text) {
  TStringStream s(Text);
  Report.LoadFromStream(&s);
}

// A page with a header band, a master data band bound to a data set, memos with
// expressions and formats, a picture, a shape, a line, variables, a style and a script.
void BuildTemplate(TfrxReport& Report) {
  // The report owns the data set, so it is saved as part of the template. It has two names: the
  // component name, by which the band's reference is checked after loading, and the user name d0,
  // which expressions such as [d0."Name"] use.
  auto* ds = new TfrxUserDataSet(&Report);
  ds->SetName("CustomerData");
  ds->SetUserName("d0");
  ds->Fields()->SetText("Name\r\nCity");
  Report.DataSets()->Add(ds);

  auto* page = new TTestPage(&Report);
  page->SetName("Page1");
  page->SetBounds(0, 0, 793.7, 1122.5);
  auto* header = new TTestBand(page);
  header->SetName("PageHeader1");
  header->SetBounds(0, 18.9, 718.1, 30);
  auto* title = new TTestView(header);
  title->SetName("Memo1");
  title->SetBounds(0, 0, 300, 22.68);
  title->Memo()->SetText("客户名单\r\n第 [Page#] 页");
  title->Font()->SetSize(14);
  title->Font()->SetStyle(TFontStyles{fsBold});
  // The left and bottom sides give the number 9 in the saved text, and DefaultsAreNotWritten looks
  // for exactly that together with the width 2.
  title->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftBottom});
  title->Frame()->SetWidth(2);

  auto* data = new TTestBand(page);
  data->SetName("MasterData1");
  data->SetBounds(0, 120, 718.1, 20);
  data->SetDataSet(ds);
  data->SetOnBeforePrint("MasterData1OnBeforePrint");
  auto* memo = new TTestView(data);
  memo->SetName("Memo2");
  memo->SetBounds(0, 0, 200, 18.9);
  memo->Memo()->SetText("[d0.\"Name\"] <\"&\">");
  memo->DisplayFormat = "%2.2f";
  auto* picture = new TTestView(data);
  picture->SetName("Picture1");
  picture->SetBounds(210, 0, 50, 18.9);
  // The length is given because the data holds a zero byte. Without it the string would end after
  // 8 of the 10 bytes, and the round trip would no longer cover binary zeros.
  picture->PictureData = String("\x89PNG\r\n\x1a\n\0\x01", 10);
  auto* shape = new TTestView(data);
  shape->SetName("Shape1");
  shape->SetBounds(270, 0, 40, 18.9);
  shape->Shape = tskEllipse;
  shape->SetColor(0x00FF00);
  auto* line = new TTestView(data);
  line->SetName("Line1");
  line->SetBounds(320, 0, 100, 0);
  line->Diagonal = true;
  line->SetVisible(false);

  // This entry has a name with a leading space and a null value, and it counts like the others:
  // the malformed XML test expects three variables.
  Report.Variables()->SetVariable(" 公司", Variant::NullValue());
  // The value is an expression, so the inner quotes belong to it and must come back from a load
  // unchanged.
  Report.Variables()->SetVariable("CompanyName", "'旅行社'");
  Report.Variables()->SetVariable("Sum", "1 + 2");
  TfrxStyleItem* style = Report.Styles()->Add();
  style->SetName("Title");
  style->SetColor(0xE0E0E0);
  style->Font()->SetName("宋体");
  // Seven lines, counting the two empty ones; the round trip test checks that number, so change
  // both together.
  Report.ScriptText()->SetText("procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\nbegin\r\nend;\r\n\r\nbegin\r\n\r\nend.");
  // Fixed day numbers keep the template the same on each run. The fractions .5 and .25 are exact
  // in binary, so writing and reading them loses nothing to rounding.
  Report.ReportOptions()->CreateDate = 45000.5;
  Report.ReportOptions()->LastChange = 45001.25;
  Report.ReportOptions()->Author = "张三";
}

// Comparing the two texts alone would miss a property that is never written, since it would be
// absent from both. The objects are therefore looked up and checked one by one as well.
TEST(ReportFileTest, TemplateRoundTripsByteForByte) {
  TfrxReport report;
  BuildTemplate(report);
  const String first = Save(report);

  TfrxReport loaded;
  Load(loaded, first);
  EXPECT_EQ(loaded.Errors()->Count(), 0) << loaded.Errors()->Text();
  EXPECT_EQ(Save(loaded), first);

  // The tree, references, lists and binary data came back.
  auto* memo = dynamic_cast<TTestView*>(loaded.FindObject("Memo2"));
  ASSERT_NE(memo, nullptr);
  // The text was assigned without a final line break; reading it back from the list ends its
  // single line with one.
  EXPECT_EQ(memo->Memo()->Text(), "[d0.\"Name\"] <\"&\">\r\n");
  EXPECT_EQ(memo->DisplayFormat, "%2.2f");
  auto* band = dynamic_cast<TTestBand*>(loaded.FindObject("MasterData1"));
  ASSERT_NE(band, nullptr);
  // Both sides are objects of the loaded report, so the reference was resolved to the new data set
  // and not to that of the source report.
  EXPECT_EQ(band->DataSet(), loaded.FindObject("CustomerData"));
  // The user name is d0, so this also shows that the lookup ignores case, as the search for the
  // style "title" does further down.
  EXPECT_EQ(loaded.GetDataset("D0"), band->DataSet());
  auto* picture = dynamic_cast<TTestView*>(loaded.FindObject("Picture1"));
  EXPECT_EQ(picture->PictureData, String("\x89PNG\r\n\x1a\n\0\x01", 10));
  auto* title = dynamic_cast<TTestView*>(loaded.FindObject("Memo1"));
  // Memo1 was given its own size and style, so after loading it must still be cut off from its
  // parent's font.
  EXPECT_FALSE(title->ParentFont());
  EXPECT_EQ(title->Font()->Size(), 14);
  EXPECT_EQ(title->Memo()->Strings(0), "客户名单");
  EXPECT_EQ(loaded.Variables()->GetVariable("CompanyName").AsString(), "'旅行社'");
  EXPECT_EQ(loaded.Styles()->Find("title")->Font()->Name(), "宋体");
  EXPECT_EQ(loaded.ReportOptions()->Author, "张三");
  EXPECT_EQ(loaded.ScriptText()->Count(), 7);
}

TEST(ReportFileTest, DefaultsAreNotWritten) {
  TfrxReport report;
  BuildTemplate(report);
  const String text = Save(report);
  EXPECT_EQ(text.find("ShowProgress"), String::npos);
  EXPECT_EQ(text.find("PrintIfEmpty"), String::npos);
  EXPECT_EQ(text.find("OutlineWidth"), String::npos);
  // These two are written even in the short form, although the template never sets them.
  EXPECT_NE(text.find("DotMatrixReport=\"False\""), String::npos);
  EXPECT_NE(text.find("PreviewOptions.Zoom=\"1\""), String::npos);
  // Quotes, angle brackets and the ampersand are written as decimal character references: 34 for
  // the quote, 60 and 62 for the brackets, 38 for the ampersand.
  EXPECT_NE(text.find("Memo.Text=\"[d0.&#34;Name&#34;] &#60;&#34;&#38;&#34;&#62;\""), String::npos);
  // A view following its parent's font writes no font; a changed frame writes only what
  // differs from the frame's defaults.
  EXPECT_EQ(text.find("<TTestView Name=\"Memo2\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"18.9\" DisplayFormat"),
            text.find("<TTestView Name=\"Memo2\""));
  EXPECT_NE(text.find("Frame.Typ=\"9\" Frame.Width=\"2\""), String::npos);
  EXPECT_EQ(text.find("ShadowWidth"), String::npos);
  // A backward search from position 0 can match only at the very start, so the result 0 means that
  // the text begins with this header and root element.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Name=\"\" ", 0), 0u);
  // With defaults the same report writes them.
  TStringStream all;
  // Save leaves both flags out; with them set, the ShowProgress property that was absent above
  // appears.
  report.SaveToStream(&all, true, true);
  EXPECT_NE(all.DataString().find("ShowProgress=\"True\""), String::npos);
}

// The unknown class occurs twice but gives a single error line. What is nested in the unknown
// element is dropped with it, while the sibling after it is still read.
TEST(ReportFileTest, UnknownClassAddsOneErrorAndLoadsTheRest) {
  ScopedDialogs dialogs;
  // The answer has to be queued before the load, because the error box opens while the load is
  // running.
  dialogs.Service.Answer(1);  // the error box
  TfrxReport report;
  // The Left attribute is spelled in capitals and has a decimal comma. It must still be read as
  // 1.5, next to a Top written with a point.
  Load(report,
       "<?xml version=\"1.0\"?><TfrxReport Name=\"\"><TTestPage Name=\"Page1\">"
       "<TfrxFooBar Name=\"X1\"><TTestView Name=\"Inner\"/></TfrxFooBar>"
       "<TTestView Name=\"Memo1\" LEFT=\"1,5\" Top=\"2.25\"/><TfrxFooBar Name=\"X2\"/></TTestPage></TfrxReport>");
  ASSERT_EQ(report.Errors()->Count(), 1);
  EXPECT_EQ(report.Errors()->Strings(0), "未找到类 TfrxFooBar");
  auto* memo = report.FindObject("Memo1");
  ASSERT_NE(memo, nullptr);
  EXPECT_DOUBLE_EQ(memo->Left(), 1.5);
  EXPECT_DOUBLE_EQ(memo->Top(), 2.25);
  EXPECT_EQ(report.FindObject("Inner"), nullptr);
  // Two unknown elements, yet the operator sees one box with the collected errors.
  ASSERT_EQ(dialogs.Service.Calls().size(), 1u);
  EXPECT_NE(dialogs.Service.Calls()[0].Text.find("发生下列的错误:"), String::npos);
}

TEST(ReportFileTest, EveryClassOfTheModelIsReadByItsElementName) {
  for (const char* name :
       {"TfrxChild", "TfrxColumnFooter", "TfrxColumnHeader", "TfrxCustomMemoView", "TfrxMasterData",
        "TfrxDetailData", "TfrxSubdetailData", "TfrxDataBand4", "TfrxDataBand5", "TfrxDataBand6", "TfrxDialogPage",
        "TfrxFooter", "TfrxFrame", "TfrxGroupFooter", "TfrxGroupHeader", "TfrxHeader", "TfrxHighlight",
        "TfrxLineView", "TfrxMemoView", "TfrxOverlay", "TfrxPageFooter", "TfrxPageHeader", "TfrxPictureView",
        "TfrxReport", "TfrxReportPage", "TfrxReportSummary", "TfrxReportTitle", "TfrxShapeView", "TfrxSubreport",
        "TfrxSysMemoView", "TfrxStyleItem", "TfrxNullBand", "TfrxCustomLineView"}) {
    TClass cls = GetClass(name);
    ASSERT_NE(cls, nullptr) << name;
    // Finding a class is not enough: its own name must match too, so a name registered for a
    // different class would fail here.
    EXPECT_EQ(String(cls->Name), name);
  }
  // The two base views, as elements of a page, are read with the properties they publish.
  TfrxReport report;
  // No dialog answers are scripted in this test, so the report is made silent before it loads
  // anything.
  report.EngineOptions()->SilentMode = true;
  Load(report,
       "<?xml version=\"1.0\"?><TfrxReport Name=\"\"><TTestPage Name=\"Page1\">"
       "<TfrxCustomMemoView Name=\"Text1\" Left=\"10\" StretchMode=\"smMaxHeight\"/>"
       "<TfrxCustomLineView Name=\"Line1\" Top=\"20\"/></TTestPage></TfrxReport>");
  EXPECT_EQ(report.Errors()->Count(), 0) << report.Errors()->Text();
  auto* text = dynamic_cast<TfrxCustomMemoView*>(report.FindObject("Text1"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(String(text->ClassName()), "TfrxCustomMemoView");
  EXPECT_DOUBLE_EQ(text->Left(), 10);
  EXPECT_EQ(text->StretchMode(), smMaxHeight);
  auto* line = dynamic_cast<TfrxCustomLineView*>(report.FindObject("Line1"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(String(line->ClassName()), "TfrxCustomLineView");
  EXPECT_DOUBLE_EQ(line->Top(), 20);
}

// A value that cannot be read costs only that property. The bad Left does not stop Top from being
// read, and the unknown Shape name leaves the rectangle without adding an error line.
TEST(ReportFileTest, BadValuesBecomeErrorLines) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;  // kept across loads
  Load(report,
       "<?xml version=\"1.0\"?><TfrxReport Name=\"\"><TTestPage Name=\"Page1\">"
       "<TTestView Name=\"Memo1\" Left=\"abc\" Top=\"7\" Shape=\"skNoSuch\"/>"
       "<TTestView Name=\"memo1\"/></TTestPage></TfrxReport>");
  auto* memo = report.FindObject("Memo1");
  ASSERT_NE(memo, nullptr);
  EXPECT_DOUBLE_EQ(memo->Top(), 7);
  EXPECT_EQ(dynamic_cast<TTestView*>(memo)->Shape, tskRectangle);
  // The second error shows that names are compared without regard to case: memo1 collides with
  // Memo1.
  EXPECT_EQ(report.Errors()->Count(), 2) << report.Errors()->Text();  // the float, the duplicate name
}

// A file that cannot be read as a report raises and leaves the report the operator had
// as it was, file name included: the pages, variables and data sets are not lost.
TEST(ReportFileTest, MalformedXmlPropagatesAndLeavesReportUnchanged) {
  const String path = ::testing::TempDir() + "report_model_not_a_report.fr3";
  // Two kinds of bad input, plain text and a page element that is never closed, each tried from a
  // stream and from a file, since the two ways in could differ in what they clear first.
  const struct {
    bool FromFile;
    const char* Text;
  } cases[] = {{false, "not xml"},
               {false, "<?xml?><TfrxReport><TTestPage></TfrxReport>"},
               {true, "not xml"},
               {true, "<?xml?><TfrxReport><TTestPage></TfrxReport>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.FromFile ? "file: " : "stream: ") + c.Text);
    TfrxReport report;
    BuildTemplate(report);
    report.SetFileName("/reports/客户名单.fr3");
    // Taken after the file name is set and before the failing load, to be compared with the state
    // after it.
    const String before = Save(report);
    if (c.FromFile) {
      {
        // The inner block closes the stream, so the text is on disk before LoadFromFile opens the
        // same path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << c.Text;
      }
      EXPECT_THROW(report.LoadFromFile(path), Exception);
    } else {
      EXPECT_THROW(Load(report, c.Text), Exception);
    }
    EXPECT_EQ(report.FileName(), "/reports/客户名单.fr3");
    ASSERT_EQ(report.PagesCount(), 1);
    EXPECT_NE(report.FindObject("Memo2"), nullptr);
    EXPECT_EQ(report.Variables()->Count(), 3);
    EXPECT_EQ(report.Variables()->GetVariable("CompanyName"), Variant("'旅行社'"));
    ASSERT_EQ(report.DataSets()->Count(), 1);
    EXPECT_EQ(report.DataSets()->Items(0)->DataSetName(), "d0");
    // The checks above tell which part was lost; this one catches any other change that would show
    // in the saved text.
    EXPECT_EQ(Save(report), before);
  }
  std::remove(path.c_str());
}

TEST(ReportFileTest, GbkTemplateOfTheOriginalLoads) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  // The whole text is converted, but its header still claims utf-8. The loader therefore cannot go
  // by the declaration alone if the Chinese memo text is to come out right.
  String gbk = Utf8ToGbk(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Name=\"\"><TTestPage Name=\"Page1\">"
      "<TTestView Name=\"Memo1\" Memo.Text=\"客户名单\"/></TTestPage></TfrxReport>");
  Load(report, gbk);
  auto* memo = dynamic_cast<TTestView*>(report.FindObject("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Memo()->Strings(0), "客户名单");
}

// Answers the password window when it shows: the typed text, then Enter (OK) or Esc.
void AnswerPassword(THarness& H, const String& Typed, bool Ok, String* Caption = nullptr) {
  // The step runs later, when the password window is waiting for input, so the text is captured by
  // value. Caption is captured as a pointer and must outlive the load that opens the window.
  H.Then([&H, Typed, Ok, Caption] {
    auto* form = dynamic_cast<TfrxPasswordForm*>(Screen->ActiveForm());
    ASSERT_NE(form, nullptr);
    // The window must open with the cursor in the edit box, so that a user can type the password
    // straight away.
    ASSERT_EQ(form->ActiveControl(), form->PasswordE);
    if (Caption != nullptr) *Caption = form->Caption() + "|" + form->PasswordL->Caption();
    form->PasswordE->SetText(Typed);
    // Enter reaches the OK button because it is the default one, and Esc reaches the cancel button
    // through its Cancel property; the layout test checks both settings.
    H.Key(Ok ? VK_RETURN : VK_ESCAPE);
  });
}

TEST(ReportPasswordTest, TheWindowHasItsStatedLayout) {
  THarness H;
  TfrxPasswordForm form;
  EXPECT_EQ(form.ClientWidth(), 249);
  EXPECT_EQ(form.ClientHeight(), 99);
  EXPECT_EQ(form.Font()->Name(), "Tahoma");
  EXPECT_EQ(form.Font()->Height(), -11);
  EXPECT_EQ(form.Caption(), "密码");
  EXPECT_EQ(form.Position(), poDesktopCenter);
  EXPECT_EQ(form.PasswordE->TabOrder(), 0);
  struct TPlace {
    TControl* Control;
    int Left, Top, Width, Height;
  };
  for (const TPlace& p : {TPlace{form.PasswordL, 4, 8, 241, 13}, TPlace{form.PasswordE, 4, 28, 241, 21},
                          TPlace{form.OkB, 88, 68, 75, 25}, TPlace{form.CancelB, 168, 68, 75, 25}}) {
    // The control's name is added to each message, because the same four checks run for all the
    // controls in the list.
    EXPECT_EQ(p.Control->Left(), p.Left) << p.Control->Name();
    EXPECT_EQ(p.Control->Top(), p.Top) << p.Control->Name();
    EXPECT_EQ(p.Control->Width(), p.Width) << p.Control->Name();
    EXPECT_EQ(p.Control->Height(), p.Height) << p.Control->Name();
  }
  EXPECT_EQ(form.PasswordE->PasswordChar(), U'*');
  EXPECT_TRUE(form.OkB->Default());
  EXPECT_TRUE(form.CancelB->Cancel());
  EXPECT_EQ(form.OkB->ModalResult(), mrOk);
  EXPECT_EQ(form.CancelB->ModalResult(), mrCancel);
}

TEST(ReportPasswordTest, RoundTripsEncodedAndAsksOnLoad) {
  THarness H;
  TfrxReport report;
  BuildTemplate(report);
  // The last character has a code below 10, so that encoding it has to wrap around.
  report.ReportOptions()->Password = "abc\x05";
  const String text = Save(report);
  // Each character code is lowered by 10, modulo 256: 97 becomes 87, which is W. The code 5
  // becomes 251, which takes the two bytes C3 BB in UTF-8.
  EXPECT_NE(text.find("ReportOptions.Password=\"WXY\xC3\xBB\""), String::npos);  // 'a'-10, ..., 5-10+256
  // Saving encodes only what is written; the password in memory stays readable.
  EXPECT_EQ(report.ReportOptions()->Password, "abc\x05");

  String caption;
  // Queued before the load, which waits inside the password window until this step has answered
  // it.
  AnswerPassword(H, "abc\x05", true, &caption);
  TfrxReport loaded;
  Load(loaded, text);
  EXPECT_EQ(caption, "密码|输入口令:");
  EXPECT_EQ(loaded.ReportOptions()->Password, "abc\x05");
  EXPECT_NE(loaded.FindObject("Memo2"), nullptr);
  // No step is left over, which proves that the window did open and used the queued answer.
  EXPECT_FALSE(H.Backend().HasSteps());
}

TEST(ReportPasswordTest, TypedIntoThePasswordWindow) {
  THarness H;
  TfrxReportOptions options;
  options.Password = "Tour2024";
  H.Then([&] {
    auto* form = dynamic_cast<TfrxPasswordForm*>(Screen->ActiveForm());
    ASSERT_NE(form, nullptr);
    H.Type("Tour2024");
  });
  // The text is read in a second step, after the one that typed it, and the window is then closed
  // with the mouse instead of the Enter key.
  H.Then([&] {
    auto* form = dynamic_cast<TfrxPasswordForm*>(Screen->ActiveForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->PasswordE->Text(), "Tour2024");
    EXPECT_EQ(form->PasswordE->PasswordChar(), U'*');
    EXPECT_EQ(form->ClientRect(), Rect(0, 0, 249, 99));
    H.Click(form->OkB->ClientToScreen(TPoint{10, 10}));
  });
  EXPECT_TRUE(options.AskPassword());
  // No password: no window.
  options.Password.clear();
  EXPECT_TRUE(options.AskPassword());
}

// The load must ask for the password before it clears anything. The report here holds a page and a
// variable of its own, and both have to survive each refused attempt.
TEST(ReportPasswordTest, WrongPasswordLeavesTheReportAsItWas) {
  THarness H;
  TfrxReport locked;
  BuildTemplate(locked);
  locked.ReportOptions()->Password = "secret";
  const String text = Save(locked);

  TfrxReport report;
  auto* page = new TTestPage(&report);
  page->SetName("Existing");
  report.Variables()->SetVariable("Keep", 1);
  struct Case {
    bool Ok;
    const char* Typed;
  } cases[] = {{true, "wrong"}, {false, "secret"}, {true, "SECRET"}};
  // A wrong password, the right one dismissed with Esc, and the right one in the wrong case: all
  // three are refused, so the comparison is case-sensitive and Esc counts even after correct
  // typing.
  for (const Case& c : cases) {
    // One answer serves one load, so it is queued again on each turn of the loop.
    AnswerPassword(H, c.Typed, c.Ok);
    EXPECT_THROW(Load(report, text), EfrxPasswordError) << c.Typed;
    ASSERT_EQ(report.PagesCount(), 1);
    EXPECT_EQ(report.GetPage(0)->Name(), "Existing");
    EXPECT_EQ(report.Variables()->GetVariable("Keep").AsInteger(), 1);
    EXPECT_EQ(report.FindObject("Memo2"), nullptr);
  }
  // From a file the same, and the report keeps the name of the file it came from.
  const String path = ::testing::TempDir() + "report_model_locked.fr3";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  report.SetFileName("/reports/existing.fr3");
  AnswerPassword(H, "wrong", true);
  EXPECT_THROW(report.LoadFromFile(path), EfrxPasswordError);
  EXPECT_EQ(report.FileName(), "/reports/existing.fr3");
  ASSERT_EQ(report.PagesCount(), 1);
  EXPECT_EQ(report.GetPage(0)->Name(), "Existing");
  std::remove(path.c_str());
}

// The source differs from a fresh report in six settings. A load takes over DoublePass and
// OutlineVisible from the file, but MaxMemSize, Modal, ShowProgress and the ini file stay as the
// loading report had them.
TEST(ReportLoadTest, CallerSettingsSurviveALoad) {
  TfrxReport source;
  source.EngineOptions()->MaxMemSize = 99;
  source.EngineOptions()->DoublePass = true;
  source.PreviewOptions()->Modal = false;
  source.PreviewOptions()->OutlineVisible = true;
  source.SetShowProgress(false);
  source.SetIniFile("other.ini");
  const String text = Save(source);

  TfrxReport report;
  report.SetIniFile("mine.ini");
  Load(report, text);
  // The report's own value, untouched by the 99 in the file.
  EXPECT_EQ(report.EngineOptions()->MaxMemSize, 10);
  EXPECT_TRUE(report.EngineOptions()->DoublePass);
  EXPECT_TRUE(report.PreviewOptions()->Modal);
  EXPECT_TRUE(report.PreviewOptions()->OutlineVisible);
  EXPECT_TRUE(report.ShowProgress());
  EXPECT_EQ(report.IniFile(), "mine.ini");
}

TEST(ReportLoadTest, FilesAreWrittenAndReadBack) {
  TfrxReport report;
  BuildTemplate(report);
  const String path = ::testing::TempDir() + "report_model_test.fr3";
  report.SaveToFile(path);
  TfrxReport loaded;
  EXPECT_TRUE(loaded.LoadFromFile(path));
  EXPECT_EQ(loaded.FileName(), path);
  EXPECT_EQ(Save(loaded), Save(report));
  // By default a missing file is reported by the result and not by an exception, yet the report is
  // still emptied and loses its file name.
  EXPECT_FALSE(loaded.LoadFromFile(path + ".missing"));
  EXPECT_EQ(loaded.PagesCount(), 0);
  EXPECT_EQ(loaded.FileName(), "");
  // Asked to fail for a missing file, the report is emptied all the same before the error.
  EXPECT_TRUE(loaded.LoadFromFile(path));
  // The report was filled again just before, so the empty page list below is the work of this call
  // and not left over from the earlier one.
  EXPECT_THROW(loaded.LoadFromFile(path + ".missing", true), EFOpenError);
  EXPECT_EQ(loaded.PagesCount(), 0);
  EXPECT_EQ(loaded.FileName(), "");
}

TEST(ReportTest, SettingsStoreFollowsIniFile) {
  TfrxReport report;
  // The temporary settings object lives until the end of the statement, which is enough here
  // because the pointer is only compared with null.
  EXPECT_NE(dynamic_cast<TRegistryIniFile*>(report.GetIniFile().get()), nullptr);
  const String path = ::testing::TempDir() + "report_model_settings.ini";
  report.SetIniFile(path);
  {
    // The block releases this settings object before the next one is asked for, so the value read
    // below has gone through the file and was not merely held in memory.
    auto ini = report.GetIniFile();
    ASSERT_NE(dynamic_cast<TIniFile*>(ini.get()), nullptr);
    ini->WriteString("Preview", "Zoom", "2");
  }
  EXPECT_EQ(report.GetIniFile()->ReadString("Preview", "Zoom", ""), "2");
}

TEST(ReportTest, NewReportDefaults) {
  TfrxReport report;
  EXPECT_EQ(report.PagesCount(), 0);
  EXPECT_EQ(report.ScriptText()->Text(), "begin\r\n\r\nend.\r\n");
  EXPECT_EQ(report.ScriptLanguage(), "PascalScript");
  EXPECT_EQ(report.PrintOptions()->Printer, "缺省");
  report.EngineOptions()->MaxMemSize = 20;
  report.EngineOptions()->DoublePass = true;
  // Clearing draws the same line as loading: MaxMemSize belongs to the caller and stays, while
  // DoublePass belongs to the template and goes back to its default.
  report.Clear();
  EXPECT_EQ(report.EngineOptions()->MaxMemSize, 20);
  EXPECT_FALSE(report.EngineOptions()->DoublePass);
}

}  // namespace

namespace {

TEST(ReportFileTest, ReportPictureIsStoredInItsOwnPropData) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  EXPECT_EQ(Save(report).find("Picture"), String::npos);  // an empty picture writes nothing

  TBitmap bitmap(4, 3);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(Rect(0, 0, 4, 3));
  // One blue pixel away from the centre of a red 4 by 3 picture: if rows, columns or colour
  // channels were swapped, the pixel checks after the load would fail.
  bitmap.Canvas()->SetPixels(1, 2, clBlue);
  report.ReportOptions()->Picture()->Assign(&bitmap);
  report.ReportOptions()->Password.clear();
  report.ReportOptions()->VersionBuild = "7";
  const String text = Save(report);
  const size_t at = text.find(" ReportOptions.Picture.PropData=\"");
  ASSERT_NE(at, String::npos) << text;
  // The attributes have a fixed order: the last change, then the picture, then the version build.
  EXPECT_LT(text.find("ReportOptions.LastChange="), at);
  EXPECT_GT(text.find("ReportOptions.VersionBuild=\"7\""), at);

  TfrxReport loaded;
  Load(loaded, text);
  TPicture* picture = loaded.ReportOptions()->Picture();
  auto* copy = dynamic_cast<TBitmap*>(picture->Graphic());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Width(), 4);
  EXPECT_EQ(copy->Height(), 3);
  EXPECT_EQ(copy->Canvas()->Pixels(1, 2), clBlue);
  EXPECT_EQ(copy->Canvas()->Pixels(3, 0), clRed);
  // Written again the same.
  auto pictureData = [](const String& Text) {
    // 32 is the length of the searched text including the opening quote, so start points at the
    // first character of the data. The data then runs up to the next quote.
    const size_t start = Text.find("ReportOptions.Picture.PropData=\"") + 32;
    return Text.substr(start, Text.find('"', start) - start);
  };
  EXPECT_EQ(pictureData(Save(loaded)), pictureData(text));

  loaded.Clear();
  EXPECT_EQ(loaded.ReportOptions()->Picture()->Graphic(), nullptr);
}

// Values as the class library streams them: a name, then a tagged value.
struct TLibraryBytes {
  TfrxPropDataWriter W;
  void Name(const String& N) { W.WritePropName(N); }
  // Writes a tag, a length byte and the characters. The length has a single byte, so a name may
  // have at most 255 characters.
  void Ident(const String& N) {
    W.WriteByte(vaIdent);
    W.WriteByte(static_cast<Byte>(N.size()));
    W.WriteBytes(N);
  }
  // Each name follows its length byte, and a zero length ends the set. For fsBold and fsUnderline
  // the bytes after the tag are 6, the name, 11, the name, 0. An empty name would end the set too
  // early.
  void Set(std::initializer_list<const char*> Names) {
    W.WriteByte(vaSet);
    for (const char* n : Names) {
      W.WriteByte(static_cast<Byte>(std::strlen(n)));
      W.WriteBytes(n);
    }
    W.WriteByte(0);
  }
  // An 80-bit float from its sign, exponent and mantissa fields.
  void Extended(std::uint64_t Mantissa, unsigned Exponent) {
    // The mantissa goes out as 8 bytes, lowest first, followed by the exponent field as 2 bytes,
    // also lowest first. The sign is the top bit of that field, so the values passed in this file
    // are positive.
    W.WriteByte(vaExtended);
    for (int i = 0; i < 8; ++i) W.WriteByte(static_cast<Byte>(Mantissa >> (8 * i)));
    W.WriteByte(static_cast<Byte>(Exponent & 0xFF));
    W.WriteByte(static_cast<Byte>(Exponent >> 8));
  }
  // A GBK text with its bytes above 127 stored as byte 1 + (byte - 128).
  void OldString(const String& Utf8) {
    // For example, a byte 192 is stored as the two bytes 1 and 64, while ASCII characters pass
    // through unchanged.
    String stored;
    for (char c : Utf8ToGbk(Utf8)) {
      if (static_cast<Byte>(c) >= 128) {
        stored += '\x01';
        stored += static_cast<char>(static_cast<Byte>(c) - 128);
      } else {
        stored += c;
      }
    }
    W.WriteString(stored);
  }
};

TEST(ReportFileTest, CollectionsInTheClassLibraryLayoutOfOlderFiles) {
  // The data set lives beside the report, on the report's owner (loading clears the report).
  TComponent owner(nullptr);
  auto* ds = new TfrxUserDataSet(&owner);
  ds->SetName("CustomerData");
  ds->SetUserName("客户");
  // The owner deletes the report together with the data set, so neither is deleted by hand.
  auto* reportPtr = new TfrxReport(&owner);
  TfrxReport& report = *reportPtr;
  report.EngineOptions()->SilentMode = true;

  TLibraryBytes b;
  b.Name("Datasets");
  b.W.WriteByte(vaCollection);
  // Each item stands between a list begin and a list end. One more list end closes the collection,
  // which is why two follow each other after the last item.
  b.W.WriteListBegin();
  b.Name("DataSet");
  b.Ident("CustomerData");
  b.Name("DataSetName");
  b.OldString("客户");
  b.W.WriteListEnd();
  b.W.WriteListEnd();
  b.Name("Variables");
  b.W.WriteByte(vaCollection);
  b.W.WriteInteger(0);  // an item's order number may come first
  b.W.WriteListBegin();
  b.Name("Name");
  b.OldString("城市");
  b.Name("Value");
  b.OldString("'北京'");
  b.W.WriteListEnd();
  b.W.WriteListBegin();
  b.Name("Name");
  b.W.WriteString("Rate");
  b.Name("Value");
  // The exponent field has a bias of 16383, so this is a factor of 2. The mantissa's leading bits
  // 1010 stand for 1 + 0.25, and 1.25 times 2 gives 2.5.
  b.Extended(0xA000000000000000ull, 16383 + 1);  // 2.5
  b.W.WriteListEnd();
  b.W.WriteListEnd();
  b.Name("Style");
  b.W.WriteByte(vaCollection);
  b.W.WriteListBegin();
  b.Name("Name");
  b.OldString("标题");
  b.Name("Color");
  b.W.WriteInteger(0xE0E0E0);
  b.Name("Font.Name");
  b.OldString("宋体");
  b.Name("Font.Style");
  b.Set({"fsBold", "fsUnderline"});
  b.Name("Frame.Typ");
  b.Set({"ftLeft", "ftBottom"});
  b.Name("Frame.Style");
  b.Ident("fsDash");
  b.Name("Frame.DropShadow");
  // A boolean is its tag alone, with no value bytes after it.
  b.W.WriteByte(vaTrue);
  b.Name("Frame.Width");
  // The leading bits 1100 stand for 1.5, and times 2 that gives 3.
  b.Extended(0xC000000000000000ull, 16383 + 1);  // 3
  b.Name("Tag");  // a property the item does not have is passed over
  b.W.WriteInteger(5);
  b.W.WriteListEnd();
  b.W.WriteListEnd();

  // The bytes travel as hex digits in the PropData attribute of the root element, so the three
  // collections are read as properties of the report itself.
  const String text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Name=\"\" PropData=\"" +
                      BinToHex(b.W.Data()) + "\"/>";
  Load(report, text);
  EXPECT_EQ(report.Errors()->Count(), 0) << report.Errors()->Text();
  ASSERT_EQ(report.DataSets()->Count(), 1);
  // The identifier was resolved to the very object on the owner, outside the report.
  EXPECT_EQ(report.DataSets()->Items(0)->DataSet(), ds);
  EXPECT_EQ(report.DataSets()->Items(0)->DataSetName(), "客户");
  // Calc evaluates the stored expression, so the quotes around the city name are gone from the
  // result.
  EXPECT_EQ(report.Calc("城市").AsString(), "北京");
  EXPECT_DOUBLE_EQ(report.Variables()->GetVariable("Rate").AsDouble(), 2.5);
  ASSERT_EQ(report.Styles()->Count(), 1);
  TfrxStyleItem* style = report.Styles()->Items(0);
  EXPECT_EQ(style->Name(), "标题");
  EXPECT_EQ(style->Color(), static_cast<TColor>(0xE0E0E0));
  EXPECT_EQ(style->Font()->Name(), "宋体");
  EXPECT_EQ(style->Font()->Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(style->Frame()->Typ(), (TfrxFrameTypes{ftLeft, ftBottom}));
  EXPECT_EQ(style->Frame()->Style(), fsDash);
  EXPECT_TRUE(style->Frame()->DropShadow());
  EXPECT_DOUBLE_EQ(style->Frame()->Width(), 3);

  // Saved again, the collections take the item-text form.
  const String saved = Save(report);
  TfrxReport again;
  again.EngineOptions()->SilentMode = true;
  Load(again, saved);
  EXPECT_EQ(again.Styles()->Items(0)->Font()->Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(again.Calc("城市").AsString(), "北京");
}

TEST(ReportFileTest, CollectionLayoutOutsideXMLWritingRoundTrips) {
  TfrxReport report;
  report.Variables()->SetVariable("Title", "'旅行团'");
  report.Variables()->SetVariable("Count", 12);
  // Too large for 32 bits, so the value has to keep its 64-bit form on the way through the writer
  // and reader.
  report.Variables()->SetVariable("Big", Variant(Int64{5000000000}));
  // This is -3/8, exact in binary, so the copy can be compared for plain equality.
  report.Variables()->SetVariable("Ratio", -0.375);
  report.Variables()->SetVariable("Start", VarFromDateTime(45000.75));
  TfrxStyleItem* style = report.Styles()->Add();
  style->SetName("Body");
  style->Frame()->SetWidth(1.5);
  style->Font()->SetStyle(TFontStyles{fsItalic});

  // The report is not being written as XML: the class library's own layout.
  TfrxPropDataWriter writer;
  // The two collections are written one after the other into one buffer with nothing between them
  // but their own end marks, so they must be read back in the same order.
  frxWriteCollection(report.Variables(), writer, &report);
  frxWriteCollection(report.Styles(), writer, &report);
  ASSERT_FALSE(writer.Data().empty());
  EXPECT_EQ(static_cast<Byte>(writer.Data()[0]), vaCollection);

  TfrxReport copy;
  TfrxPropDataReader reader(writer.Data());
  frxReadCollection(copy.Variables(), reader, &copy);
  frxReadCollection(copy.Styles(), reader, &copy);
  // Nothing is left over, so the reader consumed exactly what the writer produced for both
  // collections.
  EXPECT_TRUE(reader.AtEnd());
  ASSERT_EQ(copy.Variables()->Count(), 5);
  for (const char* name : {"Title", "Count", "Ratio"})
    EXPECT_EQ(copy.Variables()->GetVariable(name), report.Variables()->GetVariable(name)) << name;
  EXPECT_EQ(copy.Variables()->GetVariable("Big").AsInt64(), Int64{5000000000});
  // The type is checked besides the number: a date that came back as a plain float would hold the
  // same 45000.75.
  EXPECT_EQ(copy.Variables()->GetVariable("Start").VType(), varDate);
  EXPECT_DOUBLE_EQ(copy.Variables()->GetVariable("Start").AsDouble(), 45000.75);
  ASSERT_EQ(copy.Styles()->Count(), 1);
  EXPECT_EQ(copy.Styles()->Items(0)->Name(), "Body");
  EXPECT_DOUBLE_EQ(copy.Styles()->Items(0)->Frame()->Width(), 1.5);
  EXPECT_EQ(copy.Styles()->Items(0)->Font()->Style(), TFontStyles{fsItalic});
}

}  // namespace
