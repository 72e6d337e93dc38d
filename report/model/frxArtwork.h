// The report library's own pictures, drawn by code: the strips that the resources cut into
// the shared image lists on first use. Each picture sits at the index its users ask for;
// indexes nobody uses hold an empty (fully transparent) tile.
#pragma once

#include <memory>

class TBitmap;

// "frxBUTTONS": pairs of 16 x 16 tiles side by side, the picture and its lighter disabled
// rendering, one pair per button image index.
std::unique_ptr<TBitmap> frxButtonsBitmap();
// "frxOBJECTS": 22 x 22 tiles, one per report object image index.
std::unique_ptr<TBitmap> frxObjectsBitmap();
// The 22 x 22 pictures of the report wizards in the new-item dialog: a laid-out page, or
// an empty one for the wizards that make empty reports.
std::unique_ptr<TBitmap> frxWizardBitmap(bool Empty);
// "frxBAND": the 16 x 12 picture of a data source that the designer shows in a data band's
// caption strip, before the name of the band's data set; its bottom-left pixel is the key.
std::unique_ptr<TBitmap> frxBandBitmap();
// "frxEMPTY": the 16 x 16 picture an empty picture view shows in the designer; its
// bottom-left pixel is the key.
std::unique_ptr<TBitmap> frxEmptyPictureBitmap();
// Number of pictures in each strip.
int frxButtonImageCount();
int frxObjectImageCount();
