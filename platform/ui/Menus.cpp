/*
 * Turns a tree of menu items into a drawn and tracked menu: a bar in the non-client area of a
 * form, or popups in windows of their own. Item setters report changes upward to the owning menu,
 * which redraws its bar, and sideways to the open tracker, which repaints its popups. The same
 * layout routine serves painting, hit testing and tracking of the bar, so what is drawn and what
 * is clicked agree. A form passes its messages to MenuFormMessage, which reserves room for the
 * bar, paints it and starts a modal loop on a press or Alt key. That loop gives back the chosen
 * item, whose click runs after the popups have closed. One tracker runs at a time, reached through
 * GTracker.
 */
#include "platform/ui/Menus.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowState.h"

TRAVEL_IMPLEMENT_CLASS(TMenuItem, TComponent)
TRAVEL_IMPLEMENT_CLASS(TMenu, TComponent)
TRAVEL_IMPLEMENT_CLASS(TMainMenu, TMenu)
TRAVEL_IMPLEMENT_CLASS(TPopupMenu, TMenu)

// Shortcut texts.

namespace {

// An empty result means the key has no name, and both conversions below treat it as no shortcut.
// TextToShortCut reads names back by searching this function, so two keys must not share a name,
// not even in different letter case.
String KeyName(Word Key) {
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) return String(1, static_cast<char>(Key));
  // Function keys are numbered from their distance to VK_F1: four keys further on gives 4 + 1, so
  // "F5".
  if (Key >= VK_F1 && Key <= VK_F12) return String(1, 'F') += std::to_string(Key - VK_F1 + 1);
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return "Num " + std::to_string(Key - VK_NUMPAD0);
  switch (Key) {
    case VK_BACK: return "BkSp";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Esc";
    case VK_SPACE: return "Space";
    case VK_PRIOR: return "PgUp";
    case VK_NEXT: return "PgDn";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_LEFT: return "Left";
    case VK_UP: return "Up";
    case VK_RIGHT: return "Right";
    case VK_DOWN: return "Down";
    case VK_INSERT: return "Ins";
    case VK_DELETE: return "Del";
    case VK_MULTIPLY: return "Num *";
    case VK_ADD: return "Num +";
    case VK_SUBTRACT: return "Num -";
    case VK_DECIMAL: return "Num Del";
    case VK_DIVIDE: return "Num /";
    case VK_OEM_1: return ";";
    case VK_OEM_PLUS: return "=";
    case VK_OEM_COMMA: return ",";
    case VK_OEM_MINUS: return "-";
    case VK_OEM_PERIOD: return ".";
    case VK_OEM_2: return "/";
    case VK_OEM_3: return "`";
    case VK_OEM_4: return "[";
    case VK_OEM_5: return "\\";
    case VK_OEM_6: return "]";
    case VK_OEM_7: return "'";
    default: return String();
  }
}

// The accelerator character of a caption (0: none), upper-cased for ASCII.
char32_t AccelOf(const String& Caption) {
  // The search runs on code points, because the marked character may take several bytes in UTF-8
  // and must come back whole.
  std::u32string s = Utf8ToUtf32(Caption);
  // The bound is written as i + 1 < size so that an empty caption does not wrap the unsigned size,
  // and a lone "&" at the very end marks nothing.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != U'&') continue;
    // "&&" stands for a shown ampersand, so both characters are stepped over: "Save && E&xit"
    // gives X, not a space.
    if (s[i + 1] == U'&') {
      ++i;
      continue;
    }
    return s[i + 1] < 0x80 ? static_cast<char32_t>(UpperCase(String(1, static_cast<char>(s[i + 1])))[0]) : s[i + 1];
  }
  return 0;
}

// Folds ASCII letters alone, as AccelOf does, so that a typed key and a caption's key compare
// equal.
char32_t UpperKey(char32_t C) { return (C >= 'a' && C <= 'z') ? C - 'a' + 'A' : C; }

}  // namespace

// The low byte holds the key and the flags above it the modifiers. The modifiers are written in
// the fixed order Shift, Ctrl, Alt, so Ctrl and Shift with S read "Shift+Ctrl+S". A key without a
// name gives an empty text even when modifiers are set.
String ShortCutToText(TShortCut ShortCut) {
  String name = KeyName(static_cast<Word>(ShortCut & 0xFF));
  if (name.empty()) return String();
  String r;
  if (ShortCut & scShift) r += "Shift+";
  if (ShortCut & scCtrl) r += "Ctrl+";
  if (ShortCut & scAlt) r += "Alt+";
  return r + name;
}

// Reads what ShortCutToText writes, ignoring letter case and taking modifiers in any order.
// "Alt+Ctrl+F5" loses "Alt+" in the first pass and "Ctrl+" in the second; the third finds no
// prefix and leaves "F5" for the key search. Unknown text gives 0.
TShortCut TextToShortCut(const String& Text) {
  String rest = Text;
  TShortCut mods = 0;
  // Modifiers first, in any order; what follows names the key.
  for (bool found = true; found;) {
    found = false;
    static const std::pair<const char*, TShortCut> kMods[] = {{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};
    for (auto& [prefix, flag] : kMods) {
      String p = prefix;
      // The text must be longer than the prefix, so at least one character stays behind as the
      // key. "Ctrl+" alone is therefore not taken apart, matches no key name and gives 0.
      if (rest.size() > p.size() && SameText(rest.substr(0, p.size()), p)) {
        mods |= flag;
        rest = rest.substr(p.size());
        found = true;
      }
    }
  }
  if (rest.empty()) return 0;
  // Tries the key codes upward until KeyName gives the same text. 0x08 is the lowest code that
  // KeyName has a name for.
  for (int key = 0x08; key <= 0xFF; ++key) {
    String name = KeyName(static_cast<Word>(key));
    if (!name.empty() && SameText(name, rest)) return static_cast<TShortCut>(key | mods);
  }
  return 0;
}

// Gives the caption as it looks on screen: "&&" becomes one "&" and a single "&" disappears, so "A
// && &B" turns into "A & B". Working byte by byte is enough, since an ASCII "&" cannot occur
// inside a longer UTF-8 sequence.
String StripHotkey(const String& Text) {
  String r;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '&') {
      if (i + 1 < Text.size() && Text[i + 1] == '&') {
        r += '&';
        ++i;
      }
      continue;
    }
    r += Text[i];
  }
  return r;
}

namespace {
// The open menu learns of items that change or go while it shows them.
void OpenMenuItemChanged();
// Declared ahead because the item's destructor and setters need both, while their bodies need the
// tracker class defined further down.
void OpenMenuItemGone(const TMenuItem* Item);
}  // namespace

// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// The children go first, then the item leaves its parent, and last the open menu is told. The
// tracker lays its popup out again from the parent's list, so an item still in that list would be
// shown once more.
TMenuItem::~TMenuItem() {
  Clear();
  if (FParent != nullptr) FParent->Remove(this);
  OpenMenuItemGone(this);
}

// Throws on a bad index instead of returning null, and Delete relies on this for its own check.
TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
  return FItems[static_cast<std::size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// The parent takes the item over and deletes it in Clear. The checks come before the first change,
// so a refused insert leaves both trees as they were. Index may equal Count(), which appends.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (Item == nullptr) return;
  if (Item->FParent != nullptr) throw EMenuError("Menu inserted twice");
  // The walk starts at this item itself, so adding an item to itself is refused along with adding
  // an ancestor. A cycle would make the climb in GetParentMenu endless.
  for (const TMenuItem* p = this; p != nullptr; p = p->FParent)
    if (p == Item) throw EMenuError("Menu inserted into itself");
  if (Index < 0 || Index > Count()) throw EMenuError("Menu index out of range");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  MenuChanged();
}

// Remove comes before delete: it clears the item's FParent, so the destructor does not try to
// leave the parent a second time.
void TMenuItem::Delete(int Index) {
  TMenuItem* item = Items(Index);
  Remove(item);
  delete item;
}

// Unlinks the item without deleting it, so the caller has to look after it from here on. An item
// that is not a direct child throws.
void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) throw EMenuError("Sub-menu is not in menu");
  FItems.erase(it);
  Item->FParent = nullptr;
  // Sent from the parent, because the removed item no longer has a path up to the menu.
  MenuChanged();
}

// Goes from the last child to the first, so no remaining items have to shift. Each deletion sends
// its own change notice.
void TMenuItem::Clear() {
  while (!FItems.empty()) Delete(Count() - 1);
}

// Looks at direct children, hidden ones included, and returns the first match. Accelerator marks
// and letter case do not count, so "&Open" is found by "open".
TMenuItem* TMenuItem::Find(const String& ACaption) const {
  String wanted = StripHotkey(ACaption);
  for (TMenuItem* item : FItems)
    if (SameText(StripHotkey(item->FCaption), wanted)) return item;
  return nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

int TMenuItem::MenuIndex() const { return FParent != nullptr ? FParent->IndexOf(this) : -1; }

// Moves the item so that Value is its index afterwards. It is taken out first: in A B C D, moving
// A to 2 leaves B C D and then gives B C A D. The clamp to Count() - 1 keeps the index valid for
// the shortened list. Both steps send a change notice.
void TMenuItem::SetMenuIndex(int Value) {
  if (FParent == nullptr) return;
  TMenuItem* parent = FParent;
  Value = std::clamp(Value, 0, parent->Count() - 1);
  if (Value == MenuIndex()) return;
  parent->Remove(this);
  parent->Insert(Value, this);
}

// Only the root item carries FMenu, so the search climbs to the top. The result is null for items
// whose tree belongs to no menu.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->FParent != nullptr) item = item->FParent;
  return item->FMenu;
}

