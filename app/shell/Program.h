// The program's start-up steps that belong to no window.
#pragma once

// Creates the business and system tables that the connected database lacks (all of them
// on a new database file), with the rows a new system starts with.
void PrepareDatabase();
