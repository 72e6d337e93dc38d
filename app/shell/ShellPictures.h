// The program's own pictures (platform/gfx/ProgramPictures.h) as picture controls of its
// dialogs: the database of the connection settings dialog, the globe and the padlock of the
// login dialog's band, the globe of the about box, the lamp of the tip window, the database
// of the backup and data-clearing dialogs and the operators of their administration window.
#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/gfx/ProgramPictures.h"
#include "platform/rtl/Types.h"

class TImage;
class TWinControl;


// A picture control named Name on Parent at Bounds, holding Kind drawn at that size on the
// parent's colour.
TImage* AddShellPicture(TWinControl* Parent, const String& Name, TProgramPicture Kind, const TRect& Bounds);
