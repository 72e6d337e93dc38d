// The prepared pages of a report run, kept in one XML document ("preparedreport"): each
// printed object is stored as its differences from a source object under a short name,
// so that thousands of pages stay small. The engine fills the store; the preview,
// printing and exports read pages back as object trees.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/Object.h"
#include "report/model/frxClass.h"

class TCanvas;
class TStream;
class TfrxReport;
class TfrxReportPage;
class TfrxComponent;
class TfrxBand;
class TfrxEngine;
class TfrxXMLDocument;
class TfrxXMLItem;
class TfrxPreviewPages;
class TfrxCustomExportFilter;

// The outline: a tree of captions with their page (0-based) and top, in the document.
class TfrxOutline : public TfrxCustomOutline {
  TRAVEL_CLASS(TfrxOutline, TfrxCustomOutline)
public:
  explicit TfrxOutline(TfrxPreviewPages* APreviewPages);
  int Count() const override;
  void AddItem(const String& Text, int Top) override;
  void LevelDown(int Index) override;
  void LevelRoot() override;
  void LevelUp() override;
  void GetItem(int Index, String& Text, int& Page, int& Top) const override;
  void ShiftFollowingItems(TfrxXMLItem* Item, int Top) override;
  TfrxXMLItem* LastItem() const override;
  TfrxXMLItem* CurItem() const { return FCurItem; }

private:
  friend class TfrxPreviewPages;
  TfrxPreviewPages* Pages() const;
  TfrxXMLItem* FCurItem = nullptr;
};

// Short names ("m1", "b12") of the source objects.
class TfrxDictionary {
public:
  void Add(const String& ShortName, const String& SourceName, TfrxComponent* Obj);
  // Prefix + the first free number; the probe halves from 10000 before counting up.
  String AddUnique(const String& Prefix, const String& SourceName, TfrxComponent* Obj);
  TfrxComponent* GetObject(const String& ShortName) const;
  String GetSourceName(const String& ShortName) const;
  void Clear() { FItems.clear(); }
  const std::map<String, std::pair<String, TfrxComponent*>>& Items() const { return FItems; }

private:
  std::map<String, std::pair<String, TfrxComponent*>> FItems;  // short name -> source name, object
};

// URLs the store hands to the desktop when a report object is clicked.
using TfrxShellOpenProc = std::function<void(const String& URL)>;
// Replaces the opener (tests record instead of starting a browser); returns the old one.
TfrxShellOpenProc frxSetShellOpen(TfrxShellOpenProc Proc);
// Only web and mail addresses leave the program: a report's data may hold any text, and
// handing a file name or a command to the desktop would run it.
bool frxIsSafeURL(const String& URL);

class TfrxPreviewPages : public TfrxCustomPreviewPages {
public:
  explicit TfrxPreviewPages(TfrxReport* AReport);
  ~TfrxPreviewPages() override;

  TfrxDictionary* Dictionary() { return &FDictionary; }
  TfrxXMLDocument* Document() const { return FXMLDoc.get(); }
  int SourcePagesCount() const { return static_cast<int>(FSourcePages.size()); }
  TfrxReportPage* SourcePage(int Index) const { return FSourcePages[static_cast<size_t>(Index)].get(); }

