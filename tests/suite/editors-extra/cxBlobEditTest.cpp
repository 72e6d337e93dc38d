// The BLOB editor: the short text standing for a large value, the kind that follows the bound
#include <cstring>
// data, and editing a memo in its popup, closed by OK, Cancel or the keys.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "suite/editors-extra/cxBlobEdit.h"
#include "platform/rtl/Format.h"
#include "suite/editors-extra/cxButtons.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

std::unique_ptr<TcxCustomEditProperties> MakeBlob(TcxBlobEditKind Kind, TcxBlobPaintStyle Style) {
  auto P = TcxCustomEditProperties::Create(TcxBlobEditProperties::StaticClass(), nullptr);
  auto* B = static_cast<TcxBlobEditProperties*>(P.get());
  B->SetBlobEditKind(Kind);
  B->SetBlobPaintStyle(Style);
  return P;
}

TEST(BlobEditText, ShortTextByKindAndPaintStyle) {
  const String Long = "   two words\r\n" + String(100, 'x');
  struct Case {
    TcxBlobEditKind Kind;
    TcxBlobPaintStyle Style;
    Variant Value;
    bool Full;
    String Expected;
  } Cases[] = {
      {bekMemo, bpsDefault, Null(), false, "(memo)"},
      {bekMemo, bpsDefault, Variant(String()), false, "(MEMO)"},
      {bekMemo, bpsDefault, Variant(String("abc")), false, "(MEMO)"},
      {bekPict, bpsDefault, Null(), false, "(picture)"},
      {bekPict, bpsDefault, Variant(String("x")), false, "(PICTURE)"},
      {bekBlob, bpsDefault, Variant(String("x")), false, ""},
      {bekMemo, bpsText, Variant(Long), false, "two words  " + String(69, 'x')},
      {bekMemo, bpsText, Variant(Long), true, Long},
      // A memo that opens with an empty line shows its first words, not blanks.
      {bekMemo, bpsText, Variant(String("\r\n\tVisa notes")), false, "Visa notes"},
      {bekMemo, bpsIcon, Variant(String("abc")), false, ""},
  };
  for (const Case& C : Cases) {
    auto P = MakeBlob(C.Kind, C.Style);
    EXPECT_EQ(GetBlobText(C.Value, static_cast<TcxCustomBlobEditProperties*>(P.get()), C.Full), C.Expected)
        << int(C.Kind) << " " << int(C.Style) << " " << VarToStr(C.Value);
  }
  // The cell text of the properties: empty for null, a fixed word for the non-memo kinds.
  auto Ole = MakeBlob(bekOle, bpsIcon);
  EXPECT_EQ(Ole->GetDisplayText(Variant(String("x"))), "OLE");
  EXPECT_EQ(Ole->GetDisplayText(Null()), "");
  auto Raw = MakeBlob(bekBlob, bpsIcon);
  EXPECT_EQ(Raw->GetDisplayText(Variant(String("x"))), "BLOB");
  auto Pict = MakeBlob(bekPict, bpsIcon);
  EXPECT_EQ(Pict->GetDisplayText(Variant(String("x"))), "(PICTURE)");
}

TEST(BlobEditText, KindDecidesTheButtonAndAutoResolvesOnce) {
  auto P = MakeBlob(bekAuto, bpsIcon);
  auto* B = static_cast<TcxBlobEditProperties*>(P.get());
  ASSERT_GT(B->Buttons()->Count(), 0);
  EXPECT_EQ(B->Buttons()->GetItem(0)->Kind(), bkEllipsis);
  B->SetBlobEditKind(bekMemo);
  EXPECT_EQ(B->Buttons()->GetItem(0)->Kind(), bkDown);
  B->SetBlobEditKind(bekOle);
  EXPECT_EQ(B->Buttons()->GetItem(0)->Kind(), bkEllipsis);
  // Without bound data an automatic kind becomes raw bytes, for good.
  B->SetBlobEditKind(bekAuto);
  EXPECT_EQ(B->GetDisplayText(Variant(String("x"))), "BLOB");
  EXPECT_EQ(B->BlobEditKind(), bekBlob);
}

class BlobEditTest : public ::testing::Test, public TControlTest {
public:
  TcxBlobEdit* Edit = nullptr;
  TEdit* Next = nullptr;