// Gives the caption with an accelerator mark, making one up when the menu assigns keys
// automatically. Each call replays the assignment for the siblings up to this item, so they agree
// on who has which key without storing it. With "&Open", "Options" and "Print", O is taken, so the
// others show as "O&ptions" and "P&rint". The item counts itself even while hidden; other hidden
// items hold no key.
String TMenuItem::ShownCaption() const {
  const TMenu* menu = GetParentMenu();
  if (menu == nullptr || menu->AutoHotkeys() != maAutomatic || FParent == nullptr || IsLine() || AccelOf(FCaption) != 0)
    return FCaption;
  // Keys the siblings' captions mark are taken first; the unmarked ones then take a letter
  // or digit of their own caption in menu order; a caption with none free (a Chinese one)
  // gets the first free key written after it, "选项(&A)...", as Chinese menus show keys.
  auto counts = [this](const TMenuItem* I) { return I == this || (I->Visible() && !I->IsLine()); };
  // Only these can be handed out, so spaces, punctuation and non-ASCII letters are passed over
  // when a caption is searched.
  auto isKey = [](char32_t K) { return (K >= U'A' && K <= U'Z') || (K >= U'0' && K <= U'9'); };
  std::vector<char32_t> taken;
  auto isFree = [&](char32_t K) { return std::find(taken.begin(), taken.end(), K) == taken.end(); };
  for (const TMenuItem* s : FParent->FItems)
    if (counts(s))
      if (char32_t a = AccelOf(s->FCaption)) taken.push_back(a);
  // Items whose own text offers no free key wait here until the others have chosen, so that a
  // made-up key does not take a letter another caption could use.
  std::vector<const TMenuItem*> keyless;
  for (const TMenuItem* s : FParent->FItems) {
    if (!counts(s) || AccelOf(s->FCaption) != 0) continue;
    std::u32string text = Utf8ToUtf32(s->FCaption);
    bool found = false;
    for (std::size_t i = 0; i < text.size() && !found; ++i) {
      if (text[i] == U'&') {  // "&&" shows one ampersand
        ++i;
        continue;
      }
      const char32_t key = UpperKey(text[i]);
      if (!isKey(key) || !isFree(key)) continue;
      // The key is recorded even when the item is a sibling, because later captions have to step
      // around it.
      taken.push_back(key);
      found = true;
      if (s == this) {
        // The mark goes in front of the matched character in the original text, so its letter case
        // stays as written.
        text.insert(i, 1, U'&');
        return Utf32ToUtf8(text);
      }
    }
    if (!found) keyless.push_back(s);
  }
  static const char32_t kKeys[] = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Moves forward through kKeys and does not go back, so each spare key is given once without
  // being added to the taken list.
  std::size_t next = 0;
  for (const TMenuItem* s : keyless) {
    while (kKeys[next] != 0 && !isFree(kKeys[next])) ++next;
    // The zero that ends kKeys means the 36 keys have run out. The remaining items then show their
    // captions unmarked.
    if (kKeys[next] == 0) break;
    const char32_t key = kKeys[next++];
    if (s != this) continue;
    // A closing "..." or "…" is cut off and put back behind the key, so "打开..." with key A becomes
    // "打开(&A)...". A caption made of nothing but the dots is left whole.
    String caption = FCaption, tail;
    for (const char* dots : {"...", "…"})
      if (caption.size() > std::strlen(dots) && caption.ends_with(dots)) {
        tail = dots;
        caption.resize(caption.size() - tail.size());
        break;
      }
    return caption + "(&" + Utf32ToUtf8(std::u32string(1, key)) + ")" + tail;
  }
  return FCaption;
}

void TMenu::SetAutoHotkeys(TMenuAutoFlag Value) {
  if (FAutoHotkeys == Value) return;
  FAutoHotkeys = Value;
  MenuChanged(FItems.get());
}

// There are two listeners. The owning menu redraws a bar the item may show in, and the open
// tracker repaints its popups. The second call is made even when the item belongs to no menu.
void TMenuItem::MenuChanged() {
  if (TMenu* menu = GetParentMenu()) menu->MenuChanged(this);
  OpenMenuItemChanged();
}

void TMenuItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  FShortCut = Value;
  MenuChanged();
}

// Writes FChecked of the siblings directly instead of calling SetChecked, so that the whole group
// changes with the single notice the caller sends afterwards. Group members are radio items under
// the same parent with the same GroupIndex.
void TMenuItem::TurnSiblingsOff() {
  if (FParent == nullptr) return;
  for (TMenuItem* item : FParent->FItems)
    if (item != this && item->FRadioItem && item->FGroupIndex == FGroupIndex) item->FChecked = false;
}

// Checking a radio item clears the rest of its group before the notice goes out, so listeners do
// not see two checked at once. Clearing one leaves the others alone, which allows a group with
// none checked.
void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  if (Value && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

// An item that is already checked brings its check into the new group and clears the one there.
// SetRadioItem does the same when a checked item becomes a radio item.
void TMenuItem::SetGroupIndex(Byte Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  MenuChanged();
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  MenuChanged();
}

// At most one child of a parent is the default, so setting it clears the siblings first. The loop
// also clears this item's own flag, and for that reason the assignment has to follow it.
void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  if (Value && FParent != nullptr)
    for (TMenuItem* item : FParent->FItems) item->FDefault = false;
  FDefault = Value;
  MenuChanged();
}

void TMenuItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  MenuChanged();
}

// OnClick takes precedence over the action, so an item that has both runs its own handler. A
// disabled item does nothing, whichever way the click arrived.
void TMenuItem::Click() {
  if (!FEnabled) return;
  if (OnClick) {
    OnClick(this);
  } else if (TBasicAction* action = Action()) {
    // The action is told which item triggers it before it executes, so its handlers can ask for
    // the component.
    action->SetActionComponent(this);
    action->Execute();
  }
}

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Null drops the link but leaves the caption, state and other values copied from the former action
// in place. The link is made once and then pointed at later actions.
void TMenuItem::SetAction(TBasicAction* Value) {
  if (Value == nullptr) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink)
    FActionLink = std::make_unique<TBasicActionLink>([this](TBasicAction* Sender) {
      // A plain TBasicAction has none of the properties copied below, so it changes nothing on the
      // item.
      auto* action = dynamic_cast<TCustomAction*>(Sender);
      if (action == nullptr) return;
      // The fields are written directly rather than through the setters, so that taking over the
      // whole set sends one change notice at the end.
      FCaption = action->Caption();
      FChecked = action->Checked();
      if (FChecked && FRadioItem) TurnSiblingsOff();
      FEnabled = action->Enabled();
      FVisible = action->Visible();
      FHint = action->Hint();
      FImageIndex = action->ImageIndex();
      FShortCut = action->ShortCut();
      MenuChanged();
    });
  FActionLink->SetAction(Value);
}

// TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  // The root is not shown itself; its children form the bar or the first popup. Its link to the
  // menu is what GetParentMenu finds at the end of its climb.
  FItems->FMenu = this;
}

TMenu::~TMenu() {
  // The items go while the menu is still whole, so their changes find a live menu.
  FItems->Clear();
  // The root is destroyed as a member after this body has ended, and by then it must not lead to a
  // menu that is half gone.
  FItems->FMenu = nullptr;
}

// The menu does not own the image list. It asks to be told when the list is freed, and drops that
// request when another list takes its place.
void TMenu::SetImages(TImageList* Value) {
  if (FImages == Value) return;
  if (FImages != nullptr) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages != nullptr) FImages->FreeNotification(this);
  MenuChanged(nullptr);
}

void TMenu::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  MenuChanged(nullptr);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The list is on its way out, so the pointer is dropped without a further call on it. Later
  // painting then finds no images.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    MenuChanged(nullptr);
  }
}

namespace {

// The item with the shortcut under Parent: only reachable ones (visible, enabled, with
// visible and enabled parents).
TMenuItem* FindShortCut(const std::vector<TMenuItem*>& Items, TShortCut ShortCut) {
  // Depth first in menu order, so the first of several items with the same shortcut wins. A hidden
  // or disabled parent cuts off its whole branch.
  for (TMenuItem* item : Items) {
    if (!item->Visible() || !item->Enabled()) continue;
    if (item->ShortCut() == ShortCut && !item->IsLine()) return item;
    std::vector<TMenuItem*> children;
    for (int i = 0; i < item->Count(); ++i) children.push_back(item->Items(i));
    if (TMenuItem* found = FindShortCut(children, ShortCut)) return found;
  }
  return nullptr;
}

// Copies the list, so a caller can go on with it while the menu itself changes.
std::vector<TMenuItem*> ChildrenOf(const TMenuItem* Item) {
  std::vector<TMenuItem*> r;
  for (int i = 0; i < Item->Count(); ++i) r.push_back(Item->Items(i));
  return r;
}

// The result says whether an item took the key, not whether its click did anything.
bool ChooseShortCut(TMenuItem* Item) {
  if (Item == nullptr) return false;
  Item->Click();
  return true;
}

}  // namespace

TMenuItem* TMenu::FindItemByShortCut(TShortCut ShortCut) const {
  // Zero means no shortcut, and without this test it would match the first reachable item that has
  // none.
  if (ShortCut == 0) return nullptr;
  return FindShortCut(ChildrenOf(FItems.get()), ShortCut);
}

bool TMenu::IsShortCut(const TMessage& Message) { return ChooseShortCut(FindItemByShortCut(ShortCutFromMessage(Message))); }

// TMainMenu

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

// Takes the links apart in both directions: the menu merged into this one, then the one this is
// merged into, and last the form. Afterwards none of the three still points here.
TMainMenu::~TMainMenu() {
  Merge(nullptr);
  if (FMergedInto != nullptr) FMergedInto->Unmerge(this);
  if (TCustomForm* form = Form(); form != nullptr && form->Menu() == this) form->SetMenu(nullptr);
}

// The item does not matter here, because the bar is laid out and painted as a whole.
void TMainMenu::MenuChanged(TMenuItem* Item) {
  (void)Item;
  if (TCustomForm* form = Form()) DrawMenuBar(form);
  // A merged menu shows in the bar of the menu it merged into.
  if (FMergedInto != nullptr) FMergedInto->MenuChanged(nullptr);
}

// Joins another menu into this bar, or takes the present one out when Menu is null. FMerged on
// this side and FMergedInto on the other are set and cleared together, and one menu at a time can
// be merged in.
void TMainMenu::Merge(TMainMenu* Menu) {
  if (Menu == this) return;
  if (FMerged == Menu) return;
  if (FMerged != nullptr) {
    FMerged->RemoveFreeNotification(this);
    FMerged->FMergedInto = nullptr;
  }
  FMerged = Menu;
  if (FMerged != nullptr) {
    // A menu can show in one bar at a time, so it first leaves the one it is in. That call clears
    // its FMergedInto, which is why the new link is set after it.
    if (FMerged->FMergedInto != nullptr) FMerged->FMergedInto->Unmerge(FMerged);
    FMerged->FMergedInto = this;
    FMerged->FreeNotification(this);
  }
  MenuChanged(nullptr);
}

// A call for a menu that is not the merged one does nothing, so a late request cannot take out the
// menu that has replaced it.
void TMainMenu::Unmerge(TMainMenu* Menu) {
  if (Menu != nullptr && Menu == FMerged) Merge(nullptr);
}

void TMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMerged) {
    FMerged->FMergedInto = nullptr;
    FMerged = nullptr;
    MenuChanged(nullptr);
  }
}

// Merged items replace the bar's own items of the same GroupIndex. With File 0, Edit 1 and Help 9
// here, and Edit 1 and Tools 2 merged in, the bar shows File, the merged Edit, Tools, Help. Hidden
// merged items replace nothing. With no merged menu, the menu's own order stands unsorted.
std::vector<TMenuItem*> TMainMenu::BarItems() const {
  std::vector<TMenuItem*> own;
  for (TMenuItem* item : ChildrenOf(Items()))
    if (item->Visible()) own.push_back(item);
  if (FMerged == nullptr) return own;
  std::vector<TMenuItem*> merged;
  for (TMenuItem* item : ChildrenOf(FMerged->Items()))
    if (item->Visible()) merged.push_back(item);
  std::vector<TMenuItem*> r;
  for (TMenuItem* item : own) {
    bool replaced = std::any_of(merged.begin(), merged.end(), [&](TMenuItem* m) { return m->GroupIndex() == item->GroupIndex(); });
    if (!replaced) r.push_back(item);
  }
  r.insert(r.end(), merged.begin(), merged.end());
  // The sort has to be stable, as items that share a GroupIndex must keep their menu order.
  std::stable_sort(r.begin(), r.end(), [](TMenuItem* a, TMenuItem* b) { return a->GroupIndex() < b->GroupIndex(); });
  return r;
}

