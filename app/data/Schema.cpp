#include "app/data/Schema.h"

#include "app/data/DirectoryTables.h"
#include "app/data/FrontDeskTables.h"
#include "app/data/MasterTables.h"

void CreateBusinessTables(TDatabase& Db) {
  CreateMasterTables(Db);
  CreateFrontDeskTables(Db);
  CreateDirectoryTables(Db);
}
