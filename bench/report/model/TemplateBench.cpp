// Loading and saving a generated template of 5,000 objects, beside libxml2 parsing and
// writing the same file.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxClass.h"

namespace {

// A memo-like report object: bounds, a text list, a format and a data-set reference.
class TBenchMemo : public TfrxReportComponent {
  TRAVEL_CLASS(TBenchMemo, TfrxReportComponent)
public:
  explicit TBenchMemo(TComponent* AOwner) : TfrxReportComponent(AOwner), FMemo(std::make_unique<TStringList>()) {}
  // Draws nothing, since the benchmarks here only load and save.
  void Draw(TCanvas*, double, double, double, double) override {}
  // Hands out the memo's own list, which stays owned by the memo; Template() fills it in place
  // through this pointer.
  TStrings* Memo() const { return FMemo.get(); }
  // Takes over the content of Value and keeps its own list, so the caller still owns what it
  // passed.
  void SetMemo(TStrings* Value) { FMemo->Assign(Value); }
  String DisplayFormat;
  // Keep this and HAlign equal to the Default values given in the published list below.
  bool WordWrap = true;
  int HAlign = 0;

private:
  std::unique_ptr<TStringList> FMemo;
};

class TBenchPage : public TfrxPage {
  TRAVEL_CLASS(TBenchPage, TfrxPage)
public:
  explicit TBenchPage(TComponent* AOwner) : TfrxPage(AOwner) {}
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TBenchMemo, TfrxReportComponent)
TRAVEL_IMPLEMENT_CLASS(TBenchPage, TfrxPage)

TRAVEL_PUBLISHED(TBenchMemo) {
  P.Property("Left", &TfrxComponent::Left, &TfrxComponent::SetLeft);
  P.Property("Top", &TfrxComponent::Top, &TfrxComponent::SetTop);
  P.Property("Width", &TfrxComponent::Width, &TfrxComponent::SetWidth);
  P.Property("Height", &TfrxComponent::Height, &TfrxComponent::SetHeight);
  // DisplayFormat, HAlign and WordWrap are plain fields, so the same member pointer serves for
  // reading and writing; the bounds above go through the getters and setters of TfrxComponent.
  P.Property("DisplayFormat", &TBenchMemo::DisplayFormat, &TBenchMemo::DisplayFormat);
  P.Property("HAlign", &TBenchMemo::HAlign, &TBenchMemo::HAlign).Default(0);
  P.Property("Memo", &TBenchMemo::Memo, &TBenchMemo::SetMemo);
  P.Property("OnBeforePrint", &TfrxReportComponent::OnBeforePrint, &TfrxReportComponent::SetOnBeforePrint);
  P.Property("WordWrap", &TBenchMemo::WordWrap, &TBenchMemo::WordWrap).Default(true);
}

namespace {

// Builds the template once and returns the same text to all four benchmarks. Five pages hold ten
// bands each, and a band is one object plus its 99 memos: 5 * 10 * 100 = 5,000 objects, the pages
// not counted.
const String& Template() {
  static const String text = [] {
    // The benchmarks that load a report fetch Template() first, so both classes are registered
    // before any template is read.
    RegisterClasses({TBenchMemo::StaticClass(), TBenchPage::StaticClass()});
    TfrxReport report;
    for (int p = 0; p < 5; ++p) {
      auto* page = new TBenchPage(&report);
      page->SetName("Page" + IntToStr(p + 1));
      for (int b = 0; b < 10; ++b) {
        auto* band = new TBenchMemo(page);
        band->SetName("Band" + IntToStr(p * 10 + b + 1));
        band->SetBounds(0, b * 60.5, 718.11, 56.69);
        for (int m = 0; m < 99; ++m) {
          auto* memo = new TBenchMemo(band);
          // The numbers run through all pages without a repeat: the first memo is 1 and the last,
          // with p = 4, b = 9 and m = 98, is 49 * 99 + 99 = 4950.
          memo->SetName("Memo" + IntToStr((p * 10 + b) * 99 + m + 1));
          memo->SetBounds(m * 7.25, 0, 64.25, 18.9);
          // The quotes, the line break, the ampersand and the tag need escaping in XML, and the
          // Chinese letters take several bytes each, so neither side can get by with copying plain
          // ASCII.
          memo->Memo()->SetText("[d0.\"Field" + IntToStr(m) + "\"] 元\r\n第二行 & <b>");
          // The three steps give the memos different sets of properties: in a band 33 have a
          // format, 25 an alignment and 20 an event name, while memos 0 and 60 have all three.
          if (m % 3 == 0) memo->DisplayFormat = "%2.2n";
          if (m % 4 == 0) memo->HAlign = 2;
          if (m % 5 == 0) memo->SetOnBeforePrint("MemoOnBeforePrint");
        }
      }
    }
    TStringStream s;
    report.SaveToStream(&s);
    return s.DataString();
  }();
  return text;
}

// Each turn loads into a new report, so no objects are left from the turn before; creating and
// destroying that report is part of the measured time.
void BM_LoadTemplate(benchmark::State& state) {
  const String& text = Template();
  for (auto _ : state) {
    TfrxReport report;
    report.EngineOptions()->SilentMode = true;
    TStringStream s(text);
    report.LoadFromStream(&s);
    benchmark::DoNotOptimize(report.PagesCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The report is loaded once before the loop, and each turn saves the same objects.
void BM_SaveTemplate(benchmark::State& state) {
  const String& text = Template();
  TfrxReport report;
  TStringStream in(text);
  report.LoadFromStream(&in);
  // One stream of the template's size, as a file stream would be: the benchmark measures
  // the writer, not the growth of a string.
  TStringStream s;
  for (auto _ : state) {
    // Emptying the stream and going back to its start makes each save write the whole text from
    // position 0; otherwise the saves would pile up behind each other.
    s.SetSize(0);
    s.SetPosition(0);
    report.SaveToStream(&s);
    benchmark::DoNotOptimize(s.DataString().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The tree is freed inside the loop, so parsing and freeing are both counted, as they are for the
// report in BM_LoadTemplate.
void BM_Libxml2Parse(benchmark::State& state) {
  const String& text = Template();
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "t.fr3", nullptr, 0);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Libxml2Write(benchmark::State& state) {
  const String& text = Template();
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "t.fr3", nullptr, 0);
  for (auto _ : state) {
    xmlChar* out = nullptr;
    int size = 0;
    // xmlDocDumpMemory allocates the output buffer itself and leaves it to the caller to free with
    // xmlFree, so each turn pays for a new buffer.
    xmlDocDumpMemory(doc, &out, &size);
    benchmark::DoNotOptimize(size);
    xmlFree(out);
  }
  xmlFreeDoc(doc);
  // The rate uses the size of the template, not of the dump, so that all four benchmarks count the
  // same bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_LoadTemplate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTemplate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2Write)->Unit(benchmark::kMillisecond);