  void SetUp() override {
    Edit = new TcxBlobEdit(Form.get());
    Edit->AfterConstruction();
    Edit->Properties()->SetBlobEditKind(bekMemo);
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 200, 21);
    Next = Add<TEdit>(Form.get(), Rect(10, 300, 110, 321));
    ShowForm();
    Edit->SetEditValue(Variant(String("Rome")));
  }
  void TearDown() override {
    if (Edit->PopupWindow() != nullptr && Edit->DroppedDown()) Edit->PopupWindow()->ClosePopup(false);
    H.RunUntilIdle();
  }
  void Open() {
    Edit->SetFocus();
    H.RunUntilIdle();
    H.Key(VK_DOWN, false, false, true);
    H.RunUntilIdle();
    ASSERT_TRUE(Edit->DroppedDown());
    ASSERT_NE(Edit->PopupMemo(), nullptr);
  }
  void TypeInMemo(const String& AText) {
    Edit->PopupMemo()->SetFocus();
    H.RunUntilIdle();
    H.Key(VK_END, false, true);
    H.Type(AText);
    H.RunUntilIdle();
  }
  String Value() { return VarToStr(Edit->GetEditValue()); }
};

TEST_F(BlobEditTest, OkSavesTheMemoAndCancelLeavesTheValue) {
  int Changes = 0, ValueChanges = 0;
  Edit->Properties()->OnChange = [&](TObject*) { ++Changes; };
  Edit->Properties()->OnEditValueChanged = [&](TObject*) { ++ValueChanges; };
  Open();
  EXPECT_EQ(Edit->PopupMemo()->Lines()->Text().substr(0, 4), "Rome");
  TypeInMemo(" and Paris");
  ASSERT_NE(Edit->OkButton(), nullptr);
  H.SaveScreen(::testing::TempDir() + "blobedit.png");
  H.Click(Center(Edit->OkButton()));
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Value().substr(0, 14), "Rome and Paris");
  EXPECT_EQ(Edit->PopupMemo(), nullptr) << "the popup controls go with the popup";
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(ValueChanges, 1);
  EXPECT_TRUE(Edit->EditModified());

  Open();
  TypeInMemo(" and Oslo");
  H.Click(Center(Edit->CancelButton()));
  H.RunUntilIdle();
  EXPECT_EQ(Value().substr(0, 14), "Rome and Paris");
  EXPECT_EQ(Value().find("Oslo"), String::npos);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(ValueChanges, 1);
}

TEST_F(BlobEditTest, KeysInTheMemoCloseAsAskedFor) {
  struct Case {
    const char* Name;
    bool AlwaysSave;
    Word Key;
    bool Ctrl, Alt, WantReturns;
    bool Saved;
  } Cases[] = {
      {"Escape cancels even with AlwaysSaveData", true, VK_ESCAPE, false, false, true, false},
      {"F4 with AlwaysSaveData saves", true, VK_F4, false, false, true, true},
      {"F4 without AlwaysSaveData cancels", false, VK_F4, false, false, true, false},
      {"Alt+Up with AlwaysSaveData saves", true, VK_UP, false, true, true, true},
      {"Alt+Down without AlwaysSaveData cancels", false, VK_DOWN, false, true, true, false},
      {"Ctrl+Enter saves", false, VK_RETURN, true, false, true, true},
      {"Enter saves where the memo takes no returns", false, VK_RETURN, false, false, false, true},
  };
  for (const Case& C : Cases) {
    Edit->SetEditValue(Variant(String("Rome")));
    Edit->Properties()->SetAlwaysSaveData(C.AlwaysSave);
    Edit->Properties()->SetMemoWantReturns(C.WantReturns);
    Open();
    TypeInMemo("X");
    H.Key(C.Key, false, C.Ctrl, C.Alt);
    H.RunUntilIdle();
    EXPECT_FALSE(Edit->DroppedDown()) << C.Name;
    EXPECT_EQ(Value().find('X') != String::npos, C.Saved) << C.Name;
  }
  Edit->Properties()->SetMemoWantReturns(true);
  // Closed by a click elsewhere, the popup keeps a change only with AlwaysSaveData.
  for (const bool AlwaysSave : {false, true}) {
    Edit->SetEditValue(Variant(String("Rome")));
    Edit->Properties()->SetAlwaysSaveData(AlwaysSave);
    Open();
    TypeInMemo("W");
    H.Click(Form->ClientToScreen({Form->ClientWidth() - 5, Form->ClientHeight() - 5}));
    H.RunUntilIdle();
    EXPECT_FALSE(Edit->DroppedDown()) << AlwaysSave;
    EXPECT_EQ(Value().find('W') != String::npos, AlwaysSave);
  }
  // Enter with returns wanted adds a line and leaves the popup open.
  Open();
  TypeInMemo("Y");
  H.Key(VK_RETURN);
  H.Type("Z");
  H.RunUntilIdle();
  EXPECT_TRUE(Edit->DroppedDown());
  EXPECT_GE(Edit->PopupMemo()->Lines()->Count(), 2);
}

