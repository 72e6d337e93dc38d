// What the grid's source files share and nothing outside them needs.
#pragma once

#include <cstdint>

#include "eh/grid/DBGridEh.h"
#include "platform/ui/WinApi.h"

// The grid window's timers: the auto-scroll while dragging outside the data area, and the
// end of a typed search.
inline constexpr std::uintptr_t kAutoScrollTimer = 1;
inline constexpr std::uintptr_t kSearchTimer = 2;

// The titles' sort markers are 10 by 9 pixels.
inline constexpr int kSortMarkerWidth = 10;
inline constexpr int kSortMarkerHeight = 9;

// The grid's canvas for measuring text; while the grid has no window the screen's device
// context is lent to it.
class TMeasureCanvas {
public:
  explicit TMeasureCanvas(TCustomDBGridEh* Grid) : FCanvas(Grid->Canvas()) {
    if (!FCanvas->HandleAllocated()) {
      FDC = GetDC(0);
      FCanvas->SetHandle(FDC);
    }
  }
  ~TMeasureCanvas() {
    if (FDC != nullptr) {
      FCanvas->SetHandle(nullptr);
      ReleaseDC(0, FDC);
    }
  }
  TCanvas* operator->() const { return FCanvas; }

private:
  TCanvas* FCanvas;
  HDC FDC = nullptr;
};
