// The choice of a tour group for a sign-up. The picker window lists the groups in the
// lists' grid; until a picker is installed, asking for a group says the window is not
// in this version and chooses nothing.
#pragma once

#include <functional>

#include "app/data/MasterTables.h"

// Receives the chosen group; its modal result decides whether the picker closes (mrOk)
// or stays open (0).
using TTourGroupPickEvent = std::function<int(RTuanDui& Group)>;
// Shows the picker modally; true when it ended with a group taken (modal result OK).
bool SelectTourGroup(TTourGroupPickEvent OnPick);

using TTourGroupPicker = std::function<bool(TTourGroupPickEvent OnPick)>;
void SetTourGroupPicker(TTourGroupPicker Picker);
