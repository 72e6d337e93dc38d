/*
 * Describes twelve tables, the timetables and the supplier directories, as data: an accessor for
 * each returns one static descriptor with the table name, columns, search criteria and the insert
 * and update statements. The criteria classes and record sets in the header are constructed from
 * these descriptors, so the first use of either builds the descriptor it needs. Column entries tie
 * a database column to a record member through a member pointer, and the statements bind
 * parameters named after the columns. Six directories share two layouts, which helper functions
 * build by putting the table name into the SQL. CreateDirectoryTables hands the same descriptors
 * to schema creation.
 */
#include "app/data/DirectoryTables.h"

#include "platform/rtl/Format.h"

// The criteria classes, found by name, with their criteria published.
TRAVEL_IMPLEMENT_WHERE(THuoCheWhere, HuoCheTable)
TRAVEL_IMPLEMENT_WHERE(TQiCheWhere, QiCheTable)
TRAVEL_IMPLEMENT_WHERE(TLunChuanWhere, LunChuanTable)
TRAVEL_IMPLEMENT_WHERE(TFeiJiWhere, FeiJiTable)
TRAVEL_IMPLEMENT_WHERE(TJingDianWhere, JingDianTable)
TRAVEL_IMPLEMENT_WHERE(TJiuDianWhere, JiuDianTable)
TRAVEL_IMPLEMENT_WHERE(TCanYinWhere, CanYinTable)
TRAVEL_IMPLEMENT_WHERE(TGuoWuWhere, GuoWuTable)
TRAVEL_IMPLEMENT_WHERE(TDingPiaoWhere, DingPiaoTable)
TRAVEL_IMPLEMENT_WHERE(TQianZhengWhere, QianZhengTable)
TRAVEL_IMPLEMENT_WHERE(TDaoYouWhere, DaoYouTable)
TRAVEL_IMPLEMENT_WHERE(TCheDuiWhere, CheDuiTable)

const TTableDesc<RHuoChe>& HuoCheTable() {
  using R = RHuoChe;
  // Each criterion template extends a condition: the first %s takes the condition so far, the next
  // slot takes the value, and %% gives one literal percent sign. Starting from an empty condition,
  // CheChi with K5 gives " and CheChi like '%K5%'", which matches K5 anywhere in the column.
  // Adding Id 7 then appends " and Id=7". Because the pieces begin with "and", the statement that
  // receives them must already have a where clause with something in it.
  static const TTableDesc<RHuoChe> desc{
      "huoche",
      {
          {"CheChi", ckText, 50, "车次", &R::CheChi},
          {"ShiFaZhan", ckText, 50, "始发站", &R::ShiFaZhan},
          {"DiDaZhan", ckText, 50, "抵达站", &R::DiDaZhan},
          {"JuLi", ckText, 50, "距离", &R::JuLi},
          {"GuoYeShu", ckInteger, 0, "过夜数", &R::GuoYeShu},
          {"ShiFaShiJian", ckTime, 0, "始发时间", &R::ShiFaShiJian},
          {"DiDaShiJian", ckTime, 0, "抵达时间", &R::DiDaShiJian},
          {"KongTiao", ckText, 50, "空调", &R::KongTiao},
          {"ShuoMing", ckText, 250, "说明", &R::ShuoMing},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"CheChi", "车次", ckTextCriterion, "%s and CheChi like '%%%s%%'"},
          {"ShiFaZhan", "始发站", ckTextCriterion, "%s and ShiFaZhan like '%%%s%%'"},
          {"DiDaZhan", "抵达站", ckTextCriterion, "%s and DiDaZhan like '%%%s%%'"},
      },
      "insert into huoche( CheChi, ShiFaZhan, DiDaZhan, JuLi, GuoYeShu, ShiFaShiJian, DiDaShiJian,"
      " KongTiao, ShuoMing, Id)values(:CheChi,:ShiFaZhan,:DiDaZhan,:JuLi,:GuoYeShu,:ShiFaShiJian,"
      ":DiDaShiJian,:KongTiao,:ShuoMing,:Id)",
      "update huoche set CheChi=:CheChi, ShiFaZhan=:ShiFaZhan, DiDaZhan=:DiDaZhan, JuLi=:JuLi,"
      " GuoYeShu=:GuoYeShu, ShiFaShiJian=:ShiFaShiJian, DiDaShiJian=:DiDaShiJian, KongTiao=:KongTiao,"
      " ShuoMing=:ShuoMing where Id=:Id",
  };
  // The static is built on the first call and lives until the program ends, so callers may keep
  // the reference. Being local to the function, it is also ready for code that runs while other
  // source files are still initialising their globals, when a namespace-scope object might not be
  // constructed yet.
  return desc;
}

