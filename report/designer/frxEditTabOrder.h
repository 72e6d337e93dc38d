// The tab order dialog: the order of a dialog page's controls, which is their order among
// the parent's children.
#pragma once

#include <vector>

#include "platform/ui/Forms.h"

class TButton;
class TLabel;
class TListBox;
class TfrxComponent;
class TfrxCustomDesigner;

class TfrxTabOrderEditorForm : public TForm {
  TRAVEL_CLASS(TfrxTabOrderEditorForm, TForm)
public:
  // The owner is the designer window, whose selection or page is the parent edited;
  // ADesigner serves an owner that is no designer.
  explicit TfrxTabOrderEditorForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner = nullptr);

  TLabel* Label1 = nullptr;
  TListBox* ControlsLB = nullptr;
  TButton* UpB = nullptr;
  TButton* DownB = nullptr;
  TButton* OkB = nullptr;
  TButton* CancelB = nullptr;

  TfrxComponent* ParentObject() const { return FParent; }

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void UpBClick(TObject* Sender);
  void DownBClick(TObject* Sender);

private:
  void Swap(int ListIndex, int OtherListIndex);
  TfrxCustomDesigner* FDesigner = nullptr;
  TfrxComponent* FParent = nullptr;
  std::vector<TfrxComponent*> FSaved;
};

// Puts the parent's children in the given order (the same objects, reordered).
void frxReorderChildren(TfrxComponent* Parent, const std::vector<TfrxComponent*>& Order);
