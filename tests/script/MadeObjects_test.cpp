// What a script's constructors make and nobody owns is freed with the script's program,
// also when the script stopped on an error before its Free; what the host holds by then
// (an owner, a parent, a list of its own) is left to the host, and nothing is freed twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/rtl/Lists.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "script/fs_xml.h"
#include "ScriptTestHelpers.h"

namespace {

// A component that counts its instances.
class TTracked : public TComponent {
  TRAVEL_CLASS(TTracked, TComponent)
public:
  explicit TTracked(TComponent* AOwner = nullptr) : TComponent(AOwner) {
    ++Live;
    ++Made;
  }
  ~TTracked() override {
    --Live;
    ++Freed;
  }
  static inline int Live = 0;
  static inline int Made = 0;
  static inline int Freed = 0;
};

TRAVEL_IMPLEMENT_CLASS(TTracked, TComponent)

class MadeObjects : public ::testing::Test {
protected:
  void SetUp() override {
    TTracked::Live = TTracked::Made = TTracked::Freed = 0;
    Host = std::make_unique<TComponent>(nullptr);
    Script = NewScript();
  }
  void TearDown() override {
    Script.reset();
    Host.reset();
    // Whatever the script and the host did, every object went exactly once.
    EXPECT_EQ(TTracked::Live, 0);
    EXPECT_EQ(TTracked::Freed, TTracked::Made);
  }
  std::unique_ptr<TfsScript> NewScript() {
    auto s = std::make_unique<TfsScript>();
    s->Parent = GlobalScriptUnit();
    s->DeclareClass(TTracked::StaticClass(), "TComponent");
    s->DeclareObject("Host", Host.get());
    return s;
  }
  // Runs a PascalScript text; returns what it showed, its run error as "raised ...".
  std::vector<String> Run(const String& Text) { return RunScript("PascalScript", Text, Script.get()); }
  // The object in a variable of the script.
  TObjectRef Var(const char* Name) { return TObjectRef(VarToObject(Script->Find(Name)->Value)); }

  std::unique_ptr<TComponent> Host;
  std::unique_ptr<TfsScript> Script;
};

}  // namespace