// Coaches have no service number column, unlike trains, ships and flights, so a search can use
// only the two ends of the route and the Id.
const TTableDesc<RQiChe>& QiCheTable() {
  using R = RQiChe;
  // Id is absent from the column entries, yet both statements bind :Id. The insert therefore
  // writes the key explicitly, and a value for it has to exist before the statement runs; it is
  // not left to the database to assign.
  static const TTableDesc<RQiChe> desc{
      "qiche",
      {
          {"ShiFaZhan", ckText, 50, "始发站", &R::ShiFaZhan},
          {"DiDaZhan", ckText, 50, "抵达站", &R::DiDaZhan},
          {"JuLi", ckText, 50, "距离", &R::JuLi},
          {"ShiFaShiJian", ckTime, 0, "始发时间", &R::ShiFaShiJian},
          {"DiDaShiJian", ckTime, 0, "抵达时间", &R::DiDaShiJian},
          {"KongTiao", ckText, 50, "空调", &R::KongTiao},
          {"ShuoMing", ckText, 250, "说明", &R::ShuoMing},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"ShiFaZhan", "始发站", ckTextCriterion, "%s and ShiFaZhan like '%%%s%%'"},
          {"DiDaZhan", "抵达站", ckTextCriterion, "%s and DiDaZhan like '%%%s%%'"},
      },
      "insert into qiche( ShiFaZhan, DiDaZhan, JuLi, ShiFaShiJian, DiDaShiJian, KongTiao, ShuoMing,"
      " Id)values(:ShiFaZhan,:DiDaZhan,:JuLi,:ShiFaShiJian,:DiDaShiJian,:KongTiao,:ShuoMing,:Id)",
      "update qiche set ShiFaZhan=:ShiFaZhan,DiDaZhan=:DiDaZhan,JuLi=:JuLi,ShiFaShiJian=:ShiFaShiJian,"
      "DiDaShiJian=:DiDaShiJian,KongTiao=:KongTiao,ShuoMing=:ShuoMing where Id=:Id",
  };
  return desc;
}

// Column captions and criterion captions are independent texts. ChuanChi is headed 船次名称 as a
// column but 船次 as a criterion, so a change of wording may have to be made in both lists.
const TTableDesc<RLunChuan>& LunChuanTable() {
  using R = RLunChuan;
  // The origin criterion is registered as ShiFazhan, with a small z, while its SQL filters the
  // column ShiFaZhan. Its entry also carries a fifth value, ShiFaZhanFld, which the other criteria
  // of this table leave out. Treat the registered name and that value as a pair when editing the
  // entry.
  static const TTableDesc<RLunChuan> desc{
      "lunchuan",
      {
          {"ChuanChi", ckText, 50, "船次名称", &R::ChuanChi},
          {"ShiFaZhan", ckText, 50, "始发站", &R::ShiFaZhan},
          {"DiDaZhan", ckText, 50, "抵达站", &R::DiDaZhan},
          {"ShiFaShiJian", ckTime, 0, "始发时间", &R::ShiFaShiJian},
          {"DiDaShiJian", ckTime, 0, "抵达时间", &R::DiDaShiJian},
          {"DenJi", ckText, 50, "船舱等级", &R::DenJi},
          {"ShuoMing", ckText, 250, "说明", &R::ShuoMing},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"ChuanChi", "船次", ckTextCriterion, "%s and ChuanChi like '%%%s%%'"},
          {"ShiFazhan", "始发站", ckTextCriterion, "%s and ShiFaZhan like '%%%s%%'", "ShiFaZhanFld"},
          {"DiDaZhan", "抵达站", ckTextCriterion, "%s and DiDaZhan like '%%%s%%'"},
      },
      "insert into lunchuan( ChuanChi, ShiFaZhan, DiDaZhan, ShiFaShiJian, DiDaShiJian, Denji, ShuoMing,"
      " Id)values(:ChuanChi,:ShiFaZhan,:DiDaZhan,:ShiFaShiJian,:DiDaShiJian,:Denji,:ShuoMing,:Id)",
      "update lunchuan set ChuanChi=:ChuanChi,ShiFaZhan=:ShiFaZhan,DiDaZhan=:DiDaZhan,"
      "ShiFaShiJian=:ShiFaShiJian,DiDaShiJian=:DiDaShiJian,Denji=:Denji,ShuoMing=:ShuoMing where Id=:Id",
  };
  return desc;
}

