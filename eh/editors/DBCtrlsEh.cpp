/*
 * Binds a mask edit to a data field, to a list of fields or, with neither data source nor field
 * name, to a value of its own. TFieldDataLinkEh keeps the fields and the editing and modified
 * flags, and reports through callbacks that TCustomDBEditEh sets in its constructor. Values come
 * in through RefreshFromData; typed text goes out when the link's UpdateData calls CommitEdit.
 * FWriting marks text the edit writes itself, so it does not count as typing. Buttons, an image
 * and a list of recent texts share the window, and LayoutEditButtons must run before
 * ApplyEditRect, which turns the strip widths into margins.
 */
#include "eh/editors/DBCtrlsEh.h"

#include <algorithm>
#include <cmath>

#include "eh/editors/PopupListboxEh.h"
#include "eh/editors/SizeGripEh.h"
#include "platform/db/Fields.h"
#include "platform/dbctrls/DBActns.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TFieldDataLinkEh, TDataLink)
TRAVEL_IMPLEMENT_CLASS(TEditImageEh, TPersistent)

TRAVEL_PUBLISHED(TEditImageEh) {
  using I = TEditImageEh;
  P.Property("ImageIndex", &I::ImageIndex, &I::SetImageIndex).Default(-1);
  P.Property("Images", &I::Images, &I::SetImages);
  P.Property("UseImageHeight", &I::UseImageHeight, &I::SetUseImageHeight).Default(true);
  P.Property("Visible", &I::Visible, &I::SetVisible).Default(false);
  P.Property("Width", &I::Width, &I::SetWidth).Default(0);
}
TRAVEL_IMPLEMENT_CLASS(TCustomDBEditEh, TCustomMaskEdit)

namespace {

// The gap the edit keeps between its text rectangle and the text.
constexpr int kOwnTextMargin = 1;

// Memo fields are left out on purpose of the test's uses: only the types listed here lend their
// Size to the edit's MaxLength (RefreshFromData, ClearStaleMaxLength).
bool IsStringFieldEh(const TField* F) {
  return F != nullptr && (F->DataType() == ftString || F->DataType() == ftWideString || F->DataType() == ftFixedChar);
}

// Memo contents go in and out as AsString, in RefreshFromData and in the link's SetText, where
// other fields use their display and edit texts.
bool IsMemoField(const TField* F) { return F != nullptr && (F->DataType() == ftMemo); }

// Cuts a list at its semicolons, trims each name and drops blank ones: "Id; Name;" gives "Id" and
// "Name". Duplicates are kept, in the order written.
std::vector<String> SplitNames(const String& Names) {
  std::vector<String> out;
  std::size_t start = 0;
  // The test is <= because a trailing semicolon leaves start equal to the size: substr then gives
  // an empty piece, which is dropped, and the next start, size + 1, ends the loop.
  while (start <= Names.size()) {
    std::size_t end = Names.find(';', start);
    // npos must be replaced before end + 1 is taken: npos + 1 wraps to 0 and the loop would start
    // over for good.
    if (end == String::npos) end = Names.size();
    String name = Trim(Names.substr(start, end - start));
    if (!name.empty()) out.push_back(name);
    start = end + 1;
  }
  return out;
}

}  // namespace

// Field lists

namespace {

// The missing-field error, raised for the control that asked (its name leads the message).
[[noreturn]] void FieldNotFound(const String& Name, TComponent* Control) {
  DatabaseError(Format(SDb::FieldNotFound, {Name}), Control != nullptr ? Control->Name() : String());
}

}  // namespace

// Appends to List and does not clear it. With a null List the call only checks that the names
// exist. The first missing name raises an error, with the fields found before it already appended.
void GetFieldsList(std::vector<TField*>* List, TDataSet* DataSet, TComponent* Control, const String& Names) {
  for (const String& name : SplitNames(Names)) {
    TField* f = DataSet->FindField(name);
    if (f == nullptr) FieldNotFound(name, Control);
    if (List != nullptr) List->push_back(f);
  }
}

TFieldsArrEh GetFieldsArray(TDataSet* DataSet, TComponent* Control, const String& Names) {
  TFieldsArrEh fields;
  GetFieldsList(&fields, DataSet, Control, Names);
  return fields;
}

// Names may hold one field or several. Null clears every one of them; a single field takes a plain
// value as it is; otherwise Value is an array with one element for each field, in the order of the
// names.
void DataSetSetFieldValues(TDataSet* DataSet, const String& Names, const Variant& Value) {
  TFieldsArrEh fields = GetFieldsArray(DataSet, nullptr, Names);
  if (VariantsEqual(Value, Null())) {
    for (TField* f : fields) f->Clear();
    return;
  }
  if (fields.size() == 1 && !VarIsArray(Value)) {
    fields[0]->SetAsVariant(Value);
    return;
  }
  // The array's own lower bound is the base: with bounds 1 to 2 and the names "A;B", A takes
  // Value[1] and B takes Value[2]. The array needs at least as many elements as there are fields.
  int low = VarArrayLowBound(Value, 1);
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i]->SetAsVariant(Value[low + static_cast<int>(i)]);
}

// TFieldDataLinkEh

TFieldDataLinkEh::TFieldDataLinkEh() { FUnboundValue = Null(); }

void TFieldDataLinkEh::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  TDataLink::SetDataSource(Value);
  UpdateUnbound();
}

// UpdateUnbound runs first so that UpdateFields already sees whether the link is bound. When the
// unbound state flips, the fields are looked up twice, which does no more than repeat the
// notification.
void TFieldDataLinkEh::SetFieldName(const String& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  UpdateUnbound();
  UpdateFields();
}

void TFieldDataLinkEh::SetMultiFields(bool Value) {
  if (FMultiFields == Value) return;
  FMultiFields = Value;
  UpdateFields();
}

// The link is unbound only while it has neither a data source nor a field name; either one alone
// binds it. Crossing over in either direction drops the stored value, so an old unbound value does
// not come back later.
void TFieldDataLinkEh::UpdateUnbound() {
  bool unbound = DataSource() == nullptr && FFieldName.empty();
  if (unbound == FUnbound) return;
  FUnbound = unbound;
  FUnboundValue = Null();
  UpdateFields();
  if (FUnbound && OnDataChange) OnDataChange(this);
}

// An unbound link counts as active, which keeps the edit's buttons enabled through IsDataActive. A
// bound link needs an open data set and also a field that was found in it.
bool TFieldDataLinkEh::Active() const { return FUnbound || (TDataLink::Active() && Field() != nullptr); }

bool TFieldDataLinkEh::CanModify() const {
  if (FUnbound) return true;
  return !ReadOnly() && Field() != nullptr && Field()->CanModify();
}

// Returns whether the link is editing afterwards, and callers drop the key or command when it is
// not. Unbound, the flag is set right here; bound, the data set is asked and FEditing follows
// through EditingChanged, so a refusal shows as false.
bool TFieldDataLinkEh::Edit() {
  if (FUnbound) {
    if (!FEditing && !ReadOnly()) {
      FEditing = true;
      FModified = false;
      if (OnEditingChange) OnEditingChange(this);
    }
  } else if (CanModify()) {
    TDataLink::Edit();
  }
  return FEditing;
}

void TFieldDataLinkEh::UpdateFields() {
  TFieldsArrEh fields;
  // The base class's Active is asked, not this class's own: the latter needs Field(), which is
  // what is being looked up here.
  TDataSet* ds = TDataLink::Active() ? DataSet() : nullptr;
  if (ds != nullptr && !FFieldName.empty()) {
    // A list of names goes through GetFieldsList. A single name is looked up so that the error can
    // name the control, or by FieldByName, which raises its own error, when there is no control.
    if (FMultiFields)
      GetFieldsList(&fields, ds, FControl, FFieldName);
    else if (FControl != nullptr) {
      TField* f = ds->FindField(FFieldName);
      if (f == nullptr) FieldNotFound(FFieldName, FControl);
      fields.push_back(f);
    } else {
      fields.push_back(ds->FieldByName(FFieldName));
    }
  }
  // FFields is replaced only after all lookups have succeeded; a missing name throws before this
  // and leaves the former list in place. The editing state depends on the new field, so it is
  // brought up to date before OnDataChange lets the edit read the value.
  FFields = fields;
  EditingChanged();
  if (OnDataChange) OnDataChange(this);
}

