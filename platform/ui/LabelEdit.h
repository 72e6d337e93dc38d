// The edit line that tree and list views put over an item's label while the user renames
// it: Enter keeps the text, Esc gives up, leaving it keeps the text too.
#pragma once

#include <functional>

#include "platform/ui/StdCtrls.h"

class TLabelEdit : public TCustomEdit {
  TRAVEL_CLASS(TLabelEdit, TCustomEdit)
public:
  // Finish is called once per edit, with Cancel for Esc.
  TLabelEdit(TWinControl* AOwner, std::function<void(bool Cancel)> Finish);
  // Shows the edit at R (the owner's client coordinates) with Text selected, focused.
  void Start(const TRect& R, const String& Text);
  // Hides the edit; the focus goes back to the owner when the edit had it.
  void Stop();
  void Dispatch(TMessage& Message) override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

private:
  TWinControl* FHost;
  std::function<void(bool Cancel)> FFinish;
};
