// The shell's program-wide state: the product texts the about box, the error report and
// the main window's caption show, and the objects made at start and freed at the end
// (AppOperator, AppCompany, AppKeyValues, AppPickLists).
#pragma once

#include "platform/rtl/Types.h"

extern const char* const ProductTitle;    // "岫禾旅行社管理系统"
extern const char* const ProductVersion;  // "单机版 1.01.130119"
extern const char* const ProductCode;     // "ZRDSK101"
// "(Build110219<b>)" with key b of section publish of cfg.ini; empty without cfg.ini.
String BuildText();
// Reads the build text from cfg.ini beside the program (the entry routine's step).
void ReadBuildText();

// The program's start: the date formats "yyyy-mm-dd" and "yyyy-mm-dd hh:nn:ss", lenient
// Null conversion, and the empty shell objects. The database unit must be started first.
void InitializeProjectUnit();
void FinalizeProjectUnit();

// Where users get help: the product's web site and the support mail address.
extern const char* const ProductWebSite;
extern const char* const SupportMailAddress;
