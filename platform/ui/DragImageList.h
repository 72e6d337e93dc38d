// Images shown under the mouse while something is dragged: one image of the list, drawn
// in a small window in front of everything that lets the mouse through to what lies below.
#pragma once

#include <memory>

#include "platform/gfx/ImageList.h"

class TDragImageWindow;

class TDragImageList : public TImageList {
  TRAVEL_CLASS(TDragImageList, TImageList)
public:
  explicit TDragImageList(TComponent* AOwner = nullptr);
  ~TDragImageList() override;

  // The image shown and the point in it that sits at the mouse.
  void SetDragImage(int Index, int HotSpotX, int HotSpotY);
  int DragIndex() const { return FDragIndex; }
  TPoint DragHotspot() const { return FHotSpot; }

  // Screen coordinates of the mouse.
  void BeginDrag(TPoint Pos);
  void DragMove(TPoint Pos);
  void EndDrag();
  bool Dragging() const { return FDragging; }
  // Hidden while a window repaints below it, then shown again.
  void HideDragImage();
  void ShowDragImage();
  // Whether the image is on the screen now.
  bool ImageShown() const;

private:
  void Place();
  std::unique_ptr<TDragImageWindow> FWindow;
  int FDragIndex = 0;
  TPoint FHotSpot;
  TPoint FPos;
  bool FDragging = false;
  int FHideLevel = 0;
};
