// The combo box edit: items, key items, type-ahead, stepping and the drop-down list.
#include <algorithm>
#include <cstdint>

#include "eh/editors/DBCtrlsEh.h"
#include "eh/editors/PopupListboxEh.h"
#include "eh/editors/SizeGripEh.h"
#include "platform/db/Fields.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/PublishedControls.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TDropDownBoxEh, TPersistent)

namespace {

// A null field or another type gives false, and RefreshFromData then takes no MaxLength from the
// field's size.
bool IsStringField(const TField* F) {
  return F != nullptr && (F->DataType() == ftString || F->DataType() == ftWideString || F->DataType() == ftFixedChar);
}

}  // namespace
TRAVEL_IMPLEMENT_CLASS(TCustomDBComboBoxEh, TCustomDBEditEh)
TRAVEL_IMPLEMENT_CLASS(TDBComboBoxEh, TCustomDBComboBoxEh)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TDropDownAlign, "daLeft", "daRight", "daCenter")

namespace pub = travel::ui::published;

TRAVEL_PUBLISHED(TDropDownBoxEh) {
  P.Property("Align", &TDropDownBoxEh::Align, &TDropDownBoxEh::SetAlign).Default(daLeft);
  P.Property("AutoDrop", &TDropDownBoxEh::AutoDrop, &TDropDownBoxEh::SetAutoDrop).Default(false);
  P.Property("Rows", &TDropDownBoxEh::Rows, &TDropDownBoxEh::SetRows).Default(7);
  P.Property("Sizable", &TDropDownBoxEh::Sizable, &TDropDownBoxEh::SetSizable).Default(false);
  // Values below 1 are no pixel width: DropDown takes -1 as "fit the widest item" and the others
  // as the edit's own width.
  P.Property("Width", &TDropDownBoxEh::Width, &TDropDownBoxEh::SetWidth).Default(0);
}

// The text is stored only for an unbound combo that holds one.
TRAVEL_PUBLISHED(TDBComboBoxEh) {
  using E = TDBComboBoxEh;
  pub::Anchors(P);
  P.Property("Alignment", &E::Alignment, &E::SetAlignment).Stored(&E::AlignmentAssigned);
  P.Property("AlwaysShowBorder", &E::AlwaysShowBorder, &E::SetAlwaysShowBorder).Default(false);
  P.Property("AutoSelect", &E::AutoSelect, &E::SetAutoSelect).Default(true);
  P.Property("AutoSize", &E::AutoSize, &E::SetAutoSize).Default(true);
  pub::BiDiMode(P);
  P.Property("BorderStyle", &E::BorderStyle, [](E& e, TBorderStyle v) { e.SetBorderStyle(v); }).Default(bsSingle);
  P.Property("CharCase", &E::CharCase, &E::SetCharCase).Default(ecNormal);
  pub::Color(P);
  pub::Constraints(P);
  pub::Ctl3D(P);
  P.Property("DataField", &E::DataField, &E::SetDataField);
  P.Property("DataSource", &E::DataSource, &E::SetDataSource);
  P.Property("DropDownBox", &E::DropDownBox, &E::SetDropDownBox);
  P.Property("EditButton", &E::EditButton, &E::SetEditButton);
  P.Property("EditButtons", &E::EditButtons, &E::SetEditButtons);
  // An explicit mask goes into a stored form as the pseudo-property of the same name.
  P.Property("EditMask", [](const E& e) { return e.EditMask(); }, [](E& e, const String& v) { e.SetEditMask(v); })
      .Stored(false);
  pub::DragAndEnabled(P);
  P.Property("Flat", &E::Flat, &E::SetFlat).Default(false);
  pub::Font(P);
  P.Property("HighlightRequired", &E::HighlightRequired, &E::SetHighlightRequired).Default(false);
  P.Property("Images", &E::Images, &E::SetImages);
  P.Property("Items", &E::Items, &E::SetItems);
  P.Property("KeyItems", &E::KeyItems, &E::SetKeyItems);
  P.Property("MaxLength", &E::MaxLength, &E::SetMaxLength).Default(0);
  P.Property("MRUList", &E::MRUList, &E::SetMRUList);
  pub::ParentBiDiMode(P);
  pub::ParentColor(P, false);
  pub::ParentCtl3D(P);
  pub::Parents(P, false);
  P.Property("ReadOnly", &E::ReadOnly, &E::SetReadOnly).Default(false);
  pub::HintAndTab(P, true);
  P.Property("Text", [](const E& e) { return e.Text(); }, [](E& e, const String& v) { e.SetText(v); })
      .Stored([](E& e) { return e.DataLink()->Unbound() && !e.Text().empty(); });
  // In place the edit's own reading and hiding (the holder places it).
  P.Property("Visible", &TCustomDBEditEh::Visible, &TCustomDBEditEh::SetVisible).Default(true);
  P.Property("WordWrap", &E::WordWrap, &E::SetWordWrap).Default(false);
  P.Property("OnButtonClick", &E::OnButtonClick, &E::OnButtonClick);
  P.Property("OnButtonDown", &E::OnButtonDown, &E::OnButtonDown);
  P.Property("OnChange", &E::OnChange, &E::OnChange);
  P.Property("OnCheckDrawRequiredState", &E::OnCheckDrawRequiredState, &E::OnCheckDrawRequiredState);
  P.Property("OnCloseUp", &E::OnCloseUp, &E::OnCloseUp);
  P.Property("OnDropDown", &E::OnDropDown, &E::OnDropDown);
  P.Property("OnGetImageIndex", &E::OnGetImageIndex, &E::SetOnGetImageIndex);
  P.Property("OnGetItemImageIndex", &E::OnGetItemImageIndex, &E::OnGetItemImageIndex);
  P.Property("OnNotInList", &E::OnNotInList, &E::OnNotInList);
  P.Property("OnUpdateData", &E::OnUpdateData, &E::OnUpdateData);
  pub::ClickAndDragEvents(P);
  pub::OnEnterExit(P);
  pub::OnKeys(P);
  pub::OnMouse(P);
  pub::OnStartDock(P);
  pub::OnStartDrag(P);
}

