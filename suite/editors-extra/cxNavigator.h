// The navigator: a row of fifteen glyph buttons (first, prior page, prior, next, next page,
// last, insert, delete, edit, post, cancel, refresh, save bookmark, go to bookmark, filter)
// that moves through and edits the records of its data. The buttons meet their host through
// IcxNavigatorOwner and their data through IcxNavigator; the view info lays them out, paints
// them, follows the mouse, repeats Prior and Next while held and shows the hints.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/ImageList.h"
#include "platform/gfx/Themes.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/ResourceStrings.h"
#include "suite/foundation/cxLookAndFeelPainters.h"

class TCanvas;
class TComponent;
class TWinControl;
class THintWindow;
class TTimer;
class TcxCanvas;
class TcxLookAndFeel;
class TcxCustomNavigatorButtons;
class TcxFreeNotificator;
class TcxNavigatorControlNotifier;

// The default indexes of the buttons: their place in the row, their default glyph and the
// number passed to the actions and callbacks.
enum : int {
  NBDI_FIRST = 0, NBDI_PRIORPAGE, NBDI_PRIOR, NBDI_NEXT, NBDI_NEXTPAGE, NBDI_LAST, NBDI_INSERT, NBDI_DELETE,
  NBDI_EDIT, NBDI_POST, NBDI_CANCEL, NBDI_REFRESH, NBDI_SAVEBOOKMARK, NBDI_GOTOBOOKMARK, NBDI_FILTER
};
constexpr int NavigatorButtonCount = 15;

extern const TResStringRec cxNavigatorHint_First, cxNavigatorHint_PriorPage, cxNavigatorHint_Prior,
    cxNavigatorHint_Next, cxNavigatorHint_NextPage, cxNavigatorHint_Last, cxNavigatorHint_Insert,
    cxNavigatorHint_Delete, cxNavigatorHint_Edit, cxNavigatorHint_Post, cxNavigatorHint_Cancel,
    cxNavigatorHint_Refresh, cxNavigatorHint_SaveBookmark, cxNavigatorHint_GotoBookmark, cxNavigatorHint_Filter;
// The delete confirmation of the stand-alone data navigator.
extern const TResStringRec cxNavigator_DeleteRecordQuestion, cxNavigator_ConfirmCaption;

// The host of the buttons.
class IcxNavigatorOwner {
public:
  virtual ~IcxNavigatorOwner() = default;
  virtual TRect QueryBounds() = 0;
  virtual TcxCustomNavigatorButtons* QueryButtons() = 0;
  virtual TCanvas* QueryCanvas() = 0;
  virtual TWinControl* QueryControl() = 0;
  virtual bool QueryFocused() = 0;
  virtual TcxLookAndFeel* QueryLookAndFeel() = 0;
  virtual TComponent* QueryOwnerComponent() = 0;
  virtual bool QueryShowHints() = 0;
  virtual bool QueryCanFocus() = 0;
  virtual void RefreshButtonStates() = 0;
  virtual void ButtonsLayoutChanged() = 0;
};

// The data the buttons drive.
class IcxNavigator {
public:
  virtual ~IcxNavigator() = default;
  virtual bool CanDelete() = 0;
  virtual bool CanEdit() = 0;
  virtual bool CanInsert() = 0;
  virtual bool IsBof() = 0;
  virtual bool IsBookmarkAvailable() = 0;
  virtual bool IsEditing() = 0;
  virtual bool IsEof() = 0;
  virtual void ClearBookmark() = 0;
  virtual void DoAction(int AButtonIndex) = 0;
  virtual TcxNavigatorControlNotifier* GetNotifier() = 0;
  virtual bool IsActive() = 0;
};

class TcxNavigatorButton : public TPersistent {
  TRAVEL_CLASS(TcxNavigatorButton, TPersistent)
public:
  TcxNavigatorButton(TcxCustomNavigatorButtons* AButtons, int ADefaultIndex);
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Visible is stored only once it has been assigned.
  bool IsVisibleStored() const { return FIsVisibleAssigned; }
  int StandardIndex() const { return FDefaultIndex; }
  TcxCustomNavigatorButtons* Buttons() const { return FButtons; }
  TNotifyEvent OnClick;

