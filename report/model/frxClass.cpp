/*
 * Implements the report document: the component tree with its geometry, inherited fonts, names and
 * XML storage, the option groups, styles, data sets, the report itself and its cache of compiled
 * expressions. Loading and saving run through TfrxXMLSerializer and the property lists near the
 * top, so the order and defaults given there shape the report file. A run starts in PrepareReport,
 * which checks the data sets, takes a snapshot of the template, compiles and executes the script,
 * runs the engine and puts the template back. Calc first offers its text to DoGetValue as a plain
 * name and compiles it only when that fails. Parents free their children, while the report keeps a
 * name index that naming, reparenting and removal must all keep in step.
 */
#include "report/model/frxClass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "report/model/frxBands.h"
#include "platform/ui/ExtCtrls.h"
#include "report/model/frxClassRTTI.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxDrawText.h"
#include "report/model/frxEngine.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxPassword.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxPrinter.h"
#include "report/model/frxProgress.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/model/frxVariables.h"
#include "report/model/frxViews.h"
#include "report/model/frxXML.h"
#include "report/model/frxXMLSerializer.h"
#include "script/fs_iinterpreter.h"

TRAVEL_IMPLEMENT_CLASS(TfrxComponent, TComponent)
TRAVEL_IMPLEMENT_CLASS(TfrxReportComponent, TfrxComponent)
TRAVEL_IMPLEMENT_CLASS(TfrxDialogComponent, TfrxReportComponent)
TRAVEL_IMPLEMENT_CLASS(TfrxPage, TfrxComponent)
TRAVEL_IMPLEMENT_CLASS(TfrxFrame, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TfrxEngineOptions, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TfrxPrintOptions, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TfrxPreviewOptions, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TfrxReportOptions, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TfrxDataSetItem, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TfrxReportDataSets, TCollection)
TRAVEL_IMPLEMENT_CLASS(TfrxStyleItem, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TfrxStyles, TCollection)
TRAVEL_IMPLEMENT_CLASS(TfrxDataSet, TfrxDialogComponent)
TRAVEL_IMPLEMENT_CLASS(TfrxUserDataSet, TfrxDataSet)
TRAVEL_IMPLEMENT_CLASS(TfrxReport, TfrxComponent)

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxRestriction, "rfDontModify", "rfDontSize", "rfDontMove", "rfDontDelete")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TfrxRestrictions, TfrxRestriction)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxFrameStyle, "fsSolid", "fsDash", "fsDot", "fsDashDot", "fsDashDotDot", "fsDouble")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxFrameType, "ftLeft", "ftRight", "ftTop", "ftBottom")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TfrxFrameTypes, TfrxFrameType)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxPrintPages, "ppAll", "ppOdd", "ppEven")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxPreviewButton, "pbPrint", "pbLoad", "pbSave", "pbExport", "pbZoom", "pbFind",
                               "pbOutline", "pbPageSetup", "pbTools", "pbEdit", "pbNavigator")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TfrxPreviewButtons, TfrxPreviewButton)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxZoomMode, "zmDefault", "zmWholePage", "zmPageWidth", "zmManyPages")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxRangeBegin, "rbFirst", "rbCurrent")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxRangeEnd, "reLast", "reCurrent", "reCount")

PTypeInfo TypeInfoTfrxNotifyEvent() {
  // The kind is tkString because such an event holds the name of a script procedure, not a
  // callback. Callers share one static record.
  static const TTypeInfo info = NamedTypeInfo(tkString, "TfrxNotifyEvent");
  return &info;
}

TRAVEL_PUBLISHED(TfrxFrame) {
  P.Property("Color", &TfrxFrame::Color, &TfrxFrame::SetColor).Type(TypeInfoTColor());
  P.Property("DropShadow", &TfrxFrame::DropShadow, &TfrxFrame::SetDropShadow);
  P.Property("ShadowColor", &TfrxFrame::ShadowColor, &TfrxFrame::SetShadowColor).Type(TypeInfoTColor());
  // The double-valued widths use a Stored test instead of Default: the shadow width is written
  // only when frxFloatDiffers tells it apart from 4, and the frame width below when it differs
  // from 1.
  P.Property("ShadowWidth", &TfrxFrame::ShadowWidth, &TfrxFrame::SetShadowWidth)
      .Stored([](TfrxFrame& f) { return frxFloatDiffers(f.ShadowWidth(), 4); });
  P.Property("Style", &TfrxFrame::Style, &TfrxFrame::SetStyle);
  P.Property("Typ", &TfrxFrame::Typ, &TfrxFrame::SetTyp).Default(TfrxFrameTypes{});
  P.Property("Width", &TfrxFrame::Width, &TfrxFrame::SetWidth)
      .Stored([](TfrxFrame& f) { return frxFloatDiffers(f.Width(), 1); });
}

TRAVEL_PUBLISHED(TfrxEngineOptions) {
  using O = TfrxEngineOptions;
  // In the option classes a public field is passed as both getter and setter, so reading a file
  // writes it directly with no side effects.
  P.Property("ConvertNulls", &O::ConvertNulls, &O::ConvertNulls).Default(true);
  P.Property("DoublePass", &O::DoublePass, &O::DoublePass).Default(false);
  P.Property("MaxMemSize", &O::MaxMemSize, &O::MaxMemSize).Default(10);
  P.Property("PrintIfEmpty", &O::PrintIfEmpty, &O::PrintIfEmpty).Default(true);
  P.Property("SilentMode", &O::SilentMode, &O::SilentMode).Default(false);
  P.Property("TempDir", &O::TempDir, &O::TempDir);
  P.Property("UseFileCache", &O::UseFileCache, &O::UseFileCache).Default(false);
}

TRAVEL_PUBLISHED(TfrxPrintOptions) {
  using O = TfrxPrintOptions;
  P.Property("Copies", &O::Copies, &O::Copies).Default(1);
  P.Property("Collate", &O::Collate, &O::Collate).Default(true);
  P.Property("PageNumbers", &O::PageNumbers, &O::PageNumbers);
  P.Property("Printer", &O::Printer, &O::Printer);
  P.Property("PrintPages", &O::PrintPages, &O::PrintPages).Default(ppAll);
  P.Property("ShowDialog", &O::ShowDialog, &O::ShowDialog).Default(true);
}

TRAVEL_PUBLISHED(TfrxPreviewOptions) {
  using O = TfrxPreviewOptions;
  P.Property("AllowEdit", &O::AllowEdit, &O::AllowEdit).Default(true);
  P.Property("Buttons", &O::Buttons, &O::Buttons);
  P.Property("DoubleBuffered", &O::DoubleBuffered, &O::DoubleBuffered).Default(true);
  P.Property("Maximized", &O::Maximized, &O::Maximized).Default(true);
  P.Property("MDIChild", &O::MDIChild, &O::MDIChild).Default(false);
  P.Property("Modal", &O::Modal, &O::Modal).Default(true);
  P.Property("OutlineVisible", &O::OutlineVisible, &O::OutlineVisible).Default(false);
  P.Property("OutlineWidth", &O::OutlineWidth, &O::OutlineWidth).Default(120);
  P.Property("ShowCaptions", &O::ShowCaptions, &O::ShowCaptions).Default(false);
  P.Property("Zoom", &O::Zoom, &O::Zoom);
  P.Property("ZoomMode", &O::ZoomMode, &O::ZoomMode).Default(zmDefault);
}

TRAVEL_PUBLISHED(TfrxReportOptions) {
  using O = TfrxReportOptions;
  P.Property("Author", &O::Author, &O::Author);
  P.Property("Compressed", &O::Compressed, &O::Compressed).Default(false);
  P.Property("CreateDate", &O::CreateDate, &O::CreateDate).Type(TypeInfoTDateTime());
  P.Property("Description", &O::Description, &O::SetDescription);
  P.Property("InitString", &O::InitString, &O::InitString);
  P.Property("Name", &O::Name, &O::Name);
  P.Property("LastChange", &O::LastChange, &O::LastChange).Type(TypeInfoTDateTime());
  // What reaches the file is the shifted text: SaveToStream replaces this field for the time of
  // the write, and LoadFromStream shifts it back.
  P.Property("Password", &O::Password, &O::Password);
  P.Property("Picture", &O::Picture, &O::SetPicture);
  P.Property("VersionBuild", &O::VersionBuild, &O::VersionBuild);
  P.Property("VersionMajor", &O::VersionMajor, &O::VersionMajor);
  P.Property("VersionMinor", &O::VersionMinor, &O::VersionMinor);
  P.Property("VersionRelease", &O::VersionRelease, &O::VersionRelease);
}

TRAVEL_PUBLISHED(TfrxDataSetItem) {
  P.Property("DataSet", &TfrxDataSetItem::DataSet, &TfrxDataSetItem::SetDataSet);
  P.Property("DataSetName", &TfrxDataSetItem::DataSetName, &TfrxDataSetItem::SetDataSetName);
}

TRAVEL_PUBLISHED(TfrxStyleItem) {
  P.Property("Name", &TfrxStyleItem::Name, &TfrxStyleItem::SetName);
  P.Property("Color", &TfrxStyleItem::Color, &TfrxStyleItem::SetColor).Type(TypeInfoTColor());
  P.Property("Font", &TfrxStyleItem::Font, &TfrxStyleItem::SetFont);
  P.Property("Frame", &TfrxStyleItem::Frame, &TfrxStyleItem::SetFrame);
}

namespace {
// The host events by their type names (scripts pick their handler adapters by them).
PTypeInfo frxEventType(const char* Name) {
  // One record is made per name at its first request and kept for the life of the program, so
  // TfrxProgressEvent, requested three times below, is the same pointer each time.
  static std::map<String, std::unique_ptr<TTypeInfo>> types;
  auto& info = types[Name];
  if (!info) info = std::make_unique<TTypeInfo>(NamedTypeInfo(tkMethod, Name));
  return info.get();
}
}  // namespace

TRAVEL_PUBLISHED(TfrxPage) {
  P.Property("Font", &TfrxComponent::Font, &TfrxComponent::SetFont);
  P.Property("Visible", &TfrxComponent::Visible, &TfrxComponent::SetVisible).Default(true);
}

TRAVEL_PUBLISHED(TfrxDataSet) {
  P.Property("Enabled", &TfrxDataSet::Enabled, &TfrxDataSet::SetEnabled).Default(true);
  P.Property("RangeBegin", &TfrxDataSet::RangeBegin, &TfrxDataSet::SetRangeBegin).Default(rbFirst);
  P.Property("RangeEnd", &TfrxDataSet::RangeEnd, &TfrxDataSet::SetRangeEnd).Default(reLast);
  P.Property("RangeEndCount", &TfrxDataSet::RangeEndCount, &TfrxDataSet::SetRangeEndCount).Default(0);
  P.Property("UserName", &TfrxDataSet::UserName, &TfrxDataSet::SetUserName);
  using D = TfrxDataSet;
  P.Property("OnCheckEOF", &D::OnCheckEOF, &D::OnCheckEOF).Type(frxEventType("TfrxCheckEOFEvent"));
  P.Property("OnFirst", &D::OnFirst, &D::OnFirst);
  P.Property("OnNext", &D::OnNext, &D::OnNext);
  P.Property("OnPrior", &D::OnPrior, &D::OnPrior);
}

TRAVEL_PUBLISHED(TfrxUserDataSet) {
  P.Property("Fields", &TfrxUserDataSet::Fields, &TfrxUserDataSet::SetFields);
  P.Property("OnGetValue", &TfrxUserDataSet::OnGetValue, &TfrxUserDataSet::OnGetValue)
      .Type(frxEventType("TfrxGetValueEvent"));
}

