// Pictures kept as drawing operations: what a metafile canvas draws is recorded and
// played back at any size (barcodes, charts and vector pictures in reports). Windows
// metafile files (placeable WMF, EMF) are read into operations and keep their bytes, so a
// picture read from a file is written back unchanged.
#pragma once

#include <memory>

#include "platform/gfx/Bitmap.h"

class TRecordingDC;

class TMetafile : public TGraphic {
  TRAVEL_CLASS(TMetafile, TGraphic)
public:
  TMetafile();
  ~TMetafile() override;

  void Assign(TPersistent* Source) override;
  // Plays the operations back with (0, 0, Width, Height) mapped onto Rect.
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  // The picture's size in its own pixels; when never set, the bounds of what was drawn
  // (from the origin).
  int Width() const override;
  int Height() const override;
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  bool Empty() const override;
  void Clear();
  TRecordingDC* Recording() const { return FRecording.get(); }

  // Reads a placeable WMF or an EMF file (EInvalidGraphic for anything else).
  void LoadFromBytes(const std::uint8_t* Data, size_t Size) override;
  // The bytes of the file the picture was read from; a picture drawn in the program has no
  // file form and raises EInvalidGraphicOperation.
  TBytes SaveToBytes() override;
  // Whether the picture came from a file (and can be written back).
  bool HasFileData() const { return !FFileData.empty(); }

private:
  std::unique_ptr<TRecordingDC> FRecording;
  int FWidth = -1, FHeight = -1;
  // A file's operations are recorded this many times finer than its pixels.
  int FFine = 1;
  TBytes FFileData;
};

// A canvas that draws into a metafile (the reference resolution is the metafile's, 96 dpi
// unless the recording is given another).
class TMetafileCanvas : public TCanvas {
  TRAVEL_CLASS(TMetafileCanvas, TCanvas)
public:
  explicit TMetafileCanvas(TMetafile* Metafile);
};