// Each change of the editing state starts with nothing modified. FModified is cleared before the
// callback, so a handler sees the new state whole.
void TFieldDataLinkEh::SetEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  FModified = false;
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLinkEh::ActiveChanged() {
  UpdateFields();
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLinkEh::LayoutChanged() { UpdateFields(); }

// An unbound link has no data set to follow: Edit turns its FEditing on and UpdateData turns it
// off.
void TFieldDataLinkEh::EditingChanged() {
  if (FUnbound) return;
  SetEditing(TDataLink::Editing() && CanModify());
}

void TFieldDataLinkEh::DataEvent(TDataEvent Event, std::intptr_t Info) {
  // While the data set's controls are disabled the field pointers are dropped, since they may not
  // outlive a change of the fields. A nonzero Info means they can be looked up again.
  if (Event == deDisabledStateChange) {
    if (Info != 0) {
      UpdateFields();
    } else {
      FFields.clear();
    }
  }
  TDataLink::DataEvent(Event, Info);
}

// A null AField stands for the whole record. A change in a field that is not one of the link's own
// is ignored, so typed text is not overwritten because a neighbour field changed.
void TFieldDataLinkEh::RecordChanged(TField* AField) {
  if (AField != nullptr && std::find(FFields.begin(), FFields.end(), AField) == FFields.end()) return;
  if (OnDataChange) OnDataChange(this);
  // Cleared after the callback: the control has just taken the stored value, so nothing typed is
  // waiting to be written.
  FModified = false;
}

void TFieldDataLinkEh::SetText(const String& Text) {
  if (FUnbound) {
    FUnboundValue = Variant(Text);
    // A null field makes the notification pass the filter in RecordChanged, so the edit reads the
    // unbound value back just as it would read a field.
    RecordChanged(nullptr);
    return;
  }
  TField* f = Field();
  if (f == nullptr) return;
  if (IsMemoField(f))
    f->SetAsString(Text);
  else
    f->SetText(Text);
}

// Several fields take an array, element by element from its lower bound, or are all cleared by
// Null. One field takes the value as it stands.
void TFieldDataLinkEh::SetValue(const Variant& Value) {
  if (FUnbound) {
    FUnboundValue = Value;
    RecordChanged(nullptr);
    return;
  }
  if (FFields.size() > 1) {
    if (VariantsEqual(Value, Null())) {
      for (TField* f : FFields) f->Clear();
    } else {
      int low = VarArrayLowBound(Value, 1);
      for (std::size_t i = 0; i < FFields.size(); ++i) FFields[i]->SetAsVariant(Value[low + static_cast<int>(i)]);
    }
    return;
  }
  if (TField* f = Field()) f->SetAsVariant(Value);
}

// Asks the control, through OnUpdateData, to write its text, and only when something was modified.
// An unbound link also leaves the editing state, even if nothing was typed. An exception from the
// handler skips the last line, so a failed write is not marked as done here.
void TFieldDataLinkEh::UpdateData() {
  if (FUnbound) {
    if (FModified && OnUpdateData) OnUpdateData(this);
    FEditing = false;
  } else {
    if (!FModified) return;
    if (Field() != nullptr && OnUpdateData) OnUpdateData(this);
  }
  FModified = false;
}

// The unbound value has no data set to pass the request through, so UpdateData is called at once;
// a bound link leaves it to the base class.
void TFieldDataLinkEh::UpdateRecord() {
  if (FUnbound)
    UpdateData();
  else
    TDataLink::UpdateRecord();
}

// Answers a data set's request to focus a field. Setting *AField to null tells the caller that the
// request has been met, so it is done only when the control can really take the focus, and before
// SetFocus runs any handlers.
void TFieldDataLinkEh::FocusControl(TField** AField) {
  if (AField == nullptr || *AField == nullptr) return;
  if (std::find(FFields.begin(), FFields.end(), *AField) == FFields.end()) return;
  auto* c = dynamic_cast<TWinControl*>(FControl);
  if (c != nullptr && c->CanFocus()) {
    *AField = nullptr;
    c->SetFocus();
  }
}

// TEditImageEh

void TEditImageEh::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TEditImageEh*>(Source)) {
    FImages = i->FImages;
    // The edit hears when the list is freed, as when it is set directly.
    if (FImages != nullptr && FEditControl != nullptr) FImages->FreeNotification(FEditControl);
    FImageIndex = i->FImageIndex;
    FVisible = i->FVisible;
    FWidth = i->FWidth;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// The message is sent, not posted, so height, buttons and margins are right again when the setter
// returns. Without a window nothing is sent: CreateWnd does the same work later.
void TEditImageEh::Changed() {
  if (FEditControl != nullptr && FEditControl->HandleAllocated())
    SendMessage(FEditControl->Handle(), WM_EH_EDITIMAGECHANGED);
}

// Only a repaint is asked for, since another picture of the same list moves nothing. Changed would
// also be wrong here because its message leads to UpdateImageIndex, which calls this setter.
void TEditImageEh::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (FEditControl != nullptr) FEditControl->Invalidate();
}

void TEditImageEh::SetImages(TImageList* Value) {
  if (FImages == Value) return;
  FImages = Value;
  // The edit is told when the list is freed, and its Notification then sets Images to null.
  if (Value != nullptr && FEditControl != nullptr) Value->FreeNotification(FEditControl);
  Changed();
}

void TEditImageEh::SetUseImageHeight(bool Value) {
  if (FUseImageHeight == Value) return;
  FUseImageHeight = Value;
  Changed();
}

void TEditImageEh::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

void TEditImageEh::SetWidth(int Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  Changed();
}

// TCustomDBEditEh

TCustomDBEditEh::TCustomDBEditEh(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  ControlStyle().Include(csCaptureMouse);
  ControlStyle().Include(csReplicatable);
  FDataLink = CreateDataLink();
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = [this](TObject* Sender) { DataChange(Sender); };
  FDataLink->OnEditingChange = [this](TObject*) { LinkEditingChanged(); };
  FDataLink->OnUpdateData = [this](TObject*) { CommitEdit(); };
  FDataLink->OnActiveChange = [this](TObject*) { LinkActiveChanged(); };
  FEditButton = CreateEditButton();
  FEditButton->OnChangeNotify = [this](TObject*) { EditButtonChanged(); };
  FEditButtons = std::make_unique<TEditButtonsEh>(this, TVisibleEditButtonEh::StaticClass());
  FEditButtons->OnUpdateNotify = [this](TCollectionItem*) { EditButtonChanged(); };
  FEditImage = std::make_unique<TEditImageEh>(this);
  FMRUList = std::make_unique<TMRUListEh>(this);
  FMRUList->OnDropDownNotify = [this](TObject*) { DropDownMRUList(); };
  FMRUList->OnCloseUpNotify = [this](TObject*, bool Accept) { CloseUpMRUList(Accept); };
  UpdateEditReadOnly();
  UpdateImageIndex();
}

// The callbacks are cut before the data source is taken away: letting go of the source makes the
// link call OnDataChange, which would run RefreshFromData in an edit that is being destroyed.
TCustomDBEditEh::~TCustomDBEditEh() {
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnEditingChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->OnActiveChange = nullptr;
  FDataLink->SetDataSource(nullptr);
}

std::unique_ptr<TFieldDataLinkEh> TCustomDBEditEh::CreateDataLink() { return std::make_unique<TFieldDataLinkEh>(); }

std::unique_ptr<TEditButtonEh> TCustomDBEditEh::CreateEditButton() { return std::make_unique<TEditButtonEh>(static_cast<TWinControl*>(this)); }

// The edit is both owner and parent. The bounds given here are placeholders until
// LayoutEditButtons places the control.
TEditButtonControlEh* TCustomDBEditEh::CreateEditButtonControl() {
  auto* c = new TEditButtonControlEh(this);
  c->ControlStyle().Include(csReplicatable);
  c->SetBounds(0, 0, 10, 17);
  c->SetParent(this);
  return c;
}

// Puts another main button in place of the one made by the constructor. The change callback
// belonged to the old object, so it has to be set again, and the strip is laid out anew for the
// new button's width and style.
void TCustomDBEditEh::ReplaceEditButton(std::unique_ptr<TEditButtonEh> Button) {
  FEditButton = std::move(Button);
  FEditButton->OnChangeNotify = [this](TObject*) { EditButtonChanged(); };
  EditButtonChanged();
}

void TCustomDBEditEh::SetDataSource(TDataSource* Value) {
  FDataLink->SetDataSource(Value);
  // Needed so that Notification hears when the source is freed and can detach the link from it.
  if (Value != nullptr) Value->FreeNotification(this);
  RefreshFromData();
  RefreshEditButtonStates();
  Invalidate();
}

void TCustomDBEditEh::SetDataField(const String& Value) {
  // Must run while DataField still names the old field, whose size tells whether MaxLength was
  // taken from it. With an old field of size 20 and MaxLength 20 the limit goes to 0, and the
  // refresh for a new field of size 50 then sets 50.
  if (!ComponentState().Contains(csDesigning)) ClearStaleMaxLength();
  FDataLink->SetFieldName(Value);
  RefreshEditButtonStates();
  Invalidate();
}

// Drops the references to a component that is being freed. The data source goes through
// SetDataSource, so the text and the button states are refreshed as well.
void TCustomDBEditEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
  if (FEditImage && AComponent == FEditImage->Images()) FEditImage->SetImages(nullptr);
  if (FEditButton && AComponent == FEditButton->DropdownMenu()) FEditButton->SetDropdownMenu(nullptr);
  if (AComponent == FInplaceHolder) {
    FInplaceHolder = nullptr;
    FInplaceHolderIntf = nullptr;
    FInplaceMode = false;
  }
  // One menu may serve several buttons, so the loop does not stop at the first match.
  if (FEditButtons)
    for (int i = 0; i < FEditButtons->Count(); ++i)
      if (FEditButtons->ButtonAt(i)->DropdownMenu() == AComponent) FEditButtons->ButtonAt(i)->SetDropdownMenu(nullptr);
}

bool TCustomDBEditEh::IsDataActive() const { return Enabled() && FDataLink->Active(); }

TAlignment TCustomDBEditEh::GetDefaultAlignment() const {
  if (TField* f = Field()) return f->Alignment();
  return taLeftJustify;
}

String TCustomDBEditEh::GetDefaultEditMask() const {
  if (TField* f = Field()) return f->EditMask();
  return String();
}

// Follows the field's mask until SetEditMask is called; from then on the assigned mask stays,
// whatever the field says. The comparison avoids setting an equal mask again at each refresh. The
// base setter is used so that FEditMaskAssigned stays false.
void TCustomDBEditEh::FollowDefaultEditMask() {
  if (FEditMaskAssigned) return;
  const String mask = GetDefaultEditMask();
  if (EditMask() != mask) TCustomMaskEdit::SetEditMask(mask);
}