  int Count() const override;
  // The page built from its XML (cached, up to 50); none for an index out of range.
  TfrxReportPage* GetPage(int Index) override;
  // Rounded width and height at zoom 1; (0, 0) out of range.
  void GetPageSize(int Index, int& Width, int& Height) override;
  void Clear() override;
  void BeginRun() override;
  void EndRun() override;
  void AddObject(TfrxComponent* Obj) override;
  void AddPage(TfrxReportPage* Page) override;
  void AppendSourcePage(TfrxReportPage* Page) override;
  // A copy of an object made at run time joins the last source page under a short name.
  void AddSourceObject(TfrxComponent* Obj) override;
  void BeginPass() override;
  void ResetPass() override;
  int CutFromPage(int Index) override;
  void PasteToPage(double Left, double Top) override;
  bool BandExists(TfrxBand* Band) override;
  int CurPageObjectCount() override;
  double LowestBandBottom() override;
  void InsertEmptyPage(int Index) override;
  void DeletePage(int Index) override;
  void ReplacePage(int Index, TfrxReportPage* Page) override;
  void DrawPage(int Index, TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  // Prints the pages on the current printer with the report's print options, through the
  // print dialog when they say so; false when the dialog was not confirmed. A set stop
  // flag aborts the document at the next page.
  bool Print() override;
  // Runs the filter over the pages (see TfrxCustomExportFilter for the order of its
  // calls), with the report's exporting progress; the report's stop flag ends the page
  // loop. Each page is placed at its margins (the right one on odd indexes of a page with
  // mirrored margins), so that its objects' AbsLeft/AbsTop are paper pixels; a picture
  // view "_pagebackground" with the page's colour and frame over the printable area goes
  // first. False without a filter or when its dialog was not confirmed; an exception from
  // the filter leaves after FinishPage and Finish have run.
  bool Export(TfrxCustomExportFilter* Filter) override;
  // Finds the object under (X, Y) of a page drawn at Scale and the offsets. Its cursor (the
  // hand over a link) goes to Cursor and its link to the report's progress message. On a
  // click follows its URL: "@N" goes to page N, "#Name" to an anchor (OnGoToPage), a web
  // or mail address is opened by the desktop, anything else is left alone; then the
  // report's click handling runs (Button: the mouse button's ordinal, Shift: the shift
  // state's bits), and a change it reports is kept in the page. Without a click the
  // report's OnMouseOverObject hears of the object. Returns the object hit; none when
  // nothing was hit or the click changed the page (its objects were rebuilt).
  TfrxComponent* HitTestObject(int PageIndex, double X, double Y, bool IsClick, double Scale, double OffsetX,
                               double OffsetY, int Button = 0, int Shift = 0, std::int16_t* Cursor = nullptr) override;
  std::function<void(int PageNo, int Top)> OnGoToPage;

  void AddAnchor(const String& Text);
  // The 1-based page of the last anchor of that text (case ignored); 1 when none.
  int GetAnchorPage(const String& Text);
  bool FindAnchor(const String& Text, int& Page, int& Top);

  void LoadFromStream(TStream* Stream, bool AllowPartialLoading = false) override;
  void SaveToStream(TStream* Stream) override;
  bool LoadFromFile(const String& FileName, bool ExceptionIfNotFound = false) override;
  void SaveToFile(const String& FileName) override;
  // Frees every cached page object.
  void ClearCache();

private:
  TfrxXMLItem* PagesItem();
  TfrxXMLItem* CurPageItem();
  void DoAddObject(TfrxComponent* Obj, TfrxXMLItem* Parent);
  void LinkSourceObjects(TfrxReportPage* Design, TfrxReportPage* Copy, int PageIndex);
  void ObjectsToPage(TfrxXMLItem* Item, TfrxComponent* Parent);
  std::unique_ptr<TfrxReportPage> BuildPage(int Index);
  TfrxReportPage* NewPageOfClass(const String& ClassName);
  void SwapCheck();
  void ExportPage(TfrxCustomExportFilter* Filter, int Index);
  void Progress(int Kind, int Value);

  std::unique_ptr<TfrxXMLDocument> FXMLDoc;
  TfrxDictionary FDictionary;
  std::vector<std::unique_ptr<TfrxReportPage>> FSourcePages;
  // Most recently used first.
  std::list<std::pair<int, std::unique_ptr<TfrxReportPage>>> FPageCache;
  TfrxXMLItem* FPagesItem = nullptr;
  int FFirstObjectIndex = 0;
  int FFirstPageIndex = 0;
  Int64 FAllocatedSize = 0;
};
