// The records of a data set in the order a list window shows them: their record numbers
// (RecNo), top row first, the rows the list leaves out missing. Without one, a data set is
// walked in its own order from its first record.
#pragma once

#include <optional>
#include <vector>

using TRecordOrder = std::optional<std::vector<int>>;
