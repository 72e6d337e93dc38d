/*
 * Computes sums, minima, maxima, counts and averages over the records of a data controller, for
 * the footer and for group rows, and turns them into display text. An item ties a field to a
 * summary kind; links decide which item collection serves a grouping field, with a default
 * collection as fallback. A calculation pass fills the shared accumulators FValues and FCounts,
 * which InitValues must size before CalculateRange runs and StoreValues reads them. Results are
 * kept as variant arrays matched to items by index, and text is made from them on request. Edits
 * to items travel up through their collection to TcxDataSummary::Changed, which informs the
 * controller unless updates are locked.
 */
#include "suite/data/cxDataSummary.h"
#include "suite/data/cxDataTypeInfo.h"

#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "suite/data/cxCustomData.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxVariants.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomDataSummaryItem, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TcxDataSummaryItem, TcxCustomDataSummaryItem)
TRAVEL_IMPLEMENT_CLASS(TcxDataSummaryItems, TCollection)
TRAVEL_IMPLEMENT_CLASS(TcxDataFooterSummaryItems, TcxDataSummaryItems)
TRAVEL_IMPLEMENT_CLASS(TcxDataGroupSummaryItems, TcxDataSummaryItems)
TRAVEL_IMPLEMENT_CLASS(TcxDataSummaryGroupItemLink, TcxCustomDataSummaryItem)
TRAVEL_IMPLEMENT_CLASS(TcxDataSummaryGroupItemLinks, TCollection)
TRAVEL_IMPLEMENT_CLASS(TcxDataSummaryGroup, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TcxDataSummaryGroups, TCollection)
TRAVEL_IMPLEMENT_CLASS(TcxDataSummary, TPersistent)

// ---------------------------------------------------------------- items

TObject* TcxCustomDataSummaryItem::GetItemLink() const { return FField ? FField->Item() : nullptr; }

void TcxCustomDataSummaryItem::SetItemLink(TObject* Value) {
  // An item object that the controller has no field for gives a null field here, so an unknown
  // link unbinds the item instead of raising an error.
  TcxCustomDataField* field = Value ? GetDataController()->Fields()->FindByItem(Value) : nullptr;
  if (field == FField) return;
  TCollection* c = Collection();
  if (c) c->BeginUpdate();
  try {
    // Runs while FField still holds the old field. TcxDataSummaryGroupItemLink uses this hook to
    // take the new field away from other links before this one claims it.
    ItemLinkChanging(field);
    FField = field;
    Changed(true);
  } catch (...) {
    if (c) c->EndUpdate();
    throw;
  }
  if (c) c->EndUpdate();
}

void TcxCustomDataSummaryItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDataSummaryItem*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The source may belong to another controller, so its link is translated to the matching item of
  // this controller rather than copied. If no match is found, this item ends up unbound.
  TObject* link = source->GetItemLink();
  SetItemLink(link ? GetDataController()->FindItemByItemID(link) : nullptr);
}

TcxDataSummaryItems* TcxDataSummaryItem::GetSummaryItems() const {
  return static_cast<TcxDataSummaryItems*>(Collection());
}

// Reached through the owning collection, so the item must belong to one. Binding a field and
// building a default format both depend on that.
TcxCustomDataController* TcxDataSummaryItem::GetDataController() {
  return GetSummaryItems()->Summary()->DataController();
}

void TcxDataSummaryItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataSummaryItem*>(Source);
  if (!source) {
    // A source that is only a TcxCustomDataSummaryItem still passes on its field link; format,
    // kind and position stay as they are.
    TcxCustomDataSummaryItem::Assign(Source);
    return;
  }
  TCollection* c = Collection();
  // Holds back the collection's notifications, so that the setters below lead to one update at the
  // end instead of one each. Both exits must call EndUpdate, or the collection would stay locked.
  if (c) c->BeginUpdate();
  try {
    TcxCustomDataSummaryItem::Assign(Source);
    SetFormat(source->FFormat);
    SetKind(source->FKind);
    // Copies the source's own field, not the result of Position(), which is whatever its
    // collection reports.
    SetPosition(source->FPosition);
    OnGetText = source->OnGetText;
  } catch (...) {
    if (c) c->EndUpdate();
    throw;
  }
  if (c) c->EndUpdate();
}

bool TcxDataSummaryItem::IsPositionStored() { return GetSummaryItems()->IsPositionStored(this); }

void TcxDataSummaryItem::SetFormat(const String& Value) {
  if (FFormat == Value) return;
  FFormat = Value;
  // A format affects only the text, so the change is reported for this item alone. SetKind passes
  // true instead, because a new kind changes the computed values.
  Changed(false);
}

