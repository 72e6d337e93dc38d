// Small window controls the report library's windows share: a canvas with its own scroll
// positions (the preview's page area) and a flat-drawn combo box (the preview's zoom box).
#pragma once

#include "platform/ui/Controls.h"
#include <memory>
#include <vector>

#include "platform/ui/StdCtrls.h"

// A custom control that keeps its own horizontal and vertical scroll positions, in units
// its descendant chooses, and shows them on the window's standard scroll bars.
class TfrxScrollWin : public TCustomControl {
  TRAVEL_CLASS(TfrxScrollWin, TCustomControl)
public:
  explicit TfrxScrollWin(TComponent* AOwner = nullptr);

  int HScrollPage() const { return FHScrollPage; }
  int HScrollPos() const { return FHScrollPos; }
  int HScrollMax() const { return FHScrollMax; }
  int VScrollPage() const { return FVScrollPage; }
  int VScrollPos() const { return FVScrollPos; }
  int VScrollMax() const { return FVScrollMax; }
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value) { FLargeChange = Value; }
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value) { FSmallChange = Value; }

  void SetHScrollPage(int Value);
  void SetVScrollPage(int Value);
  void SetHScrollMax(int Value);
  void SetVScrollMax(int Value);
  // Clamped to 0 .. range - page; a change moves the thumb and calls HScrolled/VScrolled.
  void SetHScrollPos(int Value);
  void SetVScrollPos(int Value);

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // Fills the client area with Color.
  void Paint() override;
  // After the position has changed.
  virtual void HScrolled(int NewPos) { (void)NewPos; }
  virtual void VScrolled(int NewPos) { (void)NewPos; }

private:
  void UpdateBar(int Bar);
  void ScrollMessage(int Bar, int Code, int Pos16);
  int FHScrollPage = 0;
  int FHScrollPos = 0;
  int FHScrollMax = 0;
  int FLargeChange = 10;
  int FSmallChange = 1;
  int FVScrollPage = 0;
  int FVScrollPos = 0;
  int FVScrollMax = 0;
};

// The height of a font's text (its text metrics on the screen).
int frxFontHeight(TFont* Font);

// A combo box drawn flat: a thin frame and a narrow drop button that light up while the
// mouse is over it, it has the focus or its list is down. Its rows are as high as its font.
class TfrxCustomComboBox : public TCustomComboBox {
  TRAVEL_CLASS(TfrxCustomComboBox, TCustomComboBox)
public:
  explicit TfrxCustomComboBox(TComponent* AOwner = nullptr);
  ~TfrxCustomComboBox() override;

  int DropButtonWidth() const { return FDropButtonWidth; }
  // The text part refuses typing.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Pixels left free at the left of the text for a picture.
  int TextIndent() const { return FTextIndent; }
  void SetTextIndent(int Value);
  // Width of the drop-down list; 0: the control's width less 1.
  int ListWidth() const { return FListWidth; }
  void SetListWidth(int Value) { FListWidth = Value; }
  // The list's width as it drops down.
  int DropListWidth() const { return FListWidth > 0 ? FListWidth : Width() - 1; }

  void Dispatch(TMessage& Message) override;
  // Drawn highlighted: being designed, dropped down, the focus inside, or the mouse over it.
  bool Highlighted() const;
  // The list had no room below and opened upward, above the box.
  bool DropUp() const { return FDropUp; }

protected:
  // The height of a row for the current font.
  virtual int FontItemHeight();
  // The dropped list has its place (DropUp tells which side).
  virtual void ListPlaced() {}

  void PaintWindow(const PAINTSTRUCT& PS) override;
  void CreateWnd() override;

private:
  void PlaceText();
  void ListWindowProc(TMessage& Message, const TWndMethod& Former);
  bool FMouseInControl = false;
  bool FDropUp = false;
  // The list's own message handler, given back when the box goes before its list.
  TWndMethod FListFormerProc;
  int FDropButtonWidth = 11;
  bool FReadOnly = false;
  int FTextIndent = 0;
  int FListWidth = 0;
};

class TfrxComboBox : public TfrxCustomComboBox {
  TRAVEL_CLASS(TfrxComboBox, TfrxCustomComboBox)
public:
  using TfrxCustomComboBox::TfrxCustomComboBox;
};

class TBitmap;
class TPanel;
class TSpeedButton;

// The sample beside an open font list: the highlighted font's name in that font.
class TfrxFontPreview : public TWinControl {
  TRAVEL_CLASS(TfrxFontPreview, TWinControl)
public:
  explicit TfrxFontPreview(TComponent* AOwner = nullptr);
  TPanel* Panel() const { return FPanel; }

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  TPanel* FPanel = nullptr;
};

// The registry key of the recently used fonts when none is given.
extern const char* const frxDefaultMRUFontKey;

// A font-name box: the installed fonts, with up to five recently used ones at the top (kept
// in the registry under MRURegKey) and a sample of the highlighted font while it is open.
class TfrxFontComboBox : public TfrxCustomComboBox {
  TRAVEL_CLASS(TfrxFontComboBox, TfrxCustomComboBox)
public:
  explicit TfrxFontComboBox(TComponent* AOwner = nullptr);
  ~TfrxFontComboBox() override;

  bool ShowMRU() const { return FShowMRU; }
  void SetShowMRU(bool Value) { FShowMRU = Value; }
  const String& MRURegKey() const { return FMRURegKey; }
  // Empty restores the default key.
  void SetMRURegKey(const String& Value);
  // Index of the last recently used entry; -1 when there is none.
  int LastMRUIndex() const { return FLastMRUIndex; }
  // The font type bits of an entry (4: TrueType).
  int FontType(int Index) const;
  TfrxFontPreview* Sample() const { return FPreview; }
  // Fills the list with the installed fonts and the recently used ones.
  virtual void ReloadFonts();
  // Called when the user's list choice is done: the choice becomes the most recent font.
  void FontChosen();
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  // The user's OnClick hears of clicks, not of the list being filled.
  void Click() override;
  // The text a form gives: while the form is read the list is still empty, so the name
  // waits for the list that the end of loading fills.
  void SetFontText(const String& Value);

protected:
  // The font's height, or the TrueType picture's height + 1 when the picture is as high.
  int FontItemHeight() override;
  void ListPlaced() override;
  void DropDown() override;
  void CloseUp() override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;

private:
  void InsertEntry(int Index, const String& Name, int Type);
  void DeleteEntry(int Index);
  void WriteMRU();
  void PlaceSample();
  TfrxFontPreview* FPreview = nullptr;
  String FMRURegKey;
  std::unique_ptr<TBitmap> FTrueTypeBmp;
  bool FInternalReload = false;
  String FLoadedText;
  bool FShowMRU = true;
  int FLastMRUIndex = -1;
  std::vector<int> FTypes;  // the font type of each entry
};

// A text box with a button at its right end (expression and condition boxes).
class TfrxComboEdit : public TComboBox {
  TRAVEL_CLASS(TfrxComboEdit, TComboBox)
public:
  explicit TfrxComboEdit(TComponent* AOwner = nullptr);
  TSpeedButton* Button() const { return FButton; }
  TBitmap* Glyph() const;
  void SetGlyph(TBitmap* Value);
  const String& ButtonHint() const;
  void SetButtonHint(const String& Value);
  bool ButtonEnabled() const;
  void SetButtonEnabled(bool Value);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnButtonClick;

protected:
  void CreateWnd() override;

private:
  void Place();
  TPanel* FPanel = nullptr;
  TSpeedButton* FButton = nullptr;
};
