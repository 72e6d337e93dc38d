/*
 * Registers the band classes, publishes the properties that a report file stores for them and
 * implements the band members that do more than read or write a field. A TRAVEL_PUBLISHED block
 * calls the templates of the anonymous namespace in the order in which the attributes are to stand
 * in the file; what all bands share is published once, on TfrxBand. One table, frxBandClasses,
 * serves both class registration and band numbering, so its order carries meaning. Child bands and
 * data sets are referenced, not owned: the setters ask for a free notification, and Notification
 * clears the pointer when the target goes.
 */
#include "report/model/frxBands.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"

TRAVEL_IMPLEMENT_CLASS(TfrxBand, TfrxReportComponent)
TRAVEL_IMPLEMENT_CLASS(TfrxDataBand, TfrxBand)
TRAVEL_IMPLEMENT_CLASS(TfrxHeader, TfrxBand)
TRAVEL_IMPLEMENT_CLASS(TfrxFooter, TfrxBand)
TRAVEL_IMPLEMENT_CLASS(TfrxMasterData, TfrxDataBand)
TRAVEL_IMPLEMENT_CLASS(TfrxDetailData, TfrxDataBand)
TRAVEL_IMPLEMENT_CLASS(TfrxSubdetailData, TfrxDataBand)
TRAVEL_IMPLEMENT_CLASS(TfrxDataBand4, TfrxDataBand)
TRAVEL_IMPLEMENT_CLASS(TfrxDataBand5, TfrxDataBand)
TRAVEL_IMPLEMENT_CLASS(TfrxDataBand6, TfrxDataBand)
TRAVEL_IMPLEMENT_CLASS(TfrxPageHeader, TfrxBand)
TRAVEL_IMPLEMENT_CLASS(TfrxPageFooter, TfrxBand)
TRAVEL_IMPLEMENT_CLASS(TfrxColumnHeader, TfrxBand)
TRAVEL_IMPLEMENT_CLASS(TfrxColumnFooter, TfrxBand)
TRAVEL_IMPLEMENT_CLASS(TfrxGroupHeader, TfrxBand)
TRAVEL_IMPLEMENT_CLASS(TfrxGroupFooter, TfrxBand)
TRAVEL_IMPLEMENT_CLASS(TfrxReportTitle, TfrxBand)
TRAVEL_IMPLEMENT_CLASS(TfrxReportSummary, TfrxBand)
TRAVEL_IMPLEMENT_CLASS(TfrxChild, TfrxBand)
TRAVEL_IMPLEMENT_CLASS(TfrxOverlay, TfrxBand)
TRAVEL_IMPLEMENT_CLASS(TfrxNullBand, TfrxBand)

namespace {

template <class C>
void PublishBandBase(TPublisher<C>& P) {
  // A band that takes its font from the parent does not store one; ParentFont, true by default,
  // tells the loader where the font comes from.
  P.Property("Font", &TfrxComponent::Font, &TfrxComponent::SetFont).Stored([](C& b) { return !b.ParentFont(); });
  P.Property("Height", &TfrxComponent::Height, &TfrxComponent::SetHeight);
  P.Property("Left", &TfrxComponent::Left, &TfrxComponent::SetLeft);
  P.Property("ParentFont", &TfrxComponent::ParentFont, &TfrxComponent::SetParentFont).Default(true);
  P.Property("Restrictions", &TfrxComponent::Restrictions, &TfrxComponent::SetRestrictions)
      .Default(TfrxRestrictions{});
  P.Property("Top", &TfrxComponent::Top, &TfrxComponent::SetTop);
  P.Property("Vertical", &TfrxBand::Vertical, &TfrxBand::SetVertical).Default(false);
  P.Property("Visible", &TfrxComponent::Visible, &TfrxComponent::SetVisible).Default(true);
  P.Property("Width", &TfrxComponent::Width, &TfrxComponent::SetWidth);
  // The three event properties hold the name of a script procedure as text. The explicit type is
  // what marks them as events rather than plain strings.
  P.Property("OnAfterCalcHeight", &TfrxBand::OnAfterCalcHeight, &TfrxBand::SetOnAfterCalcHeight).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnAfterPrint", &TfrxReportComponent::OnAfterPrint, &TfrxReportComponent::SetOnAfterPrint).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnBeforePrint", &TfrxReportComponent::OnBeforePrint, &TfrxReportComponent::SetOnBeforePrint).Type(TypeInfoTfrxNotifyEvent());
}

