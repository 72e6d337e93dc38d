// A host class registered with a property, a method and an event, used from each of the
// four languages; the script binds the event and the host fires it.
#include <gtest/gtest.h>

#include "platform/rtl/Component.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "script/fs_ievents.h"
#include "script/fs_iregistrar.h"
#include "script/fs_itools.h"
#include "script/fs_xml.h"
#include "ScriptTestHelpers.h"

namespace {

class TCounter : public TComponent {
  TRAVEL_CLASS(TCounter, TComponent)
public:
  using TComponent::TComponent;
  int Value() const { return FValue; }
  void SetValue(int V) { FValue = V; }
  bool Active() const { return FActive; }
  void SetActive(bool V) { FActive = V; }
  TNotifyEvent OnChange;
  void Step(int By) {
    FValue += By;
    if (OnChange) OnChange(this);
  }
  const TNotifyEvent& GetOnChange() const { return OnChange; }
  void SetOnChange(const TNotifyEvent& E) { OnChange = E; }

private:
  int FValue = 0;
  bool FActive = false;
};

TRAVEL_IMPLEMENT_CLASS(TCounter, TComponent)
TRAVEL_PUBLISHED(TCounter) {
  P.Property("Active", &TCounter::Active, &TCounter::SetActive);
  P.Property("OnChange", &TCounter::GetOnChange, &TCounter::SetOnChange);
  P.Property("Value", &TCounter::Value, &TCounter::SetValue);
}

class HostFixture : public ::testing::Test {
protected:
  void SetUp() override {
    Script.Parent = GlobalScriptUnit();
    TfsClassVariable* c = Script.DeclareClass(TCounter::StaticClass(), "TComponent");
    ASSERT_NE(c, nullptr);
    c->DeclareMethod("procedure Step(By: Integer)", [](TObject* I, TClass, const String& Name, std::vector<Variant>& P) {
      EXPECT_EQ(Name, "STEP");
      dynamic_cast<TCounter*>(I)->Step(P[0].AsInteger());
      return Variant(0);
    });
    c->DeclareProperty("Twice", "Integer", [](TObject* I, TClass, const String&) {
      return Variant(dynamic_cast<TCounter*>(I)->Value() * 2);
    });
    c->DeclareEvent("OnChange", &TfsNotifyEvent::Create);
    Script.DeclareObject("Counter", &Counter);
  }
  TfsScript Script;
  TCounter Counter;
};

struct THostCase {
  const char* Language;
  const char* Text;
};

}  // namespace

TEST_F(HostFixture, EachLanguageUsesPropertyMethodAndEvent) {
  const THostCase cases[] = {
      {"PascalScript",
       "procedure Changed(Sender: TObject);\r\n"
       "begin ShowMessage('changed ' + IntToStr(Counter.Value)); end;\r\n"
       "begin\r\n"
       "  Counter.Value := 5; Counter.Active := True;\r\n"
       "  Counter.OnChange := 'Changed';\r\n"
       "  Counter.Step(2);\r\n"
       "  ShowMessage(IntToStr(Counter.Twice));\r\n"
       "end."},
      {"D++Edadiv",
       "void Changed(TObject Sender) { ShowMessage(\"changed \" + IntToStr(Counter.Value)); }\r\n"
       "{\r\n"
       "  Counter.Value = 5; Counter.Active = true;\r\n"
       "  Counter.OnChange = &Changed;\r\n"
       "  Counter.Step(2);\r\n"
       "  ShowMessage(IntToStr(Counter.Twice));\r\n"
       "}"},
      {"DivazAzozev",
       "Sub Changed(Sender)\r\n"
       "  ShowMessage(\"changed \" & Counter.Value)\r\n"
       "End Sub\r\n"
       "Counter.Value = 5 : Counter.Active = True\r\n"
       "Counter.OnChange = AddressOf Changed\r\n"
       "Counter.Step(2)\r\n"
       "ShowMessage(IntToStr(Counter.Twice))\r\n"},
      {"JScript",
       "function Changed(Sender) { ShowMessage(\"changed \" + IntToStr(Counter.Value)); }\r\n"
       "Counter.Value = 5; Counter.Active = true;\r\n"
       "Counter.OnChange = \"Changed\";\r\n"
       "Counter.Step(2);\r\n"
       "ShowMessage(IntToStr(Counter.Twice));\r\n"},
  };
  for (const THostCase& c : cases) {
    SCOPED_TRACE(c.Language);
    Counter.SetValue(0);
    Counter.SetActive(false);
    {
      TfsScript report;
      report.Parent = &Script;
      std::vector<String> shown = RunScript(c.Language, c.Text, &report);
      EXPECT_EQ(shown, (std::vector<String>{"changed 7", "14"}));
      EXPECT_TRUE(Counter.Active());
      // The host fires the bound event again after the script has ended.
      TCollectingDialogs dialogs;
      Counter.Step(1);
      EXPECT_EQ(dialogs.Shown, (std::vector<String>{"changed 8"}));
    }
    // With the script gone, its handler is not called any more.
    TCollectingDialogs dialogs;
    Counter.Step(1);
    EXPECT_TRUE(dialogs.Shown.empty());
  }
}

