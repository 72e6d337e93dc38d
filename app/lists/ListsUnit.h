// The start of the list library: registers its windows by class name, so that the shell
// opens them (the main window, the desktop and the navigation list ask by name), and
// installs the print command of the lists and one-record prints.
#pragma once

void InitializeListsUnit();
void FinalizeListsUnit();