// The properties printable bands add, written in the order each kind lists them (that
// order is the order of the attributes in a report file).
template <class C>
void PublishBandExtra(TPublisher<C>& P, const char* Name) {
  // The copy into a String makes the comparisons below compare text, not addresses. A name without
  // a branch here publishes nothing and raises no error, so a new extra needs its branch before a
  // kind can list it.
  const String n = Name;
  if (n == "AllowSplit") P.Property("AllowSplit", &TfrxBand::AllowSplit, &TfrxBand::SetAllowSplit).Default(false);
  else if (n == "Child") P.Property("Child", &TfrxBand::Child, &TfrxBand::SetChild);
  else if (n == "KeepChild") P.Property("KeepChild", &TfrxBand::KeepChild, &TfrxBand::SetKeepChild).Default(false);
  else if (n == "OutlineText") P.Property("OutlineText", &TfrxBand::OutlineText, &TfrxBand::SetOutlineText);
  else if (n == "PrintChildIfInvisible")
    P.Property("PrintChildIfInvisible", &TfrxBand::PrintChildIfInvisible, &TfrxBand::SetPrintChildIfInvisible)
        .Default(false);
  else if (n == "StartNewPage")
    P.Property("StartNewPage", &TfrxBand::StartNewPage, &TfrxBand::SetStartNewPage).Default(false);
  else if (n == "Stretched") P.Property("Stretched", &TfrxBand::Stretched, &TfrxBand::SetStretched).Default(false);
}

// Publishes the named extras in list order. A kind may call it several times to place its own
// properties between two groups.
template <class C>
void PublishBandExtras(TPublisher<C>& P, std::initializer_list<const char*> Names) {
  for (const char* name : Names) PublishBandExtra(P, name);
}

// Shared extras and the data band's own properties alternate because registration order becomes
// attribute order. Gathering the extras into one call would reorder the attributes of saved
// reports.
template <class C>
void PublishDataBand(TPublisher<C>& P) {
  using D = TfrxDataBand;
  PublishBandExtras(P, {"AllowSplit", "Child"});
  P.Property("Columns", &D::Columns, &D::SetColumns).Default(0);
  P.Property("ColumnWidth", &D::ColumnWidth, &D::SetColumnWidth);
  P.Property("ColumnGap", &D::ColumnGap, &D::SetColumnGap);
  // The reference and the name are both published: the name is what is left to store when the data
  // set itself is not there.
  P.Property("DataSet", &D::DataSet, &D::SetDataSet);
  P.Property("DataSetName", &D::DataSetName, &D::SetDataSetName);
  P.Property("FooterAfterEach", &D::FooterAfterEach, &D::SetFooterAfterEach).Default(false);
  PublishBandExtras(P, {"KeepChild"});
  P.Property("KeepFooter", &D::KeepFooter, &D::SetKeepFooter).Default(false);
  P.Property("KeepHeader", &D::KeepHeader, &D::SetKeepHeader).Default(false);
  P.Property("KeepTogether", &D::KeepTogether, &D::SetKeepTogether).Default(false);
  PublishBandExtras(P, {"OutlineText", "PrintChildIfInvisible"});
  P.Property("PrintIfDetailEmpty", &D::PrintIfDetailEmpty, &D::SetPrintIfDetailEmpty).Default(false);
  // Loading goes through SetRowCount, so the built-in row counter receives its limit together with
  // the field.
  P.Property("RowCount", &D::RowCount, &D::SetRowCount);
  PublishBandExtras(P, {"StartNewPage", "Stretched"});
  P.Property("OnMasterDetail", &D::OnMasterDetail, &D::SetOnMasterDetail).Type(TypeInfoTfrxNotifyEvent());
}

// The dot-matrix page class lives with the dot-matrix objects; it is known here by name.
bool ParentIsDMPPage(const TfrxComponent* Band) {
  return Band->Parent() != nullptr && frxClassIs(Band->Parent(), "TfrxDMPPage");
}

// Runs while the program's static objects are initialised. TfrxNullBand is registered apart from
// the table, so it can be created by name but has no band number of its own.
const bool kBandsRegistered = [] {
  RegisterClasses(frxBandClasses());
  RegisterClasses({TfrxNullBand::StaticClass()});
  return true;
}();

}  // namespace