namespace {
const bool kComboRegistered = [] {
  RegisterClasses({TDBComboBoxEh::StaticClass()});
  return true;
}();
}  // namespace

void TDBComboBoxEh::SetImages(TImageList* Value) {
  EditImage()->SetImages(Value);
  // Assigning a list also switches the edit image on, so it need not be made visible separately.
  EditImage()->SetVisible(true);
}

void TDropDownBoxEh::Assign(TPersistent* Source) {
  if (auto* d = dynamic_cast<TDropDownBoxEh*>(Source)) {
    FAlign = d->FAlign;
    FRows = d->FRows;
    FWidth = d->FWidth;
    FSizable = d->FSizable;
    return;
  }
  TPersistent::Assign(Source);
}

TCustomDBComboBoxEh::TCustomDBComboBoxEh(TComponent* AOwner)
    : TCustomDBEditEh(AOwner),
      FDropDownBox(std::make_unique<TDropDownBoxEh>()),
      FItems(std::make_unique<TStringList>()),
      FKeyItems(std::make_unique<TStringList>()) {
  FKeyValue = Null();
  // The main button of a combo is visible and answers Alt+Down.
  ReplaceEditButton(std::make_unique<TVisibleEditButtonEh>(static_cast<TWinControl*>(this)));
  // Both lists report their changes from here on, after both have been created, because the
  // handlers compare the two counts.
  FItems->SetOnChange([this](TObject*) { ItemsChanged(); });
  FKeyItems->SetOnChange([this](TObject*) { KeyItemsChanged(); });
}

// The callbacks capture this and are removed first, so that the lists cannot call into the combo
// while it is torn down.
TCustomDBComboBoxEh::~TCustomDBComboBoxEh() {
  FItems->SetOnChange(nullptr);
  FKeyItems->SetOnChange(nullptr);
}

TPopupListboxEh* TCustomDBComboBoxEh::PopupList() {
  // The list is created on first use, with the combo as its owner, and kept for later drops; its
  // callbacks may therefore rely on the combo.
  if (FPopupList == nullptr) {
    FPopupList = new TPopupListboxEh(this);
    FPopupList->SetCtl3D(true);
    FPopupList->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
      // Releasing the left button over the list accepts the item under way; releasing it outside
      // closes the list without a choice.
      if (Button == mbLeft) CloseUp(PtInRect(FPopupList->ClientRect(), {X, Y}));
    };
    FPopupList->OnGetImageIndex = [this](TObject*, int Index, int& Image) {
      if (OnGetItemImageIndex) OnGetItemImageIndex(this, Index, Image);
    };
  }
  return FPopupList;
}

// Item state

