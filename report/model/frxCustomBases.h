// The two sides the report document shows itself through and that live in later
// libraries: the preview control with its window, and the designer. The report knows
// them only by these bases and by the makers those libraries register when they start.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "report/model/frxClass.h"

class TfrxPreviewPages;
class TfrxReportPage;

// The control that shows a report's prepared pages; the report sets Report and
// PreviewPages when it attaches the control, then calls Init.
class TfrxCustomPreview : public TCustomControl {
  TRAVEL_CLASS(TfrxCustomPreview, TCustomControl)
public:
  explicit TfrxCustomPreview(TComponent* AOwner = nullptr) : TCustomControl(AOwner) {}
  TfrxReport* Report() const { return FReport; }
  void SetReport(TfrxReport* Value) { FReport = Value; }
  TfrxPreviewPages* PreviewPages() const { return FPreviewPages; }
  void SetPreviewPages(TfrxPreviewPages* Value) { FPreviewPages = Value; }

  virtual void Init() = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual void InternalOnProgressStart(TfrxReport* Sender, TfrxProgressType ProgressType, int Progress) = 0;
  virtual void InternalOnProgress(TfrxReport* Sender, TfrxProgressType ProgressType, int Progress) = 0;
  virtual void InternalOnProgressStop(TfrxReport* Sender, TfrxProgressType ProgressType, int Progress) = 0;

private:
  TfrxReport* FReport = nullptr;
  TfrxPreviewPages* FPreviewPages = nullptr;
};

// The report designer window. The report waits, pumping window messages, until the
// designer says it has closed.
class TfrxCustomDesigner : public TForm {
  TRAVEL_CLASS(TfrxCustomDesigner, TForm)
public:
  TfrxCustomDesigner(TComponent* AOwner, TfrxReport* AReport, bool APreviewDesigner = false)
      : TForm(AOwner), FReport(AReport), FIsPreviewDesigner(APreviewDesigner) {}
  TfrxReport* Report() const { return FReport; }
  bool IsPreviewDesigner() const { return FIsPreviewDesigner; }
  bool Modified() const { return FModified; }
  bool Closed() const { return FClosed; }
  TfrxPage* Page() const { return FPage; }
  std::vector<TfrxComponent*>& Objects() { return FObjects; }
  std::vector<TfrxComponent*>& SelectedObjects() { return FSelectedObjects; }

  // True also marks the report modified.
  virtual void MarkModified(bool Value) {
    FModified = Value;
    if (Value && FReport != nullptr) FReport->SetModified(true);
  }
  virtual void SetPage(TfrxPage* Value) { FPage = Value; }
  virtual TStrings* ScriptLines() = 0;
  virtual bool EditExpression(String& Expr) = 0;
  virtual void LockViews() = 0;
  virtual void RebuildPageTabs(int Index) = 0;
  virtual void ReloadReportView() = 0;
  // The report calls it when a data set of its list is freed.
  virtual void RefreshDataTree() = 0;
  virtual void RefreshPage() = 0;

protected:
  // The designer sets it when its window has closed.
  void SetClosed(bool Value) { FClosed = Value; }

private:
  TfrxReport* FReport;
  bool FIsPreviewDesigner;
  bool FModified = false;
  bool FClosed = false;
  TfrxPage* FPage = nullptr;
  std::vector<TfrxComponent*> FObjects, FSelectedObjects;
};

// The base of every export filter. A filter registers itself in RegisteredExportFilters
// when created and leaves it when destroyed; the preview's export menu lists the
// registered filters by their descriptions. TfrxPreviewPages::Export drives a filter:
// Report is set; ShowModal when ShowDialog (anything but mrOk ends the export); Start
// (false ends it); per page StartPage, ExportObject for each object, FinishPage (also
// when an object raised); and Finish at the end, also after an exception.
class TfrxCustomExportFilter : public TComponent {
  TRAVEL_CLASS(TfrxCustomExportFilter, TComponent)
public:
  explicit TfrxCustomExportFilter(TComponent* AOwner = nullptr);
  ~TfrxCustomExportFilter() override;

  // The filter's menu text.
  virtual String GetDescription() { return String(); }
  // The options dialog; its modal result.
  virtual TModalResult ShowModal() { return mrOk; }
  virtual bool Start() { return true; }
  virtual void ExportObject(TfrxComponent* Obj) = 0;
  virtual void Finish() {}
  virtual void FinishPage(TfrxReportPage* Page, int Index) {
    (void)Page;
    (void)Index;
  }
  virtual void StartPage(TfrxReportPage* Page, int Index) {
    (void)Page;
    (void)Index;
  }

  // Export only the page the preview shows.
  bool CurPage = false;
  // "1,3,5-12"; empty for every page.
  String PageNumbers;
  // The report being exported; set by the driver.
  TfrxReport* Report = nullptr;
  bool ShowDialog() const { return FShowDialog; }
  void SetShowDialog(bool Value) { FShowDialog = Value; }

private:
  bool FShowDialog = true;
};

class TfrxExportFilterItem : public TCollectionItem {
  TRAVEL_CLASS(TfrxExportFilterItem, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  // Not owned.
  TfrxCustomExportFilter* Filter = nullptr;
};

// The export filters in registration order.
class TfrxExportFilterCollection : public TCollection {
  TRAVEL_CLASS(TfrxExportFilterCollection, TCollection)
public:
  TfrxExportFilterCollection();
  // None, or a filter already present, is ignored.
  void Register(TfrxCustomExportFilter* Filter);
  // Removes every entry of the filter.
  void Unregister(TfrxCustomExportFilter* Filter);
  TfrxExportFilterItem* Items(int Index) const {
    return static_cast<TfrxExportFilterItem*>(TCollection::Items(Index));
  }
};

// The process's export-filter registry.
TfrxExportFilterCollection* RegisteredExportFilters();

// Makers the preview and designer libraries register when they start; empty means the
// program has none linked in.
// A preview window (owned by the application) with its preview control, for a report.
struct TfrxPreviewWindow {
  TForm* Form = nullptr;
  TfrxCustomPreview* Preview = nullptr;
  // Shows a text in the window's status line (the hyperlink under the mouse, messages).
  std::function<void(const String& Text)> SetStatusText;
};
using TfrxPreviewWindowMaker = std::function<TfrxPreviewWindow(TfrxReport* Report)>;
using TfrxDesignerMaker = std::function<TfrxCustomDesigner*(TfrxReport* Report, bool PreviewDesigner)>;
void frxSetPreviewWindowMaker(TfrxPreviewWindowMaker Maker);
void frxSetDesignerMaker(TfrxDesignerMaker Maker);
bool frxHasDesigner();

// What the print dialog starts from and, confirmed, gives back to the print run.
struct TfrxPrintDialogValues {
  int Copies = 1;
  bool Collate = true;
  // Empty for all pages.
  String PageNumbers;
  TfrxPrintPages PrintPages = ppAll;
  bool Reverse = false;
};
// Shows the print dialog for the report's prepared pages; false when it was not confirmed.
using TfrxPrintDialogMaker = std::function<bool(TfrxReport* Report, TfrxPrintDialogValues& Values)>;
void frxSetPrintDialogMaker(TfrxPrintDialogMaker Maker);
// The registered dialog; raises an Exception when none is linked in.
bool frxShowPrintDialog(TfrxReport* Report, TfrxPrintDialogValues& Values);