// Opening the memo and closing it again without a change writes nothing back: the value keeps
// its text exactly (no line break added) and the editor is not marked modified, whichever way
// the popup is left with AlwaysSaveData on.
TEST_F(BlobEditTest, AnUntouchedMemoPopupLeavesTheValueAlone) {
  int Changes = 0;
  Edit->Properties()->OnChange = [&](TObject*) { ++Changes; };
  Edit->Properties()->SetAlwaysSaveData(true);
  struct Case {
    const char* Name;
    Word Key;  // 0: a click elsewhere
    bool Ctrl;
  } Cases[] = {{"F4", VK_F4, false}, {"Ctrl+Enter", VK_RETURN, true}, {"a click elsewhere", 0, false}};
  for (const Case& C : Cases) {
    Open();
    Edit->PopupMemo()->SetFocus();
    H.RunUntilIdle();
    if (C.Key != 0)
      H.Key(C.Key, false, C.Ctrl);
    else
      H.Click(Form->ClientToScreen({Form->ClientWidth() - 5, Form->ClientHeight() - 5}));
    H.RunUntilIdle();
    EXPECT_FALSE(Edit->DroppedDown()) << C.Name;
    EXPECT_EQ(Value(), "Rome") << C.Name;
    EXPECT_FALSE(Edit->EditModified()) << C.Name;
    EXPECT_EQ(Changes, 0) << C.Name;
  }
  // A memo value that already ends with a line break stays as it is too.
  Edit->SetEditValue(Variant(String("Rome\r\nParis\r\n")));
  Open();
  H.Key(VK_F4);
  H.RunUntilIdle();
  EXPECT_EQ(Value(), "Rome\r\nParis\r\n");
  EXPECT_FALSE(Edit->EditModified());
}

TEST_F(BlobEditTest, ReadOnlyHasOnlyCloseAndOtherKindsOpenNothing) {
  Edit->Properties()->SetReadOnly(true);
  Open();
  EXPECT_EQ(Edit->OkButton(), nullptr);
  ASSERT_NE(Edit->CancelButton(), nullptr);
  EXPECT_EQ(Edit->CancelButton()->Caption(), "&Close");
  H.Click(Center(Edit->CancelButton()));
  H.RunUntilIdle();
  EXPECT_EQ(Value(), "Rome");

  Edit->Properties()->SetReadOnly(false);
  Edit->Properties()->SetBlobEditKind(bekOle);
  int Inits = 0;
  Edit->Properties()->OnInitPopup = [&](TObject*) { ++Inits; };
  Edit->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Inits, 1);
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->PopupMemo(), nullptr);
}

TEST_F(BlobEditTest, ButtonsAreCaptionedAndSizedByTheirText) {
  Open();
  ASSERT_NE(Edit->OkButton(), nullptr);
  EXPECT_EQ(Edit->OkButton()->Caption(), "&OK");
  EXPECT_EQ(Edit->CancelButton()->Caption(), "&Cancel");
  TcxCanvas* C = cxEditMeasureCanvas();
  C->Font()->Assign(Edit->Font());
  // One width for both: the wider caption with room for two more digits.
  const int Wide = std::max(C->TextWidth("&Cancel00"), C->TextWidth("&OK00"));
  EXPECT_EQ(Edit->ButtonWidth(), Wide);
  EXPECT_EQ(Edit->OkButton()->Width(), Wide);
  EXPECT_EQ(Edit->CancelButton()->Width(), Wide);
  EXPECT_EQ(Edit->CancelButton()->Height(), MulDiv(C->TextHeight("Wg"), 20, 13));
  EXPECT_LT(Edit->OkButton()->Left(), Edit->CancelButton()->Left());
  // Every button fits in the popup however narrow it was asked to be.
  EXPECT_GE(Edit->Properties()->PopupMinWidth(), 2 * Wide);
}

