/*
 * Connects the report model to its preview window, print dialog and designer through maker
 * functions, and keeps the registry of export filters. The makers are installed from outside and
 * called on demand; where none is installed, the caller gets an exception or, for
 * DesignPreviewPage, false. ShowReport prepares the pages and ShowPages displays them, attaching a
 * preview through SetPreview. Both design methods end in RunDesigner, which handles messages until
 * the designer closes.
 */
#include "report/model/frxCustomBases.h"

#include "platform/rtl/Properties.h"
#include "platform/ui/ExtCtrls.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "script/fs_iinterpreter.h"

TRAVEL_IMPLEMENT_CLASS(TfrxCustomPreview, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TfrxCustomDesigner, TForm)
TRAVEL_IMPLEMENT_CLASS(TfrxCustomExportFilter, TComponent)
TRAVEL_IMPLEMENT_CLASS(TfrxExportFilterItem, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TfrxExportFilterCollection, TCollection)

TRAVEL_PUBLISHED(TfrxCustomExportFilter) {
  using F = TfrxCustomExportFilter;
  P.Property("ShowDialog", &F::ShowDialog, &F::SetShowDialog).Default(true);
}

namespace {

// The makers live in static locals so that they exist whenever they are first used, even by a
// setter called during another unit's static initialisation.
TfrxPreviewWindowMaker& PreviewWindowMaker() {
  static TfrxPreviewWindowMaker maker;
  return maker;
}

TfrxDesignerMaker& DesignerMaker() {
  static TfrxDesignerMaker maker;
  return maker;
}

TfrxPrintDialogMaker& PrintDialogMaker() {
  static TfrxPrintDialogMaker maker;
  return maker;
}

}  // namespace

void frxSetPrintDialogMaker(TfrxPrintDialogMaker Maker) { PrintDialogMaker() = std::move(Maker); }

bool frxShowPrintDialog(TfrxReport* Report, TfrxPrintDialogValues& Values) {
  if (!PrintDialogMaker()) throw Exception("没有可用的打印对话框：本程序未装入报表预览。");
  return PrintDialogMaker()(Report, Values);
}

// ---------------- export filters ----------------

TfrxCustomExportFilter::TfrxCustomExportFilter(TComponent* AOwner) : TComponent(AOwner) {
  // The registry holds a plain pointer and does not own the filter, so the destructor has to take
  // it out again.
  RegisteredExportFilters()->Register(this);
}

TfrxCustomExportFilter::~TfrxCustomExportFilter() { RegisteredExportFilters()->Unregister(this); }

TfrxExportFilterCollection::TfrxExportFilterCollection() : TCollection(TfrxExportFilterItem::StaticClass()) {}

void TfrxExportFilterCollection::Register(TfrxCustomExportFilter* Filter) {
  if (Filter == nullptr) return;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Filter == Filter) return;
  static_cast<TfrxExportFilterItem*>(Add())->Filter = Filter;
}

void TfrxExportFilterCollection::Unregister(TfrxCustomExportFilter* Filter) {
  // Runs backwards because Delete shifts the later items down, which would make a forward loop
  // skip one.
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->Filter == Filter) Delete(i);
}

TfrxExportFilterCollection* RegisteredExportFilters() {
  // Never freed: filters held in static storage may leave it during the program's exit.
  static auto* filters = new TfrxExportFilterCollection();
  return filters;
}

void frxSetPreviewWindowMaker(TfrxPreviewWindowMaker Maker) { PreviewWindowMaker() = std::move(Maker); }

void frxSetDesignerMaker(TfrxDesignerMaker Maker) { DesignerMaker() = std::move(Maker); }

bool frxHasDesigner() { return static_cast<bool>(DesignerMaker()); }

void TfrxReport::SetPreview(TfrxCustomPreview* Value) {
  if (FPreview != nullptr && FPreview != Value) {
    FPreview->SetReport(nullptr);
    FPreview->SetPreviewPages(nullptr);
    RemoveFreeNotification(FPreview);
    // The form and status callback are dropped just when no preview follows, since a replacement
    // may still use them.
    if (Value == nullptr) {
      FPreviewForm = TObjectRef();
      FPreviewStatus = nullptr;
    }
  }
  FPreview = Value;
  if (Value == nullptr) return;
  FreeNotification(Value);
  Value->SetReport(this);
  Value->SetPreviewPages(FPreviewPages.get());
  Value->Init();
}

