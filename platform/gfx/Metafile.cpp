/*
 * Holds a picture as a recording of drawing operations and plays it back scaled into a rectangle.
 * Operations reach the recording from a metafile canvas, from another metafile or from file bytes.
 * FFine links the two scales in use: sizes are in picture pixels, recorded coordinates are FFine
 * times finer. File bytes are kept beside the recording, for they are the only form that can be
 * saved.
 */
#include "platform/gfx/Metafile.h"

#include <algorithm>

#include "platform/gfx/MetafileFiles.h"
#include "platform/gfx/RecordingDC.h"

TRAVEL_IMPLEMENT_CLASS(TMetafile, TGraphic)
TRAVEL_IMPLEMENT_CLASS(TMetafileCanvas, TCanvas)

TMetafile::TMetafile() : FRecording(new TRecordingDC) {}
TMetafile::~TMetafile() = default;

int TMetafile::Width() const {
  // A size of -1 means not set; the recorded bounds are then divided down, so a right edge of 384
  // with FFine 4 gives 96.
  return FWidth >= 0 ? FWidth : std::max(0, FRecording->Bounds().Right) / std::max(1, FFine);
}
int TMetafile::Height() const {
  return FHeight >= 0 ? FHeight : std::max(0, FRecording->Bounds().Bottom) / std::max(1, FFine);
}

void TMetafile::SetWidth(int Value) {
  FWidth = std::max(0, Value);
  Changed();
}

void TMetafile::SetHeight(int Value) {
  FHeight = std::max(0, Value);
  Changed();
}

bool TMetafile::Empty() const { return FRecording->Operations().empty(); }

void TMetafile::Clear() {
  FRecording = std::make_unique<TRecordingDC>();
  FWidth = FHeight = -1;
  FFine = 1;
  FFileData.clear();
  Changed();
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty() || Width() == 0 || Height() == 0) return;
  // The source rectangle must be in recorded units, hence the multiplication by FFine.
  FRecording->PlayBack(*ACanvas->Handle(), ::Rect(0, 0, Width() * FFine, Height() * FFine), Rect);
}

void TMetafile::Assign(TPersistent* Source) {
  if (auto* m = dynamic_cast<TMetafile*>(Source)) {
    if (m == this) return;
    Clear();
    m->FRecording->PlayBack(*FRecording);
    FWidth = m->FWidth;
    FHeight = m->FHeight;
    FFine = m->FFine;
    FFileData = m->FFileData;
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TMetafile::LoadFromBytes(const std::uint8_t* Data, size_t Size) {
  // Read into a new recording first: a damaged file leaves the picture as it was.
  auto recording = std::make_unique<TRecordingDC>();
  int width = 0, height = 0, fine = 1;
  PlayMetafileBytes(Data, Size, *recording, width, height, fine);
  FRecording = std::move(recording);
  FWidth = width;
  FHeight = height;
  FFine = fine;
  FFileData.assign(Data, Data + Size);
  Changed();
}

TBytes TMetafile::SaveToBytes() {
  if (FFileData.empty()) throw EInvalidGraphicOperation("A picture drawn in the program has no metafile file form");
  return FFileData;
}

TMetafileCanvas::TMetafileCanvas(TMetafile* Metafile) : TCanvas(Metafile->Recording()) {}
