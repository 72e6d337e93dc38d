// What the export tests share: a prepared two-page report, a folder of their own for the
// written files, and the output of an outside program that checks them.
#pragma once

#include <filesystem>

#include "platform/rtl/Types.h"
#include "report/model/frxClass.h"

// The template tests/fixtures/report/export/two-pages.fr3 prepared: each page has a title
// band with a heading memo ("第一页 HEADING", "第二页 HEADING"); the first also has a red box.
struct TTwoPages {
  TTwoPages();
  TfrxReport report;
};

// A new empty folder, removed with everything in it at the end.
struct TOutDir {
  TOutDir();
  ~TOutDir();
  TOutDir(const TOutDir&) = delete;
  TOutDir& operator=(const TOutDir&) = delete;
  std::filesystem::path Path;
};

// Stands in for the desktop's opener while it lives: Opened() waits for the file the
// opener was asked to open and gives its name (empty when none came).
struct TOpenerProbe {
  TOpenerProbe();
  ~TOpenerProbe();
  String Opened();
  TOutDir Dir;
};

// What a shell command writes to its standard output.
String ToolOutput(const String& Command);