TAlignment TCustomDBEditEh::Alignment() const { return FAlignmentAssigned ? FAlignment : GetDefaultAlignment(); }

// From the first call on, the assigned value hides the field's alignment, even when the two are
// equal.
void TCustomDBEditEh::SetAlignment(TAlignment Value) {
  FAlignmentAssigned = true;
  FAlignment = Value;
  InvalidateLayout();
  Invalidate();
}

TAlignment TCustomDBEditEh::TextAlignment() const {
  // Right and centred texts are edited from the left while the edit has the focus.
  if (FFocused && !FWordWrap) return taLeftJustify;
  return Alignment();
}

// Without a field nothing can judge the character, so any is accepted.
bool TCustomDBEditEh::IsValidChar(char32_t Key) const {
  TField* f = Field();
  return f == nullptr || FieldAcceptsChar(f, Key);
}

void TCustomDBEditEh::SetAlwaysShowBorder(bool Value) {
  if (FAlwaysShowBorder == Value) return;
  FAlwaysShowBorder = Value;
  RefreshBorderHot();
}

// A flat edit has other button widths and separator lines, so after the window is made anew the
// buttons are laid out again, and then the margins that depend on them.
void TCustomDBEditEh::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  if (HandleAllocated()) RecreateWnd();
  LayoutEditButtons();
  ApplyEditRect();
}

// FReadOnly is the wish of the program. Whether the window itself refuses typing is worked out
// from it in UpdateEditReadOnly, together with the state of the link.
void TCustomDBEditEh::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  LinkEditingChanged();
}

void TCustomDBEditEh::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // The window's style follows the wrapping: it is made anew.
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TCustomDBEditEh::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  UpdateHeight();
}

void TCustomDBEditEh::SetEditMask(const String& Value) {
  // The same mask is skipped only if it was assigned before: assigning a mask equal to the field's
  // still has to set FEditMaskAssigned, so that later fields do not change it.
  if (FEditMaskAssigned && EditMask() == Value) return;
  TCustomMaskEdit::SetEditMask(Value);
  FEditMaskAssigned = true;
  // An unbound edit stores its text again as it reads under the new mask; a bound one loads the
  // field anew.
  if (IsUnbound())
    PostTextToField();
  else {
    RefreshFromData();
    RefreshEditButtonStates();
  }
}

bool TCustomDBEditEh::PaintingCopy() const { return ControlState().Contains(csPaintCopy); }

bool TCustomDBEditEh::DesignedWithoutData() const {
  return ComponentState().Contains(csDesigning) && !FDataLink->Active();
}

String TCustomDBEditEh::CaseConverted(const String& Value) const {
  switch (CharCase()) {
    case ecUpperCase: return AnsiUpperCase(Value);
    case ecLowerCase: return AnsiLowerCase(Value);
    default: return Value;
  }
}

String TCustomDBEditEh::GetPaintText() {
  if (DesignedWithoutData()) return Name();
  // A painted copy stands for the value of the current field, which may differ from the text in
  // the window. That value does not pass through the edit, so the CharCase conversion is applied
  // here.
  if (PaintingCopy() && Field() != nullptr) return CaseConverted(Field()->DisplayText());
  return EditText();
}

void TCustomDBEditEh::DefineProperties(TFiler* Filer) {
  TCustomMaskEdit::DefineProperties(Filer);
  // The mask is written only when it was assigned. Otherwise a mask taken from the field would be
  // stored and, read back through SetEditMask, would stop the edit from following its field.
  Filer->DefineProperty(
      "EditMask", [this](TReader* Reader) { SetEditMask(Reader->ReadString()); },
      [this](TWriter* Writer) { Writer->WriteString(EditMask()); }, FEditMaskAssigned);
}

void TCustomDBEditEh::SetOnGetImageIndex(TGetImageIndexEventEh Value) {
  FOnGetImageIndex = std::move(Value);
  UpdateImageIndex();
}

// Gives the edit the height of one line of text or of the image, whichever is larger, plus the
// frame. csFixedHeight records that the height is worked out here, and the font and Ctl3D messages
// test it before they come back.
void TCustomDBEditEh::UpdateHeight() {
  if (!FAutoSize || BorderStyle() != bsSingle) {
    ControlStyle().Exclude(csFixedHeight);
    return;
  }
  ControlStyle().Include(csFixedHeight);
  // The text is measured on a small bitmap with the edit's font, so no window is needed yet.
  TBitmap b(1, 1);
  b.Canvas()->Font()->Assign(Font());
  int textHeight = b.Canvas()->TextHeight("Qq");
  // The frame: eight border lines for a raised three-dimensional edit, two fewer when it is
  // flat and two fewer again without the three-dimensional edge.
  int frame = GetSystemMetrics(SM_CYBORDER) * (8 - (FFlat ? 2 : 0) - (Ctl3D() ? 0 : 2));
  // With border lines of one pixel, a raised edit with Ctl3D and a text 13 high gets 8 + 13 = 21;
  // flat without Ctl3D it gets 4 + 13 = 17. An image list 16 high makes the first case 8 + 16 =
  // 24.
  int h = frame + textHeight;
  if (FEditImage->Visible() && FEditImage->UseImageHeight() && FEditImage->Images() != nullptr &&
      FEditImage->Images()->Height() > textHeight)
    h = frame + FEditImage->Images()->Height();
  SetHeight(h);
}

void TCustomDBEditEh::LinkActiveChanged() {
  ClearStaleMaxLength();
  RefreshEditButtonStates();
}

// A limit equal to the field's size is taken to have come from that field in RefreshFromData and
// is removed, so that another field can set its own. A limit with any other value was chosen by
// the program and stays.
void TCustomDBEditEh::ClearStaleMaxLength() {
  if (MaxLength() <= 0) return;
  // A closed data set keeps the fields it was given before opening: theirs count too.
  TDataSet* ds = DataSource() != nullptr ? DataSource()->DataSet() : nullptr;
  if (ds == nullptr) return;
  TField* f = ds->FindField(DataField());
  if (IsStringFieldEh(f) && f->Size() == MaxLength()) SetMaxLength(0);
}

void TCustomDBEditEh::DataChange(TObject*) {
  RefreshFromData();
  RefreshEditButtonStates();
}

// Writes text that is not typed. Change still runs, but with FWriting set it neither marks the
// link as modified nor opens the list of recent texts. The guard ends the state even if the base
// class throws.
void TCustomDBEditEh::WriteText(const String& Value) {
  TFlagGuard guard(FWriting, true);
  TCustomMaskEdit::SetText(Value);
}

// Does the same for text that already has its mask applied, such as a field's display text.
void TCustomDBEditEh::WriteEditText(const String& Value) {
  TFlagGuard guard(FWriting, true);
  SetEditText(Value);
}

// Loads the text from the field, from the unbound value, or empties it when a bound edit has no
// field at present. The mask is brought up to date before the text, since the text is fitted to
// it.
void TCustomDBEditEh::RefreshFromData() {
  TField* f = Field();
  if (f != nullptr) {
    FollowDefaultEditMask();
    // Only a MaxLength of 0 is filled in from the field's size, so a limit set by the program
    // wins. Nothing is filled in while designing, or the size would look like a chosen limit.
    if (!ComponentState().Contains(csDesigning) && IsStringFieldEh(f) && MaxLength() == 0) SetMaxLength(f->Size());
    // The editable form is shown only to a focused edit whose field can be changed; in all other
    // cases the formatted display text is shown. A memo gives its full string in both cases.
    if (FFocused && FDataLink->CanModify()) {
      SetTextDirect(IsMemoField(f) ? f->AsString() : f->Text());
    } else {
      WriteEditText(IsMemoField(f) ? f->AsString() : f->DisplayText());
    }
  } else if (IsUnbound()) {
    FollowDefaultEditMask();
    String text;
    try {
      const Variant& v = FDataLink->UnboundValue();
      // An array has no single text and leaves the edit empty; so does a value that cannot be
      // turned into text.
      if (!VarIsArray(v)) text = VarToStr(v);
    } catch (const std::exception&) {
      text.clear();
    }
    WriteText(text);
  } else {
    FollowDefaultEditMask();
    WriteText(String());
  }
  UpdateEditReadOnly();
  // The writes above ran Change, which sets Modified even for text that was not typed, so the flag
  // is taken back at the end.
  SetModified(false);
  Invalidate();
}

void TCustomDBEditEh::SetTextDirect(const String& Value) { WriteText(Value); }

// Shows a value without posting it: arrays and values that cannot be converted give an empty text,
// as in RefreshFromData. AssignValue does the posting.
void TCustomDBEditEh::SetValueDirect(const Variant& Value) {
  String text;
  try {
    if (!VarIsArray(Value)) text = VarToStr(Value);
  } catch (const std::exception&) {
    text.clear();
  }
  SetTextDirect(text);
}

void TCustomDBEditEh::PostTextToField() {
  if (IsUnbound())
    FDataLink->SetText(EditText());
  else
    FDataLink->SetText(Text());
}

