/*
 * Keeps a grid's columns with their titles, footers and shared defaults, and works out the text of
 * footer cells. A value set on a column is stored with a mark in FExplicit; an unmarked one is
 * read afresh from the field, the grid or the column defaults. Setters mostly end in Changed,
 * which leads to TDBGridColumnsEh::Update, where widths, layout and sorting are adjusted. Footers
 * keep aggregates in the grid's sum list, and FooterCellText reads the totals there. Titles,
 * footers and edit buttons are created in AfterConstruction, so they must not be used before it
 * has run.
 */
#include <algorithm>

#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhInternal.h"
#include "eh/grid/DBGridEhTypeInfo.h"
#include "eh/grid/DBLookupGridEh.h"
#include "eh/editors/ToolCtrlsEh.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TColumnTitleEh, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TColumnFooterEh, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TColumnFootersEh, TCollection)
TRAVEL_IMPLEMENT_CLASS(TColumnEh, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TDBGridColumnEh, TColumnEh)
TRAVEL_IMPLEMENT_CLASS(TDBGridColumnsEh, TCollection)
TRAVEL_IMPLEMENT_CLASS(TColumnTitleDefValuesEh, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TColumnFooterDefValuesEh, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TColumnDefValuesEh, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TDBGridEhColumnDefValuesEh, TColumnDefValuesEh)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TSortMarkerEh, "smNoneEh", "smDownEh", "smUpEh")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TTextOrientationEh, "tohHorizontal", "tohVertical")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TColumnButtonStyleEh, "cbsAuto", "cbsEllipsis", "cbsNone", "cbsUpDown", "cbsDropDown",
                               "cbsAltDropDown", "cbsAltUpDown")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TFooterValueType, "fvtNon", "fvtSum", "fvtAvg", "fvtCount", "fvtFieldValue",
                               "fvtStaticText")

PTypeInfo GridEventTypeInfo(const char* Name) {
  // One descriptor per name, kept for the program's life (property tables point at it).
  static std::vector<std::unique_ptr<TTypeInfo>> infos;
  for (const auto& info : infos)
    if (info->Name == Name) return info.get();
  // The descriptors are held by pointer, so those already handed out keep their address when the
  // vector grows.
  infos.push_back(std::make_unique<TTypeInfo>(NamedTypeInfo(tkMethod, Name)));
  return infos.back().get();
}

// A stored column keeps what was set on it and differs from where it would follow the
// field, the grid or the grid's column defaults; everything else is taken from there again
// when the form is read.
[[maybe_unused]] static const bool kGridColumnPublished =
    RegisterPublished(TDBGridColumnEh::StaticClass(), [](TPropListBuilder& B) {
      TPublisher<TColumnEh> P(B);
      PublishColumnProperties(P);
    });

