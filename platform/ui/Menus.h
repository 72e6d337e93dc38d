// Menus: menu items in a tree built and changed at run time, the form's menu bar (drawn
// in the form's non-client area, opened with the mouse, Alt, F10 or Alt+accelerator),
// popup menus at a point or on a right click, shortcuts, and the MDI menu merge and
// window list.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Controls.h"

class TMenu;
class TMenuItem;
class TImageList;
class TBasicAction;
class TBasicActionLink;
class TCustomForm;
class TCanvas;

// Owner-drawn items: the item's size is asked for before the menu shows, and the item is
// drawn by its events on a canvas whose brush and font are set for its state.
using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;
using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;

TRAVEL_DECLARE_EXCEPTION(EMenuError, Exception);

// Whether a menu gives its items hot keys of its own (maAutomatic) or shows only the ones
// their captions mark (maManual).
enum TMenuAutoFlag { maAutomatic, maManual };

// Shortcut texts as the menus show them: "Ctrl+S", "Shift+Ctrl+F1", "Alt+Down", "Del".
String ShortCutToText(TShortCut ShortCut);
// The shortcut a text names (modifiers in any order, case ignored); 0 when it names none.
TShortCut TextToShortCut(const String& Text);
// The caption without its "&" accelerator marks ("&&" stays one "&").
String StripHotkey(const String& Text);

class TMenuItem : public TComponent {
  TRAVEL_CLASS(TMenuItem, TComponent)
public:
  explicit TMenuItem(TComponent* AOwner = nullptr);
  ~TMenuItem() override;

  // The items below this one. An item belongs to one parent; Delete and Clear free the
  // items, Remove only takes one out.
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int Index) const;
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  void Delete(int Index);
  void Remove(TMenuItem* Item);
  void Clear();
  // The item whose caption, without accelerator marks, equals ACaption (case ignored).
  TMenuItem* Find(const String& ACaption) const;
  int IndexOf(const TMenuItem* Item) const;
  TMenuItem* Parent() const { return FParent; }
  int MenuIndex() const;
  void SetMenuIndex(int Value);
  // The menu (main or popup) the item is in, through its parents.
  TMenu* GetParentMenu() const;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // The caption as the menu shows it: with automatic hot keys an item whose caption marks
  // none gets the first letter or digit of its caption that no visible sibling uses, so
  // every item can be reached by a key. Caption itself stays as set.
  String ShownCaption() const;
  // A caption of "-" makes the item a separator line.
  bool IsLine() const { return FCaption == "-"; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Checked() const { return FChecked; }
  // Checking a radio item unchecks the other radio items of its group under the same parent.
  void SetChecked(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  Byte GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Byte Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // The menu's default item, drawn bold; one item of a popup at most.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  // An image of the menu's Images (-1: none).
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  // A number the item carries for its help topic; menus that share one handler read it too.
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  // The action whose caption, state, image and shortcut the item shows; choosing the item
  // executes it unless OnClick is set.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  // Chooses the item: OnClick runs, else the action executes. Disabled items do nothing.
  virtual void Click();

  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

  // Owner drawing (the menu's OwnerDraw): Width and Height come in as the item's normal
  // size (the full width of a bar item, the text part of a popup item) and OnMeasureItem
  // may change them.
  virtual void MeasureItem(TCanvas* ACanvas, int& Width, int& Height);
  // Draws the item: OnAdvancedDrawItem, else OnDrawItem, else the normal look. TopLevel:
  // an item on the menu bar.
  virtual void AdvancedDrawItem(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel);
  virtual void DrawItem(TCanvas* ACanvas, TRect ARect, bool Selected);

  // Marks items the MDI window list added under the window menu.
  bool IsWindowListItem() const { return FWindowListItem; }

private:
  friend class TMenu;
  friend class TMainMenu;
  friend void UpdateWindowMenu(TCustomForm* Form);
  void MenuChanged();
  void TurnSiblingsOff();

  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on the root item of a menu
  std::vector<TMenuItem*> FItems;
  String FCaption;
  String FHint;
  int FHelpContext = 0;
  TShortCut FShortCut = 0;
  bool FChecked = false;
  bool FRadioItem = false;
  Byte FGroupIndex = 0;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  bool FWindowListItem = false;
  int FImageIndex = -1;
  std::unique_ptr<TBasicActionLink> FActionLink;
};

class TMenu : public TComponent {
  TRAVEL_CLASS(TMenu, TComponent)
public:
  explicit TMenu(TComponent* AOwner = nullptr);
  ~TMenu() override;

  // The root item; its children are the menu's items.
  TMenuItem* Items() const { return FItems.get(); }
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);
  // The items are measured and drawn through their owner-draw events.
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuAutoFlag Value);
  // The item, at any depth, whose ShortCut is this one (visible and enabled ones only).
  TMenuItem* FindItemByShortCut(TShortCut ShortCut) const;
  // A key message (WM_KEYDOWN / WM_SYSKEYDOWN, or their CN_ forms) that is the shortcut of
  // an item chooses the item; true when it did.
  virtual bool IsShortCut(const TMessage& Message);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  friend class TMenuItem;
  // An item changed: the menu shows it again.
  virtual void MenuChanged(TMenuItem* Item) { (void)Item; }