void TCustomDBComboBoxEh::UpdateItemsState() {
  // One key item is enough to switch the combo to key mode, where the value is a key and the text
  // just shows the item beside it. Items and keys pair up by index, so the count stops at the
  // shorter list: five items with three keys give three that can be chosen.
  FKeyBased = FKeyItems->Count() > 0;
  FItemCount = FKeyBased ? std::min(FItems->Count(), FKeyItems->Count()) : FItems->Count();
  if (FKeyBased) WriteText(String());
  UpdateEditReadOnly();
}

// A text that is not in the list gives -1, which stands for no item. An open list moves its
// highlight along.
void TCustomDBComboBoxEh::SyncItemIndexFromText() {
  FItemIndex = FItems->IndexOf(Text());
  if (FListShown && FPopupList != nullptr) FPopupList->SetItemIndex(FItemIndex);
  UpdateImageIndex();
}

void TCustomDBComboBoxEh::ItemsChanged() {
  UpdateItemsState();
  SyncItemIndexFromText();
  ClearStaleMaxLength();
}

void TCustomDBComboBoxEh::KeyItemsChanged() {
  UpdateItemsState();
  SyncItemIndexFromText();
  ClearStaleMaxLength();
  // In key mode UpdateItemsState has blanked the text, so the value is read again and looked up
  // among the new keys.
  RefreshFromData();
  RefreshEditButtonStates();
}

void TCustomDBComboBoxEh::ClearStaleMaxLength() {
  if (MaxLength() <= 0) return;
  // The text shown in key mode is an item, not the stored key, so a limit meant for the key would
  // not fit it: a 2-character key may stand for a 20-character item.
  if (FKeyBased) {
    SetMaxLength(0);
    return;
  }
  TCustomDBEditEh::ClearStaleMaxLength();
}

void TCustomDBComboBoxEh::ItemsNeeded() {
  // The event comes just while the list is empty, so a handler can fill it on first need and is
  // not called again as long as items are there.
  if (FItems->Count() == 0 && OnItemsNeeded) OnItemsNeeded(this);
}

void TCustomDBComboBoxEh::UpdateEditReadOnly() {
  if (!FItems) {
    TCustomDBEditEh::UpdateEditReadOnly();
    return;
  }
  // The inherited call goes first, as it settles the read-only state by its own rules; the
  // key-mode lock below must have the last word.
  TCustomDBEditEh::UpdateEditReadOnly();
  // In key mode typing is the combo's own: the window never takes it.
  if (FKeyBased) TCustomMaskEdit::SetReadOnly(true);
}

TAlignment TCustomDBComboBoxEh::GetDefaultAlignment() const {
  return FKeyBased ? taLeftJustify : TCustomDBEditEh::GetDefaultAlignment();
}

// In key mode typed characters search the items and never reach the field, so the rules for what
// the field accepts do not apply: letters may be typed over a numeric key.
bool TCustomDBComboBoxEh::IsValidChar(char32_t Key) const { return FKeyBased || TCustomDBEditEh::IsValidChar(Key); }

Variant TCustomDBComboBoxEh::GetVariantValue() const { return FKeyBased ? FKeyValue : Variant(Text()); }

void TCustomDBComboBoxEh::UpdateImageIndex() {
  if (!FItems) return;
  // The item's own index is the default image, which the handler may replace. With no item
  // selected the handler is still called, with -1. The index is set before the inherited update
  // runs.
  FItemImageIndex = FItemIndex;
  if (OnGetItemImageIndex) OnGetItemImageIndex(this, FItemIndex, FItemImageIndex);
  TCustomDBEditEh::UpdateImageIndex();
}

// A copy painted in key mode shows the item of the field's code, not the code.
String TCustomDBComboBoxEh::GetPaintText() {
  if (FKeyBased && PaintingCopy() && !DesignedWithoutData() && Field() != nullptr) {
    int i = FKeyItems->IndexOf(Field()->Text());
    // An unknown key, or one beyond FItemCount with no item beside it, paints as empty text.
    return CaseConverted(i >= 0 && i < FItemCount ? FItems->Strings(i) : String());
  }
  return TCustomDBEditEh::GetPaintText();
}

void TCustomDBComboBoxEh::Clear() {
  if (FKeyBased)
    AssignValue(Null());
  else
    TCustomDBEditEh::Clear();
}