TRAVEL_PUBLISHED(TfrxBand) { PublishBandBase(P); }
TRAVEL_PUBLISHED(TfrxDataBand) { PublishDataBand(P); }
TRAVEL_PUBLISHED(TfrxHeader) {
  PublishBandExtras(P, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible"});
  P.Property("ReprintOnNewPage", &TfrxHeader::ReprintOnNewPage, &TfrxHeader::SetReprintOnNewPage).Default(false);
  PublishBandExtras(P, {"StartNewPage", "Stretched"});
}
TRAVEL_PUBLISHED(TfrxFooter) {
  PublishBandExtras(P, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "Stretched"});
}
TRAVEL_PUBLISHED(TfrxGroupFooter) {
  PublishBandExtras(P, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "Stretched"});
}
// A page header has the fields for AllowSplit, KeepChild and StartNewPage like any band, but they
// are not published for it and so do not reach the file.
TRAVEL_PUBLISHED(TfrxPageHeader) {
  PublishBandExtras(P, {"Child", "PrintChildIfInvisible"});
  P.Property("PrintOnFirstPage", &TfrxPageHeader::PrintOnFirstPage, &TfrxPageHeader::SetPrintOnFirstPage)
      .Default(true);
  PublishBandExtras(P, {"Stretched"});
}
TRAVEL_PUBLISHED(TfrxPageFooter) {
  P.Property("PrintOnFirstPage", &TfrxPageFooter::PrintOnFirstPage, &TfrxPageFooter::SetPrintOnFirstPage)
      .Default(true);
  P.Property("PrintOnLastPage", &TfrxPageFooter::PrintOnLastPage, &TfrxPageFooter::SetPrintOnLastPage)
      .Default(true);
}
// Kinds without a block here, such as TfrxColumnFooter and TfrxOverlay, add nothing to what their
// base class publishes.
TRAVEL_PUBLISHED(TfrxColumnHeader) {
  PublishBandExtras(P, {"Stretched"});
}
TRAVEL_PUBLISHED(TfrxGroupHeader) {
  using G = TfrxGroupHeader;
  PublishBandExtras(P, {"AllowSplit", "Child"});
  P.Property("Condition", &G::Condition, &G::SetCondition);
  PublishBandExtras(P, {"KeepChild"});
  P.Property("KeepTogether", &G::KeepTogether, &G::SetKeepTogether).Default(false);
  P.Property("ReprintOnNewPage", &G::ReprintOnNewPage, &G::SetReprintOnNewPage).Default(false);
  PublishBandExtras(P, {"OutlineText", "PrintChildIfInvisible", "StartNewPage", "Stretched"});
}
TRAVEL_PUBLISHED(TfrxReportTitle) {
  PublishBandExtras(P, {"Child", "KeepChild", "PrintChildIfInvisible", "StartNewPage", "Stretched"});
}
TRAVEL_PUBLISHED(TfrxReportSummary) {
  PublishBandExtras(P, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "StartNewPage", "Stretched"});
}
TRAVEL_PUBLISHED(TfrxChild) {
  PublishBandExtras(P, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "StartNewPage", "Stretched"});
}

// A class's position is its band number: TfrxReportTitle is 0, TfrxHeader 4, TfrxMasterData 6 and
// TfrxOverlay 17. Inserting a class in the middle shifts the numbers after it. The static local is
// built on the first call, so registration at start-up can use it whatever the order of
// initialisation.
const std::vector<TClass>& frxBandClasses() {
  static const std::vector<TClass> classes{
      TfrxReportTitle::StaticClass(),   TfrxReportSummary::StaticClass(), TfrxPageHeader::StaticClass(),
      TfrxPageFooter::StaticClass(),    TfrxHeader::StaticClass(),        TfrxFooter::StaticClass(),
      TfrxMasterData::StaticClass(),    TfrxDetailData::StaticClass(),    TfrxSubdetailData::StaticClass(),
      TfrxDataBand4::StaticClass(),     TfrxDataBand5::StaticClass(),     TfrxDataBand6::StaticClass(),
      TfrxGroupHeader::StaticClass(),   TfrxGroupFooter::StaticClass(),   TfrxChild::StaticClass(),
      TfrxColumnHeader::StaticClass(),  TfrxColumnFooter::StaticClass(),  TfrxOverlay::StaticClass()};
  return classes;
}

// ---------------- TfrxBand ----------------

TfrxBand::TfrxBand(TComponent* AOwner) : TfrxReportComponent(AOwner) { (void)kBandsRegistered; }

TfrxBand::~TfrxBand() = default;

void TfrxBand::Draw(TCanvas*, double, double, double, double) {}

String TfrxBand::GetDescription() { return frxResString("obBand"); }

