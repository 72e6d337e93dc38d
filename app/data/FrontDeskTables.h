// The front desk's tables: tourist inquiries (youkezixun), sign-ups to tour groups
// (baoming, always read joined with the tour group) and complaints (tousu).
#pragma once

#include "app/data/TableSet.h"

struct RYouKeZiXun {
  int Id = 0;
  Variant RiQi;
  String ChenHu;
  String LianXi;
  String ZiXun;
  String YiXiang;
  String BeiZhu;
};

const TTableDesc<RYouKeZiXun>& YouKeZiXunTable();

class TYouKeZiXunWhere : public TTableWhere {
  TRAVEL_CLASS(TYouKeZiXunWhere, TCustomWhere)
public:
  TYouKeZiXunWhere() : TTableWhere(YouKeZiXunTable().Criteria) {}
};

class TYouKeZiXunSet : public TTableSet<RYouKeZiXun> {
public:
  TYouKeZiXunSet() : TTableSet<RYouKeZiXun>(YouKeZiXunTable()) {}
  static bool Navigate(int Id, int Mode, RYouKeZiXun& Rec) { return NavigateIn<TYouKeZiXunSet>(Id, Mode, Rec, "select top 1 v.* from youkezixun v where "); }
  // Inquiries have no single-record print: it does nothing.
  static bool Print(const RYouKeZiXun&) { return true; }
  static bool DeleteFromTable(int Id) { return DeleteFromTableIn("youkezixun", Id); }
};

struct RBaoming {
  int Id = 0;
  int TuanduiId = 0;
  String TuanduiHao;
  String TuanduiXianlu;
  Variant TuanduiChufa;
  Variant BaomingRiqi;
  String YoukeXinming;
  String LianxiFangsi;
  String YoukeXinbei;
  String ZhenJian;
  String ZhenjianHao;
  String YoukeLiexin;
  Variant ChushengRiqi;
  String GongzuoDanwei;
  String ZhuZhi;
  String YewuYuan;
  String YoukeLaiyuan;
  double YingJiaoKuan = 0;
  double YifuKuan = 0;
  String BeiZhu;
};

const TTableDesc<RBaoming>& BaomingTable();

class TBaomingWhere : public TTableWhere {
  TRAVEL_CLASS(TBaomingWhere, TCustomWhere)
public:
  TBaomingWhere() : TTableWhere(BaomingTable().Criteria) {}
};

class TBaomingSet : public TTableSet<RBaoming> {
public:
  TBaomingSet() : TTableSet<RBaoming>(BaomingTable()) {}
  // Sign-ups are read with their tour group: its number, route and start date. The join is an
  // outer one: a sign-up saved without a group (the quick-add form allows it) or whose group
  // is gone still shows, with the group's columns empty, so nothing entered drops from view.
  String QueryStatement(String Condition) const override {
    return "select baoming.*, t.TuanduiBianhao as TuanduiHao, t.XianluMingcheng as TuanduiXianlu, "
           "t.ChuTuanShiJian as TuanduiChufa from baoming left join tuandui t on baoming.TuanduiId=t.Id "
           "where 1=1 " + Condition + " order by baoming.Id";
  }
  static bool Navigate(int Id, int Mode, RBaoming& Rec) {
    return NavigateIn<TBaomingSet>(Id, Mode, Rec,
                                   "select top 1 v.*, t.TuanduiBianhao as TuanduiHao, t.XianluMingcheng as TuanduiXianlu, "
                                   "t.ChuTuanShiJian as TuanduiChufa from baoming v left join tuandui t on v.TuanduiId=t.Id where ");
  }
  // Sign-ups have no single-record print: it does nothing.
  static bool Print(const RBaoming&) { return true; }
  static bool DeleteFromTable(int Id) { return DeleteFromTableIn("baoming", Id); }
};

struct RTouSu {
  int Id = 0;
  String XinMing;
  Variant RiQi;
  String XianLu;
  String LeiRong;
  String BeiZhu;
};

const TTableDesc<RTouSu>& TouSuTable();

class TTouSuWhere : public TTableWhere {
  TRAVEL_CLASS(TTouSuWhere, TCustomWhere)
public:
  TTouSuWhere() : TTableWhere(TouSuTable().Criteria) {}
};

class TTouSuSet : public TTableSet<RTouSu> {
public:
  TTouSuSet() : TTableSet<RTouSu>(TouSuTable()) {}
  static bool Navigate(int Id, int Mode, RTouSu& Rec) { return NavigateIn<TTouSuSet>(Id, Mode, Rec, "select top 1 v.* from tousu v where "); }
  // Complaints have no single-record print: it does nothing.
  static bool Print(const RTouSu&) { return true; }
  static bool DeleteFromTable(int Id) { return DeleteFromTableIn("tousu", Id); }
};

// Creates the front-desk tables that an empty database does not have yet.
void CreateFrontDeskTables(TDatabase& Db);
