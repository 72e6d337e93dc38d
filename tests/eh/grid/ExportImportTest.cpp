#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEhImpExp.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"

namespace {

using gridtest::TGridFixture;

String Export(TClass cls, TCustomDBGridEh* grid, bool all = false) {
  TStringStream out("");
  ExportGridToStream(cls, grid, &out, all);
  return out.DataString();
}

class ExportTest : public ::testing::Test, public TGridFixture {
protected:
  void NoTitles() {
    TDataGridOptions o = Grid->Options();
    o.Exclude(dgoTitles);
    Grid->SetOptions(o);
  }
  // Selects the rectangle from (column a, tour x) to (column b, tour y).
  void SelectRect(int a, int x, int b, int y) {
    Grid->Selection()->Rect()->SelectCell(a, Goto(x), false);
    Grid->Selection()->Rect()->SelectCell(b, Goto(y), true);
  }
};

TEST_F(ExportTest, TextOfARectangleStopsAtItsBottomRecord) {
  NoTitles();
  SelectRect(0, 2, 1, 3);
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionRectangle);
  Goto(4);
  EXPECT_EQ(Export(TDBGridEhExportAsText::StaticClass(), Grid), "2\tShanghai\r\n3\tXi'an");
  // The position the user had is back.
  EXPECT_EQ(Tours->FieldByName("Id")->AsInteger(), 4);
  EXPECT_FALSE(Tours->ControlsDisabled());
}

TEST_F(ExportTest, NothingSelectedWritesNothingAndAllWritesEverything) {
  EXPECT_EQ(Export(TDBGridEhExportAsText::StaticClass(), Grid), "");
  const String all = Export(TDBGridEhExportAsText::StaticClass(), Grid, true);
  EXPECT_EQ(all.substr(0, all.find("\r\n")), "Id\tName\tPrice\tSeats\tRating");
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 4);
}

TEST_F(ExportTest, CsvQuotesEveryCellAndDoublesQuotes) {
  Goto(2);
  Tours->Edit();
  Tours->FieldByName("Name")->SetAsString("Say \"hi\"; bye");
  Tours->Post();
  TDBGridEhSelectionCols* cols = Grid->Selection()->Columns();
  cols->SelectColumn(Grid->Columns()->ColumnAt(1), false);
  cols->SelectColumn(Grid->Columns()->ColumnAt(0), true);  // kept in index order
  EXPECT_EQ(Export(TDBGridEhExportAsCSV::StaticClass(), Grid),
            "\"Id\";\"Name\"\r\n\"1\";\"Beijing\"\r\n\"2\";\"Say \"\"hi\"\"; bye\"\r\n\"3\";\"Xi'an\"\r\n"
            "\"4\";\"Guilin\"");
  CsvSeparator = ',';
  NoTitles();
  Grid->Selection()->Rect()->SelectCell(0, Goto(1), false);
  Grid->Selection()->Rect()->SelectCell(0, Goto(1), true);  // one cell: no selection
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionNone);
  SelectRect(0, 1, 1, 2);
  EXPECT_EQ(Export(TDBGridEhExportAsCSV::StaticClass(), Grid), "\"1\",\"Beijing\"\r\n\"2\",\"Say \"\"hi\"\"; bye\"");
  CsvSeparator = ';';
}

TEST_F(ExportTest, FooterSumsCountTheExportedRowsWhileAveragesStayWhole) {
  Grid->SetFooterRowCount(1);
  Grid->SumList()->SetActive(true);
  TDBGridColumnsEh* c = Grid->Columns();
  c->ColumnAt(0)->Footer()->SetValueType(fvtCount);
  c->ColumnAt(1)->Footer()->SetValueType(fvtStaticText);
  c->ColumnAt(1)->Footer()->SetValue("合计");
  c->ColumnAt(2)->Footer()->SetValueType(fvtSum);
  c->ColumnAt(3)->Footer()->SetValueType(fvtSum);
  c->ColumnAt(4)->Footer()->SetValueType(fvtAvg);
  NoTitles();
  Goto(1);
  Grid->SelectedRows()->SelectCurrentRow(true);
  Goto(3);
  Grid->SelectedRows()->SelectCurrentRow(true);
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionRows);
  Grid->OnGetFooterParams = [](TObject*, int DataCol, int, TColumnEh*, TFont*, TColor&, TAlignment&,
                               TGridDrawStateEhs, String& Text) {
    if (DataCol == 3) Text = "[" + Text + "]";
  };
  const String text = Export(TDBGridEhExportAsText::StaticClass(), Grid);
  EXPECT_EQ(text,
            "1\tBeijing\t$1,200.50\t30\t4.5\r\n"
            "3\tXi'an\t\t25\t3\r\n"
            "2\t合计\t$1,200.50\t[55]\t4.1667");
}