TRAVEL_PUBLISHED(TfrxReport) {
  P.Property("DataSet", &TfrxReport::DataSet, &TfrxReport::SetDataSet);
  P.Property("DataSetName", &TfrxReport::DataSetName, &TfrxReport::SetDataSetName);
  P.Property("DotMatrixReport", &TfrxReport::DotMatrixReport, &TfrxReport::SetDotMatrixReport);
  P.Property("EngineOptions", &TfrxReport::EngineOptions, &TfrxReport::SetEngineOptions);
  P.Property("IniFile", &TfrxReport::IniFile, &TfrxReport::SetIniFile);
  P.Property("OldStyleProgress", &TfrxReport::OldStyleProgress, &TfrxReport::SetOldStyleProgress).Default(false);
  // An embedded preview belongs to the host's window, not to the report file.
  P.Property("Preview", &TfrxReport::Preview, &TfrxReport::SetPreview).Stored(false);
  P.Property("PreviewOptions", &TfrxReport::PreviewOptions, &TfrxReport::SetPreviewOptions);
  P.Property("PrintOptions", &TfrxReport::PrintOptions, &TfrxReport::SetPrintOptions);
  P.Property("ReportOptions", &TfrxReport::ReportOptions, &TfrxReport::SetReportOptions);
  P.Property("ScriptLanguage", &TfrxReport::ScriptLanguage, &TfrxReport::SetScriptLanguage);
  P.Property("ScriptText", &TfrxReport::ScriptText, &TfrxReport::SetScriptText);
  P.Property("ShowProgress", &TfrxReport::ShowProgress, &TfrxReport::SetShowProgress).Default(true);
  using R = TfrxReport;
  // Both print events use the type TfrxBeforePrintEvent, as both handlers are called with just the
  // object being printed.
  P.Property("OnAfterPrint", &R::OnAfterPrint, &R::OnAfterPrint).Type(frxEventType("TfrxBeforePrintEvent"));
  P.Property("OnBeforePrint", &R::OnBeforePrint, &R::OnBeforePrint).Type(frxEventType("TfrxBeforePrintEvent"));
  P.Property("OnBeginDoc", &R::OnBeginDoc, &R::OnBeginDoc);
  P.Property("OnClickObject", &R::OnClickObject, &R::OnClickObject).Type(frxEventType("TfrxClickObjectEvent"));
  P.Property("OnGetValue", &R::OnGetValue, &R::OnGetValue).Type(frxEventType("TfrxGetValueEvent"));
  P.Property("OnManualBuild", &R::OnManualBuild, &R::OnManualBuild).Type(frxEventType("TfrxManualBuildEvent"));
  P.Property("OnMouseOverObject", &R::OnMouseOverObject, &R::OnMouseOverObject)
      .Type(frxEventType("TfrxMouseOverObjectEvent"));
  P.Property("OnPrintReport", &R::OnPrintReport, &R::OnPrintReport);
  P.Property("OnProgressStart", &R::OnProgressStart, &R::OnProgressStart).Type(frxEventType("TfrxProgressEvent"));
  P.Property("OnProgress", &R::OnProgress, &R::OnProgress).Type(frxEventType("TfrxProgressEvent"));
  P.Property("OnProgressStop", &R::OnProgressStop, &R::OnProgressStop).Type(frxEventType("TfrxProgressEvent"));
  // Unlike the host callbacks around them, these two hold names of script procedures, hence the
  // setters and the text-based event type.
  P.Property("OnStartReport", &R::OnStartReport, &R::SetOnStartReport).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnStopReport", &R::OnStopReport, &R::SetOnStopReport).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnUserFunction", &R::OnUserFunction, &R::OnUserFunction).Type(frxEventType("TfrxUserFunctionEvent"));
}

namespace {

// The classes a report file names; other units register theirs.
const bool kClassesRegistered = [] {
  RegisterClasses({TfrxReport::StaticClass(), TfrxFrame::StaticClass(), TfrxStyleItem::StaticClass(),
                   TfrxUserDataSet::StaticClass()});
  return true;
}();

// Separates owner from parent: an object created "in" a band is owned by the band's report, and
// the band becomes its parent in the constructor. If the given component is in no report, the
// result is null and the new object has no owner. Components from outside the report library are
// passed through as owners.
TComponent* ComponentOwnerFor(TComponent* AOwner) {
  if (auto* c = dynamic_cast<TfrxComponent*>(AOwner)) return c->Report();
  return AOwner;
}

void SetUpFont(TFont* Font) {
  Font->SetName("Arial");
  // The resolution is set before the size because the size is given in points and needs the
  // resolution to become a height.
  Font->SetPixelsPerInch(96);
  Font->SetSize(10);
  Font->SetColor(0);
  Font->SetCharset(1);
}

}  // namespace

// ---------------- TfrxComponent ----------------

TfrxComponent::TfrxComponent(TComponent* AOwner)
    : TComponent(ComponentOwnerFor(AOwner)), FFont(std::make_unique<TFont>()) {
  (void)kClassesRegistered;
  // The font is set up before its change handler is attached; otherwise NotifyFontChange would run
  // on an object still under construction.
  SetUpFont(FFont.get());
  FFont->SetOnChange([this](TObject*) { NotifyFontChange(); });
  // Must come before SetParent, which reads the flag and copies the parent's font when it is set.
  FParentFont = true;
  if (auto* parent = dynamic_cast<TfrxComponent*>(AOwner)) SetParent(parent);
}

TfrxComponent::~TfrxComponent() {
  // Detaching comes first, while the children are still attached, so that the whole subtree leaves
  // the report's name index. Clear then frees the children, and the font handler is removed last
  // so that no change can call back into a dying object.
  SetParent(nullptr);
  TfrxComponent::Clear();
  FFont->SetOnChange(nullptr);
}

TfrxComponent* TfrxComponent::CreateForDesign(TClass Class, TComponent* AOwner) {
  // The design flag must be on before the object reads or sets anything.
  auto* obj = CreateAs<TfrxComponent>(Class, AOwner);
  if (obj != nullptr) obj->FDesigning = true;
  return obj;
}

// The flag is written to the fields of the whole subtree; AllObjects leaves out the object itself,
// hence the separate first line.
void TfrxComponent::SetDesigning(bool Value) {
  FDesigning = Value;
  for (TfrxComponent* c : AllObjects()) c->FDesigning = Value;
}

// Copies by way of XML. Defaults are written too, so a property that the target changed returns to
// the source's default value. The source's children are not copied, but loading clears the target,
// so its own children are lost; its name survives. A source that is no TfrxComponent is ignored.
void TfrxComponent::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxComponent*>(Source);
  if (src == nullptr) return;
  TStringStream stream;
  src->SaveToStream(&stream, false, true);
  stream.SetPosition(0);
  LoadFromStream(&stream);
}

// Like Assign, but with the source's children, which replace the children held here.
void TfrxComponent::CopyTreeFrom(TfrxComponent* Source) {
  TStringStream stream;
  Source->SaveToStream(&stream, true, true);
  stream.SetPosition(0);
  LoadFromStream(&stream);
}

std::vector<TfrxComponent*> TfrxComponent::AllObjects() const {
  // Parents come before their children and siblings keep their order: a page with band A holding
  // M, followed by band B, gives A, M, B. The starting object is not included. Saving and
  // restoring the template rely on this order.
  std::vector<TfrxComponent*> result;
  // Iterative pre-order walk: deep trees cannot exhaust the stack.
  std::vector<std::pair<const TfrxComponent*, size_t>> stack{{this, 0}};
  while (!stack.empty()) {
    auto& [node, index] = stack.back();
    if (index >= node->FObjects.size()) {
      stack.pop_back();
      continue;
    }
    // The index is advanced before the push below, since growing the vector may invalidate the
    // references node and index.
    TfrxComponent* child = node->FObjects[index++];
    result.push_back(child);
    stack.emplace_back(child, 0);
  }
  return result;
}

namespace {
// The list is made once and refilled on each call, so a script that kept the pointer sees the new
// contents. It refers to the objects without owning them.
TList* FillList(std::unique_ptr<TList>& List, const std::vector<TfrxComponent*>& Objects) {
  if (!List) List = std::make_unique<TList>();
  List->Clear();
  for (TfrxComponent* c : Objects) List->Add(c);
  return List.get();
}
}  // namespace

TList* TfrxComponent::ScriptObjects() { return FillList(FScriptObjects, FObjects); }

TList* TfrxComponent::ScriptAllObjects() { return FillList(FScriptAllObjects, AllObjects()); }

void TfrxComponent::SetParent(TfrxComponent* AParent) {
  // Setting the same parent again skips the move but still reapplies the inherited font at the
  // end. On a real change the subtree leaves the old report's index before FParent changes and
  // enters the new one afterwards, because each step needs the matching tree.
  if (FParent != AParent) {
    // The report's own objects are in its name index already; others are added to it
    // while they are part of its tree.
    if (TfrxReport* report = FParent != nullptr ? FParent->Report() : nullptr;
        report != nullptr && (Owner() != report || report->HasLoose()))
      TrackLoose(this, report, false);
    // The search runs from the back, which is quick when the newest objects are removed first.
    // std::next(it).base() turns the reverse iterator into the forward one for the same element.
    if (FParent != nullptr) {
      auto& list = FParent->FObjects;
      auto it = std::find(list.rbegin(), list.rend(), this);
      if (it != list.rend()) list.erase(std::next(it).base());
    }
    if (AParent != nullptr) AParent->FObjects.push_back(this);
    FParent = AParent;
    if (TfrxReport* report = AParent != nullptr ? AParent->Report() : nullptr;
        report != nullptr && (Owner() != report || report->HasLoose()))
      TrackLoose(this, report, true);
  }
  FParent = AParent;
  // An object that inherits its font takes over the new parent's font at once; for the others this
  // only sets the flag to the value it has.
  if (AParent != nullptr) SetParentFont(FParentFont);
}

TComponent* TfrxComponent::GetParentComponent() const { return FParent; }

// While designing, a restricted object ignores the call silently. At run time the restrictions do
// not count, so the engine can move and resize what the designer may not.
void TfrxComponent::SetLeft(double Value) {
  if (!FDesigning || !FRestrictions.Contains(rfDontMove)) FLeft = Value;
}

void TfrxComponent::SetTop(double Value) {
  if (!FDesigning || !FRestrictions.Contains(rfDontMove)) FTop = Value;
}

void TfrxComponent::SetWidth(double Value) {
  if (!FDesigning || !FRestrictions.Contains(rfDontSize)) FWidth = Value;
}

void TfrxComponent::SetHeight(double Value) {
  if (!FDesigning || !FRestrictions.Contains(rfDontSize)) FHeight = Value;
}

// Goes through the virtual setters, so restrictions and the snapping of bands apply to each value
// separately.
void TfrxComponent::SetBounds(double ALeft, double ATop, double AWidth, double AHeight) {
  SetLeft(ALeft);
  SetTop(ATop);
  SetWidth(AWidth);
  SetHeight(AHeight);
}

// Adds the lefts of the ancestors: a memo at 10 in a band at 20 on a page at 0 gives 30. The walk
// stops before a dialog page, so controls get coordinates relative to the form and not to the
// screen.
double TfrxComponent::AbsLeft() const {
  double result = FLeft;
  for (const TfrxComponent* p = FParent; p != nullptr && !frxClassIs(p, "TfrxDialogPage"); p = p->FParent)
    result += p->FLeft;
  return result;
}

double TfrxComponent::AbsTop() const {
  double result = FTop;
  for (const TfrxComponent* p = FParent; p != nullptr && !frxClassIs(p, "TfrxDialogPage"); p = p->FParent)
    result += p->FTop;
  return result;
}

// Copies the font's contents, not the pointer, and ends inheritance.
void TfrxComponent::SetFont(TFont* Value) {
  FFont->Assign(Value);
  FParentFont = false;
}

// SetFont clears the flag, so the flag has to be written last. Without a parent the wish is only
// recorded; SetParent copies the font later.
void TfrxComponent::SetParentFont(bool Value) {
  if (Value && FParent != nullptr) SetFont(FParent->Font());
  FParentFont = Value;
}

void TfrxComponent::SetVisible(bool Value) { FVisible = Value; }

// A direct change of the font ends its inheritance. Children that inherit copy the new font, which
// fires their own handler, so the change travels down the tree and stops at objects with fonts of
// their own. SetParentFont(true) restores the flag that the child's handler has just cleared.
void TfrxComponent::NotifyFontChange() {
  FParentFont = false;
  for (TfrxComponent* child : FObjects)
    if (child->ParentFont()) child->SetParentFont(true);
}

void TfrxComponent::SetName(const String& NewName) {
  // The check covers the whole report through the index, ignores case and runs before anything
  // changes. Empty names are not checked, as many objects may be unnamed.
  if (!NewName.empty()) {
    if (TfrxReport* report = Report()) {
      TComponent* other = report->FindOwnedName(NewName);
      if (other != nullptr && other != this) throw EComponentError(frxResString("prDupl"));
    }
  }
  TComponent::SetName(NewName);
}

void TfrxComponent::ChangeName(const String& NewName) {
  // The old name is read before the base class replaces it, because the index entry is removed by
  // that name. No duplicate check happens here: loading, saving and template restoring use this
  // method to blank a name and bring it back.
  String old = Name();
  TComponent::ChangeName(NewName);
  if (auto* report = dynamic_cast<TfrxReport*>(Owner())) {
    report->NameChanged(this, old, NewName);
  } else if (FParent != nullptr) {
    // An object in a report's tree that the report does not own keeps its name there too.
    if (TfrxReport* tree = FParent->Report(); tree != nullptr && tree->IsLoose(this))
      tree->NameChanged(this, old, NewName);
  }
}

