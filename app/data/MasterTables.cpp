/*
 * Describes the main business tables, such as routes, tour groups, customers and staff, and
 * creates them with their indexes. As in the other table sources, a static descriptor per table
 * supplies the columns, criteria and statements to the classes built on it. Routes also have
 * hand-written operations: LoadById reads one route by key, StoreRecord writes one to the
 * database, and SaveRecord wraps StoreRecord and then updates the open list. SaveRecord relies on
 * the cached list row as the earlier state when the caller has none to give, so it must fetch that
 * row before it stores.
 */
#include "app/data/MasterTables.h"

// The criteria classes, found by name, with their criteria published.
TRAVEL_IMPLEMENT_WHERE(TXianLuWhere, XianLuTable)
TRAVEL_IMPLEMENT_WHERE(TTuanDuiWhere, TuanDuiTable)
TRAVEL_IMPLEMENT_WHERE(TDanWeiKeHuWhere, DanWeiKeHuTable)
TRAVEL_IMPLEMENT_WHERE(TGeRenKeHuWhere, GeRenKeHuTable)
TRAVEL_IMPLEMENT_WHERE(TLvXingSheWhere, LvXingSheTable)
TRAVEL_IMPLEMENT_WHERE(TJiaMengWhere, JiaMengTable)
TRAVEL_IMPLEMENT_WHERE(TYuangongWhere, YuangongTable)

const TTableDesc<RXianLu>& XianLuTable() {
  using R = RXianLu;
  // Numbers that end in 1 and 2 are the inclusive lower and upper bounds of one column. TianShu1
  // of 3 and TianShu2 of 5 add " and TianShu >= 3 and TianShu <= 5", and giving 5 for both finds
  // exactly five days. Region, transport, board standard, grade and type are compared with =, so
  // the whole stored text must match, while places, names and the two memo columns accept a part
  // of it.
  static const TTableDesc<RXianLu> desc{
      "xianlu",
      {
          {"Quyv", ckText, 50, "线路区域", &R::Quyv},
          {"MingCheng", ckText, 50, "线路名称", &R::MingCheng},
          {"ShiFaDi", ckText, 50, "始发地", &R::ShiFaDi},
          {"MuDiDi", ckText, 50, "目的地", &R::MuDiDi},
          {"JiaoTong", ckText, 50, "往返交通", &R::JiaoTong},
          {"TianShu", ckInteger, 0, "行程天数", &R::TianShu},
          {"ShiShu", ckText, 50, "食宿标准", &R::ShiShu},
          {"DenJi", ckText, 50, "线路等级", &R::DenJi},
          {"LieXin", ckText, 50, "线路类型", &R::LieXin},
          {"ChengRenJia", ckInteger, 0, "成人报价", &R::ChengRenJia},
          {"ErTongJia", ckInteger, 0, "儿童报价", &R::ErTongJia},
          {"RiCheng", ckMemo, 0, "日程安排", &R::RiCheng},
          {"ShuoMing", ckMemo, 0, "线路说明", &R::ShuoMing},
      },
      {
          {"Id", "", ckIntCriterion, "%s and Id=%d"},
          {"Quyv", "线路区域", ckTextCriterion, "%s and Quyv='%s'"},
          {"ShiFaDi", "始发地", ckTextCriterion, "%s and ShiFaDi like '%%%s%%'"},
          {"MuDiDi", "目的地", ckTextCriterion, "%s and MuDiDi like '%%%s%%'"},
          {"MingCheng", "线路名称", ckTextCriterion, "%s and MingCheng like '%%%s%%'"},
          {"JiaoTong", "往返交通", ckTextCriterion, "%s and JiaoTong='%s'"},
          {"TianShu1", "行程天数1", ckIntCriterion, "%s and TianShu >= %d"},
          {"TianShu2", "行程天数2", ckIntCriterion, "%s and TianShu <= %d"},
          {"ShiShu", "食宿标准", ckTextCriterion, "%s and ShiShu = '%s'"},
          {"DenJi", "线路等级", ckTextCriterion, "%s and DenJi = '%s'"},
          {"LieXin", "线路类型", ckTextCriterion, "%s and LieXin = '%s'"},
          {"ChengRenJia1", "成人报价1", ckIntCriterion, "%s and ChengRenJia >= %d"},
          {"ChengRenJia2", "成人报价2", ckIntCriterion, "%s and ChengRenJia <= %d"},
          {"ErTongJia1", "儿童报价1", ckIntCriterion, "%s and ErTongJia >= %d"},
          {"ErTongJia2", "儿童报价2", ckIntCriterion, "%s and ErTongJia <= %d"},
          {"RiCheng", "日程安排", ckTextCriterion, "%s and RiCheng like '%%%s%%'"},
          {"ShuoMing", "线路说明", ckTextCriterion, "%s and ShuoMing like '%%%s%%'"},
      },
      "insert into xianlu( Quyv, ShiFaDi, MuDiDi, MingCheng, JiaoTong, TianShu, ShiShu, DenJi, LieXin, ChengRenJia, "
      "ErTongJia, RiCheng, ShuoMing, Id)values(:Quyv,:ShiFaDi,:MuDiDi,:MingCheng,:JiaoTong,:TianShu,:ShiShu,:DenJi,"
      ":LieXin,:ChengRenJia,:ErTongJia,:RiCheng,:ShuoMing,:Id)",
      "update xianlu set Quyv=:Quyv,ShiFaDi=:ShiFaDi,MuDiDi=:MuDiDi,MingCheng=:MingCheng,JiaoTong=:JiaoTong,"
      "TianShu=:TianShu,ShiShu=:ShiShu,DenJi=:DenJi,LieXin=:LieXin,ChengRenJia=:ChengRenJia,ErTongJia=:ErTongJia,"
      "RiCheng=:RiCheng,ShuoMing=:ShuoMing where Id=:Id",
  };
  // LoadById does not use this column list; it has a select of its own. A column added to the
  // descriptor has to be added there as well, or routes loaded by key will lack it.
  return desc;
}

