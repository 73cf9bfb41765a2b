// The preprocessor and tokenizer of resource scripts and their headers.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "rescomp.h"

namespace rescomp {
namespace {

// Headers of the platform's toolkit that scripts habitually include: their names are built in.
bool IsPlatformHeader(const std::string& name) {
  // A miss on one of these names is tolerated even in the quoted form of #include; the list is
  // kept in lower case to match the folded name below.
  static const std::set<std::string> known = {"afxres.h", "windows.h", "winres.h", "winresrc.h", "commctrl.h",
                                              "afxres.rc"};
  std::string lower;
  // The cast to unsigned char matters: passing a negative char, such as a UTF-8 byte, to
  // std::tolower is undefined.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return known.count(lower) != 0;
}

// Gives the base for relative includes: "res/app.rc" gives "res", and a bare "app.rc" gives ".",
// so that appending "/" and a name stays in the current directory.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// One Reader serves the whole run: Read calls itself for each include, so tokens from nested
// scripts land in the shared list at the point of the #include. defines and files are references
// to the caller's containers, which must outlive it.
struct Reader {
  std::map<std::string, std::string>& defines;
  std::vector<std::string>& files;
  std::vector<Token> tokens;
  // Counts the files currently open in the include chain, not the total read.
  int depth = 0;

  // Evaluates a #if expression: defined(X), numbers, names (0 when undefined), !, &&, ||, ==, !=.
  struct CondParser {
    // Refers to the caller's text without copying it, so the string must live as long as the
    // parser. Precedence comes from the call chain: Or calls And, And calls Compare, Compare calls
    // Primary, each consuming its own operators from the shared position i.
    const std::string& s;
    size_t i = 0;
    Reader& reader;
    Where where;

    void Skip() {
      while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    // Consumes op only on a match; otherwise i moves past blanks at most, so callers can try one
    // operator after another.
    bool Eat(const char* op) {
      Skip();
      size_t n = std::char_traits<char>::length(op);
      if (s.compare(i, n, op) == 0) {
        i += n;
        return true;
      }
      return false;
    }
    std::string Ident() {
      Skip();
      size_t start = i;
      while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
      return s.substr(start, i - start);
    }
    int64_t Primary() {
      Skip();
      // Applies to the next primary only, so !A == B reads as (!A) == B, as in C.
      if (Eat("!")) return !Primary();
      if (Eat("(")) {
        int64_t v = Or();
        if (!Eat(")")) throw Error(where, "')' expected in #if");
        return v;
      }
      if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        char* end = nullptr;
        // Base 0 takes the base from the prefix: 0x10 gives 16, 010 gives 8. Any L or U suffix is
        // then skipped so that the next operator can be seen.
        int64_t v = std::strtoll(s.c_str() + i, &end, 0);
        i = static_cast<size_t>(end - s.c_str());
        while (i < s.size() && (s[i] == 'L' || s[i] == 'l' || s[i] == 'U' || s[i] == 'u')) ++i;
        return v;
      }
      std::string name = Ident();
      if (name.empty()) throw Error(where, "cannot read the #if condition");
      if (name == "defined") {
        bool paren = Eat("(");
        std::string what = Ident();
        if (paren && !Eat(")")) throw Error(where, "')' expected after defined(");
        // Looks only for the name, so a #define without a value counts as defined.
        return reader.defines.count(what) != 0;
      }
      auto it = reader.defines.find(name);
      if (it == reader.defines.end()) return 0;
      char* end = nullptr;
      // The stored text is converted on demand, since defines keeps values unevaluated: 0x0400
      // gives 1024, and an empty value gives 0.
      int64_t v = std::strtoll(it->second.c_str(), &end, 0);
      return v;
    }
    int64_t Compare() {
      // Comparisons group from the left: 2 == 2 == 1 becomes 1 == 1, which is true.
      int64_t v = Primary();
      for (;;) {
        if (Eat("==")) v = v == Primary();
        else if (Eat("!=")) v = v != Primary();
        else return v;
      }
    }
    int64_t And() {
      // In the loop the right operand is called first on purpose. With v && Compare(), a false v
      // would skip the call and leave the operand's text unconsumed. Or does the same for a true
      // v.
      int64_t v = Compare();
      while (Eat("&&")) v = Compare() && v;
      return v;
    }
    int64_t Or() {
      int64_t v = And();
      while (Eat("||")) v = And() || v;
      return v;
    }
  };