// Objects of the subtree that the report does not own enter (or leave) its name index.
void TfrxComponent::TrackLoose(TfrxComponent* Root, TfrxReport* Report, bool Enter) {
  auto track = [Report, Enter](TfrxComponent* c) {
    // Objects the report owns are skipped: ChangeName keeps the index current for them wherever
    // they stand in the tree.
    if (c == Report || c->Owner() == Report) return;
    if (Enter) Report->LooseEntered(c);
    else Report->LooseLeft(c);
  };
  track(Root);
  for (TfrxComponent* c : Root->AllObjects()) track(c);
}

void TfrxComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSourceLink) FSourceLink = nullptr;
}

// "TfrxMemoView" gives "Memo"; a dialog control loses "Control" instead of "View". An explicitly
// set base name is returned unchanged.
String TfrxComponent::BaseName() const {
  if (!FBaseName.empty()) return FBaseName;
  String name = ClassName();
  auto cut = [&name](const char* Part) {
    if (*Part == 0) return;
    size_t at = name.find(Part);
    if (at != String::npos) name.erase(at, std::strlen(Part));
  };
  cut("Tfrx");
  cut(frxClassIs(this, "TfrxDialogControl") ? "Control" : "View");
  return name;
}

void TfrxComponent::CreateUniqueName() {
  TStringList names;
  // The sorted list makes each IndexOf below a binary search; names go in upper case so that the
  // comparison ignores case.
  names.SetSorted(true);
  std::vector<TfrxComponent*> objects;
  if (TfrxReport* report = Report()) objects = report->AllObjects();
  else if (FParent != nullptr) objects = FParent->AllObjects();
  // The object's own name is taken too: an object asked again moves on to a new number.
  for (TfrxComponent* c : objects)
    if (!c->Name().empty()) names.Add(UpperCase(c->Name()));
  const String base = BaseName();
  // Takes the lowest free number: with Memo1 and Memo3 present, a new memo becomes Memo2. The set
  // of taken names is finite, so the loop ends.
  for (int i = 1;; ++i) {
    String candidate = base + IntToStr(i);
    if (names.IndexOf(UpperCase(candidate)) < 0) {
      SetName(candidate);
      return;
    }
  }
}

// Searches below this object in tree order, ignoring case. An empty name returns null at once
// instead of the first unnamed object.
TfrxComponent* TfrxComponent::FindObject(const String& AName) const {
  if (AName.empty()) return nullptr;
  for (TfrxComponent* c : AllObjects())
    if (SameText(c->Name(), AName)) return c;
  return nullptr;
}

TfrxPage* TfrxComponent::Page() const {
  for (const TfrxComponent* c = this; c != nullptr; c = c->FParent)
    if (auto* page = dynamic_cast<const TfrxPage*>(c)) return const_cast<TfrxPage*>(page);
  return nullptr;
}

// Climbs the parents, starting with the object itself. Ownership plays no part: an object owned by
// a report but not placed in its tree gets null.
TfrxReport* TfrxComponent::Report() const {
  for (const TfrxComponent* c = this; c != nullptr; c = c->FParent)
    if (auto* report = dynamic_cast<const TfrxReport*>(c)) return const_cast<TfrxReport*>(report);
  return nullptr;
}

// Applies the Align setting of the views among the direct children. They are handled from left to
// right, so an object that leans on its left neighbour sees that neighbour where it has already
// been placed.
void TfrxComponent::ApplyChildAlign() {
  struct TEntry {
    String Key;
    TfrxComponent* Obj;
  };
  std::vector<TEntry> list;
  for (TfrxComponent* c : FObjects) {
    if (frxClassIs(c, "TfrxBand")) continue;
    // The key lets a text comparison follow the numbers for positive lefts: 5.00 and 50.00 are
    // both padded to nine characters, so 5 sorts first. The leading digit puts objects at or left
    // of zero before all others.
    String key = c->FLeft > 0 ? "1" + Format("%9.2f", {c->FLeft}) : "0" + Format("%9.2f", {std::fabs(c->FLeft)});
    list.push_back({key, c});
  }
  // A stable sort keeps objects with equal lefts in child order, so repeated calls give the same
  // neighbours.
  std::stable_sort(list.begin(), list.end(),
                   [](const TEntry& a, const TEntry& b) { return CompareText(a.Key, b.Key) < 0; });
  // Tests the vertical extents only. Touching edges do not count: an object from 0 to 20 and one
  // from 20 to 40 are not neighbours.
  auto overlaps = [](TfrxComponent* a, TfrxComponent* b) {
    return !(a->AbsTop() >= b->AbsTop() + b->Height() || b->AbsTop() >= a->AbsTop() + a->Height());
  };
  for (size_t i = 0; i < list.size(); ++i) {
    TfrxComponent* c = list[i].Obj;
    // Objects without an Align property are not moved, but they stay in the list and can serve as
    // neighbours of others.
    if (!frxClassIs(c, "TfrxView")) continue;
    PPropInfo alignInfo = GetPropInfo(c, "Align");
    if (alignInfo == nullptr) continue;
    const Int64 align = GetOrdProp(c, alignInfo);  // baNone, baLeft, baRight, baCenter, baWidth, baBottom
    // Centred: an object 200 wide in a parent 700 wide is placed at 250.
    if (align == 3) {
      c->SetLeft((FWidth - c->Width()) / 2);
    } else if (align == 5) {
      c->SetTop(FHeight - c->Height());
    } else if (align == 1 || align == 2 || align == 4) {
      TfrxComponent* leftN = nullptr;
      // Walks back from the object's own place, so the first hit is the nearest preceding object
      // that shares its rows and starts further left.
      for (size_t j = i; j-- > 0;) {
        TfrxComponent* o = list[j].Obj;
        if (!overlaps(c, o) || o->AbsLeft() >= c->AbsLeft()) continue;
        leftN = o;
        break;
      }
      // Without a left neighbour the object goes to the parent's left edge.
      if (align == 1 || align == 4) c->SetLeft(leftN != nullptr ? leftN->Left() + leftN->Width() : 0);
      TfrxComponent* rightN = nullptr;
      // A right neighbour has to reach beyond this object's right edge; one that ends earlier is
      // passed over.
      for (size_t j = i + 1; j < list.size(); ++j) {
        TfrxComponent* o = list[j].Obj;
        if (overlaps(c, o) && o->AbsLeft() + o->Width() > c->AbsLeft() + c->Width()) {
          rightN = o;
          break;
        }
      }
      const double rightEdge = rightN != nullptr ? rightN->Left() : FWidth;
      if (align == 2) c->SetLeft(rightEdge - c->Width());
      // The left has been set above, so the width is what remains up to the right edge. With a
      // left neighbour ending at 100 and a right one starting at 400, the object gets left 100 and
      // width 300.
      if (align == 4) c->SetWidth(rightEdge - c->Left());
    }
  }
}

void TfrxComponent::Clear() {
  std::vector<TfrxComponent*> children;
  // The list is emptied before any child is deleted, so nothing called during a deletion can find
  // a half-destroyed sibling in it.
  children.swap(FObjects);
  // Last first: the owner's list then shrinks from its end.
  TfrxReport* report = Report();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    // The subtree leaves the name index while its objects are alive. With its parent pointer
    // cleared next, the child's destructor has nothing left to detach from.
    if (report != nullptr && report->HasLoose()) TrackLoose(*it, report, false);
    (*it)->FParent = nullptr;
    delete *it;
  }
}

void TfrxComponent::LoadFromStream(TStream* Stream) {
  TfrxXMLDocument doc;
  doc.LoadFromStream(Stream);
  LoadFromXMLItem(doc.Root());
}

