/*
 * Runs a report: it sorts the bands of each page into master-detail trees, walks their data sets
 * and writes the filled bands to the preview pages, going on to new columns and pages as space
 * runs out. Run is the entry; PrepareRun must build the band lists before RunReportPages goes
 * through RunPage and DoRunPage into the recursive RunDataLoop. ShowBand and DoShow stretch a
 * band, place it at CurX and CurY, store it and undo the stretch. Cursor, column, keep block and
 * header lists are shared fields, so code that prints aside saves and restores them. Vertical
 * bands fill cells of a horizontal host row, which may then spread over several pages.
 */
#include "report/model/frxEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <unordered_map>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "report/model/frxAggregate.h"
#include "report/model/frxBands.h"
#include "report/model/frxDialogForm.h"
#include "report/model/frxClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxProgress.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/model/frxViews.h"
#include "report/model/frxDMPClass.h"
#include "script/fs_iinterpreter.h"

namespace {

// True also for classes derived from T, and false for a null pointer, so callers need no null test
// before it.
template <class T>
bool Is(const TfrxComponent* Obj) {
  return dynamic_cast<const T*>(Obj) != nullptr;
}

// Null equals only Null. Values of different types are compared as text, so a condition whose type
// changes from record to record starts a new group only when its text changes too.
bool SameGroupValue(const Variant& A, const Variant& B) {
  if (A.IsNull() || B.IsNull()) return A.IsNull() == B.IsNull();
  if (A.VType() == B.VType()) return A == B;
  return A.AsString() == B.AsString();
}

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TfrxCustomEngine, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TfrxEngine, TfrxCustomEngine)

void TfrxHeaderList::Remove(TfrxBand* Band) {
  // A data band without a header passes null here, which is simply ignored.
  if (Band == nullptr) return;
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (it->Band == Band) {
      // The erase makes the iterator invalid, so the loop must end here; one call takes out one
      // entry.
      FItems.erase(it);
      return;
    }
}

TfrxEngine::TfrxEngine(TfrxReport* AReport)
    : TfrxCustomEngine(AReport), FAggregates(std::make_unique<TfrxAggregateList>(AReport)) {}

TfrxEngine::~TfrxEngine() = default;

bool TfrxCustomEngine::DoublePass() const { return FReport->EngineOptions()->DoublePass; }

// Only raises the flag. The page and record loops test it after each page or record and unwind by
// themselves, so the footers that follow a broken record loop are still printed.
void TfrxCustomEngine::StopReport() { FReport->SetTerminated(true); }

void TfrxEngine::ProcessMessages() {
  // Preparation runs on the user-interface thread: the user's stop command (the progress
  // window's or the preview's cancel button) is seen only while window messages are
  // handled. The progress window's cancel only marks the window; the run takes it up here
  // as well as at each progress step, since rows that add no page reach no step.
  frxProcessMessages();
  if (TfrxProgress* window = FReport->ProgressWindow(); window != nullptr && window->Terminated())
    FReport->SetTerminated(true);
}

// Runs a script procedure of the report by name with the object as Sender.
static void RunHandler(TfrxReport* Report, const String& Name, TfrxComponent* Sender) {
  // A blank name means that no handler is set.
  if (Trim(Name).empty()) return;
  Report->Script()->RunFunction(Name, VarArrayOf({Variant(Sender)}));
}

// ---------------- run ----------------

bool TfrxEngine::Run() {
  // Becomes true once the data sets are in use and before OnStartReport runs, so OnStopReport also
  // runs when the start handler raises, but not when preparation failed.
  bool started = false;
  // Always the last step: the data sets end their use (also those that began before a
  // later one failed to), and the run stops.
  auto finish = [&] {
    // An error from ending the data sets or from OnStopReport is held back until the cells are
    // back in their bands, the preview run has ended and Running is cleared; only then does it go
    // on to the caller.
    std::exception_ptr error;
    try {
      FReport->DataSets()->EndUseAll();
      if (started) RunHandler(FReport, FReport->OnStopReport(), FReport);
    } catch (...) {
      error = std::current_exception();
    }
    RestoreVerticalCells();
    FPreviewPages->EndRun();
    Running = false;
    if (error) std::rethrow_exception(error);
  };
  // Stays false when preparation reports errors or a dialog is cancelled. A run stopped by the
  // user later on still returns true.
  bool result = false;
  // A stop left over from an earlier run would end every loop at its first test.
  FReport->SetTerminated(false);
  try {
    if (PrepareRun()) {
      FReport->DataSets()->BeginUseAll();
      started = true;
      RunHandler(FReport, FReport->OnStartReport(), FReport);
      if (RunDialogs()) {
        // With a single pass, that pass is the final one. With two, the first pass counts the
        // pages, and TotalPages stays 0 until it is over.
        FinalPass = !DoublePass();
        TotalPages = 0;
        FPreviewPages->BeginPass();
        RunReportPages();
        // The first pass's page count becomes TotalPages, so a report of 12 pages has 12 there
        // throughout the second pass. The aggregates are reset in between, or each record would be
        // totalled twice. A stopped first pass gets no second one.
        if (DoublePass() && !FReport->Terminated()) {
          TotalPages = FPreviewPages->Count();
          FPreviewPages->ResetPass();
          FAggregates->ResetAll();
          FinalPass = true;
          RunReportPages();
        }
        result = true;
      }
    }
  } catch (...) {
    // If finish raises here, its error takes the place of the one that ended the run.
    finish();
    throw;
  }
  finish();
  return result;
}

// Shows the dialog pages in page order before any report page is prepared. A hidden dialog, or one
// without controls, is passed over as if it had been confirmed.
bool TfrxEngine::RunDialogs() {
  for (int i = 0; i < FReport->PagesCount(); ++i) {
    auto* dialog = dynamic_cast<TfrxDialogPage*>(FReport->GetPage(i));
    if (dialog == nullptr || !dialog->Visible() || dialog->DialogForm()->ControlCount() == 0) continue;
    dialog->DialogForm()->SetBorderStyle(dialog->BorderStyle());
    // An assigned OnRunDialog replaces the modal display, and its result is judged in the same
    // way.
    const int result = OnRunDialog ? OnRunDialog(dialog) : dialog->ShowModal();
    if (result == 2) return false;  // cancelled: no page is prepared
  }
  return true;
}

bool TfrxEngine::PrepareRun() {
  FPreviewPages->SetEngine(this);
  FPreviewPages->BeginRun();
  StartDate = Date();
  StartTime = Time();
  Running = true;
  // These fields outlive a run, and one ended by an error can leave a keep block or a row of
  // vertical cells open, so both are cleared before anything is printed.
  FKeeping = false;
  CurVColumn = 0;
  FVHost = nullptr;
  FVWriting = false;
  FVFooterPages.clear();
  FVFirstPage = -1;
  FAggregates->Clear();
  const int errors = FReport->Errors()->Count();
  for (int i = 0; i < FReport->PagesCount(); ++i) {
    if (auto* dialog = dynamic_cast<TfrxDialogPage*>(FReport->GetPage(i))) dialog->Initialize();
    auto* page = dynamic_cast<TfrxReportPage*>(FReport->GetPage(i));
    if (page == nullptr) continue;
    FPage = page;
    FPreviewPages->AppendSourcePage(page);
    // The order counts: both directions need their band lists first, and the aggregates must be
    // collected while the cells still sit in their horizontal bands.
    PrepareBands(page, false);
    PrepareBands(page, true);
    FAggregates->AddItems(page);
    // Cells move into their vertical bands once the aggregates are known by the bands the
    // cells were designed in: a footer's cell then totals its own column.
    MoveVerticalCells(page);
  }
  CheckDataSets();
  // The verdict comes from the error list: preparation succeeds when the list is as long as it was
  // at the start.
  return FReport->Errors()->Count() == errors;
}

