// The picture mask of the masked editors: one mask character per position of the edited
// text. It formats a text into the positions, tells whether a text fills the mask, and
// converts between the display text (blank characters and literals in place) and the
// value text. Positions count characters (code points) of the UTF-8 texts.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Types.h"

enum TcxStandardMaskCaseType { ctNone, ctUpper, ctLower };

class TcxStandardMaskCustomItem {
public:
  virtual ~TcxStandardMaskCustomItem() = default;
  // Decides on the character as given; an input position then converts it in place by
  // its case setting, whether or not it accepted it.
  virtual bool TestChar(char32_t& AChar) = 0;
};

class TcxStandardMaskLiteralItem : public TcxStandardMaskCustomItem {
public:
  explicit TcxStandardMaskLiteralItem(char32_t ALiteral) : FLiteral(ALiteral) {}
  bool TestChar(char32_t& AChar) override { return AChar == FLiteral; }
  char32_t Literal() const { return FLiteral; }

private:
  char32_t FLiteral;
};

// The base of the input positions.
class TcxStandardMaskManyItem : public TcxStandardMaskCustomItem {
public:
  TcxStandardMaskManyItem(TcxStandardMaskCaseType ACaseType, bool AOptional)
      : FCaseType(ACaseType), FOptional(AOptional) {}
  bool TestChar(char32_t& AChar) override;
  TcxStandardMaskCaseType CaseType() const { return FCaseType; }
  bool Optional() const { return FOptional; }
  void ApplyCase(char32_t& AChar) const;

protected:
  virtual bool Accepts(char32_t AChar) const = 0;

private:
  TcxStandardMaskCaseType FCaseType;
  bool FOptional;
};

class TcxStandardMaskAlphaItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char32_t AChar) const override;
};

class TcxStandardMaskAlphaNumericItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char32_t AChar) const override;
};

class TcxStandardMaskASCIIItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char32_t) const override { return true; }
};

class TcxStandardMaskNumericItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char32_t AChar) const override { return AChar >= '0' && AChar <= '9'; }
};

class TcxStandardMaskNumericSymbolItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char32_t AChar) const override {
    return (AChar >= '0' && AChar <= '9') || AChar == '+' || AChar == '-';
  }
};

class TcxStandardMask {
public:
  TcxStandardMask();
  ~TcxStandardMask();
  TcxStandardMask(const TcxStandardMask&) = delete;
  TcxStandardMask& operator=(const TcxStandardMask&) = delete;

  void SetMask(const String& AMask);
  void ClearMask();
  const String& Mask() const { return FMask; }
  int ItemCount() const { return static_cast<int>(FItems.size()); }
  TcxStandardMaskCustomItem* ItemAt(int AIndex) const { return FItems[static_cast<std::size_t>(AIndex)].get(); }
  bool IsLiteralAt(int AIndex) const;
  char32_t BlankChar() const { return FBlank; }
  bool SaveLiteralCharacters() const { return FSaveLiterals; }

  // Replaces the text by its display form: one character per position.
  void FormatText(String& AText, bool AUseConverted = true) const;
  // Replaces a display text by its value text.
  void ExtractValue(String& AText) const;
  bool IsTextComplete(const String& AText) const;
  String EmptyDisplayText() const;
  String EmptyValue() const;

private:
  String StripLeading(const String& AMask) const;
  void ParseMask(const String& AMask);

  String FMask;
  char32_t FBlank = '_';
  std::vector<std::unique_ptr<TcxStandardMaskCustomItem>> FItems;
  bool FSaveLiterals = true;
};
