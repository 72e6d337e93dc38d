/*
 * Sets up the list windows for tour groups, customers, travel agencies, staff, enquiries, sign-ups
 * and complaints. They come in pairs: a base class ending in List_Frm builds the search panel and
 * the grid, and the class derived from it clicks Button1 so that the window opens with a search
 * already run. The two birthday windows derive from the bases instead and get their rows through
 * the hooks set by InstallBirthdayListQueries. The sign-up list also has its own New action, which
 * picks a tour group before it opens an editor.
 */
#include "app/lists/BusinessLists.h"

#include "app/lists/TuanduiPick.h"
#include "app/shell/ListWindows.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TTuanduiList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TTuanduiListFrm, TTuanduiList_Frm)

TTuanduiList_Frm::TTuanduiList_Frm(TComponent* AOwner) : TTableListFrm(AOwner) {
  SetDesignedName("TuanduiList_Frm");
  SetCaption("团队查询");
  // The two rights follow no fixed order: here delete is 3 and save 4, while personal customers
  // have delete 8 and save 7. Neither number can be worked out from the other.
  DeleteRight = 3;
  SubjectField = "TuanDuiBianHao";
  SaveRight = 4;
  ReportGroup = 4;
  // Each entry gives a label, the name of the criterion and the kind of control. Kinds with two
  // inputs take a second name at the end: 出团时间 runs from ChuTuanShiJian1 to ChuTuanShiJian2.
  BuildFindPanel({
      {"线路区域", "XianluQvyv", ccCombo},
      {"线路名称", "XianLuMingCheng", ccEdit},
      {"团队编号", "TuanDuiBianHao", ccEdit},
      {"团队等级", "TuanDuiDenJi", ccCombo},
      {"食宿标准", "ShiShuBiaoZhun", ccCombo},
      {"团队说明", "TuanDuiShuoMing", ccEdit},
      {"出团时间", "ChuTuanShiJian1", ccDateRange, "ChuTuanShiJian2"},
      {"回团时间", "HuiTuanShiJian1", ccDateRange, "HuiTuanShiJian2"},
      {"导游人数", "DaoYouRenShu1", ccRange, "DaoYouRenShu2"},
      {"导游等级", "DaoYouDenJi", ccCombo},
      {"最大报名", "ZhuiDaRenShu1", ccRange, "ZhuiDaRenShu2"},
      {"业务员", "YeWuYuan", ccCombo},
  }, 217);
  SetupGrid(3);
}

TTuanduiListFrm::TTuanduiListFrm(TComponent* AOwner) : TTuanduiList_Frm(AOwner) {
  // The base constructor has finished by now, so the panel and the grid exist when the click
  // arrives. Placed in the base, the click would run a search for every class derived from it.
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TDanWeiKeHuList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TDanWeiKeHuListFrm, TDanWeiKeHuList_Frm)

TDanWeiKeHuList_Frm::TDanWeiKeHuList_Frm(TComponent* AOwner) : TTableListFrm(AOwner) {
  SetDesignedName("DanWeiKeHuList_Frm");
  SetCaption("单位客户");
  DeleteRight = 5;
  SubjectField = "MingCheng";
  SaveRight = 6;
  ReportGroup = 7;
  BuildFindPanel({
      {"单位名称", "MingCheng", ccEdit},
      {"城市", "ChenShi", ccCombo},
      {"联系人", "LianXiRen", ccEdit},
      {"地址", "DiZhi", ccEdit},
      {"联系方式", "LianXiFangShi", ccEdit},
      {"单位规模", "QiYeGuiMo", ccCombo},
      {"传真", "ChuanZhen", ccEdit},
      {"电子邮件", "Email", ccEdit},
      {"开户行", "KaiHuHang", ccEdit},
      {"账号", "ZhangHao", ccEdit},
      {"行业", "HangYe", ccCombo},
      {"备注", "BeiZhu", ccEdit},
  }, 185);
  SetupGrid(4);
}

