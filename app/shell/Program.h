// What the program keeps from its start: the product's texts, the project-wide settings
// made before anything else runs, and the database prepared on first start.
#pragma once

#include "platform/rtl/Types.h"

extern const char* const ProductTitle;  // also the application title
extern const char* const VersionText;
extern const char* const ProductCode;

// "(Build110219<b>)" with key b of section publish of cfg.ini; empty without cfg.ini.
const String& BuildText();
// Reads the build text again from cfg.ini (the entry routine does it once).
void ReadBuildText();

// The project's start: dates written and read as "yyyy-mm-dd" and "yyyy-mm-dd hh:nn:ss",
// and the lenient conversion in which Null reads as an empty text, 0 or false.
void InitializeProjectUnit();

// Creates the business and system tables that the connected database lacks (all of them
// on a new database file), with the rows a new system starts with.
void PrepareDatabase();
