// Data clearing: empties the business tables, either only the day-to-day records or also
// the customers, staff and directories. The system tables are never touched. The data is
// backed up first, so that a clearing can be undone by a restore.
#pragma once

#include <vector>

#include "platform/rtl/Types.h"

// The tables a clearing empties, in order.
const std::vector<const char*>& ClearedTables(bool AllData);
// Backs the data up into the day's file of the backup folder, then empties the tables in
// one transaction and keeps the close path's automatic backup from overwriting that file.
// Raises Exception when the backup fails (nothing is cleared) or a deletion fails (every
// table is left as it was). Answers the backup file.
String ClearData(bool AllData);