// Builds the band tree for one direction. It binds groups, headers and footers to their data bands
// and then nests the data bands by band number. Each stage takes the bands it has dealt with out
// of the sorted list, so whatever is left at the end stands in a wrong place and is reported.
void TfrxEngine::PrepareBands(TfrxReportPage* Page, bool Vertical) {
  Page->ApplyChildAlign();
  std::vector<TfrxBand*>& masters = Vertical ? Page->FVBands : Page->FHBands;
  masters.clear();
  auto error = [this](const char* Key, TfrxComponent* Band) {
    const String text = frxResString(Key) + " " + Band->Name();
    if (FReport->Errors()->IndexOf(text) < 0) FReport->Errors()->Add(text);
  };

  std::vector<TfrxBand*> bands;
  for (TfrxComponent* c : Page->Objects()) {
    auto* band = dynamic_cast<TfrxBand*>(c);
    if (band == nullptr || band->Vertical() != Vertical) continue;
    // The stretch tree is dropped so that the first print builds it from the objects as they are
    // in this run.
    band->StretchBuilt = false;
    band->SubBands.clear();
    band->FHeader = band->FFooter = band->FGroup = nullptr;
    band->FHasVCells = false;
    // A band with a row count but no data set walks its virtual data set. With neither, hasDataSet
    // fails further down and the band stays out of the tree, together with its details.
    if (auto* data = dynamic_cast<TfrxDataBand*>(band))
      if (data->DataSet() == nullptr && data->RowCount() > 0) {
        data->SetDataSet(data->VirtualDataSet());
        data->VirtualDataSet()->BeginUse();
      }
    // Bands with other numbers stay out of the tree; StartPage and CloseCurrentPage look up the
    // page's own bands by class instead.
    const int n = band->BandNumber();
    if (n >= 4 && n <= 13) bands.push_back(band);
  }

  // Order by position as printed with two decimals; of two bands at the same place only
  // the first takes part.
  auto key = [Vertical](TfrxBand* b) {
    // Padding to nine characters makes text order equal number order for positions from zero up: "
    // 9.50" sorts before "   100.00", as a space sorts before a digit. Tops of 100.001 and 100.004
    // give the same key and count as one place.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%9.2f", Vertical ? b->Left() : b->Top());
    return String(buf);
  };
  // The sort is stable, so of bands with equal keys the one that comes first among the page's
  // objects stays in front and is the one kept.
  std::stable_sort(bands.begin(), bands.end(), [&](TfrxBand* a, TfrxBand* b) { return key(a) < key(b); });
  std::vector<TfrxBand*> list;
  for (TfrxBand* b : bands)
    if (list.empty() || key(list.back()) != key(b)) list.push_back(b);

  // Groups: a run of group headers belongs to the data band after it.
  for (size_t i = 0; i < list.size();) {
    if (!Is<TfrxGroupHeader>(list[i])) {
      ++i;
      continue;
    }
    // The first header stands for the whole run and lists it from the outside in, itself included.
    // For headers G1 and G2 before a data band, G1 holds {G1, G2} and the data band's FGroup is
    // G1, so index 0 is the outermost level.
    TfrxBand* first = list[i];
    first->SubBands.clear();
    size_t j = i;
    while (j < list.size() && Is<TfrxGroupHeader>(list[j])) first->SubBands.push_back(list[j++]);
    // Other bands may stand between the group headers and the data band, as the search runs on to
    // the end of the list. A data band that already has a group keeps it.
    TfrxBand* data = nullptr;
    for (size_t k = j; k < list.size() && data == nullptr; ++k)
      if (Is<TfrxDataBand>(list[k])) data = list[k];
    if (data != nullptr) {
      if (data->FGroup == nullptr) data->FGroup = first;
    } else {
      error("enUnconnGroup", first);
    }
    i = j;
  }
  for (size_t i = 0; i < list.size();) {
    if (!Is<TfrxGroupFooter>(list[i])) {
      ++i;
      continue;
    }
    size_t h = i;
    bool found = false;
    // Footers pair with headers like closing brackets: each takes the nearest header before it
    // that has none yet. In G1, G2, data, F1, F2 the footer F1 goes to G2 and F2 to G1.
    while (h > 0) {
      --h;
      if (Is<TfrxGroupHeader>(list[h]) && list[h]->FFooter == nullptr) {
        found = true;
        break;
      }
    }
    if (!found) {
      ++i;
      continue;
    }
    list[h]->FFooter = list[i];
    // The footer goes first because it has the higher index; erasing the header first would shift
    // it. The scan then goes on from the header's old place.
    list.erase(list.begin() + static_cast<long>(i));
    list.erase(list.begin() + static_cast<long>(h));
    i = h;
  }
  // A group header left over simply has no footer, which is allowed, and its data band already
  // knows it. A group footer left over has no header and is an error.
  for (size_t i = 0; i < list.size();) {
    if (Is<TfrxGroupHeader>(list[i])) {
      list.erase(list.begin() + static_cast<long>(i));
    } else if (Is<TfrxGroupFooter>(list[i])) {
      error("enUnconnGFooter", list[i]);
      list.erase(list.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }

  // Headers directly before and footers directly after a data band.
  for (size_t i = 0; i < list.size(); ++i) {
    // Group bands are already out of the list, so a header followed by a group header and then the
    // data band still counts as standing directly before the data.
    if (Is<TfrxHeader>(list[i])) {
      if (i + 1 < list.size() && Is<TfrxDataBand>(list[i + 1])) list[i + 1]->FHeader = list[i];
      else error("enUnconnHeader", list[i]);
    } else if (Is<TfrxFooter>(list[i])) {
      if (i > 0 && Is<TfrxDataBand>(list[i - 1])) list[i - 1]->FFooter = list[i];
      else error("enUnconnHeader", list[i]);
    }
  }
  // Headers and footers are removed only after the loop. If they went one by one, a second footer
  // would move up next to the data band and replace the first instead of being reported.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](TfrxBand* b) { return Is<TfrxHeader>(b) || Is<TfrxFooter>(b); }),
             list.end());

  // Master-detail tree: each level one band number deeper.
  auto hasDataSet = [](TfrxBand* b) {
    auto* d = dynamic_cast<TfrxDataBand*>(b);
    return d != nullptr && d->DataSet() != nullptr;
  };
  // Takes the bands behind a parent as its details and calls itself for the details of each. Taken
  // bands are erased, so index i already points to the next one. For master, detail, subdetail,
  // detail, the inner call ends at the second detail, whose number is not deeper, and the master's
  // call picks it up. A band more than one level deeper is passed over and stays in the list.
  std::function<void(TfrxBand*, size_t)> collect = [&](TfrxBand* parent, size_t i) {
    while (i < list.size() && list[i]->BandNumber() > parent->BandNumber()) {
      TfrxBand* b = list[i];
      if (b->BandNumber() != parent->BandNumber() + 1) {
        ++i;
        continue;
      }
      list.erase(list.begin() + static_cast<long>(i));
      // A detail without a data set is not attached, but its own details are still collected under
      // it, so they go unprinted with it instead of being reported as misplaced.
      if (hasDataSet(b)) parent->SubBands.push_back(b);
      if (!Is<TfrxDataBand6>(b)) collect(b, i);
    }
  };
  for (size_t i = 0; i < list.size();) {
    if (!Is<TfrxMasterData>(list[i])) {
      ++i;
      continue;
    }
    TfrxBand* master = list[i];
    list.erase(list.begin() + static_cast<long>(i));
    if (hasDataSet(master)) masters.push_back(master);
    collect(master, i);
  }
  for (TfrxBand* b : list) error("enBandPos", b);
}

// The report, page and band loops each move their data set from first record to end. If two of
// them shared one, the inner loop would leave the outer at its end after a single round.
bool TfrxEngine::CheckDataSets() {
  TfrxDataSet* reportDS = FReport->DataSet();
  bool ok = true;
  for (int i = 0; i < FReport->PagesCount(); ++i) {
    auto* page = dynamic_cast<TfrxReportPage*>(FReport->GetPage(i));
    if (page == nullptr) continue;
    // The null test matters: a report and a page without data sets would otherwise look like
    // sharing one.
    if (reportDS != nullptr && reportDS == page->DataSet()) {
      FReport->Errors()->Add("Cannot use the same dataset for Report.DataSet and Page.DataSet");
      return false;
    }
    for (TfrxBand* b : page->FHBands) {
      // The cast holds because PrepareBands puts only data bands with a data set into the list.
      TfrxDataSet* ds = static_cast<TfrxDataBand*>(b)->DataSet();
      if (ds == nullptr) continue;
      if (ds == reportDS) {
        FReport->Errors()->Add("Cannot use the same dataset for Report.DataSet and Band.DataSet");
        ok = false;
        break;
      }
      if (ds == page->DataSet()) {
        FReport->Errors()->Add("Cannot use the same dataset for Page.DataSet and Band.DataSet");
        ok = false;
        break;
      }
    }
  }
  return ok;
}

// Prints the pages once, or once for each record of the report's data set if it has one.
void TfrxEngine::RunReportPages() {
  // Stays true until the first page has run; StartPage uses it to tell the preview where this
  // report's pages begin.
  FIsFirstPassPage = true;
  auto round = [this] {
    for (int i = 0; i < FReport->PagesCount(); ++i) {
      auto* page = dynamic_cast<TfrxReportPage*>(FReport->GetPage(i));
      // Subreport pages are printed from the bands that hold their subreport objects, not in turn
      // here.
      if (page == nullptr || page->IsSubReport() || !page->Visible()) continue;
      RunPage(page);
      FIsFirstPassPage = false;
      if (FReport->Terminated()) break;
    }
  };
  if (TfrxDataSet* ds = FReport->DataSet()) {
    ds->First();
    while (!ds->Eof() && !FReport->Terminated()) {
      round();
      ds->Next();
    }
  } else {
    round();
  }
}

void TfrxEngine::RunPage(TfrxReportPage* Page) {
  FPage = Page;
  // Until the first record has been handled, StartKeep opens no block: what stands at the start of
  // the page run would gain nothing by moving to another page.
  FPageRunStart = true;
  RunHandler(FReport, Page->OnBeforePrint(), Page);
  if (TfrxDataSet* ds = Page->DataSet()) {
    ds->First();
    while (!ds->Eof() && !FReport->Terminated()) {
      DoRunPage(Page);
      ds->Next();
    }
  } else {
    DoRunPage(Page);
  }
  RunHandler(FReport, Page->OnAfterPrint(), Page);
}

void TfrxEngine::DoRunPage(TfrxReportPage* Page) {
  // Asking for data also puts the masters on their first records and runs their OnMasterDetail,
  // even if the page is printed regardless.
  if (!PageHasData(Page) && !FReport->EngineOptions()->PrintIfEmpty) return;
  StartPage();
  ShowPageObjects(Page);
  // A manual build takes the place of the data loop: the event comes first, then the script
  // procedure, and the bands are walked only when neither is set.
  if (FReport->OnManualBuild) FReport->OnManualBuild(Page);
  else if (!Trim(Page->OnManualBuild()).empty()) RunHandler(FReport, Page->OnManualBuild(), Page);
  else RunDataLoop(Page->FHBands);
  ShowBandByClass(TfrxReportSummary::StaticClass());
  // Set just around the final close, so that PrintOnLastPage applies to this footer and not to
  // those of pages closed on the way.
  FIsLastPage = true;
  CloseCurrentPage();
  FIsLastPage = false;
}

void TfrxEngine::ShowPageObjects(TfrxReportPage* Page) {
  // Copied, because changing parents alters the page's own list while it is being read.
  const std::vector<TfrxComponent*> all = Page->Objects();
  std::vector<TfrxComponent*> objects;
  for (TfrxComponent* c : all)
    if (!Is<TfrxBand>(c)) objects.push_back(c);
  if (objects.empty()) return;
  // They print as the content of a band of their own at the page's origin, so that they
  // have the events, stretching and storage of objects in bands. The band is the page's
  // for the time: its objects still belong to the report and follow the page's font.
  TfrxNullBand band(Page);
  band.SetBounds(0, 0, Page->Width(), 0);
  // They go back to the page in their order among the bands, whatever happens.
  struct TRestore {
    TfrxReportPage* Page;
    const std::vector<TfrxComponent*>& All;
    ~TRestore() {
      // The objects are detached together before any is attached again; putting back only the
      // moved ones would leave them behind the bands. This guard is declared after the band and so
      // destroyed before it, which takes the objects off while the band still exists.
      for (TfrxComponent* c : All)
        if (c->Parent() != nullptr) c->SetParent(nullptr);
      for (TfrxComponent* c : All) c->SetParent(Page);
    }
  } restore{Page, all};
  for (TfrxComponent* c : objects) c->SetParent(&band);
  ShowBand(&band);
}

// Tells whether the band's current record may print: it has no detail bands, Force is set
// (PrintIfDetailEmpty), or some detail has data. The loop does not stop at the first success,
// since each detail with a data set must have its OnMasterDetail run and stand on its first
// record.
bool TfrxEngine::HasData(TfrxBand* Band, bool Force) {
  if (Force || Band->SubBands.empty()) return true;
  bool result = false;
  for (TfrxBand* b : Band->SubBands) {
    auto* detail = static_cast<TfrxDataBand*>(b);
    TfrxDataSet* ds = detail->DataSet();
    if (ds == nullptr) continue;
    RunHandler(FReport, detail->OnMasterDetail(), detail);
    ds->First();
    if (!ds->Eof() && HasData(detail, detail->PrintIfDetailEmpty())) result = true;
  }
  return result;
}

bool TfrxEngine::PageHasData(TfrxReportPage* Page) {
  // The page's masters are asked as a band asks its details: every master's OnMasterDetail
  // runs and every master stands on its first record afterwards.
  bool result = false;
  for (TfrxBand* b : Page->FHBands) {
    auto* master = static_cast<TfrxDataBand*>(b);
    TfrxDataSet* ds = master->DataSet();
    if (ds == nullptr) continue;
    RunHandler(FReport, master->OnMasterDetail(), master);
    ds->First();
    if (!ds->Eof() && HasData(master, master->PrintIfDetailEmpty())) result = true;
  }
  return result;
}

// Publishes the band's own counters as the current line. Needed before each print, as the bands
// shown in between publish theirs.
void TfrxEngine::SetCurLine(TfrxBand* Band) {
  CurLine = Band->FLineN;
  CurLineThrough = Band->FLineThrough;
}

// Returns null for a band without a data set, which callers then skip. FLineN can start again with
// each group while FLineThrough counts through the whole walk; both begin at 1.
TfrxDataSet* TfrxEngine::StartWalk(TfrxDataBand* Band) {
  TfrxDataSet* ds = Band->DataSet();
  if (ds == nullptr) return nullptr;
  ds->First();
  Band->FLineN = 1;
  Band->FLineThrough = 1;
  ResetSuppressValues(Band);
  return ds;
}

// Used when a band moves to a new column or page after its data was read: a value held back as a
// repeat is the first one there and must show. It has to run after NewColumn, which clears
// FLastValue; setting it again lets the next equal value count as a repeat.
void TfrxEngine::ShowSuppressedAgain(TfrxBand* Band) {
  for (TfrxComponent* c : Band->AllObjects())
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(c); memo != nullptr && !memo->FSuppressedText.empty()) {
      memo->FMemo->SetText(memo->FSuppressedText);
      memo->FLastValue = Variant(memo->FSuppressedText);
      memo->FSuppressedText.clear();
    }
}