// Searches what the bar shows rather than the menu's own tree, so a replaced item gives up its
// shortcuts and merged items bring theirs.
bool TMainMenu::IsShortCut(const TMessage& Message) {
  return ChooseShortCut(FindShortCut(BarItems(), ShortCutFromMessage(Message)));
}

TCustomForm* TMainMenu::Form() const { return FForm.As<TCustomForm>(); }

// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

// The component is not owned. The free notification lets Notification clear the pointer when the
// component goes.
void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (FPopupComponent == Value) return;
  if (FPopupComponent != nullptr) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

// Drawing and tracking.

namespace {

using travel::ui::Find;

constexpr int kPopupBorder = 3;
constexpr int kSeparatorHeight = 9;
// Added on both sides of a bar item's caption, so a 30 pixel text makes an item 42 wide.
constexpr int kBarPadding = 6;

TLogFont MenuFont(bool Bold = false) {
  TFont font;
  TLogFont lf = font.LogFont();
  if (Bold) lf.Weight = FW_BOLD;
  return lf;
}

TSize TextSize(const String& Text, bool Bold = false) {
  TFont font;
  if (Bold) font.SetStyle(TFontStyles{fsBold});
  // Empty text is measured as a space to get a line height; the width is then reported as 0.
  TRect r = CalcTextRect(&font, Text.empty() ? String(" ") : Text, Rect(0, 0, 0, 0), DT_SINGLELINE);
  return {Text.empty() ? 0 : r.Width(), r.Height()};
}

int BarHeight() { return GetSystemMetrics(SM_CYMENU); }

// MDI children have no bar of their own, since their menu is merged into the main form's bar while
// they are active.
bool HasBar(const TCustomForm* Form) {
  return Form != nullptr && Form->Menu() != nullptr && Form->FormStyle() != fsMDIChild;
}

// Separators keep the normal look even in an owner-drawn menu. The setting is read from the item's
// own menu, so a merged item follows the menu it came from and not the bar it shows in.
bool IsOwnerDrawn(const TMenuItem* Item) {
  if (Item->IsLine()) return false;
  TMenu* menu = Item->GetParentMenu();
  return menu != nullptr && menu->OwnerDraw();
}

// Asks an owner-drawn item for its size.
void MeasureOwnerDrawn(TMenuItem* Item, int& Width, int& Height) {
  // The one-pixel bitmap is there to provide a canvas for measuring text. Width and Height come in
  // holding the normal size, which stands if no handler changes it. The limits afterwards keep a
  // handler's answer from upsetting the layout.
  TBitmap scratch;
  scratch.SetSize(1, 1);
  TCanvas* canvas = scratch.Canvas();
  Item->MeasureItem(canvas, Width, Height);
  Width = std::max(Width, 0);
  Height = std::max(Height, 1);
}

// The MDI form's active child when it is maximized: its icon and buttons join the bar.
TCustomForm* MaximizedChild(TCustomForm* Form) {
  if (Form == nullptr || Form->FormStyle() != fsMDIForm) return nullptr;
  TCustomForm* child = Form->ActiveMDIChild();
  // Having a handle is checked before the handle is used for the zoom test.
  return child != nullptr && child->HandleAllocated() && IsZoomed(child->Handle()) ? child : nullptr;
}

// The part of the window rectangle the frame and caption leave (screen coordinates): the
// bar's rows start at its top.
TRect ClientWithoutBar(TCustomForm* Form, const TRect& WindowRect) {
  // Puts the question to the default handler directly, passing by MenuFormMessage, which would
  // take the bar's height off the result.
  NCCALCSIZE_PARAMS p;
  p.rgrc[0] = WindowRect;
  TMessage m;
  m.Msg = WM_NCCALCSIZE;
  m.LParam = reinterpret_cast<LPARAM>(&p);
  Form->DefaultHandler(m);
  return p.rgrc[0];
}

// The bar in screen coordinates: all its rows, right above the client area.
TRect BarScreenRect(TCustomForm* Form) {
  // The bar is the strip between the top that the frame leaves and the top of the real client
  // area. With 130 and 150 it is 20 high. Without a window the rectangle is empty, and the maximum
  // keeps the height from going below zero.
  if (!Form->HandleAllocated()) return TRect{};
  HWND h = Form->Handle();
  TRect wr;
  GetWindowRect(h, wr);
  TRect c = ClientWithoutBar(Form, wr);
  TPoint o{0, 0};
  ::ClientToScreen(h, o);
  return Rect(c.Left, c.Top, c.Right, std::max(o.Y, c.Top));
}

struct TBarEntry {
  TMenuItem* Item;
  TRect Bounds;  // screen coordinates
};

// The maximized child's parts on the bar.
enum TBarButton { bbNone = -1, bbMinimize, bbRestore, bbClose, bbSystem };

// Rectangles are in the coordinates passed to LayoutBar. Buttons is indexed by TBarButton, whose
// values from bbMinimize on start at 0; the icon and buttons stay empty when Child is null.
struct TBarLayout {
  std::vector<TBarEntry> Entries;
  int Rows = 1;
  TCustomForm* Child = nullptr;  // the maximized MDI child, if any
  TRect SystemIcon;              // its system-menu icon, at the left end of the first row
  TRect Buttons[3];              // its minimize, restore and close buttons, right-aligned
};

constexpr int kBarButtonWidth = 16;
constexpr int kBarButtonHeight = 14;

// Lays the bar out in rows from Left to Right starting at Top: an item that does not fit
// on a row that has items already starts the next row.
TBarLayout LayoutBar(TCustomForm* Form, int Left, int Top, int Right) {
  TBarLayout r;
  TMainMenu* menu = Form->Menu();
  if (menu == nullptr) return r;
  int h = BarHeight();
  int x = Left, row = 0;
  r.Child = MaximizedChild(Form);
  if (r.Child != nullptr) {
    r.SystemIcon = Rect(x, Top, x + GetSystemMetrics(SM_CXMENUSIZE), Top + h);
    x = r.SystemIcon.Right;
  }
  // Gives the left edge for a part W wide and moves on. With Left 0 and Right 100, a part of 60
  // goes to 0; one of 50 would end at 110, so it starts the next row at 0. A row that holds
  // nothing but the system icon does not wrap, so an overwide item stays where it is instead of
  // leaving an empty row.
  auto place = [&](int W) {
    if (x + W > Right && x > Left + (row == 0 ? r.SystemIcon.Width() : 0)) {
      ++row;
      x = Left;
    }
    int at = x;
    x += W;
    return at;
  };
  for (TMenuItem* item : menu->BarItems()) {
    // Measured without the "&" marks, which take no room on screen. For an owner-drawn item this
    // width is the starting value its handler may change.
    int w = TextSize(StripHotkey(item->ShownCaption())).cx + 2 * kBarPadding;
    if (IsOwnerDrawn(item)) {
      // The measured height is not used, because the rows of the bar have one fixed height.
      int itemH = h;
      MeasureOwnerDrawn(item, w, itemH);
    }
    int at = place(w);
    int y = Top + row * h;
    r.Entries.push_back({item, Rect(at, y + 1, at + w, y + h - 1)});
  }
  if (r.Child != nullptr) {
    // The buttons stand together at the right end of the last row.
    int w = 3 * kBarButtonWidth + 2 + 2;
    // Called for its effect on the row alone: if the buttons do not fit beside the last item they
    // get a new row. Their place is counted from the right edge below.
    place(w);
    int y = Top + row * h + (h - kBarButtonHeight) / 2;
    // With Right at 400, close covers 382 to 398, restore 364 to 380 and minimize 348 to 364.
    // These 52 pixels are the width reserved above.
    int right = Right - 2;
    r.Buttons[bbClose] = Rect(right - kBarButtonWidth, y, right, y + kBarButtonHeight);
    right -= kBarButtonWidth + 2;
    r.Buttons[bbRestore] = Rect(right - kBarButtonWidth, y, right, y + kBarButtonHeight);
    right -= kBarButtonWidth;
    r.Buttons[bbMinimize] = Rect(right - kBarButtonWidth, y, right, y + kBarButtonHeight);
  }
  r.Rows = row + 1;
  return r;
}

TBarLayout BarLayout(TCustomForm* Form) {
  TRect bar = BarScreenRect(Form);
  return LayoutBar(Form, bar.Left, bar.Top, bar.Right);
}

// The maximized child's part of the bar under a screen point.
TBarButton BarButtonAt(const TBarLayout& L, TPoint P) {
  // Without a maximized child the icon and button rectangles are empty, so there is nothing to
  // test.
  if (L.Child == nullptr) return bbNone;
  if (PtInRect(L.SystemIcon, P)) return bbSystem;
  for (int i = bbMinimize; i <= bbClose; ++i)
    if (PtInRect(L.Buttons[i], P)) return static_cast<TBarButton>(i);
  return bbNone;
}

// One open popup (or the bar, Wnd 0).
struct TLevel {
  // Items holds the visible children of Parent as they were when the popup was laid out, and Rects
  // runs parallel to it. Selected is an index into both, or -1.
  TMenuItem* Parent = nullptr;
  std::vector<TMenuItem*> Items;
  std::vector<TRect> Rects;  // client coordinates of the popup
  HWND Wnd = 0;
  TRect Screen;
  int Selected = -1;
  int Gutter = 20;
  // Left edge of the shortcut column, or 0 when no normal item in the popup has a shortcut.
  int ShortCutX = 0;
};

class TMenuTracker;
// Set for the lifetime of a tracker and null while no menu is open. TrackBar and Popup test it
// before starting, and item changes and the popup window procedure find the open menu through it.
TMenuTracker* GTracker = nullptr;

void DrawCheck(HDC DC, const TRect& Box, bool Radio, COLORREF Color) {
  int cx = (Box.Left + Box.Right) / 2, cy = (Box.Top + Box.Bottom) / 2;
  TLogPen pen;
  pen.Color = Color;
  DC->SelectPen(pen);
  if (Radio) {
    TLogBrush b = SolidBrush(Color);
    DC->SelectBrush(b);
    DC->Ellipse(cx - 3, cy - 3, cx + 3, cy + 3);
    return;
  }
  // Three strokes, each one pixel lower than the last, give the tick its thickness.
  for (int d = 0; d < 3; ++d) {
    DC->MoveToEx(cx - 3, cy - 1 + d);
    DC->LineTo(cx - 1, cy + 1 + d);
    DC->LineTo(cx + 4, cy - 4 + d);
  }
}

void DrawArrow(HDC DC, int X, int CY, COLORREF Color) {
  TLogPen pen;
  pen.Color = Color;
  DC->SelectPen(pen);
  // Four upright lines of 7, 5, 3 and 1 pixels, each one step further right, form a triangle
  // pointing right.
  for (int i = 0; i < 4; ++i) {
    DC->MoveToEx(X + i, CY - 3 + i);
    DC->LineTo(X + i, CY + 4 - i);
  }
}

void DrawMenuText(HDC DC, const String& Text, TRect R, UINT Format, bool Enabled, bool Selected) {
  // The embossed look is kept for the plain menu background. On the highlight bar a disabled text
  // is drawn once, in flat grey.
  if (!Enabled && !Selected) {
    DrawDisabledText(DC, Text, R, Format);
    return;
  }
  DC->SetTextColor(GetSysColor(!Enabled ? COLOR_GRAYTEXT : Selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  DC->DrawText(Text, R, Format);
}

// A popup item in the normal look. ShortCutX: where shortcuts start (0: right-aligned).
void PaintPopupItem(HDC DC, TMenuItem* Item, const TRect& R, bool Selected, int Gutter, int ShortCutX, TImageList* Images) {
  const TRect& r = R;
  if (Item->IsLine()) {
    // Half of the 9 pixel height is 4, so the etched line lies between 3 and 5 pixels below the
    // top of the item.
    TRect line = Rect(r.Left + 1, r.Top + kSeparatorHeight / 2 - 1, r.Right - 1, r.Top + kSeparatorHeight / 2 + 1);
    DC->DrawEdge(line, EDGE_ETCHED, BF_TOP);
    return;
  }
  DC->SetBkMode(TRANSPARENT);
  if (Selected) DC->FillRect(r, SolidBrush(GetSysColor(COLOR_HIGHLIGHT)));
  COLORREF textColor = GetSysColor(!Item->Enabled() ? COLOR_GRAYTEXT : Selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  TRect gutter = Rect(r.Left, r.Top, r.Left + Gutter, r.Bottom);
  // An index outside the list counts as no image. The image takes the place of the check mark, so
  // a checked item with an image is shown by a sunken frame around it.
  if (Images != nullptr && Item->ImageIndex() >= 0 && Item->ImageIndex() < Images->Count()) {
    TCanvas canvas(DC);
    int x = gutter.Left + (gutter.Width() - Images->Width()) / 2, y = r.Top + (r.Height() - Images->Height()) / 2;
    if (Item->Checked()) {
      TRect box = Rect(x - 1, y - 1, x + Images->Width() + 1, y + Images->Height() + 1);
      DC->DrawEdge(box, BDR_SUNKENOUTER, BF_RECT);
    }
    Images->Draw(&canvas, x, y, Item->ImageIndex(), Item->Enabled());
  } else if (Item->Checked()) {
    DrawCheck(DC, gutter, Item->RadioItem(), textColor);
  }
  DC->SelectFont(MenuFont(Item->Default()));
  // The caption ends where the shortcut column begins. Without a column it runs up to the 16
  // pixels kept free at the right for the submenu arrow.
  TRect text = Rect(r.Left + Gutter, r.Top, ShortCutX > 0 ? ShortCutX : r.Right - 16, r.Bottom);
  DrawMenuText(DC, Item->ShownCaption(), text, DT_SINGLELINE | DT_VCENTER | DT_LEFT, Item->Enabled(), Selected);
  if (Item->ShortCut() != 0) {
    // With no column given, the shortcut is right-aligned within the same area as the caption.
    TRect sc = Rect(ShortCutX > 0 ? ShortCutX : r.Left + Gutter, r.Top, r.Right - 16, r.Bottom);
    DrawMenuText(DC, ShortCutToText(Item->ShortCut()), sc,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (ShortCutX > 0 ? DT_LEFT : DT_RIGHT), Item->Enabled(), Selected);
  }
  if (Item->Count() > 0) DrawArrow(DC, r.Right - 10, (r.Top + r.Bottom) / 2, textColor);
}

// A bar item in the normal look; Hot and Open: the bar's tracking state.
void PaintBarItem(HDC DC, TMenuItem* Item, const TRect& R, bool Hot, bool Open) {
  DC->SetBkMode(TRANSPARENT);
  DC->SelectFont(MenuFont());
  // A hot item is raised. Once its popup is open it is sunken, and its text moves one pixel down
  // and right to look pressed.
  if (Hot) {
    TRect e = R;
    DC->DrawEdge(e, Open ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  TRect t = R;
  if (Hot && Open) OffsetRect(t, 1, 1);
  DrawMenuText(DC, Item->ShownCaption(), t, DT_SINGLELINE | DT_VCENTER | DT_CENTER, Item->Enabled(), false);
}

// Draws an owner-drawn item through its events, on a canvas set up for its state.
void OwnerDrawItem(HDC DC, TMenuItem* Item, const TRect& R, TOwnerDrawState State, bool TopLevel) {
  TCanvas canvas(DC);
  // An open item on the bar keeps the menu colours, because the bar does not use the highlight
  // background. The state flags still tell the handler that it is selected.
  bool selected = State.Contains(odSelected) && !TopLevel;
  canvas.Brush()->SetColor(selected ? clHighlight : clMenu);
  canvas.Font()->SetColor(selected ? clHighlightText : clMenuText);
  if (!Item->Enabled()) {
    State.Include(odDisabled);
    State.Include(odGrayed);
  }
  if (Item->Checked()) State.Include(odChecked);
  if (Item->Default()) State.Include(odDefault);
  Item->AdvancedDrawItem(&canvas, R, State, TopLevel);
}

void PaintLevel(HDC DC, const TLevel& L, TImageList* Images) {
  // Everything here is in client coordinates and the whole window is filled first, as the popup's
  // window procedure leaves the background alone.
  TRect all = Rect(0, 0, L.Screen.Width(), L.Screen.Height());
  DC->FillRect(all, SolidBrush(GetSysColor(COLOR_MENU)));
  TRect edge = all;
  DC->DrawEdge(edge, EDGE_RAISED, BF_RECT);
  for (std::size_t i = 0; i < L.Items.size(); ++i) {
    bool selected = static_cast<int>(i) == L.Selected;
    if (IsOwnerDrawn(L.Items[i])) {
      OwnerDrawItem(DC, L.Items[i], L.Rects[i], selected ? TOwnerDrawState{odSelected} : TOwnerDrawState{}, false);
      continue;
    }
    PaintPopupItem(DC, L.Items[i], L.Rects[i], selected, L.Gutter, L.ShortCutX, Images);
  }
}

// The gutter of a popup of the menu: room for a check mark or an image.
int PopupGutter(const TMenu* Menu) {
  TImageList* images = Menu != nullptr ? Menu->Images() : nullptr;
  // At least 16 pixels for the mark, plus 6 of space: 22 without images, 30 with images 24 wide.
  // Layout and DrawItem both ask here, so captions begin at the same place.
  return std::max(16, images != nullptr ? images->Width() : 0) + 6;
}

// Lays out a popup for Parent's visible items with its corner at P (screen coordinates),
// kept on the screen; Flip: the point is the right edge of where it may go instead.
TLevel LayoutPopup(TMenuItem* Parent, TMenu* Menu, TPoint P, int AltRight, TPopupAlignment Alignment) {
  // AltRight is the right edge to use when the popup would overrun the screen on the right. A
  // negative value means there is none, and the popup is pushed back in.
  TLevel L;
  L.Parent = Parent;
  for (int i = 0; i < Parent->Count(); ++i)
    if (Parent->Items(i)->Visible()) L.Items.push_back(Parent->Items(i));
  TImageList* images = Menu != nullptr ? Menu->Images() : nullptr;
  int textH = TextSize("M").cy;
  int itemH = std::max(textH + 6, images != nullptr ? images->Height() + 4 : 0);
  // A row is as high as the tallest of text, image and the system's menu size, each with its own
  // margin.
  itemH = std::max(itemH, GetSystemMetrics(SM_CYMENUSIZE) + 1);
  L.Gutter = PopupGutter(Menu);
  int captionW = 0, shortCutW = 0;
  for (TMenuItem* item : L.Items) {
    // Separators and owner-drawn items do not shape the shared caption and shortcut columns; the
    // latter widen the popup in the second loop.
    if (item->IsLine() || IsOwnerDrawn(item)) continue;
    captionW = std::max(captionW, TextSize(StripHotkey(item->ShownCaption()), item->Default()).cx);
    if (item->ShortCut() != 0) shortCutW = std::max(shortCutW, TextSize(ShortCutToText(item->ShortCut())).cx);
  }
  // With a gutter of 22, captions up to 80 and shortcuts up to 40 this makes 3 + 22 + 80 + 56 + 20
  // + 3 = 184. ShortCutX then becomes 184 - 3 - 16 - 40 = 125, and the widest shortcut ends at
  // 165, where PaintPopupItem stops its text.
  int width = kPopupBorder + L.Gutter + captionW + (shortCutW > 0 ? 16 + shortCutW : 0) + 20 + kPopupBorder;
  // Owner-drawn items say how much room they need: their text part, and their height.
  std::vector<int> heights;
  for (TMenuItem* item : L.Items) {
    int h = item->IsLine() ? kSeparatorHeight : itemH;
    if (IsOwnerDrawn(item)) {
      // The handler starts from the width the normal look would need for caption and shortcut, and
      // from the normal row height.
      int w = TextSize(StripHotkey(item->ShownCaption()), item->Default()).cx;
      if (item->ShortCut() != 0) w += 16 + TextSize(ShortCutToText(item->ShortCut())).cx;
      MeasureOwnerDrawn(item, w, h);
      width = std::max(width, kPopupBorder + L.Gutter + w + 20 + kPopupBorder);
    }
    heights.push_back(h);
  }
  width = std::max(width, 80);
  int y = kPopupBorder;
  for (int h : heights) {
    L.Rects.push_back(Rect(kPopupBorder, y, width - kPopupBorder, y + h));
    y += h;
  }
  int height = y + kPopupBorder;
  // A popup without visible items still gets a small window of 10 pixels height.
  if (L.Items.empty()) height = 2 * kPopupBorder + 4;
  // Worked out from the final width, so the column moves right when an owner-drawn item or the
  // minimum width has widened the popup.
  if (shortCutW > 0) L.ShortCutX = width - kPopupBorder - 16 - shortCutW;
  TRect work = GetMonitorWorkArea(P);
  int x = P.X;
  if (Alignment == paRight) x -= width;
  else if (Alignment == paCenter) x -= width / 2;
  if (x + width > work.Right) x = AltRight >= 0 ? AltRight - width : work.Right - width;
  // The left limit is applied last, so a popup wider than the work area keeps its left side, where
  // the captions begin, in view.
  x = std::max(x, work.Left);
  int top = P.Y;
  // A popup that is too tall for the room below is moved up rather than flipped. If it does not
  // fit at all, its top stays visible.
  if (top + height > work.Bottom) top = std::max(work.Top, work.Bottom - height);
  L.Screen = Rect(x, top, x + width, top + height);
  return L;
}

LRESULT PopupWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

// Runs one open menu from construction to destruction. StartBar or StartPopup opens it, Run
// handles input until an item is chosen or the menu ends, and the destructor closes what is left.
// The form and menu may be freed by handlers along the way, so both are held a second time as
// references that tell whether they still live.
class TMenuTracker {
public:
  TMenuTracker(TCustomForm* BarForm, TMenu* Menu) : FForm(BarForm), FMenu(Menu) {
    FPrevious = GTracker;
    GTracker = this;
    // The hint of the control that opened the menu (shown, or waiting for its pause) would
    // be drawn over the menu: it goes, and none shows while the menu is open.
    if (Application != nullptr) Application->CancelHint();
    // Left unset for a popup menu, where FForm is null and no bar has to be watched.
    if (FForm != nullptr) FFormRef = FForm;
    FMenuRef = Menu;
  }
  // The popups close while this tracker can still be found. GTracker is put back before the bar is
  // drawn, since PaintBar reads it to decide which item looks hot.
  ~TMenuTracker() {
    while (!FLevels.empty() && FLevels.back().Wnd != 0) CloseLevel();
    if (Application != nullptr && FHinted) Application->SetHint(String());
    GTracker = FPrevious;
    if (FForm != nullptr && FFormRef.Alive()) DrawMenuBar(FForm);
  }

  // The bar: item Index hot; Open: its popup shows.
  void StartBar(int Index, bool Open) {
    // The items are taken once for the whole run, and FBarHot is an index into this copy. ItemGone
    // clears it when one of them goes.
    FBar = BarLayout(FForm).Entries;
    FBarHot = Index;
    if (Open) OpenBarPopup(false);
    DrawMenuBar(FForm);
  }

  void StartPopup(TMenuItem* Root, TPoint P, TPopupAlignment Alignment) {
    // The root goes in with no edge to flip to, so near the right side of the screen the popup is
    // pushed in instead.
    OpenLevel(Root, P, -1, Alignment);
  }

  // Runs until the menu closes; the chosen item, if any.
  TMenuItem* Run() {
    while (!FDone) {
      // Tested on each pass, because a message dispatched in the last one may have freed the form
      // or the menu.
      if (!FMenuRef.Alive() || (FForm != nullptr && !FFormRef.Alive())) break;
      MSG m;
      // The message is looked at first and left in the queue, so that a press meant for another
      // window can stay there.
      if (!PeekMessage(m, 0, 0, 0, PM_NOREMOVE)) {
        WaitMessage();
        continue;
      }
      // A press away from the menu ends it and stays in the queue for the window under the
      // pointer: the click that closes a menu (or a bar left hot by Esc) is not lost.
      if (PressAwayFromMenu(m)) {
        End();
        break;
      }
      if (!GetMessage(m, 0, 0, 0)) {
        // The quit message has been taken out by this loop, so it is posted again for the loops
        // outside to end as well.
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      // Keys and mouse messages go to the menu instead of the windows they were sent to. Other
      // messages are dispatched, so painting and timers carry on while the menu is open.
      if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
        HandleKey(m);
      } else if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                 (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK)) {
        HandleMouse(m);
      } else {
        DispatchMessage(m);
      }
    }
    // The choice is held as a reference, so an item freed in the meantime comes back as null.
    // Leaving the loop without FDone gives no item either.
    return FDone ? FChosen.As<TMenuItem>() : nullptr;
  }

  TCustomForm* Form() const { return FForm; }
  int BarHot() const { return FBarHot; }
  bool BarOpen() const { return !FLevels.empty(); }
  const TLevel* LevelOf(HWND Wnd) const {
    for (const TLevel& l : FLevels)
      if (l.Wnd == Wnd) return &l;
    return nullptr;
  }
  // Painting may still be asked for after the menu has been freed, and then goes on without
  // images.
  TImageList* Images() const { return FMenuRef.Alive() ? FMenu->Images() : nullptr; }
  // An item went while the menu shows (it has left its parent already): a popup of its
  // items closes, a popup that showed it shows the items left; a bar item going ends the
  // menu.
  void ItemGone(const TMenuItem* Item) {
    for (std::size_t k = 0; k < FLevels.size(); ++k) {
      TLevel& l = FLevels[k];
      // Level k itself belongs to the lost item, so it closes along with those above it. The loop
      // must stop here, as l no longer refers to a level.
      if (l.Parent == Item) {
        CloseLevelsAbove(k);
        break;
      }
      if (std::find(l.Items.begin(), l.Items.end(), Item) != l.Items.end()) {
        CloseLevelsAbove(k + 1);
        // The selection is remembered by item, because indexes shift when one goes. If the lost
        // item was the selected one it is not found again, and nothing is selected.
        TMenuItem* selected = l.Selected >= 0 ? l.Items[static_cast<std::size_t>(l.Selected)] : nullptr;
        // The popup is laid out afresh from its present corner, so left alignment is right
        // whatever the menu's own alignment was. The window is kept and just moved and resized.
        TLevel fresh = LayoutPopup(l.Parent, FMenu, l.Screen.TopLeft(), -1, paLeft);
        fresh.Wnd = l.Wnd;
        auto it = std::find(fresh.Items.begin(), fresh.Items.end(), selected);
        fresh.Selected = it != fresh.Items.end() ? static_cast<int>(it - fresh.Items.begin()) : -1;
        l = std::move(fresh);
        SetWindowPos(l.Wnd, 0, l.Screen.Left, l.Screen.Top, l.Screen.Width(), l.Screen.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        Repaint(l);
        break;
      }
    }
    if (std::any_of(FBar.begin(), FBar.end(), [&](const TBarEntry& e) { return e.Item == Item; })) {
      FBar.clear();
      FBarHot = -1;
      End();
    }
    // A popup menu without any popup left has nothing to show, whereas a bar can stay hot without
    // one.
    if (FForm == nullptr && FLevels.empty()) End();
  }
  void RepaintAll() {
    for (const TLevel& l : FLevels) Repaint(l);
  }
  // Item rectangles are relative to their popup, so the popup's screen position is added for the
  // caller.
  bool ItemRect(const TMenuItem* Item, TRect& R) const {
    for (const TLevel& l : FLevels)
      for (std::size_t i = 0; i < l.Items.size(); ++i)
        if (l.Items[i] == Item) {
          R = l.Rects[i];
          OffsetRect(R, l.Screen.Left, l.Screen.Top);
          return true;
        }
    return false;
  }

private:
  // Opens a popup of Parent's items at P (see LayoutPopup).
  void OpenLevel(TMenuItem* Parent, TPoint P, int AltRight, TPopupAlignment Alignment) {
    // A parent item's OnClick runs as its popup opens, so it can set its items up; the
    // items' actions update, so that they show their state of now.
    TObjectRef alive = Parent;
    // The root of a popup menu has no parent and is skipped here; TPopupMenu runs OnPopup for it.
    if (Parent->Parent() != nullptr && Parent->OnClick) Parent->OnClick(Parent);
    // The test for life is part of the loop condition, since OnClick or an action's update may
    // free the parent item.
    for (int i = 0; alive.Alive() && i < Parent->Count(); ++i)
      if (TBasicAction* action = Parent->Items(i)->Action()) action->Update();
    if (!alive.Alive() || !FMenuRef.Alive()) return;
    // Laid out after the handlers have run, so that items they added, hid or renamed are counted.
    TLevel L = LayoutPopup(Parent, FMenu, P, AltRight, Alignment);
    HWND owner = FForm != nullptr ? FForm->Handle() : GetActiveWindow();
    L.Wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "#32768", "", WS_POPUP, L.Screen.Left, L.Screen.Top,
                           L.Screen.Width(), L.Screen.Height(), owner, PopupWndProc, CS_SAVEBITS);
    // The level is stored before its window is shown, because painting looks the level up by its
    // window. Adding to the vector can move the levels, so a reference to one taken earlier must
    // not be used after this call.
    FLevels.push_back(std::move(L));
    // Shown without being activated, so the keyboard focus stays where it was.
    ShowWindow(FLevels.back().Wnd, SW_SHOWNA);
  }

  void CloseLevel() {
    HWND w = FLevels.back().Wnd;
    // The level leaves the list before its window is destroyed, so messages sent during the
    // destruction no longer find it.
    FLevels.pop_back();
    if (w != 0) DestroyWindow(w);
  }

  // Keep is the number of levels that stay, so 0 closes the popups entirely.
  void CloseLevelsAbove(std::size_t Keep) {
    while (FLevels.size() > Keep) CloseLevel();
  }

  void Repaint(const TLevel& L) {
    if (L.Wnd != 0) InvalidateRect(L.Wnd, nullptr, false);
  }

  void OpenBarPopup(bool SelectFirst) {
    CloseLevelsAbove(0);
    // Covers a bar with nothing hot, and one whose items were cleared by ItemGone.
    if (FBarHot < 0 || FBarHot >= static_cast<int>(FBar.size())) return;
    TRect b = FBar[static_cast<std::size_t>(FBarHot)].Bounds;
    TMenuItem* item = FBar[static_cast<std::size_t>(FBarHot)].Item;
    OpenLevel(item, TPoint{b.Left, b.Bottom + 1}, -1, paLeft);
    // OpenLevel may give up when a handler frees the item or menu, so there may be no popup to
    // select in.
    if (SelectFirst && !FLevels.empty()) MoveSelection(FLevels.back(), 1);
    DrawMenuBar(FForm);
  }

  void OpenSubmenu(std::size_t LevelIndex, bool SelectFirst) {
    TLevel& l = FLevels[LevelIndex];
    if (l.Selected < 0) return;
    TMenuItem* item = l.Items[static_cast<std::size_t>(l.Selected)];
    // A disabled item does not open its submenu, though it can be selected.
    if (item->Count() == 0 || !item->Enabled()) return;
    CloseLevelsAbove(LevelIndex + 1);
    TRect r = l.Rects[static_cast<std::size_t>(l.Selected)];
    // The submenu overlaps its parent's right border and is raised by its own border, so its first
    // item lines up with the item that opened it. If there is no room, its right edge goes to the
    // parent's left border instead.
    OpenLevel(item, TPoint{l.Screen.Right - kPopupBorder, l.Screen.Top + r.Top - kPopupBorder}, l.Screen.Left + kPopupBorder,
              paLeft);
    if (SelectFirst && FLevels.size() > LevelIndex + 1) MoveSelection(FLevels.back(), 1);
  }

  // Disabled items can be selected too, which lets their hint be read; separators are stepped
  // over.
  static bool Selectable(const TMenuItem* Item) { return !Item->IsLine(); }

  // The selected item's long hint shows where the application shows hints (a status bar).
  void ShowSelectedHint(const TLevel& L) {
    if (Application == nullptr) return;
    TMenuItem* item = L.Selected >= 0 && L.Selected < static_cast<int>(L.Items.size()) ? L.Items[static_cast<std::size_t>(L.Selected)] : nullptr;
    Application->SetHint(item != nullptr ? GetLongHint(item->Hint()) : String());
    // Tells the destructor that there is a hint of this menu's to clear.
    FHinted = true;
  }

  void MoveSelection(TLevel& L, int Step) {
    int n = static_cast<int>(L.Items.size());
    if (n == 0) return;
    int i = L.Selected;
    for (int k = 0; k < n; ++k) {
      // From no selection, down starts at the first item and up at the last. Otherwise the index
      // wraps: with 5 items, 4 plus 1 gives (4 + 1 + 5) % 5 = 0. Adding n keeps a step up from 0
      // positive.
      i = i < 0 ? (Step > 0 ? 0 : n - 1) : (i + Step + n) % n;
      if (Selectable(L.Items[static_cast<std::size_t>(i)])) {
        L.Selected = i;
        break;
      }
    }
    Repaint(L);
    ShowSelectedHint(L);
  }

  // Records the item without clicking it. The click follows once Run has returned and the tracker
  // is gone.
  void Choose(TMenuItem* Item) {
    FChosen = Item;
    FDone = true;
  }

  void End() { FDone = true; }

  void SetBarHot(int Index, bool Open) {
    // Nothing is redrawn or reopened when both the item and the open state stay the same.
    if (Index == FBarHot && Open == BarOpen()) return;
    FBarHot = Index;
    if (Open) OpenBarPopup(false);
    else CloseLevelsAbove(0);
    DrawMenuBar(FForm);
  }

  // Enter, Right or an accelerator on the selected item of the deepest popup.
  void Activate(std::size_t LevelIndex) {
    TLevel& l = FLevels[LevelIndex];
    if (l.Selected < 0) return;
    TMenuItem* item = l.Items[static_cast<std::size_t>(l.Selected)];
    if (item->Count() > 0) OpenSubmenu(LevelIndex, true);
    else if (item->Enabled()) Choose(item);
  }

  void HandleChar(char32_t C) {
    // The typed character is folded the same way as the caption's key, so Shift and Caps Lock make
    // no difference.
    char32_t key = UpperKey(C);
    if (FLevels.empty()) {
      for (std::size_t i = 0; i < FBar.size(); ++i)
        if (AccelOf(FBar[i].Item->ShownCaption()) == key) {
          FBarHot = static_cast<int>(i);
          OpenBarPopup(true);
          return;
        }
      MessageBeep(0);
      return;
    }
    // Once a popup is open, letters belong to the deepest one and no longer reach the bar.
    TLevel& l = FLevels.back();
    std::vector<int> matches;
    for (std::size_t i = 0; i < l.Items.size(); ++i)
      if (!l.Items[i]->IsLine() && AccelOf(l.Items[i]->ShownCaption()) == key) matches.push_back(static_cast<int>(i));
    if (matches.empty()) {
      MessageBeep(0);
      return;
    }
    if (matches.size() == 1) {
      l.Selected = matches[0];
      Repaint(l);
      Activate(FLevels.size() - 1);
      return;
    }
    // Several items share the letter: each press moves to the next of them.
    auto next = std::find_if(matches.begin(), matches.end(), [&](int i) { return i > l.Selected; });
    // With matches at 1, 4 and 6 and item 4 selected, the next press goes to 6 and the one after
    // it back to 1. The item is selected but not chosen, which is left to Enter.
    l.Selected = next != matches.end() ? *next : matches[0];
    Repaint(l);
  }

  void HandleKey(const MSG& M) {
    bool down = M.message == WM_KEYDOWN || M.message == WM_SYSKEYDOWN;
    if (M.message == WM_CHAR || M.message == WM_SYSCHAR) {
      // Control characters and the space are dropped here, as keys such as Enter and Esc act on
      // their key-down message.
      if (M.wParam > 32) HandleChar(static_cast<char32_t>(M.wParam));
      return;
    }
    if (!down) {
      // Alt pressed and let go again leaves the menu; so does F10.
      if (M.wParam == VK_MENU && FAltArmed) End();
      return;
    }
    if (M.wParam == VK_MENU) {
      // Only an Alt press seen by this loop arms the release. The Alt that opened the menu was
      // pressed earlier, so letting it go does not close the menu again.
      FAltArmed = true;
      return;
    }
    // Any other key breaks the sequence, so Alt used together with a letter does not end the menu
    // when it is released.
    FAltArmed = false;
    bool bar = FForm != nullptr;
    switch (M.wParam) {
      case VK_F10: End(); return;
      case VK_ESCAPE:
        // Esc goes back one step. A submenu closes to its parent, the last popup of a bar leaves
        // its item hot, and a hot bar or the last level of a popup menu ends the menu.
        if (FLevels.size() > 1 || (!bar && !FLevels.empty())) {
          CloseLevel();
          if (FLevels.empty()) End();
        } else if (bar && !FLevels.empty()) {
          SetBarHot(FBarHot, false);
        } else {
          End();
        }
        return;
      case VK_UP:
      case VK_DOWN:
        if (FLevels.empty()) {
          if (bar) OpenBarPopup(true);
          return;
        }
        MoveSelection(FLevels.back(), M.wParam == VK_DOWN ? 1 : -1);
        return;
      case VK_RIGHT:
        if (!FLevels.empty()) {
          TLevel& l = FLevels.back();
          // Right opens the submenu of the selected item if it has one; otherwise it moves along
          // the bar.
          if (l.Selected >= 0 && l.Items[static_cast<std::size_t>(l.Selected)]->Count() > 0) {
            OpenSubmenu(FLevels.size() - 1, true);
            return;
          }
        }
        if (bar && !FBar.empty()) {
          // The open state is read before moving, so that a bar with a popup showing opens the
          // next one, and a hot bar just moves its mark.
          bool open = !FLevels.empty();
          FBarHot = (FBarHot + 1) % static_cast<int>(FBar.size());
          if (open) OpenBarPopup(true);
          DrawMenuBar(FForm);
        }
        return;
      case VK_LEFT:
        // Inside a submenu, Left goes back to the parent popup. From the first popup or the bare
        // bar it moves to the item before.
        if (FLevels.size() > 1) {
          CloseLevel();
          return;
        }
        if (bar && !FBar.empty()) {
          bool open = !FLevels.empty();
          int n = static_cast<int>(FBar.size());
          // Adding n before the remainder keeps the result positive: from 0 with 4 items it gives
          // 3.
          FBarHot = (FBarHot - 1 + n) % n;
          if (open) OpenBarPopup(true);
          DrawMenuBar(FForm);
        }
        return;
      case VK_RETURN:
        if (FLevels.empty()) {
          if (bar) OpenBarPopup(true);
          return;
        }
        Activate(FLevels.size() - 1);
        return;
      default: return;
    }
  }

  // The level and item under a screen point; false when none.
  bool ItemAt(TPoint P, std::size_t& Level, int& Index) const {
    // Searches from the deepest popup outward, because a submenu lies over part of its parent. The
    // result is true on a popup's border as well, with Index left at -1.
    for (std::size_t k = FLevels.size(); k-- > 0;) {
      const TLevel& l = FLevels[k];
      if (!PtInRect(l.Screen, P)) continue;
      Level = k;
      Index = -1;
      TPoint c{P.X - l.Screen.Left, P.Y - l.Screen.Top};
      for (std::size_t i = 0; i < l.Rects.size(); ++i)
        if (PtInRect(l.Rects[i], c)) Index = static_cast<int>(i);
      return true;
    }
    return false;
  }

  bool PressAwayFromMenu(const MSG& M) const {
    // Button presses go on to the position test below; moves, releases and other messages do not
    // end the menu from here.
    switch (M.message) {
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDBLCLK:
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
      case WM_NCMBUTTONDOWN:
      case WM_NCLBUTTONDBLCLK:
      case WM_NCRBUTTONDBLCLK:
      case WM_NCMBUTTONDBLCLK: break;
      default: return false;
    }
    std::size_t level = 0;
    int index = -1;
    if (ItemAt(M.pt, level, index)) return false;
    // The bar's own strip (its items, its empty part, a maximized child's buttons) is the
    // menu's too.
    return FForm == nullptr || !PtInRect(BarScreenRect(FForm), M.pt);
  }

  int BarItemAt(TPoint P) const {
    for (std::size_t i = 0; i < FBar.size(); ++i)
      if (PtInRect(FBar[i].Bounds, P)) return static_cast<int>(i);
    return -1;
  }

  void HandleMouse(const MSG& M) {
    TPoint p = M.pt;
    std::size_t level = 0;
    int index = -1;
    // A popup may cover part of the bar, so the bar is asked only when the point is in no popup.
    bool inPopup = ItemAt(p, level, index);
    int barIndex = inPopup ? -1 : BarItemAt(p);
    switch (M.message) {
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
        if (inPopup) {
          TLevel& l = FLevels[level];
          // A separator counts as no item, so resting on it clears the selection.
          if (index >= 0 && l.Items[static_cast<std::size_t>(index)]->IsLine()) index = -1;
          // Mouse moves within the same item change nothing, which keeps its open submenu from
          // being closed and opened again.
          if (index != l.Selected) {
            l.Selected = index;
            Repaint(l);
            ShowSelectedHint(l);
            // Submenus belonging to the former selection close before the new item's own one
            // opens.
            CloseLevelsAbove(level + 1);
            if (index >= 0 && l.Items[static_cast<std::size_t>(index)]->Count() > 0) OpenSubmenu(level, false);
          }
        } else if (barIndex >= 0 && barIndex != FBarHot && BarOpen()) {
          // With a popup open the bar follows the pointer. A bar that is merely hot waits for a
          // press.
          FBarHot = barIndex;
          OpenBarPopup(false);
        }
        return;
      case WM_LBUTTONDOWN:
      case WM_NCLBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_NCLBUTTONDBLCLK:
        // Presses inside a popup have no effect, because choosing happens on release. This lets
        // one drag from the bar to an item choose it.
        if (inPopup) return;
        if (barIndex >= 0) {
          // A press on the open bar item closes the menu; on another one opens that.
          if (barIndex == FBarHot && BarOpen()) End();
          else SetBarHot(barIndex, true);
          return;
        }
        End();
        return;
      case WM_LBUTTONUP:
      case WM_NCLBUTTONUP:
      case WM_RBUTTONUP:
      case WM_NCRBUTTONUP:
        // The release of the press that opened a bar popup lands on the bar, not in a popup, and
        // so leaves the menu open.
        if (inPopup && index >= 0) {
          FLevels[level].Selected = index;
          Repaint(FLevels[level]);
          Activate(level);
        }
        return;
      default: return;
    }
  }

  // Null for a popup menu, and the methods take that as the sign that there is no bar.
  TCustomForm* FForm;
  TMenu* FMenu;
  TObjectRef FFormRef;
  TObjectRef FMenuRef;
  TMenuTracker* FPrevious = nullptr;
  std::vector<TBarEntry> FBar;
  int FBarHot = -1;
  // The outermost popup comes first and the deepest one last. The bar is not in this list, so for
  // a bar menu an empty list means that an item is hot and nothing is open.
  std::vector<TLevel> FLevels;
  TObjectRef FChosen;
  bool FDone = false;
  bool FAltArmed = false;
  bool FHinted = false;
};

LRESULT PopupWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    // Pressing the mouse in a popup does not take activation away from the form.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Reported as done, because PaintLevel fills the whole window and erasing it first would
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Wnd, ps);
      // The window may be asked to paint when its level is already gone; the paint is then opened
      // and ended without drawing.
      if (dc != nullptr && GTracker != nullptr)
        if (const TLevel* l = GTracker->LevelOf(Wnd)) PaintLevel(dc, *l, GTracker->Images());
      EndPaint(Wnd, ps);
      return 0;
    }
    default: return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
}

void OpenMenuItemChanged() {
  // The popups are repainted in their present layout, so new captions and checks appear without
  // the windows changing size.
  if (GTracker != nullptr) GTracker->RepaintAll();
}

void OpenMenuItemGone(const TMenuItem* Item) {
  if (GTracker != nullptr) GTracker->ItemGone(Item);
}

// Runs the bar's menu loop and then the chosen item's click.
void TrackBar(TCustomForm* Form, int Index, bool Open) {
  // A menu is already running, and a second loop is not started inside it.
  if (GTracker != nullptr) return;
  // The list of child windows is brought up to date before the bar can show it.
  UpdateWindowMenu(Form);
  TObjectRef form = Form;
  TMenuItem* chosen = nullptr;
  SendMessage(Form->Handle(), WM_ENTERMENULOOP, 0, 0);
  {
    // The inner scope destroys the tracker before the click runs. By then the popups are closed
    // and GTracker is free, so the handler can open a menu of its own.
    TMenuTracker tracker(Form, Form->Menu());
    tracker.StartBar(Index, Open);
    chosen = tracker.Run();
  }
  // The form may have been freed while the menu was open, so it is told about the end only if it
  // still has a window.
  if (form.Alive() && Form->HandleAllocated()) SendMessage(Form->Handle(), WM_EXITMENULOOP, 0, 0);
  if (chosen != nullptr) chosen->Click();
}

}  // namespace

namespace {

// The small window drawn for a maximized child's system menu.
void DrawSystemIcon(HDC DC, const TRect& Box) {
  int x = Box.Left + (Box.Width() - 14) / 2, y = Box.Top + (Box.Height() - 12) / 2;
  TRect frame = Rect(x, y, x + 14, y + 12);
  DC->FillRect(frame, SolidBrush(GetSysColor(COLOR_WINDOWFRAME)));
  // Inside the one-pixel frame come 3 rows of caption and 7 of window, which with the frame make
  // up the 12 pixels of height.
  DC->FillRect(Rect(x + 1, y + 1, x + 13, y + 4), SolidBrush(GetSysColor(COLOR_ACTIVECAPTION)));
  DC->FillRect(Rect(x + 1, y + 4, x + 13, y + 11), SolidBrush(GetSysColor(COLOR_WINDOW)));
}

// Paints the maximized child's icon and buttons; Pushed shows one of the buttons down.
void DrawChildParts(HDC DC, const TBarLayout& L, TPoint Offset, TBarButton Pushed) {
  if (L.Child == nullptr) return;
  TRect icon = L.SystemIcon;
  OffsetRect(icon, Offset.X, Offset.Y);
  DrawSystemIcon(DC, icon);
  // In the order of TBarButton from bbMinimize on, as the loop uses the same index for kinds and
  // rectangles.
  static constexpr UINT kKind[] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
  for (int i = bbMinimize; i <= bbClose; ++i) {
    TRect b = L.Buttons[i];
    OffsetRect(b, Offset.X, Offset.Y);
    UINT state = kKind[i] | (Pushed == i ? UINT(DFCS_PUSHED) : 0u);
    if (i == bbMinimize && !L.Child->BorderIcons().Contains(biMinimize)) state |= DFCS_INACTIVE;
    DC->DrawFrameControl(b, DFC_CAPTION, state);
  }
}

void PaintBar(TCustomForm* Form, TBarButton Pushed) {
  HWND h = Form->Handle();
  TRect wr;
  GetWindowRect(h, wr);
  TRect bar = BarScreenRect(Form);
  TBarLayout layout = LayoutBar(Form, bar.Left, bar.Top, bar.Right);
  HDC dc = GetWindowDC(h);
  if (dc == nullptr) return;
  // The window's device context starts at the window's corner, while the layout is in screen
  // coordinates. With the window at 100, an item at 110 is drawn at 10.
  OffsetRect(bar, -wr.Left, -wr.Top);
  dc->FillRect(bar, SolidBrush(GetSysColor(COLOR_MENU)));
  // A menu tracked for another form must not make an item look hot here.
  bool tracking = GTracker != nullptr && GTracker->Form() == Form;
  const auto& entries = layout.Entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    TRect r = entries[i].Bounds;
    OffsetRect(r, -wr.Left, -wr.Top);
    bool hot = tracking && static_cast<int>(i) == GTracker->BarHot();
    bool open = hot && GTracker->BarOpen();
    if (IsOwnerDrawn(entries[i].Item)) {
      TOwnerDrawState state;
      // An open item passes as selected and a hot one as hot-lighted. AdvancedDrawItem turns these
      // flags back into the same two states when no handler draws the item.
      if (open) state.Include(odSelected);
      if (hot) state.Include(odHotLight);
      OwnerDrawItem(dc, entries[i].Item, r, state, true);
      continue;
    }
    PaintBarItem(dc, entries[i].Item, r, hot, open);
  }
  DrawChildParts(dc, layout, TPoint{-wr.Left, -wr.Top}, Pushed);
  ReleaseDC(h, dc);
}

// The height the bar needs at the form's present width (no more than the window has).
int NeededBarHeight(TCustomForm* Form, const TRect& ClientWithoutBar) {
  const TRect& c = ClientWithoutBar;
  int rows = LayoutBar(Form, c.Left, c.Top, c.Right).Rows;
  // Limited by the bottom of the window: with a top of 130, two rows of 20 and a bottom of 160,
  // the result is 30 instead of 40.
  return std::max(0, std::min(c.Top + rows * BarHeight(), c.Bottom) - c.Top);
}

const char* const kSysRestore = "还原(&R)";
const char* const kSysMinimize = "最小化(&N)";
const char* const kSysClose = "关闭(&C)";
const char* const kSysNext = "下一个(&T)";

// The maximized child's system menu, shown under its icon on the bar.
void ShowChildSystemMenu(TCustomForm* Child, const TRect& Icon) {
  TObjectRef ref = Child;
  // The menu can live on the stack, because Popup does not return until the menu has closed and
  // the chosen click has run.
  TPopupMenu menu(nullptr);
  auto add = [&](const char* Caption, WPARAM Command, TShortCut Key, bool Enabled) {
    auto* item = new TMenuItem(&menu);
    item->SetCaption(Caption);
    item->SetShortCut(Key);
    item->SetEnabled(Enabled);
    // The child is captured as a reference that knows whether it still lives, since it may be gone
    // by the time the item is clicked.
    item->OnClick = [ref, Command](TObject*) {
      if (auto* f = ref.As<TCustomForm>(); f != nullptr && f->HandleAllocated()) SendMessage(f->Handle(), WM_SYSCOMMAND, Command, 0);
    };
    menu.Items()->Add(item);
  };
  add(kSysRestore, SC_RESTORE, 0, true);
  add(kSysMinimize, SC_MINIMIZE, 0, Child->BorderIcons().Contains(biMinimize));
  add("-", 0, 0, true);
  add(kSysClose, SC_CLOSE, ShortCut(VK_F4, TShiftState{ssCtrl}), true);
  add(kSysNext, SC_NEXTWINDOW, ShortCut(VK_F6, TShiftState{ssCtrl}), true);
  // Index 3 is the close item, after restore, minimize and the separator. The order of the calls
  // above must fit this number.
  menu.Items()->Items(3)->SetDefault(true);
  menu.Popup(Icon.Left, Icon.Bottom);
}

// A press on one of the maximized child's buttons: the button shows pushed while the
// pointer is over it, and releasing it there sends the child its command.
void TrackBarButton(TCustomForm* Form, TBarButton Button) {
  TObjectRef form = Form;
  HWND h = Form->Handle();
  TBarLayout layout = BarLayout(Form);
  if (layout.Child == nullptr) return;
  TObjectRef child = layout.Child;
  TRect box = layout.Buttons[Button];
  if (Button == bbMinimize && !layout.Child->BorderIcons().Contains(biMinimize)) return;
  bool pushed = true;
  PaintBar(Form, Button);
  // With the capture, mouse messages keep coming to this loop when the pointer leaves the button.
  SetCapture(h);
  for (;;) {
    // Losing the capture to another window ends the tracking, and so does the form being freed by
    // a dispatched message.
    if (!form.Alive() || GetCapture() != h) break;
    MSG m;
    if (!GetMessage(m, 0, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      // Repaints when the pointer crosses the button's edge, not on each move.
      if (PtInRect(box, m.pt) != pushed) {
        pushed = !pushed;
        PaintBar(Form, pushed ? Button : bbNone);
      }
      continue;
    }
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
      // The place of the release decides, so a press can be taken back by letting go elsewhere.
      // Esc takes it back as well.
      pushed = PtInRect(box, m.pt);
      break;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      pushed = false;
      break;
    }
    // Other keys and mouse messages are swallowed during the press; what remains, such as
    // painting, is dispatched.
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) || (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)) continue;
    DispatchMessage(m);
  }
  if (GetCapture() == h) ReleaseCapture();
  if (!form.Alive()) return;
  DrawMenuBar(Form);
  // In the order of TBarButton, like the kinds in DrawChildParts.
  static constexpr WPARAM kCommand[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
  if (pushed && child.Alive()) SendMessage(child.As<TCustomForm>()->Handle(), WM_SYSCOMMAND, kCommand[Button], 0);
}

}  // namespace

