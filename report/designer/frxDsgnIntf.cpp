/*
 * Turns the properties of selected objects into rows of text that can be shown, edited and written
 * back. SetComponent walks an object's type information and gives the rows editors, picked by the
 * kind of the property and then replaced or dropped by what the property editor registry says.
 * MergeSelectionProperties builds such a list for each selected object and folds them into one
 * whose editors write to several objects at once. The registries of objects, component editors,
 * property editors and wizards sit in one structure that is built and filled on first use, so the
 * first call to any of the access functions at the end sets up all four.
 */
#include "report/designer/frxDsgnIntf.h"

#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ControlTypeInfo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxBarcodeEditor.h"
#include "report/designer/frxCustomEditors.h"
#include "report/designer/frxStdWizard.h"
#include "report/designer/frxrcDesgn.h"
#include "report/designer/frxrcInsp.h"
#include "report/model/frxClass.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"

TRAVEL_IMPLEMENT_CLASS(TfrxPropertyEditor, TObject)
TRAVEL_IMPLEMENT_CLASS(TfrxIntegerProperty, TfrxPropertyEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxFloatProperty, TfrxPropertyEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxCharProperty, TfrxPropertyEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxStringProperty, TfrxPropertyEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxEnumProperty, TfrxPropertyEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxSetProperty, TfrxPropertyEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxSetElementProperty, TfrxPropertyEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxClassProperty, TfrxPropertyEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxComponentProperty, TfrxPropertyEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxNameProperty, TfrxStringProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxColorProperty, TfrxIntegerProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxFontProperty, TfrxClassProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxFontNameProperty, TfrxStringProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxFontCharsetProperty, TfrxIntegerProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxModalResultProperty, TfrxIntegerProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxShortCutProperty, TfrxPropertyEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxCursorProperty, TfrxIntegerProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxPropertyItem, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TfrxPropertyList, TCollection)
TRAVEL_IMPLEMENT_CLASS(TfrxComponentEditor, TObject)
TRAVEL_IMPLEMENT_CLASS(TfrxCustomWizard, TComponent)
TRAVEL_IMPLEMENT_CLASS(TfrxObjectItem, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TfrxObjectCollection, TCollection)
TRAVEL_IMPLEMENT_CLASS(TfrxComponentEditorItem, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TfrxComponentEditorCollection, TCollection)
TRAVEL_IMPLEMENT_CLASS(TfrxPropertyEditorItem, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TfrxPropertyEditorCollection, TCollection)
TRAVEL_IMPLEMENT_CLASS(TfrxWizardItem, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TfrxWizardCollection, TCollection)

PTypeInfo TypeInfoTModalResult() {
  // The registry compares type information by address, so this one static object is the type's
  // identity. The lower bound is written as a subtraction because 2147483648 does not fit an int
  // before the minus sign is applied.
  static const TTypeInfo info = OrdinalTypeInfo(tkInteger, "TModalResult", -2147483647 - 1, 2147483647);
  return &info;
}
PTypeInfo TypeInfoTShortCut() {
  // A shortcut is an unsigned 16-bit number. As with the modal result, the address of this static
  // is what tells the type apart from other integers when an editor is looked up.
  static const TTypeInfo info = OrdinalTypeInfo(tkInteger, "TShortCut", 0, 65535);
  return &info;
}

