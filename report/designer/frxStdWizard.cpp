/*
 * Generates a new report, either empty or laid out from a data set, and runs the dialog that
 * collects the choices for the second kind. The dialog's list boxes hold its state: fields move
 * from the data set's list to the selected ones and from there to the groups, and Choices reads
 * the result when Finish is clicked. frxGenerateStdReport clears the report and stacks bands down
 * one page from those choices alone. The dot matrix flag runs through both, switching the page and
 * memo classes and leaving styles out. The wizard classes at the end connect these paths to the
 * designer's registry.
 */
#include "report/designer/frxStdWizard.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxArtwork.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxDBSet.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/model/frxViews.h"
#include "report/preview/frxMakeControl.h"

TRAVEL_IMPLEMENT_CLASS(TfrxStdWizardForm, TForm)
TRAVEL_IMPLEMENT_CLASS(TfrxStdWizard, TfrxCustomWizard)
TRAVEL_IMPLEMENT_CLASS(TfrxDotMatrixWizard, TfrxCustomWizard)
TRAVEL_IMPLEMENT_CLASS(TfrxStdEmptyWizard, TfrxCustomWizard)
TRAVEL_IMPLEMENT_CLASS(TfrxDMPEmptyWizard, TfrxCustomWizard)

namespace {

// The style sets offered by the wizard.
const char* const BuiltInStyleSheet =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<stylesheet>"
    "<style Name=\"PageForge\">"
    "<item Name=\"Title\" Color=\"8388608\" Font.Color=\"16777215\" Font.Height=\"-16\" Font.Style=\"1\"/>"
    "<item Name=\"Header\" Color=\"536870911\" Font.Color=\"128\" Font.Style=\"1\"/>"
    "<item Name=\"Group header\" Color=\"15790320\" Font.Style=\"1\"/>"
    "<item Name=\"Data\" Color=\"536870911\"/>"
    "<item Name=\"Group footer\" Color=\"536870911\" Font.Style=\"1\"/>"
    "<item Name=\"Header line\" Color=\"536870911\" Frame.Typ=\"8\" Frame.Width=\"2\"/>"
    "</style>"
    "<style Name=\"Standard\">"
    "<item Name=\"Title\" Color=\"536870911\" Font.Height=\"-16\" Font.Style=\"1\"/>"
    "<item Name=\"Header\" Color=\"536870911\" Font.Style=\"1\"/>"
    "<item Name=\"Group header\" Color=\"536870911\" Frame.Typ=\"8\"/>"
    "<item Name=\"Data\" Color=\"536870911\"/>"
    "<item Name=\"Group footer\" Color=\"536870911\" Frame.Typ=\"4\"/>"
    "<item Name=\"Header line\" Color=\"536870911\" Frame.Typ=\"8\" Frame.Width=\"2\"/>"
    "</style>"
    "<style Name=\"Soft gray\">"
    "<item Name=\"Title\" Color=\"14211288\" Font.Height=\"-16\" Font.Style=\"1\"/>"
    "<item Name=\"Header\" Color=\"15790320\" Font.Style=\"1\"/>"
    "<item Name=\"Group header\" Color=\"15790320\" Font.Style=\"1\"/>"
    "<item Name=\"Data\" Color=\"536870911\" Font.Style=\"0\"/>"
    "<item Name=\"Group footer\" Color=\"536870911\" Frame.Typ=\"4\"/>"
    "<item Name=\"Header line\" Color=\"536870911\" Frame.Width=\"2\"/>"
    "</style>"
    "<style Name=\"Corporate\">"
    "<item Name=\"Title\" Color=\"0\" Font.Color=\"16777215\" Font.Height=\"-16\" Font.Style=\"1\"/>"
    "<item Name=\"Header\" Color=\"0\" Font.Color=\"16777215\" Font.Style=\"1\"/>"
    "<item Name=\"Group header\" Color=\"52479\" Font.Style=\"1\"/>"
    "<item Name=\"Data\" Color=\"536870911\"/>"
    "<item Name=\"Group footer\" Color=\"536870911\" Font.Style=\"1\"/>"
    "<item Name=\"Header line\" Color=\"536870911\" Frame.Width=\"2\"/>"
    "</style>"
    "</stylesheet>";

// The sample the style preview draws.
struct TSampleMemo {
  // Position and size inside the sample page, in the units SetBounds takes.
  double Left, Top, Width, Height;
  const char* Text;
  // Must match an item name of the style sets above, because the preview changes its look by
  // exchanging the set under these names.
  const char* Style;
  bool HCenter, VCenter;
};
const TSampleMemo SampleMemos[] = {
    {0, 0, 439.65337, 26, "Customers", "Title", true, true},
    {0, 36, 253, 20, "", "Header line", false, false},
    {0, 36, 126.96846, 20, "Company", "Header", false, false},
    {137.74799, 36, 126.2047, 20, "Address", "Header", false, false},
    {0, 60.47248, 264.5671, 26.45671, "Action Club", "Group header", false, true},
    {0, 92, 126.96846, 20, "Action Club", "Data", false, false},
    {137.74799, 92, 126.2047, 20, "PO Box 5451-F", "Data", false, false},
    {0, 112, 126.96846, 20, "Action Diver Supply", "Data", false, false},
    {137.74799, 112, 126.2047, 20, "Blue Spar Box #3", "Data", false, false},
    {0, 132, 126.96846, 20, "Adventure Undersea", "Data", false, false},
    {137.74799, 132, 126.2047, 20, "PO Box 744", "Data", false, false},
    {0, 157.98423, 264.47248, 18, "Count: 3", "Group footer", false, false},
};

using travel::preview::Make;

// Centres a white sheet in a 44 by 44 picture. Portrait is 32 wide and 44 high, so it starts at x
// = (44 - 32) / 2 = 6 and y = 0; landscape starts at x = 0 and y = 6.
void DrawWizardSheet(TImage* Image, bool Landscape) {
  TBitmap* b = Image->Picture()->Bitmap();
  int w = Landscape ? 44 : 32, h = Landscape ? 32 : 44;
  b->SetWidth(44);
  b->SetHeight(44);
  TCanvas* c = b->Canvas();
  // The whole square is painted in the button colour first, so the strips beside the sheet blend
  // into the dialog.
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect{0, 0, 44, 44});
  int x = (44 - w) / 2, y = (44 - h) / 2;
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(clWhite);
  c->Rectangle(x, y, x + w, y + h);
}

