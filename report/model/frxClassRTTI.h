// Registers the report model's constants, enumerations, classes and functions in the
// global script once; the report calls it before it compiles its script.
#pragma once

void frxRegisterScriptClasses();
