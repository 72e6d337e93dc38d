// How a script procedure is written in each script language, and the parameter lists of
// event handlers: finding, listing and inserting handlers in a script's lines, and the
// empty script of a language. The texts live in the report library's text table.
#pragma once

#include "platform/rtl/Types.h"

class TStrings;

// Adds the language templates and event parameter lists to the text table, once.
void frxRegisterCodeTemplates();
// One attribute ("proc", "begin", "end", "lastend") of the language's template; empty
// for an unknown language or attribute.
String frxCodeTemplateValue(const String& Language, const String& Name);
// The parameter list of a handler of the event type (by its type name) in the language.
String frxEventParamsText(const String& EventType, const String& Language);
// The names of the script's procedures whose parameter list fits the event.
void frxListMatchingHandlers(TStrings* Script, const String& Language, const String& EventType, TStrings* List);
// The 0-based line of the handler's header; -1 when absent.
int frxFindHandlerLine(TStrings* Script, const String& Language, const String& Name);
// The 0-based line before which new handlers go; -1 when it cannot be found.
int frxFindMainBlockLine(TStrings* Script, const String& Language);
// Inserts an empty handler; answers the 1-based line of its empty body. Raises an
// Exception ("dsCantFindProc") when there is no place for it.
int frxInsertHandler(TStrings* Script, const String& Language, const String& EventType, const String& Name);
// Replaces the script by the empty script of the language.
void frxNewScriptText(TStrings* Script, const String& Language);