private:
  std::unique_ptr<TMenuItem> FItems;
  TImageList* FImages = nullptr;
  bool FOwnerDraw = false;
  TMenuAutoFlag FAutoHotkeys = maManual;
};

// The menu bar of a form (Form.Menu).
class TMainMenu : public TMenu {
  TRAVEL_CLASS(TMainMenu, TMenu)
public:
  explicit TMainMenu(TComponent* AOwner = nullptr);
  ~TMainMenu() override;

  // Shows Menu's items in this bar: an item of Menu replaces this menu's items of the same
  // GroupIndex, and the groups stand in GroupIndex order. Unmerge takes them out again.
  void Merge(TMainMenu* Menu);
  void Unmerge(TMainMenu* Menu);
  TMainMenu* MergedMenu() const { return FMerged; }
  // The items the bar shows, the merged ones included (visible ones only).
  std::vector<TMenuItem*> BarItems() const;
  bool IsShortCut(const TMessage& Message) override;

  // The form whose bar this is (set by the form's SetMenu).
  TCustomForm* Form() const;

protected:
  void MenuChanged(TMenuItem* Item) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TCustomForm;
  TObjectRef FForm;
  TMainMenu* FMerged = nullptr;
  TMainMenu* FMergedInto = nullptr;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
  TRAVEL_CLASS(TPopupMenu, TMenu)
public:
  explicit TPopupMenu(TComponent* AOwner = nullptr);

  // Shows the menu with its corner at (X, Y) (screen coordinates) and returns once it
  // closes; a chosen item's click runs after the menu has closed.
  virtual void Popup(int X, int Y);
  // Shown on a right click of a control whose PopupMenu this is.
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  // The control the menu was last shown for.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);
  // Runs before the menu shows.
  TNotifyEvent OnPopup;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool FAutoPopup = true;
  TPopupAlignment FAlignment = paLeft;
  TComponent* FPopupComponent = nullptr;
};

// The window system's side of a form's menu: the bar's room, painting, hit test, mouse
// and keyboard (Alt, F10, Alt+letter), and the MDI merge on child activation. True when
// the message was handled.
bool MenuFormMessage(TCustomForm* Form, TMessage& Message);
// Shows the control's popup menu for a context-menu request at Pos (screen coordinates;
// -1, -1: from the keyboard, at the control). True when a menu was shown.
bool ShowControlPopupMenu(TControl* Control, TPoint Pos);
// The shortcut of a key message among the popup menus of the focused control and its
// parents, then the form's bar, then the form's action lists (an MDI child's: then the
// main form's). True when an item was chosen or an action executed.
bool IsMenuShortCut(TCustomForm* Form, const TMessage& Message);
// Fills the form's window menu with its MDI children: a line, then "1 caption", "2 …",
// the active child checked; choosing one activates it.
void UpdateWindowMenu(TCustomForm* Form);
// Text greyed the classic way: a light copy one pixel down-right under grey text.
void DrawDisabledText(HDC DC, const String& Text, const TRect& R, UINT Format);
// Repaints the form's menu bar (after its items changed).
void DrawMenuBar(TCustomForm* Form);
// True while a menu (a bar's or a popup) is open.
bool MenuIsOpen();
// Where an item shows on the screen: in an open popup, or on a form's bar. False when it
// does not show.
bool GetMenuItemRect(const TMenuItem* Item, TRect& R);
