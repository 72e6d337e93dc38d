// The error report: every exception that reaches the message loop unhandled is shown with
// the offer to send a defect report, a text the user completes and that is posted over
// HTTP as the form field "Data". Only the reply "ok" means the report was accepted.
#pragma once

#include "platform/rtl/Object.h"
#include "platform/rtl/Types.h"

class Exception;

// The error box's text for the exception's message (the box asks Yes or No).
String ErrorBoxText(const String& Message);
// The report: product, system, company, the active form and control, the exception and
// its time, then the questions and the contact lines for the user to fill in, CR LF
// between lines.
String ErrorReportText(const String& ExceptionClass, const String& ExceptionMessage, const String& ActiveForm,
                       const String& ActiveControl, TDateTime Time);
String ErrorReportText(const Exception& E, const String& ActiveForm, const String& ActiveControl);

// The report address: key url of section report of cfg.ini, else the product's own.
String ErrorReportUrl();

class TStringList;

// Posts a form: its fields, one line each, a name, "=" and the value.
class THttper : public TObject {
public:
  THttper();
  ~THttper() override;
  THttper(const THttper&) = delete;
  THttper& operator=(const THttper&) = delete;

  // Posts the fields, URL-encoded, to Url (empty: the report address) and puts the reply
  // body into Reply. True exactly when the reply is "ok"; a failure of the network or an
  // HTTP error status is false, never an exception.
  bool Post(String& Reply, const String& Url);

  TStringList* Fields() const { return FFields; }

private:
  TStringList* FFields;
};
// Posts the report as the field Data. True only for the reply "ok"; Reply is the reply
// body (empty when there was none). Never raises.
bool SendBugReport(const String& Text, String& Reply);
// What the report dialog shows after sending: the thanks on success; the server's reply
// when it gave one, else the failure message with the support address.
extern const char* const ReportSentText;
String ReportFailedText(const String& Reply);
