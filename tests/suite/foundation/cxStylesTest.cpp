/*
 * Checks how style collections combine three sources for a slot: the style set on it, the style
 * sheet's style, and the defaults. The tests set styles on a small recording collection, then
 * compare what it resolves and which slot numbers it was told had changed. Many tests clear that
 * record after their setup, so only the step under test is counted. Styles and sheets come from a
 * repository created with the fixture's form, while the collections are mostly locals of each
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "suite/foundation/cxStyles.h"

namespace {

// A control's styles collection: records the slots reported changed and hands out
// white, a default font and black as its defaults.
class TTestStyles : public TcxStyles {
public:
  using TcxStyles::TcxStyles;
  std::vector<int> ChangedSlots;
  TFont DefaultFont;
  // The inherited defaults are filled in first and three fields are then overwritten. The font is
  // handed out by address, so tests can recognise it by comparing pointers with DefaultFont.
  void GetDefaultViewParams(int Index, const void* AData, TcxViewParams& P) override {
    TcxStyles::GetDefaultViewParams(Index, AData, P);
    P.Color = clWhite;
    P.Font = &DefaultFont;
    P.TextColor = clBlack;
  }
  void EnableBitmaps() { FUseStyleBitmaps = true; }

protected:
  // Slots are appended in the order reported and repeats are kept, so a doubled notification would
  // show up in the vector.
  void Changed(int Index) override { ChangedSlots.push_back(Index); }
};

// A style sheet whose collection is of the test class.
class TTestStyleSheet : public TcxCustomStyleSheet {
  TRAVEL_CLASS(TTestStyleSheet, TcxCustomStyleSheet)
public:
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
  TClass StylesClassType() const override { return TTestStylesClass(); }
  // Only declared here because TTestStylesReg is not defined yet; the body follows below that
  // class.
  static TClass TTestStylesClass();
};

// The registered form of the recording collection, which the test sheet names as its collection
// class. Its registered parent is TcxStyles, as TTestStyles has no class registration of its own.
class TTestStylesReg : public TTestStyles {
  TRAVEL_CLASS(TTestStylesReg, TcxStyles)
public:
  using TCreateArg = TPersistent*;
  explicit TTestStylesReg(TPersistent* AOwner) : TTestStyles(AOwner) {}
};
TRAVEL_IMPLEMENT_CLASS(TTestStylesReg, TcxStyles)
TRAVEL_IMPLEMENT_CLASS(TTestStyleSheet, TcxCustomStyleSheet)
TClass TTestStyleSheet::TTestStylesClass() { return TTestStylesReg::StaticClass(); }

struct Styles : ::testing::Test {
  TComponent Form;
  // Form must stay declared above this member: members are initialised in declaration order, and
  // the repository takes the form as its owner.
  TcxStyleRepository* Repository = new TcxStyleRepository(&Form);
  TcxStyle* NewStyle() { return static_cast<TcxStyle*>(Repository->CreateStyle(TcxStyle::StaticClass())); }
  TTestStyleSheet* NewSheet() {
    return static_cast<TTestStyleSheet*>(Repository->CreateStyleSheet(TTestStyleSheet::StaticClass()));
  }
};

TEST_F(Styles, AssignedValuesFollowTheSetters) {
  TcxStyle* S = NewStyle();
  int Changes = 0;
  TTestStylesReg Listener(nullptr);
  Listener.SetStyle(0, S);
  Listener.ChangedSlots.clear();
  EXPECT_EQ(S->AssignedValues(), TcxStyleValues{});
  S->SetColor(clRed);
  // Setting the colour it already has must not notify again, hence one change in total for the two
  // calls.
  S->SetColor(clRed);
  EXPECT_EQ(S->AssignedValues(), TcxStyleValues{svColor});
  Changes = int(Listener.ChangedSlots.size());
  EXPECT_EQ(Changes, 1);
  // clDefault takes the colour out of the assigned set instead of storing it as a value.
  S->SetColor(clDefault);
  EXPECT_EQ(S->AssignedValues(), TcxStyleValues{});
  S->Font()->SetSize(12);
  EXPECT_TRUE(S->AssignedValues().Contains(svFont));
  TBitmap B(4, 4);
  S->SetBitmap(&B);
  EXPECT_TRUE(S->AssignedValues().Contains(svBitmap));
  // Only the assigned set is emptied: the font object keeps its size of 12, but no longer counts
  // as assigned.
  S->RestoreDefaults();
  EXPECT_EQ(S->AssignedValues(), TcxStyleValues{});
  EXPECT_EQ(S->Font()->Size(), 12);
  EXPECT_EQ(Repository->StyleCount(), 1);
}

TEST_F(Styles, AssignCopiesValuesAndTheAssignedSet) {
  TcxStyle* A = NewStyle();
  TcxStyle* B = NewStyle();
  A->SetTextColor(clBlue);
  B->SetColor(clRed);
  // The assigned set is replaced, not merged: B had svColor before and has only svTextColor
  // afterwards.
  B->Assign(A);
  EXPECT_EQ(B->AssignedValues(), TcxStyleValues{svTextColor});
  EXPECT_EQ(B->TextColor(), clBlue);
}

TEST_F(Styles, ViewParamsValueByValue) {
  TTestStylesReg C(nullptr);
  TcxStyle* Slot = NewStyle();
  Slot->SetColor(clRed);
  C.SetStyle(3, Slot);
  TcxViewParams V;
  // Each value is resolved separately: the slot's style assigns only the colour, so font and text
  // colour fall through to the defaults.
  C.GetViewParams(3, nullptr, nullptr, V);
  EXPECT_EQ(V.Color, clRed);
  EXPECT_EQ(V.Font, &C.DefaultFont);
  EXPECT_EQ(V.TextColor, clBlack);
  EXPECT_EQ(V.Bitmap, nullptr);
  // An explicit style that assigns only the text colour.
  TcxStyle* Extra = NewStyle();
  Extra->SetTextColor(clGreen);
  // The explicit style is asked before the slot's style, value by value: green text comes from
  // Extra, red still from the slot, and the font from the defaults.
  C.GetViewParams(3, nullptr, Extra, V);
  EXPECT_EQ(V.Color, clRed);
  EXPECT_EQ(V.TextColor, clGreen);
  EXPECT_EQ(V.Font, &C.DefaultFont);
  // Bitmaps count only when the collection uses them.
  TBitmap B(2, 2);
  Slot->SetBitmap(&B);
  C.GetViewParams(3, nullptr, nullptr, V);
  EXPECT_EQ(V.Bitmap, nullptr);
  C.EnableBitmaps();
  C.GetViewParams(3, nullptr, nullptr, V);
  EXPECT_EQ(V.Bitmap, Slot->Bitmap());
  EXPECT_EQ(C.MaxDefaultViewParamsIndex(), 3);
}

TEST_F(Styles, FreeingAStyleUsedByTwoSlotsReportsBoth) {
  TTestStylesReg C(nullptr);
  TcxStyle* S = NewStyle();
  C.SetStyle(1, S);
  C.SetStyle(4, S);
  C.ChangedSlots.clear();
  delete S;
  // The order is part of the expectation: the slot set last is reported first.
  EXPECT_EQ(C.ChangedSlots, (std::vector<int>{4, 1}));
  EXPECT_EQ(C.GetStyle(1), nullptr);
  EXPECT_EQ(C.Count(), 0);
  EXPECT_EQ(Repository->StyleCount(), 0);
}

TEST_F(Styles, StyleSheetSlotsAndWriting) {
  TTestStyleSheet* Sheet = NewSheet();
  TcxStyle* S = NewStyle();
  static_cast<TcxStyles*>(Sheet->Styles())->SetStyle(5, S);
  TComponent Control;
  // Declared after Control, so the collection is destroyed before the component it was given as
  // owner.
  auto C = std::make_unique<TTestStylesReg>(&Control);
  C->SetStyleSheet(Sheet);
  // Attaching a sheet reports the slots it fills, here just 5.
  EXPECT_EQ(C->ChangedSlots, (std::vector<int>{5}));
  EXPECT_EQ(C->GetStyle(5), S);
  C->SetStyle(5, S);  // the sheet's style: no own entry
  EXPECT_EQ(C->Count(), 0);
  // Clearing a slot that has no own entry changes nothing: the sheet still supplies it.
  C->ChangedSlots.clear();
  C->SetStyle(5, nullptr);
  EXPECT_EQ(C->Count(), 0);
  EXPECT_EQ(C->GetStyle(5), S);
  EXPECT_TRUE(C->ChangedSlots.empty());
  Control.IncludeState(csWriting);
  // While the owner is in the writing state, the sheet is left out of the lookup and only own
  // entries count; slot 5 has none.
  EXPECT_EQ(C->GetStyle(5), nullptr);
  Control.ExcludeState(csWriting);
  // A change of the sheet's style reaches every user of the sheet.
  C->ChangedSlots.clear();
  S->SetColor(clYellow);
  EXPECT_EQ(C->ChangedSlots, (std::vector<int>{5}));
  // Freeing the sheet detaches its users.
  delete Sheet;
  EXPECT_EQ(C->StyleSheet(), nullptr);
  EXPECT_EQ(C->GetStyle(5), nullptr);
}

TEST_F(Styles, RefusedStyleSheets) {
  TTestStyleSheet* A = NewSheet();
  TTestStyleSheet* B = NewSheet();
  // A sheet whose collection is of another class.
  auto* Plain = static_cast<TcxCustomStyleSheet*>(Repository->CreateStyleSheet(TcxCustomStyleSheet::StaticClass()));
  TTestStylesReg C(nullptr);
  C.SetStyleSheet(Plain);
  EXPECT_EQ(C.StyleSheet(), nullptr);
  // A sheet's own collection cannot use the sheet; a cycle A -> B -> A is refused.
  A->Styles()->SetStyleSheet(A);
  EXPECT_EQ(A->Styles()->StyleSheet(), nullptr);
  // This one-way link is accepted, and it is what makes the reverse link below a cycle.
  A->Styles()->SetStyleSheet(B);
  EXPECT_EQ(A->Styles()->StyleSheet(), B);
  B->Styles()->SetStyleSheet(A);
  EXPECT_EQ(B->Styles()->StyleSheet(), nullptr);
}

TEST_F(Styles, SheetCaptionDefaultsToTheName) {
  TTestStyleSheet* S = NewSheet();
  S->SetName("Sheet1");
  // The caption differs from the name only in case, so it counts as the default: it is not stored,
  // and reading it gives the name's spelling.
  S->SetCaption("SHEET1");
  EXPECT_FALSE(S->IsCaptionStored());
  EXPECT_EQ(S->Caption(), "Sheet1");
  S->SetCaption("旅游线路");
  EXPECT_EQ(S->Caption(), "旅游线路");
}

TEST_F(Styles, DefaultFontChangeReachesTheSlotsThatUseIt) {
  TTestStylesReg C(nullptr);
  TcxViewParams V;
  C.GetViewParams(2, nullptr, nullptr, V);  // slots 0..2 have asked for defaults
  TcxStyle* WithFont = NewStyle();
  WithFont->Font()->SetSize(14);
  // Slot 1 now gets its font from a style, so a change of the default font concerns only slots 0
  // and 2.
  C.SetStyle(1, WithFont);
  C.ChangedSlots.clear();
  C.FontChanged(nullptr, &C.DefaultFont);
  EXPECT_EQ(C.ChangedSlots, (std::vector<int>{0, 2}));
  C.ChangedSlots.clear();
  TFont Other;
  C.FontChanged(nullptr, &Other);
  EXPECT_TRUE(C.ChangedSlots.empty());
}

// A sheet records the modules whose styles it uses, but only while it is being designed.
TEST_F(Styles, SheetLinksTheOtherModulesOfItsStylesWhileDesigned) {
  TComponent Module;
  auto* ModuleRepository = new TcxStyleRepository(&Module);
  auto* Foreign = static_cast<TcxStyle*>(ModuleRepository->CreateStyleFor(TcxStyle::StaticClass(), &Module));
  auto* Own = static_cast<TcxStyle*>(Repository->CreateStyleFor(TcxStyle::StaticClass(), &Form));
  auto* Sheet = static_cast<TTestStyleSheet*>(Repository->CreateStyleSheetFor(TTestStyleSheet::StaticClass(), &Form));
  auto* SheetStyles = static_cast<TcxStyles*>(Sheet->Styles());
  // The form is not being designed yet, so the foreign style leaves no link.
  SheetStyles->SetStyle(0, Foreign);
  EXPECT_EQ(Sheet->FakeComponentLink(0), nullptr);
  Form.SetDesigning(true);
  // Setting a style while designing gathers the links for the whole sheet: Module appears because
  // of slot 0, set earlier, while the sheet's own module is not listed.
  SheetStyles->SetStyle(1, Own);
  EXPECT_EQ(Sheet->FakeComponentLink(0), &Module);
  EXPECT_EQ(Sheet->FakeComponentLink(1), nullptr);
  SheetStyles->SetStyle(0, nullptr);
  EXPECT_EQ(Sheet->FakeComponentLink(0), nullptr);
  Form.SetDesigning(false);
}

}  // namespace
