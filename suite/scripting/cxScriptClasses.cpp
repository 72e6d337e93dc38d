/*
 * Makes the suite's visual classes known to the global script, so that scripts can name them along
 * with the types their published properties use. A fixed list of starting classes is fed to a
 * recursive walker, which declares a class's ancestors, then the class, then the class,
 * enumeration and set types found through its property type information. The script's own name
 * table serves as the record of what has been done, so a type reached by several paths is declared
 * once. Everything added is tagged with one static object, whose destructor takes it out again.
 */
#include "suite/scripting/cxScriptClasses.h"

#include <vector>

#include "platform/rtl/Properties.h"
#include "platform/rtl/Strings.h"
#include "script/fs_iinterpreter.h"
#include "suite/editors-extra/cxBlobEdit.h"
#include "suite/editors-extra/cxButtonEdit.h"
#include "suite/editors-extra/cxButtons.h"
#include "suite/editors-extra/cxCalc.h"
#include "suite/editors-extra/cxCalendar.h"
#include "suite/editors-extra/cxDBLookupComboBox.h"
#include "suite/editors-extra/cxDBLookupGrid.h"
#include "suite/editors-extra/cxDBNavigator.h"
#include "suite/editors-extra/cxDateEdit.h"
#include "suite/editors-extra/cxEditRepositoryItems.h"
#include "suite/editors-extra/cxHyperLinkEdit.h"
#include "suite/editors-extra/cxImage.h"
#include "suite/editors-extra/cxImageComboBox.h"
#include "suite/editors-extra/cxRadioGroup.h"
#include "suite/editors-extra/cxTimeEdit.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxListBox.h"
#include "suite/editors/cxMaskEdit.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/foundation/cxScrollBar.h"
#include "suite/foundation/cxStyles.h"
#include "suite/grid/cxFilterControl.h"
#include "suite/grid/cxFilterControlDialog.h"
#include "suite/grid/cxFilterDialog.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridBandedTableView.h"
#include "suite/grid/cxGridDBBandedTableView.h"
#include "suite/grid/cxGridDBTableView.h"
#include "suite/grid/cxGridLevel.h"
#include "suite/grid/cxGridTableView.h"

namespace {

// What a form or a data module of the program can hold from the suite. The rest (their
// ancestors, properties objects, options, styles, summaries, look and feel) follows from
// their published properties.
std::vector<TClass> HeldClasses() {
  // The order is free, since the walker declares missing ancestors itself and passes over a class
  // that an earlier entry already brought in. A class needs an entry here only if no listed class
  // reaches it as an ancestor or through a published property.
  return {
      // editors
      TcxTextEdit::StaticClass(), TcxMaskEdit::StaticClass(), TcxCurrencyEdit::StaticClass(),
      TcxCheckBox::StaticClass(), TcxListBox::StaticClass(), TcxMemo::StaticClass(), TcxSpinEdit::StaticClass(),
      TcxComboBox::StaticClass(), TcxPopupEdit::StaticClass(), TcxButtonEdit::StaticClass(),
      TcxBlobEdit::StaticClass(), TcxCalcEdit::StaticClass(), TcxDateEdit::StaticClass(),
      TcxTimeEdit::StaticClass(), TcxHyperLinkEdit::StaticClass(), TcxImage::StaticClass(),
      TcxImageComboBox::StaticClass(), TcxLookupComboBox::StaticClass(), TcxRadioGroup::StaticClass(),
      TcxRadioButton::StaticClass(),
      // stand-alone controls
      TcxButton::StaticClass(), TcxScrollBar::StaticClass(), TcxNavigator::StaticClass(),
      TcxDBNavigator::StaticClass(), TcxCalendar::StaticClass(), TcxCalculator::StaticClass(),
      TcxLookupDBGrid::StaticClass(),
      // repositories: the items bring every editor kind's properties class
      TcxEditRepository::StaticClass(), TcxEditRepositoryTextItem::StaticClass(),
      TcxEditRepositoryComboBoxItem::StaticClass(), TcxEditRepositoryPopupItem::StaticClass(),
      TcxEditRepositorySpinItem::StaticClass(), TcxEditRepositoryMemoItem::StaticClass(),
      TcxEditRepositoryCheckBoxItem::StaticClass(), TcxEditRepositoryButtonItem::StaticClass(),
      TcxEditRepositoryImageItem::StaticClass(), TcxEditRepositoryHyperLinkItem::StaticClass(),
      TcxEditRepositoryMRUItem::StaticClass(), TcxEditRepositoryLookupComboBoxItem::StaticClass(),
      TcxEditRepositoryMaskItem::StaticClass(), TcxEditRepositoryCalcItem::StaticClass(),
      TcxEditRepositoryDateItem::StaticClass(), TcxEditRepositoryCurrencyItem::StaticClass(),
      TcxEditRepositoryRadioGroupItem::StaticClass(), TcxEditRepositoryTimeItem::StaticClass(),
      TcxEditRepositoryBlobItem::StaticClass(), TcxEditRepositoryImageComboBoxItem::StaticClass(),
      TcxStyleRepository::StaticClass(), TcxStyle::StaticClass(),
      // the grid, its levels, views and their items
      TcxGrid::StaticClass(), TcxGridLevel::StaticClass(), TcxGridTableView::StaticClass(),
      TcxGridDBTableView::StaticClass(), TcxGridBandedTableView::StaticClass(),
      TcxGridDBBandedTableView::StaticClass(), TcxGridColumn::StaticClass(), TcxGridDBColumn::StaticClass(),
      TcxGridBandedColumn::StaticClass(), TcxGridDBBandedColumn::StaticClass(), TcxGridBand::StaticClass(),
      TcxGridTableSummaryItem::StaticClass(), TcxGridDBTableSummaryItem::StaticClass(),
      TcxGridDBBandedTableSummaryItem::StaticClass(), TcxGridTableViewStyleSheet::StaticClass(),
      TcxGridBandedTableViewStyleSheet::StaticClass(),
      // filtering
      TcxFilterControl::StaticClass(), TfmFilterControlDialog::StaticClass(), TcxFilterDialog::StaticClass(),
  };
}

// Walks type information depth first and declares what it meets in one script. It keeps no visited
// list of its own: each step asks the script by name first, so a name already taken there, by
// whatever kind of item, is left as it is.
class TDeclaring {
public:
  explicit TDeclaring(TfsScript* AScript) : S(AScript) {}

