// The BLOB editor: the short text standing for a large value, the kind that follows the bound
// data, and editing a memo in its popup, closed by OK, Cancel or the keys.
#include <gtest/gtest.h>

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

  Open();
  TypeInMemo(" and Oslo");
  H.Click(Center(Edit->CancelButton()));
  H.RunUntilIdle();
  EXPECT_EQ(Value().substr(0, 14), "Rome and Paris");
  EXPECT_EQ(Value().find("Oslo"), String::npos);
}

TEST_F(BlobEditTest, KeysInTheMemoCloseAsAskedFor) {
  struct Case {
    const char* Name;
    bool AlwaysSave;
    Word Key;
    bool Ctrl;
    bool Saved;
  } Cases[] = {
      {"Escape cancels even with AlwaysSaveData", true, VK_ESCAPE, false, false},
      {"F4 with AlwaysSaveData saves", true, VK_F4, false, true},
      {"F4 without AlwaysSaveData cancels", false, VK_F4, false, false},
      {"Ctrl+Enter saves", false, VK_RETURN, true, true},
  };
  for (const Case& C : Cases) {
    Edit->SetEditValue(Variant(String("Rome")));
    Edit->Properties()->SetAlwaysSaveData(C.AlwaysSave);
    Open();
    TypeInMemo("X");
    H.Key(C.Key, false, C.Ctrl);
    H.RunUntilIdle();
    EXPECT_FALSE(Edit->DroppedDown()) << C.Name;
    EXPECT_EQ(Value().find('X') != String::npos, C.Saved) << C.Name;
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

}  // namespace
