// The program's own pictures (platform/gfx/ProgramPictures.h) as picture controls of its
// dialogs: the database of the connection settings dialog, the globe and the padlock of the
// login dialog's band, the globe of the about box, the lamp of the tip window, the database
// of the backup and data-clearing dialogs and the operators of their administration window.
#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/rtl/Types.h"

class TImage;
class TWinControl;

enum TShellPicture {
  spDatabase,  // a database with a warning sign: the connection failed
  spGlobe,     // the program's globe with a travel route over it
  spPadlock,   // a padlock: the login
  spLamp,      // a lamp: a tip
  spBackup,    // the database with an arrow going out: a backup
  spClearing,  // the database with a red cross: its records cleared
  spOperators, // two people: the operators
};

// A picture control named Name on Parent at Bounds, holding Kind drawn at that size on the
// parent's colour.
TImage* AddShellPicture(TWinControl* Parent, const String& Name, TShellPicture Kind, const TRect& Bounds);
