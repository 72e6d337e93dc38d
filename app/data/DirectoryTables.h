// The timetables (trains, coaches, ships, flights) and supplier directories (scenic spots,
// hotels, restaurants, shopping places, ticket offices, visa agencies, guide companies,
// coach fleets). Their list windows edit the current row in a panel, so these tables are
// queried, saved and deleted only through the table pattern's basic operations.
#pragma once

#include "app/data/TableSet.h"

// Record members are filled and saved through the member pointers in the HuoCheTable descriptor. A
// member added here without a column entry there is not part of the table description.
struct RHuoChe {
  int Id = 0;
  String CheChi;
  String ShiFaZhan;
  String DiDaZhan;
  // Kept as text, like its ckText column, so distances sort and compare as strings: "90" comes
  // after "1000".
  String JuLi;
  // The column is headed 过夜数, the number of nights on the way. Only the train record has it; the
  // other timetables give just the two times.
  int GuoYeShu = 0;
  // A Variant can hold no value at all, so a time that is not known can be told apart from
  // midnight. The same choice is made for the times of the other timetables.
  Variant ShiFaShiJian;
  Variant DiDaShiJian;
  String KongTiao;
  String ShuoMing;
};

// Declared ahead of the two classes because their inline constructors call it.
const TTableDesc<RHuoChe>& HuoCheTable();

class THuoCheWhere : public TTableWhere {
  // The macro is given TCustomWhere as the parent, although the C++ base class is TTableWhere. The
  // other criteria classes here follow the same pattern.
  TRAVEL_CLASS(THuoCheWhere, TCustomWhere)
public:
  // The criteria come from the descriptor, so a search field is added or removed in the source
  // file and this class stays as it is.
  THuoCheWhere() : TTableWhere(HuoCheTable().Criteria) {}
};

class THuoCheSet : public TTableSet<RHuoChe> {
public:
  // The base receives the whole descriptor, not just the criteria, and so gets the columns and
  // statements too.
  THuoCheSet() : TTableSet<RHuoChe>(HuoCheTable()) {}
};

// Has the members of the train record except CheChi and GuoYeShu.
struct RQiChe {
  int Id = 0;
  String ShiFaZhan;
  String DiDaZhan;
  String JuLi;
  Variant ShiFaShiJian;
  Variant DiDaShiJian;
  String KongTiao;
  String ShuoMing;
};

const TTableDesc<RQiChe>& QiCheTable();

class TQiCheWhere : public TTableWhere {
  TRAVEL_CLASS(TQiCheWhere, TCustomWhere)
public:
  TQiCheWhere() : TTableWhere(QiCheTable().Criteria) {}
};

class TQiCheSet : public TTableSet<RQiChe> {
public:
  TQiCheSet() : TTableSet<RQiChe>(QiCheTable()) {}
};

struct RLunChuan {
  int Id = 0;
  String ChuanChi;
  String ShiFaZhan;
  String DiDaZhan;
  Variant ShiFaShiJian;
  Variant DiDaShiJian;
  // The cabin class, as its column caption 船舱等级 says; RJiuDian uses the same name for a star
  // rating.
  String DenJi;
  String ShuoMing;
};

const TTableDesc<RLunChuan>& LunChuanTable();

class TLunChuanWhere : public TTableWhere {
  TRAVEL_CLASS(TLunChuanWhere, TCustomWhere)
public:
  TLunChuanWhere() : TTableWhere(LunChuanTable().Criteria) {}
};

class TLunChuanSet : public TTableSet<RLunChuan> {
public:
  TLunChuanSet() : TTableSet<RLunChuan>(LunChuanTable()) {}
};

struct RFeiJi {
  int Id = 0;
  String HangBanHao;
  String ShiFaZhan;
  String DiDaZhan;
  Variant ShiFaShiJian;
  Variant DiDaShiJian;
  String JiXing;
  String HangKongGongSi;
  // Free text under the caption 班期, the days or dates of service, so it cannot be compared as a
  // date.
  String BanQi;
  String ShuoMing;
};

const TTableDesc<RFeiJi>& FeiJiTable();

class TFeiJiWhere : public TTableWhere {
  TRAVEL_CLASS(TFeiJiWhere, TCustomWhere)
public:
  TFeiJiWhere() : TTableWhere(FeiJiTable().Criteria) {}
};

class TFeiJiSet : public TTableSet<RFeiJi> {
public:
  TFeiJiSet() : TTableSet<RFeiJi>(FeiJiTable()) {}
};

struct RJingDian {
  int Id = 0;
  String JingDianMingChen;
  String ChengShi;
  String LianXiRen;
  // Scenic spots and hotels call the phone member LianXiDianHua, while the shared directory
  // records below call it DianHua. Code written for one does not carry over by name.
  String LianXiDianHua;
  String ShuoMing;
};

const TTableDesc<RJingDian>& JingDianTable();

class TJingDianWhere : public TTableWhere {
  TRAVEL_CLASS(TJingDianWhere, TCustomWhere)
public:
  TJingDianWhere() : TTableWhere(JingDianTable().Criteria) {}
};

class TJingDianSet : public TTableSet<RJingDian> {
public:
  TJingDianSet() : TTableSet<RJingDian>(JingDianTable()) {}
};

