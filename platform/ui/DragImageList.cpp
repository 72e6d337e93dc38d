/*
 * Keeps one image of a list under the mouse during a drag, in a small hint window made on first
 * use. Beginning, moving and showing again lead to one placing routine, which shows the window
 * only while no hide is pending and the image index is valid. Ending or hiding releases the
 * window's handle but keeps the object for the next showing.
 */
#include "platform/ui/DragImageList.h"

#include "platform/ui/Controls.h"

TRAVEL_IMPLEMENT_CLASS(TDragImageList, TImageList)

// A hint window without text or border: it shows in front of everything without taking
// the activation and lets the mouse through, so the drag finds its target below it.
class TDragImageWindow : public THintWindow {
public:
  explicit TDragImageWindow(TDragImageList* AList) : FList(AList) {}
  void ShowAt(TPoint P) { ActivateHint(Bounds(P.X, P.Y, FList->Width(), FList->Height()), String()); }

protected:
  void CreateParams(TCreateParams& Params) override {
    THintWindow::CreateParams(Params);
    Params.Style &= ~WS_BORDER;
  }
  void Paint() override {
    if (FList->DragIndex() >= 0 && FList->DragIndex() < FList->Count()) FList->Draw(Canvas(), 0, 0, FList->DragIndex());
  }

private:
  TDragImageList* FList;
};

TDragImageList::TDragImageList(TComponent* AOwner) : TImageList(AOwner) {}
TDragImageList::~TDragImageList() = default;

void TDragImageList::SetDragImage(int Index, int HotSpotX, int HotSpotY) {
  FDragIndex = Index;
  FHotSpot = {HotSpotX, HotSpotY};
  if (FWindow) FWindow->Invalidate();
}

void TDragImageList::BeginDrag(TPoint Pos) {
  FDragging = true;
  FHideLevel = 0;
  FPos = Pos;
  Place();
}

void TDragImageList::DragMove(TPoint Pos) {
  FPos = Pos;
  if (FDragging) Place();
}

void TDragImageList::EndDrag() {
  FDragging = false;
  FHideLevel = 0;
  if (FWindow) FWindow->ReleaseHandle();
}

void TDragImageList::HideDragImage() {
  ++FHideLevel;
  if (FWindow) FWindow->ReleaseHandle();
}

void TDragImageList::ShowDragImage() {
  // Hides nest: after two hides the first show lowers the level from 2 to 1, and Place still
  // returns early.
  if (FHideLevel > 0) --FHideLevel;
  if (FDragging) Place();
}

bool TDragImageList::ImageShown() const { return FWindow && FWindow->IsHintShown(); }

void TDragImageList::Place() {
  if (FHideLevel > 0 || Count() == 0 || FDragIndex < 0 || FDragIndex >= Count()) return;
  if (!FWindow) FWindow = std::make_unique<TDragImageWindow>(this);
  // The hot spot stays at the mouse: mouse (100, 80) with hot spot (4, 6) puts the window's corner
  // at (96, 74).
  FWindow->ShowAt({FPos.X - FHotSpot.X, FPos.Y - FHotSpot.Y});
}
