/*
 * Sends a GET or a form POST through libcurl and returns the reply body, turning a failed transfer
 * or an HTTP status of 400 or above into EHttpError. Both public calls end in Perform, which makes
 * a new curl handle for each request, so no connection or cookie carries over from one call to the
 * next. A POST body is built with UrlEncode before Perform sees it.
 */
#include "platform/sys/Http.h"

#include <curl/curl.h>

#include <memory>

#include "platform/rtl/Format.h"

namespace {

// libcurl's global set-up must run once before the first handle.
void EnsureCurl() {
  // A function-local static is set once even when threads race here. A failed set-up is
  // remembered, so later requests throw as well.
  static const bool ready = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  if (!ready) throw EHttpError("HTTP: libcurl could not be initialised");
}

// Reply bodies are bounded: no lookup reply or report answer is anywhere near this.
constexpr std::size_t MaxReply = 16 * 1024 * 1024;

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<String*>(user);
  std::size_t n = size * count;
  if (body->size() + n > MaxReply) return 0;  // makes curl fail with a write error
  body->append(data, n);
  return n;
}

struct TCurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

String Perform(const String& Url, const String* PostBody) {
  EnsureCurl();
  std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
  if (!curl) throw EHttpError("HTTP: no handle");
  String body;
  char error[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, Url.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  if (PostBody) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying the body, so PostBody must stay alive until
    // curl_easy_perform returns.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, PostBody->c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(PostBody->size()));
  }
  CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK)
    throw EHttpError(Format("HTTP: %s (%s)", {String(error[0] ? error : curl_easy_strerror(rc)), Url}));
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // curl counts a 404 as a successful transfer, so the status needs a check of its own.
  if (status >= 400) throw EHttpError(Format("HTTP/1.1 %d (%s)", {static_cast<int>(status), Url}));
  return body;
}

}  // namespace

String HttpGet(const String& Url) { return Perform(Url, nullptr); }

String HttpPostForm(const String& Url, const THttpFields& Fields) {
  String body;
  for (const auto& [name, value] : Fields) {
    // Every field adds at least "=", so the body is non-empty from the second field on, even after
    // an empty name.
    if (!body.empty()) body += '&';
    body += UrlEncode(name) + "=" + UrlEncode(value);
  }
  return Perform(Url, &body);
}

String UrlEncode(const String& Text) {
  static const char* const Hex = "0123456789ABCDEF";
  String out;
  // Unsigned, so that bytes above 127 index Hex correctly: 0xE4 gives "%E4". A space gives "%20",
  // not "+".
  for (unsigned char ch : Text) {
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_' ||
        ch == '.' || ch == '~') {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += Hex[ch >> 4];
      out += Hex[ch & 15];
    }
  }
  return out;
}
