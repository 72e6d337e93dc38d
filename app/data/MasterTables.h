// The master tables: tour routes (xianlu), tour groups (tuandui), corporate and individual
// customers (danweikehu, gerenkehu), partner agencies (lvxingshe), franchisees (jiameng)
// and staff (yuangong).
#pragma once

#include "app/data/TableSet.h"

struct RXianLu {
  int Id = 0;
  String Quyv, MingCheng, ShiFaDi, MuDiDi, JiaoTong;
  int TianShu = 0;
  String ShiShu, DenJi, LieXin;
  int ChengRenJia = 0, ErTongJia = 0;
  String RiCheng, ShuoMing;
};

const TTableDesc<RXianLu>& XianLuTable();

class TXianLuWhere : public TTableWhere {
  TRAVEL_CLASS(TXianLuWhere, TCustomWhere)
public:
  TXianLuWhere() : TTableWhere(XianLuTable().Criteria) {}
};

// The route table: its records always come from and go to the database directly.
class TXianLuSet : public TTableSet<RXianLu> {
public:
  TXianLuSet() : TTableSet<RXianLu>(XianLuTable()) {}

  // Re-reads the current row's route from the database.
  void ReadRecord(RXianLu& Rec) override { LoadById(IdField->AsInteger(), Rec); }
  // Stores the record, then shows it in the cached rows (appended when missing there).
  // Without Loaded, the cached row is the route as loaded.
  bool SaveRecord(RXianLu& Rec, const RXianLu* Loaded = nullptr) override;

  static bool LoadById(int Id, RXianLu& Rec);
  // Writes one route in a transaction; a new route gets Id = max(Id) + 1. With Loaded, a
  // stored route that another operator changed since it was loaded is not overwritten
  // (ERecordChanged).
  static bool StoreRecord(RXianLu& Rec, const RXianLu* Loaded = nullptr);
  static bool Navigate(int Id, int Mode, RXianLu& Rec) {
    return NavigateIn<TXianLuSet>(Id, Mode, Rec, "select top 1 v.* from xianlu v where ");
  }
  // The single-record print of report group 3.
  static bool Print(const RXianLu& Rec) { return PrintIn<TXianLuSet, TXianLuWhere>(Rec.Id, 3); }
  static String Distinct(const String& Column) { return DistinctIn("xianlu", Column); }
  static String DistinctQuyv() { return Distinct("Quyv"); }
  static String DistinctShiFaDi() { return Distinct("ShiFaDi"); }
  static String DistinctMuDiDi() { return Distinct("MuDiDi"); }
  static String DistinctJiaoTong() { return Distinct("JiaoTong"); }
  static String DistinctShiShu() { return Distinct("ShiShu"); }
  static String DistinctDenJi() { return Distinct("DenJi"); }
  static String DistinctLieXin() { return Distinct("LieXin"); }
};

struct RTuanDui {
  int Id = 0;
  String XianluMingCheng, XianluQvyv, TuanDuiBianHao, TuanDuiDenJi, ShiShuBiaoZhun;
  Variant ChuTuanShiJian, HuiTuanShiJian;
  int DaoYouRenShu = 0;
  String DaoYouDenJi;
  int ZhuiDaRenShu = 0;
  String YeWuYuan, TuanDuiShuoMing;
};

const TTableDesc<RTuanDui>& TuanDuiTable();

class TTuanDuiWhere : public TTableWhere {
  TRAVEL_CLASS(TTuanDuiWhere, TCustomWhere)
public:
  TTuanDuiWhere() : TTableWhere(TuanDuiTable().Criteria) {}
};

class TTuanDuiSet : public TTableSet<RTuanDui> {
public:
  TTuanDuiSet() : TTableSet<RTuanDui>(TuanDuiTable()) {}
  static bool Navigate(int Id, int Mode, RTuanDui& Rec) {
    return NavigateIn<TTuanDuiSet>(Id, Mode, Rec, "select top 1 v.* from tuandui v where ");
  }
  // The single-record print of report group 5.
  static bool Print(const RTuanDui& Rec) { return PrintIn<TTuanDuiSet, TTuanDuiWhere>(Rec.Id, 5); }
  static String Distinct(const String& Column) { return DistinctIn("tuandui", Column); }
  static String DistinctXianluQvyv() { return Distinct("xianluqvyv"); }
  static String DistinctTuanDuiDenJi() { return Distinct("TuanduiDenji"); }
  static String DistinctShiShuBiaoZhun() { return Distinct("ShiShuBiaoZhun"); }
  static String DistinctDaoYouDenJi() { return Distinct("DaoyouDenji"); }
};

struct RDanWeiKeHu {
  int Id = 0;
  String MingCheng;
  String ChenShi;
  String DiZhi;
  String LianXiRen;
  String LianXiFangShi;
  String QiYeGuiMo;
  String ChuanZhen;
  String KaiHuHang;
  String ZhangHao;
  String Email;
  String HangYe;
  String BeiZhu;
};

const TTableDesc<RDanWeiKeHu>& DanWeiKeHuTable();

class TDanWeiKeHuWhere : public TTableWhere {
  TRAVEL_CLASS(TDanWeiKeHuWhere, TCustomWhere)
public:
  TDanWeiKeHuWhere() : TTableWhere(DanWeiKeHuTable().Criteria) {}
};

