/*
 * Keeps a list of equally sized colour and mask image pairs, cut out of source bitmaps, and draws
 * them through their masks. Adding, replacing, deleting, clearing and assigning all end in
 * Changed, which tells the registered links first and the list's own handler last. Both drawing
 * methods and GetBitmap meet in DrawImage, which paints the background and then either the plain
 * or the disabled look. The overlay table stores image indexes, so whatever removes or moves
 * images has to adjust it. Links and list point at each other without owning, and each side clears
 * the other's pointer when it goes.
 */
#include "platform/gfx/ImageList.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/PixelDC.h"

TRAVEL_IMPLEMENT_CLASS(TImageList, TComponent)

namespace {
// Form files create image lists by class name.
const bool ImageListRegistered = (RegisterClass(TImageList::StaticClass()), true);
}  // namespace

// Both buffers are made at the list's current size, which is why SetSize has to drop every image
// when that size changes.
struct TImageList::TImage {
  TPixelDC Colour;
  TPixelDC Mask;  // monochrome: black where the image shows
  TImage(int W, int H) : Colour(W, H), Mask(W, H, true) {}
};

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}
TImageList::TImageList(int Width, int Height, TComponent* AOwner) : TComponent(AOwner) { SetSize(Width, Height); }
TImageList::~TImageList() {
  // Links may outlive the list. With a null sender, the destructor of a link does not call back
  // into a list that is gone.
  for (TChangeLink* link : FClients) link->FSender = nullptr;
}

TChangeLink::~TChangeLink() {
  if (FSender != nullptr) FSender->UnRegisterChanges(this);
}

void TImageList::RegisterChanges(TChangeLink* Link) {
  if (Link == nullptr || Link->FSender == this) return;
  // A link belongs to one list at a time. Without leaving the old list first, that list would keep
  // a pointer to a link that no longer reports its own end to it.
  if (Link->FSender != nullptr) Link->FSender->UnRegisterChanges(Link);
  Link->FSender = this;
  FClients.push_back(Link);
}

void TImageList::UnRegisterChanges(TChangeLink* Link) {
  auto it = std::find(FClients.begin(), FClients.end(), Link);
  if (it == FClients.end()) return;
  FClients.erase(it);
  Link->FSender = nullptr;
}

void TImageList::Changed() {
  // A listener may unregister itself (or another) while it hears the change.
  const std::vector<TChangeLink*> clients = FClients;
  // The search comes before the link is touched: if the handler of link A destroys link B, B has
  // left FClients, and its pointer in the copy must not be followed.
  for (TChangeLink* link : clients)
    if (std::find(FClients.begin(), FClients.end(), link) != FClients.end() && link->OnChange) link->OnChange(this);
  if (FOnChange) FOnChange(this);
}

void TImageList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation("Invalid image list index " + std::to_string(Index));
}

void TImageList::SetWidth(int Value) { SetSize(Value, FHeight); }
void TImageList::SetHeight(int Value) { SetSize(FWidth, Value); }

void TImageList::SetSize(int Width, int Height) {
  if (Width <= 0 || Height <= 0) throw EInvalidOperation("Invalid image list size");
  if (Width == FWidth && Height == FHeight) return;
  FWidth = Width;
  FHeight = Height;
  Clear();
}

void TImageList::Clear() {
  FImages.clear();
  std::fill(std::begin(FOverlays), std::end(FOverlays), -1);
  Changed();
}

std::unique_ptr<TImageList::TImage> TImageList::Cut(TBitmap* Image, TBitmap* Mask, std::uint32_t MaskKey,
                                                     bool UseKey, int Left) {
  auto img = std::make_unique<TImage>(FWidth, FHeight);
  // The new image starts wholly transparent, so a source smaller than the cell leaves the
  // uncovered columns and rows transparent. Transparent pixels get colour 0 as well as a white
  // mask.
  img->Colour.Clear(0);
  img->Mask.Clear(0xFFFFFF);
  for (int y = 0; y < std::min(FHeight, Image->Height()); ++y)
    for (int x = 0; x < FWidth && Left + x < Image->Width(); ++x) {
      std::uint32_t p = Image->ScanLine(y)[Left + x] & 0xFFFFFF;
      bool transparent = false;
      if (UseKey)
        transparent = p == MaskKey;
      else if (Mask && y < Mask->Height() && Left + x < Mask->Width())
        transparent = (Mask->ScanLine(y)[Left + x] & 0xFFFFFF) != 0;
      img->Colour.ScanLine(y)[x] = transparent ? 0 : p;
      img->Mask.ScanLine(y)[x] = transparent ? 0xFFFFFF : 0;
    }
  return img;
}

int TImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image || Image->Empty()) return -1;
  int first = Count();
  // Each piece starts FWidth further right. A 40 pixel wide image in a 16 pixel list gives pieces
  // at 0, 16 and 32, the last with 8 real columns and 8 transparent ones.
  for (int left = 0; left < Image->Width(); left += FWidth) FImages.push_back(Cut(Image, Mask, 0, false, left));
  Changed();
  return first;
}

int TImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->Empty()) return -1;
  // The key is first brought to a COLORREF, from the bottom-left pixel or the given colour, and
  // then turned into pixel layout for Cut, which compares raw pixel values.
  COLORREF key = MaskColor == clDefault ? PixelToRGB(Image->ScanLine(Image->Height() - 1)[0]) : ColorToRGB(MaskColor);
  int first = Count();
  for (int left = 0; left < Image->Width(); left += FWidth)
    FImages.push_back(Cut(Image, nullptr, RGBToPixel(key), true, left));
  Changed();
  return first;
}

void TImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index);
  if (!Image || Image->Empty()) return;
  // Only the leftmost piece is used; unlike Add, a wider image is not spread over several entries.
  FImages[Index] = Cut(Image, Mask, 0, false, 0);
  Changed();
}

void TImageList::Delete(int Index) {
  CheckIndex(Index);
  FImages.erase(FImages.begin() + Index);
  // Overlays follow their images to the new indexes. Deleting image 2 turns the table {2, 5, -1,
  // 7} into {-1, 4, -1, 6}.
  for (int& o : FOverlays)
    if (o == Index)
      o = -1;
    else if (o > Index)
      --o;
  Changed();
}

bool TImageList::Overlay(int ImageIndex, int Overlay) {
  // An image index of -1 is accepted and clears that overlay.
  if (Overlay < 0 || Overlay > 3 || ImageIndex < -1 || ImageIndex >= Count()) return false;
  FOverlays[Overlay] = ImageIndex;
  return true;
}

void TImageList::GetBitmap(int Index, TBitmap* Image) {
  CheckIndex(Index);
  Image->SetSize(FWidth, FHeight);
  TDeviceContext* dc = Image->Handle();
  dc->FillRect(Rect(0, 0, FWidth, FHeight), SolidBrush(FBkColor == clNone ? 0 : ColorToRGB(FBkColor)));
  DrawImage(dc, 0, 0, *FImages[Index], true);
  Image->Canvas()->Refresh();
}

void TImageList::DrawImage(TDeviceContext* DC, int X, int Y, const TImage& Image, bool Enabled) {
  // The brush selected for the disabled look must not stay in the caller's device context, so its
  // state is saved here and restored at the end.
  int saved = DC->SaveDC();
  if (FBkColor != clNone) DC->FillRect(Bounds(X, Y, FWidth, FHeight), SolidBrush(ColorToRGB(FBkColor)));
  if (Enabled) {
    DC->MaskBlt(X, Y, FWidth, FHeight, const_cast<TPixelDC*>(&Image.Colour), 0, 0, const_cast<TPixelDC*>(&Image.Mask),
                0, 0, SRCCOPY);
  } else {
    // The disabled look: every visible pixel that is not white becomes ink, drawn once in
    // the highlight colour one pixel down and right, then in the shadow colour on top.
    TPixelDC ink(FWidth, FHeight, true);
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x) {
        bool visible = (Image.Mask.ScanLine(y)[x] & 0xFFFFFF) == 0;
        bool white = (Image.Colour.ScanLine(y)[x] & 0xFFFFFF) == 0xFFFFFF;
        ink.ScanLine(y)[x] = visible && !white ? 0u : 0xFFFFFFu;
      }
    DC->SelectBrush(SolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT)));
    DC->MaskBlt(X + 1, Y + 1, FWidth, FHeight, nullptr, 0, 0, &ink, 0, 0, PATCOPY);
    DC->SelectBrush(SolidBrush(GetSysColor(COLOR_BTNSHADOW)));
    DC->MaskBlt(X, Y, FWidth, FHeight, nullptr, 0, 0, &ink, 0, 0, PATCOPY);
  }
  DC->RestoreDC(saved);
}

void TImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  if (Index < 0 || Index >= Count()) return;
  DrawImage(Canvas->Handle(), X, Y, *FImages[Index], Enabled);
}

void TImageList::DrawOverlay(TCanvas* Canvas, int X, int Y, int ImageIndex, int Overlay, bool Enabled) {
  Draw(Canvas, X, Y, ImageIndex, Enabled);
  if (Overlay >= 0 && Overlay <= 3 && FOverlays[Overlay] >= 0 && FOverlays[Overlay] < Count()) {
    // DrawImage fills the whole cell when a background colour is set, which would wipe out the
    // image just drawn, so the overlay is drawn with the background switched off.
    TColor bk = FBkColor;
    FBkColor = clNone;
    Draw(Canvas, X, Y, FOverlays[Overlay], Enabled);
    FBkColor = bk;
  }
}

void TImageList::Assign(TPersistent* Source) {
  if (auto* l = dynamic_cast<TImageList*>(Source)) {
    // The size has to be taken over first, because each copied image is built from it. The pixels
    // are copied into new buffers, so the lists share nothing, and this list keeps its own links
    // and handler.
    FWidth = l->FWidth;
    FHeight = l->FHeight;
    FBkColor = l->FBkColor;
    FImages.clear();
    for (const auto& i : l->FImages) {
      auto c = std::make_unique<TImage>(FWidth, FHeight);
      std::copy_n(i->Colour.Pixels(), FWidth * FHeight, c->Colour.Pixels());
      std::copy_n(i->Mask.Pixels(), FWidth * FHeight, c->Mask.Pixels());
      FImages.push_back(std::move(c));
    }
    std::copy(std::begin(l->FOverlays), std::end(l->FOverlays), std::begin(FOverlays));
    Changed();
    return;
  }
  TComponent::Assign(Source);
}
