// The texts on a prepared report's pages, read apart from the grid's names: all of them, and
// what the report would lose on paper, the texts that need more room than their box gives
// them (the printer draws only what the box holds).
#pragma once

#include <vector>

#include "platform/rtl/Types.h"

class TfrxComponent;
class TfrxReport;

// Each such text, in page order; a text that sizes its own box is never cut.
std::vector<String> CutTexts(TfrxReport* Report);

// Every text on page Page, blanks at either end left out, in the page's order.
std::vector<String> PageTexts(TfrxReport* Report, int Page);

// Every object on page Page of the prepared report.
std::vector<TfrxComponent*> PageObjects(TfrxReport* Report, int Page);

// A page footer's date ("[Date] [Time]", or on a prepared page the object named DateName) and
// page number (the text aligned to the right), each with its text and the width that text
// takes in the cell's font; none found leaves Cell null.
struct TFooterCell {
  TfrxComponent* Cell = nullptr;
  String Text;
  double TextWidth = 0;
};
struct TFooterCells {
  TFooterCell Date, PageNo;
};
TFooterCells FooterCells(const std::vector<TfrxComponent*>& Objects, const String& DateName = String());
