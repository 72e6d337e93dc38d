// The field link (bound, unbound, several fields), the edit image, the field value list and
// the size grip of the popup lists, and the edit base's MRU list and required-field mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "eh/editors/DBCtrlsEh.h"
#include "eh/editors/PopupListboxEh.h"
#include "eh/editors/SizeGripEh.h"
#include "platform/db/ADODB.h"
#include "platform/db/Fields.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/Menus.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

class MemoryData {
public:
  TADODataSet Set;
  TDataSource Source;
  MemoryData() {
    Set.FieldDefs().Add("Id", ftInteger);
    Set.FieldDefs().Add("XingMing", ftString, 20);
    Set.FieldDefs().Add("ChengShi", ftString, 10);
    Set.CreateDataSet();
    Set.AppendRecord({TDbValue::Integer(1), TDbValue::Text("张三"), TDbValue::Text("Suzhou")});
    Set.AppendRecord({TDbValue::Integer(2), TDbValue::Text("李四"), TDbValue::Text("Hangzhou")});
    Set.AppendRecord({TDbValue::Integer(3), TDbValue::Text("王五"), TDbValue::Text("Suzhou")});
    Set.First();
    Source.SetDataSet(&Set);
  }
};

TEST(FieldDataLinkEh, BecomesUnboundWhenSourceAndFieldAreCleared) {
  MemoryData d;
  TFieldDataLinkEh link;
  int changes = 0;
  link.OnDataChange = [&](TObject*) { ++changes; };
  EXPECT_TRUE(link.Unbound());
  EXPECT_TRUE(link.Active());
  link.SetDataSource(&d.Source);
  EXPECT_FALSE(link.Unbound());
  EXPECT_FALSE(link.Active());  // no field yet
  link.SetFieldName("XingMing");
  EXPECT_TRUE(link.Active());
  EXPECT_EQ(link.Field()->AsString(), "张三");
  EXPECT_THROW(link.SetFieldName("Missing"), EDatabaseError);
  link.SetFieldName("XingMing");
  changes = 0;
  link.SetFieldName("");
  link.SetDataSource(nullptr);
  EXPECT_TRUE(link.Unbound());
  EXPECT_TRUE(link.UnboundValue().IsNull());
  EXPECT_GE(changes, 1);
  // An unbound, read-only link refuses to edit.
  link.SetReadOnly(true);
  EXPECT_FALSE(link.Edit());
  link.SetReadOnly(false);
  EXPECT_TRUE(link.Edit());
  link.SetText("abc");
  EXPECT_EQ(link.UnboundValue().AsString(), "abc");
}

TEST(FieldDataLinkEh, SeveralFieldsTakeAnArrayOrNull) {
  MemoryData d;
  TFieldDataLinkEh link;
  link.SetMultiFields(true);
  link.SetDataSource(&d.Source);
  link.SetFieldName("XingMing; ChengShi");
  ASSERT_EQ(link.FieldsCount(), 2);
  d.Set.Edit();
  Variant v = VarArrayCreate({0, 1}, varVariant);
  v.PutElement(0, Variant("赵六"));
  v.PutElement(1, Variant("Wuxi"));
  link.SetValue(v);
  EXPECT_EQ(d.Set.FieldByName("XingMing")->AsString(), "赵六");
  EXPECT_EQ(d.Set.FieldByName("ChengShi")->AsString(), "Wuxi");
  link.SetValue(Null());
  EXPECT_TRUE(d.Set.FieldByName("XingMing")->IsNull());
  EXPECT_TRUE(d.Set.FieldByName("ChengShi")->IsNull());
  d.Set.Cancel();
  try {
    link.SetFieldName("XingMing;Nope");
    ADD_FAILURE() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(String(e.what()), "Field 'Nope' not found");
  }
}

// A missing field is reported for the control that asked for it: its name leads the
// message; a link without a control falls back to the data set's own lookup.
TEST(FieldDataLinkEh, AMissingFieldIsReportedForItsControl) {
  struct TCase {
    bool Multi;
    bool WithControl;
    const char* Names;
    const char* Message;
  } cases[] = {
      {false, true, "Nope", "BeginDateE: Field 'Nope' not found"},
      {true, true, "XingMing;Nope", "BeginDateE: Field 'Nope' not found"},
      {true, false, "Nope;XingMing", "Field 'Nope' not found"},
  };
  for (const TCase& c : cases) {
    MemoryData d;
    d.Set.SetName("TourSet");
    TComponent control(nullptr);
    control.SetName("BeginDateE");
    TFieldDataLinkEh link;
    if (c.WithControl) link.SetControl(&control);
    link.SetMultiFields(c.Multi);
    link.SetDataSource(&d.Source);
    try {
      link.SetFieldName(c.Names);
      ADD_FAILURE() << c.Names << ": no exception";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(String(e.what()), c.Message) << c.Names;
    }
  }
  MemoryData d;
  TComponent control(nullptr);
  control.SetName("BeginDateE");
  std::vector<TField*> fields;
  EXPECT_THROW(
      {
        try {
          GetFieldsList(&fields, &d.Set, &control, "Id; Nope");
        } catch (const EDatabaseError& e) {
          EXPECT_EQ(String(e.what()), "BeginDateE: Field 'Nope' not found");
          throw;
        }
      },
      EDatabaseError);
}

TEST(FieldDataLinkEh, DisabledStateChangeDropsAndResolvesTheFields) {
  MemoryData d;
  TFieldDataLinkEh link;
  link.SetDataSource(&d.Source);
  link.SetFieldName("Id");
  ASSERT_NE(link.Field(), nullptr);
  d.Set.DisableControls();
  d.Set.EnableControls();
  EXPECT_NE(link.Field(), nullptr);
  struct TProbe : TFieldDataLinkEh {
    void Send(TDataEvent E, std::intptr_t I) { DataEvent(E, I); }
  } probe;
  probe.SetDataSource(&d.Source);
  probe.SetFieldName("Id");
  probe.Send(deDisabledStateChange, 0);
  EXPECT_EQ(probe.Field(), nullptr);
  probe.Send(deDisabledStateChange, 1);
  EXPECT_NE(probe.Field(), nullptr);
}

