// The tokenizer of the script engine. It has no token stream: the grammar interpreter asks
// for one kind of token at a time at the current position and moves the position back
// freely when an alternative fails. Its lexical conventions are settings that the
// language's grammar fills. Text is UTF-8; a multi-byte character is never split, since
// none of its bytes is a delimiter. Positions are 1-based byte indexes.
#pragma once

#include <bitset>
#include <vector>

#include "platform/rtl/Types.h"

class TfsParser {
public:
  TfsParser();
  // Restores every setting default and empties the keyword list; the text stays.
  void Clear();

  void SetText(const String& AText);
  const String& Text() const { return FText; }
  int Size() const { return FSize; }
  int Position() const { return FPosition; }
  void SetPosition(int Value) { FPosition = Value; FTokenStart = Value; }
  int TokenStart() const { return FTokenStart; }

  // Block comment pairs written "open,close".
  const String& CommentBlock1() const { return FCommentBlock1; }
  const String& CommentBlock2() const { return FCommentBlock2; }
  void SetCommentBlock1(const String& Value);
  void SetCommentBlock2(const String& Value);
  // The characters of identifiers, in byte order.
  String IdentChars() const;
  void SetIdentChars(const String& Value);
  // The words that are not identifiers, sorted ignoring case, each as first given.
  const std::vector<String>& Keywords() const { return FKeywords; }
  void AddKeyword(const String& Word);
  bool IsKeyword(std::string_view Word) const;

  void SkipSpaces();
  bool SkipLineEnds();
  String GetWord();
  String GetKeyword() { return GetWord(); }
  String GetIdent();
  String GetChar();
  String GetString();
  String GetNumber();
  String ReadDataReference();

  String PositionText() const { return PositionTextOf(FPosition); }
  String PositionTextOf(int Pos) const;
  // The position of a column on a line; -1 for a line outside the text.
  int PositionOf(int Column, int Line) const;

  String CommentLine1 = "//";
  String CommentLine2;
  String HexSequence = "$";
  String SkipChar;
  String StringQuotes = "'";
  bool LineEndsAreBlanks = true;
  bool AutoSkipSpaces = true;

private:
  char At(int Pos) const { return FText[static_cast<std::size_t>(Pos - 1)]; }
  bool StartsWith(int Pos, const String& S) const;
  bool StartsComment(int Pos, const String& Starter) const;
  bool ContinuesLine(int Pos) const;
  bool IsIdentChar(char c) const { return FIdentChars[static_cast<unsigned char>(c)]; }
  bool ReadInteger();
  bool ReadDigits(bool Hex);
  bool ReadFloat();
  bool ReadQuotedPart(String& Value);
  bool ReadCharCode(String& Value);

  String FText = " ";
  int FSize = 0;
  int FPosition = 1;
  int FTokenStart = 1;
  std::vector<int> FLines{0};
  String FCommentBlock1, FCommentBlock2;
  String FBlock1Open, FBlock1Close, FBlock2Open, FBlock2Close;
  bool FHasBlock1 = false;
  std::bitset<256> FIdentChars;
  std::vector<String> FKeywords;       // as given, sorted by their upper case
  std::vector<String> FKeywordsUpper;  // the same words in upper case, for the look-up
};