  void Read(const std::string& path, const Where& from) {
    // Stops a file that includes itself without a guard: the seventeenth nested level is an error,
    // reported at the #include that asked for it.
    if (++depth > 16) throw Error(from, "includes nested too deep at " + path);
    std::string text;
    if (!ReadFile(path, text)) throw Error(from, "cannot read " + path);
    // Recorded on every read, so a file included twice is listed twice.
    files.push_back(path);
    // Headers contribute only their directives. Their other lines are C++ declarations that the
    // tokenizer could not accept, so they are dropped further down.
    bool header = path.size() > 2 && (path.compare(path.size() - 2, 2, ".h") == 0 ||
                                      path.compare(path.size() - 4, 4, ".hpp") == 0);
    // A UTF-8 byte order mark would otherwise hide a '#' on the first line or reach the tokenizer
    // as an unexpected character.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);

    // #if state: each level says whether its lines count and whether a branch was taken.
    struct Level {
      bool active;
      bool taken;
      // Whether the enclosing level was active, kept so that #elif and #else inside a skipped
      // block can't switch lines back on.
      bool parentActive;
    };
    std::vector<Level> levels;
    auto active = [&levels] { return levels.empty() || levels.back().active; };

    std::vector<std::string> lines;
    {
      std::string line;
      std::istringstream in(text);
      while (std::getline(in, line)) {
        // ReadFile reads in binary mode, so the '\r' of CRLF line ends is still here; left in
        // place it would also hide a trailing backslash.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
      }
    }
    bool inComment = false;
    for (size_t n = 0; n < lines.size(); ++n) {
      // Taken before continuation lines advance n, so errors name the line where the joined text
      // starts.
      Where where{path, static_cast<int>(n + 1)};
      std::string line = lines[n];
      // Joined continuation lines count as the first one.
      while (!line.empty() && line.back() == '\\' && n + 1 < lines.size()) {
        line.pop_back();
        line += lines[++n];
      }
      size_t first = line.find_first_not_of(" \t");
      // While a block comment is open, a line starting with '#' is comment text and goes to
      // Tokenize, which looks for the closing mark.
      if (!inComment && first != std::string::npos && line[first] == '#') {
        std::string rest = line.substr(first + 1);
        size_t ws = rest.find_first_not_of(" \t");
        rest = ws == std::string::npos ? "" : rest.substr(ws);
        size_t end = 0;
        while (end < rest.size() && std::isalpha(static_cast<unsigned char>(rest[end]))) ++end;
        std::string directive = rest.substr(0, end);
        std::string arg = rest.substr(end);
        size_t comment = arg.find("//");
        if (comment != std::string::npos) arg.erase(comment);
        size_t a = arg.find_first_not_of(" \t");
        arg = a == std::string::npos ? "" : arg.substr(a, arg.find_last_not_of(" \t") - a + 1);
        if (directive == "if" || directive == "ifdef" || directive == "ifndef") {
          // Conditionals are handled before the active test, even in skipped text, so that each
          // nested #endif closes its own #if. In skipped text the condition isn't evaluated and so
          // can't raise an error.
          bool parent = active();
          bool value = false;
          if (parent) {
            if (directive == "if") {
              CondParser cond{arg, 0, *this, where};
              value = cond.Or() != 0;
            } else {
              bool defined = defines.count(arg) != 0;
              value = directive == "ifdef" ? defined : !defined;
            }
          }
          levels.push_back(Level{parent && value, parent && value, parent});
        } else if (directive == "elif") {
          if (levels.empty()) throw Error(where, "#elif without #if");
          Level& level = levels.back();
          bool value = false;
          // Only the first true branch counts. For #if 0, #elif 1, #else: the level starts
          // inactive and untaken, #elif makes it active and taken, and #else then finds taken set
          // and turns it off.
          if (level.parentActive && !level.taken) {
            CondParser cond{arg, 0, *this, where};
            value = cond.Or() != 0;
          }
          level.active = value;
          level.taken = level.taken || value;
        } else if (directive == "else") {
          if (levels.empty()) throw Error(where, "#else without #if");
          Level& level = levels.back();
          level.active = level.parentActive && !level.taken;
          level.taken = true;
        } else if (directive == "endif") {
          if (levels.empty()) throw Error(where, "#endif without #if");
          levels.pop_back();
        } else if (!active()) {
          // From here on directives have effects, so skipped ones are ignored, unknown names and
          // #error included.
          continue;
        } else if (directive == "define") {
          size_t e = 0;
          while (e < arg.size() && (std::isalnum(static_cast<unsigned char>(arg[e])) || arg[e] == '_')) ++e;
          if (e == 0) throw Error(where, "#define without a name");
          std::string name = arg.substr(0, e);
          std::string value = arg.substr(e);
          size_t v = value.find_first_not_of(" \t");
          // A repeated #define replaces the earlier value without complaint.
          defines[name] = v == std::string::npos ? "" : value.substr(v);
        } else if (directive == "undef") {
          defines.erase(arg);
        } else if (directive == "include") {
          if (arg.size() < 2) throw Error(where, "#include without a file");
          // Drops the delimiters, quotes or angle brackets alike.
          std::string name = arg.substr(1, arg.size() - 2);
          std::string full = DirectoryOf(path) + "/" + name;
          std::string probe;
          // The lookup tries only the including file's own directory. A file found there is read
          // even when its name is in the built-in list; the probe's bytes are discarded and Read
          // loads it again.
          if (!ReadFile(full, probe)) {
            if (arg[0] == '<' || IsPlatformHeader(name)) continue;  // its names are built in
            throw Error(where, "cannot find the included file " + name);
          }
          Read(full, where);
        } else if (directive == "pragma") {
          continue;
        } else if (directive == "error") {
          throw Error(where, "#error " + arg);
        } else {
          throw Error(where, "unknown directive #" + directive);
        }
        continue;
      }
      if (!active() || header) continue;
      Tokenize(line, where, inComment);
    }
    // levels belongs to this call, so a conditional must close in the file that opened it.
    if (!levels.empty()) throw Error(Where{path, static_cast<int>(lines.size())}, "#if without #endif");
    --depth;
  }