// More than a question: it puts the record into edit state, so it is called just when a change is
// about to follow. ReadOnly is tested first, so a read-only combo does not start an edit.
bool TCustomDBComboBoxEh::CanModifyNow() { return !ReadOnly() && DataLink()->Edit(); }

// Selecting

void TCustomDBComboBoxEh::SelectItem(int Index) {
  // Choosing the current item again changes nothing and leaves the modified mark alone, so closing
  // the list on the same item is no edit.
  if (Index == FItemIndex) return;
  ItemsNeeded();
  // The range is tested after ItemsNeeded, whose handler may have just filled the list. An index
  // outside it clears the selection and the key instead of failing.
  if (Index < 0 || Index >= FItemCount) {
    FItemIndex = -1;
    FKeyValue = Null();
  } else {
    FItemIndex = Index;
    if (FKeyBased) FKeyValue = Variant(FKeyItems->Strings(Index));
  }
  UpdateImageIndex();
  if (FListShown && FPopupList != nullptr) FPopupList->SetItemIndex(FItemIndex);
  WriteText(FItemIndex < 0 ? String() : FItems->Strings(FItemIndex));
  // The choice is only marked as pending here; SetItemIndex posts it by a commit of its own, while
  // stepping and the drop-down list leave that for later.
  DataLink()->Modified();
  SetModified(true);
}

void TCustomDBComboBoxEh::SetItemIndex(int Index) {
  bool bound = !IsUnbound();
  if (bound && ComponentState().Contains(csDesigning)) return;
  // Edit, change and commit belong together: if one of them throws, the link is reset and the
  // caller still gets the exception. SetText follows the same pattern.
  try {
    if (bound) DataLink()->Edit();
    SelectItem(Index);
    CommitEdit();
  } catch (...) {
    DataLink()->Reset();
    throw;
  }
}

void TCustomDBComboBoxEh::SetText(const String& Value) {
  bool bound = !IsUnbound();
  if (bound && ComponentState().Contains(csDesigning)) return;
  try {
    if (bound) DataLink()->Edit();
    SetTextDirect(Value);
    // A text set from inside OnUpdateData is part of a commit already under way, so a second one
    // is not started.
    if (!InsideOnUpdateData()) CommitEdit();
  } catch (...) {
    DataLink()->Reset();
    throw;
  }
}

// From no selection, Up goes to the last item and Down to the first, as -1 + 1 is 0. The ends do
// not wrap: with three items, Down at index 2 and Up at index 0 change nothing, and the text is
// then not selected anew.
void TCustomDBComboBoxEh::StepItem(bool Up) {
  if (!CanModifyNow()) return;
  int old = FItemIndex;
  if (Up) {
    if (FItemIndex > 0)
      SelectItem(FItemIndex - 1);
    else if (FItemIndex == -1 && FItemCount > 0)
      SelectItem(FItemCount - 1);
  } else if (FItemIndex + 1 < FItemCount) {
    SelectItem(FItemIndex + 1);
  }
  if (FItemIndex != old) SelectAll();
}

// Value and text

void TCustomDBComboBoxEh::SetValueDirect(const Variant& Value) {
  if (!FKeyBased) {
    TCustomDBEditEh::SetValueDirect(Value);
    SyncItemIndexFromText();
    return;
  }
  // The key is kept even if no item matches it: the text is blank and the index -1, but
  // PostTextToField would still write the same key back.
  FKeyValue = Value;
  if (Value.IsNull() || Value.IsEmpty()) {
    FItemIndex = -1;
    WriteText(String());
  } else {
    int i = FKeyItems->IndexOf(VarToStr(Value));
    FItemIndex = i >= 0 && i < FItemCount ? i : -1;
    WriteText(FItemIndex >= 0 ? FItems->Strings(FItemIndex) : String());
  }
  UpdateImageIndex();
  if (FListShown && FPopupList != nullptr) FPopupList->SetItemIndex(FItemIndex);
}

void TCustomDBComboBoxEh::SetTextDirect(const String& Value) {
  if (!FKeyBased) {
    TCustomDBEditEh::SetTextDirect(Value);
    SyncItemIndexFromText();
    return;
  }
  // The way back from text to key: with the items "Open" and "Closed" and the keys "O" and "C",
  // the text "Closed" gives index 1 and so the key "C".
  int i = FItems->IndexOf(Value);
  if (i < 0 || i >= FItemCount) return;  // a text that is not in the list changes nothing
  FItemIndex = i;
  UpdateImageIndex();
  if (FListShown && FPopupList != nullptr) FPopupList->SetItemIndex(i);
  FKeyValue = Variant(FKeyItems->Strings(i));
  WriteText(Value);
}

