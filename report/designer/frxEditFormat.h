// The dialog that edits a text object's display format: a category, one of the formats the
// texts list for it ("sample;format" entries, so a translation can add formats), or a
// typed format string and decimal separator.
#pragma once

#include <memory>

#include "platform/ui/Forms.h"

class TButton;
class TEdit;
class TGroupBox;
class TLabel;
class TListBox;
class TfrxFormat;

class TfrxFormatEditorForm : public TForm {
  TRAVEL_CLASS(TfrxFormatEditorForm, TForm)
public:
  explicit TfrxFormatEditorForm(TComponent* AOwner = nullptr);
  ~TfrxFormatEditorForm() override;

  // The edited format: callers assign into it before showing and read it after OK.
  TfrxFormat* Format() const { return FFormat.get(); }

  TGroupBox* GroupBox1 = nullptr;
  TListBox* CategoryLB = nullptr;
  TGroupBox* GroupBox2 = nullptr;
  TListBox* FormatLB = nullptr;
  TLabel* FormatL = nullptr;
  TEdit* FormatE = nullptr;
  TLabel* SeparatorL = nullptr;
  TEdit* SeparatorE = nullptr;
  TButton* OkB = nullptr;
  TButton* CancelB = nullptr;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void CategoryLBClick(TObject* Sender);
  void FormatLBClick(TObject* Sender);

private:
  std::unique_ptr<TfrxFormat> FFormat;
};