namespace {

// Being noreturn, it lets callers go on after the check as if the value were valid: a name that
// was not found never reaches the write below it.
[[noreturn]] void RaiseInvProp() { throw Exception(frxResString("prInvProp")); }

// The position is the value, from mrNone = 0 to mrYesToAll = 10. TfrxModalResultProperty indexes
// the array directly and has the bound 10 written out twice, so a new name needs those places
// changed too.
const char* const ModalResultNames[] = {"mrNone", "mrOk",  "mrCancel", "mrAbort",   "mrRetry",   "mrIgnore",
                                        "mrYes",  "mrNo",  "mrAll",    "mrNoToAll", "mrYesToAll"};

// One row of a table that is searched from the top in both directions, so the first row wins if a
// value or a name appears twice.
struct TNamedValue {
  int Value;
  const char* Name;
};

const TNamedValue CursorNames[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},         {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},   {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"}};

// The numbers have gaps, so the names are paired with their values instead of being indexed by
// them.
const TNamedValue CharsetNames[] = {
    {0, "ANSI_CHARSET"},          {1, "DEFAULT_CHARSET"},     {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},          {128, "SHIFTJIS_CHARSET"},  {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},       {134, "GB2312_CHARSET"},    {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},       {162, "TURKISH_CHARSET"},   {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},      {178, "ARABIC_CHARSET"},    {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"},     {222, "THAI_CHARSET"},      {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"}};

// The table's size is deduced from the array, so rows can be added without keeping a count. The
// comparison ignores case. Value is left untouched when no name fits, and callers pass an
// uninitialized variable, so they must test the result before using it.
template <size_t N>
bool NameToValue(const TNamedValue (&Table)[N], const String& Name, int& Value) {
  for (const TNamedValue& v : Table)
    if (SameText(Name, v.Name)) {
      Value = v.Value;
      return true;
    }
  return false;
}
// Returns null for a value the table does not have; the callers then show the bare number instead.
template <size_t N>
const char* ValueToName(const TNamedValue (&Table)[N], int Value) {
  for (const TNamedValue& v : Table)
    if (v.Value == Value) return v.Name;
  return nullptr;
}

// Blanks at the ends are dropped, so " 12 " gives 12. The colour, cursor, charset and modal result
// editors end here too when the text is none of their names, so a misspelt name is reported as a
// failed number conversion and not through RaiseInvProp.
int IntFromText(const String& Text) {
  // The platform's conversion error for text that is no number.
  return StrToInt(Trim(Text));
}

}  // namespace

void frxGetColorValues(TStrings* List) {
  static const TColor Colors[] = {
      clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray, clSilver, clRed, clLime,
      clYellow, clBlue, clFuchsia, clAqua, clWhite, clMoneyGreen, clSkyBlue, clCream, clMedGray,
      clScrollBar, clBackground, clActiveCaption, clInactiveCaption, clMenu, clWindow, clWindowFrame,
      clMenuText, clWindowText, clCaptionText, clActiveBorder, clInactiveBorder, clAppWorkSpace,
      clHighlight, clHighlightText, clBtnFace, clBtnShadow, clGrayText, clBtnText, clInactiveCaptionText,
      clBtnHighlight, cl3DDkShadow, cl3DLight, clInfoText, clInfoBk, clHotLight, clGradientActiveCaption,
      clGradientInactiveCaption, clMenuHighlight, clMenuBar, clNone, clDefault};
  for (TColor c : Colors) {
    String name;
    // A colour for which no name is found is left out, since the list holds text only and its
    // entries are turned back into colours by name.
    if (ColorToIdent(c, name)) List->Add(name);
  }
}

void frxGetCursorValues(TStrings* List) {
  for (const TNamedValue& v : CursorNames) List->Add(v.Name);
}

void frxGetCharsetValues(TStrings* List) {
  for (const TNamedValue& v : CharsetNames) List->Add(v.Name);
}

// --- TfrxPropertyEditor ---

TfrxPropertyEditor::TfrxPropertyEditor(TfrxCustomDesigner* ADesigner)
    : FDesigner(ADesigner), FValues(std::make_unique<TStringList>()) {}

TfrxPropertyEditor::~TfrxPropertyEditor() = default;

// Null when the edited object is not a report component, as happens in a nested list, where the
// object may be a font. Callers have to check for it.
TfrxComponent* TfrxPropertyEditor::ReportComponent() const { return dynamic_cast<TfrxComponent*>(Component()); }

// The two vectors run in parallel: entry i of one belongs to entry i of the other. Info must come
// from the class of Obj itself, because the setters write each object through its own entry.
void TfrxPropertyEditor::AddObject(TObject* Obj, PPropInfo Info) {
  FComponents.push_back(Obj);
  FPropList.push_back(Info);
}

// The default edit steps to the next value in the list and wraps at the end. With "False" and
// "True" and the current text "True", the index goes from 1 to 2, is out of range and becomes 0,
// so "False" is set. Text that is not in the list has index -1 and moves to the first value. An
// editor without values reports false and changes nothing.
bool TfrxPropertyEditor::Edit() {
  FillValues();
  if (FValues->Count() == 0) return false;
  int i = FValues->IndexOf(ValueText());
  ++i;
  if (i >= FValues->Count()) i = 0;
  SetValueText(FValues->Strings(i));
  return true;
}

TfrxPropertyAttributes TfrxPropertyEditor::Attributes() { return {paMultiSelect}; }

String TfrxPropertyEditor::DisplayName() { return PropertyInfo() != nullptr ? PropertyInfo()->Name : String(); }

int TfrxPropertyEditor::ExtraListWidth() { return FItemHeight + 2; }

String TfrxPropertyEditor::ValueText() { return "(Unknown)"; }

// Overrides call this before adding their own values: it empties the list left by an earlier call
// and decides on sorting. Attributes is virtual, so the derived editor's paSortedValues is what
// counts.
void TfrxPropertyEditor::FillValues() {
  FValues->Clear();
  FValues->SetSorted(Attributes().Contains(paSortedValues));
}

// An editor that does not override this ignores typed text.
void TfrxPropertyEditor::SetValueText(const String& Value) { (void)Value; }

// The text starts FItemHeight + 4 to the right, which leaves a square free at the left for an
// override to draw a sample in. The pen is left grey on purpose, as the outline of that sample
// uses it, so overrides call this first.
void TfrxPropertyEditor::DrawListItem(TListBox* Control, int Index, const TRect& ARect) {
  TCanvas* c = Control->Canvas();
  c->FillRect(ARect);
  c->TextOut(ARect.Left + FItemHeight + 4, ARect.Top + 1, Control->Items()->Strings(Index));
  c->Pen()->SetColor(static_cast<TColor>(0x808080));
}

// Works like the list item: the text is moved aside for a sample and the pen stays grey for its
// outline.
void TfrxPropertyEditor::DrawValue(TCanvas* Canvas, const TRect& ARect) {
  Canvas->TextOut(ARect.Left + FItemHeight - 2, ARect.Top, ValueText());
  Canvas->Pen()->SetColor(static_cast<TColor>(0x808080));
}

double TfrxPropertyEditor::FloatValue() { return GetFloatProp(Component(), PropertyInfo()); }
Int64 TfrxPropertyEditor::OrdValue() { return GetOrdProp(Component(), PropertyInfo()); }
String TfrxPropertyEditor::StrValue() { return GetStrProp(Component(), PropertyInfo()); }

// The reading methods above take the value from one object, while the setters write to each object
// that was added. After an edit of a merged row all its objects therefore hold the same value.
void TfrxPropertyEditor::SetFloatValue(double Value) {
  for (size_t i = 0; i < FComponents.size(); ++i) SetFloatProp(FComponents[i], FPropList[i], Value);
}
void TfrxPropertyEditor::SetOrdValue(Int64 Value) {
  for (size_t i = 0; i < FComponents.size(); ++i) SetOrdProp(FComponents[i], FPropList[i], Value);
}
void TfrxPropertyEditor::SetStrValue(const String& Value) {
  for (size_t i = 0; i < FComponents.size(); ++i) SetStrProp(FComponents[i], FPropList[i], Value);
}

void TfrxPropertyEditor::AddValue(const String& Value) { FValues->Add(Value); }

// --- standard editors ---

TfrxPropertyAttributes TfrxIntegerProperty::Attributes() { return {paMultiSelect}; }
String TfrxIntegerProperty::ValueText() { return IntToStr(OrdValue()); }
void TfrxIntegerProperty::SetValueText(const String& Value) { SetOrdValue(IntFromText(Value)); }

TfrxPropertyAttributes TfrxFloatProperty::Attributes() { return {paMultiSelect}; }
String TfrxFloatProperty::ValueText() { return FloatToStr(FloatValue()); }
void TfrxFloatProperty::SetValueText(const String& Value) {
  // Either decimal separator; blanks are trimmed at the ends only, so "1 5" is no number.
  String text = Trim(Value);
  // With a comma turned into a point and fixed settings, "1,5" and "1.5" both give 1.5 whatever
  // the system's locale. It also means a comma never groups thousands: "1,500" is read as 1.5.
  std::replace(text.begin(), text.end(), ',', '.');
  TFormatSettings settings;
  settings.DecimalSeparator = '.';
  settings.ThousandSeparator = 0;
  SetFloatValue(StrToFloat(text, settings));
}

TfrxPropertyAttributes TfrxCharProperty::Attributes() { return {paMultiSelect}; }
String TfrxCharProperty::ValueText() {
  Int64 code = OrdValue();
  // Control characters and the blank (32) cannot be seen in a row, so they are written as a
  // number: 32 shows as "#32", while 65 shows as "A". SetValueText reads both forms back.
  if (code < 33) return "#" + IntToStr(code);
  return String(1, static_cast<char>(code));
}
void TfrxCharProperty::SetValueText(const String& Value) {
  // Length decides how the text is read. Empty text is code 0, and a single character stands for
  // itself, even a digit or the number sign: "7" gives 55 and "#" gives 35.
  if (Value.empty()) {
    SetOrdValue(0);
  } else if (Value.size() == 1) {
    // Where char is signed, a character above 127 would be negative; going through unsigned char
    // keeps it within 128 to 255.
    SetOrdValue(static_cast<unsigned char>(Value[0]));
  } else {
    int code = 0;
    // Longer text must be a number sign followed by a code from 0 to 255, so "#65" gives 65, while
    // "65" and "#256" are refused.
    if (Value[0] != '#' || !TryStrToInt(Value.substr(1), code) || code < 0 || code > 255) RaiseInvProp();
    SetOrdValue(code);
  }
}

TfrxPropertyAttributes TfrxStringProperty::Attributes() { return {paMultiSelect}; }
String TfrxStringProperty::ValueText() { return StrValue(); }
void TfrxStringProperty::SetValueText(const String& Value) { SetStrValue(Value); }

TfrxPropertyAttributes TfrxEnumProperty::Attributes() { return {paValueList, paSortedValues, paMultiSelect}; }
String TfrxEnumProperty::ValueText() { return GetEnumName(PropertyInfo()->PropType, OrdValue()); }
void TfrxEnumProperty::FillValues() {
  TfrxPropertyEditor::FillValues();
  PTypeInfo t = PropertyInfo()->PropType;
  // Goes through the type's declared range in value order, but the list is sorted by name, so a
  // position in it says nothing about the value. SetValueText looks the value up by name for that
  // reason.
  for (Int64 i = t->MinValue; i <= t->MaxValue; ++i) AddValue(GetEnumName(t, i));
}
void TfrxEnumProperty::SetValueText(const String& Value) {
  PTypeInfo t = PropertyInfo()->PropType;
  int v = t->EnumValue(Value);
  // A negative result means the type has no such name; nothing has been written to any object at
  // this point.
  if (v < 0) RaiseInvProp();
  SetOrdValue(v);
}

TfrxPropertyAttributes TfrxSetProperty::Attributes() { return {paMultiSelect, paSubProperties, paReadOnlyText}; }
// Lists the names of the bits that are set. For a mask of 5 these are elements 0 and 2, parted by
// a comma within brackets, and an empty set gives "[]". The text is for reading only; changes go
// through the element rows below it.
String TfrxSetProperty::ValueText() {
  PTypeInfo comp = PropertyInfo()->PropType->CompType;
  Int64 mask = OrdValue();
  String s = "[";
  bool first = true;
  // The shifted one is 64 bits wide, so that bit 31 does not run into the sign of an int.
  for (int i = 0; i < 32; ++i)
    if (mask & (Int64(1) << i)) {
      if (!first) s += ",";
      s += comp != nullptr && comp->Kind == tkEnumeration ? GetEnumName(comp, i) : IntToStr(i);
      first = false;
    }
  return s + "]";
}

TfrxPropertyAttributes TfrxSetElementProperty::Attributes() {
  return {paValueList, paSortedValues, paMultiSelect};
}
// The rows of one set share the same property information, so the property's name could not tell
// them apart; the element's name or number is shown instead.
String TfrxSetElementProperty::DisplayName() {
  PTypeInfo comp = PropertyInfo()->PropType->CompType;
  if (comp != nullptr && comp->Kind == tkEnumeration) return GetEnumName(comp, FElement);
  return IntToStr(FElement);
}
String TfrxSetElementProperty::ValueText() {
  return (OrdValue() & (Int64(1) << FElement)) != 0 ? "True" : "False";
}
void TfrxSetElementProperty::FillValues() {
  TfrxPropertyEditor::FillValues();
  AddValue("False");
  AddValue("True");
}
void TfrxSetElementProperty::SetValueText(const String& Value) {
  // The element's bit is set or cleared within the whole mask, because the property can only be
  // written as a whole. With a mask of 5, "True" on element 1 gives 5 | 2 = 7, and "False" on
  // element 0 gives 4.
  Int64 bit = Int64(1) << FElement;
  if (SameText(Value, "True")) SetOrdValue(OrdValue() | bit);
  else if (SameText(Value, "False")) SetOrdValue(OrdValue() & ~bit);
  else RaiseInvProp();
}

TfrxPropertyAttributes TfrxClassProperty::Attributes() { return {paMultiSelect, paSubProperties, paReadOnlyText}; }
String TfrxClassProperty::ValueText() { return String(); }

TfrxPropertyAttributes TfrxComponentProperty::Attributes() {
  return {paValueList, paSortedValues, paMultiSelect};
}
// Shows the name of the component referred to. A null reference gives empty text, which
// SetValueText reads back as null.
String TfrxComponentProperty::ValueText() {
  auto* c = dynamic_cast<TComponent*>(GetObjectProp(Component(), PropertyInfo()));
  return c != nullptr ? c->Name() : String();
}
void TfrxComponentProperty::FillValues() {
  TfrxPropertyEditor::FillValues();
  TClass wanted = PropertyInfo()->PropType->ClassType;
  std::vector<TfrxComponent*> candidates;
  if (TfrxComponent* rc = ReportComponent()) {
    // Offers the objects of the component's page, or its own descendants when it has no page.
    // SetValueText searches the whole report, so the name of an object on another page can be
    // typed although it is not listed.
    TfrxComponent* root = rc->Page() != nullptr ? static_cast<TfrxComponent*>(rc->Page()) : rc;
    candidates = root->AllObjects();
  }
  // The edited object itself is not offered. A property without a class of its own takes
  // candidates of any class.
  for (TfrxComponent* c : candidates)
    if (c != Component() && (wanted == nullptr || c->InheritsFrom(wanted))) AddValue(c->Name());
}
void TfrxComponentProperty::SetValueText(const String& Value) {
  if (Value.empty()) {
    // The property is looked up by name in each object, since the selected objects may be of
    // different classes with their own property information.
    for (int i = 0; i < ObjectCount(); ++i) SetObjectProp(Objects(i), GetPropInfo(Objects(i), PropertyInfo()->Name), nullptr);
    return;
  }
  TfrxComponent* rc = ReportComponent();
  TfrxComponent* root = rc != nullptr && rc->Report() != nullptr ? static_cast<TfrxComponent*>(rc->Report()) : rc;
  TfrxComponent* found = root != nullptr ? root->FindObject(Value) : nullptr;
  TClass wanted = PropertyInfo()->PropType->ClassType;
  // Both checks come before the first write, so an unknown name or a wrong class leaves all the
  // objects as they were.
  if (found == nullptr || (wanted != nullptr && !found->InheritsFrom(wanted))) RaiseInvProp();
  for (int i = 0; i < ObjectCount(); ++i) SetObjectProp(Objects(i), GetPropInfo(Objects(i), PropertyInfo()->Name), found);
}

// Without paMultiSelect the row is dropped when several objects are merged, so one name cannot be
// given to more than one of them.
TfrxPropertyAttributes TfrxNameProperty::Attributes() { return {}; }

// Not sorted, so the colours keep the order of the table in frxGetColorValues.
TfrxPropertyAttributes TfrxColorProperty::Attributes() { return {paValueList, paMultiSelect, paOwnerDrawn}; }
String TfrxColorProperty::ValueText() { return ColorToString(static_cast<TColor>(OrdValue())); }
void TfrxColorProperty::FillValues() {
  TfrxPropertyEditor::FillValues();
  frxGetColorValues(Values());
}
void TfrxColorProperty::SetValueText(const String& Value) {
  TColor c;
  // A colour name is tried first, then a plain number, so "clRed" and "255" both work.
  if (IdentToColor(Trim(Value), c)) SetOrdValue(c);
  else TfrxIntegerProperty::SetValueText(Value);
}
bool TfrxColorProperty::Edit() {
  TColorDialog dlg;
  dlg.SetColor(static_cast<TColor>(OrdValue()));
  bool ok = dlg.Execute();
  // The colour is written only if the dialog was confirmed; after a cancel the objects are
  // untouched and the result is false.
  if (ok) SetOrdValue(dlg.Color());
  return ok;
}
void TfrxColorProperty::DrawListItem(TListBox* Control, int Index, const TRect& ARect) {
  TfrxPropertyEditor::DrawListItem(Control, Index, ARect);
  TCanvas* c = Control->Canvas();
  TColor saved = c->Brush()->Color();
  // Black is the starting value for text that names no colour.
  TColor color = clBlack;
  IdentToColor(Control->Items()->Strings(Index), color);
  c->Brush()->SetColor(color);
  // A square inside the space the base method left free: for an item from 0 to 16 high it runs
  // from 2 to 14 both ways. The brush colour is put back afterwards, because the next item's
  // background is filled with it.
  c->Rectangle(ARect.Left + 2, ARect.Top + 2, ARect.Left + (ARect.Bottom - ARect.Top) - 2, ARect.Bottom - 2);
  c->Brush()->SetColor(saved);
}
void TfrxColorProperty::DrawValue(TCanvas* Canvas, const TRect& ARect) {
  TfrxPropertyEditor::DrawValue(Canvas, ARect);
  TColor saved = Canvas->Brush()->Color();
  Canvas->Brush()->SetColor(static_cast<TColor>(OrdValue()));
  // For a row 16 high starting at 0, the sample runs from 0 to 11 across and from 1 to 12 down.
  Canvas->Rectangle(ARect.Left, ARect.Top + 1, ARect.Left + (ARect.Bottom - ARect.Top) - 5, ARect.Bottom - 4);
  Canvas->Brush()->SetColor(saved);
}

TfrxPropertyAttributes TfrxFontProperty::Attributes() {
  return {paHasDialog, paMultiSelect, paSubProperties, paReadOnlyText};
}
bool TfrxFontProperty::Edit() {
  auto* font = dynamic_cast<TFont*>(GetObjectProp(Component(), PropertyInfo()));
  TFontDialog dlg;
  // The dialog works on a copy of the font, so nothing the user tries out reaches the objects
  // before it is confirmed.
  if (font != nullptr) dlg.Font()->Assign(font);
  bool ok = dlg.Execute();
  if (ok)
    for (int i = 0; i < ObjectCount(); ++i) {
      PPropInfo info = GetPropInfo(Objects(i), PropertyInfo()->Name);
      // An object that already has a font keeps it and takes over the contents; only where there
      // is none is the property itself set.
      if (auto* f = dynamic_cast<TFont*>(GetObjectProp(Objects(i), info))) f->Assign(dlg.Font());
      else SetObjectProp(Objects(i), info, dlg.Font());
    }
  return ok;
}

TfrxPropertyAttributes TfrxFontNameProperty::Attributes() { return {paValueList, paSortedValues, paMultiSelect}; }
void TfrxFontNameProperty::FillValues() {
  TfrxPropertyEditor::FillValues();
  // Without a screen object the list stays empty, and the inherited Edit then returns false.
  if (Screen != nullptr) Values()->AddStrings(Screen->Fonts());
}

TfrxPropertyAttributes TfrxFontCharsetProperty::Attributes() {
  return {paValueList, paSortedValues, paMultiSelect};
}
// Shows the name where the table has one and the number otherwise: 204 gives "RUSSIAN_CHARSET" and
// 3 gives "3". SetValueText accepts both.
String TfrxFontCharsetProperty::ValueText() {
  const char* name = ValueToName(CharsetNames, static_cast<int>(OrdValue()));
  return name != nullptr ? String(name) : Format("%d", {static_cast<int>(OrdValue())});
}
void TfrxFontCharsetProperty::FillValues() {
  TfrxPropertyEditor::FillValues();
  frxGetCharsetValues(Values());
}
void TfrxFontCharsetProperty::SetValueText(const String& Value) {
  int v;
  if (NameToValue(CharsetNames, Trim(Value), v)) SetOrdValue(v);
  else TfrxIntegerProperty::SetValueText(Value);
}

TfrxPropertyAttributes TfrxModalResultProperty::Attributes() { return {paValueList, paMultiSelect}; }
String TfrxModalResultProperty::ValueText() {
  Int64 v = OrdValue();
  // The range check guards the array access: 1 shows as "mrOk", while 100 is past the names and
  // shows as the number.
  if (v >= 0 && v <= 10) return ModalResultNames[v];
  return IntToStr(v);
}
void TfrxModalResultProperty::FillValues() {
  TfrxPropertyEditor::FillValues();
  for (const char* n : ModalResultNames) AddValue(n);
}
void TfrxModalResultProperty::SetValueText(const String& Value) {
  // Cleared text counts as 0, which is mrNone. The "0" matches none of the names in the loop and
  // is converted by the integer editor at the end.
  String v = Value.empty() ? String("0") : Value;
  for (int i = 0; i <= 10; ++i)
    if (SameText(v, ModalResultNames[i])) {
      SetOrdValue(i);
      return;
    }
  TfrxIntegerProperty::SetValueText(v);
}

TfrxPropertyAttributes TfrxShortCutProperty::Attributes() { return {paValueList, paMultiSelect}; }
String TfrxShortCutProperty::ValueText() {
  Int64 v = OrdValue();
  // Only the low 16 bits make up a shortcut, the same part that the cast below keeps.
  if ((v & 0xFFFF) == 0) return "(None)";
  return ShortCutToText(static_cast<TShortCut>(v));
}
void TfrxShortCutProperty::FillValues() {
  TfrxPropertyEditor::FillValues();
  AddValue("(None)");
  // The key code and the flags of the shift keys occupy different bits, so joining them gives the
  // shortcut. The list is not sorted and keeps the order in which the groups are added here. Other
  // combinations can still be typed, as SetValueText passes any text on to TextToShortCut.
  auto add = [this](Word Key, Word Shift) { AddValue(ShortCutToText(static_cast<TShortCut>(Key | Shift))); };
  for (Word k = 'A'; k <= 'Z'; ++k) add(k, scCtrl);
  for (Word k = 'A'; k <= 'Z'; ++k) add(k, scCtrl | scAlt);
  for (Word k = VK_F1; k <= VK_F12; ++k) add(k, 0);
  for (Word k = VK_F1; k <= VK_F12; ++k) add(k, scCtrl);
  for (Word k = VK_F1; k <= VK_F12; ++k) add(k, scShift);
  for (Word k = VK_F1; k <= VK_F12; ++k) add(k, scShift | scCtrl);
  add(VK_INSERT, 0);
  add(VK_INSERT, scShift);
  add(VK_INSERT, scCtrl);
  add(VK_DELETE, 0);
  add(VK_DELETE, scShift);
  add(VK_DELETE, scCtrl);
  add(VK_BACK, scAlt);
  add(VK_BACK, scShift | scAlt);
}
void TfrxShortCutProperty::SetValueText(const String& Value) {
  if (Value.empty() || SameText(Value, "(None)")) SetOrdValue(0);
  else SetOrdValue(TextToShortCut(Value));
}

TfrxPropertyAttributes TfrxCursorProperty::Attributes() { return {paValueList, paSortedValues, paMultiSelect}; }
String TfrxCursorProperty::ValueText() {
  // A cursor number outside the table is shown as it is, and SetValueText takes such a number
  // back.
  const char* name = ValueToName(CursorNames, static_cast<int>(OrdValue()));
  return name != nullptr ? String(name) : IntToStr(OrdValue());
}
void TfrxCursorProperty::FillValues() {
  TfrxPropertyEditor::FillValues();
  frxGetCursorValues(Values());
}
void TfrxCursorProperty::SetValueText(const String& Value) {
  int v;
  if (NameToValue(CursorNames, Trim(Value), v)) SetOrdValue(v);
  else TfrxIntegerProperty::SetValueText(Value);
}

// --- property lists ---

TfrxPropertyItem::TfrxPropertyItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
TfrxPropertyItem::~TfrxPropertyItem() = default;
// The row takes ownership of the list, and a list set earlier is freed.
void TfrxPropertyItem::SetSubProperty(TfrxPropertyList* Value) { FSubProperty.reset(Value); }

TfrxPropertyList::TfrxPropertyList(TfrxCustomDesigner* ADesigner)
    : TCollection(TfrxPropertyItem::StaticClass()), FDesigner(ADesigner) {}

// The old rows go before new ones are made, so a list can be used again for another object. Null
// leaves it empty. FillProperties calls this on a new list for a nested object, which is how the
// levels below arise.
void TfrxPropertyList::SetComponent(TObject* Value) {
  FComponent = Value;
  Clear();
  if (Value != nullptr) FillProperties(Value);
}

void TfrxPropertyList::FillProperties(TObject* Obj) {
  for (PPropInfo info : GetPropList(Obj->ClassType(), tkProperties, true)) {
    // The row is added before it is known whether it gets an editor, and the exits further down
    // delete it again. Finished lists thus have an editor in each row, and FindRow and Reduce
    // depend on this, as they use it without a check.
    TfrxPropertyItem* item = Add();
    TClass editorClass = nullptr;
    switch (info->Kind()) {
      case tkInteger:
      case tkInt64: editorClass = TfrxIntegerProperty::StaticClass(); break;
      case tkChar:
      case tkWChar: editorClass = TfrxCharProperty::StaticClass(); break;
      case tkEnumeration: editorClass = TfrxEnumProperty::StaticClass(); break;
      case tkFloat: editorClass = TfrxFloatProperty::StaticClass(); break;
      case tkString:
      case tkLString:
      case tkWString: editorClass = TfrxStringProperty::StaticClass(); break;
      case tkSet: {
        editorClass = TfrxSetProperty::StaticClass();
        auto* sub = new TfrxPropertyList(FDesigner);
        sub->SetParent(this);
        // The object is stored directly here. Going through SetComponent would list all of its
        // properties once more, this set among them, without end.
        sub->FComponent = Obj;
        PTypeInfo comp = info->PropType->CompType;
        if (comp != nullptr)
          for (Int64 e = comp->MinValue; e <= comp->MaxValue; ++e) {
            auto* row = sub->Add();
            // The element rows work on the same object and the same property and differ only in
            // the element number.
            auto* ed = new TfrxSetElementProperty(FDesigner);
            ed->SetElement(static_cast<int>(e));
            ed->AddObject(Obj, info);
            row->SetEditor(ed);
          }
        item->SetSubProperty(sub);
        break;
      }
      case tkClass: {
        TClass cls = info->PropType->ClassType;
        // A component is a reference to another object and is chosen by name. It is not opened
        // into nested rows, since references may lead round in a circle; only other persistent
        // objects, such as fonts, are.
        if (cls != nullptr && cls->InheritsFrom(TComponent::StaticClass())) {
          editorClass = TfrxComponentProperty::StaticClass();
        } else if (cls != nullptr && cls->InheritsFrom(TPersistent::StaticClass())) {
          editorClass = TfrxClassProperty::StaticClass();
          if (TObject* held = GetObjectProp(Obj, info)) {
            auto* sub = new TfrxPropertyList(FDesigner);
            sub->SetParent(this);
            sub->SetComponent(held);
            // SetSubProperty has not taken the list over yet, so an empty one must be deleted
            // here. The row then has nothing to open.
            if (sub->Count() == 0) delete sub;
            else item->SetSubProperty(sub);
          }
        }
        break;
      }
      default: break;
    }
    // A registered entry takes precedence over the choice by kind. An entry may hold a null editor
    // class, which removes the row: that is how HidePropertiesOf works. A result of -1 keeps the
    // default, and a kind without one, if nothing is registered for it, is dropped as well.
    int index = RegisteredPropertyEditors()->FindEditorIndex(info->PropType, Obj, info->Name);
    if (index != -1) editorClass = RegisteredPropertyEditors()->Items(index)->EditorClass;
    if (editorClass == nullptr) {
      Delete(item->Index());
      continue;
    }
    auto* editor = dynamic_cast<TfrxPropertyEditor*>(editorClass->Create(FDesigner));
    if (editor == nullptr) {
      Delete(item->Index());
      continue;
    }
    editor->AddObject(Obj, info);
    item->SetEditor(editor);
  }
}

namespace {

// Compares name and kind rather than the information's address, so that objects of different
// classes can share a row. Returns null if there is no such row.
TfrxPropertyItem* FindRow(TfrxPropertyList* List, PPropInfo Like) {
  for (int i = 0; i < List->Count(); ++i) {
    PPropInfo p = List->Items(i)->Editor()->PropertyInfo();
    if (p->Name == Like->Name && p->Kind() == Like->Kind()) return List->Items(i);
  }
  return nullptr;
}

// Keeps in List the rows Other has too (same kind, same name), and with KeepMulti only
// those whose editor serves several objects.
void Reduce(TfrxPropertyList* List, TfrxPropertyList* Other, bool KeepMulti) {
  // Runs backwards because deleting a row shifts the ones after it, which have been looked at by
  // then.
  for (int i = List->Count() - 1; i >= 0; --i) {
    TfrxPropertyEditor* e = List->Items(i)->Editor();
    if ((KeepMulti && !e->Attributes().Contains(paMultiSelect)) || FindRow(Other, e->PropertyInfo()) == nullptr)
      List->Delete(i);
  }
}

// Pairs the lists by position, so it relies on row i being the same property in both. The caller
// has to reduce the lists against each other first.
void AddObjects(TfrxPropertyList* Into, TfrxPropertyList* From) {
  for (int i = 0; i < Into->Count() && i < From->Count(); ++i) {
    TfrxPropertyItem* a = Into->Items(i);
    TfrxPropertyItem* b = From->Items(i);
    a->Editor()->AddObject(b->Editor()->Component(), b->Editor()->PropertyInfo());
    if (a->SubProperty() != nullptr && b->SubProperty() != nullptr) {
      Reduce(b->SubProperty(), a->SubProperty(), false);
      AddObjects(a->SubProperty(), b->SubProperty());
    }
  }
}

}  // namespace

// An empty selection gives null. With a single object none of the merging loops run, so rows that
// serve only one object, such as the name, are kept.
std::unique_ptr<TfrxPropertyList> MergeSelectionProperties(const std::vector<TObject*>& Objects,
                                                           TfrxCustomDesigner* Designer) {
  if (Objects.empty()) return nullptr;
  std::vector<std::unique_ptr<TfrxPropertyList>> lists;
  for (TObject* o : Objects) {
    auto l = std::make_unique<TfrxPropertyList>(Designer);
    l->SetComponent(o);
    lists.push_back(std::move(l));
  }
  TfrxPropertyList* first = lists[0].get();
  // The first list is cut down against all the others before any objects are joined. If A has
  // Name, Left and Color and B has Name, Left and Width, it keeps only Left. Were this done in one
  // pass with the joining, a third object could still remove rows from the first list, and the
  // lists already paired would no longer match.
  for (size_t i = 1; i < lists.size(); ++i) Reduce(first, lists[i].get(), true);
  for (size_t i = 1; i < lists.size(); ++i) {
    Reduce(lists[i].get(), first, false);
    AddObjects(first, lists[i].get());
  }
  // The move is needed because a vector element is not moved out by itself. The other lists are
  // freed here, which does no harm: the first one took over only pointers to the objects and their
  // property information, nothing owned by those lists.
  return std::move(lists[0]);
}

// --- component editors and wizards ---

TMenuItem* TfrxComponentEditor::AddMenuItem(const String& Caption, int Tag, bool Checked) {
  // The menu owns the item and frees it along with itself. GetComponentEditor sets FMenu only
  // after the editor has been created, so an editor cannot add items from its constructor.
  auto* item = new TMenuItem(FMenu);
  item->SetCaption(Caption);
  item->SetTag(Tag);
  item->SetChecked(Checked);
  if (FMenu != nullptr) FMenu->Items()->Add(item);
  return item;
}

TfrxCustomWizard::TfrxCustomWizard(TComponent* AOwner) : TComponent(AOwner) {
  // The owner need not be a designer; the designer and report fields are filled in only when it is
  // one.
  FDesigner = dynamic_cast<TfrxCustomDesigner*>(AOwner);
  if (FDesigner != nullptr) FReport = FDesigner->Report();
}

// --- registries ---

TfrxObjectCollection::TfrxObjectCollection() : TCollection(TfrxObjectItem::StaticClass()) {}

void TfrxObjectCollection::RegisterObject(TClass ObjectClass, TBitmap* Bitmap, const String& HintKey,
                                          const String& Category, int Kind, int ImageIndex) {
  // The same class with the same kind is registered once, and the first entry stays. The same
  // class with another kind gets an entry of its own. Categories have no class and skip this
  // check, so each call adds one.
  if (ObjectClass != nullptr)
    for (int i = 0; i < Count(); ++i)
      if (Items(i)->ObjectClass == ObjectClass && Items(i)->Kind == static_cast<Word>(Kind)) return;
  // Makes the class known by name, so that an object can be created from its class name.
  if (ObjectClass != nullptr) RegisterClass(ObjectClass);
  auto* item = static_cast<TfrxObjectItem*>(Add());
  item->ObjectClass = ObjectClass;
  item->Bitmap = Bitmap;
  item->ImageIndex = ImageIndex;
  item->HintKey = HintKey;
  item->Category = Category;
  item->Kind = static_cast<Word>(Kind);
}

void TfrxObjectCollection::RegisterCategory(const String& Category, TBitmap* Bitmap, const String& HintKey,
                                            int ImageIndex) {
  // A category is an entry without an object class, which is what tells it from an object in the
  // same list.
  RegisterObject(nullptr, Bitmap, HintKey, Category, 0, ImageIndex);
}

TfrxComponentEditorCollection::TfrxComponentEditorCollection()
    : TCollection(TfrxComponentEditorItem::StaticClass()) {}

void TfrxComponentEditorCollection::Register(TClass ComponentClass, TfrxComponentEditorClass EditorClass) {
  auto* item = static_cast<TfrxComponentEditorItem*>(Add());
  item->ComponentClass = ComponentClass;
  item->EditorClass = EditorClass;
}

// An entry for the exact class is preferred, and the first such entry is taken. The caller owns
// the result, which is null if nothing fits or the entry found has no editor class.
std::unique_ptr<TfrxComponentEditor> TfrxComponentEditorCollection::GetComponentEditor(
    TfrxComponent* Component, TfrxCustomDesigner* Designer, TPopupMenu* Menu) {
  if (Component == nullptr) return nullptr;
  int found = -1;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ComponentClass == Component->ClassType()) {
      found = i;
      break;
    }
  // There is no break here, so the last fitting ancestor wins. If a base class is registered first
  // and its child after it, a grandchild gets the child's editor; in the opposite order it would
  // get the base's. General classes therefore have to be registered before special ones.
  if (found == -1)
    for (int i = 0; i < Count(); ++i)
      if (Items(i)->ComponentClass != nullptr && Component->InheritsFrom(Items(i)->ComponentClass)) found = i;
  if (found == -1 || Items(found)->EditorClass == nullptr) return nullptr;
  std::unique_ptr<TfrxComponentEditor> editor(dynamic_cast<TfrxComponentEditor*>(Items(found)->EditorClass->Create()));
  // Create takes no arguments, so these fields are set afterwards and are not available in an
  // editor's constructor.
  if (editor) {
    editor->FComponent = Component;
    editor->FDesigner = Designer;
    editor->FMenu = Menu;
  }
  return editor;
}

