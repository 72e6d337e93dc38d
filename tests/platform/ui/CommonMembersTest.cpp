// The members every control shares (action, reading order, three-dimensional edge, input
// method, the mouse-enter, wheel and dock events): published through the one description
// each has, stored by their rules, read back, and driving what the control does.
#include <gtest/gtest.h>

#include <any>
#include <memory>

#include "platform/gfx/Colors.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PublishedControls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// A control that publishes every common member, as a suite class whose list names them
// all would.
class TCommonProbe : public TCustomControl {
  TRAVEL_CLASS(TCommonProbe, TCustomControl)
public:
  explicit TCommonProbe(TComponent* AOwner = nullptr) : TCustomControl(AOwner) {}
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TCommonProbe, TCustomControl)

TRAVEL_PUBLISHED(TCommonProbe) {
  namespace pub = travel::ui::published;
  pub::Action(P);
  pub::Align(P);
  pub::Anchors(P);
  pub::BiDiMode(P);
  pub::Color(P, clBtnFace);
  pub::Constraints(P);
  pub::Ctl3D(P);
  pub::DragAndEnabled(P);
  pub::Font(P);
  pub::Ime(P);
  pub::ParentBiDiMode(P);
  pub::ParentColor(P);
  pub::ParentCtl3D(P);
  pub::ParentFont(P);
  pub::ParentShowHint(P);
  pub::PopupMenu(P);
  pub::HintAndTab(P, true);
  pub::Visible(P);
  pub::ClickAndDragEvents(P);
  pub::OnEnterExit(P);
  pub::OnKeys(P);
  pub::OnMouse(P);
  pub::OnMouseEnterLeave(P);
  pub::OnMouseWheel(P);
  pub::OnMouseWheelUpDown(P);
  pub::OnStartDock(P);
  pub::OnStartDrag(P);
}

namespace {

struct TRegistered {
  TRegistered() {
    RegisterClasses({TCommonProbe::StaticClass(), TAction::StaticClass(), TActionList::StaticClass(),
                     TPopupMenu::StaticClass()});
  }
} registered;

std::vector<String> Names(TClass Class) {
  std::vector<String> names;
  for (PPropInfo info : GetPropInfos(Class)) names.push_back(info->Name);
  return names;
}

TEST(CommonMembers, EachIsPublishedUnderItsNameAndType) {
  struct TCase {
    const char* Name;
    TTypeKind Kind;
    const char* TypeName;
  };
  const TCase cases[] = {
      {"Action", tkClass, "TBasicAction"},        {"BiDiMode", tkEnumeration, "TBiDiMode"},
      {"ParentBiDiMode", tkEnumeration, "Boolean"}, {"Ctl3D", tkEnumeration, "Boolean"},
      {"ParentCtl3D", tkEnumeration, "Boolean"},  {"ImeMode", tkEnumeration, "TImeMode"},
      {"ImeName", tkLString, "TImeName"},         {"OnMouseEnter", tkMethod, "TNotifyEvent"},
      {"OnMouseLeave", tkMethod, "TNotifyEvent"},      {"OnMouseWheel", tkMethod, "TMouseWheelEvent"},
      {"OnStartDock", tkMethod, "TStartDockEvent"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PPropInfo info = GetPropInfo(TCommonProbe::StaticClass(), c.Name);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Kind(), c.Kind);
    EXPECT_EQ(info->PropType->Name, c.TypeName);
  }
  // The helpers keep the order a class writes them in.
  std::vector<String> names = Names(TCommonProbe::StaticClass());
  auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(at("Action"), at("Align"));
  EXPECT_LT(at("ImeMode"), at("ImeName"));
  EXPECT_LT(at("OnMouseEnter"), at("OnMouseLeave"));
  EXPECT_LT(at("OnStartDock"), at("OnStartDrag"));
}

// Every common member set away from its default on a control of a form, written with the
// form and read back into a fresh one.
TEST(CommonMembers, EveryMemberComesBackFromAFormStream) {
  THarness h;
  std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 300, 200));
  form->SetName("ProbeForm");
  auto* actions = new TActionList(form.get());
  actions->SetName("Actions");
  auto* save = new TAction(form.get());
  save->SetName("SaveAction");
  save->SetActionList(actions);
  auto* menu = new TPopupMenu(form.get());
  menu->SetName("ProbeMenu");
  auto* probe = new TCommonProbe(form.get());
  probe->SetName("Probe");
  probe->SetParent(form.get());
  probe->SetBounds(10, 10, 80, 30);

  struct TCase {
    const char* Name;
    Variant Value;  // as GetPropValue gives it back
  };
  const TCase cases[] = {
      {"Anchors", Variant("[akLeft,akBottom]")},
      {"BiDiMode", Variant("bdRightToLeft")},
      {"ParentBiDiMode", Variant(false)},
      {"Ctl3D", Variant(false)},
      {"ParentCtl3D", Variant(false)},
      {"ImeMode", Variant("imClose")},
      {"ImeName", Variant("中文 (简体) - 微软拼音")},
      {"DragCursor", Variant(static_cast<int>(crHandPoint))},
      {"DragKind", Variant("dkDock")},
      {"DragMode", Variant("dmAutomatic")},
      {"Enabled", Variant(false)},
      {"ShowHint", Variant(true)},
      {"ParentShowHint", Variant(false)},
      {"TabOrder", Variant(0)},
      {"TabStop", Variant(false)},
      {"Visible", Variant(false)},
      {"Color", Variant(static_cast<int>(clInfoBk))},
      {"ParentColor", Variant(false)},
      {"Constraints.MinWidth", Variant(40)},
  };
  // Linked first: linking an action gives the control the action's state.
  probe->SetAction(save);
  probe->SetPopupMenu(menu);
  for (const TCase& c : cases) SetPropValue(probe, c.Name, c.Value);

  std::unique_ptr<TForm> copy = ReadBackForm(form.get());
  auto* back = dynamic_cast<TCommonProbe*>(copy->FindComponent("Probe"));
  ASSERT_NE(back, nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(GetPropValue(back, c.Name).AsString(), c.Value.AsString());
  }
  EXPECT_EQ(back->Action(), copy->FindComponent("SaveAction"));
  EXPECT_EQ(back->PopupMenu(), copy->FindComponent("ProbeMenu"));
  // Linked after reading, the action still gives what the control left at its default.
  auto* copySave = dynamic_cast<TAction*>(copy->FindComponent("SaveAction"));
  copySave->SetHint("保存记录");
  EXPECT_EQ(back->Hint(), "保存记录");
}

