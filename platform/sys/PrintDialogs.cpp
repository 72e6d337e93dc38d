/*
 * Builds the print, printer setup and printer properties dialogs from plain controls, runs them
 * modally and writes the user's choices back after OK. The first two fill their printer list from
 * Printer() and store the result there, choosing the printer before the device mode because a
 * change of printer drops the stored mode. The properties dialog touches nothing but the
 * TDeviceMode it is given. List items carry their paper, tray or mode number in the object
 * pointer, which is cast back to an integer when the choice is read. Cancel leaves the settings as
 * they were.
 */
#include "platform/sys/PrintDialogs.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Printers.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/StdCtrls.h"

const char* const SNoPrinters = "没有安装打印机. 请先添加打印机.";

TRAVEL_IMPLEMENT_CLASS(TPrintDialog, TCommonDialog)
TRAVEL_IMPLEMENT_CLASS(TPrinterSetupDialog, TCommonDialog)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TPrintRange, "prAllPages", "prSelection", "prPageNums")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TPrintDialogOption, "poPrintToFile", "poPageNums", "poSelection", "poWarning", "poHelp",
                               "poDisablePrintToFile")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TPrintDialogOptions, TPrintDialogOption)

TRAVEL_PUBLISHED(TPrintDialog) {
  // The defaults given here are the same as the field initialisers in the class; a change to one
  // needs the same change to the other.
  P.Property("Collate", &TPrintDialog::Collate, &TPrintDialog::SetCollate).Default(false);
  P.Property("Copies", &TPrintDialog::Copies, &TPrintDialog::SetCopies).Default(1);
  P.Property("FromPage", &TPrintDialog::FromPage, &TPrintDialog::SetFromPage).Default(0);
  P.Property("MinPage", &TPrintDialog::MinPage, &TPrintDialog::SetMinPage).Default(0);
  P.Property("MaxPage", &TPrintDialog::MaxPage, &TPrintDialog::SetMaxPage).Default(0);
  P.Property("Options", &TPrintDialog::Options, &TPrintDialog::SetOptions).Default(TPrintDialogOptions{});
  P.Property("PrintRange", &TPrintDialog::PrintRange, &TPrintDialog::SetPrintRange).Default(prAllPages);
  P.Property("PrintToFile", &TPrintDialog::PrintToFile, &TPrintDialog::SetPrintToFile).Default(false);
  P.Property("ToPage", &TPrintDialog::ToPage, &TPrintDialog::SetToPage).Default(0);
}

TRAVEL_PUBLISHED(TPrinterSetupDialog) {}

namespace {

// Registers both classes during static initialisation. The comma expression is there to give the
// constant a value.
const bool PrintDialogsRegistered =
    (RegisterClasses({TPrintDialog::StaticClass(), TPrinterSetupDialog::StaticClass()}), true);

// The printer list of a dialog: the names, the current printer chosen, and its location
// shown beside it.
TComboBox* AddPrinterChoice(TForm* Form, TLabel*& Where) {
  auto* names = AddDialogControl<TComboBox>(Form, Bounds(80, 10, 250, 21));
  names->SetStyle(csDropDownList);
  AddDialogLabel(Form, 8, 14, "名称(&N):", names);
  AddDialogLabel(Form, 8, 40, "位置:", nullptr);
  Where = AddDialogControl<TLabel>(Form, Bounds(80, 40, 250, 13));
  // The items are in the order of Printer()->Printers(), so an item's index can be passed straight
  // to SetPrinterIndex on OK.
  names->Items()->Assign(Printer()->Printers());
  names->SetItemIndex(Printer()->PrinterIndex());
  // Where is captured by value, so the label must have been created before this line. The handler
  // holds plain pointers to controls of the form.
  auto show = [names, Where] {
    int i = names->ItemIndex();
    auto device = i >= 0 ? TSystemPrinters::Instance().Find(names->Items()->Strings(i)) : nullptr;
    Where->SetCaption(device ? device->Location() : String());
  };
  // Called once by hand, so that the location of the printer chosen at the start is shown before
  // any change.
  show();
  names->OnChange = [show](TObject*) { show(); };
  return names;
}

// Both Execute methods call this before building a form, so the code after it can count on at
// least one printer in the list.
bool HavePrinters() {
  if (Printer()->Printers()->Count() > 0) return true;
  MessageDlg(SNoPrinters, mtError, {mbOK});
  return false;
}

// A whole number from an edit; false when it is not one.
bool NumberOf(TEdit* Edit, int& Value) {
  String text = Trim(Edit->Text());
  return TryStrToInt(text, Value);
}

}  // namespace