// The designer's views locked around a change of the whole report, and reloaded after it
// whatever happens.
struct TViewGuard {
  // May be null when a report is generated without a designer; both ends of the guard then do
  // nothing.
  TfrxCustomDesigner* Designer;
  explicit TViewGuard(TfrxCustomDesigner* D) : Designer(D) {
    if (Designer != nullptr) Designer->LockViews();
  }
  ~TViewGuard() {
    if (Designer != nullptr) Designer->ReloadReportView();
  }
  // A copy would reload the views a second time, so copying is ruled out.
  TViewGuard(const TViewGuard&) = delete;
  TViewGuard& operator=(const TViewGuard&) = delete;
};

// Chooses the page class to match the report's dot matrix flag; callers pass the same value to
// both.
TfrxReportPage* NewPage(TfrxReport* Report, bool DotMatrix) {
  TfrxReportPage* page = DotMatrix ? new TfrxDMPPage(Report) : new TfrxReportPage(Report);
  page->SetName("Page1");
  page->ResetToDefaults();
  return page;
}

TfrxCustomMemoView* NewMemo(TComponent* Owner, bool DotMatrix) {
  TfrxCustomMemoView* m = DotMatrix ? static_cast<TfrxCustomMemoView*>(new TfrxDMPMemoView(Owner))
                                    : static_cast<TfrxCustomMemoView*>(new TfrxMemoView(Owner));
  // A memo without an owner gets no name and belongs to the caller; the generator uses such memos
  // just for measuring.
  if (Owner != nullptr) m->CreateUniqueName();
  return m;
}

// Creates a band of the given class on the page at Top. The width is passed as 0, as the callers
// decide only the vertical stacking.
template <class B>
B* NewBand(TfrxReportPage* Page, double Top, double Height) {
  auto* b = new B(Page);
  b->CreateUniqueName();
  b->SetBounds(0, Top, 0, Height);
  return b;
}

void MoveUp(TListBox* List) {
  int i = List->ItemIndex();
  // Covers both no current item (-1) and the top item (0), which has nowhere to go.
  if (i <= 0) return;
  List->Items()->Exchange(i, i - 1);
  // The current index follows the moved item, so repeated clicks carry the same item further.
  List->SetItemIndex(i - 1);
}

void MoveDown(TListBox* List) {
  int i = List->ItemIndex();
  // With three items the last movable index is 1; the item at 2 is already at the bottom.
  if (i < 0 || i >= List->Items()->Count() - 1) return;
  List->Items()->Exchange(i, i + 1);
  List->SetItemIndex(i + 1);
}

// The selected items of From go, in order, to the end of To; the first one's place stays
// current in From.
void MoveSelected(TListBox* From, TListBox* To) {
  if (From->ItemIndex() < 0) return;
  int first = -1;
  // The index advances only past items that stay, because a deletion slides the next item into the
  // same place. With A, B, C, D and B and C selected, first is 1 and the list ends as A, D.
  for (int i = 0; i < From->Items()->Count();) {
    if (From->Selected(i)) {
      if (first < 0) first = i;
      To->Items()->Add(From->Items()->Strings(i));
      From->Items()->Delete(i);
    } else {
      ++i;
    }
  }
  if (first < 0) return;
  int n = From->Items()->Count();
  if (n == 0) return;
  // The item that moved into the first gap becomes current, or the last one if the gap was at the
  // end: removing C and D from A, B, C, D gives min(2, 1) = 1, which is B.
  int current = std::min(first, n - 1);
  From->SetItemIndex(current);
  // In a multi-select list the current item and the selected items are separate, so the item is
  // selected too; otherwise a further click on the move button would find nothing selected.
  if (From->MultiSelect()) From->SetSelected(current, true);
}

}  // namespace

// --- generation ---

std::unique_ptr<TfrxStyleSheet> frxStdWizardStyleSheet() {
  // Parses the built-in XML anew on each call, and the caller owns the result.
  auto sheet = std::make_unique<TfrxStyleSheet>();
  TStringStream xml{String(BuiltInStyleSheet)};
  sheet->LoadFromStream(&xml);
  return sheet;
}