void DrawMenuBar(TCustomForm* Form) {
  if (!HasBar(Form) || !Form->HandleAllocated() || !IsWindowVisible(Form->Handle())) return;
  HWND h = Form->Handle();
  // The rows follow the items, the width and a maximized child: the frame gives the bar
  // the room it needs first.
  TRect wr;
  GetWindowRect(h, wr);
  // Compares the room the bar has with the room it needs. They differ after items change, the
  // width changes or a child is maximized.
  if (BarScreenRect(Form).Height() != NeededBarHeight(Form, ClientWithoutBar(Form, wr))) {
    // Position and size stay as they are; the flag for a changed frame makes the window work out
    // its client area again. MenuFormMessage answers that with the new bar height, so the next
    // comparison comes out equal.
    SetWindowPos(h, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (!IsWindowVisible(h)) return;
  }
  PaintBar(Form, bbNone);
}

bool MenuIsOpen() { return GTracker != nullptr; }

void DrawDisabledText(HDC DC, const String& Text, const TRect& R, UINT Format) {
  // The light copy is drawn first, one pixel down and right, and the grey text over it, which
  // makes the text look engraved.
  TRect shifted = R;
  OffsetRect(shifted, 1, 1);
  DC->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
  DC->DrawText(Text, shifted, Format);
  TRect r = R;
  DC->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  DC->DrawText(Text, r, Format);
}

// Gives screen coordinates, looking in the open popups first and then on the bar. An item that is
// in neither gives false and leaves R alone.
bool GetMenuItemRect(const TMenuItem* Item, TRect& R) {
  if (Item == nullptr) return false;
  if (GTracker != nullptr && GTracker->ItemRect(Item, R)) return true;
  auto* menu = dynamic_cast<TMainMenu*>(Item->GetParentMenu());
  if (menu == nullptr) return false;
  TCustomForm* form = menu->Form();
  // The form of a merged menu is an MDI child without a bar, so the main form's bar is used if
  // this menu is the one merged into it.
  if (!HasBar(form) && Application != nullptr)
    if (TCustomForm* main = Application->MainForm(); main != nullptr && main->Menu() != nullptr && main->Menu()->MergedMenu() == menu)
      form = main;
  if (!HasBar(form)) return false;
  for (const TBarEntry& e : BarLayout(form).Entries)
    if (e.Item == Item) {
      R = e.Bounds;
      return true;
    }
  return false;
}

void TPopupMenu::Popup(int X, int Y) {
  // OnPopup may free this menu, so its life is checked before any member is used again.
  TObjectRef self = this;
  if (OnPopup) OnPopup(this);
  if (!self.Alive() || GTracker != nullptr) return;
  TMenuItem* chosen = nullptr;
  {
    // The scope ends before the click, as in TrackBar, so the popups are gone when the handler
    // runs.
    TMenuTracker tracker(nullptr, this);
    tracker.StartPopup(Items(), TPoint{X, Y}, FAlignment);
    chosen = tracker.Run();
  }
  if (chosen != nullptr) chosen->Click();
}

// True means the message has been dealt with and Message holds its result. False leaves it to the
// form's usual handling.
bool MenuFormMessage(TCustomForm* Form, TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: {
      if (!HasBar(Form)) return false;
      // The default handler first takes off frame and caption; the bar's height then comes off the
      // top of what remains.
      Form->DefaultHandler(Message);
      auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
      if (p != nullptr) p->rgrc[0].Top += NeededBarHeight(Form, p->rgrc[0]);
      return true;
    }
    case WM_NCPAINT:
    case WM_NCACTIVATE:
      if (!HasBar(Form)) return false;
      // The default handler paints the frame first, so the bar is drawn over its result and not
      // wiped out by it.
      Form->DefaultHandler(Message);
      DrawMenuBar(Form);
      return true;
    case WM_NCHITTEST:
      if (!HasBar(Form)) return false;
      Form->DefaultHandler(Message);
      // Reporting the strip as a menu brings a press back as a non-client press with HTMENU, which
      // is the case handled below.
      if (PtInRect(BarScreenRect(Form), Message.Pos())) Message.Result = HTMENU;
      return true;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      if (!HasBar(Form) || Message.WParam != HTMENU) return false;
      TBarLayout layout = BarLayout(Form);
      // The child's icon and buttons are tested before the items, and the ones hit do not start
      // the menu loop.
      switch (TBarButton button = BarButtonAt(layout, Message.Pos())) {
        case bbNone: break;
        case bbSystem: ShowChildSystemMenu(layout.Child, layout.SystemIcon); return true;
        default: TrackBarButton(Form, button); return true;
      }
      int index = -1;
      for (std::size_t i = 0; i < layout.Entries.size(); ++i)
        if (PtInRect(layout.Entries[i].Bounds, Message.Pos())) index = static_cast<int>(i);
      if (index >= 0) TrackBar(Form, index, true);
      return true;
    }
    case WM_SYSCOMMAND: {
      // The low four bits of the command are used by the system, so they are masked off before the
      // comparison.
      if ((Message.WParam & 0xFFF0) != SC_KEYMENU || !HasBar(Form)) return false;
      char32_t accel = static_cast<char32_t>(Message.LParam);
      auto layout = BarLayout(Form).Entries;
      if (layout.empty()) return true;
      // No character means that Alt or F10 was pressed alone. The first item then becomes hot
      // without opening its popup.
      if (accel == 0) {
        TrackBar(Form, 0, false);
      } else {
        for (std::size_t i = 0; i < layout.size(); ++i)
          if (AccelOf(layout[i].Item->ShownCaption()) == UpperKey(accel)) {
            TrackBar(Form, static_cast<int>(i), true);
            return true;
          }
        MessageBeep(0);
      }
      return true;
    }
    case WM_MDIACTIVATE: {
      if (Form->FormStyle() != fsMDIChild || Application == nullptr) return false;
      TCustomForm* main = Application->MainForm();
      if (main == nullptr || main->FormStyle() != fsMDIForm) return false;
      TMainMenu* bar = main->Menu();
      if (bar != nullptr) {
        // Both the child that gains and the one that loses activation get this message; LParam
        // names the window being activated.
        bool activating = static_cast<HWND>(Message.LParam) == Form->Handle();
        // A child without a menu passes null, which takes the former child's menu out of the bar.
        if (activating) bar->Merge(Form->Menu());
        else if (Form->Menu() != nullptr) bar->Unmerge(Form->Menu());
      }
      UpdateWindowMenu(main);
      // The merge is a side effect, so the form still handles the activation itself.
      return false;
    }
    default: return false;
  }
}