// An index property is declared as a function over p0, p1 ...; reading it hands the host
// the name with ".GET" and the indices, assigning hands ".SET" with the value after them.
// A constructor is declared as a function of the Constructor type, and a class name
// applied to a value is a type cast that gives the value back.
TEST_F(HostFixture, IndexPropertiesConstructorsAndCasts) {
  TfsClassVariable* c = Script.FindClass("TCounter");
  ASSERT_NE(c, nullptr);
  std::vector<String> calls;
  TfsMethodHelper* pixels = c->DeclareIndexProperty(
      "Pixels", "Integer, Integer", "TColor", [&calls](TObject* I, TClass, const String& Name, std::vector<Variant>& P) {
        String call = Name + (I == nullptr ? String(" nil") : String());
        for (const Variant& v : P) call += " " + VarToStr(v);
        calls.push_back(call);
        return Variant(P[0].AsInteger() * 10 + P[1].AsInteger());
      });
  EXPECT_EQ(pixels->Syntax, "function Pixels(p0: Integer; p1: Integer): TColor");
  EXPECT_TRUE(pixels->IndexMethod);
  EXPECT_FALSE(pixels->IsReadOnly);
  TfsMethodHelper* make = c->DeclareConstructor(
      "constructor Create(AOwner: TComponent)",
      [](TObject* I, TClass, const String&, std::vector<Variant>&) { return Variant(I); });
  EXPECT_EQ(make->Syntax, "function Create(AOwner: TComponent): Constructor");
  EXPECT_EQ(make->Typ, fvtConstructor);

  TfsScript s;
  s.Parent = &Script;
  EXPECT_EQ(RunScript("PascalScript",
                      "var o: TObject;\r\n"
                      "begin\r\n"
                      "  ShowMessage(IntToStr(Counter.Pixels[1, 2]));\r\n"
                      "  Counter.Pixels[3, 4] := 7;\r\n"
                      "  o := Counter;\r\n"
                      "  ShowMessage(TCounter(o).ClassName + ' ' + IntToStr(TCounter(o).Value));\r\n"
                      "end.",
                      &s),
            (std::vector<String>{"12", "TCounter 0"}));
  EXPECT_EQ(calls, (std::vector<String>{"PIXELS.GET 1 2", "PIXELS.SET 3 4 7"}));
}

// A property of type Boolean reads as true or false whatever ordinal the host answers; a
// published one takes only true as true when written.
TEST_F(HostFixture, BooleanPropertiesReadAsTrueOrFalse) {
  TfsClassVariable* c = Script.FindClass("TCounter");
  ASSERT_NE(c, nullptr);
  c->DeclareProperty("Busy", "Boolean",
                     [](TObject* I, TClass, const String&) { return Variant(dynamic_cast<TCounter*>(I)->Value()); });
  TfsScript s;
  s.Parent = &Script;
  const struct {
    int Stored;
    const char* Shown;
  } cases[] = {{5, "True"}, {-1, "True"}, {0, "False"}};
  for (const auto& k : cases) {
    Counter.SetValue(k.Stored);
    s.FreeAllItems();
    EXPECT_EQ(RunScript("PascalScript", "begin ShowMessage(VarToStr(Counter.Busy)); end.", &s),
              (std::vector<String>{k.Shown}))
        << k.Stored;
  }
  s.FreeAllItems();
  EXPECT_EQ(RunScript("PascalScript",
                      "begin Counter.Active := True; ShowMessage(VarToStr(Counter.Active));"
                      " Counter.Active := False; ShowMessage(VarToStr(Counter.Active)); end.",
                      &s),
            (std::vector<String>{"True", "False"}));
}