// Writes the text to the field or to the unbound value. OnUpdateData may do the storing itself and
// set handled, and then the text is not posted. An invalid text throws from ValidateEdit before
// anything is stored.
void TCustomDBEditEh::CommitEdit() {
  if (FFocused) ValidateEdit();
  bool handled = false;
  {
    // While the handler runs, FInsideOnUpdateData keeps AssignValue from calling CommitEdit again,
    // so a handler may set the edit's value without endless recursion.
    TFlagGuard guard(FInsideOnUpdateData, true);
    if (OnUpdateData) OnUpdateData(this, handled);
  }
  if (!handled) PostTextToField();
  SetModified(false);
  // Only after the text was posted without an error is it remembered as a recent text.
  if (FMRUList->AutoAdd() && FMRUList->Active() && IsShowing()) FMRUList->AddText(Text());
}

// Sets the value from the program as if it had been typed and posted: the data set goes into
// editing, the text is shown, and it is written at once. A bound edit ignores the call while
// designing, so that no record is changed.
void TCustomDBEditEh::AssignValue(const Variant& Value) {
  bool bound = !IsUnbound();
  if (ComponentState().Contains(csDesigning) && bound) return;
  if (bound) FDataLink->Edit();
  try {
    SetValueDirect(Value);
    // Inside OnUpdateData only the text is set; the commit that is already running goes on to post
    // it unless the handler reports it as handled.
    if (!FInsideOnUpdateData) CommitEdit();
  } catch (...) {
    // A failed commit brings the stored value back into the edit before the error goes on.
    FDataLink->Reset();
    throw;
  }
}

// Runs for every change of the text. Outside the FWriting guard the change counts as the user's:
// it marks the link as modified and, after the base class has told its handlers, goes to
// TextChangedByUser.
void TCustomDBEditEh::Change() {
  if (!FWriting) {
    FDataLink->Modified();
    FChangeFromUser = true;
  }
  SetModified(true);
  TCustomMaskEdit::Change();
  UpdateImageIndex();
  if (FChangeFromUser) {
    // Cleared before the call, so a change made while the list of recent texts opens is judged on
    // its own.
    FChangeFromUser = false;
    TextChangedByUser();
  }
}

// Works out whether the window refuses typing. A bound edit is read-only until its link is
// editing, unless an OnUpdateData handler is there to store the text. KeyPress starts the editing
// first, and the change of state comes back here and unlocks the window before the key is typed.
void TCustomDBEditEh::UpdateEditReadOnly() {
  bool ro = FReadOnly || (!FDataLink->Editing() && !OnUpdateData);
  // An unbound edit is always writable: it starts editing its own value on the first key.
  if (IsUnbound() && !FReadOnly) ro = false;
  // An in-place holder can only take the right to write away, never grant it.
  if (!ro && FInplaceHolderIntf != nullptr && !FInplaceHolderIntf->CanModify()) ro = true;
  TCustomMaskEdit::SetReadOnly(ro);
}

void TCustomDBEditEh::LinkEditingChanged() { UpdateEditReadOnly(); }

void TCustomDBEditEh::SetEditFocused(bool Value) {
  if (FFocused == Value) return;
  // Set before the text is reloaded, because RefreshFromData reads it to choose between the edit
  // text and the display text, and TextAlignment reads it too.
  FFocused = Value;
  // The field's edit text and display text differ: show the one that belongs. An unbound
  // edit has one text only, and it may hold what was set but not yet posted.
  if (!IsUnbound()) FDataLink->Reset();
  // The alignment of a right or centred text changes with the focus.
  InvalidateLayout();
  UpdateCaret();
  Invalidate();
}

// Three sources, the later one winning: the default index, a numeric value rounded to the nearest
// integer (2.5 gives 3), and OnGetImageIndex. A value of another type keeps the default.
void TCustomDBEditEh::UpdateImageIndex() {
  if (!FEditImage || !FEditImage->Visible() || FEditImage->Images() == nullptr) return;
  int index = GetDefaultImageIndex();
  Variant v = GetVariantValue();
  switch (VarType(v)) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency: index = static_cast<int>(std::lround(v.AsDouble())); break;
    default: break;
  }
  if (FOnGetImageIndex) FOnGetImageIndex(this, index);
  FEditImage->SetImageIndex(index);
}

// Keys

void TCustomDBEditEh::KeyDown(Word& Key, TShiftState Shift) {
  if (FInplaceHolderIntf != nullptr) {
    FInplaceHolderIntf->KeyDown(Key, Shift);
    if (Key == 0) return;
  }
  // Delete and Shift+Insert change the text: the link starts editing before the edit acts.
  if ((Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) && !FReadOnly) {
    // If the data set refuses to edit, the key is swallowed, so the window cannot show a change
    // that has nowhere to go.
    if (!FDataLink->Edit()) {
      Key = 0;
      return;
    }
  }
  TCustomMaskEdit::KeyDown(Key, Shift);
  if (Key == 0) return;
  if (TEditButtonEh* b = ButtonForShortCut(::ShortCut(Key, Shift))) {
    // FButtons holds the main button at 0 and item i of the collection at i + 1.
    int index = b == FEditButton.get() ? 0 : b->Index() + 1;
    if (index < ButtonControlCount() && FButtons[index].Control != nullptr) {
      PressButtonControl(FButtons[index].Control);
      Key = 0;
      return;
    }
  }
  if (Key == 'A' && Shift == TShiftState{ssCtrl}) {
    SelectAll();
    Key = 0;
  }
}

// Acts out a full press from the keyboard, down and then click. The down handler may destroy the
// control, so the click follows only if it is still there.
void TCustomDBEditEh::PressButtonControl(TEditButtonControlEh* Control) {
  TObjectRef alive(Control);
  bool autoRepeat = false;
  Control->FireDown(false, autoRepeat);
  if (alive) Control->Click();
}

void TCustomDBEditEh::KeyUp(Word& Key, TShiftState Shift) {
  if (FInplaceHolderIntf != nullptr) {
    FInplaceHolderIntf->KeyUp(Key, Shift);
    if (Key == 0) return;
  }
  TCustomMaskEdit::KeyUp(Key, Shift);
}

// The order of the filters matters: the holder, then OnKeyPress, then Ctrl+Enter and Esc, then the
// field's own test, and only then is the data set asked to edit. A rejected character therefore
// does not put the record into the editing state.
void TCustomDBEditEh::KeyPress(char32_t& Key) {
  if (FInplaceHolderIntf != nullptr) {
    FInplaceHolderIntf->KeyPress(Key);
    if (Key == 0) return;
  }
  TWinControl::KeyPress(Key);
  if (Key == 0) return;
  // Ctrl+Enter never types a line break, not even in wrapped text.
  if (Key == 10) {
    Key = 0;
    return;
  }
  // Esc that reaches the edit takes back what was typed and selects the whole text; an
  // unchanged edit is asked for it only when no cancel button wants it (CM_WANTSPECIALKEY).
  if (Key == 27) {
    FDataLink->Reset();
    SelectAll();
    Key = 0;
    return;
  }
  // Control characters below 32 are not judged by the field, so Backspace and the clipboard keys
  // work whatever characters the field takes.
  if (Key >= 32 && Field() != nullptr && !IsValidChar(Key)) {
    MessageBeep(0);
    Key = 0;
    return;
  }
  // The keys that alter the text: Backspace (8), Ctrl+V (22), Ctrl+X (24) and printable
  // characters. Ctrl+C (3) is not among them, so copying does not start an edit.
  bool changes = Key == 8 || Key == 22 || Key == 24 || (Key >= 32 && Key != 127);
  if (changes && !FReadOnly) {
    if (!FDataLink->Edit()) {
      Key = 0;
      return;
    }
  }
  // The mask edit types the key; its own OnKeyPress already ran above.
  auto saved = std::move(OnKeyPress);
  TCustomMaskEdit::KeyPress(Key);
  OnKeyPress = std::move(saved);
}

// An open list of recent texts gets the wheel first; the edit scrolls only if the list does not
// use it.
bool TCustomDBEditEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (MRUListVisible() && FMRUPopup != nullptr &&
      FMRUPopup->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(WheelDelta)), PointToLParam(MousePos)) != 0)
    return true;
  return TCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
}

// Buttons

TEditButtonControlEh* TCustomDBEditEh::ButtonControl(int Index) const {
  return Index >= 0 && Index < ButtonControlCount() ? FButtons[static_cast<std::size_t>(Index)].Control : nullptr;
}

TShape* TCustomDBEditEh::ButtonSeparator(int Index) const {
  return Index >= 0 && Index < ButtonControlCount() ? FButtons[static_cast<std::size_t>(Index)].Separator : nullptr;
}

TEditButtonEh* TCustomDBEditEh::ButtonForShortCut(TShortCut ShortCut) const {
  // A hidden button keeps its short cut: a drop-down whose button is not shown still opens
  // with Alt+Down.
  if (ShortCut == 0) return nullptr;
  if (FEditButton->ShortCut() == ShortCut) return FEditButton.get();
  for (int i = 0; i < FEditButtons->Count(); ++i) {
    TEditButtonEh* b = FEditButtons->ButtonAt(i);
    if (b->ShortCut() == ShortCut) return b;
  }
  return nullptr;
}

// The reverse of the order in FButtons: tag 0 is the main button and tag n is item n - 1 of the
// collection. Null when the collection has shrunk and no longer has that item.
TEditButtonEh* TCustomDBEditEh::ButtonOfControl(TEditButtonControlEh* Control) const {
  int tag = Control->Tag();
  if (tag == 0) return FEditButton.get();
  return tag - 1 < FEditButtons->Count() ? FEditButtons->ButtonAt(tag - 1) : nullptr;
}

