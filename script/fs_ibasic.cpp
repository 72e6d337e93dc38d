// The DivazAzozev language: its tokenizer settings, keywords, error texts, type aliases
// and rules.
#include "script/fs_itools.h"

// Fills in one language definition as plain data and returns it by value; no script is read or run
// here. The settings tell how text is cut into tokens, and the rules are a grammar, itself held as
// text, over those tokens. The parts depend on each other by number and by name: a number after an
// exclamation mark in the rules is a key of the error table, and a line end that the rules ask for
// must survive the tokenizer settings. A change to one part has to be followed through the others.
TfsLanguageDefinition DivazAzozevLanguage() {
  TfsLanguageDefinition d;
  d.Name = "DivazAzozev";
  // The rules below name eol as a token of their own, for instance after the Then of a block If,
  // so line ends must stay visible to them; skipeol is 0 here for that reason.
  d.Settings = {{"wholetext", "1"}, {"commentline1", "'"}, {"commentline2", "rem"}, {"commentblock1", "/\\,/\\"}, {"commentblock2", "/\\,/\\"}, {"stringquotes", "\""}, {"hexsequence", "0x"}, {"declarevars", "0"}, {"skipeol", "0"}, {"skipchar", "_"}};
  d.Keywords = "addressof, and, as, byref, byval, case, catch, delete, dim, do, else, elseif, end, endif, exit, finally, for, function, if, imports, is, loop, mod, new, next, not, or, rem, return, select, set, step, sub, then, to, try, wend, while, with, xor";
  // The keys are used by the rules: THEN!13 reports entry 13, "'THEN' expected". Renumbering an
  // entry without changing the rules would report the wrong text.
  d.Errors = {{1, "Identifier expected"}, {2, "Expression expected"}, {3, "End of line expected"}, {4, "':' expected"}, {5, "';' expected"}, {6, "'.' expected"}, {7, "')' expected"}, {8, "']' expected"}, {9, "'=' expected"}, {10, "'TO' expected"}, {11, "'END' expected"}, {12, "'(' expected"}, {13, "'THEN' expected"}, {14, "'WHILE' expected"}, {15, "'CASE' expected"}, {16, "'SELECT' expected"}, {17, "'FINALLY' or 'CATCH' expected"}, {18, "'[' expected"}, {19, "'..' expected"}, {20, "'>' expected"}, {21, "'WEND' expected"}, {22, "'NEXT' expected"}, {23, "'WITH' expected"}, {24, "'TRY' expected"}, {25, "'SUB' expected"}, {26, "'FUNCTION' expected"}, {27, "'ELSE' expected"}, {28, "'IF' expected"}};
  d.Types = {{"decimal", "extended"}};
  // And stands with the multiplying operators and Or with the adding ones, both binding tighter
  // than comparisons: a > 1 And b < 2 groups as a > (1 And b) < 2, so combined comparisons need
  // parentheses. An ElseIf is an If nested in the else part of the one before it and has no End If
  // of its own; a single End If closes the whole chain. Do loops share one node for both endings:
  // Until is the plain form, and While adds the inverse mark through the empty rule, which takes
  // up no text.
  d.Rules = R"rules(empty:
program: statements
statements%compoundstmt: { ( eol | ( statementlist eol!3 ) ) }+
statementlist: { statement / ':' }+
importstmt%uses: IMPORTS { string>file!1 / ',' }+
dimstmt: DIM { vardecl / ',' }+
vardecl%var: ident>ident!1^ [ array ] [ asclause ] [ initvalue ]
asclause: AS ident>type!1
array%array: '[' { arraydim!2 / ',' }+ ']'!8
arraydim%dim: expression
initvalue%init: '=' expression!2
expression%expr: simpleexpression { relop simpleexpression }*
simpleexpression: [ '-'>op(unminus) ] term { addop term }*
term: factor { mulop factor }*
factor: ( designator | number>number | string>string | ( '('>op expression!2 ')'>op!7 ) | ( NOT>op(not) factor!2 ) | ( '[' setconstructor!2 ']'!8 ) | newoperator | ( '<' frstring '>'!20 ) )
setconstructor%set: { setnode / ',' }+
setnode: expression [ '.' '.'>range expression ]
newoperator%new: NEW designator!2
relop: ( ( '>' ~'='>op(>=) ) | ( '<' ~'>'>op(<>) ) | ( '<' ~'='>op(<=) ) | '>'>op(>) | '<'>op(<) | '='>op(=) | IN>op(in) | IS>op(is) )
addop: ( '+'>op | '-'>op | '&'>op(strcat) | OR>op(or) | XOR>op(xor) )
mulop: ( '*'>op | '/'>op | '\'>op(div) | MOD>op(mod) | AND>op(and) )
designator%dsgn: [ ADDRESSOF>addr ] ident>node { ( ( '.' word>node ) | ( '['>node exprlist!2 ']'!8 ) | ( '(' [ exprlist ] ')'!7 ) ) }*
exprlist: { expression / ',' }+
statement: ( breakstmt | casestmt | continuestmt | deletestmt | dimstmt | dostmt | exitstmt | forstmt | funcstmt | ifstmt | importstmt | procstmt | returnstmt | setstmt | trystmt | whilestmt | withstmt | assignstmt | callstmt )
breakstmt: BREAK%break
continuestmt: CONTINUE%continue
exitstmt: EXIT%exit
deletestmt%delete: DELETE designator!2
setstmt: SET assignstmt!2
assignstmt%assignstmt: designator ( ( '+'>modificator ~'=' ) | ( '-'>modificator ~'=' ) | ( '*'>modificator ~'=' ) | ( '/'>modificator ~'=' ) | '=' ) expression!2
callstmt%callstmt: designator [ ( '+' ~'+'>modificator ) | ( '-' ~'-'>modificator ) ]
returnstmt%return: RETURN [ expression ]
ifstmt%ifstmt: IF expression!2 THEN!13 thenstmt
thenstmt: ( ( eol [ statements%thenstmt ] [ elseifstmt%elsestmt | elsestmt%elsestmt ] END!11 IF!28 ) | statementlist%thenstmt )
elseifstmt%ifstmt: ELSEIF expression!2 THEN!13 ( ( eol [ statements%thenstmt ] [ elseifstmt%elsestmt | elsestmt%elsestmt ] ) | statement%thenstmt )
elsestmt: ELSE ( ( eol [ statements ] ) | statement )
casestmt%casestmt: SELECT CASE!15 expression!2 eol { caseselector }+ [ CASE ELSE!27 ':'!4 statements ] END!11 SELECT!16
caseselector%caseselector: CASE setconstructor ':'!4 statements
dostmt%repeatstmt: DO [ statements ] LOOP ( ( UNTIL expression!2 ) | ( WHILE!14 expression!2 empty>inverse ) )
whilestmt%whilestmt: WHILE expression!2 [ statements ] WEND!21
forstmt%vbforstmt: FOR ident>ident!1 '='!9 expression!2 TO!10 expression!2 [ STEP expression!2 ] eol [ statements ] NEXT!22
trystmt%trystmt: TRY statements ( ( FINALLY [ statements%finallystmt ] ) | ( CATCH [ statements%exceptstmt ] ) )!17 END TRY!24
withstmt%with: WITH designator!2 eol statements END WITH!23
procstmt%procedure: SUB ident>name!1 [ formalparameters ] eol [ statements ] END SUB!25
funcstmt%function: FUNCTION ident>name!1 [ formalparameters ] [ asclause ] eol [ statements ] END FUNCTION!26
formalparameters%parameters: '(' { formalparam / ',' }* ')'!7
formalparam: [ BYREF%varparams | BYVAL ] vardecl
)rules";
  return d;
}
