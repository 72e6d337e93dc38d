/*
 * Describes the front desk's three tables, inquiries, sign-ups and complaints, and creates them
 * with their indexes. The descriptors feed the criteria classes and record sets declared in the
 * header. Sign-ups differ from the rest: their record sets read baoming joined to tuandui under
 * the alias t, so that descriptor mixes stored columns with columns taken from the tour group. Its
 * criteria depend on the alias used in the header's queries, and the two have to be changed
 * together.
 */
#include "app/data/FrontDeskTables.h"

// The criteria classes, found by name, with their criteria published.
TRAVEL_IMPLEMENT_WHERE(TYouKeZiXunWhere, YouKeZiXunTable)
TRAVEL_IMPLEMENT_WHERE(TBaomingWhere, BaomingTable)
TRAVEL_IMPLEMENT_WHERE(TTouSuWhere, TouSuTable)

const TTableDesc<RYouKeZiXun>& YouKeZiXunTable() {
  using R = RYouKeZiXun;
  // RiQi1 and RiQi2 are two criteria on one column, the inclusive lower and upper ends of a date
  // range; either can be used alone. The Keyword template has three value slots after the leading
  // one, so the same text has to be supplied three times. Its parentheses matter: without them,
  // the or branches would escape the conditions joined by and before them.
  static const TTableDesc<RYouKeZiXun> desc{
      "youkezixun",
      {
          {"RiQi", ckDateTime, 0, "日期", &R::RiQi},
          {"ChenHu", ckText, 50, "称呼", &R::ChenHu},
          {"LianXi", ckText, 50, "联系方式", &R::LianXi},
          {"ZiXun", ckMemo, 0, "咨询内容", &R::ZiXun},
          {"YiXiang", ckMemo, 0, "旅游意向", &R::YiXiang},
          {"BeiZhu", ckText, 250, "备注", &R::BeiZhu},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"RiQi1", "", ckDateCriterion, "%s and RiQi >= %s"},
          {"RiQi2", "", ckDateCriterion, "%s and RiQi <= %s"},
          {"ChenHu", "", ckTextCriterion, "%s and ChenHu like '%%%s%%'"},
          {"LianXi", "", ckTextCriterion, "%s and LianXi like '%%%s%%'"},
          {"Keyword", "", ckTextCriterion, "%s and (ZiXun like '%%%s%%' or YiXiang like '%%%s%%' or BeiZhu like '%%%s%%')"},
      },
      "insert into youkezixun( RiQi, ChenHu, LianXi, ZiXun, YiXiang, BeiZhu, Id)values(:RiQi,:ChenHu,"
      ":LianXi,:ZiXun,:YiXiang,:BeiZhu,:Id)",
      "update youkezixun set RiQi=:RiQi,ChenHu=:ChenHu,LianXi=:LianXi,ZiXun=:ZiXun,YiXiang=:YiXiang,"
      "BeiZhu=:BeiZhu where Id=:Id",
  };
  return desc;
}

