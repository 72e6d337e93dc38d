// The input modes of the masked editor: the object that decides every typed character,
// Backspace, Delete, arrow, Home and End key, every paste and caret move of an editor
// with an edit mask, and converts between the value text and the text shown.
//
// A mode reaches its editor only through IcxMaskEditModeHost (the inner edit's text and
// selection, and a few calls back into the editor) and its settings only through
// IcxMaskEditModeProperties, so that the text editor control attaches to it by
// implementing the two interfaces. A mode without host (the properties' conversion mode)
// converts texts only.
//
// Key operations answer true to let the key go on to the native edit control, false when
// the mode has handled or refused it. Positions count characters (code points).
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"
#include "suite/editors/cxRegExpr.h"
#include "suite/editors/cxStandardMask.h"

enum TcxEditMaskKind { emkStandard, emkRegExpr, emkRegExprEx };

// Virtual keys the modes send through the native edit.
enum : Word {
  cxMaskKeyEnd = 35,
  cxMaskKeyHome = 36,
  cxMaskKeyLeft = 37,
  cxMaskKeyRight = 39,
  cxMaskKeyDelete = 46,
};

// Raised for an invalid mask.
TRAVEL_DECLARE_EXCEPTION(EcxMaskEditError, Exception);

// The settings of the mask properties that the modes read.
class IcxMaskEditModeProperties {
public:
  virtual ~IcxMaskEditModeProperties() = default;
  virtual bool BeepOnError() const = 0;
  virtual bool IgnoreMaskBlank() const = 0;
  virtual bool CaseInsensitive() const = 0;
  // CharCase is ecNormal (no forced letter case).
  virtual bool IsCharCaseNormal() const = 0;
};

// What a mode needs of its editor.
class IcxMaskEditModeHost {
public:
  virtual ~IcxMaskEditModeHost() = default;
  // The inner edit's window exists.
  virtual bool HasLiveEdit() const = 0;
  virtual bool IsMasked() const = 0;
  virtual String InnerEditText() const = 0;
  // The editor's display text (its text as the data binding shows it).
  virtual String DisplayText() const = 0;
  virtual int SelStart() const = 0;
  virtual int SelLength() const = 0;
  // The character position where the caret is drawn: either end of a selection.
  virtual int CaretIndex() const = 0;
  // The editor's setters: they end in the mode's CaretMoved.
  virtual void SetSelStart(int AValue) = 0;
  virtual void SetSelLength(int AValue) = 0;
  // The inner edit's own setters, which do not reach CaretMoved.
  virtual void SetInnerSelStart(int AValue) = 0;
  virtual void SetInnerSelLength(int AValue) = 0;
  virtual void SetInnerEditValue(const String& AText) = 0;
  // Gives the editor a display value through its data binding.
  virtual void SetDisplayValue(const String& AText) = 0;
  virtual void AssignEditValue(const String& AValue) = 0;
  // The user changed the text since the editor was entered.
  virtual bool ModifiedAfterEnter() const = 0;
  // The edit value converted by the properties for the editor's focus state.
  virtual String EditValueToDisplayText() const = 0;
  // Shift was down at the last key-down.
  virtual bool ShiftFlag() const = 0;
  virtual void SetShiftFlag(bool AValue) = 0;
  // A key-down or a character sent synchronously to the native edit, which handles it
  // as typed (a Delete or Backspace removes the selection or the character at the
  // caret, a character replaces the selection or is inserted, Left and Right move the
  // caret and extend the selection while Shift is down).
  virtual void SendInternalKeyDown(Word AKey) = 0;
  virtual void SendInternalChar(char32_t AChar) = 0;
  virtual void Beep() = 0;
};

class TcxMaskEditCustomMode {
public:
  // A mode without host converts texts only.
  TcxMaskEditCustomMode(IcxMaskEditModeHost* AHost, IcxMaskEditModeProperties* AProperties);
  virtual ~TcxMaskEditCustomMode() = default;
  TcxMaskEditCustomMode(const TcxMaskEditCustomMode&) = delete;
  TcxMaskEditCustomMode& operator=(const TcxMaskEditCustomMode&) = delete;