// Widens a memo to the largest of three widths: its present one, that of its text as written, and
// that of the text with its bracketed expressions worked out. The text itself is unchanged
// afterwards.
void frxFitTextWidth(TfrxCustomMemoView* Memo) {
  const String text = Memo->Text();
  double width = Memo->CalcWidth();
  // An expression the report cannot work out here prints nothing the designer could show.
  String printed;
  try {
    printed = Memo->ExpandBrackets(text);
  } catch (const Exception&) {
    // An empty result still gets measured, but the width of the unexpanded text was taken before
    // and remains the lower limit.
    printed = String();
  }
  // CalcWidth measures the memo's own text, so the expanded text is put in for the measurement and
  // the original restored right after. Without the restoring line the report would keep a fixed
  // date instead of [Date].
  Memo->SetText(printed);
  width = std::max(width, Memo->CalcWidth());
  Memo->SetText(text);
  // The memo can grow but not shrink, so the page number keeps at least its 75.5906.
  Memo->SetWidth(std::max(Memo->Width(), width));
}

void frxMakeEmptyReport(TfrxCustomDesigner* Designer, TfrxReport* Report, bool DotMatrix) {
  // Declared before the clearing, so the views are locked while the objects they show are freed,
  // and reloaded when the function is left.
  TViewGuard guard(Designer);
  Report->Clear();
  // A new report: a plain Save must ask for a name, not overwrite the file open before.
  Report->SetFileName(String());
  Report->SetDotMatrixReport(DotMatrix);
  NewPage(Report, DotMatrix);
}

