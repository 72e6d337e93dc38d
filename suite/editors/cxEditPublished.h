// The settings the text and mask editor kinds share in their published tables. Each kind's
// table adds the groups its own list names, so that a form or a repository read from a
// stream gets them back whatever kind of editor holds them.
#pragma once

#include "platform/rtl/Properties.h"
#include "platform/ui/ControlTypeInfo.h"
#include "platform/ui/PublishedControls.h"
#include "platform/gfx/Bitmap.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxMaskEdit.h"

// The type of OnEditing (Sender, var CanEdit), by its name for the scripts.
PTypeInfo TypeInfoTcxEditEditingEvent();

// The input method of a framed control is the one of the control it hosts, which is the
// window that takes the focus; the hosted control takes it again whenever it gets the focus.
inline void SetContainerImeMode(TcxContainer& O, TImeMode V) {
  O.SetImeMode(V);
  if (TWinControl* Inner = O.InnerControl()) Inner->SetImeMode(V);
}
inline void SetContainerImeName(TcxContainer& O, const String& V) {
  O.SetImeName(V);
  if (TWinControl* Inner = O.InnerControl()) Inner->SetImeName(V);
}
// Called by a hosted control as it takes the focus.
inline void TakeContainerIme(TWinControl& AInner, TcxContainer* AContainer) {
  if (AContainer == nullptr) return;
  AInner.SetImeName(AContainer->ImeName());
  AInner.SetImeMode(AContainer->ImeMode());
}

template <class C>
void PublishContainerIme(TPublisher<C>& P) {
  P.Property("ImeMode", &TWinControl::ImeMode, [](C& O, TImeMode V) { SetContainerImeMode(O, V); })
      .Default(imDontCare);
  P.Property("ImeName", &TWinControl::ImeName, [](C& O, const String& V) { SetContainerImeName(O, V); })
      .Type(TypeInfoTImeName());
}

template <class C>
void PublishOnEditing(TPublisher<C>& P) {
  P.Property("OnEditing", &TcxCustomEdit::OnEditing, &TcxCustomEdit::OnEditing).Type(TypeInfoTcxEditEditingEvent());
}

// OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp.
template <class C>
void PublishMouseEvents(TPublisher<C>& P) {
  P.Property("OnMouseDown", &TControl::OnMouseDown, &TControl::OnMouseDown).Type(TypeInfoTMouseEvent());
  P.Property("OnMouseEnter", &TControl::OnMouseEnter, &TControl::OnMouseEnter);
  P.Property("OnMouseLeave", &TControl::OnMouseLeave, &TControl::OnMouseLeave);
  P.Property("OnMouseMove", &TControl::OnMouseMove, &TControl::OnMouseMove).Type(TypeInfoTMouseMoveEvent());
  P.Property("OnMouseUp", &TControl::OnMouseUp, &TControl::OnMouseUp).Type(TypeInfoTMouseEvent());
}

// The usual control members an editor publishes in one run, from Enabled to ShowHint.
template <class C>
void PublishEditorControlRun(TPublisher<C>& P) {
  namespace pub = travel::ui::published;
  pub::Enabled(P);
  pub::Visible(P);
  pub::Anchors(P);
  pub::Constraints(P);
  pub::DragCursor(P);
  pub::DragKind(P);
  pub::DragMode(P);
  pub::ParentFont(P);
  pub::ParentShowHint(P);
  pub::PopupMenu(P);
  pub::ShowHint(P);
}

// The events every editor control publishes last, from OnDragDrop to OnStartDrag.
template <class C>
void PublishEditorTailEvents(TPublisher<C>& P) {
  namespace pub = travel::ui::published;
  pub::OnDragDropOver(P);
  PublishOnEditing(P);
  pub::OnEndDockDrag(P);
  pub::OnEnterExit(P);
  pub::OnKeys(P);
  PublishMouseEvents(P);
  pub::OnStartDock(P);
  pub::OnStartDrag(P);
}

// The members every text editor kind publishes after its Properties and its value
// (Text or Value): the beep on Enter, the input method, sizing, colour, style, focus order,
// the usual control members and events.
template <class C>
void PublishTextEditorControlMembers(TPublisher<C>& P) {
  namespace pub = travel::ui::published;
  P.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  PublishContainerIme(P);
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  pub::ParentColor(P, false);
  P.Property("Style", [](C& O) { return static_cast<TcxEditStyle*>(O.Style()); },
             [](C& O, TcxEditStyle* V) { O.SetStyle(V); });
  // TabStop (default true) is the container's, published before these.
  pub::TabOrder(P);
  PublishEditorControlRun(P);
  pub::OnClick(P);
  pub::OnContextPopup(P);
  pub::OnDblClick(P);
  PublishEditorTailEvents(P);
}