void UpdateWindowMenu(TCustomForm* Form) {
  if (Form == nullptr) return;
  TMenuItem* windowMenu = Form->WindowMenu();
  if (windowMenu == nullptr) return;
  int count = Form->MDIChildCount();
  TCustomForm* active = Form->ActiveMDIChild();
  // Listed in the order they were opened, as the window list numbers them.
  std::vector<TCustomForm*> children;
  for (int i = 0; i < count; ++i) children.push_back(Form->MDIChildren(i));
  std::sort(children.begin(), children.end(), [](TCustomForm* a, TCustomForm* b) { return a->Handle() < b->Handle(); });
  // A child's item: its caption numbered; a "&" in the window's caption is shown as it stands.
  auto itemCaption = [](TCustomForm* Child, std::size_t Index) {
    String escaped;
    // Doubled so that an ampersand in a window title is shown instead of marking a key. A first
    // child titled "A&B" becomes "&1 A&&B".
    for (char c : Child->Caption()) escaped += c == '&' ? String("&&") : String(1, c);
    // The first nine windows get a digit to press; those after them are listed by title alone.
    if (Index >= 9) return escaped;
    String numbered(1, '&');
    numbered += std::to_string(Index + 1);
    numbered += ' ';
    return numbered + escaped;
  };
  std::vector<TMenuItem*> listed;
  for (int i = 0; i < windowMenu->Count(); ++i)
    if (windowMenu->Items(i)->FWindowListItem && !windowMenu->Items(i)->IsLine()) listed.push_back(windowMenu->Items(i));
  // The same children: the check moves and the captions follow the windows' titles, which
  // change after the window was listed (an editor names its record once it has read it);
  // the items stay, as one may be running its click now.
  bool same = listed.size() == children.size();
  // Each listed item keeps its window's handle in Tag. Equal handles in equal order mean that the
  // list still fits the children.
  for (std::size_t i = 0; same && i < listed.size(); ++i) same = listed[i]->Tag() == static_cast<int>(children[i]->Handle());
  if (same) {
    for (std::size_t i = 0; i < listed.size(); ++i) {
      const String caption = itemCaption(children[i], i);
      if (listed[i]->Caption() != caption) listed[i]->SetCaption(caption);
      listed[i]->SetChecked(children[i] == active);
    }
    return;
  }
  // Goes backwards, so that deleting one item does not shift those still to be tested. Items not
  // marked as part of the window list stay.
  for (int i = windowMenu->Count() - 1; i >= 0; --i)
    if (windowMenu->Items(i)->FWindowListItem) windowMenu->Delete(i);
  if (count == 0) return;
  // The separator is needed only when other items stand above the list. It carries the same mark,
  // so the next rebuild removes it too.
  if (windowMenu->Count() > 0) {
    auto* line = new TMenuItem(nullptr);
    line->FWindowListItem = true;
    line->SetCaption("-");
    windowMenu->Add(line);
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    TCustomForm* child = children[i];
    auto* item = new TMenuItem(nullptr);
    item->FWindowListItem = true;
    item->SetTag(static_cast<int>(child->Handle()));
    item->SetCaption(itemCaption(child, i));
    item->SetRadioItem(false);
    item->SetChecked(child == active);
    // The click holds a reference that notices when the child is gone, as the item can outlast its
    // window until the next update.
    TObjectRef ref = child;
    item->OnClick = [ref](TObject*) {
      if (auto* f = ref.As<TCustomForm>()) f->Show();
    };
    windowMenu->Add(item);
  }
}