// A tour group holds the route's name and region as text and has no column with the route's Id.
// Renaming a route through the xianlu statements therefore leaves existing groups with the old
// name, and a search by the new name will not find them.
const TTableDesc<RTuanDui>& TuanDuiTable() {
  using R = RTuanDui;
  // The sign-up queries read TuanDuiBianHao, XianluMingCheng and ChuTuanShiJian from this table,
  // so renaming one of them here breaks those queries. Note the spelling XianluQvyv, where the
  // route table has Quyv. The route name is matched whole here, although the route table itself
  // searches it by part.
  static const TTableDesc<RTuanDui> desc{
      "tuandui",
      {
          {"XianluMingCheng", ckText, 50, "线路名称", &R::XianluMingCheng},
          {"XianluQvyv", ckText, 50, "线路区域", &R::XianluQvyv},
          {"TuanDuiBianHao", ckText, 50, "团队编号", &R::TuanDuiBianHao},
          {"TuanDuiDenJi", ckText, 50, "团队等级", &R::TuanDuiDenJi},
          {"ShiShuBiaoZhun", ckText, 50, "食宿标准", &R::ShiShuBiaoZhun},
          {"ChuTuanShiJian", ckDateTime, 0, "出团时间", &R::ChuTuanShiJian},
          {"HuiTuanShiJian", ckDateTime, 0, "回团时间", &R::HuiTuanShiJian},
          {"DaoYouRenShu", ckInteger, 0, "导游人数", &R::DaoYouRenShu},
          {"DaoYouDenJi", ckText, 50, "导游等级", &R::DaoYouDenJi},
          {"ZhuiDaRenShu", ckInteger, 0, "最大报名数", &R::ZhuiDaRenShu},
          {"YeWuYuan", ckText, 50, "业务员", &R::YeWuYuan},
          {"TuanDuiShuoMing", ckMemo, 0, "团队说明", &R::TuanDuiShuoMing},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"XianluMingCheng", "线路名称", ckTextCriterion, "%s and XianluMingCheng='%s'"},
          {"XianluQvyv", "线路区域", ckTextCriterion, "%s and XianluQvyv='%s'"},
          {"TuanDuiBianHao", "团队编号", ckTextCriterion, "%s and TuanDuiBianHao like '%%%s%%'"},
          {"TuanDuiDenJi", "团队等级", ckTextCriterion, "%s and TuanDuiDenJi='%s'"},
          {"ShiShuBiaoZhun", "食宿标准", ckTextCriterion, "%s and ShiShuBiaoZhun='%s'"},
          {"ChuTuanShiJian1", "出团时间", ckDateCriterion, "%s and ChuTuanShiJian >= %s"},
          {"ChuTuanShiJian2", "出团时间", ckDateCriterion, "%s and ChuTuanShiJian <= %s"},
          {"HuiTuanShiJian1", "回团时间", ckDateCriterion, "%s and HuiTuanShiJian >= %s"},
          {"HuiTuanShiJian2", "回团时间", ckDateCriterion, "%s and HuiTuanShiJian <= %s"},
          {"DaoYouRenShu1", "导游人数", ckIntCriterion, "%s and DaoYouRenShu >= %d"},
          {"DaoYouRenShu2", "导游人数", ckIntCriterion, "%s and DaoYouRenShu <= %d"},
          {"DaoYouDenJi", "导游等级", ckTextCriterion, "%s and DaoYouDenJi = '%s'"},
          {"ZhuiDaRenShu1", "最大报名数", ckIntCriterion, "%s and ZhuiDaRenShu >= %d"},
          {"ZhuiDaRenShu2", "最大报名数", ckIntCriterion, "%s and ZhuiDaRenShu <= %d"},
          {"YeWuYuan", "业务员", ckTextCriterion, "%s and YeWuYuan='%s'"},
          {"TuanDuiShuoMing", "团队说明", ckTextCriterion, "%s and TuanDuiShuoMing like '%%%s%%'"},
      },
      "insert into tuandui( XianluMingCheng, XianluQvyv, TuanDuiBianHao, TuanDuiDenJi, ShiShuBiaoZhun, ChuTuanShiJian, "
      "HuiTuanShiJian, DaoYouRenShu, DaoYouDenJi, ZhuiDaRenShu, YeWuYuan, TuanDuiShuoMing, Id)values(:XianluMingCheng,"
      ":XianluQvyv,:TuanDuiBianHao,:TuanDuiDenJi,:ShiShuBiaoZhun,:ChuTuanShiJian,:HuiTuanShiJian,:DaoYouRenShu,"
      ":DaoYouDenJi,:ZhuiDaRenShu,:YeWuYuan,:TuanDuiShuoMing,:Id)",
      "update tuandui set XianluMingCheng=:XianluMingCheng,XianluQvyv=:XianluQvyv,TuanDuiBianHao=:TuanDuiBianHao,"
      "TuanDuiDenJi=:TuanDuiDenJi,ShiShuBiaoZhun=:ShiShuBiaoZhun,ChuTuanShiJian=:ChuTuanShiJian,"
      "HuiTuanShiJian=:HuiTuanShiJian,DaoYouRenShu=:DaoYouRenShu,DaoYouDenJi=:DaoYouDenJi,ZhuiDaRenShu=:ZhuiDaRenShu,"
      "YeWuYuan=:YeWuYuan,TuanDuiShuoMing=:TuanDuiShuoMing where Id=:Id",
  };
  // Each date or count range is a pair of criteria with the same caption, for example 出团时间 for
  // both ChuTuanShiJian1 and ChuTuanShiJian2. Only the names tell the two ends apart, so a lookup
  // has to go by name.
  return desc;
}