TDanWeiKeHuListFrm::TDanWeiKeHuListFrm(TComponent* AOwner) : TDanWeiKeHuList_Frm(AOwner) {
  SetCaption("单位客户");
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TGerenKeHuList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TGerenKeHuListFrm, TGerenKeHuList_Frm)

TGerenKeHuList_Frm::TGerenKeHuList_Frm(TComponent* AOwner) : TTableListFrm(AOwner) {
  SetDesignedName("GerenKeHuList_Frm");
  SetCaption("单位客户");
  DeleteRight = 8;
  SubjectField = "XinMing";
  SaveRight = 7;
  ReportGroup = 9;
  // The birthday is entered as a month and a day under two names, with no year, so people born on
  // the same day in different years can be found together.
  BuildFindPanel({
      {"姓名", "XinMing", ccEdit},
      {"城市", "ChenShi", ccCombo},
      {"性别", "XinBei", ccCombo},
      {"地址", "DiZhi", ccEdit},
      {"证件", "ZhenJian", ccEdit},
      {"工作单位", "DanWei", ccEdit},
      {"电话", "DianHua", ccEdit},
      {"手机", "ShouJi", ccEdit},
      {"生日", "ShengRiMonth", ccMonthDay, "ShengRiDay"},
      {"学历", "XueLi", ccCombo},
      {"爱好", "AiHao", ccEdit},
      {"来源", "LaiYuan", ccCombo},
      {"职业", "ZhiYe", ccCombo},
      {"月收入", "YueShouLu", ccCombo},
      {"备注", "BeiZhu", ccEdit},
  }, 241);
  SetupGrid(5);
}

TGerenKeHuListFrm::TGerenKeHuListFrm(TComponent* AOwner) : TGerenKeHuList_Frm(AOwner) {
  SetCaption("个人客户");
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TLvXingSheList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TLvXingSheListFrm, TLvXingSheList_Frm)

TLvXingSheList_Frm::TLvXingSheList_Frm(TComponent* AOwner) : TTableListFrm(AOwner) {
  SetDesignedName("LvXingSheList_Frm");
  SetCaption("旅行社");
  DeleteRight = 10;
  // Spelled MingChen here and in the franchise list, but MingCheng for unit customers. The names
  // are plain strings that the compiler can't check, so don't make them uniform.
  SubjectField = "MingChen";
  SaveRight = 9;
  ReportGroup = 11;
  // The label is no guide to the name behind it: 电话 stands for LianXiFangShi here, which the unit
  // customer list labels 联系方式.
  BuildFindPanel({
      {"名称", "MingChen", ccEdit},
      {"城市", "ChenShi", ccCombo},
      {"负责人", "FuZheRen", ccEdit},
      {"地址", "DiZhi", ccEdit},
      {"电话", "LianXiFangShi", ccEdit},
      {"传真", "ChuanZhen", ccEdit},
      {"开户行", "KaiHuHang", ccEdit},
      {"账号", "ZhangHao", ccEdit},
      {"电子邮件", "Email", ccEdit},
      {"备注", "BeiZhu", ccEdit},
  }, 161);
  SetupGrid(6);
}

TLvXingSheListFrm::TLvXingSheListFrm(TComponent* AOwner) : TLvXingSheList_Frm(AOwner) {
  SetCaption("旅行社");
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TJiaMengList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TJiaMengListFrm, TJiaMengList_Frm)

TJiaMengList_Frm::TJiaMengList_Frm(TComponent* AOwner) : TTableListFrm(AOwner) {
  SetDesignedName("JiaMengList_Frm");
  SetCaption("加盟客户");
  DeleteRight = 32;
  SubjectField = "MingChen";
  SaveRight = 31;
  ReportGroup = 29;
  // Set ahead of BuildFindPanel, the call that lays out the panel. This is the one list here that
  // chooses its button layout, and it has just two criteria.
  FindButtons = fbSideBySide;
  BuildFindPanel({
      {"名称", "MingChen", ccEdit},
      {"城市", "ChenShi", ccCombo},
  }, 81);
  SetupGrid(23);
}

