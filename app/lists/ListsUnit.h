// The start of the list library: registers its windows by class name, so that the shell
// opens them (the main window, the desktop and the navigation list ask by name).
#pragma once

void InitializeListsUnit();
void FinalizeListsUnit();
