// Shared tools of the script engine: message texts, the language registry, type
// compatibility, value conversions and the parser of function declaration texts.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/Format.h"
#include "script/fs_iinterpreter.h"

// Message texts (texts ending in ": " are followed by a quoted name).
extern const char* const SLangNotFound;         // "Language '%s' not found"
extern const char* const SInvalidLanguage;      // "Invalid language definition"
extern const char* const SIdRedeclared;         // "Identifier redeclared: "
extern const char* const SUnknownType;          // "Unknown type: "
extern const char* const SIncompatibleTypes;    // "Incompatible types"
extern const char* const SIdUndeclared;         // "Undeclared identifier: "
extern const char* const SClassRequired;        // "Class type required"
extern const char* const SIndexRequired;        // "Index required"
extern const char* const SStringError;          // "Strings doesn't have properties or methods"
extern const char* const SClassError;           // "Class %s does not have a default property"
extern const char* const SArrayRequired;        // "Array type required"
extern const char* const SVarRequired;          // "Variable required"
extern const char* const SNotEnoughParams;      // "Not enough actual parameters"
extern const char* const STooManyParams;        // "Too many actual parameters"
extern const char* const SLeftCantAssigned;     // "Left side cannot be assigned to"
extern const char* const SForError;             // "For loop variable must be numeric variable"
extern const char* const SEventError;           // "Event handler must be a procedure"

// A language as the registry keeps it before it becomes grammar text: tokenizer settings,
// keywords (comma-separated), error texts by number, type-name aliases and the rules in
// the compact notation ('x' char, ~'x' char without blanks before, UPPER keyword, word,
// ident, number, string, frstring, eol, other names rule references, ( a b ) sequence,
// ( a | b ) switch, [ ] optional, [ a | b ] optional switch, { }+ { }* loops with / 'x'
// separator and "skip", suffixes >add >add(text) %node !err ^ term).
struct TfsLanguageDefinition {
  String Name;
  std::vector<std::pair<String, String>> Settings;
  String Keywords;
  std::vector<std::pair<int, String>> Errors;
  std::vector<std::pair<String, String>> Types;
  String Rules;
};
// Turns a definition into its grammar XML text.
String BuildLanguageGrammar(const TfsLanguageDefinition& Definition);

void RegisterScriptLanguage(const String& AName, const String& AGrammar);
// Raises EfsScriptError "Language '%s' not found".
String GetScriptLanguageGrammar(const String& AName);
// The parsed grammar document of a language, shared and read only.
const TfsXMLItem* GetScriptLanguageGrammarRoot(const String& AName);
void GetScriptLanguages(TStrings* List);

// A type code and type name, for the compatibility rules.
struct TfsTypeRec {
  TfsVarType Typ = fvtVariant;
  String TypeName;
};
TfsVarType ScriptTypeOf(const String& ATypeName, TfsScript* Script);
bool ScriptClassInherits(const String& BaseName, const String& DerivedName, TfsScript* Script);
bool ScriptTypesCompatible(const TfsTypeRec& Target, const TfsTypeRec& Source, TfsScript* Script);
bool ScriptAssignCompatible(TfsCustomVariable* Var, TfsCustomVariable* Expr, TfsScript* Script);
// Format's arguments from a Variant array; texts are kept whole.
std::vector<TVarRec> VariantArrayToVarRecs(const Variant& Values);
Variant ScriptConstToVariant(const String& Text);
// "function Copy(s: String; from, count: Integer): String" as an item with its parameters.
std::unique_ptr<TfsCustomVariable> ParseScriptFunctionSyntax(const String& Syntax, TfsScript* Script);
// "line:column" as (column, line); an empty text gives (0, 0).
std::pair<int, int> ParseSourcePos(const String& Pos);
void GenerateScriptTree(TfsScript* Script, TfsXMLItem* Root, bool FunctionsOnly);

// The parts of a text between separators (an empty text gives one empty part).
std::vector<String> fsSplitList(std::string_view S, char Sep);

// Language definitions of the four languages.
TfsLanguageDefinition PascalScriptLanguage();
TfsLanguageDefinition DppEdadivLanguage();
TfsLanguageDefinition DivazAzozevLanguage();
TfsLanguageDefinition JScriptLanguage();
