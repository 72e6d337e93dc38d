// Report templates in table report, the print object's data sets and variables, and the
// report chooser window of a print command.
#include <functional>
#include <cstring>
#include <memory>

#include "app/data/MasterTables.h"
#include "app/lists/Reporter.h"
#include "app/lists/zrRep.h"
#include "app/shell/Settings.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ComCtrls.h"
#include "report/model/frxDialogForm.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxDBSet.h"
#include "report/model/frxBands.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxVariables.h"
#include "report/model/frxViews.h"
#include "report/preview/frxPreview.h"
#include "report/designer/frxDesgn.h"
#include "report/preview/frxPreviewForm.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

class PrintGlueTest : public EditorTest {
protected:
  static std::vector<String> Titles(int Group) {
    std::vector<String> titles;
    TRepSet set;
    set.Query(Group);
    for (set.DataSet()->First(); !set.DataSet()->Eof(); set.DataSet()->Next())
      titles.push_back(set.IdField()->AsString() + ":" + set.TitleField()->AsString());
    return titles;
  }
  static String BlobOf(int Id) {
    return Value("select coalesce(length(Fr3File), 0) from report where Id=" + std::to_string(Id));
  }
};

TEST_F(PrintGlueTest, TemplatesAreNumberedFromOneListedByTitleRenamedAndDeleted) {
  Exec("delete from report");
  TRep rep;
  rep.NewReport("B表", 2);
  rep.NewReport("A表", 2);
  rep.NewReport("", 5);  // an empty title is accepted
  EXPECT_EQ(Titles(2), (std::vector<String>{"2:A表", "1:B表"}));
  EXPECT_EQ(Titles(5), std::vector<String>{"3:"});
  rep.RenameReport(3, "0表");
  rep.DeleteReport(1);
  EXPECT_EQ(Titles(2), std::vector<String>{"2:A表"});
  EXPECT_EQ(Titles(5), std::vector<String>{"3:0表"});
  rep.NewReport("D表", 2);
  EXPECT_EQ(Titles(2).back(), "4:D表");
}

// The template list searched again keeps the templates it held when the search fails, as
// the table lists keep their rows: the failure is told once, by the statement's box.
TEST_F(PrintGlueTest, TheTemplateListKeepsItsRowsWhenASearchFails) {
  Exec("delete from report");
  TRep rep;
  rep.NewReport("A表", 2);
  rep.NewReport("B表", 2);
  TRepSet set;
  EXPECT_EQ(set.Query(2), 2);
  Exec("alter table report rename to report_away");
  Dialogs.Answer(mrOk);
  EXPECT_THROW(set.Query(2), EAbort);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text.rfind("\r\nSQL语句错误,原文如下:\r\nselect Id,Title from report", 0), 0u)
      << Dialogs.Calls()[0].Text;
  ASSERT_TRUE(set.DataSet()->Active());
  std::vector<String> kept;
  for (set.DataSet()->First(); !set.DataSet()->Eof(); set.DataSet()->Next()) kept.push_back(set.TitleField()->AsString());
  EXPECT_EQ(kept, (std::vector<String>{"A表", "B表"}));
  Exec("alter table report_away rename to report");
  EXPECT_EQ(set.Query(5), 0) << "searched again, it reads anew";
}

// The template list's two fields are reached by name after the set's own, and only read.
TEST_F(PrintGlueTest, TheTemplateListPublishesItsIdAndTitleFields) {
  TRepSet set;
  const std::vector<PPropInfo>& props = GetPropInfos(TRepSet::StaticClass());
  ASSERT_GE(props.size(), 2u);
  const std::pair<PPropInfo, TField*> own[] = {{props[props.size() - 2], set.IdField()},
                                               {props[props.size() - 1], set.TitleField()}};
  EXPECT_EQ(own[0].first->Name, "IdField");
  EXPECT_EQ(own[1].first->Name, "TitleField");
  for (const auto& [prop, field] : own) {
    SCOPED_TRACE(prop->Name);
    EXPECT_FALSE(prop->Writable());
    EXPECT_EQ(GetObjectProp(&set, prop), static_cast<TObject*>(field));
  }
  EXPECT_EQ(set.IdField()->DisplayLabel(), "Id");
  EXPECT_EQ(set.TitleField()->DisplayLabel(), "标题");
}

