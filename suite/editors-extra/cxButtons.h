// The suite's push button: the platform button's behaviour (focus, default and cancel, modal
// result, keyboard click) drawn through the look-and-feel painters in five states, with
// per-state colours, a glyph of up to four images laid out beside the caption, and two
// drop-down kinds that open a popup menu. The state images of every button's glyph live in
// shared image lists, one per glyph size.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Set.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/StdCtrls.h"
#include "suite/foundation/cxControls.h"
#include "suite/foundation/cxLookAndFeels.h"

class TPopupMenu;
class TcxCustomButton;

using TcxButtonStates = TSet<TcxButtonState, 5>;

class TcxButtonColors : public TPersistent {
  TRAVEL_CLASS(TcxButtonColors, TPersistent)
public:
  explicit TcxButtonColors(TcxCustomButton* AButton) : FButton(AButton) {}
  void Assign(TPersistent* Source) override;
  TColor Colors(TcxButtonState AState) const { return FColors[AState]; }
  void SetColors(TcxButtonState AState, TColor Value);
  TColor Default() const { return FColors[cxbsDefault]; }
  void SetDefault(TColor Value) { SetColors(cxbsDefault, Value); }
  TColor Normal() const { return FColors[cxbsNormal]; }
  void SetNormal(TColor Value) { SetColors(cxbsNormal, Value); }
  TColor Hot() const { return FColors[cxbsHot]; }
  void SetHot(TColor Value) { SetColors(cxbsHot, Value); }
  TColor Pressed() const { return FColors[cxbsPressed]; }
  void SetPressed(TColor Value) { SetColors(cxbsPressed, Value); }
  TColor Disabled() const { return FColors[cxbsDisabled]; }
  void SetDisabled(TColor Value) { SetColors(cxbsDisabled, Value); }
  TcxButtonStates AssignedColors() const { return FAssignedColors; }
  // Honoured only while the button is being designed.
  void SetAssignedColors(const TcxButtonStates& Value);

private:
  void Changed();
  TcxCustomButton* FButton;
  TColor FColors[5] = {clDefault, clDefault, clDefault, clDefault, clDefault};
  TcxButtonStates FAssignedColors;
};

// An image list of one size whose slots are reused as glyphs release them.
class TcxGlyphList : public TImageList {
  TRAVEL_CLASS(TcxGlyphList, TImageList)
public:
  TcxGlyphList(int AWidth = 16, int AHeight = 16) : TImageList(AWidth, AHeight) {}
  int AddImage(TBitmap* AImage, TColor AMaskColor);
  void ReleaseImage(int AIndex);
  int UsedCount() const { return FCount; }
  bool IsUsed(int AIndex) const { return AIndex >= 0 && AIndex < int(FUsed.size()) && FUsed[AIndex]; }

private:
  int TakeFreeSlot(TBitmap* AImage);
  std::vector<bool> FUsed;
  int FCount = 0;
};

class TcxGlyphCache : public TObject {
  TRAVEL_CLASS(TcxGlyphCache, TObject)
public:
  TcxGlyphList* ListForSize(int AWidth, int AHeight);
  void ReleaseList(TcxGlyphList* AList);
  bool IsEmpty() const { return FLists.empty(); }
  int Count() const { return int(FLists.size()); }

private:
  std::vector<std::unique_ptr<TcxGlyphList>> FLists;
};
// The process's cache; none while no glyph exists.
TcxGlyphCache* GlyphCache();

enum TcxButtonGlyphState { bgsUp, bgsDisabled, bgsDown };

class TcxButtonGlyph : public TObject {
  TRAVEL_CLASS(TcxButtonGlyph, TObject)
public:
  TcxButtonGlyph();
  ~TcxButtonGlyph() override;
  TBitmap* Glyph() { return &FGlyph; }
  // Copies the bitmap (none: an empty one) and drops the state images.
  void SetGlyph(TBitmap* Value);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  TColor TransparentColor() const { return FTransparentColor; }
  std::function<void()> OnChange;

