#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/rtl/ExpectMessage.h"

enum TFilerShape { fsSquare, fsRound, fsStar };
enum TFilerEdge { feLeft, feTop, feRight, feBottom };
using TFilerEdges = TSet<TFilerEdge, 8>;
TRAVEL_DECLARE_TYPEINFO(TFilerShape);
TRAVEL_DECLARE_TYPEINFO(TFilerEdge);
TRAVEL_DECLARE_TYPEINFO(TFilerEdges);
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TFilerShape, "fsSquare", "fsRound", "fsStar")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TFilerEdge, "feLeft", "feTop", "feRight", "feBottom")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TFilerEdges, TFilerEdge)
// An event of another shape than a click handler: the sender and a value the handler may
// change (as a form's close handler changes its close action).
using TFilerCloseEvent = std::function<void(TObject* Sender, int& Action)>;
TRAVEL_DECLARE_TYPEINFO(TFilerCloseEvent);
TRAVEL_IMPLEMENT_METHOD_TYPEINFO(TFilerCloseEvent)

namespace {

// A sub-object written under "Pen.".
class TFilerPen : public TPersistent {
  TRAVEL_CLASS(TFilerPen, TPersistent)
public:
  int Width = 1;
  String Style;
};
TRAVEL_IMPLEMENT_CLASS(TFilerPen, TPersistent)
TRAVEL_PUBLISHED(TFilerPen) {
  P.Property("Width", &TFilerPen::Width, &TFilerPen::Width).Default(1);
  P.Property("Style", &TFilerPen::Style, &TFilerPen::Style);
}

class TFilerColumn : public TCollectionItem {
  TRAVEL_CLASS(TFilerColumn, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  String Caption;
  int Width = 64;
};
TRAVEL_IMPLEMENT_CLASS(TFilerColumn, TCollectionItem)
TRAVEL_PUBLISHED(TFilerColumn) {
  P.Property("Caption", &TFilerColumn::Caption, &TFilerColumn::Caption);
  P.Property("Width", &TFilerColumn::Width, &TFilerColumn::Width).Default(64);
}

class TFilerColumns : public TCollection {
  TRAVEL_CLASS(TFilerColumns, TCollection)
public:
  TFilerColumns() : TCollection(TFilerColumn::StaticClass()) {}
  TFilerColumn* Column(int Index) const { return static_cast<TFilerColumn*>(Items(Index)); }
};
TRAVEL_IMPLEMENT_CLASS(TFilerColumns, TCollection)

// A component with every kind of property, two defined properties and children.
class TFilerBox : public TComponent {
  TRAVEL_CLASS(TFilerBox, TComponent)
public:
  explicit TFilerBox(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TFilerBox() override {
    Destroying();
    for (TFilerBox* child : Children)
      if (child->ParentBox == this) child->ParentBox = nullptr;
    if (ParentBox != nullptr) std::erase(ParentBox->Children, this);
  }

  int Count = 0;
  Int64 Big = 0;
  bool Enabled = true;
  TFilerShape Shape = fsSquare;
  TFilerEdges Edges;
  char Separator = ',';
  double Ratio = 0;
  TDateTime Stamp = 0;
  String Caption;
  Variant Value;
  TNotifyEvent OnChange;
  TFilerCloseEvent OnClosing;
  TFilerBox* Buddy = nullptr;
  TFilerPen* Pen() const { return FPen.get(); }
  TFilerColumns* Columns() const { return FColumns.get(); }

  // Defined properties: a text and raw bytes, written only when set.
  String Note;
  String Blob;
  int LoadedCalls = 0;
  bool WasLoadingInLoaded = false;
  // A published handler: counts the calls and keeps the last sender.
  int Clicks = 0;
  TObject* LastSender = nullptr;
  void Clicked(TObject* Sender) {
    ++Clicks;
    LastSender = Sender;
  }
  // A published handler of the close shape: says who closed and asks for action 2.
  void Closing(TObject* Sender, int& Action) {
    LastSender = Sender;
    Action = 2;
  }
  TFilerBox* ParentBox = nullptr;
  std::vector<TFilerBox*> Children;

  TComponent* GetParentComponent() const override { return ParentBox; }
  bool HasParent() const override { return ParentBox != nullptr; }
  void SetParentComponent(TComponent* Value) override {
    if (auto* box = dynamic_cast<TFilerBox*>(Value); box != nullptr && box != this) {
      ParentBox = box;
      box->Children.push_back(this);
    }
  }
  void GetChildren(const TGetChildProc& Proc, TComponent*) override {
    for (TFilerBox* child : Children) Proc(child);
  }
  void Loaded() override {
    WasLoadingInLoaded = ComponentState().Contains(csLoading);
    TComponent::Loaded();
    ++LoadedCalls;
    Record("Loaded");
  }
  void Updating() override {
    TComponent::Updating();
    Record("Updating");
  }
  void Updated() override {
    Record("Updated");
    TComponent::Updated();
  }
  // While set, every box notes here what a reader did to it, as "Name:What".
  static inline std::vector<String>* Log = nullptr;
  void Record(const char* What) {
    if (Log != nullptr) Log->push_back(Name() + ":" + What);
  }

protected:
  void DefineProperties(TFiler* Filer) override {
    TComponent::DefineProperties(Filer);
    Filer->DefineProperty(
        "Note",
        [this](TReader* R) {
          Note = R->ReadString();
          Record(ComponentState().Contains(csUpdating) ? "Note updating" : "Note");
        },
        [this](TWriter* W) { W->WriteString(Note); },
        !Note.empty());
    Filer->DefineBinaryProperty(
        "Blob", [this](TStream* S) { Blob = S->ReadToEnd(); }, [this](TStream* S) { S->WriteString(Blob); },
        !Blob.empty());
  }

private:
  std::unique_ptr<TFilerPen> FPen = std::make_unique<TFilerPen>();
  std::unique_ptr<TFilerColumns> FColumns = std::make_unique<TFilerColumns>();
};
TRAVEL_IMPLEMENT_CLASS(TFilerBox, TComponent)
TRAVEL_PUBLISHED(TFilerBox) {
  P.Property("Count", &TFilerBox::Count, &TFilerBox::Count).Default(0);
  P.Property("Big", &TFilerBox::Big, &TFilerBox::Big).Default(0);
  P.Property("Enabled", &TFilerBox::Enabled, &TFilerBox::Enabled).Default(true);
  P.Property("Shape", &TFilerBox::Shape, &TFilerBox::Shape).Default(fsSquare);
  P.Property("Edges", &TFilerBox::Edges, &TFilerBox::Edges).Default(TFilerEdges{});
  P.Property("Separator", &TFilerBox::Separator, &TFilerBox::Separator).Default(',');
  P.Property("Ratio", &TFilerBox::Ratio, &TFilerBox::Ratio).Stored([](const TFilerBox& b) { return b.Ratio != 0; });
  P.Property("Stamp", &TFilerBox::Stamp, &TFilerBox::Stamp)
      .Type(TypeInfoTDateTime())
      .Stored([](const TFilerBox& b) { return b.Stamp != 0; });
  P.Property("Caption", &TFilerBox::Caption, &TFilerBox::Caption);
  P.Property("Value", &TFilerBox::Value, &TFilerBox::Value).Stored([](const TFilerBox& b) {
    return !b.Value.IsEmpty();
  });
  P.Property("Pen", &TFilerBox::Pen);
  P.Property("Columns", &TFilerBox::Columns);
  P.Property("Buddy", &TFilerBox::Buddy, &TFilerBox::Buddy);
  P.Property("OnChange", &TFilerBox::OnChange, &TFilerBox::OnChange);
  P.Property("OnClosing", &TFilerBox::OnClosing, &TFilerBox::OnClosing).Type(TypeInfo<TFilerCloseEvent>());
}

TRAVEL_PUBLISHED_METHODS(TFilerBox) {
  M.Method("Clicked", &TFilerBox::Clicked);
  M.Method("Closing", &TFilerBox::Closing);
}

// A box with a published reference to a partner that the box writes itself, as the
// partner's place among the root's components, where the writer cannot name the partner.
class TFilerTie : public TFilerBox {
  TRAVEL_CLASS(TFilerTie, TFilerBox)
public:
  using TFilerBox::TFilerBox;
  TFilerBox* Partner = nullptr;
  int PartnerPlace = -1;  // the place read back

protected:
  void DefineProperties(TFiler* Filer) override {
    TFilerBox::DefineProperties(Filer);
    Filer->DefineProperty(
        "Partner", [this](TReader* R) { PartnerPlace = R->ReadInteger(); },
        [this](TWriter* W) { W->WriteInteger(Partner->ComponentIndex()); },
        Partner != nullptr && !Filer->CanReferTo(Partner));
  }
};
TRAVEL_IMPLEMENT_CLASS(TFilerTie, TFilerBox)
TRAVEL_PUBLISHED(TFilerTie) { P.Property("Partner", &TFilerTie::Partner, &TFilerTie::Partner); }

[[maybe_unused]] const bool kRegistered = [] {
  RegisterClasses({TFilerBox::StaticClass(), TFilerTie::StaticClass()});
  return true;
}();

String Bytes(std::initializer_list<int> Values) {
  String s;
  for (int v : Values) s.push_back(static_cast<char>(v));
  return s;
}

String Short(const String& S) { return String(1, static_cast<char>(S.size())) + S; }

String Save(TComponent* C) {
  TStringStream stream;
  stream.WriteComponent(C);
  return stream.DataString();
}

// The stream of one writer call after the signature-free start.
template <class F>
String Written(F f) {
  TStringStream stream;
  TWriter writer(&stream);
  f(writer);
  return stream.DataString();
}

}  // namespace

TEST(Filer, ComponentAtItsDefaultsWritesNoValues) {
  TFilerBox box;
  box.SetName("Box1");
  // Only the collection is written (as an empty one): every other value is its default.
  EXPECT_EQ(Save(&box), "TPF0" + Short("TFilerBox") + Short("Box1") + Short("Columns") + Bytes({vaCollection, 0}) +
                            Bytes({0, 0}));
}

TEST(Filer, ValuesTakeTheirTypeCodes) {
  struct Case {
    const char* What;
    std::function<void(TWriter&)> Write;
    String Expected;
  };
  const Case cases[] = {
      {"int8", [](TWriter& w) { w.WriteInteger(-128); }, Bytes({vaInt8, 0x80})},
      {"int16", [](TWriter& w) { w.WriteInteger(128); }, Bytes({vaInt16, 0x80, 0})},
      {"int32", [](TWriter& w) { w.WriteInteger(40000); }, Bytes({vaInt32, 0x40, 0x9C, 0, 0})},
      {"int64", [](TWriter& w) { w.WriteInteger(Int64{1} << 40); }, Bytes({vaInt64, 0, 0, 0, 0, 0, 1, 0, 0})},
      {"extended 1", [](TWriter& w) { w.WriteFloat(1.0); }, Bytes({vaExtended, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
      {"extended -2.5", [](TWriter& w) { w.WriteFloat(-2.5); },
       Bytes({vaExtended, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0})},
      {"single", [](TWriter& w) { w.WriteSingle(1.0f); }, Bytes({vaSingle, 0, 0, 0x80, 0x3F})},
      {"currency 1.5", [](TWriter& w) { w.WriteCurrency(Currency::FromScaled(15000)); },
       Bytes({vaCurrency, 0x98, 0x3A, 0, 0, 0, 0, 0, 0})},
      {"date", [](TWriter& w) { w.WriteDate(1.0); }, Bytes({vaDate, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
      {"short text", [](TWriter& w) { w.WriteString("ab"); }, Bytes({vaString, 2}) + "ab"},
      {"long text", [](TWriter& w) { w.WriteString(String(300, 'x')); },
       Bytes({vaLString, 0x2C, 1, 0, 0}) + String(300, 'x')},
      {"utf-8 text", [](TWriter& w) { w.WriteString("北京"); }, Bytes({vaUTF8String, 6, 0, 0, 0}) + "北京"},
      {"wide text", [](TWriter& w) { w.WriteWideString("北A"); }, Bytes({vaWString, 2, 0, 0, 0, 0x17, 0x53, 'A', 0})},
      {"ident", [](TWriter& w) { w.WriteIdent("fsRound"); }, Bytes({vaIdent, 7}) + "fsRound"},
      {"false", [](TWriter& w) { w.WriteBoolean(false); }, Bytes({vaFalse})},
      {"true", [](TWriter& w) { w.WriteBoolean(true); }, Bytes({vaTrue})},
      {"empty variant", [](TWriter& w) { w.WriteVariant(Variant()); }, Bytes({vaNil})},
      {"null variant", [](TWriter& w) { w.WriteVariant(Null()); }, Bytes({vaNull})},
      {"array variant", [](TWriter& w) { w.WriteVariant(VarArrayOf({1, "a"})); },
       Bytes({vaList, vaInt8, 1, vaString, 1, 'a', vaNull})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const String bytes = Written(c.Write);
    EXPECT_EQ(bytes, c.Expected);
  }
}

TEST(Filer, ValuesReadBackAsTheyWereWritten) {
  const String bytes = Written([](TWriter& w) {
    w.WriteInteger(-5);
    w.WriteInteger(Int64{-1} << 40);
    w.WriteFloat(3.141592653589793);
    w.WriteFloat(4.9406564584124654e-324);  // the smallest subnormal double
    w.WriteFloat(-1e300);
    w.WriteFloat(-std::numeric_limits<double>::infinity());
    w.WriteFloat(std::numeric_limits<double>::quiet_NaN());
    w.WriteString(String(300, 'y'));
    w.WriteString("三亚5日游");
    w.WriteWideString("😀桂林");
    w.WriteVariant(VarArrayOf({Variant(), 2.5, true, "x"}));
    w.WriteCurrency(Currency::FromScaled(-12345));
  });
  TStringStream stream(bytes);
  TReader r(&stream);
  EXPECT_EQ(r.ReadInteger(), -5);
  EXPECT_EQ(r.ReadInt64(), Int64{-1} << 40);
  EXPECT_EQ(r.ReadFloat(), 3.141592653589793);
  EXPECT_EQ(r.ReadFloat(), 4.9406564584124654e-324);
  EXPECT_EQ(r.ReadFloat(), -1e300);
  EXPECT_EQ(r.ReadFloat(), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(r.ReadFloat()));
  EXPECT_EQ(r.ReadString(), String(300, 'y'));
  EXPECT_EQ(r.ReadString(), "三亚5日游");
  EXPECT_EQ(r.ReadString(), "😀桂林");
  Variant list = r.ReadVariant();
  ASSERT_TRUE(VarIsArray(list));
  EXPECT_TRUE(VarIsEmpty(list[0]));
  EXPECT_EQ(list[1].AsDouble(), 2.5);
  EXPECT_EQ(VarType(list[2]), varBoolean);
  EXPECT_EQ(list[3].AsString(), "x");
  EXPECT_EQ(r.ReadCurrency().Value, -12345);
  EXPECT_EQ(stream.Position(), stream.Size());
}

// Null's type code is the list's end marker: a list holding Null is refused rather than
// written into a stream that reads back wrong.
TEST(Filer, NullInsideAListIsRefused) {
  TStringStream stream;
  TWriter writer(&stream);
  EXPECT_EQ(MessageOf<EWriteError>([&] { writer.WriteVariant(VarArrayOf({1, Null(), 2})); }),
            "A list cannot hold a Null value");
  EXPECT_EQ(stream.Size(), 0);
}

// Texts of the double-byte code page (as the original wrote them) come back as UTF-8.
TEST(Filer, CodePageTextsAreConverted) {
  TStringStream stream(Bytes({vaString, 4, 0xB1, 0xB1, 0xBE, 0xA9}) + Bytes({vaLString, 2, 0, 0, 0, 0xC4, 0xE3}));
  TReader r(&stream);
  EXPECT_EQ(r.ReadString(), "北京");
  EXPECT_EQ(r.ReadString(), "你");
}

TEST(Filer, RoundTripKeepsEveryKindOfProperty) {
  TFilerBox box;
  box.SetName("Main");
  box.Count = -70000;
  box.Big = Int64{5} << 33;
  box.Enabled = false;
  box.Shape = fsStar;
  box.Edges = TFilerEdges{feTop, feBottom};
  box.Separator = ';';
  box.Ratio = 0.1;
  box.Stamp = EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 0, 0);
  box.Caption = "海南三亚五日游";
  box.Value = VarArrayOf({1, "二"});
  box.Pen()->Width = 3;
  box.Pen()->Style = "dash";
  auto* c1 = static_cast<TFilerColumn*>(box.Columns()->Add());
  c1->Caption = "线路";
  static_cast<TFilerColumn*>(box.Columns()->Add())->Width = 120;
  box.Note = "备注";
  box.Blob = Bytes({0, 1, 2, 0xFF});

  const String bytes = Save(&box);
  // Sub-object properties carry the dotted name; the defined ones follow the published.
  EXPECT_NE(bytes.find(Short("Pen.Width")), String::npos);
  EXPECT_NE(bytes.find(Short("Pen.Style")), String::npos);
  EXPECT_LT(bytes.find(Short("Columns")), bytes.find(Short("Note")));
  EXPECT_LT(bytes.find(Short("Note")), bytes.find(Short("Blob")));

  TFilerBox copy;
  TStringStream stream(bytes);
  EXPECT_EQ(stream.ReadComponent(&copy), &copy);
  EXPECT_EQ(copy.Name(), "Main");
  EXPECT_EQ(copy.Count, -70000);
  EXPECT_EQ(copy.Big, Int64{5} << 33);
  EXPECT_FALSE(copy.Enabled);
  EXPECT_EQ(copy.Shape, fsStar);
  EXPECT_EQ(copy.Edges, (TFilerEdges{feTop, feBottom}));
  EXPECT_EQ(copy.Separator, ';');
  EXPECT_EQ(copy.Ratio, 0.1);
  EXPECT_EQ(copy.Stamp, box.Stamp);
  EXPECT_EQ(copy.Caption, "海南三亚五日游");
  ASSERT_TRUE(VarIsArray(copy.Value));
  EXPECT_EQ(copy.Value[0].AsInteger(), 1);
  EXPECT_EQ(copy.Value[1].AsString(), "二");
  EXPECT_EQ(copy.Pen()->Width, 3);
  EXPECT_EQ(copy.Pen()->Style, "dash");
  ASSERT_EQ(copy.Columns()->Count(), 2);
  EXPECT_EQ(copy.Columns()->Column(0)->Caption, "线路");
  EXPECT_EQ(copy.Columns()->Column(0)->Width, 64);
  EXPECT_EQ(copy.Columns()->Column(1)->Width, 120);
  EXPECT_EQ(copy.Note, "备注");
  EXPECT_EQ(copy.Blob, box.Blob);
  EXPECT_EQ(copy.LoadedCalls, 1);
  EXPECT_TRUE(copy.WasLoadingInLoaded);
  EXPECT_FALSE(copy.ComponentState().Contains(csLoading));
  EXPECT_FALSE(copy.ComponentState().Contains(csReading));
  // Writing the copy gives the same bytes.
  EXPECT_EQ(Save(&copy), bytes);
}

TEST(Filer, ChildrenAreCreatedOwnedByTheRootUnderTheirParentAndReferencesResolve) {
  TFilerBox form;
  form.SetName("Form");
  auto* panel = new TFilerBox(&form);
  panel->SetName("Panel");
  panel->SetParentComponent(&form);
  auto* button = new TFilerBox(&form);
  button->SetName("Button");
  button->SetParentComponent(panel);
  button->Caption = "确定";
  panel->Buddy = button;  // written before Button is read: resolved at the end

  TStringStream stream(Save(&form));
  auto* copy = static_cast<TFilerBox*>(stream.ReadComponent(nullptr));
  std::unique_ptr<TFilerBox> hold(copy);
  ASSERT_EQ(copy->ClassType(), TFilerBox::StaticClass());
  EXPECT_EQ(copy->Name(), "Form");
  ASSERT_EQ(copy->ComponentCount(), 2);
  auto* panelCopy = dynamic_cast<TFilerBox*>(copy->FindComponent("Panel"));
  auto* buttonCopy = dynamic_cast<TFilerBox*>(copy->FindComponent("Button"));
  ASSERT_NE(panelCopy, nullptr);
  ASSERT_NE(buttonCopy, nullptr);
  EXPECT_EQ(panelCopy->ParentBox, copy);
  EXPECT_EQ(buttonCopy->ParentBox, panelCopy);
  EXPECT_EQ(buttonCopy->Caption, "确定");
  EXPECT_EQ(panelCopy->Buddy, buttonCopy);
  for (TFilerBox* b : {copy, panelCopy, buttonCopy}) EXPECT_EQ(b->LoadedCalls, 1) << b->Name();
}

// A published reference to a named component of the root is written by name and found
// again after reading; one the writer cannot name is left to the class, which may write it
// in a form of its own under the same name and reads that form back itself.
TEST(Filer, AReferenceTheWriterCannotNameIsLeftToItsClass) {
  TFilerBox form;
  form.SetName("Form");
  auto* tie = new TFilerTie(&form);
  tie->SetName("Tie");
  tie->SetParentComponent(&form);
  auto* named = new TFilerBox(&form);
  named->SetName("Named");
  named->SetParentComponent(&form);
  auto* unnamed = new TFilerBox(&form);
  unnamed->SetParentComponent(&form);
  const struct {
    const char* What;
    TFilerBox* Partner;
    String Written;
  } cases[] = {
      {"named", named, Short("Partner") + Bytes({vaIdent, 5}) + "Named"},
      {"unnamed", unnamed, Short("Partner") + Bytes({vaInt8, 2})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    tie->Partner = c.Partner;
    const String bytes = Save(&form);
    EXPECT_NE(bytes.find(c.Written), String::npos);
    TStringStream stream(bytes);
    std::unique_ptr<TComponent> copy(stream.ReadComponent(nullptr));
    auto* tieCopy = dynamic_cast<TFilerTie*>(copy->FindComponent("Tie"));
    ASSERT_NE(tieCopy, nullptr);
    EXPECT_EQ(tieCopy->Partner, c.Partner == named ? copy->FindComponent("Named") : nullptr);
    EXPECT_EQ(tieCopy->PartnerPlace, c.Partner == named ? -1 : 2);
  }
}

TEST(Filer, DamagedStreamsFailWithTheLibrarysMessages) {
  TFilerBox box;
  box.SetName("Box");
  box.Caption = "abc";
  box.Pen()->Width = 2;
  const String good = Save(&box);
  const String head = "TPF0" + Short("TFilerBox") + Short("Box");
  struct Case {
    const char* What;
    String Bytes;
    const char* Message;
  };
  const Case cases[] = {
      {"bad signature", "TPF1" + good.substr(4), "Invalid stream format"},
      {"empty", "", "Invalid stream format"},
      {"cut short", good.substr(0, good.size() - 3), "Stream read error"},
      {"unknown property", head + Short("Colour") + Bytes({vaInt8, 1, 0, 0}), "Property Colour does not exist"},
      {"unknown sub-property", head + Short("Pen.Colour") + Bytes({vaInt8, 1, 0, 0}),
       "Property Pen.Colour does not exist"},
      {"not a sub-object", head + Short("Count.X") + Bytes({vaInt8, 1, 0, 0}), "Property Count.X does not exist"},
      {"text length past the end", head + Short("Caption") + Bytes({vaLString, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}),
       "Stream read error"},
      {"binary length past the end", head + Short("Blob") + Bytes({vaBinary, 0, 0, 0, 0x40}), "Stream read error"},
      {"wide length past the end", head + Short("Caption") + Bytes({vaWString, 0, 0, 0, 0x40, 0, 0}),
       "Stream read error"},
      {"unknown enumeration name", head + Short("Shape") + Bytes({vaIdent, 3}) + "fsX" + Bytes({0, 0}),
       "Invalid property value"},
      {"wrong value type", head + Short("Count") + Bytes({vaString, 1, 'a', 0, 0}), "Invalid property value"},
      {"out of the integer's range", head + Short("Count") + Bytes({vaInt64, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}),
       "Invalid property value"},
      {"unknown type code", head + Short("Value") + Bytes({0x7F, 0, 0}), "Invalid stream format"},
      {"unknown child class", head + Bytes({0}) + Short("TNoSuchBox") + Short("X") + Bytes({0, 0, 0}),
       "Class TNoSuchBox not found"},
      {"event bound to no published method", head + Short("OnChange") + Bytes({vaIdent, 4}) + "Nope" + Bytes({0, 0}),
       "Invalid property value"},
      {"a reference as a number, which the class does not read", head + Short("Buddy") + Bytes({vaInt8, 1, 0, 0}),
       "Invalid property value"},
      {"event bound to a component the root lacks",
       head + Short("OnChange") + Bytes({vaIdent, 9}) + "X.Clicked" + Bytes({0, 0}), "Invalid property value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TFilerBox target;
    TStringStream stream(c.Bytes);
    EXPECT_EQ(MessageOf<EStreamError>([&] { stream.ReadComponent(&target); }), c.Message);
    EXPECT_EQ(target.ComponentCount(), 0);
    EXPECT_FALSE(target.ComponentState().Contains(csLoading));
    EXPECT_FALSE(target.ComponentState().Contains(csUpdating));
  }
}

// An event bound to a published method is stored by the method's name, the root's plainly
// and a component's under the component's name, and read back bound to the same method of
// the objects read; any other handler has no name and is left out.
TEST(Filer, EventsBoundToPublishedMethodsAreStoredByName) {
  TFilerBox form;
  form.SetName("Form");
  auto* button = new TFilerBox(&form);
  button->SetName("Button");
  button->SetParentComponent(&form);
  auto* panel = new TFilerBox(&form);
  panel->SetName("Panel");
  panel->SetParentComponent(&form);
  auto* loose = new TFilerBox(&form);
  loose->SetName("Loose");
  loose->SetParentComponent(&form);
  button->OnChange = MethodAddress(&form, "clicked");  // names are compared without case
  panel->OnChange = MethodAddress(button, "Clicked");
  loose->OnChange = [](TObject*) {};
  ASSERT_TRUE(button->OnChange);
  EXPECT_FALSE(MethodAddress(&form, "Nope"));
  TObject* self = nullptr;
  ASSERT_NE(MethodOfHandler(panel->OnChange, &self), nullptr);
  EXPECT_EQ(self, button);
  EXPECT_EQ(MethodOfHandler(loose->OnChange), nullptr);

  const String bytes = Save(&form);
  EXPECT_NE(bytes.find(Short("OnChange") + Bytes({vaIdent, 7}) + "Clicked"), String::npos);
  EXPECT_NE(bytes.find(Short("OnChange") + Bytes({vaIdent, 14}) + "Button.Clicked"), String::npos);
  const auto loosePart = bytes.find(Short("Loose"));
  ASSERT_NE(loosePart, String::npos);
  EXPECT_EQ(bytes.find(Short("OnChange"), loosePart), String::npos);

  TStringStream stream(bytes);
  std::unique_ptr<TFilerBox> copy(static_cast<TFilerBox*>(stream.ReadComponent(nullptr)));
  auto* buttonCopy = dynamic_cast<TFilerBox*>(copy->FindComponent("Button"));
  auto* panelCopy = dynamic_cast<TFilerBox*>(copy->FindComponent("Panel"));
  auto* looseCopy = dynamic_cast<TFilerBox*>(copy->FindComponent("Loose"));
  ASSERT_TRUE(buttonCopy && panelCopy && looseCopy);
  ASSERT_TRUE(buttonCopy->OnChange);
  ASSERT_TRUE(panelCopy->OnChange);
  EXPECT_FALSE(looseCopy->OnChange);
  buttonCopy->OnChange(buttonCopy);
  panelCopy->OnChange(panelCopy);
  // The copies' handlers run the copies' methods, never the originals'.
  EXPECT_EQ(copy->Clicks, 1);
  EXPECT_EQ(copy->LastSender, buttonCopy);
  EXPECT_EQ(buttonCopy->Clicks, 1);
  EXPECT_EQ(buttonCopy->LastSender, panelCopy);
  EXPECT_EQ(form.Clicks + button->Clicks, 0);
  // Written again, the copy gives the same bytes.
  EXPECT_EQ(Save(copy.get()), bytes);
  // A handler whose object is gone does nothing and has no name any more.
  TNotifyEvent orphan;
  {
    TFilerBox gone;
    orphan = MethodAddress(&gone, "Clicked");
  }
  orphan(nullptr);
  EXPECT_EQ(MethodOfHandler(orphan), nullptr);
}

// A published method of another shape than a click handler is stored and bound by its name
// like a click handler; a name that answers to a method of the wrong shape is refused.
TEST(Filer, HandlersOfEveryShapeAreStoredByName) {
  TFilerBox form;
  form.SetName("Form");
  auto* button = new TFilerBox(&form);
  button->SetName("Button");
  button->SetParentComponent(&form);
  button->OnClosing = std::any_cast<TFilerCloseEvent>(MethodHandler(&form, "closing"));
  // A click handler is not to be had from a method of the close shape, nor the other way.
  EXPECT_FALSE(MethodAddress(&form, "Closing"));
  EXPECT_EQ(MethodHandler(&form, "Clicked").type(), typeid(TNotifyEvent));
  TObject* self = nullptr;
  EXPECT_EQ(MethodOfHandler(std::any(button->OnClosing), &self), FindPublishedMethod(TFilerBox::StaticClass(), "Closing"));
  EXPECT_EQ(self, &form);
  EXPECT_EQ(MethodOfHandler(std::any(TFilerCloseEvent([](TObject*, int&) {}))), nullptr);

  const String bytes = Save(&form);
  EXPECT_NE(bytes.find(Short("OnClosing") + Bytes({vaIdent, 7}) + "Closing"), String::npos);
  TStringStream stream(bytes);
  std::unique_ptr<TFilerBox> copy(static_cast<TFilerBox*>(stream.ReadComponent(nullptr)));
  auto* buttonCopy = dynamic_cast<TFilerBox*>(copy->FindComponent("Button"));
  ASSERT_TRUE(buttonCopy && buttonCopy->OnClosing);
  int action = 0;
  buttonCopy->OnClosing(buttonCopy, action);
  EXPECT_EQ(action, 2);
  EXPECT_EQ(copy->LastSender, buttonCopy);
  EXPECT_EQ(form.LastSender, nullptr);
  EXPECT_EQ(Save(copy.get()), bytes);

  // A script calls it with the sender alone; the further parameter takes its default.
  FindPublishedMethod(TFilerBox::StaticClass(), "Closing")->Call(&form, button);
  EXPECT_EQ(form.LastSender, button);

  // A click handler's name on the close event is a damaged stream.
  String wrong = bytes;
  const String closing = Bytes({vaIdent, 7}) + "Closing";
  wrong.replace(wrong.find(closing), closing.size(), Bytes({vaIdent, 7}) + "Clicked");
  TStringStream wrongStream(wrong);
  EXPECT_THROW(std::unique_ptr<TComponent>(wrongStream.ReadComponent(nullptr)), EReadError);
}

// Lists nested deeper than any form does end in an error, not a stack overflow.
TEST(Filer, DeepNestingIsRefused) {
  String bytes = "TPF0" + Short("TFilerBox") + Short("B") + Short("Value") + String(100000, char(vaList));
  TFilerBox target;
  TStringStream stream(bytes);
  EXPECT_EQ(MessageOf<EReadError>([&] { stream.ReadComponent(&target); }), "Invalid stream format");
}

// A child that fails half-way is freed; the children read before it stay.
TEST(Filer, FailedChildIsFreed) {
  TFilerBox form;
  form.SetName("Form");
  auto* a = new TFilerBox(&form);
  a->SetName("A");
  a->SetParentComponent(&form);
  auto* b = new TFilerBox(&form);
  b->SetName("B");
  b->SetParentComponent(&form);
  b->Count = 5;
  String bytes = Save(&form);
  // Break B's Count name into one the class does not have.
  const auto at = bytes.find(Short("Count"));
  ASSERT_NE(at, String::npos);
  bytes[at + 1] = 'X';
  TFilerBox target;
  TStringStream stream(bytes);
  EXPECT_EQ(MessageOf<EReadError>([&] { stream.ReadComponent(&target); }), "Property Xount does not exist");
  ASSERT_EQ(target.ComponentCount(), 1);
  EXPECT_EQ(target.Components(0)->Name(), "A");
  EXPECT_EQ(target.Children.size(), 1u);
}

// A stream read into components that exist already (the root given to the reader, children
// the stream marks as inherited or inline and the reader finds by name) tells each of them
// Updating before its part is read and Updated once it is, children inside their parent;
// components the reader makes are not told. A failure still ends every update it began.
TEST(Filer, ExistingComponentsAreToldWhenTheirPartIsReadAndWhenItEnds) {
  // A form with children of these names, each with a note.
  auto makeForm = [](TFilerBox& form, std::initializer_list<const char*> children) {
    form.SetName("Form");
    form.Note = "form";
    for (const char* name : children) {
      auto* box = new TFilerBox(&form);
      box->SetName(name);
      box->SetParentComponent(&form);
      box->Note = name;
    }
  };
  TFilerBox original;
  makeForm(original, {"A", "B"});
  original.FindComponent("A")->SetTag(1);  // written: Tag comes before the note
  const String plain = Save(&original);
  // The stream with a child's record marked by a filer flag.
  auto marked = [](String bytes, const char* name, TFilerFlag flag) {
    const auto at = bytes.find(Short("TFilerBox") + Short(name));
    EXPECT_NE(at, String::npos) << name;
    if (at != String::npos) bytes.insert(at, 1, static_cast<char>(0xF0 | (1 << flag)));
    return bytes;
  };
  struct Case {
    const char* What;
    String Bytes;
    bool IntoTarget;  // read into the target form, else into a form the reader makes
    std::initializer_list<const char*> Existing;  // the target's children before reading
    std::vector<String> Expected;
  };
  const Case cases[] = {
      {"new form", plain, false, {}, {"Form:Note", "A:Note", "B:Note", "Form:Loaded", "A:Loaded", "B:Loaded"}},
      {"given root, new children", plain, true, {},
       {"Form:Updating", "Form:Note updating", "A:Note", "B:Note", "Form:Updated", "Form:Loaded", "A:Loaded",
        "B:Loaded"}},
      {"inherited child, new sibling", marked(plain, "A", ffInherited), true, {"A"},
       {"Form:Updating", "Form:Note updating", "A:Updating", "A:Note updating", "A:Updated", "B:Note",
        "Form:Updated", "Form:Loaded", "A:Loaded", "B:Loaded"}},
      {"inline children", marked(marked(plain, "A", ffInline), "B", ffInline), true, {"A", "B"},
       {"Form:Updating", "Form:Note updating", "A:Updating", "A:Note updating", "A:Updated", "B:Updating",
        "B:Note updating", "B:Updated", "Form:Updated", "Form:Loaded", "A:Loaded", "B:Loaded"}},
      // A's Tag is misnamed: the reading stops inside A, and both updates still end.
      {"failure inside an inherited child", [&] {
         String bytes = marked(plain, "A", ffInherited);
         bytes[bytes.find(Short("Tag")) + 1] = 'X';
         return bytes;
       }(),
       true, {"A", "B"}, {"Form:Updating", "Form:Note updating", "A:Updating", "A:Updated", "Form:Updated"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<String> log;
    TFilerBox target;
    if (c.IntoTarget) makeForm(target, c.Existing);
    TFilerBox::Log = &log;
    TStringStream stream(c.Bytes);
    std::unique_ptr<TComponent> made;
    try {
      made.reset(stream.ReadComponent(c.IntoTarget ? &target : nullptr));
      if (c.IntoTarget) made.release();
    } catch (const EReadError&) {
    }
    TFilerBox::Log = nullptr;
    EXPECT_EQ(log, c.Expected);
    TComponent* form = c.IntoTarget ? static_cast<TComponent*>(&target) : made.get();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->ComponentState().Contains(csUpdating));
    EXPECT_FALSE(form->ComponentState().Contains(csLoading));
    for (int i = 0; i < form->ComponentCount(); ++i) {
      EXPECT_FALSE(form->Components(i)->ComponentState().Contains(csUpdating)) << form->Components(i)->Name();
      EXPECT_FALSE(form->Components(i)->ComponentState().Contains(csLoading)) << form->Components(i)->Name();
    }
  }
}
