/*
 * Runs the modal dialog that edits one column's filter as a single condition or two joined by And
 * or Or. ExecuteFilterDialog finds the helper for the column's properties, fills two operator
 * lists and two value editors, and loads any condition the criteria already hold. On OK,
 * FormCloseQuery reads and checks the values into the dialog's fields; only after the form has
 * closed does ExecuteFilterDialog replace the column's condition in the criteria.
 * IsComplexFilterCriteria tells which filters have a shape the dialog cannot hold, and the grid's
 * entry point sends those to the filter builder. That entry point is installed during static
 * initialisation.
 */
#include "suite/grid/cxFilterDialog.h"

#include <set>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "suite/data/cxDataStorage.h"
#include "suite/editors-extra/cxButtons.h"
#include "suite/editors-extra/cxRadioGroup.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "suite/grid/cxFilterConsts.h"
#include "suite/grid/cxFilterControlDialog.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridCustomTableView.h"

TRAVEL_IMPLEMENT_CLASS(TcxFilterDialog, TForm)

// The form's handlers, by the names its events are bound to.
TRAVEL_PUBLISHED_METHODS(TcxFilterDialog) {
  // These strings are what the constructor passes to MethodAddress and MethodHandler, so a handler
  // must be renamed in both places together.
  M.Method("FormCloseQuery", &TcxFilterDialog::FormCloseQuery);
  M.Method("cbOperator1Click", &TcxFilterDialog::cbOperator1Click);
  M.Method("cbOperator2PropertiesChange", &TcxFilterDialog::cbOperator2PropertiesChange);
}

namespace {

String FilterResText(const TResStringRec& ARec) { return cxLoadResourceString(&ARec); }

// The new control belongs to AOwner, which frees it with the form. That is why the form's
// destructor deletes only the two value editors.
template <class T>
T* MakeFilterControl(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth, int AHeight) {
  auto* C = new T(AOwner);
  C->SetName(AName);
  C->SetParent(AParent);
  C->SetBounds(ALeft, ATop, AWidth, AHeight);
  return C;
}

// The fixed-list style keeps the user to the listed rows, so the item index is enough to identify
// the chosen operator. The downcast holds because the class asked for is TcxComboBox itself.
TcxComboBox* MakeList(TComponent* AOwner, TWinControl* AParent, const char* AName, int ATop) {
  auto* L = static_cast<TcxComboBox*>(TcxCustomEdit::CreateInplace(TcxComboBox::StaticClass(), AOwner, false));
  L->SetName(AName);
  L->SetParent(AParent);
  L->SetBounds(8, ATop, 193, 21);
  L->Properties()->SetDropDownListStyle(lsFixedList);
  return L;
}

bool IsLike(int ACode) { return ACode == fcoLike || ACode == fcoNotLike; }

// A condition the dialog can hold: one of the comparisons and LIKE tests.
bool IsSimpleItem(TcxCustomFilterCriteriaItem* ANode) {
  // The item-list test must come first, because the cast below is valid only for a plain
  // condition.
  if (ANode->IsItemList()) return false;
  const TcxFilterOperatorKind K = static_cast<TcxFilterCriteriaItem*>(ANode)->OperatorKind();
  // This compares by declaration order: every kind up to fokNotLike counts as simple, so where a
  // new kind is inserted in the enumeration decides whether the dialog accepts it.
  return K <= fokNotLike;
}

}  // namespace