// Called at each new column or page, except while a row of vertical cells is being written: with
// no last value, the next value counts as new and is printed.
void TfrxEngine::ResetAllSuppressValues() {
  for (TfrxComponent* c : FReport->AllObjects())
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(c)) memo->FLastValue = Variant::NullValue();
}

void TfrxEngine::ResetSuppressValues(TfrxBand* Band) {
  for (TfrxComponent* c : Band->AllObjects())
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(c)) memo->FLastValue = Variant::NullValue();
}

// Prints the records of each band in turn: on the first record that HasData accepts the header,
// then group bands where they change, the record itself, and its details by a call with SubBands.
// The closing footer needs at least one printed record.
void TfrxEngine::RunDataLoop(std::vector<TfrxBand*>& Bands) {
  // The loop is entered anew for the details of each printed record, even if there are none, so a
  // stop by the user is noticed between records.
  ProcessMessages();
  if (FReport->Terminated()) return;
  for (TfrxBand* b : Bands) {
    auto* band = static_cast<TfrxDataBand*>(b);
    TfrxDataSet* ds = StartWalk(band);
    if (ds == nullptr) continue;
    band->SetCurColumn(1);
    bool shown = false;
    int footerKeepPos = 0;
    double recordTop = CurY;
    while (!ds->Eof()) {
      if (HasData(band, band->PrintIfDetailEmpty())) {
        TfrxBand* header = band->FHeader;
        if (!shown) {
          // Both switches may ask for a block: the second StartKeep does nothing while one is
          // open.
          if (band->KeepTogether()) StartKeep(band);
          if (band->KeepHeader() && header != nullptr) StartKeep(band);
          ShowBand(header);
          // The header joins the list only after it is printed, or a page begun by the header
          // itself would print it twice. FKeeping is stored with it so that a header moving along
          // with its block is not repeated, and FAreaLeft so that a subreport's header is repeated
          // at its own left edge.
          if (auto* h = dynamic_cast<TfrxHeader*>(header); h != nullptr && h->ReprintOnNewPage())
            FHeaderList.Add(h, FKeeping, FAreaLeft);
        } else if (band->FGroup == nullptr && band->KeepTogether()) {
          StartKeep(band);
        }
        if (band->FGroup != nullptr) {
          if (!shown) ShowGroupHeaders(band, 0, true);
          else CheckGroups(band);
        }
        // Remembers where this record starts on the page. After the last record the footer's keep
        // block is opened from here, so the footer takes that record along.
        if (band->KeepFooter()) footerKeepPos = FPreviewPages->CurPageObjectCount();
        // Marks the first object of a row of columns, from which EndColumn cuts if the row has to
        // move as a whole.
        if (band->Columns() > 1 && band->CurColumn() == 1) FRowStart = FPreviewPages->CurPageObjectCount();
        recordTop = CurY;
        SetCurLine(band);
        ShowBand(band);
        // The header is kept with the first record only: the block ends here, whichever
        // switch opened it.
        if (!shown && band->KeepHeader() && header != nullptr) EndKeep(band);
        ++band->FLineN;
        ++band->FLineThrough;
        EndColumn(band, recordTop);
        AddBandOutline(band);
        // The details run while the master still stands on its record, so their data can depend on
        // it.
        RunDataLoop(band->SubBands);
        OutlineUp(band);
        shown = true;
      }
      FPageRunStart = false;
      if (band->FooterAfterEach()) ShowBand(band->FFooter);
      // Without a group, each record and its details form a block of their own. With a group, the
      // block goes on to the end of the walk.
      if (band->FGroup == nullptr && band->KeepTogether()) EndKeep(band);
      ds->Next();
      // With a row count of 3 and no group change, FLineN starts at 1 and is 4 after the third
      // printed record; 4 > 3 ends the walk.
      if ((band->RowCount() != 0 && band->FLineN > band->RowCount()) || FReport->Terminated()) break;
    }
    // Ends a row whose last columns stayed empty. Setting the column to the last one makes
    // EndColumn go down to the bottom of the row instead of back to its top.
    if (band->Columns() > 1 && band->CurColumn() > 1) {
      band->SetCurColumn(band->Columns());
      EndColumn(band, recordTop);
    }
    if (band->FGroup != nullptr && shown) ShowGroupFooters(band, 0);
    if (shown) {
      if (!band->FooterAfterEach()) {
        if (band->KeepFooter()) StartKeep(band, footerKeepPos);
        ShowBand(band->FFooter);
        if (band->KeepFooter()) EndKeep(band);
      }
      // Taken off only after the footer, so that a footer which starts a new page still gets the
      // header repeated above it.
      FHeaderList.Remove(band->FHeader);
    }
    if (band->FGroup != nullptr && band->KeepTogether()) EndKeep(band);
    if (FReport->Terminated()) break;
  }
  FPageRunStart = false;
}

TfrxHeaderList& TfrxEngine::HeaderListOf(TfrxBand* Band) { return Band->Vertical() ? FVHeaderList : FHeaderList; }

// Prints the headers from level Index inwards and stores each condition's value, against which
// CheckGroups compares the next records.
void TfrxEngine::ShowGroupHeaders(TfrxDataBand* Band, int Index, bool FirstTime) {
  std::vector<TfrxBand*>& list = Band->FGroup->SubBands;
  for (size_t i = static_cast<size_t>(Index); i < list.size(); ++i) {
    auto* h = static_cast<TfrxGroupHeader*>(list[i]);
    if (FirstTime) {
      h->FLineN = 1;
      h->FLineThrough = 1;
      ResetSuppressValues(h);
    } else {
      ++h->FLineN;
      // The inner counter is set to 0 and raised to 1 in the next round of the loop, so inner
      // groups are numbered from 1 again within each new outer group. FLineThrough is not set
      // back.
      if (i + 1 < list.size()) list[i + 1]->FLineN = 0;
      ++h->FLineThrough;
    }
    SetCurLine(h);
    FReport->SetCurObject(h->Name());
    h->FLastValue = FReport->Calc(h->Condition());
    if (h->KeepTogether()) StartKeep(h);
    ShowBand(h);
    AddBandOutline(h);
    if (h->ReprintOnNewPage()) HeaderListOf(h).Add(h, FKeeping, FAreaLeft);
  }
}

// Closes the groups from the innermost out to level Index. Each closes its outline level, repeated
// header and keep block only after its footer, so a footer that moves to a new page is still under
// its header.
void TfrxEngine::ShowGroupFooters(TfrxDataBand* Band, int Index) {
  std::vector<TfrxBand*>& list = Band->FGroup->SubBands;
  for (int i = static_cast<int>(list.size()) - 1; i >= Index; --i) {
    auto* h = static_cast<TfrxGroupHeader*>(list[static_cast<size_t>(i)]);
    ShowBand(h->FFooter);
    OutlineUp(h);
    HeaderListOf(h).Remove(h);
    if (h->KeepTogether()) EndKeep(h);
  }
}

