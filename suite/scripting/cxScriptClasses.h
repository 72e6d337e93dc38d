// Lets scripts name the component suite's controls and their published members.
#pragma once

// Declares the suite's classes in the global script, once; later calls do nothing. The
// classes leave the global script again when the program ends.
void cxRegisterScriptClasses();
