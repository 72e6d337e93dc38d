// Tabbed controls: the page control with its tab sheets, the tab control (tabs over one
// client area) and the notebook (pages by name, no tabs), drawn in the classic look.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Controls.h"

class TStringList;
class TImageList;

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
using TTabGetImageEvent = std::function<void(TObject* Sender, int TabIndex, int& ImageIndex)>;

// What the page control and the tab control share: the tabs, their layout and drawing, the
// frame around the display area, the mouse and the keys that change the tab.
class TCustomTabControl : public TCustomControl {
  TRAVEL_CLASS(TCustomTabControl, TCustomControl)
public:
  explicit TCustomTabControl(TComponent* AOwner = nullptr);

  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);
  // Tabs that do not fit stand in several rows (top and bottom tabs); else the row scrolls
  // with two arrow buttons.
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  // 0: as the text needs.
  int TabHeight() const { return FTabHeight; }
  void SetTabHeight(int Value);
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value);
  // A picture before each tab's caption: the image GetImageIndex names (none when it is
  // out of the list's range).
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);
  // Where tab Index (of the shown tabs) stands, client coordinates; empty when scrolled away.
  TRect TabRect(int Index) const;
  // The shown tab at a client point, -1 when none.
  int IndexOfTabAt(int X, int Y) const;
  int RowCount() const;
  // The area inside the frame, under the tabs.
  TRect DisplayRect() const;

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

  void Dispatch(TMessage& Message) override;

protected:
  // The shown tabs. Not pure: the control lays itself out while it is made and freed,
  // when only these base versions are reached.
  virtual int TabCount() const { return 0; }
  virtual String TabCaption(int Index) const {
    (void)Index;
    return String();
  }
  virtual int SelectedTab() const { return -1; }
  // The image of a shown tab: its index by default.
  virtual int GetImageIndex(int TabIndex) { return TabIndex; }
  // Makes a tab the selected one, without asking (the derived class's own change).
  virtual void SetSelectedTab(int Index) { (void)Index; }
  // OnChanging: true when the change may happen.
  virtual bool CanChange();
  virtual void Change();
  // A change the user makes: asks, changes, tells. False when refused.
  bool UserSelectTab(int Index);
  void TabsChanged();

  void AdjustClientRect(TRect& R) const override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  struct TLayout {
    std::vector<TRect> Tabs;  // by shown index; empty rectangles for tabs scrolled away
    int Rows = 1;
    int Strip = 0;     // the depth of the tab strip
    bool Arrows = false;
    TRect Left, Right; // the scroll arrows
  };
  TLayout Layout() const;
  int TabExtent() const;
  void MakeSelectedVisible();

  TTabPosition FTabPosition = tpTop;
  bool FMultiLine = false;
  int FTabHeight = 0;
  int FTabWidth = 0;
  int FFirstTab = 0;  // the first tab shown in a row that scrolls
  TImageList* FImages = nullptr;
};

class TPageControl;

class TTabSheet : public TCustomControl {
  TRAVEL_CLASS(TTabSheet, TCustomControl)
public:
  explicit TTabSheet(TComponent* AOwner = nullptr);
  TPageControl* PageControl() const;
  void SetPageControl(TPageControl* Value);
  // The position among the page control's pages.
  int PageIndex() const;
  void SetPageIndex(int Value);
  // A page whose tab is hidden cannot be chosen by the user.
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  // The position among the shown tabs; -1 when the tab is hidden.
  int TabIndex() const;
  // The page control's image shown on the tab.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  void Dispatch(TMessage& Message) override;

protected:
  void Paint() override;

private:
  bool FTabVisible = true;
  int FImageIndex = 0;
};

class TPageControl : public TCustomTabControl {
  TRAVEL_CLASS(TPageControl, TCustomTabControl)
public:
  explicit TPageControl(TComponent* AOwner = nullptr);

  int PageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* Pages(int Index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  // Shows the page (set in code: OnChanging and OnChange do not run).
  void SetActivePage(TTabSheet* Page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);
  // The page after (or before) CurrentPage whose tab shows, going round.
  TTabSheet* FindNextPage(TTabSheet* CurrentPage, bool GoForward, bool CheckTabVisible) const;
  // The user's way: asks OnChanging, then tells OnChange.
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true);

  void Dispatch(TMessage& Message) override;

protected:
  friend class TTabSheet;
  int TabCount() const override;
  String TabCaption(int Index) const override;
  int SelectedTab() const override;
  void SetSelectedTab(int Index) override;
  int GetImageIndex(int TabIndex) override;
  void AlignControls(TControl* AControl) override;

private:
  void ChangeActivePage(TTabSheet* Page);
  std::vector<TTabSheet*> ShownTabs() const;
  void MovePage(TTabSheet* Page, int Index);
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};

class TTabControl : public TCustomTabControl {
  TRAVEL_CLASS(TTabControl, TCustomTabControl)
public:
  explicit TTabControl(TComponent* AOwner = nullptr);
  ~TTabControl() override;
  // The tab captions.
  TStringList* Tabs() const { return FTabs.get(); }
  // -1: none selected.
  int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int Value);
  // Chooses a tab's image (the tab's index unless it says otherwise).
  TTabGetImageEvent OnGetImageIndex;

protected:
  int GetImageIndex(int TabIndex) override;
  int TabCount() const override;
  String TabCaption(int Index) const override;
  int SelectedTab() const override { return FTabIndex; }
  void SetSelectedTab(int Index) override { SetTabIndex(Index); }

private:
  std::unique_ptr<TStringList> FTabs;
  int FTabIndex = -1;
};

// A page of a notebook: holds the controls shown while it is the active page.
class TPage : public TCustomControl {
  TRAVEL_CLASS(TPage, TCustomControl)
public:
  explicit TPage(TComponent* AOwner = nullptr);
};

class TNotebook : public TCustomControl {
  TRAVEL_CLASS(TNotebook, TCustomControl)
public:
  explicit TNotebook(TComponent* AOwner = nullptr);
  ~TNotebook() override;
  // The page names; adding a name adds a page, deleting one frees its page.
  TStringList* Pages() const { return FPages.get(); }
  TPage* Page(int Index) const;
  int PageIndex() const { return FPageIndex; }
  void SetPageIndex(int Value);
  // The active page's name; setting an unknown name changes nothing.
  String ActivePage() const;
  void SetActivePage(const String& Value);
  TNotifyEvent OnPageChanged;

private:
  void PagesChanged();
  std::unique_ptr<TStringList> FPages;
  std::vector<TPage*> FPageList;
  int FPageIndex = -1;
  bool FSyncing = false;
};
