/*
 * Walks the objects of prepared pages and picks out the memo views by cast, so other kinds of
 * object drop out; footer cells come from a list the caller passes in, often that of PageObjects.
 */
#include "tests/app/lists/CutTexts.h"

#include "platform/rtl/Strings.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxViews.h"

std::vector<String> CutTexts(TfrxReport* Report) {
  std::vector<String> cut;
  TfrxPreviewPages* pages = Report->PreviewPages();
  for (int p = 0; p < pages->Count(); ++p)
    for (TfrxComponent* c : pages->GetPage(p)->AllObjects()) {
      auto* memo = dynamic_cast<TfrxCustomMemoView*>(c);
      if (memo == nullptr || memo->AutoWidth() || Trim(memo->Text()).empty()) continue;
      // Wrapped text can only outgrow its box downwards, unwrapped text sideways. Half a unit is
      // allowed for rounding: in a height of 20, 20.4 fits and 20.6 is cut.
      const bool fits = memo->WordWrap() ? memo->CalcHeight() <= memo->Height() + 0.5
                                         : memo->CalcWidth() <= memo->Width() + 0.5;
      if (!fits) cut.push_back(TrimRight(memo->Text()));
    }
  return cut;
}

std::vector<String> PageTexts(TfrxReport* Report, int Page) {
  std::vector<String> texts;
  // A blank memo still adds an empty string; Page counts from 0.
  for (TfrxComponent* c : Report->PreviewPages()->GetPage(Page)->AllObjects())
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(c)) texts.push_back(Trim(memo->Text()));
  return texts;
}

std::vector<TfrxComponent*> PageObjects(TfrxReport* Report, int Page) {
  return Report->PreviewPages()->GetPage(Page)->AllObjects();
}

TFooterCells FooterCells(const std::vector<TfrxComponent*>& Objects, const String& DateName) {
  TFooterCells cells;
  for (TfrxComponent* o : Objects) {
    auto* memo = dynamic_cast<TfrxCustomMemoView*>(o);
    if (memo == nullptr || dynamic_cast<TfrxPageFooter*>(memo->Parent()) == nullptr) continue;
    const String text = Trim(memo->Text());
    TFooterCell* cell = nullptr;
    // The date is tested first, so a right-aligned date never lands in PageNo.
    if (DateName.empty() ? text == "[Date] [Time]" : memo->Name() == DateName) cell = &cells.Date;
    else if (memo->Align() == baRight) cell = &cells.PageNo;
    if (cell == nullptr) continue;
    // No early exit: with several matches the last one stays.
    cell->Cell = memo;
    cell->Text = text;
    cell->TextWidth = memo->CalcWidth();
  }
  return cells;
}
