// The main window: the title band with the date banner, the navigation list, the menus,
// the status bar and the client area where the child windows open. Its close path ends
// the program: children closed, automatic backup, connection closed.
#pragma once

#include "app/shell/BaseForms.h"

class TAction;
class TImage;
class TPanel;
class TActionList;
class TImageList;
class TLabel;
class TMainMenu;
class TMenuItem;
class TSplitter;
class TStatusBar;
class TzrListboxNav;

class TmainFrm : public TaFrm {
  TRAVEL_CLASS(TmainFrm, TaFrm)
public:
  explicit TmainFrm(TComponent* AOwner = nullptr);
  ~TmainFrm() override;

  // Shows the login dialog; on OK replaces the child windows by a new desktop and writes
  // the banner and the status bar for the operator. Cancel changes nothing.
  bool DoLogin();
  // Closes every child window, from the last to the first.
  void CloseAllChildren();
  // "全部关闭": every child but the desktop, from the last to the first.
  void CloseAllButDesktop();
  // "全部最小化", "全部最大化", "全部还原": every child, from the last to the first.
  void SetAllChildren(TWindowState State);
  // The Tools menu: its five fixed items, then one item per user tool in Id order.
  void RebuildToolsMenu();
  // The complaints action: opens the complaint list (the handler keeps the name it was
  // first published under).
  void YuangongListAction1Execute(TObject* Sender);

  // The title band: the two title pictures and the date banner.
  TPanel* Panel1 = nullptr;
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TLabel* lblCndate1 = nullptr;
  TzrListboxNav* ListBox1 = nullptr;
  TSplitter* Splitter1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* ToolsMenu1 = nullptr;
  TImageList* ImageList32 = nullptr;
  // The six windows of the navigation list's fixed rows: the desktop, then the inquiry,
  // sign-up, route, tour-group and complaint lists.
  TActionList* ActionList1 = nullptr;
  TAction* DesktopAction1 = nullptr;
  TAction* YoukeZixunListAction1 = nullptr;
  TAction* BaomingListAction1 = nullptr;
  TAction* XianluListAction1 = nullptr;
  TAction* TuanduiListAction1 = nullptr;
  TAction* TousuListAction1 = nullptr;

protected:
  void DoShow() override;
  void DoClose(TCloseAction& Action) override;
  void Dispatch(TMessage& Message) override;

private:
  void BuildMenus();
  void BuildActions();
  void StatusBarResize();
  TMenuItem* AddItem(TMenuItem* Parent, const String& Caption, TNotifyEvent OnClick = nullptr);
};