// All twelve columns of the company customers can be searched, each by part of the text. Several
// criteria together narrow the result, because the pieces are joined with and.
const TTableDesc<RDanWeiKeHu>& DanWeiKeHuTable() {
  using R = RDanWeiKeHu;
  // The city column is ChenShi in the customer, agency and franchise tables but ChengShi in the
  // supplier directories. Copying a criterion or statement between the two groups needs that name
  // changed.
  static const TTableDesc<RDanWeiKeHu> desc{
      "danweikehu",
      {
          {"MingCheng", ckText, 50, "单位名称", &R::MingCheng},
          {"ChenShi", ckText, 50, "城市", &R::ChenShi},
          {"DiZhi", ckText, 50, "地址", &R::DiZhi},
          {"LianXiRen", ckText, 50, "联系人", &R::LianXiRen},
          {"LianXiFangShi", ckText, 50, "联系方式", &R::LianXiFangShi},
          {"QiYeGuiMo", ckText, 50, "单位规模", &R::QiYeGuiMo},
          {"ChuanZhen", ckText, 50, "传真", &R::ChuanZhen},
          {"KaiHuHang", ckText, 50, "开户行", &R::KaiHuHang},
          {"ZhangHao", ckText, 50, "账号", &R::ZhangHao},
          {"Email", ckText, 50, "电子邮件", &R::Email},
          {"HangYe", ckText, 50, "行业", &R::HangYe},
          {"BeiZhu", ckMemo, 0, "备注", &R::BeiZhu},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"MingCheng", "单位名称", ckTextCriterion, "%s and MingCheng like '%%%s%%'"},
          {"ChenShi", "城市", ckTextCriterion, "%s and ChenShi like '%%%s%%'"},
          {"DiZhi", "地址", ckTextCriterion, "%s and DiZhi like '%%%s%%'"},
          {"LianXiRen", "联系人", ckTextCriterion, "%s and LianXiRen like '%%%s%%'"},
          {"LianXiFangShi", "联系方式", ckTextCriterion, "%s and LianXiFangShi like '%%%s%%'"},
          {"QiYeGuiMo", "单位规模", ckTextCriterion, "%s and QiYeGuiMo like '%%%s%%'"},
          {"ChuanZhen", "传真", ckTextCriterion, "%s and ChuanZhen like '%%%s%%'"},
          {"KaiHuHang", "开户行", ckTextCriterion, "%s and KaiHuHang like '%%%s%%'"},
          {"ZhangHao", "账号", ckTextCriterion, "%s and ZhangHao like '%%%s%%'"},
          {"Email", "电子邮件", ckTextCriterion, "%s and Email like '%%%s%%'"},
          {"HangYe", "行业", ckTextCriterion, "%s and HangYe like '%%%s%%'"},
          {"BeiZhu", "备注", ckTextCriterion, "%s and BeiZhu like '%%%s%%'"},
      },
      "insert into danweikehu( MingCheng, ChenShi, DiZhi, LianXiRen, LianXiFangShi, QiYeGuiMo, ChuanZhen,"
      " KaiHuHang, ZhangHao, Email, HangYe, BeiZhu, Id)values(:MingCheng,:ChenShi,:DiZhi,:LianXiRen,"
      ":LianXiFangShi,:QiYeGuiMo,:ChuanZhen,:KaiHuHang,:ZhangHao,:Email,:HangYe,:BeiZhu,:Id)",
      "update danweikehu set MingCheng=:MingCheng,ChenShi=:ChenShi,DiZhi=:DiZhi,LianXiRen=:LianXiRen,"
      "LianXiFangShi=:LianXiFangShi,QiYeGuiMo=:QiYeGuiMo,ChuanZhen=:ChuanZhen,KaiHuHang=:KaiHuHang,"
      "ZhangHao=:ZhangHao,Email=:Email,HangYe=:HangYe,BeiZhu=:BeiZhu where Id=:Id",
  };
  // BeiZhu is a memo here and so has size 0, while the front desk tables store their BeiZhu as
  // text of size 250.
  return desc;
}

