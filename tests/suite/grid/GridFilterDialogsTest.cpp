// The grid view as the filter builder's link, and the dialogs the filter box's
// "Customize..." button and a column drop-down's "(Custom...)" entry open on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "GridFixture.h"
#include "platform/ui/Forms.h"
#include "suite/data/cxDataStorage.h"
#include "suite/editors-extra/cxBlobEdit.h"
#include "suite/editors-extra/cxButtons.h"
#include "suite/editors/cxListBox.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/grid/cxFilterControl.h"
#include "suite/grid/cxFilterControlDialog.h"
#include "suite/grid/cxFilterDialog.h"

namespace {

using gridtest::GridFixture;

enum { dcId, dcName, dcCity, dcPrice };

template <class T>
T* ShownForm() {
  for (int I = 0; I < Screen->FormCount(); ++I)
    if (auto* D = dynamic_cast<T*>(Screen->Forms(I)); D != nullptr && D->Visible()) return D;
  return nullptr;
}

class GridFilterDialogsTest : public GridFixture {
protected:
  void SetUp() override {
    MakeGrid(12);
    View->Filtering()->SetVisible(fvAlways);
    H.RunUntilIdle();
  }
  int Rows() { return View->DataController()->GetRowCount(); }
  void ClickOn(TControl* AControl, TPoint AAt = {-1, -1}) {
    if (AAt.X < 0) AAt = {AControl->Width() / 2, AControl->Height() / 2};
    H.Click(AControl->ClientToScreen(AAt));
    H.RunUntilIdle();
  }
  void ClickCustomize() {
    TcxGridFilterViewInfo* Box = Info()->FilterViewInfo();
    ASSERT_TRUE(Box->IsVisible());
    for (int I = 0; I < Box->ButtonsViewInfo()->Count(); ++I)
      if (auto* Button = dynamic_cast<TcxGridFilterCustomizeButtonViewInfo*>(Box->ButtonsViewInfo()->Items(I))) {
        ASSERT_TRUE(Button->IsVisible());
        H.Advance(1000);
        H.Click(CenterOf(Button->Bounds));
        H.RunUntilIdle();
        return;
      }
    FAIL() << "no Customize button";
  }
  // "(Custom...)" in the column's filter drop-down; AInDialog runs in the dialog it opens.
  void ClickCustomEntry(int AColumn, std::function<void()> AInDialog) {
    TcxGridColumnHeaderViewInfo* Header = Info()->HeaderViewInfo()->FindItem(View->Columns(AColumn));
    ASSERT_NE(Header, nullptr);
    ASSERT_TRUE(Header->GetHasFilterButton());
    H.Advance(1000);
    H.Click(CenterOf(Header->FilterButtonBounds()));
    H.RunUntilIdle();
    TcxGridFilterPopup* Popup = View->Controller()->FilterPopup();
    ASSERT_TRUE(Popup->IsVisible());
    TcxInnerListBox* Inner = Popup->ListBox()->InnerListBox();
    ASSERT_EQ(Popup->ListBox()->Items()->Strings(1), "(Custom...)");
    const TRect R = Inner->ItemRect(1);
    H.Then(std::move(AInDialog));
    H.Click(Inner->ClientToScreen({R.Left + 10, (R.Top + R.Bottom) / 2}));
    H.RunUntilIdle();
  }
};

// The builder is offered the view's filterable items only, in their order: a column whose
// filtering is off, one hidden from the dialogs and one whose editor cannot filter are not
// among them. Every answer of the link is about the item at that position of the offered
// items, while the view itself still counts all its items.
TEST_F(GridFilterDialogsTest, TheViewOffersItsFilterableItemsToTheBuilder) {
  IcxFilterControl* Link = View;
  struct Case {
    const char* What;
    std::function<void()> Change;  // adds to the changes of the cases before
    std::vector<int> Offered;
  };
  const Case Cases[] = {
      {"every column", [] {}, {dcId, dcName, dcCity, dcPrice}},
      {"City's filtering off", [this] { View->Columns(dcCity)->Options().SetFiltering(false); },
       {dcId, dcName, dcPrice}},
      {"Id hidden from the dialogs", [this] { View->Columns(dcId)->SetHidden(true); }, {dcName, dcPrice}},
      {"Name's editor cannot filter", [this] { View->Columns(dcName)->SetPropertiesClassName("TcxBlobEditProperties"); },
       {dcPrice}},
      {"Price's filtering off", [this] { View->Columns(dcPrice)->Options().SetFiltering(false); }, {}},
      {"City's filtering on again", [this] { View->Columns(dcCity)->Options().SetFiltering(true); }, {dcCity}},
  };
  // Once Id is hidden, position 1 is Price and no longer Name: their values differ in type,
  // so an answer about the item at the view's position shows.
  ASSERT_EQ(View->Items(dcName)->DataBinding()->ValueTypeClass(), TcxStringValueType);
  ASSERT_NE(View->Items(dcPrice)->DataBinding()->ValueTypeClass(), TcxStringValueType);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    C.Change();
    EXPECT_EQ(View->ItemCount(), 4);
    const int Count = int(C.Offered.size());
    ASSERT_EQ(Link->ItemCount(), Count);
    for (int I = 0; I < Count; ++I) {
      SCOPED_TRACE(I);
      TcxCustomGridTableItem* Item = View->Items(C.Offered[size_t(I)]);
      EXPECT_EQ(Link->ItemCaption(I), Item->Caption());
      EXPECT_EQ(Link->ItemLinkOf(I), reinterpret_cast<TObject*>(std::intptr_t(Item->ID())));
      // Conditions name their item by its ID alone.
      EXPECT_EQ(Link->ItemFieldName(I), "");
      EXPECT_EQ(Link->ItemProperties(I), Item->GetProperties());
      EXPECT_NE(Link->ItemProperties(I), nullptr);
      EXPECT_EQ(Link->ItemValueType(I), Item->DataBinding()->ValueTypeClass());
      EXPECT_NE(Link->ItemValueType(I), nullptr);
    }
    // Positions outside the offered items answer nothing rather than fail.
    for (int Bad : {-1, Count}) {
      EXPECT_EQ(Link->ItemCaption(Bad), "");
      EXPECT_EQ(Link->ItemLinkOf(Bad), nullptr);
      EXPECT_EQ(Link->ItemFieldName(Bad), "");
      EXPECT_EQ(Link->ItemProperties(Bad), nullptr);
      EXPECT_EQ(Link->ItemValueType(Bad), nullptr);
    }
    EXPECT_EQ(Link->FilterCriteria(), View->DataController()->Filter());
  }
}

