// The preview control: the prepared pages of a report laid out in rows on a grey
// workspace, zoomed, scrolled and searched, with the outline tree at the left and the
// commands that print, save, load, export and edit the prepared pages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/preview/frxCtrls.h"

class TMetafile;
class TLabel;
class TPanel;
class TSplitter;
class TTreeView;
class TTreeNode;
class TfrxPreview;
class TfrxCustomExportFilter;

// One prepared page in the layout; sizes and top in page pixels (96 dpi at zoom 1).
struct TfrxPageItem {
  std::uint16_t Column = 0;
  std::uint16_t Height = 0;
  std::uint16_t Width = 0;
  std::int32_t Top = 0;
};

// The pages in rows of Columns pages, 10 page pixels apart.
class TfrxPageList {
public:
  int Columns() const { return FColumns; }
  // Clears the list.
  void SetColumns(int Value);
  int MaxRowWidth() const { return FMaxRowWidth; }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TfrxPageItem& Items(int Index) const { return FItems[static_cast<size_t>(Index)]; }
  void Clear();
  void AddPage(int Width, int Height);
  // The last page whose top the offset has reached (with a fifth of its height to spare
  // unless Exact); -1 before the first page.
  int FindPage(int Offset, bool Exact, double Zoom) const;
  // The page's rectangle in workspace coordinates before scrolling; an A4 page for an
  // index outside the list.
  TRect GetPageBounds(int Index, int ClientWidth, double Zoom) const;
  // (widest row, bottom of the last page) at the zoom; (0, 0) when empty.
  TPoint GetMaxBounds(int ClientWidth, double Zoom) const;

private:
  int FColumns = 1;
  std::vector<TfrxPageItem> FItems;
  int FMaxRowWidth = 0;
};

// What the text search looks for and where it stands; one for the whole program.
struct TfrxSearchState {
  String Text;
  bool MatchCase = false;
  bool Found = false;
  // The found text's bounds on its page, page pixels.
  TRect FoundRect;
  // The drawing record of the last match on the search page; -1: none yet.
  int LastFoundRecord = -1;
  int RecordNo = 0;
};
TfrxSearchState& frxSearchState();

// The page area of the preview.
class TfrxPreviewWorkspace : public TfrxScrollWin {
  TRAVEL_CLASS(TfrxPreviewWorkspace, TfrxScrollWin)
public:
  explicit TfrxPreviewWorkspace(TComponent* AOwner = nullptr);
  ~TfrxPreviewWorkspace() override;

  TfrxPreview* Preview() const { return FPreview; }
  void SetPreview(TfrxPreview* Value) { FPreview = Value; }
  TfrxPageList* PageList() const { return FPageList.get(); }
  std::int16_t ToolCursor() const { return FToolCursor; }
  void SetToolCursor(std::int16_t Value);
  // The page the text search is on (0-based).
  int FindPage() const { return FFindPage; }
  void SetFindPage(int Value) { FFindPage = Value; }
  int OffsetX() const { return FOffsetX; }
  int OffsetY() const { return FOffsetY; }

  // Scrolls so that page PageNo (1-based) is at the top, unless the page number follows
  // the scroll bar right now.
  void ScrollToPage(int PageNo);
  void UpdateScrollBars();
  // The next occurrence of the search text from FindPage on; scrolls it into view.
  void FindNextMatch();
  void HandleKey(Word Key);
  // Forgets the page picture the search drew.
  void ClearCachedPage();

  void Dispatch(TMessage& Message) override;

protected:
  void Paint() override;
  void HScrolled(int NewPos) override;
  void VScrolled(int NewPos) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Resize() override;

private:
  bool HasPages() const;
  std::int16_t FToolCursor = crDefault;
  bool FScrollingFromPageNo = false;
  bool FDragging = false;
  std::unique_ptr<TMetafile> FCachedPage;
  int FCachedPageIndex = -1;
  int FFindPage = 0;
  int FLastX = 0, FLastY = 0;
  int FOffsetX = 0, FOffsetY = 0;
  std::unique_ptr<TfrxPageList> FPageList;
  TfrxPreview* FPreview = nullptr;
};

using TfrxPageChangedEvent = std::function<void(TfrxPreview* Sender, int PageNo)>;

// The preview's tools: dragging the pages, or zooming with the mouse buttons.
enum : int { ptHand = 0, ptZoom = 1 };

class TfrxPreview : public TfrxCustomPreview {
  TRAVEL_CLASS(TfrxPreview, TfrxCustomPreview)
public:
  explicit TfrxPreview(TComponent* AOwner = nullptr);
  ~TfrxPreview() override;

