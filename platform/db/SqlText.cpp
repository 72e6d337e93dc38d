/*
 * Rewrites one SQL statement in a single left-to-right scan that copies text to the output and
 * changes only the forms it recognises. At each position quoted text and comments are tried first,
 * then casts, placeholders, date literals, bracketed names and words; whatever matches none is
 * copied byte by byte. The order matters, because an earlier test keeps a later one from
 * misreading its text. A row limit found near the start is held back until the scan ends.
 */
#include "platform/db/SqlText.h"

#include <cctype>

namespace {

// Bytes from 0x80 up count as letters, so a name in UTF-8 stays whole.
bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsIdentChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

String Lower(String s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Length of the quoted text, quoted name or comment starting at i (0 when none starts
// there). An unterminated one runs to the end of the text.
std::size_t SkipLength(const String& s, std::size_t i) {
  char c = s[i];
  if (c == '\'' || c == '"' || c == '`') {
    std::size_t j = i + 1;
    while (j < s.size()) {
      if (s[j] == c) {
        // Stepping over both quotes keeps the text open: 'it''s' is one text of 7 bytes.
        if (j + 1 < s.size() && s[j + 1] == c) { j += 2; continue; }  // doubled quote
        return j + 1 - i;
      }
      ++j;
    }
    return s.size() - i;
  }
  if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
    // The line break is not part of the length; the main loop copies it.
    auto e = s.find('\n', i);
    return (e == String::npos ? s.size() : e) - i;
  }
  if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
    auto e = s.find("*/", i + 2);
    return (e == String::npos ? s.size() : e + 2) - i;
  }
  return 0;
}

int FindName(const std::vector<String>& names, const String& name) {
  for (std::size_t k = 0; k < names.size(); ++k)
    if (Lower(names[k]) == Lower(name)) return static_cast<int>(k);
  return -1;
}

// The date literal #...# at i: only digits, '-', '/', ':', '.' and blanks inside.
bool DateLiteralAt(const String& s, std::size_t i, std::size_t& end) {
  if (s[i] != '#') return false;
  std::size_t j = i + 1;
  while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '-' || s[j] == '/' || s[j] == ':' ||
                          s[j] == '.' || s[j] == ' '))
    ++j;
  // An unclosed, empty or otherwise filled #...# is no date; end is set only on success.
  if (j >= s.size() || s[j] != '#' || j == i + 1) return false;
  end = j + 1;
  return true;
}

}  // namespace

std::vector<String> ParseSqlParamNames(const String& sql) {
  // The engine changes only the text, not the names collected, so either would do here.
  return TranslateSql(sql, TSqlEngine::SQLite).ParamNames;
}

TTranslatedSql TranslateSql(const String& sql, TSqlEngine engine) {
  TTranslatedSql out;
  String& r = out.Text;
  r.reserve(sql.size() + 16);
  const bool pg = engine == TSqlEngine::PostgreSQL;
  String limit;          // from "top N"
  String prevWord;       // the last keyword or name seen, lower case
  // Open parentheses; a "top" inside a subquery must not become the limit of the whole statement.
  int depth = 0;
  std::size_t i = 0;
  while (i < sql.size()) {
    unsigned char c = static_cast<unsigned char>(sql[i]);
    if (std::size_t n = SkipLength(sql, i)) {
      r.append(sql, i, n);
      i += n;
      prevWord.clear();
      continue;
    }
    // Both colons go at once; otherwise the second one in x::int would start a placeholder named
    // "int".
    if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {  // cast, not a parameter
      r += "::";
      i += 2;
      continue;
    }
    if (c == ':' && i + 1 < sql.size() && IsIdentStart(static_cast<unsigned char>(sql[i + 1]))) {
      std::size_t j = i + 1;
      while (j < sql.size() && IsIdentChar(static_cast<unsigned char>(sql[j]))) ++j;
      String name = sql.substr(i + 1, j - i - 1);
      // A repeated name reuses its number: :a, :b, :A gives ?1, ?2, ?1, and the first spelling is
      // kept.
      int k = FindName(out.ParamNames, name);
      if (k < 0) {
        out.ParamNames.push_back(name);
        k = static_cast<int>(out.ParamNames.size()) - 1;
      }
      r += (pg ? "$" : "?") + std::to_string(k + 1);
      i = j;
      prevWord.clear();
      continue;
    }
    std::size_t end;
    if (c == '#' && DateLiteralAt(sql, i, end)) {
      r += '\'';
      // For #2024-01-31# at 0, end is 12, so the 10 bytes between the marks are copied.
      r.append(sql, i + 1, end - i - 2);
      r += '\'';
      i = end;
      continue;
    }
    if (c == '[') {
      // A bracketed name is a name on both engines (SQLite reads the brackets itself):
      // a colon inside it starts no placeholder.
      auto e = sql.find(']', i + 1);
      if (e != String::npos) {
        if (pg) r += '"' + Lower(sql.substr(i + 1, e - i - 1)) + '"';
        else r.append(sql, i, e - i + 1);
        i = e + 1;
        prevWord.clear();
        continue;
      }
    }
    if (IsIdentStart(c)) {
      std::size_t j = i;
      while (j < sql.size() && IsIdentChar(static_cast<unsigned char>(sql[j]))) ++j;
      String word = sql.substr(i, j - i);
      String lw = Lower(word);
      // "top N" right after select / select distinct, at the top level
      if (lw == "top" && depth == 0 && (prevWord == "select" || prevWord == "distinct") && limit.empty()) {
        std::size_t k = j;
        while (k < sql.size() && std::isspace(static_cast<unsigned char>(sql[k]))) ++k;
        std::size_t d = k;
        while (d < sql.size() && std::isdigit(static_cast<unsigned char>(sql[d]))) ++d;
        // Without digits after it, "top" is an ordinary name and is copied below.
        if (d > k) {
          limit = sql.substr(k, d - k);
          i = d;
          while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
          continue;
        }
      }
      if (pg && lw == "like") {
        r += "ILIKE";
        i = j;
        prevWord = lw;
        continue;
      }
      if (pg && (lw == "year" || lw == "month" || lw == "day")) {
        std::size_t k = j;
        while (k < sql.size() && std::isspace(static_cast<unsigned char>(sql[k]))) ++k;
        if (k < sql.size() && sql[k] == '(') {
          r += "extract(" + lw + " from ";
          i = k + 1;
          // The parenthesis was consumed here, so it is counted here; its own ")" later closes
          // extract(.
          ++depth;
          prevWord.clear();
          continue;
        }
      }
      r += word;
      i = j;
      prevWord = lw;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    // Blanks keep prevWord, so "select   top 5" is still recognised.
    if (!std::isspace(c)) prevWord.clear();
    r += static_cast<char>(c);
    ++i;
  }
  // Trailing blanks and semicolons go first, so "select top 5 a from t;" ends as "select a from t
  // limit 5".
  if (!limit.empty()) {
    while (!r.empty() && (std::isspace(static_cast<unsigned char>(r.back())) || r.back() == ';')) r.pop_back();
    r += " limit " + limit;
  }
  return out;
}
