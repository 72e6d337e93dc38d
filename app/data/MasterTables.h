// The master tables of tour routes (xianlu) and tour groups (tuandui).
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
  bool SaveRecord(RXianLu& Rec) override;

  static bool LoadById(int Id, RXianLu& Rec);
  // Writes one route in a transaction; a new route gets Id = max(Id) + 1.
  static bool StoreRecord(RXianLu& Rec);
  static bool Navigate(int Id, int Mode, RXianLu& Rec) {
    return NavigateIn<TXianLuSet>(Id, Mode, Rec, "xianlu v");
  }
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
public:
  TTuanDuiWhere() : TTableWhere(TuanDuiTable().Criteria) {}
};

class TTuanDuiSet : public TTableSet<RTuanDui> {
public:
  TTuanDuiSet() : TTableSet<RTuanDui>(TuanDuiTable()) {}
  static bool Navigate(int Id, int Mode, RTuanDui& Rec) {
    return NavigateIn<TTuanDuiSet>(Id, Mode, Rec, "tuandui v");
  }
  static String Distinct(const String& Column) { return DistinctIn("tuandui", Column); }
  static String DistinctXianluQvyv() { return Distinct("xianluqvyv"); }
  static String DistinctTuanDuiDenJi() { return Distinct("TuanduiDenji"); }
  static String DistinctShiShuBiaoZhun() { return Distinct("ShiShuBiaoZhun"); }
  static String DistinctDaoYouDenJi() { return Distinct("DaoyouDenji"); }
};

// Creates the master tables that an empty database does not have yet.
void CreateMasterTables(TDatabase& Db);
