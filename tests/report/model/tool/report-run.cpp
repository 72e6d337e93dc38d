// report-run TEMPLATE [--data NAME=SQLITEFILE:QUERY ...] [--var NAME=VALUE ...]
//            --prepared OUT.fp3 --png DIR
//
// Loads a report template, binds the named data sets to queries on SQLite files,
// prepares it, saves the prepared pages and draws every page to DIR/page-N.png at 96 dpi.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "platform/db/ADODB.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "report/model/frxClass.h"
#include "report/model/frxDBSet.h"
#include "report/model/frxDrawText.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxVariables.h"

namespace {

// Returns 2 so that callers can write return Usage(). Exit code 2 means a bad command line, 1 a
// failed run and 0 success.
int Usage() {
  std::fprintf(stderr,
               "usage: report-run TEMPLATE [--data NAME=SQLITEFILE:QUERY ...] [--var NAME=VALUE ...] "
               "--prepared OUT.fp3 --png DIR\n");
  return 2;
}

// NAME=VALUE; false when there is no name.
bool SplitAssignment(const String& Text, String& Name, String& Value) {
  const size_t eq = Text.find('=');
  if (eq == String::npos || eq == 0) return false;
  Name = Text.substr(0, eq);
  Value = Text.substr(eq + 1);
  return true;
}

// A variable's text is an expression: a plain value becomes a quoted string.
String QuotedString(const String& Value) {
  String s = "'";
  for (char c : Value) {
    if (c == '\'') s += '\'';
    s += c;
  }
  return s + "'";
}

}  // namespace

int main(int argc, char** argv) {
  String templateFile, prepared, pngDir;
  std::vector<std::pair<String, String>> data, vars;
  for (int i = 1; i < argc; ++i) {
    const String arg = argv[i];
    // An option given as the last argument has no value, so it matches no branch below and ends in
    // the usage text.
    const bool hasValue = i + 1 < argc;
    String name, value;
    if (arg == "--data" && hasValue) {
      if (!SplitAssignment(argv[++i], name, value)) return Usage();
      data.emplace_back(name, value);
    } else if (arg == "--var" && hasValue) {
      if (!SplitAssignment(argv[++i], name, value)) return Usage();
      vars.emplace_back(name, value);
    } else if (arg == "--prepared" && hasValue) {
      prepared = argv[++i];
    } else if (arg == "--png" && hasValue) {
      pngDir = argv[++i];
    } else if (templateFile.empty() && !arg.empty() && arg[0] != '-') {
      // Only one template is accepted; a second plain argument finds templateFile filled and is
      // refused.
      templateFile = arg;
    } else {
      return Usage();
    }
  }
  if (templateFile.empty() || prepared.empty() || pngDir.empty()) return Usage();

  try {
    // The data sets exist before the template loads, so that its bands find them by name.
    std::map<String, std::unique_ptr<TADOConnection>> connections;
    // Declaration order matters here. Data sets hold raw pointers to queries, and queries to
    // connections, so destruction in reverse order frees each user before what it uses. The report
    // is declared later still and goes first of all.
    std::vector<std::unique_ptr<TADOQuery>> queries;
    std::vector<std::unique_ptr<TfrxDBDataset>> dataSets;
    for (const auto& [name, source] : data) {
      // The first colon ends the file name, so the query may contain colons but the path may not.
      const size_t colon = source.find(':');
      if (colon == String::npos || colon == 0) {
        std::fprintf(stderr, "report-run: --data %s: expected NAME=SQLITEFILE:QUERY\n", name.c_str());
        return 2;
      }
      const String file = source.substr(0, colon);
      if (!std::filesystem::is_regular_file(file)) {
        std::fprintf(stderr, "report-run: no database file %s\n", file.c_str());
        return 1;
      }
      // The reference is to the map's own slot, which is null for a new file, so the assignment
      // below fills the map. Data sets naming the same file share one connection; the key is the
      // path as typed, so a.db and ./a.db get one each.
      auto& conn = connections[file];
      if (!conn) {
        conn = std::make_unique<TADOConnection>();
        conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file);
        conn->SetLoginPrompt(false);
        conn->Open();
      }
      auto query = std::make_unique<TADOQuery>();
      query->SetConnection(conn.get());
      query->SQL()->SetText(source.substr(colon + 1));
      auto ds = std::make_unique<TfrxDBDataset>(nullptr);
      ds->SetUserName(name);
      ds->SetDataSet(query.get());
      // Moving the owning pointer does not move the query, so the raw pointer given to the data
      // set stays valid.
      queries.push_back(std::move(query));
      dataSets.push_back(std::move(ds));
    }

    TfrxReport report;
    report.EngineOptions()->SilentMode = true;
    if (!report.LoadFromFile(templateFile)) {
      std::fprintf(stderr, "report-run: no template %s\n", templateFile.c_str());
      return 1;
    }
    // Data sets the report already lists after loading are skipped, so none is entered twice.
    for (auto& ds : dataSets)
      if (report.DataSets()->Find(ds.get()) == nullptr) report.DataSets()->Add(ds.get());
    // Set after loading, on the report as the template left it. Values are always strings: --var
    // N=5 stores the expression '5', not the number 5.
    for (const auto& [name, value] : vars) report.Variables()->SetVariable(name, QuotedString(value));
    // The metrics must be in place before PrepareReport, or the pages would be prepared without
    // them.
    report.DrawText()->SetFontMetrics(RealFontMetrics());
    if (!report.PrepareReport()) {
      std::fprintf(stderr, "report-run: the report could not be prepared:\n%s\n", report.Errors()->Text().c_str());
      return 1;
    }
    TfrxPreviewPages* pages = report.PreviewPages();
    std::filesystem::create_directories(pngDir);
    const auto preparedDir = std::filesystem::path(prepared).parent_path();
    // A bare file name such as out.fp3 has an empty parent path, and there is no directory to
    // create.
    if (!preparedDir.empty()) std::filesystem::create_directories(preparedDir);
    pages->SaveToFile(prepared);
    for (int i = 0; i < pages->Count(); ++i) {
      int w = 0, h = 0;
      pages->GetPageSize(i, w, h);
      TBitmap bitmap;
      bitmap.SetSize(w, h);
      // The bitmap is painted white first, so parts that the page leaves undrawn come out as blank
      // paper.
      bitmap.Canvas()->Brush()->SetColor(clWhite);
      bitmap.Canvas()->FillRect(TRect{0, 0, w, h});
      pages->DrawPage(i, bitmap.Canvas(), 1, 1, 0, 0);
      // Pages count from 0 but file names from 1, so page 0 is written to page-1.png.
      bitmap.Handle()->SaveToPNG(pngDir + "/page-" + std::to_string(i + 1) + ".png");
    }
    std::printf("%d page(s)\n", pages->Count());
    return 0;
  } catch (const Exception& e) {
    // Files written before the exception stay on disk, so exit code 1 can go with a partial set of
    // pages.
    std::fprintf(stderr, "report-run: %s\n", e.Message().c_str());
    return 1;
  }
}
