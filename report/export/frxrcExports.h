// The export filters' texts in the report library's resource table: descriptions, file
// type filters, progress messages and the option dialogs' localization entries.
#pragma once

// Adds the texts once; every filter and export dialog calls it before it reads them.
void frxAddExportTexts();