TEST(EditImageEh, AssignCopiesAllButUseImageHeight) {
  TImageList images;
  TEditImageEh a, b;
  a.SetImages(&images);
  a.SetImageIndex(3);
  a.SetVisible(true);
  a.SetWidth(20);
  a.SetUseImageHeight(false);
  b.Assign(&a);
  EXPECT_EQ(b.Images(), &images);
  EXPECT_EQ(b.ImageIndex(), 3);
  EXPECT_TRUE(b.Visible());
  EXPECT_EQ(b.Width(), 20);
  EXPECT_TRUE(b.UseImageHeight());
}

TEST(DatasetFieldValueList, DistinctSortedAndRecomputedAfterReopen) {
  auto file = std::filesystem::temp_directory_path() / ("ehvalues_" + std::to_string(::getpid()) + ".mdb");
  std::filesystem::remove(file);
  TADOConnection conn;
  conn.SetLoginPrompt(false);
  conn.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string());
  conn.Open();
  conn.Execute("create table kehu (Id integer, ChengShi varchar(10))");
  conn.Execute("insert into kehu values (1, 'Suzhou'), (2, 'Hangzhou'), (3, 'Suzhou')");
  TADOQuery q;
  q.SetConnection(&conn);
  q.SQL()->SetText("select * from kehu");
  q.Open();
  {
    TDatasetFieldValueListEh list;
    EXPECT_FALSE(list.Obsolete());
    list.SetDataSet(&q);
    list.SetFieldName("ChengShi");
    EXPECT_EQ(list.GetValues()->CommaText(), "Hangzhou,Suzhou");
    EXPECT_FALSE(list.Obsolete());
    EXPECT_TRUE(q.Eof());  // the data set is left at its end
    conn.Execute("insert into kehu values (4, 'Anji')");
    // Reopening is a whole-data-set change: the next request recomputes.
    q.Close();
    q.Open();
    EXPECT_TRUE(list.Obsolete());
    EXPECT_EQ(list.GetValues()->CommaText(), "Anji,Hangzhou,Suzhou");
    list.SetFieldName("Nope");
    EXPECT_EQ(list.GetValues()->Count(), 0);
    EXPECT_TRUE(list.Obsolete());
  }
  q.Close();
  conn.Close();
  std::filesystem::remove(file);
}

class GripTest : public ::testing::Test, public TControlTest {
protected:
  // A popup list of the given lines, 16 pixels a row and four rows high, shown at (300, 300).
  TPopupListboxEh* ShownList(const char* ALines) {
    auto* list = new TPopupListboxEh(Form.get());
    list->Items()->SetText(ALines);
    list->SetItemHeight(16);
    list->HandleNeeded();
    list->SetBounds(0, 0, 120, 100);
    list->SetRowCount(4);
    list->ShowAt({300, 300});
    H.RunUntilIdle();
    return list;
  }
};

TEST_F(GripTest, CornerChangesAndDraggingResizesTheList) {
  TPopupListboxEh* list = ShownList("a\nb\nc\nd\ne\nf\ng\nh\n");
  TSizeGripEh* g = list->SizeGrip();
  struct TCase {
    int From, Side, To;
  };
  const TCase cases[] = {{2, 0, 3}, {3, 0, 3}, {3, 2, 0}, {0, 1, 1}, {1, 3, 2}, {2, 3, 2}};
  for (const auto& c : cases) {
    g->SetPosition(c.From);
    g->ChangePosition(c.Side);
    EXPECT_EQ(g->Position(), c.To) << c.From << " " << c.Side;
  }
  // Placement above the master tells the list to move its grip to the top.
  list->Perform(WM_EH_SIZEGRIPPOSITION, 2);
  EXPECT_EQ(g->Position(), 1);
  list->Perform(WM_EH_SIZEGRIPPOSITION, 3);
  EXPECT_EQ(g->Position(), 2);
  g->UpdatePosition();
  EXPECT_EQ(g->Left() + g->Width(), list->ClientWidth());
  EXPECT_EQ(g->Top() + g->Height(), list->ClientHeight());
  int w = list->Width(), rows = list->RowCount();
  TPoint from = g->ClientToScreen({g->Width() - 2, g->Height() - 2});
  H.Press(from);
  H.RunUntilIdle();
  EXPECT_EQ(GetCaptureControl(), g);
  H.MoveTo({from.X + 30, from.Y + 40});
  H.Release({from.X + 30, from.Y + 40});
  H.RunUntilIdle();
  EXPECT_EQ(list->Width(), w + 30);
  EXPECT_GT(list->RowCount(), rows);
  EXPECT_TRUE(list->SizeGripResized());
  EXPECT_EQ(g->Left() + g->Width(), list->ClientWidth());
}

// Any size change of the shown list counts as a resize, also one made from code (a handler
// sizing the list); showing it again starts afresh.
TEST_F(GripTest, AnySizeChangeOfTheShownListIsNoted) {
  TPopupListboxEh* list = ShownList("a\nb\nc\nd\ne\nf\n");
  list->SetSizeGripResized(false);
  list->SetBounds(list->Left(), list->Top(), list->Width(), list->Height());
  EXPECT_FALSE(list->SizeGripResized());  // the same size: no change
  list->SetWidth(list->Width() + 20);
  EXPECT_TRUE(list->SizeGripResized());
  list->SetSizeGripResized(false);
  list->SetRowCount(list->RowCount() + 1);
  EXPECT_TRUE(list->SizeGripResized());
}

