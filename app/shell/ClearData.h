// Data clearing: empties the business tables, either only the day-to-day records or also
// the customers, staff and directories. The system tables are never touched.
#pragma once

#include <vector>

#include "platform/rtl/Types.h"

// The tables a clearing empties, in order.
const std::vector<const char*>& ClearedTables(bool AllData);
// Empties the tables in one transaction; a deletion that fails raises and leaves every
// table as it was.
void ClearData(bool AllData);