void TcxDataSummaryItem::SetKind(TcxSummaryKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed(true);
}

// The collection has the last word on the position; the item's own field counts directly only
// while it has no collection.
TcxSummaryPosition TcxDataSummaryItem::Position() const {
  TcxDataSummaryItems* items = GetSummaryItems();
  return items ? items->GetItemPosition(this) : FPosition;
}

void TcxDataSummaryItem::SetPosition(TcxSummaryPosition Value) {
  // Compares with the position the collection reports. If that already equals Value, FPosition is
  // left untouched.
  if (Position() == Value) return;
  FPosition = Value;
  Changed(false);
}

// Null and empty values give empty text, and kind skNone shows the plain value. Other kinds use
// the item's own format or, when that is empty, the default for the value type, kind and place.
// OnGetText runs last in all cases, even for empty text, so a handler can replace anything.
String TcxDataSummaryItem::FormatValue(const Variant& AValue, bool AIsFooter) {
  String text;
  if (AValue.IsNull() || AValue.IsEmpty()) {
    text.clear();
  } else if (FKind == skNone) {
    text = VarToStr(AValue);
  } else {
    // The mask strips the array and by-reference flags, leaving the base type that
    // GetDefaultFormat compares against.
    String format = FFormat.empty() ? GetSummaryItems()->GetDefaultFormat(VarType(AValue) & varTypeMask, FKind, AIsFooter)
                                    : FFormat;
    // A count is a plain number even over a date column, so it takes the numeric path.
    if (!cxVarIsDate(AValue) || FKind == skCount) {
      // A text that is no number (the smallest name of a text column) shows as it is.
      try {
        text = FormatFloat(format, AValue.AsDouble());
      } catch (const EVariantError&) {
        text = VarToStr(AValue);
      }
    } else {
      TDateTime d = AValue.AsDateTime();
      // The whole part of a date-time is the day and the fraction is the time. So 45000.0 shows as
      // a date, 0.25 as a time (06:00) and 45000.5 as both.
      double date = std::trunc(d), time = std::fabs(d - date);
      if (time == 0)
        text = DateToStr(d);
      else if (date == 0)
        text = TimeToStr(d);
      else
        text = DateTimeToStr(d);
      // For dates the format is not a pattern but a prefix: "MIN=" is put in front of the date
      // text.
      text = format + text;
    }
  }
  if (OnGetText) OnGetText(this, AValue, AIsFooter, text);
  return text;
}

// ---------------------------------------------------------------- item collections

TPersistent* TcxDataSummaryItems::GetOwner() { return FSummary; }

void TcxDataSummaryItems::Assign(TPersistent* Source) {
  TCollection::Assign(Source);
  // Events are copied separately from the items, and only when the source is a summary item
  // collection too.
  if (auto* source = dynamic_cast<TcxDataSummaryItems*>(Source)) CopyEvents(source);
}

// A null Item means the collection as a whole changed; a given Item means only that one did. The
// summary receives this difference as its flag.
void TcxDataSummaryItems::Update(TCollectionItem* Item) { FSummary->Changed(Item != nullptr); }

TcxSummaryPosition TcxDataSummaryItems::GetItemPosition(const TcxDataSummaryItem* AItem) const {
  // Must read OwnPosition() and not Position(), since Position() calls this method and the two
  // would recurse without end.
  return AItem->OwnPosition();
}

bool TcxDataSummaryItems::IsPositionStored(const TcxDataSummaryItem* AItem) const {
  return GetItemPosition(AItem) != spGroup;
}

// The tables are indexed by place (0 for group rows, 1 for the footer) and by kind, so their
// columns must follow the order of TcxSummaryKind. Numeric entries hold a positive and a negative
// section: -5 with "SUM=0.00;SUM=-0.00" gives "SUM=-5.00". Footer sums and counts carry no label.
String TcxDataSummaryItems::GetDefaultFormat(int AValueType, TcxSummaryKind AKind, bool AIsFooter) {
  static const char* const currency[2][6] = {
      {"", "SUM=%s;SUM=-%s", "MIN=%s;MIN=-%s", "MAX=%s;MAX=-%s", "COUNT=0", "AVG=%s;AVG=-%s"},
      {"", "%s;-%s", "MIN=%s;MIN=-%s", "MAX=%s;MAX=-%s", "0", "AVG=%s;AVG=-%s"}};
  static const char* const date[2][6] = {{"", "SUM=", "MIN=", "MAX=", "COUNT=0", "AVG="},
                                         {"", "", "MIN=", "MAX=", "0", "AVG="}};
  static const char* const other[2][6] = {
      {"", "SUM=0.00;SUM=-0.00", "MIN=0.00;MIN=-0.00", "MAX=0.00;MAX=-0.00", "COUNT=0", "AVG=0.00;AVG=-0.00"},
      {"", "0.00;-0.00", "MIN=0.00;MIN=-0.00", "MAX=0.00;MAX=-0.00", "0", "AVG=0.00;AVG=-0.00"}};
  int place = AIsFooter ? 1 : 0;
  if (AKind == skNone) return String();
  // The currency pattern is put into both sections, so negative amounts use the same pattern
  // behind a minus sign.
  if (AValueType == varCurrency)
    return StringReplace(currency[place][AKind], "%s", cxCurrencyDisplayFormat(), TReplaceFlags{rfReplaceAll});
  if (cxVarTypeIsDate(AValueType)) return date[place][AKind];
  return other[place][AKind];
}