void TfrxComponent::LoadFromXMLItem(TfrxXMLItem* Item) {
  // The object keeps its own name whatever the document says. It is nameless while reading, so a
  // name that the document brings in cannot clash with it.
  const String saved = Name();
  Clear();
  TfrxXMLSerializer serializer(nullptr);
  TfrxReport* report = Report();
  // The serializer is a local variable: the report may point to it only during the read, and
  // finish resets that pointer on success and failure alike.
  if (report != nullptr) {
    serializer.SetOwner(report);
    report->SetXMLSerializer(&serializer);
  }
  auto finish = [&] {
    if (report != nullptr) {
      // Problems met while reading are passed to the report's error list instead of ending the
      // load.
      for (int i = 0; i < serializer.Errors()->Count(); ++i) report->Errors()->Add(serializer.Errors()->Strings(i));
      report->SetXMLSerializer(nullptr);
    }
    ChangeName(saved);
  };
  ChangeName(String());
  try {
    serializer.ReadRootComponent(this, Item);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TfrxComponent::SaveToStream(TStream* Stream, bool SaveChildren, bool SaveDefaultValues) {
  // The name is blanked during the write so that the stream does not carry the name of the root,
  // and it returns on both paths. The stream can then be loaded into another object without
  // renaming it.
  const String saved = Name();
  ChangeName(String());
  try {
    TfrxXMLSerializer serializer(Stream);
    if (TfrxReport* report = Report()) serializer.SetOwner(report);
    serializer.SetStoreDefaults(SaveDefaultValues);
    serializer.WriteRootComponent(this, SaveChildren);
  } catch (...) {
    ChangeName(saved);
    throw;
  }
  ChangeName(saved);
}

// Builds the attributes that tell a printed object from its template, each with a leading space. A
// view at the template's left but 35 high instead of 20 yields just h="35" when nothing else
// differs.
String TfrxComponent::Diff(TfrxComponent* Template) {
  String s;
  auto num = [&s](const char* Name, double Value) { s += String(" ") + Name + "=\"" + FloatToStr(Value) + "\""; };
  const bool isView = frxClassIs(this, "TfrxView");
  bool alignNone = true;
  if (isView)
    if (PPropInfo a = GetPropInfo(this, "Align")) alignNone = GetOrdProp(this, a) == 0;
  // An aligned view leaves out its left and an auto-width memo its width, even when they differ. A
  // band's top, on the other hand, is written even when it equals the template's.
  if ((!isView || alignNone) && frxFloatDiffers(FLeft, Template->FLeft)) num("l", FLeft);
  if (frxClassIs(this, "TfrxBand") || frxFloatDiffers(FTop, Template->FTop)) num("t", FTop);
  bool autoWidth = false;
  if (frxClassIs(this, "TfrxCustomMemoView"))
    if (PPropInfo a = GetPropInfo(this, "AutoWidth")) autoWidth = GetOrdProp(this, a) != 0;
  if (!autoWidth && frxFloatDiffers(FWidth, Template->FWidth)) num("w", FWidth);
  if (frxFloatDiffers(FHeight, Template->FHeight)) num("h", FHeight);
  if (FVisible != Template->FVisible) s += String(" Visible=\"") + (FVisible ? "1" : "0") + "\"";
  // Font attributes are compared one by one, and only for an object with a font of its own.
  if (!FParentFont) {
    TFont* f = FFont.get();
    TFont* t = Template->Font();
    if (f->Name() != t->Name()) s += " Font.Name=\"" + EscapeXMLText(f->Name()) + "\"";
    if (f->Size() != t->Size()) s += " Font.Size=\"" + IntToStr(f->Size()) + "\"";
    if (f->Color() != t->Color()) s += " Font.Color=\"" + IntToStr(f->Color()) + "\"";
    if (f->Style() != t->Style()) s += " Font.Style=\"" + IntToStr(static_cast<Int64>(f->Style().ToInt())) + "\"";
    if (f->Charset() != t->Charset()) s += " Font.Charset=\"" + IntToStr(f->Charset()) + "\"";
  }
  if (FParentFont != Template->FParentFont) s += String(" ParentFont=\"") + (FParentFont ? "1" : "0") + "\"";
  if (Tag() != Template->Tag()) s += " Tag=\"" + IntToStr(Tag()) + "\"";
  return s;
}

// Unlike Diff alone, this starts with the full stored properties. The serializer's leading space
// is cut so that the text begins with a name; the differences follow when a template is given.
String TfrxComponent::AllDiff(TfrxComponent* Template) {
  TfrxXMLSerializer serializer(nullptr);
  if (TfrxReport* report = Report()) serializer.SetOwner(report);
  String s = serializer.PropsToXML(this);
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  if (Template != nullptr) s += " " + Diff(Template);
  return s;
}

String TfrxComponent::GetDescription() { return ClassName(); }

void TfrxComponent::WriteDefinedProperties(TfrxPropDataWriter& Writer) { (void)Writer; }

bool TfrxComponent::ReadDefinedProperty(const String& Name, TfrxPropDataReader& Reader) {
  (void)Name;
  (void)Reader;
  // False means that the name was not recognised; overrides return true for the names they have
  // read.
  return false;
}

// ---------------- printable and dialog bases ----------------

void TfrxReportComponent::BeforePrint() {
  // Keeps the geometry from before printing so that AfterPrint can undo what scripts and
  // stretching did. There is one saved set per object, so the two calls must pair up and cannot be
  // nested.
  FSavedLeft = FLeft;
  FSavedTop = FTop;
  FSavedWidth = FWidth;
  FSavedHeight = FHeight;
}

// Restores through the setters. PrepareScript has turned the design flag off by then, so
// restrictions do not block the way back.
void TfrxReportComponent::AfterPrint() { SetBounds(FSavedLeft, FSavedTop, FSavedWidth, FSavedHeight); }

TfrxDialogComponent::TfrxDialogComponent(TComponent* AOwner) : TfrxReportComponent(AOwner) {
  // The icon box is 28 wide: a 22-pixel picture with a margin of 3 on each side.
  FWidth = 28;
  FHeight = 28;
}

TfrxDialogComponent::~TfrxDialogComponent() = default;

TBitmap* TfrxDialogComponent::Bitmap() {
  // The flag is separate from the pointer because "no bitmap" is a valid result: user data sets
  // have none, and that answer is remembered too. Others get a tile filled with the button colour
  // as background for their picture.
  if (!FBitmapMade) {
    FBitmapMade = true;
    if (dynamic_cast<TfrxUserDataSet*>(this) == nullptr) {
      FBitmap = std::make_unique<TBitmap>(22, 22);
      FBitmap->Canvas()->Brush()->SetColor(clBtnFace);
      FBitmap->Canvas()->FillRect(Rect(0, 0, 22, 22));
    }
  }
  return FBitmap.get();
}

void TfrxDialogComponent::Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  (void)ScaleX;
  (void)ScaleY;
  (void)OffsetX;
  (void)OffsetY;
  // The size is forced back on each draw, so a stored or changed size has no effect. Scale and
  // offset are ignored: the icon stands at its design position in pixels.
  FWidth = 28;
  FHeight = 28;
  const int x = frxRoundPixels(FLeft);
  const int y = frxRoundPixels(FTop);
  TRect r{x, y, x + 28, y + 28};
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(r);
  TRect edge = r;
  Canvas->Handle()->DrawEdge(edge, EDGE_RAISED, BF_RECT);
  if (TBitmap* bitmap = Bitmap()) {
    TImageList* images = frxGetResources()->ObjectImages();
    // An index of -1 or one beyond the list draws no picture and leaves the plain tile.
    if (FImageIndex != -1 && FImageIndex < images->Count()) images->Draw(bitmap->Canvas(), 0, 0, FImageIndex);
    Canvas->Draw(r.Left + 3, r.Top + 3, bitmap);
  }
  Canvas->Font()->SetName("Tahoma");
  Canvas->Font()->SetSize(8);
  Canvas->Font()->SetColor(clBlack);
  Canvas->Font()->SetStyle(TFontStyles{});
  Canvas->Brush()->SetStyle(bsClear);
  const int w = Canvas->TextWidth(Name());
  // Centres the name below the icon: a text 60 wide starts 16 to the left of the box, since (60 -
  // 28) / 2 is 16.
  Canvas->TextOut(r.Left - (w - 28) / 2, r.Bottom + 4, Name());
}

void TfrxDialogComponent::WriteDefinedProperties(TfrxPropDataWriter& Writer) {
  // A component outside a report writes no position. Inside one the position goes into the file as
  // whole numbers under these two names, which ReadDefinedProperty must match.
  if (Report() == nullptr) return;
  Writer.WritePropName("pLeft");
  Writer.WriteInteger(static_cast<int>(std::lround(FLeft)));
  Writer.WritePropName("pTop");
  Writer.WriteInteger(static_cast<int>(std::lround(FTop)));
}

bool TfrxDialogComponent::ReadDefinedProperty(const String& Name, TfrxPropDataReader& Reader) {
  if (Name == "pLeft") {
    // The field is set directly, so a component that is locked against moving still gets its
    // stored position.
    FLeft = Reader.ReadInteger();
    return true;
  }
  if (Name == "pTop") {
    FTop = Reader.ReadInteger();
    return true;
  }
  return false;
}

// ---------------- frame and options ----------------

void TfrxFrame::Assign(TPersistent* Source) {
  // A source of another class is ignored without an error; the option groups below behave the same
  // way.
  if (auto* f = dynamic_cast<TfrxFrame*>(Source)) {
    FColor = f->FColor;
    FDropShadow = f->FDropShadow;
    FShadowColor = f->FShadowColor;
    FShadowWidth = f->FShadowWidth;
    FStyle = f->FStyle;
    FTyp = f->FTyp;
    FWidth = f->FWidth;
  }
}

void TfrxEngineOptions::Assign(TPersistent* Source) {
  if (auto* o = dynamic_cast<TfrxEngineOptions*>(Source)) {
    ConvertNulls = o->ConvertNulls;
    DoublePass = o->DoublePass;
    MaxMemSize = o->MaxMemSize;
    PrintIfEmpty = o->PrintIfEmpty;
    SilentMode = o->SilentMode;
    TempDir = o->TempDir;
    UseFileCache = o->UseFileCache;
  }
}

// Resets just the two settings that belong to the template. The others are the host's and survive
// both Clear and loading; see restore in TfrxReport::LoadFromStream.
void TfrxEngineOptions::Clear() {
  ConvertNulls = true;
  DoublePass = false;
}

TfrxPrintOptions::TfrxPrintOptions() { Clear(); }

void TfrxPrintOptions::Assign(TPersistent* Source) {
  if (auto* o = dynamic_cast<TfrxPrintOptions*>(Source)) {
    Copies = o->Copies;
    Collate = o->Collate;
    PageNumbers = o->PageNumbers;
    Printer = o->Printer;
    PrintPages = o->PrintPages;
    ShowDialog = o->ShowDialog;
  }
}

void TfrxPrintOptions::Clear() {
  Copies = 1;
  Collate = true;
  PageNumbers.clear();
  // The printer is the resource text for "default", not an empty string, and SelectPrinter looks
  // it up in the printer list like any other name.
  Printer = frxResString("prDefault");
  PrintPages = ppAll;
  ShowDialog = true;
}

TfrxPreviewOptions::TfrxPreviewOptions() {
  // Buttons are filled here and not in Clear, so clearing a report leaves the host's choice of
  // buttons alone.
  Buttons = TfrxPreviewButtons{pbPrint, pbLoad,    pbSave,  pbExport, pbZoom,     pbFind,
                               pbOutline, pbPageSetup, pbTools, pbEdit, pbNavigator};
}

void TfrxPreviewOptions::Assign(TPersistent* Source) {
  if (auto* o = dynamic_cast<TfrxPreviewOptions*>(Source)) {
    AllowEdit = o->AllowEdit;
    Buttons = o->Buttons;
    DoubleBuffered = o->DoubleBuffered;
    Maximized = o->Maximized;
    MDIChild = o->MDIChild;
    Modal = o->Modal;
    OutlineVisible = o->OutlineVisible;
    OutlineWidth = o->OutlineWidth;
    ShowCaptions = o->ShowCaptions;
    Zoom = o->Zoom;
    ZoomMode = o->ZoomMode;
  }
}

void TfrxPreviewOptions::Clear() {
  // The outline settings are the ones that travel with the template; the rest stays as the host
  // set it.
  OutlineVisible = false;
  OutlineWidth = 120;
}

TfrxReportOptions::TfrxReportOptions()
    : FDescription(std::make_unique<TStringList>()), FPicture(std::make_unique<TPicture>()) {
  // Clear touches the description and the picture, so both have to exist by now.
  Clear();
}

void TfrxReportOptions::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

TfrxReportOptions::~TfrxReportOptions() = default;

TStrings* TfrxReportOptions::Description() const { return FDescription.get(); }

void TfrxReportOptions::SetDescription(TStrings* Value) { FDescription->Assign(Value); }

void TfrxReportOptions::Assign(TPersistent* Source) {
  if (auto* o = dynamic_cast<TfrxReportOptions*>(Source)) {
    Author = o->Author;
    Compressed = o->Compressed;
    CreateDate = o->CreateDate;
    // The lines and the picture are copied by content, so the two option sets stay independent.
    FDescription->Assign(o->FDescription.get());
    InitString = o->InitString;
    Name = o->Name;
    LastChange = o->LastChange;
    Password = o->Password;
    FPicture->Assign(o->FPicture.get());
    VersionBuild = o->VersionBuild;
    VersionMajor = o->VersionMajor;
    VersionMinor = o->VersionMinor;
    VersionRelease = o->VersionRelease;
  }
}

void TfrxReportOptions::Clear() {
  Author.clear();
  Compressed = false;
  // A cleared report counts as created now; both dates start from the present moment.
  CreateDate = Now();
  FDescription->Clear();
  InitString.clear();
  Name.clear();
  LastChange = Now();
  Password.clear();
  FPicture->SetGraphic(nullptr);
  VersionBuild.clear();
  VersionMajor.clear();
  VersionMinor.clear();
  VersionRelease.clear();
}

bool TfrxReportOptions::AskPassword() {
  // Without a password no window opens and the answer is yes.
  if (Password.empty()) return true;
  // A window that cannot be shown (no screen) confirms nothing.
  try {
    TfrxPasswordForm form;
    // Needs both the OK button and an exact match, upper and lower case included.
    return form.ShowModal() == mrOk && form.PasswordE->Text() == Password;
  } catch (const Exception&) {
    return false;
  }
}

// ---------------- data-set list ----------------

void TfrxDataSetItem::SetDataSet(TfrxDataSet* Value) {
  // A collection item is no component and cannot be notified itself, so the report asks on its
  // behalf. When the data set is freed, TfrxReport::Notification deletes this item.
  FDataSet = Value;
  FDataSetName = Value != nullptr ? Value->UserName() : String();
  auto* list = dynamic_cast<TfrxReportDataSets*>(Collection());
  if (Value != nullptr && list != nullptr && list->Report() != nullptr) list->Report()->FreeNotification(Value);
}

String TfrxDataSetItem::DataSetName() const { return FDataSet != nullptr ? FDataSet->UserName() : FDataSetName; }

void TfrxDataSetItem::SetDataSetName(const String& Value) {
  FDataSetName = Value;
  auto* list = dynamic_cast<TfrxReportDataSets*>(Collection());
  TfrxReport* report = list != nullptr ? list->Report() : nullptr;
  // A missing data set leaves the name in place. PrepareReport uses it to report which data set is
  // absent.
  FDataSet = frxLookupDataSet(FDataSet, Value, report);
  if (FDataSet != nullptr && report != nullptr) report->FreeNotification(FDataSet);
}

TfrxReportDataSets::TfrxReportDataSets(TfrxReport* AReport)
    : TCollection(TfrxDataSetItem::StaticClass()), FReport(AReport) {}

TPersistent* TfrxReportDataSets::GetOwner() { return FReport; }

void TfrxReportDataSets::Add(TfrxDataSet* ds) {
  static_cast<TfrxDataSetItem*>(TCollection::Add())->SetDataSet(ds);
}

TfrxDataSetItem* TfrxReportDataSets::Find(TfrxDataSet* ds) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->DataSet() == ds) return Items(i);
  return nullptr;
}

// Compares the current user names, ignoring case. Entries whose data set is unresolved cannot
// match, even when their stored name does.
TfrxDataSetItem* TfrxReportDataSets::Find(const String& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->DataSet() != nullptr && SameText(Items(i)->DataSet()->UserName(), Name)) return Items(i);
  return nullptr;
}

void TfrxReportDataSets::BeginUseAll() {
  for (int i = 0; i < Count(); ++i)
    if (TfrxDataSet* ds = Items(i)->DataSet()) {
      // The data set learns its report before its use begins. Unresolved entries are skipped, here
      // and in EndUseAll, which is the matching call.
      ds->SetReportRef(FReport);
      ds->BeginUse();
    }
}

void TfrxReportDataSets::EndUseAll() {
  for (int i = 0; i < Count(); ++i)
    if (TfrxDataSet* ds = Items(i)->DataSet()) ds->EndUse();
}

// ---------------- styles ----------------

TfrxStyleItem::TfrxStyleItem(TCollection* ACollection)
    : TCollectionItem(ACollection), FFont(std::make_unique<TFont>()), FFrame(std::make_unique<TfrxFrame>()) {
  // A new style starts with the same font as a new report object.
  SetUpFont(FFont.get());
}

TfrxStyleItem::~TfrxStyleItem() = default;

void TfrxStyleItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TfrxStyleItem*>(Source)) {
    FName = s->FName;
    FColor = s->FColor;
    FFont->Assign(s->FFont.get());
    FFrame->Assign(s->FFrame.get());
  }
}

void TfrxStyleItem::SetName(const String& Value) {
  // Names are unique within the list, ignoring case. Giving a style the name it already has is
  // allowed.
  if (TCollection* c = Collection())
    for (int i = 0; i < c->Count(); ++i) {
      auto* other = static_cast<TfrxStyleItem*>(c->Items(i));
      if (other != this && AnsiSameText(other->FName, Value)) throw Exception("Duplicate name");
    }
  FName = Value;
}

