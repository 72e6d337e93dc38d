// The main window: the title band with the date banner, the navigation list, the menus,
// the status bar and the client area where the child windows open. Its close path ends
// the program: children closed, automatic backup, connection closed.
#pragma once

#include "app/shell/BaseForms.h"

class TLabel;
class TMainMenu;
class TMenuItem;
class TStatusBar;
class TzrListboxNav;
class TTitleBand;

class TmainFrm : public TaFrm {
  TRAVEL_CLASS(TmainFrm, TaFrm)
public:
  explicit TmainFrm(TComponent* AOwner = nullptr);
  ~TmainFrm() override;

  // Shows the login dialog; on OK replaces the child windows and writes the banner and the
  // status bar for the operator. Cancel changes nothing.
  bool DoLogin();
  // Closes every child window, from the last to the first.
  void CloseAllChildren();
  // "全部最小化", "全部最大化", "全部还原": every child, from the last to the first.
  void SetAllChildren(TWindowState State);
  // The Tools menu: its five fixed items, then one item per user tool in Id order.
  void RebuildToolsMenu();

  TLabel* lblCndate1 = nullptr;
  TzrListboxNav* ListBox1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* ToolsMenu1 = nullptr;

protected:
  void DoShow() override;
  void DoClose(TCloseAction& Action) override;

private:
  void BuildMenus();
  void StatusBarResize();
  TMenuItem* AddItem(TMenuItem* Parent, const String& Caption, TNotifyEvent OnClick = nullptr);
  TTitleBand* FTitle = nullptr;
};
