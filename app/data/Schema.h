// The business tables of an empty database, made from the table classes' own descriptions
// on first start (the original shipped its database with the tables made).
#pragma once

class TDatabase;

// Creates every business table the database does not have yet; existing ones are left.
void CreateBusinessTables(TDatabase& Db);
// Creates every system table (operators, company, settings, pick lists, backup plan,
// tools menu, grid layouts, report templates) the database does not have yet, with the
// rows a new one starts with; existing ones and their rows are left.
void CreateSystemTables(TDatabase& Db);

// Both of the above in one transaction that another program making the same tables at the
// same moment waits for (the server's lock for it, or the database file's write lock), so
// that several programs started together on an empty database make each table once.
// Answers whether the report templates' table was made here (the database is new to this
// program), which only one of several programs starting together answers.
bool CreateTables(TDatabase& Db);