// A simple filter is an And at the root where each column appears once, either as one simple
// condition or as a group of exactly two on that same column joined by And or Or. "(A > 1 and A <
// 5) and B = 2" passes if the A pair is a nested group; the same two A conditions placed directly
// under the root are complex. An empty And root is simple.
bool IsComplexFilterCriteria(TcxFilterCriteria* ACriteria) {
  TcxFilterCriteriaItemList* Root = ACriteria->Root();
  if (Root->BoolOperatorKind() != fbkAnd) return true;
  std::set<TObject*> Seen;
  for (int I = 0; I < Root->GetCount(); ++I) {
    TcxCustomFilterCriteriaItem* Node = Root->GetItem(I);
    TObject* Link;
    if (!Node->IsItemList()) {
      if (!IsSimpleItem(Node)) return true;
      Link = static_cast<TcxFilterCriteriaItem*>(Node)->ItemLink();
    } else {
      auto* List = static_cast<TcxFilterCriteriaItemList*>(Node);
      if (List->GetCount() != 2 || (List->BoolOperatorKind() != fbkAnd && List->BoolOperatorKind() != fbkOr))
        return true;
      if (!IsSimpleItem(List->GetItem(0)) || !IsSimpleItem(List->GetItem(1))) return true;
      Link = static_cast<TcxFilterCriteriaItem*>(List->GetItem(0))->ItemLink();
      // Both halves must test the same column, since the dialog edits one column at a time.
      if (static_cast<TcxFilterCriteriaItem*>(List->GetItem(1))->ItemLink() != Link) return true;
    }
    // The insert fails when an earlier root entry already used this column, and the dialog has no
    // room for a second entry.
    if (!Seen.insert(Link).second) return true;
  }
  return false;
}

// Picks the window the dialog will be owned by: the active form's, if it already has a handle. The
// result is 0 when any form on the screen is of the stay-on-top style, and CreateParams then keeps
// the parent TForm chose.
HWND cxFilterDialogOwnerWindow() {
  for (int I = 0; I < Screen->CustomFormCount(); ++I)
    if (auto* F = dynamic_cast<TForm*>(Screen->CustomForms(I)); F != nullptr && F->FormStyle() == fsStayOnTop)
      return 0;
  TForm* Active = Screen->ActiveForm();
  return Active != nullptr && Active->HandleAllocated() ? Active->Handle() : 0;
}

TcxFilterDialog::TcxFilterDialog(TComponent* AOwner) : TForm(AOwner) {
  // Taken before the rest of the form is set up, so that the value is there when CreateParams runs
  // and the active form is still the one the user came from.
  FOwnerWindow = cxFilterDialogOwnerWindow();
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poScreenCenter);
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  SetClientWidth(414);
  SetClientHeight(175);
  lblTitle = MakeFilterControl<TLabel>(this, this, "lblTitle", 8, 8, 87, 13);
  bvlLine = MakeFilterControl<TBevel>(this, this, "bvlLine", 8, 34, 396, 4);
  bvlLine->SetShape(bsTopLine);
  lblColumnCaption = MakeFilterControl<TLabel>(this, this, "lblColumnCaption", 8, 27, 71, 13);
  lblSingle = MakeFilterControl<TLabel>(this, this, "lblSingle", 8, 134, 185, 13);
  lblSeries = MakeFilterControl<TLabel>(this, this, "lblSeries", 8, 153, 200, 13);
  // The two hidden labels only reserve the rectangles for the value editors, which
  // ExecuteFilterDialog creates later, once the column's helper is known.
  lblEdit1PlaceHolder = MakeFilterControl<TLabel>(this, this, "lblEdit1PlaceHolder", 208, 46, 193, 21);
  lblEdit1PlaceHolder->SetVisible(false);
  lblEdit2PlaceHolder = MakeFilterControl<TLabel>(this, this, "lblEdit2PlaceHolder", 208, 96, 193, 21);
  lblEdit2PlaceHolder->SetVisible(false);
  cbOperator1 = MakeList(this, this, "cbOperator1", 46);
  // The first list reacts when its item changes (its click); the second on every change.
  cbOperator1->OnClick = MethodAddress(this, "cbOperator1Click");
  cbOperator2 = MakeList(this, this, "cbOperator2", 96);
  cbOperator2->Properties()->OnChange = MethodAddress(this, "cbOperator2PropertiesChange");
  btnOK = MakeFilterControl<TcxButton>(this, this, "btnOK", 248, 144, 75, 23);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = MakeFilterControl<TcxButton>(this, this, "btnCancel", 330, 144, 75, 23);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  rbAnd = MakeFilterControl<TcxRadioButton>(this, this, "rbAnd", 56, 74, 60, 17);
  rbAnd->SetChecked(true);
  rbAnd->SetTag(1);
  rbOr = MakeFilterControl<TcxRadioButton>(this, this, "rbOr", 120, 74, 65, 17);
  rbOr->SetTag(1);
  SetActiveControl(cbOperator1);
  OnCloseQuery = std::any_cast<TCloseQueryEvent>(MethodHandler(this, "FormCloseQuery"));
}

