#include "app/shell/NavList.h"

#include <algorithm>

#include "app/data/Notices.h"
#include "app/shell/BaseForms.h"
#include "app/shell/ListWindows.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/ActnList.h"

TRAVEL_IMPLEMENT_CLASS(TzrListboxNav, TListBox)

namespace {
TObjectRef& GlobalNavListRef() {
  static TObjectRef ref;
  return ref;
}
}  // namespace

TzrListboxNav* GlobalNavList() { return GlobalNavListRef().As<TzrListboxNav>(); }
void SetGlobalNavList(TzrListboxNav* List) { GlobalNavListRef() = TObjectRef(List); }

// A row is 32 pixels high at least; a caption longer than the room beside the image (an
// editor's row names its record: "线路:杭州西湖三日游") wraps onto more lines, and its row
// grows to hold them, so that the whole caption is seen.
TzrListboxNav::TzrListboxNav(TComponent* AOwner) : TListBox(AOwner) {
  SetStyle(lbOwnerDrawVariable);
  SetItemHeight(32);
  SetBorderStyle(bsNone);
}

TzrListboxNav::~TzrListboxNav() = default;

void TzrListboxNav::AddAction(TBasicAction* Action, TClass FormClass) {
  auto* action = dynamic_cast<TCustomAction*>(Action);
  FNavItems.push_back(std::make_unique<TzrListboxNavItem>(FormClass, action != nullptr ? action->ImageIndex() : 0));
  Items()->AddObject(action != nullptr ? action->Caption() : String(), FNavItems.back().get());
}

int TzrListboxNav::AddForm(TCustomForm* Form) { return Items()->AddObject(Form->Caption(), Form); }

int TzrListboxNav::IndexOfObject(const TObject* Object) const {
  for (int i = 0; i < Items()->Count(); ++i)
    if (Items()->Objects(i) == Object) return i;
  return -1;
}

void TzrListboxNav::ClearRows() {
  Items()->Clear();
  FNavItems.clear();
}

void TzrListboxNav::Click() {
  TListBox::Click();
  int index = ItemIndex();
  if (index < 0) return;
  TObject* object = Items()->Objects(index);
  if (auto* action = dynamic_cast<TBasicAction*>(object)) {
    action->Execute();
  } else if (auto* form = dynamic_cast<TCustomForm*>(object)) {
    form->Show();
  } else if (auto* item = dynamic_cast<TzrListboxNavItem*>(object)) {
    // The fixed row of a window whose library is not part of the program.
    if (item->FormClass == nullptr) {
      ShowInfo(MissingWindowText(Items()->Strings(index)));
      return;
    }
    if (TCustomForm* main = Application->MainForm()) {
      for (int i = 0; i < main->MDIChildCount(); ++i)
        if (main->MDIChildren(i)->InheritsFrom(item->FormClass)) {
          main->MDIChildren(i)->Show();
          return;
        }
    }
    CreateAs<TCustomForm>(item->FormClass, Application);
  }
}

TRect TzrListboxNav::CaptionRect(int Index, const TRect& Row) {
  const int left = Row.Left + (FImages != nullptr ? FImages->Width() : 0) + 6;
  TRect r = CalcTextRect(Font(), Items()->Strings(Index), Rect(left, 0, std::max(left + 1, Row.Right - 2), 0),
                         DT_WORDBREAK | DT_NOPREFIX);
  // 12 pixels below the row's top, as long as the caption has that room below it.
  const int top = Row.Top + std::max(2, std::min(12, (Row.Height() - r.Height()) / 2));
  return Rect(left, top, Row.Right - 2, top + r.Height());
}

void TzrListboxNav::MeasureItem(int Index, int& Height) {
  TListBox::MeasureItem(Index, Height);
  FMeasuredWidth = ClientWidth();
  if (FMeasuredWidth <= (FImages != nullptr ? FImages->Width() : 0) + 16) return;  // not laid out yet
  const TRect caption = CaptionRect(Index, Rect(0, 0, FMeasuredWidth, ItemHeight()));
  Height = std::max(ItemHeight(), caption.Height() + 4);
}

void TzrListboxNav::Resize() {
  TListBox::Resize();
  // Wider or narrower, the captions wrap anew.
  if (ClientWidth() != FMeasuredWidth) MeasureItems();
}

void TzrListboxNav::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : Color());
  c->FillRect(Rect);
  if (FImages != nullptr) {
    auto* item = dynamic_cast<TzrListboxNavItem*>(Items()->Objects(Index));
    FImages->Draw(c, Rect.Left, Rect.Top, item != nullptr ? item->ImageIndex : 0);
  }
  HDC dc = c->Handle();
  dc->SelectFont(c->Font()->LogFont());
  dc->SetTextColor(ColorToRGB(State.Contains(odSelected) ? clHighlightText : clWindowText));
  dc->SetBkMode(TRANSPARENT);
  TRect caption = CaptionRect(Index, Rect);
  dc->DrawText(Items()->Strings(Index), caption, DT_WORDBREAK | DT_NOPREFIX);
}
