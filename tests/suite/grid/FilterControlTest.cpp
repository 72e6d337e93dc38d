// The filter builder against a grid view over a SQLite table of tours: rows built from the
// view's filter, editing the row tree, applying it to the view's data, .flt files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

#include "GridFixture.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Themes.h"
#include "platform/rtl/Streams.h"
#include "suite/data/cxDataStorage.h"
#include "suite/editors-extra/cxBlobEdit.h"
#include "suite/editors/cxDropDownEdit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "suite/grid/cxFilterControl.h"

namespace {

using gridtest::GridFixture;

enum { fcId, fcName, fcCity, fcPrice };

class FilterControlTest : public GridFixture {
protected:
  std::unique_ptr<TcxFilterControl> Builder;

  void SetUp() override {
    MakeGrid(12);
    View->DataController()->Filter()->SetActive(true);
    Builder = MakeBuilder();
  }
  void TearDown() override {
    Builder.reset();
    GridFixture::TearDown();
  }
  std::unique_ptr<TcxFilterControl> MakeBuilder() {
    auto B = std::make_unique<TcxFilterControl>(Form.get());
    B->AfterConstruction();
    B->SetParent(Form.get());
    B->SetLinkComponent(View);
    return B;
  }
  // A new condition on the column, with the operator and one value per text.
  TcxConditionViewInfo* AddCondition(int AColumn, int AOperator, std::initializer_list<Variant> AValues,
                                     TcxCustomRowViewInfo* AGroup = nullptr) {
    Builder->AddCondition(AGroup);
    auto* C = dynamic_cast<TcxConditionViewInfo*>(Builder->FocusedRow());
    EXPECT_NE(C, nullptr);
    Builder->SelectItem(C, AColumn);
    Builder->SelectOperator(C, AOperator);
    int I = 0;
    for (const Variant& V : AValues) {
      while (C->ValueCount() <= I) {
        Builder->SetFocusedRow(C);
        Builder->AddValue();
      }
      C->SetValue(I++, V, V.AsString());
    }
    return C;
  }
  int Rows() { return View->DataController()->GetRowCount(); }
  String TempFile(const char* AName) { return (DatabaseFile.parent_path() / AName).string(); }
  // The position of the column among the items the view offers the builder; -1 when not offered.
  int Offered(int AColumn) {
    IcxFilterControl* Link = View;
    for (int I = 0; I < Link->ItemCount(); ++I)
      if (Link->ItemLinkOf(I) == reinterpret_cast<TObject*>(std::intptr_t(View->Items(AColumn)->ID()))) return I;
    return -1;
  }
  // The captions of the items the view offers the builder, in its order.
  std::vector<String> OfferedCaptions() {
    IcxFilterControl* Link = View;
    std::vector<String> Result;
    for (int I = 0; I < Link->ItemCount(); ++I) Result.push_back(Link->ItemCaption(I));
    return Result;
  }
};

TEST_F(FilterControlTest, EmptyFilterShowsTheRootOnly) {
  ASSERT_EQ(Builder->RowCount(), 1);
  TcxGroupViewInfo* Root = Builder->Root();
  EXPECT_EQ(Root->ButtonText(), "Filter");
  EXPECT_EQ(Root->Caption(), "<root>");
  EXPECT_EQ(Root->BoolOperatorText(), "AND");
  EXPECT_EQ(Builder->FilterDisplayText(), "");
  // "NOT OR" is the fourth group operator.
  Builder->SelectBoolOperator(Root, fbkNotOr);
  EXPECT_EQ(Root->BoolOperatorText(), "NOT OR");
}

TEST_F(FilterControlTest, NewConditionDefaultsFromItsColumn) {
  Builder->AddCondition(nullptr);
  auto* C = dynamic_cast<TcxConditionViewInfo*>(Builder->FocusedRow());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->ButtonText(), "...");
  // The first column, an integer: no like, so the lowest offered operator.
  EXPECT_EQ(C->ItemCaption(), View->Items(fcId)->Caption());
  EXPECT_EQ(C->Operator(), fcoEqual);
  EXPECT_FALSE(cxFilterOperatorIn(fcoLike, C->SupportedOperators()));
  EXPECT_TRUE(cxFilterOperatorIn(fcoInList, C->SupportedOperators()));
  EXPECT_EQ(C->ValueCount(), 1);
  EXPECT_TRUE(C->Values(0).Value.IsNull());
  // A text column starts with "like".
  Builder->SelectItem(C, fcCity);
  EXPECT_EQ(C->Operator(), fcoLike);
  EXPECT_EQ(C->OperatorText(), "like");
  // Without LIKE support in the criteria the text column does not offer it.
  Builder->Criteria()->SetSupportedLike(false);
  Builder->SelectItem(C, fcName);
  EXPECT_FALSE(cxFilterOperatorIn(fcoLike, C->SupportedOperators()));
  EXPECT_EQ(C->Operator(), fcoEqual);
}

TEST_F(FilterControlTest, OperatorChangeKeepsWhatValuesItCan) {
  TcxConditionViewInfo* C = AddCondition(fcPrice, fcoInList, {Variant(100.0), Variant(200.0), Variant(300.0)});
  ASSERT_EQ(C->ValueCount(), 3);
  EXPECT_EQ(C->ValuesSeparator(), ", ");
  Builder->SelectOperator(C, fcoBetween);
  ASSERT_EQ(C->ValueCount(), 2);
  EXPECT_EQ(C->Values(1).Value.AsDouble(), 200.0);
  EXPECT_EQ(C->ValuesSeparator(), "and");
  Builder->SelectOperator(C, fcoEqual);
  ASSERT_EQ(C->ValueCount(), 1);
  EXPECT_EQ(C->Values(0).Value.AsDouble(), 100.0);
  Builder->SelectOperator(C, fcoBlanks);
  ASSERT_EQ(C->ValueCount(), 1);
  EXPECT_TRUE(C->Values(0).Value.IsNull());
  EXPECT_FALSE(C->HasValues());
  // Removing the second of three list values focuses the first; the last one stays.
  Builder->SelectOperator(C, fcoInList);
  Builder->SetFocusedRow(C);
  Builder->AddValue();
  Builder->AddValue();
  ASSERT_EQ(C->ValueCount(), 3);
  Builder->SetFocusedValue(1);
  Builder->RemoveValue();
  EXPECT_EQ(C->ValueCount(), 2);
  EXPECT_EQ(Builder->FocusedValue(), 0);
  Builder->RemoveValue();
  Builder->RemoveValue();
  EXPECT_EQ(C->ValueCount(), 1);
}

TEST_F(FilterControlTest, ApplyFiltersTheViewsRows) {
  ASSERT_EQ(Rows(), 12);
  // Cities cycle Xian, Guilin, Lhasa, Beijing from the first tour: Xian are tours 1, 5, 9.
  AddCondition(fcCity, fcoEqual, {Variant(String("Xian"))});
  Builder->ApplyFilter();
  EXPECT_EQ(Rows(), 3);
  SavePng("filter-applied");
  EXPECT_EQ(Builder->FilterDisplayText(), "(" + View->Items(fcCity)->Caption() + " = Xian)");

  // OR with a price range given high to low: stored low to high.
  Builder->SelectBoolOperator(Builder->Root(), fbkOr);
  TcxConditionViewInfo* Range = AddCondition(fcPrice, fcoBetween, {Variant(500.0), Variant(200.0)});
  (void)Range;
  Builder->ApplyFilter();
  // Prices 200..500 are tours 2..5; tour 5 is also in Xian; with 1 and 9: 2, 3, 4, 5, 1, 9.
  EXPECT_EQ(Rows(), 6);
  TcxFilterCriteriaItemList* LinkRoot = View->DataController()->Filter()->Root();
  ASSERT_EQ(LinkRoot->GetCount(), 2);
  EXPECT_EQ(LinkRoot->BoolOperatorKind(), fbkOr);
  auto* Item = static_cast<TcxFilterCriteriaItem*>(LinkRoot->GetItem(1));
  EXPECT_EQ(Item->OperatorKind(), fokBetween);
  ASSERT_TRUE(Item->Value().IsArray());
  EXPECT_EQ(Item->Value()[0].AsDouble(), 200.0);
  EXPECT_EQ(Item->Value()[1].AsDouble(), 500.0);
  EXPECT_EQ(Item->DisplayValue(), "200;500");

  // Applying again gives the same; the rows were rebuilt from the view's filter.
  const String Text = View->DataController()->Filter()->FilterCaption();
  Builder->ApplyFilter();
  EXPECT_EQ(View->DataController()->Filter()->FilterCaption(), Text);
  EXPECT_EQ(Rows(), 6);
  ASSERT_EQ(Builder->RowCount(), 3);
  auto* Rebuilt = dynamic_cast<TcxConditionViewInfo*>(Builder->Rows(2));
  ASSERT_NE(Rebuilt, nullptr);
  EXPECT_EQ(Rebuilt->Operator(), fcoBetween);
  EXPECT_EQ(Rebuilt->Values(0).DisplayText, "200");
  EXPECT_EQ(Rebuilt->Values(1).DisplayText, "500");
}

TEST_F(FilterControlTest, ApplyHandlerChangesAreShownAfterwards) {
  AddCondition(fcCity, fcoEqual, {Variant(String("Xian"))});
  Builder->OnApplyFilter = [&](TObject*) {
    TcxFilterCriteria* F = View->DataController()->Filter();
    F->AddItem(F->Root(), F->Root()->GetCount() > 0
                              ? static_cast<TcxFilterCriteriaItem*>(F->Root()->GetItem(0))->ItemLink()
                              : nullptr,
               fokNotEqual, Variant(String("Guilin")), "Guilin");
  };
  Builder->ApplyFilter();
  ASSERT_EQ(Builder->RowCount(), 3);
  auto* Added = dynamic_cast<TcxConditionViewInfo*>(Builder->Rows(2));
  ASSERT_NE(Added, nullptr);
  EXPECT_EQ(Added->Operator(), fcoNotEqual);
  EXPECT_EQ(Added->Values(0).DisplayText, "Guilin");
}

TEST_F(FilterControlTest, RemovingTheOnlyConditionRemovesItsGroups) {
  AddCondition(fcId, fcoEqual, {Variant(1)});
  Builder->AddGroup();  // group under the root, with a condition
  auto* Inner = dynamic_cast<TcxConditionViewInfo*>(Builder->FocusedRow());
  ASSERT_NE(Inner, nullptr);
  TcxGroupViewInfo* Outer = Inner->Parent();
  Builder->AddGroup();  // nested group inside the first
  auto* Deep = dynamic_cast<TcxConditionViewInfo*>(Builder->FocusedRow());
  ASSERT_NE(Deep, nullptr);
  EXPECT_EQ(Deep->Level(), 3);
  // Leave the nested group as the outer group's only child.
  Builder->SetFocusedRow(Inner);
  Builder->RemoveRow();
  ASSERT_EQ(Outer->RowCount(), 1);
  EXPECT_EQ(Builder->RowCount(), 5);  // root, condition, outer, nested, deep
  Builder->SetFocusedRow(Deep);
  Builder->RemoveRow();
  EXPECT_EQ(Builder->RowCount(), 2);
  EXPECT_EQ(Builder->Root()->RowCount(), 1);
  EXPECT_EQ(Builder->FocusedRow(), Builder->Rows(1));
  // The root stays.
  Builder->SetFocusedRow(Builder->Root());
  Builder->RemoveRow();
  EXPECT_EQ(Builder->RowCount(), 2);
}

TEST_F(FilterControlTest, FilterFileRoundTrip) {
  AddCondition(fcCity, fcoInList, {Variant(String("Xian")), Variant(String("Lhasa"))});
  Builder->AddGroup();
  auto* G = dynamic_cast<TcxConditionViewInfo*>(Builder->FocusedRow());
  ASSERT_NE(G, nullptr);
  Builder->SelectBoolOperator(G->Parent(), fbkNotAnd);
  Builder->SelectItem(G, fcPrice);
  Builder->SelectOperator(G, fcoGreater);
  G->SetValue(0, Variant(800.0), "800");
  const String Expression = Builder->FilterExpressionText();
  const String Caption = Builder->FilterDisplayText();
  const String File = TempFile("tours.flt");
  Builder->SaveToFile(File);

  auto Other = MakeBuilder();
  Other->LoadFromFile(File);
  EXPECT_EQ(Other->RowCount(), Builder->RowCount());
  EXPECT_EQ(Other->FilterExpressionText(), Expression);
  // The items too: the display text names them by their captions.
  EXPECT_EQ(Other->FilterDisplayText(), Caption);
  EXPECT_NE(Caption.find(View->Items(fcPrice)->Caption()), String::npos);
  auto* Group = dynamic_cast<TcxGroupViewInfo*>(Other->Rows(2));
  ASSERT_NE(Group, nullptr);
  EXPECT_EQ(Group->BoolOperator(), fbkNotAnd);
  Other->ApplyFilter();
  // Xian or Lhasa (1, 3, 5, 7, 9, 11) and not above 800: 1, 3, 5, 7.
  EXPECT_EQ(Rows(), 4);
  std::remove(File.c_str());
}