// A builder linked straight to the view loads its filter and applies back to it. The
// builder is linked the way the builder dialog links it: as a link target.
TEST_F(GridFilterDialogsTest, ABuilderLinkedToTheViewLoadsAndAppliesItsFilter) {
  View->DataController()->Filter()->AddItem(nullptr, View->Columns(dcCity), fokEqual, Variant(String("Xian")), "Xian");
  View->DataController()->Filter()->SetActive(true);
  auto B = std::make_unique<TcxFilterControl>(Form.get());
  B->AfterConstruction();
  B->SetParent(Form.get());
  IcxFilterLinkTarget* Target = dynamic_cast<IcxFilterLinkTarget*>(B.get());
  ASSERT_NE(Target, nullptr);
  Target->SetLinkComponent(View);
  EXPECT_EQ(B->LinkComponent(), View);
  ASSERT_EQ(B->RowCount(), 2);
  auto* C = dynamic_cast<TcxConditionViewInfo*>(B->Rows(1));
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->ItemCaption(), View->Columns(dcCity)->Caption());
  B->SelectItem(C, dcPrice);
  B->SelectOperator(C, fcoLessEqual);
  C->SetValue(0, Variant(300.0), "300");
  B->ApplyFilter();
  EXPECT_EQ(Rows(), 3);
}

TEST_F(GridFilterDialogsTest, CustomizeButtonOpensTheBuilderOnTheView) {
  bool Checked = false;
  H.Then([&] {
    auto* D = ShownForm<TfmFilterControlDialog>();
    ASSERT_NE(D, nullptr);
    TcxFilterControl* B = D->FilterControl();
    EXPECT_EQ(B->Link(), static_cast<IcxFilterControl*>(View));
    H.RunUntilIdle();
    const TRect R = B->AddConditionRect();
    ClickOn(B, {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    auto* C = dynamic_cast<TcxConditionViewInfo*>(B->FocusedRow());
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->ItemCaption(), View->Columns(dcId)->Caption());
    B->SelectItem(C, dcPrice);
    B->SelectOperator(C, fcoLessEqual);
    C->SetValue(0, Variant(300.0), "300");
    H.RunUntilIdle();
    SavePng("filter-builder-from-box");
    Checked = true;
    ClickOn(D->btOk);
  });
  ClickCustomize();
  EXPECT_TRUE(Checked);
  EXPECT_EQ(ShownForm<TfmFilterControlDialog>(), nullptr);
  EXPECT_EQ(Rows(), 3);
  EXPECT_NE(Info()->FilterViewInfo()->GetText().find("300"), String::npos) << Info()->FilterViewInfo()->GetText();

  // Cancelled, the builder leaves the view's filter as it was.
  H.Then([&] {
    auto* D = ShownForm<TfmFilterControlDialog>();
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->FilterControl()->RowCount(), 2);
    D->FilterControl()->Clear();
    ClickOn(D->btCancel);
  });
  ClickCustomize();
  EXPECT_EQ(Rows(), 3);
}