// A list opened above its edit, aligned to the right, has its grip at the top left:
// dragging it up and left grows the list upwards and leftwards while its bottom and right
// edges stay where they are (next to the edit), in whole rows, and never past the work area.
TEST_F(GripTest, ATopLeftGripGrowsTheListUpAndLeftKeepingItsOtherEdges) {
  TPopupListboxEh* list = ShownList("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\n");
  TSizeGripEh* g = list->SizeGrip();
  g->SetPosition(0);
  g->UpdatePosition();
  ASSERT_EQ(g->Left(), 0);
  ASSERT_EQ(g->Top(), 0);
  const TRect before = list->BoundsRect();
  const int rows = list->RowCount();
  TPoint from = g->ClientToScreen({2, 2});
  H.Press(from);
  H.RunUntilIdle();
  H.MoveTo({from.X - 30, from.Y - 40});
  H.Release({from.X - 30, from.Y - 40});
  H.RunUntilIdle();
  const TRect after = list->BoundsRect();
  EXPECT_EQ(after.Right, before.Right);
  EXPECT_EQ(after.Bottom, before.Bottom);
  EXPECT_EQ(after.Left, before.Left - 30);
  EXPECT_EQ(list->RowCount(), rows + 2);  // 40 pixels up: two more rows of 16
  EXPECT_TRUE(list->SizeGripResized());
  EXPECT_EQ(g->Left(), 0);
  EXPECT_EQ(g->Top(), 0);
  // Far beyond the work area's top left corner: the list stops at it.
  TRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work);
  from = g->ClientToScreen({2, 2});
  H.Press(from);
  H.RunUntilIdle();
  H.MoveTo({work.Left - 500, work.Top - 500});
  H.Release({work.Left - 500, work.Top - 500});
  H.RunUntilIdle();
  EXPECT_GE(list->Left(), work.Left);
  EXPECT_GE(list->Top(), work.Top);
  EXPECT_EQ(list->BoundsRect().Right, before.Right);
  EXPECT_EQ(list->BoundsRect().Bottom, before.Bottom);
}

// The grip is hatched towards its corner: along the edge it touches, from one pixel in,
// every four pixels one line in the highlight colour, two in the shadow colour and one in
// the face colour.
TEST_F(GripTest, TheGripIsHatchedTowardsItsCorner) {
  TPopupListboxEh* list = ShownList("a\nb\nc\nd\ne\nf\n");
  TSizeGripEh* g = list->SizeGrip();
  g->SetTriangleWindow(false);
  g->Invalidate();
  H.RunUntilIdle();
  ASSERT_EQ(g->Position(), 2);
  auto kind = [&](int X, int Y) {
    const std::uint32_t p = H.Pixel(g->ClientToScreen({X, Y}));
    if (p == ColorToRGB(clBtnHighlight)) return 'h';
    if (p == ColorToRGB(clBtnShadow)) return 's';
    if (p == ColorToRGB(clBtnFace)) return 'f';
    return '?';
  };
  String bottom;
  for (int x = 1; x < 13; ++x) bottom += kind(x, g->Height() - 1);
  EXPECT_EQ(bottom, "hssfhssfhssf");
}

class EditBaseTest : public ::testing::Test, public TControlTest {
protected:
  MemoryData D;
  TCustomDBEditEh* Edit = nullptr;
  TEdit* Other = nullptr;
  void SetUp() override {
    Edit = Add<TCustomDBEditEh>(Form.get(), Bounds(20, 20, 160, 21));
    Other = Add<TEdit>(Form.get(), Bounds(20, 250, 100, 21));
    ShowForm();
  }
  // Twelve recent texts Wu0…Wu11 and the keyboard in the edit.
  void FillMRUListAndFocus() {
    Edit->MRUList()->SetActive(true);
    for (int i = 0; i < 12; ++i) Edit->MRUList()->AddText("Wu" + std::to_string(i));
    Edit->SetFocus();
    H.RunUntilIdle();
  }
  // Typing "w" over the whole text opens the list of recent texts on all twelve.
  void TypeToOpenMRUList() {
    Edit->SelectAll();
    H.Type("w");
    H.RunUntilIdle();
  }
};

TEST_F(EditBaseTest, BoundEditShowsPostsAndClearsStaleMaxLength) {
  Edit->SetDataSource(&D.Source);
  Edit->SetDataField("XingMing");
  EXPECT_EQ(Edit->Text(), "张三");
  EXPECT_EQ(Edit->MaxLength(), 20);
  Edit->SetDataField("ChengShi");
  EXPECT_EQ(Edit->MaxLength(), 10);
  Edit->SetFocus();
  H.RunUntilIdle();
  Edit->SelectAll();
  H.Type("Ningbo");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "Ningbo");
  EXPECT_EQ(D.Set.State(), dsEdit);
  Other->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(D.Set.FieldByName("ChengShi")->AsString(), "Ningbo");
  // Without a current field: empty, buttons disabled.
  Edit->EditButton()->SetVisible(true);
  Edit->SetDataField("");
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_FALSE(Edit->IsDataActive());
  EXPECT_FALSE(Edit->ButtonControl(0)->Enabled());
}

// The length a field gave is stale as soon as the edit is put on another field, also while
// the data set is closed: the next field must be able to set its own length.
TEST_F(EditBaseTest, StaleMaxLengthIsClearedWhileTheDataSetIsClosed) {
  // Fields made before opening stay with the closed data set.
  TADODataSet set;
  set.FieldDefs().Add("XingMing", ftString, 20);
  set.FieldDefs().Add("ChengShi", ftString, 10);
  set.CreateField(TStringField::StaticClass(), "XingMing", 20);
  set.CreateField(TStringField::StaticClass(), "ChengShi", 10);
  set.CreateDataSet();
  set.AppendRecord({TDbValue::Text("张三"), TDbValue::Text("Suzhou")});
  TDataSource source;
  source.SetDataSet(&set);
  Edit->SetDataSource(&source);
  Edit->SetDataField("XingMing");
  ASSERT_EQ(Edit->MaxLength(), 20);
  set.Close();
  ASSERT_NE(set.FindField("XingMing"), nullptr);
  Edit->SetDataField("ChengShi");
  EXPECT_EQ(Edit->MaxLength(), 0);
  Edit->SetDataSource(nullptr);
}

