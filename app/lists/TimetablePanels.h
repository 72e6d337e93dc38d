// The edit panels of the four timetables: trains, coaches, ships and flights.
#pragma once

#include "app/data/DirectoryTables.h"
#include "app/lists/DirectoryPanel.h"

using THuoChePanel = TDirectoryEditPanel<RHuoChe, THuoCheSet>;
using TQiChePanel = TDirectoryEditPanel<RQiChe, TQiCheSet>;
using TLunChuanPanel = TDirectoryEditPanel<RLunChuan, TLunChuanSet>;
using TFeiJiPanel = TDirectoryEditPanel<RFeiJi, TFeiJiSet>;

// Each made on Parent with its controls, captions, places and tab order; Owner owns them.
THuoChePanel* MakeHuoChePanel(TComponent* Owner, TWinControl* Parent);
TQiChePanel* MakeQiChePanel(TComponent* Owner, TWinControl* Parent);
TLunChuanPanel* MakeLunChuanPanel(TComponent* Owner, TWinControl* Parent);
TFeiJiPanel* MakeFeiJiPanel(TComponent* Owner, TWinControl* Parent);