TEST_F(ExportTest, RtfTableHasItsTablesWidthsAndEscapedText) {
  Goto(1);
  Tours->Edit();
  Tours->FieldByName("Name")->SetAsString("北京 {a\\b}");
  Tours->Post();
  Grid->Columns()->ColumnAt(0)->SetWidth(96);
  Grid->Columns()->ColumnAt(1)->SetWidth(48);
  Grid->Columns()->ColumnAt(1)->Title()->Font()->SetStyle(TFontStyles{fsBold});
  Grid->Selection()->Columns()->SelectColumn(Grid->Columns()->ColumnAt(0), false);
  Grid->Selection()->Columns()->ExtendToColumn(Grid->Columns()->ColumnAt(1));
  const String rtf = Export(TDBGridEhExportAsRTF::StaticClass(), Grid);
  EXPECT_EQ(rtf.rfind("{\\rtf0\\ansi\r\n{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red", 0), 0u) << rtf;
  EXPECT_NE(rtf.find("\\cellx1440\r\n"), String::npos);
  EXPECT_NE(rtf.find("\\cellx2160\r\n"), String::npos);
  EXPECT_NE(rtf.find("\\u21271?\\u20140? \\{a\\\\b\\}"), String::npos);  // 北京 {a\b}
  EXPECT_NE(rtf.find("\\b\\f"), String::npos);  // the bold title
  EXPECT_EQ(rtf.substr(rtf.size() - 1), "}");
  int depth = 0;
  bool escaped = false;
  for (char ch : rtf) {
    if (escaped) { escaped = false; continue; }
    if (ch == '\\') escaped = true;
    else if (ch == '{') ++depth;
    else if (ch == '}') --depth;
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
  // Five rows: the title and four records.
  std::size_t rows = 0;
  for (std::size_t p = rtf.find("\\row}"); p != String::npos; p = rtf.find("\\row}", p + 1)) ++rows;
  EXPECT_EQ(rows, 5u);
}

// Column edges are in twips at the resolution of the grid's device context, not a fixed 96.
TEST_F(ExportTest, RtfColumnEdgesFollowTheGridsPixelsPerInch) {
  Grid->Columns()->ColumnAt(0)->SetWidth(120);
  Grid->Columns()->ColumnAt(1)->SetWidth(60);
  Grid->Selection()->Columns()->SelectColumn(Grid->Columns()->ColumnAt(0), false);
  Grid->Selection()->Columns()->ExtendToColumn(Grid->Columns()->ColumnAt(1));
  // A grid drawn on a 120-pixels-per-inch surface.
  TBitmap surface;
  surface.SetSize(8, 8);
  TDeviceContext* dc = surface.Canvas()->Handle();
  dc->SetPixelsPerInch(120);
  Grid->Canvas()->SetHandle(dc);
  auto detach = ScopeExit([this] { Grid->Canvas()->SetHandle(nullptr); });
  const String rtf = Export(TDBGridEhExportAsRTF::StaticClass(), Grid);
  EXPECT_NE(rtf.find("\\cellx1440\r\n"), String::npos) << rtf;
  EXPECT_NE(rtf.find("\\cellx2160\r\n"), String::npos);
}

TEST_F(ExportTest, RtfMultiLevelTitlesSpanTheirGroups) {
  Grid->SetUseMultiTitle(true);
  Grid->Columns()->ColumnAt(2)->Title()->SetCaption("Money|Price");
  Grid->Columns()->ColumnAt(3)->Title()->SetCaption("Money|Seats");
  const String rtf = Export(TDBGridEhExportAsRTF::StaticClass(), Grid, true);
  // The upper level writes "Money" once; the other upper cells are covered and empty.
  std::size_t money = 0;
  for (std::size_t p = rtf.find(" Money\\cell}"); p != String::npos; p = rtf.find(" Money\\cell}", p + 1)) ++money;
  EXPECT_EQ(money, 1u);
  EXPECT_NE(rtf.find(" Price\\cell}"), String::npos);
  // Every title cell, the leaves too, is spaced by half the title margin (10 px at 96 per
  // inch: 75 twips, less 20).
  auto cellOf = [&rtf](const String& Caption) {
    const std::size_t end = rtf.find(Caption);
    const std::size_t start = rtf.rfind("\\pard\\intbl{", end);
    return rtf.substr(start, end - start);
  };
  EXPECT_NE(cellOf(" Money\\cell}").find("\\qc\\sb55\\sa55"), String::npos) << cellOf(" Money\\cell}");
  EXPECT_NE(cellOf(" Price\\cell}").find("\\qc\\sb55\\sa55"), String::npos) << cellOf(" Price\\cell}");
  // A one-level caption spans both levels: written once, on the upper level, and the cell
  // below it is covered.
  const std::vector<String> captions = {" Id\\cell}", " Name\\cell}", " Rating\\cell}"};
  for (const String& caption : captions) {
    std::size_t count = 0;
    for (std::size_t p = rtf.find(caption); p != String::npos; p = rtf.find(caption, p + 1)) ++count;
    EXPECT_EQ(count, 1u) << caption;
    EXPECT_LT(rtf.find(caption), rtf.find(" Price\\cell}")) << caption;
  }
  // Between the two levels of the first column there is no border: the upper cell has no
  // bottom border and the lower one no top border.
  const std::size_t upper = rtf.find("\\trowd"), lower = rtf.find("\\trowd", upper + 1);
  const String firstUpper = rtf.substr(upper, rtf.find("\\cellx", upper) - upper);
  const String firstLower = rtf.substr(lower, rtf.find("\\cellx", lower) - lower);
  EXPECT_EQ(firstUpper.find("\\clbrdrb"), String::npos) << firstUpper;
  EXPECT_EQ(firstLower.find("\\clbrdrt"), String::npos) << firstLower;
  std::size_t rows = 0;
  for (std::size_t p = rtf.find("\\row}"); p != String::npos; p = rtf.find("\\row}", p + 1)) ++rows;
  EXPECT_EQ(rows, 6u);  // two title levels and four records
}

// The cell parameters an export hands to the column's event carry the cell's image index
// and check state as the grid shows them: a check box over a text field reads its keys.
TEST_F(ExportTest, ExportedCellParametersCarryTheImageIndexAndCheckState) {
  TColumnEh* seats = Grid->Columns()->ColumnAt(3);
  seats->KeyList()->SetText("30\n20");
  seats->SetCheckboxes(true);
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  name->PickList()->SetText("Xi'an\nGuilin\nBeijing");
  std::vector<TCheckBoxState> checks;
  std::vector<int> images;
  seats->OnGetCellParams = [&](TObject*, bool, TColCellParamsEh& Params) { checks.push_back(Params.CheckboxState); };
  name->OnGetCellParams = [&](TObject*, bool, TColCellParamsEh& Params) { images.push_back(Params.ImageIndex); };
  // A check box over a number that is no boolean reads its keys too.
  TColumnEh* rating = Grid->Columns()->ColumnAt(4);
  rating->KeyList()->SetText("4.5\n3");
  rating->SetCheckboxes(true);
  std::vector<TCheckBoxState> ratings;
  rating->OnGetCellParams = [&](TObject*, bool, TColCellParamsEh& Params) { ratings.push_back(Params.CheckboxState); };
  NoTitles();
  Export(TDBGridEhExportAsText::StaticClass(), Grid, true);
  // Seats 30, 20, 25, null: checked, unchecked, neither key, no value.
  EXPECT_EQ(checks, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked, cbGrayed, cbGrayed}));
  // Ratings 4.5, null, 3, 5.
  EXPECT_EQ(ratings, (std::vector<TCheckBoxState>{cbChecked, cbGrayed, cbUnchecked, cbGrayed}));
  // Beijing, Shanghai, Xi'an, Guilin by their places in the pick list.
  EXPECT_EQ(images, (std::vector<int>{2, -1, 0, 1}));
}

