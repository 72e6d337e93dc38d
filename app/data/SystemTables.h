// The program's own tables beside the business tables: operators and their rights, the
// company profile, numbered settings and pick lists, the backup plan, the tools menu
// entries, the saved grid layouts and the report templates. Each is one description of
// its columns, made on an empty database the same way on every engine.
#pragma once

#include <vector>

#include "app/data/TableSet.h"

// How a column identifies its row.
enum TColumnKey {
  ckNoKey,
  ckPrimaryKey,  // the caller gives the value
  ckNumberedKey  // the database numbers it on insert when the statement leaves it out
};

struct TSystemColumnDesc {
  const char* Name;  // as the statements write it: a reserved word in brackets ("[Key]")
  TColumnKind Kind;
  int Size;  // texts: the field size
  TColumnKey Key = ckNoKey;
};

struct TSystemTableDesc {
  const char* TableName;
  std::vector<TSystemColumnDesc> Columns;
  // Rows a new table starts with: a one-row table that is only ever updated needs its row.
  std::vector<String> FirstRows;
};

const std::vector<TSystemTableDesc>& SystemTables();

// The column's type in a CREATE TABLE, with its key.
String SystemColumnSqlType(const TSystemColumnDesc& Column, TSqlEngine Engine);