TEST_F(FilterControlTest, BadFilterFilesFailClearlyAndChangeNothing) {
  AddCondition(fcId, fcoEqual, {Variant(3)});
  Builder->BuildCriteria();
  const String Before = Builder->FilterExpressionText();
  const String BeforeCaption = Builder->FilterDisplayText();
  TMemoryStream Good;
  Builder->SaveToStream(&Good);

  // A stream that cannot be read reports its read error; a filter that reads but names what
  // the builder cannot show reports that the filter cannot be built.
  const String ReadError = "Stream read error", CannotBuild = "Can't build filter from source";
  struct Case { const char* Name; std::string Bytes; String Message; };
  std::string Whole(static_cast<const char*>(Good.Memory()), size_t(Good.Size()));
  // An item link no column has.
  // A file of one condition, written by another builder's criteria.
  auto OneCondition = [this](TObject* ALink, TcxFilterOperatorKind AKind, const Variant& AValue) {
    auto Stray = MakeBuilder();
    TcxFilterControlCriteria* C = Stray->Criteria();
    C->AddItem(C->Root(), ALink, AKind, AValue, "1;2");
    TMemoryStream Stream;
    C->WriteData(&Stream);
    return std::string(static_cast<const char*>(Stream.Memory()), size_t(Stream.Size()));
  };
  auto Array = [](std::initializer_list<Variant> AItems) {
    Variant V = VarArrayCreate({0, int(AItems.size()) - 1}, varVariant);
    int I = 0;
    for (const Variant& Item : AItems) V.PutElement(I++, Item);
    return V;
  };
  TObject* IdLink = static_cast<TcxFilterCriteriaItem*>(Builder->Criteria()->Root()->GetItem(0))->ItemLink();
  const Case Cases[] = {
      {"truncated", Whole.substr(0, Whole.size() / 2), ReadError},
      {"empty", "", ReadError},
      {"garbage", std::string("\x07\x00\x00\x00not a filter at all", 23), ReadError},
      {"unknown item", OneCondition(reinterpret_cast<TObject*>(std::intptr_t(9999)), fokEqual, Variant(1)),
       CannotBuild},
      // A row holds one value per slot: arrays only where a range or a list has its values.
      {"array for one value", OneCondition(IdLink, fokLess, Array({Variant(1), Variant(2)})), CannotBuild},
      {"condition over several fields", OneCondition(IdLink, fokEqual, Array({Variant(1), Variant(2)})),
       CannotBuild},
      {"range of three", OneCondition(IdLink, fokBetween, Array({Variant(1), Variant(2), Variant(3)})),
       CannotBuild},
      {"array in a list", OneCondition(IdLink, fokInList, Array({Variant(1), Array({Variant(2), Variant(3)})})),
       CannotBuild},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    const String File = TempFile("bad.flt");
    std::ofstream(File, std::ios::binary).write(K.Bytes.data(), std::streamsize(K.Bytes.size()));
    try {
      Builder->LoadFromFile(File);
      ADD_FAILURE() << "loaded";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), K.Message);
      EXPECT_EQ(dynamic_cast<const EcxFilterControlError*>(&E) != nullptr, K.Message == CannotBuild);
    }
    EXPECT_EQ(Builder->FilterExpressionText(), Before);
    EXPECT_EQ(Builder->FilterDisplayText(), BeforeCaption);
    EXPECT_EQ(Builder->RowCount(), 2);
    std::remove(File.c_str());
  }
  // A missing file names itself.
  try {
    Builder->LoadFromFile(TempFile("missing.flt"));
    ADD_FAILURE() << "loaded";
  } catch (const Exception& E) {
    EXPECT_NE(E.Message().find("missing.flt"), String::npos);
  }
  // Without a link nothing can be loaded.
  Builder->SetLinkComponent(nullptr);
  Good.SetPosition(0);
  EXPECT_THROW(Builder->LoadFromStream(&Good), EcxFilterControlError);
  EXPECT_EQ(Builder->RowCount(), 1);
}

TEST_F(FilterControlTest, IncompleteRowsKeepThePreviousCriteria) {
  AddCondition(fcId, fcoEqual, {Variant(2)});
  Builder->ApplyFilter();
  EXPECT_EQ(Rows(), 1);
  auto* C = AddCondition(fcId, fcoEqual, {Variant(3)});
  Builder->SelectOperator(C, fcoNone);  // no operator text: incomplete
  EXPECT_FALSE(C->IsComplete());
  Builder->ApplyFilter();
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(View->DataController()->Filter()->Root()->GetCount(), 1);
}

}  // namespace

namespace {

// The builder beside the grid, worked with the mouse and the keyboard.
class FilterControlUserTest : public FilterControlTest {
protected:
  void SetUp() override {
    FilterControlTest::SetUp();
    Form->SetBounds(50, 50, 940, 300);
    Builder->SetBounds(400, 10, 530, 280);
    SetActiveWindow(Form->Handle());
    H.RunUntilIdle();
    Builder->SetFocus();
    H.RunUntilIdle();
  }
  void ClickAt(const TRect& R) {
    H.Click(Builder->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}));
    H.RunUntilIdle();
  }
  void Press(Word AKey, int ATimes = 1) {
    for (int I = 0; I < ATimes; ++I) H.Key(AKey);
    H.RunUntilIdle();
  }
  void SaveBuilderPng(const char* AName) {
    if (const char* Dir = std::getenv("GRID_PNG_DIR")) H.SaveScreen(String(Dir) + "/" + AName + ".png");
  }
};

TEST_F(FilterControlUserTest, BuildAConditionByClickingAndTyping) {
  ClickAt(Builder->AddConditionRect());
  ASSERT_EQ(Builder->Root()->RowCount(), 1);
  auto* C = dynamic_cast<TcxConditionViewInfo*>(Builder->FocusedRow());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(Builder->FocusInfo().HitTest, fhtItem);

  // The item word opens the list of columns; two down from "Id" is "City".
  ClickAt(C->ItemRect());
  ASSERT_EQ(Builder->DropDownState(), fddItemList);
  Press(VK_DOWN, 2);
  Press(VK_RETURN);
  EXPECT_EQ(Builder->DropDownState(), fddNone);
  EXPECT_EQ(C->ItemCaption(), View->Items(fcCity)->Caption());
  EXPECT_EQ(C->Operator(), fcoLike);
  EXPECT_EQ(Builder->FocusInfo().HitTest, fhtOperator);

  // Enter on the operator opens its list; "equals" is six above "like".
  Press(VK_RETURN);
  ASSERT_EQ(Builder->DropDownState(), fddOperatorList);
  Press(VK_UP, 6);
  Press(VK_RETURN);
  EXPECT_EQ(C->Operator(), fcoEqual);
  EXPECT_EQ(Builder->FocusInfo().HitTest, fhtValue);

  // Typing on the focused value edits it; Enter keeps the text.
  H.Type("Xian");
  H.RunUntilIdle();
  ASSERT_NE(Builder->ValueEditor(), nullptr);
  Press(VK_RETURN);
  EXPECT_EQ(Builder->ValueEditor(), nullptr);
  EXPECT_EQ(C->Values(0).Value.AsString(), "Xian");
  SaveBuilderPng("filter-builder");

  Builder->ApplyFilter();
  EXPECT_EQ(Rows(), 3);
}

TEST_F(FilterControlUserTest, EscDropsTheTypedValue) {
  TcxConditionViewInfo* C = AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  ClickAt(C->Values(0).Rect);
  ASSERT_NE(Builder->ValueEditor(), nullptr);
  H.Type("zzz");
  Press(VK_ESCAPE);
  EXPECT_EQ(Builder->ValueEditor(), nullptr);
  EXPECT_EQ(C->Values(0).Value.AsString(), "Tour 1");
}

TEST_F(FilterControlUserTest, KeysMoveAndEditTheTree) {
  TcxConditionViewInfo* C = AddCondition(fcPrice, fcoInList, {Variant(100.0), Variant(200.0), Variant(300.0)});
  // Down on the last row reaches the add-condition button; Enter there adds a condition.
  Builder->SetFocusedPart(C, fhtItem);
  Press(VK_DOWN);
  EXPECT_EQ(Builder->FocusInfo().HitTest, fhtAddCondition);
  Press(VK_RETURN);
  ASSERT_EQ(Builder->Root()->RowCount(), 2);
  EXPECT_EQ(Builder->FocusInfo().HitTest, fhtItem);
  EXPECT_NE(Builder->FocusedRow(), C);
  // Ctrl+Delete on the second of three values removes it and focuses the first.
  Builder->SetFocusedPart(C, fhtValue, 1);
  H.Key(VK_DELETE, false, true);
  H.RunUntilIdle();
  ASSERT_EQ(C->ValueCount(), 2);
  EXPECT_EQ(Builder->FocusedValue(), 0);
  EXPECT_EQ(C->Values(1).Value.AsDouble(), 300.0);
  // Right walks item, operator, the values, then the "+" button.
  Builder->SetFocusedPart(C, fhtItem);
  const Byte Expected[] = {fhtOperator, fhtValue, fhtValue, fhtAddValue};
  for (Byte Part : Expected) {
    Press(VK_RIGHT);
    EXPECT_EQ(Builder->FocusInfo().HitTest, Part);
  }
  Press(VK_RETURN);  // "+" adds a value
  EXPECT_EQ(C->ValueCount(), 3);
  // Ctrl+Delete on a condition's item removes the row.
  Builder->SetFocusedPart(C, fhtItem);
  H.Key(VK_DELETE, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Builder->Root()->RowCount(), 1);
}

TEST_F(FilterControlUserTest, LayoutOfRows) {
  TcxConditionViewInfo* C = AddCondition(fcPrice, fcoInList, {Variant(100.0), Variant(200.0), Variant(300.0)});
  Builder->AddGroup();
  H.RunUntilIdle();
  // The root button reads "Filter" and is wider than the "..." of the others.
  EXPECT_GT(Builder->Root()->ButtonRect().Width(), C->ButtonRect().Width());
  // Words follow each other left to right on the row, values in order, then "+".
  EXPECT_LT(C->ButtonRect().Right, C->ItemRect().Left);
  EXPECT_LT(C->ItemRect().Right, C->OperatorRect().Left);
  EXPECT_LT(C->OperatorRect().Right, C->Values(0).Rect.Left);
  EXPECT_LT(C->Values(0).Rect.Right, C->Values(1).Rect.Left);
  EXPECT_LT(C->Values(2).Rect.Right, C->AddValueRect().Left);
  // Rows are one row height apart, indented by level.
  auto* Group = dynamic_cast<TcxGroupViewInfo*>(Builder->Rows(2));
  ASSERT_NE(Group, nullptr);
  auto* Inner = Builder->Rows(3);
  EXPECT_EQ(Inner->RowRect().Top - Group->RowRect().Top, Builder->RowHeight());
  EXPECT_EQ(Inner->Indent(), 2 * Builder->RowHeight());
  // Hit tests find each part.
  struct Case { TRect R; Byte Part; };
  const Case Cases[] = {{C->ButtonRect(), fhtButton},    {C->ItemRect(), fhtItem},
                        {C->OperatorRect(), fhtOperator}, {C->Values(1).Rect, fhtValue},
                        {C->AddValueRect(), fhtAddValue}, {Group->BoolOperatorRect(), fhtBoolOperator},
                        {Builder->AddConditionRect(), fhtAddCondition}};
  for (const Case& K : Cases) {
    TcxFilterControlHitTestInfo Info = Builder->HitTestAt({(K.R.Left + K.R.Right) / 2, (K.R.Top + K.R.Bottom) / 2});
    EXPECT_EQ(Info.HitTest, K.Part);
  }
  EXPECT_EQ(Builder->HitTestAt({(C->Values(1).Rect.Left + C->Values(1).Rect.Right) / 2, C->Values(1).Rect.Top + 2})
                .ValueIndex,
            1);
  SaveBuilderPng("filter-builder-layout");
}

}  // namespace

#include "platform/rtl/DialogService.h"
#include "platform/ui/StdCtrls.h"
#include "suite/grid/cxFilterControlDialog.h"