// Builds the form from the properties, checks the input in the OK handler, and stores the result
// in Printer() and the fields once nothing can be cancelled any more.
bool TPrintDialog::Execute() {
  if (!HavePrinters()) return false;
  auto form = CreateDialogForm("打印", 340, 256);
  TLabel* where = nullptr;
  TComboBox* names = AddPrinterChoice(form.get(), where);
  auto* toFile = AddDialogControl<TCheckBox>(form.get(), Bounds(80, 60, 200, 17), "打印到文件(&L)");
  toFile->SetVisible(FOptions.Contains(poPrintToFile));
  toFile->SetEnabled(!FOptions.Contains(poDisablePrintToFile));
  toFile->SetChecked(FPrintToFile);

  AddDialogLabel(form.get(), 8, 88, "打印范围", nullptr);
  auto* all = AddDialogControl<TRadioButton>(form.get(), Bounds(16, 106, 120, 17), "全部(&A)");
  auto* pages = AddDialogControl<TRadioButton>(form.get(), Bounds(16, 130, 120, 17), "页码范围(&G)");
  auto* selection = AddDialogControl<TRadioButton>(form.get(), Bounds(16, 154, 120, 17), "选定范围(&S)");
  auto* from = AddDialogControl<TEdit>(form.get(), Bounds(176, 128, 40, 21));
  AddDialogLabel(form.get(), 140, 132, "从(&F):", from)->SetWidth(34);
  auto* to = AddDialogControl<TEdit>(form.get(), Bounds(262, 128, 40, 21));
  AddDialogLabel(form.get(), 226, 132, "到(&T):", to)->SetWidth(34);
  pages->SetEnabled(FOptions.Contains(poPageNums));
  from->SetEnabled(FOptions.Contains(poPageNums));
  to->SetEnabled(FOptions.Contains(poPageNums));
  selection->SetEnabled(FOptions.Contains(poSelection));
  // A range whose option is off falls back to all pages, so that no greyed button is checked.
  // FPrintRange itself stays unchanged until OK.
  TPrintRange range = FPrintRange;
  if ((range == prPageNums && !FOptions.Contains(poPageNums)) || (range == prSelection && !FOptions.Contains(poSelection)))
    range = prAllPages;
  (range == prPageNums ? pages : range == prSelection ? selection : all)->SetChecked(true);
  from->SetText(IntToStr(FFromPage));
  to->SetText(IntToStr(FToPage));

  auto* copies = AddDialogControl<TEdit>(form.get(), Bounds(80, 184, 50, 21));
  AddDialogLabel(form.get(), 8, 188, "份数(&C):", copies);
  auto* updown = AddDialogControl<TUpDown>(form.get(), Bounds(130, 184, 16, 21));
  updown->SetMin(1);
  updown->SetMax(9999);
  updown->SetAssociate(copies);
  updown->SetPosition(std::clamp(FCopies, 1, 9999));
  // The OK handler reads the text of this edit and not the up-down's position, so the text is set
  // here too. Copies of 0 show as 1, and 20000 as 9999.
  copies->SetText(IntToStr(std::clamp(FCopies, 1, 9999)));
  auto* collate = AddDialogControl<TCheckBox>(form.get(), Bounds(170, 186, 140, 17), "逐份打印(&O)");
  collate->SetChecked(FCollate);

  TButton* ok = AddDialogButtons(form.get(), 80, 222, "确定", false);
  int fromPage = 0, toPage = 0, copyCount = 1;
  // The form closes with mrOk only from the end of this handler, so bad input keeps it open with
  // the focus on the field at fault. The captures by reference are valid because ShowModal returns
  // before this method does.
  ok->OnClick = [&](TObject*) {
    if (!NumberOf(copies, copyCount) || copyCount < 1 || copyCount > 9999) {
      MessageDlg("份数必须在 1 到 9999 之间.", mtWarning, {mbOK});
      copies->SetFocus();
      return;
    }
    if (pages->Checked()) {
      // A MaxPage below MinPage counts as MinPage. With pages 1 to 12 allowed, "3" to "12" passes,
      // while "0" to "5" and "7" to "3" are turned down. When hi is 0 the page numbers are not
      // held to any limits.
      int lo = FMinPage, hi = FMaxPage >= FMinPage ? FMaxPage : FMinPage;
      bool valid = NumberOf(from, fromPage) && NumberOf(to, toPage) && fromPage <= toPage;
      if (valid && hi > 0) valid = fromPage >= lo && toPage <= hi;
      if (!valid) {
        MessageDlg(Format("页码必须在 %d 到 %d 之间, 且起始页不大于结束页.", {lo, hi}), mtWarning, {mbOK});
        from->SetFocus();
        return;
      }
    }
    form->SetModalResult(mrOk);
  };
  form->SetActiveControl(names);
  if (form->ShowModal() != mrOk) return false;

  String fileName;
  bool printToFile = toFile->Visible() && toFile->Checked();
  if (printToFile) {
    // The PDF file the document goes to.
    TSaveDialog save;
    save.SetFilter("PDF 文件 (*.pdf)|*.pdf");
    save.SetDefaultExt("pdf");
    save.SetOptions({ofOverwritePrompt, ofPathMustExist});
    // Cancelling the file name cancels the whole dialog; nothing has been stored yet at this
    // point.
    if (!save.Execute()) return false;
    fileName = save.FileName();
  }
  // Must come before DeviceMode is read: SetPrinterIndex drops the stored mode, so a mode set
  // earlier would be lost. The mode read next is the default one of the chosen printer.
  Printer()->SetPrinterIndex(names->ItemIndex());
  // Set even when empty, so that a file name from an earlier run does not catch a job meant for
  // the printer.
  Printer()->SetFileName(fileName);
  TDeviceMode mode = Printer()->DeviceMode();
  mode.Copies = copyCount;
  mode.Collate = collate->Checked();
  Printer()->SetDeviceMode(mode);
  FCopies = copyCount;
  FCollate = collate->Checked();
  FPrintToFile = printToFile;
  FPrintRange = pages->Checked() ? prPageNums : selection->Checked() ? prSelection : prAllPages;
  // fromPage and toPage are parsed only for a page range; for the other ranges they may still be
  // 0, so the old numbers are kept.
  if (FPrintRange == prPageNums) {
    FFromPage = fromPage;
    FToPage = toPage;
  }
  return true;
}