void TcxFilterDialog::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // The window was noted in the constructor and may have been destroyed since, so it is checked
  // again before use.
  if (FOwnerWindow != 0 && IsWindow(FOwnerWindow)) Params.WndParent = FOwnerWindow;
}

// CreateFilterEditor was called without an edit list, so its caller owns the editors and they are
// released here.
TcxFilterDialog::~TcxFilterDialog() {
  delete FEdit1;
  delete FEdit2;
}

// Each row carries its operator code in its object slot as a plain number, never as a real object,
// so it must not be dereferenced. No selection, or an index outside the list, gives fcoNone.
int TcxFilterDialog::OperatorCode(TcxComboBox* AList) const {
  const int I = AList->ItemIndex();
  TStringList* Items = AList->Properties()->Items();
  if (I < 0 || I >= Items->Count()) return fcoNone;
  return int(reinterpret_cast<std::intptr_t>(Items->Objects(I)));
}

// Finds the row by its code, not its position. A code the list does not offer leaves the index at
// -1, which OperatorCode reads as fcoNone.
void TcxFilterDialog::SelectOperator(TcxComboBox* AList, int ACode) {
  TStringList* Items = AList->Properties()->Items();
  int Index = -1;
  for (int I = 0; I < Items->Count(); ++I)
    if (int(reinterpret_cast<std::intptr_t>(Items->Objects(I))) == ACode) Index = I;
  AList->SetItemIndex(Index);
}

void TcxFilterDialog::ApplyWildcardRule(TcxComboBox* AList, TcxCustomEdit* AEdit) {
  if (FCriteria == nullptr) return;
  ApplyFilterWildcardRule(AEdit, OperatorCode(AList), FCriteria->PercentWildcard(), FCriteria->UnderscoreWildcard());
}

void TcxFilterDialog::UpdateHints() {
  // One hint pair serves both rows, so it stays visible while either operator is a LIKE test.
  const bool Show = IsLike(OperatorCode(cbOperator1)) || IsLike(OperatorCode(cbOperator2));
  lblSingle->SetVisible(Show);
  lblSeries->SetVisible(Show);
}

void TcxFilterDialog::cbOperator1Click(TObject*) {
  // Operators are first selected before the editors exist, hence the null test;
  // ExecuteFilterDialog calls both handlers again once everything is in place.
  if (FEdit1 != nullptr) ApplyWildcardRule(cbOperator1, FEdit1);
  UpdateHints();
}

void TcxFilterDialog::cbOperator2PropertiesChange(TObject*) {
  if (FEdit2 != nullptr) ApplyWildcardRule(cbOperator2, FEdit2);
  UpdateHints();
}

void TcxFilterDialog::FormCloseQuery(TObject*, bool& CanClose) {
  // Cancel and the other ways of closing skip the checks and leave CanClose as it was passed.
  if (ModalResult() != mrOk) return;
  CanClose = false;
  // A refused value is reported here and the dialog stays open on it, with nothing written.
  try {
    FEdit1->ValidateEdit(true);
    FEdit2->ValidateEdit(true);
    if (btnOK->CanFocus()) btnOK->SetFocus();
    // Cleared on each attempt, because a refused OK can leave the values of the previous try in
    // these fields.
    FValue1 = Variant::NullValue();
    FDisplayText1.clear();
    FHelper->ReadFilterValue(FEdit1, FProperties, FValue1, FDisplayText1);
    ValidateFilterValue(FEdit1, FValue1, OperatorCode(cbOperator1), FHelper, FValueType);
    FValue2 = Variant::NullValue();
    FDisplayText2.clear();
    // Text left in the second editor is checked even without a second operator: a value the
    // operator cannot see is not silently dropped.
    if (cbOperator2->ItemIndex() >= 0) {
      FHelper->ReadFilterValue(FEdit2, FProperties, FValue2, FDisplayText2);
      ValidateFilterValue(FEdit2, FValue2, OperatorCode(cbOperator2), FHelper, FValueType);
    }
  } catch (...) {
    // The modal result still says mrOk from the button; it is reset so that the form goes on
    // running after the refusal.
    SetModalResult(mrNone);
    HandleException(this);
    return;
  }
  CanClose = true;
}