// Flights can be searched by flight number and by the two ends of the route. The aircraft type,
// airline and 班期 columns are stored but have no criterion, so filtering by them needs a new entry
// in the criteria list.
const TTableDesc<RFeiJi>& FeiJiTable() {
  using R = RFeiJi;
  // The &R:: pointers select members by name, so this list may be ordered differently from the
  // struct. What must agree is the kind: ckText entries point at String members and ckTime entries
  // at Variant members.
  static const TTableDesc<RFeiJi> desc{
      "feiji",
      {
          {"HangBanHao", ckText, 50, "航班号", &R::HangBanHao},
          {"ShiFaZhan", ckText, 50, "始发站", &R::ShiFaZhan},
          {"DiDaZhan", ckText, 50, "抵达站", &R::DiDaZhan},
          {"ShiFaShiJian", ckTime, 0, "始发时间", &R::ShiFaShiJian},
          {"DiDaShiJian", ckTime, 0, "抵达时间", &R::DiDaShiJian},
          {"JiXing", ckText, 50, "机型", &R::JiXing},
          {"HangKongGongSi", ckText, 50, "航空公司", &R::HangKongGongSi},
          {"BanQi", ckText, 50, "班期", &R::BanQi},
          {"ShuoMing", ckText, 250, "说明", &R::ShuoMing},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"HangBanHao", "", ckTextCriterion, "%s and HangBanHao like '%%%s%%'"},
          {"ShiFaZhan", "", ckTextCriterion, "%s and ShiFaZhan like '%%%s%%'"},
          {"DiDaZhan", "", ckTextCriterion, "%s and DiDaZhan like '%%%s%%'"},
      },
      "insert into feiji( HangBanHao, ShiFaZhan, DiDaZhan, ShiFaShiJian, DiDaShiJian, JiXing,"
      " HangKongGongSi, BanQi, ShuoMing, Id)values(:HangBanHao,:ShiFaZhan,:DiDaZhan,:ShiFaShiJian,"
      ":DiDaShiJian,:JiXing,:HangKongGongSi,:BanQi,:ShuoMing,:Id)",
      "update feiji set HangBanHao=:HangBanHao,ShiFaZhan=:ShiFaZhan,DiDaZhan=:DiDaZhan,"
      "ShiFaShiJian=:ShiFaShiJian,DiDaShiJian=:DiDaShiJian,JiXing=:JiXing,HangKongGongSi=:HangKongGongSi,"
      "BanQi=:BanQi,ShuoMing=:ShuoMing where Id=:Id",
  };
  return desc;
}

// The update sets every column listed here, not just changed ones. Running it for a partly filled
// record would overwrite the stored values of the members that were not filled.
const TTableDesc<RJingDian>& JingDianTable() {
  using R = RJingDian;
  // A new column needs a struct member, a column entry, a name and a parameter in the insert, and
  // an assignment in the update. The counts are a quick check: five column entries here, and six
  // names and six parameters in the insert, because Id is added at the end.
  static const TTableDesc<RJingDian> desc{
      "jingdian",
      {
          {"JingDianMingChen", ckText, 50, "景点名称", &R::JingDianMingChen},
          {"ChengShi", ckText, 50, "城市", &R::ChengShi},
          {"LianXiRen", ckText, 50, "联系人", &R::LianXiRen},
          {"LianXiDianHua", ckText, 50, "联系电话", &R::LianXiDianHua},
          {"ShuoMing", ckText, 250, "说明", &R::ShuoMing},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"JingDianMingChen", "", ckTextCriterion, "%s and JingDianMingChen like '%%%s%%'"},
          {"ChengShi", "", ckTextCriterion, "%s and ChengShi like '%%%s%%'"},
      },
      "insert into jingdian( JingDianMingChen, ChengShi, LianXiRen, LianXiDianHua, ShuoMing,"
      " Id)values(:JingDianMingChen,:ChengShi,:LianXiRen,:LianXiDianHua,:ShuoMing,:Id)",
      "update jingdian set JingDianMingChen=:JingDianMingChen,ChengShi=:ChengShi,LianXiRen=:LianXiRen,"
      "LianXiDianHua=:LianXiDianHua,ShuoMing=:ShuoMing where Id=:Id",
  };
  return desc;
}

