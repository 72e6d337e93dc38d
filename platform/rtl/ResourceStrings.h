// Resource strings: every user-visible text of a library is a record with an identifier
// and its built-in text, read through LoadResString. The program's string table may
// replace a text by identifier at run time (a language edition of the program), so a text
// is read at the moment it is shown, never copied at start-up.
//
// Identifiers are unique in the program. Groups in use:
//   64928 .. 64975  filter texts of the data library (ids kept from the stored text list)
//   64976 .. 64980  data controller errors
//   64985 .. 64986  stream read and write errors of the data library
//   63700 .. 63799  texts of the multi-purpose data grid
//   65100 ..        class-library texts raised by the control foundation
// A new group takes a free range and is noted here.
#pragma once

#include "platform/rtl/Types.h"

class TObject;

struct TResStringRec {
  int Identifier;
  const char* Text;  // the text of the built-in string table
};
using PResStringRec = const TResStringRec*;

// The program string table's text for the record: a replacement set for its identifier,
// else the record's built-in text. Null gives the empty text.
String LoadResString(PResStringRec ResStringRec);

// Replaces the text of an identifier in the program's string table.
void SetResStringText(int Identifier, const String& Text);
// Gives the identifier its built-in text back.
void RestoreResStringText(int Identifier);
// Gives every identifier its built-in text back.
void RestoreResStringTexts();

// A record as the identity that string lists keep among their objects (a localizer's
// list of replacements); the object is only compared, never used as an object.
inline TObject* ResStringObject(PResStringRec ResStringRec) {
  return reinterpret_cast<TObject*>(const_cast<TResStringRec*>(ResStringRec));
}