TcxDataSummaryItem* TcxDataSummaryItems::Add() { return static_cast<TcxDataSummaryItem*>(TCollection::Add()); }

// Passing null finds the first item without a link, so callers that want a real match must check
// for null first.
int TcxDataSummaryItems::IndexOfItemLink(TObject* AItemLink) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->GetItemLink() == AItemLink) return i;
  return -1;
}

int TcxDataSummaryItems::IndexOfField(const TcxCustomDataField* AField) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Field() == AField) return i;
  return -1;
}

TcxDataSummaryItem* TcxDataSummaryItems::ItemOfField(const TcxCustomDataField* AField) const {
  int i = IndexOfField(AField);
  return i == -1 ? nullptr : Items(i);
}

// Reports a change of the surrounding texts as if the first item had changed, which marks it as an
// item change rather than one of the whole collection. With no items there is no text to refresh,
// so nothing is sent.
void TcxDataSummaryItems::ChangedView() {
  if (Count() > 0) Update(Items(0));
}

void TcxDataGroupSummaryItems::Assign(TPersistent* Source) {
  TcxDataSummaryItems::Assign(Source);
  if (auto* source = dynamic_cast<TcxDataGroupSummaryItems*>(Source)) {
    FBeginText = source->FBeginText;
    FEndText = source->FEndText;
    FSeparator = source->FSeparator;
  }
}

// The collection belongs to its summary group if it was made for one; the default collection has
// no group and belongs to the summary.
TPersistent* TcxDataGroupSummaryItems::GetOwner() {
  if (FSummaryGroup) return FSummaryGroup;
  return TcxDataSummaryItems::GetOwner();
}

void TcxDataGroupSummaryItems::SetBeginText(const String& Value) {
  if (FBeginText == Value) return;
  FBeginText = Value;
  ChangedView();
}

void TcxDataGroupSummaryItems::SetEndText(const String& Value) {
  if (FEndText == Value) return;
  FEndText = Value;
  ChangedView();
}

void TcxDataGroupSummaryItems::SetSeparator(const String& Value) {
  if (FSeparator == Value) return;
  FSeparator = Value;
  ChangedView();
}

// Joins the texts of the items placed in the group row. With begin text "(", separator "," and end
// text ")", the parts "SUM=5.00" and "COUNT=2" give "(SUM=5.00, COUNT=2)". If the joined text is
// empty, the begin and end texts are left out too.
String TcxDataGroupSummaryItems::GetGroupSummaryText(const Variant& AValues) {
  String text;
  bool any = false;
  for (int i = 0; i < Count(); ++i) {
    TcxDataSummaryItem* item = Items(i);
    if (item->Position() != spGroup) continue;
    // Index i runs over all items, including those skipped above, because AValues has one slot per
    // item. Items beyond the stored array, such as ones added after the last calculation, count as
    // Null.
    Variant v = AValues.IsArray() && i <= VarArrayHighBound(AValues, 1) ? AValues[i] : Null();
    String part = item->FormatValue(v, false);
    if (any)
      text += FSeparator + " " + part;
    else
      text = part;
    any = true;
  }
  if (!text.empty()) text = FBeginText + text + FEndText;
  return text;
}

// ---------------------------------------------------------------- links and groups

TcxDataSummaryGroup* TcxDataSummaryGroupItemLink::SummaryGroup() const {
  return static_cast<TcxDataSummaryGroupItemLinks*>(Collection())->SummaryGroup();
}

TcxCustomDataController* TcxDataSummaryGroupItemLink::GetDataController() {
  return SummaryGroup()->Summary()->DataController();
}