// Sex, education, source, occupation and monthly income are compared with =, and the other text
// criteria match a part. YueShouLu is text, so an income search finds only rows with the identical
// wording and cannot express a range.
const TTableDesc<RGeRenKeHu>& GeRenKeHuTable() {
  using R = RGeRenKeHu;
  // The birthday has two kinds of search. ShengRi1 and ShengRi2 bound the full date, year
  // included, while ShengRiMonth and ShengRiDay look at parts of it: month 5 and day 1 give " and
  // Month(ShengRi)=5 and Day(ShengRi)=1", which finds people born on 1 May of any year. Rows whose
  // birthday is null match none of these, since a comparison with null is not true in SQL.
  static const TTableDesc<RGeRenKeHu> desc{
      "gerenkehu",
      {
          {"XinMing", ckText, 50, "姓名", &R::XinMing},
          {"ChenShi", ckText, 50, "城市", &R::ChenShi},
          {"DiZhi", ckText, 50, "地址", &R::DiZhi},
          {"XinBei", ckText, 50, "性别", &R::XinBei},
          {"ZhenJian", ckText, 50, "证件", &R::ZhenJian},
          {"DanWei", ckText, 50, "工作单位", &R::DanWei},
          {"ShengRi", ckDateTime, 0, "生日", &R::ShengRi},
          {"DianHua", ckText, 50, "电话", &R::DianHua},
          {"ShouJi", ckText, 50, "手机", &R::ShouJi},
          {"XueLi", ckText, 50, "学历", &R::XueLi},
          {"LaiYuan", ckText, 50, "来源", &R::LaiYuan},
          {"AiHao", ckText, 50, "爱好", &R::AiHao},
          {"ZhiYe", ckText, 50, "职业", &R::ZhiYe},
          {"YueShouLu", ckText, 50, "月收入", &R::YueShouLu},
          {"BeiZhu", ckMemo, 0, "备注", &R::BeiZhu},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"XinMing", "姓名", ckTextCriterion, "%s and XinMing like '%%%s%%'"},
          {"ChenShi", "城市", ckTextCriterion, "%s and ChenShi like '%%%s%%'"},
          {"DiZhi", "地址", ckTextCriterion, "%s and DiZhi like '%%%s%%'"},
          {"XinBei", "性别", ckTextCriterion, "%s and XinBei = '%s'"},
          {"ZhenJian", "证件", ckTextCriterion, "%s and ZhenJian like '%%%s%%'"},
          {"DanWei", "工作单位", ckTextCriterion, "%s and DanWei like '%%%s%%'"},
          {"ShengRi1", "生日", ckDateCriterion, "%s and ShengRi >= %s"},
          {"ShengRi2", "生日", ckDateCriterion, "%s and ShengRi <= %s"},
          {"ShengRiMonth", "出生月份", ckIntCriterion, "%s and Month(ShengRi)=%d"},
          {"ShengRiDay", "出生日份", ckIntCriterion, "%s and Day(ShengRi)=%d"},
          {"DianHua", "电话", ckTextCriterion, "%s and DianHua like '%%%s%%'"},
          {"ShouJi", "手机", ckTextCriterion, "%s and ShouJi like '%%%s%%'"},
          {"XueLi", "学历", ckTextCriterion, "%s and XueLi = '%s'"},
          {"LaiYuan", "来源", ckTextCriterion, "%s and LaiYuan = '%s'"},
          {"AiHao", "爱好", ckTextCriterion, "%s and AiHao like '%%%s%%'"},
          {"ZhiYe", "职业", ckTextCriterion, "%s and ZhiYe = '%s'"},
          {"YueShouLu", "月收入", ckTextCriterion, "%s and YueShouLu = '%s'"},
          {"BeiZhu", "备注", ckTextCriterion, "%s and BeiZhu like '%%%s%%'"},
      },
      "insert into gerenkehu( XinMing, ChenShi, DiZhi, XinBei, ZhenJian, DanWei, ShengRi, DianHua, ShouJi,"
      " XueLi, LaiYuan, AiHao, ZhiYe, YueShouLu, BeiZhu, Id)values(:XinMing,:ChenShi,:DiZhi,:XinBei,"
      ":ZhenJian,:DanWei,:ShengRi,:DianHua,:ShouJi,:XueLi,:LaiYuan,:AiHao,:ZhiYe,:YueShouLu,:BeiZhu,:Id)",
      "update gerenkehu set XinMing=:XinMing, ChenShi=:ChenShi, DiZhi=:DiZhi, XinBei=:XinBei,"
      " ZhenJian=:ZhenJian, DanWei=:DanWei, ShengRi=:ShengRi, DianHua=:DianHua, ShouJi=:ShouJi,"
      " XueLi=:XueLi, LaiYuan=:LaiYuan, AiHao=:AiHao, ZhiYe=:ZhiYe, YueShouLu=:YueShouLu,"
      " BeiZhu=:BeiZhu where Id=:Id",
  };
  // Fifteen columns face nineteen criteria: the birthday has four, and the Id has one without
  // being in the column list.
  return desc;
}

