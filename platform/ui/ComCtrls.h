// The common controls: the status bar (panels, a simple text, owner-drawn panels, the size
// grip) and the tool bar with its buttons (push, check groups, drop-down, separators,
// images, captions, flat look).
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Alignment.h"
#include "platform/ui/Controls.h"

class TImageList;
class TPopupMenu;
class TMenuItem;

enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusBar;

class TStatusPanel {
public:
  explicit TStatusPanel(TStatusBar* Owner) : FOwner(Owner) {}
  int Index() const;
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel Value);
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle Value);

private:
  void Changed();
  TStatusBar* FOwner;
  int FWidth = 50;
  String FText;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
  TStatusPanelStyle FStyle = psText;
};

class TStatusPanels {
public:
  explicit TStatusPanels(TStatusBar* Owner) : FOwner(Owner) {}
  TStatusPanel* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError for an index out of range.
  TStatusPanel* Items(int Index) const;
  void Delete(int Index);
  void Clear();
  int IndexOf(const TStatusPanel* Panel) const;

private:
  TStatusBar* FOwner;
  std::vector<std::unique_ptr<TStatusPanel>> FItems;
};

using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TCustomControl {
  TRAVEL_CLASS(TStatusBar, TCustomControl)
public:
  explicit TStatusBar(TComponent* AOwner = nullptr);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return FPanels.get(); }
  // One text across the whole bar in place of the panels.
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& Value);
  // The grip in the bottom-right corner that sizes the form (sizeable forms only).
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  // Where a panel shows, client coordinates (the last panel reaches the right edge).
  TRect PanelRect(int Index) const;
  // Draws owner-drawn panels with Canvas.
  TDrawPanelEvent OnDrawPanel;

  void Dispatch(TMessage& Message) override;

protected:
  friend class TStatusPanel;
  friend class TStatusPanels;
  void Paint() override;
  virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);
  void PanelsChanged() { Invalidate(); }

private:
  bool GripShown() const;
  TRect GripRect() const;
  std::unique_ptr<TStatusPanels> FPanels;
  bool FSimplePanel = false;
  String FSimpleText;
  bool FSizeGrip = true;
};

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolBar;

class TToolButton : public TGraphicControl {
  TRAVEL_CLASS(TToolButton, TGraphicControl)
public:
  explicit TToolButton(TComponent* AOwner = nullptr);
  ~TToolButton() override;

  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  // Check buttons: held down. A grouped one going down lets the others of its group up.
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  // Adjacent Grouped check buttons form one group; with AllowAllUp the down one can be
  // let up by a click.
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  // Drawn highlighted.
  bool Marked() const { return FMarked; }
  void SetMarked(bool Value);
  // The buttons after this one start a new row.
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // tbsDropDown: the menu shown by the arrow part.
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  TToolBar* ToolBar() const;
  // Shown pressed (the mouse holds it).
  bool Pressed() const { return FPressed; }
  // Under the mouse (drawn raised in a flat tool bar).
  bool Hot() const { return FHot; }
  // Shows the drop-down menu under the button; true when there is one.
  bool CheckMenuDropdown();

  void Click() override;
  void Dispatch(TMessage& Message) override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ActionChange(TBasicAction* Sender) override;

private:
  friend class TToolBar;
  void SetPressed(bool Value);
  void UpdateGroup();
  bool InArrow(int X) const;
  TToolButtonStyle FStyle = tbsButton;
  bool FDown = false;
  bool FGrouped = false;
  bool FAllowAllUp = false;
  bool FMarked = false;
  bool FWrap = false;
  bool FPressed = false;
  bool FHot = false;
  bool FTracking = false;
  int FImageIndex = -1;
  TPopupMenu* FDropdownMenu = nullptr;
};

class TToolBar : public TCustomControl {
  TRAVEL_CLASS(TToolBar, TCustomControl)
public:
  explicit TToolBar(TComponent* AOwner = nullptr);
  ~TToolBar() override;

  // The buttons in the order they stand. Other controls on the bar (a panel holding a combo
  // box, say) stand in the row too, in the order they were put there.
  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  TToolButton* Buttons(int Index) const;
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);
  TImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TImageList* Value);
  TImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TImageList* Value);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int Value);
  // Captions under the images; the buttons grow to hold them.
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  // Buttons without a frame until the mouse is over them.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // The bar's height follows its rows of buttons.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // Rows break where the bar's width ends, not only at Wrap buttons.
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool Value);
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  // Lays the buttons out again.
  void RebuildButtons();

  void Dispatch(TMessage& Message) override;

protected:
  friend class TToolButton;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AlignControls(TControl* AControl) override;
  // The size of one button of the bar in its style.
  TSize ButtonSize(const TToolButton* Button) const;

private:
  void SetImageList(TImageList*& Field, TImageList* Value);
  std::vector<TToolButton*> FButtons;
  std::vector<TControl*> FRow;  // every control on the bar, buttons included
  TImageList* FImages = nullptr;
  TImageList* FDisabledImages = nullptr;
  TImageList* FHotImages = nullptr;
  int FButtonWidth = 23;
  int FButtonHeight = 22;
  int FIndent = 0;
  bool FShowCaptions = false;
  bool FFlat = false;
  bool FAutoSize = false;
  bool FWrapable = true;
  bool FLayingOut = false;
};