namespace {

TfmFilterControlDialog* ShownBuilderDialog() {
  for (int I = 0; I < Screen->FormCount(); ++I)
    if (auto* D = dynamic_cast<TfmFilterControlDialog*>(Screen->Forms(I)); D != nullptr && D->Visible()) return D;
  return nullptr;
}

class FilterDialogTest : public FilterControlTest {
protected:
  void ClickOn(TControl* AControl, TPoint AAt = {-1, -1}) {
    if (AAt.X < 0) AAt = {AControl->Width() / 2, AControl->Height() / 2};
    H.Click(AControl->ClientToScreen(AAt));
    H.RunUntilIdle();
  }
  // A condition added with the builder's own "add condition" place; the row then focused.
  TcxConditionViewInfo* ClickAddCondition(TcxFilterControl* B) {
    H.RunUntilIdle();
    const TRect R = B->AddConditionRect();
    ClickOn(B, {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    return dynamic_cast<TcxConditionViewInfo*>(B->FocusedRow());
  }
};

TEST_F(FilterDialogTest, ApplyThenCancelKeepsTheAppliedFilterAndSaveWritesAFile) {
  TScriptedDialogService Answers;
  const String File = TempFile("dialog.flt");
  Answers.AnswerFile(true, {File});
  int Applied = 0;
  bool Checked = false;
  H.Then([&] {
    TfmFilterControlDialog* D = ShownBuilderDialog();
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->Caption(), "Filter builder - [untitled.flt]");
    EXPECT_EQ(D->btSave->Caption(), "&Save As...");
    TcxFilterControl* B = D->FilterControl();
    auto* C = ClickAddCondition(B);
    ASSERT_NE(C, nullptr);
    B->SelectItem(C, fcPrice);
    B->SelectOperator(C, fcoLessEqual);
    C->SetValue(0, Variant(300.0), "300");
    ClickOn(D->btApply);
    EXPECT_EQ(Rows(), 3);
    ClickOn(D->btSave);
    EXPECT_EQ(D->Caption(), "Filter builder - [" + File + "]");
    Checked = true;
    ClickOn(D->btCancel);
  });
  EXPECT_FALSE(ExecuteFilterControlDialog(View, nullptr, clDefault, "", nullptr,
                                          [&](TObject*) { ++Applied; }));
  EXPECT_TRUE(Checked);
  EXPECT_EQ(Applied, 1);
  EXPECT_EQ(Rows(), 3);
  EXPECT_TRUE(std::filesystem::exists(File));
  EXPECT_EQ(Answers.Pending(), 0u);

  // Opening the saved file in a new dialog and pressing OK applies it again; Esc would cancel.
  View->DataController()->Filter()->Clear();
  EXPECT_EQ(Rows(), 12);
  Answers.AnswerFile(true, {File});
  H.Then([&] {
    TfmFilterControlDialog* D = ShownBuilderDialog();
    ASSERT_NE(D, nullptr);
    ClickOn(D->btOpen);
    EXPECT_EQ(D->FilterControl()->RowCount(), 2);
    ClickOn(D->btOk);
  });
  EXPECT_TRUE(ExecuteFilterControlDialog(View));
  EXPECT_EQ(Rows(), 3);

  H.Then([&] {
    TfmFilterControlDialog* D = ShownBuilderDialog();
    ASSERT_NE(D, nullptr);
    D->FilterControl()->SetFocus();
    H.RunUntilIdle();
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
  });
  EXPECT_FALSE(ExecuteFilterControlDialog(View));
  std::remove(File.c_str());
}

}  // namespace

#include "suite/editors-extra/cxButtons.h"
#include "suite/editors-extra/cxRadioGroup.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/grid/cxFilterDialog.h"

#include <any>
#include <functional>

#include "platform/rtl/PublishedMethods.h"

namespace {

TcxFilterDialog* ShownCustomDialog() {
  for (int I = 0; I < Screen->FormCount(); ++I)
    if (auto* D = dynamic_cast<TcxFilterDialog*>(Screen->Forms(I)); D != nullptr && D->Visible()) return D;
  return nullptr;
}

class CustomFilterDialogTest : public FilterDialogTest {
protected:
  std::unique_ptr<TcxCustomEditProperties> TextProperties =
      TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
  TcxFilterCriteria* Filter() { return View->DataController()->Filter(); }
  TObject* ColumnLink(int AColumn) { return View->DataController()->GetItem(AColumn); }
  TcxValueTypeClass TypeOf(int AColumn) { return View->DataController()->GetItemValueTypeClass(AColumn); }
  bool Run(int AColumn, const std::function<void(TcxFilterDialog*)>& AUser) {
    H.Then([&] {
      TcxFilterDialog* D = ShownCustomDialog();
      ASSERT_NE(D, nullptr);
      AUser(D);
    });
    return ExecuteFilterDialog(Filter(), ColumnLink(AColumn), TextProperties.get(), View->Items(AColumn)->Caption(),
                               TypeOf(AColumn));
  }
  void TypeInto(TcxCustomEdit* AEdit, const String& AText) {
    ClickOn(AEdit);
    static_cast<TcxCustomTextEdit*>(AEdit)->SelectAll();
    H.Type(AText);
    H.RunUntilIdle();
  }
};

TEST_F(CustomFilterDialogTest, TwoConditionsOnOneColumnRoundTrip) {
  EXPECT_TRUE(Run(fcId, [&](TcxFilterDialog* D) {
    EXPECT_EQ(D->Caption(), "Custom Filter");
    // An integer column opens with "equals" and no wildcard hints.
    EXPECT_EQ(D->OperatorCode(D->cbOperator1), fcoEqual);
    EXPECT_FALSE(D->lblSingle->Visible());
    TypeInto(D->ValueEditor1(), "5");
    D->SelectOperator(D->cbOperator2, fcoEqual);
    TypeInto(D->ValueEditor2(), "7");
    ClickOn(D->rbOr);
    ClickOn(D->btnOK);
  }));
  EXPECT_EQ(Rows(), 2);
  ASSERT_EQ(Filter()->Root()->GetCount(), 1);
  auto* List = dynamic_cast<TcxFilterCriteriaItemList*>(Filter()->Root()->GetItem(0));
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->BoolOperatorKind(), fbkOr);
  EXPECT_FALSE(IsComplexFilterCriteria(Filter()));

  // Reopened, it shows both conditions with OR; OK writes them back the same.
  const String Before = Filter()->FilterText();
  EXPECT_TRUE(Run(fcId, [&](TcxFilterDialog* D) {
    EXPECT_EQ(D->OperatorCode(D->cbOperator2), fcoEqual);
    EXPECT_TRUE(D->rbOr->Checked());
    EXPECT_EQ(D->ValueEditor2()->EditValue().AsString(), "7");
    ClickOn(D->btnOK);
  }));
  EXPECT_EQ(Filter()->FilterText(), Before);
}

TEST_F(CustomFilterDialogTest, TextColumnLikeBlankAndCancel) {
  // A string column opens with "like" and the hints, which name the criteria's wildcards.
  EXPECT_FALSE(Run(fcCity, [&](TcxFilterDialog* D) {
    EXPECT_EQ(D->OperatorCode(D->cbOperator1), fcoLike);
    EXPECT_TRUE(D->lblSingle->Visible());
    EXPECT_EQ(D->lblSingle->Caption(), "Use _ to represent any single character");
    EXPECT_EQ(D->lblSeries->Caption(), "Use % to represent any series of characters");
    // With "like" the editor accepts the wildcards as extra characters; the second editor,
    // without an operator, does not.
    auto Accepts = [](TcxCustomEdit* AEdit, char ACh) {
      return static_cast<TcxCustomTextEditProperties*>(AEdit->Properties())->AllowedChars()[size_t(ACh)];
    };
    EXPECT_TRUE(Accepts(D->ValueEditor1(), '%'));
    EXPECT_TRUE(Accepts(D->ValueEditor1(), '_'));
    EXPECT_FALSE(Accepts(D->ValueEditor2(), '%'));
    TypeInto(D->ValueEditor1(), "X%_");
    // Switching to "equals" takes the wildcards out of the text and hides the hints.
    D->SelectOperator(D->cbOperator1, fcoEqual);
    H.RunUntilIdle();
    EXPECT_EQ(D->ValueEditor1()->EditValue().AsString(), "X");
    EXPECT_FALSE(Accepts(D->ValueEditor1(), '%'));
    EXPECT_FALSE(Accepts(D->ValueEditor1(), '_'));
    EXPECT_FALSE(D->lblSingle->Visible());
    // Choosing "not like" for the second condition lets its editor take them.
    D->SelectOperator(D->cbOperator2, fcoNotLike);
    H.RunUntilIdle();
    EXPECT_TRUE(Accepts(D->ValueEditor2(), '_'));
    EXPECT_TRUE(D->lblSingle->Visible());
    // Stepping the first list with the keys back to "like" gives its editor the wildcards
    // again: the list's item change runs its handler.
    D->cbOperator1->SetFocus();
    H.RunUntilIdle();
    for (int Code = fcoEqual; Code < fcoLike; ++Code) H.Key(VK_DOWN);
    H.RunUntilIdle();
    ASSERT_EQ(D->OperatorCode(D->cbOperator1), fcoLike);
    EXPECT_TRUE(Accepts(D->ValueEditor1(), '%'));
    ClickOn(D->btnCancel);
  }));
  EXPECT_TRUE(Filter()->IsEmpty());
  // "is blank" is stored as equals Null with the text "blank".
  EXPECT_TRUE(Run(fcCity, [&](TcxFilterDialog* D) {
    D->SelectOperator(D->cbOperator1, fcoBlanks);
    ClickOn(D->btnOK);
  }));
  ASSERT_EQ(Filter()->Root()->GetCount(), 1);
  auto* Item = static_cast<TcxFilterCriteriaItem*>(Filter()->Root()->GetItem(0));
  EXPECT_EQ(Item->OperatorKind(), fokEqual);
  EXPECT_TRUE(Item->Value().IsNull());
  EXPECT_EQ(Item->DisplayValue(), "blank");
}

TEST_F(CustomFilterDialogTest, ComplexFilters) {
  TcxFilterCriteria* F = Filter();
  // Conditions on two columns are simple.
  F->AddItem(F->Root(), ColumnLink(fcId), fokEqual, Variant(1), "1");
  F->AddItem(F->Root(), ColumnLink(fcCity), fokLike, Variant(String("X%")), "X%");
  EXPECT_FALSE(IsComplexFilterCriteria(F));
  // A second root condition on the same column is not.
  F->AddItem(F->Root(), ColumnLink(fcId), fokEqual, Variant(2), "2");
  EXPECT_TRUE(IsComplexFilterCriteria(F));
  F->Clear();
  F->AddItem(F->Root(), ColumnLink(fcPrice), fokToday, Variant::NullValue(), "");
  EXPECT_TRUE(IsComplexFilterCriteria(F));
  F->Clear();
  F->Root()->SetBoolOperatorKind(fbkOr);
  EXPECT_TRUE(IsComplexFilterCriteria(F));
}

TEST_F(CustomFilterDialogTest, InvalidValueKeepsTheDialogOpen) {
  std::vector<String> Errors;
  TExceptionEvent Previous = SetOnException([&](TObject*, const Exception& E) { Errors.push_back(E.Message()); });
  std::vector<TcxCustomEdit*> FocusedOnError;
  EXPECT_TRUE(Run(fcId, [&](TcxFilterDialog* D) {
    TypeInto(D->ValueEditor1(), "abc");
    // Text left in the second editor is checked too, though no second operator is chosen.
    TypeInto(D->ValueEditor2(), "zzz");
    ASSERT_EQ(D->OperatorCode(D->cbOperator2), fcoNone);
    ClickOn(D->btnOK);
    // Each refused close leaves the dialog there, the wrong editor focused, to correct it.
    H.Then([&, D] {
      EXPECT_EQ(ShownCustomDialog(), D);
      FocusedOnError.push_back(D->ValueEditor1()->IsEditFocused() ? D->ValueEditor1() : nullptr);
      TypeInto(D->ValueEditor1(), "4");
      ClickOn(D->btnOK);
      H.Then([&, D] {
        EXPECT_EQ(ShownCustomDialog(), D);
        FocusedOnError.push_back(D->ValueEditor2()->IsEditFocused() ? D->ValueEditor2() : nullptr);
        // A number there passes; without a second operator it is not written.
        TypeInto(D->ValueEditor2(), "7");
        ClickOn(D->btnOK);
      });
    });
  }));
  SetOnException(Previous);
  EXPECT_EQ(Errors, (std::vector<String>{"Invalid value", "Invalid value"}));
  ASSERT_EQ(FocusedOnError.size(), 2u);
  EXPECT_NE(FocusedOnError[0], nullptr);
  EXPECT_NE(FocusedOnError[1], nullptr);
  // Only the first condition was written.
  EXPECT_EQ(Rows(), 1);
  ASSERT_EQ(Filter()->Root()->GetCount(), 1);
  EXPECT_EQ(static_cast<TcxFilterCriteriaItem*>(Filter()->Root()->GetItem(0))->Value().AsInteger(), 4);
}

// The form's close query and the two operator lists' handlers are published methods of the
// form, bound to its events by name, so that a writer stores them by name and a script calls
// them; run by name, each does its work on the open dialog.
TEST_F(CustomFilterDialogTest, TheFormsHandlersArePublishedMethodsBoundByName) {
  struct Case {
    const char* Method;
    std::function<std::any(TcxFilterDialog&)> Event;
  } Cases[] = {
      {"FormCloseQuery", [](TcxFilterDialog& D) { return std::any(D.OnCloseQuery); }},
      {"cbOperator1Click", [](TcxFilterDialog& D) { return std::any(D.cbOperator1->OnClick); }},
      {"cbOperator2PropertiesChange",
       [](TcxFilterDialog& D) { return std::any(D.cbOperator2->Properties()->OnChange); }},
  };
  TcxFilterDialog Dialog(nullptr);
  std::vector<String> Names;
  for (PMethodInfo M : GetMethodInfos(TcxFilterDialog::StaticClass()))
    if (M->DeclaringClass == TcxFilterDialog::StaticClass()) Names.push_back(M->Name);
  EXPECT_EQ(Names, (std::vector<String>{"FormCloseQuery", "cbOperator1Click", "cbOperator2PropertiesChange"}));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Method);
    PMethodInfo Info = FindPublishedMethod(TcxFilterDialog::StaticClass(), C.Method);
    ASSERT_NE(Info, nullptr);
    TObject* Instance = nullptr;
    EXPECT_EQ(MethodOfHandler(C.Event(Dialog), &Instance), Info);
    EXPECT_EQ(Instance, &Dialog);
  }
  // Called by name on the open dialog: the second list's handler shows the wildcard hints
  // once "like" is chosen there.
  EXPECT_TRUE(Run(fcName, [&](TcxFilterDialog* D) {
    D->SelectOperator(D->cbOperator1, fcoEqual);
    D->SelectOperator(D->cbOperator2, fcoNone);
    D->lblSingle->SetVisible(true);
    FindPublishedMethod(TcxFilterDialog::StaticClass(), "cbOperator1Click")->Call(D, D->cbOperator1);
    EXPECT_FALSE(D->lblSingle->Visible());
    D->SelectOperator(D->cbOperator2, fcoLike);
    D->lblSingle->SetVisible(false);
    D->lblSeries->SetVisible(false);
    FindPublishedMethod(TcxFilterDialog::StaticClass(), "cbOperator2PropertiesChange")->Call(D, D->cbOperator2);
    EXPECT_TRUE(D->lblSingle->Visible());
    EXPECT_TRUE(D->lblSeries->Visible());
    TypeInto(D->ValueEditor1(), "Tour 1");
    TypeInto(D->ValueEditor2(), "Tour%");
    ClickOn(D->btnOK);
  }));
}