// The name column is MingChen here and in the franchise table, but MingCheng for company customers
// and routes. The statements spell it out each time, so the difference matters when code is
// copied.
const TTableDesc<RLvXingShe>& LvXingSheTable() {
  using R = RLvXingShe;
  // LianXiFangShi is headed 联系电话 in this table and 联系方式 for company customers; the caption is set
  // per table and the column name is not affected. Every column listed has a criterion that
  // matches part of the text.
  static const TTableDesc<RLvXingShe> desc{
      "lvxingshe",
      {
          {"MingChen", ckText, 50, "旅行社名称", &R::MingChen},
          {"ChenShi", ckText, 50, "所在城市", &R::ChenShi},
          {"DiZhi", ckText, 50, "地址", &R::DiZhi},
          {"FuZheRen", ckText, 50, "负责人", &R::FuZheRen},
          {"LianXiFangShi", ckText, 50, "联系电话", &R::LianXiFangShi},
          {"ChuanZhen", ckText, 50, "传真", &R::ChuanZhen},
          {"KaiHuHang", ckText, 50, "开户行", &R::KaiHuHang},
          {"ZhangHao", ckText, 50, "账号", &R::ZhangHao},
          {"Email", ckText, 50, "电子邮件", &R::Email},
          {"BeiZhu", ckMemo, 0, "备注", &R::BeiZhu},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"MingChen", "旅行社名称", ckTextCriterion, "%s and MingChen like '%%%s%%'"},
          {"ChenShi", "所在城市", ckTextCriterion, "%s and ChenShi like '%%%s%%'"},
          {"DiZhi", "地址", ckTextCriterion, "%s and DiZhi like '%%%s%%'"},
          {"FuZheRen", "负责人", ckTextCriterion, "%s and FuZheRen like '%%%s%%'"},
          {"LianXiFangShi", "联系电话", ckTextCriterion, "%s and LianXiFangShi like '%%%s%%'"},
          {"ChuanZhen", "传真", ckTextCriterion, "%s and ChuanZhen like '%%%s%%'"},
          {"KaiHuHang", "开户行", ckTextCriterion, "%s and KaiHuHang like '%%%s%%'"},
          {"ZhangHao", "账号", ckTextCriterion, "%s and ZhangHao like '%%%s%%'"},
          {"Email", "电子邮件", ckTextCriterion, "%s and Email like '%%%s%%'"},
          {"BeiZhu", "备注", ckTextCriterion, "%s and BeiZhu like '%%%s%%'"},
      },
      "insert into lvxingshe( MingChen, ChenShi, DiZhi, FuZheRen, LianXiFangShi, ChuanZhen, KaiHuHang,"
      " ZhangHao, Email, BeiZhu, Id)values(:MingChen,:ChenShi,:DiZhi,:FuZheRen,:LianXiFangShi,:ChuanZhen,"
      ":KaiHuHang,:ZhangHao,:Email,:BeiZhu,:Id)",
      "update lvxingshe set MingChen=:MingChen, ChenShi=:ChenShi, DiZhi=:DiZhi, FuZheRen=:FuZheRen,"
      " LianXiFangShi=:LianXiFangShi, ChuanZhen=:ChuanZhen, KaiHuHang=:KaiHuHang, ZhangHao=:ZhangHao,"
      " Email=:Email, BeiZhu=:BeiZhu where Id=:Id",
  };
  return desc;
}