TEST_F(EditBaseTest, RequiredFieldIsMarkedWhileInserting) {
  D.Set.FieldByName("XingMing")->SetRequired(true);
  Edit->SetDataSource(&D.Source);
  Edit->SetDataField("XingMing");
  Edit->SetHighlightRequired(true);
  TPoint mark = Edit->ClientToScreen({Edit->TextEditRect().Left + 2, Edit->Height() - 3});
  EXPECT_FALSE(AnyPixel(Bounds(mark.X, mark.Y, 10, 1), ColorToRGB(clRed)));
  D.Set.Append();
  H.RunUntilIdle();
  EXPECT_TRUE(AnyPixel(Bounds(mark.X, mark.Y, 10, 1), ColorToRGB(clRed)));
  H.SaveScreen((std::filesystem::temp_directory_path() / "ehedit_required.png").string());
  bool asked = false;
  Edit->OnCheckDrawRequiredState = [&](TObject*, bool& Draw) {
    asked = true;
    Draw = false;
  };
  Edit->Invalidate();
  H.RunUntilIdle();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(AnyPixel(Bounds(mark.X, mark.Y, 10, 1), ColorToRGB(clRed)));
  D.Set.Cancel();
}

// The mark lies on the last row inside the border: two rows up in the three-dimensional look,
// one row up inside the plain frame.
TEST_F(EditBaseTest, TheRequiredMarkLiesOnTheLastRowInsideTheBorder) {
  D.Set.FieldByName("XingMing")->SetRequired(true);
  Edit->SetDataSource(&D.Source);
  Edit->SetDataField("XingMing");
  Edit->SetHighlightRequired(true);
  D.Set.Append();
  for (bool ctl3D : {true, false}) {
    SCOPED_TRACE(ctl3D);
    Edit->SetCtl3D(ctl3D);
    H.RunUntilIdle();
    const int last = Edit->Height() - (ctl3D ? 3 : 2);
    auto row = [&](int Y) {
      TPoint p = Edit->ClientToScreen({Edit->TextEditRect().Left + 2, Y});
      return AnyPixel(Bounds(p.X, p.Y, 10, 1), ColorToRGB(clRed));
    };
    EXPECT_TRUE(row(last));
    EXPECT_FALSE(row(last - 1));
  }
  D.Set.Cancel();
}

// Cancel mode closes the recent texts only when it comes from outside the edit and their
// list: the edit, its button, the list, its scroll bar and its grip leave them open.
TEST_F(EditBaseTest, CancelModeFromOutsideClosesTheMRUList) {
  Edit->EditButton()->SetVisible(true);
  FillMRUListAndFocus();
  TypeToOpenMRUList();
  ASSERT_TRUE(Edit->MRUListVisible());
  TMRUListboxEh* pop = Edit->MRUPopup();
  struct Case {
    const char* Name;
    TControl* Sender;
    bool StaysOpen;
  };
  const Case cases[] = {
      {"the edit", Edit, true},
      {"its button", Edit->ButtonControl(0), true},
      {"the list", pop, true},
      {"the list's scroll bar", pop->ScrollBar(), true},
      {"the list's grip", pop->SizeGrip(), true},
      {"another control", Other, false},
      {"no sender", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!Edit->MRUListVisible()) TypeToOpenMRUList();
    ASSERT_TRUE(Edit->MRUListVisible());
    Edit->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(c.Sender));
    H.RunUntilIdle();
    EXPECT_EQ(Edit->MRUListVisible(), c.StaysOpen);
  }
}

// The open list of recent texts follows further typing with its lines and its place; the
// width the user gave it stays until it closes, and it opens again as wide as the text.
TEST_F(EditBaseTest, TypingIntoTheOpenMRUListKeepsTheWidthItWasGiven) {
  FillMRUListAndFocus();
  TypeToOpenMRUList();
  ASSERT_TRUE(Edit->MRUListVisible());
  TMRUListboxEh* pop = Edit->MRUPopup();
  const int textWidth = Edit->TextEditRect().Width();
  ASSERT_EQ(pop->Width(), textWidth);
  pop->SetWidth(textWidth + 60);
  H.Type("u1");
  H.RunUntilIdle();
  ASSERT_TRUE(Edit->MRUListVisible());
  EXPECT_EQ(pop->Count(), 3);  // Wu1, Wu10, Wu11
  EXPECT_EQ(pop->Width(), textWidth + 60);
  EXPECT_EQ(pop->Top(), Edit->ClientToScreen({0, Edit->TextEditRect().Bottom}).Y);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  ASSERT_FALSE(Edit->MRUListVisible());
  TypeToOpenMRUList();
  ASSERT_TRUE(Edit->MRUListVisible());
  EXPECT_EQ(pop->Width(), textWidth);
}

// Resizing the open list of recent texts with its grip moves its scroll bar along: still at
// the right edge, down to the grip, a page as long as the rows now shown; the list keeps
// the rows and the width for the next time.
TEST_F(EditBaseTest, AResizedMRUListKeepsItsBarBesideTheGrip) {
  FillMRUListAndFocus();
  TypeToOpenMRUList();
  ASSERT_TRUE(Edit->MRUListVisible());
  TMRUListboxEh* pop = Edit->MRUPopup();
  TScrollBar* bar = pop->ScrollBar();
  TSizeGripEh* grip = pop->SizeGrip();
  ASSERT_EQ(bar->PageSize(), 7);
  const int width = pop->Width();
  const TPoint from = grip->ClientToScreen({grip->Width() - 2, grip->Height() - 2});
  H.Press(from);
  H.RunUntilIdle();
  H.MoveTo({from.X + 30, from.Y + 2 * pop->ItemHeight()});
  H.Release({from.X + 30, from.Y + 2 * pop->ItemHeight()});
  H.RunUntilIdle();
  ASSERT_EQ(pop->Width(), width + 30);
  ASSERT_EQ(pop->RowCount(), 9);
  EXPECT_EQ(bar->Left() + bar->Width(), pop->ClientWidth());
  EXPECT_EQ(bar->Top(), 0);
  EXPECT_EQ(bar->Top() + bar->Height(), grip->Top());
  EXPECT_EQ(bar->PageSize(), 9);
  EXPECT_EQ(Edit->MRUList()->Rows(), 9);
  EXPECT_EQ(Edit->MRUList()->Width(), width + 30);
}