  // The class after its ancestors, down from the first one the script already knows, then
  // the types of its published properties.
  void Class(TClass C) {
    // Ends the recursion at the root, whose parent is null, and at known classes. A class known
    // beforehand does not have its properties walked again.
    if (C == nullptr || S->Find(C->Name) != nullptr) return;
    Class(C->Parent);
    // The class is declared before its properties are visited, so two classes with properties of
    // each other's type do not recurse forever. The root passes an empty parent name, and a
    // refused declaration skips the properties.
    if (S->DeclareClass(C, C->Parent != nullptr ? String(C->Parent->Name) : String()) == nullptr) return;
    for (PPropInfo Info : GetPropList(C, tkProperties, true)) PropertyType(Info->PropType);
  }

private:
  void PropertyType(PTypeInfo T) {
    if (T == nullptr) return;
    switch (T->Kind) {
      case tkClass: Class(T->ClassType); break;
      case tkEnumeration:
        // Boolean also arrives with the enumeration kind, so it is singled out by name, ignoring
        // case, to keep it from being declared as a list of names.
        if (!SameText(T->Name, "Boolean")) Enum(T);
        break;
      case tkSet:
        // Sets over other base types have no element names to offer and are passed over.
        if (T->CompType != nullptr && T->CompType->Kind == tkEnumeration) Set(T);
        break;
      default: break;
    }
  }

  // The names stand for their ordinals, as in a published value.
  void Enum(PTypeInfo T) {
    if (S->Find(T->Name) != nullptr) return;
    S->DeclareEnum(T->Name, Join(T->EnumNames));
  }

  // A set is written as the sum of its elements, each its own bit.
  void Set(PTypeInfo T) {
    if (S->Find(T->Name) != nullptr) return;
    S->DeclareFlagSet(T->Name, Join(T->CompType->EnumNames));
  }

  // Builds the comma-separated list that both declaring calls take: three names A, B and C give
  // "A,B,C", and no names give an empty string. Order must be kept, because a name's position
  // carries its value.
  static String Join(const std::vector<String>& Names) {
    String R;
    for (const String& N : Names) {
      if (!R.empty()) R += ",";
      R += N;
    }
    return R;
  }

  // Borrowed, not owned; it is used without a null check, so the caller tests it first.
  TfsScript* S;
};

struct TSuiteScriptClasses {
  TSuiteScriptClasses() {
    TfsScript* S = GlobalScriptUnit();
    if (S == nullptr) return;
    const void* Saved = S->OwnerTag;
    // Set before the first declaration so the new items carry this object's address, the key the
    // destructor removes them by. The former tag is put back afterwards, so later additions are
    // not counted as this object's.
    S->OwnerTag = this;
    TDeclaring Declaring(S);
    for (TClass C : HeldClasses()) Declaring.Class(C);
    S->OwnerTag = Saved;
  }
  ~TSuiteScriptClasses() {
    // The script is fetched anew rather than remembered, as it may no longer exist when statics
    // are destroyed at exit.
    if (TfsScript* S = GlobalScriptUnit()) S->RemoveItemsOf(this);
  }
};

}  // namespace

// The static is built on the first call, and later calls do nothing. The global script must
// therefore exist by then: a first call that finds none declares nothing, and no later call tries
// again.
void cxRegisterScriptClasses() { static TSuiteScriptClasses Classes; }