TEST_F(HostFixture, BindingErrors) {
  // Only nil (the text "0") unbinds; any other value must name a script procedure, and a
  // refused binding leaves the event as it was.
  struct TCase {
    const char* Name;
    const char* Value;
  } cases[] = {{"missing procedure", "'NoSuchProc'"},
               {"empty text", "''"},
               {"Null", "Null"},
               {"a variable, not a procedure", "'Counter'"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TfsScript a;
    a.Parent = &Script;
    EXPECT_EQ(RunScript("PascalScript",
                        String("procedure P(Sender: TObject); begin ShowMessage('bound'); end;\r\n"
                               "begin Counter.OnChange := 'P'; Counter.OnChange := ") +
                            c.Value + "; end.",
                        &a),
              (std::vector<String>{"raised Event handler must be a procedure"}));
    TCollectingDialogs dialogs;
    Counter.Step(1);
    EXPECT_EQ(dialogs.Shown, (std::vector<String>{"bound"}));
    Counter.OnChange = nullptr;
  }
  // An event the class item declares but the object's class does not have cannot be bound.
  Script.FindClass("TCounter")->DeclareEvent("OnMissing", &TfsNotifyEvent::Create);
  TfsScript m;
  m.Parent = &Script;
  EXPECT_EQ(RunScript("PascalScript",
                      "procedure P(Sender: TObject); begin end;\r\nbegin Counter.OnMissing := 'P'; end.", &m),
            (std::vector<String>{"raised Class TCounter has no event OnMissing"}));
  TfsScript b;
  b.Parent = &Script;
  EXPECT_EQ(RunScript("PascalScript", "begin Counter.Twice := 3; end.", &b),
            (std::vector<String>{"error 1:7 Left side cannot be assigned to"}));
}

TEST_F(HostFixture, UnbindingClearsTheEventAndFreeRemovesTheAdapters) {
  TfsEventList* events = GlobalScriptEventList();
  ASSERT_NE(events, nullptr);
  const int before = events->Count();
  TfsScript a;
  a.Parent = &Script;
  RunScript("PascalScript", "procedure P(Sender: TObject); begin ShowMessage('x'); end;\r\nbegin Counter.OnChange := 'P'; end.",
            &a);
  EXPECT_TRUE(static_cast<bool>(Counter.OnChange));
  EXPECT_EQ(events->Count(), before + 1);
  TfsScript b;
  b.Parent = &Script;
  RunScript("PascalScript", "begin Counter.OnChange := nil; end.", &b);
  EXPECT_FALSE(static_cast<bool>(Counter.OnChange));
  // Unbinding only clears the event; the adapter stays until its object is freed.
  EXPECT_EQ(events->Count(), before + 1);

  // An object freed by the script takes every adapter bound to it along, and only those.
  TfsScript s2;
  s2.Parent = &Script;
  s2.DeclareMethod("function Adapters: Integer",
                   [events](TObject*, TClass, const String&, std::vector<Variant>&) { return Variant(events->Count()); });
  const int atStart = events->Count();
  std::vector<String> shown = RunScript("PascalScript",
                                        "var c: TCounter;\r\n"
                                        "procedure P(Sender: TObject); begin ShowMessage(Sender.ClassName); end;\r\n"
                                        "begin\r\n"
                                        "  c := TCounter.Create(nil); c.OnChange := 'P'; c.OnChange := 'P';\r\n"
                                        "  ShowMessage(Adapters); c.Step(1); c.Free; ShowMessage(Adapters);\r\n"
                                        "end.",
                                        &s2);
  EXPECT_EQ(shown, (std::vector<String>{IntToStr(atStart + 2), "TCounter", IntToStr(atStart)}));
}

// An adapter stays in the list while its procedure lives, also when the host frees the
// object it was bound to; a script's Free of another object leaves it. When the procedure
// goes, every adapter that calls it goes too, and the host firing the event afterwards
// calls nothing.
TEST_F(HostFixture, AdaptersLastUntilFreedByScriptOrUntilTheirProcedureGoes) {
  TfsEventList* events = GlobalScriptEventList();
  ASSERT_NE(events, nullptr);
  const int before = events->Count();
  auto count = [events](TObject*, TClass, const String&, std::vector<Variant>&) { return Variant(events->Count()); };
  {
    auto* hostMade = new TCounter(nullptr);
    TfsScript binder;
    binder.Parent = &Script;
    binder.DeclareObject("Spare", hostMade);
    EXPECT_EQ(RunScript("PascalScript",
                        "procedure P(Sender: TObject); begin ShowMessage('fired'); end;\r\n"
                        "begin Spare.OnChange := 'P'; Counter.OnChange := 'P'; end.",
                        &binder),
              std::vector<String>{});
    EXPECT_EQ(events->Count(), before + 2);
    delete hostMade;
    EXPECT_EQ(events->Count(), before + 2) << "freed in host code, the object keeps its adapter";

    TfsScript freer;
    freer.Parent = &Script;
    freer.DeclareMethod("function Adapters: Integer", count);
    EXPECT_EQ(RunScript("PascalScript",
                        "var c: TCounter;\r\n"
                        "procedure Q(Sender: TObject); begin end;\r\n"
                        "begin c := TCounter.Create(nil); c.OnChange := 'Q'; ShowMessage(Adapters);\r\n"
                        "  c.Free; ShowMessage(Adapters); end.",
                        &freer),
              (std::vector<String>{IntToStr(before + 3), IntToStr(before + 2)}));

    TCollectingDialogs dialogs;
    Counter.Step(1);
    EXPECT_EQ(dialogs.Shown, std::vector<String>{"fired"});
  }
  // The binding script is gone with its procedure: so are the adapters that called it.
  ASSERT_EQ(events->Count(), before);
  TCollectingDialogs dialogs;
  Counter.Step(1);
  EXPECT_TRUE(dialogs.Shown.empty());
  Counter.OnChange = nullptr;
}

// An object the host does not have yet is declared as nil: scripts can test for it, and
// reaching a member of it is a script error.
TEST_F(HostFixture, ObjectDeclaredWithoutAnObjectIsNil) {
  TfsScript s;
  s.Parent = &Script;
  s.DeclareObject("Missing", nullptr);
  TfsCustomVariable* v = s.FindOwn("Missing");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->TypeName, "TObject");
  EXPECT_FALSE(v->IsReadOnly);
  EXPECT_EQ(RunScript("PascalScript", "begin if Missing = nil then ShowMessage('none'); ShowMessage(Missing.ClassName); end.", &s),
            (std::vector<String>{"none", "raised Cannot reach 'ClassName' of a nil object"}));
}

