// The PascalScript language: its tokenizer settings, keywords, error texts, type aliases
// and rules.
#include "script/fs_itools.h"

// Describes Pascal syntax to the script engine as data: the function fills a definition and
// returns it by value, and no parsing happens here. The settings say how comments, strings and
// hexadecimal numbers look, the keyword list keeps reserved words from being read as identifiers,
// and the rules say how tokens combine. These parts refer to one another by text and numbers that
// the C++ compiler cannot check, so a change to one has to be followed through the others by hand.
TfsLanguageDefinition PascalScriptLanguage() {
  TfsLanguageDefinition d;
  d.Name = "PascalScript";
  // A block comment value is split at its comma into opening and closing text, so "(*,*)" gives
  // "(*" and "*)".
  d.Settings = {{"commentline1", "//"}, {"commentblock1", "{,}"}, {"commentblock2", "(*,*)"}, {"stringquotes", "'"}, {"hexsequence", "$"}};
  // Each word the rules spell in upper case has to be listed here. Without "until", for example,
  // the body of a repeat loop could take that word as the designator of a call.
  d.Keywords = "and, array, begin, break, case, const, continue, div, do, downto, else, end, except, exit, finally, for, function, goto, if, in, is, label, mod, not, of, or, procedure, program, repeat, shl, shr, then, to, try, until, uses, var, while, with, xor";
  // The number after "!" in a rule picks its message here, so ident!1 reports "Identifier
  // expected"; renumbering an entry means changing the rules with it.
  d.Errors = {{1, "Identifier expected"}, {2, "Expression expected"}, {3, "Statement expected"}, {4, "':' expected"}, {5, "';' expected"}, {6, "'.' expected"}, {7, "')' expected"}, {8, "']' expected"}, {9, "'=' expected"}, {10, "'BEGIN' expected"}, {11, "'END' expected"}, {12, "'OF' expected"}, {13, "'THEN' expected"}, {14, "'UNTIL' expected"}, {15, "'TO' or 'DOWNTO' expected"}, {16, "'DO' expected"}, {17, "'FINALLY' or 'EXCEPT' expected"}, {18, "'[' expected"}, {19, "'..' expected"}, {20, "'>' expected"}};
  d.Types = {};
  // Precedence comes from the nesting of expression, simpleexpression, term and factor. AND is a
  // mulop and binds tighter than a relop, so "a > 1 and b < 2" groups "1 and b" first, and scripts
  // need parentheses around each comparison. The order of alternatives matters too: ">=" stands
  // before ">", and assignstmt before callstmt, because the shorter form is a prefix of the longer
  // one.
  d.Rules = R"rules(empty:
program: [ PROGRAM ident!1 ';'!5 ] [ usesclause ] block '.'!6
usesclause%uses: USES { string>file!1 / ',' }+ ';'!5
block: { declsection }* compoundstmt!10
declsection: ( constsection | varsection | proceduredeclsection )
constsection: CONST { constantdecl }+
constantdecl%const: ident>ident!1^ '='!9 expression!2 ';'!5
varsection: VAR { varlist ';'!5 }+
varlist%var: { ident>ident!1^ / ',' }+ ':'!4 typeident!1 [ initvalue ]
typeident: [ array ] ident>type
array%array: ARRAY [ '[' { arraydim!2 / ',' }+ ']'!8 ] OF!12
arraydim%dim: ( ( expression '.' ~'.' expression ) | expression )
initvalue%init: '=' expression!2
expression%expr: simpleexpression { relop simpleexpression }*
simpleexpression: [ '-'>op(unminus) ] term { addop term }*
term: factor { mulop factor }*
factor: ( designator | number>number | string>string | ( '('>op expression!2 ')'>op!7 ) | ( NOT>op(not) factor!2 ) | ( '[' setconstructor!2 ']'!8 ) | ( '<' frstring '>'!20 ) )
setconstructor%set: { setnode / ',' }+
setnode: expression [ '.'>range '.'!6 expression ]
relop: ( ( '>' ~'='>op(>=) ) | ( '<' ~'>'>op(<>) ) | ( '<' ~'='>op(<=) ) | '>'>op(>) | '<'>op(<) | '='>op(=) | IN>op(in) | IS>op(is) )
addop: ( '+'>op | '-'>op | OR>op(or) | XOR>op(xor) )
mulop: ( '*'>op | '/'>op | DIV>op(div) | MOD>op(mod) | AND>op(and) | SHL>op(shl) | SHR>op(shr) )
designator%dsgn: [ '@'>addr ] ident>node { ( ( '.' word>node!1 ) | ( '['>node exprlist!2 ']'!8 ) | ( '(' exprlist!2 ')'!7 ) ) }*
exprlist: { expression / ',' }*
statement: [ simplestatement | structstmt ]
stmtlist: { statement / ';' }+
simplestatement: ( assignstmt | callstmt | ( BREAK%break | CONTINUE%continue | EXIT%exit ) )
assignstmt%assignstmt: designator ':' ~'='!9 expression!2
callstmt%callstmt: designator
structstmt: ( compoundstmt | conditionalstmt | loopstmt | trystmt | withstmt )
compoundstmt%compoundstmt: BEGIN stmtlist END!5
conditionalstmt: ( ifstmt | casestmt )
ifstmt%ifstmt: IF expression!2 THEN!13 statement%thenstmt [ ELSE statement%elsestmt ]
casestmt%casestmt: CASE expression!2 OF!12 { caseselector / ';' }+skip [ ELSE statement ] [ ';' ] END!11
caseselector%caseselector: setconstructor!2 ':'!4 statement
loopstmt: ( repeatstmt | whilestmt | forstmt )
repeatstmt%repeatstmt: REPEAT stmtlist UNTIL!14 expression!2
whilestmt%whilestmt: WHILE expression!2 DO!16 statement
forstmt%forstmt: FOR ident>ident!1 ':'!4 ~'='!9 expression!2 ( TO | DOWNTO>downto )!15 expression!2 DO!16 statement
trystmt%trystmt: TRY stmtlist ( ( FINALLY stmtlist%finallystmt ) | ( EXCEPT stmtlist%exceptstmt ) )!17 END!11
withstmt%with: WITH { designator!2 / ',' }+ DO!16 statement
proceduredeclsection: ( proceduredecl | functiondecl )
proceduredecl%procedure: procedureheading ';'!5 block ';'!5
procedureheading: PROCEDURE ident>name!1 [ formalparameters ]
functiondecl%function: functionheading ';'!5 block ';'!5
functionheading: FUNCTION ident>name!1 [ formalparameters ] ':'!4 ident>type!1
formalparameters%parameters: '(' { formalparam / ';' }+ ')'!7
formalparam: [ VAR%varparams | CONST ] varlist
)rules";
  return d;
}