// Enter and Esc on the open list of recent texts are the list's keys: Esc only closes the
// list (what was typed stays, the field's value does not come back), Enter takes the chosen
// text; neither goes on to the edit's own key handling or OnKeyPress.
TEST_F(EditBaseTest, EnterAndEscOnTheMRUListAreTheLists) {
  Edit->SetDataSource(&D.Source);
  Edit->SetDataField("ChengShi");
  FillMRUListAndFocus();
  std::vector<int> Seen;
  Edit->OnKeyPress = [&](TObject*, char32_t& Key) { Seen.push_back(int(Key)); };
  struct TCase {
    const char* Name;
    Word Key;
    bool Choose;
    const char* Text;
  };
  for (const TCase& Case : {TCase{"Esc", VK_ESCAPE, false, "wu1"}, TCase{"Enter", VK_RETURN, true, "Wu1"}}) {
    SCOPED_TRACE(Case.Name);
    TypeToOpenMRUList();
    H.Type("u1");
    H.RunUntilIdle();
    ASSERT_TRUE(Edit->MRUListVisible());
    ASSERT_EQ(Edit->Text(), "wu1");
    if (Case.Choose) H.Key(VK_DOWN);
    Seen.clear();
    H.Key(Case.Key);
    H.RunUntilIdle();
    EXPECT_FALSE(Edit->MRUListVisible());
    EXPECT_EQ(Edit->Text(), Case.Text);
    EXPECT_TRUE(Seen.empty());
    EXPECT_EQ(D.Set.State(), dsEdit);
  }
  // With the list closed Esc is the edit's again: the field's value comes back.
  Seen.clear();
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "Suzhou");
  EXPECT_EQ(Seen, std::vector<int>{27});
  D.Set.Cancel();
}

TEST_F(EditBaseTest, MRUListOffersRememberedTextsWhileTyping) {
  Edit->MRUList()->SetActive(true);
  Edit->SetFocus();
  H.RunUntilIdle();
  for (const char* s : {"Suzhou", "Shanghai", "Beijing"}) {
    Edit->SelectAll();
    H.Type(s);
    H.RunUntilIdle();
    Other->SetFocus();
    H.RunUntilIdle();
    Edit->SetFocus();
    H.RunUntilIdle();
  }
  EXPECT_EQ(Edit->MRUList()->Items()->CommaText(), "Suzhou,Shanghai,Beijing");
  Edit->SelectAll();
  H.Type("s");
  H.RunUntilIdle();
  ASSERT_TRUE(Edit->MRUListVisible());
  TMRUListboxEh* pop = Edit->MRUPopup();
  // A plain line borders the list of recent texts.
  EXPECT_FALSE(pop->Ctl3D());
  EXPECT_EQ(pop->BorderWidth(), 0);
  EXPECT_EQ(pop->Items()->CommaText(), "Shanghai,Suzhou");
  EXPECT_EQ(pop->RowCount(), 2);
  // Right under the text rectangle, as wide as it.
  EXPECT_EQ(pop->Top(), Edit->ClientToScreen({0, Edit->TextEditRect().Bottom}).Y);
  EXPECT_EQ(pop->Left(), Edit->ClientToScreen({Edit->TextEditRect().Left, 0}).X);
  EXPECT_EQ(pop->Width(), Edit->TextEditRect().Width());
  EXPECT_TRUE(Edit->Focused());
  H.Key(VK_DOWN);
  H.Key(VK_DOWN);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->MRUListVisible());
  EXPECT_EQ(Edit->Text(), "Suzhou");
  // Many matches: as many rows as the list allows, and a scroll bar a page of them long.
  Other->SetFocus();
  H.RunUntilIdle();
  for (int i = 0; i < 12; ++i) Edit->MRUList()->AddText("Wu" + std::to_string(i));
  Edit->SetFocus();
  H.RunUntilIdle();
  TypeToOpenMRUList();
  ASSERT_TRUE(Edit->MRUListVisible());
  EXPECT_EQ(pop->Count(), 12);
  EXPECT_EQ(pop->RowCount(), Edit->MRUList()->Rows());
  EXPECT_TRUE(pop->ScrollBar()->Visible());
  EXPECT_EQ(pop->ScrollBar()->PageSize(), 7);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->MRUListVisible());
  // A text that nothing begins with closes the list.
  Edit->SelectAll();
  H.Type("b");
  H.RunUntilIdle();
  EXPECT_TRUE(Edit->MRUListVisible());
  H.Type("x");
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->MRUListVisible());
}

