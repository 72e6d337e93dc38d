// Property access by name, as the report reader, the inspector and the scripts do it.
#include <benchmark/benchmark.h>

#include "platform/rtl/Component.h"
#include "platform/rtl/Properties.h"

enum TBenchStyle { bsBold, bsItalic, bsUnderline };
using TBenchStyles = TSet<TBenchStyle, 8>;
TRAVEL_DECLARE_TYPEINFO(TBenchStyle);
TRAVEL_DECLARE_TYPEINFO(TBenchStyles);
// The names stand in the order of the enumerators, so a new enumerator needs its name at the same
// position here.
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TBenchStyle, "bsBold", "bsItalic", "bsUnderline")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TBenchStyles, TBenchStyle)

namespace {

// A component with fifteen published properties of the kinds a report view has: floating point,
// text, integer, boolean and a set. The benchmarks below reach them by name or by walking the
// list, so the mix of types decides what is measured.
class TBenchView : public TComponent {
  TRAVEL_CLASS(TBenchView, TComponent)
public:
  using TComponent::TComponent;
  double Left = 0, Top = 0, Width = 0, Height = 0;
  String Text, DataField, DataSetName, DisplayFormat;
  int Color = 0, Frame = 0, Rotation = 0;
  bool Visible = true, Printable = true, WordWrap = true;
  TBenchStyles Style;
};
TRAVEL_IMPLEMENT_CLASS(TBenchView, TComponent)
TRAVEL_PUBLISHED(TBenchView) {
  // The field is given twice, once for reading and once for writing. With no getter or setter
  // methods behind the properties, the timings show the cost of the property layer itself.
  P.Property("Left", &TBenchView::Left, &TBenchView::Left);
  P.Property("Top", &TBenchView::Top, &TBenchView::Top);
  P.Property("Width", &TBenchView::Width, &TBenchView::Width);
  P.Property("Height", &TBenchView::Height, &TBenchView::Height);
  P.Property("Text", &TBenchView::Text, &TBenchView::Text);
  P.Property("DataField", &TBenchView::DataField, &TBenchView::DataField);
  P.Property("DataSetName", &TBenchView::DataSetName, &TBenchView::DataSetName);
  P.Property("DisplayFormat", &TBenchView::DisplayFormat, &TBenchView::DisplayFormat);
  // The declared defaults repeat the member initializers: 0 here and true for the three booleans
  // below. If one side changes alone, an untouched object no longer counts as being at its default
  // in BM_WalkStoredProperties.
  P.Property("Color", &TBenchView::Color, &TBenchView::Color).Default(0);
  P.Property("Frame", &TBenchView::Frame, &TBenchView::Frame).Default(0);
  P.Property("Rotation", &TBenchView::Rotation, &TBenchView::Rotation).Default(0);
  P.Property("Visible", &TBenchView::Visible, &TBenchView::Visible).Default(true);
  P.Property("Printable", &TBenchView::Printable, &TBenchView::Printable).Default(true);
  P.Property("WordWrap", &TBenchView::WordWrap, &TBenchView::WordWrap).Default(true);
  P.Property("Style", &TBenchView::Style, &TBenchView::Style);
}

void BM_GetPropInfo(benchmark::State& state) {
  TBenchView view(nullptr);
  // Mixes spellings whose case differs from the published one ("left", "WORDWRAP"), an exact
  // match, and two names that this class does not publish itself, so the lookup has to go beyond
  // its own properties.
  const char* names[] = {"left", "DataSetName", "WORDWRAP", "Tag", "Nope"};
  for (auto _ : state)
    for (const char* n : names) benchmark::DoNotOptimize(GetPropInfo(&view, n));
  // The 5 is the number of names above, which makes the rate one per lookup; adjust it when the
  // list changes.
  state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_GetPropInfo);

void BM_SetGetOrdinalByName(benchmark::State& state) {
  TBenchView view(nullptr);
  int i = 0;
  for (auto _ : state) {
    // The increment happens before the mask, so the values run 1, 2, up to 255, then 0. Each write
    // therefore stores something other than what is already there.
    SetOrdProp(&view, "Rotation", ++i & 255);
    benchmark::DoNotOptimize(GetOrdProp(&view, "Rotation"));
  }
}
BENCHMARK(BM_SetGetOrdinalByName);

void BM_SetPropValueText(benchmark::State& state) {
  TBenchView view(nullptr);
  Variant text("Memo1.Text");
  // The set arrives as text, so every assignment includes parsing the bracketed list and finding
  // both names among those registered for TBenchStyle.
  Variant style("[bsBold,bsUnderline]");
  for (auto _ : state) {
    SetPropValue(&view, "Text", text);
    SetPropValue(&view, "Style", style);
  }
}
BENCHMARK(BM_SetPropValueText);

// What a writer does per object: every stored property that is not at its default.
void BM_WalkStoredProperties(benchmark::State& state) {
  TBenchView view(nullptr);
  // Moves one property away from its initial empty value, so that the walk has something to count.
  view.Text = "x";
  for (auto _ : state) {
    int written = 0;
    // Fetching the property list is inside the timed loop and so is part of the cost per object.
    for (PPropInfo p : GetPropInfos(view.ClassType()))
      if (IsStoredProp(&view, p) && !IsDefaultPropValue(&view, p)) ++written;
    benchmark::DoNotOptimize(written);
  }
}
BENCHMARK(BM_WalkStoredProperties);

}  // namespace