TfrxPropertyEditorCollection::TfrxPropertyEditorCollection() : TCollection(TfrxPropertyEditorItem::StaticClass()) {}

// Null or empty arguments widen the entry: no component class means any class, and no name means
// any property of the type. A null editor class hides the property.
void TfrxPropertyEditorCollection::Register(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName,
                                            TfrxPropertyEditorClass EditorClass) {
  auto* item = static_cast<TfrxPropertyEditorItem*>(Add());
  item->PropertyType = PropertyType;
  item->ComponentClass = ComponentClass;
  item->PropertyName = PropertyName;
  item->EditorClass = EditorClass;
}

// The entry has neither type nor class, so the search in FindEditorIndex passes it over and it is
// reached only through the stored index. That index is a position, so deleting an entry before it
// would make it point to the wrong one.
void TfrxPropertyEditorCollection::RegisterEventEditor(TfrxPropertyEditorClass EditorClass) {
  Register(nullptr, nullptr, String(), EditorClass);
  FEventEditorIndex = Count() - 1;
}

// Names are separated by semicolons, and each becomes an entry without an editor. The lookup
// accepts descendants, so the properties are hidden there too.
void TfrxPropertyEditorCollection::HidePropertiesOf(TClass ComponentClass, const String& Names) {
  TStringList list;
  frxSplitString(Names, &list, ';');
  for (int i = 0; i < list.Count(); ++i) Register(nullptr, ComponentClass, list.Strings(i), nullptr);
}