namespace {

// Stores one condition, or nothing for fcoNone. The blank tests become equality tests against Null
// and discard whatever was typed: fcoNonBlanks with "5" in the editor is stored as "does not
// equal" Null. A Null or empty text value is shown with the blank caption.
void AddCondition(TcxFilterCriteria* ACriteria, TcxFilterCriteriaItemList* AList, TObject* ALink, int ACode,
                  Variant AValue, String AText) {
  if (ACode == fcoNone) return;
  if (ACode == fcoBlanks || ACode == fcoNonBlanks) {
    ACode = ACode == fcoBlanks ? int(fcoEqual) : int(fcoNotEqual);
    AValue = Variant::NullValue();
  }
  if (AValue.IsNull() || (VarIsStr(AValue) && AValue.AsString().empty()))
    AText = cxLoadResourceString(&cxSFilterBlankCaption);
  ACriteria->AddItem(AList, ALink, FilterOperatorToKind(ACode), AValue, AText);
}

// The reverse of AddCondition: the null test lets a stored "equals" Null come back as the blanks
// operator instead of a plain "equals".
void FillCondition(TcxFilterDialog* ADialog, TcxComboBox* AList, TcxCustomEdit* AEdit,
                   TcxCustomFilterEditHelperClass AHelper, TcxCustomEditProperties* AProperties,
                   TcxFilterCriteriaItem* AItem) {
  ADialog->SelectOperator(AList, FilterOperatorFromKind(AItem->OperatorKind(), AItem->IsNullValue(AItem->Value())));
  AHelper->WriteFilterValue(AEdit, AProperties, AItem->Value());
}

}  // namespace