TJiaMengListFrm::TJiaMengListFrm(TComponent* AOwner) : TJiaMengList_Frm(AOwner) {
  SetCaption("加盟客户");
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TYuangongList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TYuangongListFrm, TYuangongList_Frm)

TYuangongList_Frm::TYuangongList_Frm(TComponent* AOwner) : TTableListFrm(AOwner) {
  SetDesignedName("YuangongList_Frm");
  SetCaption("员工列表");
  DeleteRight = 27;
  SubjectField = "XinMing";
  SaveRight = 28;
  ReportGroup = 26;
  // Staff name the parts of the birthday ShengRiYue and ShengRiRi, where personal customers have
  // ShengRiMonth and ShengRiDay; an entry can't be copied from one list to the other unchanged.
  BuildFindPanel({
      {"姓名", "XinMing", ccEdit},
      {"工号", "GongHao", ccEdit},
      {"性别", "XinBei", ccCombo},
      {"学历", "XueLi", ccCombo},
      {"生日", "ShengRiYue", ccMonthDay, "ShengRiRi"},
      {"职务", "ZhiWu", ccCombo},
      {"籍贯", "JiGuan", ccEdit},
      {"电话", "DianHua", ccEdit},
      {"证件", "ZhenJian", ccEdit},
      {"证件号", "ZhenJianHao", ccEdit},
  }, 161);
  SetupGrid(21);
}

TYuangongListFrm::TYuangongListFrm(TComponent* AOwner) : TYuangongList_Frm(AOwner) {
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TYoukeZixunList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TYoukeZixunListFrm, TYoukeZixunList_Frm)

TYoukeZixunList_Frm::TYoukeZixunList_Frm(TComponent* AOwner) : TTableListFrm(AOwner) {
  SetDesignedName("YoukeZixunList_Frm");
  SetCaption("游客咨询");
  DeleteRight = 23;
  SubjectField = "ChenHu";
  SaveRight = 24;
  ReportGroup = 24;
  BuildFindPanel({
      {"称呼", "ChenHu", ccEdit},
      {"联系方式", "LianXi", ccEdit},
      {"日期", "RiQi1", ccDateRange, "RiQi2"},
      {"关键字", "Keyword", ccEdit},
  }, 137);
  SetupGrid(19);
}

TYoukeZixunListFrm::TYoukeZixunListFrm(TComponent* AOwner) : TYoukeZixunList_Frm(AOwner) {
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TBaomingList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TBaomingListFrm, TBaomingList_Frm)

TBaomingList_Frm::TBaomingList_Frm(TComponent* AOwner) : TTableListFrm(AOwner) {
  SetDesignedName("BaomingList_Frm");
  SetCaption("游客报名");
  // The same rights as in TBaomingEditFrm, so that list and editor agree on who may delete and
  // save.
  DeleteRight = 25;
  SubjectField = "YoukeXinming";
  SaveRight = 26;
  ReportGroup = 25;
  // Group number and route name are searched in the sign-up's own copies, which the editor fills
  // from the chosen group.
  BuildFindPanel({
      {"团队号", "TuanduiHao", ccEdit},
      {"线路名称", "TuanduiXianlu", ccCombo},
      {"报名日期", "BaomingRiqi1", ccDateRange, "BaomingRiqi2"},
      {"姓名", "YoukeXinming", ccEdit},
      {"性别", "YoukeXinbei", ccCombo},
      {"证件号", "ZhejianHao", ccEdit},
      {"游客类型", "YoukeLiexin", ccCombo},
      {"生日", "ChushengYue", ccMonthDay, "ChushengRi"},
      {"业务员", "YewuYuan", ccCombo},
      {"游客来源", "YoukeLaiyuan", ccCombo},
  }, 185);
  SetupGrid(20);
}