int TfrxPropertyEditorCollection::FindEditorIndex(PTypeInfo PropertyType, TObject* Instance,
                                                  const String& PropertyName) {
  // Event types are recognized by name, ignoring case: it starts with "tfrx" and its first "event"
  // is at the very end. In "TfrxNotifyEvent" it is found at 10, and 10 + 5 is the length of 15;
  // "TfrxEventList" gives 4 + 5 = 9 against 13 and is no event. This comes before the search, so
  // no other entry can override the event editor.
  if (PropertyType != nullptr) {
    String n = LowerCase(PropertyType->Name);
    size_t at = n.find("event");
    if (n.rfind("tfrx", 0) == 0 && at != String::npos && at + 5 == n.size()) return FEventEditorIndex;
  }
  int result = -1;
  // Going backwards lets the latest registration win among entries that name the property. An
  // entry for the type alone is only remembered while the search goes on for a closer match, so of
  // several such entries the earliest one remains.
  for (int i = Count() - 1; i >= 0; --i) {
    TfrxPropertyEditorItem* item = Items(i);
    if (item->ComponentClass == nullptr) {
      // Types are compared by address, so the same type information object must be used for
      // registering and for the property.
      if (item->PropertyType == nullptr || item->PropertyType != PropertyType) continue;
      if (item->PropertyName.empty()) result = i;
      else if (SameText(item->PropertyName, PropertyName)) return i;
    } else if (Instance != nullptr && Instance->InheritsFrom(item->ComponentClass) &&
               SameText(item->PropertyName, PropertyName)) {
      // An entry tied to a class matches by class and name alone. Its type is not compared, which
      // is why HidePropertiesOf can leave it null.
      return i;
    }
  }
  return result;
}