// The Stored tests decide what goes into the form. marked() asks StoresMarked, so a value that was
// set but equals the one the column would follow anyway is left out. Properties with a Default are
// left out when they equal it.
void PublishColumnProperties(TPublisher<TColumnEh>& P) {
  using C = TColumnEh;
  // Mark is captured by value because the test is called long after this function has returned.
  auto marked = [](TColumnEhValue Mark) { return [Mark](C& c) { return c.StoresMarked(Mark); }; };
  P.Property("Alignment", &C::Alignment, &C::SetAlignment).NoDefault().Stored(marked(cvAlignment));
  P.Property("AlwaysShowEditButton", &C::AlwaysShowEditButton, &C::SetAlwaysShowEditButton)
      .Stored(marked(cvAlwaysShowEditButton));
  P.Property("AutoDropDown", &C::AutoDropDown, &C::SetAutoDropDown).Stored(marked(cvAutoDropDown));
  P.Property("AutoFitColWidth", &C::AutoFitColWidth, &C::SetAutoFitColWidth).Default(true);
  P.Property("ButtonStyle", &C::ButtonStyle, &C::SetButtonStyle).Default(cbsAuto);
  P.Property("Checkboxes", &C::Checkboxes, &C::SetCheckboxes).Stored(marked(cvCheckboxes));
  P.Property("Color", &C::Color, &C::SetColor).Type(TypeInfoTColor()).Stored(marked(cvColor));
  P.Property("DblClickNextVal", &C::DblClickNextVal, &C::SetDblClickNextVal).Stored(marked(cvDblClickNextVal));
  P.Property("DisplayFormat", &C::DisplayFormat, &C::SetDisplayFormat);
  // The drop-down box is an object the column owns, so writing the property copies into it and
  // leaves the given object with the caller. Footer, Footers, STFilter, Title and DropDownSpecRow
  // work the same way.
  P.Property("DropDownBox", &C::DropDownBox, [](C& c, TColumnDropDownBoxEh* v) { c.DropDownBox()->Assign(v); });
  P.Property("DropDownRows", &C::DropDownRows, &C::SetDropDownRows).Default(7);
  P.Property("DropDownShowTitles", &C::DropDownShowTitles, &C::SetDropDownShowTitles)
      .Stored(marked(cvDropDownShowTitles));
  P.Property("DropDownSizing", &C::DropDownSizing, &C::SetDropDownSizing).Stored(marked(cvDropDownSizing));
  P.Property("DropDownSpecRow", &C::DropDownSpecRow, [](C& c, TSpecRowEh* v) { c.DropDownSpecRow()->Assign(v); });
  P.Property("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth).Default(0);
  P.Property("EditButtons", &C::EditButtons, &C::SetEditButtons);
  P.Property("EditMask", &C::EditMask, &C::SetEditMask);
  P.Property("EndEllipsis", &C::EndEllipsis, &C::SetEndEllipsis).Stored(marked(cvEndEllipsis));
  P.Property("FieldName", &C::FieldName, &C::SetFieldName);
  P.Property("Font", &C::Font, &C::SetFont).Stored(marked(cvFont));
  P.Property("Footer", &C::Footer, [](C& c, TColumnFooterEh* v) { c.Footer()->Assign(v); });
  P.Property("Footers", &C::Footers, [](C& c, TColumnFootersEh* v) { c.Footers()->Assign(v); });
  P.Property("HideDuplicates", &C::HideDuplicates, &C::SetHideDuplicates).Default(false);
  P.Property("HighlightRequired", &C::HighlightRequired, &C::SetHighlightRequired)
      .Stored(marked(cvHighlightRequired));
  P.Property("ImageList", &C::ImageList, &C::SetImageList);
  P.Property("ImeMode", &C::ImeMode, &C::SetImeMode).Stored(marked(cvImeMode));
  P.Property("ImeName", &C::ImeName, &C::SetImeName).Type(TypeInfoTImeName()).Stored(marked(cvImeName));
  P.Property("Increment", &C::Increment, &C::SetIncrement).Stored([](C& c) { return c.Increment() != 1; });
  P.Property("KeyList", &C::KeyList, &C::SetKeyList);
  P.Property("Layout", &C::Layout, &C::SetLayout).Stored(marked(cvLayout));
  P.Property("LookupDisplayFields", &C::LookupDisplayFields, &C::SetLookupDisplayFields)
      .Stored(marked(cvLookupDisplayFields));
  P.Property("MaxWidth", &C::MaxWidth, &C::SetMaxWidth).Default(0);
  P.Property("MinWidth", &C::MinWidth, &C::SetMinWidth).Default(0);
  P.Property("MRUList", &C::MRUList, &C::SetMRUList);
  P.Property("NotInKeyListIndex", &C::NotInKeyListIndex, &C::SetNotInKeyListIndex).Default(-1);
  P.Property("PickList", &C::PickList, &C::SetPickList);
  P.Property("PopupMenu", &C::PopupMenu, &C::SetPopupMenu);
  P.Property("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Stored(marked(cvReadOnly));
  P.Property("ShowImageAndText", &C::ShowImageAndText, &C::SetShowImageAndText).Default(false);
  P.Property("STFilter", &C::STFilter, [](C& c, TSTColumnFilterEh* v) { c.STFilter()->Assign(v); });
  P.Property("Tag", &C::Tag, &C::SetTag).Default(0);
  P.Property("Title", &C::Title, [](C& c, TColumnTitleEh* v) { c.Title()->Assign(v); });
  P.Property("ToolTips", &C::ToolTips, &C::SetToolTips).Stored(marked(cvToolTips));
  P.Property("Visible", &C::Visible, &C::SetVisible).Default(true);
  P.Property("Width", &C::Width, &C::SetWidth).Stored(marked(cvWidth));
  P.Property("WordWrap", &C::WordWrap, &C::SetWordWrap).Stored(marked(cvWordWrap));
  P.Property("OnCheckDrawRequiredState", &C::OnCheckDrawRequiredState, &C::OnCheckDrawRequiredState)
      .Type(GridEventTypeInfo("TOnColumnCheckDrawRequiredStateEventEh"));
  // The drop-down list's events live in the list, not in the column.
  P.Property(
       "OnDropDownBoxCheckButton", [](C& c) { return c.OnDropDownBoxCheckButton(); },
       [](C& c, const TCheckTitleEhBtnEvent& v) { c.OnDropDownBoxCheckButton() = v; })
      .Type(GridEventTypeInfo("TCheckTitleEhBtnEvent"))
      .Stored(false);
  P.Property(
       "OnDropDownBoxDrawColumnCell", [](C& c) { return c.OnDropDownBoxDrawColumnCell(); },
       [](C& c, const TDrawColumnEhCellEvent& v) { c.OnDropDownBoxDrawColumnCell() = v; })
      .Type(GridEventTypeInfo("TDrawColumnEhCellEvent"))
      .Stored(false);
  P.Property(
       "OnDropDownBoxGetCellParams", [](C& c) { return c.OnDropDownBoxGetCellParams(); },
       [](C& c, const TGetCellEhParamsEvent& v) { c.OnDropDownBoxGetCellParams() = v; })
      .Type(GridEventTypeInfo("TGetCellEhParamsEvent"))
      .Stored(false);
  P.Property(
       "OnDropDownBoxSortMarkingChanged", [](C& c) { return c.OnDropDownBoxSortMarkingChanged(); },
       [](C& c, const TNotifyEvent& v) { c.OnDropDownBoxSortMarkingChanged() = v; })
      .Stored(false);
  P.Property(
       "OnDropDownBoxTitleBtnClick", [](C& c) { return c.OnDropDownBoxTitleBtnClick(); },
       [](C& c, const TTitleEhClickEvent& v) { c.OnDropDownBoxTitleBtnClick() = v; })
      .Type(GridEventTypeInfo("TTitleEhClickEvent"))
      .Stored(false);
  P.Property("OnEditButtonClick", &C::OnEditButtonClick, &C::OnEditButtonClick)
      .Type(GridEventTypeInfo("TButtonClickEventEh"));
  P.Property("OnEditButtonDown", &C::OnEditButtonDown, &C::OnEditButtonDown)
      .Type(GridEventTypeInfo("TButtonDownEventEh"));
  // The handler can change how cells look, so setting it repaints the grid.
  P.Property("OnGetCellParams", &C::OnGetCellParams, [](C& c, const TGetColCellParamsEventEh& v) {
     c.OnGetCellParams = v;
     if (TCustomDBGridEh* g = c.OwnerGrid()) g->Invalidate();
   }).Type(GridEventTypeInfo("TGetColCellParamsEventEh"));
  P.Property("OnNotInList", &C::OnNotInList, &C::OnNotInList).Type(GridEventTypeInfo("TNotInListEventEh"));
  P.Property("OnUpdateData", &C::OnUpdateData, &C::OnUpdateData).Type(GridEventTypeInfo("TColCellUpdateDataEventEh"));
}

// A title has no marks of its own. They sit in the column's FExplicit, so the stored test goes
// through the column.
TRAVEL_PUBLISHED(TColumnTitleEh) {
  using T = TColumnTitleEh;
  auto marked = [](TColumnEhValue Mark) { return [Mark](T& t) { return t.Column()->StoresMarked(Mark); }; };
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Stored(marked(cvTitleAlignment));
  P.Property("Caption", &T::Caption, &T::SetCaption).Stored(marked(cvTitleCaption));
  P.Property("Color", &T::Color, &T::SetColor).Type(TypeInfoTColor()).Stored(marked(cvTitleColor));
  P.Property("EndEllipsis", &T::EndEllipsis, &T::SetEndEllipsis).Stored(marked(cvTitleEndEllipsis));
  P.Property("Font", &T::Font, &T::SetFont).Stored(marked(cvTitleFont));
  P.Property("Hint", &T::Hint, &T::SetHint);
  P.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  P.Property("Orientation", &T::Orientation, &T::SetOrientation).Stored(marked(cvTitleOrientation));
  P.Property("SortIndex", &T::SortIndex, &T::SetSortIndex).Default(0);
  P.Property("SortMarker", &T::SortMarker, &T::SetSortMarker).Default(smNoneEh);
  P.Property("TitleButton", &T::TitleButton, &T::SetTitleButton).Stored(marked(cvTitleButton));
  P.Property("ToolTips", &T::ToolTips, &T::SetToolTips).Stored(marked(cvTitleToolTips));
}

TRAVEL_PUBLISHED(TColumnFooterEh) {
  using F = TColumnFooterEh;
  // Footers carry their own marks, apart from the column's. An alignment is written when it was
  // set and differs from the bound field's, or from left when there is no field.
  P.Property("Alignment", &F::Alignment, &F::SetAlignment).Stored([](F& f) {
    if (!f.ExplicitProperties().Contains(fvAlignment)) return false;
    TField* field = f.Column() != nullptr ? f.Column()->BoundField() : nullptr;
    return f.Alignment() != (field != nullptr ? field->Alignment() : taLeftJustify);
  });
  P.Property("Color", &F::Color, &F::SetColor).Type(TypeInfoTColor()).Stored([](F& f) {
    if (!f.ExplicitProperties().Contains(fvColor)) return false;
    TCustomDBGridEh* g = f.Column() != nullptr ? f.Column()->OwnerGrid() : nullptr;
    return f.Color() != (g != nullptr ? g->FooterColor() : clWindow);
  });
  P.Property("DisplayFormat", &F::DisplayFormat, &F::SetDisplayFormat);
  P.Property("EndEllipsis", &F::EndEllipsis, &F::SetEndEllipsis).Default(false);
  P.Property("FieldName", &F::FieldName, &F::SetFieldName);
  P.Property("Font", &F::Font, &F::SetFont).Stored([](F& f) { return f.ExplicitProperties().Contains(fvFont); });
  P.Property("ToolTips", &F::ToolTips, &F::SetToolTips).Stored([](F& f) {
    return f.ExplicitProperties().Contains(fvToolTips) && f.ToolTips();
  });
  P.Property("Value", &F::Value, &F::SetValue);
  P.Property("ValueType", &F::ValueType, &F::SetValueType).Default(fvtNon);
  P.Property("WordWrap", &F::WordWrap, &F::SetWordWrap).Default(false);
}

TRAVEL_PUBLISHED(TDBGridEhColumnDefValuesEh) {
  using D = TColumnDefValuesEh;
  P.Property("AlwaysShowEditButton", &D::AlwaysShowEditButton, &D::SetAlwaysShowEditButton).Default(false);
  P.Property("AutoDropDown", &D::AutoDropDown, &D::SetAutoDropDown).Default(false);
  P.Property("DblClickNextVal", &D::DblClickNextVal, &D::SetDblClickNextVal).Default(false);
  P.Property("DropDownShowTitles", &D::DropDownShowTitles, &D::SetDropDownShowTitles).Default(false);
  P.Property("DropDownSizing", &D::DropDownSizing, &D::SetDropDownSizing).Default(false);
  P.Property("EndEllipsis", &D::EndEllipsis, &D::SetEndEllipsis).Default(false);
  P.Property("Footer", &D::Footer, [](D& d, TColumnFooterDefValuesEh* v) { d.Footer()->Assign(v); });
  P.Property("HighlightRequired", &D::HighlightRequired, &D::SetHighlightRequired).Default(false);
  P.Property("Layout", &D::Layout, &D::SetLayout).Default(tlTop);
  P.Property("Title", &D::Title, [](D& d, TColumnTitleDefValuesEh* v) { d.Title()->Assign(v); });
  P.Property("ToolTips", &D::ToolTips, &D::SetToolTips).Default(false);
}

// Alignment and Color have no fixed default: unmarked, they follow the grid's title mode and fixed
// colour. Their own Stored methods therefore make the comparison.
TRAVEL_PUBLISHED(TColumnTitleDefValuesEh) {
  using D = TColumnTitleDefValuesEh;
  P.Property("Alignment", &D::Alignment, &D::SetAlignment).Stored(&D::AlignmentStored);
  P.Property("Color", &D::Color, &D::SetColor).Type(TypeInfoTColor()).Stored(&D::ColorStored);
  P.Property("EndEllipsis", &D::EndEllipsis, &D::SetEndEllipsis).Default(false);
  P.Property("Orientation", &D::Orientation, &D::SetOrientation).Default(tohHorizontal);
  P.Property("TitleButton", &D::TitleButton, &D::SetTitleButton).Default(false);
  P.Property("ToolTips", &D::ToolTips, &D::SetToolTips).Default(false);
}

TRAVEL_PUBLISHED(TColumnFooterDefValuesEh) {
  P.Property("ToolTips", &TColumnFooterDefValuesEh::ToolTips, &TColumnFooterDefValuesEh::SetToolTips).Default(false);
}

namespace {

// Copies a default font into an own font without raising the own font's change event.
void CopyFontQuietly(TFont* own, const TFont* from, bool& guard) {
  // The flag is up for the whole Assign, so FontChanged returns at once and a font that merely
  // follows its default is not marked as set. The cast is needed because Assign takes a source
  // that is not const.
  TFlagGuard g(guard, true);
  own->Assign(const_cast<TFont*>(from));
}
}  // namespace

// ---------------------------------------------------------------------------------------
// TColumnTitleEh

TColumnTitleEh::TColumnTitleEh(TColumnEh* Column) : FColumn(Column), FFont(std::make_unique<TFont>()) {
  // Copied before the change handler is attached, so this first copy does not mark the font as
  // set.
  FFont->Assign(DefaultFont());
  FFont->SetOnChange([this](TObject*) { FontChanged(); });
}

TColumnTitleEh::~TColumnTitleEh() = default;

// Without a grid the title follows the column's own font.
TFont* TColumnTitleEh::DefaultFont() const {
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  return g != nullptr ? g->TitleFont() : FColumn->Font();
}

// Reached when the font object is changed from outside, even in one attribute. From then on the
// title font is its own and no longer follows the default.
void TColumnTitleEh::FontChanged() {
  if (FColumn->FInFontCopy) return;
  FColumn->FExplicit.Include(cvTitleFont);
  FColumn->Changed(true);
}

// Copies the default into an unmarked font when design or colour has changed. A marked font is
// left alone, so RestoreDefaults must remove the mark before calling this.
void TColumnTitleEh::RefreshDefaultFont() {
  if (FColumn->FExplicit.Contains(cvTitleFont)) return;
  TFont* def = DefaultFont();
  if (def == FFont.get()) return;
  if (!SameFontDesign(*def, *FFont) || def->Color() != FFont->Color()) CopyFontQuietly(FFont.get(), def, FColumn->FInFontCopy);
}

// Changes to the default font are picked up here, on reading, not when they happen. The returned
// font belongs to the title, and changing it marks it as set.
TFont* TColumnTitleEh::Font() {
  RefreshDefaultFont();
  return FFont.get();
}

void TColumnTitleEh::SetFont(TFont* Value) { FFont->Assign(Value); }

// The pattern of the getters below: the own value when marked, else the grid's title defaults,
// else a fixed value for a column outside a grid.
TAlignment TColumnTitleEh::Alignment() const {
  if (FColumn->FExplicit.Contains(cvTitleAlignment)) return FAlignment;
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  return g != nullptr ? g->ColumnDefValues()->Title()->Alignment() : taLeftJustify;
}

// Setting the value that is followed at present still marks it, so the title then stays at that
// value when the grid's default changes.
void TColumnTitleEh::SetAlignment(TAlignment Value) {
  FColumn->StoreMarked(cvTitleAlignment, FAlignment == Value, [&] { FAlignment = Value; });
}

// Unmarked, the caption follows the field's display name, or shows the bare field name while no
// field is bound.
String TColumnTitleEh::Caption() const {
  if (FColumn->FExplicit.Contains(cvTitleCaption)) return FCaption;
  TField* f = FColumn->BoundField();
  return f != nullptr ? f->DisplayName() : FColumn->FieldName();
}

// A default column takes its settings from its field, so the caption goes into the field's display
// label, from where Caption() reads it back. Other users of the same field see the new label too.
void TColumnTitleEh::SetCaption(const String& Value) {
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  if (FColumn->IsDefaultColumn() && g != nullptr && g->DataLink()->Active() && FColumn->BoundField() != nullptr) {
    FColumn->BoundField()->SetDisplayLabel(Value);
    return;
  }
  FColumn->StoreMarked(cvTitleCaption, FCaption == Value, [&] { FCaption = Value; });
}

TColor TColumnTitleEh::Color() const {
  if (FColumn->FExplicit.Contains(cvTitleColor)) return FColor;
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  return g != nullptr ? g->ColumnDefValues()->Title()->Color() : clBtnFace;
}

void TColumnTitleEh::SetColor(TColor Value) {
  FColumn->StoreMarked(cvTitleColor, FColor == Value, [&] { FColor = Value; });
}

bool TColumnTitleEh::EndEllipsis() const {
  if (FColumn->FExplicit.Contains(cvTitleEndEllipsis)) return FEndEllipsis;
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  return g != nullptr && g->ColumnDefValues()->Title()->EndEllipsis();
}

void TColumnTitleEh::SetEndEllipsis(bool Value) {
  FColumn->StoreMarked(cvTitleEndEllipsis, FEndEllipsis == Value, [&] { FEndEllipsis = Value; });
}

TTextOrientationEh TColumnTitleEh::Orientation() const {
  if (FColumn->FExplicit.Contains(cvTitleOrientation)) return FOrientation;
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  return g != nullptr ? g->ColumnDefValues()->Title()->Orientation() : tohHorizontal;
}

void TColumnTitleEh::SetOrientation(TTextOrientationEh Value) {
  FColumn->StoreMarked(cvTitleOrientation, FOrientation == Value, [&] { FOrientation = Value; });
}

bool TColumnTitleEh::TitleButton() const {
  if (FColumn->FExplicit.Contains(cvTitleButton)) return FTitleButton;
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  return g != nullptr && g->ColumnDefValues()->Title()->TitleButton();
}

void TColumnTitleEh::SetTitleButton(bool Value) {
  FColumn->StoreMarked(cvTitleButton, FTitleButton == Value, [&] { FTitleButton = Value; });
}

bool TColumnTitleEh::ToolTips() const {
  if (FColumn->FExplicit.Contains(cvTitleToolTips)) return FToolTips;
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  return g != nullptr && g->ColumnDefValues()->Title()->ToolTips();
}

// Marks by hand instead of through StoreMarked, because this change needs no notification.
void TColumnTitleEh::SetToolTips(bool Value) {
  if (FColumn->FExplicit.Contains(cvTitleToolTips) && FToolTips == Value) return;
  FToolTips = Value;
  FColumn->FExplicit.Include(cvTitleToolTips);
}

void TColumnTitleEh::SetImageIndex(int Value) {
  FImageIndex = Value;
  if (TCustomDBGridEh* g = FColumn->OwnerGrid()) g->RebuildLayout();
}

// Sets the marker and keeps three things in step: the sort index of each title, the grid's list of
// sorted columns and the rule of a single sorted column when dgxMultiSortMarking is off. Index 0
// means not sorted; sorted columns count from 1.
void TColumnTitleEh::SetSortMarker(TSortMarkerEh Value) {
  if (Value == FSortMarker) return;
  FSortMarker = Value;
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  auto* columns = dynamic_cast<TDBGridColumnsEh*>(FColumn->Collection());
  // During a bulk change only the marker is kept. Index and list are left alone, and
  // TDBGridColumnsEh::Update rebuilds the sort list when it is called for the whole collection.
  if (columns != nullptr && columns->UpdateCount() > 0) return;
  if (g != nullptr) {
    TColumnsEhList* list = g->SortMarkedColumns();
    if (g->ExtendedOptions().Contains(dgxMultiSortMarking)) {
      // A newly marked column goes to the end: with two columns at 1 and 2 it gets 3. Going from
      // down to up fits neither branch, so the column keeps its place.
      if (Value != smNoneEh && FSortIndex == 0) {
        int marked = 0;
        for (int i = 0; i < g->Columns()->Count(); ++i)
          if (g->Columns()->ColumnAt(i)->Title()->SortIndex() != 0) ++marked;
        FSortIndex = marked + 1;
        list->Add(FColumn);
      } else if (Value == smNoneEh && FSortIndex != 0) {
        // Closes the gap left behind: with indexes 1, 2 and 3 and this column at 2, the column at
        // 3 moves to 2. The own index is cleared after the loop because the loop compares with it.
        for (int i = 0; i < g->Columns()->Count(); ++i) {
          TColumnTitleEh* t = g->Columns()->ColumnAt(i)->Title();
          if (t->FSortIndex > FSortIndex) --t->FSortIndex;
        }
        list->Remove(FColumn);
        FSortIndex = 0;
      }
    } else if (Value != smNoneEh) {
      // The other titles are reset through their fields. Calling SetSortMarker on them would clear
      // the list and send a notification for each one.
      for (int i = 0; i < g->Columns()->Count(); ++i) {
        TColumnTitleEh* t = g->Columns()->ColumnAt(i)->Title();
        if (t != this) {
          t->FSortMarker = smNoneEh;
          t->FSortIndex = 0;
        }
      }
      FSortIndex = 1;
      list->Clear();
      list->Add(FColumn);
    } else {
      FSortIndex = 0;
      list->Clear();
    }
  }
  FColumn->Changed(false);
}

// Moves a sorted column to another place by trading with the column that holds it: with A at 1, B
// at 2 and C at 3, setting C to 1 gives C 1, B 2, A 3. A place that no other column holds changes
// nothing, and negative values count as 0.
void TColumnTitleEh::SetSortIndex(int Value) {
  Value = std::max(0, Value);
  if (Value == FSortIndex) return;
  auto* columns = dynamic_cast<TDBGridColumnsEh*>(FColumn->Collection());
  // In a bulk change the other columns may not have their indexes yet, so the value is stored
  // without a trade.
  if (columns != nullptr && columns->UpdateCount() > 0) {
    FSortIndex = Value;
    return;
  }
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  if (g == nullptr || FSortMarker == smNoneEh) return;
  for (int i = 0; i < g->Columns()->Count(); ++i) {
    TColumnEh* other = g->Columns()->ColumnAt(i);
    if (other == FColumn || other->Title()->FSortIndex != Value) continue;
    other->Title()->FSortIndex = FSortIndex;
    FSortIndex = Value;
    // The list is in sort order, so its two entries trade places just as the indexes did. If
    // either is absent, the list stays as it is.
    std::vector<TColumnEh*>& items = g->SortMarkedColumns()->Items();
    auto a = std::find(items.begin(), items.end(), FColumn);
    auto b = std::find(items.begin(), items.end(), other);
    if (a != items.end() && b != items.end()) std::iter_swap(a, b);
    FColumn->Changed(false);
    return;
  }
}

// Steps from none to down to up. With KeepOthers the next step is none again, so a column can be
// taken out of a multiple sort; without it the step goes back to down, and the markers of the
// other columns are removed first.
void TColumnTitleEh::CycleSortMarker(bool KeepOthers) {
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  if (!KeepOthers && g != nullptr)
    for (int i = 0; i < g->Columns()->Count(); ++i)
      if (g->Columns()->ColumnAt(i) != FColumn) g->Columns()->ColumnAt(i)->Title()->SetSortMarker(smNoneEh);
  switch (FSortMarker) {
    case smNoneEh: SetSortMarker(smDownEh); break;
    case smDownEh: SetSortMarker(smUpEh); break;
    case smUpEh: SetSortMarker(KeepOthers ? smNoneEh : smDownEh); break;
  }
}

// Room for the marker, 16 pixels, plus the sort number when two or more columns are sorted. With a
// number 6 wide that is 22. In a column of width 20 the room is 16, so 14 is taken off and 8
// remain; at width 10 the room is 6, so a further 6 + 2 go and the result is 0.
int TColumnTitleEh::SortMarkerWidth() {
  if (FSortIndex == 0) return 0;
  int width = 16;
  int numberWidth = 0;
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  if (g != nullptr && g->SortMarkedColumns()->Count() >= 2) {
    // Measured in the font the number is painted in.
    TMeasureCanvas canvas(g);
    canvas->Font()->Assign(GridSortNumberFont());
    numberWidth = canvas->TextWidth(IntToStr(FSortIndex));
    width += numberWidth;
  }
  const int room = FColumn->Width() - 4;
  if (width > room) width -= 14;
  if (width > room) width -= numberWidth + 2;
  return std::max(0, width);
}

// The marks go first, since RefreshDefaultFont skips a marked font. Changed gets true only if the
// font had been set. Hint, image index and sort marker are not defaults and stay.
void TColumnTitleEh::RestoreDefaults() {
  const bool fontWasMarked = FColumn->FExplicit.Contains(cvTitleFont);
  for (TColumnEhValue v : {cvTitleColor, cvTitleCaption, cvTitleAlignment, cvTitleFont, cvTitleButton,
                           cvTitleEndEllipsis, cvTitleToolTips, cvTitleOrientation})
    FColumn->FExplicit.Exclude(v);
  FCaption.clear();
  RefreshDefaultFont();
  FColumn->Changed(fontWasMarked);
}

// Alignment, colour, caption and font are taken over only when set on the source. Orientation,
// button, ellipsis and tool tips are copied as they read, so they become marked here even if the
// source was just following its defaults. Sort index and marker are copied as plain fields,
// without touching the grid's sort list.
void TColumnTitleEh::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TColumnTitleEh*>(Source)) {
    const TColumnEhValues marks = s->FColumn->FExplicit;
    if (marks.Contains(cvTitleAlignment)) SetAlignment(s->Alignment());
    if (marks.Contains(cvTitleColor)) SetColor(s->Color());
    if (marks.Contains(cvTitleCaption)) SetCaption(s->Caption());
    if (marks.Contains(cvTitleFont)) SetFont(s->Font());
    FHint = s->FHint;
    FImageIndex = s->FImageIndex;
    SetOrientation(s->Orientation());
    FSortIndex = s->FSortIndex;
    FSortMarker = s->FSortMarker;
    SetTitleButton(s->TitleButton());
    SetEndEllipsis(s->EndEllipsis());
    SetToolTips(s->ToolTips());
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------------------
// Footers

TColumnFootersEh::TColumnFootersEh(TColumnEh* Column) : TCollection(TColumnFooterEh::StaticClass()), FColumn(Column) {}

TPersistent* TColumnFootersEh::GetOwner() { return FColumn; }

TColumnFooterEh::TColumnFooterEh(TCollection* Collection) : TCollectionItem(Collection) {
  // In any other kind of collection FColumn stays as it was, and the methods below fall back to
  // fixed values when it is null.
  if (auto* footers = dynamic_cast<TColumnFootersEh*>(Collection)) FColumn = footers->Column();
  Init();
  if (FColumn != nullptr)
    if (TCustomDBGridEh* g = FColumn->OwnerGrid()) g->InvalidateFooter();
}

// Makes the column's single footer, which is in no collection and so gets its column directly.
TColumnFooterEh::TColumnFooterEh(TColumnEh* Column) : TCollectionItem(nullptr), FColumn(Column) { Init(); }

void TColumnFooterEh::Init() {
  // DefaultFont() is null for a footer without a column, which then keeps a plain new font. The
  // handler is attached last so that the copy does not mark the font.
  FFont = std::make_unique<TFont>();
  if (TFont* def = DefaultFont(); def != nullptr) FFont->Assign(def);
  FFont->SetOnChange([this](TObject*) { FontChanged(); });
}

// The aggregate sits in the grid's sum list, but the footer deletes it, so no total is kept for a
// footer that is gone. FColumn must still be alive here, because the grid is reached through it.
TColumnFooterEh::~TColumnFooterEh() {
  if (FColumn != nullptr)
    if (TCustomDBGridEh* g = FColumn->OwnerGrid()) g->InvalidateFooter();
  delete FAggregate;
  FAggregate = nullptr;
}

TFont* TColumnFooterEh::DefaultFont() const {
  if (FColumn == nullptr) return nullptr;
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  return g != nullptr ? g->FooterFont() : FColumn->Font();
}

void TColumnFooterEh::FontChanged() {
  if (FInFontCopy) return;
  FExplicit.Include(fvFont);
  ColumnChanged(true);
}

// The single footer has no collection to notify, so footer changes are reported through the
// column.
void TColumnFooterEh::ColumnChanged(bool AllItems) {
  if (FColumn != nullptr) FColumn->ColumnChanged(AllItems);
}

// Brings an unmarked font up to date before returning it, as the title does, but under the
// footer's own mark and copy flag.
TFont* TColumnFooterEh::Font() {
  if (!FExplicit.Contains(fvFont))
    if (TFont* def = DefaultFont(); def != nullptr && def != FFont.get())
      if (!SameFontDesign(*def, *FFont) || def->Color() != FFont->Color()) CopyFontQuietly(FFont.get(), def, FInFontCopy);
  return FFont.get();
}

void TColumnFooterEh::SetFont(TFont* Value) { FFont->Assign(Value); }

TAlignment TColumnFooterEh::Alignment() const {
  if (FExplicit.Contains(fvAlignment)) return FAlignment;
  TField* f = FColumn != nullptr ? FColumn->BoundField() : nullptr;
  return f != nullptr ? f->Alignment() : taLeftJustify;
}

// Skipped only when the value is both marked and equal. Setting the field's present alignment
// therefore still fixes it for this footer.
void TColumnFooterEh::SetAlignment(TAlignment Value) {
  if (FExplicit.Contains(fvAlignment) && FAlignment == Value) return;
  FAlignment = Value;
  FExplicit.Include(fvAlignment);
  ColumnChanged(false);
}

TColor TColumnFooterEh::Color() const {
  if (FExplicit.Contains(fvColor)) return FColor;
  TCustomDBGridEh* g = FColumn != nullptr ? FColumn->OwnerGrid() : nullptr;
  return g != nullptr ? g->FooterColor() : clWindow;
}

void TColumnFooterEh::SetColor(TColor Value) {
  if (FExplicit.Contains(fvColor) && FColor == Value) return;
  FColor = Value;
  FExplicit.Include(fvColor);
  ColumnChanged(false);
}

bool TColumnFooterEh::ToolTips() const {
  if (FExplicit.Contains(fvToolTips)) return FToolTips;
  TCustomDBGridEh* g = FColumn != nullptr ? FColumn->OwnerGrid() : nullptr;
  return g != nullptr && g->ColumnDefValues()->Footer()->ToolTips();
}

void TColumnFooterEh::SetToolTips(bool Value) {
  FToolTips = Value;
  FExplicit.Include(fvToolTips);
}

void TColumnFooterEh::SetDisplayFormat(const String& Value) {
  if (Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  ColumnChanged(false);
}

void TColumnFooterEh::SetEndEllipsis(bool Value) { FEndEllipsis = Value; ColumnChanged(false); }
void TColumnFooterEh::SetWordWrap(bool Value) { FWordWrap = Value; ColumnChanged(false); }
void TColumnFooterEh::SetValue(const String& Value) { FValue = Value; ColumnChanged(false); }

// The field name is part of what an aggregate totals, so the aggregates are brought into line
// before the repaint is asked for.
void TColumnFooterEh::SetFieldName(const String& Value) {
  FFieldName = Value;
  if (FColumn != nullptr) FColumn->SyncFooterAggregates();
  ColumnChanged(false);
}

void TColumnFooterEh::SetValueType(TFooterValueType Value) {
  if (Value == FValueType) return;
  FValueType = Value;
  if (FColumn != nullptr) FColumn->SyncFooterAggregates();
  ColumnChanged(false);
}

// Makes the aggregate in the grid's sum list fit the footer: sum, average and count need one, the
// other value types none. An existing one is changed in place or deleted. Must run after each
// change of value type or field name; without a grid it does nothing.
void TColumnFooterEh::SyncAggregate() {
  TCustomDBGridEh* g = FColumn != nullptr ? FColumn->OwnerGrid() : nullptr;
  if (g == nullptr) return;
  // A footer without a field name of its own totals the column's field.
  const String fieldName = FFieldName.empty() ? FColumn->FieldName() : FFieldName;
  auto setUp = [&](TDBSum* s) {
    // A count is about records, not about a field, so it carries no field name. FooterCellText
    // looks it up in the same way.
    if (FValueType == fvtCount) {
      s->SetGroupOperation(goCount);
      s->SetFieldName(String());
    } else {
      s->SetGroupOperation(FValueType == fvtSum ? goSum : goAvg);
      s->SetFieldName(fieldName);
    }
  };
  if (FAggregate != nullptr) {
    if (FValueType == fvtSum || FValueType == fvtAvg || FValueType == fvtCount) {
      setUp(FAggregate);
    } else {
      delete FAggregate;
      FAggregate = nullptr;
    }
    return;
  }
  if (FValueType == fvtSum || FValueType == fvtAvg || FValueType == fvtCount) {
    TDBSumCollection* sums = g->SumList()->Aggregates();
    // The collection is held in update while the new aggregate is added and set up, and the guard
    // ends the update on an exception too.
    sums->BeginUpdate();
    auto done = ScopeExit([sums] { sums->EndUpdate(); });
    FAggregate = sums->Add();
    if (FValueType == fvtCount) FAggregate->SetGroupOperation(goCount);
    else setUp(FAggregate);
  }
}

// Takes back what was set for alignment, colour, font and tool tips. Field name, value type, value
// and format are not defaults and stay.
void TColumnFooterEh::RestoreDefaults() {
  const bool fontWasMarked = FExplicit.Contains(fvFont);
  FExplicit = TFooterEhValues();
  if (TFont* def = DefaultFont(); def != nullptr) CopyFontQuietly(FFont.get(), def, FInFontCopy);
  ColumnChanged(fontWasMarked);
}

void TColumnFooterEh::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TColumnFooterEh*>(Source)) {
    if (FExplicit.Contains(fvAlignment)) SetAlignment(s->Alignment());
    if (FExplicit.Contains(fvColor)) SetColor(s->Color());
    if (FExplicit.Contains(fvFont)) SetFont(s->Font());
    SetEndEllipsis(s->FEndEllipsis);
    SetValueType(s->FValueType);
    SetFieldName(s->FFieldName);
    SetValue(s->FValue);
    SetWordWrap(s->FWordWrap);
    SetDisplayFormat(s->FDisplayFormat);
    SetToolTips(s->ToolTips());
    return;
  }
  TCollectionItem::Assign(Source);
}

// ---------------------------------------------------------------------------------------
// TColumnEh

TColumnEh::TColumnEh(TCollection* Collection)
    : TCollectionItem(Collection), FFont(std::make_unique<TFont>()), FPendingColumns(Collection) {
  // These parts need no more than the column itself. The parts made through the New... methods
  // wait for AfterConstruction.
  FMRUList = std::make_unique<TMRUListEh>(this);
  FDropDownBox = std::make_unique<TColumnDropDownBoxEh>(this);
  FDropDownSpecRow = std::make_unique<TSpecRowEh>(this);
  FImagesLink = std::make_unique<TChangeLink>();
  FImagesLink->OnChange = [this](TObject*) {
    if (TCustomDBGridEh* g = OwnerGrid()) g->Invalidate();
  };
}

TEditButtonsEh* TColumnEh::NewEditButtons() { return new TEditButtonsEh(this, TVisibleEditButtonEh::StaticClass()); }

void TColumnEh::SpecRowChanged(TObject*) { Changed(false); }

void TColumnEh::OptimizeWidth() {
  if (TCustomDBGridEh* g = OwnerGrid()) g->OptimizeColumnWidth(this);
}

void TColumnEh::SetEditButtons(TEditButtonsEh* Value) { FEditButtons->Assign(Value); }

// Room taken by the buttons in a cell: the button of the edit style, if there is one, and each
// visible extra button. Flat buttons get one pixel more. With a flat width of 13, a drop-down
// button and one extra button of width 0 give 14 + 14 = 28.
int TColumnEh::EditButtonsWidth() {
  TCustomDBGridEh* g = OwnerGrid();
  const bool flat = g != nullptr && g->Flat();
  const int standard = flat ? FlatButtonWidth() : GetSystemMetrics(SM_CXVSCROLL);
  int width = EditStyle() != iesSimple ? (flat ? FlatButtonWidth() + 1 : standard) : 0;
  for (int i = 0; i < FEditButtons->Count(); ++i) {
    TEditButtonEh* b = FEditButtons->ButtonAt(i);
    if (!b->Visible()) continue;
    width += (b->Width() > 0 ? b->Width() : standard) + (flat ? 1 : 0);
  }
  return width;
}

void TColumnEh::SetMRUList(TMRUListEh* Value) { FMRUList->Assign(Value); }

// A list source set on the drop-down box wins over the field's lookup data set. The result is null
// when there is neither.
TDataSet* TColumnEh::LookupListDataSet() {
  if (TDataSource* src = FDropDownBox->ListSource(); src != nullptr && src->DataSet() != nullptr) return src->DataSet();
  TField* f = BoundField();
  return f != nullptr ? f->LookupDataSet() : nullptr;
}

TPopupMenu* TColumnEh::PopupMenu() const { return FPopupMenu.As<TPopupMenu>(); }

// The notice of the menu's destruction is asked for in the grid's name, since a column is a
// collection item, not a component, and cannot receive it.
void TColumnEh::SetPopupMenu(TPopupMenu* Value) {
  FPopupMenu = TObjectRef(Value);
  if (TCustomDBGridEh* g = OwnerGrid(); g != nullptr && Value != nullptr) Value->FreeNotification(g);
}

TImeMode TColumnEh::ImeMode() const {
  if (FExplicit.Contains(cvImeMode)) return FImeMode;
  TCustomDBGridEh* g = OwnerGrid();
  return g != nullptr ? g->ImeMode() : FImeMode;
}

// Unlike StoreMarked, this does not mark a value equal to the followed one, so the column goes on
// following the grid. Once marked, each later value is kept. SetImeName and SetLookupDisplayFields
// use the same rule.
void TColumnEh::SetImeMode(TImeMode Value) {
  if (FExplicit.Contains(cvImeMode) || Value != ImeMode()) {
    FImeMode = Value;
    FExplicit.Include(cvImeMode);
  }
  Changed(false);
}

String TColumnEh::ImeName() const {
  if (FExplicit.Contains(cvImeName)) return FImeName;
  TCustomDBGridEh* g = OwnerGrid();
  return g != nullptr ? g->ImeName() : FImeName;
}

void TColumnEh::SetImeName(const String& Value) {
  if (FExplicit.Contains(cvImeName) || Value != ImeName()) {
    FImeName = Value;
    FExplicit.Include(cvImeName);
  }
  Changed(false);
}

String TColumnEh::LookupDisplayFields() {
  if (FExplicit.Contains(cvLookupDisplayFields)) return FLookupDisplayFields;
  TField* f = BoundField();
  return f != nullptr ? f->LookupResultField() : String();
}

void TColumnEh::SetLookupDisplayFields(const String& Value) {
  if (FExplicit.Contains(cvLookupDisplayFields) || Value != LookupDisplayFields()) {
    FLookupDisplayFields = Value;
    FExplicit.Include(cvLookupDisplayFields);
  }
  // The drop-down list gets the fields even when the value was not marked. This creates the list
  // if it does not exist yet.
  LookupDropDownGrid()->SetListField(Value);
  Changed(false);
}

// Created on first use, without an owner; the column's pointer destroys it. The event accessors
// below return references into this list, so merely reading one of those events creates it.
TPopupDataGridEh* TColumnEh::LookupDropDownGrid() {
  if (!FLookupDropDownGrid) FLookupDropDownGrid = std::make_unique<TPopupDataGridEh>(nullptr);
  return FLookupDropDownGrid.get();
}

TCheckTitleEhBtnEvent& TColumnEh::OnDropDownBoxCheckButton() { return LookupDropDownGrid()->OnCheckButton; }
TDrawColumnEhCellEvent& TColumnEh::OnDropDownBoxDrawColumnCell() { return LookupDropDownGrid()->OnDrawColumnCell; }
TGetCellEhParamsEvent& TColumnEh::OnDropDownBoxGetCellParams() { return LookupDropDownGrid()->OnGetCellParams; }
TNotifyEvent& TColumnEh::OnDropDownBoxSortMarkingChanged() { return LookupDropDownGrid()->OnSortMarkingChanged; }
TTitleEhClickEvent& TColumnEh::OnDropDownBoxTitleBtnClick() { return LookupDropDownGrid()->OnTitleBtnClick; }

// Second half of construction. It settles whether the column is persistent, then builds the font,
// title, footers, edit buttons and filter. The grid's layout is locked throughout, so it is not
// laid out with a half-built column.
void TColumnEh::AfterConstruction() {
  auto* columns = dynamic_cast<TDBGridColumnsEh*>(FPendingColumns);
  TCustomDBGridEh* g = columns != nullptr ? columns->Grid() : nullptr;
  FPendingColumns = nullptr;
  if (g != nullptr) g->BeginUpdateLayout();
  auto done = ScopeExit([g] { if (g != nullptr) g->EndUpdateLayout(); });
  if (columns != nullptr) {
    // FAddingDefault is up only while AddDefaultColumn runs, so a column created in any other way
    // counts as persistent.
    FPersistent = !columns->FAddingDefault;
    // The first persistent column ends the default collection: the columns the grid made
    // from the fields go, so that the next layout does not rebuild them over this one.
    if (FPersistent && columns->Count() > 0 && !columns->IsCustomized()) {
      // The sort list points to the columns that Clear() is about to destroy, so it is emptied
      // first.
      if (g != nullptr) g->SortMarkedColumns()->Clear();
      columns->Clear();
    }
  }
  TCollectionItem::AfterConstruction();
  // The default is copied in before the handler is attached, or the new column would start with
  // its font marked as set.
  if (TFont* def = DefaultFont(); def != nullptr && def != FFont.get()) FFont->Assign(def);
  FFont->SetOnChange([this](TObject*) { FontChanged(); });
  FTitle.reset(NewTitle());
  FFooter.reset(NewFooter());
  FFooters.reset(NewFooters());
  FEditButtons.reset(NewEditButtons());
  FEditButtons->OnUpdateNotify = [this](TCollectionItem*) { Changed(false); };
  FDropDownSpecRow->OnChanged = [this](TObject* Sender) { SpecRowChanged(Sender); };
  // The starting share for auto-fit. Width() uses the font and the bound field, so it is taken
  // after the font is in place.
  FAutoFitWidth = Width();
  FSTFilter.reset(NewSTFilter());
}

TColumnEh::~TColumnEh() {
  // The grid's lists hold plain pointers to columns and would be left pointing to a destroyed one.
  if (TCustomDBGridEh* g = OwnerGrid()) {
    g->SortMarkedColumns()->Remove(this);
    g->VisibleColumns()->Remove(this);
    g->Selection()->Columns()->Remove(this);
  }
  // Footers and title are destroyed here, while the column is still whole: a footer's destructor
  // goes through the column to the grid.
  FSTFilter.reset();
  FFooters.reset();
  FFooter.reset();
  FTitle.reset();
}

// The grid is looked up through the collection each time and is null for a column outside a grid's
// collection. Callers must test for that.
TCustomDBGridEh* TColumnEh::OwnerGrid() const {
  auto* columns = dynamic_cast<TDBGridColumnsEh*>(Collection());
  return columns != nullptr ? columns->Grid() : nullptr;
}

String TColumnEh::DisplayName() {
  return FFieldName.empty() ? TCollectionItem::DisplayName() : FFieldName;
}

// Common path of most setters. Equal says that the member already holds Value, which alone is not
// enough to skip: an unmarked member may hold an old value while the getter follows a default.
// Only marked and equal together mean nothing to do; otherwise the value is stored, marked and
// reported.
void TColumnEh::StoreMarked(TColumnEhValue Mark, bool Equal, const std::function<void()>& Store) {
  if (FExplicit.Contains(Mark) && Equal) return;
  Store();
  FExplicit.Include(Mark);
  Changed(false);
}

// Tells whether a set value is worth writing to the form. An unmarked value is not; a marked one
// is compared with what the getter would return without the mark. A column set to clRed in a
// clWindow grid is stored, one set to clWindow is not, and it follows the grid again once read
// back.
bool TColumnEh::StoresMarked(TColumnEhValue Mark) {
  if (!FExplicit.Contains(Mark)) return false;
  // The unmarked value is read with the mark taken away for the moment.
  auto differs = [this, Mark](auto Read) {
    const auto own = Read();
    FExplicit.Exclude(Mark);
    // The guard puts the mark back after the second reading, even if that reading throws. Without
    // it, asking the question would lose the setting.
    auto restore = ScopeExit([this, Mark] { FExplicit.Include(Mark); });
    return !(own == Read());
  };
  switch (Mark) {
    case cvColor: return differs([this] { return Color(); });
    case cvWidth: return differs([this] { return Width(); });
    case cvAlignment: return differs([this] { return Alignment(); });
    case cvReadOnly: return differs([this] { return ReadOnly(); });
    case cvTitleColor: return differs([this] { return FTitle->Color(); });
    case cvTitleCaption: return differs([this] { return FTitle->Caption(); });
    case cvTitleAlignment: return differs([this] { return FTitle->Alignment(); });
    case cvTitleButton: return differs([this] { return FTitle->TitleButton(); });
    case cvTitleEndEllipsis: return differs([this] { return FTitle->EndEllipsis(); });
    case cvTitleToolTips: return differs([this] { return FTitle->ToolTips(); });
    case cvTitleOrientation: return differs([this] { return FTitle->Orientation(); });
    case cvImeMode: return differs([this] { return ImeMode(); });
    case cvImeName: return differs([this] { return ImeName(); });
    case cvWordWrap: return differs([this] { return WordWrap(); });
    case cvLookupDisplayFields: return differs([this] { return LookupDisplayFields(); });
    case cvAlwaysShowEditButton: return differs([this] { return AlwaysShowEditButton(); });
    case cvEndEllipsis: return differs([this] { return EndEllipsis(); });
    case cvAutoDropDown: return differs([this] { return AutoDropDown(); });
    case cvDblClickNextVal: return differs([this] { return DblClickNextVal(); });
    case cvToolTips: return differs([this] { return ToolTips(); });
    case cvDropDownSizing: return differs([this] { return DropDownSizing(); });
    case cvDropDownShowTitles: return differs([this] { return DropDownShowTitles(); });
    case cvLayout: return differs([this] { return Layout(); });
    case cvHighlightRequired: return differs([this] { return HighlightRequired(); });
    // A marked font and a marked check-box choice are stored as they are.
    case cvFont:
    case cvTitleFont:
    case cvCheckboxes: return true;
  }
  return true;
}

// Without a grid this is the column's own font, so callers compare the pointers first to avoid
// assigning a font to itself.
TFont* TColumnEh::DefaultFont() const {
  TCustomDBGridEh* g = OwnerGrid();
  return g != nullptr ? g->Font() : FFont.get();
}

void TColumnEh::RefreshDefaultFont() {
  if (FExplicit.Contains(cvFont)) return;
  TFont* def = DefaultFont();
  if (def != FFont.get() && !SameFontDesign(*def, *FFont)) CopyFontQuietly(FFont.get(), def, FInFontCopy);
}

TFont* TColumnEh::Font() {
  RefreshDefaultFont();
  return FFont.get();
}

void TColumnEh::SetFont(TFont* Value) {
  FFont->Assign(Value);
  // Marked here as well, so the mark does not depend on the assignment raising a change event.
  FExplicit.Include(cvFont);
  Changed(false);
}

void TColumnEh::FontChanged() {
  if (FInFontCopy) return;
  FExplicit.Include(cvFont);
  // A title outside a grid follows the column's font. FTitle is still null if the font changes
  // during AfterConstruction, because the handler is attached before the title is made.
  if (FTitle) FTitle->RefreshDefaultFont();
  Changed(false);
}

// Binds the field on first need and keeps it. Until a field is found each call tries again, so a
// column may be named before its data set is ready. The result can be null, and callers must test
// it.
TField* TColumnEh::BoundField() {
  if (FField == nullptr && !FFieldName.empty()) {
    TCustomDBGridEh* g = OwnerGrid();
    if (g != nullptr && g->HasDataSet()) {
      TDataSet* d = g->DataSource()->DataSet();
      // Default field objects exist only while the data set is open, whereas fields defined at
      // design time can be bound while it is closed.
      if (d->Active() || !d->DefaultFields()) {
        FField = d->FindField(FFieldName);
        if (FField != nullptr) {
          // Takes over the field's own spelling of the name, since FindField does not mind upper
          // and lower case.
          FFieldName = FField->FieldName();
          // The grid asks to be told when the field is destroyed, since FField is a plain pointer.
          FField->FreeNotification(g);
          SyncFooterAggregates();
        }
      }
    }
  }
  return FField;
}

// While the form is being read the field is not looked up, because the data set may not be
// complete yet; BoundField() finds it later. The auto-fit width is taken again at the end because
// the default width depends on the field.
void TColumnEh::SetFieldName(const String& Value) {
  TCustomDBGridEh* g = OwnerGrid();
  TField* found = nullptr;
  if (g != nullptr && !g->ComponentState().Contains(csLoading) && g->HasDataSet() && !Value.empty())
    found = g->DataSource()->DataSet()->FindField(Value);
  FFieldName = Value;
  SetField(found);
  FAutoFitWidth = Width();
}

// Changes the binding and the things that hang on it: name, aggregates and, for a default column,
// the auto-fit width. A default column that loses its field also loses its name and settings,
// while a persistent one keeps them and can be bound again by name.
void TColumnEh::SetField(TField* Value) {
  if (Value == FField) return;
  FField = Value;
  if (Value != nullptr) {
    FFieldName = Value->FieldName();
    if (TCustomDBGridEh* g = OwnerGrid()) Value->FreeNotification(g);
  } else if (IsDefaultColumn()) {
    FFieldName.clear();
    RestoreDefaults();
    FAutoFitWidth = Width();
  }
  if (IsDefaultColumn() && Value != nullptr) FAutoFitWidth = Width();
  SyncFooterAggregates();
  Changed(false);
}

// Either part may still be missing, because a field can be bound while AfterConstruction is
// creating them.
void TColumnEh::SyncFooterAggregates() {
  if (FFooter) FFooter->SyncAggregate();
  if (FFooters)
    for (int i = 0; i < FFooters->Count(); ++i) FFooters->Items(i)->SyncAggregate();
}

// A row without an entry in the Footers list gets the single footer. With two entries, rows 0 and
// 1 use the list and row 2 falls back. A column with an empty list thus shows the same footer in
// each row.
TColumnFooterEh* TColumnEh::FooterAt(int Row) const {
  if (Row >= 0 && Row < FFooters->Count()) return FFooters->Items(Row);
  return FFooter.get();
}

TAlignment TColumnEh::Alignment() {
  if (FExplicit.Contains(cvAlignment)) return FAlignment;
  TField* f = BoundField();
  return f != nullptr ? f->Alignment() : taLeftJustify;
}

// For a default column on live data the field is changed instead, and the getter follows the
// field. The column itself gets no mark. SetReadOnly works alike.
void TColumnEh::SetAlignment(TAlignment Value) {
  TCustomDBGridEh* g = OwnerGrid();
  if (IsDefaultColumn() && g != nullptr && g->DataLink()->Active() && BoundField() != nullptr) {
    BoundField()->SetAlignment(Value);
    return;
  }
  StoreMarked(cvAlignment, FAlignment == Value, [&] { FAlignment = Value; });
}

// A mark overrides both grid and field, so a column marked as not read-only answers false even in
// a read-only grid. CanModify therefore asks the grid separately.
bool TColumnEh::ReadOnly() {
  if (FExplicit.Contains(cvReadOnly)) return FReadOnly;
  TCustomDBGridEh* g = OwnerGrid();
  TField* f = BoundField();
  return (g != nullptr && g->ReadOnly()) || (f != nullptr && f->ReadOnly());
}

void TColumnEh::SetReadOnly(bool Value) {
  TCustomDBGridEh* g = OwnerGrid();
  if (IsDefaultColumn() && g != nullptr && g->DataLink()->Active() && BoundField() != nullptr) {
    BoundField()->SetReadOnly(Value);
    return;
  }
  StoreMarked(cvReadOnly, FReadOnly == Value, [&] { FReadOnly = Value; });
}

TColor TColumnEh::Color() const {
  if (FExplicit.Contains(cvColor)) return FColor;
  TCustomDBGridEh* g = OwnerGrid();
  return g != nullptr ? g->Color() : clWindow;
}

void TColumnEh::SetColor(TColor Value) { StoreMarked(cvColor, FColor == Value, [&] { FColor = Value; }); }

// Unmarked, a Boolean field gets check boxes and other fields do not.
bool TColumnEh::Checkboxes() {
  if (FExplicit.Contains(cvCheckboxes)) return FCheckboxes;
  TField* f = BoundField();
  return f != nullptr && f->DataType() == ftBoolean;
}

void TColumnEh::SetCheckboxes(bool Value) {
  StoreMarked(cvCheckboxes, FCheckboxes == Value, [&] { FCheckboxes = Value; });
}

// Writes out only the getter. The setters follow by hand, because some of them notify the grid and
// others do not.
#define TRAVEL_DEFAULTED_BOOL(Getter, Setter, Member, Mark, Default)          \
  bool TColumnEh::Getter() const {                                            \
    if (FExplicit.Contains(Mark)) return Member;                              \
    TCustomDBGridEh* g = OwnerGrid();                                         \
    return g != nullptr && g->ColumnDefValues()->Default();                   \
  }

TRAVEL_DEFAULTED_BOOL(AlwaysShowEditButton, SetAlwaysShowEditButton, FAlwaysShowEditButton, cvAlwaysShowEditButton,
                      AlwaysShowEditButton)
TRAVEL_DEFAULTED_BOOL(AutoDropDown, SetAutoDropDown, FAutoDropDown, cvAutoDropDown, AutoDropDown)
TRAVEL_DEFAULTED_BOOL(DblClickNextVal, SetDblClickNextVal, FDblClickNextVal, cvDblClickNextVal, DblClickNextVal)
TRAVEL_DEFAULTED_BOOL(DropDownShowTitles, SetDropDownShowTitles, FDropDownShowTitles, cvDropDownShowTitles,
                      DropDownShowTitles)
TRAVEL_DEFAULTED_BOOL(DropDownSizing, SetDropDownSizing, FDropDownSizing, cvDropDownSizing, DropDownSizing)
TRAVEL_DEFAULTED_BOOL(EndEllipsis, SetEndEllipsis, FEndEllipsis, cvEndEllipsis, EndEllipsis)
TRAVEL_DEFAULTED_BOOL(HighlightRequired, SetHighlightRequired, FHighlightRequired, cvHighlightRequired,
                      HighlightRequired)
TRAVEL_DEFAULTED_BOOL(ToolTips, SetToolTips, FToolTips, cvToolTips, ToolTips)
#undef TRAVEL_DEFAULTED_BOOL

// Properties whose change needs no notification.
void TColumnEh::SetAutoDropDown(bool Value) {
  if (FExplicit.Contains(cvAutoDropDown) && FAutoDropDown == Value) return;
  FAutoDropDown = Value;
  FExplicit.Include(cvAutoDropDown);
}
void TColumnEh::SetDblClickNextVal(bool Value) {
  if (FExplicit.Contains(cvDblClickNextVal) && FDblClickNextVal == Value) return;
  FDblClickNextVal = Value;
  FExplicit.Include(cvDblClickNextVal);
}
void TColumnEh::SetToolTips(bool Value) {
  if (FExplicit.Contains(cvToolTips) && FToolTips == Value) return;
  FToolTips = Value;
  FExplicit.Include(cvToolTips);
}
void TColumnEh::SetDropDownSizing(bool Value) {
  if (FExplicit.Contains(cvDropDownSizing) && FDropDownSizing == Value) return;
  FDropDownSizing = Value;
  FExplicit.Include(cvDropDownSizing);
}
void TColumnEh::SetDropDownShowTitles(bool Value) {
  if (FExplicit.Contains(cvDropDownShowTitles) && FDropDownShowTitles == Value) return;
  FDropDownShowTitles = Value;
  FExplicit.Include(cvDropDownShowTitles);
}
// Properties whose change repaints.
void TColumnEh::SetAlwaysShowEditButton(bool Value) {
  StoreMarked(cvAlwaysShowEditButton, FAlwaysShowEditButton == Value, [&] { FAlwaysShowEditButton = Value; });
}
void TColumnEh::SetEndEllipsis(bool Value) {
  StoreMarked(cvEndEllipsis, FEndEllipsis == Value, [&] { FEndEllipsis = Value; });
}
void TColumnEh::SetHighlightRequired(bool Value) {
  StoreMarked(cvHighlightRequired, FHighlightRequired == Value, [&] { FHighlightRequired = Value; });
}

TTextLayout TColumnEh::Layout() const {
  if (FExplicit.Contains(cvLayout)) return FLayout;
  TCustomDBGridEh* g = OwnerGrid();
  return g != nullptr ? g->ColumnDefValues()->Layout() : tlTop;
}

void TColumnEh::SetLayout(TTextLayout Value) { StoreMarked(cvLayout, FLayout == Value, [&] { FLayout = Value; }); }

// Unmarked, text and memo fields wrap and other fields do not; without a grid or a field there is
// no wrapping.
bool TColumnEh::WordWrap() {
  if (FExplicit.Contains(cvWordWrap)) return FWordWrap;
  TField* f = BoundField();
  if (OwnerGrid() == nullptr || f == nullptr) return false;
  const TFieldType t = f->DataType();
  return t == ftString || t == ftMemo || t == ftFmtMemo || t == ftWideString;
}

// While the form is read the value is marked even if it equals the present default, since that
// default depends on a field which may be bound only later.
void TColumnEh::SetWordWrap(bool Value) {
  TCustomDBGridEh* g = OwnerGrid();
  if (FExplicit.Contains(cvWordWrap) || Value != WordWrap() ||
      (g != nullptr && g->ComponentState().Contains(csLoading))) {
    FWordWrap = Value;
    FExplicit.Include(cvWordWrap);
  }
  Changed(false);
}

// The width of "0" in the column's font, times the field's display width in characters, plus 4
// pixels. With a zero 7 wide and 10 characters that is 74. Without a field the grid's default
// applies, and without a grid 64.
int TColumnEh::DefaultWidth() {
  TCustomDBGridEh* g = OwnerGrid();
  if (g == nullptr) return 64;
  TField* f = BoundField();
  if (f == nullptr) return g->DefaultColWidth();
  TMeasureCanvas canvas(g);
  canvas->Font()->Assign(Font());
  const int zero = canvas->TextWidth("0");
  return zero * f->DisplayWidth() + 4;
}

int TColumnEh::Width() {
  if (FExplicit.Contains(cvWidth)) return FWidth;
  return DefaultWidth();
}

// A limit of 0 or less means no limit. The upper limit is tested first.
int TColumnEh::ClampWidth(int W) const {
  if (FMaxWidth > 0 && W > FMaxWidth) return FMaxWidth;
  if (FMinWidth > 0 && W < FMinWidth) return FMinWidth;
  return W;
}

void TColumnEh::SetWidth(int Value) {
  // -1 stands for no width (a hidden column's raw width): nothing changes, the field's
  // width neither.
  if (Value == -1) return;
  TCustomDBGridEh* g = OwnerGrid();
  // A default column passes the new width on to its field when the grid allows it, so that the
  // width outlives the column object.
  if (IsDefaultColumn() && g != nullptr && g->HandleAllocated() && BoundField() != nullptr &&
      g->UpdateFieldDisplayWidth()) {
    // The field counts characters: the width with half an average character added, in
    // widths of "0".
    TMeasureCanvas canvas(g);
    canvas->Font()->Assign(Font());
    // At least 1, because the width is divided by it below.
    const int zero = std::max(1, canvas->TextWidth("0"));  // also selects the font
    const TTextMetric tm = canvas->Handle()->TextMetrics();
    // The reverse of DefaultWidth. With a zero 7 wide, an average character of 6 and no overhang,
    // 74 pixels give (74 + 3 - 0 - 3) / 7 = 10 characters. A width of 80 gives 11, for which
    // DefaultWidth returns 81.
    BoundField()->SetDisplayWidth((Value + tm.tmAveCharWidth / 2 - tm.tmOverhang - 3) / zero);
    // During a layout started by the data link an unmarked column stops here and goes on following
    // the field, even if rounding to characters moved its width a little.
    if (g->InDataLinkLayout() && !FExplicit.Contains(cvWidth)) {
      Changed(false);
      return;
    }
  }
  // A width equal to the default is not marked. In the example above 80 differs from 81, so the
  // exact width is kept in the column. The limits apply to the stored width.
  if (FExplicit.Contains(cvWidth) || Value != DefaultWidth()) {
    FWidth = Value;
    FExplicit.Include(cvWidth);
    if (FMaxWidth > 0 && FWidth > FMaxWidth) FWidth = FMaxWidth;
    if (FMinWidth > 0 && FWidth < FMinWidth) FWidth = FMinWidth;
  }
  Changed(false);
}

// The limit is stored first, so SetWidth already works with it. Raising or removing the limit does
// not bring back an earlier width.
void TColumnEh::SetMaxWidth(int Value) {
  FMaxWidth = Value;
  if (Value > 0 && Width() > Value) SetWidth(Value);
}

void TColumnEh::SetMinWidth(int Value) {
  FMinWidth = Value;
  if (Value > 0 && Width() < Value) SetWidth(Value);
}

// When the grid fits its columns at run time, the column goes back to its unscaled auto-fit width
// and the fitting starts from there. This is left out while loading and in the designer.
void TColumnEh::SetAutoFitColWidth(bool Value) {
  FAutoFitColWidth = Value;
  TCustomDBGridEh* g = OwnerGrid();
  if (g != nullptr && g->AutoFitColWidths() && !g->ComponentState().Contains(csLoading) &&
      !g->ComponentState().Contains(csDesigning))
    SetWidth(FAutoFitWidth);
  Changed(false);
}

void TColumnEh::SetButtonStyle(TColumnButtonStyleEh Value) {
  if (Value == FButtonStyle) return;
  FButtonStyle = Value;
  Changed(false);
}
void TColumnEh::SetDropDownWidth(int Value) {
  if (Value == FDropDownWidth) return;
  FDropDownWidth = Value;
  Changed(false);
}
void TColumnEh::SetDisplayFormat(const String& Value) {
  if (Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  Changed(false);
}
void TColumnEh::SetEditMask(const String& Value) {
  if (Value == FEditMask) return;
  FEditMask = Value;
  Changed(false);
}
void TColumnEh::SetHideDuplicates(bool Value) {
  if (Value == FHideDuplicates) return;
  FHideDuplicates = Value;
  Changed(false);
}
void TColumnEh::SetShowImageAndText(bool Value) {
  if (Value == FShowImageAndText) return;
  FShowImageAndText = Value;
  Changed(false);
}
void TColumnEh::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  // True asks for an update of the whole collection, because the places of the other columns
  // change too.
  Changed(true);
}
void TColumnEh::SetNotInKeyListIndex(int Value) {
  if (Value == FNotInKeyListIndex) return;
  FNotInKeyListIndex = Value;
  if (TCustomDBGridEh* g = OwnerGrid()) g->Invalidate();
}

// Created on first reading. Code that only wants to know whether a list exists must look at
// FKeyList itself, as Assign does.
TStrings* TColumnEh::KeyList() {
  if (!FKeyList) FKeyList = std::make_unique<TStringList>();
  return FKeyList.get();
}

// Null drops the list; anything else is copied, so the caller keeps its own. SetPickList does the
// same without the repaint.
void TColumnEh::SetKeyList(TStrings* Value) {
  if (Value == nullptr) FKeyList.reset();
  else KeyList()->Assign(Value);
  if (TCustomDBGridEh* g = OwnerGrid()) g->Invalidate();
}

TStrings* TColumnEh::PickList() {
  if (!FPickList) FPickList = std::make_unique<TStringList>();
  return FPickList.get();
}

void TColumnEh::SetPickList(TStrings* Value) {
  if (Value == nullptr) FPickList.reset();
  else PickList()->Assign(Value);
}

void TColumnEh::SetIndex(int Value) {
  // A default column follows its field: the field moves, and the columns are made again
  // in the fields' new order.
  TCustomDBGridEh* g = OwnerGrid();
  if (IsDefaultColumn() && g != nullptr && g->DataLink()->Active() && BoundField() != nullptr) {
    // Value counts grid columns while a field's index counts the data set's fields, so the field
    // now at that place supplies the index. If no field is there, the order stays as it is.
    if (TField* target = g->DataLink()->MappedField(Value)) {
      BoundField()->SetIndex(target->Index());
      g->RebuildLayout();
    }
    return;
  }
  TCollectionItem::SetIndex(Value);
}

// The marks must be gone before RefreshDefaultFont, which skips a marked font. The old font mark
// is remembered to ask for a full update only when the font had been set. Field name, events and
// width limits are not reset.
void TColumnEh::RestoreDefaults() {
  const bool fontWasMarked = FExplicit.Contains(cvFont);
  if (FTitle) FTitle->RestoreDefaults();
  FExplicit = TColumnEhValues();
  RefreshDefaultFont();
  FPickList.reset();
  FKeyList.reset();
  FButtonStyle = cbsAuto;
  Changed(fontWasMarked);
}

// Starts from the defaults and copies the source over them. Values under an m.Contains test stay
// followed when they were followed in the source. EndEllipsis, ToolTips and the drop-down switches
// are copied as they read and become marked, so the copy no longer follows the grid's defaults for
// them.
void TColumnEh::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TColumnEh*>(Source);
  if (s == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The many setters below each report a change. Holding the collection in update gathers these
  // into one, and the guard ends it if a setter throws.
  if (Collection() != nullptr) Collection()->BeginUpdate();
  auto done = ScopeExit([this] { if (Collection() != nullptr) Collection()->EndUpdate(); });
  RestoreDefaults();
  // The field comes before the values, because binding can reset a default column, and because
  // setters such as SetAlignment write to the field of a default column.
  SetFieldName(s->FieldName());
  const TColumnEhValues m = s->FExplicit;
  if (m.Contains(cvColor)) SetColor(s->Color());
  if (m.Contains(cvWidth)) SetWidth(s->Width());
  if (m.Contains(cvFont)) SetFont(s->Font());
  if (m.Contains(cvImeMode)) SetImeMode(s->ImeMode());
  if (m.Contains(cvImeName)) SetImeName(s->ImeName());
  if (m.Contains(cvAlignment)) SetAlignment(s->Alignment());
  if (m.Contains(cvReadOnly)) SetReadOnly(s->ReadOnly());
  FTitle->Assign(s->Title());
  FMRUList->Assign(s->MRUList());
  FDropDownRows = s->FDropDownRows;
  SetButtonStyle(s->FButtonStyle);
  // The raw pointer is passed, not PickList(), which would create an empty list in the source. A
  // missing list thus stays missing in the copy; the key list is treated alike.
  SetPickList(s->FPickList.get());
  SetPopupMenu(s->PopupMenu());
  FAutoFitWidth = s->FAutoFitWidth;
  FAutoFitColWidth = s->FAutoFitColWidth;
  SetEndEllipsis(s->EndEllipsis());
  SetDropDownWidth(s->FDropDownWidth);
  if (m.Contains(cvLookupDisplayFields)) SetLookupDisplayFields(s->LookupDisplayFields());
  SetAutoDropDown(s->AutoDropDown());
  SetAlwaysShowEditButton(s->AlwaysShowEditButton());
  SetWordWrap(s->WordWrap());
  FFooter->Assign(s->Footer());
  SetKeyList(s->FKeyList.get());
  if (m.Contains(cvCheckboxes)) SetCheckboxes(s->Checkboxes());
  FIncrement = s->FIncrement;
  SetToolTips(s->ToolTips());
  FFooters->Assign(s->Footers());
  FTag = s->FTag;
  SetVisible(s->FVisible);
  FNotInKeyListIndex = s->FNotInKeyListIndex;
  FMinWidth = s->FMinWidth;
  FMaxWidth = s->FMaxWidth;
  SetDblClickNextVal(s->DblClickNextVal());
  SetDropDownSizing(s->DropDownSizing());
  SetDropDownShowTitles(s->DropDownShowTitles());
  OnGetCellParams = s->OnGetCellParams;
  OnNotInList = s->OnNotInList;
  OnUpdateData = s->OnUpdateData;
  OnEditButtonClick = s->OnEditButtonClick;
  OnEditButtonDown = s->OnEditButtonDown;
  FEditButtons->Assign(s->EditButtons());
  FDropDownBox->Assign(s->DropDownBox());
  SetDisplayFormat(s->FDisplayFormat);
  SetEditMask(s->FEditMask);
  SetShowImageAndText(s->FShowImageAndText);
  SetImageList(s->ImageList());
}

void TColumnEh::FireGetCellParams(bool EditMode, TColCellParamsEh& Params) {
  if (OnGetCellParams) OnGetCellParams(this, EditMode, Params);
}

// Tells whether the cell may be changed, and with TryEdit also puts a browsing data set into edit
// state. With false it has no such effect, which suits a mere question. aoUpdateEh matters only
// for starting an edit, so a record already being edited or inserted passes without it.
bool TColumnEh::CanModify(bool TryEdit) {
  TCustomDBGridEh* g = OwnerGrid();
  TField* f = BoundField();
  if (g == nullptr || f == nullptr || ReadOnly() || g->ReadOnly() || !g->DataLink()->Active()) return false;
  TDataSet* d = g->DataSource()->DataSet();
  if (!d->CanModify()) return false;
  // A lookup field is changed through its key fields, so they are asked instead of the field
  // itself.
  if (f->FieldKind() == fkLookup) {
    if (!TLookupKeyEh::OfRecord(f).Modifiable()) return false;
  } else if (!f->CanModify()) {
    return false;
  }
  if (TryEdit && d->State() == dsBrowse) {
    if (!g->AllowedOperations().Contains(aoUpdateEh)) return false;
    g->DataLink()->Edit();
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// TDBGridColumnsEh

TDBGridColumnsEh::TDBGridColumnsEh(TCustomDBGridEh* Grid, TClass ColumnClass) : TCollection(ColumnClass), FGrid(Grid) {}

TPersistent* TDBGridColumnsEh::GetOwner() { return FGrid; }

void TDBGridColumnsEh::ClearValueLists() {
  for (int i = 0; i < Count(); ++i) ColumnAt(i)->SetFilterValueList(nullptr);
}

// The flag must be up while the column is made: AfterConstruction reads it and would otherwise
// take the column for a persistent one and clear the default columns added before it. The guard
// lowers it on an exception too.
TColumnEh* TDBGridColumnsEh::AddDefaultColumn() {
  TFlagGuard adding(FAddingDefault, true);
  TColumnEh* c = Add();
  c->SetPersistent(false);
  return c;
}

// Carries column changes to the grid. With an item only that column is adjusted; without one the
// sort list and the layout are rebuilt. Nothing happens while the grid is loading or being
// destroyed.
void TDBGridColumnsEh::Update(TCollectionItem* Item) {
  TCustomDBGridEh* g = FGrid;
  if (g == nullptr || g->ComponentState().Contains(csLoading) || g->ComponentState().Contains(csDestroying)) return;
  if (auto* c = dynamic_cast<TColumnEh*>(Item)) {
    g->InvalidateColumn(c);
    const int raw = g->DataToRawColumn(c->Index());
    // The column may be newer than the grid's last layout, in which case the grid has no raw
    // column for it yet.
    if (raw < g->ColCount()) {
      if (!g->AutoFitColWidths() || g->ComponentState().Contains(csDesigning)) {
        if (g->ColWidths(raw) == c->Width()) {
          // The width is unchanged, but a title in multi-title mode may need a different layout,
          // so it is laid out again.
          if (g->UseMultiTitle()) g->RebuildLayout();
        } else {
          // A hidden column gets the raw width -1 when column lines are on and 0 when they are
          // off. SetWidth knows -1 as no width and ignores it.
          g->SetColWidths(raw, c->Visible() ? c->Width() : (g->Options().Contains(dgoColLines) ? -1 : 0));
        }
      } else if (g->ColWidths(raw) != -1 && g->ColWidths(raw) != 0) {
        // In auto-fit mode the shown widths are scaled, so the new width is converted back and the
        // next column pays for the change. With an auto-fit width of 100 shown as 80 and a new
        // width of 120, this column gets 100 * 120 / 80 = 150, and a neighbour of 100 drops to 50.
        // The neighbour does not go below 0.
        const int old = c->AutoFitWidth();
        const int scaled = MulDiv(c->AutoFitWidth(), c->Width(), g->ColWidths(raw));
        c->SetAutoFitWidth(scaled);
        if (c->Index() < Count() - 1) {
          TColumnEh* next = ColumnAt(c->Index() + 1);
          next->SetAutoFitWidth(std::max(0, next->AutoFitWidth() + old - scaled));
        }
        g->RebuildLayout();
      }
    }
  } else {
    g->RebuildSortList();
    g->RebuildLayout();
  }
  if (Count() > 0) {
    const int sel = g->SelectedIndex();
    // A selected column that has been hidden passes the selection to the first visible one. If
    // none is visible, the selection stays where it is.
    if (sel >= 0 && sel < Count() && !ColumnAt(sel)->Visible()) {
      for (int i = 0; i < Count(); ++i)
        if (ColumnAt(i)->Visible()) {
          g->SelectDataColumn(i);
          break;
        }
    }
  }
  // While the layout is locked the cell positions are not final, so the editor is left alone.
  if (g->LayoutLockCount() == 0) g->RefreshEditor();
}

// ---------------------------------------------------------------------------------------
// Column defaults

TColumnDefValuesEh::TColumnDefValuesEh(TCustomDBGridEh* Grid)
    : FGrid(Grid), FTitle(std::make_unique<TColumnTitleDefValuesEh>(Grid)),
      FFooter(std::make_unique<TColumnFooterDefValuesEh>()) {}

TColumnDefValuesEh::~TColumnDefValuesEh() = default;

void TColumnDefValuesEh::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TColumnDefValuesEh*>(Source)) {
    FTitle->Assign(s->FTitle.get());
    SetAlwaysShowEditButton(s->FAlwaysShowEditButton);
    SetEndEllipsis(s->FEndEllipsis);
    FAutoDropDown = s->FAutoDropDown;
    FDblClickNextVal = s->FDblClickNextVal;
    FToolTips = s->FToolTips;
    FDropDownSizing = s->FDropDownSizing;
    FDropDownShowTitles = s->FDropDownShowTitles;
    return;
  }
  TPersistent::Assign(Source);
}

// Columns without a mark read this value when they are painted, so a repaint is enough and no
// column needs to be told.
void TColumnDefValuesEh::SetAlwaysShowEditButton(bool Value) {
  FAlwaysShowEditButton = Value;
  if (FGrid) FGrid->Invalidate();
}
void TColumnDefValuesEh::SetEndEllipsis(bool Value) {
  FEndEllipsis = Value;
  if (FGrid) FGrid->Invalidate();
}
void TColumnDefValuesEh::SetHighlightRequired(bool Value) {
  FHighlightRequired = Value;
  if (FGrid) FGrid->Invalidate();
}
void TColumnDefValuesEh::SetLayout(TTextLayout Value) {
  FLayout = Value;
  if (FGrid) FGrid->Invalidate();
}

// Unmarked, titles are centred in multi-title mode and left-aligned otherwise, so switching the
// mode changes them without a setter call.
TAlignment TColumnTitleDefValuesEh::Alignment() const {
  if (FAlignmentMarked) return FAlignment;
  return FGrid != nullptr && FGrid->UseMultiTitle() ? taCenter : taLeftJustify;
}

void TColumnTitleDefValuesEh::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  FAlignmentMarked = true;
  if (FGrid) FGrid->RebuildLayout();
}