TEST_F(PrintGlueTest, TemplatesSeeTheDataSetsAsDnAndTheProfileAsVariables) {
  AppCompany->CompanyName = "岫禾旅行社";
  AppCompany->Tel = "";
  AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, TianShu, ChengRenJia, ErTongJia) values (1, '黄山', 3, 0, 0)", {});
  TXianLuWhere where;
  TXianLuSet set;
  set.Query(where);
  TProjRep rep;
  rep.AddDataSets({set.Query(), where.DataSet()});
  ASSERT_EQ(rep.ReportDataSets().size(), 2u);
  EXPECT_EQ(rep.ReportDataSets()[0]->UserName(), "d0");
  EXPECT_EQ(rep.ReportDataSets()[1]->UserName(), "d1");
  EXPECT_EQ(rep.Report()->GetDataset("d0"), rep.ReportDataSets()[0]);
  EXPECT_EQ(rep.Report()->Calc("d0.\"MingCheng\"").AsString(), "黄山");
  EXPECT_EQ(rep.Report()->Calc("u_company").AsString(), "岫禾旅行社");  // any letter case
  EXPECT_EQ(rep.Report()->Calc("u_Operator").AsString(), "sa");
  Variant v;
  rep.ReportGetValue("u_Tel", v);
  EXPECT_EQ(v.AsString(), " ");  // an empty value prints as one blank
  v = Variant(7);
  rep.ReportGetValue("other", v);
  EXPECT_EQ(v.AsInteger(), 7);  // unknown names are left alone
  rep.UserGetValue("u_Zip", v);
  EXPECT_EQ(v.AsString(), " ");
  rep.UserGetValue("nothing", v);
  EXPECT_EQ(v.AsString(), "nothing");
  rep.AddVariable("", "ignored");
  EXPECT_EQ(rep.UserDataSet()->Fields()->Text(), "u_Company\r\nu_Tel\r\nu_Fax\r\nu_Address\r\nu_Zip\r\nu_Operator\r\n");
  rep.ClearDataSets();
  EXPECT_TRUE(rep.ReportDataSets().empty());
  EXPECT_EQ(rep.Report()->GetDataset("d0"), nullptr);
}

// The program's print object is a class of its own: made through its class reference (the
// print object's virtual constructor) it holds the profile's variables, and it names itself.
TEST_F(PrintGlueTest, TheProgramsPrintObjectIsMadeThroughItsClassWithTheProfile) {
  AppCompany->CompanyName = "岫禾旅行社";
  std::unique_ptr<TRep> made(CreateAs<TRep>(TProjRep::StaticClass()));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassName(), "TProjRep");
  EXPECT_TRUE(made->InheritsFrom(TRep::StaticClass()));
  EXPECT_EQ(made->UserDataSet()->Fields()->Text(), "u_Company\r\nu_Tel\r\nu_Fax\r\nu_Address\r\nu_Zip\r\nu_Operator\r\n");
  EXPECT_EQ(made->Report()->Calc("u_Company").AsString(), "岫禾旅行社");
  // The plain print object has no variables of its own.
  std::unique_ptr<TRep> plain(CreateAs<TRep>(TRep::StaticClass()));
  EXPECT_EQ(plain->ClassName(), "TRep");
  EXPECT_EQ(plain->UserDataSet()->Fields()->Count(), 0);
}

TEST_F(PrintGlueTest, SavedTemplateLoadsBackUnderItsIdAndANeverDesignedOneIsEmpty) {
  TRep rep;
  rep.NewReport("名单", 2);
  rep.LoadTemplate(1);
  EXPECT_EQ(rep.Report()->Tag(), 1);
  EXPECT_EQ(rep.Report()->PagesCount(), 0);
  EXPECT_EQ(BlobOf(1), "0");
  new TfrxReportPage(rep.Report());
  rep.Report()->ReportOptions()->Name = "线路名单";
  rep.SaveTemplate();
  EXPECT_NE(BlobOf(1), "0");
  EXPECT_EQ(Value("select count(*) from report"), "1");

  TRep other;
  other.LoadTemplate(1);
  EXPECT_EQ(other.Report()->Tag(), 1);
  EXPECT_EQ(other.Report()->PagesCount(), 1);
  EXPECT_EQ(other.Report()->ReportOptions()->Name, "线路名单");
  // A plain save of a row that is gone makes the row again under the same id.
  rep.DeleteReport(1);
  rep.SaveTemplate();
  EXPECT_NE(BlobOf(1), "0");
}

