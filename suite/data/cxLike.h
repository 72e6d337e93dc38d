// SQL LIKE matching for the filter model's "like" operators, and the helpers that turn a
// pattern into an operator description ("begins with", "ends with", "contains").
//
// Text is UTF-8: the single wildcard stands for one character (code point), never for one
// byte of a Chinese character. Wildcards and the escape character are single ASCII
// characters, as the filter settings store them.
#pragma once

#include <string_view>

#include "platform/rtl/Types.h"

// Whether the whole text matches the whole pattern. escape 0 means no escape character.
bool cxLikeMatch(std::string_view text, std::string_view pattern, char escape, char single,
                 char multi);
// cxLikeMatch over whole strings without an escape character.
bool cxLikeText(std::string_view text, std::string_view pattern, char multi, char single);
// Replaces every pair of ch by one ch until no pair is left (a run becomes one character).
void cxCollapseDoubledChar(String& text, char ch);
// Collapses runs of the multi wildcard, then strips a leading and a trailing one:
// 0 = nothing stripped (or the text is shorter than 2 characters), 1 = trailing only
// (a prefix pattern), 2 = leading only (a suffix pattern), 3 = both (an infix pattern).
int cxStripLikeWildcards(String& text, char multi);
