// What the data-aware edits and their grid share to show small buttons inside an edit and
// draw them alike everywhere: the in-edit button descriptions and their speed-button
// controls, the face drawing with its process-wide bitmap cache, drop-down placement, the
// most-recently-used list, the special row's cells, and the popup month calendar.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DateTimePicker.h"

class TBitmap;
class TPopupMenu;
class TTimer;
class TDeviceContext;

enum TEditButtonStyleEh { ebsDropDownEh, ebsEllipsisEh, ebsGlyphEh, ebsUpDownEh, ebsPlusEh, ebsMinusEh };

TRAVEL_DECLARE_TYPEINFO(TEditButtonStyleEh);

// The faces the drawing routines know (the face argument and a member of the cache key).
enum : int { bfDropDownEh = 0, bfEllipsisEh = 1, bfUpDownEh = 2, bfCheckBoxEh = 3, bfPlusEh = 4, bfMinusEh = 5 };

using TButtonClickEventEh = std::function<void(TObject* Sender, bool& Handled)>;
using TButtonDownEventEh = std::function<void(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)>;
using TCloseUpEventEh = std::function<void(TObject* Sender, bool Accept)>;

// The owner of a drop-down (calendar, list, calculator): told to close it, taking its
// value when Accept.
class IDropDownOwnerEh {
public:
  virtual ~IDropDownOwnerEh() = default;
  virtual void CloseUp(bool Accept) = 0;
};

// A drop-down panel that shows a value and hands it back (the calculator): what the edit
// or grid that drops it asks of it.
class IPopupPanelEh {
public:
  virtual ~IPopupPanelEh() = default;
  // True when Enter would close the panel rather than act inside it.
  virtual bool EnterCanClose() const = 0;
  virtual bool GetFlat() const = 0;
  // The panel's value; an error variant when it has none to give.
  virtual Variant GetValue() const = 0;
  virtual void SetFlat(bool Value) = 0;
  virtual void SetValue(const Variant& Value) = 0;
};

// Alt+Down, the short cut of an edit's main button.
constexpr TShortCut kAltDownShortCutEh = 32808;

// One in-edit button: the main button of an edit (no collection) or an item of its
// EditButtons collection.
class TEditButtonEh : public TCollectionItem {
  TRAVEL_CLASS(TEditButtonEh, TCollectionItem)
public:
  using TCreateArg = TCollection*;
  explicit TEditButtonEh(TCollection* Collection);
  explicit TEditButtonEh(TWinControl* EditControl);
  ~TEditButtonEh() override;

  void Assign(TPersistent* Source) override;

  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  // The edit hears when the menu is freed, and forgets it.
  void SetDropdownMenu(TPopupMenu* Value);
  TWinControl* EditControl() const { return FEditControl; }
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value) { FShortCut = Value; }
  TEditButtonStyleEh Style() const { return FStyle; }
  void SetStyle(TEditButtonStyleEh Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // 0: the width the edit chooses.
  int Width() const { return FWidth; }
  void SetWidth(int Value);

  // A new speed-button control owned by and parented to the edit.
  class TEditButtonControlEh* CreateButtonControl();

  TButtonClickEventEh OnClick;
  TButtonDownEventEh OnDown;
  // Set by the owning edit for its main button.
  std::function<void(TObject* Sender)> OnChangeNotify;

protected:
  void Changed();
  bool FVisible = false;
  TShortCut FShortCut = 0;

private:
  TPopupMenu* FDropdownMenu = nullptr;
  TWinControl* FEditControl = nullptr;
  std::unique_ptr<TBitmap> FGlyph;
  String FHint;
  int FNumGlyphs = 1;
  TEditButtonStyleEh FStyle = ebsDropDownEh;
  int FWidth = 0;
};

// The same with an edit's defaults: visible, Alt+Down.
class TVisibleEditButtonEh : public TEditButtonEh {
  TRAVEL_CLASS(TVisibleEditButtonEh, TEditButtonEh)
public:
  using TCreateArg = TCollection*;
  explicit TVisibleEditButtonEh(TCollection* Collection);
  explicit TVisibleEditButtonEh(TWinControl* EditControl);
};

// The extra buttons of an edit.
class TEditButtonsEh : public TCollection {
  TRAVEL_CLASS(TEditButtonsEh, TCollection)
public:
  TEditButtonsEh(TPersistent* Owner, TClass ItemClass);
  TEditButtonEh* ButtonAt(int Index) const { return static_cast<TEditButtonEh*>(Items(Index)); }
  TEditButtonEh* AddButton() { return static_cast<TEditButtonEh*>(Add()); }
  TPersistent* GetOwner() override { return FOwner; }
  // Set by the owning edit.
  std::function<void(TCollectionItem* Item)> OnUpdateNotify;

protected:
  void Update(TCollectionItem* Item) override;

private:
  TPersistent* FOwner;
};