// Compares with the same mode-dependent default as Alignment(). A marked taCenter is written in a
// plain grid but not in a multi-title one.
bool TColumnTitleDefValuesEh::AlignmentStored() const {
  return FAlignmentMarked && FAlignment != (FGrid != nullptr && FGrid->UseMultiTitle() ? taCenter : taLeftJustify);
}

bool TColumnTitleDefValuesEh::ColorStored() const {
  return FColorMarked && FColor != (FGrid != nullptr ? FGrid->FixedColor() : clBtnFace);
}

TColor TColumnTitleDefValuesEh::Color() const {
  if (FColorMarked) return FColor;
  return FGrid != nullptr ? FGrid->FixedColor() : clBtnFace;
}

void TColumnTitleDefValuesEh::SetColor(TColor Value) {
  FColor = Value;
  FColorMarked = true;
  if (FGrid) FGrid->Invalidate();
}

void TColumnTitleDefValuesEh::SetEndEllipsis(bool Value) {
  FEndEllipsis = Value;
  if (FGrid) FGrid->Invalidate();
}

// Asks for a new layout instead of a repaint, because the direction of the text changes the room a
// title needs.
void TColumnTitleDefValuesEh::SetOrientation(TTextOrientationEh Value) {
  FOrientation = Value;
  if (FGrid) FGrid->RebuildLayout();
}