// The popup of recent texts scrolls with a bar of its own at its right edge, beside the
// size grip: six matches of seven rows show no bar and a triangle grip; twelve show seven
// rows and a bar with a page of seven, the grip a square closing the bar's end. The bar
// and the list scroll together, and the bar follows the grip to the top corner.
TEST_F(EditBaseTest, MRUPopupScrollsWithItsOwnBarBesideTheGrip) {
  Edit->MRUList()->SetActive(true);
  Edit->MRUList()->SetLimit(1000);
  for (int i = 0; i < 12; ++i) Edit->MRUList()->AddText("Wu" + std::to_string(i));
  for (int i = 0; i < 6; ++i) Edit->MRUList()->AddText("Xi" + std::to_string(i));
  Edit->SetFocus();
  H.RunUntilIdle();
  const struct {
    const char* Typed;
    int Rows;
    bool Bar;
  } cases[] = {{"x", 6, false}, {"w", 7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    Edit->SelectAll();
    H.Type(c.Typed);
    H.RunUntilIdle();
    ASSERT_TRUE(Edit->MRUListVisible());
    TMRUListboxEh* pop = Edit->MRUPopup();
    EXPECT_EQ(pop->RowCount(), c.Rows);
    EXPECT_EQ(GetWindowLong(pop->Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
    TScrollBar* bar = pop->ScrollBar();
    TSizeGripEh* grip = pop->SizeGrip();
    EXPECT_EQ(bar->Visible(), c.Bar);
    EXPECT_EQ(IsWindowVisible(bar->Handle()), c.Bar);
    EXPECT_EQ(grip->TriangleWindow(), !c.Bar);
    if (c.Bar) {
      EXPECT_EQ(bar->PageSize(), 7);
      EXPECT_EQ(bar->Min(), 0);
      EXPECT_EQ(bar->Max(), 11);
      EXPECT_EQ(bar->Left() + bar->Width(), pop->ClientWidth());
      EXPECT_EQ(bar->Top(), 0);
      EXPECT_EQ(bar->Top() + bar->Height(), grip->Top());
      H.SaveScreen((std::filesystem::temp_directory_path() / "ehedit_mru_bar.png").string());
      // A line down on the bar scrolls the list; the wheel over the list moves the bar.
      SendMessage(pop->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), static_cast<LPARAM>(bar->Handle()));
      H.RunUntilIdle();
      EXPECT_EQ(pop->TopIndex(), 1);
      EXPECT_EQ(bar->Position(), 1);
      SendMessage(pop->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(-WHEEL_DELTA)),
                  PointToLParam(Center(pop)));
      H.RunUntilIdle();
      EXPECT_EQ(pop->TopIndex(), 2);
      EXPECT_EQ(bar->Position(), 2);
      // The grip moved to the top corner: the bar runs from below it to the bottom.
      SendMessage(pop->Handle(), WM_EH_SIZEGRIPPOSITION, 2, 0);
      H.RunUntilIdle();
      EXPECT_EQ(grip->Position(), 1);
      EXPECT_FALSE(grip->TriangleWindow());
      EXPECT_EQ(bar->Top(), grip->Top() + grip->Height());
      EXPECT_EQ(bar->Top() + bar->Height(), pop->ClientHeight());
    }
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
    EXPECT_FALSE(Edit->MRUListVisible());
  }
}

// The drop-down collects its texts through the list: a key already waiting cuts the
// collecting short, and the popup is opened anew with the texts found so far.
TEST_F(EditBaseTest, AWaitingKeyCutsTheMRUDropDownShort) {
  Edit->MRUList()->SetActive(true);
  Edit->MRUList()->SetLimit(1000);
  for (int i = 0; i < 250; ++i) Edit->MRUList()->AddText("s" + std::to_string(i));
  int looked = 0;
  Edit->MRUList()->OnFilterItem = [&](TObject*, const String&, bool&) { ++looked; };
  Edit->SetFocus();
  H.RunUntilIdle();
  H.Type("s");
  H.RunUntilIdle();
  ASSERT_TRUE(Edit->MRUListVisible());
  EXPECT_EQ(Edit->MRUPopup()->Count(), 250);
  EXPECT_EQ(looked, 250);
  looked = 0;
  PostMessage(Edit->Handle(), WM_KEYDOWN, VK_SHIFT, 0);
  Edit->MRUList()->DropDown();
  EXPECT_EQ(looked, 1);
  ASSERT_TRUE(Edit->MRUListVisible());
  EXPECT_EQ(Edit->MRUPopup()->Items()->CommaText(), "s0");
  H.RunUntilIdle();
  // The next typed key makes the whole list again.
  H.Type("1");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->MRUPopup()->Count(), 111);  // s1, s10..s19, s100..s199
}

// An image list or a drop-down menu that reaches an edit by Assign (of its image, its
// main button or an extra button) is watched like one set directly: when it is freed the
// edit forgets it instead of keeping a dangling reference.
TEST_F(EditBaseTest, AssignedImagesAndMenusAreForgottenWhenFreed) {
  auto* images = new TImageList(nullptr);
  auto* menu = new TPopupMenu(nullptr);
  TEditImageEh image;
  image.SetImages(images);
  image.SetVisible(true);
  TEditButtonEh button(static_cast<TWinControl*>(nullptr));
  button.SetDropdownMenu(menu);
  Edit->EditImage()->Assign(&image);
  Edit->EditButton()->Assign(&button);
  TEditButtonEh* extra = Edit->EditButtons()->AddButton();
  extra->Assign(&button);
  ASSERT_EQ(Edit->EditImage()->Images(), images);
  ASSERT_EQ(Edit->EditButton()->DropdownMenu(), menu);
  ASSERT_EQ(extra->DropdownMenu(), menu);
  image.SetImages(nullptr);
  button.SetDropdownMenu(nullptr);
  delete images;
  delete menu;
  EXPECT_EQ(Edit->EditImage()->Images(), nullptr);
  EXPECT_EQ(Edit->EditButton()->DropdownMenu(), nullptr);
  EXPECT_EQ(extra->DropdownMenu(), nullptr);
  Edit->Invalidate();
  H.RunUntilIdle();
}

// While the recent texts are open, the wheel turned over the edit (which keeps the focus)
// scrolls the list.
TEST_F(EditBaseTest, TheWheelOverTheEditScrollsTheOpenMRUList) {
  FillMRUListAndFocus();
  H.Type("w");
  H.RunUntilIdle();
  ASSERT_TRUE(Edit->MRUListVisible());
  ASSERT_EQ(Edit->MRUPopup()->TopIndex(), 0);
  LRESULT r = SendMessage(Edit->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(-WHEEL_DELTA)),
                          PointToLParam(Center(Edit)));
  H.RunUntilIdle();
  EXPECT_EQ(r, 1);
  EXPECT_EQ(Edit->MRUPopup()->TopIndex(), 1);
  EXPECT_TRUE(Edit->MRUListVisible());
  EXPECT_EQ(Edit->Text(), "w");
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
}