// Unlike the print dialog, this one has nothing to check, so the OK button itself carries mrOk.
// All changes are stored after ShowModal returns.
bool TPrinterSetupDialog::Execute() {
  if (!HavePrinters()) return false;
  auto form = CreateDialogForm("打印设置", 340, 196);
  TLabel* where = nullptr;
  TComboBox* names = AddPrinterChoice(form.get(), where);
  auto* papers = AddDialogControl<TComboBox>(form.get(), Bounds(80, 66, 250, 21));
  papers->SetStyle(csDropDownList);
  AddDialogLabel(form.get(), 8, 70, "纸张(&Z):", papers);
  AddDialogLabel(form.get(), 8, 100, "方向", nullptr);
  auto* portrait = AddDialogControl<TRadioButton>(form.get(), Bounds(80, 100, 100, 17), "纵向(&O)");
  auto* landscape = AddDialogControl<TRadioButton>(form.get(), Bounds(80, 124, 100, 17), "横向(&A)");
  TButton* ok = AddDialogButtons(form.get(), 80, 162, "确定", false);
  ok->SetModalResult(mrOk);

  // The papers of the printer shown, with the one of the settings (or the printer's default)
  // chosen; each item's object is its paper number.
  TDeviceMode mode = Printer()->DeviceMode();
  // Remembered so that OK can tell whether the printer was changed.
  int shownFor = Printer()->PrinterIndex();
  // Picks the paper numbered Wanted, else the default paper of the printer, else nothing. If A3 is
  // wanted and the printer lists A4 (its default) and A5, then A4 is chosen.
  auto fillPapers = [&](int Wanted) {
    papers->Items()->Clear();
    int i = names->ItemIndex();
    auto device = i >= 0 ? TSystemPrinters::Instance().Find(names->Items()->Strings(i)) : nullptr;
    if (!device) return;
    int choose = -1, fallback = -1;
    for (const TPrinterPaper& p : device->Papers()) {
      int index = papers->Items()->AddObject(p.Name, reinterpret_cast<TObject*>(static_cast<intptr_t>(p.Number)));
      if (p.Number == Wanted) choose = index;
      if (p.Number == device->DefaultMode().PaperSize) fallback = index;
    }
    papers->SetItemIndex(choose >= 0 ? choose : fallback);
  };
  fillPapers(mode.PaperSize);
  // Wraps the handler set by AddPrinterChoice: the old one is captured first and run first, so the
  // location label still follows the list.
  names->OnChange = [&, show = names->OnChange](TObject* Sender) {
    if (show) show(Sender);
    // Another printer: keep the paper when it has it.
    int current = papers->ItemIndex();
    int wanted = current >= 0 ? int(reinterpret_cast<intptr_t>(papers->Items()->Objects(current))) : mode.PaperSize;
    fillPapers(wanted);
  };
  (mode.Orientation == DMORIENT_LANDSCAPE ? landscape : portrait)->SetChecked(true);
  form->SetActiveControl(names);
  if (form->ShowModal() != mrOk) return false;

  int index = names->ItemIndex();
  // Selecting the same printer again would drop its stored mode, so the index is set only when it
  // differs. For a new printer the mode starts from that printer's defaults, and paper and
  // orientation from the form go on top.
  if (index != shownFor) {
    Printer()->SetPrinterIndex(index);
    mode = Printer()->DeviceMode();
  }
  // With no paper chosen the mode keeps the paper number it had.
  if (int p = papers->ItemIndex(); p >= 0) mode.PaperSize = int(reinterpret_cast<intptr_t>(papers->Items()->Objects(p)));
  mode.Orientation = landscape->Checked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  Printer()->SetDeviceMode(mode);
  return true;
}

