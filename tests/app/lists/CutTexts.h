// The texts on a prepared report's pages, read apart from the grid's names: all of them, and
// what the report would lose on paper, the texts that need more room than their box gives
// them (the printer draws only what the box holds).
#pragma once

#include <vector>

#include "platform/rtl/Types.h"

class TfrxReport;

// Each such text, in page order; a text that sizes its own box is never cut.
std::vector<String> CutTexts(TfrxReport* Report);

// Every text on page Page, blanks at either end left out, in the page's order.
std::vector<String> PageTexts(TfrxReport* Report, int Page);