  bool IsEnabled() const;
  String GetEffectiveHint() const;
  void Click();
  // The list the glyph comes from, and the index in it.
  TImageList* GlyphImages() const;
  int GlyphIndex() const;
  TSize GetGlyphSize() const;

private:
  void Changed();
  TcxCustomNavigatorButtons* FButtons;
  int FDefaultIndex;
  bool FEnabled = true;
  String FHint;
  int FImageIndex = -1;
  bool FVisible = true;
  bool FIsVisibleAssigned = false;
};

using TcxNavigatorButtonClickEvent = std::function<void(TObject* Sender, int AButtonIndex, bool& ADone)>;

class TcxCustomNavigatorButtons : public TPersistent {
  TRAVEL_CLASS(TcxCustomNavigatorButtons, TPersistent)
public:
  // Two-phase: construct, then AfterConstruction creates the buttons through the virtual
  // CreateButtons.
  explicit TcxCustomNavigatorButtons(IcxNavigatorOwner* AOwner);
  ~TcxCustomNavigatorButtons() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  static constexpr int ButtonCount() { return NavigatorButtonCount; }
  TcxNavigatorButton* Buttons(int AIndex) const { return FButtons[AIndex].get(); }
  IcxNavigatorOwner* Owner() const { return FOwner; }
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);
  bool ConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool Value) { FConfirmDelete = Value; }
  TcxNavigatorButtonClickEvent OnButtonClick;

  virtual void DoButtonClick(int AButtonIndex) { (void)AButtonIndex; }
  virtual bool IsButtonEnabled(int AButtonIndex);
  virtual String GetButtonHint(int AButtonIndex);
  virtual void ReleaseBookmark() {}

protected:
  virtual void CreateButtons();
  virtual void DestroyButtons();

private:
  IcxNavigatorOwner* FOwner;
  std::vector<std::unique_ptr<TcxNavigatorButton>> FButtons;
  TImageList* FImages = nullptr;
  std::shared_ptr<int> FImagesLink;
  // Tells the buttons when their list is freed, whichever host they serve.
  std::unique_ptr<TcxFreeNotificator> FImagesWatch;
  bool FConfirmDelete = true;
};

class TcxNavigatorControlButtons : public TcxCustomNavigatorButtons {
  TRAVEL_CLASS(TcxNavigatorControlButtons, TcxCustomNavigatorButtons)
public:
  using TcxCustomNavigatorButtons::TcxCustomNavigatorButtons;
  TcxNavigatorButton* First() const { return Buttons(NBDI_FIRST); }
  TcxNavigatorButton* PriorPage() const { return Buttons(NBDI_PRIORPAGE); }
  TcxNavigatorButton* Prior() const { return Buttons(NBDI_PRIOR); }
  TcxNavigatorButton* Next() const { return Buttons(NBDI_NEXT); }
  TcxNavigatorButton* NextPage() const { return Buttons(NBDI_NEXTPAGE); }
  TcxNavigatorButton* Last() const { return Buttons(NBDI_LAST); }
  TcxNavigatorButton* Insert() const { return Buttons(NBDI_INSERT); }
  TcxNavigatorButton* Delete() const { return Buttons(NBDI_DELETE); }
  TcxNavigatorButton* Edit() const { return Buttons(NBDI_EDIT); }
  TcxNavigatorButton* Post() const { return Buttons(NBDI_POST); }
  TcxNavigatorButton* Cancel() const { return Buttons(NBDI_CANCEL); }
  TcxNavigatorButton* Refresh() const { return Buttons(NBDI_REFRESH); }
  TcxNavigatorButton* SaveBookmark() const { return Buttons(NBDI_SAVEBOOKMARK); }
  TcxNavigatorButton* GotoBookmark() const { return Buttons(NBDI_GOTOBOOKMARK); }
  TcxNavigatorButton* Filter() const { return Buttons(NBDI_FILTER); }
  // Answers the navigator the buttons drive; none when unassigned.
  std::function<IcxNavigator*()> OnGetNavigator;

