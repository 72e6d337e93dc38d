// Horizontal alignment of text, one type for the controls and the data fields, so that a
// unit may use both.
#pragma once

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