// Copies a button's settings to the control that shows it and connects the control's events to the
// edit. It runs again at each layout, so it has to set everything, including what a former button
// left behind.
void TCustomDBEditEh::ResetButtonControl(TButtonEntry& Entry, TEditButtonEh* Button, int Tag) {
  TEditButtonControlEh* c = Entry.Control;
  c->SetTag(Tag);
  c->SetVisible(Button->Visible());
  c->SetStyle(Button->Style());
  c->SetGlyph(Button->Glyph());
  c->SetNumGlyphs(Button->NumGlyphs());
  c->SetHint(Button->Hint());
  c->SetFlat(FFlat);
  // The button's own width comes first, then the flat width, then that of a vertical scroll bar. A
  // hidden button gets 0 and so takes no room in the strip.
  int width = Button->Width() > 0 ? Button->Width() : FFlat ? FlatButtonWidth() : GetSystemMetrics(SM_CXVSCROLL);
  if (!Button->Visible()) width = 0;
  c->SetWidth(width);
  Entry.Separator->SetWidth(Button->Visible() && FFlat ? 1 : 0);
  Entry.Separator->SetVisible(Button->Visible() && FFlat);
  c->OnDown = [this, c](TObject*, bool TopButton, bool& AutoRepeat, bool& Handled) {
    EditButtonDown(c, TopButton, AutoRepeat, Handled);
  };
  c->OnClick = [this, c](TObject*) { EditButtonClick(c); };
  c->OnMouseMove = [this, c](TObject*, TShiftState Shift, int X, int Y) { EditButtonMouseMoving(c, Shift, X, Y); };
  c->OnMouseUp = [this, c](TObject*, TMouseButton B, TShiftState Shift, int X, int Y) {
    EditButtonMouseUp(c, B, Shift, X, Y);
  };
}

void TCustomDBEditEh::LayoutEditButtons() {
  // One control for the main button and one for each item of the collection. Pairs are added or
  // removed at the end only, so the others keep their place and are merely given new settings.
  std::size_t want = static_cast<std::size_t>(FEditButtons->Count()) + 1;
  while (FButtons.size() > want) {
    delete FButtons.back().Control;
    delete FButtons.back().Separator;
    FButtons.pop_back();
  }
  while (FButtons.size() < want) {
    TButtonEntry e;
    e.Control = CreateEditButtonControl();
    e.Separator = new TShape(this);
    e.Separator->SetParent(this);
    FButtons.push_back(e);
  }
  ResetButtonControl(FButtons[0], FEditButton.get(), 0);
  for (int i = 0; i < FEditButtons->Count(); ++i) ResetButtonControl(FButtons[i + 1], FEditButtons->ButtonAt(i), i + 1);

  // The buttons fill the buttons strip from its top: inside the sunken edge, or a pixel
  // inside the plain frame.
  const int edge = ClientEdge(), inset = PlainBorder() ? 1 : 0;
  const int top = edge + inset;
  int clientH = Height() - 2 * top;
  int h = clientH;
  // All buttons share one height, the smallest that any visible one asks for. A button asks for
  // the standard height only if one and a half times its width is less than the room; a width of
  // 16 gives 24, so in a room of 17 it fills all 17.
  for (auto& e : FButtons) {
    if (!e.Control->Visible()) continue;
    int w = e.Control->Width();
    int asked = static_cast<int>(std::nearbyint(w * 3 / 2.0)) < clientH ? StandardEditButtonHeight(w, FFlat) : clientH;
    h = std::min(h, asked);
  }
  FButtonHeight = std::max(0, h);
  // Right-to-left alignment mirrors the strip: it starts at the left edge.
  const bool rtl = UseRightToLeftAlignment();
  int x = rtl ? top : Width() - top;
  int total = 0;
  // Runs from the last button at the outer edge inward, so the main button ends next to the text.
  // In an edit 120 wide with an edge of 2, two buttons of 17 and separators of 1 stand at 117,
  // 100, 99 and 82, and total becomes 36.
  for (int i = static_cast<int>(FButtons.size()) - 1; i >= 0; --i) {
    TButtonEntry& e = FButtons[static_cast<std::size_t>(i)];
    int w = e.Control->Visible() ? e.Control->Width() : 0;
    int sw = e.Separator->Width();
    // From the edge inward: the separator, then its button; so each button has its
    // separator on the side away from the text.
    if (rtl) {
      e.Separator->SetBounds(x, top, sw, FButtonHeight);
      x += sw;
      e.Control->SetBounds(x, top, w, FButtonHeight);
      x += w;
    } else {
      x -= sw;
      e.Separator->SetBounds(x, top, sw, FButtonHeight);
      x -= w;
      e.Control->SetBounds(x, top, w, FButtonHeight);
    }
    total += w + sw;
  }
  // ButtonsRect and ApplyEditRect take the strip's width from here, so a caller that changes the
  // layout has to apply the margins afterwards.
  FButtonsWidth = total;
}

// The thickness of the sunken edge, which exists only with a single border and Ctl3D. The plain
// frame is not counted here; PlainBorder reports it, and callers add its pixel themselves.
int TCustomDBEditEh::ClientEdge() const { return BorderStyle() == bsSingle && Ctl3D() ? 2 : 0; }

bool TCustomDBEditEh::PlainBorder() const { return BorderStyle() == bsSingle && !Ctl3D(); }

// The strip next to the outer edge, on the left under right-to-left alignment. For an edit 120
// wide with an edge of 2 and a strip of 36 it runs from 82 to 118, which matches the places given
// by LayoutEditButtons.
TRect TCustomDBEditEh::ButtonsRect() const {
  const int edge = ClientEdge();
  const bool rtl = UseRightToLeftAlignment();
  TRect r = rtl ? TRect{edge, edge, edge + FButtonsWidth, Height() - edge}
                : TRect{Width() - edge - FButtonsWidth, edge, Width() - edge, Height() - edge};
  if (PlainBorder()) {
    OffsetRect(r, rtl ? 1 : -1, 0);
    r.Top += 1;
    r.Bottom -= 1;
  }
  return r;
}

int TCustomDBEditEh::ImageWidth() const {
  if (!FEditImage->Visible() || FEditImage->Images() == nullptr) return 0;
  // The 4 pixels are a gap of 2 on either side, which PaintWindow takes off again before drawing:
  // images 16 wide reserve 20 and are drawn in 16.
  return (FEditImage->Width() > 0 ? FEditImage->Width() : FEditImage->Images()->Width()) + 4;
}

TRect TCustomDBEditEh::ImageRect() const {
  const int edge = ClientEdge();
  if (UseRightToLeftAlignment()) return TRect{Width() - edge - ImageWidth(), edge, Width() - edge, Height() - edge};
  return TRect{edge, edge, edge + ImageWidth(), Height() - edge};
}

// What lies between the image and the buttons. The list of recent texts takes its place and first
// width from it, and the mark for a required field is drawn along its bottom.
TRect TCustomDBEditEh::TextEditRect() const {
  const int edge = ClientEdge();
  if (UseRightToLeftAlignment()) return TRect{ButtonsRect().Right, edge, ImageRect().Left, Height() - edge};
  return TRect{ImageRect().Right, edge, ButtonsRect().Left, Height() - edge};
}

// The rectangle for text that PaintWindow draws itself, one pixel short on the button side: with a
// width of 120, a sunken edge and a strip of 36, it runs from 2 to 81.
TRect TCustomDBEditEh::PaintTextRect() const {
  const int edge = ClientEdge();
  // Mirrored under right-to-left alignment: the buttons at the left, the image at the right.
  const bool rtl = UseRightToLeftAlignment();
  const int leftStrip = rtl ? FButtonsWidth : ImageWidth(), rightStrip = rtl ? ImageWidth() : FButtonsWidth;
  if (PlainBorder())
    return rtl ? TRect{leftStrip + 2, 1, Width() - rightStrip - 1, Height() - 1}
               : TRect{leftStrip + 1, 1, Width() - rightStrip - 2, Height() - 1};
  return rtl ? TRect{edge + leftStrip + 1, edge, Width() - edge - rightStrip, Height() - edge}
             : TRect{edge + leftStrip, edge, Width() - edge - rightStrip - 1, Height() - edge};
}

TPoint TCustomDBEditEh::TextMargins() {
  const int b = BorderStyle() != bsSingle ? 0 : Ctl3D() ? 1 : 2;
  // The margins stand in for the text rectangle here (ApplyEditRect): what they hold
  // beyond the strip at the left (the image, or the buttons when mirrored) is the edit's
  // own margin.
  const int leftStrip = UseRightToLeftAlignment() ? FButtonsWidth : ImageWidth();
  // ApplyEditRect sets the left margin to the strip plus 1, so taking the strip away leaves 1.
  // With a sunken edge the result is {2, 1}, with the plain frame {3, 2}.
  const int own = HandleAllocated() ? LOWORD(Perform(EM_GETMARGINS, 0, 0)) - leftStrip : kOwnTextMargin;
  return {b + own, b};
}

// Keeps typed text clear of the image and the buttons by widening the window's margins. Without a
// window there is nothing to set, and CreateWnd calls this again.
void TCustomDBEditEh::ApplyEditRect() {
  if (!HandleAllocated()) return;
  const bool rtl = UseRightToLeftAlignment();
  int left = kOwnTextMargin + (rtl ? FButtonsWidth : ImageWidth()),
      right = kOwnTextMargin + (rtl ? ImageWidth() : FButtonsWidth);
  SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(left, right));
  // New margins can leave the caret outside the visible text, so it is scrolled back into view.
  SendMessage(Handle(), EM_SCROLLCARET);
}

