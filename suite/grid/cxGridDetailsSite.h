// The details site: the rectangle that shows the detail levels of a level. The view of the
// active child level goes into its client area, inside an optional frame, beside optional
// tabs (one per visible child level, on the left or on top) that switch the detail shown.
// The grid has one for its top levels; every expanded master row has one under its cells.
#pragma once

#include <memory>
#include <vector>

#include "suite/grid/cxGridCommon.h"
#include "suite/grid/cxGridLevel.h"

class TcxCustomGridDetailsSiteTabsViewInfo;
class TcxCustomGridDetailsSiteViewInfo;
class TcxGridMasterDataRowViewInfo;
class TcxGridDetailsSitePainter;
class TcxGridDetailsSiteTabsPainter;

// A level's tab: carries the tab's level and the object the site belongs to (the grid, or
// the master row's record).
class TcxGridDetailsSiteTabHitTest : public TcxCustomGridHitTest {
public:
  TcxGridLevel* Level = nullptr;
  TObject* Owner = nullptr;
  int GetHitTestCode() const override { return 50; }
};

class TcxCustomGridDetailsSiteTabViewInfo : public TcxCustomGridCellViewInfo {
public:
  TcxCustomGridDetailsSiteTabViewInfo(TcxCustomGridDetailsSiteTabsViewInfo* ATabsViewInfo, TcxGridLevel* ALevel);
  TcxGridLevel* Level() const { return FLevel; }
  TcxCustomGridDetailsSiteTabsViewInfo* TabsViewInfo() const { return FTabsViewInfo; }
  int VisibleIndex() const { return FLevel->VisibleIndex(); }
  bool IsActive() const;
  String Caption() const { return FLevel->Caption(); }
  bool IsPreviousInactive() const;
  bool IsNextInactive() const;
  bool IsVertical() const;
  // Pressed while active.
  virtual TcxGridCellState GetState();
  TcxCustomLookAndFeelPainterClass LookAndFeelPainter() const;

  int CalculateHeight() override { return CalculateHeightByText(LookAndFeelPainter()); }
  int CalculateWidth() override;
  int GetBorderWidth(TcxBorder ASide) override;
  TcxCanvas* GetCanvas() override;
  bool GetHotTrack() override;
  TcxControl* GetControl() override;
  void Invalidate() override;
  String GetText() override { return Caption(); }
  TRect GetTextAreaBounds() override;
  void GetViewParams(TcxViewParams& AParams) override;
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  // A press makes the tab's level the detail shown, at once.
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  int TextWidth();
  int TextHeight();

private:
  TcxCustomGridDetailsSiteTabsViewInfo* FTabsViewInfo;
  TcxGridLevel* FLevel;
};

class TcxGridDetailsSiteLeftTabViewInfo : public TcxCustomGridDetailsSiteTabViewInfo {
public:
  using TcxCustomGridDetailsSiteTabViewInfo::TcxCustomGridDetailsSiteTabViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TcxBorders GetBorders() override;
  // An inactive tab starts 3 pixels further in: the active one stands out.
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
};

class TcxGridDetailsSiteTopTabViewInfo : public TcxCustomGridDetailsSiteTabViewInfo {
public:
  using TcxCustomGridDetailsSiteTabViewInfo::TcxCustomGridDetailsSiteTabViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TcxBorders GetBorders() override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
};

