// Pictures from files: JPEG (libjpeg), PNG, icons and BMP, and TPicture that holds any of
// them and picks the kind from the file's content or extension.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap.h"

TRAVEL_DECLARE_EXCEPTION(EJPEG, EInvalidGraphic);

// An image with an alpha channel: premultiplied 0xAARRGGBB pixels, rows top to bottom.
struct TAlphaImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
};

class TJPEGImage : public TGraphic {
  TRAVEL_CLASS(TJPEGImage, TGraphic)
public:
  TJPEGImage();
  ~TJPEGImage() override;

  // From a TBitmap (compressed when saved) or another TJPEGImage.
  void Assign(TPersistent* Source) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int) override;
  void SetHeight(int) override;
  bool Empty() const override;

  // 1..100; used when the image is compressed (saved after being assigned a bitmap).
  int CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int Value);
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool Value);
  // The resolution written into the file, so that the picture prints at the size it was
  // drawn for; 0 writes none.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  // Decodes (DIBNeeded) or encodes (JPEGNeeded, Compress) now; errors raise EJPEG.
  void DIBNeeded();
  void JPEGNeeded();
  void Compress();
  // The decoded picture.
  TBitmap* Bitmap();

  void LoadFromBytes(const std::uint8_t* Data, size_t Size) override;
  TBytes SaveToBytes() override;

private:
  TBytes FData;                      // the compressed image
  std::unique_ptr<TBitmap> FBitmap;  // decoded, or assigned and not yet compressed
  int FWidth = 0, FHeight = 0;
  int FQuality = 90;
  bool FGrayscale = false;
  int FPixelsPerInch = 0;
};

class TPngImage : public TGraphic {
  TRAVEL_CLASS(TPngImage, TGraphic)
public:
  void Assign(TPersistent* Source) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  int Width() const override { return FImage.Width; }
  int Height() const override { return FImage.Height; }
  void SetWidth(int) override;
  void SetHeight(int) override;
  const TAlphaImage& Image() const { return FImage; }
  void LoadFromBytes(const std::uint8_t* Data, size_t Size) override;
  TBytes SaveToBytes() override;

private:
  TAlphaImage FImage;
};

class TIcon : public TGraphic {
  TRAVEL_CLASS(TIcon, TGraphic)
public:
  TIcon();
  void Assign(TPersistent* Source) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  int Width() const override { return FImage.Width; }
  int Height() const override { return FImage.Height; }
  void SetWidth(int) override;
  void SetHeight(int) override;
  const TAlphaImage& Image() const { return FImage; }
  // An icon drawn by the program itself (at most 256 x 256 pixels).
  void SetImage(const TAlphaImage& Value);
  // The largest image of the icon file (PNG or bitmap entries).
  void LoadFromBytes(const std::uint8_t* Data, size_t Size) override;
  // One 32-bit entry.
  TBytes SaveToBytes() override;

private:
  TAlphaImage FImage;
};

class TPicture : public TPersistent {
  TRAVEL_CLASS(TPicture, TPersistent)
public:
  TPicture();
  ~TPicture() override;

  void Assign(TPersistent* Source) override;
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Takes a copy of Value (null clears).
  void SetGraphic(TGraphic* Value);
  // The picture as a bitmap: a bitmap picture itself; any other kind is replaced by an
  // empty bitmap, as in the original.
  TBitmap* Bitmap();
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // The kind comes from the content when it is recognisable (so files without or with a
  // wrong extension load), else from the registered extension; raises EInvalidGraphic
  // "Unknown picture file extension (.xxx)" otherwise.
  void LoadFromFile(const String& FileName);
  // Saves in the graphic's own format; an empty picture raises EInvalidGraphicOperation.
  void SaveToFile(const String& FileName);

  static void RegisterFileFormat(const String& Extension, const String& Description, TClass GraphicClass);
  static void UnregisterGraphicClass(TClass GraphicClass);
  // Null when the extension (without the dot, any case) is not registered.
  static TClass FileFormatClass(const String& Extension);
  // The graphic kind of a file's bytes, or null.
  static TClass SniffGraphicClass(const std::uint8_t* Data, size_t Size);

  // In a component stream a picture is the binary property "Data": the graphic's class name
  // as a short string, then the graphic's own data (TGraphic::WriteData). A picture without
  // a graphic writes none; an empty class name reads as no graphic, a class that is no
  // known graphic raises EReadError.
  void DefineProperties(TFiler* Filer) override;

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

private:
  std::unique_ptr<TGraphic> FGraphic;
  TNotifyEvent FOnChange;
  void Changed();
  void Adopt(std::unique_ptr<TGraphic> G);
};