void TCustomDBEditEh::RefreshEditButtonStates() {
  bool active = IsDataActive();
  for (auto& e : FButtons) {
    e.Control->SetEnabled(active);
    e.Control->SetActive(FBorderHot);
    // With a cold border the separators take the edit's own colour and so cannot be seen.
    e.Separator->Pen()->SetColor(FBorderHot ? clBtnFace : Color());
  }
}

// The one path for any change to a button: FButtonsWidth has to be new before the margins are set
// from it, and controls just created still need their enabled and hot states.
void TCustomDBEditEh::EditButtonChanged() {
  LayoutEditButtons();
  RefreshEditButtonStates();
  ApplyEditRect();
  Invalidate();
}

// Handles a press in steps: take the focus, drop a press that only closed the menu, run the
// handler, then open the button's menu or the drop-down. Focus changes, handlers and menus can run
// code that destroys the edit, hence the repeated tests of alive.
void TCustomDBEditEh::EditButtonDown(TEditButtonControlEh* Control, bool TopButton, bool& AutoRepeat, bool& Handled) {
  TObjectRef alive(this);
  if (CanFocus() && !Focused()) SetFocus();
  if (!alive) return;
  // A marker with this button's tag still in the queue means that its menu has just closed. The
  // marker is removed and the press ignored, so pressing the button of an open menu does not open
  // the menu again.
  MSG m;
  if (HandleAllocated() && PeekMessage(m, Handle(), WM_EH_IGNOREBUTTONPRESS, WM_EH_IGNOREBUTTONPRESS, PM_NOREMOVE) &&
      m.wParam == static_cast<WPARAM>(Control->Tag())) {
    PeekMessage(m, Handle(), WM_EH_IGNOREBUTTONPRESS, WM_EH_IGNOREBUTTONPRESS, PM_REMOVE);
    return;
  }
  TEditButtonEh* button = ButtonOfControl(Control);
  if (button == nullptr) return;
  bool isMain = Control->Tag() == 0;
  if (isMain) {
    if (OnButtonDown) OnButtonDown(Control, TopButton, AutoRepeat, Handled);
  } else if (button->OnDown) {
    button->OnDown(button, TopButton, AutoRepeat, Handled);
  }
  if (!alive || Handled) return;
  if (TPopupMenu* menu = button->DropdownMenu()) {
    // The menu hangs from the bottom of the button, at its right corner when the menu is aligned
    // to the right.
    TPoint p = Control->ClientToScreen({menu->Alignment() == paRight ? Control->Width() : 0, Control->Height()});
    menu->Popup(p.X, p.Y);
    if (!alive) return;
    PostMessage(Handle(), WM_EH_IGNOREBUTTONPRESS, static_cast<WPARAM>(Control->Tag()));
    // The button is released at a point outside it, since the menu may have taken the real release
    // and would leave the button looking pressed.
    Control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
    return;
  }
  if (isMain) ButtonDropDown(!TopButton);
}

// An up-down button has no list to open, and a list already on view is left for EditButtonClick to
// close.
void TCustomDBEditEh::ButtonDropDown(bool) {
  if (FEditButton->Style() == ebsUpDownEh || FListVisible) return;
  DropDown();
  // The click that ends this same press must not close the list again. The first press opens it
  // and its click only clears the flag; the next press finds the list open, and its click closes
  // it.
  FDroppedByThisPress = true;
}

void TCustomDBEditEh::EditButtonClick(TEditButtonControlEh* Control) {
  bool handled = false;
  TObjectRef alive(this);
  if (Control->Tag() == 0) {
    if (OnButtonClick) OnButtonClick(Control, handled);
  } else if (TEditButtonEh* b = ButtonOfControl(Control); b != nullptr && b->OnClick) {
    b->OnClick(b, handled);
  }
  if (!alive) return;
  if (!handled && Control->Tag() == 0 && FListVisible && !FDroppedByThisPress) CloseUp(false);
  FDroppedByThisPress = false;
}

void TCustomDBEditEh::EditButtonMouseMoving(TEditButtonControlEh*, TShiftState, int, int) {}

void TCustomDBEditEh::EditButtonMouseUp(TEditButtonControlEh* Control, TMouseButton, TShiftState, int X, int Y) {
  // A release outside the button brings no click to clear the flag, so it is cleared here;
  // otherwise the next real click would not close the list.
  if (!PtInRect(Control->ClientRect(), {X, Y})) FDroppedByThisPress = false;
}

// Keeps the main button drawn as pressed and closes the list of recent texts, so that two lists
// are not open at once. The controls may not exist before the first layout, hence the count test.
void TCustomDBEditEh::DropDown() {
  if (ButtonControlCount() > 0) FButtons[0].Control->SetAlwaysDown(true);
  if (MRUListVisible()) CloseUpMRUList(false);
}

void TCustomDBEditEh::CloseUp(bool) {
  if (ButtonControlCount() > 0) FButtons[0].Control->SetAlwaysDown(false);
}

// MRU list

bool TCustomDBEditEh::MRUListVisible() const { return FMRUList->DroppedDown(); }

bool TCustomDBEditEh::MRUItemMatches(const String& Item) { return FMRUList->TextMatches(Item, Text()); }

TMRUListboxEh* TCustomDBEditEh::CreateMRUPopupList() {
  auto* list = new TMRUListboxEh(this);
  list->SetVisible(false);
  // A plain line borders the list of recent texts.
  list->SetCtl3D(false);
  list->SetSorted(true);
  list->OnMouseUp = [this, list](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    // Only a left release inside the list accepts the chosen line; outside it the list just
    // closes.
    if (Button == mbLeft) CloseUpMRUList(PtInRect(list->ClientRect(), {X, Y}));
  };
  return list;
}

// Opens or refreshes the list of recent texts after typing, and closes it once the text is blank.
// For a masked edit, blank means the mask with nothing filled in. It stays shut while the main
// drop-down list is open.
void TCustomDBEditEh::TextChangedByUser() {
  String blank = IsMasked() ? EmptyMaskText(EditMask()) : String();
  if (MRUListVisible() && Text() == blank) {
    CloseUpMRUList(false);
    return;
  }
  if (FMRUList->Active() && IsShowing() && !FListVisible && Text() != blank) FMRUList->DropDown();
}

// Fills the list with the recent texts that match what is typed and shows it by the edit. It runs
// again at each change, so it serves both an open list and a new one; with no matches the list
// closes.
void TCustomDBEditEh::DropDownMRUList() {
  if (FMRUPopup == nullptr) FMRUPopup = CreateMRUPopupList();
  TStringList matches;
  // Cut short by a waiting key, the lines so far show in a list opened anew; the key
  // makes the list again.
  const bool complete =
      FMRUList->CollectMatches(&matches, Text(), [this](const String& Item) { return MRUItemMatches(Item); });
  if (!complete && MRUListVisible()) CloseUpMRUList(false);
  if (matches.Count() == 0) {
    if (MRUListVisible()) CloseUpMRUList(false);
    return;
  }
  FMRUPopup->Items()->Assign(&matches);
  // As many rows as there are matches, up to the chosen number: 3 matches with Rows 7 show 3, and
  // 12 show 7.
  int rows = std::min(matches.Count(), FMRUList->Rows());
  TRect text = TextEditRect();
  TPoint tl = ClientToScreen({text.Left, text.Top}), br = ClientToScreen({text.Right, text.Bottom});
  // Colours, font and selection are set only when the list opens. While it stays open, further
  // typing keeps them and the width.
  if (!MRUListVisible()) {
    FMRUPopup->SetColor(Color());
    FMRUPopup->Font()->Assign(Font());
    FMRUPopup->SetItemHeight(FMRUPopup->FontTextHeight());
    FMRUPopup->SetItemIndex(-1);
    // It opens as wide as the text rectangle; while open it keeps the width the user gave it.
    FMRUPopup->SetWidth(br.X - tl.X);
  }
  FMRUPopup->SetRowCount(rows);
  // Under (or above) the text rectangle.
  TPoint p = PlaceDropDownRect(TRect{tl.X, tl.Y, br.X, br.Y}, FMRUPopup, 0);
  FMRUPopup->ShowAt(p);
  FMRUPopup->SizeGrip()->UpdatePosition();
  FMRUPopup->SizeGrip()->OnParentResized = [this](TObject*) {
    // The size the user gives the list is kept for the next time.
    FMRUList->SetRows(FMRUPopup->RowCount());
    FMRUList->SetWidth(FMRUPopup->Width());
  };
  FMRUPopup->UpdateScrollBar();
  FMRUList->SetDroppedDown(true);
}

void TCustomDBEditEh::CheckCaret() {
  if (!IsMasked() || !HandleAllocated() || SelLength() != 0) return;
  const int caret = std::max(0, SelStart() - 2);
  SetSel(caret, caret);
}

// Closes the list and, on Accept, takes the chosen line as the new text. A list that is not open
// makes it do nothing, so callers need not keep count. Without a chosen line the text stays as it
// is.
void TCustomDBEditEh::CloseUpMRUList(bool Accept) {
  if (!MRUListVisible()) return;
  // The list or its size grip may still hold the mouse; it is told to let go before its window is
  // hidden.
  if (GetCapture() != 0) SendMessage(GetCapture(), WM_CANCELMODE);
  FMRUPopup->HidePopup();
  FMRUList->SetDroppedDown(false);
  // Editing starts before the text is set, because the data set may refresh the edit on the way
  // into that state and would overwrite the choice.
  if (Accept && !FReadOnly && FDataLink->Edit()) {
    int i = FMRUPopup->ItemIndex();
    if (i >= 0) {
      String s = FMRUPopup->Items()->Strings(i);
      SetTextDirect(s);
      // SetTextDirect writes under the FWriting guard, so Change does not report the text as
      // modified. It has to be said here, or the chosen text would not be posted.
      FDataLink->Modified();
      if (Focused()) SelectAll();
    }
  }
}