// The tabs of a site: a column at the left (height 4 + the tabs' heights, width the widest
// tab + 5, + 3 with two or more tabs) or a row on top (the same along the other axis, + 2).
class TcxCustomGridDetailsSiteTabsViewInfo {
public:
  explicit TcxCustomGridDetailsSiteTabsViewInfo(TcxCustomGridDetailsSiteViewInfo* ASite) : FSite(ASite) {}
  virtual ~TcxCustomGridDetailsSiteTabsViewInfo() = default;
  // One tab per visible child level of the site's level, in their order.
  void CreateTabs();
  TcxCustomGridDetailsSiteViewInfo* Site() const { return FSite; }
  int Count() const { return int(FTabs.size()); }
  TcxCustomGridDetailsSiteTabViewInfo* Items(int Index) const { return FTabs.at(size_t(Index)).get(); }
  TRect Bounds;
  int Height();
  int Width();
  virtual int CalculateHeight();
  virtual int CalculateWidth();
  virtual void AdjustSiteHeight(int& AHeight) { (void)AHeight; }
  virtual void AdjustSiteWidth(int& AWidth) { (void)AWidth; }
  virtual int GetActiveTabOffset() = 0;
  virtual TColor GetBkColor();
  virtual bool IsVertical() = 0;
  // Along the row of tabs, and across it.
  virtual int GetTabLength(TcxCustomGridDetailsSiteTabViewInfo* ATab) = 0;
  virtual int GetTabThickness(TcxCustomGridDetailsSiteTabViewInfo* ATab) = 0;
  // The strip the tabs stand on: the 4 pixels of the bounds next to the client area.
  virtual TcxBorders GetRootBorders() = 0;
  virtual TRect GetRootBounds() = 0;
  virtual void AdjustClientBounds(TRect& R) = 0;
  void Calculate(const TRect& ABounds);
  TcxCustomGridHitTest* GetHitTest(TPoint P);
  // The painter of the tabs (TcxGridDetailsSiteTabsPainter).
  virtual std::unique_ptr<TcxGridDetailsSiteTabsPainter> CreatePainter(TcxCanvas* ACanvas);
  // Background, root and tabs, clipped to the bounds.
  void Paint(TcxCanvas* ACanvas);

protected:
  virtual std::unique_ptr<TcxCustomGridDetailsSiteTabViewInfo> CreateTab(TcxGridLevel* ALevel) = 0;
  int LengthSum();
  int MaxThickness();

private:
  TcxCustomGridDetailsSiteViewInfo* FSite;
  std::vector<std::unique_ptr<TcxCustomGridDetailsSiteTabViewInfo>> FTabs;
  int FHeight = 0, FWidth = 0;
};

class TcxGridDetailsSiteLeftTabsViewInfo : public TcxCustomGridDetailsSiteTabsViewInfo {
public:
  using TcxCustomGridDetailsSiteTabsViewInfo::TcxCustomGridDetailsSiteTabsViewInfo;
  int CalculateHeight() override { return LengthSum(); }
  int CalculateWidth() override { return MaxThickness(); }
  void AdjustSiteHeight(int& AHeight) override;
  int GetActiveTabOffset() override { return 3; }
  bool IsVertical() override { return true; }
  int GetTabLength(TcxCustomGridDetailsSiteTabViewInfo* ATab) override { return ATab->CalculateHeight(); }
  int GetTabThickness(TcxCustomGridDetailsSiteTabViewInfo* ATab) override { return ATab->CalculateWidth(); }
  TcxBorders GetRootBorders() override { return {bLeft, bTop, bBottom}; }
  TRect GetRootBounds() override;
  void AdjustClientBounds(TRect& R) override { R.Left += Width(); }

protected:
  std::unique_ptr<TcxCustomGridDetailsSiteTabViewInfo> CreateTab(TcxGridLevel* ALevel) override;
};

class TcxGridDetailsSiteTopTabsViewInfo : public TcxCustomGridDetailsSiteTabsViewInfo {
public:
  using TcxCustomGridDetailsSiteTabsViewInfo::TcxCustomGridDetailsSiteTabsViewInfo;
  int CalculateHeight() override { return MaxThickness(); }
  int CalculateWidth() override { return LengthSum(); }
  void AdjustSiteWidth(int& AWidth) override;
  int GetActiveTabOffset() override { return 2; }
  bool IsVertical() override { return false; }
  int GetTabLength(TcxCustomGridDetailsSiteTabViewInfo* ATab) override { return ATab->CalculateWidth(); }
  int GetTabThickness(TcxCustomGridDetailsSiteTabViewInfo* ATab) override { return ATab->CalculateHeight(); }
  TcxBorders GetRootBorders() override { return {bLeft, bTop, bRight}; }
  TRect GetRootBounds() override;
  void AdjustClientBounds(TRect& R) override { R.Top += Height(); }

protected:
  std::unique_ptr<TcxCustomGridDetailsSiteTabViewInfo> CreateTab(TcxGridLevel* ALevel) override;
};

