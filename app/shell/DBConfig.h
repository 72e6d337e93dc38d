// The connection settings dialog and the start-up loop that asks for settings until the
// database opens.
#pragma once

#include <memory>

#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TConfiger;
class TEdit;
class TGroupBox;
class TImage;
class TNotebook;
class TOpenDialog;
class TComboBox;

// The three connection providers, in the order of the settings' provider index.
constexpr int ProviderCount = 3;

class TDBConfigFrm : public TForm {
  TRAVEL_CLASS(TDBConfigFrm, TForm)
public:
  // Reads cfg.ini and fills the controls from it.
  explicit TDBConfigFrm(TComponent* AOwner = nullptr);
  ~TDBConfigFrm() override;

  TConfiger& Configer() const { return *FConfiger; }

  // The chosen provider (the provider box's index); choosing one shows its page and
  // saves nothing.
  int ProviderIndex() const;
  void SetProviderIndex(int Index);
  void ComboBox1Select(TObject* Sender);
  // The page of each provider in Notebook1 ("mssql", "jet4", "zrdip"); the chosen one is
  // shown.
  TWinControl* Pages(int Index) const;

  // OK checks the port and saves every control to cfg.ini; with a port that is not a
  // whole number from 1 to 65535 it says so and the dialog stays open, nothing saved.
  bool CloseQuery() override;
  void jetDefaultCheckBox1Click(TObject* Sender);
  void jetFileButton1Click(TObject* Sender);

  // The database with its warning sign, left of the notice.
  TImage* Image1 = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TNotebook* Notebook1 = nullptr;
  TEdit* mssqlServerEdit1 = nullptr;
  TEdit* mssqlPortEdit1 = nullptr;
  TEdit* mssqlDbEdit1 = nullptr;
  TEdit* mssqlUserEdit1 = nullptr;
  TEdit* mssqlPwEdit1 = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  TCheckBox* jetDefaultCheckBox1 = nullptr;
  TEdit* jetfileEdit1 = nullptr;
  TButton* jetFileButton1 = nullptr;
  TEdit* jetUserEdit1 = nullptr;
  TEdit* jetPwEdit1 = nullptr;
  TEdit* edtDipUrl1 = nullptr;
  TEdit* edtDipUser1 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  // The Jet file's browse dialog (no filter).
  TOpenDialog* OpenDialog1 = nullptr;

protected:
  // Enter moves to the next control as Tab does; it never presses OK. F1 opens the
  // dialog's help page.
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void BuildControls();
  void LoadSettings();
  // The port as CloseQuery read it from its field.
  void SaveSettings(int Port);

  std::unique_ptr<TConfiger> FConfiger;
  TGroupBox* FParams = nullptr;
};

// Connects AppDatabase with the settings of cfg.ini; after each failure shows the settings
// dialog and tries again with what the user saved, until the connection opens or the user
// cancels the dialog. Answers whether the database is connected.
bool ConnectDatabase();
