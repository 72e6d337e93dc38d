// What a calendar writes above its seven day columns, read from a painting of it.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/gfx/RecordingDC.h"
#include "platform/ui/Messages.h"
#include "suite/editors-extra/cxCalendar.h"

// The texts painted in the weekday row, left to right, each with the column it stands in
// (-1 when it stands over none).
inline std::vector<std::pair<String, int>> PaintedWeekdayHeads(TcxCustomCalendar* ACalendar) {
  TRecordingDC DC(ACalendar->Width(), ACalendar->Height());
  ACalendar->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&DC));
  const int Top = ACalendar->DayRect().Top, Bottom = Top + ACalendar->DaysOfWeekHeight();
  std::vector<std::pair<int, String>> Runs;
  for (const TRecordedOp& Op : DC.Operations()) {
    const int Middle = (Op.Bounds.Top + Op.Bounds.Bottom) / 2;
    if (Op.Kind == TRecordedOp::okText && Middle >= Top && Middle < Bottom) Runs.push_back({Op.Bounds.Left, Op.Text});
  }
  std::sort(Runs.begin(), Runs.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  std::vector<std::pair<String, int>> Heads;
  for (const auto& [Left, Text] : Runs) {
    const int Column = (Left - ACalendar->SideWidth()) / ACalendar->ColWidth();
    Heads.push_back({Text, Left >= ACalendar->SideWidth() && Column < 7 ? Column : -1});
  }
  return Heads;
}

// The heads of Sunday first, in the program's day names.
inline std::vector<std::pair<String, int>> ChineseHeadsFromSunday() {
  return {{"日", 0}, {"一", 1}, {"二", 2}, {"三", 3}, {"四", 4}, {"五", 5}, {"六", 6}};
}