// The buttons live in the popup's system panel beside its size grip, not over it nor over the
// memo; the popup shows no close button of its own. The memo settings reach the popup memo.
TEST_F(BlobEditTest, ButtonsSitInTheSystemPanelBesideTheSizeGrip) {
  Edit->Properties()->SetMemoOEMConvert(true);
  Open();
  TcxCustomEditPopupWindow* W = Edit->PopupWindow();
  TcxCustomEditPopupWindowViewInfo* V = W->PopupViewInfo();
  EXPECT_TRUE(Edit->PopupMemo()->Properties()->OEMConvert());
  EXPECT_FALSE(Edit->OkButton()->Enabled()) << "nothing to save yet";
  ASSERT_TRUE(V->SysPanelStyle);
  EXPECT_TRUE(IsRectEmpty(V->CloseButtonRect));
  ASSERT_EQ(V->SizeGripCorner, 3);  // below the editor, growing to the right
  const TRect Grip = V->SizeGripRect, Panel = V->SysPanelRect();
  ASSERT_FALSE(IsRectEmpty(Grip));
  const int BH = Edit->CancelButton()->Height(), Wd = Edit->ButtonWidth();
  EXPECT_EQ(V->MinSysPanelHeight, BH + BH / 3);
  const TRect Cancel = Edit->CancelButton()->BoundsRect(), Ok = Edit->OkButton()->BoundsRect();
  EXPECT_EQ(Cancel.Left, W->Width() - (Wd + BH / 6 + Grip.Width()));
  EXPECT_EQ(Cancel.Top, Grip.Bottom - BH - (V->MinSysPanelHeight - BH) / 2 + 2);
  EXPECT_EQ(Ok.Left, Cancel.Left - BH / 3 - Wd);
  EXPECT_EQ(Ok.Top, Cancel.Top);
  TRect Overlap;
  EXPECT_FALSE(IntersectRect(Overlap, Cancel, Grip));
  EXPECT_GE(Cancel.Top, Panel.Top);
  EXPECT_LE(Cancel.Bottom, Panel.Bottom);
  EXPECT_LE(Edit->PopupMemo()->BoundsRect().Bottom, Panel.Top);
  if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) H.SaveScreen(String(Dir) + "/blob-popup.png");
}

TEST_F(BlobEditTest, IconStyleShowsTheKindAndWhetherThereIsAValue) {
  Edit->Properties()->SetBlobPaintStyle(bpsIcon);
  struct Case {
    TcxBlobEditKind Kind;
    Variant Value;
    int Icon;
  } Cases[] = {
      {bekPict, Null(), 4},        {bekPict, Variant(String()), 4}, {bekPict, Variant(String("x")), 5},
      {bekMemo, Null(), 2},        {bekMemo, Variant(String("a")), 3}, {bekOle, Variant(String("x")), 7},
      {bekBlob, Variant(String("x")), 1},
  };
  for (const Case& C : Cases) {
    Edit->Properties()->SetBlobEditKind(C.Kind);
    Edit->SetEditValue(C.Value);
    H.RunUntilIdle();
    auto* V = dynamic_cast<TcxBlobEditViewInfo*>(Edit->ViewInfo());
    ASSERT_NE(V, nullptr);
    EXPECT_EQ(V->IconIndex, C.Icon) << int(C.Kind) << " " << VarToStr(C.Value);
    EXPECT_EQ(V->IconRect.Width(), cxBlobIconWidth);
    EXPECT_TRUE(V->Text.empty());
  }
  H.SaveScreen(::testing::TempDir() + "blobedit-icon.png");
  // The icon lies in the middle of the editor and is drawn there.
  auto* V = static_cast<TcxBlobEditViewInfo*>(Edit->ViewInfo());
  const TRect Client = V->ClientRect();
  EXPECT_NEAR((V->IconRect.Left + V->IconRect.Right) / 2, (Client.Left + Client.Right) / 2, 1);
  int Ink = 0;
  const std::uint32_t Back = H.Pixel(Edit->ClientToScreen({Client.Left + 1, Client.Top + 1})) & 0xFFFFFF;
  for (int Y = V->IconRect.Top; Y < V->IconRect.Bottom; ++Y)
    for (int X = V->IconRect.Left; X < V->IconRect.Right; ++X)
      if ((H.Pixel(Edit->ClientToScreen({X, Y})) & 0xFFFFFF) != Back) ++Ink;
  EXPECT_GT(Ink, 20);
  // The text style shows the memo's beginning instead.
  Edit->Properties()->SetBlobEditKind(bekMemo);
  Edit->Properties()->SetBlobPaintStyle(bpsText);
  Edit->SetEditValue(Variant(String("Rome")));
  H.RunUntilIdle();
  EXPECT_EQ(static_cast<TcxBlobEditViewInfo*>(Edit->ViewInfo())->IconIndex, -1);
  EXPECT_EQ(static_cast<TcxBlobEditViewInfo*>(Edit->ViewInfo())->Text, "Rome");
}

