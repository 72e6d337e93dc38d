// Registrations into the global script: the standard function library and constants, the
// base classes (lists, strings, streams, components, the XML tree) and the graphics
// classes.
#pragma once

class TfsScript;

void fsRegisterSysFunctions(TfsScript* Script);
void fsRegisterClasses(TfsScript* Script);
void fsRegisterGraphics(TfsScript* Script);
// Controls, forms, data modules and the application object.
void fsRegisterForms(TfsScript* Script);
// The common dialogs and the message and input boxes.
void fsRegisterDialogs(TfsScript* Script);
// Value conversions shared by the registrations.
#include "platform/rtl/Variant.h"
inline Variant fsIntResult(Int64 Value) {
  if (Value >= INT32_MIN && Value <= INT32_MAX) return Variant(static_cast<std::int32_t>(Value));
  return Variant(Value);
}