// On a dot-matrix page a left of 25 becomes 28.8: 25 / 9.6 is about 2.6, rounded to 3 cells. The
// base setter still decides whether a restricted band may move at all.
void TfrxBand::SetLeft(double Value) {
  if (ParentIsDMPPage(this)) Value = static_cast<double>(Round(Value / 9.6)) * 9.6;
  TfrxReportComponent::SetLeft(Value);
}

// Rows are 17 units high here, so a top of 40 becomes 34 (2.35 rows, rounded to 2).
void TfrxBand::SetTop(double Value) {
  if (ParentIsDMPPage(this)) Value = static_cast<double>(Round(Value / 17)) * 17;
  TfrxReportComponent::SetTop(Value);
}

// Same row step as SetTop. A height below half a row, such as 8, rounds to 0.
void TfrxBand::SetHeight(double Value) {
  if (ParentIsDMPPage(this)) Value = static_cast<double>(Round(Value / 17)) * 17;
  TfrxReportComponent::SetHeight(Value);
}

// InheritsFrom lets a class derived from a listed one share its number. No listed class descends
// from another, so at most one entry matches. TfrxDataBand itself is not listed and yields 0, the
// same number as TfrxReportTitle.
int TfrxBand::BandNumber() const {
  const auto& classes = frxBandClasses();
  int result = 0;
  for (size_t i = 0; i < classes.size(); ++i)
    if (InheritsFrom(classes[i])) result = static_cast<int>(i);
  return result;
}

// Cuts the first occurrence of each part: "TfrxDataBand4" becomes "DataBand4" and then "Data4".
String TfrxBand::BandKindName() const {
  String name = ClassName();
  for (const char* part : {"Tfrx", "Band"}) {
    size_t at = name.find(part);
    if (at != String::npos) name.erase(at, std::strlen(part));
  }
  return name;
}

// The child is not owned. The free notification makes Notification run when it is deleted, which
// keeps FChild from dangling.
void TfrxBand::SetChild(TfrxChild* Value) {
  FChild = Value;
  if (Value != nullptr) FreeNotification(Value);
}

void TfrxBand::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxReportComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FChild) FChild = nullptr;
}

// ---------------- TfrxDataBand ----------------

TfrxDataBand::TfrxDataBand(TComponent* AOwner)
    : TfrxBand(AOwner), FVirtualDataSet(std::make_unique<TfrxUserDataSet>(nullptr)) {
  // With the range end at reCount the counter ends by number: a RowCount of 3 gives records 0, 1
  // and 2, and a RowCount of 0 is at its end from the start.
  FVirtualDataSet->SetRangeEnd(reCount);
}

TfrxDataBand::~TfrxDataBand() = default;

String TfrxDataBand::GetDescription() { return frxResString("obDataBand"); }

// With 2 columns of width 300 and gap 10, column 2 starts at 310; asking for column 3 wraps to
// column 1 at 0. FLeft is written directly, so neither the dot-matrix snapping nor a move
// restriction applies.
void TfrxDataBand::SetCurColumn(int Value) {
  if (Value > FColumns) Value = 1;
  FCurColumn = Value;
  if (FCurColumn == 1) FMaxY = 0;
  FLeft = (FCurColumn - 1) * (FColumnWidth + FColumnGap);
}

// The user name is kept beside the pointer so that the band still knows which data set it wants
// after that object is gone.
void TfrxDataBand::SetDataSet(TfrxDataSet* Value) {
  FDataSet = Value;
  FDataSetName = Value != nullptr ? Value->UserName() : String();
  if (Value != nullptr) FreeNotification(Value);
}

String TfrxDataBand::DataSetName() const { return FDataSet != nullptr ? FDataSet->UserName() : FDataSetName; }

// An empty name clears the reference; a name that is not found leaves the present one in place, as
// frxLookupDataSet decides.
void TfrxDataBand::SetDataSetName(const String& Value) {
  FDataSetName = Value;
  FDataSet = frxLookupDataSet(FDataSet, Value, Report());
  if (FDataSet != nullptr) FreeNotification(FDataSet);
}

void TfrxDataBand::SetRowCount(int Value) {
  FRowCount = Value;
  FVirtualDataSet->SetRangeEndCount(Value);
}

void TfrxDataBand::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxBand::Notification(AComponent, Operation);
  // FDataSetName is left alone, so DataSetName still answers with the stored name.
  if (Operation == opRemove && AComponent == FDataSet) FDataSet = nullptr;
}
