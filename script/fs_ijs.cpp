// The JScript language: its tokenizer settings, keywords, error texts, type aliases
// and rules.
#include "script/fs_itools.h"

// Fills the definition with data only; nothing is checked here, so a slip in a list or a rule
// shows up only when the definition is used.
TfsLanguageDefinition JScriptLanguage() {
  TfsLanguageDefinition d;
  d.Name = "JScript";
  // Braces delimit blocks in the rules below, so the brace pair that TfsParser::Clear sets for
  // comments must be replaced, or whole blocks would be skipped. With a double quote as its string
  // quote, ReadQuotedPart reads backslash escapes; with 0x as the hex prefix, GetNumber turns 0x1F
  // into $1F.
  d.Settings = {{"wholetext", "1"}, {"casebreak", "1"}, {"commentline1", "//"}, {"commentblock1", "/*,*/"}, {"commentblock2", "/*,*/"}, {"stringquotes", "\""}, {"hexsequence", "0x"}, {"declarevars", "0"}};
  // TfsParser compares keywords in upper case, so While is as reserved as while.
  d.Keywords = "break, case, continue, default, delete, do, else, except, finally, for, function, import, in, is, if, new, return, switch, try, var, while, with";
  // The rules pick a message by number: '}'!11 asks for the text under 11. A number may be absent
  // here only while no rule uses it, as with 13, 15 and 16.
  d.Errors = {{1, "Identifier expected"}, {2, "Expression expected"}, {3, "Statement expected"}, {4, "':' expected"}, {5, "';' expected"}, {6, "'.' expected"}, {7, "')' expected"}, {8, "']' expected"}, {9, "'=' expected"}, {10, "'{' expected"}, {11, "'}' expected"}, {12, "'(' expected"}, {14, "'WHILE' expected"}, {17, "'FINALLY' or 'EXCEPT' expected"}, {18, "'[' expected"}, {19, "'..' expected"}, {20, "'>' expected"}};
  // No type names to map: vardecl in the rules has no place for a type.
  d.Types = {};
  // Nesting sets precedence: a + b * c multiplies first. && ranks with * and || with +, both above
  // comparisons, so a == 1 && b == 2 groups as a == (1 && b) == 2 unless each comparison is
  // parenthesised.
  d.Rules = R"rules(empty:
program: statements
statements%compoundstmt: { statement }*
block: '{' statements '}'!11
importstmt%uses: IMPORT { string>file!1 / ',' }+
varstmt: VAR { vardecl / ',' }+
vardecl%var: ident>ident [ array ] [ initvalue ]
array%array: '[' { arraydim!2 / ',' }+ ']'!8
arraydim%dim: expression
initvalue%init: '=' expression!2
expression%expr: simpleexpression { relop simpleexpression }*
simpleexpression: [ '-'>op(unminus) ] term { addop term }*
term: factor { mulop factor }*
factor: ( designator | number>number | string>string | ( '('>op expression!2 ')'>op!7 ) | ( '!'>op(not) factor!2 ) | ( '[' setconstructor!2 ']'!8 ) | newoperator | ( '<' frstring '>'!20 ) )
setconstructor%set: { setnode / ',' }+
setnode: expression [ '.' '.'>range expression ]
newoperator%new: NEW designator!2
relop: ( ( '>' ~'='>op(>=) ) | ( '<' ~'='>op(<=) ) | '>'>op(>) | '<'>op(<) | ( '=' ~'='>op(=) ) | ( '!' ~'='>op(<>) ) | IN>op(in) | IS>op(is) )
addop: ( '+'>op | '-'>op | ( '|' '|'>op(or) ) | '^'>op(xor) )
mulop: ( '*'>op | '/'>op | DIV>op(div) | '%'>op(mod) | ( '&' '&'>op(and) ) | ( '<' ~'<'>op(shl) ) | ( '>' ~'>'>op(shr) ) )
designator%dsgn: [ '&'>addr ] ident>node { ( ( '.' ident>node ) | ( '['>node exprlist!2 ']'!8 ) | ( '(' [ exprlist ] ')'!7 ) ) }*
exprlist: { expression / ',' }+
statement: ( breakstmt | continuestmt | deletestmt | dowhilestmt | forstmt | functionstmt | ifstmt | importstmt | returnstmt | switchstmt | trystmt | varstmt | whilestmt | withstmt | assignstmt | callstmt | block ) [ ';' ]
breakstmt: BREAK%break
continuestmt: CONTINUE%continue
deletestmt%delete: DELETE designator!2
assignstmt%assignstmt: designator ( ( '+'>modificator ~'=' ) | ( '-'>modificator ~'=' ) | ( '*'>modificator ~'=' ) | ( '/'>modificator ~'=' ) | '=' ) expression!2
callstmt%callstmt: designator [ ( '+' ~'+'>modificator ) | ( '-' ~'-'>modificator ) ]
returnstmt%return: RETURN [ expression ]
ifstmt%ifstmt: IF '('!12 expression!2 ')'!7 statement%thenstmt [ ELSE statement%elsestmt ]
switchstmt%casestmt: SWITCH '('!12 expression!2 ')'!7 '{'!10 { caseselector }+ [ DEFAULT ':'!4 statement ] '}'!11
caseselector%caseselector: CASE setconstructor!2 ':'!4 statement
dowhilestmt%repeatstmt: DO statement [ ';' ] WHILE!14 '('!12 expression!2 empty>inverse ')'!7 ';'!5
whilestmt%whilestmt: WHILE '('!12 expression!2 ')'!7 statement
forstmt%cppforstmt: FOR '('!12 forstmtitem ';'!5 expression!2 ';'!5 forstmtitem ')'!7 statement
forstmtitem: ( assignstmt | callstmt | varstmt | empty%empty )
trystmt%trystmt: TRY statement ( ( FINALLY statement%finallystmt ) | ( EXCEPT statement%exceptstmt ) )!17
functionstmt%function: functionheading block
functionheading: FUNCTION ident>name!2 formalparameters
formalparameters%parameters: '(' { formalparam / ',' }* ')'!7
formalparam%var: [ '&'>varparam ] ident>ident
withstmt%with: WITH '(' designator!2 ')'!7 statement
)rules";
  return d;
}
