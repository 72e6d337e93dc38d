// Statement texts are rewritten for the engines: any text must come back without a crash,
// with every placeholder name accounted for.
#include <cstdint>
#include <cstdlib>

#include "platform/db/SqlText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  String text(reinterpret_cast<const char*>(data), size);
  for (TSqlEngine e : {TSqlEngine::SQLite, TSqlEngine::PostgreSQL}) {
    TTranslatedSql t = TranslateSql(text, e);
    if (t.ParamNames.size() != ParseSqlParamNames(text).size()) std::abort();
  }
  return 0;
}