// Nine columns are stored, but only the name and city can be searched besides the Id. The person
// in charge and the contact person are separate columns here, FuZheRen and LianXiRen, where the
// agency table has only the first.
const TTableDesc<RJiaMeng>& JiaMengTable() {
  using R = RJiaMeng;
  // The name is headed 加盟名称 in the list and labelled 名称 as a criterion. Both entries refer to the
  // same MingChen column.
  static const TTableDesc<RJiaMeng> desc{
      "jiameng",
      {
          {"MingChen", ckText, 50, "加盟名称", &R::MingChen},
          {"ChenShi", ckText, 50, "所在城市", &R::ChenShi},
          {"DiZhi", ckText, 50, "地址", &R::DiZhi},
          {"FuZheRen", ckText, 50, "负责人", &R::FuZheRen},
          {"LianXiRen", ckText, 50, "联系人", &R::LianXiRen},
          {"LianXiFangShi", ckText, 50, "联系电话", &R::LianXiFangShi},
          {"ChuanZhen", ckText, 50, "传真", &R::ChuanZhen},
          {"Email", ckText, 50, "电子邮件", &R::Email},
          {"BeiZhu", ckMemo, 0, "备注", &R::BeiZhu},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"MingChen", "名称", ckTextCriterion, "%s and MingChen like '%%%s%%'"},
          {"ChenShi", "所在城市", ckTextCriterion, "%s and ChenShi like '%%%s%%'"},
      },
      "insert into jiameng( MingChen, ChenShi, DiZhi, FuZheRen, LianXiRen, LianXiFangShi, ChuanZhen, Email,"
      " BeiZhu, Id)values(:MingChen,:ChenShi,:DiZhi,:FuZheRen,:LianXiRen,:LianXiFangShi,:ChuanZhen,:Email,"
      ":BeiZhu,:Id)",
      "update jiameng set MingChen=:MingChen, ChenShi=:ChenShi, DiZhi=:DiZhi, FuZheRen=:FuZheRen,"
      " LianXiRen=:LianXiRen, LianXiFangShi=:LianXiFangShi, ChuanZhen=:ChuanZhen, Email=:Email,"
      " BeiZhu=:BeiZhu where Id=:Id",
  };
  return desc;
}

