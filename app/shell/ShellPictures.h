// The pictures of the program's own dialogs: the database of the connection settings
// dialog, the globe and the padlock of the login dialog's band, the globe of the about box,
// the lamp of the tip window, the database of the backup and data-clearing dialogs and the
// operators of their administration window. They are drawn here, in the colours of the program's
// splash and title pictures, rather than read from files, so that the dialogs have them
// wherever the program runs.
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