TEST_F(ExportTest, ExportToFileReplacesTheFile) {
  const auto path = gridtest::TempFile("tours.txt");
  {
    std::ofstream old(path);
    old << "old content that is longer than the export";
  }
  TDBGridEhExportAsText e;
  e.SetGrid(Grid);
  NoTitles();
  SelectRect(1, 1, 1, 2);
  e.ExportToFile(path.string(), false);
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "Beijing\r\nShanghai");
}

// The export is written beside the target before it takes the target's place: a file of
// the user's that happens to bear the name of such a working copy stays as it was.
TEST_F(ExportTest, ExportToFileLeavesOtherFilesBesideItAlone) {
  const auto path = gridtest::TempFile("tours.csv");
  const auto neighbour = std::filesystem::path(path.string() + ".tmp");
  {
    std::ofstream keep(neighbour);
    keep << "the user's own notes";
  }
  TDBGridEhExportAsText e;
  e.SetGrid(Grid);
  NoTitles();
  SelectRect(1, 1, 1, 2);
  e.ExportToFile(path.string(), false);
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  EXPECT_EQ(read(path), "Beijing\r\nShanghai");
  ASSERT_TRUE(std::filesystem::exists(neighbour));
  EXPECT_EQ(read(neighbour), "the user's own notes");
  // Nothing else is left behind in the folder.
  int others = 0;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
    if (entry.path().filename().string().rfind("tours.csv", 0) == 0 && entry.path() != path && entry.path() != neighbour)
      ++others;
  EXPECT_EQ(others, 0);
}

