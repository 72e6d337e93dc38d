// A list of same-sized images with masks, drawn normally or in the disabled (embossed
// grey) look, with overlay images.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Graphics.h"

class TBitmap;
class TPixelDC;
class TImageList;

// One listener of an image list's changes: the controls that show a list's images repaint
// through it. A link unregisters itself when it goes; a list that goes leaves its links
// without a sender.
class TChangeLink {
public:
  TChangeLink() = default;
  TChangeLink(const TChangeLink&) = delete;
  TChangeLink& operator=(const TChangeLink&) = delete;
  ~TChangeLink();
  TImageList* Sender() const { return FSender; }
  TNotifyEvent OnChange;

private:
  friend class TImageList;
  TImageList* FSender = nullptr;
};

class TImageList : public TComponent {
  TRAVEL_CLASS(TImageList, TComponent)
public:
  explicit TImageList(TComponent* AOwner = nullptr);
  // CreateSize: an image list of that size.
  TImageList(int Width, int Height, TComponent* AOwner = nullptr);
  ~TImageList() override;

  void Assign(TPersistent* Source) override;
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // A new size clears the list.
  void SetWidth(int Value);
  void SetHeight(int Value);
  void SetSize(int Width, int Height);
  int Count() const { return int(FImages.size()); }
  // Background drawn under the images (clNone: transparent).
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value) { FBkColor = Value; }

  // Adds the image (cut into Width-wide pieces when wider) with a monochrome mask whose
  // white pixels are transparent (no mask: opaque). Returns the first new index.
  int Add(TBitmap* Image, TBitmap* Mask);
  // Adds the image with the pixels of MaskColor transparent (clDefault: the colour of the
  // bottom-left pixel).
  int AddMasked(TBitmap* Image, TColor MaskColor);
  void Replace(int Index, TBitmap* Image, TBitmap* Mask);
  void Delete(int Index);
  void Clear();
  // Copies image Index onto Image (resized), its transparent pixels in the background colour.
  void GetBitmap(int Index, TBitmap* Image);
  // Makes image ImageIndex overlay number Overlay (0..3); false when out of range.
  bool Overlay(int ImageIndex, int Overlay);

  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
  // Draws image Index and the overlay image on top.
  void DrawOverlay(TCanvas* Canvas, int X, int Y, int ImageIndex, int Overlay, bool Enabled = true);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  // Every registered link hears each change, before OnChange.
  void RegisterChanges(TChangeLink* Link);
  void UnRegisterChanges(TChangeLink* Link);

private:
  struct TImage;
  int FWidth = 16;
  int FHeight = 16;
  TColor FBkColor = clNone;
  std::vector<std::unique_ptr<TImage>> FImages;
  int FOverlays[4] = {-1, -1, -1, -1};
  TNotifyEvent FOnChange;
  std::vector<TChangeLink*> FClients;

  void Changed();
  void CheckIndex(int Index) const;
  std::unique_ptr<TImage> Cut(TBitmap* Image, TBitmap* Mask, std::uint32_t MaskKey, bool UseKey, int Left);
  void DrawImage(TDeviceContext* DC, int X, int Y, const TImage& Image, bool Enabled);
};