bool ShowControlPopupMenu(TControl* Control, TPoint Pos) {
  auto* menu = dynamic_cast<TPopupMenu*>(Control->PopupMenu());
  if (menu == nullptr || !menu->AutoPopup()) return false;
  // A context menu asked for from the keyboard has no pointer position and arrives as -1, -1. The
  // menu then opens at the control's upper left corner.
  if (Pos.X == -1 && Pos.Y == -1) Pos = Control->ClientToScreen({0, 0});
  // Set before the menu opens, so that OnPopup and the item handlers can see which control it is
  // for.
  menu->SetPopupComponent(Control);
  menu->Popup(Pos.X, Pos.Y);
  return true;
}

bool IsMenuShortCut(TCustomForm* Form, const TMessage& Message) {
  // The popup menus of the focused control and its parents come first, then the bars.
  for (TControl* c = Form->ActiveControl(); c != nullptr; c = c->Parent())
    if (auto* popup = dynamic_cast<TPopupMenu*>(c->PopupMenu()); popup != nullptr && popup->IsShortCut(Message)) return true;
  // The form's own menu is tried before its actions, and the first match ends the search.
  if (TMainMenu* menu = Form->Menu(); menu != nullptr && menu->IsShortCut(Message)) return true;
  if (IsActionShortCut(Form, Message)) return true;
  // An MDI child passes keys it does not use on to the main form, whose bar and actions work for
  // its children as well.
  if (Form->FormStyle() == fsMDIChild && Application != nullptr)
    if (TCustomForm* main = Application->MainForm(); main != nullptr && main != Form) {
      if (TMainMenu* menu = main->Menu(); menu != nullptr && menu->IsShortCut(Message)) return true;
      if (IsActionShortCut(main, Message)) return true;
    }
  return false;
}

