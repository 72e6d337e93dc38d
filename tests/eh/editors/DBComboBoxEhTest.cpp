// The combo box edit over an SQLite table: key items that store a code, free text with
// completion, stepping and the drop-down list.
#include <gtest/gtest.h>

#include <filesystem>

#include "eh/editors/DBCtrlsEh.h"
#include "eh/editors/PopupListboxEh.h"
#include "eh/editors/SizeGripEh.h"
#include "platform/gfx/ImageList.h"
#include "tests/eh/editors/DBTableFixture.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

class ComboTest : public ::testing::Test, public TControlTest, public TDBTableFixture {
protected:
  TDBComboBoxEh* Combo = nullptr;
  TEdit* Other = nullptr;

  void SetUp() override {
    OpenDatabase("ehcombo_");
    Conn.Execute("create table xianlu (Id integer, LeiBie varchar(4), ChengShi varchar(20))");
    Conn.Execute("insert into xianlu values (1, 'O', 'Suzhou')");
    Conn.Execute("insert into xianlu values (2, 'X', null)");
    OpenQuery("select * from xianlu order by Id");
    Combo = Add<TDBComboBoxEh>(Form.get(), Bounds(20, 20, 150, 21));
    Other = Add<TEdit>(Form.get(), Bounds(20, 200, 100, 21));
    ShowForm();
  }
  void TearDown() override {
    Form.reset();
    CloseDatabase();
  }
  void KeyMode() {
    Combo->Items()->SetText("Domestic\nOutbound\nNearby\n");
    Combo->KeyItems()->SetText("D\nO\n");
    Combo->SetDataSource(&Source);
    Combo->SetDataField("LeiBie");
  }
  void TextMode() {
    Combo->Items()->SetText("Shanghai\nShenzhen\nSuzhou\n");
    Combo->SetDataSource(&Source);
    Combo->SetDataField("ChengShi");
  }
  void Focus() {
    Combo->SetFocus();
    H.RunUntilIdle();
  }
  void Leave() {
    Other->SetFocus();
    H.RunUntilIdle();
  }
  TPoint ItemPoint(int Index) {
    TPopupListboxEh* l = Combo->PopupList();
    TRect r = l->ItemRect(Index);
    return l->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
};

TEST_F(ComboTest, KeyItemsLimitTheItemsAndMapTheStoredCode) {
  KeyMode();
  EXPECT_TRUE(Combo->KeyMode());
  EXPECT_EQ(Combo->ItemCount(), 2);
  EXPECT_EQ(Combo->Text(), "Outbound");
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_TRUE(Combo->TCustomEdit::ReadOnly());
  Query.Next();  // a code that is not a key: empty text, the key stays
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(VarToStr(Combo->KeyValue()), "X");
  Focus();
  Leave();
  EXPECT_EQ(Query.FieldByName("LeiBie")->AsString(), "X");
}

TEST_F(ComboTest, PickingFromTheListPostsTheKey) {
  KeyMode();
  Focus();
  H.Click(Center(Combo->ButtonControl(0)));
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->ListVisible());
  TPopupListboxEh* l = Combo->PopupList();
  EXPECT_EQ(l->Count(), 2);
  EXPECT_EQ(l->RowCount(), 2);  // fewer items than rows
  EXPECT_GE(l->Width(), Combo->Width());
  EXPECT_EQ(l->Top(), Combo->ClientToScreen({0, Combo->Height()}).Y);
  H.SaveScreen((std::filesystem::temp_directory_path() / "ehedit_combo.png").string());
  H.Click(ItemPoint(0));
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->ListVisible());
  EXPECT_EQ(Combo->Text(), "Domestic");
  Leave();
  EXPECT_EQ(Query.FieldByName("LeiBie")->AsString(), "D");
}

// Cancel mode closes the open list only when it comes from outside the combo and its list:
// the edit, its buttons, the list and the list's own grip leave it open.
TEST_F(ComboTest, CancelModeFromOutsideClosesTheList) {
  KeyMode();
  Focus();
  TPopupListboxEh* l = Combo->PopupList();
  struct Case {
    const char* Name;
    TControl* Sender;
    bool StaysOpen;
  };
  const Case cases[] = {
      {"the combo", Combo, true},
      {"its button", Combo->ButtonControl(0), true},
      {"the list", l, true},
      {"the list's grip", l->SizeGrip(), true},
      {"another control", Other, false},
      {"no sender", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Combo->DropDown();
    H.RunUntilIdle();
    ASSERT_TRUE(Combo->ListVisible());
    Combo->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(c.Sender));
    H.RunUntilIdle();
    EXPECT_EQ(Combo->ListVisible(), c.StaysOpen);
    if (Combo->ListVisible()) Combo->CloseUp(false);
  }
}