TBaomingListFrm::TBaomingListFrm(TComponent* AOwner) : TBaomingList_Frm(AOwner) {
  Button1->Click();
}

TRAVEL_IMPLEMENT_CLASS(TTousuList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TTousuListFrm, TTousuList_Frm)

TTousuList_Frm::TTousuList_Frm(TComponent* AOwner) : TTableListFrm(AOwner) {
  SetDesignedName("TousuList_Frm");
  SetCaption("投诉列表");
  DeleteRight = 29;
  SubjectField = "XinMing";
  SaveRight = 30;
  ReportGroup = 27;
  BuildFindPanel({
      {"姓名", "XinMing", ccEdit},
      {"投诉日期", "RiQi1", ccDateRange, "RiQi2"},
      {"投诉线路", "XianLu", ccCombo},
      {"投诉内容", "LeiRong", ccEdit},
  }, 113);
  SetupGrid(22);
}

TTousuListFrm::TTousuListFrm(TComponent* AOwner) : TTousuList_Frm(AOwner) {
  Button1->Click();
}


TRAVEL_IMPLEMENT_CLASS(TGerenKeHuBirthdayHintFrm, TGerenKeHuList_Frm)
TRAVEL_IMPLEMENT_CLASS(TYuangongBirthdayHintFrm, TYuangongList_Frm)

TGerenKeHuBirthdayHintFrm::TGerenKeHuBirthdayHintFrm(TComponent* AOwner) : TGerenKeHuList_Frm(AOwner) {
  // Runs after the base constructor, so this name and caption replace the base's, while rights,
  // report group, criteria and grid stay as inherited. Nothing is clicked here: a search with the
  // empty panel would list customers whatever their birthday.
  SetDesignedName("GerenKeHuBirthdayHintFrm");
  SetCaption("客户生日");
}

// The staff counterpart, derived from TYuangongList_Frm and not from TYuangongListFrm for the same
// reason: the derived list would search at once.
TYuangongBirthdayHintFrm::TYuangongBirthdayHintFrm(TComponent* AOwner) : TYuangongList_Frm(AOwner) {
  SetDesignedName("YuangongBirthdayHintFrm");
  SetCaption("生日提醒");
}

// Has to run before a birthday window is to be filled through these hooks. The lambdas capture
// nothing, so they depend on no window and can stay installed while windows come and go.
void InstallBirthdayListQueries() {
  // The window's table runs the given criteria instead of its own search panel's.
  SetYuangongListQuery([](TCustomForm* Form, TYuangongWhere& Where) {
    // The form arrives as a plain TCustomForm. The cast accepts the staff list and whatever
    // derives from it, and a null or other form is passed over silently.
    if (auto* list = dynamic_cast<TYuangongList_Frm*>(Form)) list->Set()->Query(Where);
  });
  SetGerenKeHuListQuery([](TCustomForm* Form, TGeRenKeHuWhere& Where) {
    if (auto* list = dynamic_cast<TGerenKeHuList_Frm*>(Form)) list->Set()->Query(Where);
  });
}

void TBaomingList_Frm::NewAction1Execute(TObject*) {
  // The callback receives the picked group and its result goes back to the picker. It captures
  // this list, which must still exist when the choice is made.
  SelectTourGroup([this](RTuanDui& Group) { return SignupForGroup(Group); });
}

int TBaomingList_Frm::SignupForGroup(RTuanDui& Group) {
  auto* editor = MakeWindow<TBaomingEditFrm>(this);
  // The editor shares the list's record set, unlike the quick-add window, which connects to the
  // table on its own. Wiring comes before StartSignup, so the editor has its records by the time
  // it enters edit state.
  editor->WireTo(Set());
  editor->StartSignup(Group);
  RegisterInNavList(editor);
  // StartSignup's own answer is dropped; it is mrOk as well, passed on from SetGroup.
  return mrOk;
}
