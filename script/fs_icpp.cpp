// The D++Edadiv language: its tokenizer settings, keywords, error texts, type aliases
// and rules.
#include "script/fs_itools.h"

// Describes a C-like script language entirely as data and returns the description by value. The
// tokenizer settings, the keyword list, the numbered error texts and the type aliases all serve
// the grammar in the rules, which refers to the errors by number and reads type names that the
// aliases map to the engine's own. Statements here end with a semicolon or a brace, so the rules
// never ask for a line end.
TfsLanguageDefinition DppEdadivLanguage() {
  TfsLanguageDefinition d;
  d.Name = "D++Edadiv";
  d.Settings = {{"casebreak", "1"}, {"commentline1", "//"}, {"commentblock1", "/*,*/"}, {"commentblock2", "/*,*/"}, {"stringquotes", "\""}, {"hexsequence", "0x"}};
  d.Keywords = "break, case, continue, define, default, delete, do, else, except, finally, for, in, is, if, new, return, switch, try, while";
  // The entries are found by number, not by position, which is why the list can go from 14 to 17.
  // The numbers belong to these rules alone: 10 means a missing '{' here but something else in
  // another language's table.
  d.Errors = {{1, "Identifier expected"}, {2, "Expression expected"}, {3, "Statement expected"}, {4, "':' expected"}, {5, "';' expected"}, {6, "'.' expected"}, {7, "')' expected"}, {8, "']' expected"}, {9, "'=' expected"}, {10, "'{' expected"}, {11, "'}' expected"}, {12, "'(' expected"}, {13, "'DEFINE' expected"}, {14, "'WHILE' expected"}, {17, "'FINALLY' or 'EXCEPT' expected"}, {18, "'[' expected"}, {19, "'..' expected"}, {20, "'>' expected"}};
  // A function heading must begin with a type, so void needs an entry as well; it maps to integer,
  // as int and long do.
  d.Types = {{"int", "integer"}, {"long", "integer"}, {"void", "integer"}, {"bool", "boolean"}, {"float", "extended"}};
  // Declarations come first and the main block last; without that block, error 10 is reported.
  // Shifts rank with multiplication, so 1 + 2 << 3 is 1 + (2 << 3) = 17. An else belongs to the
  // nearest if, since the inner statement takes it first. In a for loop the first and third parts
  // may be empty, but the condition is required (error 2). The do loop marks its condition with
  // inverse because the node it shares, repeatstmt, otherwise repeats until the condition is true.
  d.Rules = R"rules(empty:
program: [ usesclause ] { declsection }* compoundstmt!10
usesclause%uses: '#' INCLUDE { string>file!1 / ',' }+
declsection: ( constsection | functiondecl | ( varstmt ';'!5 ) )
constsection: '#' DEFINE!13 constantdecl
constantdecl%const: ident>ident!1 expression!2
varstmt%var: ident>type { ident>ident [ array ] [ initvalue ] / ',' }+
array%array: { '[' { arraydim!2 / ',' }* ']'!8 }+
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
designator%dsgn: [ '&'>addr ] ident>node { ( ( '.' ident>node ) | ( '['>node exprlist!2 ']'!8 { '[' exprlist!2 ']'!8 }* ) | ( '(' [ exprlist ] ')'!7 ) ) }*
exprlist: { expression / ',' }+
statement: [ ( simplestatement ';'!5 ) | structstmt | emptystmt ]
emptystmt%empty: ';'
stmtlist: { statement }+
simplestatement: ( deletestmt | varstmt | returnstmt | BREAK%break | CONTINUE%continue | EXIT%exit | assignstmt | callstmt )
deletestmt%delete: DELETE designator!2
assignstmt%assignstmt: designator ( ( '+'>modificator ~'=' ) | ( '-'>modificator ~'=' ) | ( '*'>modificator ~'=' ) | ( '/'>modificator ~'=' ) | '=' ) expression!2
callstmt%callstmt: designator [ ( '+' ~'+'>modificator ) | ( '-' ~'-'>modificator ) ]
returnstmt%return: RETURN [ expression ]
structstmt: ( compoundstmt | conditionalstmt | loopstmt | trystmt )
compoundstmt%compoundstmt: '{' [ stmtlist ] '}'!11
conditionalstmt: ( ifstmt | casestmt )
ifstmt%ifstmt: IF '('!12 expression!2 ')'!7 statement%thenstmt [ ELSE statement%elsestmt ]
casestmt%casestmt: SWITCH '('!12 expression!2 ')'!7 '{'!10 { caseselector }+ [ DEFAULT ':'!4 statement ] '}'!11
caseselector%caseselector: CASE setconstructor!2 ':'!4 statement
loopstmt: ( repeatstmt | whilestmt | forstmt )
repeatstmt%repeatstmt: DO statement [ ';' ] WHILE!14 '('!12 expression!2 empty>inverse ')'!7 ';'!5
whilestmt%whilestmt: WHILE '('!12 expression!2 ')'!7 statement
forstmt%cppforstmt: FOR '('!12 forcompoundstmt ';'!5 expression!2 ';'!5 forcompoundstmt ')'!7 statement
forcompoundstmt%compoundstmt: { forstmtitem / ',' }+
forstmtitem: ( assignstmt | varstmt | callstmt | empty%empty )
trystmt%trystmt: TRY compoundstmt ( ( FINALLY compoundstmt%finallystmt ) | ( EXCEPT compoundstmt%exceptstmt ) )!17
functiondecl%function: functionheading compoundstmt
functionheading: ident>type ident>name formalparameters
formalparameters%parameters: '(' { formalparam / ',' }* ')'!7
formalparam%var: ident>type [ '&'>varparam ] ident>ident!1 [ initvalue ]
)rules";
  return d;
}