// Bytes of one component's stream, and whether it holds a property record of that name.
String StreamBytes(TComponent* Component) {
  TMemoryStream s;
  s.WriteComponent(Component);
  String bytes(static_cast<std::size_t>(s.Size()), '\0');
  s.SetPosition(0);
  s.ReadBuffer(bytes.data(), s.Size());
  return bytes;
}
bool Stores(const String& Bytes, const String& Name) {
  return Bytes.find(String(1, static_cast<char>(Name.size())) + Name) != String::npos;
}

TEST(CommonMembers, FollowedAndDefaultValuesAreLeftOutOfTheStream) {
  TCommonProbe probe;
  String bytes = StreamBytes(&probe);
  for (const char* n : {"Ctl3D", "ParentCtl3D", "BiDiMode", "ParentBiDiMode", "ImeMode", "ImeName", "Action"})
    EXPECT_FALSE(Stores(bytes, n)) << n;
  // A control that no longer follows its parent stores its edge even when it is the
  // three-dimensional one, with no default to leave it out by.
  probe.SetCtl3D(true);
  EXPECT_FALSE(probe.ParentCtl3D());
  bytes = StreamBytes(&probe);
  EXPECT_TRUE(Stores(bytes, "Ctl3D"));
  EXPECT_TRUE(Stores(bytes, "ParentCtl3D"));
  probe.SetBiDiMode(bdLeftToRight);
  EXPECT_FALSE(probe.ParentBiDiMode());
  bytes = StreamBytes(&probe);
  EXPECT_TRUE(Stores(bytes, "ParentBiDiMode"));
  EXPECT_FALSE(Stores(bytes, "BiDiMode"));  // the default value itself
  probe.SetImeMode(imOpen);
  EXPECT_TRUE(Stores(StreamBytes(&probe), "ImeMode"));
}

TEST(CommonMembers, TheEdgeFollowsTheParentUntilSetAndComesBackWhenFollowedAgain) {
  THarness h;
  std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 300, 200));
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  auto* inner = new TEdit(form.get());
  inner->SetParent(panel);
  auto* own = new TEdit(form.get());
  own->SetParent(panel);
  own->SetCtl3D(true);
  EXPECT_TRUE(inner->Ctl3D());
  form->SetCtl3D(false);
  EXPECT_FALSE(panel->Ctl3D());
  EXPECT_TRUE(panel->ParentCtl3D());
  EXPECT_FALSE(inner->Ctl3D());
  EXPECT_TRUE(own->Ctl3D());  // set by hand: it keeps its own
  own->SetParentCtl3D(true);
  EXPECT_FALSE(own->Ctl3D());
  // A control put on a parent takes the parent's edge.
  auto* late = new TEdit(form.get());
  late->SetParent(panel);
  EXPECT_FALSE(late->Ctl3D());
}