// Keeps a field in at most one link across all summary groups, so that FindByItemLink has a single
// answer. Binding a field here unbinds it wherever else it was linked. The nested
// SetItemLink(nullptr) calls come back with a null field and stop at the first line, which ends
// the recursion.
void TcxDataSummaryGroupItemLink::ItemLinkChanging(TcxCustomDataField* AField) {
  if (!AField) return;
  TcxDataSummaryGroups* groups = SummaryGroup()->SummaryGroups();
  TCollection* c = Collection();
  c->BeginUpdate();
  try {
    for (int g = 0; g < groups->Count(); ++g) {
      TcxDataSummaryGroupItemLinks* links = groups->Items(g)->Links();
      for (int i = 0; i < links->Count(); ++i)
        if (links->Items(i) != this && links->Items(i)->Field() == AField) links->Items(i)->SetItemLink(nullptr);
    }
  } catch (...) {
    c->EndUpdate();
    throw;
  }
  c->EndUpdate();
}

TPersistent* TcxDataSummaryGroupItemLinks::GetOwner() { return FSummaryGroup; }

void TcxDataSummaryGroupItemLinks::Update(TCollectionItem*) { FSummaryGroup->Summary()->Changed(false); }

TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::Add() {
  return static_cast<TcxDataSummaryGroupItemLink*>(TCollection::Add());
}

int TcxDataSummaryGroupItemLinks::IndexOfItemLink(TObject* AItemLink) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->GetItemLink() == AItemLink) return i;
  return -1;
}

TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::ItemOfField(const TcxCustomDataField* AField) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Field() == AField) return Items(i);
  return nullptr;
}

TcxDataSummaryGroup::TcxDataSummaryGroup(TCollection* ACollection) : TCollectionItem(ACollection) {
  auto* groups = static_cast<TcxDataSummaryGroups*>(ACollection);
  TcxCustomDataController* dc = groups->Summary()->DataController();
  // The link and item classes come from the controller, so a controller can supply its own
  // descendants. The groups collection must already know its summary at this point.
  FLinks = std::make_unique<TcxDataSummaryGroupItemLinks>(this, dc->GetSummaryGroupItemLinkClass());
  FSummaryItems = std::make_unique<TcxDataGroupSummaryItems>(groups->Summary(), dc->GetSummaryItemClass(), this);
}

TcxDataSummaryGroup::~TcxDataSummaryGroup() = default;

TcxDataSummaryGroups* TcxDataSummaryGroup::SummaryGroups() const {
  return static_cast<TcxDataSummaryGroups*>(Collection());
}

// Goes through FSummaryItems, so it works only once the constructor has created that collection.
TcxDataSummary* TcxDataSummaryGroup::Summary() const { return FSummaryItems->Summary(); }

void TcxDataSummaryGroup::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataSummaryGroup*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  FLinks->Assign(source->FLinks.get());
  FSummaryItems->Assign(source->FSummaryItems.get());
}

TPersistent* TcxDataSummaryGroups::GetOwner() { return FSummary; }

void TcxDataSummaryGroups::Update(TCollectionItem*) { FSummary->Changed(false); }

TcxDataSummaryGroup* TcxDataSummaryGroups::Add() { return static_cast<TcxDataSummaryGroup*>(TCollection::Add()); }

// A null argument would match a group holding an unbound link, which is why GetGroupSummaryItems
// checks the item before calling.
TcxDataSummaryGroup* TcxDataSummaryGroups::FindByItemLink(TObject* AItemLink) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Links()->IndexOfItemLink(AItemLink) != -1) return Items(i);
  return nullptr;
}

// ---------------------------------------------------------------- the summary

TcxDataSummary::TcxDataSummary(TcxCustomDataController* ADataController) : FDataController(ADataController) {
  TClass itemClass = ADataController->GetSummaryItemClass();
  FDefaultGroupSummaryItems = std::make_unique<TcxDataGroupSummaryItems>(this, itemClass, nullptr);
  FFooterSummaryItems = std::make_unique<TcxDataFooterSummaryItems>(this, itemClass);
  FSummaryGroups = std::make_unique<TcxDataSummaryGroups>(this);
}

TcxDataSummary::~TcxDataSummary() {
  // Must be set before the collections go: notifications raised while they are torn down still
  // reach DoChanged, which then leaves the controller alone.
  FDestroying = true;
  FSummaryGroups.reset();
  FFooterSummaryItems.reset();
  FDefaultGroupSummaryItems.reset();
}

TPersistent* TcxDataSummary::GetOwner() { return FDataController; }