namespace {

// A list of the printer's choices: each item's object is its number; the item of Value
// chosen. A value the list lacks (a custom paper) chooses nothing, so that OK keeps it.
// Greyed when there is nothing to choose.
TComboBox* AddChoice(TForm* Form, int Y, const String& Caption, const String& Name,
                     const std::vector<std::pair<int, String>>& Items, int Value) {
  auto* box = AddDialogControl<TComboBox>(Form, Bounds(112, Y, 220, 21));
  box->SetName(Name);
  box->SetStyle(csDropDownList);
  AddDialogLabel(Form, 8, Y + 4, Caption, box);
  // Stays -1, no item, when Value is not among the numbers; ChosenNumber then returns its second
  // argument.
  int chosen = -1;
  for (const auto& [number, text] : Items) {
    int index = box->Items()->AddObject(text, reinterpret_cast<TObject*>(static_cast<intptr_t>(number)));
    if (number == Value) chosen = index;
  }
  box->SetItemIndex(chosen);
  box->SetEnabled(Items.size() > 1);
  return box;
}

// Turns the chosen item back into the number AddChoice stored as its object.
int ChosenNumber(TComboBox* Box, int Otherwise) {
  int i = Box->ItemIndex();
  return i >= 0 ? int(reinterpret_cast<intptr_t>(Box->Items()->Objects(i))) : Otherwise;
}

// Values other than the two duplex ones, 0 included, read as single-sided.
String SidesName(int Duplex) {
  return Duplex == DMDUP_VERTICAL ? "双面打印 (长边翻转)" : Duplex == DMDUP_HORIZONTAL ? "双面打印 (短边翻转)" : "单面打印";
}
String ColorName(int Color) { return Color == DMCOLOR_MONOCHROME ? "黑白" : "彩色"; }
String QualityName(int Quality) {
  return Quality == DMRES_DRAFT || Quality == DMRES_LOW ? "草稿" : Quality == DMRES_HIGH ? "高质量" : "标准";
}

}  // namespace

