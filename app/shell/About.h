// The about box and the tip of the day of the Help menu.
#pragma once

#include <vector>

#include "app/shell/BaseForms.h"

class TButton;
class TCheckBox;
class TImage;
class TLabel;
class TMemo;

class TaboutFrm : public TaFrm {
  TRAVEL_CLASS(TaboutFrm, TaFrm)
public:
  explicit TaboutFrm(TComponent* AOwner = nullptr);

  // "用户信息": the company profile, read-only (OK disabled).
  void Button1Click(TObject* Sender);

  // The program's globe, left of the rows.
  TImage* Image1 = nullptr;
  TLabel* LblProductName1 = nullptr;
  TLabel* LblVersion1 = nullptr;
  TLabel* LblProductCode1 = nullptr;
  // The program's folder: a click opens it.
  TLabel* lblExePath1 = nullptr;
  TLabel* lblDatabase1 = nullptr;
  TButton* OkBtn1 = nullptr;
  // "用户信息": the company profile, read-only.
  TButton* Button1 = nullptr;
};

// The about box, modal.
void ShowAboutBox();

class TTipsFrm : public TaFrm {
  TRAVEL_CLASS(TTipsFrm, TaFrm)
public:
  explicit TTipsFrm(TComponent* AOwner = nullptr);

  void AddTip(const String& Tip) { FTips.push_back(Tip); }
  // Shows one of the tips, each as likely as the others.
  void ShowRandomTip();
  // Stores the box's state as the daily-tip setting.
  void CheckBox1Click(TObject* Sender);
  // Ends the window with the OK result.
  void CloseBtn1Click(TObject* Sender);
  // The window's help page ("Tips").
  void HelpBtn1Click(TObject* Sender);

  // The lamp beside the tip.
  TImage* Image1 = nullptr;
  TMemo* Memo1 = nullptr;
  // Stored as the daily-tip setting whenever it is clicked.
  TCheckBox* CheckBox1 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TButton* CloseBtn1 = nullptr;
  TButton* HelpBtn1 = nullptr;

private:
  std::vector<String> FTips;
};

// The seven tips of the program, in their order.
const std::vector<String>& ProgramTips();
// The tip of the day window (owner: the main window), modal.
void ShowTipOfTheDay(TComponent* Owner);

// The documents beside the program, opened with their program: "readme.txt" and
// "whatsnew.txt".
void OpenReadme();
void OpenWhatsNew();