// Replaces the report's content with one page built from the choices. The running value y is the
// top of the next band, so the blocks below depend on their order. C.DataSet and C.Styles may be
// null; Report and C must stay valid throughout.
void frxGenerateStdReport(TfrxCustomDesigner* Designer, TfrxReport* Report, const TfrxStdReportChoices& C) {
  TViewGuard guard(Designer);
  TfrxDataSet* ds = C.DataSet;
  // A data set that is one of the report's own objects would be freed with them: it is
  // kept out of the clearing and put back on the report.
  bool own = ds != nullptr && ds->Parent() != nullptr && ds->Report() == Report;
  // Detaching must come before Clear and reattaching after it; a data set that belongs elsewhere
  // is left where it is.
  if (own) ds->SetParent(nullptr);
  Report->Clear();
  if (own) ds->SetParent(Report);
  Report->SetFileName(String());
  Report->SetDotMatrixReport(C.DotMatrix);
  if (ds != nullptr) Report->DataSets()->Add(ds);
  TfrxReportPage* page = NewPage(Report, C.DotMatrix);
  page->SetOrientation(C.Portrait ? poPortrait : poLandscape);
  // Millimetres between the margins turned into pixels at 96 per inch. A 210 mm page with 10 mm
  // margins gives 190 * 96 / 25.4, about 718.
  const double pw = (page->PaperWidth() - page->LeftMargin() - page->RightMargin()) * 96 / 25.4;

  // Column widths from the captions and the data's display widths.
  const size_t n = C.Columns.size();
  // For each column, h is the caption's width, d the data's width and w the width the column gets.
  std::vector<double> h(n), d(n), w(n);
  double sumW = 0, sumH = 0, extra = 0, maxH = 0;
  {
    // These two memos have no owner and serve as rulers; they are freed at the end of the block
    // and do not become part of the report.
    std::unique_ptr<TfrxCustomMemoView> caption(NewMemo(nullptr, C.DotMatrix));
    std::unique_ptr<TfrxCustomMemoView> data(NewMemo(nullptr, C.DotMatrix));
    // The styles are applied before measuring, because a bold or larger font changes the widths.
    if (!C.DotMatrix && C.Styles != nullptr) {
      caption->ApplyStyle(C.Styles->Find("Header"));
      data->ApplyStyle(C.Styles->Find("Data"));
    }
    for (size_t i = 0; i < n; ++i) {
      caption->SetText(C.Columns[i]);
      h[i] = caption->CalcWidth();
      int k = ds != nullptr ? ds->GetDisplayWidth(C.Columns[i]) : 0;
      // The display width is a number of characters, measured as that many zeros. A negative count
      // is raised to 0, as the cast to size_t would turn it into a huge length.
      data->SetText(String(static_cast<size_t>(std::max(k, 0)), '0'));
      d[i] = data->CalcWidth();
      // A column takes the wider of caption and data, and extra sums up what the data needs beyond
      // the captions. That makes sumW equal to sumH + extra, which the fitting below relies on.
      if (d[i] < h[i]) {
        w[i] = h[i];
      } else {
        w[i] = d[i];
        extra += d[i] - h[i];
      }
      sumW += w[i];
      sumH += h[i];
      maxH = std::max(maxH, h[i]);
    }
    // Shrinks columns that together exceed the page. If the captions alone are too wide, the
    // caption widths are scaled: at sumH 1000 and pw 700, a caption of 200 gets 140. Otherwise
    // only columns with data wider than the caption give way, in proportion to their surplus.
    if (C.FitWidth && sumW > pw) {
      for (size_t i = 0; i < n; ++i) {
        if (sumH > pw) w[i] = h[i] * pw / sumH;
        else if (d[i] > h[i]) w[i] -= (d[i] - h[i]) / extra * (sumW - pw);
      }
    }
  }

  // Report title.
  auto* title = NewBand<TfrxReportTitle>(page, 0, 26.45671);
  double y = 30;
  {
    TfrxCustomMemoView* m = NewMemo(title, C.DotMatrix);
    m->SetBounds(0, 0, 0, 22.67718);
    m->SetAlign(baWidth);
    m->SetHAlign(haCenter);
    m->SetVAlign(vaCenter);
    m->SetText("Report");
    m->SetStyle("Title");
  }
  // Column captions.
  if (C.Tabular) {
    // Only the tabular layout has captions above the data; the columnar one puts them beside the
    // fields in the data band.
    auto* header = NewBand<TfrxPageHeader>(page, y, 26.45671);
    // Created ahead of the captions, so it precedes them among the band's objects. Its height has
    // to wait until the number of caption rows is known.
    TfrxCustomMemoView* line = NewMemo(header, C.DotMatrix);
    line->SetBounds(0, 0, pw, 0);
    line->SetStyle("Header line");
    double x = 0, cy = 0;
    for (size_t i = 0; i < n; ++i) {
      // Starts a new row when the column would pass the page width; the 1 allows for rounding in
      // fitted widths. With pw 700 and three columns of 300, the third would end at 900 and goes
      // to x = 0 in the second row.
      if (x + w[i] > pw + 1) {
        x = 0;
        cy += 22.67718;
      }
      TfrxCustomMemoView* m = NewMemo(header, C.DotMatrix);
      m->SetBounds(x, cy, w[i], 22.67718);
      m->SetText(C.Columns[i]);
      m->SetStyle("Header");
      x += w[i];
    }
    // cy is the top of the last row, so one more row height gives the band's height: two rows make
    // 45.35436.
    header->SetHeight(cy + 22.67718);
    line->SetHeight(header->Height());
    // The dot matrix layout goes without this line; it is deleted after its last use, before
    // anything else refers to it.
    if (C.DotMatrix) delete line;
    y += header->Height();
  }
  // Group headers.
  for (const String& f : C.Groups) {
    auto* g = NewBand<TfrxGroupHeader>(page, y, 26.45671);
    // The group breaks on a quoted field of the data set: user name Customers and field Country
    // give Customers."Country".
    g->SetCondition((ds != nullptr ? ds->UserName() : String()) + ".\"" + f + "\"");
    // Bands for later groups are placed lower, so the first group in the list is the outermost.
    y += 30;
    TfrxCustomMemoView* m = NewMemo(g, C.DotMatrix);
    m->SetBounds(0, 0, 0, 22.67718);
    m->SetAlign(baWidth);
    m->SetVAlign(vaCenter);
    m->SetDataSet(ds);
    m->SetDataField(f);
    m->SetStyle("Group header");
  }
  // The data rows.
  auto* master = NewBand<TfrxMasterData>(page, y, 0);
  master->SetDataSet(ds);
  y += 30;
  {
    double x = 0, cy = 0;
    for (size_t i = 0; i < n; ++i) {
      // Columnar: one row per field with the caption on the left. The data starts at the widest
      // caption plus a gap of 18.89765, so a widest caption of 80 lines up the fields at 98.89765.
      if (!C.Tabular) {
        TfrxCustomMemoView* cap = NewMemo(master, C.DotMatrix);
        cap->SetBounds(0, cy, maxH, 18.89765);
        cap->SetText(C.Columns[i]);
        cap->SetStyle("Header");
        TfrxCustomMemoView* m = NewMemo(master, C.DotMatrix);
        m->SetBounds(maxH + 18.89765, cy, d[i], 18.89765);
        m->SetDataSet(ds);
        m->SetDataField(C.Columns[i]);
        m->SetStyle("Data");
        cy += 18.89765;
      } else {
        // The same test on the same widths as for the captions, so the data wraps at the same
        // columns and stays under its captions. A change here has to be made there too.
        if (x + w[i] > pw + 1) {
          x = 0;
          cy += 18.89765;
        }
        TfrxCustomMemoView* m = NewMemo(master, C.DotMatrix);
        m->SetBounds(x, cy, w[i], 18.89765);
        m->SetDataSet(ds);
        m->SetDataField(C.Columns[i]);
        m->SetStyle("Data");
        x += w[i];
      }
    }
    master->SetHeight(cy + 18.89765);
    y += master->Height();
  }
  // Group footers, innermost last with the smallest top.
  double fy = 1000;
  // Three groups get footers at 1000, 970 and 940. The count must match the headers, one footer
  // for each group.
  for (size_t i = 0; i < C.Groups.size(); ++i) {
    NewBand<TfrxGroupFooter>(page, fy, 0);
    fy -= 30;
  }
  // Page footer: a rule, the date and time, the page number.
  auto* footer = NewBand<TfrxPageFooter>(page, 1000, 26.45671);
  {
    // An empty memo as wide as the band, of which the top frame line serves as the rule.
    TfrxCustomMemoView* rule = NewMemo(footer, C.DotMatrix);
    rule->SetAlign(baWidth);
    rule->Frame()->SetTyp(TfrxFrameTypes{ftTop});
    rule->Frame()->SetWidth(2);
    TfrxCustomMemoView* date = NewMemo(footer, C.DotMatrix);
    date->SetBounds(0, 1, 0, 22.67718);
    date->SetAutoWidth(true);
    date->SetText("[Date] [Time]");
    TfrxCustomMemoView* pageNo = NewMemo(footer, C.DotMatrix);
    pageNo->SetBounds(100, 1, 75.5906, 22.67718);
    pageNo->SetAlign(baRight);
    pageNo->SetHAlign(haRight);
    pageNo->SetText("Page [Page#]");
  }
  // Until here the memos carry just the names of their styles; this gives the report the set in
  // which those names are looked up.
  if (!C.DotMatrix && C.Styles != nullptr) Report->SetStyles(C.Styles);
  // The date, time and page number take the room they show in: a date of no width would
  // print (it sizes itself then) but could neither be seen nor clicked in the designer.
  for (TfrxComponent* c : footer->Objects())
    if (auto* m = dynamic_cast<TfrxCustomMemoView*>(c); m != nullptr && m->Align() != baWidth) frxFitTextWidth(m);
}