TEST_F(CustomFilterDialogTest, TheDialogStaysAboveTheFormItWasOpenedFrom) {
  ASSERT_EQ(Screen->ActiveForm(), Form.get());
  HWND Owner = HWND(-1);
  EXPECT_FALSE(Run(fcId, [&](TcxFilterDialog* D) {
    Owner = GetParent(D->Handle());
    EXPECT_EQ(D->OwnerWindow(), Owner);
    ClickOn(D->btnCancel);
  }));
  EXPECT_EQ(Owner, Form->Handle());

  // A form that stays on top of everything would hide a dialog owned by a form under it.
  TForm OnTop(nullptr);
  OnTop.SetFormStyle(fsStayOnTop);
  OnTop.SetBounds(0, 0, 120, 80);
  OnTop.Show();
  Form->SetFocus();
  H.RunUntilIdle();
  Owner = HWND(-1);
  EXPECT_FALSE(Run(fcId, [&](TcxFilterDialog* D) {
    Owner = GetParent(D->Handle());
    ClickOn(D->btnCancel);
  }));
  EXPECT_EQ(Owner, HWND(0));
}

// Tab walks the dialog in its tab order: each value editor sits right after its operator
// list, the radio buttons after the first editor, the buttons last; Shift+Tab walks back.
TEST_F(CustomFilterDialogTest, TabWalksTheDialogInItsOrder) {
  std::vector<String> Forward, Backward;
  EXPECT_FALSE(Run(fcId, [&](TcxFilterDialog* D) {
    auto Where = [&] {
      for (TControl* C = D->ActiveControl(); C != nullptr; C = C->Parent()) {
        if (C == D->ValueEditor1()) return String("edit1");
        if (C == D->ValueEditor2()) return String("edit2");
        if (!C->Name().empty()) return C->Name();
      }
      return String("none");
    };
    D->cbOperator1->SetFocus();
    H.RunUntilIdle();
    for (int I = 0; I < 9; ++I) {
      Forward.push_back(Where());
      H.Key(VK_TAB);
      H.RunUntilIdle();
    }
    for (int I = 0; I < 9; ++I) {
      Backward.push_back(Where());
      H.Key(VK_TAB, true);
      H.RunUntilIdle();
    }
    ClickOn(D->btnCancel);
  }));
  EXPECT_EQ(Forward, (std::vector<String>{"cbOperator1", "edit1", "rbAnd", "rbOr", "cbOperator2", "edit2", "btnOK",
                                          "btnCancel", "cbOperator1"}));
  EXPECT_EQ(Backward, (std::vector<String>{"edit1", "cbOperator1", "btnCancel", "btnOK", "edit2", "cbOperator2",
                                           "rbOr", "rbAnd", "edit1"}));
}

TEST_F(CustomFilterDialogTest, ButtonsAndRadioButtonsFollowTheLookAndFeel) {
  TcxLookAndFeel Flat(nullptr);
  Flat.SetKind(lfFlat);
  H.Then([&] {
    TcxFilterDialog* D = ShownCustomDialog();
    ASSERT_NE(D, nullptr);
    for (TcxLookAndFeel* L : {D->btnOK->LookAndFeel(), D->btnCancel->LookAndFeel(), D->rbAnd->LookAndFeel(),
                              D->rbOr->LookAndFeel()}) {
      EXPECT_EQ(L->MasterLookAndFeel(), &Flat);
      EXPECT_EQ(L->Kind(), lfFlat);
    }
    H.RunUntilIdle();
    SavePng("custom-filter-flat");
    ClickOn(D->btnCancel);
  });
  EXPECT_FALSE(ExecuteFilterDialog(Filter(), ColumnLink(fcId), TextProperties.get(), View->Items(fcId)->Caption(),
                                   TypeOf(fcId), &Flat));
}

}  // namespace

namespace {

TEST_F(FilterControlUserTest, RowMenuAddsAndRemovesRows) {
  // The root's menu: Enter on its button, then the first entry.
  Builder->SetFocusedPart(Builder->Root(), fhtButton);
  String Fourth;
  bool FourthVisible = true;
  H.Then([&] {
    TMenuItem* Items = Builder->RowMenu()->Items();
    FourthVisible = Items->Items(3)->Visible();
    H.Key(VK_DOWN);
    H.Key(VK_RETURN);
  });
  Press(VK_RETURN);
  EXPECT_FALSE(FourthVisible);  // nothing to clear yet
  ASSERT_EQ(Builder->Root()->RowCount(), 1);
  EXPECT_EQ(Builder->DropDownState(), fddNone);

  // A condition's menu offers "&Remove Row" as its fourth entry.
  auto* C = Builder->Root()->Rows(0);
  Builder->SetFocusedPart(C, fhtButton);
  H.Then([&] {
    Fourth = Builder->RowMenu()->Items()->Items(3)->Caption();
    Builder->RowMenu()->Items()->Items(3)->Click();
    H.Key(VK_ESCAPE);
  });
  Press(VK_RETURN);
  EXPECT_EQ(Fourth, "&Remove Row");
  EXPECT_EQ(Builder->Root()->RowCount(), 0);
}

TEST_F(FilterControlUserTest, HotTrackingFollowsTheMouse) {
  TcxConditionViewInfo* C = AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  H.RunUntilIdle();
  const TRect V = C->Values(0).Rect;
  const TPoint At{(V.Left + V.Right) / 2, (V.Top + V.Bottom) / 2};
  Builder->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(At.X, At.Y));
  EXPECT_EQ(Builder->HotInfo().HitTest, fhtValue);
  EXPECT_EQ(Builder->Cursor(), crHandPoint);
  // Unfocused and without hot tracking for unfocused builders: nothing is hot-looking.
  Grid->SetFocus();
  H.RunUntilIdle();
  Builder->SetHotTrackOnUnfocused(false);
  Builder->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(At.X + 1, At.Y));
  EXPECT_EQ(Builder->Cursor(), crDefault);
  EXPECT_FALSE(Builder->HotTrackAllowed());
}

}  // namespace