// Everything the file holds of a report, less what a report keeps of its own when it loads
// one (its settings store and preview options) and the time each save stamps.
String Saved(TfrxReport* Report) {
  TStringStream s;
  Report->SaveToStream(&s);
  String text = s.DataString();
  for (const char* name : {" IniFile=\"", " PreviewOptions.Buttons=\"", " ReportOptions.LastChange=\""}) {
    const size_t at = text.find(name);
    if (at == String::npos) continue;
    const size_t end = text.find('"', at + std::strlen(name));
    text.erase(at, end + 1 - at);
  }
  return text;
}

String Prepared(TfrxReport* Report) {
  EXPECT_TRUE(Report->PrepareReport());
  TStringStream s;
  Report->PreviewPages()->SaveToStream(&s);
  return s.DataString();
}

TEST_F(PrintGlueTest, ADesignedTemplateComesBackWholeFromTheFileAndTheTable) {
  TRep rep;
  const int id = rep.NewReport("团队名单", 2);
  rep.LoadTemplate(id);
  TfrxReport* r = rep.Report();
  r->SetIniFile((Folder / "designer.ini").string());

  // Designed in the designer: the page and the text formatted through the tool bars, a
  // band for the members and a dialog page.
  auto* first = new TfrxReportPage(r);
  first->SetName("Page1");
  first->ResetToDefaults();
  auto* d = new TfrxDesignerForm(nullptr, r);
  d->Show();
  H.RunUntilIdle();
  r->ReportOptions()->Name = "团队名单";
  r->ReportOptions()->Author = "计调部";
  r->ReportOptions()->Description()->SetText("出团前一日打印\r\n交领队");
  r->Variables()->Add()->SetName(" 团队");
  r->Variables()->AddToCategory("团队", "领队", String("'王芳'"));
  r->ScriptText()->SetText("procedure Memo1OnBeforePrint(Sender: TfrxComponent);\r\nbegin\r\nend;\r\n\r\nbegin\r\nend.");
  d->ReloadReportView();
  auto* page = dynamic_cast<TfrxReportPage*>(r->GetPage(0));
  ASSERT_NE(page, nullptr);
  page->SetOrientation(poLandscape);
  page->SetLeftMargin(15);
  page->SetMirrorMargins(true);
  page->SetColumns(2);
  page->SetColumnWidth(130);
  page->SetDuplex(dmVertical);
  d->SetPage(page);
  d->EditAfterInsert = false;
  d->InsertBand(6);  // master data
  TfrxDataBand* band = nullptr;
  for (TfrxComponent* c : page->Objects())
    if (auto* b = dynamic_cast<TfrxDataBand*>(c)) band = b;
  ASSERT_NE(band, nullptr);
  band->SetRowCount(3);
  auto* memo = new TfrxMemoView(band);
  memo->SetName("Memo1");
  memo->SetBounds(10, 0, 60, 120);
  memo->SetText("团员 [Line#]");
  memo->SetOnBeforePrint("Memo1OnBeforePrint");
  memo->Highlight()->SetCondition("<Line#> = 1");
  memo->DisplayFormat()->SetKind(fkText);
  d->ReloadPageObjects();
  d->SelectedObjects() = {memo};
  d->NotifySelectionChanged(nullptr);
  for (const char* name : {"BoldB", "TextAlignCenterB", "FrameAllB"})
    if (auto* b = dynamic_cast<TSpeedButton*>(d->FormatControl(name))) {
      b->SetDown(!b->Down() || b->GroupIndex() == 0);
      d->ToolButtonClick(b);
    }
  d->RotationPopup()->Items()->Items(2)->Click();
  ASSERT_EQ(memo->Rotation(), 90);
  ASSERT_TRUE(memo->Font()->Style().Contains(fsBold));
  d->NewDialog();
  const String designed = Saved(r);

  // Saved through the designer: Save writes the template's row, Save As a file.
  ASSERT_TRUE(d->SaveReport(false));
  const String file = (Folder / "团队名单.fr3").string();
  Dialogs.AnswerFile(true, {file});
  ASSERT_TRUE(d->SaveReport(true));
  delete d;
  EXPECT_EQ(Saved(r), designed) << "closing the designer changed nothing";

  TfrxReport fromFile;
  fromFile.LoadFromFile(file);
  TRep fromTable;
  fromTable.LoadTemplate(id);
  for (TfrxReport* back : {&fromFile, fromTable.Report()}) {
    SCOPED_TRACE(back == &fromFile ? "file" : "table");
    EXPECT_EQ(back->Errors()->Count(), 0) << back->Errors()->Text();
    EXPECT_EQ(Saved(back), designed);
    auto* m = dynamic_cast<TfrxMemoView*>(back->FindObject("Memo1"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Rotation(), 90);
    EXPECT_EQ(m->HAlign(), haCenter);
    EXPECT_EQ(back->PagesCount(), 2);
  }
  // Previewed, the copies show what the designed report shows.
  const String preview = Prepared(r);
  EXPECT_NE(preview.find("团员 3"), String::npos);
  for (TfrxReport* back : {&fromFile, fromTable.Report()}) {
    EXPECT_EQ(Prepared(back), preview);
  }
}

TEST_F(PrintGlueTest, AFileOpenedInTheDesignerIsSavedIntoTheTemplateThatWasOpen) {
  TRep rep;
  rep.NewReport("甲", 2);
  rep.NewReport("乙", 2);
  String file = (Folder / "名单.fr3").string();
  {
    TfrxReport r;
    new TfrxReportPage(&r);
    new TfrxReportPage(&r);
    r.SaveToFile(file);
  }
  rep.LoadTemplate(2);
  Dialogs.AnswerFile(false);
  EXPECT_FALSE(rep.DesignerLoadReport(rep.Report()));
  Dialogs.AnswerFile(true, {file});
  EXPECT_TRUE(rep.DesignerLoadReport(rep.Report()));
  EXPECT_EQ(rep.Report()->PagesCount(), 2);
  EXPECT_EQ(rep.Report()->Tag(), 2);
  EXPECT_EQ(Dialogs.Calls().back().File.Filter, "Fr3文件|*.Fr3|所有文件|*.*");
  EXPECT_TRUE(rep.DesignerSaveReport(rep.Report(), false));
  EXPECT_EQ(BlobOf(1), "0");
  EXPECT_NE(BlobOf(2), "0");
  EXPECT_EQ(Value("select count(*) from report"), "2");
  // Save as writes a file only; a cancelled dialog still answers true.
  Dialogs.AnswerFile(false);
  EXPECT_TRUE(rep.DesignerSaveReport(rep.Report(), true));
  String copy = (Folder / "copy.fr3").string();
  Dialogs.AnswerFile(true, {copy});
  EXPECT_TRUE(rep.DesignerSaveReport(rep.Report(), true));
  EXPECT_TRUE(std::filesystem::exists(copy));
}

// A chosen file that is not a report fails to load and leaves the template being designed
// as it was, so that a plain save afterwards does not write an empty report over it.
TEST_F(PrintGlueTest, AFileThatIsNoReportLeavesTheTemplateBeingDesigned) {
  TRep rep;
  rep.NewReport("甲", 2);
  rep.LoadTemplate(1);
  auto* page = new TfrxReportPage(rep.Report());
  page->SetName("Members");
  new TfrxReportPage(rep.Report());
  ASSERT_TRUE(rep.DesignerSaveReport(rep.Report(), false));
  const String designed = Saved(rep.Report());
  const String stored = BlobOf(1);
  const String bad = (Folder / "不是报表.fr3").string();
  {
    TFileStream out(bad, fmCreate);
    out.WriteBuffer("not xml", 7);
  }
  Dialogs.AnswerFile(true, {bad});
  EXPECT_THROW(rep.DesignerLoadReport(rep.Report()), Exception);
  EXPECT_EQ(rep.Report()->Tag(), 1);
  EXPECT_EQ(rep.Report()->PagesCount(), 2);
  EXPECT_EQ(Saved(rep.Report()), designed);
  ASSERT_TRUE(rep.DesignerSaveReport(rep.Report(), false));
  EXPECT_EQ(BlobOf(1), stored);
  TRep again;
  again.LoadTemplate(1);
  EXPECT_EQ(Saved(again.Report()), designed);
}

TEST_F(PrintGlueTest, DesignOpensTheDesignerOnTheTemplateAndPutsStayOnTopWindowsBack) {
  TRep rep;
  rep.NewReport("甲", 2);
  TForm onTop(nullptr);
  onTop.SetFormStyle(fsStayOnTop);
  onTop.Show();
  H.RunUntilIdle();
  ASSERT_TRUE(frxHasDesigner());
  bool shown = false;
  H.Then([&] {
    H.RunUntilIdle();
    auto* designer = dynamic_cast<TfrxDesignerForm*>(Screen->ActiveCustomForm());
    ASSERT_NE(designer, nullptr);
    shown = true;
    EXPECT_EQ(designer->Report(), rep.Report());
    EXPECT_NE(onTop.FormStyle(), fsStayOnTop);  // lowered while the designer is up
    designer->Close();
    H.RunUntilIdle();
  });
  rep.Design(1);
  EXPECT_TRUE(shown);
  EXPECT_EQ(rep.Report()->Tag(), 1);
  EXPECT_EQ(onTop.FormStyle(), fsStayOnTop);
}

TEST_F(PrintGlueTest, TheDesignersSaveWritesTheTemplatesRowAndNewReportsAreRefused) {
  TRep rep;
  rep.NewReport("甲", 2);
  ASSERT_NE(rep.Designer(), nullptr);
  EXPECT_EQ(rep.Designer()->Owner(), rep.Report());
  EXPECT_EQ(TfrxDesigner::Current(), rep.Designer());
  EXPECT_EQ(rep.Designer()->Restrictions, TfrxDesignerRestrictions{drDontCreateReport});
  bool shown = false;
  H.Then([&] {
    auto* designer = dynamic_cast<TfrxDesignerForm*>(Screen->ActiveCustomForm());
    ASSERT_NE(designer, nullptr);
    shown = true;
    EXPECT_FALSE(designer->IsAllowed(drDontCreateReport));
    // The save command goes to the template's row: no question, no file dialog.
    designer->MarkModified(true);
    EXPECT_TRUE(designer->SaveReport(false, true));
    EXPECT_FALSE(designer->Modified());
    designer->Close();
    H.RunUntilIdle();
  });
  rep.Design(1);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Dialogs.Calls().empty());
  EXPECT_NE(BlobOf(1), "0");
}

