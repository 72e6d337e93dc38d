// What a prepared report would lose on paper: the texts on its pages that need more room
// than their box gives them (the printer draws only what the box holds).
#pragma once

#include <vector>

#include "platform/rtl/Types.h"

class TfrxReport;

// Each such text, in page order; a text that sizes its own box is never cut.
std::vector<String> CutTexts(TfrxReport* Report);
