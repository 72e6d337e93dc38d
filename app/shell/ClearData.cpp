/*
 * Deletes the rows of a chosen list of business tables within a single transaction on AppDatabase.
 */
#include "app/shell/ClearData.h"

#include "app/data/Database.h"

const std::vector<const char*>& ClearedTables(bool AllData) {
  static const std::vector<const char*> business{"youkezixun", "baoming", "tuandui", "xianlu", "tousu"};
  // Starts from a copy of the short list, so a table added to business is emptied in both modes: 5
  // names plus 17 here make 22.
  static const std::vector<const char*> all = [] {
    std::vector<const char*> t = business;
    for (const char* name : {"danweikehu", "gerenkehu", "jiameng", "lvxingshe", "chedui", "canyin", "daoyou",
                             "dingpiao", "feiji", "guowu", "huoche", "jingdian", "jiudian", "lunchuan", "qianzheng",
                             "qiche", "yuangong"})
      t.push_back(name);
    return t;
  }();
  return AllData ? all : business;
}

void ClearData(bool AllData) {
  AppDatabase->BeginTrans();
  try {
    for (const char* table : ClearedTables(AllData)) AppDatabase->Execute(String("delete from ") + table);
    AppDatabase->CommitTrans();
  } catch (...) {
    // Abandon first, then rethrow, so the caller can report the failure.
    AppDatabase->AbandonTrans();
    throw;
  }
}
