// The save of a route on the desktop database file, as the route editor's 保存 runs it: a
// write transaction that reads the stored route (a change) or the largest Id (a new route),
// writes the row and commits.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/data/MasterTables.h"
#include "app/data/Schema.h"

namespace {

// The program's connection on a fresh file of this run, with the tables made.
class TDesktopFile {
public:
  TDesktopFile() {
    FPath = "/tmp/travel-savebench-" + std::to_string(::getpid()) + ".mdb";
    std::remove(FPath.c_str());
    InitializeDatabaseUnit();
    AppDatabase->Connect("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + FPath);
    CreateBusinessTables(*AppDatabase);
  }
  ~TDesktopFile() {
    FinalizeDatabaseUnit();
    for (const char* suffix : {"", "-journal"}) std::remove((FPath + suffix).c_str());
  }

private:
  std::string FPath;
};

RXianLu Route(const char* Name) {
  RXianLu r;
  r.Quyv = "华东";
  r.MingCheng = Name;
  r.ShiFaDi = "上海";
  r.MuDiDi = "黄山";
  r.JiaoTong = "汽车";
  r.TianShu = 3;
  r.ChengRenJia = 1280;
  r.ErTongJia = 640;
  r.RiCheng = "第一天 上海-黄山; 第二天 登山; 第三天 返回";
  return r;
}

void BM_RouteSaveChanged(benchmark::State& state) {
  TDesktopFile file;
  RXianLu loaded = Route("黄山三日游");
  TXianLuSet::StoreRecord(loaded);
  for (auto _ : state) {
    RXianLu changed = loaded;
    changed.ChengRenJia = loaded.ChengRenJia + 1;
    if (!TXianLuSet::StoreRecord(changed, &loaded)) state.SkipWithError("the save failed");
    loaded = changed;
  }
}
BENCHMARK(BM_RouteSaveChanged)->Unit(benchmark::kMicrosecond);

void BM_RouteSaveNew(benchmark::State& state) {
  TDesktopFile file;
  for (auto _ : state) {
    RXianLu added = Route("新线路");
    if (!TXianLuSet::StoreRecord(added)) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_RouteSaveNew)->Unit(benchmark::kMicrosecond);

}  // namespace
