// Reading the application's SQL texts: ":Name" placeholders and the few places where the
// original engines' dialect differs from ours. Every value travels as a bound parameter;
// this only renames placeholders and rewrites dialect forms, never splices values.
#pragma once

#include <vector>

#include "platform/rtl/Types.h"

enum class TSqlEngine { SQLite, PostgreSQL };

struct TTranslatedSql {
  String Text;                     // the statement for the engine
  std::vector<String> ParamNames;  // distinct parameter names in order of first use
};

// The distinct ":Name" placeholders of a statement in order of first use, compared without
// regard to case. Quoted texts, quoted names and comments are skipped; "::" is no
// placeholder (it is the server's cast).
std::vector<String> ParseSqlParamNames(const String& sql);

// Rewrites a statement written for the original engines:
// - ":Name" becomes "?N" (SQLite) or "$N" (PostgreSQL), N the 1-based index in ParamNames;
// - the desktop engine's date literals #yyyy-mm-dd[ hh:nn:ss]# become quoted texts;
// - "select top N ..." becomes "select ... limit N";
// - PostgreSQL: [Name] becomes "name" (unquoted names fold to lower case there, so the
//   bracketed ones must match them), LIKE becomes the case-insensitive ILIKE of the
//   original engines' default collation, and Year(x), Month(x), Day(x) become extract().
TTranslatedSql TranslateSql(const String& sql, TSqlEngine engine);