  virtual TcxEditMaskKind GetModeKind() const { return emkStandard; }
  virtual void PasteFinished() {}
  // Prepares the mask; raises EcxMaskEditError for an invalid one.
  virtual void ApplyMask(const String& AMask) = 0;
  virtual String GetEmptyValue() = 0;
  virtual String FormatDisplayText(const String& AText) = 0;
  virtual void SyncToEnd() {}
  virtual bool CaretAtStart() = 0;
  virtual bool CaretAtEnd() = 0;
  virtual bool IsTextValid(const String& AText) = 0;
  virtual void CaretMoved() {}
  virtual void PasteStarting() {}
  virtual bool KeyBackspace() = 0;
  virtual bool KeyDelete() = 0;
  virtual bool KeyEnd() = 0;
  virtual bool KeyHome() = 0;
  virtual bool KeyLeft() = 0;
  virtual bool KeyRight() = 0;
  virtual bool KeyChar(char32_t& AChar) = 0;
  virtual void TextWasSet(const String& AText) = 0;
  virtual void RefreshDisplay();
  virtual void PushPendingValue() {}
  // Forgets the empty value a mask change left to be pushed: the editor keeps its value.
  void DropPendingValue() { FPendingEmptyValue = false; }
  virtual String DisplayToValueText(const String& AText) = 0;

  const String& Mask() const { return FMask; }
  int PasteLength() const { return FPasteLength; }
  // Set by the editor around a paste or a replacement of the selected text.
  void SetPasteLength(int AValue) { FPasteLength = AValue; }
  bool PendingEmptyValue() const { return FPendingEmptyValue; }
  IcxMaskEditModeHost* Host() const { return FHost; }
  IcxMaskEditModeProperties* Properties() const { return FProperties; }
  void SetProperties(IcxMaskEditModeProperties* AProperties) { FProperties = AProperties; }

  // An empty text or one made only of blanks (NUL, tab, line feed, form feed, carriage
  // return, space) switches the mask off.
  static bool IsMaskEmpty(const String& AMask);

protected:
  bool HasLiveEdit() const { return FHost && FHost->HasLiveEdit(); }
  void BeepIfWanted();
  void SetInnerSelStart(int AValue) { FHost->SetInnerSelStart(AValue); }
  void SetInnerSelLength(int AValue) { FHost->SetInnerSelLength(AValue); }
  std::u32string EditText() const;
  int SelStart() const { return FHost->SelStart(); }
  int SelLength() const { return FHost->SelLength(); }
  int CaretIndex() const { return FHost->CaretIndex(); }

  String FMask;
  int FPasteLength = 0;
  IcxMaskEditModeHost* FHost;
  bool FPendingEmptyValue = false;
  IcxMaskEditModeProperties* FProperties;
};

// Picture masks: overwrite style with a block caret on the character at the caret.
class TcxMaskEditStandardMode : public TcxMaskEditCustomMode {
public:
  using TcxMaskEditCustomMode::TcxMaskEditCustomMode;

  TcxEditMaskKind GetModeKind() const override { return emkStandard; }
  void PasteFinished() override;
  void ApplyMask(const String& AMask) override;
  String GetEmptyValue() override { return FStandardMask.EmptyValue(); }
  String FormatDisplayText(const String& AText) override;
  bool CaretAtStart() override;
  bool CaretAtEnd() override;
  bool IsTextValid(const String& AText) override;
  void CaretMoved() override;
  void PasteStarting() override;
  bool KeyBackspace() override;
  bool KeyDelete() override;
  bool KeyEnd() override;
  bool KeyHome() override;
  bool KeyLeft() override;
  bool KeyRight() override;
  bool KeyChar(char32_t& AChar) override;
  void TextWasSet(const String& AText) override;
  void RefreshDisplay() override;
  void PushPendingValue() override;
  String DisplayToValueText(const String& AText) override;

  TcxStandardMask& StandardMask() { return FStandardMask; }

private:
  int LeadingLiteralCount() const;
  int SelectionLeftOffset(int ACaret, int AEnd, bool AEndsBeforeText) const;
  int SelectionRightOffset(int ACaret, int AEnd) const;

  TcxStandardMask FStandardMask;
  int FPasteCaret = 0;
};