// Returns true only when the criteria were rewritten; missing criteria, properties or helper, or a
// cancelled dialog, give false. Callers should first rule out filters that IsComplexFilterCriteria
// reports, because the write forces the root to And and keeps at most two conditions for this
// column.
bool ExecuteFilterDialog(TcxFilterCriteria* ACriteria, TObject* AItemLink, TcxCustomEditProperties* AProperties,
                         const String& AColumnCaption, TcxValueTypeClass AValueType, TcxLookAndFeel* ALookAndFeel) {
  if (ACriteria == nullptr || AProperties == nullptr) return false;
  TcxCustomFilterEditHelperClass Helper = FilterEditsController()->FindHelper(AProperties->ClassType());
  if (Helper == nullptr) return false;
  auto D = std::make_unique<TcxFilterDialog>(Application);
  D->FCriteria = ACriteria;
  D->FHelper = Helper;
  D->FProperties = AProperties;
  D->FValueType = AValueType;
  // False asks for the set without the builder's extras, such as the relative dates.
  D->FOperators = Helper->OfferedOperators(AProperties, false);

  D->SetCaption(FilterResText(cxSFilterDialogCaption));
  D->lblTitle->SetCaption(FilterResText(cxSFilterDialogRows));
  D->btnOK->SetCaption(FilterResText(cxSFilterDialogOk));
  D->btnCancel->SetCaption(FilterResText(cxSFilterDialogCancel));
  D->lblSingle->SetCaption(FilterResText(cxSFilterDialogUse) + " " + String(1, ACriteria->UnderscoreWildcard()) + " " +
                           FilterResText(cxSFilterDialogSingleCharacter));
  D->lblSeries->SetCaption(FilterResText(cxSFilterDialogUse) + " " + String(1, ACriteria->PercentWildcard()) + " " +
                           FilterResText(cxSFilterDialogCharactersSeries));
  D->rbAnd->SetCaption(FilterResText(cxSFilterBoolOperatorAnd));
  D->rbOr->SetCaption(FilterResText(cxSFilterBoolOperatorOr));

  TStringList* Items1 = D->cbOperator1->Properties()->Items();
  TStringList* Items2 = D->cbOperator2->Properties()->Items();
  // The blank first row has a null object, which reads back as fcoNone and means there is no
  // second condition. It shifts this list by one: if codes 1 and 7 are offered, the first list
  // holds 1, 7 and the second 0, 1, 7.
  Items2->AddObject("", nullptr);
  for (int C = 1; C <= cxFilterControlOperatorLast; ++C)
    if (cxFilterOperatorIn(C, D->FOperators)) {
      Items1->AddObject(GetFilterOperatorDisplayText(C), reinterpret_cast<TObject*>(std::intptr_t(C)));
      Items2->AddObject(GetFilterOperatorDisplayText(C), reinterpret_cast<TObject*>(std::intptr_t(C)));
    }
  D->cbOperator1->Properties()->SetDropDownRows(Items1->Count());
  D->cbOperator2->Properties()->SetDropDownRows(Items2->Count());
  const bool Text = AValueType != nullptr && AValueType->IsText();
  // A text column starts on "like" if offered; otherwise "equals" is chosen, or the first row when
  // that is not offered either.
  if (cxFilterOperatorIn(fcoLike, D->FOperators) && Text) D->SelectOperator(D->cbOperator1, fcoLike);
  else if (cxFilterOperatorIn(fcoEqual, D->FOperators)) D->SelectOperator(D->cbOperator1, fcoEqual);
  else D->cbOperator1->SetItemIndex(0);
  D->cbOperator2->SetItemIndex(0);

  auto PlaceEditor = [&](TLabel* APlace) {
    TcxCustomEdit* E = CreateFilterEditor(Helper, AProperties);
    E->SetParent(D.get());
    E->SetBounds(APlace->Left(), APlace->Top(), APlace->Width(), APlace->Height());
    return E;
  };
  D->FEdit1 = PlaceEditor(D->lblEdit1PlaceHolder);
  D->FEdit2 = PlaceEditor(D->lblEdit2PlaceHolder);
  // The editors are created last but belong between the lists and buttons, so the tab order is set
  // explicitly, row by row.
  D->cbOperator1->SetTabOrder(0);
  D->FEdit1->SetTabOrder(1);
  D->rbAnd->SetTabOrder(2);
  D->rbOr->SetTabOrder(3);
  D->cbOperator2->SetTabOrder(4);
  D->FEdit2->SetTabOrder(5);
  D->btnOK->SetTabOrder(6);
  D->btnCancel->SetTabOrder(7);
  // The caption lies across the bevel line; its opaque background interrupts the line, and the
  // trailing space leaves a small gap after the text.
  D->lblColumnCaption->SetTransparent(false);
  D->lblColumnCaption->SetCaption(AColumnCaption + " ");

  if (TcxFilterCriteriaItem* Item = ACriteria->FindItemByItemLink(AItemLink)) {
    FillCondition(D.get(), D->cbOperator1, D->FEdit1, Helper, AProperties, Item);
    TcxFilterCriteriaItemList* List = Item->Parent();
    // Only a nested group holds a second condition for this column; neighbours directly under the
    // root belong to other columns.
    if (List != ACriteria->Root() && List->GetCount() > 1) {
      D->rbAnd->SetChecked(List->BoolOperatorKind() == fbkAnd);
      D->rbOr->SetChecked(List->BoolOperatorKind() != fbkAnd);
      if (auto* Second = dynamic_cast<TcxFilterCriteriaItem*>(List->GetItem(1)))
        FillCondition(D.get(), D->cbOperator2, D->FEdit2, Helper, AProperties, Second);
    }
  }
  // Called by hand so that the wildcard rule and the hints match the operators just loaded,
  // whether or not setting them raised an event.
  D->cbOperator1Click(nullptr);
  D->cbOperator2PropertiesChange(nullptr);
  if (ALookAndFeel != nullptr)
    for (TcxLookAndFeel* L : {D->cbOperator1->Style()->LookAndFeel(), D->cbOperator2->Style()->LookAndFeel(),
                              D->FEdit1->Style()->LookAndFeel(), D->FEdit2->Style()->LookAndFeel(),
                              D->rbAnd->LookAndFeel(), D->rbOr->LookAndFeel(), D->btnOK->LookAndFeel(),
                              D->btnCancel->LookAndFeel()})
      L->SetMasterLookAndFeel(ALookAndFeel);

  if (D->ShowModal() != mrOk) return false;
  // The removal and additions form one update, and the catch below ends it on failure too, so the
  // criteria are not left locked.
  ACriteria->BeginUpdate();
  try {
    ACriteria->Root()->SetBoolOperatorKind(fbkAnd);
    // The old condition goes first; otherwise the new one would be added beside it.
    ACriteria->RemoveItemByItemLink(AItemLink);
    const int Code2 = D->OperatorCode(D->cbOperator2);
    if (Code2 != fcoNone) {
      // A pair gets its own group so that its Or stays within the column: "(A = 1 or A = 2) and B
      // = 3" keeps B's condition in force.
      TcxFilterCriteriaItemList* List = ACriteria->Root()->AddItemList(D->rbOr->Checked() ? fbkOr : fbkAnd);
      AddCondition(ACriteria, List, AItemLink, D->OperatorCode(D->cbOperator1), D->FValue1, D->FDisplayText1);
      AddCondition(ACriteria, List, AItemLink, Code2, D->FValue2, D->FDisplayText2);
    } else {
      AddCondition(ACriteria, ACriteria->Root(), AItemLink, D->OperatorCode(D->cbOperator1), D->FValue1,
                   D->FDisplayText1);
    }
  } catch (...) {
    ACriteria->EndUpdate();
    throw;
  }
  ACriteria->EndUpdate();
  return true;
}

