// What the export tests share: a prepared two-page report, a folder of their own for the
// written files, and the output of an outside program that checks them.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/rtl/Types.h"
#include "report/model/frxClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxViews.h"

// The template tests/fixtures/report/export/two-pages.fr3 prepared: each page has a title
// band with a heading memo ("第一页 HEADING", "第二页 HEADING"); the first also has a red box.
struct TTwoPages {
  TTwoPages();
  TfrxReport report;
};

// A new empty folder, removed with everything in it at the end.
struct TOutDir {
  TOutDir();
  ~TOutDir();
  TOutDir(const TOutDir&) = delete;
  TOutDir& operator=(const TOutDir&) = delete;
  std::filesystem::path Path;
};

// Drives an export filter as the export driver does, over views made in the test: each
// page is a list of views, written into a file of the given name in a folder of its own.
template <class TFilter>
struct TFilterRun {
  TOutDir out;
  TFilter filter;
  std::vector<std::unique_ptr<TfrxComponent>> owned;
  std::vector<std::vector<TfrxView*>> pages{1};

  explicit TFilterRun(const char* FileName) {
    filter.SetShowDialog(false);
    filter.SetShowProgress(false);
    filter.SetFileName((out.Path / FileName).string());
  }
  template <class V>
  V* Add(double L, double T, double W, double H) {
    auto* v = new V(nullptr);
    v->SetBounds(L, T, W, H);
    owned.emplace_back(v);
    pages.back().push_back(v);
    return v;
  }
  TfrxMemoView* Memo(double L, double T, double W, double H, const String& Text) {
    auto* m = Add<TfrxMemoView>(L, T, W, H);
    m->SetText(Text);
    return m;
  }
  // Exports every page on a report page that Setup(page, index) lays out; false when the
  // filter would not start.
  template <class FSetup>
  bool Export(FSetup Setup) {
    if (!filter.Start()) return false;
    for (size_t i = 0; i < pages.size(); ++i) {
      TfrxReportPage page(nullptr);
      Setup(page, i);
      filter.StartPage(&page, static_cast<int>(i));
      for (TfrxView* v : pages[i]) filter.ExportObject(v);
      filter.FinishPage(&page, static_cast<int>(i));
    }
    filter.Finish();
    return true;
  }
};

// Stands in for the desktop's opener while it lives: Opened() waits for the file the
// opener was asked to open and gives its name (empty when none came).
struct TOpenerProbe {
  TOpenerProbe();
  ~TOpenerProbe();
  String Opened();
  TOutDir Dir;
};

// "&#26053;" and the like (as unrtf writes characters outside ASCII) as UTF-8.
String DecodeReferences(const String& Html);

// What a shell command writes to its standard output.
String ToolOutput(const String& Command);