// Painting and the border

void TCustomDBEditEh::RefreshBorderHot() {
  bool hot = ComponentState().Contains(csDesigning) || FFocused || FMouseAbove || FAlwaysShowBorder;
  if (hot == FBorderHot) return;
  FBorderHot = hot;
  RefreshEditButtonStates();
  Invalidate();
}

void TCustomDBEditEh::PaintWindow(const PAINTSTRUCT& PS) {
  TCustomMaskEdit::PaintWindow(PS);
  HDC dc = PS.hdc;
  if (PaintingCopy() || DesignedWithoutData()) {
    // Not the edit's own text: what GetPaintText gives, in the text's place.
    const TRect r = PaintTextRect();
    const TPoint margins = TextMargins();
    dc->FillRect(r, SolidBrush(Enabled() ? ColorToRGB(Color()) : GetSysColor(COLOR_BTNFACE)));
    String text = GetPaintText();
    // One password character for each character of the text, not for each byte, so the length
    // drawn matches what the user would count.
    if (PasswordChar() != 0) text = Utf32ToUtf8(std::u32string(Utf8Length(text), PasswordChar()));
    int saved = dc->SaveDC();
    dc->IntersectClipRect(r.Left, r.Top, r.Right, r.Bottom);
    dc->SelectFont(Font()->LogFont());
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(Enabled() ? ColorToRGB(Font()->Color()) : GetSysColor(COLOR_GRAYTEXT));
    TSize size{};
    dc->GetTextExtentPoint32(text, size);
    int w = size.cx;
    int x = r.Left + margins.X;
    if (TextAlignment() == taRightJustify) x = r.Right - margins.X - w;
    else if (TextAlignment() == taCenter) x = (r.Right - w) / 2;
    dc->TextOut(x, ClientEdge() + margins.Y, text);
    dc->RestoreDC(saved);
  }
  // The flat look replaces the sunken edge; without Ctl3D the plain frame stays.
  if (FFlat && Ctl3D() && BorderStyle() == bsSingle) {
    TRect r{0, 0, Width(), Height()};
    if (FBorderHot) {
      TRect e = r;
      dc->DrawEdge(e, BDR_SUNKENOUTER, BF_RECT);
    } else {
      dc->FrameRect(r, SolidBrush(ColorToRGB(clBtnFace)));
    }
    InflateRect(r, -1, -1);
    dc->FrameRect(r, SolidBrush(ColorToRGB(clBtnFace)));
  }
  if (FEditImage->Visible() && FEditImage->Images() != nullptr && FEditImage->ImageIndex() >= 0) {
    TRect ir = ImageRect();
    InflateRect(ir, -2, -1);
    TCanvas c(dc);
    DrawImageListItem(&c, ir, FEditImage->Images(), false, FEditImage->ImageIndex());
  }
  DrawHighlightRequired(dc);
}

// Draws a dotted red line under the text while a new record still lacks a value for a required
// field. OnCheckDrawRequiredState has the last word and can turn the mark on or off.
void TCustomDBEditEh::DrawHighlightRequired(HDC DC) {
  TField* f = Field();
  bool draw = FHighlightRequired && FDataLink->Active() && DataSource() != nullptr && DataSource()->DataSet() != nullptr &&
              DataSource()->DataSet()->State() == dsInsert && f != nullptr && f->Required() && f->IsNull();
  if (OnCheckDrawRequiredState) OnCheckDrawRequiredState(this, draw);
  if (!draw) return;
  TRect t = TextEditRect();
  // The last row inside the border: the sunken edge takes two rows, the plain frame one.
  int y = Height() - 1 - ClientEdge() - (PlainBorder() ? 1 : 0);
  COLORREF red = ColorToRGB(clRed);
  // Every second pixel is red: for a text rectangle from 2 to 82 the dots stand at 4, 6 and so on
  // up to 78.
  for (int x = t.Left + 2; x < t.Right - 3; x += 2) DC->FillRect(TRect{x, y, x + 1, y + 1}, SolidBrush(red));
}

// The height comes first because the layout reads it, and the margins come last because they need
// both the window and FButtonsWidth. Each RecreateWnd relies on this to restore what the old
// window held.
void TCustomDBEditEh::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  UpdateHeight();
  RefreshBorderHot();
  LayoutEditButtons();
  RefreshEditButtonStates();
  UpdateImageIndex();
  ApplyEditRect();
}

// Messages

void TCustomDBEditEh::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TCustomMaskEdit::Dispatch(Message);
      // Added to the base class's answer, so the edit gets arrows and characters in a dialog; Tab
      // and Return are claimed only when wanted.
      Message.Result |= DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTCHARS;
      if (FWantTabs) Message.Result |= DLGC_WANTTAB;
      if (FWantReturns) Message.Result |= DLGC_WANTALLKEYS;
      // An in-place edit also claims Tab if its holder does, so the holder can use the key through
      // KeyDown.
      if (FInplaceMode) {
        if (auto* holder = dynamic_cast<TControl*>(FInplaceHolder);
            holder != nullptr && (holder->Perform(WM_GETDLGCODE) & DLGC_WANTTAB) != 0)
          Message.Result |= DLGC_WANTTAB;
      }
      return;
    case CM_SHOWINGCHANGED:
      // In place, ShowInplaceAt and HideInplace show and hide the window themselves; the normal
      // handling would work against them.
      if (FInplaceMode) return;
      break;
    case CM_WANTSPECIALKEY:
      // Return and Esc belong to an open list with a chosen line, before a default or cancel
      // button of the form can take them.
      if ((Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) && MRUListVisible() &&
          FMRUPopup->ItemIndex() >= 0) {
        Message.Result = 1;
        return;
      }
      // Esc is claimed while there is typed text to take back, so the first Esc restores the value
      // and only a later one can close the form.
      if (Message.WParam == VK_ESCAPE && (FDataLink->IsModified() || Modified())) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_ENTER:
      // Comes before the base class so that OnEnter already finds the field's edit text in place.
      SetEditFocused(true);
      RefreshBorderHot();
      TCustomMaskEdit::Dispatch(Message);
      // The whole text is selected only when the focus did not come from the left mouse button,
      // whose press sets the caret itself.
      if (AutoSelect() && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
      return;
    case CM_EXIT: {
      // Validate, tell OnExit, then post; a failed post keeps the focus here.
      TObjectRef alive(this);
      if (IsMasked() && !ComponentState().Contains(csDesigning)) {
        ValidateEdit();
        CheckCaret();
      }
      TCustomMaskEdit::Dispatch(Message);
      if (!alive) return;
      try {
        // Posting has to come before SetEditFocused(false): that call resets a bound link and
        // would bring the stored value back over the typed text. CommitEdit also validates only
        // while FFocused is still set.
        FDataLink->UpdateRecord();
      } catch (...) {
        if (alive) {
          SelectAll();
          if (CanFocus()) SetFocus();
        }
        throw;
      }
      if (!alive) return;
      SetEditFocused(false);
      CheckCaret();
      RefreshBorderHot();
      return;
    }
    case WM_KILLFOCUS:
      // The list stays open when it is the window that receives the focus.
      if (MRUListVisible() && (FMRUPopup == nullptr || static_cast<HWND>(Message.WParam) != FMRUPopup->Handle()))
        CloseUpMRUList(false);
      TCustomMaskEdit::Dispatch(Message);
      RefreshBorderHot();
      CancelChildCapture();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // The base class is still reached, so its own handling of the mouse entering and leaving
      // runs too.
      FMouseAbove = Message.Msg == CM_MOUSEENTER;
      RefreshBorderHot();
      break;
    case WM_CUT:
    case WM_PASTE:
    case WM_UNDO:
      // A cut, paste or undo needs the data set in the editing state and is dropped if that is
      // refused. With FReadOnly the message goes on to a window that is itself read-only.
      if (!FReadOnly && !FDataLink->Edit()) return;
      break;
    case WM_SIZE:
      TCustomMaskEdit::Dispatch(Message);
      LayoutEditButtons();
      ApplyEditRect();
      return;
    case CM_FONTCHANGED:
      TCustomMaskEdit::Dispatch(Message);
      if (ControlStyle().Contains(csFixedHeight)) UpdateHeight();
      ApplyEditRect();
      return;
    case CM_BIDIMODECHANGED:
      // The buttons and the image change sides.
      TCustomMaskEdit::Dispatch(Message);
      LayoutEditButtons();
      ApplyEditRect();
      return;
    case CM_CTL3DCHANGED:
      TCustomMaskEdit::Dispatch(Message);
      if (ControlStyle().Contains(csFixedHeight)) UpdateHeight();
      // The buttons stand inside the sunken edge, or a pixel inside the plain frame.
      LayoutEditButtons();
      ApplyEditRect();
      return;
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
      TCustomMaskEdit::Dispatch(Message);
      RefreshEditButtonStates();
      return;
    case CM_SYSCOLORCHANGE:
      TCustomMaskEdit::Dispatch(Message);
      // The cached pictures of the buttons were drawn in the old system colours.
      FlushButtonBitmapCache();
      return;
    case CM_GETDATALINK: Message.Result = reinterpret_cast<LRESULT>(FDataLink.get()); return;
    case WM_EH_EDITIMAGECHANGED:
      // The image can change both the height and the left strip, so everything from the height to
      // the margins is worked out again, in the same order as in CreateWnd.
      UpdateHeight();
      LayoutEditButtons();
      UpdateImageIndex();
      ApplyEditRect();
      Invalidate();
      return;
    // Only a marker for EditButtonDown, which looks for it in the queue; once it gets here its
    // time is over.
    case WM_EH_IGNOREBUTTONPRESS: return;
    case WM_LBUTTONDOWN:
      if (GetCapture() != Handle() && (PtInRect(ImageRect(), Message.Pos()) || PtInRect(ButtonsRect(), Message.Pos())))
        return;
      {
        // The press may have sent the focus elsewhere (OnEnter moved it on): the edit does
        // not keep the mouse then.
        TObjectRef alive(this);
        TCustomMaskEdit::Dispatch(Message);
        if (alive && MouseCapture() && !Focused()) SetMouseCapture(false);
      }
      return;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    // Releases are dropped over the strips as well, but not while the edit holds the mouse: a
    // selection dragged from the text may end over a button, and the edit has to see that release.
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // A press on the image (or between the buttons) never reaches the text.
      if (GetCapture() != Handle() && (PtInRect(ImageRect(), Message.Pos()) || PtInRect(ButtonsRect(), Message.Pos())))
        return;
      break;
    case WM_SETCURSOR: {
      // The arrow over the buttons and the image; the text's cursor elsewhere.
      TPoint p;
      GetCursorPos(p);
      p = ScreenToClient(p);
      if (PtInRect(ButtonsRect(), p) || PtInRect(ImageRect(), p)) {
        ::SetCursor(LoadCursor(IDC_ARROW));
        Message.Result = 1;
        return;
      }
      break;
    }
    case CM_CANCELMODE: {
      TCustomMaskEdit::Dispatch(Message);
      CancelChildCapture();
      // LParam names the control that caused the message. A press inside the edit or its list
      // leaves the list open; one anywhere else closes it.
      auto* sender = reinterpret_cast<TControl*>(Message.LParam);
      if (MRUListVisible() && !IsControlWithin(sender, this) && !IsControlWithin(sender, FMRUPopup))
        CloseUpMRUList(false);
      return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (MRUListVisible()) {
        Word key = static_cast<Word>(Message.WParam);
        bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
        // With the list open, the arrow and page keys move in it, while Home and End do so only
        // with Ctrl, so that alone they still move the caret in the text. Alt with these keys is
        // left to the short cuts.
        if (((key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) && !alt) ||
            ((key == VK_HOME || key == VK_END) && ctrl)) {
          SendMessage(FMRUPopup->Handle(), Message.Msg, Message.WParam, Message.LParam);
          return;
        }
        if (key == VK_RETURN || key == VK_ESCAPE) {
          // Remembers which character will follow this key, so that WM_CHAR can drop it. Any other
          // key passes the reset below, so an old value does not swallow a later character.
          FListKeyChar = key == VK_RETURN ? 13 : 27;
          CloseUpMRUList(key == VK_RETURN);
          return;
        }
      }
      FListKeyChar = 0;
      break;
    case WM_CHAR: {
      // The character of the key that closed the list follows it: it does not reach the
      // edit (Esc would bring the field's value back over what was typed).
      const char32_t listKey = FListKeyChar;
      FListKeyChar = 0;
      if (listKey != 0 && static_cast<char32_t>(Message.WParam) == listKey) return;
      break;
    }
    default: break;
  }
  TCustomMaskEdit::Dispatch(Message);
  // A mouse press on the buttons or the image never reaches the text.
}

