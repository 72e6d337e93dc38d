/*
 * Turns an exception into the text of the error box and into a report, and posts that report as a
 * web form. ErrorReportText builds the text, SendBugReport puts it into a THttper, and Post sends
 * it and judges the reply. When sending fails, ReportFailedText chooses what the user sees from
 * the reply that Post left behind.
 */
#include "app/shell/ErrorReport.h"

#include "app/data/Configer.h"
#include "app/shell/Settings.h"
#include "app/shell/zrProj.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Http.h"
#include "platform/sys/Shell.h"

// The header's extern declaration gives this constant external linkage; a const pointer is
// otherwise local to its source file.
const char* const ReportSentText = "报告成功！我们会尽快处理并与您联系，谢谢！";

namespace {

// "ProductName" + "：" + blanks, so that every value starts in the same column.
String Item(const char* Label, const String& Value) {
  String label = Label;
  // The longest label, "ExceptionDescribe", has 17 characters and gets no blanks; "ProductName"
  // has 11 and gets 6. The size test keeps the unsigned subtraction from wrapping for a longer
  // label.
  return label + "：" + String(label.size() < 17 ? 17 - label.size() : 0, ' ') + Value;
}

}  // namespace

String ErrorBoxText(const String& Message) {
  // The message is joined on outside Format, so a percent sign in it is not read as a placeholder.
  return "\r\n非常抱歉,系统遇到如下异常:\r\n\r\n" + Message + "\r\n\r\n您可以点击\"是\"将此问题作为Bug发送到我们的网站上!" +
         Format("\r\n\r\n如有疑问,请发送电子邮件至 %s 或访问 %s 与我们联系.", {String(SupportMailAddress), String(ProductWebSite)});
}

String ErrorReportText(const String& ExceptionClass, const String& ExceptionMessage, const String& ActiveForm,
                       const String& ActiveControl, TDateTime Time) {
  const char* const rule = "=========================================";
  const char* const dashes = "-----------------------------------------";
  // AppCompany may still be null when an error occurs, and the company line then has an empty
  // value.
  String lines[] = {
      "运行期异常：",
      rule,
      Item("ProductName", ProductTitle),
      Item("ProductVersion", String(ProductVersion) + " " + BuildText()),
      Item("OS", OperatingSystemText()),
      Item("CompanyName", AppCompany ? AppCompany->CompanyName : String()),
      Item("ActiveForm", ActiveForm),
      Item("ActiveControl", ActiveControl),
      Item("ExceptionClass", ExceptionClass),
      Item("ExceptionDescribe", ExceptionMessage),
      Item("ExceptionTime", FormatDateTime(FormatSettings.LongDateFormat, Time)),
      rule,
      "",
      "请您选择描述以下问题：",
      dashes,
      "1.出现以异常时,您曾做过哪些操作?",
      "2.您认为是什么原因导致此异常的发生?",
      "3.此异常是否经常发生,是否有规律性?",
      "4.以及其他您需要描述的问题：",
      "",
      "请留下联系方式,以便我们能及时与您联系并请教：",
      dashes,
      "电话：",
      "电子邮件：",
      "QQ：",
      "MSN：",
  };
  String text = lines[0];
  for (std::size_t i = 1; i < std::size(lines); ++i) text += "\r\n" + lines[i];
  return text;
}

String ErrorReportText(const Exception& E, const String& ActiveForm, const String& ActiveControl) {
  return ErrorReportText(E.ClassName(), E.Message(), ActiveForm, ActiveControl, Now());
}

String ErrorReportUrl() {
  String url = OpenConfigIni()->ReadString("report", "url", "");
  // The two parts are joined without a slash between them, so ProductWebSite has to end with one.
  return url.empty() ? String(ProductWebSite) + "back.asp" : url;
}

THttper::THttper() : FFields(new TStringList) {}

// The object owns the field list; copying is disabled in the header because two copies would
// delete the same list.
THttper::~THttper() { delete FFields; }

bool THttper::Post(String& Reply, const String& Url) {
  // Cleared first, so that after a network failure the caller does not find the reply of an
  // earlier call.
  Reply.clear();
  try {
    THttpFields fields;
    // A line is split at its first "=", so the rules of equals signs inside the report text stay
    // part of the value.
    for (int i = 0; i < FFields->Count(); ++i) fields.emplace_back(FFields->Names(i), FFields->ValueFromIndex(i));
    Reply = HttpPostForm(Url.empty() ? ErrorReportUrl() : Url, fields);
  } catch (const Exception&) {
    return false;
  }
  // The comparison is exact: "OK" or "ok" with a line break after it counts as a failure, but the
  // text stays in Reply for the caller to show.
  return Reply == "ok";
}

bool SendBugReport(const String& Text, String& Reply) {
  THttper httper;
  httper.Fields()->Add("Data=");
  // Replaces the value of the line added above, so the form carries a single field named Data.
  httper.Fields()->SetValues("Data", Text);
  return httper.Post(Reply, "");
}

String ReportFailedText(const String& Reply) {
  // A reply can be present although sending counted as failed, namely when the server answered
  // something other than "ok"; its own words then take precedence.
  if (!Reply.empty()) return Reply;
  return Format("对不起,发送失败,请检查网络后重试,或者将报告发送电子邮件至 %s.", {String(SupportMailAddress)});
}