void TfrxEngine::CheckGroups(TfrxDataBand* Band) {
  std::vector<TfrxBand*>& list = Band->FGroup->SubBands;
  for (size_t i = 0; i < list.size(); ++i) {
    auto* h = static_cast<TfrxGroupHeader*>(list[i]);
    FReport->SetCurObject(h->Name());
    // Looks for the outermost level that has changed. All levels inside it end with it, even if
    // their own values stay the same: when the country changes, a city of the same name still
    // starts a new group.
    if (SameGroupValue(FReport->Calc(h->Condition()), h->FLastValue)) continue;
    if (Band->Columns() > 1 && Band->CurColumn() > 1) {
      Band->SetCurColumn(Band->Columns());
      EndColumn(Band, CurY);
    }
    // Footers see the last record of the group that ends.
    TfrxDataSet* ds = Band->DataSet();
    // When stepping back raises an error, there is no step to undo, and calling Next would skip a
    // record.
    bool stepped = true;
    try {
      ds->Prior();
    } catch (const Exception&) {
      stepped = false;
    }
    ShowGroupFooters(Band, static_cast<int>(i));
    if (stepped) ds->Next();
    ShowGroupHeaders(Band, static_cast<int>(i), false);
    // The record number starts again in the new group, while FLineThrough runs on. Suppressed
    // repeats start afresh, so the first record shows its values even if they equal the last ones.
    Band->FLineN = 1;
    ResetSuppressValues(Band);
    break;
  }
}

// Moves the cursor after one record of a multi-column band. With two columns and a row top of 100,
// a first record of height 30 gives FMaxY 130 and CurY goes back to 100; a second of height 50
// gives FMaxY 150, and CurY goes on from 150.
void TfrxEngine::EndColumn(TfrxDataBand* Band, double RecordTop) {
  if (Band->Columns() < 2) return;
  Band->FMaxY = std::max(Band->FMaxY, CurY);
  if (Band->CurColumn() < Band->Columns()) {
    CurY = RecordTop;
  } else {
    const double rowBottom = Band->FMaxY;
    // DoShow does not test the space for multi-column bands; it is tested here for the complete
    // row, so that a row is never torn apart between its columns.
    if (rowBottom <= PageHeight - FooterSpace()) {
      CurY = rowBottom;
    } else if (FKeeping) {
      NewColumn();
    } else {
      // The complete row is cut out, the next column or page is begun, and the row is put in at
      // the new cursor. A row from 950 to 1000 that lands at 40 leaves CurY at 90. With a keep
      // block open, NewPage moves the objects itself.
      FPreviewPages->CutFromPage(FRowStart);
      NewColumn();
      FPreviewPages->PasteToPage(CurX, CurY);
      CurY += rowBottom - RecordTop;
    }
  }
  Band->SetCurColumn(Band->CurColumn() + 1);
}

// ---------------- pages, columns and keep blocks ----------------

void TfrxEngine::StartPage() {
  // Headers of the previous report page must not be repeated on this one.
  FHeaderList.Clear();
  TfrxBand* title = FPage->FindBand(TfrxReportTitle::StaticClass());
  TfrxBand* header = FPage->FindBand(TfrxPageHeader::StaticClass());
  // The order of entries in the header list is the order in which StartNewPage prints them.
  TfrxBand* first = FPage->TitleBeforeHeader() ? title : header;
  TfrxBand* second = FPage->TitleBeforeHeader() ? header : title;
  if (first != nullptr) FHeaderList.Add(first, false, 0);
  if (second != nullptr) FHeaderList.Add(second, false, 0);
  FPageFooters = {FPage->FindBand(TfrxColumnFooter::StaticClass()), FPage->FindBand(TfrxPageFooter::StaticClass())};
  PageHeight = FPage->PaperHeight() * fr01cm - FPage->TopMargin() * fr01cm - FPage->BottomMargin() * fr01cm;
  PageWidth = FPage->PaperWidth() * fr01cm - FPage->LeftMargin() * fr01cm - FPage->RightMargin() * fr01cm;
  CurX = CurY = FAreaLeft = 0;
  CurColumn = 1;
  FIsFirstPage = true;
  FIsLastPage = false;
  // The page goes on below the last band already printed. StartNewPage is not run, so no page
  // header appears and the title has to be shown directly.
  if (FPreviewPages->Count() > 0 && FPage->PrintOnPreviousPage()) {
    FPreviewPages->SetCurPage(FPreviewPages->Count() - 1);
    CurY = FPreviewPages->LowestBandBottom();
    ShowBand(title);
  } else {
    StartNewPage();
  }
  if (FIsFirstPassPage) FPreviewPages->SetFirstPage(FPreviewPages->CurPage());
  // Later columns of this page start here, below title and page header; NewColumn then repeats the
  // column header from the list.
  FColumnTop = CurY;
  TfrxBand* columnHeader = FPage->FindBand(TfrxColumnHeader::StaticClass());
  ShowBand(columnHeader);
  // Entered only after it was shown; StartNewPage would otherwise have printed it already, and it
  // would appear twice.
  if (columnHeader != nullptr) FHeaderList.Add(columnHeader, false, 0);
  // When the page continued on a previous one, the title's entry is still in the list, and the
  // next new page would print the title again.
  FHeaderList.Remove(title);
  FPreviewPages->Outline()->LevelRoot();
  if (!Trim(FPage->OutlineText()).empty())
    FPreviewPages->Outline()->AddItem(VarToStr(FReport->Calc(FPage->OutlineText())), 0);
}

void TfrxEngine::StartNewPage() {
  FPreviewPages->AddPage(FPage);
  CurY = 0;
  // A row of vertical cells written page by page goes back to pages already begun.
  if (!FVWriting) ResetAllSuppressValues();
  // A page taken up again by a row of vertical cells has its overlay already.
  FReprinting = true;
  try {
    ShowBandByClass(TfrxOverlay::StaticClass());
  } catch (...) {
    // Left set, the flag would make DoShow ignore StartNewPage on later bands and leave out bands
    // that the page already holds.
    FReprinting = false;
    throw;
  }
  FReprinting = false;
  CurY = 0;
  PHeaderHeight = 0;
  const double savedX = CurX;
  for (int i = 0; i < FHeaderList.Count(); ++i) {
    TfrxHeaderListItem& item = FHeaderList.Items(i);
    TfrxBand* band = item.Band;
    if (band == nullptr) continue;
    if (auto* ph = dynamic_cast<TfrxPageHeader*>(band); ph != nullptr && FIsFirstPage && !ph->PrintOnFirstPage())
      continue;
    // This header lies in the keep block that NewPage pastes in next; printing it here as well
    // would show it twice.
    if (item.IsInKeepList && FCallFromNewPage) continue;
    // While a row of vertical cells goes on over pages, the rows of cells that repeat on
    // every page are already printed there, by their own rows' writing.
    if (FVWriting && band->FHasVCells) continue;
    CurX = item.Left;
    band->SetOverflow(true);
    SetCurLine(band);
    FReprinting = true;
    // A title prints once. Its entry is emptied and not erased, because the loop walks the list by
    // index.
    if (Is<TfrxReportTitle>(band)) item.Band = nullptr;
    const double top = CurY;
    ShowBand(band);
    if (Is<TfrxPageHeader>(band)) PHeaderHeight = CurY - top;
    band->SetOverflow(false);
    FReprinting = false;
  }
  CurX = savedX;
}

// Prints the footers of the current page. The column footers of earlier columns were printed by
// NewColumn, so with several columns only the last one's is left to do.
void TfrxEngine::CloseCurrentPage() {
  if (FPage->Columns() > 1) {
    ShowColumnFooter();
    CurX = FAreaLeft;
    CurColumn = 1;
    FColumnTop = 0;
  }
  // A row of vertical cells spreading over pages leaves the footers of the pages it passes
  // to the page where the rows go on: they show the totals of all the rows the pages share
  // once those rows are printed.
  const int page = FPreviewPages->CurPage();
  if (FVWriting) {
    if (std::find(FVFooterPages.begin(), FVFooterPages.end(), page) == FVFooterPages.end())
      FVFooterPages.push_back(page);
    if (FIsFirstPage) FVFirstPage = page;
    FIsFirstPage = false;
    return;
  }
  // The list is emptied before printing and the current page taken out of it, as that page gets
  // its footer with its own first-page test.
  std::vector<int> pending;
  pending.swap(FVFooterPages);
  pending.erase(std::remove(pending.begin(), pending.end(), page), pending.end());
  const bool firstPage = FIsFirstPage || page == FVFirstPage;
  FVFirstPage = -1;
  // The footers total whole rows: a page may end while a row's vertical cells are counted.
  struct TColumnKeeper {
    int& Column;
    int Saved;
    ~TColumnKeeper() { Column = Saved; }
  } column{CurVColumn, CurVColumn};
  CurVColumn = 0;
  const double savedY = CurY;
  for (TfrxBand* band : FPageFooters) {
    if (band == nullptr) continue;
    auto* pf = dynamic_cast<TfrxPageFooter*>(band);
    if (pf == nullptr && FPage->Columns() > 1) continue;  // the last column's footer is already on the page
    // False when the footer is left off this page: its totals then run on into the next one.
    auto show = [&](bool First) {
      if (pf != nullptr) {
        if ((First && !pf->PrintOnFirstPage()) || (FIsLastPage && !pf->PrintOnLastPage())) return false;
        // A page footer stands at the bottom of the page, whereas a column footer prints directly
        // under the last band.
        CurY = PageHeight - band->Height();
      }
      Stretch(band);
      try {
        if (band->Visible()) {
          band->SetLeft(0);
          band->SetTop(CurY);
          if (!FPreviewPages->BandExists(band)) AddToPreview(band);
          CurY += band->Height();
        }
      } catch (...) {
        UnStretch(band);
        throw;
      }
      UnStretch(band);
      return true;
    };
    const bool shown = show(firstPage);
    const double endY = CurY;
    // The same footer goes onto the pages passed by rows of vertical cells, from the same starting
    // height. Its totals are reset only after the last of them, so these pages show the same
    // values.
    for (int other : pending) {
      FPreviewPages->SetCurPage(other);
      CurY = savedY;
      try {
        show(false);
      } catch (...) {
        FPreviewPages->SetCurPage(page);
        throw;
      }
    }
    FPreviewPages->SetCurPage(page);
    CurY = endY;
    if (shown) FAggregates->ResetBand(band);
  }
  FIsFirstPage = false;
}

