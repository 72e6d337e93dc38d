// Graphics that can be drawn on a canvas and stored in files: TGraphic and TBitmap (BMP).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Graphics.h"

class TPixelDC;
class TStream;

// Bytes of a stored graphic.
using TBytes = std::vector<std::uint8_t>;

class TGraphic : public TPersistent {
  TRAVEL_CLASS(TGraphic, TPersistent)
public:
  // Draws the graphic into Rect (stretched to it).
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual void SetHeight(int Value) = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value);

  // Reads the graphic from the bytes of a file; raises EInvalidGraphic when they are not
  // one. Every length and count is checked against the bytes there are.
  virtual void LoadFromBytes(const std::uint8_t* Data, size_t Size) = 0;
  virtual TBytes SaveToBytes() = 0;
  // Raises EFOpenError when the file cannot be read, EFCreateError when it cannot be written
  // (written to a temporary name and renamed into place).
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);
  // From the stream's position: to the end of the stream, or for a bitmap the size its
  // file header gives. Raises EInvalidGraphic as LoadFromBytes does.
  virtual void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);

  // In a component stream a graphic is the binary property "Data" holding ReadData's and
  // WriteData's bytes; an empty graphic writes none.
  void DefineProperties(TFiler* Filer) override;
  // The graphic's file bytes to the end of Stream (a bitmap puts their 32-bit length first).
  virtual void ReadData(TStream* Stream);
  virtual void WriteData(TStream* Stream);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

protected:
  virtual void Changed();

private:
  bool FTransparent = false;
  bool FModified = false;
  TNotifyEvent FOnChange;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TGraphic {
  TRAVEL_CLASS(TBitmap, TGraphic)
public:
  TBitmap();
  TBitmap(int Width, int Height);
  ~TBitmap() override;

  void Assign(TPersistent* Source) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  void SetSize(int Width, int Height);

  TCanvas* Canvas();
  // The pixel surface (the original's bitmap handle selected into its device context).
  TPixelDC* Handle() const { return FDC.get(); }
  std::uint32_t* ScanLine(int Row);

  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);
  bool Monochrome() const { return FPixelFormat == pf1bit; }
  void SetMonochrome(bool Value) { SetPixelFormat(Value ? pf1bit : pfDevice); }
  // tmAuto: the bottom-left pixel's colour; tmFixed: the colour set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);

  void LoadFromBytes(const std::uint8_t* Data, size_t Size) override;
  void LoadFromStream(TStream* Stream) override;
  // A 32-bit length and that many bytes of the BMP file; a length past the stream's end
  // raises EInvalidGraphic.
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;
  // BMP: 1 bit for monochrome bitmaps, 32 bits for pf32bit, otherwise 24 bits.
  TBytes SaveToBytes() override;

private:
  std::unique_ptr<TPixelDC> FDC;
  std::unique_ptr<TCanvas> FCanvas;
  TPixelFormat FPixelFormat = pfDevice;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
};
