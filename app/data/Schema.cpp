/*
 * Makes every table of a new database as one unit, under a lock and in a transaction that
 * CreateTables opens and ends.
 */
#include "app/data/Schema.h"

#include "app/data/DirectoryTables.h"
#include "app/data/FrontDeskTables.h"
#include "app/data/MasterTables.h"
#include "app/data/TableSet.h"

void CreateBusinessTables(TDatabase& Db) {
  CreateMasterTables(Db);
  CreateFrontDeskTables(Db);
  CreateDirectoryTables(Db);
}

bool CreateTables(TDatabase& Db) {
  if (!Db.Connected()) Db.Connection()->Open();
  Db.Connection()->BeginWriteTrans();
  try {
    // Any fixed number serves: every program of this system asks for the same one.
    if (Db.Connection()->Engine() == TSqlEngine::PostgreSQL) Db.ExecSQL("select pg_advisory_xact_lock(20130119)");
    // Must be asked under the lock and before the creating calls; after them the table would be
    // found each time.
    const bool fresh = !TableExists(Db, "report");
    CreateBusinessTables(Db);
    CreateSystemTables(Db);
    Db.CommitTrans();
    return fresh;
  } catch (...) {
    Db.AbandonTrans();
    throw;
  }
}
