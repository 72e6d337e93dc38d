// Buttons with pictures: TBitBtn (a push button with a glyph and standard kinds) and
// TSpeedButton (a tool button without a window that may stay down in a group).
#pragma once

#include <memory>

#include "platform/ui/StdCtrls.h"

class TBitmap;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
TRAVEL_DECLARE_TYPEINFO(TButtonLayout);
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

// A glyph strip (NumGlyphs images side by side: up, disabled, down, stay down) and a
// caption laid out in a button's face.
class TButtonGlyph {
public:
  TButtonGlyph();
  ~TButtonGlyph();
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value) { FNumGlyphs = std::clamp(Value, 1, 4); }
  // Draws the glyph and the caption in Client: Margin -1 centres them, Spacing -1 spreads
  // them evenly.
  void Draw(TCanvas* Canvas, const TRect& Client, TPoint Offset, const String& Caption, TButtonLayout Layout,
            int Margin, int Spacing, TButtonState State, bool Enabled);

private:
  void DrawGlyph(TCanvas* Canvas, TPoint At, TButtonState State);

  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
};

class TBitBtn : public TButton {
  TRAVEL_CLASS(TBitBtn, TButton)
public:
  explicit TBitBtn(TComponent* AOwner = nullptr);
  ~TBitBtn() override;

  // A standard kind sets the caption, the modal result and Default or Cancel.
  TBitBtnKind Kind() const { return FKind; }
  void SetKind(TBitBtnKind Value);
  TBitmap* Glyph() const { return FGlyph.Glyph(); }
  void SetGlyph(TBitmap* Value);
  int NumGlyphs() const { return FGlyph.NumGlyphs(); }
  void SetNumGlyphs(int Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);

  // bkClose closes the form.
  void Click() override;

protected:
  void Paint() override;

private:
  TBitBtnKind FKind = bkCustom;
  TButtonGlyph FGlyph;
  TButtonGlyph FKindGlyph;  // the kind's own picture, shown while Glyph is empty
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
};

// The captions the kinds take.
String BitBtnCaption(TBitBtnKind Kind);
// The kinds' pictures: 18 x 18 on a fuchsia (transparent) ground; empty for bkCustom.
void DrawBitBtnGlyph(TBitBtnKind Kind, TBitmap* Glyph);

class TSpeedButton : public TGraphicControl {
  TRAVEL_CLASS(TSpeedButton, TGraphicControl)
public:
  explicit TSpeedButton(TComponent* AOwner = nullptr);
  ~TSpeedButton() override;

  // Buttons with the same GroupIndex (not 0) on one parent: one of them is down.
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  // In a group, the down button may be clicked up again.
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  // Flat: the frame shows only while the mouse is over the button.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TBitmap* Glyph() const { return FGlyph.Glyph(); }
  void SetGlyph(TBitmap* Value);
  int NumGlyphs() const { return FGlyph.NumGlyphs(); }
  void SetNumGlyphs(int Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  TButtonState State() const { return FState; }
  // The mouse is over the button (a flat button shows its frame then).
  bool MouseInControl() const { return FMouseInControl; }

  void Click() override;
  void Dispatch(TMessage& Message) override;

protected:
  void Paint() override;
  // How it is drawn now: up, pushed by the mouse, or down in its group.
  TButtonState FState = bsUp;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  // The others of the group go up.
  void UpdateExclusive();

  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FFlat = false;
  bool FMouseInControl = false;
  bool FDragging = false;
  TButtonGlyph FGlyph;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
};