// Regular-expression masks: the engine is kept in step with the text before the split
// point (the head); the text after it (the tail) must still fit after every edit.
class TcxMaskEditRegExprMode : public TcxMaskEditCustomMode {
public:
  TcxMaskEditRegExprMode(IcxMaskEditModeHost* AHost, IcxMaskEditModeProperties* AProperties);

  TcxEditMaskKind GetModeKind() const override { return emkRegExpr; }
  void ApplyMask(const String& AMask) override;
  String GetEmptyValue() override { return String(); }
  String FormatDisplayText(const String& AText) override;
  void SyncToEnd() override;
  bool CaretAtStart() override { return SelStart() == 0; }
  bool CaretAtEnd() override;
  bool IsTextValid(const String& AText) override;
  void CaretMoved() override { FNeedsResync = true; }
  bool KeyBackspace() override;
  bool KeyDelete() override;
  bool KeyEnd() override;
  bool KeyHome() override;
  bool KeyLeft() override;
  bool KeyRight() override;
  bool KeyChar(char32_t& AChar) override;
  void TextWasSet(const String& AText) override;
  void RefreshDisplay() override;
  String DisplayToValueText(const String& AText) override { return AText; }

  void SyncCaseFlag();
  TcxRegExpr& RegExpr() { return FRegExpr; }
  String Head() const;
  String Tail() const;

protected:
  virtual void Resync();
  bool TailFits();
  void DropTail();
  virtual void CutSelection();
  virtual void UncutSelection();
  bool CompileCopy(TcxRegExpr& AEngine);
  void MoveSplitLeft();
  void MoveSplitRight();
  bool Step(char32_t& AChar);
  void StepThrough(const std::u32string& AText, std::u32string* AAccepted);
  bool DoKeyHome();
  bool DoKeyEnd();
  bool DoKeyLeft();
  bool DoKeyRight();
  void DoSyncToEnd();
  String DoFormatDisplayText(const String& AText);

  TcxRegExpr FRegExpr;
  std::u32string FHead;
  std::u32string FTail;
  std::u32string FCut;
  bool FCutAtHead = false;
  bool FNeedsResync = false;
};

// Regular-expression masks whose forced characters are typed for the user; a typed
// character and the forced characters after it are one unit for deleting and moving.
class TcxMaskEditRegExprExMode : public TcxMaskEditRegExprMode {
public:
  TcxMaskEditRegExprExMode(IcxMaskEditModeHost* AHost, IcxMaskEditModeProperties* AProperties);

  TcxEditMaskKind GetModeKind() const override { return emkRegExprEx; }
  void ApplyMask(const String& AMask) override;
  String GetEmptyValue() override;
  String FormatDisplayText(const String& AText) override;
  void SyncToEnd() override;
  bool IsTextValid(const String& AText) override;
  void PasteStarting() override { ResyncUnits(); }
  bool KeyBackspace() override;
  bool KeyDelete() override;
  bool KeyEnd() override;
  bool KeyHome() override;
  bool KeyLeft() override;
  bool KeyRight() override;
  bool KeyChar(char32_t& AChar) override;
  void TextWasSet(const String& AText) override;
  void PushPendingValue() override;

  String ForcedText() const;

protected:
  void Resync() override { ResyncUnits(); }
  void CutSelection() override;
  void UncutSelection() override;

private:
  void ClearForced() {
    FForced.clear();
    FRemovedCount = 0;
  }
  void ResyncUnits();
  void StepUnitRight();
  void StepUnitLeft();
  void ExtendToSelection();
  void ReinsertTail();
  void Refit();
  bool PrefixAtSelectionStart();
  // The forced prefix of an empty input, from a copy of the engine.
  bool CollectPrefix(TcxRegExpr& AEngine, String& APrefix);
  bool DoBackspace();

  std::u32string FForced;
  int FRemovedCount = 0;
};

// The mode of a kind, for an editor (or without one, for conversions).
std::unique_ptr<TcxMaskEditCustomMode> cxCreateMaskEditMode(TcxEditMaskKind AKind, IcxMaskEditModeHost* AHost,
                                                            IcxMaskEditModeProperties* AProperties);