struct RJiuDian {
  int Id = 0;
  String JiuDianMingChen;
  String ChengShi;
  String LianXiRen;
  String LianXiDianHua;
  // The star rating, headed 星级 and stored as text.
  String DenJi;
  String DiZhi;
  String ShuoMing;
};

const TTableDesc<RJiuDian>& JiuDianTable();

class TJiuDianWhere : public TTableWhere {
  TRAVEL_CLASS(TJiuDianWhere, TCustomWhere)
public:
  TJiuDianWhere() : TTableWhere(JiuDianTable().Criteria) {}
};

class TJiuDianSet : public TTableSet<RJiuDian> {
public:
  TJiuDianSet() : TTableSet<RJiuDian>(JiuDianTable()) {}
};

// Restaurants and shopping places keep the same columns.
struct RPlaceDirectory {
  // The aliases below are this same type, so an overload or template specialisation cannot
  // distinguish a restaurant from a shopping place. The set and criteria classes are separate
  // types and can.
  int Id = 0;
  String MingChen;
  String ChengShi;
  String DiZhi;
  String LianXiRen;
  String DianHua;
  String ShuoMing;
};
using RCanYin = RPlaceDirectory;
using RGuoWu = RPlaceDirectory;

const TTableDesc<RCanYin>& CanYinTable();

class TCanYinWhere : public TTableWhere {
  TRAVEL_CLASS(TCanYinWhere, TCustomWhere)
public:
  TCanYinWhere() : TTableWhere(CanYinTable().Criteria) {}
};

// Its own class, although the base TTableSet<RCanYin> is the very same type as the base of
// TGuoWuSet. Only the descriptor passed to the constructor ties it to its table.
class TCanYinSet : public TTableSet<RCanYin> {
public:
  TCanYinSet() : TTableSet<RCanYin>(CanYinTable()) {}
};


const TTableDesc<RGuoWu>& GuoWuTable();

class TGuoWuWhere : public TTableWhere {
  TRAVEL_CLASS(TGuoWuWhere, TCustomWhere)
public:
  TGuoWuWhere() : TTableWhere(GuoWuTable().Criteria) {}
};

class TGuoWuSet : public TTableSet<RGuoWu> {
public:
  TGuoWuSet() : TTableSet<RGuoWu>(GuoWuTable()) {}
};

// Ticket offices, visa agencies, guide companies and coach fleets keep the same columns.
struct RContactDirectory {
  // The members are those of RPlaceDirectory plus Email and ChuanZhen, but the two structs are
  // unrelated types and do not convert to each other.
  int Id = 0;
  String MingChen;
  String ChengShi;
  String DiZhi;
  String LianXiRen;
  String DianHua;
  String Email;
  String ChuanZhen;
  String ShuoMing;
};
using RDingPiao = RContactDirectory;
using RQianZheng = RContactDirectory;
using RDaoYou = RContactDirectory;
using RCheDui = RContactDirectory;

const TTableDesc<RDingPiao>& DingPiaoTable();

class TDingPiaoWhere : public TTableWhere {
  TRAVEL_CLASS(TDingPiaoWhere, TCustomWhere)
public:
  TDingPiaoWhere() : TTableWhere(DingPiaoTable().Criteria) {}
};

// The four contact directories have a common base type as well, so a reference to that base does
// not reveal which directory it is.
class TDingPiaoSet : public TTableSet<RDingPiao> {
public:
  TDingPiaoSet() : TTableSet<RDingPiao>(DingPiaoTable()) {}
};


const TTableDesc<RQianZheng>& QianZhengTable();

class TQianZhengWhere : public TTableWhere {
  TRAVEL_CLASS(TQianZhengWhere, TCustomWhere)
public:
  TQianZhengWhere() : TTableWhere(QianZhengTable().Criteria) {}
};

// Takes the descriptor whose name column is headed 单位名称; the record itself is no different from
// the other three.
class TQianZhengSet : public TTableSet<RQianZheng> {
public:
  TQianZhengSet() : TTableSet<RQianZheng>(QianZhengTable()) {}
};


const TTableDesc<RDaoYou>& DaoYouTable();

class TDaoYouWhere : public TTableWhere {
  TRAVEL_CLASS(TDaoYouWhere, TCustomWhere)
public:
  TDaoYouWhere() : TTableWhere(DaoYouTable().Criteria) {}
};

class TDaoYouSet : public TTableSet<RDaoYou> {
public:
  TDaoYouSet() : TTableSet<RDaoYou>(DaoYouTable()) {}
};


const TTableDesc<RCheDui>& CheDuiTable();

// Works on the chedui criteria: Id, name and city, the same three as the other contact
// directories.
class TCheDuiWhere : public TTableWhere {
  TRAVEL_CLASS(TCheDuiWhere, TCustomWhere)
public:
  TCheDuiWhere() : TTableWhere(CheDuiTable().Criteria) {}
};

class TCheDuiSet : public TTableSet<RCheDui> {
public:
  TCheDuiSet() : TTableSet<RCheDui>(CheDuiTable()) {}
};

// Creates the directory and timetable tables that an empty database does not have yet.
void CreateDirectoryTables(TDatabase& Db);
