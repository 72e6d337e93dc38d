// The desktop: the home child window every login opens. Two pages of picture buttons (the
// front desk and the directories), one per business list, a hint line that describes the
// button under the mouse, and above the bottom band a frame that reminds of this month's
// staff and customer birthdays. The pictures are JPEG files without extension in the
// folder "a" of the program folder.
#pragma once

#include <memory>

#include "app/shell/BaseForms.h"
#include "platform/ui/ExtCtrls.h"

class TActionList;
class TAction;
class TEdit;
class TListBox;
class TMainMenu;
class TPicture;

// An image that shows one of two pictures: the hover picture while the mouse is over it
// (when it tracks the mouse), else the normal one.
class TzrImgBtn : public TImage {
  TRAVEL_CLASS(TzrImgBtn, TImage)
public:
  explicit TzrImgBtn(TComponent* AOwner = nullptr);
  ~TzrImgBtn() override;

  TPicture* HoverPicture() const { return FHoverPicture.get(); }
  TPicture* NormalPicture() const { return FNormalPicture.get(); }
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  void ShowHover();
  void ShowNormal();

private:
  std::unique_ptr<TPicture> FHoverPicture;
  std::unique_ptr<TPicture> FNormalPicture;
  bool FHotTrack = true;
};

// The desktop's images: one that tracks the mouse shows its hover picture and puts its
// hint into the hint line while the mouse is over it (through its page's hint handler
// when it stands on a page).
class TDesktopImage : public TzrImgBtn {
  TRAVEL_CLASS(TDesktopImage, TzrImgBtn)
public:
  using TzrImgBtn::TzrImgBtn;
  void Dispatch(TMessage& Message) override;
};

using THintTextEvent = std::function<void(TObject* Sender, const String& Text)>;

// The desktop's pages: a panel with a hint handler for the buttons on it.
class TDesktopPanel : public TPanel {
  TRAVEL_CLASS(TDesktopPanel, TPanel)
public:
  using TPanel::TPanel;
  THintTextEvent OnHint;
};

// A reminder of the hint frame: HasHint fills Text and answers whether there is anything
// to show; Open opens the list it is about.
class THintObject : public TObject {
public:
  String Text;
  virtual bool HasHint() { return false; }
  virtual void Open() {}
};

// "本月员工生日有 n 人": the staff whose birthday falls in the current month.
class TYuangongBirthdayHint : public THintObject {
public:
  bool HasHint() override;
  void Open() override;
};

// "本月客户生日有 n 人": the individual customers whose birthday falls in the current month.
class TGerenKehuBirthdayHint : public THintObject {
public:
  bool HasHint() override;
  void Open() override;
};

// The reminders under the pages: a picture on the left and one owner-drawn row per hint
// ("★ " + its text); a double click opens the row's list.
class THintFra : public TPanel {
  TRAVEL_CLASS(THintFra, TPanel)
public:
  explicit THintFra(TComponent* AOwner = nullptr);
  ~THintFra() override;

  // Asks each reminder anew, in order: staff, then customers.
  void RebuildHints();
  bool HasHints() const;
  void ListBox1DblClick(TObject* Sender);
  // Leaving the frame: the list's selection is cleared.
  void FrameExit(TObject* Sender);

  TImage* Image1 = nullptr;
  TListBox* ListBox1 = nullptr;

protected:
  void DoExit() override;

private:
  void FreeHints();
};

class TDesktopFrm : public TBasicFrm {
  TRAVEL_CLASS(TDesktopFrm, TBasicFrm)
public:
  explicit TDesktopFrm(TComponent* AOwner = nullptr);
  ~TDesktopFrm() override;

  // Loads Code + "B" (hover) and Code + "A" (normal) from the folder "a" and shows the
  // normal picture; a failure says Code + ":" + the error and leaves the button as it was.
  void LoadButtonImages(TzrImgBtn* Button, const String& Code);
  // The hint line: a text, or the greeting of the logged-in operator.
  void ShowHintText(const String& Text);
  void ShowWelcome();
  // The page of a tab: the other pages hidden, the tab kept in its hover picture.
  void TabClick(TzrImgBtn* Tab);
  void FormResize();

  // The title band, its pictures and the exit button.
  TDesktopImage* Image6 = nullptr;
  TDesktopImage* imgSystemTitle1 = nullptr;
  TDesktopImage* imgTitle2 = nullptr;
  TDesktopImage* imgBtnExit1 = nullptr;
  // The tab band and the tabs.
  TDesktopImage* Image1 = nullptr;
  TDesktopImage* imgBtnQT1 = nullptr;
  TDesktopImage* imgBtnHY1 = nullptr;
  TDesktopImage* imgBtnTab3 = nullptr;
  // The bottom band with the hint line and the web-site button.
  TDesktopImage* imgBtm1 = nullptr;
  TLabel* lblHint1 = nullptr;
  TDesktopImage* imgBtnLog1 = nullptr;
  // The pages.
  TDesktopPanel* pnlQianTai1 = nullptr;
  TDesktopPanel* pnlHangYe1 = nullptr;
  TDesktopPanel* pnlTab3 = nullptr;
  TEdit* Edit1 = nullptr;
  THintFra* HintFra = nullptr;
  TActionList* ActionList1 = nullptr;
  TMainMenu* MainMenu1 = nullptr;

  // The page buttons, by picture code ("101" … "110", "301" … "312").
  TDesktopImage* Button(const String& Code) const;
  // The action of a page button (its caption is the button's).
  TAction* ButtonAction(const String& Code) const;

protected:
  void Activate() override;

private:
  struct TPageButton;
  void FormCreate();
  TDesktopImage* MakeImage(const String& Name, int Left, int Top, int Width, int Height);
  TDesktopPanel* MakePage(const String& Name);
  void MakeButtons();
  void MakeMenu();
  void LayOutPage(TDesktopPanel* Page);
  std::vector<std::pair<String, TDesktopImage*>> FButtons;
  std::vector<std::pair<String, TAction*>> FActions;
};