// --- importing ---

class ImportTest : public ::testing::Test, public TGridFixture {
protected:
  void SetUp() override {
    gridtest::Exec(*Db, "create table copies (Id integer, Name varchar(30), Price money, Seats integer, Rating float)");
    Copies = gridtest::OpenQuery(*Db, "select * from copies");
    CopySource.SetDataSet(Copies.get());
    Target = new TDBGridEh(Form.get());
    Target->SetParent(Form.get());
    Target->SetDataSource(&CopySource);
  }
  void TearDown() override { CopySource.SetDataSet(nullptr); }

  std::vector<String> Row(TDataSet* d) {
    std::vector<String> out;
    for (int i = 0; i < d->FieldCount(); ++i)
      out.push_back(d->Fields().Fields(i)->IsNull() ? "null" : d->Fields().Fields(i)->AsString());
    return out;
  }
  void ImportText(const String& text, bool all = false) {
    TStringStream in(text);
    ImportGridFromStream(TDBGridEhImportAsText::StaticClass(), Grid, &in, all);
  }

  std::unique_ptr<TADOQuery> Copies;
  TDataSource CopySource;
  TDBGridEh* Target = nullptr;
};

TEST_F(ImportTest, InterchangeCopiesTypedValuesIntoAnEmptyDataSet) {
  Goto(3);  // a null price, an integer, a float and strings
  Grid->SelectedRows()->SelectCurrentRow(true);
  Goto(2);  // a null rating
  Grid->SelectedRows()->SelectCurrentRow(true);
  TMemoryStream data;
  ExportGridToStream(TDBGridEhExportAsVCLDBIF::StaticClass(), Grid, &data, false);
  data.SetPosition(0);
  ImportGridFromStream(TDBGridEhImportAsVCLDBIF::StaticClass(), Target, &data, false);
  ASSERT_EQ(Copies->RecordCount(), 2);
  Copies->First();
  Goto(2);
  EXPECT_EQ(Row(Copies.get()), Row(Tours.get()));
  Copies->Next();
  Goto(3);
  EXPECT_EQ(Row(Copies.get()), Row(Tours.get()));
  EXPECT_TRUE(Copies->FieldByName("Price")->IsNull());
}

// A stream of the interchange format, written by hand.
struct TRawStream {
  String Bytes = String("VCLDBIF") + '\x01';
  TRawStream& Int(std::int32_t v) {
    for (int i = 0; i < 4; ++i) Bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    return *this;
  }
  TRawStream& Byte(int b) {
    Bytes += static_cast<char>(b);
    return *this;
  }
  TRawStream& Str(const String& s) {
    Byte(5).Int(static_cast<std::int32_t>(s.size()));
    Bytes += s;
    return *this;
  }
  TRawStream& Columns(int n) {
    Int(n);
    for (int i = 0; i < n; ++i) Byte(1).Byte(0);
    return *this;
  }
};