// A host may let the edit keep Tab and Enter: with want-tabs the edit asks for Tab in its
// dialog code, with want-returns for all keys.
TEST_F(EditBaseTest, WantTabsAndWantReturnsAreAskedForInTheDialogCode) {
  const struct {
    bool Tabs, Returns;
    LRESULT Expect, Absent;
  } cases[] = {
      {false, false, 0, DLGC_WANTTAB | DLGC_WANTALLKEYS},
      {true, false, DLGC_WANTTAB, DLGC_WANTALLKEYS},
      {false, true, DLGC_WANTALLKEYS, DLGC_WANTTAB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Tabs << c.Returns);
    Edit->SetWantTabs(c.Tabs);
    Edit->SetWantReturns(c.Returns);
    LRESULT code = SendMessage(Edit->Handle(), WM_GETDLGCODE, 0, 0);
    EXPECT_EQ(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS), c.Expect);
    EXPECT_EQ(code & c.Absent, 0);
    EXPECT_NE(code & DLGC_WANTCHARS, 0);
    // Tab moves on to the next control unless the edit wants tabs.
    Edit->SetFocus();
    H.RunUntilIdle();
    H.Key(VK_TAB);
    H.RunUntilIdle();
    EXPECT_EQ(Edit->Focused(), c.Tabs);
  }
}

// A bound edit takes its field's edit mask while no mask was set on the edit itself: the
// plain edit and the combo alike. Another field brings its own mask (or none), an unbound
// edit has none, and a mask set on the edit stays whatever field it shows.
TEST_F(EditBaseTest, ABoundEditFollowsItsFieldsEditMaskUntilOneIsSet) {
  TADODataSet Set;
  TDataSource Source;
  Set.FieldDefs().Add("Id", ftInteger);
  Set.FieldDefs().Add("DianHua", ftString, 8);
  Set.CreateDataSet();
  Set.AppendRecord({TDbValue::Integer(7), TDbValue::Text("12345678")});
  Set.First();
  Set.FieldByName("DianHua")->SetEditMask("0000-0000;0;_");
  Source.SetDataSet(&Set);
  TDBComboBoxEh* Combo = Add<TDBComboBoxEh>(Form.get(), Bounds(20, 60, 160, 21));
  for (TCustomDBEditEh* E : {Edit, static_cast<TCustomDBEditEh*>(Combo)}) {
    SCOPED_TRACE(E->ClassName());
    E->SetDataSource(&Source);
    E->SetDataField("DianHua");
    EXPECT_EQ(E->EditMask(), "0000-0000;0;_");
    EXPECT_EQ(E->EditText(), "1234-5678");
    E->SetDataField("Id");
    EXPECT_EQ(E->EditMask(), "");
    EXPECT_EQ(E->Text(), "7");
    E->SetDataField("DianHua");
    E->SetDataSource(nullptr);
    E->SetDataField("");
    EXPECT_EQ(E->EditMask(), "");
    // A mask of the edit's own outlives the field's.
    E->SetEditMask("00-00-00-00;0;_");
    E->SetDataSource(&Source);
    E->SetDataField("DianHua");
    EXPECT_EQ(E->EditMask(), "00-00-00-00;0;_");
  }
}

// Emptying a masked edit closes the list of recent texts, whether the mask keeps its
// literals in the text or not: an emptied edit is the mask's blank picture, literals and
// all or blanks only. A filter that offers every text would otherwise keep the list open.
TEST_F(EditBaseTest, EmptyingAMaskedEditClosesTheMRUList) {
  Edit->MRUList()->SetActive(true);
  Edit->MRUList()->AddText("12-34");
  Edit->MRUList()->AddText("56-78");
  Edit->MRUList()->OnFilterItem = [](TObject*, const String&, bool& Accept) { Accept = true; };
  for (const char* mask : {"99-99;1;_", "99-99;0;_"}) {
    SCOPED_TRACE(mask);
    Edit->SetEditMask(mask);
    Edit->SetFocus();
    H.RunUntilIdle();
    H.Type("1");
    H.RunUntilIdle();
    ASSERT_TRUE(Edit->MRUListVisible());
    H.Key(VK_BACK);
    H.RunUntilIdle();
    EXPECT_EQ(Edit->EditText(), "__-__");
    EXPECT_FALSE(Edit->MRUListVisible());
    Other->SetFocus();
    H.RunUntilIdle();
  }
}

// Esc that reaches the edit (no cancel button takes it) brings the field's value back and
// selects the whole text, whether or not anything was typed: an unchanged edit selects its
// text all the same.
TEST_F(EditBaseTest, EscBringsTheFieldBackAndSelectsTheWholeText) {
  Edit->SetDataSource(&D.Source);
  Edit->SetDataField("XingMing");
  const struct {
    const char* Name;
    const char* Typed;
  } cases[] = {{"unchanged", ""}, {"typed over", "李四"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit->SetFocus();
    H.RunUntilIdle();
    Edit->SetSelStart(1);
    Edit->SetSelLength(0);
    if (*c.Typed != 0) {
      H.Type(c.Typed);
      H.RunUntilIdle();
      ASSERT_NE(Edit->Text(), "张三");
    }
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
    EXPECT_EQ(Edit->Text(), "张三");
    EXPECT_EQ(Edit->SelStart(), 0);
    EXPECT_EQ(Edit->SelLength(), Utf8Length(Edit->Text()));
    Other->SetFocus();
    H.RunUntilIdle();
  }
  EXPECT_EQ(D.Set.FieldByName("XingMing")->AsString(), "张三");
}

// Leaving a masked edit checks its caret twice, before the record is posted and after the
// edit shows the field again: each time, with nothing selected, the caret moves two
// characters back, not past the start; a selection stays as it is.
TEST_F(EditBaseTest, LeavingAMaskedEditMovesTheCaretBack) {
  Edit->SetEditMask("999-999;1;_");
  Edit->SetFocus();
  H.RunUntilIdle();
  H.Type("123456");
  H.RunUntilIdle();
  ASSERT_EQ(Edit->Text(), "123-456");
  const struct {
    int Start, Length;
    int Caret, Selected;
  } cases[] = {{5, 0, 1, 0}, {3, 0, 0, 0}, {2, 3, 2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Start);
    Edit->SetFocus();
    H.RunUntilIdle();
    Edit->SetSelStart(c.Start);
    Edit->SetSelLength(c.Length);
    Other->SetFocus();
    H.RunUntilIdle();
    EXPECT_EQ(Edit->SelStart(), c.Caret);
    EXPECT_EQ(Edit->SelLength(), c.Selected);
  }
  // An edit without a mask keeps its caret.
  Edit->SetEditMask("");
  Edit->SetFocus();
  H.RunUntilIdle();
  Edit->SetSelStart(5);
  Other->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(Edit->SelStart(), 5);
}

}  // namespace