// ReadOnly, written only when assigned: unassigned it follows the bound data.
template <class T>
void PublishReadOnly(TPublisher<T>& P) {
  P.Property("ReadOnly", [](T& O) { return O.GetReadOnly(); }, [](T& O, bool V) { O.SetReadOnly(V); })
      .NoDefault()
      .Stored(&T::IsReadOnlyAssigned);
}

// Alignment, written only when assigned.
template <class T>
void PublishAlignment(TPublisher<T>& P) {
  P.Property("Alignment", [](T& O) { return O.Alignment(); }, [](T& O, TcxEditAlignment* V) { O.SetAlignment(V); })
      .Stored([](const T& O) { return O.StoredAlignment()->HasAssigned(); });
}

// UseLeftAlignmentOnEditing, written only when it differs from the kind's own choice.
template <class T>
void PublishUseLeftAlignmentOnEditing(TPublisher<T>& P) {
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .NoDefault()
      .Stored([](const T& O) {
        return O.UseLeftAlignmentOnEditing() != const_cast<T&>(O).DefaultUseLeftAlignmentOnEditing();
      });
}

// Alignment, AutoSelect, CharCase, HideSelection, MaxLength, OEMConvert, ReadOnly and
// UseLeftAlignmentOnEditing, each written only when it differs from what the editor would
// take by itself.
template <class T>
void PublishTextSettings(TPublisher<T>& P) {
  PublishAlignment(P);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("CharCase", &T::CharCase, [](T& O, TEditCharCase V) { O.SetCharCase(V); }).Default(ecNormal);
  P.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property("MaxLength", [](T& O) { return O.GetMaxLength(); }, [](T& O, int V) { O.SetMaxLength(V); })
      .NoDefault()
      .Stored([](const T& O) { return O.GetAssignedValues()->MaxLength; });
  P.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  PublishReadOnly(P);
  PublishUseLeftAlignmentOnEditing(P);
}

// The picture on the drop-down button, written only when there is one.
template <class C>
void PublishButtonGlyph(TPublisher<C>& P) {
  P.Property("ButtonGlyph", [](C& O) { return O.ButtonGlyph(); }, [](C& O, TBitmap* V) { O.SetButtonGlyph(V); })
      .Stored([](const C& O) { return const_cast<C&>(O).HasButtonGlyph(); });
}

// The mask: CaseInsensitive, IgnoreMaskBlank, MaskKind and EditMask. The kind comes first, so
// that a stream gives the mask to the kind it belongs to.
template <class T>
void PublishMaskSettings(TPublisher<T>& P) {
  P.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  P.Property("IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  P.Property("MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  P.Property("EditMask", [](T& O) { return O.StoredEditMask(); }, &T::SetEditMask);
}

// Everything a combo box kind publishes: the text and mask settings, the drop-down's and the
// list's.
template <class C>
void PublishComboBoxSettings(TPublisher<C>& P, bool AWithItems = true) {
  PublishTextSettings(P);
  PublishMaskSettings(P);
  P.Property("BeepOnError", &C::BeepOnError, &C::SetBeepOnError).Default(false);
  P.Property("ImmediatePost", &C::ImmediatePost, &C::SetImmediatePost).Default(false);
  P.Property("ImmediateUpdateText", &C::ImmediateUpdateText, &C::SetImmediateUpdateText).Default(false);
  P.Property("PopupAlignment", &C::PopupAlignment, &C::SetPopupAlignment).Default(taLeftJustify);
  P.Property("ValidateOnEnter", &C::ValidateOnEnter, &C::SetValidateOnEnter).Default(true);
  P.Property("OnValidate", &C::OnValidate);
  PublishButtonGlyph(P);
  P.Property("DropDownAutoWidth", &C::DropDownAutoWidth, &C::SetDropDownAutoWidth).Default(true);
  P.Property("DropDownListStyle", &C::DropDownListStyle, &C::SetDropDownListStyle).Default(lsEditList);
  P.Property("DropDownRows", &C::DropDownRows, &C::SetDropDownRows).Default(8);
  P.Property("DropDownSizeable", &C::DropDownSizeable, &C::SetDropDownSizeable).Default(false);
  P.Property("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth).Default(0);
  P.Property("ImmediateDropDown", &C::ImmediateDropDown, &C::SetImmediateDropDown).Default(true);
  P.Property("ItemHeight", &C::ItemHeight, &C::SetItemHeight).Default(0);
  // The remembered texts of a most-recently-used list are not settings.
  if (AWithItems) P.Property("Items", [](C& O) { return static_cast<TStrings*>(O.Items()); }, &C::SetLookupItems);
  P.Property("Revertable", &C::Revertable, &C::SetRevertable).Default(false);
  if (AWithItems) P.Property("Sorted", &C::Sorted, &C::SetSorted).Default(false);
  P.Property("OnChange", &C::OnChange);
  P.Property("OnCloseUp", &C::OnCloseUp);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged);
  P.Property("OnInitPopup", &C::OnInitPopup);
  P.Property("OnPopup", &C::OnPopup);
}