// The file bytes of a W x H bitmap in one colour.
Variant BitmapValue(int W, int H, TColor Color) {
  TBitmap B(W, H);
  B.Canvas()->Brush()->SetColor(Color);
  B.Canvas()->FillRect(Rect(0, 0, W, H));
  const TBytes Bytes = B.SaveToBytes();
  return Variant(String(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
}

int PictureWidth(const Variant& AValue) {
  TPicture P;
  LoadPictureFromValue(&P, TBitmap::StaticClass(), AValue);
  return P.Width();
}

// A picture editor holding a red 60 x 40 picture, with a clipboard of its own.
class BlobPictureTest : public BlobEditTest {
public:
  void SetUp() override {
    BlobEditTest::SetUp();
    SetClipboard(std::make_unique<TClipboard>());
    Edit->Properties()->SetBlobEditKind(bekPict);
    Edit->SetEditValue(BitmapValue(60, 40, clRed));
  }
  void TearDown() override {
    BlobEditTest::TearDown();
    SetClipboard(nullptr);
  }
  void OpenPicture() {
    Edit->SetFocus();
    H.RunUntilIdle();
    H.Key(VK_DOWN, false, false, true);
    H.RunUntilIdle();
    ASSERT_TRUE(Edit->DroppedDown());
    ASSERT_NE(Edit->PopupImage(), nullptr);
  }
  void PasteInPopup(int W, int H0, TColor Color) {
    TPicture P;
    LoadPictureFromValue(&P, TBitmap::StaticClass(), BitmapValue(W, H0, Color));
    Clipboard()->Assign(&P);
    Edit->PopupImage()->SetFocus();
    H.RunUntilIdle();
    H.Key(VK_INSERT, true);  // Shift+Insert
    H.RunUntilIdle();
  }
};

TEST_F(BlobPictureTest, OkKeepsThePastedPictureCancelAndEscapeDoNot) {
  std::vector<int> Assigned;
  Edit->Properties()->OnAssignPicture = [&](TObject* Sender, TPicture* Picture) {
    EXPECT_EQ(Sender, Edit);
    Assigned.push_back(Picture->Width());
  };
  OpenPicture();
  EXPECT_EQ(Edit->PopupImage()->Picture()->Width(), 60);
  EXPECT_TRUE(Edit->PopupImage()->Properties()->Stretch());
  EXPECT_FALSE(Edit->PopupImage()->Properties()->ShowFocusRect());
  // The popup takes the picture's size (with its margin) above the buttons.
  EXPECT_GE(Edit->PopupImage()->Width(), 60);
  EXPECT_GE(Edit->PopupImage()->Height(), 40);
  ASSERT_NE(Edit->OkButton(), nullptr);
  EXPECT_FALSE(Edit->OkButton()->Enabled()) << "nothing to save yet";
  PasteInPopup(30, 20, clBlue);
  EXPECT_TRUE(Edit->OkButton()->Enabled());
  H.SaveScreen(::testing::TempDir() + "blobedit-picture.png");
  H.Click(Center(Edit->OkButton()));
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(PictureWidth(Edit->GetEditValue()), 30);
  EXPECT_TRUE(Edit->EditModified());
  EXPECT_EQ(Assigned, std::vector<int>{30});
  EXPECT_EQ(Edit->PopupImage(), nullptr) << "the popup controls go with the popup";

  struct Case {
    const char* Name;
    Word Key;
    int Width;
  } Cases[] = {
      {"Cancel button", 0, 30},
      {"Escape", VK_ESCAPE, 30},
      {"Enter saves: a picture takes no returns", VK_RETURN, 12},
  };
  for (const Case& C : Cases) {
    OpenPicture();
    PasteInPopup(12, 12, clGreen);
    if (C.Key == 0)
      H.Click(Center(Edit->CancelButton()));
    else
      H.Key(C.Key);
    H.RunUntilIdle();
    EXPECT_FALSE(Edit->DroppedDown()) << C.Name;
    EXPECT_EQ(PictureWidth(Edit->GetEditValue()), C.Width) << C.Name;
  }
  EXPECT_EQ(Assigned.size(), 2u);
}

TEST_F(BlobPictureTest, PictureSettingsReachThePopupImage) {
  struct Case {
    const char* Name;
    bool ShowPopup, ShowEx, ReadOnly;
    TcxPopupMenuItems Items;
  } Cases[] = {
      {"full menu", true, true, false, TcxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave}},
      {"no Load or Save As", true, false, false, TcxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete}},
      {"no menu at all", false, true, false, TcxPopupMenuItems{}},
      {"read-only", true, true, true, TcxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave}},
  };
  Edit->Properties()->SetPictureFilter("Photos|*.bmp");
  Edit->Properties()->SetPictureGraphicClassName("TJPEGImage");
  EXPECT_EQ(Edit->Properties()->PictureGraphicClass(), TJPEGImage::StaticClass());
  Edit->Properties()->SetPictureGraphicClassName("TNoSuchGraphic");
  EXPECT_EQ(Edit->Properties()->PictureGraphicClass(), TJPEGImage::StaticClass()) << "an unknown name changes nothing";
  Edit->Properties()->SetPictureGraphicClass(TBitmap::StaticClass());
  Edit->Properties()->SetPictureTransparency(gtOpaque);
  for (const Case& C : Cases) {
    Edit->Properties()->SetShowPicturePopup(C.ShowPopup);
    Edit->Properties()->SetShowExPopupItems(C.ShowEx);
    Edit->Properties()->SetReadOnly(C.ReadOnly);
    OpenPicture();
    TcxCustomImageProperties* I = Edit->PopupImage()->Properties();
    EXPECT_TRUE(I->PopupMenuLayout()->MenuItems == C.Items) << C.Name;
    EXPECT_EQ(I->CustomFilter(), "Photos|*.bmp") << C.Name;
    EXPECT_EQ(I->GraphicClass(), TBitmap::StaticClass()) << C.Name;
    EXPECT_EQ(I->GraphicTransparency(), gtOpaque) << C.Name;
    EXPECT_EQ(Edit->OkButton() == nullptr, C.ReadOnly) << C.Name;
    if (C.ReadOnly) {
      EXPECT_EQ(Edit->CancelButton()->Caption(), "&Close");
      PasteInPopup(12, 12, clGreen);
      EXPECT_EQ(Edit->PopupImage()->Picture()->Width(), 60) << "a read-only popup refuses the paste";
    }
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
    EXPECT_FALSE(Edit->DroppedDown()) << C.Name;
    EXPECT_EQ(PictureWidth(Edit->GetEditValue()), 60) << C.Name;
  }
  // A copy of the properties carries every picture setting.
  auto Copy = TcxCustomEditProperties::Create(TcxBlobEditProperties::StaticClass(), nullptr);
  Edit->Properties()->SetPictureAutoSize(false);
  Copy->Assign(Edit->Properties());
  auto* B = static_cast<TcxBlobEditProperties*>(Copy.get());
  EXPECT_EQ(B->PictureFilter(), "Photos|*.bmp");
  EXPECT_FALSE(B->PictureAutoSize());
  EXPECT_EQ(B->PictureTransparency(), gtOpaque);
  EXPECT_TRUE(B->ShowExPopupItems());
  EXPECT_TRUE(B->ShowPicturePopup());
}

}  // namespace

