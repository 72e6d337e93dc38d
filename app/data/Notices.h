// The application's notice and delete-confirmation boxes and the weekday name of the date
// banner: one look for every window that reports or asks.
#pragma once

#include "platform/rtl/Types.h"

// A modal information box whose text stands one line down with a tab after it.
void ShowInfo(const String& Text);
// After a save refused because another operator changed the record since it was read:
// the refusal and the offer to read the stored record (true) or keep the input (false).
bool OfferReload(const String& Refusal);
// Asks "您确定要删除 <Subject> 吗?" (Subject "当前记录" when empty); true only for OK.
bool ConfirmDelete(const String& Subject);
// "星期日" … "星期六" for today's date, and for any day.
String TodayWeekdayName();
String WeekdayName(TDateTime Day);