void TfrxEngine::NewPage() {
  // A keep block is cut out before the old page is closed and put in below the headers of the new
  // page, with its outline entries shifted to match.
  if (FKeeping) FPreviewPages->CutFromPage(FKeepPosition);
  CloseCurrentPage();
  FCallFromNewPage = FKeeping;
  StartNewPage();
  FCallFromNewPage = false;
  if (FKeeping) {
    FAggregates->EndKeep();
    FPreviewPages->PasteToPage(0, CurY);
    FPreviewPages->Outline()->ShiftFollowingItems(FKeepOutline, static_cast<int>(std::lround(CurY)));
    // The pasted objects can be of any height, so the cursor is taken from the lowest band now on
    // the page.
    CurY = FPreviewPages->LowestBandBottom();
  }
  // A block moves once and then ends. If it is taller than the page it goes on breaking like
  // ordinary bands, instead of moving from page to page for ever.
  FKeeping = false;
  if (!FVWriting && !Trim(FPage->OutlineText()).empty()) {
    FPreviewPages->Outline()->LevelRoot();
    FPreviewPages->Outline()->AddItem(VarToStr(FReport->Calc(FPage->OutlineText())), 0);
  }
}

// Goes to the next column, or to a new page after the last. The bands in the header list are
// printed again at the top of the column.
void TfrxEngine::NewColumn() {
  if (CurColumn >= FPage->Columns()) {
    NewPage();
    return;
  }
  ShowColumnFooter();
  ++CurColumn;
  if (!FVWriting) ResetAllSuppressValues();
  double offset = 0;
  // The list starts at 0, so column 2 reads entry 1. A missing or unreadable position gives an
  // offset of 0.
  if (CurColumn - 1 < FPage->ColumnPositions()->Count()) {
    try {
      offset = frxStrToFloat(FPage->ColumnPositions()->Strings(CurColumn - 1)) * fr01cm;
    } catch (const EConvertError&) {
      offset = 0;
    }
  }
  CurY = FColumnTop;
  for (int i = 0; i < FHeaderList.Count(); ++i) {
    const TfrxHeaderListItem item = FHeaderList.Items(i);
    for (TfrxBand* band = item.Band; band != nullptr;) {
      if (Is<TfrxPageHeader>(band)) {
        // The page header is printed once per page, so a column only leaves room for it. CurY is 0
        // here on pages after the first, as CloseCurrentPage clears FColumnTop; on the first page
        // FColumnTop already lies below the header.
        if (CurY == 0) CurY += band->Height();
      } else {
        PrintBandAgain(band, item.Left + offset);
      }
      // The same rule as in ShowBand, repeated because the child bands are walked here without it.
      if (!band->Visible() && !band->PrintChildIfInvisible()) break;
      band = band->Child();
    }
  }
  CurX = FAreaLeft + offset;
}

// Prints a band without going through DoShow. There is no test for free space, so a header
// repeated by NewColumn cannot start another column from within it.
void TfrxEngine::PrintBandAgain(TfrxBand* Band, double Left) {
  Band->SetOverflow(true);
  Stretch(Band);
  try {
    if (Band->Visible()) {
      Band->SetLeft(Left);
      Band->SetTop(CurY);
      AddToPreview(Band);
      CurY += Band->Height();
    }
  } catch (...) {
    UnStretch(Band);
    Band->SetOverflow(false);
    throw;
  }
  UnStretch(Band);
  Band->SetOverflow(false);
}

void TfrxEngine::ShowColumnFooter() {
  TfrxBand* band = FPage->FindBand(TfrxColumnFooter::StaticClass());
  if (band == nullptr) return;
  Stretch(band);
  try {
    if (band->Visible()) {
      // Without the subreport's shift, the footer stands at the left edge of its column even when
      // a subreport caused the change of column.
      band->SetLeft(CurX - FAreaLeft);
      band->SetTop(CurY);
      AddToPreview(band);
    }
  } catch (...) {
    UnStretch(band);
    throw;
  }
  UnStretch(band);
  // Column footers total one column at a time.
  FAggregates->ResetBand(band);
}

void TfrxEngine::StartKeep(TfrxBand* Band, int Position) {
  // Blocks do not nest: a request inside an open block is ignored, and because EndKeep compares
  // the band, the inner band's end does not close the outer block.
  if (FKeeping || FPageRunStart) return;
  FKeeping = true;
  FKeepBand = Band;
  // Position 0 means that the block starts with the next object; another value reaches back to
  // objects already on the page.
  FKeepPosition = Position == 0 ? FPreviewPages->CurPageObjectCount() : Position;
  FKeepOutline = FPreviewPages->Outline()->LastItem();
  FAggregates->StartKeep();
}

void TfrxEngine::EndKeep(TfrxBand* Band) {
  if (!FKeeping || FKeepBand != Band) return;
  FKeeping = false;
  FAggregates->EndKeep();
}

void TfrxEngine::AddBandOutline(TfrxBand* Band) {
  if (Trim(Band->OutlineText()).empty()) return;
  FReport->SetCurObject(Band->Name());
  // A Null value gives an empty entry, as a Null field gives an empty text.
  const String text = VarToStr(FReport->Calc(Band->OutlineText()));
  // The band is already printed and the cursor stands below it, so its top is counted back: 240
  // after a band of height 40 gives 200.
  FPreviewPages->Outline()->AddItem(text, static_cast<int>(std::lround(CurY - Band->Height())));
}

// Uses the same test as AddBandOutline, so that levels opened and closed stay in balance.
void TfrxEngine::OutlineUp(TfrxBand* Band) {
  if (!Trim(Band->OutlineText()).empty()) FPreviewPages->Outline()->LevelUp();
}

// Adds up the heights of column and page footer whether or not they appear on this page, so the
// space is reserved even where a footer is switched off.
double TfrxEngine::FooterSpace() {
  double result = 0;
  for (TfrxBand* band : FPageFooters)
    if (band != nullptr) result += band->Height();
  return result;
}

// With a page height of 1000, footers of 60 and the cursor at 900, 40 is left, and a band of 50
// has to break. The result can be negative once a band has run into the footer area.
double TfrxEngine::FreeSpace() { return PageHeight - FooterSpace() - CurY; }

Variant TfrxEngine::GetAggregateValue(const String& Name, const String& Expression, TfrxBand* Band, int Flags) {
  // FAggregateBand is set by Stretch and by ShowVerticalCells before any object reads its data, so
  // an expression is totalled for the band being printed.
  return FAggregates->GetValue(FAggregateBand, CurVColumn, Name, Expression, Band, Flags);
}

// ---------------- band output ----------------

void TfrxEngine::ShowBandByClass(TClass BandClass) {
  if (FPage != nullptr) ShowBand(FPage->FindBand(BandClass));
}

// Prints a band followed by its chain of child bands, with one keep block around them when
// KeepChild is set.
void TfrxEngine::ShowBand(TfrxBand* Band) {
  if (Band == nullptr) return;
  if (Band->KeepChild()) StartKeep(Band);
  DoShow(Band);
  if (Band->Child() != nullptr && (Band->Visible() || Band->PrintChildIfInvisible())) ShowBand(Band->Child());
  if (Band->KeepChild()) EndKeep(Band);
  // Added only after printing. If the band does not fit, DoShow closes the old page first, and
  // that page's footer must not count a record that appears on the next one.
  if (Is<TfrxDataBand>(Band)) FAggregates->AddValue(Band, 0);
}

void TfrxEngine::DoShow(TfrxBand* Band) {
  if (Band->Vertical()) {
    ShowVerticalCells(Band);
    return;
  }
  const bool hostOfCells = Band->FHasVCells;
  // RunVerticalBands switches splitting off for the host, so the setting is put back on both ways
  // out.
  const bool allowSplit = Band->AllowSplit();
  const double hostX = CurX;
  std::vector<size_t> breaks;  // kept here: a new page before the row is written may print other rows
  if (hostOfCells) {
    RunVerticalBands(Band);
    breaks = FVPageBreaks;
    CurX = hostX;
    FPreviewPages->SetAddPageAction(apAdd);
  }
  const bool firstOfData = (Is<TfrxDataBand>(Band) || Is<TfrxGroupHeader>(Band)) && Band->FLineThrough == 1;
  // The first record of a walk and the first group never start a page by themselves; they would
  // leave the page with the headers above them otherwise empty. The break comes before Stretch, so
  // the band's events and data already see the new page.
  if (Band->Visible() && Band->StartNewPage() && !FReprinting && FRedirectBand == nullptr && !firstOfData) NewPage();
  Stretch(Band);
  try {
    if (Band->Visible()) {
      auto* data = dynamic_cast<TfrxDataBand*>(Band);
      const bool multiColumn = data != nullptr && data->Columns() > 1;
      bool written = false;
      // Tested after stretching, as only then is the height final. Multi-column rows are tested in
      // EndColumn, and bands redirected into a parent band have no page to run out of.
      if (!multiColumn && !Is<TfrxOverlay>(Band) && FRedirectBand == nullptr && FreeSpace() < Band->Height()) {
        if (Band->AllowSplit()) {
          SplitBand(Band);
          written = true;
        } else {
          // The space is not tested again after the move: a band taller than a whole page prints
          // at the top and runs over instead of breaking for ever.
          NewColumn();
          ShowSuppressedAgain(Band);
        }
      }
      if (!written) {
        // The band made for the page's own objects keeps its position at the page's origin.
        if (!Is<TfrxNullBand>(Band)) {
          Band->SetLeft(multiColumn ? Band->Left() + CurX : CurX);
          Band->SetTop(CurY);
        }
        // Three places to go: the parent band for a subreport printed on it, several pages for a
        // row with vertical cells, or else the current page. While headers are being repeated, a
        // band already on the page is not stored again.
        if (FRedirectBand != nullptr) CopyIntoRedirect(Band);
        else if (hostOfCells) WriteVerticalPages(Band, breaks);
        else if (!FReprinting || !FPreviewPages->BandExists(Band)) AddToPreview(Band);
        CurY += Band->Height();
      }
    }
  } catch (...) {
    UnStretch(Band);
    if (hostOfCells) {
      Band->SetAllowSplit(allowSplit);
      FVHost = nullptr;
    }
    throw;
  }
  UnStretch(Band);
  if (hostOfCells) {
    Band->SetAllowSplit(allowSplit);
    FVHost = nullptr;
    CurVColumn = 0;
  }
  if (Is<TfrxFooter>(Band) || Is<TfrxGroupFooter>(Band) || Is<TfrxPageFooter>(Band) || Is<TfrxReportSummary>(Band))
    FAggregates->ResetBand(Band);
  // Subreports run after the parent band is stored and its objects are back to their design, so
  // they cannot disturb its print.
  if (Band->Visible()) RunSubreports(Band);
}