TEST_F(PrintGlueTest, ATemplateNeverDesignedPreviewsAsAnEmptyReport) {
  TRep rep;
  rep.NewReport("新表", 2);
  int pages = -1;
  bool shown = false;
  H.Then([&] {
    H.Advance(60);
    H.RunUntilIdle();
    auto* preview = dynamic_cast<TfrxPreviewForm*>(Screen->ActiveCustomForm());
    ASSERT_NE(preview, nullptr);
    shown = true;
    pages = preview->Preview()->PreviewPages()->Count();
    preview->Close();
    H.RunUntilIdle();
  });
  rep.Preview(1);
  EXPECT_TRUE(shown);
  EXPECT_EQ(pages, 0);
  EXPECT_TRUE(Dialogs.Calls().empty());
}

class ReporterTest : public PrintGlueTest {
protected:
  void SetUp() override {
    PrintGlueTest::SetUp();
    TRep rep;
    rep.NewReport("B表", 4);
    rep.NewReport("A表", 4);
    rep.NewReport("别组", 9);
  }
  // Runs the print command with Step done while the chooser is open.
  void Print(std::function<void(TReporterFrm*)> Step) {
    H.Then([this, Step] {
      auto* f = dynamic_cast<TReporterFrm*>(Screen->ActiveCustomForm());
      ASSERT_NE(f, nullptr);
      Step(f);
      if (f == Screen->ActiveCustomForm()) f->Close();
      H.RunUntilIdle();
    });
    TXianLuWhere where;
    TXianLuSet set;
    set.Query(where);
    ShowProjReporter({set.Query(), where.DataSet()}, 4);
  }
  static std::vector<String> Lines(TReporterFrm* F) {
    std::vector<String> lines;
    for (int i = 0; i < F->ListBox1->Items()->Count(); ++i) lines.push_back(F->ListBox1->Items()->Strings(i));
    return lines;
  }
};