void TCustomDBComboBoxEh::RefreshFromData() {
  if (!FItems) {
    TCustomDBEditEh::RefreshFromData();
    return;
  }
  FollowDefaultEditMask();
  if (TField* f = Field()) {
    // A string field's size becomes the typing limit unless one is already set. Key mode is left
    // out, as its text is not what the field stores.
    if (!FKeyBased && IsStringField(f) && MaxLength() == 0) SetMaxLength(f->Size());
    // While the edit has the focus and may change the data, it shows the field's editable text;
    // otherwise the formatted display text. Key mode always needs the raw text to look up the key.
    if ((EditFocused() && DataLink()->CanModify()) || FKeyBased)
      SetValueDirect(f->IsNull() ? Null() : Variant(f->Text()));
    else {
      WriteEditText(f->DisplayText());
      SyncItemIndexFromText();
    }
  } else if (IsUnbound()) {
    if (FKeyBased)
      SetValueDirect(DataLink()->UnboundValue());
    else {
      // An array has no single text to show, so it appears as empty.
      WriteText(VarIsArray(DataLink()->UnboundValue()) ? String() : VarToStr(DataLink()->UnboundValue()));
      SyncItemIndexFromText();
    }
  } else {
    SetValueDirect(Null());
  }
  UpdateEditReadOnly();
  // Comes after the writes above, since a text loaded from the data does not count as the user's
  // change.
  SetModified(false);
  Invalidate();
}

void TCustomDBComboBoxEh::PostTextToField() {
  if (!IsUnbound() || FKeyBased) {
    // An absent key is posted as null; going through VarToStr would turn it into an empty string.
    if (FKeyBased && (FKeyValue.IsNull() || FKeyValue.IsEmpty()))
      DataLink()->SetValue(Null());
    else
      DataLink()->SetText(VarToStr(GetVariantValue()));
  } else {
    DataLink()->SetText(EditText());
  }
}

void TCustomDBComboBoxEh::CommitEdit() {
  // The event comes before the inherited commit posts the value. Since -1 also means no selection,
  // it can come for an empty text too.
  if (OnNotInList && FItemIndex == -1) {
    bool recheck = false;
    OnNotInList(this, EditText(), recheck);
  }
  TCustomDBEditEh::CommitEdit();
}

void TCustomDBComboBoxEh::Change() {
  TCustomDBEditEh::Change();
  // Key mode is left out because there the text follows from the index, not the index from the
  // text.
  if (FItems && !FKeyBased) SyncItemIndexFromText();
}

// Type-ahead

bool TCustomDBComboBoxEh::LocateText(const String& S, bool Partial) {
  // Selects the first item that equals S, or begins with it if Partial is set, ignoring case. The
  // result tells whether the index changed, so finding the current item again gives false.
  if (!CanModifyNow()) return false;
  int old = FItemIndex;
  try {
    // Lengths are counted in characters, not bytes, to match Utf8Copy and the selection positions.
    int len = Utf8Length(S);
    int found = -1;
    for (int i = 0; i < FItemCount; ++i) {
      String item = FItems->Strings(i);
      String head = Partial ? Utf8Copy(item, 1, len) : item;
      if (AnsiCompareText(head, S) == 0) {
        found = i;
        break;
      }
    }
    if (found >= 0) {
      SelectItem(found);
      int total = Utf8Length(Text());
      // The completed tail is left selected so that the next key replaces it: "Ge" finds "Germany"
      // and selects from 2 to 7.
      SetSel(std::min(len, total), total);
    } else if (!FKeyBased) {
      // In plain mode the typed text stays without an item; in key mode a failed search keeps the
      // current item and its key.
      FItemIndex = -1;
    }
  } catch (const std::exception&) {
    FItemIndex = old;
  }
  return FItemIndex != old;
}