namespace {

// Esc closes an open list of the builder and nothing more; only an Esc on the builder itself
// closes the dialog. The choosing keys of an open list (Enter, Space, Esc) are the list's:
// the builder's OnKeyPress does not see them.
TEST_F(FilterDialogTest, EscOnAnOpenListClosesTheListNotTheDialog) {
  bool Checked = false;
  H.Then([&] {
    TfmFilterControlDialog* D = ShownBuilderDialog();
    ASSERT_NE(D, nullptr);
    TcxFilterControl* B = D->FilterControl();
    auto* C = ClickAddCondition(B);
    ASSERT_NE(C, nullptr);
    const TRect Op = C->OperatorRect();
    struct TCase {
      const char* Name;
      Word Key;
    };
    for (const TCase& Case : {TCase{"Esc", VK_ESCAPE}, TCase{"Enter", VK_RETURN}, TCase{"Space", VK_SPACE}}) {
      SCOPED_TRACE(Case.Name);
      ClickOn(B, {(Op.Left + Op.Right) / 2, (Op.Top + Op.Bottom) / 2});
      ASSERT_EQ(B->DropDownState(), fddOperatorList);
      std::vector<int> Seen;
      auto Saved = B->OnKeyPress;
      B->OnKeyPress = [&](TObject* Sender, char32_t& Key) {
        Seen.push_back(int(Key));
        if (Saved) Saved(Sender, Key);
      };
      H.Key(Case.Key);
      H.RunUntilIdle();
      B->OnKeyPress = Saved;
      EXPECT_EQ(B->DropDownState(), fddNone);
      EXPECT_TRUE(Seen.empty());
      EXPECT_EQ(D->ModalResult(), mrNone);
      ASSERT_TRUE(D->Visible());
    }
    EXPECT_EQ(B->RowCount(), 2);  // the condition is still there to be applied
    Checked = true;
    B->SetFocus();
    H.RunUntilIdle();
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
  });
  EXPECT_FALSE(ExecuteFilterControlDialog(View));
  EXPECT_TRUE(Checked);
}

// A Save As that cannot build the filter (a value typed that its column cannot hold, still
// in its editor) tells the operator why and leaves the file chosen as it was: the dialog
// keeps its file name, and the file keeps the filter saved in it before.
TEST_F(FilterDialogTest, ASaveAsThatCannotBuildTheFilterLeavesTheFileAsItWas) {
  const String File = TempFile("saved.flt");
  AddCondition(fcCity, fcoEqual, {Variant(String("Xian"))});
  Builder->SaveToFile(File);
  auto Bytes = [&] {
    std::ifstream In(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  };
  const std::string Saved = Bytes();
  ASSERT_FALSE(Saved.empty());
  std::vector<String> Told;
  TExceptionEvent Previous = SetOnException([&](TObject*, const Exception& E) { Told.push_back(E.Message()); });
  TScriptedDialogService Answers;
  Answers.AnswerFile(true, {File});
  bool Checked = false;
  H.Then([&] {
    TfmFilterControlDialog* D = ShownBuilderDialog();
    ASSERT_NE(D, nullptr);
    const String Caption = D->Caption();
    TcxFilterControl* B = D->FilterControl();
    auto* C = ClickAddCondition(B);
    ASSERT_NE(C, nullptr);
    B->SelectItem(C, fcId);
    B->SelectOperator(C, fcoEqual);
    H.RunUntilIdle();
    const TRect V = C->Values(0).Rect;
    ClickOn(B, {(V.Left + V.Right) / 2, (V.Top + V.Bottom) / 2});
    ASSERT_NE(B->ValueEditor(), nullptr);
    H.Type("abc");
    H.RunUntilIdle();
    H.KeyDown(VK_MENU);  // Alt+S: Save As
    H.Type("s");
    H.KeyUp(VK_MENU);
    H.RunUntilIdle();
    EXPECT_EQ(Answers.Pending(), 0u);  // the file was chosen
    EXPECT_EQ(Told, std::vector<String>{"Invalid value"});
    EXPECT_EQ(D->Caption(), Caption);
    EXPECT_NE(B->ValueEditor(), nullptr);  // open to correct the value
    Checked = true;
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
    ClickOn(D->btCancel);
  });
  EXPECT_FALSE(ExecuteFilterControlDialog(View));
  SetOnException(Previous);
  EXPECT_TRUE(Checked);
  EXPECT_EQ(Bytes(), Saved);
  std::remove(File.c_str());
}

// An OK that the filter refuses - a value typed that its column cannot hold, or a program's
// apply handler that turns the filter down - tells the operator why and keeps the dialog
// open, still modal, with the conditions as the operator left them; Cancel closes it then.
TEST_F(FilterDialogTest, ARefusedOkKeepsTheDialogOpenWithTheConditions) {
  const String Refusal = "价格条件须有上限";
  const struct {
    const char* Name;
    const char* Typed;  // left in the value's editor; none: the value is set
    bool HandlerRefuses;
    String Told;
  } Cases[] = {
      {"a value its column cannot hold", "abc", false, "Invalid value"},
      {"the apply handler refuses", nullptr, true, Refusal},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    std::vector<String> Told;
    TExceptionEvent Previous = SetOnException([&](TObject*, const Exception& E) { Told.push_back(E.Message()); });
    int Applied = 0;
    bool SeenOpenAfterOk = false;
    H.Then([&] {
      TfmFilterControlDialog* D = ShownBuilderDialog();
      ASSERT_NE(D, nullptr);
      TcxFilterControl* B = D->FilterControl();
      auto* C = ClickAddCondition(B);
      ASSERT_NE(C, nullptr);
      B->SelectItem(C, fcId);
      B->SelectOperator(C, fcoEqual);
      C->SetValue(0, Variant(std::int32_t(3)), "3");
      H.RunUntilIdle();
      if (K.Typed) {
        const TRect V = C->Values(0).Rect;
        ClickOn(B, {(V.Left + V.Right) / 2, (V.Top + V.Bottom) / 2});
        ASSERT_NE(B->ValueEditor(), nullptr);
        H.Key('A', false, true);
        H.Type(K.Typed);
        H.RunUntilIdle();
      }
      ClickOn(D->btOk);
      H.Then([&, D, B] {
        SeenOpenAfterOk = ShownBuilderDialog() == D;
        EXPECT_EQ(D->ModalResult(), mrNone);
        EXPECT_EQ(Told, std::vector<String>{K.Told});
        ASSERT_EQ(B->RowCount(), 2);
        auto* Kept = dynamic_cast<TcxConditionViewInfo*>(B->Rows(1));
        ASSERT_NE(Kept, nullptr);
        EXPECT_EQ(Kept->ItemCaption(), View->Items(fcId)->Caption());
        EXPECT_EQ(Kept->Operator(), fcoEqual);
        if (K.Typed) {
          auto* Editor = dynamic_cast<TcxCustomTextEdit*>(B->ValueEditor());
          ASSERT_NE(Editor, nullptr);
          EXPECT_EQ(Editor->Text(), K.Typed);
          H.Key(VK_ESCAPE);
          H.RunUntilIdle();
        } else {
          EXPECT_EQ(Kept->Values(0).Value.AsInteger(), 3);
        }
        ClickOn(D->btCancel);
      });
    });
    EXPECT_FALSE(ExecuteFilterControlDialog(View, nullptr, clDefault, "", nullptr, [&](TObject*) {
      ++Applied;
      if (K.HandlerRefuses) throw Exception(Refusal);
    }));
    SetOnException(Previous);
    EXPECT_TRUE(SeenOpenAfterOk);
    EXPECT_EQ(Applied, K.HandlerRefuses ? 1 : 0);
  }
}

TEST_F(FilterDialogTest, NextDialogOpensWhereTheLastOneClosed) {
  H.Then([&] {
    TfmFilterControlDialog* D = ShownBuilderDialog();
    ASSERT_NE(D, nullptr);
    D->SetBounds(120, 90, 600, 400);
    ClickOn(D->btCancel);
  });
  EXPECT_FALSE(ExecuteFilterControlDialog(View));
  TRect Seen{};
  H.Then([&] {
    TfmFilterControlDialog* D = ShownBuilderDialog();
    ASSERT_NE(D, nullptr);
    Seen = TRect{D->Left(), D->Top(), D->Left() + D->Width(), D->Top() + D->Height()};
    ClickOn(D->btCancel);
  });
  EXPECT_FALSE(ExecuteFilterControlDialog(View));
  EXPECT_EQ(Seen.Left, 120);
  EXPECT_EQ(Seen.Top, 90);
  EXPECT_EQ(Seen.Right - Seen.Left, 600);
  EXPECT_EQ(Seen.Bottom - Seen.Top, 400);
}

// The builder reads the view's filter before its window exists: a filter longer than the
// dialog still opens laid out, with the scroll bar that reaches its last rows.
TEST_F(FilterDialogTest, ALongFilterOpensWithItsScrollBar) {
  TcxFilterCriteria* Filter = View->DataController()->Filter();
  for (int I = 1; I <= 20; ++I)
    Filter->AddItem(nullptr, View->DataController()->GetItem(fcId), fokEqual, Variant(I), std::to_string(I));
  bool Checked = false;
  H.Then([&] {
    TfmFilterControlDialog* D = ShownBuilderDialog();
    ASSERT_NE(D, nullptr);
    TcxFilterControl* B = D->FilterControl();
    ASSERT_EQ(B->RowCount(), 21);
    ASSERT_GT(B->RowHeight(), 0);
    const int Visible = B->GetClientBounds().Height() / B->RowHeight();
    ASSERT_LT(Visible, B->RowCount());
    TcxControlScrollBar* Bar = B->VScrollBar();
    EXPECT_TRUE(Bar->Visible());
    EXPECT_EQ(Bar->Max(), B->RowCount() - 1);
    EXPECT_EQ(Bar->PageSize(), Visible - 1);
    Checked = true;
    ClickOn(D->btCancel);
  });
  EXPECT_FALSE(ExecuteFilterControlDialog(View));
  EXPECT_TRUE(Checked);
}

// Tab onto a value only moves the focus there: the Tab character that follows the key opens
// no editor on the value and types nothing into it, whether the Tab was pressed on the
// builder or in the editor of the value before.
TEST_F(FilterControlUserTest, TabOntoAValueOpensNoEditor) {
  Builder->SetWantTabs(true);
  struct Case {
    const char* Name;
    bool FromEditor;
  } Cases[] = {{"from the operator", false}, {"from the editor of the first value", true}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    TcxConditionViewInfo* C =
        AddCondition(fcCity, fcoBetween, {Variant(String("Beijing")), Variant(String("Xian"))});
    H.RunUntilIdle();
    if (K.FromEditor) {
      Builder->SetFocusedPart(C, fhtValue, 0);
      Press(VK_RETURN);
      ASSERT_NE(Builder->ValueEditor(), nullptr);
    } else {
      Builder->SetFocusedPart(C, fhtOperator);
    }
    Press(VK_TAB);
    EXPECT_EQ(Builder->FocusInfo().HitTest, fhtValue);
    EXPECT_EQ(Builder->FocusedValue(), K.FromEditor ? 1 : 0);
    EXPECT_EQ(Builder->ValueEditor(), nullptr);
    EXPECT_EQ(Builder->DropDownState(), fddNone);
    EXPECT_TRUE(Builder->Focused());
    EXPECT_EQ(C->Values(0).Value.AsString(), "Beijing");
    EXPECT_EQ(C->Values(1).Value.AsString(), "Xian");
  }
}

TEST_F(FilterControlUserTest, TabWalksThePartsOnlyWhenWanted) {
  TcxConditionViewInfo* C = AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  Builder->SetFocusedPart(C, fhtItem);
  Builder->SetWantTabs(true);
  Press(VK_TAB);
  EXPECT_EQ(Builder->FocusInfo().HitTest, fhtOperator);
  H.Key(VK_TAB, true);
  H.RunUntilIdle();
  EXPECT_EQ(Builder->FocusInfo().HitTest, fhtItem);
  // Without WantTabs the key leaves the builder.
  Builder->SetWantTabs(false);
  Press(VK_TAB);
  EXPECT_EQ(Builder->FocusInfo().HitTest, fhtItem);
  EXPECT_FALSE(Builder->Focused());
}

}  // namespace

namespace {

// A hidden column is not offered: a new condition takes the first column that is, and the
// list of columns leaves the hidden one out.
// A drop-down list left without a choice - a click elsewhere in the builder or outside it,
// after moving in the list or not - changes neither the item nor the operator; a click on
// an entry chooses it.
TEST_F(FilterControlUserTest, AListLeftWithoutAChoiceChangesNothing) {
  TcxConditionViewInfo* C = AddCondition(fcCity, fcoEqual, {Variant(String("Xian"))});
  H.RunUntilIdle();
  const TPoint InBuilder = Builder->ClientToScreen({Builder->GetClientBounds().Right - 20, Builder->GetClientBounds().Bottom - 20});
  const TPoint OnForm = Form->ClientToScreen({20, 280});
  struct Case {
    const char* Name;
    bool ItemList;
    int Moves;
    TPoint ClickAt;
  } Cases[] = {
      {"item list, click in the builder", true, 0, InBuilder},
      {"item list moved, click outside", true, 1, OnForm},
      {"operator list moved, click in the builder", false, 2, InBuilder},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    ClickAt(K.ItemList ? C->ItemRect() : C->OperatorRect());
    ASSERT_EQ(Builder->DropDownState(), K.ItemList ? fddItemList : fddOperatorList);
    Press(VK_DOWN, K.Moves);
    H.Click(K.ClickAt);
    H.RunUntilIdle();
    EXPECT_EQ(Builder->DropDownState(), fddNone);
    EXPECT_EQ(C->ItemIndex(), fcCity);
    EXPECT_EQ(C->Operator(), fcoEqual);
    EXPECT_EQ(C->Values(0).Value.AsString(), "Xian");
  }
  // A click on an entry of the open item list chooses that column.
  ClickAt(C->ItemRect());
  ASSERT_EQ(Builder->DropDownState(), fddItemList);
  TcxCustomEditListBox* List = Builder->ListBox()->LookupData()->GetList();
  const TRect Row = List->ItemRect(fcPrice);
  H.Click(List->ClientToScreen({Row.Left + 10, (Row.Top + Row.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(Builder->DropDownState(), fddNone);
  EXPECT_EQ(C->ItemIndex(), fcPrice);
}

// A list opens over its word, the word's rectangle its bounds; its drop-down is as wide
// as its longest entry needs, however narrow the word.
TEST_F(FilterControlUserTest, AListOpensOverItsWordAndDropsDownWideEnough) {
  TcxConditionViewInfo* C = AddCondition(fcCity, fcoEqual, {Variant(String("Xian"))});
  H.RunUntilIdle();
  for (const bool ItemList : {true, false}) {
    SCOPED_TRACE(ItemList ? "item list" : "operator list");
    const TRect Word = ItemList ? C->ItemRect() : C->OperatorRect();
    ClickAt(Word);
    ASSERT_EQ(Builder->DropDownState(), ItemList ? fddItemList : fddOperatorList);
    // The height is the box's own: an edit sizes its height to its font.
    const TRect Box = Builder->ListBox()->BoundsRect();
    EXPECT_EQ(Box.TopLeft(), Word.TopLeft());
    EXPECT_EQ(Box.Width(), Word.Width());
    EXPECT_GE(Box.Height(), Word.Height());
    TcxCustomEditListBox* List = Builder->ListBox()->LookupData()->GetList();
    TStringList* Items = Builder->ListBox()->Properties()->Items();
    TBitmap Measure(1, 1);
    Measure.Canvas()->SetFont(List->Font());
    int Widest = 0;
    for (int I = 0; I < Items->Count(); ++I) Widest = std::max(Widest, Measure.Canvas()->TextWidth(Items->Strings(I)));
    ASSERT_GT(Widest, Word.Width());
    EXPECT_GE(List->ClientWidth(), Widest);
    Press(VK_ESCAPE);
    ASSERT_EQ(Builder->DropDownState(), fddNone);
  }
}

// The drop-down lists over the words are drawn in the builder's look and feel, also after
// the builder's look and feel has changed since the list was first made.
TEST_F(FilterControlUserTest, TheDropDownListsWearTheBuildersLookAndFeel) {
  TcxConditionViewInfo* C = AddCondition(fcCity, fcoEqual, {Variant(String("Xian"))});
  H.RunUntilIdle();
  struct Case {
    const char* Name;
    TcxLookAndFeelKind Kind;
    bool Native;
    bool ItemList;
  } Cases[] = {
      {"flat, item list", lfFlat, false, true},
      {"standard, operator list", lfStandard, false, false},
      {"native, item list", lfUltraFlat, true, true},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    Builder->LookAndFeel()->SetKind(K.Kind);
    Builder->LookAndFeel()->SetNativeStyle(K.Native);
    H.RunUntilIdle();
    ClickAt(K.ItemList ? C->ItemRect() : C->OperatorRect());
    ASSERT_EQ(Builder->DropDownState(), K.ItemList ? fddItemList : fddOperatorList);
    TcxLookAndFeel* List = Builder->ListBox()->Style()->LookAndFeel();
    EXPECT_EQ(List->Kind(), K.Kind);
    EXPECT_EQ(List->NativeStyle(), K.Native);
    Press(VK_ESCAPE);
    ASSERT_EQ(Builder->DropDownState(), fddNone);
  }
  Builder->LookAndFeel()->SetNativeStyle(false);
}

// Moving in an open list with the arrows and then choosing with the mouse leaves no key
// behind: the first character typed on a value starts editing it with that character.
TEST_F(FilterControlUserTest, ArrowsInAListClosedByTheMouseSwallowNoLaterKey) {
  TcxConditionViewInfo* C = AddCondition(fcCity, fcoLike, {Variant(String("Xian"))});
  H.RunUntilIdle();
  for (int Moves : {0, 1, 2}) {
    SCOPED_TRACE(Moves);
    ClickAt(C->OperatorRect());
    ASSERT_EQ(Builder->DropDownState(), fddOperatorList);
    Press(VK_DOWN, Moves);
    H.Click(Builder->ClientToScreen({Builder->GetClientBounds().Right - 20, Builder->GetClientBounds().Bottom - 20}));
    H.RunUntilIdle();
    ASSERT_EQ(Builder->DropDownState(), fddNone);
    Builder->SetFocusedPart(C, fhtValue, 0);
    H.RunUntilIdle();
    H.Type("7");
    H.RunUntilIdle();
    auto* Editor = dynamic_cast<TcxCustomTextEdit*>(Builder->ValueEditor());
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->Text(), "7");
    Press(VK_ESCAPE);
    ASSERT_EQ(Builder->ValueEditor(), nullptr);
  }
}

TEST_F(FilterControlUserTest, AHiddenColumnIsNotOfferedToFilterBy) {
  View->Columns(fcId)->SetHidden(true);
  ClickAt(Builder->AddConditionRect());
  auto* C = dynamic_cast<TcxConditionViewInfo*>(Builder->FocusedRow());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->ItemCaption(), View->Items(fcName)->Caption());
  ClickAt(C->ItemRect());
  ASSERT_EQ(Builder->DropDownState(), fddItemList);
  std::vector<String> Offered;
  for (int I = 0; I < Builder->ListBox()->Properties()->Items()->Count(); ++I)
    Offered.push_back(Builder->ListBox()->Properties()->Items()->Strings(I));
  EXPECT_EQ(Offered, (std::vector<String>{View->Items(fcName)->Caption(), View->Items(fcCity)->Caption(),
                                          View->Items(fcPrice)->Caption()}));
  Press(VK_ESCAPE);
  // Shown again, it is offered again.
  View->Columns(fcId)->SetHidden(false);
  ClickAt(C->ItemRect());
  ASSERT_EQ(Builder->DropDownState(), fddItemList);
  EXPECT_EQ(Builder->ListBox()->Properties()->Items()->Count(), 4);
  Press(VK_ESCAPE);
}

// A column whose editor cannot filter its values (a blob) is no item to filter by, whatever
// its own Filtering says: a new condition starts on the next column, and the column can be
// filtered again once it has an editor that filters.
TEST_F(FilterControlUserTest, AColumnWhoseEditorCannotFilterIsNotOfferedToFilterBy) {
  TcxCustomGridTableItem* Id = View->Items(fcId);
  Id->SetPropertiesClassName("TcxBlobEditProperties");
  ASSERT_NE(dynamic_cast<TcxBlobEditProperties*>(Id->GetProperties()), nullptr);
  EXPECT_TRUE(Id->Options().Filtering);
  EXPECT_FALSE(Id->CanFilter());
  EXPECT_EQ(OfferedCaptions(), (std::vector<String>{View->Items(fcName)->Caption(), View->Items(fcCity)->Caption(),
                                                    View->Items(fcPrice)->Caption()}));
  ClickAt(Builder->AddConditionRect());
  auto* C = dynamic_cast<TcxConditionViewInfo*>(Builder->FocusedRow());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->ItemIndex(), 0);
  EXPECT_EQ(C->ItemCaption(), View->Items(fcName)->Caption());
  // A text editor filters; the item's own switch still decides.
  Id->SetPropertiesClassName("TcxTextEditProperties");
  EXPECT_TRUE(Id->CanFilter());
  EXPECT_EQ(OfferedCaptions().size(), 4u);
  Id->Options().SetFiltering(false);
  EXPECT_FALSE(Id->CanFilter());
  EXPECT_EQ(OfferedCaptions().size(), 3u);
  // The view's filterable items are the others, in their order; a hidden one goes too.
  View->Columns(fcCity)->SetHidden(true);
  ASSERT_EQ(View->FilterableItemCount(), 2);
  EXPECT_EQ(View->FilterableItems(0), View->Items(fcName));
  EXPECT_EQ(View->FilterableItems(1), View->Items(fcPrice));
  EXPECT_THROW(View->FilterableItems(2), EListError);
}

// The view's filter may hold a condition on a column the builder is not offered (its
// filtering switched off, or hidden from the dialogs, after the filter was set): the builder
// shows it under the column's caption and keeps it as it stands, so that applying what the
// user built does not drop it. Its operator and values stay as they are, since the builder
// knows neither the column's editor nor the type of its values; the user may still move it
// onto an offered column.
TEST_F(FilterControlUserTest, AConditionOnAColumnNotOfferedIsShownAndKept) {
  struct Case {
    const char* What;
    std::function<void(bool)> SetOffered;
  };
  const Case Cases[] = {
      {"filtering off", [this](bool On) { View->Columns(fcCity)->Options().SetFiltering(On); }},
      {"hidden from the dialogs", [this](bool On) { View->Columns(fcCity)->SetHidden(!On); }},
  };
  const String City = View->Columns(fcCity)->Caption();
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.What);
    TcxDataFilterCriteria* Filter = View->DataController()->Filter();
    Filter->Clear();
    Filter->AddItem(nullptr, View->Columns(fcCity), fokEqual, Variant(String("Xian")), "Xian");
    ASSERT_EQ(Rows(), 3);  // tours 1, 5, 9
    K.SetOffered(false);
    ASSERT_EQ(Offered(fcCity), -1);
    Builder = MakeBuilder();
    Builder->SetBounds(400, 10, 530, 280);
    H.RunUntilIdle();
    ASSERT_EQ(Builder->RowCount(), 2);
    auto* Kept = dynamic_cast<TcxConditionViewInfo*>(Builder->Rows(1));
    ASSERT_NE(Kept, nullptr);
    EXPECT_EQ(Kept->ItemIndex(), -1);
    EXPECT_FALSE(Kept->CanEditValues());
    EXPECT_EQ(Kept->ItemCaption(), City);
    EXPECT_EQ(Kept->Operator(), fcoEqual);
    ASSERT_EQ(Kept->ValueCount(), 1);
    EXPECT_EQ(Kept->Values(0).Value.AsString(), "Xian");
    EXPECT_TRUE(Kept->IsComplete());
    EXPECT_NE(Builder->FilterDisplayText().find(City), String::npos);
    // Neither its operator nor its value opens for editing.
    ClickAt(Kept->OperatorRect());
    EXPECT_EQ(Builder->DropDownState(), fddNone);
    ClickAt(Kept->Values(0).Rect);
    EXPECT_EQ(Builder->ValueEditor(), nullptr);
    Builder->SelectOperator(Kept, fcoNotEqual);
    EXPECT_EQ(Kept->Operator(), fcoEqual);
    // Applied together with a condition the user adds, it still filters.
    AddCondition(Offered(fcPrice), fcoLessEqual, {Variant(500.0)});
    Builder->ApplyFilter();
    EXPECT_EQ(Rows(), 2);  // tours 1, 5
    EXPECT_TRUE(View->Columns(fcCity)->DataBinding()->Filtered());
    // The builder shows the view's filter again, the condition still kept in it.
    ASSERT_EQ(Builder->RowCount(), 3);
    Kept = dynamic_cast<TcxConditionViewInfo*>(Builder->Rows(1));
    ASSERT_NE(Kept, nullptr);
    EXPECT_EQ(Kept->ItemCaption(), City);
    EXPECT_FALSE(Kept->CanEditValues());
    // Moved onto an offered column it is a condition like any other.
    Builder->SelectItem(Kept, Offered(fcName));
    EXPECT_TRUE(Kept->CanEditValues());
    EXPECT_EQ(Kept->ItemCaption(), View->Columns(fcName)->Caption());
    EXPECT_EQ(Kept->Operator(), fcoLike);
    K.SetOffered(true);
  }
}

// A view with no column to filter by offers the builder nothing: no condition can be added,
// while a condition its filter already holds is shown and survives applying.
TEST_F(FilterControlUserTest, AViewWithNothingToFilterByOffersNothingAndKeepsItsFilter) {
  View->DataController()->Filter()->AddItem(nullptr, View->Columns(fcPrice), fokLessEqual, Variant(300.0), "300");
  ASSERT_EQ(Rows(), 3);
  for (int I = 0; I < View->ItemCount(); ++I) View->Items(I)->Options().SetFiltering(false);
  ASSERT_TRUE(OfferedCaptions().empty());
  Builder = MakeBuilder();
  Builder->SetBounds(400, 10, 530, 280);
  H.RunUntilIdle();
  EXPECT_FALSE(Builder->HasItems());
  ASSERT_EQ(Builder->RowCount(), 2);
  auto* Kept = dynamic_cast<TcxConditionViewInfo*>(Builder->Rows(1));
  ASSERT_NE(Kept, nullptr);
  EXPECT_EQ(Kept->ItemCaption(), View->Columns(fcPrice)->Caption());
  ClickAt(Builder->AddConditionRect());
  Builder->AddCondition(nullptr);
  Builder->AddGroup();
  EXPECT_EQ(Builder->RowCount(), 2);
  Builder->ApplyFilter();
  EXPECT_EQ(Rows(), 3);
  EXPECT_TRUE(View->Columns(fcPrice)->DataBinding()->Filtered());
}

TEST_F(FilterControlUserTest, ClosingWithAListOrEditorOpenIsSafe) {
  TcxConditionViewInfo* C = AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  ClickAt(C->ItemRect());
  ASSERT_EQ(Builder->DropDownState(), fddItemList);
  Builder.reset();
  H.RunUntilIdle();
  Builder = MakeBuilder();
  C = AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  Builder->SetBounds(400, 10, 530, 280);
  H.RunUntilIdle();
  ClickAt(C->Values(0).Rect);
  ASSERT_NE(Builder->ValueEditor(), nullptr);
  Builder.reset();
  H.RunUntilIdle();
  EXPECT_EQ(Rows(), 12);
}

}  // namespace