TEST_F(MadeObjects, LeftoversOfARunAreFreedWithTheScriptOnlyOnce) {
  struct TCase {
    const char* Name;
    const char* Text;
    int LiveAfterRun;     // the run ends, the script is still there
    int LiveAfterScript;  // the script is destroyed, the host still there
  };
  const TCase cases[] = {
      {"stops on an error before its Free",
       "var t: TTracked; begin t := TTracked.Create(nil); t.Tag := 1 div 0; t.Free; end.", 1, 0},
      {"stops on a raise of its own in a procedure",
       "procedure P; var t: TTracked; begin t := TTracked.Create(nil); RaiseException('x'); end;\r\n"
       "begin P; end.",
       1, 0},
      {"frees what it made", "var t: TTracked; begin t := TTracked.Create(nil); t.Free; end.", 0, 0},
      {"neither keeps nor frees what it makes", "begin TTracked.Create(nil); TTracked.Create(nil); end.", 2, 0},
      {"owner and owned, both its own",
       "var a, b: TTracked; begin a := TTracked.Create(nil); b := TTracked.Create(a); b.Tag := 1 div 0; end.", 2, 0},
      {"frees the owner, which frees the owned",
       "var a, b: TTracked; begin a := TTracked.Create(nil); b := TTracked.Create(a); a.Free; end.", 0, 0},
      {"gives the host an object it owns from then on",
       "var t: TTracked; begin t := TTracked.Create(Host); t.Tag := 1 div 0; end.", 1, 1},
      {"gives the host an owner of its own object",
       "var a, b: TTracked; begin a := TTracked.Create(Host); b := TTracked.Create(a); RaiseException('x'); end.",
       2, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<String> shown = Run(c.Text);
    EXPECT_TRUE(shown.empty() || shown[0].rfind("raised ", 0) == 0) << shown[0];
    EXPECT_EQ(TTracked::Live, c.LiveAfterRun);
    Script.reset();
    EXPECT_EQ(TTracked::Live, c.LiveAfterScript);
    Host->DestroyComponents();
    EXPECT_EQ(TTracked::Live, 0);
    EXPECT_EQ(TTracked::Freed, TTracked::Made);
    Script = NewScript();
  }
}

TEST_F(MadeObjects, ObjectsLiveUntilTheProgramIsCleared) {
  // The program's items carry a tag of their own, as a report's do, so that clearing the
  // program leaves the host's declarations.
  int program = 0;
  Script->OwnerTag = &program;
  // The main block makes an object that a procedure uses later, as report events do.
  EXPECT_TRUE(Run("var t: TTracked;\r\n"
                  "function Tagged: Integer; begin t.Tag := t.Tag + 1; Result := t.Tag; end;\r\n"
                  "begin t := TTracked.Create(nil); end.")
                  .empty());
  EXPECT_EQ(TTracked::Live, 1);
  EXPECT_EQ(Script->RunFunction("Tagged"), Variant(1));
  EXPECT_EQ(Script->RunFunction("Tagged"), Variant(2));
  // An evaluated expression's object belongs to the script, not to the expression's own
  // little program.
  TObjectRef evaluated(VarToObject(Script->Evaluate("TTracked.Create(nil)")));
  EXPECT_TRUE(evaluated.Alive());
  EXPECT_EQ(TTracked::Live, 2);
  Script->ClearProgram(&program);
  EXPECT_EQ(TTracked::Live, 0);
  // Compiled and run again after the clearing: the new run's objects go with the script.
  EXPECT_TRUE(Run("var t: TTracked; begin t := TTracked.Create(nil); end.").empty());
  EXPECT_EQ(TTracked::Live, 1);
  Script->FreeAllItems();
  EXPECT_EQ(TTracked::Live, 0);
}

TEST_F(MadeObjects, ObjectsPutIntoListsOfTheHostAreTheHosts) {
  TList kept;                    // the host keeps what is in it, frees nothing
  TObjectList owning;            // frees its objects
  TStringList lines(true);       // frees its objects
  Script->DeclareVariable("Kept", "TList", Variant(static_cast<TObject*>(&kept)));
  Script->DeclareVariable("Owning", "TList", Variant(static_cast<TObject*>(&owning)));
  Script->DeclareVariable("Lines", "TStringList", Variant(static_cast<TObject*>(&lines)));
  EXPECT_EQ(Run("var own: TList; sl: TStringList;\r\n"
                "begin\r\n"
                "  Kept.Add(TTracked.Create(nil));\r\n"
                "  Owning.Add(TTracked.Create(nil));\r\n"
                "  Lines.AddObject('a', TTracked.Create(nil));\r\n"
                // a list of the script's own keeps its objects the script's ...
                "  own := TList.Create; own.Add(TTracked.Create(nil));\r\n"
                // ... until the list itself goes to the host, with what it holds
                "  sl := TStringList.Create; sl.AddObject('b', TTracked.Create(nil)); Kept.Add(sl);\r\n"
                "  RaiseException('stop');\r\n"
                "end."),
            std::vector<String>{"raised stop"});
  EXPECT_EQ(TTracked::Live, 5);
  Script.reset();
  EXPECT_EQ(TTracked::Live, 4);
  ASSERT_EQ(kept.Count(), 2);
  auto* handed = static_cast<TStringList*>(kept.Items(1));
  EXPECT_EQ(handed->Count(), 1);
  delete handed->Objects(0);
  delete handed;
  delete static_cast<TObject*>(kept.Items(0));
  kept.Clear();
  owning.Clear();
  lines.Clear();
}

TEST_F(MadeObjects, ControlsWithAParentAndItemsInATreeAreTheirParents) {
  THarness harness;
  TForm form(nullptr);
  TfsXMLDocument doc;
  Script->DeclareObject("HostForm", &form);
  Script->DeclareObject("HostDoc", &doc);
  EXPECT_EQ(Run("var f: TForm; b, hb: TButton; root, child, hi: TfsXMLItem;\r\n"
                "begin\r\n"
                "  f := TForm.Create(nil); b := TButton.Create(nil); b.Parent := f;\r\n"
                "  hb := TButton.Create(nil); hb.Parent := HostForm;\r\n"
                "  root := TfsXMLItem.Create; child := TfsXMLItem.Create; root.AddItem(child);\r\n"
                "  hi := TfsXMLItem.Create; HostDoc.Root.AddItem(hi);\r\n"
                "  RaiseException('stop');\r\n"
                "end."),
            std::vector<String>{"raised stop"});
  TObjectRef f = Var("f"), b = Var("b"), hb = Var("hb"), root = Var("root"), child = Var("child"), hi = Var("hi");
  ASSERT_TRUE(f && b && hb && root && child && hi);
  Script.reset();
  // The script's own form went with its button, its own tree with its item.
  EXPECT_FALSE(f.Alive());
  EXPECT_FALSE(b.Alive());
  EXPECT_FALSE(root.Alive());
  EXPECT_FALSE(child.Alive());
  // What it gave the host's form and tree is theirs.
  ASSERT_TRUE(hb.Alive());
  EXPECT_EQ(static_cast<TControl*>(hb.Get())->Parent(), &form);
  ASSERT_TRUE(hi.Alive());
  EXPECT_EQ(doc.Root()->Count(), 1);
}

TEST_F(MadeObjects, AConstructorsOwnObjectIsFreedToo) {
  // A file stream is made by its constructor, not by the class: it is kept all the same,
  // and freed (its file closed) with the script.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "made-objects-stream.txt";
  Script->DeclareConst("FileName", "String", String(file.string()));
  EXPECT_EQ(Run("var s: TFileStream;\r\n"
                "begin s := TFileStream.Create(FileName, fmCreate); s.Write('abc', 3); s.Position := 1 div 0; end."),
            std::vector<String>{"raised Division by zero"});
  TObjectRef stream = Var("s");
  ASSERT_TRUE(stream.Alive());
  Script.reset();
  EXPECT_FALSE(stream.Alive());
  std::error_code ec;
  EXPECT_EQ(std::filesystem::file_size(file, ec), 3u);
  std::filesystem::remove(file, ec);
}

TEST_F(MadeObjects, AHostsMereReferenceIsClearedWhenTheObjectGoes) {
  // A host that only refers to an object the script made (a reference property, neither
  // owner nor parent) does not keep it: the object goes with the script, and the free
  // notification clears the host's reference instead of leaving it dangling.
  THarness harness;
  TForm form(nullptr);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  Script->DeclareObject("HostLabel", label);
  EXPECT_EQ(Run("var e: TEdit;\r\n"
                "begin e := TEdit.Create(nil); HostLabel.FocusControl := e; RaiseException('stop'); end."),
            std::vector<String>{"raised stop"});
  TObjectRef edit = Var("e");
  ASSERT_TRUE(edit.Alive());
  EXPECT_EQ(label->FocusControl(), edit.Get());
  Script.reset();
  EXPECT_FALSE(edit.Alive());
  EXPECT_EQ(label->FocusControl(), nullptr);
}