// Free of nil does nothing, as it does in host code, so that a clean-up part can free what
// an earlier failure never made.
TEST(HostFree, FreeOfNilDoesNothing) {
  const struct {
    const char* Language;
    const char* Text;
    std::vector<String> Shown;
  } cases[] = {
      {"PascalScript", "var l: TStringList; begin l := nil; l.Free; ShowMessage('after'); end.", {"after"}},
      {"PascalScript",
       "var l: TStringList; begin l := nil; try RaiseException('x'); l := TStringList.Create; finally l.Free; end; end.",
       {"raised x"}},
      {"JScript", "var l = nil; delete l; ShowMessage(\"after\");", {"after"}},
      // Other members still refuse nil.
      {"PascalScript", "var l: TStringList; begin l := nil; l.Clear; end.", {"raised Cannot reach 'Clear' of a nil object"}},
  };
  for (const auto& c : cases) EXPECT_EQ(RunScript(c.Language, c.Text), c.Shown) << c.Text;
}

TEST_F(HostFixture, NilObjectsAndWrongMembersAreScriptErrors) {
  TfsScript s2;
  s2.Parent = &Script;
  EXPECT_EQ(RunScript("PascalScript", "var c: TCounter; begin c.Step(1); end.", &s2),
            (std::vector<String>{"raised Cannot reach 'Step' of a nil object"}));
  TfsScript s3;
  s3.Parent = &Script;
  EXPECT_EQ(RunScript("PascalScript", "begin Counter.Jump(1); end.", &s3),
            (std::vector<String>{"error 1:19 Undeclared identifier: 'Jump'"}));
}

namespace {

// A host class that publishes a character property.
class TGlyph : public TComponent {
  TRAVEL_CLASS(TGlyph, TComponent)
public:
  using TComponent::TComponent;
  char Mark() const { return FMark; }
  void SetMark(char V) { FMark = V; }

private:
  char FMark = 'a';
};
TRAVEL_IMPLEMENT_CLASS(TGlyph, TComponent)
TRAVEL_PUBLISHED(TGlyph) { P.Property("Mark", &TGlyph::Mark, &TGlyph::SetMark); }

}  // namespace

