#include "platform/ui/DragImageList.h"

#include "platform/ui/Controls.h"

TRAVEL_IMPLEMENT_CLASS(TDragImageList, TImageList)

class TDragImageWindow : public TCustomControl {
public:
  explicit TDragImageWindow(TDragImageList* AList) : FList(AList) { FVisible = false; }
  void Dispatch(TMessage& Message) override {
    // The drag looks for its target below the image.
    if (Message.Msg == WM_NCHITTEST) {
      Message.Result = HTTRANSPARENT;
      return;
    }
    TCustomControl::Dispatch(Message);
  }
  void ShowAt(TPoint P) {
    HandleNeeded();
    FLeft = P.X;
    FTop = P.Y;
    FWidth = FList->Width();
    FHeight = FList->Height();
    FVisible = true;
    SetWindowPos(FHandle, HWND_TOPMOST, FLeft, FTop, FWidth, FHeight, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Invalidate();
  }
  void HideImage() {
    FVisible = false;
    if (FHandle != 0) ShowWindow(FHandle, SW_HIDE);
  }
  bool Shown() const { return FHandle != 0 && IsWindowVisible(FHandle); }

protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WndParent = 0;
    Params.WindowClassStyle |= CS_SAVEBITS;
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
  if (FWindow) FWindow->HideImage();
}

void TDragImageList::HideDragImage() {
  ++FHideLevel;
  if (FWindow) FWindow->HideImage();
}

void TDragImageList::ShowDragImage() {
  if (FHideLevel > 0) --FHideLevel;
  if (FDragging) Place();
}

bool TDragImageList::ImageShown() const { return FWindow && FWindow->Shown(); }

void TDragImageList::Place() {
  if (FHideLevel > 0 || Count() == 0 || FDragIndex < 0 || FDragIndex >= Count()) return;
  if (!FWindow) FWindow = std::make_unique<TDragImageWindow>(this);
  FWindow->ShowAt({FPos.X - FHotSpot.X, FPos.Y - FHotSpot.Y});
}
