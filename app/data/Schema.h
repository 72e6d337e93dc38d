// The business tables of an empty database, made from the table classes' own descriptions
// on first start (the original shipped its database with the tables made).
#pragma once

class TDatabase;

// Creates every business table the database does not have yet; existing ones are left.
void CreateBusinessTables(TDatabase& Db);