bool TCustomDBComboBoxEh::TypeAhead(const String& Chars) {
  if (!(IsUnbound() || Field() != nullptr) || !CanModifyNow()) return false;
  if (Chars == "\b") {
    int total = Utf8Length(Text());
    // Backspace deletes nothing: it moves the start of the selection back, which shortens the
    // prefix for the next search. With "Germany" selected from 2 it becomes 1; with all of it
    // selected it becomes 6. An empty text would give -1, hence the max.
    int start = SelLength() == total ? total - 1 : SelStart() - 1;
    SetSel(std::max(0, start), total);
    return false;
  }
  // The prefix is the text before the selection plus the new characters, so the completed tail is
  // not searched for. KeyPress passes an empty string in plain mode, where the edit has already
  // inserted the key.
  String prefix = Utf8Copy(Text(), 1, SelStart()) + Chars;
  ItemsNeeded();
  return LocateText(prefix, true);
}

// Keys and the list

void TCustomDBComboBoxEh::KeyDown(Word& Key, TShiftState Shift) {
  if (FListShown && FPopupList != nullptr && ButtonForShortCut(::ShortCut(Key, Shift)) == nullptr) {
    bool ctrl = Shift.Contains(ssCtrl);
    // These keys move through the open list. Home and End go there just with Ctrl, so that alone
    // they still move the caret in the text.
    if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN || ((Key == VK_HOME || Key == VK_END) && ctrl)) {
      SendMessage(FPopupList->Handle(), WM_KEYDOWN, Key, 0);
      Key = 0;
      return;
    }
  }
  // In key mode Delete empties the value (the window's text is never edited by keys).
  if (Key == VK_DELETE && Shift.Empty() && FKeyBased && !ReadOnly() &&
      (IsUnbound() || (Field() != nullptr && !Field()->Required()))) {
    // The key is used up even when the record cannot be edited, so it does not reach the inherited
    // handling.
    if (DataLink()->Edit()) AssignValue(Null());
    Key = 0;
    return;
  }
  // A wrapped text keeps Up and Down for its lines unless all of it is selected; a key that
  // steps the item never moves the caret to another line first.
  const bool wholeSelected = SelStart() == 0 && SelLength() == Utf8Length(Text());
  const bool steps = (Key == VK_UP || Key == VK_DOWN) && Shift.Empty() && (!WordWrap() || wholeSelected);
  {
    FKeyKeptFromLines = steps;
    // The destructor clears the flag also when the inherited call throws; otherwise it would stay
    // set for later keys.
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } reset{FKeyKeptFromLines};
    TCustomDBEditEh::KeyDown(Key, Shift);
  }
  if (Key == 0) return;
  // Key is tested again because the inherited call gets it by reference and may have replaced it.
  if (steps && (Key == VK_UP || Key == VK_DOWN) && !FListShown && !ReadOnly()) {
    StepItem(Key == VK_UP);
    Key = 0;
    return;
  }
}

void TCustomDBComboBoxEh::KeyPress(char32_t& Key) {
  if (FListShown && (Key == 13 || Key == 27)) {
    // Enter accepts the highlighted item and Esc drops it. The key ends here, so it does not also
    // act on the edit.
    CloseUp(Key == 13);
    Key = 0;
    return;
  }
  if (FKeyBased && !ReadOnly() && (Key == 8 || Key >= 32)) {
    // The host's hook and OnKeyPress see the key first; a key they take away searches
    // nothing.
    if (IInplaceEditHolderEh* Holder = InplaceHolderIntf()) {
      Holder->KeyPress(Key);
      if (Key == 0) return;
    }
    TWinControl::KeyPress(Key);
    if (Key == 0) return;
    // The list opens before the search, so that the item found is highlighted in it.
    if (Key >= 32 && FDropDownBox->AutoDrop() && !FListShown) DropDown();
    TypeAhead(Key == 8 ? String("\b") : Utf32ToUtf8(std::u32string(1, Key)));
    Key = 0;
    return;
  }
  if (Key >= 32 && FDropDownBox->AutoDrop() && !FListShown) DropDown();
  // The inherited call may set Key to 0, and the tests below need to know what was typed.
  char32_t typed = Key;
  TCustomDBEditEh::KeyPress(Key);
  if (FKeyBased || typed == 0 || typed == U'.' || GetKeyState(VK_CONTROL) < 0 || typed == 27 || typed == 13) return;
  if (Key == 0 && typed != 8) return;
  // The key is typed: complete the text from the items.
  int total = Utf8Length(Text());
  // With the caret inside the text, with a selection or after Backspace, only a complete item is
  // matched. Completing a prefix here would at once put back the character that Backspace removed.
  if (SelStart() + SelLength() < total || SelLength() > 0 || typed == 8) {
    int s0 = SelStart();
    ItemsNeeded();
    // LocateText moves the caret to the end of the text, so the selection is set again from where
    // the caret stood.
    if (LocateText(Text(), false)) SetSel(s0, Utf8Length(Text()));
  } else {
    TypeAhead(String());
  }
}