void TfrxEngine::RunSubreports(TfrxBand* Band) {
  const int savedPage = FPreviewPages->CurPage(), savedColumn = CurColumn;
  const double savedX = CurX, savedY = CurY, savedArea = FAreaLeft;
  // The report continues after the subreport that ended furthest: a later page, then a
  // later column, then lower down.
  int endPage = savedPage, endColumn = savedColumn;
  double endY = savedY;
  bool ran = false;
  for (TfrxComponent* c : std::vector<TfrxComponent*>(Band->Objects())) {
    auto* sub = dynamic_cast<TfrxSubreport*>(c);
    if (sub == nullptr || !sub->Visible() || sub->PrintOnParent() || sub->Page() == nullptr) continue;
    // Each subreport starts from the page and column of the parent band, so several of them print
    // side by side and not one below the other.
    FPreviewPages->SetCurPage(savedPage);
    CurColumn = savedColumn;
    FAreaLeft = savedArea + sub->Left();
    CurX = savedX + sub->Left();
    CurY = savedY - Band->Height() + sub->Top();
    RunDataLoop(sub->Page()->FHBands);
    const int page = FPreviewPages->CurPage();
    // If one subreport ends on page 4 at 50 and another on page 3 at 800, the report goes on at
    // page 4 from 50: page counts before column, and column before height.
    if (!ran || page > endPage || (page == endPage && (CurColumn > endColumn || (CurColumn == endColumn && CurY > endY)))) {
      endPage = page;
      endColumn = CurColumn;
      endY = CurY;
    }
    ran = true;
  }
  if (!ran) return;
  FPreviewPages->SetCurPage(endPage);
  CurColumn = endColumn;
  FAreaLeft = savedArea;
  CurX = FAreaLeft;
  if (CurColumn > 1 && CurColumn - 1 < FPage->ColumnPositions()->Count()) {
    try {
      CurX += frxStrToFloat(FPage->ColumnPositions()->Strings(CurColumn - 1)) * fr01cm;
    } catch (const EConvertError&) {
    }
  }
  CurY = endY;
}

// Hangs each object under the nearest object above it that overlaps it in width; objects with
// nothing above become roots. With A from 0 to 20 and B from 25 to 45, an object at 50 has gaps of
// 30 and 5 and hangs under B.
void TfrxEngine::BuildStretchTree(TfrxBand* Band) {
  Band->StretchNodes.clear();
  Band->StretchRoots.clear();
  const auto& objects = Band->Objects();
  // The nodes are in the order of Objects(), as Stretch finds the node of an object by its index.
  for (TfrxComponent* c : objects) Band->StretchNodes.push_back({c, {}, 0});
  for (size_t i = 0; i < objects.size(); ++i) {
    TfrxComponent* obj = objects[i];
    int parent = -1;
    double best = 0;
    for (size_t k = 0; k < objects.size(); ++k) {
      if (k == i) continue;
      TfrxComponent* other = objects[k];
      const double gap = obj->Top() - (other->Top() + other->Height());
      // The small tolerance lets objects that touch count as one below the other despite rounding.
      if (gap <= -0.0001) continue;
      if (!(other->Left() < obj->Left() + obj->Width() - 0.0001 && obj->Left() < other->Left() + other->Width() - 0.0001))
        continue;
      if (parent < 0 || gap < best) {
        parent = static_cast<int>(k);
        best = gap;
      }
    }
    if (parent < 0) Band->StretchRoots.push_back(static_cast<int>(i));
    else Band->StretchNodes[static_cast<size_t>(parent)].Below.push_back(static_cast<int>(i));
  }
  Band->StretchBuilt = true;
}

namespace {

// A dot-matrix memo with a bottom frame line needs one more text row under it.
double ExtraBottom(TfrxComponent* Obj) {
  auto* dmp = dynamic_cast<TfrxDMPMemoView*>(Obj);
  return dmp != nullptr && dmp->Frame()->Typ().Contains(ftBottom) ? 17 : 0;
}

// Null for an object that cannot stretch or is set not to, so that Stretch leaves its height
// alone.
TfrxStretcheable* AsStretching(TfrxComponent* Obj) {
  auto* s = dynamic_cast<TfrxStretcheable*>(Obj);
  return s != nullptr && s->StretchMode() != smDontStretch ? s : nullptr;
}

}  // namespace

void TfrxEngine::ShiftObjects(TfrxBand* Band) {
  // Passes growth down the tree. If A grows by 12 and B under it by 5, then B moves 12 and C under
  // B moves 17. A parent moves before the objects under it, which compare with its new bottom. An
  // object in neither of the two shifting modes stays, and nothing is passed on below it.
  std::function<void(const std::vector<int>&, double, TfrxComponent*)> shift =
      [&](const std::vector<int>& Nodes, double Offset, TfrxComponent* Above) {
        for (int k : Nodes) {
          TfrxBand::TStretchNode& node = Band->StretchNodes[static_cast<size_t>(k)];
          TfrxComponent* obj = node.Obj;
          auto* view = dynamic_cast<TfrxView*>(obj);
          const TfrxShiftMode mode = view != nullptr ? view->ShiftMode() : smAlways;
          if (mode == smAlways) {
            obj->SetTop(obj->Top() + Offset);
            shift(node.Below, Offset + node.Growth, obj);
          } else if (mode == smWhenOverlapped) {
            // Hanging on the band itself there is nothing to overlap: it stays.
            double moved = 0;
            // Moves the object just far enough to clear the one above, so free space between them
            // takes up growth first.
            if (Above != nullptr && obj->Top() < Above->Top() + Above->Height()) {
              moved = Above->Top() + Above->Height() - obj->Top();
              obj->SetTop(obj->Top() + moved);
            }
            shift(node.Below, moved + node.Growth, obj);
          }
        }
      };
  shift(Band->StretchRoots, 0, nullptr);
}

// Prepares a band for printing: print events, data, object heights, shifts and at last the band
// height. UnStretch has to follow, also after an error while printing.
void TfrxEngine::Stretch(TfrxBand* Band) {
  FAggregateBand = Band;
  // Rebuilt when the number of objects has changed, as when the copies of vertical cells were
  // added to a host.
  if (!Band->StretchBuilt || Band->StretchNodes.size() != Band->Objects().size()) BuildStretchTree(Band);
  // The host of vertical cells ran its own and its objects' print events before the cells.
  const bool host = Band == FVHost;
  if (!host) {
    FReport->SetCurObject(Band->Name());
    Band->BeforePrint();
    FReport->DoBeforePrint(Band);
  }
  bool grew = false, onParent = false;
  for (size_t i = 0; i < Band->Objects().size(); ++i) {
    TfrxComponent* c = Band->Objects()[i];
    Band->StretchNodes[i].Growth = 0;
    if (auto* sub = dynamic_cast<TfrxSubreport*>(c); sub != nullptr && sub->PrintOnParent()) onParent = true;
    auto* obj = dynamic_cast<TfrxReportComponent*>(c);
    if (obj == nullptr) continue;
    if (!host) {
      FReport->SetCurObject(obj->Name());
      // Runs even when the band is hidden, matching UnStretch, which calls AfterPrint for objects
      // of hidden bands too.
      obj->BeforePrint();
    }
    // Tested for each object, because a handler that has just run can hide the band.
    if (!Band->Visible()) continue;
    if (!host) {
      FReport->DoBeforePrint(obj);
      if (obj->Visible()) {
        obj->GetData();
        RunHandler(FReport, obj->OnAfterData(), obj);
      }
    }
    if (obj->Visible()) {
      if (TfrxStretcheable* s = AsStretching(obj)) {
        const double needed = s->CalcHeight();
        // Objects only grow here; one that needs less than its design height keeps that height.
        if (needed > s->Height()) {
          Band->StretchNodes[i].Growth = needed - s->Height();
          s->SetHeight(needed);
          grew = true;
        }
      }
    }
  }
  if (!Band->Visible()) return;
  if (grew) ShiftObjects(Band);
  // Comes after the shifts, so that subreports start from their final places, and before the
  // bottom is measured, so that what they print counts towards the band's height.
  if (onParent) RunSubreportsOnParent(Band);
  double bottom = 0;
  for (TfrxComponent* c : Band->Objects()) bottom = std::max(bottom, c->Top() + c->Height() + ExtraBottom(c));
  if (Band->Stretched()) Band->SetHeight(bottom);
  FReport->SetCurObject(Band->Name());
  RunHandler(FReport, Band->OnAfterCalcHeight(), Band);
  // Full-height objects come last, when the bottom is known: with a bottom of 80, one at 10 gets a
  // height of 70, less any room for a frame row.
  for (TfrxComponent* c : Band->Objects())
    if (auto* s = dynamic_cast<TfrxStretcheable*>(c); s != nullptr && s->StretchMode() == smMaxHeight)
      s->SetHeight(bottom - s->Top() - ExtraBottom(s));
}

// Undoes Stretch. Handlers run only for a visible band, and the copies added for this print are
// freed last, after their own events.
void TfrxEngine::UnStretch(TfrxBand* Band) {
  if (Band->Visible())
    for (TfrxComponent* c : Band->Objects())
      if (auto* obj = dynamic_cast<TfrxReportComponent*>(c)) {
        FReport->SetCurObject(obj->Name());
        FReport->DoAfterPrint(obj);
      }
  for (TfrxComponent* c : Band->Objects())
    if (auto* obj = dynamic_cast<TfrxReportComponent*>(c)) obj->AfterPrint();
  if (Band->Visible()) {
    FReport->SetCurObject(Band->Name());
    FReport->DoAfterPrint(Band);
  }
  Band->AfterPrint();
  FreeAddedObjects(Band);
}