// TuanduiHao, TuanduiXianlu and TuanduiChufa are filled from aliases in the joined select. Their
// entries have false as the first flag, and both statements leave exactly these three out, because
// they belong to the tour group and are not stored with the sign-up.
const TTableDesc<RBaoming>& BaomingTable() {
  using R = RBaoming;
  // Id and YewuYuan are qualified with baoming because tuandui has columns of those names too, and
  // an unqualified one would be ambiguous in the join. The group number and route are filtered
  // through t, since a select alias cannot be used in a where clause. Such a filter also hides
  // sign-ups without a group, whose t columns are null. ChushengYue 5 with ChushengRi 12 finds
  // birthdays on 12 May of any year.
  static const TTableDesc<RBaoming> desc{
      "baoming",
      {
          {"TuanduiId", ckInteger, 0, "TuanduiId", &R::TuanduiId, true, false},
          {"TuanduiHao", ckText, 50, "团队编号", &R::TuanduiHao, false},
          {"TuanduiXianlu", ckText, 50, "线路名称", &R::TuanduiXianlu, false},
          {"TuanduiChufa", ckDateTime, 0, "发团时间", &R::TuanduiChufa, false},
          {"BaomingRiqi", ckDateTime, 0, "报名日期", &R::BaomingRiqi},
          {"YoukeXinming", ckText, 50, "游客姓名", &R::YoukeXinming},
          {"LianxiFangsi", ckText, 50, "联系方式", &R::LianxiFangsi},
          {"YoukeXinbei", ckText, 50, "游客性别", &R::YoukeXinbei},
          {"ZhenJian", ckText, 50, "证件类型", &R::ZhenJian},
          {"ZhenjianHao", ckText, 50, "证件号码", &R::ZhenjianHao},
          {"YoukeLiexin", ckText, 50, "游客类型", &R::YoukeLiexin},
          {"ChushengRiqi", ckDateTime, 0, "出生日期", &R::ChushengRiqi},
          {"GongzuoDanwei", ckText, 50, "工作单位", &R::GongzuoDanwei},
          {"ZhuZhi", ckText, 50, "住址", &R::ZhuZhi},
          {"YewuYuan", ckText, 50, "业务员", &R::YewuYuan},
          {"YoukeLaiyuan", ckText, 50, "游客来源", &R::YoukeLaiyuan},
          {"YingJiaoKuan", ckMoney, 0, "应交款", &R::YingJiaoKuan},
          {"YifuKuan", ckMoney, 0, "应付款", &R::YifuKuan},
          {"BeiZhu", ckText, 250, "备注", &R::BeiZhu},
      },
      {
          {"Id", "", ckIntCriterion, "%s and baoming.Id=%d"},
          {"TuanduiId", "", ckIntCriterion, "%s and TuanduiId=%d"},
          {"TuanduiHao", "", ckTextCriterion, "%s and t.TuanDuiBianHao like '%%%s%%'"},
          {"TuanduiXianlu", "", ckTextCriterion, "%s and t.XianLuMingCheng like '%%%s%%'"},
          {"BaomingRiqi1", "", ckDateCriterion, "%s and BaomingRiqi >= %s"},
          {"BaomingRiqi2", "", ckDateCriterion, "%s and BaomingRiqi <= %s"},
          {"YoukeXinming", "", ckTextCriterion, "%s and YoukeXinming like '%%%s%%'"},
          {"YoukeXinbei", "", ckTextCriterion, "%s and YoukeXinbei = '%s'"},
          {"ZhejianHao", "", ckTextCriterion, "%s and ZhenjianHao like '%%%s%%'", "ZhenjianHaoFld"},
          {"YoukeLiexin", "", ckTextCriterion, "%s and YoukeLiexin = '%s'"},
          {"ChushengYue", "", ckIntCriterion, "%s and Month(ChushengRiqi)=%d"},
          {"ChushengRi", "", ckIntCriterion, "%s and Day(ChushengRiqi)=%d"},
          {"YewuYuan", "", ckTextCriterion, "%s and baoming.YewuYuan='%s'"},
          {"YoukeLaiyuan", "", ckTextCriterion, "%s and YoukeLaiyuan='%s'"},
      },
      "insert into baoming( TuanduiId, BaomingRiqi, YoukeXinming, LianxiFangsi, YoukeXinbei, ZhenJian,"
      " ZhenjianHao, YoukeLiexin, ChushengRiqi, GongzuoDanwei, ZhuZhi, YewuYuan, YoukeLaiyuan,"
      " YingjiaoKuan, YifuKuan, BeiZhu, Id)values(:TuanduiId,:BaomingRiqi,:YoukeXinming,:LianxiFangsi,"
      ":YoukeXinbei,:ZhenJian,:ZhenjianHao,:YoukeLiexin,:ChushengRiqi,:GongzuoDanwei,:ZhuZhi,:YewuYuan,"
      ":YoukeLaiyuan,:YingjiaoKuan,:YifuKuan,:BeiZhu,:Id)",
      "update baoming set TuanduiId=:TuanduiId,BaomingRiqi=:BaomingRiqi,YoukeXinming=:YoukeXinming,"
      "LianxiFangsi=:LianxiFangsi,YoukeXinbei=:YoukeXinbei,ZhenJian=:ZhenJian,ZhenjianHao=:ZhenjianHao,"
      "YoukeLiexin=:YoukeLiexin,ChushengRiqi=:ChushengRiqi,GongzuoDanwei=:GongzuoDanwei,ZhuZhi=:ZhuZhi,"
      "YewuYuan=:YewuYuan,YoukeLaiyuan=:YoukeLaiyuan,YingjiaoKuan=:YingjiaoKuan,YifuKuan=:YifuKuan,"
      "BeiZhu=:BeiZhu where Id=:Id",
  };
  // The criteria in this descriptor suit only a select that names the table baoming and joins the
  // group as t, as QueryStatement in TBaomingSet does.
  return desc;
}

const TTableDesc<RTouSu>& TouSuTable() {
  using R = RTouSu;
  // The complaint names its route as plain text in XianLu; no Id links it to a route or a tour
  // group. LeiRong is a memo column but is searched with like in the same way as the short texts.
  static const TTableDesc<RTouSu> desc{
      "tousu",
      {
          {"XinMing", ckText, 50, "姓名", &R::XinMing},
          {"RiQi", ckDateTime, 0, "投诉日期", &R::RiQi},
          {"XianLu", ckText, 50, "线路", &R::XianLu},
          {"LeiRong", ckMemo, 0, "内容", &R::LeiRong},
          {"BeiZhu", ckText, 250, "备注", &R::BeiZhu},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"XinMing", "", ckTextCriterion, "%s and XinMing like '%%%s%%'"},
          {"RiQi1", "", ckDateCriterion, "%s and RiQi>=%s"},
          {"RiQi2", "", ckDateCriterion, "%s and RiQi<=%s"},
          {"XianLu", "", ckTextCriterion, "%s and XianLu like '%%%s%%'"},
          {"LeiRong", "", ckTextCriterion, "%s and LeiRong like '%%%s%%'"},
      },
      "insert into tousu( XinMing, RiQi, XianLu, LeiRong, BeiZhu, Id)values(:XinMing,:RiQi,:XianLu,"
      ":LeiRong,:BeiZhu,:Id)",
      "update tousu set XinMing=:XinMing, RiQi=:RiQi, XianLu=:XianLu, LeiRong=:LeiRong,"
      " BeiZhu=:BeiZhu where Id=:Id",
  };
  return desc;
}

// For sign-ups and complaints, the schema call comes before the index call, because an index can
// only be created on a table that exists.
void CreateFrontDeskTables(TDatabase& Db) {
  TYouKeZiXunSet::CreateSchema(Db, YouKeZiXunTable());
  TBaomingSet::CreateSchema(Db, BaomingTable());
  // TuanduiId is the column the sign-up queries join on, and it is also a criterion, so both the
  // join and the listing of one group's sign-ups can use this index.
  CreateIndexesIfMissing(Db, "baoming", {"TuanduiId"});
  TTouSuSet::CreateSchema(Db, TouSuTable());
  // XianLu is searched with a leading percent sign, as in '%abc%', so the index cannot be used to
  // seek straight to a match for that criterion.
  CreateIndexesIfMissing(Db, "tousu", {"XianLu"});
}
