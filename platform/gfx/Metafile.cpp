#include "platform/gfx/Metafile.h"

#include <algorithm>

#include "platform/gfx/RecordingDC.h"

TRAVEL_IMPLEMENT_CLASS(TMetafile, TGraphic)
TRAVEL_IMPLEMENT_CLASS(TMetafileCanvas, TCanvas)

TMetafile::TMetafile() : FRecording(new TRecordingDC) {}
TMetafile::~TMetafile() = default;

int TMetafile::Width() const { return FWidth >= 0 ? FWidth : std::max(0, FRecording->Bounds().Right); }
int TMetafile::Height() const { return FHeight >= 0 ? FHeight : std::max(0, FRecording->Bounds().Bottom); }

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
  Changed();
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty() || Width() == 0 || Height() == 0) return;
  FRecording->PlayBack(*ACanvas->Handle(), ::Rect(0, 0, Width(), Height()), Rect);
}

void TMetafile::Assign(TPersistent* Source) {
  if (auto* m = dynamic_cast<TMetafile*>(Source)) {
    if (m == this) return;
    Clear();
    m->FRecording->PlayBack(*FRecording);
    FWidth = m->FWidth;
    FHeight = m->FHeight;
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TMetafile::LoadFromBytes(const std::uint8_t*, size_t) {
  throw EInvalidGraphicOperation("Metafile files are not supported");
}

TBytes TMetafile::SaveToBytes() { throw EInvalidGraphicOperation("Metafile files are not supported"); }

TMetafileCanvas::TMetafileCanvas(TMetafile* Metafile) : TCanvas(Metafile->Recording()) {}