void TcxDataSummary::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataSummary*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // The lock turns the changes from the three collections and the options into a single
  // notification.
  BeginUpdate();
  try {
    FDefaultGroupSummaryItems->Assign(source->FDefaultGroupSummaryItems.get());
    FFooterSummaryItems->Assign(source->FFooterSummaryItems.get());
    FSummaryGroups->Assign(source->FSummaryGroups.get());
    SetOptions(source->FOptions);
    CopyEvents(source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Locks the controller as well as this summary. Each call needs exactly one matching EndUpdate or
// CancelUpdate.
void TcxDataSummary::BeginUpdate() {
  FDataController->BeginUpdate();
  ++FLockCount;
}

void TcxDataSummary::EndUpdate() {
  // The count drops first, because Changed does nothing while it is above zero. With nested locks
  // only the outermost call gets through, and the controller is still locked when it is told.
  --FLockCount;
  try {
    Changed(false);
  } catch (...) {
    FDataController->EndUpdate();
    throw;
  }
  FDataController->EndUpdate();
}

// Releases both locks without sending the summary's own notification, for when nothing changed or
// the work failed.
void TcxDataSummary::CancelUpdate() {
  --FLockCount;
  FDataController->EndUpdate();
}

void TcxDataSummary::Changed(bool AItemChanged) {
  // Changes made inside an OnAfterSummary handler are not reported, otherwise a handler that edits
  // the summary could set off another round of itself.
  if (FInAfterSummary || FLockCount > 0) return;
  DoChanged(AItemChanged);
}

void TcxDataSummary::DoChanged(bool AItemChanged) {
  if (!FDestroying) FDataController->SummaryChanged(AItemChanged);
}

void TcxDataSummary::SetOptions(TcxSummaryOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  Changed(false);
}

// Clears references to a field from footer items, default group items, and the items and links of
// each summary group. The controller hears of it only if at least one reference was found.
void TcxDataSummary::RemoveField(TcxCustomDataField* AField) {
  bool any = false;
  auto unbindItems = [&](TcxDataSummaryItems* items) {
    for (int i = 0; i < items->Count(); ++i)
      if (items->Items(i)->Field() == AField) {
        items->Items(i)->SetField(nullptr);
        any = true;
      }
  };
  BeginUpdate();
  try {
    unbindItems(FFooterSummaryItems.get());
    unbindItems(FDefaultGroupSummaryItems.get());
    for (int g = 0; g < FSummaryGroups->Count(); ++g) {
      TcxDataSummaryGroup* group = FSummaryGroups->Items(g);
      unbindItems(group->SummaryItems());
      for (int i = 0; i < group->Links()->Count(); ++i)
        if (group->Links()->Items(i)->Field() == AField) {
          group->Links()->Items(i)->SetField(nullptr);
          any = true;
        }
    }
  } catch (...) {
    CancelUpdate();
    throw;
  }
  if (any)
    EndUpdate();
  else
    CancelUpdate();
}

void TcxDataSummary::InitValues(size_t ACount) {
  // An Empty variant means no value has been taken in yet; CalculateItem relies on that to tell
  // the first value from later ones.
  FValues.assign(ACount, Variant());
  FCounts.assign(ACount, 0);
}

// Maps a position in the record list to a record index. Returns -1 for a record to be skipped,
// which happens when only selected records count and this one is not selected.
int TcxDataSummary::GetRecordIndex(int AListIndex) {
  TcxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  int r = info->GetRecordListItem(AListIndex);
  if (FOptions.Contains(soSelectedRecords) && !info->Selection()->IsRecordSelected(r)) return -1;
  return r;
}

// Adds the records from AFirst to ALast, both included, to the accumulators without resetting
// them, so several ranges can be summed up in turn. An empty list arrives as 0 to -1 and does
// nothing. InitValues must have been called for the same items.
void TcxDataSummary::CalculateRange(TcxDataSummaryItems* AItems, int AFirst, int ALast) {
  for (int p = AFirst; p <= ALast; ++p) {
    int r = GetRecordIndex(p);
    if (r == -1) continue;
    for (int i = 0; i < AItems->Count(); ++i) CalculateItem(AItems, AItems->Items(i), r, FCounts[size_t(i)], FValues[size_t(i)]);
  }
}

// Takes one record into an item's running value and count. For the values 10, Null and 20, an
// average collects 30 with a count of 3 and ends as 10; with soNullIgnore the count is 2 and the
// result 15.
void TcxDataSummary::CalculateItem(TcxDataSummaryItems* AItems, TcxDataSummaryItem* AItem, int ARecordIndex,
                                   int& ACount, Variant& AValue) {
  TcxCustomDataField* field = AItem->GetDataField();
  if (!field) return;
  Variant v = FDataController->GetValueByField(ARecordIndex, field);
  if (AItems->OnSummary) {
    TcxSummaryEventArguments args{ARecordIndex, AItem};
    TcxSummaryEventOutArguments out{v, AValue, ACount, false};
    AItems->OnSummary(AItems, args, out);
    // The handler's total and count are kept even when it sets Done. Done only skips the built-in
    // step below, while a changed Value feeds into it.
    AValue = out.SummaryValue;
    ACount = out.CountValue;
    v = out.Value;
    if (out.Done) return;
  }
  TcxSummaryKind kind = AItem->Kind();
  if (kind == skNone || (FOptions.Contains(soNullIgnore) && v.IsNull())) return;
  if (AValue.IsEmpty()) {
    // A count needs no running value. For minimum and maximum a leading Null is passed over, so
    // the first real value becomes the starting point.
    if (kind != skCount && !((kind == skMin || kind == skMax) && v.IsNull())) {
      AValue = v;
      // A leading Null starts a sum or average at 0, since a Null total would make the branch
      // below ignore later values.
      if (AValue.IsNull() && (kind == skSum || kind == skAverage)) AValue = Variant(0);
    }
  } else if (!v.IsNull() && !AValue.IsNull()) {
    switch (kind) {
      case skSum:
      case skAverage: AValue = AValue + v; break;
      case skMin:
        if (v < AValue) AValue = v;
        break;
      case skMax:
        if (v > AValue) AValue = v;
        break;
      default: break;
    }
  }
  // Reached for Null values as well, unless soNullIgnore returned earlier; that is what makes them
  // count in skCount and skAverage.
  ++ACount;
}

// Turns a running value into the final one. With no records a count becomes 0, while the other
// kinds become Null unless a handler supplied a value. ACount is checked before the division so
// that it never divides by zero.
void TcxDataSummary::FinishValue(TcxDataSummaryItem* AItem, Variant& AValue, int ACount) {
  if (!AItem->GetDataField()) return;
  if (AValue.IsEmpty()) AValue = Null();
  if (AItem->Kind() == skCount) {
    AValue = Variant(int32_t(ACount));
  } else if (AItem->Kind() == skAverage && ACount > 0 && !AValue.IsNull()) {
    // The type is noted before the division, because the quotient may no longer be a date; it is
    // converted back so that FormatValue still shows it as one.
    bool isDate = cxVarIsDate(AValue);
    AValue = AValue / Variant(int32_t(ACount));
    if (isDate) AValue = Variant::FromDateTime(AValue.AsDouble());
  }
}

Variant TcxDataSummary::StoreValues(TcxDataSummaryItems* AItems) {
  int n = AItems->Count();
  if (n == 0) return Variant();
  Variant values = VarArrayCreate({0, n - 1}, varVariant);
  for (int i = 0; i < n; ++i) {
    // Works on a copy, so the accumulator itself stays unfinished.
    Variant v = FValues[size_t(i)];
    FinishValue(AItems->Items(i), v, FCounts[size_t(i)]);
    // FinishValue leaves items without a field untouched, so their slot can still be Empty here.
    if (v.IsEmpty()) v = Null();
    values.PutElement(i, v);
  }
  return values;
}

void TcxDataSummary::CalculateFooterSummary() {
  InitValues(size_t(FFooterSummaryItems->Count()));
  if (FDataController->IsGridMode()) {
    // Grid mode holds a window of the records: no footer value can be computed from it, and
    // a count of 0 would be a wrong figure. Every footer value is Null.
    const int n = FFooterSummaryItems->Count();
    // Without items the result stays Empty instead of an array; GetFooterSummaryValue tests for
    // that.
    FFooterSummaryValues = n == 0 ? Variant() : VarArrayCreate({0, n - 1}, varVariant);
    for (int i = 0; i < n; ++i) FFooterSummaryValues.PutElement(i, Null());
    return;
  }
  TcxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  CalculateRange(FFooterSummaryItems.get(), 0, info->GetRecordListCount() - 1);
  FFooterSummaryValues = StoreValues(FFooterSummaryItems.get());
}

// Makes one pass over the groups per level. A group's total is built from the record ranges of the
// deepest groups that follow it, up to the next group of its own level. With A holding A1 (records
// 0-2) and A2 (3-4), then B holding B1 (5), the pass for level 0 adds 0-2 and 3-4 to A, stores it
// on reaching B, and then adds 5 to B.
void TcxDataSummary::CalculateGroupSummary() {
  TcxDataGroups& groups = FDataController->DataControllerInfo()->DataGroups();
  int levels = groups.GetLevelCount();
  for (int level = 0; level < levels; ++level) {
    TcxDataSummaryItems* items = GetGroupSummaryItems(level);
    int current = -1;
    for (int g = 0; g < groups.GetGroupCount(); ++g) {
      TcxDataGroupInfo* group = groups.GetGroup(g);
      if (group->Level == level) {
        // The previous group is complete once another of the same level starts, and must be stored
        // before InitValues clears the accumulators.
        if (current != -1) groups.GetGroup(current)->SummaryValues = items ? StoreValues(items) : Variant();
        current = g;
        InitValues(items ? size_t(items->Count()) : 0);
      }
      // Only the deepest level adds records; adding the ranges of outer groups too would count
      // records twice. On the deepest level a group adds its own range.
      if (items && group->Level == levels - 1 && current != -1)
        CalculateRange(items, group->FirstRecordListIndex, group->LastRecordListIndex);
    }
    // No further group follows to trigger the store for the last one, so it is done here.
    if (current != -1) groups.GetGroup(current)->SummaryValues = items ? StoreValues(items) : Variant();
  }
}

// The event comes last, so a handler finds both footer and group values finished.
void TcxDataSummary::Calculate() {
  CalculateFooterSummary();
  CalculateGroupSummary();
  DoAfterSummary();
}

void TcxDataSummary::DoAfterSummary() {
  if (!OnAfterSummary) return;
  if (FDataController->IsLoading()) {
    // While loading, the event is only marked as pending on the controller, not raised.
    FDataController->SetAfterSummaryPending(true);
    return;
  }
  FDataController->SetAfterSummaryPending(false);
  if (FDataController->IsPattern() || FDataController->NeedsTotalUpdate()) return;
  // Blocks change notifications during the handler. It is cleared on an exception as well, since a
  // flag left set would silence Changed for good.
  FInAfterSummary = true;
  try {
    OnAfterSummary(this);
  } catch (...) {
    FInAfterSummary = false;
    throw;
  }
  FInAfterSummary = false;
}

Variant TcxDataSummary::GetFooterSummaryValue(int AIndex) const {
  // The bound is that of the stored array, not the item count, because the two can differ when
  // items were added after the last calculation.
  if (!FFooterSummaryValues.IsArray() || AIndex < 0 || AIndex > VarArrayHighBound(FFooterSummaryValues, 1))
    return Null();
  return FFooterSummaryValues[AIndex];
}

String TcxDataSummary::GetFooterSummaryText(int AIndex) {
  if (AIndex < 0 || AIndex >= FFooterSummaryItems->Count()) return String();
  return FFooterSummaryItems->Items(AIndex)->FormatValue(GetFooterSummaryValue(AIndex), true);
}

TcxDataSummaryItems* TcxDataSummary::GetGroupSummaryItems(int ALevel) const {
  const TcxDataGroups& groups = FDataController->DataControllerInfo()->DataGroups();
  if (ALevel < 0 || ALevel >= groups.GetLevelCount()) return nullptr;
  TcxCustomDataField* field = groups.GetField(ALevel);
  // Uses the summary group linked to the field this level is grouped by. A field without an item,
  // or one no group links to, falls back to the default items.
  if (TcxDataSummaryGroup* g = field->Item() ? FSummaryGroups->FindByItemLink(field->Item()) : nullptr)
    return g->SummaryItems();
  return FDefaultGroupSummaryItems.get();
}

Variant TcxDataSummary::GetGroupSummaryValues(int AGroupIndex) const {
  const TcxDataGroups& groups = FDataController->DataControllerInfo()->DataGroups();
  if (AGroupIndex < 0 || AGroupIndex >= groups.GetGroupCount()) return Variant();
  return groups.GetGroup(AGroupIndex)->SummaryValues;
}

String TcxDataSummary::GetGroupRowSummaryText(int ARowIndex) {
  const TcxDataGroups& groups = FDataController->DataControllerInfo()->DataGroups();
  int g;
  int found = groups.FindGroupRow(ARowIndex, g);
  if (found == -1) return String();
  TcxDataSummaryItems* items = GetGroupSummaryItems(groups.GetGroup(found)->Level);
  Variant values = groups.GetGroup(found)->SummaryValues;
  // Values are Empty when the level had no summary items at calculation time, so there is nothing
  // to show.
  if (!items || values.IsEmpty()) return String();
  return items->GetGroupSummaryText(values);
}

// Returns an index into all items of the level, not just the footer ones, so it can be passed as
// AIndex to GetGroupFooterSummaryText.
int TcxDataSummary::GetGroupFooterIndexOfItemLink(int ALevel, TObject* AItemLink) const {
  TcxDataSummaryItems* items = GetGroupSummaryItems(ALevel);
  if (!items) return -1;
  for (int i = 0; i < items->Count(); ++i)
    if (items->Items(i)->Position() == spFooter && items->Items(i)->GetItemLink() == AItemLink) return i;
  return -1;
}

String TcxDataSummary::GetGroupFooterSummaryText(int ARowIndex, int ALevel, int AIndex) {
  const TcxDataGroups& groups = FDataController->DataControllerInfo()->DataGroups();
  int g = groups.GetGroupIndexAtLevel(ARowIndex, ALevel);
  if (g == -1) return String();
  TcxDataSummaryItems* items = GetGroupSummaryItems(ALevel);
  Variant values = groups.GetGroup(g)->SummaryValues;
  // AIndex is checked against both the stored values and the current items, since the items may
  // have changed after the values were stored.
  if (!items || !values.IsArray() || AIndex < 0 || AIndex > VarArrayHighBound(values, 1) || AIndex >= items->Count())
    return String();
  return items->Items(AIndex)->FormatValue(values[AIndex], true);
}

// ---------------------------------------------------------------- published properties

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxSummaryKind, "skNone", "skSum", "skMin", "skMax", "skCount", "skAverage")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxSummaryOption, "soNullIgnore", "soSelectedRecords")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TcxSummaryOptions, TcxSummaryOption)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxSummaryPosition, "spGroup", "spFooter")