  // Appends the tokens of one joined line. inComment belongs to the caller and carries an open
  // block comment from one line to the next; a string must close on its own line.
  void Tokenize(const std::string& line, const Where& where, bool& inComment) {
    size_t i = 0;
    while (i < line.size()) {
      char c = line[i];
      if (inComment) {
        size_t end = line.find("*/", i);
        if (end == std::string::npos) return;
        inComment = false;
        i = end + 2;
        continue;
      }
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
        continue;
      }
      if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') return;
      if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
        inComment = true;
        i += 2;
        continue;
      }
      Token token;
      token.where = where;
      if (c == '"') {
        token.kind = Tok::String;
        ++i;
        bool closed = false;
        while (i < line.size()) {
          char d = line[i++];
          if (d == '"') {
            // For example, "a""b" yields the single string a"b.
            if (i < line.size() && line[i] == '"') {  // "" is one quote
              token.text += '"';
              ++i;
              continue;
            }
            closed = true;
            break;
          }
          if (d == '\\' && i < line.size()) {
            char e = line[i++];
            switch (e) {
              case 'n': token.text += '\n'; break;
              case 't': token.text += '\t'; break;
              case 'r': token.text += '\r'; break;
              case 'a': token.text += '\b'; break;  // the shortcut column mark of old scripts
              case '\\': token.text += '\\'; break;
              case '"': token.text += '"'; break;
              case '0': token.text += '\0'; break;
              default: throw Error(where, std::string("unknown escape \\") + e + " in a string");
            }
            continue;
          }
          token.text += d;
        }
        if (!closed) throw Error(where, "string without its closing quote");
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        token.kind = Tok::Number;
        size_t start = i;
        while (i < line.size() && std::isalnum(static_cast<unsigned char>(line[i]))) ++i;
        std::string text = line.substr(start, i - start);
        while (!text.empty() && (text.back() == 'L' || text.back() == 'l' || text.back() == 'U' || text.back() == 'u'))
          text.pop_back();
        char* end = nullptr;
        token.number = std::strtoll(text.c_str(), &end, 0);
        // The whole text must convert: 0x1FL loses its L and gives 31, while 08 fails because 8 is
        // no octal digit.
        if (text.empty() || *end != '\0') throw Error(where, "bad number " + line.substr(start, i - start));
        token.text = text;
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        token.kind = Tok::Name;
        size_t start = i;
        while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_')) ++i;
        token.text = line.substr(start, i - start);
      } else {
        ++i;
        switch (c) {
          case ',': token.kind = Tok::Comma; break;
          case '|': token.kind = Tok::Or; break;
          case '+': token.kind = Tok::Plus; break;
          case '-': token.kind = Tok::Minus; break;
          case '~': token.kind = Tok::Tilde; break;
          case '(': token.kind = Tok::LParen; break;
          case ')': token.kind = Tok::RParen; break;
          // Braces become the names BEGIN and END, so a parser needs to know just one spelling of
          // a block.
          case '{': token.kind = Tok::Name; token.text = "BEGIN"; break;
          case '}': token.kind = Tok::Name; token.text = "END"; break;
          default: throw Error(where, std::string("unexpected character '") + c + "'");
        }
      }
      tokens.push_back(token);
    }
  }
};

}  // namespace

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  // Failure means the file couldn't be opened. An empty file succeeds with empty bytes.
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  bytes = out.str();
  return true;
}

std::vector<Token> ReadScript(const std::string& path, std::map<std::string, std::string>& defines,
                              std::vector<std::string>& files) {
  Reader reader{defines, files, {}, 0};
  // Set before reading, so that conditionals on this name in the script and its headers see it as
  // defined.
  defines["RC_INVOKED"] = "1";
  reader.Read(path, Where{path, 0});
  Token end;
  end.kind = Tok::End;
  end.where = reader.tokens.empty() ? Where{path, 1} : reader.tokens.back().where;
  reader.tokens.push_back(end);
  return reader.tokens;
}

}  // namespace rescomp