// A published character property reads as a one-character text and takes the first
// character of the text assigned; an empty text or a character it cannot hold is refused.
TEST(HostPublished, CharacterPropertyIsAOneCharacterText) {
  TfsScript host;
  host.Parent = GlobalScriptUnit();
  ASSERT_NE(host.DeclareClass(TGlyph::StaticClass(), "TComponent"), nullptr);
  TGlyph glyph;
  host.DeclareObject("Glyph", &glyph);
  const struct {
    const char* Statements;
    std::vector<String> Shown;
    char Mark;
  } cases[] = {
      {"ShowMessage(Glyph.Mark + '!');", {"a!"}, 'a'},
      {"Glyph.Mark := 'xyz'; ShowMessage(Glyph.Mark);", {"x"}, 'x'},
      {"Glyph.Mark := Chr(66); ShowMessage(IntToStr(Ord(Glyph.Mark)));", {"66"}, 'B'},
      {"Glyph.Mark := '';", {"raised Empty text assigned to character property 'Mark'"}, 'a'},
      {"Glyph.Mark := '旅';", {"raised Invalid property value"}, 'a'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Statements);
    glyph.SetMark('a');
    TfsScript s;
    s.Parent = &host;
    EXPECT_EQ(RunScript("PascalScript", String("begin ") + c.Statements + " end.", &s), c.Shown);
    EXPECT_EQ(glyph.Mark(), c.Mark);
  }
}

namespace {

// A host class of its own with events of every signature the adapters serve, the way a
// host outside the engine (a report's dialog control) declares them.
class TPad : public TComponent {
  TRAVEL_CLASS(TPad, TComponent)
public:
  using TComponent::TComponent;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TKeyEvent OnKeyDown;
  TCloseEvent OnClose;
  TControlCanResizeEvent OnCanResize;
};
TRAVEL_IMPLEMENT_CLASS(TPad, TComponent)

}  // namespace

// A host binds mouse, key, close and resize events of its own classes with the engine's
// adapters: the script's procedure gets the host's arguments and its var parameters go back.
TEST(HostEvents, HostClassesBindEverySignature) {
  TfsScript host;
  host.Parent = GlobalScriptUnit();
  TfsClassVariable* c = host.DeclareClass(TPad::StaticClass(), "TComponent");
  ASSERT_NE(c, nullptr);
  c->DeclareEvent("OnMouseDown", &TfsMouseEvent::Create, fsreg::Binder(&TPad::OnMouseDown));
  c->DeclareEvent("OnMouseMove", &TfsMouseMoveEvent::Create, fsreg::Binder(&TPad::OnMouseMove));
  c->DeclareEvent("OnKeyDown", &TfsKeyEvent::Create, fsreg::Binder(&TPad::OnKeyDown));
  c->DeclareEvent("OnClose", &TfsCloseEvent::Create, fsreg::Binder(&TPad::OnClose));
  c->DeclareEvent("OnCanResize", &TfsCanResizeEvent::Create, fsreg::Binder(&TPad::OnCanResize));
  TPad pad;
  host.DeclareObject("Pad", &pad);
  std::vector<String> shown = RunScript(
      "PascalScript",
      "procedure Down(Sender: TObject; Button, Shift, X, Y: Integer);\r\n"
      "begin ShowMessage(Format('down %d %d %d %d', [Button, Shift, X, Y])); end;\r\n"
      "procedure Move(Sender: TObject; Shift, X, Y: Integer);\r\n"
      "begin ShowMessage(Format('move %d %d %d', [Shift, X, Y])); end;\r\n"
      "procedure Key(Sender: TObject; var Key: Integer; Shift: Integer);\r\n"
      "begin ShowMessage(Format('key %d %d', [Key, Shift])); Key := 0; end;\r\n"
      "procedure Closing(Sender: TObject; var Action: Integer);\r\n"
      "begin Action := caFree; end;\r\n"
      "procedure Resizing(Sender: TObject; var NewWidth, NewHeight: Integer; var Resize: Boolean);\r\n"
      "begin NewWidth := NewWidth * 2; Resize := False; end;\r\n"
      "begin\r\n"
      "  Pad.OnMouseDown := 'Down'; Pad.OnMouseMove := 'Move'; Pad.OnKeyDown := 'Key';\r\n"
      "  Pad.OnClose := 'Closing'; Pad.OnCanResize := 'Resizing';\r\n"
      "end.",
      &host);
  EXPECT_TRUE(shown.empty()) << shown.front();
  TCollectingDialogs dialogs;
  ASSERT_TRUE(pad.OnMouseDown && pad.OnMouseMove && pad.OnKeyDown && pad.OnClose && pad.OnCanResize);
  pad.OnMouseDown(&pad, mbRight, TShiftState{ssShift}, 3, 4);
  pad.OnMouseMove(&pad, TShiftState{}, 5, 6);
  Word key = 112;
  pad.OnKeyDown(&pad, key, TShiftState{});
  TCloseAction action = caHide;
  pad.OnClose(&pad, action);
  int width = 10, height = 20;
  bool resize = true;
  pad.OnCanResize(&pad, width, height, resize);
  EXPECT_EQ(dialogs.Shown, (std::vector<String>{"down 1 1 3 4", "move 0 5 6", "key 112 0"}));
  EXPECT_EQ(key, 0);
  EXPECT_EQ(action, caFree);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 20);
  EXPECT_FALSE(resize);
  if (TfsEventList* events = GlobalScriptEventList()) events->RemoveEventsOf(&pad);
}