// Walks up the parents from Sender, so Container itself and anything inside it count. A null on
// either side gives false.
bool TCustomDBEditEh::IsControlWithin(TControl* Sender, TWinControl* Container) {
  if (Container == nullptr) return false;
  for (TControl* c = Sender; c != nullptr; c = c->Parent())
    if (c == Container) return true;
  return false;
}

// A button (or other child) that holds the mouse lets it go, as if released elsewhere.
void TCustomDBEditEh::CancelChildCapture() {
  TControl* c = GetCaptureControl();
  if (c != nullptr && c->Parent() == this) c->Perform(WM_CANCELMODE);
}

// In place

void TCustomDBEditEh::SetInplaceEditHolder(TComponent* Holder) {
  if (Holder == FInplaceHolder) return;
  FInplaceHolder = Holder;
  FInplaceHolderIntf = nullptr;
  if (Holder == nullptr) {
    FInplaceMode = false;
    return;
  }
  Holder->FreeNotification(this);
  auto* intf = dynamic_cast<IInplaceEditHolderEh*>(Holder);
  if (intf == nullptr) throw Exception("InplaceEditHolder have to support IInplaceEditHolderEh interface");
  FInplaceHolderIntf = intf;
  FInplaceMode = true;
  UpdateEditReadOnly();
}

// The holder sees each message before the edit and can end its handling by returning true. It may
// destroy the edit while doing so, hence the test of alive.
void TCustomDBEditEh::WndProc(TMessage& Message) {
  if (FInplaceHolderIntf != nullptr) {
    TObjectRef alive(this);
    if (FInplaceHolderIntf->HandleMessage(Message)) return;
    if (!alive) return;
    if (Message.Msg == WM_SETFOCUS) {
      // The form's focused control stays the holder while its edit has the window focus.
      auto* holder = dynamic_cast<TWinControl*>(FInplaceHolder);
      TCustomForm* form = GetParentForm(this);
      if (form != nullptr && holder != nullptr && !form->SetFocusedControl(holder)) return;
      // Goes straight to Dispatch and past the base WndProc, so the holder and not the edit
      // remains the form's focused control.
      Dispatch(Message);
      return;
    }
    if (Message.Msg == WM_LBUTTONDOWN) {
      // A press that makes a double click with the holder's last press is one.
      TPoint pos;
      DWORD time = 0;
      FInplaceHolderIntf->GetMouseDownInfo(pos, time);
      TPoint now = ClientToScreen(Message.Pos());
      // The first press of a double click may have landed on the holder before the edit was shown
      // over it. Comparing both presses in screen coordinates and time lets the edit treat the
      // second one as the double click.
      if (IsDoubleClickPair(pos, now, GetMessageTime() - time)) Message.Msg = WM_LBUTTONDBLCLK;
    }
  }
  TCustomMaskEdit::WndProc(Message);
}

void TCustomDBEditEh::PlaceAt(const TRect& Rect) {
  if (FInplaceMode)
    ShowInplaceAt(Rect, true);
  else
    SetBoundsRect(Rect);
}

void TCustomDBEditEh::ShowInplaceAt(const TRect& Rect, bool Redraw) {
  // An empty rectangle means that the cell is out of view.
  if (IsRectEmpty(Rect)) {
    HideInplace();
    return;
  }
  HandleNeeded();
  bool wasHidden = !IsWindowVisible(Handle());
  Invalidate();
  // The holder is named as the sender; it does not lie within the edit, so an open list of recent
  // texts closes before the edit moves.
  Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(FInplaceHolder));
  FVisible = true;
  SetBoundsRect(Rect);
  SetWindowPos(Handle(), 0, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOZORDER);
  if (Redraw || wasHidden) Invalidate();
  // If the holder had the window focus, it passes to the edit now shown over it, so typing goes on
  // there.
  if (auto* holder = dynamic_cast<TWinControl*>(FInplaceHolder); holder != nullptr && holder->Focused())
    ::SetFocus(Handle());
}

void TCustomDBEditEh::HideInplace() {
  if (!FInplaceMode) {
    TCustomMaskEdit::SetVisible(false);
    return;
  }
  if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
  // Has to be read before the window is hidden, since hiding it can take the focus away. The focus
  // then returns to the holder, and only if the edit had it.
  bool hadFocus = Focused();
  Invalidate();
  FVisible = false;
  SetWindowPos(Handle(), 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  if (hadFocus)
    if (auto* holder = dynamic_cast<TWinControl*>(FInplaceHolder); holder != nullptr && holder->HandleAllocated())
      ::SetFocus(holder->Handle());
}

bool TCustomDBEditEh::Visible() const {
  // In place, the window itself is asked, because it is shown and hidden through SetWindowPos.
  // FHandle is tested directly, so the question does not create a window.
  if (FInplaceMode) return FHandle != 0 && IsWindowVisible(FHandle);
  return TCustomMaskEdit::Visible();
}

void TCustomDBEditEh::SetVisible(bool Value) {
  if (FInplaceMode && !Value)
    HideInplace();
  else
    TCustomMaskEdit::SetVisible(Value);
}

void TCustomDBEditEh::SetFocus() {
  if (FInplaceMode) {
    // Only the window focus moves; the form keeps the holder as its focused control. A hidden
    // in-place edit does nothing.
    if (HandleAllocated() && IsWindowVisible(Handle())) ::SetFocus(Handle());
    return;
  }
  TCustomMaskEdit::SetFocus();
}

// The data link is asked only when the base class has not handled the action, so the edit's own
// actions come before those of the data set.
bool TCustomDBEditEh::ExecuteAction(TBasicAction* Action) {
  return TCustomMaskEdit::ExecuteAction(Action) || DataLinkExecuteAction(FDataLink.get(), Action);
}

bool TCustomDBEditEh::UpdateAction(TBasicAction* Action) {
  return TCustomMaskEdit::UpdateAction(Action) || DataLinkUpdateAction(FDataLink.get(), Action);
}