// DenJi is a free text column headed 星级 here, while the ship table uses the same column name for
// the cabin class. Neither table offers it as a criterion.
const TTableDesc<RJiuDian>& JiuDianTable() {
  using R = RJiuDian;
  // Only the hotel name and the city can be searched besides the Id. Both use like with a percent
  // sign on each side, so part of a name is enough to find a hotel.
  static const TTableDesc<RJiuDian> desc{
      "jiudian",
      {
          {"JiuDianMingChen", ckText, 50, "酒店名称", &R::JiuDianMingChen},
          {"ChengShi", ckText, 50, "城市", &R::ChengShi},
          {"LianXiRen", ckText, 50, "联系人", &R::LianXiRen},
          {"LianXiDianHua", ckText, 50, "联系电话", &R::LianXiDianHua},
          {"DenJi", ckText, 50, "星级", &R::DenJi},
          {"DiZhi", ckText, 50, "地址", &R::DiZhi},
          {"ShuoMing", ckText, 250, "说明", &R::ShuoMing},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"JiuDianMingChen", "", ckTextCriterion, "%s and JiuDianMingChen like '%%%s%%'"},
          {"ChengShi", "", ckTextCriterion, "%s and ChengShi like '%%%s%%'"},
      },
      "insert into jiudian( JiuDianMingChen, ChengShi, LianXiRen, LianXiDianHua, DenJi, DiZhi, ShuoMing,"
      " Id)values(:JiuDianMingChen,:ChengShi,:LianXiRen,:LianXiDianHua,:DenJi,:DiZhi,:ShuoMing,:Id)",
      "update jiudian set JiuDianMingChen=:JiuDianMingChen,ChengShi=:ChengShi,LianXiRen=:LianXiRen,"
      "LianXiDianHua=:LianXiDianHua,DenJi=:DenJi,DiZhi=:DiZhi,ShuoMing=:ShuoMing where Id=:Id",
  };
  return desc;
}

namespace {

// Builds the layout shared by restaurants and shopping places, which differ only in table name.
// The descriptor is returned by value, and the calling accessor keeps it in its own static.
TTableDesc<RPlaceDirectory> PlaceDirectory(const char* Table) {
  using R = RPlaceDirectory;
  // Format fills the single %s of each statement with Table, so "canyin" gives "insert into
  // canyin( MingChen,...". A table name cannot be a bound parameter in SQL, which is why it is
  // placed in the text; pass fixed identifiers only. The colon parameters contain no percent sign
  // and come through unchanged. The criterion templates are not passed through Format here, so
  // their slots stay open for the search values.
  return TTableDesc<R>{
      Table,
      {
          {"MingChen", ckText, 50, "场所名称", &R::MingChen},
          {"ChengShi", ckText, 50, "城市", &R::ChengShi},
          {"DiZhi", ckText, 50, "地址", &R::DiZhi},
          {"LianXiRen", ckText, 50, "联系人", &R::LianXiRen},
          {"DianHua", ckText, 50, "联系电话", &R::DianHua},
          {"ShuoMing", ckText, 250, "说明", &R::ShuoMing},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"MingChen", "场所名称", ckTextCriterion, "%s and MingChen like '%%%s%%'"},
          {"ChengShi", "城市", ckTextCriterion, "%s and ChengShi like '%%%s%%'"},
      },
      Format("insert into %s( MingChen, ChengShi, DiZhi, LianXiRen, DianHua, ShuoMing, Id)values(:MingChen,"
             ":ChengShi,:DiZhi,:LianXiRen,:DianHua,:ShuoMing,:Id)",
             {Table}),
      Format("update %s set MingChen=:MingChen,ChengShi=:ChengShi,DiZhi=:DiZhi,LianXiRen=:LianXiRen,"
             "DianHua=:DianHua,ShuoMing=:ShuoMing where Id=:Id",
             {Table}),
  };
}

