#include "suite/data/cxLike.h"

namespace {

// Byte length of the UTF-8 sequence that starts with lead (1 for stray bytes, so that
// malformed text still advances).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

size_t CharEnd(std::string_view s, size_t pos) {
  size_t end = pos + SequenceLength(static_cast<unsigned char>(s[pos]));
  return end > s.size() ? s.size() : end;
}

}  // namespace

// Iterative matching with one back-track point (the last multi wildcard seen): when a later
// literal part fails, the last multi wildcard absorbs one more character and the rest is
// tried again. This gives the same answers as trying every split recursively, but the work
// is bounded by text length times pattern length, so a pattern with many wildcards cannot
// stall a filter over a long list.
bool cxLikeMatch(std::string_view text, std::string_view pattern, char escape, char single,
                 char multi) {
  size_t t = 0, p = 0;
  size_t starP = std::string_view::npos, starT = 0;
  while (true) {
    if (p < pattern.size()) {
      size_t q = p;
      bool escaped = false;
      if (escape != 0 && pattern[q] == escape) {
        ++q;
        escaped = true;
        if (q >= pattern.size()) {  // an escape character at the end is ignored
          p = q;
          continue;
        }
      }
      if (!escaped && pattern[q] == multi) {
        starP = q + 1;  // the rest of the pattern after this wildcard
        starT = t;
        p = q + 1;
        continue;
      }
      if (t < text.size()) {
        size_t tEnd = CharEnd(text, t);
        size_t qEnd = CharEnd(pattern, q);
        bool ok = (!escaped && pattern[q] == single) ||
                  text.substr(t, tEnd - t) == pattern.substr(q, qEnd - q);
        if (ok) {
          t = tEnd;
          p = qEnd;
          continue;
        }
      }
    } else if (t >= text.size()) {
      return true;
    }
    // Mismatch: let the last multi wildcard take one more character of the text.
    if (starP == std::string_view::npos || starT >= text.size()) return false;
    starT = CharEnd(text, starT);
    t = starT;
    p = starP;
  }
}

bool cxLikeText(std::string_view text, std::string_view pattern, char multi, char single) {
  return cxLikeMatch(text, pattern, 0, single, multi);
}

void cxCollapseDoubledChar(String& text, char ch) {
  String result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == ch && !result.empty() && result.back() == ch) continue;
    result.push_back(c);
  }
  text.swap(result);
}

int cxStripLikeWildcards(String& text, char multi) {
  cxCollapseDoubledChar(text, multi);
  if (text.size() < 2) return 0;
  int result = 0;
  bool last = text.back() == multi;
  if (text.front() == multi) {
    text.erase(0, 1);
    result += 2;
  }
  if (last) {
    text.pop_back();
    result += 1;
  }
  return result;
}