// The speed button that shows one in-edit button.
class TEditButtonControlEh : public TSpeedButton {
  TRAVEL_CLASS(TEditButtonControlEh, TSpeedButton)
public:
  explicit TEditButtonControlEh(TComponent* AOwner = nullptr);
  ~TEditButtonControlEh() override;

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  TEditButtonStyleEh Style() const { return FStyle; }
  void SetStyle(TEditButtonStyleEh Value);
  bool AlwaysDown() const { return FAlwaysDown; }
  void SetAlwaysDown(bool Value);
  // 0 none, 1 the upper half (or the whole button), 2 the lower half of an up-down button.
  int PressedHalf() const { return FPressedHalf; }
  void FireDown(bool TopButton, bool& AutoRepeat);
  void Click() override;
  void Dispatch(TMessage& Message) override;

  TButtonDownEventEh OnDown;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void UpdatePressedHalf(int Y);
  void RepeatTick(TObject* Sender);
  void StartRepeat(unsigned Interval);

  bool FActive = false;
  bool FAlwaysDown = false;
  int FPressedHalf = 0;
  bool FNoClick = false;
  TEditButtonStyleEh FStyle = ebsDropDownEh;
  std::unique_ptr<TTimer> FTimer;
};

// The same, as the calculator's keypad uses it.
class TSpeedButtonEh : public TEditButtonControlEh {
  TRAVEL_CLASS(TSpeedButtonEh, TEditButtonControlEh)
public:
  using TEditButtonControlEh::TEditButtonControlEh;
};

// Face drawing. DownButton: 0 none, 1 the upper half or the whole button, 2 the lower half.
void DrawEditButtonFace(TDeviceContext* DC, const TRect& Rect, TColor ParentColor, TCheckBoxState CheckState,
                        bool Enabled, bool Active, bool Flat, int DownButton, int Face);
void DrawButtonFace(TDeviceContext* DC, int Face, const TRect& Rect, bool BottomHalf, bool Pressed, bool Active,
                    bool Flat, bool Enabled);
void DrawCheckBoxFace(TDeviceContext* DC, const TRect& Rect, TCheckBoxState State, bool Active, bool Pressed,
                      bool Flat, bool Enabled);
// Frees every cached face (a system colour or theme change).
void FlushButtonBitmapCache();
// How many faces the cache holds now.
int ButtonBitmapCacheCount();

// The size of the check box face.
TSize CheckBoxSizeEh();
TRect PlaceCheckBoxRect(const TRect& ClientRect, TAlignment Alignment, TTextLayout Layout);
int StandardEditButtonHeight(int ButtonWidth, bool Flat);
int FlatButtonWidth();

// Drop-down placement: the point where the drop-down goes under (or above) the master;
// Align 0 left, 1 right, 2 centre. The drop-down's height (and a too great width) is
// adjusted, and it is sent the size-grip corner message.
TPoint PlaceDropDownWindow(TControl* MasterControl, TWinControl* DropDownWindow, int Align);
TPoint PlaceDropDownRect(const TRect& MasterScreenRect, TWinControl* DropDownWindow, int Align);

bool IsDoubleClickPair(TPoint OldPos, TPoint NewPos, unsigned Interval);
// Equality that never raises: Empty equals only Empty, arrays compare element by element,
// comparisons that cannot be made are unequal.
bool VariantsEqual(const Variant& V1, const Variant& V2);

// The text (as a masked edit's Text reads it) of an edit under EditMask that holds nothing:
// the blank picture, with its literals only when the mask keeps them in the text. Empty
// without a mask.
String EmptyMaskText(const String& EditMask);

// Tree lines: kinds 0..5 expand boxes (minus for 0..2, plus for 3..5) with connectors,
// 6..9 connector lines only.
void DrawTreeElement(TCanvas* Canvas, const TRect& Rect, int ElementKind, double ScaleY, double ScaleX,
                     bool DotPhase);
void DrawDottedLine(TCanvas* Canvas, TPoint From, int Length, bool DotPhase, bool Horizontal);

class TImageList;
// An image of a list centred in Rect, clipped to it when it sticks out; a selected image is
// drawn over the highlight colour. Nothing without images.
void DrawImageListItem(TCanvas* Canvas, const TRect& Rect, TImageList* Images, bool Selected, int ImageIndex);