// The ticket offices call their name column "场所名称" (its criterion too), the visa
// agencies "单位名称"; the other directories "名称".
TTableDesc<RContactDirectory> ContactDirectory(const char* Table, const char* NameCaption = "名称",
                                               const char* SearchCaption = "名称") {
  using R = RContactDirectory;
  // NameCaption heads the MingChen column and SearchCaption labels its criterion, so a caller can
  // change one without the other. Neither affects the SQL, which refers to MingChen in all four
  // directories. The two added columns compared with the place layout, Email and ChuanZhen, appear
  // in both statements.
  return TTableDesc<R>{
      Table,
      {
          {"MingChen", ckText, 50, NameCaption, &R::MingChen},
          {"ChengShi", ckText, 50, "城市", &R::ChengShi},
          {"DiZhi", ckText, 50, "地址", &R::DiZhi},
          {"LianXiRen", ckText, 50, "联系人", &R::LianXiRen},
          {"DianHua", ckText, 50, "联系电话", &R::DianHua},
          {"Email", ckText, 50, "电子邮件", &R::Email},
          {"ChuanZhen", ckText, 50, "传真", &R::ChuanZhen},
          {"ShuoMing", ckText, 250, "说明", &R::ShuoMing},
      },
      {
          {"Id", "Id", ckIntCriterion, "%s and Id=%d"},
          {"MingChen", SearchCaption, ckTextCriterion, "%s and MingChen like '%%%s%%'"},
          {"ChengShi", "城市", ckTextCriterion, "%s and ChengShi like '%%%s%%'"},
      },
      Format("insert into %s( MingChen, ChengShi, DiZhi, LianXiRen, DianHua, Email, ChuanZhen, ShuoMing,"
             " Id)values(:MingChen,:ChengShi,:DiZhi,:LianXiRen,:DianHua,:Email,:ChuanZhen,:ShuoMing,:Id)",
             {Table}),
      Format("update %s set MingChen=:MingChen,ChengShi=:ChengShi,DiZhi=:DiZhi,LianXiRen=:LianXiRen,"
             "DianHua=:DianHua,Email=:Email,ChuanZhen=:ChuanZhen,ShuoMing=:ShuoMing where Id=:Id",
             {Table}),
  };
}

}  // namespace

// RCanYin is an alias of RPlaceDirectory, so the helper's return type already matches this one and
// no conversion takes place.
const TTableDesc<RCanYin>& CanYinTable() {
  // The helper runs once, when the static is initialised, so the SQL text is formatted on the
  // first call and reused afterwards.
  static const auto desc = PlaceDirectory("canyin");
  return desc;
}

const TTableDesc<RGuoWu>& GuoWuTable() {
  // This is a separate object from the restaurants' descriptor although both have the same type.
  // The compiler cannot tell the two apart, so the table name passed here is what keeps shopping
  // places out of the restaurant table.
  static const auto desc = PlaceDirectory("guowu");
  return desc;
}

const TTableDesc<RDingPiao>& DingPiaoTable() {
  // Both captions are passed because the defaults are set separately: giving only the first would
  // leave the criterion labelled 名称.
  static const auto desc = ContactDirectory("dingpiao", "场所名称", "场所名称");
  return desc;
}

const TTableDesc<RQianZheng>& QianZhengTable() {
  // Only the column caption is replaced. The list column is headed 单位名称, while the criterion keeps
  // the default 名称.
  static const auto desc = ContactDirectory("qianzheng", "单位名称");
  return desc;
}

const TTableDesc<RDaoYou>& DaoYouTable() {
  // Both defaults apply, so the guide companies show 名称 for the column and for the criterion.
  static const auto desc = ContactDirectory("daoyou");
  return desc;
}

const TTableDesc<RCheDui>& CheDuiTable() {
  // As with the guide companies, nothing but the table name is supplied; it ends up in the
  // descriptor and in both formatted statements.
  static const auto desc = ContactDirectory("chedui");
  return desc;
}

// CreateSchema is called on the classes, so no record set is constructed here. No descriptor in
// this group refers to another table. A new directory needs its own line here, or an empty
// database would not get its table from this function.
void CreateDirectoryTables(TDatabase& Db) {
  THuoCheSet::CreateSchema(Db, HuoCheTable());
  TQiCheSet::CreateSchema(Db, QiCheTable());
  TLunChuanSet::CreateSchema(Db, LunChuanTable());
  TFeiJiSet::CreateSchema(Db, FeiJiTable());
  TJingDianSet::CreateSchema(Db, JingDianTable());
  TJiuDianSet::CreateSchema(Db, JiuDianTable());
  // From here on, the set class and descriptor must be paired with care. TCanYinSet and TGuoWuSet
  // use the same record type, so passing the other one's descriptor would still compile.
  TCanYinSet::CreateSchema(Db, CanYinTable());
  TGuoWuSet::CreateSchema(Db, GuoWuTable());
  // The same caution holds for these four, which share RContactDirectory.
  TDingPiaoSet::CreateSchema(Db, DingPiaoTable());
  TQianZhengSet::CreateSchema(Db, QianZhengTable());
  TDaoYouSet::CreateSchema(Db, DaoYouTable());
  TCheDuiSet::CreateSchema(Db, CheDuiTable());
}