// Prints a band that does not fit in several parts. Positions are relative to the current part,
// and space is the height that the part may take. Objects that fit are printed; a stretchable one
// across the limit prints what fits and stays pending; others move to the next part together with
// what lies below them.
void TfrxEngine::SplitBand(TfrxBand* Band) {
  const std::vector<TfrxComponent*> children = Band->Objects();
  std::vector<TfrxComponent*> pending;
  std::unordered_map<TfrxComponent*, double> remaining;  // stretchable objects: height still to print
  for (TfrxComponent* c : children) {
    // Subreport objects belong to no part; they only return to the band at the end.
    if (dynamic_cast<TfrxSubreport*>(c) != nullptr) continue;
    pending.push_back(c);
    if (auto* s = dynamic_cast<TfrxStretcheable*>(c)) {
      s->StartSplit();
      remaining[c] = c->Height();
    }
  }
  for (TfrxComponent* c : children) c->SetParent(nullptr);
  struct TRestore {
    TfrxBand* Band;
    const std::vector<TfrxComponent*>& Children;
    ~TRestore() {
      for (TfrxComponent* c : Band->Objects()) c->SetParent(nullptr);
      for (TfrxComponent* c : Children) c->SetParent(Band);
    }
  } restore{Band, children};
  auto overlaps = [](TfrxComponent* a, TfrxComponent* b) {
    return a->Left() < b->Left() + b->Width() - 0.0001 && b->Left() < a->Left() + a->Width() - 0.0001;
  };
  // Moves the pending objects below Obj (each once per part) down by Delta.
  auto pushDown = [&](TfrxComponent* Obj, double From, double Delta, std::vector<TfrxComponent*>& Moved) {
    for (TfrxComponent* below : pending) {
      if (below == Obj || below->Top() < From - 0.0001 || !overlaps(below, Obj)) continue;
      // An object below two split ones moves only once per part; otherwise the shifts would add
      // up.
      if (std::find(Moved.begin(), Moved.end(), below) != Moved.end()) continue;
      below->SetTop(below->Top() + Delta);
      Moved.push_back(below);
    }
  };

  double space = FreeSpace();
  bool freshArea = false;  // the part starts at the top of a new page or column
  while (!pending.empty()) {
    std::vector<TfrxComponent*> part, moved;
    for (size_t i = 0; i < pending.size();) {
      TfrxComponent* obj = pending[i];
      auto* stretch = dynamic_cast<TfrxStretcheable*>(obj);
      if (obj->Top() + obj->Height() <= space + 0.0001) {
        // An object already begun in an earlier part must still take its last portion, even though
        // the rest now fits.
        if (stretch != nullptr) stretch->NextSplitPart();
        part.push_back(obj);
        pending.erase(pending.begin() + static_cast<long>(i));
        continue;
      }
      if (obj->Top() < space) {
        if (stretch != nullptr) {
          // With space 100, a text at 70 with height 80 is given 30. If 6 of them stay unused, 80
          // - 30 + 6 = 56 remain for the next part, and the objects below move down by those 6.
          const double given = space - obj->Top();
          obj->SetHeight(given);
          const double unused = stretch->NextSplitPart();
          pushDown(obj, space, unused, moved);
          // Nothing fitted into the given height, so the object goes to the next part whole and is
          // not printed as an empty strip here.
          if (std::fabs(unused - given) <= 0.0001) {
            obj->SetTop(space);
            obj->SetHeight(remaining[obj]);
          } else {
            part.push_back(obj);
            remaining[obj] = remaining[obj] - given + unused;
          }
        } else {
          // An object that cannot be divided starts the next part, and what lies below keeps its
          // distance: at 70 with space 100 it moves by 30, and so do they.
          const double delta = space - obj->Top();
          const double bottom = obj->Top() + obj->Height();
          obj->SetTop(space);
          pushDown(obj, bottom, delta, moved);
        }
      }
      ++i;
    }
    // An object that no page can hold would move on from part to part for ever: on a
    // fresh page it is printed at the top and runs past the page bottom.
    if (part.empty() && freshArea && !pending.empty()) {
      auto top = std::min_element(pending.begin(), pending.end(),
                                  [](TfrxComponent* a, TfrxComponent* b) { return a->Top() < b->Top(); });
      TfrxComponent* tall = *top;
      pending.erase(top);
      if (remaining.count(tall) != 0) tall->SetHeight(remaining[tall]);
      // What lay below it follows on the next page, as if it had taken this page only.
      const double bottom = tall->Top() + tall->Height();
      // With space 500, the object stands at 500 and is 700 high, so the shift is 500 + 200 = 700.
      // An object 20 below it, at 1220, comes to 520 and to 20 once the space is taken off for the
      // next part: the gap of 20 is kept.
      const double shift = tall->Top() + std::max(0.0, tall->Height() - space);
      for (TfrxComponent* below : pending)
        if (below->Top() >= bottom - 0.0001) below->SetTop(below->Top() - shift);
      tall->SetTop(0);
      part.push_back(tall);
    }
    double height = 0;
    for (TfrxComponent* obj : part) height = std::max(height, obj->Top() + obj->Height());
    // The last part ends the band: its bottom-aligned and full-height objects reach its
    // bottom, as they reach the bottom of a band printed whole.
    if (pending.empty())
      for (TfrxComponent* obj : part) {
        if (auto* view = dynamic_cast<TfrxView*>(obj); view != nullptr && view->Align() == baBottom)
          obj->SetTop(height - obj->Height());
        if (auto* s = dynamic_cast<TfrxStretcheable*>(obj); s != nullptr && s->StretchMode() == smMaxHeight)
          s->SetHeight(height - s->Top() - ExtraBottom(s));
      }
    // When nothing fits in the rest of this page, no empty strip of the band is stored; the
    // objects simply go on to the next column.
    if (!part.empty()) {
      for (TfrxComponent* obj : part) obj->SetParent(Band);
      Band->SetLeft(CurX);
      Band->SetTop(CurY);
      Band->SetHeight(height);
      AddToPreview(Band);
      for (TfrxComponent* obj : part) obj->SetParent(nullptr);
    }
    if (pending.empty()) {
      CurY += height;
      break;
    }
    NewColumn();
    freshArea = true;
    for (TfrxComponent* obj : pending) {
      // Positions now count from the top of the new part. An object already partly printed would
      // come out negative and starts at 0.
      obj->SetTop(std::max(0.0, obj->Top() - space));
      if (remaining.count(obj) != 0) obj->SetHeight(remaining[obj]);
    }
    // Measured again, because the headers of the new page or column can leave a different height.
    space = FreeSpace();
  }
}

void TfrxEngine::AddToPreview(TfrxBand* Band) { FPreviewPages->AddObject(Band); }

// ---------------- vertical bands ----------------

void TfrxEngine::MoveVerticalCells(TfrxReportPage* Page) {
  std::vector<TfrxBand*> vertical;
  for (TfrxComponent* c : Page->Objects())
    if (auto* band = dynamic_cast<TfrxBand*>(c); band != nullptr && band->Vertical()) vertical.push_back(band);
  if (vertical.empty()) return;
  for (TfrxComponent* c : std::vector<TfrxComponent*>(Page->Objects())) {
    auto* band = dynamic_cast<TfrxBand*>(c);
    if (band == nullptr || band->Vertical()) continue;
    const std::vector<TfrxComponent*> children = band->Objects();
    bool moved = false;
    for (TfrxComponent* obj : children) {
      for (TfrxBand* v : vertical) {
        if (obj->Left() < v->Left() - 0.0001 || obj->Left() + obj->Width() > v->Left() + v->Width() + 0.0001) continue;
        FVerticalCells.push_back({obj, band, obj->Left()});
        obj->SetParent(v);
        obj->SetLeft(obj->Left() - v->Left());
        moved = true;
        break;
      }
    }
    if (moved) {
      band->FHasVCells = true;
      FCellOrigins.emplace_back(band, children);
    }
  }
}

void TfrxEngine::RestoreVerticalCells() {
  // The template leaves the run as it came: every cell back in its band, in design order.
  for (auto it = FVerticalCells.rbegin(); it != FVerticalCells.rend(); ++it) it->Cell->SetLeft(it->Left);
  for (auto& [band, children] : FCellOrigins) {
    for (TfrxComponent* c : children) c->SetParent(nullptr);
    for (TfrxComponent* c : children) c->SetParent(band);
    band->FHasVCells = false;
  }
  FVerticalCells.clear();
  FCellOrigins.clear();
}

// Builds the complete row before it is stretched: the vertical bands add their filled cells to the
// host as copies, and FVPageBreaks notes where each page's share begins.
void TfrxEngine::RunVerticalBands(TfrxBand* Host) {
  FVHost = Host;
  // The copies are added behind this number of objects; UnStretch deletes what lies beyond it.
  Host->FOriginalObjectsCount = static_cast<int>(Host->Objects().size());
  Host->SetAllowSplit(false);
  FVHeaderList.Clear();
  FVPageBreaks.assign(1, 0);
  CurVColumn = 0;
  // The host's own print events run once, before its cells; its own objects (those of no
  // vertical band) get their data here too, or they would print their design text.
  FReport->SetCurObject(Host->Name());
  Host->BeforePrint();
  FReport->DoBeforePrint(Host);
  for (TfrxComponent* c : std::vector<TfrxComponent*>(Host->Objects())) {
    auto* obj = dynamic_cast<TfrxReportComponent*>(c);
    if (obj == nullptr) continue;
    FReport->SetCurObject(obj->Name());
    obj->BeforePrint();
    if (!Host->Visible()) continue;
    FReport->DoBeforePrint(obj);
    if (obj->Visible()) {
      obj->GetData();
      RunHandler(FReport, obj->OnAfterData(), obj);
    }
  }
  RunVerticalDataLoop(FPage->FVBands);
  // The list runs from 0 to the total. With 3 objects of its own, 4 cells on the first page and 2
  // on the second, it is {0, 7, 9}.
  FVPageBreaks.push_back(Host->Objects().size());
}