void TfrxStyleItem::CreateUniqueName() {
  TCollection* c = Collection();
  // Finds the lowest free number: with Style1 and Style3 in the list the result is Style2.
  for (int n = 1;; ++n) {
    String candidate = "Style" + IntToStr(n);
    bool used = false;
    // The item's own name counts as used: asked again, it moves on to a free number.
    for (int i = 0; c != nullptr && i < c->Count() && !used; ++i)
      used = AnsiSameText(static_cast<TfrxStyleItem*>(c->Items(i))->FName, candidate);
    if (!used) {
      FName = candidate;
      return;
    }
  }
}

void TfrxStyleItem::SetFont(TFont* Value) { FFont->Assign(Value); }

void TfrxStyleItem::SetFrame(TfrxFrame* Value) { FFrame->Assign(Value); }

TfrxStyles::TfrxStyles(TfrxReport* AReport) : TCollection(TfrxStyleItem::StaticClass()), FReport(AReport) {}

TfrxStyleItem* TfrxStyles::Find(const String& AName) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), AName)) return Items(i);
  return nullptr;
}

void TfrxStyles::GetNames(TStrings* List) const {
  List->Clear();
  for (int i = 0; i < Count(); ++i) List->Add(Items(i)->Name());
}

void TfrxStyles::Apply() {
  if (FReport == nullptr) return;
  for (TfrxComponent* c : FReport->AllObjects()) {
    if (!frxClassIs(c, "TfrxCustomMemoView")) continue;
    // Writes each memo's style name back unchanged, which runs the property's setter again against
    // the present list. Styles kept in a style sheet have no report and return above.
    if (PPropInfo style = GetPropInfo(c, "Style")) SetStrProp(c, style, GetStrProp(c, style));
  }
}

void TfrxStyles::LoadFromXML(TfrxXMLItem* Item) {
  // The old styles go first and Apply runs once at the end, when all new styles can be found by
  // name. Elements other than "item" are skipped.
  Clear();
  FName = Item->Prop("Name");
  TfrxXMLSerializer serializer(nullptr);
  for (int i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* child = Item->Items(i);
    if (SameText(child->Name(), "item")) serializer.XMLToProps(child->Text(), Add());
  }
  Apply();
}

void TfrxStyles::SaveToXML(TfrxXMLItem* Item) {
  // The element names written here are the ones LoadFromXML and LoadFromStream look for.
  Item->SetName("style");
  Item->SetProp("Name", FName);
  TfrxXMLSerializer serializer(nullptr);
  for (int i = 0; i < Count(); ++i) {
    TfrxXMLItem* child = Item->Add();
    child->SetName("item");
    child->SetText(Trim(serializer.PropsToXML(Items(i))));
  }
}

void TfrxStyles::LoadFromStream(TStream* Stream) {
  Clear();
  TfrxXMLDocument doc;
  doc.LoadFromStream(Stream);
  // A document with another root leaves the list empty, as it was cleared above.
  if (SameText(doc.Root()->Name(), "style")) LoadFromXML(doc.Root());
}

void TfrxStyles::SaveToStream(TStream* Stream) {
  TfrxXMLDocument doc;
  doc.SetAutoIndent(true);
  SaveToXML(doc.Root());
  doc.SaveToStream(Stream);
}

void TfrxStyles::LoadFromFile(const String& FileName) {
  TStringStream stream(ReadFileBytes(FileName));
  LoadFromStream(&stream);
}

void TfrxStyles::SaveToFile(const String& FileName) {
  // The XML is completed in memory first, so an error while building it does not touch the file on
  // disk.
  TStringStream stream;
  SaveToStream(&stream);
  WriteFileAtomic(FileName, stream.DataString());
}

namespace {
void CheckSheetIndex(int Index, size_t Count) {
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  if (Index < 0 || static_cast<size_t>(Index) >= Count)
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}
}  // namespace

void TfrxStyleSheet::Delete(int Index) {
  CheckSheetIndex(Index, FItems.size());
  FItems.erase(FItems.begin() + Index);
}

TfrxStyles* TfrxStyleSheet::Items(int Index) const {
  CheckSheetIndex(Index, FItems.size());
  return FItems[static_cast<size_t>(Index)].get();
}

TfrxStyles* TfrxStyleSheet::Add() {
  // The styles of a sheet belong to no report, so loading them restyles nothing. The returned
  // pointer stays valid while the sheet grows, since the vector holds owning pointers.
  FItems.push_back(std::make_unique<TfrxStyles>(nullptr));
  return FItems.back().get();
}

TfrxStyles* TfrxStyleSheet::Find(const String& AName) const {
  for (const auto& s : FItems)
    if (AnsiSameText(s->Name(), AName)) return s.get();
  return nullptr;
}

void TfrxStyleSheet::GetNames(TStrings* List) const {
  List->Clear();
  for (const auto& s : FItems) List->Add(s->Name());
}

void TfrxStyleSheet::LoadFromStream(TStream* Stream) {
  Clear();
  TfrxXMLDocument doc;
  doc.LoadFromStream(Stream);
  // Any other document leaves the sheet empty.
  if (!SameText(doc.Root()->Name(), "stylesheet")) return;
  for (int i = 0; i < doc.Root()->Count(); ++i)
    if (SameText(doc.Root()->Items(i)->Name(), "style")) Add()->LoadFromXML(doc.Root()->Items(i));
}

// ---------------- data sets ----------------

namespace {
// Every live data set, in order of creation.
std::vector<TfrxDataSet*>& DataSetRegistry() {
  // Data sets enter in their constructor and leave in their destructor. The unnamed row counters
  // of data bands are in here too, and searches by name pass them over.
  static std::vector<TfrxDataSet*> list;
  return list;
}
}  // namespace

TfrxDataSet::TfrxDataSet(TComponent* AOwner) : TfrxDialogComponent(AOwner) { DataSetRegistry().push_back(this); }

