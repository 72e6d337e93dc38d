// HTTP over libcurl: a GET that answers the reply body, and a POST of form fields encoded
// as an HTML form. Used by the connection lookup service and the error report.
#pragma once

#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

// A request that did not give a reply: no connection, a time-out, or an HTTP error status.
TRAVEL_DECLARE_EXCEPTION(EHttpError, Exception);

using THttpFields = std::vector<std::pair<String, String>>;

// The body of the reply to a GET of Url. Raises EHttpError when there is no reply or its
// status is 400 or above.
String HttpGet(const String& Url);
// Posts the fields, URL-encoded as "application/x-www-form-urlencoded", and answers the
// reply body; failures as HttpGet.
String HttpPostForm(const String& Url, const THttpFields& Fields);
// Percent-encoding of a text for a URL query or a form value.
String UrlEncode(const String& Text);
