// Test helpers over poppler's command-line tools: a command's standard output, and the page
// sizes of a PDF file.
#pragma once

#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/rtl/Types.h"

inline String CommandOutput(const String& Command) {
  String out;
  if (FILE* p = ::popen(Command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// Width and height in points of each page, as pdfinfo reports them.
inline std::vector<std::pair<double, double>> PdfPageSizes(const String& Pdf) {
  std::vector<std::pair<double, double>> sizes;
  std::istringstream in(CommandOutput("pdfinfo -f 1 -l 1000 '" + Pdf + "' 2>/dev/null"));
  for (String line; std::getline(in, line);) {
    double w = 0, h = 0;
    int page = 0;
    if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &page, &w, &h) == 3) sizes.emplace_back(w, h);
  }
  return sizes;
}