TEST_F(ComboTest, KeyModeTypingSearchesAndBackspaceShortens) {
  KeyMode();
  Query.Next();
  Focus();
  H.Type("o");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Outbound");
  EXPECT_EQ(Combo->SelStart(), 1);
  EXPECT_EQ(Combo->SelLength(), 7);
  H.Type("x");  // no item begins with "ox": nothing changes
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Outbound");
  H.Key(VK_BACK);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->SelStart(), 0);
  H.Type("d");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Domestic");
  Leave();
  EXPECT_EQ(Query.FieldByName("LeiBie")->AsString(), "D");
}

// The keys typed in key mode reach OnKeyPress first, as in any edit; a key the handler
// takes away searches nothing.
TEST_F(ComboTest, KeyModeTypingPassesOnKeyPressFirst) {
  KeyMode();
  Query.Next();
  std::u32string Seen;
  Combo->OnKeyPress = [&](TObject*, char32_t& Key) {
    Seen += Key;
    if (Key == U'd') Key = 0;
  };
  Focus();
  H.Type("d");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  H.Type("o");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Outbound");
  H.Key(VK_BACK);
  H.RunUntilIdle();
  EXPECT_EQ(Seen, U"do\b");
}

TEST_F(ComboTest, UpDownStepAndDeleteClears) {
  KeyMode();
  Query.Next();  // no item selected
  Focus();
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->ItemIndex(), 1);  // the last
  H.Key(VK_UP);
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->ItemIndex(), 0);
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Outbound");
  H.Key(VK_DELETE);
  H.RunUntilIdle();
  EXPECT_TRUE(Query.FieldByName("LeiBie")->IsNull());
  EXPECT_EQ(Combo->Text(), "");
  Combo->SetItemIndex(5);
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_TRUE(Combo->KeyValue().IsNull());
}

TEST_F(ComboTest, FreeTextCompletesFromTheItems) {
  TextMode();
  int notInList = 0;
  Combo->OnNotInList = [&](TObject*, const String&, bool&) { ++notInList; };
  Focus();
  Combo->SelectAll();
  H.Type("Sh");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Shanghai");
  EXPECT_EQ(Combo->SelStart(), 2);
  EXPECT_EQ(Combo->SelLength(), 6);
  H.Type("e");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Shenzhen");
  EXPECT_EQ(Combo->ItemIndex(), 1);
  Leave();
  EXPECT_EQ(Query.FieldByName("ChengShi")->AsString(), "Shenzhen");
  EXPECT_EQ(notInList, 0);
  // A text that is no item stays as typed and is reported on commit.
  Focus();
  Combo->SelectAll();
  H.Type("Xian");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Xian");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  Leave();
  EXPECT_EQ(notInList, 1);
  EXPECT_EQ(Query.FieldByName("ChengShi")->AsString(), "Xian");
}

TEST_F(ComboTest, WidestItemWidthIsNeverNarrowerThanTheEdit) {
  Combo->Items()->SetText("A\nA rather long name of a tour route\n");
  Combo->DropDownBox()->SetWidth(-1);
  Focus();
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->ListVisible());
  EXPECT_GT(Combo->PopupList()->Width(), Combo->Width());
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->ListVisible());
  Combo->Items()->SetText("A\nB\n");
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->PopupList()->Width(), Combo->Width());
  // Down moves in the open list; Enter takes it.
  H.Key(VK_DOWN);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->ListVisible());
  EXPECT_EQ(Combo->Text(), "A");
}

}  // namespace

namespace {

// With images the rows of the list are as high as an image when the text is not higher;
// without the image height in use they are as high as the text.
TEST_F(ComboTest, ListRowsWithImagesAreAsHighAsAnImage) {
  KeyMode();
  TImageList images;
  images.SetWidth(16);
  images.SetHeight(24);
  AddColourImages(&images, {clRed, clLime, clBlue});
  Combo->EditImage()->SetImages(&images);
  Combo->EditImage()->SetVisible(true);
  Focus();
  for (bool UseImageHeight : {true, false}) {
    SCOPED_TRACE(UseImageHeight);
    Combo->EditImage()->SetUseImageHeight(UseImageHeight);
    Combo->DropDown();
    H.RunUntilIdle();
    ASSERT_TRUE(Combo->ListVisible());
    TPopupListboxEh* l = Combo->PopupList();
    ASSERT_LT(l->FontTextHeight(), 24);
    EXPECT_EQ(l->ItemHeight(), UseImageHeight ? 24 : l->FontTextHeight());
    Combo->CloseUp(false);
    H.RunUntilIdle();
  }
}

TEST_F(ComboTest, ItemImagesFollowTheItemAndClearEmptiesTheKey) {
  KeyMode();
  TImageList images;
  images.SetWidth(16);
  images.SetHeight(16);
  AddColourImages(&images, {clRed, clLime, clBlue});
  Combo->EditImage()->SetImages(&images);
  Combo->EditImage()->SetVisible(true);
  Combo->SetItemIndex(0);
  EXPECT_EQ(Combo->EditImage()->ImageIndex(), 0);
  Combo->OnGetItemImageIndex = [](TObject*, int Item, int& Image) { Image = Item + 1; };
  Combo->SetItemIndex(1);
  EXPECT_EQ(Combo->EditImage()->ImageIndex(), 2);
  H.RunUntilIdle();
  TRect ir = Combo->ImageRect();
  TPoint o = Combo->ClientToScreen({ir.Left, ir.Top});
  EXPECT_TRUE(AnyPixel(Bounds(o.X, o.Y, ir.Width(), ir.Height()), ColorToRGB(clBlue)));
  EXPECT_EQ(Query.FieldByName("LeiBie")->AsString(), "O");
  Combo->Clear();
  EXPECT_TRUE(Query.FieldByName("LeiBie")->IsNull());
  EXPECT_EQ(Combo->ItemIndex(), -1);
}

}  // namespace

