/*
 * Starts and ends the list library and, around it, the whole program. Windows() is the one list of
 * window classes, so registration and unregistration cover the same set. InitializeListsUnit also
 * hands the shell and data code its entry points for the report window, the starter templates and
 * the tour group picker, and FinalizeListsUnit takes them back. The two program functions nest
 * this unit inside the database and project units.
 */
#include "app/lists/ListsUnit.h"

#include <vector>

#include "app/data/Database.h"
#include "app/data/TableSet.h"

#include "app/lists/BaomingEditor.h"
#include "app/lists/DanWeiKeHuEditor.h"
#include "app/lists/GerenKeHuEditor.h"
#include "app/lists/JiaMengEditor.h"
#include "app/lists/LvXingSheEditor.h"
#include "app/lists/Reporter.h"
#include "app/lists/StarterTemplates.h"
#include "app/shell/Program.h"
#include "app/lists/TousuEditor.h"
#include "app/lists/TuanduiEditor.h"
#include "app/lists/XianluEditor.h"
#include "app/lists/XianluList.h"
#include "app/lists/BusinessLists.h"
#include "app/shell/ListWindows.h"
#include "app/shell/zrProj.h"
#include "platform/ui/Forms.h"
#include "app/lists/DirectoryLists.h"
#include "app/lists/TuanduiPickFrm.h"
#include "app/lists/YoukeZixunEditor.h"
#include "app/lists/YuangongEditor.h"

namespace {
// A window class added here is registered at the start and unregistered at the end with no further
// change. The vector is built anew on each call, the directory windows first.
std::vector<TClass> Windows() {
  std::vector<TClass> windows = DirectoryWindowClasses();
  std::vector<TClass> others = {
      TXianluEditFrm::StaticClass(), TTuanduiEditFrm::StaticClass(),
      TDanWeiKeHuEditFrm::StaticClass(), TGerenKeHuEditFrm::StaticClass(),
      TLvXingSheEditFrm::StaticClass(), TJiaMengEditFrm::StaticClass(),
      TYuangongEditFrm::StaticClass(), TYoukeZixunEditFrm::StaticClass(),
      TYoukeZixunAddFrm::StaticClass(), TBaomingEditFrm::StaticClass(),
      TBaomingAddFrm::StaticClass(), TTousuEditFrm::StaticClass(),
      TTousuAddFrm::StaticClass(), TXianluList_Frm::StaticClass(),
      TXianluListFrm::StaticClass(), TTuanduiList_Frm::StaticClass(),
      TTuanduiListFrm::StaticClass(), TDanWeiKeHuList_Frm::StaticClass(),
      TDanWeiKeHuListFrm::StaticClass(), TGerenKeHuList_Frm::StaticClass(),
      TGerenKeHuListFrm::StaticClass(), TLvXingSheList_Frm::StaticClass(),
      TLvXingSheListFrm::StaticClass(), TJiaMengList_Frm::StaticClass(),
      TJiaMengListFrm::StaticClass(), TYuangongList_Frm::StaticClass(),
      TYuangongListFrm::StaticClass(), TYoukeZixunList_Frm::StaticClass(),
      TYoukeZixunListFrm::StaticClass(), TBaomingList_Frm::StaticClass(),
      TBaomingListFrm::StaticClass(), TTousuList_Frm::StaticClass(),
      TTousuListFrm::StaticClass(),
      TGerenKeHuBirthdayHintFrm::StaticClass(), TYuangongBirthdayHintFrm::StaticClass()
  };
  windows.insert(windows.end(), others.begin(), others.end());
  return windows;
}
}  // namespace

void InitializeListsUnit() {
  RegisterClasses(Windows());
  SetShowReporter(ShowProjReporter);
  SetNewDatabaseStep(CreateStarterTemplates);
  SetTourGroupPicker(ShowTourGroupPicker);
  InstallBirthdayListQueries();
}

// The entry points are cleared before the classes are unregistered, so none of them still points
// into this library once its windows are gone.
void FinalizeListsUnit() {
  SetShowReporter(nullptr);
  SetNewDatabaseStep(nullptr);
  SetTourGroupPicker(nullptr);
  SetYuangongListQuery(nullptr);
  SetGerenKeHuListQuery(nullptr);
  for (TClass c : Windows()) UnRegisterClass(c);
}

void InitializeProgramUnits() {
  InitializeDatabaseUnit();
  InitializeProjectUnit();
  InitializeListsUnit();
}

void FinalizeProgramUnits() {
  // The main window is destroyed while the classes, entry points and database units are still up,
  // since its destruction may reach them. Deleting a null pointer does nothing, so an end without
  // a main window passes too.
  delete Application->MainForm();
  FinalizeListsUnit();
  FinalizeProjectUnit();
  FinalizeDatabaseUnit();
}