TEST_F(ReporterTest, WithoutThePrintRightOnlyTheRightsMessageShows) {
  AppOperator->LoginId = "wang";
  AppOperator->Rights = ",10003,";
  Dialogs.Answer(mrOk);
  EXPECT_THROW(ShowProjReporter({}, 4), EAbort);
  EXPECT_EQ(Texts(), std::vector<String>{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(10002).\t"});
}

TEST_F(ReporterTest, ChooserListsTheGroupsTemplatesAndEditsThemWithTheDesignRight) {
  bool ran = false;
  Print([&](TReporterFrm* f) {
    ran = true;
    EXPECT_EQ(f->Caption(), "打印");
    EXPECT_EQ(Lines(f), (std::vector<String>{"A表", "B表"}));
    EXPECT_EQ(f->ListBox1->ItemIndex(), 0);
    EXPECT_TRUE(f->tbNew1->Enabled());
    EXPECT_FALSE(f->Button6->Visible());
    if (getenv("TRAVEL_SHOW")) H.SaveScreen("reporter.png");

    Dialogs.AnswerInput(true, "0表");
    H.Click(Centre(f->tbNew1));
    H.RunUntilIdle();
    EXPECT_EQ(Dialogs.Calls().back().Caption, "添加报表");
    EXPECT_EQ(Dialogs.Calls().back().Text, "请输入报表名称:\t\t");
    EXPECT_EQ(Lines(f), (std::vector<String>{"0表", "A表", "B表"}));
    EXPECT_EQ(f->ListBox1->ItemIndex(), 0);

    f->ListBox1->SetItemIndex(2);
    Dialogs.AnswerInput(true, "C表");
    H.Click(Centre(f->tbRename1));
    H.RunUntilIdle();
    EXPECT_EQ(Dialogs.Calls().back().Value, "B表");
    EXPECT_EQ(Lines(f), (std::vector<String>{"0表", "A表", "C表"}));

    Dialogs.Answer(mrCancel);
    H.Click(Centre(f->tbDelete1));
    H.RunUntilIdle();
    EXPECT_EQ(Dialogs.Calls().back().Text, "确定要删除0表吗?");
    EXPECT_EQ(Lines(f).size(), 3u);
    for (int i = 0; i < 3; ++i) {
      Dialogs.Answer(mrOk);
      H.Click(Centre(f->tbDelete1));
      H.RunUntilIdle();
    }
    EXPECT_TRUE(Lines(f).empty());
    // Nothing selected: every command says so.
    Dialogs.Answer(mrOk);
    H.Click(Centre(f->Button4));
    H.RunUntilIdle();
    EXPECT_EQ(Texts().back(), "请先从左框列表中选中您要操作的项目.");
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(Titles(9), std::vector<String>{"3:别组"});
}

// Return on a template previews it, as a double-click and 预览 do.
TEST_F(ReporterTest, ReturnOnATemplatePreviewsIt) {
  String previewed;
  Print([&](TReporterFrm* f) {
    f->ListBox1->SetFocus();
    H.Key(VK_DOWN);  // B表
    H.RunUntilIdle();
    ASSERT_EQ(f->ListBox1->ItemIndex(), 1);
    H.Then([&] {
      H.Advance(60);
      H.RunUntilIdle();
      TCustomForm* preview = Screen->ActiveCustomForm();
      ASSERT_NE(preview, nullptr);
      previewed = preview->ClassName();
      preview->Close();
      H.RunUntilIdle();
    });
    H.Key(VK_RETURN);
    H.RunUntilIdle();
  });
  EXPECT_EQ(previewed, "TfrxPreviewForm");
}

// The chooser comes up by the pointer that clicked 打印: centred on it horizontally, a
// quarter of its height above it; in the middle of the screen when it would reach past the
// screen's right or bottom edge; never above or left of the screen.
TEST_F(ReporterTest, ChooserOpensByThePointerOrInTheMiddleOfTheScreen) {
  Main->SetBoundsRect(Rect(100, 40, 900, 700));
  struct TCase {
    const char* Name;
    TPoint Pointer;
    std::function<TPoint(int W, int H)> TopLeft;
  };
  const TCase cases[] = {
      {"room below and right", {500, 300}, [](int W, int H) { return TPoint{500 - W / 2, 300 - H / 4}; }},
      {"too near the bottom right", {1000, 740}, [](int W, int H) { return TPoint{512 - W / 2, 384 - H / 2}; }},
      {"in the top left corner", {5, 5}, [](int, int) { return TPoint{10, 10}; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    H.MoveTo(c.Pointer);
    H.RunUntilIdle();
    TRect placed;
    Print([&](TReporterFrm* f) { placed = f->BoundsRect(); });
    ASSERT_GT(placed.Width(), 0);
    TPoint at = c.TopLeft(placed.Width(), placed.Height());
    EXPECT_EQ(placed, Bounds(at.X, at.Y, placed.Width(), placed.Height()));
  }
}

// The chooser publishes its commands by name; its buttons and the list's double-click run
// them, so a stored form or a script reaches them as the buttons do.
TEST_F(ReporterTest, ChooserPublishesItsCommandsAndItsButtonsRunThem) {
  TRep rep;
  TReporterFrm f(nullptr);
  f.AfterConstruction();
  f.SetCanDesign(true);
  f.SetGroupId(4);
  f.SetReper(&rep);
  std::vector<String> own;
  for (PMethodInfo m : GetMethodInfos(f.ClassType()))
    if (m->DeclaringClass == TReporterFrm::StaticClass()) own.push_back(m->Name);
  EXPECT_EQ(own, (std::vector<String>{"Button4Click", "Button1Click", "Button2Click", "Button5Click", "Button3Click"}));
  const std::pair<const char*, TNotifyEvent> bound[] = {
      {"Button4Click", f.Button4->OnClick},   {"Button4Click", f.ListBox1->OnDblClick},
      {"Button1Click", f.tbNew1->OnClick},    {"Button2Click", f.tbDelete1->OnClick},
      {"Button5Click", f.tbRename1->OnClick}, {"Button3Click", f.tbDesign1->OnClick},
  };
  for (const auto& [name, handler] : bound) {
    SCOPED_TRACE(name);
    TObject* self = nullptr;
    PMethodInfo m = MethodOfHandler(handler, &self);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Name, name);
    EXPECT_EQ(self, static_cast<TObject*>(&f));
  }
  // Run by name, 新建 asks for the title and lists the new template in title order.
  Dialogs.AnswerInput(true, "0表");
  FindPublishedMethod(f.ClassType(), "Button1Click")->Call(&f, nullptr);
  EXPECT_EQ(Lines(&f), (std::vector<String>{"0表", "A表", "B表"}));
}

TEST_F(ReporterTest, WithoutTheDesignRightTheToolButtonsAreOff) {
  AppOperator->LoginId = "wang";
  AppOperator->Rights = ",10002,";
  bool ran = false;
  Print([&](TReporterFrm* f) {
    ran = true;
    for (TToolButton* b : {f->tbNew1, f->tbDelete1, f->tbRename1, f->tbDesign1}) EXPECT_FALSE(b->Enabled());
    EXPECT_TRUE(f->Button4->Enabled());
    H.Click(Centre(f->tbNew1));
    H.RunUntilIdle();
    EXPECT_TRUE(Dialogs.Calls().empty());
  });
  EXPECT_TRUE(ran);
}

TEST_F(ReporterTest, PreviewPrintsTheListRowsAndTheCompanyThroughTheChosenTemplate) {
  AppCompany->CompanyName = "岫禾旅行社";
  for (auto [id, name] : {std::pair<int, const char*>{1, "黄山"}, {2, "桂林"}})
    AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, TianShu, ChengRenJia, ErTongJia) values (:I, :M, 0, 0, 0)",
                         {DBParam("I", id), DBParam("M", name)});
  TXianLuWhere where;
  TXianLuSet set;
  set.Query(where);
  {
    // The template A表 of group 4, as the designer makes it: it uses d0, a row per route,
    // with the company in the title.
    TRep rep;
    rep.LoadTemplate(2);
    rep.AddDataSets({set.Query()});
    rep.Report()->DataSets()->Add(rep.ReportDataSets()[0]);
    auto* page = new TfrxReportPage(rep.Report());
    page->SetName("Page1");
    auto* title = new TfrxReportTitle(page);
    title->SetName("ReportTitle1");
    title->SetBounds(0, 0, 718, 20);
    auto* company = new TfrxMemoView(title);
    company->SetName("Company");
    company->SetBounds(0, 0, 300, 18);
    company->Memo()->SetText("[u_Company]");
    auto* band = new TfrxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 40, 718, 20);
    band->SetDataSetName("d0");
    auto* memo = new TfrxMemoView(band);
    memo->SetName("Route");
    memo->SetBounds(0, 0, 300, 18);
    memo->Memo()->SetText("[d0.\"MingCheng\"]");
    rep.SaveTemplate();
  }
  std::vector<String> printed;
  bool previewed = false;
  H.Then([&] {
    auto* f = dynamic_cast<TReporterFrm*>(Screen->ActiveCustomForm());
    ASSERT_NE(f, nullptr);
    H.Then([&] {
      // The preview is up: its pages are prepared from the report's timer.
      H.Advance(60);
      H.RunUntilIdle();
      TCustomForm* preview = Screen->ActiveCustomForm();
      ASSERT_NE(preview, nullptr);
      previewed = preview->ClassName() == "TfrxPreviewForm";
      if (getenv("TRAVEL_SHOW")) H.SaveScreen("preview.png");
      auto* pv = dynamic_cast<TfrxPreviewForm*>(preview);
      ASSERT_NE(pv, nullptr);
      TfrxPreviewPages* pages = pv->Preview()->PreviewPages();
      ASSERT_NE(pages, nullptr);
      for (int i = 0; i < pages->Count(); ++i)
        for (TfrxComponent* c : pages->GetPage(i)->AllObjects())
          if (auto* m = dynamic_cast<TfrxCustomMemoView*>(c)) printed.push_back(TrimRight(m->Text()));
      preview->Close();
      H.RunUntilIdle();
    });
    f->ListBox1->SetItemIndex(0);
    H.Click(Centre(f->Button4));
    H.RunUntilIdle();
  });
  ShowProjReporter({set.Query(), where.DataSet()}, 4);
  EXPECT_TRUE(previewed);
  EXPECT_EQ(printed, (std::vector<String>{"岫禾旅行社", "黄山", "桂林"}));
  // The chooser closed after the preview and was released.
  for (int i = 0; i < Screen->CustomFormCount(); ++i) EXPECT_NE(Screen->CustomForms(i)->ClassName(), "TReporterFrm");
}

// A list hands its rows in the order it shows them: the template's d0 walks them in that
// order (and only those), not in the data set's own order.
TEST_F(PrintGlueTest, AListsOrderIsTheOrderItsRowsPrintIn) {
  for (const char* route : {"黄山", "桂林", "九寨沟"})
    Exec(String("insert into xianlu (Id, MingCheng, ChengRenJia, ErTongJia) values ((select coalesce(max(Id),0)+1 "
                "from xianlu), '") + route + "', 0, 0)");
  TXianLuSet set;
  TXianLuWhere where;
  set.Query(where);
  struct Case {
    TRecordOrder Order;
    std::vector<String> Printed;
  };
  const Case cases[] = {
      {std::nullopt, {"黄山", "桂林", "九寨沟"}},
      {std::vector<int>{3, 1, 2}, {"九寨沟", "黄山", "桂林"}},
      {std::vector<int>{2}, {"桂林"}},
      {std::vector<int>{}, {}},
  };
  for (const Case& c : cases) {
    TRep rep;
    rep.AddDataSets({set.Query(), where.DataSet()}, c.Order);
    rep.Report()->DataSets()->Add(rep.ReportDataSets()[0]);
    auto* page = new TfrxReportPage(rep.Report());
    page->SetName("Page1");
    auto* band = new TfrxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 0, 718, 20);
    band->SetDataSetName("d0");
    auto* memo = new TfrxMemoView(band);
    memo->SetName("Route");
    memo->SetBounds(0, 0, 300, 18);
    memo->Memo()->SetText("[d0.\"MingCheng\"]");
    ASSERT_TRUE(rep.Report()->PrepareReport());
    std::vector<String> printed;
    TfrxPreviewPages* pages = rep.Report()->PreviewPages();
    for (int i = 0; i < pages->Count(); ++i)
      for (TfrxComponent* o : pages->GetPage(i)->AllObjects())
        if (auto* m = dynamic_cast<TfrxCustomMemoView*>(o)) printed.push_back(TrimRight(m->Text()));
    EXPECT_EQ(printed, c.Printed);
  }
}

}  // namespace