  void DoButtonClick(int AButtonIndex) override;
  bool IsButtonEnabled(int AButtonIndex) override;
  void ReleaseBookmark() override;
  IcxNavigator* GetNavigator() const { return OnGetNavigator ? OnGetNavigator() : nullptr; }
};

// The default glyphs: 12 x 11 pixels, one per default index, olive transparent.
TImageList* NavigatorImages();

struct TcxNavigatorButtonViewInfo {
  TcxNavigatorButton* Button = nullptr;
  TRect Bounds;
  bool Enabled = false;
  String Hint;
};

class TcxNavigatorViewInfo {
public:
  TcxNavigatorViewInfo(IcxNavigatorOwner* AOwner, bool AInplace);
  ~TcxNavigatorViewInfo();
  TcxNavigatorViewInfo(const TcxNavigatorViewInfo&) = delete;
  TcxNavigatorViewInfo& operator=(const TcxNavigatorViewInfo&) = delete;

  void Calculate(int& AWidth, int& AHeight, bool AIncludeGlyphHeight);
  void Recalculate();
  void MarkDirty() { FDirty = true; }
  void Paint();
  void UpdateEnabledStates();
  void MouseDown(int X, int Y);
  void MouseMove(int X, int Y);
  void MouseUp();
  void Clear();

  int Count() const { return int(FButtons.size()); }
  const TcxNavigatorButtonViewInfo& Items(int I) const { return FButtons[I]; }
  bool Dirty() const { return FDirty; }
  bool Selected() const { return FSelected; }
  int HotIndex() const { return FHot; }
  int PressedIndex() const { return FPressed; }
  TcxNavigatorButton* FocusedButton();
  void SetFocusedButton(TcxNavigatorButton* Value);
  TcxButtonState GetButtonState(int AIndex) const;
  int IndexAt(int X, int Y) const;
  // The text the hint window shows now; empty when no hint is up.
  String ShownHint() const;
  // The hint window while a hint is up, else none.
  THintWindow* HintWindow() const { return FHintShowing ? FHintWindow.get() : nullptr; }
  TTimer* RepeatTimer() const { return FRepeatTimer.get(); }
  TTimer* HintTimer() const { return FHintTimer.get(); }
  void ShowHint(bool AShow);
  // The rectangle a record's button is painted in, in a state: its bounds, one pixel larger
  // all round for a themed button whose corners show through.
  TRect PaintBounds(int AIndex, TcxButtonState AState) const;
  // The glyph rectangle of a record painted in a state (see PaintButton).
  TRect GlyphRect(int AIndex, TcxButtonState AState) const;

private:
  TSize GetButtonSize(int AIndex, int ACount, bool AIncludeGlyphHeight) const;
  TRect Margins(int AIndex, int ACount) const;
  TcxCustomLookAndFeelPainterClass Painter() const;
  // The Button theme when the native look draws the buttons, else 0.
  HTHEME ButtonTheme() const;
  void PaintButton(int AIndex);
  void InvalidateButton(int AIndex);
  void UpdateSelected();
  void DoRepeat(TObject* Sender);

  IcxNavigatorOwner* FOwner;
  std::vector<TcxNavigatorButtonViewInfo> FButtons;
  std::unique_ptr<TcxCanvas> FCanvas;
  std::unique_ptr<TTimer> FRepeatTimer;
  std::unique_ptr<TTimer> FHintTimer;
  std::unique_ptr<THintWindow> FHintWindow;
  bool FHintShowing = false;
  int FHot = -1;
  int FPressed = -1;
  TcxNavigatorButton* FFocusedButton = nullptr;
  bool FDirty = true;
  bool FInplace;
  bool FSelected = false;
  TRect FBounds;
};

class TcxNavigatorControlNotifier : public TObject {
  TRAVEL_CLASS(TcxNavigatorControlNotifier, TObject)
public:
  void AddNavigator(IcxNavigatorOwner* ANavigator);
  void RemoveNavigator(IcxNavigatorOwner* ANavigator);
  void RefreshNavigators();
  int Count() const { return int(FList.size()); }

private:
  std::vector<IcxNavigatorOwner*> FList;
};