  // The image index of a button state in the glyph list, made on first use; -1 without a
  // bitmap.
  int MakeStateImage(TcxButtonState AState);
  TcxGlyphList* GlyphList() const { return FGlyphList; }
  // Positions of glyph and caption within R (relative to R's origin). The caption keeps its
  // own line breaks; with AWordWrap it also breaks between words to fit R's width.
  void ComputeLayout(TCanvas* ACanvas, const TRect& R, const String& ACaption, TButtonLayout ALayout, int AMargin,
                     int ASpacing, TPoint& AGlyphPos, TRect& ATextBounds, bool ARightToLeft, bool AWordWrap = false);
  void Draw(TCanvas* ACanvas, const TRect& R, const TPoint& AOffset, const String& ACaption, TButtonLayout ALayout,
            int AMargin, int ASpacing, TcxButtonState AState, TColor ATextColor, bool ARightToLeft,
            bool AWordWrap = false);
  static TcxButtonGlyphState GlyphStateOf(TcxButtonState AState, int ANumGlyphs);

private:
  void Invalidate();
  void BitmapChanged();
  TBitmap FGlyph;
  bool FSettingGlyph = false;
  int FNumGlyphs = 1;
  TColor FTransparentColor = TColor(0x008080);
  int FIndexs[3] = {-1, -1, -1};
  TcxGlyphList* FGlyphList = nullptr;
};

enum TcxButtonKind { cxbkStandard, cxbkDropDown, cxbkDropDownButton };
using TcxButtonGetDrawParamsEvent =
    std::function<void(TcxCustomButton* Sender, TcxButtonState AState, TColor& AColor, TFont* AFont)>;

class TcxCustomButton : public TButton, public IcxMouseTrackingCaller {
  TRAVEL_CLASS(TcxCustomButton, TButton)
public:
  explicit TcxCustomButton(TComponent* AOwner = nullptr);
  ~TcxCustomButton() override;

  TcxButtonColors* Colors() const { return FColors.get(); }
  void SetColors(TcxButtonColors* Value) { FColors->Assign(Value); }
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  TcxButtonKind Kind() const { return FKind; }
  void SetKind(TcxButtonKind Value);
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value);
  // Only a popup menu, or a component that pops up as one, is taken; any other is none.
  void SetPopupMenu(TComponent* Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  int NumGlyphs() const { return FGlyph->NumGlyphs(); }
  void SetNumGlyphs(int Value);
  TBitmap* Glyph() const { return FGlyph->Glyph(); }
  void SetGlyph(TBitmap* Value);
  TcxButtonGlyph* GlyphObject() const { return FGlyph.get(); }
  bool UseSystemPaint() const { return FUseSystemPaint; }
  void SetUseSystemPaint(bool Value);
  TcxButtonGetDrawParamsEvent OnGetDrawParams;

  virtual TcxCustomLookAndFeelPainterClass GetButtonPainter() const;
  virtual bool IsSystemDrawn() const;
  // The state the button draws in now.
  TcxButtonState DrawState() const;
  bool Hot() const { return FHot; }
  bool MenuShown() const { return FMenuShown; }
  void DropDown();
  void Click() override;
  void Dispatch(TMessage& Message) override;
  // IcxMouseTrackingCaller
  void MouseLeave() override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ActionChange(TBasicAction* Sender) override;
  // Pops the popup menu up where the mouse is, or at the top-left corner for a request
  // from the keyboard, when the context popup callback leaves the request unhandled.
  void DoContextPopup(TPoint MousePos, bool& Handled) override;

private:
  bool CanHotTrack() const;
  void UpdateHot();
  void DoDropDownMenu();
  void GlyphChanged();

  std::unique_ptr<TcxButtonGlyph> FGlyph;
  std::unique_ptr<TcxButtonColors> FColors;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TcxButtonKind FKind = cxbkStandard;
  TPopupMenu* FDropDownMenu = nullptr;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  bool FUseSystemPaint = true;
  bool FHot = false;
  bool FMenuShown = false;
  bool FArrowPressed = false;
  bool FIgnoreClick = false;
};

class TcxButton : public TcxCustomButton {
  TRAVEL_CLASS(TcxButton, TcxCustomButton)
public:
  using TcxCustomButton::TcxCustomButton;
};

// The width of the arrow part of a drop-down button.
constexpr int cxDropDownButtonWidth = 15;
// Posted to the button to open its menu, and when the menu has closed.
constexpr UINT CM_DROPDOWNPOPUPMENU = 0x8000 + 300;
constexpr UINT CM_CLOSEUPPOPUPMENU = 0x8000 + 301;

TRAVEL_DECLARE_TYPEINFO(TcxButtonKind);
TRAVEL_DECLARE_TYPEINFO(TcxButtonState);
TRAVEL_DECLARE_TYPEINFO(TcxButtonStates);
