// The navigation list on the left of the main window: a fixed row for each main window
// class (opening or bringing forward its window) and a row for each registered child
// window, selected as the windows are activated.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/StdCtrls.h"

class TBasicAction;
class TImageList;

// The fixed entry of a window class (null: the window is not part of the program, and its
// row says so).
class TzrListboxNavItem : public TObject {
public:
  TzrListboxNavItem(TClass AFormClass, int AImageIndex) : FormClass(AFormClass), ImageIndex(AImageIndex) {}
  TClass FormClass;
  int ImageIndex;
};

// Each row's object is a TzrListboxNavItem (a fixed entry), an open form or an action.
class TzrListboxNav : public TListBox {
  TRAVEL_CLASS(TzrListboxNav, TListBox)
public:
  explicit TzrListboxNav(TComponent* AOwner = nullptr);
  ~TzrListboxNav() override;

  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value) { FImages = Value; }

  // A fixed row with the action's caption opening windows of FormClass.
  void AddAction(TBasicAction* Action, TClass FormClass);
  // A row with the form's caption; answers its index.
  int AddForm(TCustomForm* Form);
  // The first row whose object is Object (-1: none).
  int IndexOfObject(const TObject* Object) const;
  // Deletes the rows and the fixed entries.
  void ClearRows();

  // Runs the selected row: an action executes, a form comes to the front, a fixed entry
  // brings forward the first open window of its class or makes one.
  void Click() override;

  // Where a row's caption goes in the row: beside the image, wrapped to the list's width.
  TRect CaptionRect(int Index, const TRect& Row);
  // The lines a row's caption is shown in, in the list's font: Chinese breaks between any
  // two characters, Latin text at blanks, and a word longer than a line (a group number
  // "HZ20261220A") where the line is full, so that every character shows.
  std::vector<String> CaptionLines(int Index, int Width);

protected:
  void MeasureItem(int Index, int& Height) override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void Resize() override;

private:
  TImageList* FImages = nullptr;
  std::vector<std::unique_ptr<TzrListboxNavItem>> FNavItems;
  int FMeasuredWidth = 0;  // the width the rows were measured for
};

// The main window's navigation list (null until the main window sets it, and after it
// is gone).
TzrListboxNav* GlobalNavList();
void SetGlobalNavList(TzrListboxNav* List);
