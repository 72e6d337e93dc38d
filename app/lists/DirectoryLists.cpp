/*
 * Sets up the windows of twelve directories, from timetables to coach fleets, as constants over
 * one shared directory list. Each directory has a pair of classes: the first hands its edit-panel
 * factory to the base constructor, then sets the rights, report group, search rows and grid; the
 * second derives from it and clicks Button1 once all that is in place. A new directory needs its
 * pair of classes, its line of published handlers and its two entries in DirectoryWindowClasses.
 */
#include "app/lists/DirectoryLists.h"

#include "platform/ui/StdCtrls.h"

// Every directory window publishes its edit panel's 保存 and 放弃 by name.
#define TRAVEL_DIRECTORY_HANDLERS(Class)                                                     \
  TRAVEL_PUBLISHED_METHODS(Class) {                                                          \
    M.Method("Button3Click", static_cast<void (Class::*)(TObject*)>(&Class::Button3Click)); \
    M.Method("Button4Click", static_cast<void (Class::*)(TObject*)>(&Class::Button4Click)); \
  }
// The cast in the macro fixes the handler type to one taking a TObject*, as a member of the window
// itself, so the same text works for an inherited handler and picks the right one among overloads.
TRAVEL_DIRECTORY_HANDLERS(THuoCheList_Frm)
TRAVEL_DIRECTORY_HANDLERS(TQiCheList_Frm)
TRAVEL_DIRECTORY_HANDLERS(TLunChuanList_Frm)
TRAVEL_DIRECTORY_HANDLERS(TFeijiList_Frm)
TRAVEL_DIRECTORY_HANDLERS(TJingdianList_Frm)
TRAVEL_DIRECTORY_HANDLERS(TJiudianList_Frm)
TRAVEL_DIRECTORY_HANDLERS(TCanyinList_Frm)
TRAVEL_DIRECTORY_HANDLERS(TGuowuList_Frm)
TRAVEL_DIRECTORY_HANDLERS(TDingpiaoList_Frm)
TRAVEL_DIRECTORY_HANDLERS(TQianzhengList_Frm)
TRAVEL_DIRECTORY_HANDLERS(TDaoyouList_Frm)
TRAVEL_DIRECTORY_HANDLERS(TCheduiList_Frm)
#undef TRAVEL_DIRECTORY_HANDLERS