namespace {

TEST_F(EditBaseTest, ImageAtTheLeftChosenPerValue) {
  TImageList images;
  images.SetWidth(16);
  images.SetHeight(16);
  AddColourImages(&images, {clRed, clLime, clBlue});
  int asked = 0;
  Edit->SetOnGetImageIndex([&](TObject*, int& Index) {
    ++asked;
    Index = Edit->Text() == "ok" ? 1 : 2;
  });
  Edit->EditImage()->SetImages(&images);
  Edit->EditImage()->SetVisible(true);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->ImageRect().Width(), 20);
  EXPECT_EQ(Edit->TextEditRect().Left, Edit->ImageRect().Right);
  Edit->SetText("ok");
  H.RunUntilIdle();
  EXPECT_GT(asked, 0);
  EXPECT_EQ(Edit->EditImage()->ImageIndex(), 1);
  TRect ir = Edit->ImageRect();
  TPoint o = Edit->ClientToScreen({0, 0});
  EXPECT_TRUE(AnyPixel(Bounds(o.X + ir.Left, o.Y + ir.Top, ir.Width(), ir.Height()), ColorToRGB(clLime)));
  Edit->SetText("no");
  H.RunUntilIdle();
  EXPECT_TRUE(AnyPixel(Bounds(o.X + ir.Left, o.Y + ir.Top, ir.Width(), ir.Height()), ColorToRGB(clBlue)));
  // A click on the image does not move the caret.
  Edit->SetFocus();
  Edit->SetSelStart(1);
  H.RunUntilIdle();
  H.Click({o.X + ir.Left + 5, o.Y + 8});
  H.RunUntilIdle();
  EXPECT_EQ(Edit->SelStart(), 1);
  H.Click({o.X + Edit->TextEditRect().Left + 60, o.Y + 8});
  H.RunUntilIdle();
  EXPECT_EQ(Edit->SelStart(), 2);
  // The cursor over the image is the arrow.
  H.MoveTo({o.X + Edit->TextEditRect().Left + 30, o.Y + 8});
  H.RunUntilIdle();
  EXPECT_EQ(GetCursor(), LoadCursor(IDC_IBEAM));
  H.MoveTo({o.X + ir.Left + 5, o.Y + 8});
  H.RunUntilIdle();
  EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));
}

// Right-to-left alignment mirrors the edit: the buttons stand at the left edge (the main
// button next to the text, the last extra button at the edge, each with its separator on
// the side away from the text), the image at the right edge, and the text between them.
TEST_F(EditBaseTest, RightToLeftAlignmentPutsTheButtonsLeftAndTheImageRight) {
  TImageList images;
  images.SetWidth(16);
  images.SetHeight(16);
  AddColourImages(&images, {clRed, clLime});
  Edit->EditImage()->SetImages(&images);
  Edit->EditImage()->SetVisible(true);
  Edit->SetOnGetImageIndex([](TObject*, int& Index) { Index = 1; });
  Edit->SetFlat(true);
  Edit->EditButton()->SetVisible(true);
  Edit->EditButtons()->AddButton()->SetStyle(ebsEllipsisEh);
  int downs = 0;
  Edit->OnButtonDown = [&](TObject*, bool, bool&, bool&) { ++downs; };
  Edit->SetBiDiMode(bdRightToLeft);
  H.RunUntilIdle();
  ASSERT_EQ(Edit->ButtonControlCount(), 2);
  const int edge = Edit->ButtonsRect().Left;
  TEditButtonControlEh* main = Edit->ButtonControl(0);
  TEditButtonControlEh* extra = Edit->ButtonControl(1);
  EXPECT_EQ(Edit->ButtonSeparator(1)->Left(), edge);
  EXPECT_EQ(extra->Left(), edge + 1);
  EXPECT_EQ(Edit->ButtonSeparator(0)->Left(), extra->Left() + extra->Width());
  EXPECT_EQ(main->Left(), Edit->ButtonSeparator(0)->Left() + 1);
  EXPECT_EQ(main->Left() + main->Width(), Edit->ButtonsRect().Right);
  EXPECT_LT(edge, 5);
  EXPECT_EQ(Edit->TextEditRect().Left, Edit->ButtonsRect().Right);
  EXPECT_EQ(Edit->TextEditRect().Right, Edit->ImageRect().Left);
  EXPECT_GT(Edit->ImageRect().Right, Edit->Width() - 5);
  EXPECT_EQ(Edit->ImageRect().Width(), 20);
  // The window's text keeps clear of the buttons at the left and the image at the right.
  const LRESULT margins = Edit->Perform(EM_GETMARGINS, 0, 0);
  EXPECT_GT(static_cast<int>(LOWORD(margins)), Edit->ButtonsRect().Width());
  EXPECT_GT(static_cast<int>(HIWORD(margins)), Edit->ImageRect().Width());
  // The image shows at the right, and the main button answers a press at its new place.
  TPoint o = Edit->ClientToScreen({0, 0});
  TRect ir = Edit->ImageRect();
  EXPECT_TRUE(AnyPixel(Bounds(o.X + ir.Left, o.Y + ir.Top, ir.Width(), ir.Height()), ColorToRGB(clLime)));
  H.Click(main->ClientToScreen({main->Width() / 2, main->Height() / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(downs, 1);
  // Back to left-to-right: the buttons return to the right edge.
  Edit->SetBiDiMode(bdLeftToRight);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->ButtonsRect().Right, main->Left() + main->Width() + 1 + extra->Width() + 1);
  EXPECT_EQ(Edit->TextEditRect().Left, Edit->ImageRect().Right);
  EXPECT_EQ(Edit->TextEditRect().Right, main->Left());
}

}  // namespace
