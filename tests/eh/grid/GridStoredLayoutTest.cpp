// What the grid's columns and settings objects publish, which of their values a stored form
// keeps, and that a stored layout read into a fresh grid gives the same columns back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "eh/editors/ToolCtrlsEh.h"
#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBLookupGridEh.h"
#include "eh/grid/PropStorageEh.h"
#include "platform/gfx/Colors.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/StdCtrls.h"
#include "tests/suite/grid/PublishedCompare.h"

namespace {

using gridtest::TGridFixture;

// Joins the test base to the shared grid fixture and adds nothing of its own. The framework builds
// a new object for each test, so columns or colours changed in one test don't reach the next.
class GridStoredLayoutTest : public ::testing::Test, public TGridFixture {};

// Keeps the order in which GetPropInfos lists the properties. The callers compare whole vectors,
// so a property that moved fails just as one that is missing does.
std::vector<String> PublishedNames(TClass Class) {
  std::vector<String> names;
  for (PPropInfo info : GetPropInfos(Class)) names.push_back(info->Name);
  return names;
}

// Serves two classes: the grid's column as it stands and, through LookupColumnNames, the lookup
// grid's column. A name added here is therefore expected of both. The position counts as well as
// the spelling, with the events after the other properties.
const std::vector<String> kColumnNames = {
    "Alignment", "AlwaysShowEditButton", "AutoDropDown", "AutoFitColWidth", "ButtonStyle", "Checkboxes", "Color",
    "DblClickNextVal", "DisplayFormat", "DropDownBox", "DropDownRows", "DropDownShowTitles", "DropDownSizing",
    "DropDownSpecRow", "DropDownWidth", "EditButtons", "EditMask", "EndEllipsis", "FieldName", "Font", "Footer",
    "Footers", "HideDuplicates", "HighlightRequired", "ImageList", "ImeMode", "ImeName", "Increment", "KeyList",
    "Layout", "LookupDisplayFields", "MaxWidth", "MinWidth", "MRUList", "NotInKeyListIndex", "PickList",
    "PopupMenu", "ReadOnly", "ShowImageAndText", "STFilter", "Tag", "Title", "ToolTips", "Visible", "Width",
    "WordWrap", "OnCheckDrawRequiredState", "OnDropDownBoxCheckButton", "OnDropDownBoxDrawColumnCell",
    "OnDropDownBoxGetCellParams", "OnDropDownBoxSortMarkingChanged", "OnDropDownBoxTitleBtnClick",
    "OnEditButtonClick", "OnEditButtonDown", "OnGetCellParams", "OnNotInList", "OnUpdateData"};

// Works on a copy, so the shared list stays as it is. SpecCell goes last because a descendant's
// own property is expected after those it inherits.
std::vector<String> LookupColumnNames() {
  std::vector<String> names = kColumnNames;
  names.push_back("SpecCell");
  return names;
}

TEST(GridPublishedProperties, EachClassPublishesItsNamesInOrder) {
  struct TCase {
    TClass Class;
    std::vector<String> Names;
  };
  // An empty list is a real expectation: the class publishes nothing itself. TColumnEh and
  // TColumnDefValuesEh are such bases, while the descendants listed beside them publish the names.
  // A property published in the base by mistake would fail here.
  const std::vector<TCase> cases = {
      {TDBGridColumnEh::StaticClass(), kColumnNames},
      {TDBLookupGridColumnEh::StaticClass(), LookupColumnNames()},
      {TColumnEh::StaticClass(), {}},
      {TColumnTitleEh::StaticClass(),
       {"Alignment", "Caption", "Color", "EndEllipsis", "Font", "Hint", "ImageIndex", "Orientation", "SortIndex",
        "SortMarker", "TitleButton", "ToolTips"}},
      {TColumnFooterEh::StaticClass(),
       {"Alignment", "Color", "DisplayFormat", "EndEllipsis", "FieldName", "Font", "ToolTips", "Value", "ValueType",
        "WordWrap"}},
      {TColumnDefValuesEh::StaticClass(), {}},
      {TDBGridEhColumnDefValuesEh::StaticClass(),
       {"AlwaysShowEditButton", "AutoDropDown", "DblClickNextVal", "DropDownShowTitles", "DropDownSizing",
        "EndEllipsis", "Footer", "HighlightRequired", "Layout", "Title", "ToolTips"}},
      {TColumnTitleDefValuesEh::StaticClass(),
       {"Alignment", "Color", "EndEllipsis", "Orientation", "TitleButton", "ToolTips"}},
      {TColumnFooterDefValuesEh::StaticClass(), {"ToolTips"}},
      {TDBLookupGridColumnDefValuesEh::StaticClass(), {"EndEllipsis", "Title", "ToolTips"}},
      {TDBSum::StaticClass(), {"FieldName", "GroupOperation"}},
      {TDBGridEhSumList::StaticClass(),
       {"Active", "ExternalRecalc", "OnRecalcAll", "OnAfterRecalcAll", "SumListChanged", "VirtualRecords"}},
      {TColumnDropDownBoxEh::StaticClass(),
       {"AutoFitColWidths", "ColumnDefValues", "Columns", "ListSource", "Options", "UseMultiTitle"}},
      {TGridColumnSpecCellEh::StaticClass(), {"Text", "Color", "Font"}},
      {TSTColumnFilterEh::StaticClass(), {"DataField", "KeyField", "ListField", "ListSource", "Visible"}},
      {TSTDBGridEhFilter::StaticClass(), {"Local", "Visible"}},
      {TDBGridEhScrollBar::StaticClass(), {"ExtScrollBar", "Tracking", "Visible"}},
      {TVertDBGridEhScrollBar::StaticClass(), {"ExtScrollBar", "Tracking", "Visible", "VisibleMode"}},
      {TFormStoragePropertyInterceptor::StaticClass(),
       {"ActiveControl", "Height", "Left", "PixelsPerInch", "Top", "Width", "WindowState"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(PublishedNames(c.Class), c.Names) << c.Class->Name;
}

// Whether a form writer puts the property into the stream.
bool Written(TObject* Instance, const char* Path) {
  // A path may have dots, as in "Title.Caption". The search gets this variable rather than
  // Instance because the stored and default questions below must be put to the object that owns
  // the last name, here the title and not the column.
  TObject* holder = Instance;
  PPropInfo info = FindPropPath(holder, Path);
  EXPECT_NE(info, nullptr) << Path;
  // EXPECT_NE records the failure but goes on, and an ASSERT can't be used in a function that
  // returns a value. This return keeps the null info from being used, and a misspelt path still
  // fails the test where false was expected.
  if (info == nullptr) return false;
  // Both conditions are needed. A property may count as stored and still be left out because its
  // value is the default one, and one that differs from its default is left out if its owner says
  // it is not stored.
  return IsStoredProp(holder, info) && !IsDefaultPropValue(holder, info);
}

namespace {
// Puts each column into one string of field name, width and title caption, such as "Name:140:线路",
// so that one comparison covers the number of columns, their order and these three values.
std::vector<String> ColumnShapes(TCustomDBGridEh* Grid) {
  std::vector<String> out;
  for (int i = 0; i < Grid->Columns()->Count(); ++i) {
    TColumnEh* c = Grid->Columns()->ColumnAt(i);
    out.push_back(c->FieldName() + ":" + std::to_string(c->Width()) + ":" + c->Title()->Caption());
  }
  return out;
}
}  // namespace

// A stored grid keeps the columns of its own and reads them back in place of what the grid
// had; a grid whose columns follow the fields stores none.
TEST_F(GridStoredLayoutTest, AStoredGridKeepsItsOwnColumns) {
  // Before this the grid's columns follow the fields. The two added here are the whole of what is
  // expected back, so the columns that followed the fields must not be stored beside them.
  TColumnEh* name = Grid->Columns()->Add();
  name->SetFieldName("Name");
  name->SetWidth(140);
  name->Title()->SetCaption("线路");
  TColumnEh* price = Grid->Columns()->Add();
  price->SetFieldName("Price");
  price->SetWidth(70);
  price->Title()->SetCaption("价格");
  const String stored = WriteRoot(Grid);
  // The search is for the bare word anywhere in the stream. The opposite check on the plain grid
  // below therefore holds only while no other name or value written for that grid contains it.
  EXPECT_NE(stored.find("Columns"), String::npos);

  // The copy starts with three columns whose fields differ from the two stored ones. Had reading
  // appended, five would be listed; had it overwritten in place, a third would be left over. It
  // has no data source, so widths and captions can't come from the fields.
  TDBGridEh copy(nullptr);
  for (const char* field : {"Id", "Seats", "Rating"}) copy.Columns()->Add()->SetFieldName(field);
  ReadRoot(stored, &copy);
  EXPECT_TRUE(copy.Columns()->IsCustomized());
  EXPECT_EQ(ColumnShapes(&copy), (std::vector<String>{"Name:140:线路", "Price:70:价格"}));

  TDBGridEh plain(nullptr);
  plain.SetDataSource(&Source);
  // These two conditions give the last check its meaning: the grid does have columns, and they
  // follow the fields. With no columns at all, their absence from the stream would prove nothing.
  ASSERT_GT(plain.Columns()->Count(), 0);
  ASSERT_FALSE(plain.Columns()->IsCustomized());
  EXPECT_EQ(WriteRoot(&plain).find("Columns"), String::npos);
  // The source belongs to the fixture and outlives this local grid, so the link is undone before
  // the grid goes out of scope.
  plain.SetDataSource(nullptr);
}

// The rows of the table run in order on one column, and each starts from what the earlier ones
// left. Rows with an empty Change look at the untouched value, so they must stand before the rows
// that set it.
TEST_F(GridStoredLayoutTest, AColumnStoresOnlyWhatDiffersFromWhereItWouldFollow) {
  TColumnEh* c = Grid->Columns()->Add();
  c->SetFieldName("Name");
  // Four points larger than the grid's font, so that it differs from what the column would follow.
  // The table's functions hold it by reference, so it must live until the loop is over.
  TFont bigger;
  bigger.Assign(Grid->Font());
  bigger.SetSize(Grid->Font()->Size() + 4);
  struct TCase {
    const char* Path;
    std::function<void()> Change;
    bool Written;
  };
  // What counts is the difference at the time of writing, not the act of setting. ToolTips set to
  // false equals the default and is left out; when the grid's default turns true, the same false
  // is written. Layout goes the other way: tlCenter is written until the grid's default becomes
  // tlCenter too. Checkboxes is the exception, as its mark alone is enough.
  const std::vector<TCase> cases = {
      {"Width", [] {}, false},
      {"Width", [&] { c->SetWidth(c->Width()); }, false},  // equal to the default: not even marked
      {"Width", [&] { c->SetWidth(c->Width() + 30); }, true},
      {"Color", [&] { c->SetColor(Grid->Color()); }, false},  // marked, but the grid's colour
      {"Color", [&] { c->SetColor(clYellow); }, true},
      {"Alignment", [&] { c->SetAlignment(taLeftJustify); }, false},  // the field's
      {"Alignment", [&] { c->SetAlignment(taRightJustify); }, true},
      {"ReadOnly", [&] { c->SetReadOnly(false); }, false},
      {"ReadOnly", [&] { c->SetReadOnly(true); }, true},
      {"ToolTips", [&] { c->SetToolTips(false); }, false},
      {"ToolTips", [&] { Grid->ColumnDefValues()->SetToolTips(true); }, true},  // the default moved away
      {"Layout", [&] { c->SetLayout(tlCenter); }, true},
      {"Layout", [&] { Grid->ColumnDefValues()->SetLayout(tlCenter); }, false},
      {"Checkboxes", [] {}, false},
      {"Checkboxes", [&] { c->SetCheckboxes(false); }, true},  // marked is enough
      {"Font", [&] { c->Font(); }, false},
      {"Font", [&] { c->SetFont(&bigger); }, true},
      {"Increment", [] {}, false},
      {"Increment", [&] { c->SetIncrement(2.5); }, true},
      {"DropDownRows", [&] { c->SetDropDownRows(7); }, false},
      {"DropDownRows", [&] { c->SetDropDownRows(9); }, true},
      {"NotInKeyListIndex", [] {}, false},
      {"NotInKeyListIndex", [&] { c->SetNotInKeyListIndex(0); }, true},
      {"AutoFitColWidth", [&] { c->SetAutoFitColWidth(false); }, true},
      {"Title.Caption", [] {}, false},
      {"Title.Caption", [&] { c->Title()->SetCaption("Name"); }, false},  // the field's name
      {"Title.Caption", [&] { c->Title()->SetCaption("线路"); }, true},
      {"Title.Color", [&] { c->Title()->SetColor(Grid->FixedColor()); }, false},
      {"Title.Color", [&] { c->Title()->SetColor(clAqua); }, true},
      {"Title.Font", [] {}, false},
      {"Title.Font", [&] { c->Title()->SetFont(&bigger); }, true},
      {"Title.ImageIndex", [&] { c->Title()->SetImageIndex(2); }, true},
      {"Footer.Color", [&] { c->Footer()->SetColor(Grid->FooterColor()); }, false},
      {"Footer.Color", [&] { c->Footer()->SetColor(clLime); }, true},
      {"Footer.ToolTips", [&] { c->Footer()->SetToolTips(false); }, false},
      {"Footer.ToolTips", [&] { c->Footer()->SetToolTips(true); }, true},
      {"Footer.ValueType", [&] { c->Footer()->SetValueType(fvtCount); }, true},
      {"DropDownBox.Options", [] {}, false},
      {"DropDownBox.Options", [&] { c->DropDownBox()->SetOptions(TDBLookupGridEhOptions{dlgRowLinesEh}); }, true},
      {"DropDownBox.Columns", [] {}, false},
      {"DropDownBox.Columns", [&] { c->DropDownBox()->Columns()->Add()->SetFieldName("Name"); }, true},
      {"STFilter.Visible", [&] { c->STFilter()->SetVisible(false); }, true},
  };
  for (const TCase& t : cases) {
    t.Change();
    // Written with brackets is the function above, and t.Written is the expected answer of the
    // row. A mismatch doesn't stop the loop, so one wrong row can make later rows for the same
    // path fail too.
    EXPECT_EQ(Written(c, t.Path), t.Written) << t.Path;
  }
}

TEST_F(GridStoredLayoutTest, ColumnDefaultsScrollBarsAndSpecialCellsStoreWhatWasSet) {
  TDBLookupGridEh lookup(nullptr);
  lookup.Columns()->Add();
  // The cell belongs to a column of the local lookup grid, so that grid must stay alive for as
  // long as the table below is used.
  TGridColumnSpecCellEh* cell = lookup.LookupColumn(0)->SpecCell();
  struct TCase {
    TObject* Instance;
    const char* Path;
    std::function<void()> Change;
    bool Written;
  };
  TColumnDefValuesEh* defs = Grid->ColumnDefValues();
  // As above, the rows build on each other. The title's left alignment equals the default at
  // first; UseMultiTitle moves the default to centred, and the unchanged left alignment is then
  // written. The vertical bar stores its visibility through VisibleMode and leaves Visible out,
  // while the horizontal bar stores Visible itself.
  const std::vector<TCase> cases = {
      {defs, "Title.Alignment", [] {}, false},
      {defs, "Title.Alignment", [&] { defs->Title()->SetAlignment(taLeftJustify); }, false},  // set, but equal
      {defs, "Title.Alignment", [&] { Grid->SetUseMultiTitle(true); }, true},  // the default is now centred
      {defs, "Title.Color", [&] { defs->Title()->SetColor(Grid->FixedColor()); }, false},
      {defs, "Title.Color", [&] { defs->Title()->SetColor(clAqua); }, true},
      {defs, "Footer.ToolTips", [&] { defs->Footer()->SetToolTips(true); }, true},
      {defs, "HighlightRequired", [&] { defs->SetHighlightRequired(true); }, true},
      {Grid->VertScrollBar(), "Visible", [&] { Grid->VertScrollBar()->SetVisible(false); }, false},
      {Grid->VertScrollBar(), "VisibleMode", [] {}, true},  // the mode says it instead
      {Grid->VertScrollBar(), "VisibleMode", [&] { Grid->VertScrollBar()->SetVisible(true); }, false},
      {Grid->HorzScrollBar(), "Visible", [&] { Grid->HorzScrollBar()->SetVisible(false); }, true},
      {cell, "Text", [] {}, false},
      {cell, "Text", [&] { cell->SetText("无"); }, true},
      {cell, "Color", [&] { cell->SetColor(clWindow); }, true},  // assigned, even to the row's colour
      {cell, "Font", [] {}, false},
  };
  for (const TCase& t : cases) {
    t.Change();
    // The class name is part of the message because the path alone is ambiguous: "Visible" is
    // asked of both scroll bars.
    EXPECT_EQ(Written(t.Instance, t.Path), t.Written) << t.Instance->ClassName() << "." << t.Path;
  }
}

// --- stored layouts ---

std::string Bytes(TMemoryStream& Stream) {
  // The size is given explicitly because the stream is binary: a zero byte inside it would
  // otherwise end the string early. The result is a copy, so it outlives the caller's local
  // stream.
  return std::string(static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size()));
}

std::string WriteColumns(TDBGridColumnsEh* Columns) {
  TMemoryStream stream;
  TWriter writer(&stream);
  writer.WriteCollection(Columns);
  return Bytes(stream);
}

void ReadColumns(const std::string& Data, TDBGridColumnsEh* Columns) {
  TMemoryStream stream;
  stream.Write(Data.data(), static_cast<Int64>(Data.size()));
  // Writing leaves the position at the end of the data. Without going back to the start the reader
  // would find nothing to read.
  stream.Seek(0, soBeginning);
  TReader reader(&stream);
  // The collection's value type comes first in the stream. It must be taken off here, because
  // ReadCollection goes straight on to the items.
  reader.CheckValue(vaCollection);
  reader.ReadCollection(Columns);
}

// Writes the bare properties, with no class name or object header in front. The end mark is added
// by hand, since ReadObject needs it to know where the properties stop.
std::string WriteObject(TPersistent* Instance) {
  TMemoryStream stream;
  TWriter writer(&stream);
  writer.WriteProperties(Instance);
  writer.WriteListEnd();
  return Bytes(stream);
}

// Takes one property at a time until the end mark, then the mark itself. A property the data
// doesn't name is not touched, so Instance keeps what it had; the callers pass objects of a new
// grid for that reason.
void ReadObject(const std::string& Data, TPersistent* Instance) {
  TMemoryStream stream;
  stream.Write(Data.data(), static_cast<Int64>(Data.size()));
  stream.Seek(0, soBeginning);
  TReader reader(&stream);
  while (!reader.EndOfList()) reader.ReadProperty(Instance);
  reader.ReadListEnd();
}

// Three checks build on each other: the columns written again must give the same bytes, the marks
// of assigned values must agree, and single values are then read one by one. The last step is
// needed because a value lost in the first writing would be missing from both streams alike.
TEST_F(GridStoredLayoutTest, StoredColumnsReadIntoAFreshGridKeepEveryValue) {
  TDBGridColumnsEh* cols = Grid->Columns();
  TColumnEh* c = cols->Add();
  c->SetFieldName("Name");
  c->SetMaxWidth(300);
  c->SetMinWidth(20);
  // 150 lies between the limits of 20 and 300 set just before, so neither limit changes it and the
  // same number is expected back.
  c->SetWidth(150);
  c->SetColor(clYellow);
  c->SetAlignment(taRightJustify);
  c->SetReadOnly(true);
  c->SetButtonStyle(cbsEllipsis);
  c->SetDropDownRows(12);
  c->SetDropDownWidth(200);
  c->SetDisplayFormat("#,##0");
  c->SetEditMask("000;0;_");
  c->Font()->SetSize(14);
  c->Font()->SetStyle(TFontStyles{fsBold});
  c->SetHideDuplicates(true);
  c->SetIncrement(2.5);
  c->KeyList()->Add("1");
  c->KeyList()->Add("2");
  c->PickList()->Add("一日游");
  c->PickList()->Add("二日游");
  c->SetNotInKeyListIndex(0);
  c->SetShowImageAndText(true);
  c->SetTag(7);
  c->SetWordWrap(false);
  c->SetToolTips(true);
  c->SetLayout(tlCenter);
  c->SetEndEllipsis(true);
  c->SetCheckboxes(true);
  c->SetImeMode(imOpen);
  c->SetImeName("拼音");
  c->SetLookupDisplayFields("Name;Id");
  c->SetAutoDropDown(true);
  c->SetDblClickNextVal(true);
  c->SetDropDownSizing(true);
  c->SetDropDownShowTitles(true);
  c->SetAlwaysShowEditButton(true);
  c->SetHighlightRequired(true);
  c->SetAutoFitColWidth(false);
  c->Title()->SetCaption("线路|名称");
  c->Title()->SetAlignment(taCenter);
  c->Title()->SetColor(clAqua);
  c->Title()->SetEndEllipsis(true);
  c->Title()->Font()->SetSize(12);
  c->Title()->SetHint("线路的名称|全称");
  c->Title()->SetImageIndex(3);
  c->Title()->SetOrientation(tohVertical);
  c->Title()->SetTitleButton(true);
  c->Title()->SetToolTips(true);
  // No sort index is set by hand. Marking the only sorted column puts it in place 1, which is what
  // the check on SortIndex expects after reading.
  c->Title()->SetSortMarker(smDownEh);
  c->Footer()->SetValueType(fvtSum);
  c->Footer()->SetFieldName("Price");
  c->Footer()->SetDisplayFormat("0.00");
  c->Footer()->SetAlignment(taCenter);
  c->Footer()->SetColor(clLime);
  c->Footer()->SetEndEllipsis(true);
  c->Footer()->SetToolTips(true);
  c->Footer()->SetWordWrap(true);
  c->Footer()->Font()->SetStyle(TFontStyles{fsItalic});
  // Footer and the Footers collection are stored apart. The single footer above is a sum, and the
  // collection is expected to come back with exactly the two added here.
  c->Footers()->Add()->SetValueType(fvtCount);
  TColumnFooterEh* text = c->Footers()->Add();
  text->SetValueType(fvtStaticText);
  text->SetValue("合计");
  TEditButtonEh* button = c->EditButtons()->AddButton();
  button->SetStyle(ebsEllipsisEh);
  button->SetWidth(20);
  c->MRUList()->SetActive(true);
  c->MRUList()->SetLimit(5);
  c->STFilter()->SetDataField("Id");
  c->STFilter()->SetKeyField("Id");
  c->STFilter()->SetListField("Name");
  c->STFilter()->SetVisible(false);
  TColumnDropDownBoxEh* box = c->DropDownBox();
  box->SetAutoFitColWidths(false);
  box->SetUseMultiTitle(true);
  box->SetOptions(TDBLookupGridEhOptions{dlgRowLinesEh, dlgColumnResizeEh});
  box->ColumnDefValues()->SetEndEllipsis(true);
  box->ColumnDefValues()->Title()->SetTitleButton(true);
  // A column list inside a column: the outer collection's item holds a box with a collection of
  // its own, so reading has to nest and then carry on with the outer columns.
  TColumnEh* listed = box->Columns()->Add();
  listed->SetFieldName("Name");
  listed->SetWidth(80);
  // The cast is unchecked. It relies on the drop-down box making lookup columns in its collection,
  // although Add returns the base type.
  static_cast<TDBLookupGridColumnEh*>(listed)->SpecCell()->SetText("全部");
  // Has a field name and nothing else. It shows later that reading doesn't turn followed defaults
  // into values of the column's own.
  TColumnEh* plain = cols->Add();
  plain->SetFieldName("Price");
  TColumnEh* hidden = cols->Add();
  hidden->SetFieldName("Seats");
  hidden->SetVisible(false);

  const std::string stored = WriteColumns(cols);
  // The form is the owner and frees this grid. The source is set before reading, so the grid
  // already has columns that follow the fields, and the count of 3 below shows that the stored
  // ones took their place.
  TDBGridEh* fresh = new TDBGridEh(Form.get());
  fresh->SetParent(Form.get());
  fresh->SetDataSource(&Source);
  ReadColumns(stored, fresh->Columns());

  ASSERT_EQ(fresh->Columns()->Count(), 3);
  EXPECT_TRUE(fresh->Columns()->IsCustomized());
  // Written again, the fresh columns give the very same stream: nothing was lost or added.
  EXPECT_EQ(WriteColumns(fresh->Columns()), stored);
  // The marks decide whether a column uses a value of its own or follows the grid. A default that
  // was written by mistake would come back marked, even though the value itself looked right.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(fresh->Columns()->ColumnAt(i)->AssignedValues(), cols->ColumnAt(i)->AssignedValues()) << i;

  TColumnEh* r = fresh->Columns()->ColumnAt(0);
  // The stream carries just the field's name. That the column points at the data set's own field
  // object shows the name was looked up again in the new grid.
  EXPECT_EQ(r->BoundField(), Tours->FieldByName("Name"));
  EXPECT_EQ(r->Width(), 150);
  EXPECT_EQ(r->Color(), clYellow);
  EXPECT_EQ(r->Alignment(), taRightJustify);
  EXPECT_EQ(r->ButtonStyle(), cbsEllipsis);
  EXPECT_EQ(r->DropDownRows(), 12u);
  EXPECT_EQ(r->EditMask(), "000;0;_");
  EXPECT_EQ(r->Font()->Size(), 14);
  EXPECT_EQ(r->Increment(), 2.5);
  EXPECT_EQ(r->PickList()->Strings(1), "二日游");
  EXPECT_EQ(r->KeyList()->Count(), 2);
  EXPECT_EQ(r->ImeName(), "拼音");
  EXPECT_EQ(r->LookupDisplayFields(), "Name;Id");
  EXPECT_FALSE(r->WordWrap());
  EXPECT_FALSE(r->AutoFitColWidth());
  EXPECT_EQ(r->Title()->Caption(), "线路|名称");
  EXPECT_EQ(r->Title()->Orientation(), tohVertical);
  EXPECT_EQ(r->Title()->SortMarker(), smDownEh);
  EXPECT_EQ(r->Title()->SortIndex(), 1);
  EXPECT_EQ(r->Title()->Font()->Size(), 12);
  EXPECT_EQ(r->Footer()->ValueType(), fvtSum);
  EXPECT_EQ(r->Footer()->Color(), clLime);
  EXPECT_TRUE(r->Footer()->ToolTips());
  ASSERT_EQ(r->Footers()->Count(), 2);
  EXPECT_EQ(r->Footers()->Items(1)->Value(), "合计");
  ASSERT_EQ(r->EditButtons()->Count(), 1);
  EXPECT_EQ(r->EditButtons()->ButtonAt(0)->Width(), 20);
  EXPECT_EQ(r->MRUList()->Limit(), 5);
  EXPECT_EQ(r->STFilter()->ListField(), "Name");
  EXPECT_FALSE(r->STFilter()->Visible());
  EXPECT_EQ(r->DropDownBox()->Options(), (TDBLookupGridEhOptions{dlgRowLinesEh, dlgColumnResizeEh}));
  EXPECT_TRUE(r->DropDownBox()->ColumnDefValues()->Title()->TitleButton());
  EXPECT_FALSE(r->DropDownBox()->AutoFitColWidths());
  ASSERT_EQ(r->DropDownBox()->Columns()->Count(), 1);
  EXPECT_EQ(r->DropDownBox()->Columns()->ColumnAt(0)->Width(), 80);
  EXPECT_EQ(static_cast<TDBLookupGridColumnEh*>(r->DropDownBox()->Columns()->ColumnAt(0))->SpecCell()->Text(), "全部");
  // A column left at its defaults still follows them after reading.
  TColumnEh* p = fresh->Columns()->ColumnAt(1);
  // The field name was set on this column, yet it doesn't count among the assigned values. The
  // grid's colour is then changed after reading, so a colour copied during reading would show as
  // the old one.
  EXPECT_TRUE(p->AssignedValues().Empty());
  fresh->SetColor(clSilver);
  EXPECT_EQ(p->Color(), clSilver);
  EXPECT_FALSE(fresh->Columns()->ColumnAt(2)->Visible());
}

// Covers the settings objects that hang on the grid itself, each written from one grid and read
// into its counterpart in a new one.
TEST_F(GridStoredLayoutTest, GridSettingsObjectsReadBackTheirValues) {
  TDBGridEh* fresh = new TDBGridEh(Form.get());
  fresh->SetParent(Form.get());
  TColumnDefValuesEh* defs = Grid->ColumnDefValues();
  defs->SetAlwaysShowEditButton(true);
  defs->SetLayout(tlBottom);
  defs->SetDropDownSizing(true);
  defs->Title()->SetColor(clAqua);
  defs->Title()->SetOrientation(tohVertical);
  defs->Footer()->SetToolTips(true);
  Grid->STFilter()->SetLocal(true);
  Grid->STFilter()->SetVisible(true);
  Grid->SumList()->SetVirtualRecords(true);
  Grid->SumList()->SetExternalRecalc(true);
  Grid->HorzScrollBar()->SetTracking(true);
  // Set through the mode, because that is the property the vertical bar stores.
  Grid->VertScrollBar()->SetVisibleMode(sbAlwaysShowEh);

  struct TCase {
    TPersistent* From;
    TPersistent* Into;
  };
  const std::vector<TCase> cases = {
      {defs, fresh->ColumnDefValues()},
      {Grid->STFilter(), fresh->STFilter()},
      {Grid->SumList(), fresh->SumList()},
      {Grid->HorzScrollBar(), fresh->HorzScrollBar()},
      {Grid->VertScrollBar(), fresh->VertScrollBar()},
  };
  for (const TCase& t : cases) {
    const std::string stored = WriteObject(t.From);
    ReadObject(stored, t.Into);
    // Equal bytes alone would also be found if nothing had been written on either side. The checks
    // after the loop rule that out by reading the values from the new grid.
    EXPECT_EQ(WriteObject(t.Into), stored) << t.From->ClassName();
  }
  EXPECT_EQ(fresh->ColumnDefValues()->Layout(), tlBottom);
  EXPECT_EQ(fresh->ColumnDefValues()->Title()->Color(), clAqua);
  EXPECT_TRUE(fresh->ColumnDefValues()->Footer()->ToolTips());
  EXPECT_TRUE(fresh->STFilter()->Visible());
  EXPECT_TRUE(fresh->STFilter()->Local());
  EXPECT_TRUE(fresh->SumList()->VirtualRecords());
  EXPECT_TRUE(fresh->HorzScrollBar()->Tracking());
  EXPECT_EQ(fresh->VertScrollBar()->VisibleMode(), sbAlwaysShowEh);
}

// Copying a scroll bar's settings copies its external bar too, under the writer's rule that
// a bar another grid has taken over cannot be taken again.
TEST_F(GridStoredLayoutTest, CopiedScrollBarSettingsTakeTheExternalBar) {
  auto* bar = new TScrollBar(Form.get());
  bar->SetName("OutsideBar");
  bar->SetKind(sbVertical);
  bar->SetParent(Form.get());
  auto* designed = new TDBGridEh(Form.get());
  // Must come before the bar is set. Outside design mode this grid would take the bar over, and
  // the Assign below, which has to succeed, would be refused.
  designed->IncludeState(csDesigning);
  designed->VertScrollBar()->SetExtScrollBar(bar);  // a designed grid takes nothing over
  designed->VertScrollBar()->SetTracking(true);
  // The receiving grid is not in design mode, so the copy makes it the one that holds the bar.
  // This sets up the refusal for the third grid.
  Grid->VertScrollBar()->Assign(designed->VertScrollBar());
  EXPECT_EQ(Grid->VertScrollBar()->ExtScrollBar(), bar);
  EXPECT_TRUE(Grid->VertScrollBar()->Tracking());
  auto* other = new TDBGridEh(Form.get());
  EXPECT_THROW(other->VertScrollBar()->Assign(Grid->VertScrollBar()), Exception);
  // The refused copy must leave no half-made link behind: the third grid still has no external
  // bar.
  EXPECT_EQ(other->VertScrollBar()->ExtScrollBar(), nullptr);
  // Both grids let go of the bar while it still exists, before the fixture takes down the form
  // that owns it.
  Grid->VertScrollBar()->SetExtScrollBar(nullptr);
  designed->VertScrollBar()->SetExtScrollBar(nullptr);
}

TEST_F(GridStoredLayoutTest, AStoredWindowStateAndActiveControlReachTheForm) {
  // The interceptor's class is looked up by the form's class and created for this form. The test
  // owns the object through the pointer, while the form stays with the fixture.
  std::unique_ptr<TStoragePropertyInterceptor> i(CreateAs<TStoragePropertyInterceptor>(
      ReadPropertyInterceptorClass(TCustomForm::StaticClass()), Form.get()));
  // The values go in by published name, the enumeration as text, so the test needs no knowledge of
  // the interceptor's concrete type.
  SetEnumProp(i.get(), "WindowState", "wsMaximized");
  SetObjectProp(i.get(), "ActiveControl", Grid);
  // Both are written into the interceptor only: a writer leaves them out.
  EXPECT_FALSE(IsStoredProp(i.get(), GetPropInfo(i.get(), "WindowState")));
  EXPECT_FALSE(IsStoredProp(i.get(), GetPropInfo(i.get(), "ActiveControl")));
  Form->Show();
  // The two values wait in the interceptor until this call passes them to the form, which has been
  // shown by then. Without it the two checks below would see the form's own state.
  i->ApplyValues();
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  EXPECT_EQ(Form->ActiveControl(), Grid);
}

}  // namespace