struct TcxGridDetailsSiteMeasures;

class TcxCustomGridDetailsSiteViewInfo {
public:
  explicit TcxCustomGridDetailsSiteViewInfo(TcxGridLevel* ALevel) : FLevel(ALevel) {}
  virtual ~TcxCustomGridDetailsSiteViewInfo();
  TcxCustomGridDetailsSiteViewInfo(const TcxCustomGridDetailsSiteViewInfo&) = delete;
  TcxCustomGridDetailsSiteViewInfo& operator=(const TcxCustomGridDetailsSiteViewInfo&) = delete;
  // Makes the tabs for the level's DetailTabsPosition (a second step: the class is virtual).
  void CreateTabsViewInfo();
  TcxGridLevel* Level() const { return FLevel; }
  TcxCustomGridDetailsSiteTabsViewInfo* TabsViewInfo() const { return FTabsViewInfo.get(); }
  TRect Bounds;
  // Whether the detail view fitted into the height offered, and the height it would take
  // without a limit (both from the last height calculation).
  bool FullyVisible() const { return FFullyVisible; }
  int NormalHeight() const { return FNormalHeight; }

  virtual TColor GetBkColor();
  virtual TcxCanvas* GetCanvas() = 0;
  // The bounds less the tabs and the frame.
  TRect GetClientBounds();
  TRect GetFrameBounds();
  virtual int GetEmptyClientHeight() { return 100; }
  virtual int GetEmptyClientWidth() { return 200; }
  virtual TColor GetFrameColor() { return FLevel->Options()->GetDetailFrameColor(); }
  virtual int GetFrameWidth() { return FLevel->Options()->DetailFrameWidth(); }
  virtual int GetHeight() { return CalculateHeight(); }
  virtual TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter() = 0;
  virtual int GetMaxHeight() = 0;
  virtual int GetMaxNormalHeight() { return 2147483647; }
  virtual int GetMaxWidth() = 0;
  virtual int GetMinWidth() { return GetMaxWidth(); }
  virtual int GetWidth() { return CalculateWidth(); }
  virtual std::unique_ptr<TcxCustomGridDetailsSiteTabsViewInfo> CreateTabs();
  virtual TcxCustomGridView* FindActiveGridView() = 0;
  // The view found first, for the site's lifetime; none once that view is freed or on its
  // way out.
  TcxCustomGridView* GetActiveGridView();
  bool GetActiveGridViewExists();
  virtual TcxGridLevel* GetActiveLevel() = 0;
  virtual bool GetVisible() { return true; }
  virtual void InitTabHitTest(TcxGridDetailsSiteTabHitTest* AHitTest) = 0;
  virtual void ChangeActiveTab(TcxGridLevel* ALevel) = 0;
  // The window the detail view's site stands on.
  virtual TcxControl* GetContainer() = 0;
  // A measuring calculation sizes the site without placing the detail's window.
  virtual bool IsMeasuring() { return false; }
  virtual void DetailSitePlaced(TcxGridSite* ASite) { (void)ASite; }
  virtual void Calculate(int ALeft, int ATop);
  // The tabs first, then the detail view at the point moved into its window.
  TcxCustomGridHitTest* GetHitTest(TPoint P);
  void VisibilityChanged(bool AVisible);
  // The painter of the site (TcxGridDetailsSitePainter).
  virtual std::unique_ptr<TcxGridDetailsSitePainter> CreatePainter(TcxCanvas* ACanvas);
  // Frame, tabs and the client background (the detail's own window covers the latter).
  void Paint(TcxCanvas* ACanvas);

  int CalculateHeight();
  int CalculateWidth();
  int NonClientHeight();
  int NonClientWidth();
  int MaxClientHeight() { return GetMaxHeight() - NonClientHeight(); }
  int MaxClientWidth() { return GetMaxWidth() - NonClientWidth(); }

protected:
  // Puts back what a height calculation found besides the height, when the height itself
  // was kept from an earlier one.
  void RestoreHeightMeasures(bool AFullyVisible, int ANormalHeight) {
    FFullyVisible = AFullyVisible;
    FNormalHeight = ANormalHeight;
  }

private:
  // Watched: the detail may be freed while this site is still asked (a locked grid lays its
  // views out again only once unlocked; a detail closed with its master row keeps its own
  // layout).
  TcxCustomGridView* FActiveGridView = nullptr;
  bool FActiveGridViewFound = false;
  TcxGridLevel* FLevel;
  std::unique_ptr<TcxCustomGridDetailsSiteTabsViewInfo> FTabsViewInfo;
  bool FFullyVisible = true;
  int FNormalHeight = 0;
};