TEST_F(GridFilterDialogsTest, TheBuilderTellsTheViewItShowsAndItsApplySwitchesTheFilterOn) {
  // A condition the operator switched off with the box's check box.
  View->DataController()->Filter()->AddItem(nullptr, View->Columns(dcPrice), fokLessEqual, Variant(500.0), "500");
  View->DataController()->Filter()->SetActive(false);
  H.RunUntilIdle();
  ASSERT_EQ(Rows(), 12);
  TObject* Shown = nullptr;
  View->OnFilterControlDialogShow = [&](TObject* Sender) { Shown = Sender; };
  bool Checked = false;
  H.Then([&] {
    auto* D = ShownForm<TfmFilterControlDialog>();
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(Shown, D);
    ClickOn(D->btApply);
    // The rows follow while the builder stays open.
    EXPECT_TRUE(View->DataController()->Filter()->Active());
    EXPECT_EQ(Rows(), 5);
    Checked = true;
    ClickOn(D->btCancel);
  });
  ClickCustomize();
  EXPECT_TRUE(Checked);
}

TEST_F(GridFilterDialogsTest, CustomEntryOpensTheCustomFilterOnTheColumn) {
  bool Checked = false;
  ClickCustomEntry(dcCity, [&] {
    auto* D = ShownForm<TcxFilterDialog>();
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->Caption(), "Custom Filter");
    D->SelectOperator(D->cbOperator1, fcoEqual);
    ClickOn(D->ValueEditor1());
    static_cast<TcxCustomTextEdit*>(D->ValueEditor1())->SelectAll();
    H.Type("Lhasa");
    H.RunUntilIdle();
    Checked = true;
    ClickOn(D->btnOK);
  });
  EXPECT_TRUE(Checked);
  EXPECT_EQ(Rows(), 3);
  // The condition is the column's own, so the drop-down finds it again.
  EXPECT_NE(View->DataController()->Filter()->FindItemByItemLink(View->Columns(dcCity)), nullptr);
}

// The custom filter of a column works with the type of that column's values, also when a
// column before it is hidden from the filter dialogs: a text column opens with "like", a
// number column, which has no "like", with "equals".
TEST_F(GridFilterDialogsTest, CustomEntryTakesTheColumnsOwnValueType) {
  View->Columns(dcId)->SetHidden(true);
  H.RunUntilIdle();
  const struct {
    int Column;
    int Operator;
  } Cases[] = {{dcCity, fcoLike}, {dcPrice, fcoEqual}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Column);
    bool Checked = false;
    ClickCustomEntry(C.Column, [&] {
      auto* D = ShownForm<TcxFilterDialog>();
      ASSERT_NE(D, nullptr);
      EXPECT_EQ(D->OperatorCode(D->cbOperator1), C.Operator);
      Checked = true;
      ClickOn(D->btnCancel);
    });
    EXPECT_TRUE(Checked);
  }
  EXPECT_EQ(Rows(), 12);
}

// A filter the custom dialog cannot show (here OR at the top, as made in the builder) is
// opened in the builder from the column too, so OK there keeps what it means.
TEST_F(GridFilterDialogsTest, CustomEntryOpensTheBuilderForAComplexFilter) {
  TcxDataFilterCriteria* F = View->DataController()->Filter();
  F->Root()->SetBoolOperatorKind(fbkOr);
  F->AddItem(nullptr, View->Columns(dcCity), fokEqual, Variant(String("Lhasa")), "Lhasa");
  F->AddItem(nullptr, View->Columns(dcPrice), fokLessEqual, Variant(200.0), "200");
  F->SetActive(true);
  H.RunUntilIdle();
  // Lhasa: tours 3, 7, 11; up to 200: tours 1, 2.
  ASSERT_EQ(Rows(), 5);
  ASSERT_TRUE(IsComplexFilterCriteria(F));
  const String Before = F->FilterText();
  bool Checked = false;
  ClickCustomEntry(dcCity, [&] {
    EXPECT_EQ(ShownForm<TcxFilterDialog>(), nullptr);
    auto* D = ShownForm<TfmFilterControlDialog>();
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->FilterControl()->Root()->BoolOperator(), fbkOr);
    EXPECT_EQ(D->FilterControl()->RowCount(), 3);
    Checked = true;
    ClickOn(D->btOk);
  });
  EXPECT_TRUE(Checked);
  EXPECT_EQ(F->Root()->BoolOperatorKind(), fbkOr);
  EXPECT_EQ(F->FilterText(), Before);
  EXPECT_EQ(Rows(), 5);
}

}  // namespace