void TfrxReport::ShowPages() {
  if (FPreview != nullptr) {
    FPreview->SetReport(this);
    FPreview->SetPreviewPages(FPreviewPages.get());
    FPreview->Init();
    return;
  }
  if (!PreviewWindowMaker()) throw Exception("没有可用的报表预览：本程序未装入预览窗口。");
  TfrxPreviewWindow window = PreviewWindowMaker()(this);
  if (window.Form == nullptr || window.Preview == nullptr) throw Exception("报表预览窗口无法打开。");
  TObjectRef form(window.Form);
  // Stored before SetPreview, whose Init call may already need the form or status callback.
  FPreviewForm = form;
  FPreviewStatus = window.SetStatusText;
  SetPreview(window.Preview);
  if (FPreviewOptions->Modal) {
    // Freed also when showing fails; the report forgets it either way.
    struct TRelease {
      TfrxReport* Report;
      TObjectRef Form;
      ~TRelease() {
        // The preview is detached while its form is still alive, before the delete below. If the
        // form is already gone, neither is touched.
        if (Report->FPreview != nullptr && Form.Get() != nullptr) Report->SetPreview(nullptr);
        Report->FPreviewForm = TObjectRef();
        Report->FPreviewStatus = nullptr;
        delete Form.Get();
      }
    } release{this, form};
    window.Form->ShowModal();
  } else {
    // A non-modal window outlives this call, so it frees itself on closing.
    window.Form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    window.Form->Show();
  }
}

void TfrxReport::ShowReport(bool ClearLastReport) {
  // Tested first so that a missing preview does not cost the user the pages already prepared.
  if (FPreview == nullptr && !PreviewWindowMaker()) throw Exception("没有可用的报表预览：本程序未装入预览窗口。");
  if (ClearLastReport) FPreviewPages->Clear();
  if (FOldStyleProgress) {
    if (PrepareReport(false)) ShowPages();
    return;
  }
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->SetEnabled(false);
    FTimer->SetInterval(50);
    FTimer->SetOnTimer([this](TObject*) {
      // Makes the timer fire once per ShowReport; preparing may take longer than the 50 ms
      // interval.
      FTimer->SetEnabled(false);
      PrepareReport(false);
    });
  }
  // Started before ShowPages because a modal preview blocks there, and its message loop delivers
  // the tick that prepares the report.
  FTimer->SetEnabled(true);
  ShowPages();
}

void TfrxReport::RunDesigner(bool PreviewDesigner, bool& Modified) {
  TCustomForm* active = Screen != nullptr ? Screen->ActiveCustomForm() : nullptr;
  // Held by reference because the form may be destroyed while the designer is handling messages.
  TObjectRef activeRef(active);
  if (active != nullptr) active->SetEnabled(false);
  std::unique_ptr<TfrxCustomDesigner> designer(DesignerMaker()(this, PreviewDesigner));
  // Declared after designer and so destroyed before it: FDesigner is cleared and the disabled form
  // enabled again while the designer still exists, also when an exception leaves the loop.
  struct TRestore {
    TfrxReport* Report;
    TObjectRef Active;
    ~TRestore() {
      Report->FDesigner = nullptr;
      if (auto* form = Active.As<TCustomForm>()) {
        form->SetEnabled(true);
        if (form->Visible() && !Report->IsDesigning()) form->SetFocus();
      }
    }
  } restore{this, activeRef};
  FDesigner = designer.get();
  designer->Show();
  while (!designer->Closed()) Application->HandleMessage();
  Modified = designer->Modified();
}

void TfrxReport::DesignReport() {
  if (FDesigner != nullptr) return;
  if (!DesignerMaker()) throw Exception("没有可用的报表设计器：本程序未装入设计器。");
  // An empty report is given one page, so the designer has something to open.
  if (PagesCount() == 0) {
    TfrxReportPage* page = FDotMatrixReport ? new TfrxDMPPage(this) : new TfrxReportPage(this);
    page->ResetToDefaults();
    page->SetName("Page1");
  }
  FScriptValue = nullptr;
  FScript->ClearProgram(this);
  FModified = false;
  bool modified = false;
  RunDesigner(false, modified);
}

bool TfrxReport::DesignPreviewPage() {
  if (FDesigner != nullptr || !DesignerMaker()) return false;
  bool modified = false;
  RunDesigner(true, modified);
  return modified;
}