TEST(CommonMembers, WithoutTheEdgeABorderedControlShowsAFlatFrame) {
  THarness h;
  std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 300, 200));
  form->SetColor(clBtnFace);
  auto* sunken = new TEdit(form.get());
  sunken->SetParent(form.get());
  sunken->SetBounds(10, 10, 100, 21);
  auto* flat = new TEdit(form.get());
  flat->SetParent(form.get());
  flat->SetBounds(10, 40, 100, 21);
  flat->SetCtl3D(false);
  auto* memo = new TMemo(form.get());
  memo->SetParent(form.get());
  memo->SetBounds(10, 70, 100, 50);
  memo->SetCtl3D(false);
  form->Show();
  h.RunUntilIdle();
  const std::uint32_t frame = GetSysColor(COLOR_WINDOWFRAME);
  const std::uint32_t shadow = GetSysColor(COLOR_BTNSHADOW);
  // The sunken edge: shadow at the top-left corner; the flat frame: one pixel all round.
  EXPECT_EQ(h.Pixel({10, 10}), shadow);
  for (TPoint p : {TPoint{10, 40}, TPoint{109, 40}, TPoint{10, 60}, TPoint{109, 60}, TPoint{50, 40}})
    EXPECT_EQ(h.Pixel(p), frame) << p.X << "," << p.Y;
  EXPECT_EQ(h.Pixel({11, 41}), GetSysColor(COLOR_WINDOW));
  // The memo's window has a plain border instead of the client edge.
  EXPECT_EQ(GetWindowLong(memo->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_NE(GetWindowLong(memo->Handle(), GWL_STYLE) & WS_BORDER, 0);
  EXPECT_EQ(h.Pixel({10, 70}), frame);
  EXPECT_EQ(memo->ClientWidth(), 98);
  // Given the edge back, it has the client edge again.
  memo->SetCtl3D(true);
  h.RunUntilIdle();
  EXPECT_NE(GetWindowLong(memo->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_EQ(memo->ClientWidth(), 96);
}

TEST(CommonMembers, TheInputMethodFollowsTheModeOfTheControlWithTheFocus) {
  THarness h;
  std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 300, 200));
  struct TCase {
    TImeMode Mode;
    bool Open;  // after the focus came
  };
  // A window whose control leaves the input method alone keeps its own state: open, as
  // every window starts.
  const TCase cases[] = {{imClose, false}, {imOpen, true}, {imDisable, false}, {imChinese, true},
                         {imClose, false}, {imDontCare, true}};
  std::vector<TEdit*> edits;
  for (const TCase& c : cases) {
    auto* e = new TEdit(form.get());
    e->SetParent(form.get());
    e->SetTop(static_cast<int>(edits.size()) * 25);
    e->SetImeMode(c.Mode);
    edits.push_back(e);
  }
  form->Show();
  h.RunUntilIdle();
  for (std::size_t i = 0; i < edits.size(); ++i) {
    SCOPED_TRACE(i);
    edits[i]->SetFocus();
    h.RunUntilIdle();
    EXPECT_EQ(ImeOpenStatus(edits[i]->Handle()), cases[i].Open);
    EXPECT_EQ(h.Backend().TextInputOpen(), cases[i].Open);
  }
  // Changing the mode of the focused control applies at once.
  edits.back()->SetImeMode(imClose);
  EXPECT_FALSE(h.Backend().TextInputOpen());
  edits[1]->SetFocus();
  h.RunUntilIdle();
  EXPECT_TRUE(h.Backend().TextInputOpen());
}

TEST(CommonMembers, TheMouseEnterLeaveAndDockEventsAreSetByName) {
  TCommonProbe probe;
  int entered = 0;
  SetMethodProp(&probe, GetPropInfo(&probe, "OnMouseEnter"), std::any(TNotifyEvent([&](TObject*) { ++entered; })));
  probe.Perform(CM_MOUSEENTER);
  EXPECT_EQ(entered, 1);
  bool docking = false;
  SetMethodProp(&probe, GetPropInfo(&probe, "OnStartDock"),
                std::any(TStartDockEvent([&](TObject*, TDragDockObject*&) { docking = true; })));
  ASSERT_TRUE(probe.OnStartDock);
  TDragDockObject* object = nullptr;
  probe.OnStartDock(&probe, object);
  EXPECT_TRUE(docking);
  SetPropValue(&probe, "OnStartDock", Variant());
  EXPECT_FALSE(probe.OnStartDock);
}

}  // namespace