  // Called by the report when it attaches the control or shows prepared pages.
  void Init() override;
  void Lock() override;
  void Unlock() override;
  // Preparation progress (the report's preparing runs only; printing and exporting
  // never reach the preview).
  void InternalOnProgressStart(TfrxReport* Sender, TfrxProgressType ProgressType, int Progress) override;
  void InternalOnProgress(TfrxReport* Sender, TfrxProgressType ProgressType, int Progress) override;
  void InternalOnProgressStop(TfrxReport* Sender, TfrxProgressType ProgressType, int Progress) override;

  int PageNo() const { return FPageNo; }
  // Clamped to 1 .. PageCount (0 without pages); scrolls there and fires OnPageChanged.
  void SetPageNo(int Value);
  int PageCount() const;
  void First();
  void Next();
  void Prior();
  void Last();
  double Zoom() const { return FZoom; }
  // Never below 0.25; leaves the two-page mode for the default one.
  void SetZoom(double Value);
  TfrxZoomMode ZoomMode() const { return FZoomMode; }
  void SetZoomMode(TfrxZoomMode Value);
  int Tool() const { return FTool; }
  void SetTool(int Value);
  bool OutlineVisible() const;
  void SetOutlineVisible(bool Value);
  bool Locked() const { return FLocked; }
  bool Running() const { return FRunning; }
  // A print or an export of the prepared pages is running. It lets the window's messages
  // through between pages, so the window must refuse to close or to start another
  // command on the pages until it ends.
  bool Busy() const { return FBusy; }
  bool FindStarted() const { return FFindStarted; }
  std::uint32_t RefreshStep() const { return FRefreshStep; }
  // Goes to a position within a page (an outline item's): top in page pixels below the
  // page's top margin; 0 for the page's top.
  void SetPosition(int PageNo, int Top);
  void ShowProgress(const String& Text);
  void HideProgress();
  // One wheel step moves 20 pixels.
  void MouseWheelScroll(int Delta);

  void Print();
  void Save();
  void SaveToFile(const String& FileName);
  void Load();
  void LoadFromFile(const String& FileName);
  void Export(TfrxCustomExportFilter* Filter);
  void PageSetup();
  void Find();
  void FindNext();
  void EditPage();
  void EditTemplate();
  void AddPage();
  void DeletePage();
  void Clear();
  void Cancel();

  void UpdatePages();
  void UpdateZoom();
  void UpdateOutline();
  // The keys of the preview: the workspace's navigation, then F3, Ctrl+P, Ctrl+S, Ctrl+F
  // as the report's preview buttons allow.
  void HandleKeyDown(Word& Key, TShiftState Shift);

  TfrxPreviewWorkspace* Workspace() const { return FWorkspace; }
  TTreeView* OutlineTree() const { return FTree; }
  TSplitter* Splitter() const { return FSplitter; }
  TPanel* MessagePanel() const { return FMessagePanel; }
  TLabel* MessageLabel() const { return FMessageLabel; }

  TfrxPageChangedEvent OnPageChanged;

  void Dispatch(TMessage& Message) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Resize() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
  void OutlineClick(TObject* Sender);
  void FirePageChanged();
  // Print and Export: marks the preview busy while the store runs the command.
  template <class F>
  void RunBusy(F Command);
  // Nothing may change the pages now: they are being prepared, printed or exported.
  bool PagesInUse() const { return FRunning || FBusy; }
  // The preview window this control fills, when it is the owner.
  class TfrxPreviewForm* Form() const;

  TComponent* FAttachedReport = nullptr;  // the report told to notify us when it goes
  bool FFindStarted = false;
  bool FLocked = false;
  TLabel* FMessageLabel = nullptr;
  TPanel* FMessagePanel = nullptr;
  TTreeView* FTree = nullptr;
  int FPageNo = 1;
  bool FRunning = false;
  bool FBusy = false;
  TSplitter* FSplitter = nullptr;
  std::uint32_t FRefreshStep = 0;
  int FTool = ptHand;
  TfrxPreviewWorkspace* FWorkspace = nullptr;
  double FZoom = 1;
  TfrxZoomMode FZoomMode = zmDefault;
};

// The number an outline node carries: the page number in the low 20 bits, half the
// position above them. It is kept in 64 bits, so that positions of 4096 page pixels and
// more below the page top (which 32 bits would wrap onto a wrong page) come back too.
std::int64_t frxOutlineNodeData(int PageIndex, int Top);