// --- the dialog ---

TfrxStdWizardForm::TfrxStdWizardForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner, TfrxReport* AReport,
                                     bool DotMatrix)
    : TForm(AOwner),
      FDesigner(ADesigner),
      FReport(AReport),
      FDotMatrix(DotMatrix),
      FSample(new TfrxReport),
      FStyleSheet(frxStdWizardStyleSheet()) {
  // Comes before the controls are created, and the matching ApplyToForm at the end runs once they
  // exist and have names.
  frxRegisterDesignerTexts();
  SetBorderStyle(bsDialog);
  SetCaption("Standard Report Wizard");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);

  // The sample lives in a private report, so trying out styles leaves the report being designed
  // untouched.
  auto* samplePage = new TfrxReportPage(FSample.get());
  samplePage->SetName("Page1");
  for (const TSampleMemo& s : SampleMemos) {
    auto* m = new TfrxMemoView(samplePage);
    m->CreateUniqueName();
    m->SetBounds(s.Left, s.Top, s.Width, s.Height);
    m->SetText(s.Text);
    m->SetStyle(s.Style);
    if (s.HCenter) m->SetHAlign(haCenter);
    if (s.VCenter) m->SetVAlign(vaCenter);
  }

  Pages = Make<TPageControl>(this, this, "Pages", 4, 4, 405, 305);
  // Adds a tab behind the existing ones. The order of the four calls below is the order in which
  // Next and Back walk through them.
  auto tab = [this](const char* Name, const char* Caption) {
    auto* t = new TTabSheet(this);
    t->SetName(Name);
    t->SetPageControl(Pages);
    t->SetCaption(Caption);
    return t;
  };
  DataTab = tab("DataTab", "Data");
  GroupsTab = tab("GroupsTab", "Groups");
  LayoutTab = tab("LayoutTab", "Layout");
  StyleTab = tab("StyleTab", "Style");
  Step1L = Make<TLabel>(this, DataTab, "Step1L", 8, 6, 380, 13, "Step 1. Select the dataset and fields to display.");
  Step2L = Make<TLabel>(this, GroupsTab, "Step2L", 8, 6, 380, 13, "Step 2. Create groups (optional).");
  Step3L = Make<TLabel>(this, LayoutTab, "Step3L", 8, 6, 380, 13, "Step 3. Define the page orientation and layout.");
  Step4L = Make<TLabel>(this, StyleTab, "Step4L", 8, 6, 380, 13, "Step 4. Choose the report style.");

  DatasetsCB = Make<TComboBox>(this, DataTab, "DatasetsCB", 8, 26, 381, 21);
  DatasetsCB->SetStyle(csDropDownList);
  FieldsLB = Make<TListBox>(this, DataTab, "FieldsLB", 8, 54, 145, 213);
  // Allows several fields to be moved with one click; MoveSelected handles the whole selection.
  FieldsLB->SetMultiSelect(true);
  FieldsLB->SetExtendedSelect(true);
  SelectedFieldsLB = Make<TListBox>(this, DataTab, "SelectedFieldsLB", 244, 54, 117, 213);
  SelectedFieldsLB->SetMultiSelect(true);
  SelectedFieldsLB->SetExtendedSelect(true);
  AddFieldB = Make<TButton>(this, DataTab, "AddFieldB", 160, 54, 77, 25, "Add  >");
  AddAllFieldsB = Make<TButton>(this, DataTab, "AddAllFieldsB", 160, 84, 77, 25, "Add all >>");
  RemoveFieldB = Make<TButton>(this, DataTab, "RemoveFieldB", 160, 126, 77, 25, "<  Remove");
  RemoveAllFieldsB = Make<TButton>(this, DataTab, "RemoveAllFieldsB", 160, 156, 77, 25, "<< Remove all");
  FieldUpB = Make<TButton>(this, DataTab, "FieldUpB", 366, 54, 25, 25, "^");
  FieldDownB = Make<TButton>(this, DataTab, "FieldDownB", 366, 84, 25, 25, "v");

  AvailableFieldsLB = Make<TListBox>(this, GroupsTab, "AvailableFieldsLB", 8, 26, 145, 241);
  GroupsLB = Make<TListBox>(this, GroupsTab, "GroupsLB", 244, 26, 117, 241);
  AddGroupB = Make<TButton>(this, GroupsTab, "AddGroupB", 160, 26, 77, 25, "Add  >");
  RemoveGroupB = Make<TButton>(this, GroupsTab, "RemoveGroupB", 160, 56, 77, 25, "<  Remove");
  GroupUpB = Make<TButton>(this, GroupsTab, "GroupUpB", 366, 26, 25, 25, "^");
  GroupDownB = Make<TButton>(this, GroupsTab, "GroupDownB", 366, 56, 25, 25, "v");

  PortraitImg = Make<TImage>(this, LayoutTab, "PortraitImg", 16, 34, 44, 44);
  DrawWizardSheet(PortraitImg, false);
  LandscapeImg = Make<TImage>(this, LayoutTab, "LandscapeImg", 16, 34, 44, 44);
  DrawWizardSheet(LandscapeImg, true);
  // Both pictures occupy the same place, and orientationClick shows the one that matches the
  // checked button.
  LandscapeImg->SetVisible(false);
  auto* orientation = Make<TGroupBox>(this, LayoutTab, "OrientationL", 8, 26, 185, 89, "Orientation");
  // The group box is created after the pictures, so they are moved into it here. Their bounds are
  // then set again, since positions count from the new parent.
  PortraitImg->SetParent(orientation);
  LandscapeImg->SetParent(orientation);
  PortraitImg->SetBounds(8, 24, 44, 44);
  LandscapeImg->SetBounds(8, 24, 44, 44);
  PortraitRB = Make<TRadioButton>(this, orientation, "PortraitRB", 64, 26, 110, 17, "Portrait");
  PortraitRB->SetChecked(true);
  LandscapeRB = Make<TRadioButton>(this, orientation, "LandscapeRB", 64, 50, 110, 17, "Landscape");
  auto* layout = Make<TGroupBox>(this, LayoutTab, "LayoutL", 204, 26, 185, 89, "Layout");
  TabularRB = Make<TRadioButton>(this, layout, "TabularRB", 12, 26, 160, 17, "Tabular");
  TabularRB->SetChecked(true);
  ColumnarRB = Make<TRadioButton>(this, layout, "ColumnarRB", 12, 50, 160, 17, "Columnar");
  FitWidthCB = Make<TCheckBox>(this, LayoutTab, "FitWidthCB", 8, 126, 380, 17, "Fit fields to page width");
  FitWidthCB->SetChecked(true);

  StyleLB = Make<TListBox>(this, StyleTab, "StyleLB", 8, 26, 113, 241);
  ScrollBox1 = Make<TScrollBox>(this, StyleTab, "ScrollBox1", 128, 26, 261, 241);
  PaintBox = Make<TPaintBox>(this, ScrollBox1, "PaintBox", 0, 0, 480, 200);

  BackB = Make<TButton>(this, this, "BackB", 8, 318, 85, 25, "<< Back");
  BackB->SetEnabled(false);
  NextB = Make<TButton>(this, this, "NextB", 98, 318, 85, 25, "Next >>");
  CancelB = Make<TButton>(this, this, "CancelB", 244, 318, 75, 25, "Cancel");
  CancelB->SetCancel(true);
  // Closes the dialog with a result other than mrOk, so Execute returns false and the report is
  // not changed.
  CancelB->SetModalResult(mrCancel);
  FinishB = Make<TButton>(this, this, "FinishB", 324, 318, 85, 25, "Finish");
  SetDialogClientSize(this, 413, 351);

  // A click on the Groups tab shows it as Next and Back do.
  Pages->OnChange = [this](TObject* Sender) {
    if (Pages->ActivePage() == GroupsTab) GroupsTabShow(nullptr);
    PagesChange(Sender);
  };
  NextB->OnClick = [this](TObject*) {
    int i = Pages->ActivePageIndex();
    // FindNextPage wraps round from the last tab to the first, so the index test is needed to keep
    // Next from jumping back to the start.
    TTabSheet* next = Pages->FindNextPage(Pages->ActivePage(), true, true);
    if (next != nullptr && next->PageIndex() > i) Pages->SetActivePage(next);
    if (Pages->ActivePage() == GroupsTab) GroupsTabShow(nullptr);
    PagesChange(nullptr);
  };
  BackB->OnClick = [this](TObject*) {
    int i = Pages->ActivePageIndex();
    TTabSheet* prev = Pages->FindNextPage(Pages->ActivePage(), false, true);
    // The mirror case: going back from the first tab would wrap to the last, which has a higher
    // index and is refused.
    if (prev != nullptr && prev->PageIndex() < i) Pages->SetActivePage(prev);
    if (Pages->ActivePage() == GroupsTab) GroupsTabShow(nullptr);
    PagesChange(nullptr);
  };
  DatasetsCB->OnChange = [this](TObject* Sender) { DatasetsCBClick(Sender); };
  AddFieldB->OnClick = [this](TObject* Sender) { AddFieldBClick(Sender); };
  RemoveFieldB->OnClick = [this](TObject* Sender) { RemoveFieldBClick(Sender); };
  AddAllFieldsB->OnClick = [this](TObject* Sender) { AddAllFieldsBClick(Sender); };
  // Reloading the data set's fields empties the selected list and the groups in one go.
  RemoveAllFieldsB->OnClick = [this](TObject*) { ResetFields(); };
  FieldUpB->OnClick = [this](TObject* Sender) { FieldUpBClick(Sender); };
  FieldDownB->OnClick = [this](TObject* Sender) { FieldDownBClick(Sender); };
  AddGroupB->OnClick = [this](TObject* Sender) { AddGroupBClick(Sender); };
  RemoveGroupB->OnClick = [this](TObject* Sender) { RemoveGroupBClick(Sender); };
  GroupUpB->OnClick = [this](TObject* Sender) { GroupUpBClick(Sender); };
  GroupDownB->OnClick = [this](TObject* Sender) { GroupDownBClick(Sender); };
  // Serves both radio buttons and reads both states, so it does not matter which one was clicked.
  auto orientationClick = [this](TObject*) {
    PortraitImg->SetVisible(PortraitRB->Checked());
    LandscapeImg->SetVisible(LandscapeRB->Checked());
  };
  PortraitRB->OnClick = orientationClick;
  LandscapeRB->OnClick = orientationClick;
  StyleLB->OnClick = [this](TObject* Sender) { StyleLBClick(Sender); };
  PaintBox->OnPaint = [this](TObject* Sender) { PaintBoxPaint(Sender); };
  FinishB->OnClick = [this](TObject* Sender) { FinishBClick(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  frxGetResources()->ApplyToForm(this);
}

TfrxStdWizardForm::~TfrxStdWizardForm() = default;

// Depends on the same flag by which FormShow removes the style tab, so Next is disabled on the tab
// that is really the last.
TTabSheet* TfrxStdWizardForm::LastTab() const { return FDotMatrix ? LayoutTab : StyleTab; }

// Fills the lists when the dialog appears, as the report's data sets are needed for that. Handlers
// are called directly after an index is set in code instead of relying on the controls to send an
// event.
void TfrxStdWizardForm::FormShow(TObject*) {
  DatasetsCB->Items()->Clear();
  TStringList all;
  frxListComponentsOfClass(FReport, TfrxDataSet::StaticClass(), &all, nullptr);
  for (int i = 0; i < all.Count(); ++i)
    if (auto* ds = dynamic_cast<TfrxCustomDBDataSet*>(all.Objects(i))) DatasetsCB->Items()->AddObject(ds->UserName(), ds);
  // Without any data set the index is -1, which ResetFields and Choices treat as no data set.
  DatasetsCB->SetItemIndex(DatasetsCB->Items()->Count() > 0 ? 0 : -1);
  DatasetsCBClick(nullptr);
  StyleLB->Items()->Clear();
  FStyleSheet->GetNames(StyleLB->Items());
  if (StyleLB->Items()->Count() > 0) {
    StyleLB->SetItemIndex(0);
    StyleLBClick(nullptr);
  }
  // Takes the tab out of the page control without destroying it, so its controls can still be used
  // by the code here.
  if (FDotMatrix) StyleTab->SetPageControl(nullptr);
  Pages->SetActivePage(DataTab);
  PagesChange(nullptr);
}

void TfrxStdWizardForm::PagesChange(TObject*) {
  NextB->SetEnabled(Pages->ActivePage() != LastTab());
  BackB->SetEnabled(Pages->ActivePage() != DataTab);
}

// Makes the available fields a copy of the selected ones and drops the groups. Each change of the
// selection ends here, so a group cannot remain on a field that is no longer selected.
void TfrxStdWizardForm::RefreshGroups() {
  AvailableFieldsLB->Items()->Assign(SelectedFieldsLB->Items());
  GroupsLB->Items()->Clear();
}

// Returns the field lists to their starting state for the current data set: its fields on the
// left, nothing selected, no groups.
void TfrxStdWizardForm::ResetFields() {
  FieldsLB->Items()->Clear();
  SelectedFieldsLB->Items()->Clear();
  RefreshGroups();
  int i = DatasetsCB->ItemIndex();
  auto* ds = i >= 0 ? dynamic_cast<TfrxDataSet*>(DatasetsCB->Items()->Objects(i)) : nullptr;
  if (ds != nullptr) ds->GetFieldList(FieldsLB->Items());
  // SetFocus raises an exception on a control that cannot take the focus, for example when its tab
  // is not the one shown.
  if (FieldsLB->CanFocus()) FieldsLB->SetFocus();
  if (FieldsLB->Items()->Count() > 0) {
    FieldsLB->SetItemIndex(0);
    FieldsLB->SetSelected(0, true);
  }
}

void TfrxStdWizardForm::DatasetsCBClick(TObject*) { ResetFields(); }

void TfrxStdWizardForm::AddFieldBClick(TObject*) {
  MoveSelected(FieldsLB, SelectedFieldsLB);
  RefreshGroups();
}

void TfrxStdWizardForm::RemoveFieldBClick(TObject*) {
  MoveSelected(SelectedFieldsLB, FieldsLB);
  RefreshGroups();
}

void TfrxStdWizardForm::AddAllFieldsBClick(TObject*) {
  // With nothing left to add, the selected fields keep their order and the groups survive.
  if (FieldsLB->Items()->Count() == 0) return;
  // Reloads the full list first, so fields selected before are not doubled; the result is in the
  // data set's own order, whatever order the user had made.
  ResetFields();
  SelectedFieldsLB->Items()->Assign(FieldsLB->Items());
  FieldsLB->Items()->Clear();
  RefreshGroups();
}

void TfrxStdWizardForm::FieldUpBClick(TObject*) {
  MoveUp(SelectedFieldsLB);
  int i = SelectedFieldsLB->ItemIndex();
  // A new order of fields also resets the groups, because the available list is copied afresh to
  // follow that order, which becomes the order of the columns.
  RefreshGroups();
  SelectedFieldsLB->SetItemIndex(i);
}

void TfrxStdWizardForm::FieldDownBClick(TObject*) {
  MoveDown(SelectedFieldsLB);
  int i = SelectedFieldsLB->ItemIndex();
  RefreshGroups();
  SelectedFieldsLB->SetItemIndex(i);
}

void TfrxStdWizardForm::GroupsTabShow(TObject*) {
  if (AvailableFieldsLB->Items()->Count() > 0) AvailableFieldsLB->SetItemIndex(0);
}

// Moves the field instead of copying it: Choices takes the columns from the available list, so a
// grouped field appears in its group header and not as a column as well.
void TfrxStdWizardForm::AddGroupBClick(TObject*) {
  int i = AvailableFieldsLB->ItemIndex();
  if (i < 0) return;
  GroupsLB->Items()->Add(AvailableFieldsLB->Items()->Strings(i));
  AvailableFieldsLB->Items()->Delete(i);
  int n = AvailableFieldsLB->Items()->Count();
  // Selects the field that moved into the gap, or the last one, so repeated clicks add one field
  // after another.
  if (n > 0) AvailableFieldsLB->SetItemIndex(std::min(i, n - 1));
}

void TfrxStdWizardForm::RemoveGroupBClick(TObject*) {
  int i = GroupsLB->ItemIndex();
  if (i < 0) return;
  // The field returns to the end of the list, not to its former place, and so becomes the last
  // column.
  AvailableFieldsLB->Items()->Add(GroupsLB->Items()->Strings(i));
  GroupsLB->Items()->Delete(i);
  int n = GroupsLB->Items()->Count();
  if (n > 0) GroupsLB->SetItemIndex(std::min(i, n - 1));
}

// The order of this list is the nesting of the groups, with the top entry outermost.
void TfrxStdWizardForm::GroupUpBClick(TObject*) { MoveUp(GroupsLB); }
void TfrxStdWizardForm::GroupDownBClick(TObject*) { MoveDown(GroupsLB); }

void TfrxStdWizardForm::StyleLBClick(TObject*) {
  int i = StyleLB->ItemIndex();
  TfrxStyles* set = i >= 0 ? FStyleSheet->Find(StyleLB->Items()->Strings(i)) : nullptr;
  // The sample's memos refer to styles by name, so a new set is enough to change the preview; the
  // repaint then shows it.
  if (set != nullptr) FSample->SetStyles(set);
  PaintBox->Invalidate();
}

void TfrxStdWizardForm::PaintBoxPaint(TObject*) {
  TCanvas* c = PaintBox->Canvas();
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(clWindow);
  c->Rectangle(0, 0, PaintBox->Width(), PaintBox->Height());
  // Draws the sample at its natural size, moved 10 pixels in from the frame.
  for (TfrxComponent* o : FSample->AllObjects())
    if (auto* m = dynamic_cast<TfrxCustomMemoView*>(o)) m->Draw(c, 1, 1, 10, 10);
}

TfrxStdReportChoices TfrxStdWizardForm::Choices() const {
  TfrxStdReportChoices c;
  int i = DatasetsCB->ItemIndex();
  c.DataSet = i >= 0 ? dynamic_cast<TfrxDataSet*>(DatasetsCB->Items()->Objects(i)) : nullptr;
  // The available list holds the selected fields less the grouped ones. With Company, Country and
  // City selected and a group on Country, the columns are Company and City.
  for (int k = 0; k < AvailableFieldsLB->Items()->Count(); ++k) c.Columns.push_back(AvailableFieldsLB->Items()->Strings(k));
  for (int k = 0; k < GroupsLB->Items()->Count(); ++k) c.Groups.push_back(GroupsLB->Items()->Strings(k));
  c.Portrait = PortraitRB->Checked();
  c.Tabular = TabularRB->Checked();
  c.FitWidth = FitWidthCB->Checked();
  c.DotMatrix = FDotMatrix;
  int s = StyleLB->ItemIndex();
  // Points into the form's own style sheet, so the choices must be used while the form is alive,
  // as FinishBClick does.
  c.Styles = !FDotMatrix && s >= 0 ? FStyleSheet->Find(StyleLB->Items()->Strings(s)) : nullptr;
  return c;
}

// Can be clicked on any tab; pages not visited contribute their defaults. The modal result is set
// after the generation, so an exception from it leaves the dialog open.
void TfrxStdWizardForm::FinishBClick(TObject*) {
  if (FReport != nullptr) frxGenerateStdReport(FDesigner, FReport, Choices());
  SetModalResult(mrOk);
}

// --- wizards ---

String TfrxStdWizard::GetDescription() { return frxResString("wzStd"); }
// True only after Finish: the report has already been generated inside the dialog by the time
// ShowModal returns.
bool TfrxStdWizard::Execute() {
  TfrxStdWizardForm f(Designer(), Designer(), Report(), false);
  return f.ShowModal() == mrOk;
}

String TfrxDotMatrixWizard::GetDescription() { return frxResString("wzDMP"); }
bool TfrxDotMatrixWizard::Execute() {
  TfrxStdWizardForm f(Designer(), Designer(), Report(), true);
  return f.ShowModal() == mrOk;
}

String TfrxStdEmptyWizard::GetDescription() { return frxResString("wzStdEmpty"); }
// Needs no dialog. Without a report there is nothing to clear, and false reports that nothing was
// made.
bool TfrxStdEmptyWizard::Execute() {
  if (Report() == nullptr) return false;
  frxMakeEmptyReport(Designer(), Report(), false);
  return true;
}

String TfrxDMPEmptyWizard::GetDescription() { return frxResString("wzDMPEmpty"); }
bool TfrxDMPEmptyWizard::Execute() {
  if (Report() == nullptr) return false;
  frxMakeEmptyReport(Designer(), Report(), true);
  return true;
}

void frxRegisterStdWizards(TfrxWizardCollection* Wizards) {
  // The registry keeps the pictures without owning them: they live as long as the program.
  static const std::unique_ptr<TBitmap> wizard = frxWizardBitmap(false), empty = frxWizardBitmap(true);
  // The full wizards share one picture and the empty ones the other; get() passes them on without
  // giving up ownership.
  Wizards->Register(TfrxStdWizard::StaticClass(), wizard.get(), false);
  Wizards->Register(TfrxDotMatrixWizard::StaticClass(), wizard.get(), false);
  Wizards->Register(TfrxStdEmptyWizard::StaticClass(), empty.get(), false);
  Wizards->Register(TfrxDMPEmptyWizard::StaticClass(), empty.get(), false);
}
