// What report scripts and expressions see of the report model: unit and colour
// constants, the report's enumerations and sets, the report classes with the members
// their published properties do not give, and the date-part functions.
#include "report/model/frxClassRTTI.h"

#include <cmath>
#include <memory>

#include "platform/gfx/Colors.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxDBSet.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxDialogControl.h"
#include "report/model/frxDialogForm.h"
#include "report/model/frxEngine.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxVariables.h"
#include "report/model/frxViews.h"
#include "platform/gfx/Picture.h"
#include "script/fs_iregistrar.h"

namespace {

using namespace fsreg;

// The names of an enumeration's type information joined for a script declaration, so
// that a script constant always has the value the stored property has.
String EnumNames(PTypeInfo Info) {
  // Names are taken in ordinal order from MinValue to MaxValue and joined with a comma and a
  // space, so an enumeration with ordinals 0 to 2 gives "first, second, third" with no separator
  // at either end.
  String names;
  // The counter is 64 bits wide so that stepping past MaxValue cannot overflow, even when MaxValue
  // is the largest int.
  for (Int64 i = Info->MinValue; i <= Info->MaxValue; ++i) {
    if (!names.empty()) names += ", ";
    names += GetEnumName(Info, static_cast<int>(i));
  }
  return names;
}

// Runs before the classes are registered, since their members are typed with names declared here:
// the FieldType property of data sets, for instance, is a TfrxFieldType.
void RegisterConstants(TfsScript* S) {
  // The lengths share one scale of 96 units to the inch. A centimetre is therefore 96 / 2.54 =
  // 37.7953 units, and the 01 constants are a tenth of their unit: 3.7795 and 9.6. A change to one
  // of the four has to be carried through the others.
  S->DeclareConst("fr01cm", "Extended", 3.7795);
  S->DeclareConst("fr1cm", "Extended", 37.7953);
  S->DeclareConst("fr01in", "Extended", 9.6);
  S->DeclareConst("fr1in", "Extended", 96.0);
  S->DeclareConst("fr1CharX", "Extended", 9.6);
  S->DeclareConst("fr1CharY", "Extended", 17.0);
  S->DeclareConst("clTransparent", "Integer", static_cast<int>(clNone));
  S->DeclareConst("crHand", "Integer", 50);
  S->DeclareConst("crZoom", "Integer", 51);
  S->DeclareConst("crFormat", "Integer", 52);

  // Where the names are typed out instead of coming from EnumNames, nothing ties them to the C++
  // enumeration. Their order has to be kept in step by hand, because a name inserted in the middle
  // shifts the value of those after it.
  S->DeclareEnum("TfrxStretchMode", "smDontStretch, smActualHeight, smMaxHeight");
  S->DeclareEnum("TfrxShiftMode", "smDontShift, smAlways, smWhenOverlapped");
  S->DeclareEnum("TfrxDuplexMode", EnumNames(TypeInfo<TfrxDuplexMode>()));
  S->DeclareEnum("TfrxAlign", "baNone, baLeft, baRight, baCenter, baWidth, baBottom");
  S->DeclareEnum("TfrxFrameStyle", EnumNames(TypeInfo<TfrxFrameStyle>()));
  S->DeclareEnum("TfrxHAlign", "haLeft, haRight, haCenter, haBlock");
  S->DeclareEnum("TfrxVAlign", "vaTop, vaBottom, vaCenter");
  S->DeclareEnum("TfrxShapeKind", "skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2");
  S->DeclareEnum("TfrxZoomMode", EnumNames(TypeInfo<TfrxZoomMode>()));
  S->DeclareEnum("TfrxPrintPages", EnumNames(TypeInfo<TfrxPrintPages>()));
  S->DeclareEnum("TfrxRangeBegin", EnumNames(TypeInfo<TfrxRangeBegin>()));
  S->DeclareEnum("TfrxRangeEnd", EnumNames(TypeInfo<TfrxRangeEnd>()));
  // Data sets hand a script the C++ field type cast to an integer, so the position of a name in
  // this list has to equal the ordinal of the enumerator it stands for; otherwise a comparison
  // such as FieldType = fftString tests for the wrong type.
  S->DeclareEnum("TfrxFieldType", "fftNumeric, fftString, fftBoolean");
  S->DeclareEnum("TfrxFormatKind", "fkText, fkNumeric, fkDateTime, fkBoolean");

  // The script name is that of the set, while the type information passed is that of its element.
  // An element's ordinal selects its bit, as pbTree below spells out with 1 << pbOutline: ordinal
  // 0 is 1, ordinal 1 is 2, ordinal 3 is 8.
  S->DeclareFlagSet("TfrxFrameTypes", EnumNames(TypeInfo<TfrxFrameType>()));
  S->DeclareFlagSet("TfrxRestrictions", EnumNames(TypeInfo<TfrxRestriction>()));
  // The buttons' bits are those of the stored PreviewOptions.Buttons property.
  S->DeclareFlagSet("TfrxPreviewButtons", EnumNames(TypeInfo<TfrxPreviewButton>()));
  // Scripts also know the outline button as pbTree, with the same bit.
  S->DeclareConst("pbTree", "TfrxPreviewButtons", 1 << pbOutline);
  // The preview has no refresh button: scripts that name it compile, and the name stands
  // for no bit, so it adds, removes and finds no button.
  S->DeclareConst("pbRefresh", "TfrxPreviewButtons", 0);
  // These names are typed out, so their order decides the bits: fsxBold is 1, fsxItalic 2,
  // fsxUnderline 4, and so on to fsx15cpi, the ninth name, with 256. A new style belongs at the
  // end, or the later ones change value.
  S->DeclareFlagSet("TfrxDMPFontStyles",
                    "fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript, fsxCondensed, fsxWide, fsx12cpi, fsx15cpi");
}

// Classes scripts know only by their published properties.
void DeclarePlain(TfsScript* S, std::initializer_list<std::pair<TClass, const char*>> Classes) {
  // Classes are declared in the order of the list and the ancestor is given by its script name.
  // The lists passed in therefore put an ancestor ahead of its descendants, and a new entry should
  // go after the class it names.
  for (const auto& [c, ancestor] : Classes) S->DeclareClass(c, ancestor);
}

// The members are registered once on TfrxDataSet. The user and database data sets are declared
// afterwards with it as their direct or indirect ancestor and add no members of their own here.
void RegisterDataSets(TfsScript* S) {
  TRegistrar<TfrxDataSet> ds(S, "TComponent");
  // Adapter for the navigation procedures, which take no arguments and return nothing. The inner
  // callback is kept by the script after this function has returned, so it copies the member
  // pointer Fn; ds is captured by reference because it is used just while registering. The call
  // goes through a base class pointer, so an override of a virtual method is the one that runs.
  auto op = [&ds](const char* Decl, void (TfrxDataSet::*Fn)()) {
    ds.Method(Decl, [Fn](TfrxDataSet* I, P&) {
      (I->*Fn)();
      // The callback has to return a Variant even for a procedure, so 0 serves as a filler. The
      // other procedures below do the same.
      return Variant(0);
    });
  };
  op("procedure Open", &TfrxDataSet::Open);
  op("procedure Close", &TfrxDataSet::Close);
  op("procedure First", &TfrxDataSet::First);
  op("procedure Next", &TfrxDataSet::Next);
  op("procedure Prior", &TfrxDataSet::Prior);
  ds.Method("function Eof: Boolean", [](TfrxDataSet* I, P&) { return Variant(I->Eof()); });
  ds.Method("function FieldsCount: Integer", [](TfrxDataSet* I, P&) { return Variant(I->FieldsCount()); });
  ds.Method("function HasField(const fName: String): Boolean",
            [](TfrxDataSet* I, P& p) { return Variant(I->HasField(Str(p[0]))); });
  ds.Method("function IsBlobField(const fName: String): Boolean",
            [](TfrxDataSet* I, P& p) { return Variant(I->IsBlobField(Str(p[0]))); });
  ds.Method("procedure GetFieldList(List: TStrings)", [](TfrxDataSet* I, P& p) {
    // An argument that is not a TStrings fails the cast, and the call then does nothing instead of
    // raising an error.
    if (auto* list = dynamic_cast<TStrings*>(Obj(p[0]))) I->GetFieldList(list);
    return Variant(0);
  });
  // Registered with a getter alone: a script moves through the records with First, Next and Prior,
  // not by assigning RecNo.
  ds.Property("RecNo", "Integer", [](TfrxDataSet* I) { return Variant(I->RecNo()); });
  // The index arrives as p[0]. The third argument tells a read from an assignment, as the
  // Variables property of TfrxVariables shows; it is left unnamed in these four handlers because
  // they do nothing but read.
  ds.IndexProperty("DisplayText", "String", "String",
                   [](TfrxDataSet* I, P& p, bool) { return Variant(I->GetDisplayText(Str(p[0]))); }, true, false);
  ds.IndexProperty("DisplayWidth", "String", "Integer",
                   [](TfrxDataSet* I, P& p, bool) { return Variant(I->GetDisplayWidth(Str(p[0]))); }, true, false);
  ds.IndexProperty("FieldType", "String", "TfrxFieldType",
                   [](TfrxDataSet* I, P& p, bool) { return Variant(static_cast<int>(I->GetFieldType(Str(p[0])))); },
                   true, false);
  ds.IndexProperty("Value", "String", "Variant", [](TfrxDataSet* I, P& p, bool) { return I->GetValue(Str(p[0])); },
                   true, false);
  DeclarePlain(S, {{TfrxUserDataSet::StaticClass(), "TfrxDataSet"},
                   {TfrxCustomDBDataSet::StaticClass(), "TfrxDataSet"},
                   {TfrxDBDataset::StaticClass(), "TfrxCustomDBDataSet"}});
}

// Goes from base classes to derived ones, mixing registrars for classes with extra members and
// plain declarations for the rest. The order matters to anyone adding a class, because ancestors
// are referred to by name and are declared further up.
void RegisterComponents(TfsScript* S) {
  TRegistrar<TfrxComponent> comp(S, "TComponent");
  comp.Method("procedure Clear", [](TfrxComponent* I, P&) {
    I->Clear();
    return Variant(0);
  });
  comp.Method("function FindObject(s: String): TfrxComponent",
              [](TfrxComponent* I, P& p) { return ObjResult(I->FindObject(Str(p[0]))); });
  comp.Method("procedure LoadFromStream(Stream: TStream)", [](TfrxComponent* I, P& p) {
    // As with GetFieldList, an object of another class makes the call a no-op. The stream remains
    // the script's to free; this wrapper just passes the pointer on.
    if (auto* stream = dynamic_cast<TStream*>(Obj(p[0]))) I->LoadFromStream(stream);
    return Variant(0);
  });
  comp.Method("procedure SaveToStream(Stream: TStream; SaveChildren: Boolean = True)", [](TfrxComponent* I, P& p) {
    // SaveChildren may be left out, in which case p holds one value and the size test supplies
    // True without reading p[1]. SaveToStream(s) thus saves the children and SaveToStream(s,
    // False) does not. The last argument is fixed at false and cannot be chosen from a script.
    if (auto* stream = dynamic_cast<TStream*>(Obj(p[0]))) I->SaveToStream(stream, p.size() < 2 || p[1].AsBoolean(), false);
    return Variant(0);
  });
  comp.Method("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Extended)", [](TfrxComponent* I, P& p) {
    I->SetBounds(p[0].AsDouble(), p[1].AsDouble(), p[2].AsDouble(), p[3].AsDouble());
    return Variant(0);
  });
  // Each object keeps its own lists, filled afresh on every read.
  comp.Property("Objects", "TList", [](TfrxComponent* I) { return ObjResult(I->ScriptObjects()); });
  comp.Property("AllObjects", "TList", [](TfrxComponent* I) { return ObjResult(I->ScriptAllObjects()); });
  // The setter differs from the stream methods above: a value that is not a TfrxComponent casts to
  // null and is still passed on, so SetParent receives nullptr rather than the assignment being
  // skipped.
  comp.Property("Parent", "TfrxComponent", [](TfrxComponent* I) { return ObjResult(I->Parent()); },
                [](TfrxComponent* I, const Variant& V) { I->SetParent(dynamic_cast<TfrxComponent*>(Obj(V))); });
  // Page and the two absolute coordinates have no setter, so a script can read them but not assign
  // them.
  comp.Property("Page", "TfrxPage", [](TfrxComponent* I) { return ObjResult(I->Page()); });
  comp.Property("AbsLeft", "Extended", [](TfrxComponent* I) { return Variant(I->AbsLeft()); });
  comp.Property("AbsTop", "Extended", [](TfrxComponent* I) { return Variant(I->AbsTop()); });

  DeclarePlain(S, {{TfrxReportComponent::StaticClass(), "TfrxComponent"},
                   {TfrxDialogComponent::StaticClass(), "TfrxReportComponent"}});
  TRegistrar<TfrxDialogControl> control(S, "TfrxReportComponent");
  control.Method("procedure SetFocus", [](TfrxDialogControl* I, P&) {
    I->SetFocus();
    return Variant(0);
  });
  DeclarePlain(S, {{TfrxFrame::StaticClass(), "TPersistent"},
                   {TfrxView::StaticClass(), "TfrxReportComponent"},
                   {TfrxShapeView::StaticClass(), "TfrxView"}});
  TRegistrar<TfrxStretcheable> stretch(S, "TfrxView");
  // Sits on TfrxStretcheable so that memos and lines, declared below with it as an ancestor, share
  // one registration.
  stretch.Method("function CalcHeight: Extended", [](TfrxStretcheable* I, P&) { return Variant(I->CalcHeight()); });
  DeclarePlain(S, {{TfrxHighlight::StaticClass(), "TPersistent"}, {TfrxFormat::StaticClass(), "TPersistent"}});
  TRegistrar<TfrxCustomMemoView> memo(S, "TfrxStretcheable");
  memo.Method("function CalcWidth: Extended", [](TfrxCustomMemoView* I, P&) { return Variant(I->CalcWidth()); });
  memo.Property("Text", "String", [](TfrxCustomMemoView* I) { return Variant(I->Text()); },
                [](TfrxCustomMemoView* I, const Variant& V) { I->SetText(Str(V)); });
  memo.Property("Lines", "TStrings", [](TfrxCustomMemoView* I) { return ObjResult(I->Memo()); },
                [](TfrxCustomMemoView* I, const Variant& V) {
                  // Assigning something other than a TStrings leaves the memo's present lines as
                  // they are.
                  if (auto* lines = dynamic_cast<TStrings*>(Obj(V))) I->SetMemo(lines);
                });
  memo.Property("Value", "Variant", [](TfrxCustomMemoView* I) { return I->Value(); });
  DeclarePlain(S, {{TfrxMemoView::StaticClass(), "TfrxCustomMemoView"},
                   {TfrxSysMemoView::StaticClass(), "TfrxCustomMemoView"},
                   {TfrxDMPMemoView::StaticClass(), "TfrxCustomMemoView"},
                   {TfrxCustomLineView::StaticClass(), "TfrxStretcheable"},
                   {TfrxLineView::StaticClass(), "TfrxCustomLineView"},
                   {TfrxDMPLineView::StaticClass(), "TfrxCustomLineView"}});
  TRegistrar<TfrxPictureView> picture(S, "TfrxView");
  picture.Method("procedure LoadFromFile(filename: String)", [](TfrxPictureView* I, P& p) {
    I->Picture()->LoadFromFile(Str(p[0]));
    return Variant(0);
  });
  S->DeclareClass(TfrxSubreport::StaticClass(), "TfrxView");

  TRegistrar<TfrxBand> band(S, "TfrxReportComponent");
  band.Property("Overflow", "Boolean", [](TfrxBand* I) { return Variant(I->Overflow()); });
  // Declared ahead of the loop because other bands name it as their ancestor, whatever place it
  // has in the list of band classes. The loop then passes over it so that it is not declared
  // twice.
  S->DeclareClass(TfrxDataBand::StaticClass(), "TfrxBand");
  // The ancestor is chosen by the immediate C++ parent: a band derived directly from TfrxDataBand
  // is declared under that name, and one with another parent goes under TfrxBand. A band class
  // added to frxBandClasses is picked up here without further work.
  for (TClass c : frxBandClasses())
    if (c != TfrxDataBand::StaticClass())
      S->DeclareClass(c, c->Parent == TfrxDataBand::StaticClass() ? "TfrxDataBand" : "TfrxBand");

  DeclarePlain(S, {{TfrxPage::StaticClass(), "TfrxComponent"},
                   {TfrxReportPage::StaticClass(), "TfrxPage"},
                   {TfrxDMPPage::StaticClass(), "TfrxReportPage"}});
  TRegistrar<TfrxDialogPage> dialog(S, "TfrxPage");
  dialog.Property("ModalResult", "Integer", [](TfrxDialogPage* I) { return Variant(I->ModalResult()); },
                  [](TfrxDialogPage* I, const Variant& V) { I->SetModalResult(Int(V)); });
  DeclarePlain(S, {{TfrxEngineOptions::StaticClass(), "TPersistent"},
                   {TfrxPrintOptions::StaticClass(), "TPersistent"},
                   {TfrxPreviewOptions::StaticClass(), "TPersistent"},
                   {TfrxReportOptions::StaticClass(), "TPersistent"},
                   {TfrxVariable::StaticClass(), "TCollectionItem"}});
  TRegistrar<TfrxVariables> vars(S, "TCollection");
  // One handler serves both directions. An assignment of 5 to Variables['Total'] comes in with
  // isSet true, 'Total' in p[0] and 5 in p[1]; a read comes in with isSet false and the name
  // alone. An assignment that carries no value stores Null.
  vars.IndexProperty("Variables", "String", "Variant", [](TfrxVariables* I, P& p, bool isSet) {
    if (isSet) {
      I->SetVariable(Str(p[0]), p.size() > 1 ? p[1] : Variant::NullValue());
      return Variant(0);
    }
    return I->GetVariable(Str(p[0]));
  }, false, true);

  TRegistrar<TfrxReport> report(S, "TfrxComponent");
  report.Method("function Calc(const Expr: String): Variant", [](TfrxReport* I, P& p) { return I->Calc(Str(p[0])); });
  report.Method("function GetDataset(const Alias: String): TfrxDataset",
                [](TfrxReport* I, P& p) { return ObjResult(I->GetDataset(Str(p[0]))); });
  report.Method("function LoadFromFile(const FileName: String): Boolean",
                [](TfrxReport* I, P& p) { return Variant(I->LoadFromFile(Str(p[0]))); });
  report.Method("procedure ShowReport", [](TfrxReport* I, P&) {
    // Passing true discards the pages of an earlier run, so a script that calls ShowReport twice
    // does not gather both runs in one preview.
    I->ShowReport(true);
    return Variant(0);
  });
  report.Method("procedure SaveToFile(const FileName: String)", [](TfrxReport* I, P& p) {
    I->SaveToFile(Str(p[0]));
    return Variant(0);
  });
}

void RegisterEngine(TfsScript* S) {
  // Scripts know the engine's and the outline's operations on their abstract bases.
  TRegistrar<TfrxCustomEngine> engine(S, "TPersistent");
  engine.Method("procedure AddAnchor(const Text: String)", [](TfrxCustomEngine* I, P& p) {
    // Anchors are kept by the preview pages, not by the engine. This method and GetAnchorPage
    // reach through the engine to them, so both depend on the engine having its preview pages set.
    I->PreviewPages()->AddAnchor(Str(p[0]));
    return Variant(0);
  });
  engine.Method("function GetAnchorPage(const Text: String): Integer",
                [](TfrxCustomEngine* I, P& p) { return Variant(I->PreviewPages()->GetAnchorPage(Str(p[0]))); });
  engine.Method("procedure NewPage", [](TfrxCustomEngine* I, P&) {
    I->NewPage();
    return Variant(0);
  });
  engine.Method("procedure NewColumn", [](TfrxCustomEngine* I, P&) {
    I->NewColumn();
    return Variant(0);
  });
  engine.Method("procedure ShowBand(Band: TfrxBand)", [](TfrxCustomEngine* I, P& p) {
    // There is no test after the cast: an argument that is not a band arrives at ShowBand as
    // nullptr.
    I->ShowBand(dynamic_cast<TfrxBand*>(Obj(p[0])));
    return Variant(0);
  });
  engine.Method("procedure StopReport", [](TfrxCustomEngine* I, P&) {
    I->StopReport();
    return Variant(0);
  });
  engine.Method("function FreeSpace: Extended", [](TfrxCustomEngine* I, P&) { return Variant(I->FreeSpace()); });
  // DoublePass is the report's option; the rest of the state is the script's to change.
  engine.Property("CurColumn", "Integer", [](TfrxCustomEngine* I) { return Variant(I->CurColumn); },
                  [](TfrxCustomEngine* I, const Variant& V) { I->CurColumn = V.AsInteger(); });
  engine.Property("CurVColumn", "Integer", [](TfrxCustomEngine* I) { return Variant(I->CurVColumn); },
                  [](TfrxCustomEngine* I, const Variant& V) { I->CurVColumn = V.AsInteger(); });
  // These entries read and write the engine's public fields directly, with no setter in between. A
  // script that adds 20 to CurY moves the position the engine itself works with, and nothing
  // checks the new value against the page.
  engine.Property("CurX", "Extended", [](TfrxCustomEngine* I) { return Variant(I->CurX); },
                  [](TfrxCustomEngine* I, const Variant& V) { I->CurX = V.AsDouble(); });
  engine.Property("CurY", "Extended", [](TfrxCustomEngine* I) { return Variant(I->CurY); },
                  [](TfrxCustomEngine* I, const Variant& V) { I->CurY = V.AsDouble(); });
  engine.Property("DoublePass", "Boolean", [](TfrxCustomEngine* I) { return Variant(I->DoublePass()); });
  engine.Property("FinalPass", "Boolean", [](TfrxCustomEngine* I) { return Variant(I->FinalPass); },
                  [](TfrxCustomEngine* I, const Variant& V) { I->FinalPass = V.AsBoolean(); });
  engine.Property("PageHeight", "Extended", [](TfrxCustomEngine* I) { return Variant(I->PageHeight); },
                  [](TfrxCustomEngine* I, const Variant& V) { I->PageHeight = V.AsDouble(); });
  engine.Property("PageWidth", "Extended", [](TfrxCustomEngine* I) { return Variant(I->PageWidth); },
                  [](TfrxCustomEngine* I, const Variant& V) { I->PageWidth = V.AsDouble(); });
  // FromDateTime marks the value as a date. The plain Variant constructor used for the other
  // fields would give the script a bare number.
  engine.Property("StartDate", "TDateTime", [](TfrxCustomEngine* I) { return Variant::FromDateTime(I->StartDate); },
                  [](TfrxCustomEngine* I, const Variant& V) { I->StartDate = V.AsDateTime(); });
  engine.Property("StartTime", "TDateTime", [](TfrxCustomEngine* I) { return Variant::FromDateTime(I->StartTime); },
                  [](TfrxCustomEngine* I, const Variant& V) { I->StartTime = V.AsDateTime(); });
  engine.Property("TotalPages", "Integer", [](TfrxCustomEngine* I) { return Variant(I->TotalPages); },
                  [](TfrxCustomEngine* I, const Variant& V) { I->TotalPages = V.AsInteger(); });

  TRegistrar<TfrxCustomOutline> outline(S, "TPersistent");
  outline.Method("procedure AddItem(const Text: String)", [](TfrxCustomOutline* I, P& p) {
    TfrxCustomEngine* engine = I->Engine();
    // An outline entry stores its vertical position as a whole number, so the engine's CurY is
    // rounded to the nearest integer, halves away from zero: 120.4 becomes 120 and 120.5 becomes
    // 121. An outline without an engine records position 0.
    I->AddItem(Str(p[0]), engine != nullptr ? static_cast<int>(std::lround(engine->CurY)) : 0);
    return Variant(0);
  });
  outline.Method("procedure LevelRoot", [](TfrxCustomOutline* I, P&) {
    I->LevelRoot();
    return Variant(0);
  });
  outline.Method("procedure LevelUp", [](TfrxCustomOutline* I, P&) {
    I->LevelUp();
    return Variant(0);
  });
  // The concrete classes add nothing of their own; their members come from the abstract bases
  // registered above.
  S->DeclareClass(TfrxEngine::StaticClass(), "TfrxCustomEngine");
  S->DeclareClass(TfrxOutline::StaticClass(), "TfrxCustomOutline");
}

void RegisterFunctions(TfsScript* S) {
  // Builds a callback that formats the date with a one-part picture and turns the text back into a
  // number. For 5 March 2024, "d" gives "5" and so 5, "m" gives 3 and "yyyy" gives 2024. The
  // callback keeps the bare pointer and outlives this function, so Picture must be a string
  // literal or something else that lasts as long.
  auto part = [](const char* Picture) {
    return [Picture](TObject*, TClass, const String&, P& p) {
      return Variant(StrToInt(FormatDateTime(Picture, p[0].AsDouble())));
    };
  };
  S->DeclareMethod("function DayOf(Date: TDateTime): Integer", part("d"), "ctDate");
  S->DeclareMethod("function MonthOf(Date: TDateTime): Integer", part("m"), "ctDate");
  S->DeclareMethod("function YearOf(Date: TDateTime): Integer", part("yyyy"), "ctDate");
  // The report evaluates IIF and the aggregates itself before a script sees an
  // expression; they are declared here so that the function list shows them.
  S->DeclareMethod("function IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant", nullptr, "ctOther");
  // The four share one parameter list, so their declarations are built from the name. COUNT is
  // declared apart because it takes no expression, just the band and the flags.
  for (const char* name : {"SUM", "AVG", "MIN", "MAX"})
    S->DeclareMethod(String("function ") + name + "(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
                     nullptr, "ctAggregate");
  S->DeclareMethod("function COUNT(Band: Variant = 0; Flags: Integer = 0): Variant", nullptr, "ctAggregate");
}

// Ties the registered items to the lifetime of one object: the constructor adds them under its own
// address as owner tag, and the destructor removes what carries that tag.
struct TFunctions {
  TFunctions() {
    TfsScript* s = GlobalScriptUnit();
    // The global script unit has to exist before the first registration. The object is built once,
    // so a later call would not make up for a unit that was absent then.
    if (s == nullptr) return;
    const void* saved = s->OwnerTag;
    // The tag must be set before the first declaration, because the destructor finds the items by
    // it; anything declared outside this bracket would stay behind. The previous tag is put back
    // afterwards so that later declarations are not attributed to this object.
    s->OwnerTag = this;
    RegisterConstants(s);
    RegisterDataSets(s);
    RegisterComponents(s);
    RegisterEngine(s);
    RegisterFunctions(s);
    s->OwnerTag = saved;
  }
  ~TFunctions() {
    // The unit is looked up again instead of being remembered, as it may already be gone when
    // static objects are destroyed at exit.
    if (TfsScript* s = GlobalScriptUnit()) s->RemoveItemsOf(this);
  }
};

}  // namespace

// A static local is constructed on the first call and destroyed at program exit, so repeated calls
// register nothing twice.
void frxRegisterScriptClasses() { static TFunctions functions; }
