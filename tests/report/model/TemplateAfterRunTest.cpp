// A run leaves the template as it was: what scripts and the engine change is put back
// into the same objects, objects the run made are freed and objects it freed return.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxVariables.h"
#include "script/fs_iinterpreter.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

String Saved(TfrxReport& Report) {
  TStringStream stream;
  Report.SaveToStream(&stream);
  return stream.DataString();
}

struct TScriptedRun {
  TScriptedRun() {
    report.EngineOptions()->SilentMode = true;
    page = AddPage(report);
    band = AddBand<TfrxMasterData>(page, "MasterData1", 20, 20);
    band->SetRowCount(3);
    band->SetOnBeforePrint("MasterData1OnBeforePrint");
    memo = AddMemo(band, "Memo1", "模板");
    other = AddMemo(band, "Memo2", "[Line]", 300);
  }
  TfrxReport report;
  TfrxReportPage* page;
  TfrxMasterData* band;
  TfrxMemoView* memo;
  TfrxMemoView* other;
};

TEST(TemplateAfterRunTest, ScriptChangesAreUndoneInTheSameObjects) {
  TScriptedRun r;
  r.report.ScriptText()->SetText(
      "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
      "begin\n"
      "  Memo1.Text := 'Row ' + IntToStr(<Line>);\n"
      "  Memo1.Font.Size := 20;\n"
      "  Memo1.Visible := <Line> <> 2;\n"
      "  MasterData1.Height := 50;\n"
      "  Memo2.Left := 400;\n"
      "  Set('Added', 1);\n"
      "end;\n"
      "begin\nend.");
  const String before = Saved(r.report);
  const String text = r.memo->Text();
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  // The run saw the changes: rows 1 and 3 print the script's text, 50 pixels apart.
  const auto printed = PrintedMemos(r.report);
  EXPECT_EQ(TextsOf(printed, "Memo1"), (std::vector<String>{"Row 1", "Row 3"}));
  ASSERT_EQ(TextsOf(printed, "Memo2").size(), 3u);
  EXPECT_DOUBLE_EQ(printed[2].Top - printed[0].Top, 50);
  // The template did not keep them, and the pointers held before the run still serve.
  EXPECT_EQ(r.memo->Text(), text);
  EXPECT_EQ(r.memo->Font()->Size(), 10);
  EXPECT_TRUE(r.memo->Visible());
  EXPECT_DOUBLE_EQ(r.band->Height(), 20);
  EXPECT_DOUBLE_EQ(r.other->Left(), 300);
  EXPECT_EQ(r.report.Variables()->IndexOf("Added"), -1);
  EXPECT_EQ(r.report.FindObject("Memo1"), r.memo);
  EXPECT_EQ(Saved(r.report), before);
  // A second run starts from the template again.
  ASSERT_TRUE(r.report.PrepareReport());
  EXPECT_EQ(TextsOf(PrintedMemos(r.report), "Memo1"), (std::vector<String>{"Row 1", "Row 3"}));
  EXPECT_EQ(Saved(r.report), before);
}

TEST(TemplateAfterRunTest, ObjectsTheRunMadeAreFreedAndThoseItFreedReturn) {
  TScriptedRun r;
  auto* shape = new TfrxShapeView(r.band);
  shape->SetName("Shape1");
  shape->SetBounds(500, 0, 30, 10);
  const String before = Saved(r.report);
  TObjectRef added;
  r.report.OnBeginDoc = [&](TObject*) {
    // Freed during the run, with a new object in its place under another parent, a
    // renamed object and an object moved to the page.
    delete r.other;
    auto* memo = new TfrxMemoView(r.band);
    memo->SetName("Memo2");
    added = memo;
    r.memo->SetName("Renamed");
    shape->SetParent(r.page);
  };
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  EXPECT_EQ(added.Get(), nullptr);
  EXPECT_EQ(r.memo->Name(), "Memo1");
  EXPECT_EQ(shape->Parent(), r.band);
  ASSERT_EQ(r.band->Objects().size(), 3u);
  EXPECT_EQ(r.band->Objects()[0], r.memo);
  EXPECT_EQ(r.band->Objects()[2], shape);
  auto* back = dynamic_cast<TfrxMemoView*>(r.report.FindObject("Memo2"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Text(), "[Line]\r\n");
  EXPECT_DOUBLE_EQ(back->Left(), 300);
  EXPECT_EQ(Saved(r.report), before);
}

TEST(TemplateAfterRunTest, AReferenceTheRunSetIsClearedAgain) {
  TTravelDb db(5, 5);
  TScriptedRun r;
  TfrxDBDataset* d0 = db.Bind(r.report, "d0", "select * from tuan order by Id");
  r.report.OnBeginDoc = [&](TObject*) {
    r.band->SetDataSet(d0);
    r.band->SetRowCount(0);
  };
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  EXPECT_EQ(TextsOf(PrintedMemos(r.report), "Memo2").size(), 5u);
  EXPECT_EQ(r.band->DataSet(), nullptr);
  EXPECT_EQ(r.band->RowCount(), 3);
}

TEST(TemplateAfterRunTest, ObjectsTheScriptLeftBehindGoWithTheNextRunAndWithTheReport) {
  auto r = std::make_unique<TScriptedRun>();
  // The script stops on an error before it frees what it made: a data set of no owner that
  // a band uses, a memo the band owns, a list of its own.
  r->report.ScriptText()->SetText(
      "var ds: TfrxUserDataSet; extra: TfrxMemoView; list: TStringList;\n"
      "procedure MasterData1OnBeforePrint(Sender: TfrxComponent); begin end;\n"
      "begin\n"
      "  ds := TfrxUserDataSet.Create(nil);\n"
      "  MasterData1.DataSet := ds;\n"
      "  extra := TfrxMemoView.Create(MasterData1);\n"
      "  list := TStringList.Create;\n"
      "  list.Add(IntToStr(1 div 0));\n"
      "  list.Free;\n"
      "end.");
  auto made = [&r](const char* Name) { return TObjectRef(VarToObject(r->report.Script()->Find(Name)->Value)); };
  EXPECT_FALSE(r->report.PrepareReport());
  EXPECT_NE(r->report.Errors()->Text().find("Division by zero"), String::npos) << r->report.Errors()->Text();
  TObjectRef ds = made("ds"), strings = made("list"), extra = made("extra");
  ASSERT_TRUE(ds.Alive());
  ASSERT_TRUE(strings.Alive());
  ASSERT_TRUE(extra.Alive());
  // The next run clears the program first, and with it what the last run left: the data
  // set goes (the band hears of it), the list goes; the memo is the band's and stays.
  EXPECT_FALSE(r->report.PrepareReport());
  EXPECT_FALSE(ds.Alive());
  EXPECT_FALSE(strings.Alive());
  EXPECT_TRUE(extra.Alive());
  TObjectRef again = made("ds");
  ASSERT_TRUE(again.Alive());
  EXPECT_TRUE(r->band->DataSet() == nullptr || r->band->DataSet() == again.Get());
  r.reset();
  EXPECT_FALSE(again.Alive());
  EXPECT_FALSE(extra.Alive());
}

}  // namespace
