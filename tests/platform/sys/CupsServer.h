// The print server of the tests (cups-server.sh, started by the CTest fixture travel_cups):
// where it listens, pointing the program's printers at it for a test, and reading back the
// jobs it received.
#pragma once

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

#include "platform/rtl/Types.h"
#include "platform/sys/Printers.h"

namespace travel::test {

// The printer the server has: a file device with trays Tray1, Tray2 and Manual.
inline const char* const kCupsPrinter = "TravelTrays";

inline String ReadStateFile(const char* Name) {
  const char* state = std::getenv("TRAVEL_CUPS_STATE");
  if (state == nullptr) return String();
  std::ifstream in(String(state) + "/" + Name);
  String line;
  std::getline(in, line);
  return line;
}

// Why the tests cannot use the server (empty when they can).
inline String CupsSkipReason() {
  if (std::getenv("TRAVEL_CUPS_STATE") == nullptr) return "TRAVEL_CUPS_STATE is not set (run the tests through ctest)";
  if (String why = ReadStateFile("skip"); !why.empty()) return why;
  if (ReadStateFile("server").empty()) return "the test print server did not start";
  return String();
}

// For its lifetime the program's printers are those of the test server.
class TUseCupsServer {
public:
  TUseCupsServer() : Server(ReadStateFile("server")), Output(ReadStateFile("output")) {
    if (const char* old = std::getenv("CUPS_SERVER")) FOld = old;
    ::setenv("CUPS_SERVER", Server.c_str(), 1);
    TSystemPrinters::Instance().Refresh();
  }
  ~TUseCupsServer() {
    if (FOld) ::setenv("CUPS_SERVER", FOld->c_str(), 1);
    else ::unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    TSystemPrinters::Instance().Refresh();
  }
  TUseCupsServer(const TUseCupsServer&) = delete;
  TUseCupsServer& operator=(const TUseCupsServer&) = delete;
  const String Server;
  const String Output;

private:
  std::optional<String> FOld;
};

// The attributes of the newest job of that title on the test printer, as texts (an
// enumeration by its keyword), once the server has finished it; empty when there is no
// such job within 30 seconds. Every value the program sent is there: media-source, sides,
// print-color-mode, print-quality, media, copies, document-format ...
inline std::map<String, String> FinishedJob(const String& Server, const String& Title) {
  std::map<String, String> attrs;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    http_t* http = httpConnect2(Server.substr(0, Server.rfind(':')).c_str(), std::stoi(Server.substr(Server.rfind(':') + 1)),
                                nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    if (http == nullptr) return attrs;
    cups_job_t* jobs = nullptr;
    int count = cupsGetJobs2(http, &jobs, kCupsPrinter, 0, CUPS_WHICHJOBS_ALL);
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    for (int i = 0; i < count; ++i)
      if (jobs[i].title != nullptr && Title == jobs[i].title && jobs[i].id > id) {
        id = jobs[i].id;
        state = jobs[i].state;
      }
    cupsFreeJobs(count, jobs);
    if (id != 0 && state >= IPP_JSTATE_CANCELED) {
      ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
      String uri = "ipp://localhost/jobs/" + std::to_string(id);
      ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
      ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
      ipp_t* response = cupsDoRequest(http, request, "/");
      for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr; a = ippNextAttribute(response)) {
        if (ippGetName(a) == nullptr) continue;
        char text[1024];
        ippAttributeString(a, text, sizeof text);
        attrs[ippGetName(a)] = text;
      }
      ippDelete(response);
      httpClose(http);
      return attrs;
    }
    httpClose(http);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return attrs;
}

// The first bytes of a file ("" when it cannot be read).
inline String FileStart(const String& Name, size_t Count) {
  std::ifstream in(Name, std::ios::binary);
  String bytes(Count, '\0');
  in.read(bytes.data(), std::streamsize(Count));
  bytes.resize(size_t(in.gcount()));
  return bytes;
}

}  // namespace travel::test

// Skips the test, saying why, where the test print server is not there.
#define TRAVEL_REQUIRE_CUPS()                                                         \
  do {                                                                                \
    if (String why = travel::test::CupsSkipReason(); !why.empty()) GTEST_SKIP() << why; \
  } while (false)
