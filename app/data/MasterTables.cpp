#include "app/data/MasterTables.h"

const TTableDesc<RXianLu>& XianLuTable() {
  using R = RXianLu;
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
  return desc;
}

const TTableDesc<RTuanDui>& TuanDuiTable() {
  using R = RTuanDui;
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
  return desc;
}

bool TXianLuSet::LoadById(int Id, RXianLu& Rec) {
  Rec.Quyv = Rec.ShiFaDi = Rec.MuDiDi = Rec.MingCheng = Rec.JiaoTong = Rec.ShiShu = Rec.DenJi = Rec.LieXin =
      Rec.RiCheng = Rec.ShuoMing = String();
  AppRecordSet->Open(
      "select Quyv, ShiFaDi, MuDiDi, MingCheng, JiaoTong, TianShu, ShiShu, DenJi, LieXin, ChengRenJia, ErTongJia, "
      "RiCheng, ShuoMing from xianlu where Id=:Id",
      {DBParam("Id", Id)});
  TDataSet* ds = AppRecordSet->DataSet();
  if (ds->RecordCount() != 1) return false;
  TFields& f = ds->Fields();
  Rec.Id = Id;
  Rec.Quyv = f[0]->AsString();
  Rec.ShiFaDi = f[1]->AsString();
  Rec.MuDiDi = f[2]->AsString();
  Rec.MingCheng = f[3]->AsString();
  Rec.JiaoTong = f[4]->AsString();
  Rec.TianShu = f[5]->AsInteger();
  Rec.ShiShu = f[6]->AsString();
  Rec.DenJi = f[7]->AsString();
  Rec.LieXin = f[8]->AsString();
  Rec.ChengRenJia = f[9]->AsInteger();
  Rec.ErTongJia = f[10]->AsInteger();
  Rec.RiCheng = f[11]->AsString();
  Rec.ShuoMing = f[12]->AsString();
  return true;
}

bool TXianLuSet::StoreRecord(RXianLu& Rec) {
  AppDatabase->BeginTrans();
  int rows = 0;
  try {
    int newId = Rec.Id;
    String sql = XianLuTable().UpdateSql;
    if (Rec.Id <= 0) {
      AppRecordSet->Open("select max(Id) from xianlu");
      newId = AppRecordSet->DataSet()->Fields()[0]->AsInteger() + 1;
      sql = XianLuTable().InsertSql;
    }
    rows = AppDatabase->ExecSQL(sql, RecordParams(XianLuTable(), Rec, newId));
    if (rows == 1 && Rec.Id <= 0) Rec.Id = newId;
    if (rows == 1) AppDatabase->CommitTrans();
    else AppDatabase->RollbackTrans();
  } catch (...) {
    AppDatabase->RollbackTrans();
    throw;
  }
  return rows == 1;
}

bool TXianLuSet::SaveRecord(RXianLu& Rec) {
  bool ok = StoreRecord(Rec);
  if (ok) {
    if (Query()->Locate(IdField->FieldName(), Variant(Rec.Id), TLocateOptions())) Query()->Edit();
    else Query()->Append();
    WriteRecord(Rec);
    PostRecord();
  }
  return ok;
}

void CreateMasterTables(TDatabase& Db) {
  TXianLuSet::CreateSchema(Db, XianLuTable());
  TTuanDuiSet::CreateSchema(Db, TuanDuiTable());
}