namespace {

// A character handed on to the open popup replaces the memo's text with MemoAutoReplace, and
// is typed into it otherwise; a read-only memo keeps its text.
TEST_F(BlobEditTest, MemoAutoReplaceMakesAHandedOnCharacterTheWholeText) {
  struct Case {
    const char* Name;
    bool AutoReplace;
    bool ReadOnly;
    bool KeepsRome;
    bool HasQ;
  } Cases[] = {
      {"replaced", true, false, false, true},
      {"typed in", false, false, true, true},
      {"read-only", true, true, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Edit->SetEditValue(Variant(String("Rome")));
    Edit->Properties()->SetMemoAutoReplace(C.AutoReplace);
    Edit->Properties()->SetReadOnly(C.ReadOnly);
    Open();
    Edit->PopupMemo()->SetFocus();
    H.RunUntilIdle();
    PostMessage(Edit->PopupWindow()->Handle(), DM_SENDCHARTOPOPUP, WPARAM(U'Q'), 0);
    H.RunUntilIdle();
    const String Shown = Edit->PopupMemo()->Lines()->Text();
    EXPECT_EQ(Shown.find("Rome") != String::npos, C.KeepsRome) << Shown;
    EXPECT_EQ(Shown.find('Q') != String::npos, C.HasQ) << Shown;
    if (C.AutoReplace && !C.ReadOnly) {
      EXPECT_EQ(Shown.substr(0, 1), "Q");
    }
    H.Key(VK_F4);  // AlwaysSaveData: a change is kept
    H.RunUntilIdle();
    EXPECT_FALSE(Edit->DroppedDown());
    EXPECT_EQ(Value().find("Rome") != String::npos, C.KeepsRome) << Value();
    EXPECT_EQ(Value().find('Q') != String::npos, C.HasQ) << Value();
  }
  Edit->Properties()->SetReadOnly(false);
}

}  // namespace

namespace {

// A focused editor whose popup is closed shows the focus by a focus rectangle one pixel
// inside its client area; in the popup's time, or unfocused, there is none.
TEST_F(BlobEditTest, TheFocusedEditorShowsAFocusRectangleWhileThePopupIsClosed) {
  Edit->Properties()->SetBlobPaintStyle(bpsIcon);
  H.RunUntilIdle();
  auto DarkOnTheInnerLeftLine = [&] {
    H.RunUntilIdle();
    const TRect C = Edit->ViewInfo()->ClientRect();
    int Dark = 0;
    for (int Y = C.Top + 1; Y < C.Bottom - 1; ++Y) {
      const std::uint32_t P = H.Pixel(Edit->ClientToScreen({C.Left + 1, Y})) & 0xFFFFFF;
      if ((P & 0xFF) < 0x80 && ((P >> 8) & 0xFF) < 0x80 && ((P >> 16) & 0xFF) < 0x80) ++Dark;
    }
    return Dark;
  };
  Next->SetFocus();
  EXPECT_EQ(DarkOnTheInnerLeftLine(), 0) << "not focused";
  Edit->SetFocus();
  EXPECT_GT(DarkOnTheInnerLeftLine(), 2) << "focused";
  Open();
  Edit->Invalidate();
  EXPECT_EQ(DarkOnTheInnerLeftLine(), 0) << "popup shown";
  Edit->PopupWindow()->ClosePopup(false);
  H.RunUntilIdle();
  EXPECT_TRUE(Edit->Focused());
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_TRUE(static_cast<TcxBlobEditViewInfo*>(Edit->ViewInfo())->ShowFocusRect);
  EXPECT_GT(DarkOnTheInnerLeftLine(), 2) << "popup closed";
  Next->SetFocus();
  EXPECT_EQ(DarkOnTheInnerLeftLine(), 0) << "focus gone";
}

}  // namespace

namespace {

// The popup's memo and buttons look like the rest of the editor's popup: they follow its
// popup look and feel, the memo takes the editor's colour and font, the buttons draw
// themselves (no system painting); a later font or colour change of the editor reaches them
// while the popup is shown.
TEST_F(BlobEditTest, ThePopupControlsTakeTheEditorsLookColourAndFont) {
  Edit->Style()->SetColor(clYellow);
  Edit->Style()->LookAndFeel()->SetKind(lfUltraFlat);
  Edit->Font()->SetSize(11);
  Open();
  TcxPopupMemo* Memo = Edit->PopupMemo();
  ASSERT_NE(Edit->CancelButton(), nullptr);
  ASSERT_NE(Edit->OkButton(), nullptr);
  EXPECT_EQ(Memo->Style()->LookAndFeel()->MasterLookAndFeel(), Edit->PopupLookAndFeel());
  EXPECT_EQ(Memo->Style()->LookAndFeel()->Kind(), lfUltraFlat);
  EXPECT_EQ(Memo->Style()->Color(), clYellow);
  EXPECT_EQ(Memo->Style()->Font()->Size(), 11);
  for (TcxButton* B : {Edit->CancelButton(), Edit->OkButton()}) {
    EXPECT_EQ(B->LookAndFeel()->MasterLookAndFeel(), Edit->PopupLookAndFeel());
    EXPECT_FALSE(B->UseSystemPaint());
    EXPECT_EQ(B->Font()->Size(), 11);
  }
  Edit->Font()->SetSize(13);
  Edit->Style()->SetColor(clAqua);
  H.RunUntilIdle();
  EXPECT_EQ(Memo->Style()->Font()->Size(), 13);
  EXPECT_EQ(Edit->CancelButton()->Font()->Size(), 13);
  EXPECT_EQ(Edit->OkButton()->Font()->Size(), 13);
  EXPECT_EQ(Memo->Style()->Color(), clAqua);
}

}  // namespace

namespace {

// The editor's text is its memo: the whole value of a memo kind (the popup memo's text while
// it is shown), and writing the text writes the value; the other kinds have no text, and
// writing one changes nothing.
TEST_F(BlobEditTest, TheTextOfAMemoKindIsItsWholeValue) {
  Edit->Properties()->SetBlobPaintStyle(bpsText);
  Edit->SetEditValue(Variant(String("Rome\r\nParis")));
  H.RunUntilIdle();
  EXPECT_EQ(Edit->GetEditingText(), "Rome\r\nParis");
  EXPECT_EQ(Edit->Text(), "Rome\r\nParis");
  EXPECT_TRUE(Edit->SetEditingText("Berlin"));
  EXPECT_EQ(Value(), "Berlin");
  Edit->SetText("Lisbon");
  EXPECT_EQ(Value(), "Lisbon");
  // While the popup is shown, the text is the memo's.
  Open();
  EXPECT_TRUE(Edit->SetEditingText("Madrid"));
  EXPECT_EQ(Edit->PopupMemo()->Lines()->Text(), "Madrid");
  EXPECT_EQ(Edit->GetEditingText(), "Madrid");
  EXPECT_EQ(Value(), "Lisbon");
  Edit->PopupWindow()->ClosePopup(false);
  H.RunUntilIdle();
  // A picture kind has no text.
  Edit->Properties()->SetBlobEditKind(bekPict);
  Edit->SetEditValue(Variant(String("bytes")));
  EXPECT_EQ(Edit->GetEditingText(), "");
  EXPECT_FALSE(Edit->SetEditingText("other"));
  EXPECT_EQ(Value(), "bytes");
}

}  // namespace

namespace {

// A change of the settings while the picture popup is shown gives its image the graphic
// class now set, and the popup's focused control is the image.
TEST_F(BlobPictureTest, ASettingsChangeReachesTheShownPopupImage) {
  OpenPicture();
  ASSERT_NE(Edit->PopupImage(), nullptr);
  EXPECT_EQ(Edit->PopupImage()->Properties()->GraphicClass(), TBitmap::StaticClass());
  Edit->Properties()->SetPictureGraphicClassName("TJPEGImage");
  H.RunUntilIdle();
  ASSERT_NE(Edit->PopupImage(), nullptr);
  EXPECT_EQ(Edit->PopupImage()->Properties()->GraphicClass(), TJPEGImage::StaticClass());
}

}  // namespace



namespace {

// The text style shows the memo's beginning on one line, left-aligned and vertically centred
// in the cell, and cuts what does not fit with an end ellipsis, whatever the editor's own
// alignment says.
TEST(BlobEditCell, TheTextStyleCentresOneLineAndEndsItWithAnEllipsis) {
  auto P = MakeBlob(bekMemo, bpsText);
  auto Holder = TcxContainerStyle::Create(P->GetStyleClass(), nullptr, false);
  auto* Style = static_cast<TcxCustomEditStyle*>(Holder.get());
  const TRect Cell = Rect(0, 0, 200, 60);
  TBitmap Bitmap(Cell.Width(), Cell.Height());
  TcxCanvas Canvas(Bitmap.Canvas());
  auto ViewData = P->CreateViewData(Style, true);
  std::unique_ptr<TcxBlobEditViewInfo> Info{CreateAs<TcxBlobEditViewInfo>(P->GetViewInfoClass())};
  ViewData->Calculate(&Canvas, Cell, TPoint{-1, -1}, 0, {}, Info.get(), false);
  ViewData->CalculateValueDependentInfo(
      &Canvas, Variant(String("Rome and Paris and Oslo and Vienna and Prague and Madrid and Lisbon")), Info.get());
  ASSERT_EQ(Info->IconIndex, -1);
  for (const int Flag : {int(cxtfSingleLine), int(cxtfLeft), int(cxtfVCenter), int(cxtfEndEllipsis)})
    EXPECT_NE(Info->TextLayoutFlags & Flag, 0) << Flag;
  EXPECT_EQ(Info->TextLayoutFlags & (cxtfTop | cxtfBottom | cxtfWordBreak), 0);
  // The ink of the text lies around the middle of the cell, not at its top.
  Info->Paint(&Canvas);
  const TRect R = Info->TextRect;
  ASSERT_GT(R.Height(), 40) << "the text has the whole cell";
  const COLORREF Back = ColorToRGB(Info->BackColor);
  int Top = R.Bottom, Bottom = R.Top;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X)
      if (ColorToRGB(Bitmap.Canvas()->Pixels(X, Y)) != Back) {
        Top = std::min(Top, Y);
        Bottom = std::max(Bottom, Y);
      }
  ASSERT_LT(Top, Bottom) << "no text drawn";
  EXPECT_NEAR((Top + Bottom) / 2, (R.Top + R.Bottom) / 2, 4);
}

}  // namespace
