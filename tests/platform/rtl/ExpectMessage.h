// Test helper: the message of the exception of class E that f raised ("" when none).
#pragma once

#include "platform/rtl/Types.h"

template <class E, class F>
String MessageOf(F f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return "";
}