#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/WinApi.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxEdit.h"
#include "suite/editors/cxFormats.h"

namespace {

// The middle of a rectangle of the builder.
TPoint MidOf(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

// A filter longer than the builder: the bars show, and the bars and the wheel scroll it.
TEST_F(FilterControlUserTest, ALongFilterScrollsByBarAndWheel) {
  for (int I = 1; I <= 16; ++I) AddCondition(fcName, fcoEqual, {Variant("Tour " + std::to_string(I))});
  H.RunUntilIdle();
  TcxControlScrollBar* Bar = Builder->VScrollBar();
  ASSERT_TRUE(Bar->Visible());
  const int Visible = Builder->GetClientBounds().Height() / Builder->RowHeight();
  ASSERT_LT(Visible, Builder->RowCount());
  EXPECT_EQ(Bar->Max(), Builder->RowCount() - 1);
  EXPECT_EQ(Bar->PageSize(), Visible - 1);
  // The last condition has the focus, so it was scrolled into view.
  EXPECT_GT(Builder->TopRow(), 0);
  EXPECT_EQ(Bar->Position(), Builder->TopRow());
  Builder->SetFocusedPart(Builder->Root(), fhtBoolOperator);
  ASSERT_EQ(Builder->TopRow(), 0);

  // One notch of the wheel: three rows.
  H.MoveTo(Builder->ClientToScreen({100, 60}));
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(Builder->TopRow(), 3);
  EXPECT_EQ(Bar->Position(), 3);
  // The bar's arrows move a row, its track a page.
  H.Click(Bar->ClientToScreen({Bar->Width() / 2, Bar->Height() - 3}));
  H.RunUntilIdle();
  EXPECT_EQ(Builder->TopRow(), 4);
  H.Click(Bar->ClientToScreen({Bar->Width() / 2, 3}));
  H.RunUntilIdle();
  EXPECT_EQ(Builder->TopRow(), 3);
  // The top row stops where the add-condition button is the last thing shown.
  for (int I = 0; I < 10; ++I) H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(Builder->TopRow(), Builder->RowCount() - Visible + 1);
  EXPECT_LE(Builder->AddConditionRect().Bottom, Builder->GetClientBounds().Bottom);
  const TRect Last = Builder->Rows(Builder->RowCount() - 1)->RowRect();
  EXPECT_GE(Last.Top, Builder->GetClientBounds().Top);
  // What lies under the mouse follows the scrolled rows.
  TcxFilterControlHitTestInfo Hit = Builder->HitTestAt(MidOf(Builder->AddConditionRect()));
  EXPECT_EQ(Hit.HitTest, fhtAddCondition);
  SaveBuilderPng("filter-builder-scrolled");

  // Narrow, the rows are wider than the builder: the horizontal bar moves 8 pixels a step.
  Builder->SetBounds(400, 10, 150, 280);
  H.RunUntilIdle();
  TcxControlScrollBar* HBar = Builder->HScrollBar();
  ASSERT_TRUE(HBar->Visible());
  EXPECT_EQ(HBar->Max(), Builder->ViewInfo()->MaxRowWidth());
  const int Left = Builder->LeftOffset();
  H.Click(HBar->ClientToScreen({HBar->Width() - 3, HBar->Height() / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(Builder->LeftOffset(), Left + 8);
  EXPECT_EQ(Builder->Root()->RowRect().Left, Builder->GetClientBounds().Left - Builder->LeftOffset());
}

// A builder too low for two rows still pages: a page is at least one row, in both directions.
TEST_F(FilterControlUserTest, ALowBuilderPagesByAtLeastOneRow) {
  for (int I = 1; I <= 6; ++I) AddCondition(fcName, fcoEqual, {Variant("Tour " + std::to_string(I))});
  const int Border = Builder->Height() - Builder->GetClientBounds().Height();
  for (int Rows2 : {1, 2, 3}) {  // half a row, one row, one and a half rows
    SCOPED_TRACE(Rows2);
    Builder->SetBounds(400, 10, 530, Border + Builder->RowHeight() * Rows2 / 2);
    H.RunUntilIdle();
    Builder->SetFocusedPart(Builder->Root(), fhtBoolOperator);
    H.RunUntilIdle();
    ASSERT_EQ(Builder->TopRow(), 0);
    TcxControlScrollBar* Bar = Builder->VScrollBar();
    int Pos = Bar->Position();
    Bar->OnScroll(Bar, scPageDown, Pos);
    EXPECT_EQ(Builder->TopRow(), 1);
    Bar->OnScroll(Bar, scPageDown, Pos);
    EXPECT_EQ(Builder->TopRow(), 2);
    Bar->OnScroll(Bar, scPageUp, Pos);
    EXPECT_EQ(Builder->TopRow(), 1);
    EXPECT_EQ(Pos, 1);
    EXPECT_GE(Bar->PageSize(), 1);
    // Paging on stops with the add-condition button, never past it.
    for (int I = 0; I < 20; ++I) Bar->OnScroll(Bar, scPageDown, Pos);
    EXPECT_EQ(Builder->TopRow(), Builder->RowCount());
  }
}

// A condition added at the end of a long filter scrolls the builder so far that the
// add-condition button below it shows too, then takes the focus on its item; a click on the
// button keeps doing so.
TEST_F(FilterControlUserTest, AddingAConditionKeepsTheAddButtonInView) {
  for (int I = 1; I <= 16; ++I) {
    SCOPED_TRACE(I);
    if (I % 2 != 0) {
      Builder->AddCondition(nullptr);
    } else {
      ClickAt(Builder->AddConditionRect());
    }
    H.RunUntilIdle();
    EXPECT_EQ(Builder->FocusedRow(), Builder->Rows(Builder->RowCount() - 1));
    EXPECT_EQ(Builder->FocusInfo().HitTest, fhtItem);
    EXPECT_LE(Builder->AddConditionRect().Bottom, Builder->GetClientBounds().Bottom);
    EXPECT_GE(Builder->FocusedRow()->RowRect().Top, Builder->GetClientBounds().Top);
  }
  EXPECT_GT(Builder->TopRow(), 0);
}

// "+" on an "in" condition scrolls to the end of its row: the new value and the "+" button
// after it stay in the rows' area, not under the vertical scroll bar beside it.
TEST_F(FilterControlUserTest, AddingAValueScrollsToTheEndOfItsRow) {
  Builder->SetBounds(400, 10, 260, 120);
  TcxConditionViewInfo* C = nullptr;
  for (int I = 0; I < 6; ++I) C = AddCondition(fcPrice, fcoInList, {Variant(100.0)});
  H.RunUntilIdle();
  ASSERT_TRUE(Builder->VScrollBar()->Visible());
  for (int I = 0; I < 5; ++I) {
    SCOPED_TRACE(I);
    Builder->SetFocusedPart(C, fhtAddValue);
    Press(VK_RETURN);
    ASSERT_EQ(C->ValueCount(), I + 2);
    const TRect Client = Builder->GetClientBounds();
    EXPECT_LE(C->AddValueRect().Right, Client.Right);
    EXPECT_LE(C->Values(C->ValueCount() - 1).Rect.Right, Client.Right);
    EXPECT_EQ(Builder->FocusedValue(), C->ValueCount() - 1);
  }
  EXPECT_GT(Builder->LeftOffset(), 0);
}

// A short filter needs no bars, and removing rows from a scrolled builder scrolls it back.
TEST_F(FilterControlUserTest, ScrolledRowsComeBackWhenThereIsRoom) {
  EXPECT_FALSE(Builder->VScrollBar()->Visible());
  EXPECT_FALSE(Builder->HScrollBar()->Visible());
  for (int I = 1; I <= 14; ++I) AddCondition(fcName, fcoEqual, {Variant("Tour " + std::to_string(I))});
  H.RunUntilIdle();
  ASSERT_GT(Builder->TopRow(), 0);
  while (Builder->Root()->RowCount() > 3) {
    Builder->SetFocusedRow(Builder->Rows(Builder->RowCount() - 1));
    Builder->RemoveRow();
  }
  H.RunUntilIdle();
  EXPECT_EQ(Builder->TopRow(), 0);
  EXPECT_FALSE(Builder->VScrollBar()->Visible());
}

TEST_F(FilterControlUserTest, ValuesAreDrawnByTheirEditors) {
  View->Columns(fcCity)->SetPropertiesClassName("TcxComboBoxProperties");
  TcxConditionViewInfo* C = AddCondition(fcCity, fcoInList, {Variant(String("Xian")), Variant(String("Lhasa"))});
  C->SetValue(1, Variant::NullValue(), "");
  Builder->SetFocusedPart(Builder->Root(), fhtBoolOperator);
  H.RunUntilIdle();
  const TcxValueInfo& Plain = C->Values(0);
  ASSERT_NE(Plain.ViewInfo, nullptr);
  auto* Text = dynamic_cast<TcxCustomTextEditViewInfo*>(Plain.ViewInfo.get());
  ASSERT_NE(Text, nullptr);
  EXPECT_EQ(Text->Text, "Xian");
  // A Null value shows the null text.
  auto* Null = dynamic_cast<TcxCustomTextEditViewInfo*>(C->Values(1).ViewInfo.get());
  ASSERT_NE(Null, nullptr);
  EXPECT_EQ(Null->Text, "<empty>");
  const int MinWidth = Builder->ViewInfo()->MinValueWidth();
  ASSERT_LT(Plain.Rect.Width(), MinWidth);
  // Neither hot nor focused: its own width, the builder's colour, no combo button.
  EXPECT_EQ(Plain.ViewInfo->ButtonCount(), 0);
  const TPoint Inside = Builder->ClientToScreen({Plain.Rect.Left + 1, Plain.Rect.Top + 1});
  EXPECT_EQ(H.Pixel(Inside) & 0xFFFFFF, ColorToRGB(Builder->Color()) & 0xFFFFFF);

  // Under the mouse: at least twelve "0" wide, on the window colour, with its button.
  const TRect V = Plain.Rect;
  H.MoveTo(Builder->ClientToScreen(MidOf(V)));
  H.RunUntilIdle();
  ASSERT_EQ(Builder->HotInfo().HitTest, fhtValue);
  const TcxValueInfo& Hot = C->Values(0);
  EXPECT_EQ(Hot.Rect.Width(), MinWidth);
  EXPECT_EQ(Hot.ViewInfo->ButtonCount(), 1);
  EXPECT_EQ(H.Pixel(Inside) & 0xFFFFFF, ColorToRGB(clWindow) & 0xFFFFFF);
  SaveBuilderPng("filter-builder-hot-value");

  // A check box column's value is shown by its display text.
  View->Columns(fcName)->SetPropertiesClassName("TcxCheckBoxProperties");
  auto* Check = static_cast<TcxCheckBoxProperties*>(View->Columns(fcName)->GetProperties());
  Check->SetValueChecked(Variant(String("Tour 1")));
  Check->SetDisplayChecked("是");
  TcxConditionViewInfo* Checked = AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  Checked->SetValue(0, Variant(String("Tour 1")), "是");
  Builder->LayoutChanged();
  auto* Shown = dynamic_cast<TcxCustomTextEditViewInfo*>(Checked->Values(0).ViewInfo.get());
  ASSERT_NE(Shown, nullptr);
  EXPECT_EQ(Shown->Text, "是");
}

// A check box column's value is edited through the column's own settings: the value editor
// lists its checked and unchecked texts, shows the stored value chosen, and what is chosen is
// stored as the column's value.
TEST_F(FilterControlUserTest, ACheckBoxColumnsValueIsChosenFromItsOwnTexts) {
  View->Columns(fcName)->SetPropertiesClassName("TcxCheckBoxProperties");
  auto* Check = static_cast<TcxCheckBoxProperties*>(View->Columns(fcName)->GetProperties());
  Check->SetValueChecked(Variant(String("Tour 1")));
  Check->SetValueUnchecked(Variant(String("Tour 2")));
  Check->SetDisplayChecked("是");
  Check->SetDisplayUnchecked("否");
  TcxConditionViewInfo* C = AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  Builder->LayoutChanged();
  H.RunUntilIdle();
  ClickAt(C->Values(0).Rect);
  auto* Editor = dynamic_cast<TcxCustomComboBox*>(Builder->ValueEditor());
  ASSERT_NE(Editor, nullptr);
  TStringList* Items = static_cast<TcxCustomComboBoxProperties*>(Editor->Properties())->Items();
  ASSERT_EQ(Items->Count(), 2);
  EXPECT_EQ(Items->Strings(0), "是");
  EXPECT_EQ(Items->Strings(1), "否");
  EXPECT_EQ(Editor->ItemIndex(), 0);  // the stored value, checked
  Editor->SetItemIndex(1);
  Press(VK_RETURN);
  ASSERT_EQ(Builder->ValueEditor(), nullptr);
  EXPECT_EQ(C->Values(0).Value.AsString(), "Tour 2");
  EXPECT_EQ(C->Values(0).DisplayText, "否");
  Builder->ApplyFilter();
  EXPECT_EQ(Rows(), 1);
}

// Switching the builder off and on, and the focus coming and going, lay it out again at
// once: a switched-off builder shows its buttons disabled, and a value stops being drawn as
// the active one when the focus leaves the builder.
TEST_F(FilterControlUserTest, EnablingAndFocusChangesRelayTheBuilder) {
  TcxConditionViewInfo* C = AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  H.RunUntilIdle();
  ASSERT_TRUE(Builder->ViewInfo()->Enabled());
  Builder->SetEnabled(false);
  H.RunUntilIdle();
  EXPECT_FALSE(Builder->ViewInfo()->Enabled());
  EXPECT_EQ(C->ButtonState(), cxbsDisabled);
  EXPECT_EQ(Builder->ViewInfo()->AddConditionState(), cxbsDisabled);
  Builder->SetEnabled(true);
  H.RunUntilIdle();
  EXPECT_TRUE(Builder->ViewInfo()->Enabled());
  EXPECT_NE(C->ButtonState(), cxbsDisabled);

  Builder->SetFocus();
  Builder->SetFocusedPart(C, fhtValue, 0);
  H.RunUntilIdle();
  const int MinWidth = Builder->ViewInfo()->MinValueWidth();
  ASSERT_EQ(C->Values(0).Rect.Width(), MinWidth);  // focused: laid out as the active value
  auto* Other = new TEdit(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(10, 250, 80, 21);
  Other->SetFocus();
  H.RunUntilIdle();
  ASSERT_FALSE(Builder->Focused());
  EXPECT_LT(C->Values(0).Rect.Width(), MinWidth);
  Builder->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(C->Values(0).Rect.Width(), MinWidth);
}

// The level lines are one-pixel dotted lines of the dark shadow colour, laid with a checker
// pattern whose dark pixels are those where x + y is odd; without ShowLevelLines none is drawn.
TEST_F(FilterControlUserTest, LevelLinesAreDottedAndFollowTheSetting) {
  TcxConditionViewInfo* First = AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  AddCondition(fcName, fcoEqual, {Variant(String("Tour 2"))});
  Builder->SetFocusedPart(Builder->Root(), fhtBoolOperator);
  H.RunUntilIdle();
  const COLORREF Dark = ColorToRGB(cl3DDkShadow) & 0xFFFFFF, Back = ColorToRGB(Builder->Color()) & 0xFFFFFF;
  ASSERT_NE(Dark, Back);
  const TRect R = First->RowRect();
  const int X = Builder->Root()->ButtonRect().Left + First->ButtonRect().Width() / 2;
  const int Half = Builder->RowHeight() / 2;
  auto At = [&](int AX, int AY) { return H.Pixel(Builder->ClientToScreen({AX, AY})) & 0xFFFFFF; };
  // The first of two conditions is not the last child: its line runs over the whole row
  // (the top half, then half a row and one pixel more).
  for (int Y = R.Top; Y <= R.Top + 2 * Half; ++Y) EXPECT_EQ(At(X, Y), (X + Y) % 2 != 0 ? Dark : Back) << "y " << Y;
  // The branch to the row's button.
  const int Y = R.Top + Half;
  for (int BX = X; BX <= First->ButtonRect().Left - 3; ++BX)
    EXPECT_EQ(At(BX, Y), (BX + Y) % 2 != 0 ? Dark : Back) << "x " << BX;

  Builder->SetShowLevelLines(false);
  H.RunUntilIdle();
  for (int LY = R.Top; LY <= R.Top + 2 * Half; ++LY) EXPECT_EQ(At(X, LY), Back) << "y " << LY;
  for (int BX = X; BX <= First->ButtonRect().Left - 3; ++BX) EXPECT_EQ(At(BX, Y), Back) << "x " << BX;
}

// The part fonts are published: stored only when they are more than the control's font in
// their own colour and style, and read back so.
TEST_F(FilterControlUserTest, PartFontsArePublishedAndStoredWhenChanged) {
  const char* Names[] = {"FontBoolOperator", "FontItem", "FontCondition", "FontValue"};
  const TColor Colors[] = {clRed, clGreen, clMaroon, clBlue};
  // A builder on a form of its own, written and read as a form file.
  std::unique_ptr<TForm> Original = MakeTestForm(Rect(20, 20, 340, 240));
  auto* B = new TcxFilterControl(Original.get());
  B->AfterConstruction();
  B->SetName("Builder1");
  B->SetParent(Original.get());
  Original->Show();
  H.RunUntilIdle();
  auto Stored = [&](const char* AName) { return IsStoredProp(B, GetPropInfo(B, AName)); };
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(Names[I]);
    EXPECT_FALSE(Stored(Names[I]));
    EXPECT_EQ(B->PartFont(I)->Color(), Colors[I]);
    EXPECT_EQ(B->PartFont(I)->Style().Contains(fsUnderline), I < 3);
  }
  // The control's font carries its name and size to the parts, which stay unstored.
  B->Font()->SetName("Arial");
  B->Font()->SetHeight(-16);
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(B->PartFont(I)->Name(), "Arial");
    EXPECT_EQ(B->PartFont(I)->Height(), -16);
    EXPECT_FALSE(Stored(Names[I]));
  }
  // A part of its own is stored, and a bigger part font makes the rows taller.
  H.RunUntilIdle();
  const int Height = B->RowHeight();
  TFont Big;
  Big.Assign(B->FontItem());
  Big.SetHeight(-30);
  Big.SetColor(clPurple);
  B->SetFontItem(&Big);
  EXPECT_EQ(B->FontItem()->Color(), clPurple);
  EXPECT_NE(B->FontItem(), &Big);
  EXPECT_TRUE(Stored("FontItem"));
  EXPECT_FALSE(Stored("FontValue"));
  EXPECT_GT(B->RowHeight(), Height);
  EXPECT_FALSE(Stored("NullString"));
  B->SetNullString("(无)");
  EXPECT_TRUE(Stored("NullString"));

  std::unique_ptr<TForm> Read = ReadBackForm(Original.get());
  auto* Copy = dynamic_cast<TcxFilterControl*>(Read->FindComponent("Builder1"));
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->FontItem()->Color(), clPurple);
  EXPECT_EQ(Copy->FontItem()->Height(), -30);
  EXPECT_EQ(Copy->FontCondition()->Color(), clMaroon);
  EXPECT_EQ(Copy->FontCondition()->Name(), "Arial");
  EXPECT_EQ(Copy->NullString(), "(无)");
  EXPECT_EQ(Copy->Color(), clBtnFace);
}

// A NullString given before the builder's window is made (a builder made in code and then
// put on its form, as the builder dialog makes its own) is the text an empty value shows and
// is laid out with once the window exists.
TEST_F(FilterControlUserTest, ANullStringGivenBeforeTheWindowIsMadeIsKept) {
  const String Empty = "（此处尚未填写任何值）";
  ASSERT_NE(Builder->NullString(), Empty);
  Builder->SetVisible(false);
  auto Other = std::make_unique<TcxFilterControl>(Form.get());
  Other->AfterConstruction();
  Other->SetNullString(Empty);
  Other->SetLinkComponent(View);
  Other->SetBounds(400, 10, 530, 280);
  ASSERT_FALSE(Other->HandleAllocated());
  Other->SetParent(Form.get());
  H.RunUntilIdle();
  ASSERT_TRUE(Other->HandleAllocated());
  EXPECT_EQ(Other->NullString(), Empty);
  Other->AddCondition(nullptr);
  auto* C = dynamic_cast<TcxConditionViewInfo*>(Other->FocusedRow());
  ASSERT_NE(C, nullptr);
  Other->SelectOperator(C, fcoEqual);
  H.RunUntilIdle();
  ASSERT_TRUE(C->Values(0).Value.IsNull());
  EXPECT_EQ(VarToStr(C->ShownValue(0)), Empty);
  // Laid out for that text: as wide as when the text is given to the window anew.
  const int Width = C->Values(0).Rect.Width();
  EXPECT_GT(Width, Other->ViewInfo()->MinValueWidth());
  Other->SetNullString("");
  Other->SetNullString(Empty);
  H.RunUntilIdle();
  EXPECT_EQ(C->Values(0).Rect.Width(), Width);
}

// A builder that follows its form's font gets that font only after its own part fonts were
// read: the form's font reaching it while the form is loaded leaves a stored part as stored.
TEST_F(FilterControlUserTest, AStoredPartFontSurvivesTheFormsFontReachingTheBuilder) {
  std::unique_ptr<TForm> Original = MakeTestForm(Rect(20, 20, 340, 240));
  Original->Font()->SetName("Arial");
  Original->Font()->SetHeight(-15);
  auto* B = new TcxFilterControl(Original.get());
  B->AfterConstruction();
  B->SetName("Builder1");
  B->SetParent(Original.get());
  ASSERT_TRUE(B->ParentFont());
  EXPECT_EQ(B->FontItem()->Height(), -15);
  TFont Big;
  Big.Assign(B->FontItem());
  Big.SetHeight(-30);
  B->SetFontItem(&Big);
  ASSERT_TRUE(B->ParentFont());
  std::unique_ptr<TForm> Read = ReadBackForm(Original.get());
  auto* Copy = dynamic_cast<TcxFilterControl*>(Read->FindComponent("Builder1"));
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->Font()->Height(), -15);
  EXPECT_EQ(Copy->FontItem()->Height(), -30);
  EXPECT_EQ(Copy->FontCondition()->Height(), -15);
  EXPECT_EQ(Copy->FontCondition()->Name(), "Arial");
}

// A change of the locale's formats lays the builder out again: it shows its values in them.
TEST_F(FilterControlUserTest, FormatChangesRelayTheBuilder) {
  AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  H.RunUntilIdle();
  TRect R;
  ASSERT_FALSE(GetUpdateRect(Builder->Handle(), &R, false));
  cxFormatController()->NotifyListeners();
  EXPECT_TRUE(GetUpdateRect(Builder->Handle(), &R, false));
  H.RunUntilIdle();
  // A builder that is gone is told nothing more.
  const int Listeners = cxFormatController()->ListenerCount();
  Builder.reset();
  EXPECT_LT(cxFormatController()->ListenerCount(), Listeners);
  cxFormatController()->NotifyListeners();
}

// Moving over words that look the same when hot repaints nothing; a row whose button or
// value changes its look is the only thing repainted.
TEST_F(FilterControlUserTest, MouseMovesRepaintOnlyWhatChangesLook) {
  TcxConditionViewInfo* First = AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  AddCondition(fcName, fcoEqual, {Variant(String("Tour 2"))});
  TcxConditionViewInfo* Third = AddCondition(fcName, fcoEqual, {Variant(String("Tour 3"))});
  Builder->SetFocusedPart(Builder->Root(), fhtBoolOperator);
  H.RunUntilIdle();
  auto MoveOver = [&](const TRect& AR) { Builder->Perform(WM_MOUSEMOVE, 0, PointToLParam(MidOf(AR))); };
  auto Invalid = [&] {
    TRect R{};
    return GetUpdateRect(Builder->Handle(), &R, false) ? R : TRect{};
  };
  MoveOver(First->ItemRect());
  H.RunUntilIdle();
  MoveOver(First->OperatorRect());
  EXPECT_TRUE(IsRectEmpty(Invalid()));
  MoveOver(Third->ItemRect());
  EXPECT_TRUE(IsRectEmpty(Invalid()));
  // Onto a value: its row only.
  MoveOver(First->Values(0).Rect);
  EXPECT_EQ(Invalid(), First->RowRect());
  EXPECT_EQ(First->Values(0).Rect.Width(), Builder->ViewInfo()->MinValueWidth());
  H.RunUntilIdle();
  // From the value to a word of another row: the row the value is in, no other.
  MoveOver(Third->ItemRect());
  EXPECT_EQ(Invalid(), First->RowRect());
  EXPECT_LT(First->Values(0).Rect.Width(), Builder->ViewInfo()->MinValueWidth());
  H.RunUntilIdle();
  // Onto the add-condition button: its rectangle, as its state changes to hot.
  MoveOver(Builder->AddConditionRect());
  EXPECT_EQ(Builder->ViewInfo()->AddConditionState(), cxbsHot);
  const TRect R = Invalid(), A = Builder->AddConditionRect();
  EXPECT_TRUE(R.Left <= A.Left && R.Top <= A.Top && R.Right >= A.Right && R.Bottom >= A.Bottom);
}

TEST_F(FilterControlUserTest, CtrlTabMovesToTheNextControl) {
  TcxConditionViewInfo* C = AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  Builder->SetWantTabs(true);
  Builder->SetFocusedPart(C, fhtItem);
  ASSERT_TRUE(Builder->Focused());
  H.Key(VK_TAB, false, true);
  H.RunUntilIdle();
  EXPECT_FALSE(Builder->Focused());
  EXPECT_TRUE(Grid->ContainsControl(Screen->ActiveControl()) || Screen->ActiveControl() == Grid);
  // The parts did not move.
  EXPECT_EQ(Builder->FocusInfo().HitTest, fhtItem);
  EXPECT_EQ(Builder->FocusedRow(), C);
}

// A value editor opened by a click is activated by that click: the press is replayed in it,
// so a second click at once is the editor's double click.
TEST_F(FilterControlUserTest, AClickedValueEditorTakesTheClick) {
  TcxConditionViewInfo* C = AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  H.RunUntilIdle();
  const TRect V = C->Values(0).Rect;
  const TPoint At = Builder->ClientToScreen({V.Left + 4, (V.Top + V.Bottom) / 2});
  H.Click(At);
  H.RunUntilIdle();
  TcxCustomEdit* Editor = Builder->ValueEditor();
  ASSERT_NE(Editor, nullptr);
  EXPECT_TRUE(Editor->IsDoubleClickTimerRunning());
  int DoubleClicks = 0;
  Editor->OnDblClick = [&](TObject*) { ++DoubleClicks; };
  H.Click(At);
  H.RunUntilIdle();
  EXPECT_EQ(DoubleClicks, 1);
  Editor->OnDblClick = nullptr;
  // Started from the keyboard there is no click to replay.
  Press(VK_ESCAPE);
  ASSERT_EQ(Builder->ValueEditor(), nullptr);
  Builder->SetFocusedPart(C, fhtValue, 0);
  Press(VK_RETURN);
  ASSERT_EQ(Builder->ValueEditor(), Editor);
  EXPECT_FALSE(Editor->IsDoubleClickTimerRunning());
  Press(VK_ESCAPE);
}

// The wildcards: a "like" value editor takes them, any other loses them from its text.
TEST_F(FilterControlUserTest, ValueEditorsTakeWildcardsOnlyForLike) {
  TcxConditionViewInfo* C = AddCondition(fcCity, fcoLike, {Variant(String("X%_n"))});
  auto Accepts = [&](char ACh) {
    auto* P = dynamic_cast<TcxCustomTextEditProperties*>(Builder->ValueEditor()->Properties());
    return P != nullptr && P->AllowedChars()[size_t(ACh)];
  };
  Builder->SetFocusedPart(C, fhtValue, 0);
  Press(VK_RETURN);
  ASSERT_NE(Builder->ValueEditor(), nullptr);
  EXPECT_TRUE(Accepts('%'));
  EXPECT_TRUE(Accepts('_'));
  EXPECT_EQ(Builder->ValueEditor()->EditValue().AsString(), "X%_n");
  Press(VK_ESCAPE);
  Builder->SelectOperator(C, fcoEqual);
  Press(VK_RETURN);
  ASSERT_NE(Builder->ValueEditor(), nullptr);
  EXPECT_FALSE(Accepts('%'));
  EXPECT_FALSE(Accepts('_'));
  EXPECT_EQ(Builder->ValueEditor()->EditValue().AsString(), "Xn");
  Press(VK_RETURN);
  EXPECT_EQ(C->Values(0).Value.AsString(), "Xn");
}

}  // namespace

namespace {

// The buttons' captions are written in the look's button text colour for the button's state,
// in the standard look and in the native one alike, whatever colour the builder's font has
// (the font gives the captions their face and size only).
TEST_F(FilterControlUserTest, ButtonCaptionsTakeTheLooksButtonTextColourNotTheFonts) {
  TcxConditionViewInfo* C = AddCondition(fcName, fcoInList, {Variant(String("Tour 1"))});
  Builder->Font()->SetColor(clRed);
  auto Near = [](std::uint32_t A, std::uint32_t B) {
    for (int Shift : {0, 8, 16})
      if (std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)) > 0x30) return false;
    return true;
  };
  auto Count = [&](const TRect& R, COLORREF AColour) {
    int N = 0;
    for (int Y = R.Top + 2; Y < R.Bottom - 2; ++Y)
      for (int X = R.Left + 2; X < R.Right - 2; ++X)
        N += Near(H.Pixel(Builder->ClientToScreen({X, Y})) & 0xFFFFFF, AColour & 0xFFFFFF);
    return N;
  };
  struct Case {
    const char* Name;
    bool Native, Enabled;
  };
  for (const Case& K : {Case{"standard look", false, true}, Case{"native look", true, true},
                        Case{"native look, disabled", true, false}}) {
    SCOPED_TRACE(K.Name);
    SetThemeActive(K.Native);
    Builder->LookAndFeel()->SetNativeStyle(K.Native);
    Builder->SetEnabled(K.Enabled);
    Builder->SetFocusedPart(C, fhtValue, 0);
    H.RunUntilIdle();
    TcxCustomLookAndFeelPainterClass P = Builder->GetPainterClass();
    struct Button {
      const char* Caption;
      TRect Bounds;
      TcxButtonState State;
      int Strokes;  // pixels the caption's strokes cover at least
    };
    for (const Button& B : {Button{"Filter", Builder->Root()->ButtonRect(), Builder->Root()->ButtonState(), 12},
                            Button{"+", C->AddValueRect(), C->AddValueState(), 2},
                            Button{"add condition", Builder->AddConditionRect(), Builder->ViewInfo()->AddConditionState(), 20}}) {
      SCOPED_TRACE(B.Caption);
      EXPECT_EQ(B.State == cxbsDisabled, !K.Enabled);
      EXPECT_GE(Count(B.Bounds, ColorToRGB(P->ButtonGlyphColor(B.State))), B.Strokes);
      EXPECT_EQ(Count(B.Bounds, ColorToRGB(clRed)), 0);
    }
  }
  Builder->SetEnabled(true);
  Builder->LookAndFeel()->SetNativeStyle(false);
  SetThemeActive(false);
}

}  // namespace

