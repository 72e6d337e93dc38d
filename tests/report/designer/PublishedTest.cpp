// The designer's classes as stored forms, the inspector and the scripts reach them: the
// designer component a host form drops beside its reports and the rulers, their published
// lists in order, a stored form that keeps every value, and a component read from a
// stored form that configures the designer window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "report/designer/frxDesgn.h"
#include "report/designer/frxDesgnCtrls.h"
#include "report/model/frxPages.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/grid/PublishedCompare.h"

namespace {

// A host application's form: it keeps a designer component and offers a handler for the
// component's OnShow.
class THostForm : public TForm {
  TRAVEL_CLASS(THostForm, TForm)
public:
  explicit THostForm(TComponent* AOwner = nullptr) : TForm(AOwner) {
    SetBorderStyle(bsNone);
    SetPosition(poDesigned);
    SetBounds(0, 0, 400, 300);
  }
  void DesignerShown(TObject* Sender) {
    ++Shown;
    LastSender = Sender;
  }
  int Shown = 0;
  TObject* LastSender = nullptr;
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(THostForm, TForm)
TRAVEL_PUBLISHED_METHODS(THostForm) { M.Method("DesignerShown", &THostForm::DesignerShown); }

namespace {

struct TExpectedProp {
  const char* Name;
  TTypeKind Kind;
  const char* TypeName;
};

std::vector<String> PublishedNames(TClass Class) {
  std::vector<String> names;
  for (PPropInfo info : GetPropInfos(Class)) names.push_back(info->Name);
  return names;
}

TEST(DesignerPublished, ClassesListTheirNamesInOrder) {
  // The base class's list first (a component's Name and Tag, the panel's own), then the
  // class's own in this order.
  struct TCase {
    TClass Class;
    TClass Base;
    std::vector<TExpectedProp> Own;
  } cases[] = {
      {TfrxDesigner::StaticClass(),
       TComponent::StaticClass(),
       {{"CloseQuery", tkEnumeration, "Boolean"},
        {"OpenDir", tkLString, "String"},
        {"SaveDir", tkLString, "String"},
        {"Restrictions", tkSet, "TfrxDesignerRestrictions"},
        {"OnLoadReport", tkMethod, "TfrxLoadReportEvent"},
        {"OnSaveReport", tkMethod, "TfrxSaveReportEvent"},
        {"OnShow", tkMethod, "TNotifyEvent"}}},
      {TfrxRuler::StaticClass(),
       TPanel::StaticClass(),
       {{"Offset", tkInteger, "Integer"},
        {"Scale", tkFloat, "Double"},
        {"Start", tkInteger, "Integer"},
        {"Units", tkEnumeration, "TfrxRulerUnits"},
        {"Position", tkFloat, "Double"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class->Name);
    std::vector<String> base = PublishedNames(c.Base);
    const std::vector<PPropInfo>& all = GetPropInfos(c.Class);
    ASSERT_EQ(all.size(), base.size() + c.Own.size());
    std::vector<String> names = PublishedNames(c.Class);
    names.resize(base.size());
    EXPECT_EQ(names, base);
    for (size_t i = 0; i < c.Own.size(); ++i) {
      PPropInfo p = all[base.size() + i];
      EXPECT_EQ(p->Name, c.Own[i].Name);
      EXPECT_EQ(p->Kind(), c.Own[i].Kind) << c.Own[i].Name;
      EXPECT_EQ(p->PropType->Name, c.Own[i].TypeName) << c.Own[i].Name;
      EXPECT_TRUE(p->Writable()) << c.Own[i].Name;
    }
  }
  // The restrictions are the eleven of the table, numbered as stored.
  PTypeInfo restriction = TypeInfo<TfrxDesignerRestriction>();
  EXPECT_EQ(restriction->EnumNames.size(), 11u);
  EXPECT_EQ(GetEnumValue(restriction, "drDontEditReportData"), 10);
  EXPECT_EQ(GetEnumValue(TypeInfo<TfrxRulerUnits>(), "ruChars"), 3);
}

TEST(DesignerPublished, AStoredFormKeepsEveryValue) {
  THarness h;
  // At their defaults the close question, the folders and the event are not written; the
  // restrictions, which declare no default, always are.
  {
    TfrxDesigner plain;
    String bytes = StreamBytes(&plain);
    for (const char* name : {"CloseQuery", "OpenDir", "SaveDir", "OnShow"}) EXPECT_FALSE(Stores(bytes, name)) << name;
    EXPECT_TRUE(Stores(bytes, "Restrictions"));
  }

  TMemoryStream stream;
  THostForm form;
  form.SetName("HostForm");
  auto* designer = new TfrxDesigner(&form);
  designer->SetName("Designer");
  designer->CloseQuery = false;
  designer->OpenDir = "/srv/旅行社/报表";
  designer->SaveDir = "/srv/旅行社/存档";
  designer->Restrictions = TfrxDesignerRestrictions{drDontCreateReport, drDontSaveReport, drDontEditReportData};
  designer->OnShow = MethodAddress(&form, "DesignerShown");
  auto* ruler = new TfrxRuler(&form);
  ruler->SetName("TopRuler");
  ruler->SetParent(&form);
  ruler->SetAlign(alLeft);
  ruler->SetOffset(38);
  ruler->SetScale(1.5);
  ruler->SetStart(12);
  ruler->SetUnits(ruInches);
  ruler->SetPosition(2.25);
  String bytes = StreamBytes(&form);
  for (const char* name : {"CloseQuery", "OpenDir", "SaveDir", "Restrictions", "OnShow", "Offset", "Scale", "Start",
                           "Units", "Position"})
    EXPECT_TRUE(Stores(bytes, name)) << name;
  stream.WriteComponent(&form);

  stream.SetPosition(0);
  THostForm copy;
  stream.ReadComponent(&copy);
  auto* designerCopy = dynamic_cast<TfrxDesigner*>(copy.FindComponent("Designer"));
  auto* rulerCopy = dynamic_cast<TfrxRuler*>(copy.FindComponent("TopRuler"));
  ASSERT_TRUE(designerCopy && rulerCopy);
  ExpectSamePublished(designer, designerCopy, "Designer.");
  ExpectSamePublished(ruler, rulerCopy, "TopRuler.");
  EXPECT_EQ(designerCopy->Restrictions, designer->Restrictions);
  EXPECT_EQ(rulerCopy->Units(), ruInches);
  EXPECT_DOUBLE_EQ(rulerCopy->Position(), 2.25);
  // The handler is the copy's method, not the original's.
  TObject* target = nullptr;
  PMethodInfo method = MethodOfHandler(designerCopy->OnShow, &target);
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->Name, "DesignerShown");
  EXPECT_EQ(target, &copy);
  // The last component read is the current one.
  EXPECT_EQ(TfrxDesigner::Current(), designerCopy);
}

TEST(DesignerPublished, ValuesAreReadAndSetByName) {
  TfrxDesigner d;
  EXPECT_EQ(GetPropValue(&d, "CloseQuery"), Variant(true));
  EXPECT_EQ(GetSetProp(&d, "Restrictions"), "[]");
  SetSetProp(&d, "Restrictions", "[drDontLoadReport,drDontPreviewReport]");
  EXPECT_EQ(d.Restrictions, (TfrxDesignerRestrictions{drDontLoadReport, drDontPreviewReport}));
  EXPECT_EQ(d.Restrictions.ToInt(), (1u << 5) | (1u << 7)) << "bit i is value i";
  EXPECT_THROW(SetSetProp(&d, "Restrictions", "[drDontFly]"), EPropertyError);
  SetStrProp(&d, "OpenDir", "/srv/报表");
  EXPECT_EQ(d.OpenDir, "/srv/报表");
  // The load and save events take handlers of their own shape, and no other.
  int loads = 0;
  SetMethodProp(&d, GetPropInfo(&d, "OnLoadReport"), std::any(TfrxLoadReportEvent([&](TfrxReport*) {
                  ++loads;
                  return true;
                })));
  ASSERT_TRUE(d.OnLoadReport);
  EXPECT_TRUE(d.OnLoadReport(nullptr));
  EXPECT_EQ(loads, 1);
  EXPECT_THROW(SetMethodProp(&d, GetPropInfo(&d, "OnSaveReport"), std::any(TNotifyEvent([](TObject*) {}))),
               EPropertyError);

  TfrxRuler r(nullptr);
  SetEnumProp(&r, "Units", "ruPixels");
  SetFloatProp(&r, "Scale", 0.5);
  SetOrdProp(&r, "Offset", 21);
  EXPECT_EQ(r.Units(), ruPixels);
  EXPECT_DOUBLE_EQ(r.Scale(), 0.5);
  EXPECT_EQ(r.Offset(), 21);
}

// A component read from a host's stored form configures the designer window as one set
// in code does: the window asks no close question, offers no restricted command and calls
// the form's handler when it is shown.
TEST(DesignerPublished, AComponentFromAStoredFormConfiguresTheDesigner) {
  THarness h;
  TMemoryStream stream;
  {
    THostForm form;
    form.SetName("HostForm");
    auto* designer = new TfrxDesigner(&form);
    designer->SetName("Designer");
    SetPropValue(designer, "CloseQuery", Variant(false));
    SetSetProp(designer, "Restrictions", "[drDontCreatePage,drDontEditVariables]");
    designer->OnShow = MethodAddress(&form, "DesignerShown");
    stream.WriteComponent(&form);
  }
  ASSERT_EQ(TfrxDesigner::Current(), nullptr);
  stream.SetPosition(0);
  THostForm host;
  stream.ReadComponent(&host);
  ASSERT_NE(TfrxDesigner::Current(), nullptr);

  TfrxReport report;
  report.SetIniFile((std::filesystem::temp_directory_path() / ("dwin_published_" + std::to_string(::getpid()) + ".ini"))
                        .string());
  auto* page = new TfrxReportPage(&report);
  page->SetName("Page1");
  {
    TScriptedDialogService dialogs;
    TfrxDesignerForm d(nullptr, &report);
    EXPECT_EQ(host.Shown, 1);
    EXPECT_EQ(host.LastSender, &d);
    EXPECT_FALSE(d.Command("NewPageCmd")->Enabled());
    EXPECT_FALSE(d.Command("VariablesCmd")->Enabled());
    EXPECT_TRUE(d.Command("SaveAsCmd")->Enabled());
    d.MarkModified(true);
    EXPECT_TRUE(d.CloseQuery()) << "no question: the stored component says so";
    EXPECT_TRUE(dialogs.Calls().empty());
  }
  std::error_code ec;
  std::filesystem::remove(report.IniFile(), ec);
}

}  // namespace