TRAVEL_IMPLEMENT_METHOD_TYPEINFO(TcxSummaryEvent)
TRAVEL_IMPLEMENT_METHOD_TYPEINFO(TcxAfterSummaryEvent)
TRAVEL_IMPLEMENT_METHOD_TYPEINFO(TcxDataSummaryItemGetTextEvent)

TRAVEL_PUBLISHED(TcxDataSummaryItem) {
  P.Property("Format", &TcxDataSummaryItem::Format, &TcxDataSummaryItem::SetFormat);
  P.Property("Kind", &TcxDataSummaryItem::Kind, &TcxDataSummaryItem::SetKind).Default(skNone);
  // The position has no fixed default; IsPositionStored decides whether it is written, which is
  // when it is not spGroup.
  P.Property("Position", &TcxDataSummaryItem::Position, &TcxDataSummaryItem::SetPosition)
      .NoDefault()
      .Stored([](TcxDataSummaryItem& item) { return item.IsPositionStored(); });
  P.Property("OnGetText", &TcxDataSummaryItem::OnGetText, &TcxDataSummaryItem::OnGetText);
}

TRAVEL_PUBLISHED(TcxDataSummaryItems) {
  P.Property("OnSummary", &TcxDataSummaryItems::OnSummary, &TcxDataSummaryItems::OnSummary);
}