// The designer's tree of a script's items: functions under their category, each class with
// its members in lookup order (the published properties, inherited ones too, sorted by name), enumerations collected under their type, and the
// variables and constants with their type texts.
TEST_F(HostFixture, ScriptTreeListsTheItemsByKind) {
  Script.DeclareMethod("function Half(x: Integer): Integer",
                       [](TObject*, TClass, const String&, std::vector<Variant>& P) { return Variant(P[0].AsInteger() / 2); },
                       "ctTest");
  Script.DeclareEnum("TMode", "mdOne, mdTwo");
  Script.DeclareConst("Limit", "Integer", 5);
  TfsClassVariable* c = Script.FindClass("TCounter");
  ASSERT_NE(c, nullptr);
  c->DeclareIndexProperty("Cells", "Integer", "String",
                          [](TObject*, TClass, const String&, std::vector<Variant>&) { return Variant(String()); });

  auto texts = [](TfsXMLItem* Node) {
    std::vector<String> r;
    for (int i = 0; i < Node->Count(); ++i) r.push_back(Node->Items(i)->Prop("text"));
    return r;
  };
  TfsXMLItem root;
  GenerateScriptTree(&Script, &root, false);
  std::vector<String> groups;
  for (int i = 0; i < root.Count(); ++i) groups.push_back(root.Items(i)->Name);
  EXPECT_EQ(groups, (std::vector<String>{"Functions", "Classes", "Types", "Variables", "Constants"}));

  TfsXMLItem* category = root.FindItem("Functions")->FindItem("ctTest");
  EXPECT_EQ(category->Prop("text"), "ctTest");
  ASSERT_EQ(category->Count(), 1);
  EXPECT_EQ(category->Items(0)->Prop("text"), "function Half(x: Integer): Integer");
  EXPECT_EQ(category->Items(0)->Prop("description"), "Half");

  // Members are reached by index within the class only.
  for (int bad : {-1, c->MemberCount()}) EXPECT_THROW(c->MemberAt(bad), EListError) << bad;

  TfsXMLItem* classes = root.FindItem("Classes");
  ASSERT_EQ(classes->Count(), 1);
  TfsXMLItem* counter = classes->Items(0);
  EXPECT_EQ(counter->Prop("text"), "TCounter = class(TComponent)");
  EXPECT_EQ(texts(counter), (std::vector<String>{"property Active: Boolean", "property Name: String",
                                                 "property Tag: Integer", "property Value: Integer",
                                                 "procedure Step(By: Integer)", "property Twice: Integer",
                                                 "event OnChange", "index property Cells(p0: Integer): String"}));

  EXPECT_EQ(texts(root.FindItem("Types")), std::vector<String>{"TMode: (mdOne,mdTwo)"});
  EXPECT_EQ(texts(root.FindItem("Variables")), std::vector<String>{"Counter: Class TCounter"});
  EXPECT_EQ(texts(root.FindItem("Constants")), std::vector<String>{"Limit: Integer = 5"});

  // The function tree alone leaves the other groups empty.
  TfsXMLItem functions;
  GenerateScriptTree(&Script, &functions, true);
  EXPECT_EQ(functions.FindItem("Functions")->FindItem("ctTest")->Count(), 1);
  for (const char* group : {"Classes", "Types", "Variables", "Constants"})
    EXPECT_EQ(functions.FindItem(group)->Count(), 0) << group;
}