bool TCustomDBComboBoxEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomDBEditEh::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // With a modifier key held, or when the data cannot be changed, the wheel is reported as
  // unhandled. Otherwise it counts as handled even at the end of the list.
  if (!Shift.Empty() || ReadOnly() || !DataLink()->Edit()) return false;
  StepItem(WheelDelta > 0);
  return true;
}

bool TCustomDBComboBoxEh::HandDragToList(TControl* Source, int X, int Y) {
  // Capture means the button is still held from the press that opened the list. The point goes
  // through screen coordinates into the list's own, and a press sent there lets the list carry on
  // with the drag.
  if (!FListShown || FPopupList == nullptr || !Source->MouseCapture()) return false;
  TPoint p = FPopupList->ScreenToClient(Source->ClientToScreen({X, Y}));
  if (!PtInRect(FPopupList->ClientRect(), p)) return false;
  // The button lets go of its press; the edit of its capture.
  if (Source != this) Source->Perform(WM_CANCELMODE);
  // Tested again because cancelling the mode may already have released the capture.
  if (Source->MouseCapture()) Source->SetMouseCapture(false);
  SendMessage(FPopupList->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
  return true;
}

void TCustomDBComboBoxEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomDBEditEh::MouseMove(Shift, X, Y);
  HandDragToList(this, X, Y);
}

void TCustomDBComboBoxEh::EditButtonMouseMoving(TEditButtonControlEh* Control, TShiftState Shift, int X, int Y) {
  TCustomDBEditEh::EditButtonMouseMoving(Control, Shift, X, Y);
  if (Control->Tag() == 0) HandDragToList(Control, X, Y);
}

void TCustomDBComboBoxEh::ButtonDropDown(bool LowerHalf) {
  // An up-down button opens no list: its upper half steps up and its lower half down.
  if (EditButton()->Style() == ebsUpDownEh) {
    StepItem(!LowerHalf);
    return;
  }
  TCustomDBEditEh::ButtonDropDown(LowerHalf);
}

void TCustomDBComboBoxEh::DropDown() {
  if (FListShown) return;
  TCustomDBEditEh::DropDown();
  TObjectRef alive(this);
  if (OnDropDown) OnDropDown(this);
  if (!alive) return;
  // Runs after OnDropDown, so a handler of either event can supply items before the count is read
  // below.
  ItemsNeeded();
  TPopupListboxEh* list = PopupList();
  // Colour, font and images are copied at each drop, as they may have changed since the list was
  // created.
  list->SetColor(Color());
  list->Font()->Assign(Font());
  TImageList* images = EditImage()->Images();
  list->SetImageList(images);
  int itemHeight = list->FontTextHeight();
  // A text no higher than the images gives the rows the images' height.
  if (images != nullptr && EditImage()->UseImageHeight() && itemHeight < images->Height() + 1) itemHeight = images->Height();
  list->SetItemHeight(itemHeight);
  // The list gets a pointer to the combo's strings, which the combo goes on owning. The count is
  // given separately, so items without a key are not offered.
  list->SetExtItems(FItems.get());
  list->SetCount(FItemCount);
  list->HandleNeeded();
  // At most Rows rows and at least one: with Rows at 7, twenty items give 7 rows, three give 3 and
  // an empty list gives 1.
  list->SetRowCount(std::min(FDropDownBox->Rows(), std::max(FItemCount, 1)));
  int width;
  if (FDropDownBox->Width() == -1) {
    // The small bitmap just provides a canvas with the combo's font to measure on.
    TBitmap b(1, 1);
    b.Canvas()->Font()->Assign(Font());
    int widest = 0;
    for (int i = 0; i < FItemCount; ++i) widest = std::max(widest, b.Canvas()->TextWidth(FItems->Strings(i)));
    // Adds the margin, the images with their gap, and the list's border: a text of 120 with images
    // of 16 and a border of 2 gives 120 + 5 + 20 + 2 = 147. The list is still never narrower than
    // the edit.
    width = widest + 5 + (images != nullptr ? images->Width() + 4 : 0) + (list->Width() - list->ClientWidth());
  } else {
    width = FDropDownBox->Width() < 1 ? Width() : FDropDownBox->Width();
  }
  list->SetWidth(std::max(width, Width()));
  list->SetItemIndex(FItemIndex);
  TPoint p = PlaceDropDownWindow(this, list, static_cast<int>(FDropDownBox->Align()));
  list->SizeGrip()->SetVisible(FDropDownBox->Sizable());
  list->ShowAt(p);
  FListShown = true;
  // Cleared after showing, so that the sizing done here does not pass for the user's; CloseUp
  // stores the size if this flag is set.
  list->SetSizeGripResized(false);
  SetListVisible(true);
}

