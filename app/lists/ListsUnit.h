// The start of the list library: registers its windows by class name, so that the shell
// opens them (the main window, the desktop and the navigation list ask by name), and
// installs the print command of the lists and one-record prints.
#pragma once

void InitializeListsUnit();
void FinalizeListsUnit();

// The program's units in the order the program starts them (database, project, lists), and
// their end: the main window goes first, then the units in reverse order. The program, its
// scenario roads and its real-window road start and end through these.
void InitializeProgramUnits();
void FinalizeProgramUnits();