// The most-recently-used texts of an edit; the most recent is the last line.
class TMRUListEh : public TPersistent {
  TRAVEL_CLASS(TMRUListEh, TPersistent)
public:
  explicit TMRUListEh(TPersistent* Owner = nullptr);
  ~TMRUListEh() override;
  void Assign(TPersistent* Source) override;

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  bool AutoAdd() const { return FAutoAdd; }
  void SetAutoAdd(bool Value) { FAutoAdd = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
  TStringList* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value);
  int Limit() const { return FLimit; }
  void SetLimit(int Value);
  int Rows() const { return FRows; }
  void SetRows(int Value) { FRows = Value; }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool Value) { FDroppedDown = Value; }
  bool CancelIfKeyInQueue() const { return FCancelIfKeyInQueue; }
  void SetCancelIfKeyInQueue(bool Value) { FCancelIfKeyInQueue = Value; }

  void AddText(const String& S);
  // Whether the line begins with Text (with CaseSensitive, case counts).
  bool TextMatches(const String& Line, const String& Text) const;
  // Dest gets the lines that begin with Text (Matches, when given, decides that instead),
  // as the filter event (Sender: this list) has the last word on each; false when a key
  // waiting after the first line, the 101st, ... cut it short.
  bool CollectMatches(TStrings* Dest, const String& Text,
                      const std::function<bool(const String& Line)>& Matches = nullptr);
  // As CollectMatches, with Accept making the whole decision on each line: an owner that
  // fires the filter event itself, as another sender, does so there.
  bool CollectAccepted(TStrings* Dest, const std::function<void(const String& Line, bool& Accept)>& Accept);
  void UpdateLimit();
  virtual void DropDown();
  virtual void CloseUp(bool Accept);

  TNotifyEvent OnActiveChanged;
  std::function<void(TObject* Sender, const String& Item, bool& Accept)> OnFilterItem;
  std::function<void(TObject* Sender, bool Accept)> OnCloseUpNotify;
  TNotifyEvent OnDropDownNotify;

private:
  bool FActive = false;
  bool FAutoAdd = true;
  bool FCaseSensitive = false;
  std::unique_ptr<TStringList> FItems;
  int FLimit = 100;
  TPersistent* FOwner;
  int FRows = 7;
  int FWidth = 0;
  bool FCancelIfKeyInQueue = true;
  bool FDroppedDown = false;
};

// The settings of a special first row of drop-down lists: its cells, colour, font, value.
class TSpecRowEh : public TPersistent {
  TRAVEL_CLASS(TSpecRowEh, TPersistent)
public:
  explicit TSpecRowEh(TPersistent* Owner = nullptr);
  ~TSpecRowEh() override;
  void Assign(TPersistent* Source) override;

  const String& CellsText() const { return FCellsText; }
  void SetCellsText(const String& Value);
  // The cell's text; empty outside the cells.
  String CellTextAt(int Index) const;
  int CellCount() const { return FCells->Count(); }
  TColor Color() const;
  void SetColor(TColor Value);
  bool ColorAssigned() const { return FColorAssigned; }
  // The own font once assigned; until then a copy of the owner's (a control's) font.
  TFont* Font();
  void SetFont(TFont* Value);
  bool FontAssigned() const { return FFontAssigned; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value) { FShortCut = Value; }
  bool ShowIfNotInKeyList() const { return FShowIfNotInKeyList; }
  void SetShowIfNotInKeyList(bool Value);
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value) { FSelected = Value; }
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  TNotifyEvent OnChanged;

private:
  void Changed();

  std::unique_ptr<TStringList> FCells;
  String FCellsText;
  std::unique_ptr<TFont> FFont;
  bool FFontAssigned = false;
  bool FCopyingFont = false;
  TColor FColor;
  TPersistent* FOwner;
  bool FSelected = false;
  TShortCut FShortCut = 32814;  // Alt+Delete
  bool FShowIfNotInKeyList = true;
  int FUpdateCount = 0;
  Variant FValue;
  bool FVisible = false;
  bool FColorAssigned = false;
};

// The cells of a special row's text: cells separated by semicolons, a cell in double quotes
// may hold semicolons (a doubled quote stands for one).
std::vector<String> ParseSpecRowCells(const String& Text);

// A month calendar in a borderless popup window that never takes the focus; every close
// request goes to its owner's CloseUp.
class TPopupMonthCalendarEh : public TMonthCalendar {
  TRAVEL_CLASS(TPopupMonthCalendarEh, TMonthCalendar)
public:
  // CloseUp is the owner's close request (Accept).
  TPopupMonthCalendarEh(TComponent* AOwner, std::function<void(bool Accept)> CloseUp);
  bool CanFocus() const override { return false; }
  void Dispatch(TMessage& Message) override;
  // The keys of the calendar, for the owning edit to pass its keys on.
  void CalendarKey(Word& Key, TShiftState Shift) { KeyDown(Key, Shift); }
  // The size the popup takes: the month plus the border.
  TSize PopupSize();

protected:
  void CreateParams(TCreateParams& Params) override;
  void DrawBorder(TRect& R) override;
  int BorderWidth() const override { return FBorderWidth; }
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void RequestClose(bool Accept);
  std::function<void(bool)> FCloseUp;
  int FBorderWidth = 2;
};
