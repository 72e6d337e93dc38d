/*
 * Publishes the properties of three small report classes and registers the classes during static
 * initialisation, so that they can be found by name and handled through their property lists. One
 * template supplies the bounds they share, and each class adds its own properties, with a default
 * or a stored condition where a value may be left out. Picture bytes bypass those lists and go
 * through a matching pair of write and read methods.
 */
#include "tests/report/model/TestObjects.h"

#include "platform/gfx/Graphics.h"
#include "report/model/frxXMLSerializer.h"

TRAVEL_IMPLEMENT_CLASS(TTestPage, TfrxPage)
TRAVEL_IMPLEMENT_CLASS(TTestBand, TfrxReportComponent)
TRAVEL_IMPLEMENT_CLASS(TTestView, TfrxReportComponent)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TTestShapeKind, "skRectangle", "skRoundRectangle", "skEllipse")

namespace {
template <class C>
void PublishBounds(TPublisher<C>& P) {
  P.Property("Left", &TfrxComponent::Left, &TfrxComponent::SetLeft);
  P.Property("Top", &TfrxComponent::Top, &TfrxComponent::SetTop);
  P.Property("Width", &TfrxComponent::Width, &TfrxComponent::SetWidth);
  P.Property("Height", &TfrxComponent::Height, &TfrxComponent::SetHeight);
}
}  // namespace

TRAVEL_PUBLISHED(TTestPage) { PublishBounds(P); }

TRAVEL_PUBLISHED(TTestBand) {
  PublishBounds(P);
  P.Property("DataSet", &TTestBand::DataSet, &TTestBand::SetDataSet);
  P.Property("OnBeforePrint", &TfrxReportComponent::OnBeforePrint, &TfrxReportComponent::SetOnBeforePrint);
}

TRAVEL_PUBLISHED(TTestView) {
  PublishBounds(P);
  P.Property("Color", &TTestView::Color, &TTestView::SetColor).Default(clNone);
  // A public data member needs no accessor pair: the same member pointer serves for reading and
  // for writing.
  P.Property("DisplayFormat", &TTestView::DisplayFormat, &TTestView::DisplayFormat);
  P.Property("Diagonal", &TTestView::Diagonal, &TTestView::Diagonal).Default(false);
  // Stored only while ParentFont is false, since an inherited font is not the view's own.
  P.Property("Font", &TfrxComponent::Font, &TfrxComponent::SetFont).Stored([](TTestView& v) { return !v.ParentFont(); });
  P.Property("Frame", &TTestView::Frame, &TTestView::SetFrame);
  P.Property("Memo", &TTestView::Memo, &TTestView::SetMemo);
  P.Property("ParentFont", &TfrxComponent::ParentFont, &TfrxComponent::SetParentFont).Default(true);
  P.Property("Shape", &TTestView::Shape, &TTestView::Shape).Default(tskRectangle);
  P.Property("Visible", &TfrxComponent::Visible, &TfrxComponent::SetVisible).Default(true);
}

namespace {
const bool kTestObjectsRegistered = [] {
  RegisterClasses({TTestPage::StaticClass(), TTestBand::StaticClass(), TTestView::StaticClass()});
  return true;
}();
}  // namespace

TTestView::TTestView(TComponent* AOwner)
    : TfrxReportComponent(AOwner), FFrame(std::make_unique<TfrxFrame>()), FMemo(std::make_unique<TStringList>()) {
  (void)kTestObjectsRegistered;
}

void TTestView::WriteDefinedProperties(TfrxPropDataWriter& Writer) {
  if (PictureData.empty()) return;
  Writer.WritePropName("Picture");
  Writer.WriteBinary(PictureData);
}

// The name has already been read, so exactly one ReadBinary remains, matching
// WriteDefinedProperties. For any other name nothing is consumed and false is returned.
bool TTestView::ReadDefinedProperty(const String& Name, TfrxPropDataReader& Reader) {
  if (Name != "Picture") return false;
  PictureData = Reader.ReadBinary();
  return true;
}
