/*
 * Wraps MessageDlg in fixed layouts, reducing the answers to its two questions to a bool, and
 * picks weekday names from a Sunday-first table.
 */
#include "app/data/Notices.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Format.h"

void ShowInfo(const String& Text) { MessageDlg("\r\n" + Text + "\t", mtInformation, TMsgDlgButtons{mbOK}); }

bool ConfirmDelete(const String& Subject) {
  String subject = Subject.empty() ? String("当前记录") : Subject;
  return MessageDlg(Format("\r您确定要删除 %s 吗?\t\t", {subject}), mtWarning, mbOKCancel) == mrOk;
}

bool OfferReload(const String& Refusal) {
  return MessageDlg("\r" + Refusal + "\r\r是否现在读取其他操作员保存的内容? 选\"否\"则保留您输入的内容.\t", mtWarning,
                    TMsgDlgButtons{mbYes, mbNo}) == mrYes;
}

String WeekdayName(TDateTime Day) {
  static const char* const names[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  int day = DayOfWeek(Day);  // 1 = Sunday
  // Shifts the 1-based day to a 0-based index: Saturday, 7, gives (7 - 1 + 7) % 7 = 6, the last
  // name.
  return names[(day - 1 + 7) % 7];
}

String TodayWeekdayName() { return WeekdayName(Date()); }