void TCustomDBComboBoxEh::CloseUp(bool Accept) {
  if (!FListShown) return;
  if (GetCapture() != 0) SendMessage(GetCapture(), WM_CANCELMODE);
  FPopupList->HidePopup();
  if (FPopupList->SizeGripResized()) {
    // A size the user dragged is kept in DropDownBox, so the next drop opens with it.
    FDropDownBox->SetRows(FPopupList->RowCount());
    FDropDownBox->SetWidth(FPopupList->Width());
  }
  // Cleared before the events and the selection below, so that a nested CloseUp returns at once.
  FListShown = false;
  TCustomDBEditEh::CloseUp(Accept);
  SetListVisible(false);
  if (OnCloseUpCheck) OnCloseUpCheck(this, Accept);
  TObjectRef alive(this);
  if (Accept && !ReadOnly() && DataLink()->Edit()) {
    // Moving through the open list by keys changes the list's index; it becomes the combo's value
    // here, and before OnCloseUp, so that the handler sees the new value.
    SelectItem(FPopupList->ItemIndex());
    if (Focused()) SelectAll();
  }
  if (alive && OnCloseUp) OnCloseUp(this, Accept);
}

void TCustomDBComboBoxEh::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_WANTSPECIALKEY:
      // Claims Enter and Esc for the open list, which KeyPress then closes; otherwise the form's
      // default or cancel button would take them.
      if (FListShown && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_KILLFOCUS:
      // WParam is the window that receives the focus. If it is the list itself the list stays
      // open; otherwise it closes without a choice.
      if (FListShown && FPopupList != nullptr && static_cast<HWND>(Message.WParam) != FPopupList->Handle()) CloseUp(false);
      break;
    case CM_CANCELMODE: {
      TCustomDBEditEh::Dispatch(Message);
      auto* sender = reinterpret_cast<TControl*>(Message.LParam);
      // A press on another control closes the list, but one within the combo or the list does not,
      // as they handle it themselves.
      if (FListShown && !IsControlWithin(sender, this) && !IsControlWithin(sender, FPopupList)) CloseUp(false);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // In key mode the text area acts like the button: a press opens the list or closes it again,
      // and it ends here, so the edit places no caret.
      if (FKeyBased && IsDataActive() && !PtInRect(ButtonsRect(), Message.Pos())) {
        if (CanFocus()) SetFocus();
        if (FListShown)
          CloseUp(false);
        else {
          DropDown();
          SetDroppedByThisPress(true);
          // Held down, the press may be dragged into the list.
          if (FListShown) SetMouseCapture(true);
        }
        return;
      }
      break;
    case WM_SETCURSOR:
      // In key mode the text is never edited with the mouse: the arrow over all of it.
      if (FKeyBased && static_cast<HWND>(Message.WParam) == Handle() &&
          static_cast<std::int16_t>(Message.LParamLo()) == HTCLIENT) {
        ::SetCursor(LoadCursor(IDC_ARROW));
        // A nonzero result ends the cursor handling, so the edit's text cursor does not replace
        // the arrow.
        Message.Result = 1;
        return;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
      // In key mode the text area's mouse messages skip the edit's own text handling (no
      // caret, no selection); the control's events still come, and a right-button release
      // still asks for the context menu at its point.
      if (FKeyBased && (MouseCapture() || !PtInRect(ButtonsRect(), Message.Pos()))) {
        TWinControl::Dispatch(Message);
        return;
      }
      break;
    case WM_PASTE:
      if (FKeyBased) {
        // In key mode a pasted text is searched for like typed characters, following the text
        // before the selection; it is not inserted.
        if (Clipboard()->HasText()) TypeAhead(Clipboard()->AsText());
        return;
      }
      break;
    default: break;
  }
  TCustomDBEditEh::Dispatch(Message);
}