TfrxDataSet::~TfrxDataSet() {
  auto& list = DataSetRegistry();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TfrxDataSet::SetUserName(const String& Value) {
  // Blank names are refused, spaces alone included; an accepted value is stored as given, without
  // trimming.
  if (Trim(Value).empty()) throw Exception(frxResString("prInvProp"));
  FUserName = Value;
}

void TfrxDataSet::ChangeName(const String& NewName) {
  // The old name is needed after the base class has replaced it. If name and user name are both
  // "Orders", a rename to "Sales" changes both; a user name of "My orders" would stay.
  const String old = Name();
  TfrxDialogComponent::ChangeName(NewName);
  // A data set whose user name followed its name keeps following it; the name is empty
  // only while the object is being saved or loaded.
  if (!NewName.empty() && (FUserName.empty() || FUserName == old)) FUserName = NewName;
}

void TfrxDataSet::Open() {
  if (OnOpen) OnOpen(this);
}

void TfrxDataSet::Close() {
  if (OnClose) OnClose(this);
}

void TfrxDataSet::First() {
  // The record number is reset before the handler runs, so the handler already sees 0.
  FRecNo = 0;
  if (OnFirst) OnFirst(this);
}

void TfrxDataSet::Next() {
  ++FRecNo;
  // At the end of a counted range the handler is not called: with a count of 3 the step from
  // record 2 to 3 only raises the number, so the host is not asked to move past its last record.
  if (!(FRangeEnd == reCount && FRecNo >= FRangeEndCount) && OnNext) OnNext(this);
}

void TfrxDataSet::Prior() {
  --FRecNo;
  if (OnPrior) OnPrior(this);
}

bool TfrxDataSet::Eof() {
  // The range gives a first answer that the handler may overrule in either direction. With a range
  // end other than reCount the first answer is false, so the end must then come from the handler.
  bool result = FRangeEnd == reCount && FRecNo >= FRangeEndCount;
  if (OnCheckEOF) OnCheckEOF(this, result);
  return result;
}

void TfrxDataSet::GetFieldList(TStrings* List) { List->Clear(); }

// Gives a Null the neutral value of its field's type: empty text, false or 0. DoGetValue uses it
// when ConvertNulls is on.
Variant TfrxDataSet::ConvertedNull(const String& Index) {
  switch (GetFieldType(Index)) {
    case fftString: return Variant(String());
    case fftBoolean: return Variant(false);
    case fftNumeric: break;
  }
  return Variant(0);
}

bool TfrxDataSet::HasField(const String& fName) {
  TStringList list;
  GetFieldList(&list);
  return list.IndexOf(fName) >= 0;
}

TfrxUserDataSet::TfrxUserDataSet(TComponent* AOwner)
    : TfrxDataSet(AOwner), FFields(std::make_unique<TStringList>()) {}

TfrxUserDataSet::~TfrxUserDataSet() = default;

TStrings* TfrxUserDataSet::Fields() const { return FFields.get(); }

void TfrxUserDataSet::SetFields(TStrings* Value) { FFields->Assign(Value); }

Variant TfrxUserDataSet::GetValue(const String& Index) {
  // Without a handler the result is Null, not an empty variant, so expressions treat it like a
  // missing field value.
  Variant result = Variant::NullValue();
  if (OnGetValue) OnGetValue(Index, result);
  return result;
}

String TfrxUserDataSet::GetDisplayText(const String& Index) {
  if (!OnGetValue) return String();
  Variant v = Variant::NullValue();
  OnGetValue(Index, v);
  // Null and empty values both show as no text.
  return v.IsNull() || v.IsEmpty() ? String() : v.AsString();
}

int TfrxUserDataSet::FieldsCount() { return FFields->Count(); }

void TfrxUserDataSet::GetFieldList(TStrings* List) { List->Assign(FFields.get()); }

// Lists what a user can pick: enabled data sets with a user name. The object is attached to its
// text, so the caller need not look it up again.
void frxListGlobalDataSets(TStrings* List) {
  List->Clear();
  for (TfrxDataSet* ds : DataSetRegistry())
    if (ds->Enabled() && !ds->UserName().empty()) List->AddObject(ds->UserName(), ds);
}

TfrxDataSet* frxLookupDataSet(TfrxDataSet* Current, const String& Name, TfrxReport* Report) {
  // An empty name is a request to clear. Without a report there is nothing to search for, and the
  // present reference stays.
  if (Name.empty()) return nullptr;
  if (Report == nullptr) return Current;
  for (TfrxDataSet* ds : DataSetRegistry()) {
    if (!SameText(ds->UserName(), Name)) continue;
    // A data set owned by another report is invisible here, even under the right name. One owned
    // by a form, or by nobody, can be used from any report. The oldest match wins.
    auto* owner = dynamic_cast<TfrxReport*>(ds->Owner());
    if (owner != nullptr && owner != Report) continue;
    return ds;
  }
  // An unknown name keeps the present reference instead of clearing it.
  return Current;
}

// ---------------- the report document ----------------

namespace {

// Clear copies these names into the report. DoGetValue needs an answer for each of them; its last
// branch serves "Line#".
const char* const kSysVariables[] = {"Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line", "Line#"};

// The stored form of the password: each character shifted by Delta within 0..255.
// Characters beyond that range (Chinese) are kept as they are, so any text round-trips
// and the file stays valid UTF-8.
String ShiftPassword(const String& Text, int Delta) {
  String out;
  for (char32_t c : Utf8ToUtf32(Text)) {
    // With Delta -10 the letter A (65) becomes 55, and +10 brings it back. Adding 256 before the
    // remainder keeps the sum positive at the lower end: 5 - 10 wraps to 251, and +10 returns it
    // to 5.
    if (c < 256) c = static_cast<char32_t>((static_cast<int>(c) + Delta + 256) % 256);
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace

TfrxReport::TfrxReport(TComponent* AOwner)
    : TfrxComponent(AOwner),
      FEngineOptions(std::make_unique<TfrxEngineOptions>()),
      FPreviewOptions(std::make_unique<TfrxPreviewOptions>()),
      FPrintOptions(std::make_unique<TfrxPrintOptions>()),
      FReportOptions(std::make_unique<TfrxReportOptions>()),
      FScriptText(std::make_unique<TStringList>()),
      FErrors(std::make_unique<TStringList>()),
      FSysVariables(std::make_unique<TStringList>()),
      FScript(std::make_unique<TfsScript>()),
      FExpressionCache(std::make_unique<TfrxExpressionCache>()) {
  // Names not found in the report's own script are looked up in the global script unit.
  FScript->Parent = GlobalScriptUnit();
  FDrawText = std::make_unique<TfrxDrawText>();
  FDataSets = std::make_unique<TfrxReportDataSets>(this);
  FEnabledDataSets = std::make_unique<TfrxReportDataSets>(this);
  FVariables = std::make_unique<TfrxVariables>();
  FStyles = std::make_unique<TfrxStyles>(this);
  // Sorted with duplicates ignored: an error that repeats on each data row is listed once, and the
  // list is in text order, not in order of occurrence.
  FErrors->SetSorted(true);
  FErrors->SetDuplicates(dupIgnore);
  FIniFile = "\\Software\\Vezo Zazozaz";
  FPreviewPages = std::make_unique<TfrxPreviewPages>(this);
  FEngine = std::make_unique<TfrxEngine>(this);
  // Engine and preview pages refer to each other, so they are linked once both exist.
  FEngine->SetPreviewPages(FPreviewPages.get());
  FPreviewPages->SetEngine(FEngine.get());
  // Clear fills in the starting values and touches most of the members made above, so it comes
  // last.
  Clear();
}

TfrxReport::~TfrxReport() {
  // What the report's scripts made and left behind goes while the report is whole: a data
  // set the script made tells the report, which forgets it.
  FExpressionCache->Clear();
  FScript->FreeMadeObjects();
  // A preview may outlive the report and has to forget both the report and its pages.
  if (FPreview != nullptr) {
    FPreview->SetReport(nullptr);
    FPreview->SetPreviewPages(nullptr);
  }
  FPreviewPages->Clear();
  // Done in the destructor body, not left to the base class: objects that are freed still notify
  // the report, which then uses its name index and data-set lists.
  ClearTree();
  FDataSets->Clear();
  FEnabledDataSets->Clear();
}

void TfrxReport::Clear() {
  // The tree goes first: freed data sets that stood in it remove themselves from the list, and the
  // rest of the list is cleared afterwards.
  ClearTree();
  FDataSets->Clear();
  FVariables->Clear();
  FEngineOptions->Clear();
  FPreviewOptions->Clear();
  FPrintOptions->Clear();
  FReportOptions->Clear();
  FStyles->Clear();
  FDataSet = nullptr;
  FDataSetName.clear();
  FDotMatrixReport = false;
  FScriptLanguage = "PascalScript";
  // The smallest complete program, so a report without any script still compiles.
  FScriptText->SetText("begin\r\n\r\nend.");
  FSysVariables->Clear();
  for (const char* v : kSysVariables) FSysVariables->Add(v);
}

void TfrxReport::ClearTree() {
  // The flag makes Notification take its short path. It is reset on an exception as well;
  // otherwise later removals would not be passed on.
  FClearing = true;
  try {
    TfrxComponent::Clear();
  } catch (...) {
    FClearing = false;
    throw;
  }
  FClearing = false;
}

String TfrxReport::GetDescription() { return frxResString("obReport"); }

int TfrxReport::PagesCount() const {
  int count = 0;
  for (TfrxComponent* child : Objects())
    if (dynamic_cast<TfrxPage*>(child) != nullptr) ++count;
  return count;
}

TfrxPage* TfrxReport::GetPage(int Index) const {
  // Pages are counted among all children: with a page, a data set and a page, index 1 is the third
  // child. A negative or too large index throws.
  int left = Index;
  if (left >= 0)
    for (TfrxComponent* child : Objects())
      if (auto* page = dynamic_cast<TfrxPage*>(child))
        if (left-- == 0) return page;
  throw std::out_of_range("TfrxReport::GetPage: no page " + std::to_string(Index));
}

TStrings* TfrxReport::ScriptText() const { return FScriptText.get(); }

void TfrxReport::SetScriptText(TStrings* Value) { FScriptText->Assign(Value); }

void TfrxReport::SelectPrinter() {
  TfrxPrinters* list = PrinterList();
  const int index = list->IndexOf(FPrintOptions->Printer);
  // If the named printer is not in the list, the current printer stays selected.
  if (index != -1) list->SetPrinterIndex(index);
}

void TfrxReport::SetStyles(TfrxStyles* Value) {
  if (Value == nullptr) {
    // Clearing does not call Apply, so the objects keep their present look.
    FStyles->Clear();
    return;
  }
  FStyles->Assign(Value);
  FStyles->Apply();
}

void TfrxReport::SetDataSet(TfrxDataSet* Value) {
  FDataSet = Value;
  FDataSetName = Value != nullptr ? Value->UserName() : String();
  if (Value != nullptr) FreeNotification(Value);
}

String TfrxReport::DataSetName() const { return FDataSet != nullptr ? FDataSet->UserName() : FDataSetName; }

void TfrxReport::SetDataSetName(const String& Value) {
  FDataSetName = Value;
  // An unknown name keeps the data set already attached.
  FDataSet = frxLookupDataSet(FDataSet, Value, this);
  if (FDataSet != nullptr) FreeNotification(FDataSet);
}

TComponent* TfrxReport::FindOwnedName(const String& AName) const {
  // Keys are upper case, so the search ignores case and costs one map lookup instead of a walk
  // through the tree.
  auto it = FNames.find(UpperCase(AName));
  return it == FNames.end() ? nullptr : it->second;
}

void TfrxReport::NameChanged(TComponent* AComponent, const String& OldName, const String& NewName) {
  if (!OldName.empty()) {
    auto it = FNames.find(UpperCase(OldName));
    // The entry is removed only when it belongs to this component; another object may hold the
    // same name by now.
    if (it != FNames.end() && it->second == AComponent) FNames.erase(it);
  }
  if (!NewName.empty()) FNames[UpperCase(NewName)] = AComponent;
}

void TfrxReport::LooseEntered(TfrxComponent* Obj) {
  // An object that was already entered is not entered again, so tracking overlapping subtrees does
  // no harm.
  if (!FLoose.insert(Obj).second) return;
  // A name another object of the tree holds already stays with that object.
  if (!Obj->Name().empty()) FNames.emplace(UpperCase(Obj->Name()), Obj);
}

void TfrxReport::LooseLeft(TfrxComponent* Obj) {
  if (FLoose.erase(Obj) == 0) return;
  if (!Obj->Name().empty()) {
    auto it = FNames.find(UpperCase(Obj->Name()));
    // The name may belong to another object, since LooseEntered does not replace an existing
    // entry.
    if (it != FNames.end() && it->second == Obj) FNames.erase(it);
  }
}

void TfrxReport::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  // Report objects were checked against the whole report by SetName (through the name
  // index); only other components need the owner's own check.
  if (dynamic_cast<TfrxComponent*>(AComponent) != nullptr) return;
  TfrxComponent::ValidateRename(AComponent, CurName, NewName);
}

void TfrxReport::Notification(TComponent* AComponent, TOperation Operation) {
  // Every report object is owned by the report, and the class library tells all owned
  // components of each insertion and removal: with thousands of objects that is
  // quadratic. No report object reacts to insertions, and while the report frees its
  // whole tree nobody is left to hear of the removals.
  if (Operation == opInsert) return;
  if (FClearing) RemoveFreeNotification(AComponent);
  else TfrxComponent::Notification(AComponent, Operation);
  // The component is about to disappear, so its index entry has to go in both cases, also during a
  // full clear.
  if (!AComponent->Name().empty()) {
    auto it = FNames.find(UpperCase(AComponent->Name()));
    if (it != FNames.end() && it->second == AComponent) FNames.erase(it);
  }
  // The stored name is kept, so DataSetName can still say what is missing.
  if (AComponent == FDataSet) FDataSet = nullptr;
  if (Operation == opRemove && AComponent == static_cast<TComponent*>(FPreview)) FPreview = nullptr;
  // The lists are checked because notifications can arrive while the report is only partly built.
  // The loops run backwards so that deleting an entry does not shift those still to be visited.
  if (FEnabledDataSets)
    for (int i = FEnabledDataSets->Count() - 1; i >= 0; --i)
      if (static_cast<TComponent*>(FEnabledDataSets->Items(i)->DataSet()) == AComponent) FEnabledDataSets->Delete(i);
  if (FDataSets) {
    bool removed = false;
    for (int i = FDataSets->Count() - 1; i >= 0; --i)
      if (static_cast<TComponent*>(FDataSets->Items(i)->DataSet()) == AComponent) {
        FDataSets->Delete(i);
        removed = true;
      }
    // An open designer shows the list in its data tree.
    if (removed && FDesigner != nullptr) FDesigner->RefreshDataTree();
  }
}

void TfrxReport::WriteDefinedProperties(TfrxPropDataWriter& Writer) {
  // These three names must match ReadDefinedProperty. The collections are written by hand because
  // they are not among the published properties.
  Writer.WritePropName("Datasets");
  frxWriteCollection(FDataSets.get(), Writer, this);
  Writer.WritePropName("Variables");
  frxWriteCollection(FVariables.get(), Writer, this);
  Writer.WritePropName("Style");
  frxWriteCollection(FStyles.get(), Writer, this);
}

bool TfrxReport::ReadDefinedProperty(const String& Name, TfrxPropDataReader& Reader) {
  if (Name == "Datasets") frxReadCollection(FDataSets.get(), Reader, this);
  else if (Name == "Variables") frxReadCollection(FVariables.get(), Reader, this);
  else if (Name == "Style") frxReadCollection(FStyles.get(), Reader, this);
  else return false;
  return true;
}

void TfrxReport::ShowErrors() {
  // In silent mode the errors stay in the list for the host to read; nothing is shown.
  if (FErrors->Count() == 0 || FEngineOptions->SilentMode) return;
  String text = frxResString("clErrors") + "\r\n";
  for (int i = 0; i < FErrors->Count(); ++i) {
    if (i > 0) text += "\r\n";
    text += FErrors->Strings(i);
  }
  frxErrorMessage(text);
}

void TfrxReport::LoadFromStream(TStream* Stream) {
  FErrors->Clear();
  // The whole file is read before anything of the report changes: a file that is not
  // XML, or a template whose password is not given, leaves the report as it was.
  TfrxXMLDocument doc;
  doc.LoadFromStream(Stream);
  // A reload of the report's own text skips the question. Otherwise a temporary option set holds
  // the readable password, so the report's options are not touched before the answer is known.
  if (!FReloading) {
    TfrxReportOptions check;
    check.Password = ShiftPassword(doc.Root()->Prop("ReportOptions.Password"), 10);
    if (!check.AskPassword()) throw EfrxPasswordError("口令错误，报表未载入。");
  }

  // The present settings are copied before the load, since reading the template overwrites them.
  TfrxEngineOptions engine;
  engine.Assign(FEngineOptions.get());
  TfrxPreviewOptions preview;
  preview.Assign(FPreviewOptions.get());
  const String iniFile = FIniFile;
  const bool oldStyle = FOldStyleProgress, showProgress = FShowProgress;
  // Merges two sources: ConvertNulls, DoublePass and the two outline settings come from the
  // template, while the remaining engine and preview options, the ini location and the progress
  // settings return to the host's values. The password is turned back into its readable form.
  auto restore = [&] {
    const bool convertNulls = FEngineOptions->ConvertNulls, doublePass = FEngineOptions->DoublePass;
    FEngineOptions->Assign(&engine);
    FEngineOptions->ConvertNulls = convertNulls;
    FEngineOptions->DoublePass = doublePass;
    const bool outlineVisible = FPreviewOptions->OutlineVisible;
    const int outlineWidth = FPreviewOptions->OutlineWidth;
    FPreviewOptions->Assign(&preview);
    FPreviewOptions->OutlineVisible = outlineVisible;
    FPreviewOptions->OutlineWidth = outlineWidth;
    FIniFile = iniFile;
    FOldStyleProgress = oldStyle;
    FShowProgress = showProgress;
    FReportOptions->Password = ShiftPassword(FReportOptions->Password, 10);
  };
  try {
    LoadFromXMLItem(doc.Root());
  } catch (...) {
    // A failed load also has to give the host its settings back.
    restore();
    throw;
  }
  restore();
  // Errors collected during reading do not undo the load; they are shown when it is complete.
  ShowErrors();
}

void TfrxReport::SaveToStream(TStream* Stream, bool SaveChildren, bool SaveDefaultValues) {
  // The password is stored in its shifted form. The readable one is put back on both paths, so a
  // failed save does not leave the report with an altered password.
  const String password = FReportOptions->Password;
  FReportOptions->Password = ShiftPassword(password, -10);
  try {
    TfrxComponent::SaveToStream(Stream, SaveChildren, SaveDefaultValues);
  } catch (...) {
    FReportOptions->Password = password;
    throw;
  }
  FReportOptions->Password = password;
}

bool TfrxReport::LoadFromFile(const String& AFileName, bool ExceptionIfNotFound) {
  String bytes;
  try {
    bytes = ReadFileBytes(AFileName);
  } catch (const EFOpenError&) {
    // A missing file empties the report, whether the caller asked for the error or not.
    Clear();
    FFileName.clear();
    if (ExceptionIfNotFound) throw;
    return false;
  }
  // A file that is not a report, or whose password is not given, leaves the report the
  // operator had as it was, the name of its file included.
  TStringStream stream(std::move(bytes));
  LoadFromStream(&stream);
  FFileName = AFileName;
  return true;
}

void TfrxReport::SaveToFile(const String& AFileName) {
  // The report is written to memory first, so a failure during the save leaves the existing file
  // as it was.
  TStringStream stream;
  SaveToStream(&stream, true, false);
  WriteFileAtomic(AFileName, stream.DataString());
}

std::unique_ptr<TCustomIniFile> TfrxReport::GetIniFile() const {
  if (FIniFile.rfind("\\Software\\", 0) == 0) return std::make_unique<TRegistryIniFile>(FIniFile);
  return std::make_unique<TIniFile>(FIniFile);
}

TfrxDataSet* TfrxReport::GetDataset(const String& Alias) const {
  TfrxDataSetItem* item = FDataSets->Find(Alias);
  return item != nullptr ? item->DataSet() : nullptr;
}

String TfrxReport::GetAlias(TfrxDataSet* DataSet) const {
  if (DataSet == nullptr) return String();
  if (FDataSets->Find(DataSet) != nullptr) return DataSet->UserName();
  // For a data set outside the report's list the result is a message text, not an empty string, so
  // callers that look up the result as an alias will not find it.
  return frxResString("clDSNotIncl");
}

// Orders."Price" gives the data set Orders and the field Price; the last character, the closing
// quote, is dropped. Without a dot followed by a quote both results are empty. With an unknown
// alias the data set is null although the field is filled.
void TfrxReport::SplitDataSetField(const String& Text, TfrxDataSet*& DataSet, String& Field) const {
  DataSet = nullptr;
  Field.clear();
  size_t at = Text.find(".\"");
  if (at == String::npos) return;
  DataSet = GetDataset(Text.substr(0, at));
  Field = Text.substr(at + 2);
  if (!Field.empty()) Field.pop_back();
}

void TfrxReport::GetDatasetList(TStrings* List, bool OnlyDB) const {
  List->Clear();
  for (int i = 0; i < FDataSets->Count(); ++i) {
    TfrxDataSet* ds = FDataSets->Items(i)->DataSet();
    // OnlyDB leaves out user data sets, whose values come from a handler.
    if (ds == nullptr || (OnlyDB && dynamic_cast<TfrxUserDataSet*>(ds) != nullptr)) continue;
    List->AddObject(ds->UserName(), ds);
  }
}

bool TfrxReport::DoGetValue(const String& Name, Variant& Value) {
  // The order of the sources decides which wins when names coincide: data field, system variable,
  // host handler, report variable, script item. False means that none of them knows the name, and
  // Calc then treats the text as an expression.
  Value = Variant::NullValue();
  TfrxDataSet* ds = nullptr;
  String field;
  SplitDataSetField(Name, ds, field);
  if (ds != nullptr && !field.empty()) {
    Value = ds->GetValue(field);
    // Conversion needs the field's type, so it happens here, where the data set is still known.
    if (FEngineOptions->ConvertNulls && Value.IsNull()) Value = ds->ConvertedNull(field);
    return true;
  }
  for (int i = 0; i < FSysVariables->Count(); ++i)
    if (SameText(FSysVariables->Strings(i), Name)) {
      // The engine keeps the page, line and date counters; until one runs they are 0
      // and the current date and time.
      const TfrxEngine* engine = FEngine.get();
      // Page counts from the first page of this run and Page# from the start of all pages: with a
      // current page of 5 and a first page of 3, Page is 3 and Page# is 6.
      const int page = FPreviewPages->CurPage(), first = FPreviewPages->FirstPage();
      if (SameText(Name, "Date")) Value = VarFromDateTime(engine->Running ? engine->StartDate : Date());
      else if (SameText(Name, "Time")) Value = VarFromDateTime(engine->Running ? engine->StartTime : Time());
      else if (!engine->Running) Value = 0;
      else if (SameText(Name, "Page")) Value = page - first + 1;
      else if (SameText(Name, "Page#")) Value = page + 1;
      else if (SameText(Name, "TotalPages")) Value = engine->TotalPages - first;
      else if (SameText(Name, "TotalPages#")) Value = engine->TotalPages;
      else if (SameText(Name, "Line")) Value = engine->CurLine;
      else Value = engine->CurLineThrough;
      return true;
    }
  if (OnGetValue) {
    // The handler starts with an empty variant. If it is still empty afterwards, the handler did
    // not know the name and the search goes on; Null counts as an answer.
    Variant v;
    OnGetValue(Name, v);
    if (!v.IsEmpty()) {
      Value = v;
      return true;
    }
  }
  if (FindVariableValue(Name, Value)) return true;
  // The report script's own items (its variables and constants), not the global ones.
  if (TfsCustomVariable* item = FScript->FindOwn(Name)) {
    Value = item->GetValue();
    return true;
  }
  return false;
}

bool TfrxReport::FindVariableValue(const String& Name, Variant& Value) {
  const int index = FVariables->IndexOf(Name);
  if (index < 0) return false;
  const Variant& v = FVariables->Items(index)->Value();
  // Numbers, dates and other non-text values are final; only text is evaluated further.
  if (v.VType() != varString && v.VType() != varOleStr) {
    Value = v;
    return true;
  }
  // A variable's text is an expression. One that refers back to itself, directly or
  // through others, would never end: name the cycle instead.
  for (size_t i = 0; i < FEvaluating.size(); ++i)
    if (AnsiSameText(FEvaluating[i], Name)) {
      // Starts at the first repeated name, so names that merely led into the cycle are left out:
      // if A refers to B and B to A, the message reads A -> B -> A.
      String chain;
      for (size_t k = i; k < FEvaluating.size(); ++k) chain += FEvaluating[k] + " -> ";
      chain += Name;
      String message = "变量循环引用: " + chain;
      FErrors->Add(message);
      throw Exception(message);
    }
  // The name stays on the list just while its expression is evaluated. It is removed on an
  // exception too, or the next use would look like a cycle.
  FEvaluating.push_back(Name);
  try {
    Value = Calc(v.AsString());
  } catch (...) {
    FEvaluating.pop_back();
    throw;
  }
  FEvaluating.pop_back();
  return true;
}

Variant TfrxReport::Calc(const String& Expr, TfsScript* AScript) {
  Variant value;
  // The whole text is tried as a name first, so a plain field or variable needs no compilation.
  if (DoGetValue(Expr, value)) return value;
  String error;
  // Without an explicit scope the names in the expression are looked up in the report's script.
  value = FExpressionCache->Calc(Expr, AScript != nullptr ? AScript : FScript.get(), error);
  if (!error.empty()) {
    // The object being worked on is named in the message so that the user can find the faulty
    // expression. The error is both recorded and thrown: callers may stop at once, and the list
    // still has it for ShowErrors.
    if (!FCurObject.empty()) error = FCurObject + ": " + error;
    FErrors->Add(error);
    throw Exception(error);
  }
  return value;
}

void TfrxReport::DoNotifyEvent(TObject* Obj, const String& ProcName, bool Force) {
  std::vector<Variant> params{Variant(Obj)};
  DoParamEvent(ProcName, params, Force);
}

void TfrxReport::DoParamEvent(const String& ProcName, std::vector<Variant>& Params, bool Force) {
  // Outside a run events stay silent unless the caller forces them; an empty procedure name means
  // that no handler is assigned.
  if (Trim(ProcName).empty() || !(Force || FEngine->Running)) return;
  Variant args = VarArrayOf(Params);
  FScript->RunFunctionVar(ProcName, args);
  // The values are copied back so that changes a procedure makes to its var parameters reach the
  // caller.
  for (size_t i = 0; i < Params.size(); ++i) Params[i] = args[static_cast<int>(i)];
}

void TfrxReport::SetTerminated(bool Value) {
  FTerminated = Value;
  // The flag alone would not interrupt a script in a long loop, so the script is told to stop as
  // well.
  if (Value && FScript) FScript->Terminate();
}

void TfrxReport::DoBeforePrint(TfrxReportComponent* Obj) {
  // The host's handler runs before the report's own script, so the script sees what the host
  // changed.
  if (OnBeforePrint) OnBeforePrint(Obj);
  DoNotifyEvent(Obj, Obj->OnBeforePrint());
}

void TfrxReport::DoAfterPrint(TfrxReportComponent* Obj) {
  if (OnAfterPrint) OnAfterPrint(Obj);
  DoNotifyEvent(Obj, Obj->OnAfterPrint());
}

void TfrxReport::DoPreviewClick(TfrxView* View, int Button, int Shift, bool& Modified) {
  std::vector<Variant> params{Variant(static_cast<TObject*>(View)), Variant(Button), Variant(Shift),
                              Variant(Modified)};
  // Forced, because clicks in the preview arrive when the engine is no longer running. Modified
  // travels in and out as the fourth argument; the host's handler then receives the script's
  // answer and can change it again.
  DoParamEvent(View->OnPreviewClick(), params, true);
  Modified = params[3].AsBoolean();
  if (OnClickObject) OnClickObject(View, Button, Shift, Modified);
}

void TfrxReport::SetScriptValue(const Variant& Value) {
  // The script variable exists only after PrepareScript; before that the call does nothing.
  if (FScriptValue != nullptr) FScriptValue->SetValue(Value);
}

Variant TfrxReport::CallScriptFunction(const String& MethodName, std::vector<Variant>& Params) {
  // A missing or Null argument counts as empty text, so the branches below need no checks of their
  // own.
  auto text = [&](size_t i) { return i < Params.size() && !Params[i].IsNull() ? Params[i].AsString() : String(); };
  if (MethodName == "GET") {
    const String name = text(0);
    Variant value;
    if (DoGetValue(name, value)) return value;
    // An aggregate written as text, Get('SUM(<d."Price">)'), is an expression.
    const size_t paren = name.find('(');
    if (paren != String::npos) {
      const String head = UpperCase(Trim(name.substr(0, paren)));
      // Only the five aggregates are passed on to Calc; any other text with a parenthesis is
      // reported as an unknown variable.
      if (head == "SUM" || head == "AVG" || head == "MIN" || head == "MAX" || head == "COUNT") return Calc(name);
    }
    // The error is recorded, but the script continues with Null. PrepareReport later counts the
    // run as failed because the list is not empty.
    FErrors->Add(frxResString("clUnknownVar") + " " + name);
    return Variant::NullValue();
  }
  if (MethodName == "SET") {
    // A text stored this way is treated as an expression when the variable is read; see
    // FindVariableValue.
    FVariables->SetVariable(text(0), Params.size() > 1 ? Params[1] : Variant::NullValue());
    return Variant();
  }
  // The arguments of IIF and of the aggregates arrive as their texts and are evaluated in
  // the scope of the running procedure, so that they see its local names.
  TfsScript* scope = FScript->ProgRunning != nullptr ? FScript->ProgRunning : FScript.get();
  if (MethodName == "SUM" || MethodName == "AVG" || MethodName == "MIN" || MethodName == "MAX" ||
      MethodName == "COUNT") {
    // Aggregates are accumulated by the engine while the data bands print.
    if (!FEngine->Running) return Variant::NullValue();
    // COUNT takes no expression, so its band and flags are arguments 0 and 1, whereas the other
    // aggregates have them at 1 and 2.
    const bool count = MethodName == "COUNT";
    const String expression = count ? String() : text(0);
    // An argument left out evaluates to 0, which stands for no band and for no flags.
    auto argument = [&](size_t i) {
      const String t = Trim(text(i));
      return t.empty() ? Variant(0) : Calc(t, scope);
    };
    // The band is an object of the report's script (MasterData1); anything else names none.
    const Variant band = argument(count ? 0 : 1);
    TfrxBand* dataBand = band.VType() == varObject ? dynamic_cast<TfrxBand*>(band.AsObject()) : nullptr;
    const Variant flags = argument(count ? 1 : 2);
    return FEngine->GetAggregateValue(MethodName, expression, dataBand, flags.IsNull() ? 0 : flags.AsInteger());
  }
  if (MethodName == "IIF") {
    // Only the chosen branch is evaluated.
    // A Null or empty condition is not true: the false branch.
    const Variant condition = Calc(text(0), scope);
    const bool chosen = !condition.IsNull() && !condition.IsEmpty() && condition.AsBoolean();
    return Calc(chosen ? text(1) : text(2), scope);
  }
  return Variant::NullValue();
}

bool TfrxReport::PrepareScript() {
  frxRegisterScriptClasses();
  // Compiled expressions point at items of the previous program, so the cache is emptied before
  // that program is cleared.
  FExpressionCache->Clear();
  FEngine->NotifyList().clear();
  FScript->ClearProgram(this);
  FScript->OwnerTag = this;
  // The destructor resets the tag on every way out, a failed compilation or an exception included.
  struct TRestoreTag {
    TfsScript* S;
    ~TRestoreTag() { S->OwnerTag = nullptr; }
  } restore{FScript.get()};
  for (TfrxComponent* c : AllObjects()) {
    // During a run the objects must be free to move and resize, so the design flag is off.
    // RestoreTemplateState brings it back.
    c->FDesigning = false;
    c->BeforeStartReport();
    // Prepared pages carry a picture's data only when it changes while the report runs.
    if (auto* picture = dynamic_cast<TfrxPictureView*>(c)) picture->SetPictureChanged(false);
    // Objects become script names; an unnamed object cannot be reached this way.
    if (!c->Name().empty()) FScript->DeclareObject(c->Name(), c);
  }
  FScript->DeclareObject("Report", this);
  FScript->DeclareObject("Engine", FEngine.get());
  FScript->DeclareObject("Outline", FPreviewPages->Outline());
  // The old pointer belonged to the cleared program and stays null until the new variable has been
  // looked up below.
  FScriptValue = nullptr;
  FScript->DeclareVariable("Value", "Variant", Variant::NullValue());
  // One callback serves all built-in functions; CallScriptFunction tells them apart by method
  // name.
  auto call = [this](TObject*, TClass, const String& MethodName, std::vector<Variant>& Params) {
    return CallScriptFunction(MethodName, Params);
  };
  FScript->DeclareMethod("function Get(Name: String): Variant", call);
  FScript->DeclareMethod("procedure Set(Name: String; Value: Variant)", call);
  // A macro function receives its arguments as text. That is what lets IIF evaluate a single
  // branch and the aggregates pass their expression to the engine.
  FScript->DeclareMethod("macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant", call);
  for (const char* f : {"SUM", "AVG", "MIN", "MAX"})
    FScript->DeclareMethod(String("macrofunction ") + f + "(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
                           call);
  FScript->DeclareMethod("macrofunction COUNT(Band: Variant = 0; Flags: Integer = 0): Variant", call);
  FScriptValue = FScript->Find("Value");
  FScript->Lines()->Assign(FScriptText.get());
  FScript->SyntaxType = FScriptLanguage;
  const bool ok = FScript->Compile();
  // The message carries the position in the script text. With a false result PrepareReport neither
  // executes the script nor starts the engine.
  if (!ok) FErrors->Add(Format(frxResString("clScrError"), {FScript->ErrorPos, FScript->ErrorMsg}));
  return ok;
}

// ---------------- the template around a run ----------------

struct TfrxReport::TTemplateState {
  // Entries follow the order of AllObjects, so a parent's index is always smaller than its
  // child's. The class and the stored properties are enough to build the object anew if the run
  // has freed it.
  struct TEntry {
    TObjectRef Object;
    TClass Class;
    String Name;
    int Parent;  // index of the parent's entry; -1 for the report
    String Props;
    bool Designing;
  };
  String ReportProps;
  std::vector<TEntry> Entries;
};

namespace {

// Every stored property of an object, defaults included, so that reading the text back
// sets each one whatever the run did to it.
String StoredProps(TfrxReport* Report, TfrxComponent* Obj) {
  TfrxXMLSerializer serializer(nullptr);
  serializer.SetOwner(Report);
  serializer.SetStoreDefaults(true);
  return serializer.PropsToXML(Obj);
}

// References are written only when set: one the run set where the template had none is
// cleared before the stored text is read back.
void ClearReferencesNotIn(TfrxComponent* Obj, const String& Props) {
  for (PPropInfo info : GetPropInfos(Obj->ClassType())) {
    // Skips properties that are not object references or cannot be set. The next test drops null
    // references and sub-objects such as fonts, which are no components.
    if (info->Kind() != tkClass || !info->Writable()) continue;
    if (dynamic_cast<TComponent*>(GetObjectProp(Obj, info)) == nullptr) continue;
    // The leading space and the =" keep DataSet from being found inside DataSetName.
    if (Props.find(" " + String(info->Name) + "=\"") == String::npos) SetObjectProp(Obj, info, nullptr);
  }
}

}  // namespace

std::unique_ptr<TfrxReport::TTemplateState> TfrxReport::SaveTemplateState() {
  auto state = std::make_unique<TTemplateState>();
  // The attached preview is no part of the template (as when saving).
  TfrxCustomPreview* preview = FPreview;
  FPreview = nullptr;
  try {
    state->ReportProps = StoredProps(this, this);
  } catch (...) {
    FPreview = preview;
    throw;
  }
  FPreview = preview;
  std::unordered_map<const TfrxComponent*, int> index;
  for (TfrxComponent* c : AllObjects()) {
    // The walk visits parents first, so the parent's index is known already; a parent not found is
    // the report itself, marked -1.
    auto parent = index.find(c->FParent);
    index.emplace(c, static_cast<int>(state->Entries.size()));
    state->Entries.push_back({TObjectRef(c), c->ClassType(), c->Name(), parent == index.end() ? -1 : parent->second,
                              StoredProps(this, c), c->FDesigning});
  }
  return state;
}

void TfrxReport::RestoreTemplateState(TTemplateState& State) {
  // The order of the steps matters: the objects and their parents first, then the removal of
  // additions, child order, names, properties, references and finally the design flags. Each step
  // relies on the ones before it.
  const size_t n = State.Entries.size();
  std::vector<TfrxComponent*> live(n);
  std::vector<bool> recreated(n, false);
  std::unordered_map<const TfrxComponent*, size_t> index;
  // Objects the run freed come back; the others return to their parents.
  for (size_t i = 0; i < n; ++i) {
    TTemplateState::TEntry& e = State.Entries[i];
    // The parent's entry was handled earlier in this loop, so live already holds it, newly created
    // or not.
    TfrxComponent* parent = e.Parent < 0 ? this : live[static_cast<size_t>(e.Parent)];
    auto* obj = e.Object.As<TfrxComponent>();
    if (obj == nullptr) {
      obj = CreateAs<TfrxComponent>(e.Class, parent);
      e.Object = TObjectRef(obj);
      recreated[i] = true;
    } else if (obj->FParent != parent) {
      obj->SetParent(parent);
    }
    live[i] = obj;
    index.emplace(obj, i);
  }
  // Objects the run made are freed (with whatever they hold).
  std::vector<TfrxComponent*> added;
  // Collects only the topmost additions, those whose parent belongs to the template. Listing their
  // children too would delete them twice.
  for (TfrxComponent* c : AllObjects())
    if (index.count(c) == 0 && (c->FParent == this || index.count(c->FParent) != 0)) added.push_back(c);
  for (auto it = added.rbegin(); it != added.rend(); ++it) delete *it;
  // The template's order of children.
  auto order = [&index](std::vector<TfrxComponent*>& List) {
    std::stable_sort(List.begin(), List.end(),
                     [&index](TfrxComponent* a, TfrxComponent* b) { return index.at(a) < index.at(b); });
  };
  // Possible only now: index.at throws for an object that is not in the template, and those have
  // just been deleted.
  order(FObjects);
  for (TfrxComponent* obj : live) order(obj->FObjects);
  // Names: renamed objects are first unnamed, so that two that swapped names both return.
  for (size_t i = 0; i < n; ++i)
    if (live[i]->Name() != State.Entries[i].Name) live[i]->ChangeName(String());
  for (size_t i = 0; i < n; ++i)
    if (live[i]->Name() != State.Entries[i].Name) live[i]->ChangeName(State.Entries[i].Name);
  // Properties, parents before children (an inherited font follows its parent).
  TfrxXMLSerializer serializer(nullptr);
  serializer.SetOwner(this);
  TfrxCustomPreview* preview = FPreview;
  FPreview = nullptr;
  // The properties are compared as text first, and an unchanged report is not written to at all.
  if (StoredProps(this, this) != State.ReportProps) serializer.XMLToProps(State.ReportProps, this);
  FPreview = preview;
  for (size_t i = 0; i < n; ++i) {
    TfrxComponent* obj = live[i];
    const String& props = State.Entries[i].Props;
    // Untouched objects are skipped, which spares their setters. A recreated object has just its
    // defaults and is always filled.
    if (!recreated[i] && StoredProps(this, obj) == props) continue;
    ClearReferencesNotIn(obj, props);
    // A picture is written only when there is one.
    if (auto* picture = dynamic_cast<TfrxPictureView*>(obj)) picture->Picture()->Assign(nullptr);
    serializer.XMLToProps(props, obj);
  }
  // References are resolved when all objects and names are back, since one may point to an object
  // further down the list.
  serializer.FixupReferences();
  // The flags come last, because while they are on the setters refuse to change restricted
  // objects.
  for (size_t i = 0; i < n; ++i) live[i]->FDesigning = State.Entries[i].Designing;
}

bool TfrxReport::PrepareReport(bool ClearLastReport) {
  if (ClearLastReport) FPreviewPages->Clear();
  FErrors->Clear();
  FTerminated = false;
  bool ok = false;
  // Every data set of the list must be there before anything runs.
  for (int i = 0; i < FDataSets->Count(); ++i)
    if (FDataSets->Items(i)->DataSet() == nullptr)
      FErrors->Add(Format(frxResString("clDSNotExist"), {FDataSets->Items(i)->DataSetName()}));
  // All missing data sets are collected before giving up, so the user sees the full list at once.
  // Nothing of the template has been touched yet.
  if (FErrors->Count() > 0) {
    ShowErrors();
    return false;
  }
  // Taken before OnBeginDoc, so changes that the host makes there are undone as well.
  std::unique_ptr<TTemplateState> state = SaveTemplateState();
  try {
    if (OnBeginDoc) OnBeginDoc(this);
    if (PrepareScript()) {
      FScript->Execute();
      ok = FEngine->Run();
      // A run that failed or was cancelled leaves nothing to look at.
      if (!ok)
        if (auto* form = FPreviewForm.As<TCustomForm>()) form->Close();
    }
  } catch (const EAbort&) {
    // An abort is a deliberate stop: it ends the run without an error message. It is caught ahead
    // of the general Exception handler, which would record it.
    ok = false;
  } catch (const Exception& e) {
    FErrors->Add(e.Message());
  }
  // Whatever the script and the engine changed, the template is as it was.
  RestoreTemplateState(*state);
  // A run that reached its end but recorded errors still counts as failed.
  if (FErrors->Count() > 0) ok = false;
  ShowErrors();
  return ok;
}

// ---------------- expression cache ----------------

TfrxExpressionCache::TfrxExpressionCache() : FScript(std::make_unique<TfsScript>()) {}

TfrxExpressionCache::~TfrxExpressionCache() = default;

bool TfrxExpressionCache::Contains(const String& Expression) const {
  return FFunctions.count(AnsiUpperCase(Expression)) > 0;
}

void TfrxExpressionCache::Clear() {
  // The map holds pointers into the script's items, so it is emptied before they are freed.
  FFunctions.clear();
  FScript->FreeAllItems();
}

Variant TfrxExpressionCache::Calc(const String& Expression, TfsScript* Script, String& ErrorText) {
  ErrorText.clear();
  // An argument that a running expression hands back for evaluation (the branches of IIF,
  // the band of SUM) comes with the scope of that expression's own function, which lies
  // inside this script. As the parent it would close the chain of scopes into a ring that
  // a name lookup never leaves; the parent the running function sees already is its scope.
  bool inside = false;
  for (const TfsScript* s = Script; s != nullptr && !inside; s = s->Parent) inside = s == FScript.get();
  // The parent is put back when Calc returns, also after an exception, so nested evaluations
  // unwind in order.
  struct TRestoreParent {
    TfsScript* S;
    TfsScript* Parent;
    ~TRestoreParent() { S->Parent = Parent; }
  } restore{FScript.get(), FScript->Parent};
  if (!inside) FScript->Parent = Script;
  const String key = AnsiUpperCase(Expression);
  auto it = FFunctions.find(key);
  TfsCustomVariable* function = nullptr;
  if (it != FFunctions.end()) {
    function = it->second;
  } else {
    // The cache size gives the next free number: _f0, _f1 and so on. An expression that fails to
    // compile is not added, so its number is used again.
    const String name = "_f" + IntToStr(static_cast<Int64>(FFunctions.size()));
    // The expression becomes the body of a parameterless function: Price * 2 turns into "Result :=
    // Price * 2".
    FScript->Lines()->SetText("function " + name + ": Variant; begin Result := " + Expression + " end; begin end.");
    FScript->SyntaxType = "PascalScript";
    // Errors are returned as text and not thrown; TfrxReport::Calc adds the object's name and
    // throws.
    if (!FScript->Compile()) {
      ErrorText = frxResString("clExprError") + " '" + Expression + "': " + FScript->ErrorMsg;
      return Variant::NullValue();
    }
    function = FScript->Find(name);
    if (function == nullptr) {
      ErrorText = frxResString("clExprError") + " '" + Expression + "'";
      return Variant::NullValue();
    }
    FFunctions.emplace(key, function);
  }
  // Only the compiled function is cached. Its value is computed afresh on each call, since the
  // fields and variables it reads change from row to row.
  return function->GetValue();
}
