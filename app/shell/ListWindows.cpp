/*
 * Lets the shell open windows and run queries that belong to a library above it. Windows are found
 * by class name among the registered classes, queries through two slots that the library fills; a
 * missing class gives a notice and null, an empty slot does nothing.
 */
#include "app/shell/ListWindows.h"

#include "app/data/Notices.h"
#include "app/shell/BaseForms.h"
#include "platform/rtl/Format.h"

namespace {
// A static inside a function is built on first use, so start-up code in another file can install
// its query whatever the initialisation order.
TYuangongListQuery& YuangongQuerySlot() {
  static TYuangongListQuery query;
  return query;
}
TGerenKeHuListQuery& GerenKeHuQuerySlot() {
  static TGerenKeHuListQuery query;
  return query;
}
}  // namespace

TClass ListWindowClass(const String& ClassName) {
  TClass cls = GetClass(ClassName);
  // A registered class that is no form counts as missing.
  return cls != nullptr && cls->InheritsFrom(TCustomForm::StaticClass()) ? cls : nullptr;
}

String MissingWindowText(const String& Caption) { return Format("此版本未提供“%s”窗口.", {Caption}); }

TCustomForm* OpenListWindow(const String& ClassName, const String& Caption, bool Register) {
  TClass cls = ListWindowClass(ClassName);
  if (cls == nullptr) {
    ShowInfo(MissingWindowText(Caption));
    return nullptr;
  }
  TCustomForm* form = ShowChildForm(cls);
  if (Register)
    if (auto* basic = dynamic_cast<TBasicFrm*>(form)) RegisterInNavList(basic);
  return form;
}

void SetYuangongListQuery(TYuangongListQuery Query) { YuangongQuerySlot() = std::move(Query); }
void QueryYuangongList(TCustomForm* Form, TYuangongWhere& Where) {
  // Calling an empty std::function would throw, hence the test.
  if (const auto& query = YuangongQuerySlot()) query(Form, Where);
}

void SetGerenKeHuListQuery(TGerenKeHuListQuery Query) { GerenKeHuQuerySlot() = std::move(Query); }
void QueryGerenKeHuList(TCustomForm* Form, TGeRenKeHuWhere& Where) {
  if (const auto& query = GerenKeHuQuerySlot()) query(Form, Where);
}