TEST_F(ImportTest, InterchangeSkipsSurplusColumnsAndLeavesUntaggedCells) {
  // Paste into the selected columns Name and Price of tours 1 and 2: three values per
  // record, the third has nowhere to go; tag 1 leaves the price as it was.
  TDBGridEhSelectionCols* cols = Grid->Selection()->Columns();
  cols->SelectColumn(Grid->Columns()->ColumnAt(1), false);
  cols->SelectColumn(Grid->Columns()->ColumnAt(2), true);
  TRawStream raw;
  raw.Columns(3).Str("Dali").Byte(1).Str("surplus").Str("Lijiang").Byte(2).Str("surplus").Byte(0);
  TStringStream in(raw.Bytes);
  ImportGridFromStream(TDBGridEhImportAsVCLDBIF::StaticClass(), Grid, &in, false);
  Goto(1);
  EXPECT_EQ(Tours->FieldByName("Name")->AsString(), "Dali");
  EXPECT_DOUBLE_EQ(Tours->FieldByName("Price")->AsFloat(), 1200.5);
  Goto(2);
  EXPECT_EQ(Tours->FieldByName("Name")->AsString(), "Lijiang");
  EXPECT_TRUE(Tours->FieldByName("Price")->IsNull());
  Goto(3);
  EXPECT_EQ(Tours->FieldByName("Name")->AsString(), "Xi'an");  // the data ended before it
}

TEST_F(ImportTest, MalformedInterchangeStopsWithTheFormatError) {
  struct Case {
    const char* Name;
    String Bytes;
  } cases[] = {
      {"short header", "VCLDB"},
      {"wrong signature", String("VCLDBIG\x01") + String(4, '\0')},
      {"cut name", TRawStream().Int(1).Byte(1).Bytes},
      {"cut value", TRawStream().Columns(1).Byte(3).Byte(7).Bytes},
      {"length past the end", TRawStream().Columns(1).Byte(5).Int(1 << 30).Bytes + "abc"},
      {"negative length", TRawStream().Columns(1).Byte(6).Int(-5).Bytes},
      {"values without columns", TRawStream().Columns(0).Byte(1).Str("a").Byte(0).Bytes},
  };
  Goto(2);
  for (const Case& c : cases) {
    TStringStream in(c.Bytes);
    try {
      ImportGridFromStream(TDBGridEhImportAsVCLDBIF::StaticClass(), Grid, &in, true);
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "TDBGridEhImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format") << c.Name;
    }
    EXPECT_FALSE(Tours->ControlsDisabled()) << c.Name;
  }
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ImportTest, TextFillsRecordsFromTheCurrentOneAndAppendsTheRest) {
  Goto(3);
  Grid->SelectDataColumn(1);  // from Name on
  ImportText("Kunming\t99\r\n\r\nHarbin\t\t7\t\r\nTibet\t1\r\nNew\t5");
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 0, 0, 0}));
  Goto(3);
  EXPECT_EQ(Tours->FieldByName("Name")->AsString(), "Kunming");
  EXPECT_DOUBLE_EQ(Tours->FieldByName("Price")->AsFloat(), 99);
  Goto(4);  // the empty line changed nothing
  EXPECT_EQ(Tours->FieldByName("Name")->AsString(), "Guilin");
  EXPECT_DOUBLE_EQ(Tours->FieldByName("Price")->AsFloat(), 450.25);
  // The rest of the lines became new records, in order.
  std::vector<String> names;
  for (Tours->First(); !Tours->Eof(); Tours->Next()) names.push_back(Tours->FieldByName("Name")->AsString());
  EXPECT_EQ(names, (std::vector<String>{"Beijing", "Shanghai", "Kunming", "Guilin", "Harbin", "Tibet", "New"}));
  Tours->SetRecNo(5);
  EXPECT_TRUE(Tours->FieldByName("Price")->IsNull());
  EXPECT_EQ(Tours->FieldByName("Seats")->AsInteger(), 7);
}

