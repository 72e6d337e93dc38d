// What every export filter's option dialog shares: the page-range group, the OK and
// Cancel buttons and the save dialog, and the way a confirmed dialog hands its choices
// to the filter.
#pragma once

#include <functional>

#include "platform/ui/Forms.h"

class TButton;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;
class TSaveDialog;
class TfrxCustomExportFilter;

class TfrxExportDialog : public TForm {
  TRAVEL_CLASS(TfrxExportDialog, TForm)
public:
  // The option controls go between the page-range group (its bottom is OptionsTop) and
  // the buttons, which sit at the bottom of ClientHeight. The picture dialog names its
  // buttons "OK" and "Cancel", the others "OkB" and "CancelB". A dialog applies its
  // localization entry (ApplyLocalization) once its controls are made.
  TfrxExportDialog(TComponent* AOwner, int ClientHeight, const String& OkName = "OkB",
                   const String& CancelName = "CancelB");

  // Shows the dialog. On OK: the filter's page range is cleared and set from the radio
  // buttons, Accept copies the option controls back into the filter, and the save dialog
  // runs; its file name goes to FileName, and cancelling it makes the result mrCancel.
  TModalResult Execute(TfrxCustomExportFilter* Filter, const std::function<void()>& Accept, String& FileName);

  // Closing with OK also asks that a page list typed reads as page numbers and ranges.
  bool CloseQuery() override;

  static constexpr int OptionsTop = 132;

  TGroupBox* GroupPageRange;
  TRadioButton* AllRB;  // on at the start
  TRadioButton* CurPageRB;
  TRadioButton* PageNumbersRB;
  TEdit* PageNumbersE;
  TLabel* DescrL;
  TButton* OkB;
  TButton* CancelB;
  TSaveDialog* SaveDialog1;

protected:
  // The entry of the report library's texts stored under the dialog's class name; then the
  // page-range hint is laid out for its text.
  void ApplyLocalization();
  void LayOutPageRangeHint();
  // A control owned by the dialog (so that the localization finds it by name) on Parent.
  template <class T>
  T* AddControl(TWinControl* Parent, const String& Name, int Left, int Top, int Width, int Height,
                const String& Caption) {
    auto* c = new T(this);
    c->SetName(Name);
    c->SetParent(Parent);
    c->SetBounds(Left, Top, Width, Height);
    c->SetCaption(Caption);
    return c;
  }
};