namespace {

// Tells whether the component it watches has been freed.
class TGoneWatcher : public TComponent {
  TRAVEL_CLASS(TGoneWatcher, TComponent)
public:
  using TComponent::TComponent;
  TComponent* Watched = nullptr;
  bool Gone = false;
  void Watch(TComponent* AComponent) {
    Watched = AComponent;
    AComponent->FreeNotification(this);
  }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Watched) Gone = true;
  }
};
TRAVEL_IMPLEMENT_CLASS(TGoneWatcher, TComponent)

// Choosing a row's item from code shows the new item and its fresh value at once, as the
// drop-down list does: the row is laid out again and repainted without waiting for
// anything else to move.
TEST_F(FilterControlUserTest, SelectingAnItemFromCodeRelaysTheRowAtOnce) {
  TcxConditionViewInfo* C = AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  Builder->SetFocusedPart(Builder->Root(), fhtBoolOperator);
  H.RunUntilIdle();
  auto Shown = [&] {
    auto* Text = dynamic_cast<TcxCustomTextEditViewInfo*>(C->Values(0).ViewInfo.get());
    return Text != nullptr ? Text->Text : String("(none)");
  };
  ASSERT_EQ(Shown(), "Tour 1");
  const int NameWidth = C->ItemRect().Width();
  TRect Before{};
  ASSERT_FALSE(GetUpdateRect(Builder->Handle(), &Before, false));

  // "Price" is wider than "Name": the item word's rectangle follows the new caption.
  Builder->SelectItem(C, fcPrice);
  EXPECT_EQ(C->ItemCaption(), View->Items(fcPrice)->Caption());
  EXPECT_EQ(Shown(), "<empty>");
  EXPECT_NE(C->ItemRect().Width(), NameWidth);
  TRect Invalid{};
  ASSERT_TRUE(GetUpdateRect(Builder->Handle(), &Invalid, false));
  TRect Both{};
  EXPECT_TRUE(IntersectRect(Both, Invalid, C->RowRect()));
}