// Owner drawing.

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height) {
  // Without a handler the sizes stay as the caller set them, which is the normal look's measure.
  if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel) {
  // The most detailed handler goes first, then OnDrawItem through DrawItem, and then the normal
  // look.
  if (OnAdvancedDrawItem) {
    OnAdvancedDrawItem(this, ACanvas, ARect, State);
    return;
  }
  if (OnDrawItem || !TopLevel) {
    DrawItem(ACanvas, ARect, State.Contains(odSelected));
    return;
  }
  // Bar items without a handler are painted from here, since the state tells hot and open apart
  // while DrawItem gets a single flag.
  PaintBarItem(ACanvas->Handle(), this, ARect, State.Contains(odHotLight), State.Contains(odSelected));
}

void TMenuItem::DrawItem(TCanvas* ACanvas, TRect ARect, bool Selected) {
  if (OnDrawItem) {
    OnDrawItem(this, ACanvas, ARect, Selected);
    return;
  }
  TMenu* menu = GetParentMenu();
  // The first items of a popup menu also sit directly under a root, so the kind of menu has to be
  // tested as well.
  bool topLevel = FParent != nullptr && FParent->FParent == nullptr && dynamic_cast<TMainMenu*>(menu) != nullptr;
  if (topLevel) PaintBarItem(ACanvas->Handle(), this, ARect, Selected, Selected);
  else PaintPopupItem(ACanvas->Handle(), this, ARect, Selected, PopupGutter(menu), 0, menu != nullptr ? menu->Images() : nullptr);
}
