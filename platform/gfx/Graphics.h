// The class library's drawing objects: fonts, pens and brushes with change notification,
// and TCanvas over a device context.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/DeviceContext.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Set.h"

TRAVEL_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
TRAVEL_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, 4>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = Byte;
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
  pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
using TCopyMode = DWORD;

class TBitmap;
class TGraphic;
struct TTypeInfo;

// The type of colour properties in published tables: an integer type named TColor.
const TTypeInfo* TypeInfoTColor();

// Base of fonts, pens and brushes: reports changes through OnChange.
class TGraphicsObject : public TPersistent {
  TRAVEL_CLASS(TGraphicsObject, TPersistent)
public:
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

protected:
  virtual void Changed();

private:
  TNotifyEvent FOnChange;
};

class TFont : public TGraphicsObject {
  TRAVEL_CLASS(TFont, TGraphicsObject)
public:
  TFont();
  void Assign(TPersistent* Source) override;

  const String& Name() const { return FName; }
  void SetName(const String& Value);
  // Character height in pixels at PixelsPerInch (negative: without internal leading).
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  // Size in points.
  int Size() const;
  void SetSize(int Value);
  // Resolution the height is given in; changing it keeps the size in points.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  // Rotation in tenths of a degree (escapement and orientation), counter-clockwise.
  int Orientation() const { return FOrientation; }
  void SetOrientation(int Value);
  // The description the device context takes.
  TLogFont LogFont() const;
  void SetLogFont(const TLogFont& Value);

private:
  String FName = "MS Sans Serif";
  int FHeight = -11;
  int FPixelsPerInch = 96;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  int FOrientation = 0;
};

class TPen : public TGraphicsObject {
  TRAVEL_CLASS(TPen, TGraphicsObject)
public:
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);
  TLogPen LogPen() const;
  // The binary raster operation of a pen mode.
  static int Rop2(TPenMode Mode);

private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

class TBrush : public TGraphicsObject {
  TRAVEL_CLASS(TBrush, TGraphicsObject)
public:
  ~TBrush() override;
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  // A pattern bitmap (not owned; its pixels are taken when it is set).
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value);
  TLogBrush LogBrush() const;

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
  std::shared_ptr<const TBrushPattern> FPattern;
};

class TCanvas : public TPersistent {
  TRAVEL_CLASS(TCanvas, TPersistent)
public:
  TCanvas();
  // A canvas over a device context it does not own.
  explicit TCanvas(TDeviceContext* Handle);
  ~TCanvas() override;

  // The device context; raises EInvalidOperation "Canvas does not allow drawing" when none.
  TDeviceContext* Handle();
  void SetHandle(TDeviceContext* Value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  TFont* Font() const { return FFont.get(); }
  TPen* Pen() const { return FPen.get(); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  // ExtTextOut options added to every TextOut and TextRect.
  UINT TextFlags() const { return FTextFlags; }
  void SetTextFlags(UINT Value) { FTextFlags = Value; }
  TPoint PenPos();
  void SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }
  TColor Pixels(int X, int Y);
  void SetPixels(int X, int Y, TColor Value);
  TRect ClipRect();

  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void Polygon(const std::vector<TPoint>& Points);
  void Polyline(const std::vector<TPoint>& Points);
  void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void TextOut(int X, int Y, const String& Text);
  void TextRect(const TRect& R, int X, int Y, const String& Text);
  int TextWidth(const String& Text) { return TextExtent(Text).cx; }
  int TextHeight(const String& Text) { return TextExtent(Text).cy; }
  TSize TextExtent(const String& Text);
  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const TRect& R, TGraphic* Graphic);
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  // Copies Source of the bitmap to Dest, with the pixels of Color replaced by the brush
  // (left out when the brush is clear).
  void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);
  void DrawFocusRect(const TRect& R);
  void Refresh();

  // Nesting count only: the program draws from one thread.
  void Lock() { ++FLockCount; }
  void Unlock() { --FLockCount; }
  bool TryLock() {
    Lock();
    return true;
  }
  int LockCount() const { return FLockCount; }

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TNotifyEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = std::move(Value); }

protected:
  virtual void CreateHandle() {}
  virtual void Changing();
  virtual void Changed();
  // Selects the canvas's pen, brush and font into the device context where they changed.
  void RequiredState();

private:
  TDeviceContext* FHandle = nullptr;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TCopyMode FCopyMode = 0x00CC0020;  // SRCCOPY
  UINT FTextFlags = 0;
  int FLockCount = 0;
  bool FFontValid = false, FPenValid = false, FBrushValid = false;
  TNotifyEvent FOnChange, FOnChanging;
};