class TDanWeiKeHuSet : public TTableSet<RDanWeiKeHu> {
public:
  TDanWeiKeHuSet() : TTableSet<RDanWeiKeHu>(DanWeiKeHuTable()) {}
  static bool Navigate(int Id, int Mode, RDanWeiKeHu& Rec) { return NavigateIn<TDanWeiKeHuSet>(Id, Mode, Rec, "select top 1 v.* from danweikehu v where "); }
  // The single-record print of report group 6.
  static bool Print(const RDanWeiKeHu& Rec) { return PrintIn<TDanWeiKeHuSet, TDanWeiKeHuWhere>(Rec.Id, 6); }
};

struct RGeRenKeHu {
  int Id = 0;
  String XinMing;
  String ChenShi;
  String DiZhi;
  String XinBei;
  String ZhenJian;
  String DanWei;
  Variant ShengRi;
  String DianHua;
  String ShouJi;
  String XueLi;
  String LaiYuan;
  String AiHao;
  String ZhiYe;
  String YueShouLu;
  String BeiZhu;
};

const TTableDesc<RGeRenKeHu>& GeRenKeHuTable();

class TGeRenKeHuWhere : public TTableWhere {
  TRAVEL_CLASS(TGeRenKeHuWhere, TCustomWhere)
public:
  TGeRenKeHuWhere() : TTableWhere(GeRenKeHuTable().Criteria) {}
};

class TGeRenKeHuSet : public TTableSet<RGeRenKeHu> {
public:
  TGeRenKeHuSet() : TTableSet<RGeRenKeHu>(GeRenKeHuTable()) {}
  static bool Navigate(int Id, int Mode, RGeRenKeHu& Rec) { return NavigateIn<TGeRenKeHuSet>(Id, Mode, Rec, "select top 1 v.* from gerenkehu v where "); }
  // The single-record print of report group 8.
  static bool Print(const RGeRenKeHu& Rec) { return PrintIn<TGeRenKeHuSet, TGeRenKeHuWhere>(Rec.Id, 8); }
};

struct RLvXingShe {
  int Id = 0;
  String MingChen;
  String ChenShi;
  String DiZhi;
  String FuZheRen;
  String LianXiFangShi;
  String ChuanZhen;
  String KaiHuHang;
  String ZhangHao;
  String Email;
  String BeiZhu;
};

const TTableDesc<RLvXingShe>& LvXingSheTable();

class TLvXingSheWhere : public TTableWhere {
  TRAVEL_CLASS(TLvXingSheWhere, TCustomWhere)
public:
  TLvXingSheWhere() : TTableWhere(LvXingSheTable().Criteria) {}
};

class TLvXingSheSet : public TTableSet<RLvXingShe> {
public:
  TLvXingSheSet() : TTableSet<RLvXingShe>(LvXingSheTable()) {}
  static bool Navigate(int Id, int Mode, RLvXingShe& Rec) { return NavigateIn<TLvXingSheSet>(Id, Mode, Rec, "select top 1 v.* from lvxingshe v where "); }
  // The single-record print of report group 10.
  static bool Print(const RLvXingShe& Rec) { return PrintIn<TLvXingSheSet, TLvXingSheWhere>(Rec.Id, 10); }
};

struct RJiaMeng {
  int Id = 0;
  String MingChen;
  String ChenShi;
  String DiZhi;
  String FuZheRen;
  String LianXiRen;
  String LianXiFangShi;
  String ChuanZhen;
  String Email;
  String BeiZhu;
};

const TTableDesc<RJiaMeng>& JiaMengTable();

class TJiaMengWhere : public TTableWhere {
  TRAVEL_CLASS(TJiaMengWhere, TCustomWhere)
public:
  TJiaMengWhere() : TTableWhere(JiaMengTable().Criteria) {}
};

class TJiaMengSet : public TTableSet<RJiaMeng> {
public:
  TJiaMengSet() : TTableSet<RJiaMeng>(JiaMengTable()) {}
  static bool Navigate(int Id, int Mode, RJiaMeng& Rec) { return NavigateIn<TJiaMengSet>(Id, Mode, Rec, "select top 1 v.* from jiameng v where "); }
  // The single-record print of report group 28.
  static bool Print(const RJiaMeng& Rec) { return PrintIn<TJiaMengSet, TJiaMengWhere>(Rec.Id, 28); }
};

struct RYuangong {
  int Id = 0;
  String GongHao;
  String XinMing;
  String XinBei;
  String XueLi;
  Variant ShengRi;
  String JiGuan;
  String ZhiWu;
  String ZhenJian;
  String ZhenJianHao;
  String DianHua;
  String DiZhi;
  String BeiZhu;
};

const TTableDesc<RYuangong>& YuangongTable();

class TYuangongWhere : public TTableWhere {
  TRAVEL_CLASS(TYuangongWhere, TCustomWhere)
public:
  TYuangongWhere() : TTableWhere(YuangongTable().Criteria) {}
};

class TYuangongSet : public TTableSet<RYuangong> {
public:
  TYuangongSet() : TTableSet<RYuangong>(YuangongTable()) {}
  static bool Navigate(int Id, int Mode, RYuangong& Rec) { return NavigateIn<TYuangongSet>(Id, Mode, Rec, "select top 1 v.* from yuangong v where "); }
  // Staff have no single-record print: it does nothing.
  static bool Print(const RYuangong&) { return true; }
};

// Creates the master tables that an empty database does not have yet.
void CreateMasterTables(TDatabase& Db);