// An item chosen from code while the row's value is being edited drops that editor: its
// text belongs to the old item, and the cached editor goes so the next one is made afresh.
TEST_F(FilterControlUserTest, SelectingAnItemFromCodeDropsAnOpenValueEditor) {
  TcxConditionViewInfo* C = AddCondition(fcName, fcoEqual, {Variant(String("Tour 1"))});
  H.RunUntilIdle();
  ClickAt(C->Values(0).Rect);
  TcxCustomEdit* Editor = Builder->ValueEditor();
  ASSERT_NE(Editor, nullptr);
  H.Type("zzz");
  H.RunUntilIdle();
  TGoneWatcher Watcher(nullptr);
  Watcher.Watch(Editor);

  Builder->SelectItem(C, fcCity);
  EXPECT_EQ(Builder->ValueEditor(), nullptr);
  EXPECT_EQ(Builder->DropDownState(), fddNone);
  EXPECT_TRUE(Watcher.Gone);
  EXPECT_TRUE(C->Values(0).Value.IsNull());
  EXPECT_TRUE(Builder->Focused());
  H.RunUntilIdle();

  // The next editing works on a new editor and writes into the row.
  ClickAt(C->Values(0).Rect);
  ASSERT_NE(Builder->ValueEditor(), nullptr);
  H.Type("Xian");
  Press(VK_RETURN);
  EXPECT_EQ(Builder->ValueEditor(), nullptr);
  EXPECT_EQ(C->Values(0).Value.AsString(), "Xian");
}

}  // namespace