namespace {

// The grid's filter box "Customize..." button opens the filter builder on the view; a
// column drop-down's "(Custom...)" entry opens the custom filter dialog on that column, or
// the builder when the filter is more than that dialog can show (it would rewrite it).
bool RunGridFilterCustomizeDialog(TcxCustomGridTableView* AView, TcxCustomGridTableItem* AItem) {
  if (AView == nullptr) return false;
  if (AItem != nullptr && AView->FilterCriteria() != nullptr && IsComplexFilterCriteria(AView->FilterCriteria()))
    AItem = nullptr;
  auto* Control = dynamic_cast<TcxControl*>(AView->Control());
  TcxLookAndFeel* LookAndFeel = Control ? Control->LookAndFeel() : nullptr;
  // The builder's Apply button shows the rows at once: the filter is switched on.
  TNotifyEvent Activate = [AView](TObject*) {
    if (AView->DataController()) AView->DataController()->Filter()->SetActive(true);
  };
  const bool Done = AItem == nullptr
                       ? ExecuteFilterControlDialog(AView, LookAndFeel, clDefault, String(),
                                                    AView->OnFilterControlDialogShow, Activate)
                       : ExecuteFilterDialog(AView->FilterCriteria(), AItem, AItem->GetProperties(), AItem->Caption(),
                                             AItem->DataBinding() ? AItem->DataBinding()->ValueTypeClass() : nullptr,
                                             LookAndFeel);
  // A filter the user has just built is meant to act: a switched-off filter is switched on.
  TcxDataFilterCriteria* Criteria = AView->DataController() ? AView->DataController()->Filter() : nullptr;
  // Cancelling, or ending with an empty filter, does not switch the filter on here.
  if (Done && Criteria != nullptr && !Criteria->IsEmpty()) Criteria->SetActive(true);
  return Done;
}

// The constant exists for its initialiser, which hands the grid this procedure as the program's
// globals are set up.
[[maybe_unused]] const bool GridFilterDialogInstalled = [] {
  SetGridFilterCustomizeDialogProc(RunGridFilterCustomizeDialog);
  return true;
}();

}  // namespace
