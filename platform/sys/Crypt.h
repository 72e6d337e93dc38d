// Salted password hashes by the system's crypt library, with its default strong method.
#pragma once

#include "platform/rtl/Types.h"

// A new salted hash of the password ("$y$..." with yescrypt). Raises Exception when the
// library cannot make one.
String HashPassword(const String& Password);
// True when Stored has the form of a hash made by HashPassword (any method the library
// knows), false for anything else, such as a password stored in clear by an older version.
bool IsPasswordHash(const String& Stored);
// True when Password hashes to Stored (compared in constant time); false for a Stored
// value that is not a hash.
bool VerifyPassword(const String& Password, const String& Stored);
