// Compares a drawn sheet with its reference image in tests/fixtures/suite/foundation/, within
// a tolerance: channels may differ by a little everywhere (anti-aliasing), and at most one
// pixel in AllowedDivisor may differ by more. With TRAVEL_UPDATE_REFERENCE=1 the sheet is
// written as the new reference instead (look at it before committing).
#pragma once

#include "tests/platform/gfx/ReferenceImage.h"

// Folder: under tests/fixtures (other test folders keep their sheets beside their own fixtures).
inline void ExpectMatchesReferenceSheet(TBitmap& Sheet, const String& Folder, const String& Name, int AllowedDivisor) {
  ExpectMatchesReference(Sheet, String(TRAVEL_FIXTURES) + "/" + Folder + "/" + Name + ".png", AllowedDivisor,
                         Name + "-actual.png");
}

inline void ExpectMatchesReferenceSheet(TBitmap& Sheet, const String& Name, int AllowedDivisor) {
  ExpectMatchesReferenceSheet(Sheet, "suite/foundation", Name, AllowedDivisor);
}
