/*
 * Exercises properties that are read and written by name through descriptors their classes
 * publish. The model classes declare them in TRAVEL_PUBLISHED blocks, which pair a name with
 * accessors or a field and may add a type, a default and a stored rule. The tests go through
 * GetPropInfo, GetPropValue, SetPropValue and their relatives and compare the outcome with the
 * object itself. A dotted path such as Font.Size leads into a sub-object. Types are told apart by
 * the address of their type record, and errors are compared as the text ErrorOf makes of them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Properties.h"

// A small model of the classes the report files and the inspector see: a font sub-object,
// a view with every kind of property, and a derived memo that redeclares some.
enum TTestAlign { taNone, taLeft, taRight, taCenter };
// The position in the enum is the bit in the set: fsBold 1, fsItalic 2, fsUnderline 4, fsStrikeOut
// 8. The numeric masks in the tests depend on this order.
enum TTestFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TTestFontStyles = TSet<TTestFontStyle, 8>;
TRAVEL_DECLARE_TYPEINFO(TTestAlign);
TRAVEL_DECLARE_TYPEINFO(TTestFontStyle);
TRAVEL_DECLARE_TYPEINFO(TTestFontStyles);
// Names are matched to values by position, so the list has to follow the order of the enum: value
// 2 is taRight.
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TTestAlign, "taNone", "taLeft", "taRight", "taCenter")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TTestFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TTestFontStyles, TTestFontStyle)

namespace {

// The static record is built once and its address is what identifies the type, so each call has to
// return the same one. Color is a plain int in C++; this record gives it a type name of its own.
PTypeInfo TypeInfoTColor() {
  static const TTypeInfo info = OrdinalTypeInfo(tkInteger, "TColor", INT32_MIN, INT32_MAX);
  return &info;
}
PTypeInfo TypeInfoTKeyEvent() {
  static const TTypeInfo info = NamedTypeInfo(tkMethod, "TKeyEvent");
  return &info;
}
// The kind is a string, not a method: such an event holds the name of a script procedure, and so
// it stays in a list filtered for plain properties.
PTypeInfo TypeInfoTfrxNotifyEvent() {
  static const TTypeInfo info = NamedTypeInfo(tkLString, "TfrxNotifyEvent");
  return &info;
}

class TTestFont : public TPersistent {
  TRAVEL_CLASS(TTestFont, TPersistent)
public:
  const String& Name() const { return FName; }
  void SetName(const String& v) { FName = v; }
  int Size() const { return FSize; }
  void SetSize(int v) { FSize = v; }
  int Color() const { return FColor; }
  void SetColor(int v) { FColor = v; }
  TTestFontStyles Style() const { return FStyle; }
  void SetStyle(TTestFontStyles v) { FStyle = v; }
  Byte Charset = 1;  // a plain field, published directly

  // A field added to this class has to be copied here too, or SetFont on the view, which relies on
  // Assign, would leave it behind.
  void Assign(TPersistent* Source) override {
    if (auto* f = dynamic_cast<TTestFont*>(Source)) {
      FName = f->FName;
      FSize = f->FSize;
      FColor = f->FColor;
      FStyle = f->FStyle;
      Charset = f->Charset;
      return;
    }
    TPersistent::Assign(Source);
  }

private:
  String FName = "宋体";
  int FSize = 9;
  int FColor = 0;
  TTestFontStyles FStyle;
};
TRAVEL_IMPLEMENT_CLASS(TTestFont, TPersistent)
TRAVEL_PUBLISHED(TTestFont) {
  // The same member pointer serves for reading and writing, so the field needs no accessors. The
  // declared default repeats the field's initial value; if the two differed, a fresh font would no
  // longer count as unchanged.
  P.Property("Charset", &TTestFont::Charset, &TTestFont::Charset).Default(1);
  P.Property("Color", &TTestFont::Color, &TTestFont::SetColor).Type(TypeInfoTColor()).Default(0);
  P.Property("Name", &TTestFont::Name, &TTestFont::SetName);
  P.Property("Size", &TTestFont::Size, &TTestFont::SetSize).Default(9);
  P.Property("Style", &TTestFont::Style, &TTestFont::SetStyle).Default(TTestFontStyles{});
}

class TTestView : public TComponent {
  TRAVEL_CLASS(TTestView, TComponent)
public:
  // The view creates and owns its font, so Font() is non-null throughout the view's life.
  explicit TTestView(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TTestFont>()) {}

  double Left() const { return FLeft; }
  void SetLeft(double v) { FLeft = v; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& v) { FCaption = v; }
  TTestAlign Align() const { return FAlign; }
  void SetAlign(TTestAlign v) { FAlign = v; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  TTestFont* Font() const { return FFont.get(); }
  // Copies into the view's own font; the caller keeps v, and pointers to the view's font stay
  // valid.
  void SetFont(TTestFont* v) { FFont->Assign(v); }
  TComponent* Link() const { return FLink; }
  // The link is not owned. Asking for a free notification makes the target tell this view when it
  // is destroyed, and Notification then clears FLink, which would otherwise point to a dead
  // object.
  void SetLink(TComponent* v) {
    FLink = v;
    if (v != nullptr) v->FreeNotification(this);
  }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& v) { FValue = v; }
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& v) { FOnClick = v; }
  char Key() const { return FKey; }
  void SetKey(char v) { FKey = v; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& v) { FHint = v; }
  // Hint is saved except when it holds this one text; an empty hint is saved too.
  bool HintStored() const { return FHint != "提示"; }
  Int64 Big() const { return FBig; }
  void SetBig(Int64 v) { FBig = v; }
  int Count() const { return 42; }  // read-only
  String OnBeforePrint;              // a script event: the name of a script procedure
  std::function<void(TObject*, Word&)> OnKey;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLink) FLink = nullptr;
  }

private:
  double FLeft = 0;
  String FCaption;
  TTestAlign FAlign = taNone;
  bool FVisible = true;
  std::unique_ptr<TTestFont> FFont;
  TComponent* FLink = nullptr;
  Variant FValue;
  TNotifyEvent FOnClick;
  char FKey = 0;
  String FHint;
  Int64 FBig = 0;
};
TRAVEL_IMPLEMENT_CLASS(TTestView, TComponent)
TRAVEL_PUBLISHED(TTestView) {
  P.Property("Left", &TTestView::Left, &TTestView::SetLeft);
  P.Property("Caption", &TTestView::Caption, &TTestView::SetCaption);
  P.Property("Align", &TTestView::Align, &TTestView::SetAlign).Default(taNone);
  P.Property("Visible", &TTestView::Visible, &TTestView::SetVisible).Default(true);
  P.Property("Font", &TTestView::Font, &TTestView::SetFont);
  P.Property("Link", &TTestView::Link, &TTestView::SetLink);
  P.Property("Value", &TTestView::Value, &TTestView::SetValue);
  P.Property("OnClick", &TTestView::OnClick, &TTestView::SetOnClick);
  P.Property("OnKey", &TTestView::OnKey, &TTestView::OnKey).Type(TypeInfoTKeyEvent());
  P.Property("Key", &TTestView::Key, &TTestView::SetKey).Default('\0');
  P.Property("Hint", &TTestView::Hint, &TTestView::SetHint).Stored(&TTestView::HintStored);
  P.Property("Big", &TTestView::Big, &TTestView::SetBig);
  // With no setter given the property is read-only, and a write by name raises EPropReadOnly.
  P.Property("Count", &TTestView::Count);
  // Without Type this would be an ordinary String property like Caption; the type name is what
  // marks it as a script event.
  P.Property("OnBeforePrint", &TTestView::OnBeforePrint, &TTestView::OnBeforePrint).Type(TypeInfoTfrxNotifyEvent());
}

class TTestMemo : public TTestView {
  TRAVEL_CLASS(TTestMemo, TTestView)
public:
  using TTestView::TTestView;
  const String& Text() const { return FText; }
  void SetText(const String& v) { FText = v; }
  // The memo's caption is its first line: a new accessor under the inherited name.
  String FirstLine() const { return FText.substr(0, FText.find('\n')); }
  // FirstLine returns the whole text if there is no line feed, since find then gives npos. Writing
  // is not symmetric to it: the new caption replaces the whole text, later lines included.
  void SetFirstLine(const String& v) { FText = v; }

private:
  String FText;
};
TRAVEL_IMPLEMENT_CLASS(TTestMemo, TTestView)
TRAVEL_PUBLISHED(TTestMemo) {
  P.Property("Text", &TTestMemo::Text, &TTestMemo::SetText);
  P.Property("Caption", &TTestMemo::FirstLine, &TTestMemo::SetFirstLine);
  // Inherited takes over the parent's declaration and changes one rule for this class; TTestView
  // keeps taNone as its own default.
  P.Inherited("Align").Default(taLeft);
  P.Inherited("Visible").Stored(false);
}

std::vector<String> Names(const std::vector<PPropInfo>& list) {
  std::vector<String> r;
  for (PPropInfo p : list) r.push_back(p->Name);
  return r;
}

// Same value: objects by identity, everything else by its text.
bool Same(const Variant& a, const Variant& b) {
  // An object and a non-object are unequal whatever their texts. The text comparison ignores the
  // type, so 12 and "12" are the same here, and a caller that cares has to compare VarType as
  // well.
  if (VarIsObject(a) || VarIsObject(b)) return VarIsObject(a) && VarIsObject(b) && a.AsObject() == b.AsObject();
  return VarToStr(a) == VarToStr(b);
}

// Folds the exception's class and message into one string, so a single comparison checks both. A
// call that does not raise yields "no error", which then shows up in the failed comparison.
String ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return String(e.ClassName()) + ": " + e.Message();
  }
  return "no error";
}

TEST(PropertiesTest, ListsBaseClassFirstInDeclarationOrderAndSorted) {
  EXPECT_EQ(Names(GetPropInfos(TComponent::StaticClass())), (std::vector<String>{"Name", "Tag"}));
  const std::vector<String> view = {"Name",  "Tag",     "Left",  "Caption", "Align", "Visible",
                                    "Font",  "Link",    "Value", "OnClick", "OnKey", "Key",
                                    "Hint",  "Big",     "Count", "OnBeforePrint"};
  EXPECT_EQ(Names(GetPropInfos(TTestView::StaticClass())), view);
  // The memo's own Caption replaces the inherited one in place; Text comes last.
  std::vector<String> memo = view;
  memo.push_back("Text");
  const auto& memoList = GetPropInfos(TTestMemo::StaticClass());
  EXPECT_EQ(Names(memoList), memo);
  // NameIndex is the place in the full list, inherited entries included. Caption is entry 3, after
  // Name, Tag and Left, and keeps that place although the memo declares it anew.
  for (std::size_t i = 0; i < memoList.size(); ++i) EXPECT_EQ(memoList[i]->NameIndex, static_cast<int>(i));
  EXPECT_EQ(memoList[3]->DeclaringClass, TTestMemo::StaticClass());

  EXPECT_EQ(Names(GetSortedPropInfos(TTestView::StaticClass())),
            (std::vector<String>{"Align", "Big", "Caption", "Count", "Font", "Hint", "Key", "Left", "Link", "Name",
                                 "OnBeforePrint", "OnClick", "OnKey", "Tag", "Value", "Visible"}));
  // The inspector's list leaves out the platform's events but keeps the script events.
  auto noEvents = GetPropList(TTestView::StaticClass(), tkProperties);
  EXPECT_EQ(noEvents.size(), view.size() - 2);
  EXPECT_EQ(Names(GetPropList(TTestView::StaticClass(), tkMethods, false)), (std::vector<String>{"OnClick", "OnKey"}));
  // A class without a table of its own has its parent's.
  EXPECT_EQ(GetPropInfos(TPersistent::StaticClass()).size(), 0u);
}

TEST(PropertiesTest, LookupIgnoresCaseAndReportsUnknownNames) {
  TTestView view(nullptr);
  EXPECT_EQ(GetPropInfo(&view, "caption"), GetPropInfo(TTestView::StaticClass(), "CAPTION"));
  EXPECT_NE(GetPropInfo(&view, "onbeforeprint"), nullptr);
  EXPECT_EQ(GetPropInfo(&view, "Captio"), nullptr);
  EXPECT_EQ(GetPropInfo(&view, ""), nullptr);
  EXPECT_FALSE(IsPublishedProp(&view, "Text"));
  TTestMemo memo(nullptr);
  EXPECT_TRUE(IsPublishedProp(&memo, "text"));
  EXPECT_EQ(ErrorOf([&] { GetPropValue(&view, "Nope"); }), "EPropertyError: Property Nope does not exist");
  // The message gives the full path as asked for, not just the part that failed. Caption.Length
  // fails as well because a string property has no object behind it for the path to enter.
  EXPECT_EQ(ErrorOf([&] { SetPropValue(&view, "Font.Nope", 1); }),
            "EPropertyError: Property Font.Nope does not exist");
  EXPECT_EQ(ErrorOf([&] { SetPropValue(&view, "Caption.Length", 1); }),
            "EPropertyError: Property Caption.Length does not exist");
}

TEST(PropertiesTest, TypesAndKinds) {
  struct Case {
    const char* Name;
    TTypeKind Kind;
    const char* TypeName;
  } cases[] = {{"Name", tkLString, "TComponentName"}, {"Tag", tkInteger, "Integer"},
               {"Left", tkFloat, "Double"},           {"Caption", tkLString, "String"},
               {"Align", tkEnumeration, "TTestAlign"}, {"Visible", tkEnumeration, "Boolean"},
               {"Font", tkClass, "TTestFont"},        {"Link", tkClass, "TComponent"},
               {"Value", tkVariant, "Variant"},       {"OnClick", tkMethod, "TNotifyEvent"},
               {"OnKey", tkMethod, "TKeyEvent"},
               {"Key", tkChar, "Char"},               {"Big", tkInt64, "Int64"},
               {"OnBeforePrint", tkLString, "TfrxNotifyEvent"}, {"Font.Color", tkInteger, "TColor"},
               {"Font.Style", tkSet, "TTestFontStyles"}, {"Font.Charset", tkInteger, "Byte"}};
  TTestView view(nullptr);
  for (const auto& c : cases) {
    // FindPropPath takes the holder by reference and moves it to the object that has the last name
    // of the path, so it is set afresh for each case.
    TObject* holder = &view;
    PPropInfo p = FindPropPath(holder, c.Name);
    ASSERT_NE(p, nullptr) << c.Name;
    EXPECT_EQ(p->Kind(), c.Kind) << c.Name;
    EXPECT_EQ(p->PropType->Name, c.TypeName) << c.Name;
  }
  // Types are compared by identity.
  EXPECT_EQ(GetPropInfo(&view, "Align")->PropType, TypeInfo<TTestAlign>());
  EXPECT_EQ(GetPropInfo(&view, "Font")->PropType->ClassType, TTestFont::StaticClass());
  EXPECT_EQ(GetPropInfo(&view, "Font.Style"), nullptr);  // a path is not a name
  PTypeInfo styles = TypeInfo<TTestFontStyles>();
  EXPECT_EQ(styles->CompType, TypeInfo<TTestFontStyle>());
  EXPECT_EQ(TypeInfo<TTestAlign>()->EnumNames, (std::vector<String>{"taNone", "taLeft", "taRight", "taCenter"}));
  EXPECT_FALSE(GetPropInfo(&view, "Count")->Writable());
}

TEST(PropertiesTest, ReadAndWriteByNameAsVariant) {
  TComponent owner(nullptr);
  // The owner frees the view, and it is also needed for FindComponent, which must find the view
  // under the name set through the property.
  auto* view = new TTestView(&owner);
  // The cases run in order on one view, and the checks after the loop see the last value of each
  // property: Font.Style ends empty and Charset as 134. A numeric set is a sum of bits, so 10 is 2
  // + 8, fsItalic and fsStrikeOut.
  struct Case {
    const char* Name;
    Variant Set;
    Variant Expected;  // GetPropValue with PreferStrings
  } cases[] = {
      {"Name", "Memo1", "Memo1"},
      {"Tag", 7, 7},
      {"Tag", "12", 12},  // text that reads as a number
      {"Left", 12.5, 12.5},
      {"Left", 3, 3.0},
      {"Caption", "出发日期", "出发日期"},
      {"Caption", 15, "15"},
      {"Align", "taRight", "taRight"},
      {"Align", "TACENTER", "taCenter"},
      {"Align", 1, "taLeft"},
      {"Visible", false, false},
      {"Visible", "True", true},
      {"Value", Variant::NullValue(), Variant::NullValue()},
      {"Value", "abc", "abc"},
      {"Key", "A", 65},
      {"Key", 9, 9},
      {"Big", Int64{1} << 40, Int64{1} << 40},
      {"OnBeforePrint", "Memo1OnBeforePrint", "Memo1OnBeforePrint"},
      {"Font.Name", "黑体", "黑体"},
      {"Font.Size", 12, 12},
      {"font.style", "[fsBold,fsItalic]", "[fsBold,fsItalic]"},
      {"Font.Style", " [ fsUnderline , fsBold ] ", "[fsBold,fsUnderline]"},
      {"Font.Style", "fsItalic", "[fsItalic]"},
      {"Font.Style", 10, "[fsItalic,fsStrikeOut]"},
      {"Font.Style", "[]", "[]"},
      {"Font.Charset", 134, 134},
  };
  for (const auto& c : cases) {
    SetPropValue(view, c.Name, c.Set);
    Variant got = GetPropValue(view, c.Name);
    // The type is compared too: the integer 3 written to Left has to read back as a floating-point
    // 3.0, and the 15 written to Caption as text.
    EXPECT_TRUE(Same(got, c.Expected) && VarType(got) == VarType(c.Expected))
        << c.Name << " = " << VarToStr(c.Set) << " read " << VarToStr(got);
  }
  EXPECT_EQ(view->Name(), "Memo1");
  EXPECT_EQ(owner.FindComponent("memo1"), view);
  EXPECT_TRUE(view->Font()->Style().Empty());
  EXPECT_EQ(view->Font()->Charset, 134);
  // Without PreferStrings enumerations and sets come as ordinals.
  SetPropValue(view, "Font.Style", "[fsBold,fsItalic]");
  SetPropValue(view, "Align", "taCenter");
  EXPECT_EQ(GetPropValue(view, "Font.Style", false).AsInt64(), 3);
  EXPECT_EQ(GetPropValue(view, "Align", false).AsInt64(), 3);
  EXPECT_EQ(GetOrdProp(view, "Align"), taCenter);
  EXPECT_EQ(GetEnumProp(view, "Align"), "taCenter");
  EXPECT_EQ(GetSetProp(view, "Font.Style", false), "fsBold,fsItalic");
  // A memo's redeclared Caption goes through its own accessors.
  TTestMemo memo(nullptr);
  SetPropValue(&memo, "Text", "第一行\n第二行");
  EXPECT_EQ(GetStrProp(&memo, "Caption"), "第一行");
}

TEST(PropertiesTest, BadValuesAreRefusedAndLeaveTheValue) {
  TTestView view(nullptr);
  TTestFont otherClass;
  view.SetCaption("keep");
  // Several numbers sit beyond a limit: 9 is past the last of four alignments, 16 is a fifth bit
  // for four styles, 2 to the power 40 does not fit Tag, and Charset takes 0 to 255. otherClass is
  // a TPersistent but not a TComponent, so Link refuses it.
  struct Case {
    const char* Name;
    Variant Value;
    const char* Error;
  } cases[] = {
      {"Align", "taUp", "EPropertyConvertError: Invalid property element: taUp"},
      {"Align", 9, "EPropertyConvertError: Invalid property value"},
      {"Visible", "maybe", "EPropertyConvertError: Invalid property element: maybe"},
      {"Font.Style", "[fsBold,fsShadow]", "EPropertyConvertError: Invalid property element: fsShadow"},
      {"Font.Style", "[fsBold", "EPropertyConvertError: Invalid property element: [fsBold"},
      {"Font.Style", 16, "EPropertyConvertError: Invalid property value"},
      {"Tag", "abc", "EPropertyConvertError: Invalid property value"},
      {"Tag", Int64{1} << 40, "EPropertyConvertError: Invalid property value"},
      {"Font.Charset", 300, "EPropertyConvertError: Invalid property value"},
      {"Font.Charset", -1, "EPropertyConvertError: Invalid property value"},
      {"Left", "twelve", "EPropertyConvertError: Invalid property value"},
      {"Key", "AB", "EPropertyConvertError: Invalid property value"},
      {"Link", &otherClass, "EPropertyConvertError: Invalid property value"},
      {"Link", "Memo1", "EPropertyConvertError: Invalid property value"},
      {"OnClick", "Button1Click", "EPropertyConvertError: Invalid property value"},
      {"Count", 1, "EPropReadOnly: Property is read-only"},
      {"Name", "1st", "EComponentError: '1st' is not a valid component name"},
  };
  for (const auto& c : cases) {
    // Read before the attempt, so that a write partly carried out before the error would show in
    // the comparison after it.
    Variant before = GetPropValue(&view, c.Name);
    EXPECT_EQ(ErrorOf([&] { SetPropValue(&view, c.Name, c.Value); }), c.Error) << c.Name;
    EXPECT_TRUE(Same(GetPropValue(&view, c.Name), before)) << c.Name;
  }
  EXPECT_EQ(ErrorOf([&] { SetOrdProp(&view, "Font.Style", -1); }), "EPropertyConvertError: Invalid property value");
  // rfind with position 0 can match only at the very start, so this checks the exception class and
  // leaves the message open.
  EXPECT_EQ(ErrorOf([&] { SetEnumProp(&view, "Caption", "taLeft"); }).rfind("EPropertyError: ", 0), 0u);
  // A descriptor of another class's property cannot be used on this object.
  TTestMemo memo(nullptr);
  // The descriptor itself is valid, but Text is declared by TTestMemo and view is a plain
  // TTestView, so the getter must not be called on it.
  EXPECT_EQ(ErrorOf([&] { GetPropValue(&view, GetPropInfo(&memo, "Text")); }), "EInvalidCast: Invalid class typecast");
  EXPECT_EQ(view.Caption(), "keep");
}

TEST(PropertiesTest, DefaultsAndStoredRules) {
  TTestView view(nullptr);
  TTestMemo memo(nullptr);
  // The path may lead into the font, so the question is put to the holder that FindPropPath leaves
  // behind and not to o.
  auto isDefault = [](TObject* o, const char* name) {
    TObject* holder = o;
    PPropInfo p = FindPropPath(holder, name);
    return IsDefaultPropValue(holder, p);
  };
  // Without a declared default, an empty string and a null reference still count as default, while
  // Left, Big and Value do not, even when fresh. Font as an object is not default either, although
  // its Size, Style and Charset are.
  struct Case {
    const char* Name;
    bool Default;
  } fresh[] = {{"Tag", true},       {"Align", true},  {"Visible", true},      {"Caption", true},
               {"Left", false},     {"Value", false}, {"Font", false},        {"Link", true},
               {"OnClick", true},   {"Key", true},    {"Big", false},  // no declared default: always written
               {"Font.Size", true}, {"Font.Style", true}, {"Font.Charset", true}, {"Font.Name", false}};
  for (const auto& c : fresh) EXPECT_EQ(isDefault(&view, c.Name), c.Default) << c.Name;

  SetPropValue(&view, "Tag", 1);
  SetPropValue(&view, "Visible", false);
  SetPropValue(&view, "Font.Style", "[fsBold]");
  SetPropValue(&view, "Caption", "x");
  for (const char* name : {"Tag", "Visible", "Font.Style", "Caption"}) EXPECT_FALSE(isDefault(&view, name)) << name;

  // The memo declares another default for Align: its taNone is now worth writing.
  EXPECT_FALSE(isDefault(&memo, "Align"));
  SetPropValue(&memo, "Align", "taLeft");
  EXPECT_TRUE(isDefault(&memo, "Align"));
  EXPECT_EQ(GetPropInfo(&memo, "Align")->Default, taLeft);
  EXPECT_EQ(GetPropInfo(&view, "Align")->Default, taNone);

  // Stored rules: the component name never, the memo's Visible never, Hint by its test.
  EXPECT_FALSE(IsStoredProp(&view, GetPropInfo(&view, "Name")));
  EXPECT_TRUE(IsStoredProp(&view, GetPropInfo(&view, "Visible")));
  EXPECT_FALSE(IsStoredProp(&memo, GetPropInfo(&memo, "Visible")));
  PPropInfo hint = GetPropInfo(&view, "Hint");
  // A new view has an empty hint, which differs from the text HintStored looks for, so it is
  // stored until that text is set.
  EXPECT_TRUE(IsStoredProp(&view, hint));
  view.SetHint("提示");
  EXPECT_FALSE(IsStoredProp(&view, hint));
}

TEST(PropertiesTest, ObjectReferencesAndSubObjects) {
  // The view and its target get different owners, so what clears the link on deletion is the
  // notification SetLink asked for, not a common owner.
  TComponent form1(nullptr), form2(nullptr);
  auto* view = new TTestView(&form1);
  auto* target = new TComponent(&form2);
  SetPropValue(view, "Link", target);
  EXPECT_EQ(GetObjectProp(view, "Link"), target);
  EXPECT_EQ(GetPropValue(view, "Link").AsObject(), target);
  delete target;  // free notification clears the reference
  EXPECT_EQ(GetObjectProp(view, "Link"), nullptr);
  SetObjectProp(view, "Link", &form2);
  SetPropValue(view, "Link", Variant::NullValue());
  EXPECT_EQ(view->Link(), nullptr);

  // A sub-object property with an assigning setter copies, keeping its own object.
  TTestFont font;
  font.SetName("楷体");
  font.SetSize(20);
  TTestFont* before = view->Font();
  SetObjectProp(view, "Font", &font);
  EXPECT_EQ(view->Font(), before);
  EXPECT_EQ(GetStrProp(view, "Font.Name"), "楷体");
  EXPECT_EQ(GetOrdProp(view, "Font.Size"), 20);
  TObject* holder = view;
  PPropInfo size = FindPropPath(holder, "Font.Size");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(holder, view->Font());
  holder = view;
  // Link is null by now, so the path cannot go on; the holder is then left where it was, as the
  // next line checks.
  EXPECT_EQ(FindPropPath(holder, "Link.Name"), nullptr);  // no object there
  EXPECT_EQ(holder, view);
}

TEST(PropertiesTest, EventHandlers) {
  TTestView view(nullptr);
  PPropInfo click = GetPropInfo(&view, "OnClick");
  TObject* seen = nullptr;
  // The any must hold exactly a TNotifyEvent: a bare lambda would be stored under its own closure
  // type, and any_cast matches the exact type. A std::function with another signature is refused
  // below for the same reason.
  SetMethodProp(&view, click, std::any(TNotifyEvent([&](TObject* s) { seen = s; })));
  ASSERT_TRUE(static_cast<bool>(view.OnClick()));
  view.OnClick()(&view);
  EXPECT_EQ(seen, &view);
  std::any got = GetMethodProp(&view, click);
  ASSERT_NE(std::any_cast<TNotifyEvent>(&got), nullptr);
  // A handler has no Variant form, so it reads as empty even though one is set; writing an empty
  // Variant clears it.
  EXPECT_TRUE(GetPropValue(&view, click).IsEmpty());
  EXPECT_EQ(ErrorOf([&] { SetMethodProp(&view, click, std::any(std::function<void()>())); }),
            "EPropertyConvertError: Invalid property value");
  SetPropValue(&view, "OnClick", Variant());
  EXPECT_FALSE(static_cast<bool>(view.OnClick()));
  // An event of another signature, named by its own type.
  Word key = 0;
  SetMethodProp(&view, GetPropInfo(&view, "OnKey"),
                std::any(std::function<void(TObject*, Word&)>([](TObject*, Word& k) { k = 13; })));
  view.OnKey(&view, key);
  EXPECT_EQ(key, 13);
}

// Declaration mistakes are reported when the table is first read.
class TBadTypes : public TComponent {
  TRAVEL_CLASS(TBadTypes, TComponent)
public:
  using TComponent::TComponent;
  // A String field, published below under TColor, whose kind is an integer.
  String Text;
};
TRAVEL_IMPLEMENT_CLASS(TBadTypes, TComponent)
TRAVEL_PUBLISHED(TBadTypes) { P.Property("Text", &TBadTypes::Text, &TBadTypes::Text).Type(TypeInfoTColor()); }

class TTwice : public TComponent {
  TRAVEL_CLASS(TTwice, TComponent)
public:
  using TComponent::TComponent;
  int A = 0;
};
TRAVEL_IMPLEMENT_CLASS(TTwice, TComponent)
TRAVEL_PUBLISHED(TTwice) {
  P.Property("A", &TTwice::A, &TTwice::A);
  // Property names ignore case, so this repeats A; the error quotes the second spelling.
  P.Property("a", &TTwice::A, &TTwice::A);
}

class TBadDefault : public TComponent {
  TRAVEL_CLASS(TBadDefault, TComponent)
public:
  using TComponent::TComponent;
  String S;
};
TRAVEL_IMPLEMENT_CLASS(TBadDefault, TComponent)
TRAVEL_PUBLISHED(TBadDefault) { P.Property("S", &TBadDefault::S, &TBadDefault::S).Default(1); }

TEST(PropertiesTest, DeclarationMistakesAreReported) {
  EXPECT_THROW(GetPropInfos(TBadTypes::StaticClass()), EPropertyError);
  EXPECT_EQ(ErrorOf([] { GetPropInfos(TTwice::StaticClass()); }),
            "EPropertyError: Property a is declared twice in TTwice");
  EXPECT_THROW(GetPropInfos(TBadDefault::StaticClass()), EPropertyError);
}

TEST(PropertiesTest, SetAndEnumTextHelpers) {
  PTypeInfo styles = TypeInfo<TTestFontStyles>();
  struct Case {
    Int64 Mask;
    const char* Text;
  } cases[] = {{0, "[]"}, {1, "[fsBold]"}, {5, "[fsBold,fsUnderline]"}, {15, "[fsBold,fsItalic,fsUnderline,fsStrikeOut]"}};
  for (const auto& c : cases) {
    EXPECT_EQ(SetToString(styles, c.Mask), c.Text);
    EXPECT_EQ(StringToSet(styles, c.Text), c.Mask);
  }
  EXPECT_EQ(SetToString(styles, 5, false), "fsBold,fsUnderline");
  EXPECT_EQ(StringToSet(styles, "fsbold, FSUNDERLINE"), 5);
  // A set of an integer range is written with the numbers of its elements.
  static const TTypeInfo values = OrdinalTypeInfo(tkInteger, "TTestValue", 0, 31);
  // The set refers to its element type by address, so values must live at least as long; both are
  // static for that.
  static const TTypeInfo valueSet = SetTypeInfo("TTestValues", &values);
  EXPECT_EQ(SetToString(&valueSet, 0b10000101), "[0,2,7]");
  EXPECT_EQ(StringToSet(&valueSet, "[0, 2,7]"), 0b10000101);
  // 31 is the highest element in the range. The Int64 keeps the mask positive, as shifting a plain
  // int that far lands on its sign bit.
  EXPECT_EQ(SetToString(&valueSet, Int64{1} << 31), "[31]");
  for (const char* bad : {"[32]", "[-1]", "[x]"}) EXPECT_THROW(StringToSet(&valueSet, bad), EPropertyConvertError) << bad;
  EXPECT_EQ(GetEnumValue(TypeInfo<bool>(), "true"), 1);
  EXPECT_EQ(GetEnumName(TypeInfo<TTestAlign>(), 2), "taRight");
  // Lookups that find nothing do not raise: the ordinals end at 3, so 4 has no name, and an
  // unknown name gives -1.
  EXPECT_EQ(GetEnumName(TypeInfo<TTestAlign>(), 4), "");
  EXPECT_EQ(GetEnumValue(TypeInfo<TTestAlign>(), "taMiddle"), -1);
}

}  // namespace
