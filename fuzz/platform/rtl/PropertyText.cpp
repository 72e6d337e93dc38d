// Sets a property from text as the report reader and the object inspector do: the input is
// "path=value". Only property, component-name and conversion errors may come out, and an
// accepted enumeration or set value must read back as text that sets the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/rtl/Component.h"
#include "platform/rtl/Properties.h"

// Splits the input at the first '=', sets the property so named on a new TFuzzView and stops there
// if one of three expected errors is raised. An accepted enumeration or set is then turned into
// text, set again from it and compared by ordinal. The view publishes properties of several kinds,
// and its nested TFuzzFont gives paths of more than one step something to reach.
enum TFuzzAlign { faNone, faLeft, faRight };
enum TFuzzStyle { fsBold, fsItalic, fsUnderline };
using TFuzzStyles = TSet<TFuzzStyle, 8>;
TRAVEL_DECLARE_TYPEINFO(TFuzzAlign);
TRAVEL_DECLARE_TYPEINFO(TFuzzStyle);
TRAVEL_DECLARE_TYPEINFO(TFuzzStyles);
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TFuzzAlign, "faNone", "faLeft", "faRight")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TFuzzStyle, "fsBold", "fsItalic", "fsUnderline")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TFuzzStyles, TFuzzStyle)

namespace {

class TFuzzFont : public TPersistent {
  TRAVEL_CLASS(TFuzzFont, TPersistent)
public:
  String Name;
  int Size = 9;
  TFuzzStyles Style;
};
TRAVEL_IMPLEMENT_CLASS(TFuzzFont, TPersistent)
TRAVEL_PUBLISHED(TFuzzFont) {
  P.Property("Name", &TFuzzFont::Name, &TFuzzFont::Name);
  P.Property("Size", &TFuzzFont::Size, &TFuzzFont::Size).Default(9);
  P.Property("Style", &TFuzzFont::Style, &TFuzzFont::Style).Default(TFuzzStyles{});
}

class TFuzzView : public TComponent {
  TRAVEL_CLASS(TFuzzView, TComponent)
public:
  using TComponent::TComponent;
  double Left = 0;
  String Caption;
  TFuzzAlign Align = faNone;
  bool Visible = true;
  char Key = 0;
  Byte Charset = 1;
  Variant Value;
  TFuzzFont* Font() const { return FFont.get(); }

private:
  std::unique_ptr<TFuzzFont> FFont = std::make_unique<TFuzzFont>();
};
TRAVEL_IMPLEMENT_CLASS(TFuzzView, TComponent)
TRAVEL_PUBLISHED(TFuzzView) {
  P.Property("Left", &TFuzzView::Left, &TFuzzView::Left);
  P.Property("Caption", &TFuzzView::Caption, &TFuzzView::Caption);
  P.Property("Align", &TFuzzView::Align, &TFuzzView::Align).Default(faNone);
  P.Property("Visible", &TFuzzView::Visible, &TFuzzView::Visible).Default(true);
  P.Property("Key", &TFuzzView::Key, &TFuzzView::Key);
  P.Property("Charset", &TFuzzView::Charset, &TFuzzView::Charset);
  P.Property("Value", &TFuzzView::Value, &TFuzzView::Value);
  // Only a getter is given: the font's own properties can be set through a path, but the font
  // object cannot be replaced.
  P.Property("Font", &TFuzzView::Font);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // "Font.Size=12" gives the path "Font.Size" and the value "12"; a later '=' stays in the value.
  // Without any '=' the whole input is the path and the value is empty.
  const auto eq = input.find('=');
  const std::string_view path = input.substr(0, eq);
  const String value(eq == std::string_view::npos ? std::string_view() : input.substr(eq + 1));
  TComponent owner(nullptr);
  // The owner frees the view, on the early returns too.
  auto* view = new TFuzzView(&owner);
  try {
    SetPropValue(view, path, value);
  } catch (const EPropertyError&) {
    return 0;
  } catch (const EComponentError&) {
    return 0;
  } catch (const EConvertError&) {
    return 0;
  }
  // For a path such as "Font.Style" the property belongs to the font, so the calls below use
  // holder, not view.
  TObject* holder = view;
  PPropInfo info = FindPropPath(holder, path);
  if (info == nullptr) std::abort();
  if (info->Kind() == tkEnumeration || info->Kind() == tkSet) {
    const Int64 ordinal = GetOrdProp(holder, info);
    const String text = VarToStr(GetPropValue(holder, info));
    // Cleared first, so that a text which sets nothing is noticed: for "Align=faRight" the ordinal
    // goes from 2 to 0, and "faRight" must bring back 2.
    SetOrdProp(holder, info, 0);
    SetPropValue(holder, info, text);
    if (GetOrdProp(holder, info) != ordinal) std::abort();
  }
  GetPropValue(view, path);
  for (PPropInfo p : GetPropInfos(view->ClassType())) {
    IsStoredProp(view, p);
    IsDefaultPropValue(view, p);
  }
  return 0;
}
