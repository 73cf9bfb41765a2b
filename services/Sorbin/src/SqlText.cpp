/*
 * Cuts SQL text into tokens and does all further work on those, so that a ';', a '?' or a name
 * inside quotes or comments is never taken for syntax. RewriteStatement checks the shape of one
 * statement, matches its placeholders with the bound values and adapts names to the backend;
 * SplitScript cuts a script at its semicolons. The tokens are views into the caller's text, which
 * must outlive them. IsPlainName and IsPlainTableName stand apart and judge a bare name by its
 * characters and a keyword list.
 */
#include "SqlText.h"

#include <cctype>

#include "Sorbin/SqlNames.h"
#include "compat/gbk.h"

namespace sorbin {
namespace {

// Bytes from 0x80 up count as letters, so a UTF-8 name outside ASCII stays one token.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsSchemaName(std::string_view name) { return gbk::EqualsNoCase(name, "KVMODEL") || gbk::EqualsNoCase(name, "KVDATUM"); }

// Index of the next token that is neither space nor comment, or tokens.size().
size_t NextSolid(const std::vector<Token>& tokens, size_t i) {
  while (i < tokens.size() && (tokens[i].kind == Token::Space || tokens[i].kind == Token::Comment)) ++i;
  return i;
}

bool IsPunct(const Token& t, char c) { return t.kind == Token::Punct && t.text.size() == 1 && t.text[0] == c; }

}  // namespace

bool Tokenize(std::string_view sql, std::vector<Token>& tokens, std::string& error) {
  tokens.clear();
  size_t i = 0;
  const size_t n = sql.size();
  // Each branch moves i forward by at least one byte and the tokens leave no gap, so their texts
  // joined in order give the input back.
  while (i < n) {
    const size_t start = i;
    const unsigned char c = static_cast<unsigned char>(sql[i]);
    Token::Kind kind;
    if (std::isspace(c)) {
      while (i < n && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
      kind = Token::Space;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      // The newline is left for the next Space token, so words on either side stay apart when
      // SplitScript drops the comment.
      kind = Token::Comment;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t end = sql.find("*/", i + 2);
      if (end == std::string_view::npos) {
        error = "unterminated comment";
        return false;
      }
      i = end + 2;
      kind = Token::Comment;
    } else if (c == '\'' || c == '"') {
      // A doubled quote stays inside; backslashes have no meaning in either backend's standard texts.
      ++i;
      for (;;) {
        if (i >= n) {
          error = c == '\'' ? "unterminated quoted text" : "unterminated quoted name";
          return false;
        }
        if (static_cast<unsigned char>(sql[i]) == c) {
          if (i + 1 < n && static_cast<unsigned char>(sql[i + 1]) == c) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      kind = c == '\'' ? Token::String : Token::QuotedName;
    } else if (IsNameStart(c)) {
      while (i < n && IsNameChar(static_cast<unsigned char>(sql[i]))) ++i;
      kind = Token::Name;
    } else if (std::isdigit(c)) {
      while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '.')) ++i;
      // Loose on purpose of copying: 1.5 and 0x1F are one token, while 1e-5 becomes "1e", "-" and
      // "5", which join again unchanged in the output.
      kind = Token::Number;
    } else if (c == '?') {
      ++i;
      kind = Token::Placeholder;
    } else {
      ++i;
      kind = Token::Punct;
    }
    tokens.push_back(Token{kind, sql.substr(start, i - start)});
  }
  return true;
}

bool RewriteStatement(std::string_view utf8Sql, const std::vector<BindShape>& binds, const RewriteOptions& options,
                      std::string& out, std::string& error) {
  std::vector<Token> tokens;
  if (!Tokenize(utf8Sql, tokens, error)) return false;

  size_t first = NextSolid(tokens, 0);
  if (first == tokens.size()) {
    error = "empty statement";
    return false;
  }
  if (options.readOnly) {
    // Only the first solid token is looked at, and '(' is let through for a select in parentheses.
    // SqliteBackend tests a reader's statement again when it prepares it.
    const Token& t = tokens[first];
    if (!(t.kind == Token::Name && (gbk::EqualsNoCase(t.text, "select") || gbk::EqualsNoCase(t.text, "with"))) &&
        !IsPunct(t, '(')) {
      error = "only a select statement is allowed";
      return false;
    }
  }

  // The tokens still point into utf8Sql, so out must not be the string that utf8Sql views.
  out.clear();
  out.reserve(utf8Sql.size() + 16);
  size_t bindIndex = 0;
  int pgNumber = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (IsPunct(t, ';')) {
      // A trailing ';' is harmless; anything after it is a second statement.
      if (NextSolid(tokens, i + 1) != tokens.size()) {
        error = "more than one statement";
        return false;
      }
      // Neither the ';' nor the spaces and comments behind it reach the output.
      break;
    }
    if (t.kind == Token::Placeholder) {
      if (bindIndex >= binds.size()) {
        error = "more placeholders than bound values";
        return false;
      }
      const BindShape& shape = binds[bindIndex++];
      size_t count = shape.isList ? shape.listSize : 1;
      if (count == 0) {
        // IN (NULL) is valid in both backends and is true for no row. Nothing is numbered here, so
        // the next PostgreSQL placeholder follows on without a hole.
        out += "NULL";
        continue;
      }
      for (size_t k = 0; k < count; ++k) {
        if (k) out += ',';
        // Counts the placeholders written, not the binds: a list of two and then a single value
        // give $1,$2 and $3.
        if (options.dialect == Dialect::Postgres) out += "$" + std::to_string(++pgNumber);
        else out += '?';
      }
      continue;
    }
    if (t.kind == Token::Name) {
      // KVMODEL.dbo.X, KVMODEL..X and KVMODEL.X all name X in that database.
      size_t dot = i + 1;
      // The dot must follow the name directly; with a space between them the text is copied as it
      // stands.
      if (IsSchemaName(t.text) && dot < tokens.size() && IsPunct(tokens[dot], '.')) {
        out += options.dialect == Dialect::Postgres ? Lower(t.text) : std::string(t.text);
        out += '.';
        size_t next = dot + 1;
        if (next < tokens.size() && IsPunct(tokens[next], '.')) {
          // i is left on the last dot used up, and the loop's own step then goes to X.
          // KVMODEL.dbo.X thus becomes kvmodel.X for PostgreSQL and KVMODEL.X for SQLite.
          i = next;
        } else if (next + 1 < tokens.size() && tokens[next].kind == Token::Name && gbk::EqualsNoCase(tokens[next].text, "dbo") &&
                   IsPunct(tokens[next + 1], '.')) {
          i = next + 1;
        } else {
          i = dot;
        }
        continue;
      }
      if (options.dialect == Dialect::Postgres) {
        if (gbk::EqualsNoCase(t.text, "instr")) {
          // Only a call is renamed, so a column called instr keeps its name. strpos takes its two
          // arguments in the same order.
          size_t next = NextSolid(tokens, i + 1);
          if (next < tokens.size() && IsPunct(tokens[next], '(')) {
            out += "strpos";
            continue;
          }
        }
        // A column of the recordings; a type keyword to PostgreSQL.
        if (gbk::EqualsNoCase(t.text, "timestamp")) {
          out += "\"timestamp\"";
          continue;
        }
      }
    }
    out += t.text;
  }
  if (bindIndex != binds.size()) {
    error = "fewer placeholders than bound values";
    return false;
  }
  return true;
}

bool SplitScript(std::string_view utf8Script, std::vector<std::string>& statements, std::string& error) {
  std::vector<Token> tokens;
  if (!Tokenize(utf8Script, tokens, error)) return false;
  statements.clear();
  std::string current;
  // Tells whether the current piece holds more than spaces and comments. In "a; ;b" the middle
  // piece never sets it and is dropped, leaving "a" and "b".
  bool solid = false;
  for (const Token& t : tokens) {
    if (IsPunct(t, ';')) {
      if (solid) statements.push_back(current);
      current.clear();
      solid = false;
      continue;
    }
    if (t.kind == Token::Comment) continue;
    if (t.kind != Token::Space) solid = true;
    current += t.text;
  }
  // The last statement needs no ';' behind it.
  if (solid) statements.push_back(current);
  return true;
}

// Stricter than the tokenizer: no '$', no byte from 0x80 up in the C locale, at most 63
// characters, and none of the keywords below in upper or lower case.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 63) return false;
  if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  static const char* const kKeywords[] = {"select", "from", "where", "and", "or", "not", "union", "insert", "update",
                                          "delete", "drop", "create", "alter", "attach", "detach", "pragma", "with",
                                          "into", "table", "values", "null", "exec", "grant", "on", "join", "limit"};
  for (const char* k : kKeywords)
    if (gbk::EqualsNoCase(name, k)) return false;
  return true;
}

bool IsPlainTableName(std::string_view name) {
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return IsPlainName(name);
  // Only the first dot is cut, and the rest may hold no other: KVMODEL.X passes, while
  // KVMODEL.dbo.X and KVMODEL..X do not.
  return IsSchemaName(name.substr(0, dot)) && IsPlainName(name.substr(dot + 1));
}

}  // namespace sorbin