// The site under an expanded master row: as wide as the row right of its expand column,
// at most as high as the room left below the row (and the level's MaxDetailHeight).
class TcxGridDetailsSiteViewInfo : public TcxCustomGridDetailsSiteViewInfo {
public:
  explicit TcxGridDetailsSiteViewInfo(TcxGridMasterDataRowViewInfo* AMasterRow);
  TcxGridMasterDataRowViewInfo* MasterRow() const { return FMasterRow; }
  TcxCanvas* GetCanvas() override;
  TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter() override;
  int GetHeight() override;
  int GetWidth() override;
  int GetMaxHeight() override;
  int GetMaxNormalHeight() override;
  int GetMaxWidth() override;
  TcxCustomGridView* FindActiveGridView() override;
  TcxGridLevel* GetActiveLevel() override;
  void InitTabHitTest(TcxGridDetailsSiteTabHitTest* AHitTest) override;
  void ChangeActiveTab(TcxGridLevel* ALevel) override;
  TcxControl* GetContainer() override;
  bool IsMeasuring() override;
  void DetailSitePlaced(TcxGridSite* ASite) override;
  void ControlFocusChanged();

private:
  TcxGridMasterDataRowViewInfo* FMasterRow;
  int FHeight = -1, FWidth = -1;
  // The master row's kept measurements for the room offered now; none for a row that keeps
  // none (the new-item row, a view without detail levels).
  TcxGridDetailsSiteMeasures* KeptMeasures();
};

// Paints the tabs of a site: their background, the root strip they stand on and each tab;
// Paint keeps to the tabs' bounds and gives the canvas its clip region back afterwards.
class TcxGridDetailsSiteTabsPainter {
public:
  TcxGridDetailsSiteTabsPainter(TcxCanvas* ACanvas, TcxCustomGridDetailsSiteTabsViewInfo* AViewInfo)
      : FCanvas(ACanvas), FViewInfo(AViewInfo) {}
  virtual ~TcxGridDetailsSiteTabsPainter() = default;
  TcxCanvas* Canvas() const { return FCanvas; }
  TcxCustomGridDetailsSiteTabsViewInfo* ViewInfo() const { return FViewInfo; }
  void MainPaint();

protected:
  // The tabs' bounds in their background colour.
  virtual void DrawBackground();
  virtual void DrawItems();
  // The look-and-feel's strip along the client side of the tabs.
  virtual void DrawRoot();
  virtual void Paint();

private:
  TcxCanvas* FCanvas;
  TcxCustomGridDetailsSiteTabsViewInfo* FViewInfo;
};

// Paints a details site: the frame when it has a width, the tabs, the client background; the
// site's bounds are then left out of the canvas's clip region, so that what is painted after
// it (the master's rows) does not cover it.
class TcxGridDetailsSitePainter {
public:
  TcxGridDetailsSitePainter(TcxCanvas* ACanvas, TcxCustomGridDetailsSiteViewInfo* AViewInfo)
      : FCanvas(ACanvas), FViewInfo(AViewInfo) {}
  virtual ~TcxGridDetailsSitePainter() = default;
  TcxCanvas* Canvas() const { return FCanvas; }
  TcxCustomGridDetailsSiteViewInfo* ViewInfo() const { return FViewInfo; }
  virtual void Paint();

protected:
  // The client bounds in the site's background colour.
  virtual void DrawBackground();
  // GetFrameWidth pixels of GetFrameColor round the frame bounds.
  virtual void DrawFrame();
  virtual void DrawTabs();

private:
  TcxCanvas* FCanvas;
  TcxCustomGridDetailsSiteViewInfo* FViewInfo;
};