TRAVEL_IMPLEMENT_CLASS(THuoCheList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(THuoCheListFrm, THuoCheList_Frm)
THuoCheList_Frm::THuoCheList_Frm(TComponent* AOwner) : TDirectoryListFrm(AOwner, &MakeHuoChePanel) {
  // The base constructor has already received MakeHuoChePanel at this point. The designed name is
  // the class name without its leading T, a pattern the later windows keep.
  SetDesignedName("HuoCheList_Frm");
  BindEditPanel();
  SetCaption("火车时刻表");
  // The numbers run in parallel through the directories: the right goes from 11 here to 22 for
  // 旅游车队, the report group is the right plus 1 and the grid number the right minus 4. Here that
  // gives 12 and 7, at the end 23 and 18. Copying a block means changing all of them.
  DeleteRight = 11;
  SubjectField = "CheChi";
  SaveRight = 11;  // the directory has one right for its changes
  ReportGroup = 12;
  // Each row pairs the label the user reads with the column it searches and the kind of input.
  // Rows are listed in reading order, departure before arrival, although the control names run the
  // other way (DBEdit3, then DBEdit2).
  BuildFindPanel({
      {"车次", "CheChi", ccEdit, nullptr, "DBEdit1"},
      {"始发站", "ShiFaZhan", ccEdit, nullptr, "DBEdit3"},
      {"抵达站", "DiDaZhan", ccEdit, nullptr, "DBEdit2"},
  }, 81);
  SetupGrid(7);
}
THuoCheListFrm::THuoCheListFrm(TComponent* AOwner) : THuoCheList_Frm(AOwner) {
  SetCaption("火车时刻表");
  // The first class has finished its constructor, so the search panel and the grid are set up when
  // the click runs. It happens before the window is shown, and an exception from it would leave
  // the constructor. Code that wants the window without this click creates the first class
  // instead.
  Button1->Click();
}

// The class registered as parent is TListFrm, although the C++ base is TDirectoryListFrm; the
// second class names the first as its parent, so a lookup by runtime class sees the pair as
// related.
TRAVEL_IMPLEMENT_CLASS(TQiCheList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TQiCheListFrm, TQiCheList_Frm)
TQiCheList_Frm::TQiCheList_Frm(TComponent* AOwner) : TDirectoryListFrm(AOwner, &MakeQiChePanel) {
  SetDesignedName("QiCheList_Frm");
  BindEditPanel();
  SetCaption("汽车时刻表");
  DeleteRight = 12;
  // This timetable has no search row for a service number, so the departure station serves as the
  // subject, where trains, ships and flights use their number.
  SubjectField = "ShiFaZhan";
  SaveRight = 12;  // the directory has one right for its changes
  ReportGroup = 13;
  BuildFindPanel({
      {"始发站", "ShiFaZhan", ccEdit, nullptr, "DBEdit3"},
      {"抵达站", "DiDaZhan", ccEdit, nullptr, "DBEdit2"},
  }, 81);
  SetupGrid(8);
}
TQiCheListFrm::TQiCheListFrm(TComponent* AOwner) : TQiCheList_Frm(AOwner) {
  SetCaption("汽车时刻表");
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TLunChuanList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TLunChuanListFrm, TLunChuanList_Frm)
TLunChuanList_Frm::TLunChuanList_Frm(TComponent* AOwner) : TDirectoryListFrm(AOwner, &MakeLunChuanPanel) {
  SetDesignedName("LunChuanList_Frm");
  BindEditPanel();
  SetCaption("轮船时刻表");
  DeleteRight = 13;
  // The subject is the column of the first search row, the ship's service number; most blocks here
  // follow that pattern.
  SubjectField = "ChuanChi";
  SaveRight = 13;  // the directory has one right for its changes
  ReportGroup = 14;
  BuildFindPanel({
      {"船次", "ChuanChi", ccEdit, nullptr, "DBEdit1"},
      {"始发站", "ShiFazhan", ccEdit, nullptr, "DBEdit3"},
      {"抵达站", "DiDaZhan", ccEdit, nullptr, "DBEdit2"},
  }, 81);
  SetupGrid(9);
}
TLunChuanListFrm::TLunChuanListFrm(TComponent* AOwner) : TLunChuanList_Frm(AOwner) {
  SetCaption("轮船时刻表");
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TFeijiList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TFeijiListFrm, TFeijiList_Frm)
TFeijiList_Frm::TFeijiList_Frm(TComponent* AOwner) : TDirectoryListFrm(AOwner, &MakeFeiJiPanel) {
  SetDesignedName("FeijiList_Frm");
  BindEditPanel();
  SetCaption("飞机时刻表");
  DeleteRight = 14;
  // Flights use their own number column, so this name can't be taken over from the train or ship
  // block, though the station rows look alike.
  SubjectField = "HangBanHao";
  SaveRight = 14;  // the directory has one right for its changes
  ReportGroup = 15;
  BuildFindPanel({
      {"航班号", "HangBanHao", ccEdit, nullptr, "DBEdit1"},
      {"始发站", "ShiFaZhan", ccEdit, nullptr, "DBEdit3"},
      {"抵达站", "DiDaZhan", ccEdit, nullptr, "DBEdit2"},
  }, 81);
  SetupGrid(10);
}
TFeijiListFrm::TFeijiListFrm(TComponent* AOwner) : TFeijiList_Frm(AOwner) {
  SetCaption("飞机时刻表");
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TJingdianList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TJingdianListFrm, TJingdianList_Frm)
TJingdianList_Frm::TJingdianList_Frm(TComponent* AOwner) : TDirectoryListFrm(AOwner, &MakeJingDianPanel) {
  SetDesignedName("JingdianList_Frm");
  BindEditPanel();
  SetCaption("景点列表");
  DeleteRight = 15;
  // From here on the directories hold places and firms instead of journeys: two search rows, name
  // and city, replace the number and the stations.
  SubjectField = "JingDianMingChen";
  SaveRight = 15;  // the directory has one right for its changes
  ReportGroup = 16;
  BuildFindPanel({
      {"景点名称", "JingDianMingChen", ccEdit, nullptr, "DBEdit3"},
      {"所在城市", "ChengShi", ccEdit, nullptr, "DBEdit2"},
  }, 81);
  SetupGrid(11);
}
TJingdianListFrm::TJingdianListFrm(TComponent* AOwner) : TJingdianList_Frm(AOwner) {
  SetCaption("景点列表");
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TJiudianList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TJiudianListFrm, TJiudianList_Frm)
TJiudianList_Frm::TJiudianList_Frm(TComponent* AOwner) : TDirectoryListFrm(AOwner, &MakeJiuDianPanel) {
  SetDesignedName("JiudianList_Frm");
  BindEditPanel();
  SetCaption("酒店列表");
  DeleteRight = 16;
  // Sights and hotels each have a name column of their own; the six directories after this one
  // share the name MingChen.
  SubjectField = "JiuDianMingChen";
  SaveRight = 16;  // the directory has one right for its changes
  ReportGroup = 17;
  BuildFindPanel({
      {"酒店名称", "JiuDianMingChen", ccEdit, nullptr, "DBEdit3"},
      {"所在城市", "ChengShi", ccEdit, nullptr, "DBEdit2"},
  }, 81);
  SetupGrid(12);
}
TJiudianListFrm::TJiudianListFrm(TComponent* AOwner) : TJiudianList_Frm(AOwner) {
  SetCaption("酒店列表");
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TCanyinList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TCanyinListFrm, TCanyinList_Frm)
TCanyinList_Frm::TCanyinList_Frm(TComponent* AOwner) : TDirectoryListFrm(AOwner, &MakePlacePanel<TCanYinSet>) {
  // The panel comes from MakePlacePanel, a template over the record set that 购物场所 uses too. A
  // change to that template therefore reaches both windows.
  SetDesignedName("CanyinList_Frm");
  BindEditPanel();
  SetCaption("特色餐饮");
  DeleteRight = 17;
  SubjectField = "MingChen";
  SaveRight = 17;  // the directory has one right for its changes
  ReportGroup = 18;
  BuildFindPanel({
      {"场所名称", "MingChen", ccEdit, nullptr, "DBEdit3"},
      {"所在城市", "ChengShi", ccEdit, nullptr, "DBEdit2"},
  }, 81);
  SetupGrid(13);
}
TCanyinListFrm::TCanyinListFrm(TComponent* AOwner) : TCanyinList_Frm(AOwner) {
  SetCaption("特色餐饮");
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TGuowuList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TGuowuListFrm, TGuowuList_Frm)
TGuowuList_Frm::TGuowuList_Frm(TComponent* AOwner) : TDirectoryListFrm(AOwner, &MakePlacePanel<TGuoWuSet>) {
  SetDesignedName("GuowuList_Frm");
  BindEditPanel();
  SetCaption("购物场所");
  DeleteRight = 18;
  // The same column name as in 特色餐饮, but read from another table: the record set given to the
  // panel template, TGuoWuSet, makes the difference.
  SubjectField = "MingChen";
  SaveRight = 18;  // the directory has one right for its changes
  ReportGroup = 19;
  BuildFindPanel({
      {"场所名称", "MingChen", ccEdit, nullptr, "DBEdit3"},
      {"所在城市", "ChengShi", ccEdit, nullptr, "DBEdit2"},
  }, 81);
  SetupGrid(14);
}
TGuowuListFrm::TGuowuListFrm(TComponent* AOwner) : TGuowuList_Frm(AOwner) {
  SetCaption("购物场所");
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TDingpiaoList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TDingpiaoListFrm, TDingpiaoList_Frm)
TDingpiaoList_Frm::TDingpiaoList_Frm(TComponent* AOwner) : TDirectoryListFrm(AOwner, &MakeContactPanel<TDingPiaoSet>) {
  // This window and the three after it take their panel from MakeContactPanel, each with its own
  // record set, so their edit fields are changed in one place for all four.
  SetDesignedName("DingpiaoList_Frm");
  BindEditPanel();
  SetCaption("各订票点");
  DeleteRight = 19;
  SubjectField = "MingChen";
  SaveRight = 19;  // the directory has one right for its changes
  ReportGroup = 20;
  // The grid calls the column "场所名称"; the search field is "名称", as in the other
  // contact directories.
  BuildFindPanel({
      {"名称", "MingChen", ccEdit, nullptr, "DBEdit3"},
      {"所在城市", "ChengShi", ccEdit, nullptr, "DBEdit2"},
  }, 81);
  SetupGrid(15);
}
TDingpiaoListFrm::TDingpiaoListFrm(TComponent* AOwner) : TDingpiaoList_Frm(AOwner) {
  SetCaption("各订票点");
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TQianzhengList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TQianzhengListFrm, TQianzhengList_Frm)
TQianzhengList_Frm::TQianzhengList_Frm(TComponent* AOwner) : TDirectoryListFrm(AOwner, &MakeContactPanel<TQianZhengSet>) {
  SetDesignedName("QianzhengList_Frm");
  BindEditPanel();
  SetCaption("签证公司");
  DeleteRight = 20;
  SubjectField = "MingChen";
  SaveRight = 20;  // the directory has one right for its changes
  ReportGroup = 21;
  BuildFindPanel({
      {"名称", "MingChen", ccEdit, nullptr, "DBEdit3"},
      {"所在城市", "ChengShi", ccEdit, nullptr, "DBEdit2"},
  }, 81);
  SetupGrid(16);
}
TQianzhengListFrm::TQianzhengListFrm(TComponent* AOwner) : TQianzhengList_Frm(AOwner) {
  SetCaption("签证公司");
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TDaoyouList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TDaoyouListFrm, TDaoyouList_Frm)
TDaoyouList_Frm::TDaoyouList_Frm(TComponent* AOwner) : TDirectoryListFrm(AOwner, &MakeContactPanel<TDaoYouSet>) {
  SetDesignedName("DaoyouList_Frm");
  BindEditPanel();
  SetCaption("导游公司");
  DeleteRight = 21;
  // The subject must be a column of TDaoYouSet's table, since the panel above is made for that
  // set.
  SubjectField = "MingChen";
  SaveRight = 21;  // the directory has one right for its changes
  ReportGroup = 22;
  BuildFindPanel({
      {"名称", "MingChen", ccEdit, nullptr, "DBEdit3"},
      {"所在城市", "ChengShi", ccEdit, nullptr, "DBEdit2"},
  }, 81);
  SetupGrid(17);
}
TDaoyouListFrm::TDaoyouListFrm(TComponent* AOwner) : TDaoyouList_Frm(AOwner) {
  SetCaption("导游公司");
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TCheduiList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TCheduiListFrm, TCheduiList_Frm)
TCheduiList_Frm::TCheduiList_Frm(TComponent* AOwner) : TDirectoryListFrm(AOwner, &MakeContactPanel<TCheDuiSet>) {
  // The last directory, and so the one with the highest numbers; a further one would continue from
  // right 22, report group 23 and grid 18.
  SetDesignedName("CheduiList_Frm");
  BindEditPanel();
  SetCaption("旅游车队");
  DeleteRight = 22;
  SubjectField = "MingChen";
  SaveRight = 22;  // the directory has one right for its changes
  ReportGroup = 23;
  BuildFindPanel({
      {"名称", "MingChen", ccEdit, nullptr, "DBEdit3"},
      {"所在城市", "ChengShi", ccEdit, nullptr, "DBEdit2"},
  }, 81);
  SetupGrid(18);
}
TCheduiListFrm::TCheduiListFrm(TComponent* AOwner) : TCheduiList_Frm(AOwner) {
  SetCaption("旅游车队");
  Button1->Click();
}

// Lists both classes of each directory, 24 in all, the plain window before the one that clicks
// Button1. Naming the classes here also makes the linker keep this code when it is in a static
// library and this function is used.
std::vector<TClass> DirectoryWindowClasses() {
  return {THuoCheList_Frm::StaticClass(), THuoCheListFrm::StaticClass(),
          TQiCheList_Frm::StaticClass(), TQiCheListFrm::StaticClass(),
          TLunChuanList_Frm::StaticClass(), TLunChuanListFrm::StaticClass(),
          TFeijiList_Frm::StaticClass(), TFeijiListFrm::StaticClass(),
          TJingdianList_Frm::StaticClass(), TJingdianListFrm::StaticClass(),
          TJiudianList_Frm::StaticClass(), TJiudianListFrm::StaticClass(),
          TCanyinList_Frm::StaticClass(), TCanyinListFrm::StaticClass(),
          TGuowuList_Frm::StaticClass(), TGuowuListFrm::StaticClass(),
          TDingpiaoList_Frm::StaticClass(), TDingpiaoListFrm::StaticClass(),
          TQianzhengList_Frm::StaticClass(), TQianzhengListFrm::StaticClass(),
          TDaoyouList_Frm::StaticClass(), TDaoyouListFrm::StaticClass(),
          TCheduiList_Frm::StaticClass(), TCheduiListFrm::StaticClass()};
}