TRAVEL_PUBLISHED(TcxDataGroupSummaryItems) {
  // The text is written only when it differs from "(", so an empty text is stored explicitly. The
  // end text and separator below follow the same rule.
  P.Property("BeginText", &TcxDataGroupSummaryItems::BeginText, &TcxDataGroupSummaryItems::SetBeginText)
      .Stored([](TcxDataGroupSummaryItems& items) { return items.BeginText() != "("; });
  P.Property("EndText", &TcxDataGroupSummaryItems::EndText, &TcxDataGroupSummaryItems::SetEndText)
      .Stored([](TcxDataGroupSummaryItems& items) { return items.EndText() != ")"; });
  P.Property("Separator", &TcxDataGroupSummaryItems::Separator, &TcxDataGroupSummaryItems::SetSeparator)
      .Stored([](TcxDataGroupSummaryItems& items) { return items.Separator() != ","; });
}

TRAVEL_PUBLISHED(TcxDataSummaryGroup) {
  P.Property("Links", &TcxDataSummaryGroup::Links);
  P.Property("SummaryItems", &TcxDataSummaryGroup::SummaryItems);
}

TRAVEL_PUBLISHED(TcxDataSummary) {
  P.Property("DefaultGroupSummaryItems", &TcxDataSummary::DefaultGroupSummaryItems);
  P.Property("FooterSummaryItems", &TcxDataSummary::FooterSummaryItems);
  P.Property("SummaryGroups", &TcxDataSummary::SummaryGroups);
  P.Property("Options", &TcxDataSummary::Options, &TcxDataSummary::SetOptions).Default(TcxSummaryOptions{});
  P.Property("OnAfterSummary", &TcxDataSummary::OnAfterSummary, &TcxDataSummary::OnAfterSummary);
}