TfrxWizardCollection::TfrxWizardCollection() : TCollection(TfrxWizardItem::StaticClass()) {}

// A wizard class is registered once; a later call for it changes nothing, not even its bitmap or
// toolbar setting.
void TfrxWizardCollection::Register(TClass WizardClass, TBitmap* Bitmap, bool ShowOnToolbar) {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->WizardClass == WizardClass) return;
  auto* item = static_cast<TfrxWizardItem*>(Add());
  item->WizardClass = WizardClass;
  item->Bitmap = Bitmap;
  item->ImageIndex = -1;
  item->ShowOnToolbar = ShowOnToolbar;
}

void TfrxWizardCollection::Unregister(TClass WizardClass) {
  // Counts down so that a deletion does not move the entries still to be checked.
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->WizardClass == WizardClass) Delete(i);
}

namespace {

struct TRegistries {
  TfrxObjectCollection Objects;
  TfrxComponentEditorCollection ComponentEditors;
  TfrxPropertyEditorCollection PropertyEditors;
  TfrxWizardCollection Wizards;
  // The registration functions get pointers to the members because this runs while the static in
  // Registries is being initialized. Calling RegisteredObjects or its siblings from here would
  // enter that initialization again, which the language does not allow.
  TRegistries() {
    PropertyEditors.Register(TypeInfoTComponentName(), nullptr, "Name", TfrxNameProperty::StaticClass());
    PropertyEditors.Register(TypeInfoTColor(), nullptr, String(), TfrxColorProperty::StaticClass());
    PropertyEditors.Register(TypeInfo<TFont*>(), nullptr, String(), TfrxFontProperty::StaticClass());
    // Tied to TFont, so other string properties called Name keep their usual editor, as do byte
    // properties called Charset outside a font.
    PropertyEditors.Register(TypeInfo<String>(), TFont::StaticClass(), "Name", TfrxFontNameProperty::StaticClass());
    PropertyEditors.Register(TypeInfo<Byte>(), TFont::StaticClass(), "Charset",
                             TfrxFontCharsetProperty::StaticClass());
    PropertyEditors.Register(TypeInfoTModalResult(), nullptr, String(), TfrxModalResultProperty::StaticClass());
    PropertyEditors.Register(TypeInfoTShortCut(), nullptr, String(), TfrxShortCutProperty::StaticClass());
    PropertyEditors.Register(TypeInfoTCursor(), nullptr, String(), TfrxCursorProperty::StaticClass());
    frxRegisterDesignerTexts();
    frxRegisterPropertyHints();
    frxRegisterCustomEditors(&Objects, &ComponentEditors, &PropertyEditors);
    frxRegisterStdWizards(&Wizards);
    frxRegisterBarcodeDesign(&Objects, &ComponentEditors, &PropertyEditors);
  }
};

TRegistries& Registries() {
  // Built on the first call, so code that registers something during static initialization in
  // another source file finds the lists ready, whatever the order in which the files are
  // initialized.
  static TRegistries r;
  return r;
}

}  // namespace

TfrxObjectCollection* RegisteredObjects() { return &Registries().Objects; }
TfrxComponentEditorCollection* RegisteredComponentEditors() { return &Registries().ComponentEditors; }
TfrxPropertyEditorCollection* RegisteredPropertyEditors() { return &Registries().PropertyEditors; }
TfrxWizardCollection* RegisteredWizards() { return &Registries().Wizards; }