// The address and the remarks have no criterion; the other columns can be searched. There is no
// range over the full birthday either, only its month and day.
const TTableDesc<RYuangong>& YuangongTable() {
  using R = RYuangong;
  // The month and day criteria are called ShengRiYue and ShengRiRi here, but ShengRiMonth and
  // ShengRiDay for private customers, so code that sets them by name cannot serve both tables.
  // ZhenJian must match the whole text here, while the customer table accepts a part of it.
  static const TTableDesc<RYuangong> desc{
      "yuangong",
      {
          {"GongHao", ckText, 50, "工号", &R::GongHao},
          {"XinMing", ckText, 50, "姓名", &R::XinMing},
          {"XinBei", ckText, 50, "性别", &R::XinBei},
          {"XueLi", ckText, 50, "学历", &R::XueLi},
          {"ShengRi", ckDateTime, 0, "生日", &R::ShengRi},
          {"JiGuan", ckText, 50, "籍贯", &R::JiGuan},
          {"ZhiWu", ckText, 50, "职务", &R::ZhiWu},
          {"ZhenJian", ckText, 50, "证件", &R::ZhenJian},
          {"ZhenJianHao", ckText, 50, "证件号", &R::ZhenJianHao},
          {"DianHua", ckText, 50, "联系电话", &R::DianHua},
          {"DiZhi", ckText, 50, "地址", &R::DiZhi},
          {"BeiZhu", ckMemo, 0, "备注", &R::BeiZhu},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"GongHao", "", ckTextCriterion, "%s and GongHao like '%%%s%%'"},
          {"XinMing", "", ckTextCriterion, "%s and XinMing like '%%%s%%'"},
          {"XinBei", "", ckTextCriterion, "%s and XinBei='%s'"},
          {"XueLi", "", ckTextCriterion, "%s and XueLi='%s'"},
          {"ShengRiYue", "", ckIntCriterion, "%s and Month(ShengRi)=%d"},
          {"ShengRiRi", "", ckIntCriterion, "%s and Day(ShengRi)=%d"},
          {"JiGuan", "", ckTextCriterion, "%s and JiGuan like '%%%s%%'"},
          {"ZhiWu", "", ckTextCriterion, "%s and ZhiWu='%s'"},
          {"ZhenJian", "", ckTextCriterion, "%s and ZhenJian='%s'"},
          {"ZhenJianHao", "", ckTextCriterion, "%s and ZhenJianHao like '%%%s%%'"},
          {"DianHua", "", ckTextCriterion, "%s and DianHua like '%%%s%%'"},
      },
      "insert into yuangong( GongHao, XinMing, XinBei, XueLi, ShengRi, JiGuan, ZhiWu, ZhenJian,"
      " ZhenJianHao, DianHua, DiZhi, BeiZhu, Id)values(:GongHao,:XinMing,:XinBei,:XueLi,:ShengRi,:JiGuan,"
      ":ZhiWu,:ZhenJian,:ZhenJianHao,:DianHua,:DiZhi,:BeiZhu,:Id)",
      "update yuangong set GongHao=:GongHao,XinMing=:XinMing,XinBei=:XinBei,XueLi=:XueLi,ShengRi=:ShengRi,"
      "JiGuan=:JiGuan,ZhiWu=:ZhiWu,ZhenJian=:ZhenJian,ZhenJianHao=:ZhenJianHao,DianHua=:DianHua,"
      "DiZhi=:DiZhi,BeiZhu=:BeiZhu where Id=:Id",
  };
  // The insert lists thirteen names for twelve column entries, the extra one being Id.
  return desc;
}

// Reads one route by key straight from the database, independently of the rows in the list. It
// returns false unless exactly one row is found. In that case the text members have already been
// emptied, while Id and the three numbers keep what the caller passed in, so the result must be
// checked before Rec is used.
bool TXianLuSet::LoadById(int Id, RXianLu& Rec) {
  // Emptied before the query, so that texts of a previously loaded route cannot remain in a reused
  // record when nothing is found.
  Rec.Quyv = Rec.ShiFaDi = Rec.MuDiDi = Rec.MingCheng = Rec.JiaoTong = Rec.ShiShu = Rec.DenJi = Rec.LieXin =
      Rec.RiCheng = Rec.ShuoMing = String();
  // The Id is bound as a parameter and not written into the text. The order of the selected
  // columns is a contract with the assignments below, which read them by position.
  AppRecordSet->Open(
      "select Quyv, ShiFaDi, MuDiDi, MingCheng, JiaoTong, TianShu, ShiShu, DenJi, LieXin, ChengRenJia, ErTongJia, "
      "RiCheng, ShuoMing from xianlu where Id=:Id",
      {DBParam("Id", Id)});
  TDataSet* ds = AppRecordSet->DataSet();
  // Covers both no row and more than one, so the fields are read only when a single row is there.
  if (ds->RecordCount() != 1) return false;
  TFields& f = ds->Fields();
  // Id is not among the selected columns, so it is taken from the argument that the row was
  // matched on. It is set only after the row is known to exist.
  Rec.Id = Id;
  // Positions follow the select, not the struct or the descriptor: f[0] is Quyv and f[3] is
  // MingCheng. Inserting a column in the middle of the select shifts every index after it, so a
  // new one is best added at the end.
  Rec.Quyv = f[0]->AsString();
  Rec.ShiFaDi = f[1]->AsString();
  Rec.MuDiDi = f[2]->AsString();
  Rec.MingCheng = f[3]->AsString();
  Rec.JiaoTong = f[4]->AsString();
  // TianShu and the two prices are ckInteger columns and are read as integers; the rest of the
  // selected columns are texts.
  Rec.TianShu = f[5]->AsInteger();
  Rec.ShiShu = f[6]->AsString();
  Rec.DenJi = f[7]->AsString();
  Rec.LieXin = f[8]->AsString();
  Rec.ChengRenJia = f[9]->AsInteger();
  Rec.ErTongJia = f[10]->AsInteger();
  Rec.RiCheng = f[11]->AsString();
  // The last of thirteen columns, at index 12. By now all values are copied into Rec, so the
  // caller does not depend on what AppRecordSet opens next.
  Rec.ShuoMing = f[12]->AsString();
  return true;
}

