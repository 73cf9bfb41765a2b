// Statement text work: a tokenizer that knows quotes and comments, the single read-only statement
// check, the rewriting of the system's names for each backend and the expansion of bound lists.
// Works on UTF-8 text; quoted texts and comments are never changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorbin {

enum class Dialect { Sqlite, Postgres };

struct Token {
  enum Kind { Space, Comment, String, QuotedName, Name, Number, Placeholder, Punct };
  Kind kind;
  std::string_view text;
};

// Splits the text; false (with the reason) for an unterminated quote or comment.
bool Tokenize(std::string_view sql, std::vector<Token>& tokens, std::string& error);

// How many `?` each bound value stands for: 0 for a list means one placeholder per member.
struct BindShape {
  bool isList = false;
  size_t listSize = 0;
};

struct RewriteOptions {
  Dialect dialect = Dialect::Sqlite;
  bool readOnly = true;  // one select only
};

// Rewrites the statement for the backend. For PostgreSQL the placeholders become $1, $2, ...;
// a list placeholder becomes as many placeholders as the list has members (NULL for none).
// False with the reason when the text is refused.
bool RewriteStatement(std::string_view utf8Sql, const std::vector<BindShape>& binds, const RewriteOptions& options,
                      std::string& out, std::string& error);

// Splits a script into statements at ';' outside quotes and comments; empty statements dropped.
bool SplitScript(std::string_view utf8Script, std::vector<std::string>& statements, std::string& error);

}  // namespace sorbin