// The counterpart of RunDataLoop across the page, run once per host row. It has no keep blocks,
// columns or outline, and it does not ask whether details have data.
void TfrxEngine::RunVerticalDataLoop(std::vector<TfrxBand*>& Bands) {
  for (TfrxBand* b : Bands) {
    auto* band = static_cast<TfrxDataBand*>(b);
    TfrxDataSet* ds = StartWalk(band);
    if (ds == nullptr) continue;
    bool shown = false;
    while (!ds->Eof()) {
      if (!shown) {
        ShowBand(band->FHeader);
        if (auto* h = dynamic_cast<TfrxHeader*>(band->FHeader); h != nullptr && h->ReprintOnNewPage())
          FVHeaderList.Add(h, false, 0);
      }
      if (band->FGroup != nullptr) {
        if (!shown) ShowGroupHeaders(band, 0, true);
        else CheckGroups(band);
      }
      SetCurLine(band);
      ShowBand(band);
      ++band->FLineN;
      ++band->FLineThrough;
      RunVerticalDataLoop(band->SubBands);
      shown = true;
      if (band->FooterAfterEach()) ShowBand(band->FFooter);
      ds->Next();
      if ((band->RowCount() != 0 && band->FLineN > band->RowCount()) || FReport->Terminated()) break;
    }
    if (band->FGroup != nullptr && shown) ShowGroupFooters(band, 0);
    if (shown) {
      FVHeaderList.Remove(band->FHeader);
      if (!band->FooterAfterEach()) ShowBand(band->FFooter);
    }
    if (FReport->Terminated()) break;
  }
}

void TfrxEngine::ShowVerticalCells(TfrxBand* Band) {
  TfrxBand* host = FVHost;
  if (host == nullptr) return;  // a vertical band outside any row prints nothing
  // Counted before the test for visibility, so hiding a vertical band leaves the numbers of the
  // following columns as they are. The number keeps the totals of the columns apart.
  ++CurVColumn;
  // Expressions in a vertical footer are totalled for that footer, those in other cells for the
  // host row.
  FAggregateBand = Is<TfrxFooter>(Band) || Is<TfrxGroupFooter>(Band) ? Band : host;
  FReport->SetCurObject(Band->Name());
  Band->BeforePrint();
  FReport->DoBeforePrint(Band);
  if (Band->Visible()) {
    // Past the right edge the row goes on at the left of the next page, after the headers
    // that repeat there. A band wider than the page itself starts at the edge all the same.
    if (!FVReprinting && CurX > 0 && CurX + Band->Width() > PageWidth) {
      CurX = 0;
      FVPageBreaks.push_back(host->Objects().size());
      // Stops the repeated headers from starting a page of their own while they print through this
      // same method.
      FVReprinting = true;
      try {
        for (int i = 0; i < FVHeaderList.Count(); ++i) ShowBand(FVHeaderList.Items(i).Band);
      } catch (...) {
        FVReprinting = false;
        throw;
      }
      FVReprinting = false;
    }
    for (const TVerticalCell& vc : FVerticalCells) {
      // A vertical band holds cells of many horizontal bands; only those designed in the current
      // row are wanted.
      if (vc.Origin != host || vc.Cell->Parent() != Band) continue;
      auto* cell = dynamic_cast<TfrxReportComponent*>(vc.Cell);
      if (cell == nullptr) continue;
      FReport->SetCurObject(cell->Name());
      cell->BeforePrint();
      FReport->DoBeforePrint(cell);
      if (cell->Visible()) {
        cell->GetData();
        RunHandler(FReport, cell->OnAfterData(), cell);
      }
      // The printed copy is stored as its differences from the cell's source object.
      auto* copy = CreateAs<TfrxComponent>(cell->ClassType(), host);
      copy->Assign(cell);
      copy->SetShortName(cell->ShortName());
      copy->SetSourceLink(cell->SourceLink());
      // The cell's position is relative to its vertical band, so the running position in the row
      // is added.
      copy->SetLeft(copy->Left() + CurX);
      // The cell itself is reset once its copy is made, as the next record fills it again.
      cell->AfterPrint();
    }
    CurX += Band->Width();
    FReport->SetCurObject(Band->Name());
    FReport->DoAfterPrint(Band);
  }
  Band->AfterPrint();
  FAggregates->AddValue(host, CurVColumn);
  if (Is<TfrxFooter>(Band) || Is<TfrxGroupFooter>(Band)) FAggregates->ResetBand(Band);
}

void TfrxEngine::WriteVerticalPages(TfrxBand* Host, const std::vector<size_t>& Breaks) {
  // The row returns to this page when it is done, so the next band goes on below it and not on the
  // row's last page.
  const int savedPage = FPreviewPages->CurPage();
  const double savedY = CurY, savedX = CurX;
  const bool keeping = FKeeping, writing = FVWriting;
  const std::vector<TfrxComponent*> children = Host->Objects();
  // The pages after the first are those the row's earlier parts opened, or new ones.
  FPreviewPages->SetAddPageAction(apWriteOver);
  FKeeping = false;  // a keep block cannot move while a row spreads over pages
  FVWriting = true;
  struct TRestore {
    TfrxEngine* Engine;
    TfrxBand* Host;
    const std::vector<TfrxComponent*>& Children;
    int Page;
    double X, Y;
    bool Keeping, Writing;
    ~TRestore() {
      for (TfrxComponent* c : std::vector<TfrxComponent*>(Host->Objects())) c->SetParent(nullptr);
      for (TfrxComponent* c : Children) c->SetParent(Host);
      Engine->FPreviewPages->SetCurPage(Page);
      Engine->CurY = Y;
      Engine->CurX = X;
      Engine->FPreviewPages->SetAddPageAction(apAdd);
      Engine->FKeeping = Keeping;
      Engine->FVWriting = Writing;
    }
  } restore{this, Host, children, savedPage, savedX, savedY, keeping, writing};
  // With breaks {0, 7, 9}, objects 0 to 6 are written first and NewPage follows, then 7 and 8 and
  // CloseCurrentPage. With {0, 5} the row is written once and the page stays open.
  for (size_t i = 0; i + 1 < Breaks.size(); ++i) {
    for (TfrxComponent* c : std::vector<TfrxComponent*>(Host->Objects())) c->SetParent(nullptr);
    for (size_t k = Breaks[i]; k < Breaks[i + 1] && k < children.size(); ++k) children[k]->SetParent(Host);
    AddToPreview(Host);
    // The last of several pages is closed here, as no later band returns to it by a new
    // page; a row that stays on the current page leaves it open, or its page footer would
    // print now, before the rest of the page.
    if (i + 2 < Breaks.size()) NewPage();
    else if (Breaks.size() > 2) CloseCurrentPage();
  }
}

void TfrxEngine::FreeAddedObjects(TfrxBand* Band) {
  // A negative count means that nothing was added for this print. Added objects lie behind the
  // original ones, so they are deleted from the end; the order of the objects must not change in
  // between.
  if (Band->FOriginalObjectsCount < 0) return;
  const size_t keep = static_cast<size_t>(Band->FOriginalObjectsCount);
  while (Band->Objects().size() > keep) delete Band->Objects().back();
  Band->FOriginalObjectsCount = -1;
}

// ---------------- subreports on the parent band ----------------

namespace {

// A copy of Obj's subtree under Parent, object by object (copies carry no names, so they
// never clash with the objects they copy).
void CopyTree(TfrxComponent* Obj, TfrxComponent* Parent) {
  for (TfrxComponent* child : Obj->Objects()) {
    auto* copy = CreateAs<TfrxComponent>(child->ClassType(), Parent);
    copy->Assign(child);
    CopyTree(child, copy);
  }
}

}  // namespace

// While a subreport prints on its parent, its bands are kept as copies and not written to a page,
// since the band itself is reset and filled again for the next record.
void TfrxEngine::CopyIntoRedirect(TfrxBand* Band) {
  auto* copy = new TfrxBand(FRedirectBand);
  copy->Assign(Band);
  copy->SetBounds(Band->Left(), Band->Top(), Band->Width(), Band->Height());
  CopyTree(Band, copy);
}

void TfrxEngine::RunSubreportsOnParent(TfrxBand* Band) {
  if (FRedirectBand != nullptr) return;  // a subreport inside one printed on its parent
  // A host of vertical cells has already noted its count. Setting it again here would count the
  // cell copies as the band's own, and they would stay in it after printing.
  if (Band->FOriginalObjectsCount < 0) Band->FOriginalObjectsCount = static_cast<int>(Band->Objects().size());
  // The redirect band belongs to the report for naming but to no page.
  std::unique_ptr<TfrxNullBand> redirect(new TfrxNullBand(Band));
  redirect->SetParent(nullptr);
  const double savedX = CurX, savedY = CurY, savedArea = FAreaLeft;
  FRedirectBand = redirect.get();
  struct TRestore {
    TfrxEngine* Engine;
    double X, Y, Area;
    ~TRestore() {
      Engine->CurX = X;
      Engine->CurY = Y;
      Engine->FAreaLeft = Area;
      Engine->FRedirectBand = nullptr;
    }
  };
  {
    TRestore restore{this, savedX, savedY, savedArea};
    for (TfrxComponent* c : std::vector<TfrxComponent*>(Band->Objects())) {
      auto* sub = dynamic_cast<TfrxSubreport*>(c);
      if (sub == nullptr || !sub->Visible() || !sub->PrintOnParent() || sub->Page() == nullptr) continue;
      // The subreport prints with the page's left offset included, which is taken off again below.
      // With the band at 50 and the subreport at 20, a view at 5 lies at 75 and comes to 25 in the
      // band.
      FAreaLeft = savedArea + sub->Left();
      CurX = savedX + sub->Left();
      CurY = sub->Top();
      RunDataLoop(sub->Page()->FHBands);
    }
  }
  // What the subreports printed becomes the band's own for this print, where it landed;
  // it is measured already and stretches no more.
  struct TPlaced {
    TfrxView* View;
    double Left, Top;
  };
  // The positions are taken before the first view moves, since they depend on the copied bands
  // that hold the views. The views then change over to the band and outlive the redirect band,
  // which is destroyed at the end.
  std::vector<TPlaced> placed;
  for (TfrxComponent* obj : redirect->AllObjects())
    if (auto* view = dynamic_cast<TfrxView*>(obj); view != nullptr && !Is<TfrxSubreport>(view))
      placed.push_back({view, view->AbsLeft() - savedX, view->AbsTop()});
  for (const TPlaced& p : placed) {
    p.View->SetParent(Band);
    p.View->SetLeft(p.Left);
    p.View->SetTop(p.Top);
    if (auto* s = dynamic_cast<TfrxStretcheable*>(p.View)) s->SetStretchMode(smDontStretch);
  }
}