namespace {

// A sizable list that the user resizes with its grip keeps that size: closing it writes its
// row count and width back into DropDownBox, which the next drop-down uses. A list only
// opened and closed leaves DropDownBox alone.
TEST_F(ComboTest, AListResizedWithItsGripKeepsItsSizeInTheDropDownBox) {
  TextMode();
  Combo->Items()->SetText("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\n");
  Combo->DropDownBox()->SetSizable(true);
  Combo->DropDownBox()->SetRows(4);
  Focus();
  Combo->DropDown();
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->ListVisible());
  Combo->CloseUp(false);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->DropDownBox()->Rows(), 4);
  EXPECT_EQ(Combo->DropDownBox()->Width(), 0);
  Combo->DropDown();
  H.RunUntilIdle();
  TPopupListboxEh* l = Combo->PopupList();
  ASSERT_TRUE(l->SizeGrip()->Visible());
  const int w = l->Width(), itemHeight = l->ItemHeight();
  TSizeGripEh* g = l->SizeGrip();
  TPoint from = g->ClientToScreen({g->Width() - 2, g->Height() - 2});
  H.Press(from);
  H.RunUntilIdle();
  H.MoveTo({from.X + 25, from.Y + 2 * itemHeight});
  H.Release({from.X + 25, from.Y + 2 * itemHeight});
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->ListVisible());
  Combo->CloseUp(false);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->DropDownBox()->Rows(), 6);
  EXPECT_EQ(Combo->DropDownBox()->Width(), w + 25);
  Combo->DropDown();
  H.RunUntilIdle();
  EXPECT_EQ(l->RowCount(), 6);
  EXPECT_EQ(l->Width(), w + 25);
  Combo->CloseUp(false);
  H.RunUntilIdle();
}

// OnNotInList hears the text when it is committed while no item matches it, and only then.
TEST_F(ComboTest, OnNotInListHearsATextThatNoItemMatches) {
  TextMode();
  std::vector<String> heard;
  Combo->OnNotInList = [&](TObject*, const String& Text, bool&) { heard.push_back(Text); };
  Focus();
  Combo->SelectAll();
  H.Type("Wuxi");
  H.RunUntilIdle();
  Leave();
  EXPECT_EQ(heard, std::vector<String>{"Wuxi"});
  Focus();
  Combo->SelectAll();
  H.Type("Shenzhen");
  H.RunUntilIdle();
  Leave();
  EXPECT_EQ(heard, std::vector<String>{"Wuxi"});
  EXPECT_EQ(Query.FieldByName("ChengShi")->AsString(), "Shenzhen");
}

}  // namespace

namespace {

// With AutoDrop a typed character opens the list (in either mode) and the typing goes on in
// the edit; the list stands by the edit's edge that DropDownBox.Align names.
TEST_F(ComboTest, AutoDropOpensTheListOnTypingAlignedAsAsked) {
  TextMode();
  Combo->DropDownBox()->SetAutoDrop(true);
  Combo->DropDownBox()->SetWidth(220);
  const struct {
    TDropDownAlign Align;
    int Left;  // relative to the edit's left edge in screen coordinates
  } cases[] = {{daLeft, 0}, {daRight, 150 - 220}, {daCenter, -(220 - 150) / 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Align));
    Combo->DropDownBox()->SetAlign(c.Align);
    Focus();
    Combo->SelectAll();
    H.Type("S");
    H.RunUntilIdle();
    ASSERT_TRUE(Combo->ListVisible());
    EXPECT_EQ(Combo->Text().substr(0, 1), "S");
    TPopupListboxEh* l = Combo->PopupList();
    EXPECT_EQ(l->Width(), 220);
    EXPECT_EQ(l->Left(), Combo->Parent()->ClientToScreen({Combo->Left(), 0}).X + c.Left);
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
    EXPECT_FALSE(Combo->ListVisible());
    Leave();
  }
}

}  // namespace