TEST_F(ImportTest, TextEmptyCellsClearAndTrailingTabsKeep) {
  Grid->Selection()->SelectWhole();
  ImportText("1\tA\t\t31\t\r\n2\tB\r\n");
  Goto(1);
  EXPECT_EQ(Tours->FieldByName("Name")->AsString(), "A");
  EXPECT_TRUE(Tours->FieldByName("Price")->IsNull());
  EXPECT_EQ(Tours->FieldByName("Seats")->AsInteger(), 31);
  EXPECT_DOUBLE_EQ(Tours->FieldByName("Rating")->AsFloat(), 4.5);  // the trailing TAB cleared nothing
  Goto(2);
  EXPECT_EQ(Tours->FieldByName("Name")->AsString(), "B");
  EXPECT_DOUBLE_EQ(Tours->FieldByName("Price")->AsFloat(), 800);
}

TEST_F(ImportTest, PastingWhileInsertingInsertsEachLineInOrder) {
  Goto(2);
  Grid->SelectDataColumn(1);
  Tours->Insert();
  ImportText("Lhasa\t10\r\nDali\t20\r\n");
  std::vector<String> names;
  for (Tours->First(); !Tours->Eof(); Tours->Next()) names.push_back(Tours->FieldByName("Name")->AsString());
  EXPECT_EQ(names, (std::vector<String>{"Beijing", "Lhasa", "Dali", "Shanghai", "Xi'an", "Guilin"}));
  EXPECT_EQ(Tours->State(), dsBrowse);
}

TEST_F(ImportTest, BareCarriageReturnIsAFormatError) {
  Grid->Selection()->SelectWhole();
  try {
    ImportText("9\tX\rY");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TDBGridEhImportAsText.CheckState: Invalid text format");
  }
  EXPECT_FALSE(Tours->ControlsDisabled());
}

TEST_F(ImportTest, AssignmentErrorsAreOfferedToTheUser) {
  Grid->Selection()->SelectWhole();
  {
    TScriptedDialogService dialogs;
    dialogs.Answer(mrYes);  // "x" into Id: go on
    dialogs.Answer(mrAll);  // "y" into Seats: ignore this and every later error
    ImportText("x\tA\t1\ty\r\nz\tB\t2\tw");
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls()[0].DlgType, mtError);
    EXPECT_EQ(dialogs.Calls()[0].Text.rfind("Error during insert value:\n", 0), 0u);
    EXPECT_NE(dialogs.Calls()[0].Text.find("\n\nIgnore error?"), String::npos);
    EXPECT_EQ(dialogs.Calls()[0].Buttons, (TMsgDlgButtons{mbYes, mbNo, mbAll}));
  }
  Goto(2);
  EXPECT_EQ(Tours->FieldByName("Name")->AsString(), "B");
  {
    TScriptedDialogService dialogs;
    dialogs.Answer(mrNo);  // ends the import silently
    EXPECT_THROW(ImportText("q\tC\r\nr\tD"), EAbort);
  }
  EXPECT_FALSE(Tours->ControlsDisabled());
  Goto(2);
  EXPECT_EQ(Tours->FieldByName("Name")->AsString(), "B");
}

TEST_F(ImportTest, TextRoundTripThroughTheExporter) {
  TDataGridOptions o = Grid->Options();
  o.Exclude(dgoTitles);
  Grid->SetOptions(o);
  Grid->Selection()->Columns()->SelectColumn(Grid->Columns()->ColumnAt(0), false);
  Grid->Selection()->Columns()->ExtendToColumn(Grid->Columns()->ColumnAt(1));
  const String text = Export(TDBGridEhExportAsText::StaticClass(), Grid);
  EXPECT_EQ(text, "1\tBeijing\r\n2\tShanghai\r\n3\tXi'an\r\n4\tGuilin");
  TStringStream in(text);
  // Into an empty data set from its first column on: the lines are appended.
  ImportGridFromStream(TDBGridEhImportAsText::StaticClass(), Target, &in, false);
  ASSERT_EQ(Copies->RecordCount(), 4);
  Copies->Last();
  EXPECT_EQ(Copies->FieldByName("Name")->AsString(), "Guilin");
  EXPECT_EQ(Copies->FieldByName("Id")->AsInteger(), 4);
}

}  // namespace
