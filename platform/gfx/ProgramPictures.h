// The program's own pictures, drawn by code rather than read from files, so that every
// window that shows one has it wherever the program runs: the database of the connection
// settings dialog, the globe (the program's mark, also in the report designer's about box),
// the padlock of the login, the lamp of the tips, the database of the backup and
// data-clearing dialogs and the operators of their administration window. They share the
// colours of the program's splash and title pictures.
#pragma once

#include "platform/gfx/Geometry.h"

class TCanvas;

enum TProgramPicture {
  ppDatabase,  // a database with a warning sign: the connection failed
  ppGlobe,     // the program's globe with a travel route over it
  ppPadlock,   // a padlock: the login
  ppLamp,      // a lamp: a tip
  ppBackup,    // the database with an arrow going out: a backup
  ppClearing,  // the database with a red cross: its records cleared
  ppOperators, // two people: the operators
};

// Draws the picture centred in Bounds, as large as the shorter side allows, over what the
// canvas holds there; nothing outside Bounds changes.
void DrawProgramPicture(TCanvas* Canvas, const TRect& Bounds, TProgramPicture Kind);
