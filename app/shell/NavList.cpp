#include "app/shell/NavList.h"

#include "app/data/Notices.h"
#include "app/shell/BaseForms.h"
#include "app/shell/ListWindows.h"
#include "platform/gfx/Colors.h"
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

TzrListboxNav::TzrListboxNav(TComponent* AOwner) : TListBox(AOwner) {
  SetStyle(lbOwnerDrawFixed);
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

void TzrListboxNav::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : Color());
  c->FillRect(Rect);
  int x = Rect.Left + 6;
  if (FImages != nullptr) {
    auto* item = dynamic_cast<TzrListboxNavItem*>(Items()->Objects(Index));
    FImages->Draw(c, Rect.Left, Rect.Top, item != nullptr ? item->ImageIndex : 0);
    x = Rect.Left + FImages->Width() + 6;
  }
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(State.Contains(odSelected) ? clHighlightText : clWindowText);
  c->TextOut(x, Rect.Top + 12, Items()->Strings(Index));
}
