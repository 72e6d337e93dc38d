#include "app/shell/Program.h"

#include "app/data/Database.h"
#include "app/data/Schema.h"

void PrepareDatabase() {
  CreateBusinessTables(*AppDatabase);
  CreateSystemTables(*AppDatabase);
}
