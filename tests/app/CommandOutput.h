// What a command prints (stdout and stderr): the app tests read exported files back with
// outside programs (pdftotext, the system's python3 with openpyxl).
#pragma once

#include <cstdio>

#include "platform/rtl/Types.h"

inline String CommandOutput(const String& Command) {
  String text;
  FILE* p = ::popen((Command + " 2>&1").c_str(), "r");
  if (p == nullptr) return text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
  ::pclose(p);
  return text;
}