// Writes the route without touching the list, which lets it be used where no list is open. Loaded
// is the record as it was before editing, and it may be null.
bool TXianLuSet::StoreRecord(RXianLu& Rec, const RXianLu* Loaded) {
  // The last argument is true for an Id of 0 or below. RXianLu records that have not been given a
  // key thus take a different path from those with a positive Id: 0 gives true, 12 gives false.
  return StoreIn(XianLuTable(), Rec, Loaded, Rec.Id <= 0);
}

// Stores a route and then shows it in the list. When the caller passes no earlier state, the
// list's own row stands in for it if it can be found; otherwise StoreRecord receives null, just as
// it would from a direct call.
bool TXianLuSet::SaveRecord(RXianLu& Rec, const RXianLu* Loaded) {
  // Declared outside the block below because Loaded may point to it, and it has to live until
  // StoreRecord has returned.
  RXianLu before;
  // The order of the tests matters: an explicit Loaded wins, a route without a positive Id has no
  // earlier row to look for, and Locate is reached only when the query is open. Locate also moves
  // the list to the found row, which is the row CachedRow then reads.
  if (!Loaded && Rec.Id > 0 && Query()->Active() &&
      Query()->Locate(IdField->FieldName(), Variant(Rec.Id), TLocateOptions())) {
    // Copied before the store, while the list still shows the values from before this save.
    before = CachedRow();
    Loaded = &before;
  }
  // On failure the list is left without the new values, so it does not show something the database
  // did not accept.
  if (!StoreRecord(Rec, Loaded)) return false;
  // Reached only after the store succeeded. Rec is passed to StoreRecord by non-const reference,
  // so anything that call changes in it is included in what is shown.
  ShowCommitted(Rec);
  return true;
}

// Creates each table from the same descriptor that the running program uses, so the columns of a
// new database follow the lists above. As with sign-ups, the index calls come after the table they
// belong to.
void CreateMasterTables(TDatabase& Db) {
  TXianLuSet::CreateSchema(Db, XianLuTable());
  // The eight indexed columns are all text criteria of the route search. Those compared with = can
  // be looked up through an index directly; ShiFaDi, MuDiDi and MingCheng are searched with a
  // leading percent sign, which rules out a direct seek.
  CreateIndexesIfMissing(Db, "xianlu", {"Quyv", "ShiFaDi", "MuDiDi", "JiaoTong", "ShiShu", "DenJi", "LieXin", "MingCheng"});
  TTuanDuiSet::CreateSchema(Db, TuanDuiTable());
  // These five columns are all compared with = in the tour group criteria. A column renamed in the
  // descriptor has to be renamed in this list too, since the names are plain strings that the
  // compiler does not check.
  CreateIndexesIfMissing(Db, "tuandui",
                         {"XianluQvyv", "TuanDuiDenJi", "ShiShuBiaoZhun", "DaoYouDenJi", "XianluMingCheng"});
  // The remaining five tables get no index call here, although they have searchable columns as
  // well.
  TDanWeiKeHuSet::CreateSchema(Db, DanWeiKeHuTable());
  TGeRenKeHuSet::CreateSchema(Db, GeRenKeHuTable());
  TLvXingSheSet::CreateSchema(Db, LvXingSheTable());
  TJiaMengSet::CreateSchema(Db, JiaMengTable());
  TYuangongSet::CreateSchema(Db, YuangongTable());
}