// Edits Mode through five lists. Papers and trays come straight from the device; sides, colours
// and qualities come from Choices().
bool ShowPrinterProperties(TPrinterDevice& Printer, TDeviceMode& Mode) {
  auto form = CreateDialogForm(Printer.Name() + " 属性", 344, 196);
  std::vector<std::pair<int, String>> sources, papers, sides, colors, qualities;
  for (const TPrinterBin& b : Printer.Bins()) sources.emplace_back(b.Number, b.Name);
  for (const TPrinterPaper& p : Printer.Papers()) papers.emplace_back(p.Number, p.Name);
  const TPrinterChoices& choices = Printer.Choices();
  for (int d : choices.Sides) sides.emplace_back(d, SidesName(d));
  for (int c : choices.Colors) colors.emplace_back(c, ColorName(c));
  for (int q : choices.Qualities) qualities.emplace_back(q, QualityName(q));
  // Without a choice the list shows what the printer does.
  if (sides.empty()) sides.emplace_back(Mode.Duplex, SidesName(Mode.Duplex));
  // Choices() can be empty for a printer with a fixed behaviour. The list then gets the current
  // value as its one item, and AddChoice greys a list of one.
  if (colors.empty()) colors.emplace_back(Mode.Color, ColorName(Mode.Color));
  if (qualities.empty()) qualities.emplace_back(Mode.PrintQuality, QualityName(Mode.PrintQuality));

  TComboBox* source = AddChoice(form.get(), 10, "纸张来源(&S):", "SourceCB", sources, Mode.DefaultSource);
  TComboBox* paper = AddChoice(form.get(), 40, "纸张(&Z):", "PaperCB", papers, Mode.PaperSize);
  TComboBox* side = AddChoice(form.get(), 70, "双面打印(&D):", "SidesCB", sides, Mode.Duplex);
  TComboBox* color = AddChoice(form.get(), 100, "颜色(&C):", "ColorCB", colors, Mode.Color);
  TComboBox* quality = AddChoice(form.get(), 130, "打印质量(&Q):", "QualityCB", qualities, Mode.PrintQuality);
  TButton* ok = AddDialogButtons(form.get(), 156, 164, "确定", false);
  ok->SetModalResult(mrOk);
  form->SetActiveControl(source);
  if (form->ShowModal() != mrOk) return false;

  // Each setting passes its present value as the fallback, so a custom paper or an unlisted tray
  // survives OK.
  Mode.DefaultSource = ChosenNumber(source, Mode.DefaultSource);
  Mode.PaperSize = ChosenNumber(paper, Mode.PaperSize);
  Mode.Duplex = ChosenNumber(side, Mode.Duplex);
  Mode.Color = ChosenNumber(color, Mode.Color);
  Mode.PrintQuality = ChosenNumber(quality, Mode.PrintQuality);
  return true;
}
