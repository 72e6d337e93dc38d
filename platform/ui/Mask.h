// The masked edit: typing goes through an edit mask (the picture language is in
// platform/rtl/MaskUtils.h).
#pragma once

#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MaskUtils.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_DECLARE_EXCEPTION(EDBEditError, Exception);

// The message of a required position left blank when the edit is left.
extern const char* const SMaskEditErr;

class TCustomMaskEdit : public TCustomEdit {
  TRAVEL_CLASS(TCustomMaskEdit, TCustomEdit)
public:
  explicit TCustomMaskEdit(TComponent* AOwner = nullptr);

  const String& EditMask() const { return FEditMask; }
  void SetEditMask(const String& Value);
  bool IsMasked() const { return FPicture.IsMasked(); }
  // The text as shown: literals and blanks in place.
  const String& EditText() const { return TCustomEdit::Text(); }
  void SetEditText(const String& Value);
  // The value: the shown text without blanks (spaces in their place) and, unless the
  // mask keeps them, without the literals. Setting it lays the value into the mask.
  String Text() const;
  void SetText(const String& Value);
  // Raises EDBEditError (SMaskEditErr) when the user changed the text and a required
  // position is blank; the caret goes there and the edit keeps the focus.
  virtual void ValidateEdit();
  // Back to the text the edit had when the user started changing it (Esc).
  void Reset();

  void Dispatch(TMessage& Message) override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void DoExit() override;
  void DoEnter() override;

private:
  // Blanks the positions from Start to End (input positions only); returns the text.
  std::u32string Blanked(std::u32string S, int Start, int End) const;
  // Types the characters in from the caret, skipping literals and refusing what the
  // picture does not take; true when any went in.
  bool TypeChars(const std::u32string& Chars);
  void PlaceAtInput(bool Forward);

  String FEditMask;
  TEditMaskPicture FPicture{String()};
  String FOldText;  // the shown text when editing started
  bool FReEnter = false;  // the focus comes back after a failed validation
};

class TMaskEdit : public TCustomMaskEdit {
  TRAVEL_CLASS(TMaskEdit, TCustomMaskEdit)
public:
  using TCustomMaskEdit::TCustomMaskEdit;
};