void TColumnTitleDefValuesEh::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TColumnTitleDefValuesEh*>(Source)) {
    if (FAlignmentMarked) SetAlignment(s->Alignment());
    if (FColorMarked) SetColor(s->Color());
    SetEndEllipsis(s->FEndEllipsis);
    FTitleButton = s->FTitleButton;
    FToolTips = s->FToolTips;
    SetOrientation(s->FOrientation);
    return;
  }
  TPersistent::Assign(Source);
}

void TColumnFooterDefValuesEh::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TColumnFooterDefValuesEh*>(Source)) {
    FToolTips = s->FToolTips;
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------------------
// Footer text

namespace {
// The footer's own format comes first, then the field's, then a plain form that suits the field
// type.
String FormatAggregate(TField* f, Currency value, const String& footerFormat) {
  const double v = value.ToDouble();
  switch (f->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: {
      if (!footerFormat.empty()) return FormatFloat(footerFormat, v);
      auto* n = dynamic_cast<TNumericField*>(f);
      if (n != nullptr && !n->DisplayFormat().empty()) return FormatFloat(n->DisplayFormat(), v);
      // Whole-number fields show whole totals, so an average of 2.6 appears as 3 unless a format
      // asks for decimals.
      return IntToStr(Round(v));
    }
    case ftFloat: case ftCurrency: {
      if (!footerFormat.empty()) return FormatFloat(footerFormat, v);
      auto* n = dynamic_cast<TFloatField*>(f);
      if (n != nullptr && !n->DisplayFormat().empty()) return FormatFloat(n->DisplayFormat(), v);
      // 15 significant digits are used when the field is not a TFloatField and so has no precision
      // to give.
      const int precision = n != nullptr ? n->Precision() : 15;
      if (n != nullptr && n->GetCurrency())
        return FloatToStrF(v, ffCurrency, precision, FormatSettings.CurrencyDecimals);
      return FloatToStrF(v, ffGeneral, precision, 0);
    }
    case ftBCD: case ftFMTBcd: {
      if (!footerFormat.empty()) return FormatFloat(footerFormat, v);
      auto* n = dynamic_cast<TBCDField*>(f);
      auto* nf = dynamic_cast<TNumericField*>(f);
      // The field's format is applied to the Currency value itself, without the detour through a
      // double.
      if (nf != nullptr && !nf->DisplayFormat().empty()) return FormatCurr(nf->DisplayFormat(), value);
      if (n != nullptr && n->GetCurrency()) return CurrToStrF(value, ffCurrency, FormatSettings.CurrencyDecimals);
      return CurrToStrF(value, ffGeneral, 0);
    }
    default:
      // Other field types have no number to total.
      return "0";
  }
}
}  // namespace

// Returns the text to paint for one footer cell; a column outside the range gives an empty text.
// Totals are not computed here but looked up in the grid's sum list, where SyncAggregate
// registered them.
String TCustomDBGridEh::FooterCellText(int DataCol, int Row) {
  if (DataCol < 0 || DataCol >= FColumns->Count()) return String();
  TColumnEh* column = FColumns->ColumnAt(DataCol);
  TColumnFooterEh* footer = column->FooterAt(Row);
  switch (footer->ValueType()) {
    case fvtNon:
      return String();
    case fvtSum:
    case fvtAvg: {
      String text = "0";
      if (!HasDataSet()) return text;
      TDataSet* d = DataSource()->DataSet();
      // The same fallback as in SyncAggregate, so that both mean the same field. The search below
      // then uses the field's own name.
      TField* f = d->FindField(footer->FieldName().empty() ? column->FieldName() : footer->FieldName());
      if (f == nullptr) return text;
      // Found by operation and field, not through the footer's own aggregate, so footers asking
      // for the same total show the same number. Until there is such an aggregate the cell shows
      // 0.
      TDBSum* s = FSumList->FindAggregate(footer->ValueType() == fvtSum ? goSum : goAvg, f->FieldName());
      if (s == nullptr) return text;
      return FormatAggregate(f, s->AggregateValue, footer->DisplayFormat());
    }
    case fvtCount: {
      // A count is registered without a field name, so it is looked up without one. A missing
      // aggregate shows as 0, in the footer's format if it has one.
      TDBSum* s = FSumList->FindAggregate(goCount, String());
      const double v = s != nullptr ? s->AggregateValue.ToDouble() : 0.0;
      return footer->DisplayFormat().empty() ? FloatToStr(v) : FormatFloat(footer->DisplayFormat(), v);
    }
    case fvtFieldValue: {
      // Here the footer must name its field: unlike sum and average, it does not fall back to the
      // column's. The value comes from the current record and so changes as the user moves.
      if (!HasDataSet() || !DataSource()->DataSet()->Active() || footer->FieldName().empty()) return String();
      // A name the data set does not have shows nothing: the footer is painted over and over,
      // and an error there would come back with every paint.
      TField* f = DataSource()->DataSet()->FindField(footer->FieldName());
      return f != nullptr ? TColumnEh::FormatFieldText(f, footer->DisplayFormat()) : String();
    }
    case fvtStaticText:
      return footer->Value();
  }
  return String();
}
