// The program's entry routine and its start-up steps that belong to no window.
#pragma once

#include <functional>

// Creates the business and system tables that the connected database lacks (all of them
// on a new database file), with the rows a new system starts with. A database that had no
// report templates' table yet also gets what the new-database step adds. Several programs
// starting together make each table once. A failure is a notice; answers false when a table
// is missing that the login may not make (the program cannot work and ends), true when the
// start goes on.
bool PrepareDatabase();

// The list library's part of a new database (its starter report templates); none: only
// the tables. Answers the step it replaces.
using TNewDatabaseStep = std::function<void()>;
TNewDatabaseStep SetNewDatabaseStep(TNewDatabaseStep Step);

class TADOConnection;
// The wait cursor while a statement runs on the connection (a slow or unanswering server
// shows the program busy, not frozen).
void ShowWaitCursorDuringStatements(TADOConnection* Connection);

// The entry routine, run once the units have started: splash, connection (asking for
// settings until it opens or the user gives up), tables of a new database, main window,
// company profile, login, message loop. A cancelled login runs the main window's close
// path; a cancelled settings dialog, or a database that lacks tables the login may not
// make, ends at once. Answers the process's exit code.
int RunProgram();
