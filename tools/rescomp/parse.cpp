// The statements of a resource script: DIALOG/DIALOGEX, MENU, ACCELERATORS, STRINGTABLE,
// BITMAP/ICON/CURSOR by file and TOOLBAR. Keywords are matched without case, as scripts write them.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "rescomp.h"

namespace rescomp {
namespace {

// Win32 style bits. kCaption is two bits and includes kBorder (0x00C00000 contains 0x00800000), so
// a NOT that removes the caption removes the border as well.
constexpr uint32_t kChild = 0x40000000, kVisible = 0x10000000, kTabStop = 0x00010000, kGroup = 0x00020000,
                   kBorder = 0x00800000, kPopup = 0x80000000, kSysMenu = 0x00080000, kCaption = 0x00C00000,
                   kSetFont = 0x40;

// The cast to unsigned char is needed because toupper is undefined for negative values, which the
// bytes of non-ASCII text can be.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// These words may stand between a resource type and its data. They are skipped and have no effect
// on the result.
bool IsMemoryFlag(const std::string& word) {
  static const std::set<std::string> flags = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE",
                                              "PRELOAD", "LOADONCALL", "SHARED", "NONSHARED"};
  return flags.count(Upper(word)) != 0;
}

// A recursive descent parser with one position, i_, in the token list. Each statement function
// starts behind the words its caller consumed, reads to the end of its construct and adds the
// result to script_. The first error throws, so no partly filled script is returned.
class Parser {
 public:
  Parser(const std::vector<Token>& tokens, const std::map<std::string, std::string>& defines,
         const std::string& scriptPath)
      : t_(tokens), defines_(defines) {
    // For "res/app.rc" the folder is "res" and the file name "app.rc"; for a bare "app.rc" the
    // folder is ".". Pictures are looked up from this folder, not from the working directory.
    size_t slash = scriptPath.rfind('/');
    dir_ = slash == std::string::npos ? "." : scriptPath.substr(0, slash);
    script_.fileName = slash == std::string::npos ? scriptPath : scriptPath.substr(slash + 1);
  }

  Script Run() {
    while (Peek().kind != Tok::End) Statement();
    // Moves the result out, so a parser is good for one run.
    return std::move(script_);
  }

 private:
  // Held by reference: the tokens and definitions must outlive the parser. The list must not be
  // empty and has to end with an End token, which the loops rely on to stop.
  const std::vector<Token>& t_;
  const std::map<std::string, std::string>& defines_;
  std::string dir_;
  size_t i_ = 0;
  Script script_;
  std::map<std::string, Where> seen_;  // "<TYPE> <name>" -> first place, for duplicates
  std::map<int64_t, Where> stringsSeen_;  // over every string table of the script

  // Looking beyond the list yields its last token, so callers need no bounds check.
  const Token& Peek(size_t ahead = 0) const { return t_[std::min(i_ + ahead, t_.size() - 1)]; }
  // Stays on the last token instead of stepping past it, so End can be read repeatedly. The
  // returned reference remains valid after later calls because the token list is not changed;
  // callers keep such references to report where a value began.
  const Token& Next() {
    const Token& token = t_[i_];
    if (i_ + 1 < t_.size()) ++i_;
    return token;
  }
  // The word must be passed in capitals, since only the token's text is converted. A quoted "END"
  // is a String token and does not match.
  bool IsWord(const Token& token, const char* word) const {
    return token.kind == Tok::Name && Upper(token.text) == word;
  }
  bool AcceptWord(const char* word) {
    if (!IsWord(Peek(), word)) return false;
    Next();
    return true;
  }
  static std::string Describe(const Token& token) {
    switch (token.kind) {
      case Tok::End: return "the end of the script";
      case Tok::String: return "\"" + token.text + "\"";
      case Tok::Comma: return "','";
      case Tok::Name: case Tok::Number: return "'" + token.text + "'";
      default: return "an operator";
    }
  }
  // Being noreturn, it lets functions that return a value end with a call to it.
  [[noreturn]] void Fail(const Token& token, const std::string& message) const { throw Error(token.where, message); }
  void ExpectWord(const char* word) {
    if (!AcceptWord(word)) Fail(Peek(), std::string(word) + " expected, found " + Describe(Peek()));
  }
  void ExpectComma() {
    if (Peek().kind != Tok::Comma) Fail(Peek(), "',' expected, found " + Describe(Peek()));
    Next();
  }
  bool AcceptComma() {
    if (Peek().kind != Tok::Comma) return false;
    Next();
    return true;
  }
  // Not for DIALOG, whose memory flags come before its coordinates and not directly before BEGIN.
  void Begin() {
    while (Peek().kind == Tok::Name && IsMemoryFlag(Peek().text)) Next();
    ExpectWord("BEGIN");
  }

  // GBK check of a text; the text itself stays UTF-8 (the compiler's execution charset makes it GBK).
  std::string Text(const Token& token) {
    // The converted text is thrown away; the conversion serves to stop the build here, with the
    // place in the script, when a character has no GBK form.
    std::string gbk;
    if (!ToGbk(token.text, gbk)) Fail(token, "text without a GBK form: \"" + token.text + "\"");
    return token.text;
  }
  std::string ExpectString() {
    if (Peek().kind != Tok::String) Fail(Peek(), "a quoted text expected, found " + Describe(Peek()));
    return Text(Next());
  }

  // ---- numbers and styles ----
  int64_t NameValue(const Token& token, int depth = 0) {
    // The script's own definitions win over predefined names. The lookup uses the name as written,
    // so unlike keywords these names are case-sensitive.
    auto it = defines_.find(token.text);
    if (it != defines_.end()) {
      // The depth grows by one with each definition entered from another. With A defined as B and
      // B as A, the evaluation would not end; it stops here at depth 33.
      if (depth > 32) Fail(token, "definition of " + token.text + " refers to itself");
      std::vector<Token> inner = TokenizeDefinition(it->second, token.where);
      // A lone End token means the name was defined with nothing behind it, which is fine for a
      // conditional but not as a number.
      if (inner.size() == 1) Fail(token, token.text + " is defined without a value");
      size_t save = 0;
      // The definition is evaluated as a unit and not pasted in as text: with A defined as 1+2,
      // the expression 5-A gives 2.
      return EvalTokens(inner, save, depth + 1);
    }
    int64_t value = 0;
    if (PredefinedValue(token.text, value)) return value;
    Fail(token, "unknown name " + token.text);
  }

  static std::vector<Token> TokenizeDefinition(const std::string& text, const Where& where) {
    // The same lexical rules as the script, on one line.
    std::vector<Token> out;
    size_t i = 0;
    while (i < text.size()) {
      char c = text[i];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
        continue;
      }
      // A comment behind the value ends the definition.
      if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) break;
      Token token;
      token.where = where;
      if (std::isdigit(static_cast<unsigned char>(c))) {
        size_t start = i;
        while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
        // Letters are gathered along with the digits, so hex digits and suffixes arrive in one
        // piece; the loop below then strips the suffix. From 0x10L remains 0x10, which is 16.
        std::string number = text.substr(start, i - start);
        while (!number.empty() && std::strchr("LlUu", number.back())) number.pop_back();
        char* end = nullptr;
        token.kind = Tok::Number;
        // Base 0 lets the prefix decide: 0x is hexadecimal and a leading 0 octal, so 010 is 8.
        token.number = std::strtoll(number.c_str(), &end, 0);
        token.text = number;
        // The conversion stops at the first character that is no digit of the base. For 12ab that
        // is the a, and the number is refused instead of being cut to 12.
        if (number.empty() || *end != '\0') throw Error(where, "bad number in a definition: " + text);
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        size_t start = i;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
        token.kind = Tok::Name;
        token.text = text.substr(start, i - start);
      } else {
        ++i;
        switch (c) {
          case '|': token.kind = Tok::Or; break;
          case '+': token.kind = Tok::Plus; break;
          case '-': token.kind = Tok::Minus; break;
          case '~': token.kind = Tok::Tilde; break;
          case '(': token.kind = Tok::LParen; break;
          case ')': token.kind = Tok::RParen; break;
          default: throw Error(where, "cannot read the definition: " + text);
        }
      }
      out.push_back(token);
    }
    // EvalTokens indexes without a bounds check and depends on this End token to stop.
    Token end;
    end.kind = Tok::End;
    end.where = where;
    out.push_back(end);
    return out;
  }

  // Evaluates from the position at and leaves it on the first token that does not belong to the
  // expression. The binary operators have equal rank and go from left to right: 1 | 2 + 4 is (1 |
  // 2) + 4 = 7. A sign or ~ binds tighter, so -1 + 2 is 1.
  int64_t EvalTokens(const std::vector<Token>& tokens, size_t& at, int depth) {
    // The lambda receives itself as an argument because it cannot name itself; that is how -~1 and
    // similar chains recurse.
    auto unary = [&](auto& self) -> int64_t {
      const Token& token = tokens[at];
      switch (token.kind) {
        case Tok::Number: ++at; return token.number;
        case Tok::Name: ++at; return NameValue(token, depth);
        case Tok::Minus: ++at; return -self(self);
        case Tok::Tilde: ++at; return ~self(self);
        case Tok::LParen: {
          ++at;
          // The inner call returns at the closing parenthesis, because that is not a binary
          // operator.
          int64_t v = EvalTokens(tokens, at, depth);
          if (tokens[at].kind != Tok::RParen) throw Error(tokens[at].where, "')' expected");
          ++at;
          return v;
        }
        default: throw Error(token.where, "a number expected, found " + Describe(token));
      }
    };
    int64_t value = unary(unary);
    for (;;) {
      Tok op = tokens[at].kind;
      if (op != Tok::Or && op != Tok::Plus && op != Tok::Minus) return value;
      ++at;
      int64_t rhs = unary(unary);
      value = op == Tok::Or ? (value | rhs) : op == Tok::Plus ? value + rhs : value - rhs;
    }
  }

  // First gathers the tokens of one expression, then evaluates them. Gathering has to find the end
  // by itself, as many script lists have no separator between a number and what follows it.
  int64_t Value() {
    std::vector<Token> expr;
    // An expression runs until a comma, a keyword or a string; names of keywords end it.
    int parens = 0;
    while (true) {
      const Token& token = Peek();
      if (token.kind == Tok::End || token.kind == Tok::Comma || token.kind == Tok::String) break;
      // A closing parenthesis that was not opened here belongs to the caller: Term reads the
      // inside of its parentheses through this function.
      if (token.kind == Tok::RParen && parens == 0) break;
      if (token.kind == Tok::Name && IsKeyword(token.text)) break;
      // Two operands side by side end the expression: 10 20 gives 10 and leaves 20 for the next
      // call. A sign does not separate, so 10 -5 is one expression with the value 5.
      if (!expr.empty()) {
        Tok last = expr.back().kind;
        bool lastIsOperand = last == Tok::Number || last == Tok::Name || last == Tok::RParen;
        bool isOperand = token.kind == Tok::Number || token.kind == Tok::Name || token.kind == Tok::LParen;
        if (lastIsOperand && isOperand) break;  // the next value of a list written without commas
      }
      if (token.kind == Tok::LParen) ++parens;
      if (token.kind == Tok::RParen) --parens;
      expr.push_back(Next());
    }
    if (expr.empty()) Fail(Peek(), "a number expected, found " + Describe(Peek()));
    Token end;
    end.kind = Tok::End;
    // The closing token takes the place of the expression's last token, so an error about a
    // missing operand points at the expression and not at the statement after it.
    end.where = expr.back().where;
    expr.push_back(end);
    size_t at = 0;
    int64_t value = EvalTokens(expr, at, 0);
    // Catches tokens that were gathered but could not be used: in 1 ~ 2 the evaluation stops at
    // the ~, which is not a binary operator.
    if (at + 1 != expr.size()) Fail(expr[at], "unexpected " + Describe(expr[at]));
    return value;
  }

  int Coordinate() {
    const Token& where = Peek();
    int64_t v = Value();
    // Limits the value to a signed 16-bit number, so the cast below loses nothing.
    if (v < -32768 || v > 32767) Fail(where, "coordinate out of range: " + std::to_string(v));
    return static_cast<int>(v);
  }

  // A style expression: terms joined by '|', "NOT x" removing x from the defaults.
  // typeField: bits of the defaults that hold one choice (a combo box's kind); a style that
  // names a choice there replaces the default one rather than being ORed into it.
  uint32_t Style(uint32_t defaults, uint32_t typeField = 0) {
    // Added and removed bits are collected apart and the removal is applied last, so the order of
    // terms does not matter. With the defaults kChild | kVisible, "NOT kVisible | 4" gives add = 4
    // and remove = 0x10000000, and the result is 0x40000004.
    uint32_t add = 0, remove = 0;
    do {
      if (AcceptWord("NOT")) {
        remove |= static_cast<uint32_t>(Term());
      } else {
        add |= static_cast<uint32_t>(Term());
      }
    } while (Peek().kind == Tok::Or && (Next(), true));
    // A choice is a number and not a set of flags. With the default 1 and a script that names 2,
    // ORing would give 3, a different kind of combo box; clearing the field first gives 2. A
    // script that names no kind keeps the 1.
    if ((add & typeField) != 0) defaults &= ~typeField;
    return (defaults | add) & ~remove;
  }
  // Reads a single operand and leaves a following '|' alone, so that Style sees each bar and can
  // check for NOT behind it. Inside parentheses a full expression is allowed.
  int64_t Term() {
    const Token& token = Peek();
    if (token.kind == Tok::Number) return Next().number;
    if (token.kind == Tok::Name && !IsKeyword(token.text)) return NameValue(Next());
    if (token.kind == Tok::LParen) {
      Next();
      int64_t v = Value();
      if (Peek().kind != Tok::RParen) Fail(Peek(), "')' expected");
      Next();
      return v;
    }
    if (token.kind == Tok::Tilde || token.kind == Tok::Minus) {
      // A sign or ~ applies to the one term behind it, so ~A | B is (~A) | B.
      Next();
      int64_t v = Term();
      return token.kind == Tok::Tilde ? ~v : -v;
    }
    Fail(token, "a style expected, found " + Describe(token));
  }

  // A word in this set ends an expression and cannot serve as a numeric name, in whatever case it
  // is written. Adding a word therefore takes that name away from the #defines of scripts.
  static bool IsKeyword(const std::string& word) {
    static const std::set<std::string> words = {
        "BEGIN", "END", "NOT", "STYLE", "EXSTYLE", "CAPTION", "FONT", "MENU", "CLASS", "LANGUAGE",
        "CHARACTERISTICS", "VERSION", "LTEXT", "RTEXT", "CTEXT", "PUSHBUTTON", "DEFPUSHBUTTON", "CHECKBOX",
        "AUTOCHECKBOX", "STATE3", "AUTO3STATE", "RADIOBUTTON", "AUTORADIOBUTTON", "GROUPBOX", "EDITTEXT",
        "LISTBOX", "COMBOBOX", "SCROLLBAR", "ICON", "CONTROL", "MENUITEM", "POPUP", "SEPARATOR", "CHECKED",
        "GRAYED", "INACTIVE", "MENUBARBREAK", "MENUBREAK", "HELP", "VIRTKEY", "ASCII", "NOINVERT", "ALT",
        "SHIFT", "BUTTON", "DIALOG", "DIALOGEX", "ACCELERATORS", "STRINGTABLE", "BITMAP", "CURSOR",
        "TOOLBAR", "DISCARDABLE", "MOVEABLE", "PURE", "IMPURE", "PRELOAD", "LOADONCALL", "FIXED"};
    return words.count(Upper(word)) != 0;
  }

  // ---- statements ----
  Name ResourceName() {
    const Token& token = Peek();
    Name name;
    if (token.kind == Tok::String) {
      name.isNumber = false;
      // Capitals make quoted names equal without regard to case, so "Logo" and "LOGO" count as
      // duplicates.
      name.text = Upper(Text(Next()));
      return name;
    }
    if (token.kind == Tok::Number || (token.kind == Tok::Name && !IsKeyword(token.text))) {
      // The type word behind the number ends the expression: in 100+1 DIALOG the value is 101 and
      // DIALOG stays for the caller.
      name.id = Value();
      if (name.id < 0 || name.id > 0xFFFF) Fail(token, "resource number out of range: " + std::to_string(name.id));
      return name;
    }
    Fail(token, "a resource number expected, found " + Describe(token));
  }

  void CheckDuplicate(const char* type, const Name& name, const Where& where) {
    // The # keeps numbers and texts apart: number 5 is stored as "MENU #5", the name "5" as "MENU
    // 5".
    std::string key = std::string(type) + " " + (name.isNumber ? "#" + std::to_string(name.id) : name.text);
    auto found = seen_.find(key);
    if (found != seen_.end())
      throw Error(where, std::string("duplicate ") + type + " " +
                             (name.isNumber ? "number " + std::to_string(name.id) : "name " + name.text) +
                             " (first at " + found->second.file + ":" + std::to_string(found->second.line) + ")");
    seen_[key] = where;
  }

  void Statement() {
    const Token& first = Peek();
    // Both numbers are read and dropped. Languages are not told apart, so the same resource given
    // in two languages is reported as a duplicate.
    if (AcceptWord("LANGUAGE")) {
      Value();
      ExpectComma();
      Value();
      return;
    }
    if (AcceptWord("STRINGTABLE")) return StringTable();
    Name name = ResourceName();
    // The name is read before the type is known, so a statement that starts with something else
    // fails in ResourceName first.
    const Token& typeToken = Next();
    std::string type = typeToken.kind == Tok::Name ? Upper(typeToken.text) : "";
    if (type == "DIALOG" || type == "DIALOGEX") {
      // DIALOG and DIALOGEX share one key, since both end up in the same list.
      CheckDuplicate("DIALOG", name, first.where);
      return DialogStatement(name, type == "DIALOGEX");
    }
    if (type == "MENU") {
      CheckDuplicate("MENU", name, first.where);
      Begin();
      script_.menus.emplace_back(name, MenuItems());
      return;
    }
    if (type == "ACCELERATORS") {
      CheckDuplicate("ACCELERATORS", name, first.where);
      return Accelerators(name);
    }
    if (type == "BITMAP" || type == "ICON" || type == "CURSOR") {
      CheckDuplicate(type.c_str(), name, first.where);
      return Picture(name, type);
    }
    if (type == "TOOLBAR") {
      CheckDuplicate("TOOLBAR", name, first.where);
      return ToolbarStatement(name);
    }
    Fail(typeToken, "unknown resource type " + Describe(typeToken));
  }

  // Reads the position and size, then the option lines in whatever order they come, then the
  // controls. The extended form differs in its help ids and in the extra font fields.
  void DialogStatement(const Name& name, bool extended) {
    while (Peek().kind == Tok::Name && IsMemoryFlag(Peek().text)) Next();
    Dialog dialog;
    dialog.x = Coordinate();
    ExpectComma();
    dialog.y = Coordinate();
    ExpectComma();
    dialog.cx = Coordinate();
    ExpectComma();
    dialog.cy = Coordinate();
    if (extended && AcceptComma()) Value();  // help id
    bool styled = false;
    // The style of a dialog without a STYLE line. With a CAPTION line it becomes 0x80880000 |
    // 0x00C00000 = 0x80C80000.
    uint32_t style = kPopup | kBorder | kSysMenu;
    for (;;) {
      if (AcceptWord("STYLE")) {
        // An explicit STYLE replaces the defaults entirely, along with a caption bit that an
        // earlier CAPTION line added.
        style = Style(0);
        styled = true;
      } else if (AcceptWord("EXSTYLE")) {
        dialog.exStyle = Style(0);
      } else if (AcceptWord("CAPTION")) {
        dialog.caption = ExpectString();
        // After a STYLE line the script's own bits stand, and a caption text does not add the
        // title bar.
        if (!styled) style |= kCaption;
      } else if (AcceptWord("FONT")) {
        dialog.fontSize = static_cast<int>(Value());
        ExpectComma();
        dialog.fontFace = ExpectString();
        if (extended && AcceptComma()) {
          dialog.fontWeight = static_cast<int>(Value());
          if (AcceptComma()) dialog.fontItalic = static_cast<int>(Value());
          if (AcceptComma()) dialog.fontCharset = static_cast<int>(Value());
        }
      } else if (AcceptWord("MENU")) {
        dialog.menu = ResourceName();
        dialog.hasMenu = true;
      } else if (AcceptWord("CLASS")) {
        dialog.className = ExpectString();
      } else if (AcceptWord("LANGUAGE")) {
        Value();
        ExpectComma();
        Value();
      } else if (AcceptWord("CHARACTERISTICS") || AcceptWord("VERSION")) {
        Value();
      } else {
        break;
      }
    }
    // Added after all option lines are read, so it holds whether FONT came before or after STYLE,
    // and even if STYLE leaves the bit out.
    if (!dialog.fontFace.empty()) style |= kSetFont;
    dialog.style = style;
    ExpectWord("BEGIN");
    while (!AcceptWord("END")) {
      if (Peek().kind == Tok::End) Fail(Peek(), "END of the dialog expected");
      dialog.controls.push_back(ControlStatement(extended));
    }
    script_.dialogs.emplace_back(name, std::move(dialog));
  }

  void Rect(Control& c) {
    c.x = Coordinate();
    ExpectComma();
    c.y = Coordinate();
    ExpectComma();
    c.cx = Coordinate();
    ExpectComma();
    c.cy = Coordinate();
  }

  int64_t ControlId() {
    const Token& token = Peek();
    int64_t id = Value();
    // Control ids are 16 bits wide; -1, the usual id of static controls, is stored as 65535.
    if (id == -1) return 0xFFFF;
    if (id < 0 || id > 0xFFFF) Fail(token, "control id out of range: " + std::to_string(id));
    return id;
  }

  // The text field of a control: a quoted text or the number of an image.
  void ControlText(Control& c) {
    // For an ICON control a quoted text is the name of the picture, and it is kept in text like a
    // label.
    if (Peek().kind == Tok::String) {
      c.text = ExpectString();
    } else {
      c.imageId = Value();
    }
  }

  Control ControlStatement(bool extended) {
    const Token& word = Next();
    if (word.kind != Tok::Name) Fail(word, "a control statement expected, found " + Describe(word));
    std::string kind = Upper(word.text);
    Control c;
    uint32_t base = kChild | kVisible;
    struct Fixed {
      const char* word;
      const char* className;
      uint32_t style;
      bool hasText;
    };
    // Maps each short statement to its window class, the style bits it implies and whether a text
    // field comes before the id. Words not found here fall through to the general CONTROL form
    // below.
    static const Fixed fixed[] = {
        {"LTEXT", "STATIC", 0x0 | kGroup, true},
        {"RTEXT", "STATIC", 0x2 | kGroup, true},
        {"CTEXT", "STATIC", 0x1 | kGroup, true},
        {"PUSHBUTTON", "BUTTON", 0x0 | kTabStop, true},
        {"DEFPUSHBUTTON", "BUTTON", 0x1 | kTabStop, true},
        {"CHECKBOX", "BUTTON", 0x2 | kTabStop, true},
        {"AUTOCHECKBOX", "BUTTON", 0x3 | kTabStop, true},
        {"STATE3", "BUTTON", 0x5 | kTabStop, true},
        {"AUTO3STATE", "BUTTON", 0x6 | kTabStop, true},
        {"RADIOBUTTON", "BUTTON", 0x4, true},
        {"AUTORADIOBUTTON", "BUTTON", 0x9, true},
        {"GROUPBOX", "BUTTON", 0x7, true},
        {"EDITTEXT", "EDIT", 0x0 | kBorder | kTabStop, false},
        {"LISTBOX", "LISTBOX", 0x1 | kBorder, false},
        {"COMBOBOX", "COMBOBOX", 0x1 | kTabStop, false},
        {"SCROLLBAR", "SCROLLBAR", 0x0, false},
        {"ICON", "STATIC", 0x3, true},
    };
    for (const Fixed& f : fixed) {
      if (kind != f.word) continue;
      c.className = f.className;
      if (f.hasText) {
        ControlText(c);
        ExpectComma();
      }
      c.id = ControlId();
      ExpectComma();
      if (kind == "ICON") {
        // ICON name, id, x, y [, cx, cy [, style [, exstyle]]]
        c.x = Coordinate();
        ExpectComma();
        c.y = Coordinate();
        if (AcceptComma()) {
          c.cx = Coordinate();
          ExpectComma();
          c.cy = Coordinate();
        }
      } else {
        Rect(c);
      }
      // Set before the optional style is read, because the script's style is added to these
      // defaults or takes bits from them with NOT.
      c.style = base | f.style;
      const uint32_t typeField = kind == "COMBOBOX" ? 0x3 : 0;  // CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST
      // The trailing fields go by position: an extended style can be given only behind a style,
      // and a help id only behind both.
      if (AcceptComma()) c.style = Style(c.style, typeField);
      if (AcceptComma()) c.exStyle = Style(0);
      if (extended && AcceptComma()) Value();  // help id
      return c;
    }
    if (kind != "CONTROL") Fail(word, "unknown control statement " + Describe(word));
    ControlText(c);
    ExpectComma();
    c.id = ControlId();
    ExpectComma();
    const Token& cls = Next();
    if (cls.kind == Tok::String) {
      // A quoted class is kept as written, since it may be one the program registers itself. An
      // unquoted one has to be in the list below and is stored in capitals.
      c.className = Text(cls);
      if (c.className.empty()) Fail(cls, "empty class name");
    } else if (cls.kind == Tok::Name) {
      static const std::set<std::string> classes = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR",
                                                    "COMBOBOX"};
      if (!classes.count(Upper(cls.text))) Fail(cls, "unknown control class " + cls.text);
      c.className = Upper(cls.text);
    } else {
      Fail(cls, "a class name expected, found " + Describe(cls));
    }
    ExpectComma();
    // Unlike in the short statements, the style is required here and comes before the rectangle.
    // Only the child and visible bits are implied: a tab stop has to be written out.
    c.style = Style(base);
    ExpectComma();
    Rect(c);
    if (AcceptComma()) c.exStyle = Style(0);
    if (extended && AcceptComma()) Value();
    return c;
  }

  // Expects BEGIN to be consumed already and consumes the matching END itself, so a nested popup
  // returns with the position right behind its own block.
  std::vector<MenuItem> MenuItems() {
    std::vector<MenuItem> items;
    while (!AcceptWord("END")) {
      const Token& word = Peek();
      if (word.kind == Tok::End) Fail(word, "END of the menu expected");
      MenuItem item;
      if (AcceptWord("MENUITEM")) {
        if (AcceptWord("SEPARATOR")) {
          // A separator has no text and no command; the flag alone marks it.
          item.flags = 0x800;
          items.push_back(item);
          continue;
        }
        item.text = ExpectString();
        ExpectComma();
        const Token& idToken = Peek();
        item.id = Value();
        if (item.id < 0 || item.id > 0xFFFF) Fail(idToken, "command id out of range: " + std::to_string(item.id));
        item.flags = MenuOptions();
      } else if (AcceptWord("POPUP")) {
        item.text = ExpectString();
        // 0x10 marks the item as a popup. The options stand between its text and BEGIN, so they
        // must be read before the children.
        item.flags = 0x10 | MenuOptions();
        ExpectWord("BEGIN");
        item.children = MenuItems();
      } else {
        Fail(word, "MENUITEM or POPUP expected, found " + Describe(word));
      }
      items.push_back(std::move(item));
    }
    return items;
  }

  uint32_t MenuOptions() {
    uint32_t flags = 0;
    for (;;) {
      // Commas between options are optional, so one is accepted on trial. If no option follows,
      // the position goes back to the mark, and a stray comma is reported at its own place.
      size_t mark = i_;
      AcceptComma();
      if (AcceptWord("CHECKED")) flags |= 0x8;
      else if (AcceptWord("GRAYED")) flags |= 0x1;
      else if (AcceptWord("INACTIVE")) flags |= 0x2;
      else if (AcceptWord("MENUBARBREAK")) flags |= 0x20;
      else if (AcceptWord("MENUBREAK")) flags |= 0x40;
      else if (AcceptWord("HELP")) flags |= 0x4000;
      else {
        // A keyword here is the start of the next item or block and ends the options; another name
        // can only be a misspelt option.
        if (Peek().kind == Tok::Name && !IsKeyword(Peek().text)) Fail(Peek(), "unknown menu option " + Peek().text);
        i_ = mark;
        if (Peek().kind == Tok::Comma) Fail(Peek(), "menu option expected after ','");
        return flags;
      }
    }
  }

  void Accelerators(const Name& name) {
    Begin();
    std::vector<Accel> entries;
    while (!AcceptWord("END")) {
      const Token& event = Peek();
      if (event.kind == Tok::End) Fail(event, "END of the accelerators expected");
      Accel accel;
      bool fromString = event.kind == Tok::String;
      bool control = false;
      if (fromString) {
        Next();
        const std::string& s = event.text;
        // The caret form stands for a control character, letter number 1 to 26: "^C" gives 'C' -
        // 'A' + 1 = 3.
        if (s.size() == 2 && s[0] == '^' && std::isalpha(static_cast<unsigned char>(s[1]))) {
          accel.key = std::toupper(static_cast<unsigned char>(s[1])) - 'A' + 1;
          control = true;
        } else if (s.size() == 1 && static_cast<unsigned char>(s[0]) < 0x80) {
          accel.key = static_cast<unsigned char>(s[0]);
        } else {
          Fail(event, "an accelerator key is one ASCII character or ^ and a letter: \"" + s + "\"");
        }
      } else {
        // An unquoted key is a number or a defined name, such as a virtual key code.
        accel.key = static_cast<int>(Value());
        if (accel.key < 0 || accel.key > 0xFFFF) Fail(event, "accelerator key out of range");
      }
      ExpectComma();
      const Token& cmdToken = Peek();
      accel.cmd = Value();
      if (accel.cmd < 0 || accel.cmd > 0xFFFF) Fail(cmdToken, "command id out of range");
      bool virtkey = false, ascii = false;
      int modifiers = 0;
      while (AcceptComma()) {
        const Token& option = Next();
        std::string word = option.kind == Tok::Name ? Upper(option.text) : "";
        if (word == "VIRTKEY") virtkey = true;
        else if (word == "ASCII") ascii = true;
        else if (word == "NOINVERT") modifiers |= 0x02;
        else if (word == "SHIFT") modifiers |= 0x04;
        else if (word == "CONTROL") modifiers |= 0x08;
        else if (word == "ALT") modifiers |= 0x10;
        else Fail(option, "unknown accelerator option " + Describe(option));
        if (virtkey && ascii) Fail(option, "an accelerator is VIRTKEY or ASCII, not both");
      }
      // 0x0C is SHIFT and CONTROL together. ALT is left out of the mask because it is also allowed
      // with an ASCII key.
      if (!virtkey && (modifiers & 0x0C)) Fail(event, "SHIFT and CONTROL need VIRTKEY");
      if (virtkey && control) Fail(event, "\"^x\" is an ASCII key; write \"X\", VIRTKEY, CONTROL");
      // Virtual key codes of letters equal the capitals, so "a" with VIRTKEY becomes 0x41. Numeric
      // keys must be left alone: 0x70 is F1 but also the character 'p', and would turn into 0x50.
      if (virtkey && fromString) accel.key = std::toupper(accel.key);
      // With neither VIRTKEY nor ASCII written, the key counts as ASCII. CONTROL and VIRTKEY
      // together give 0x08 | 0x01 = 0x09.
      accel.fVirt = (virtkey ? 0x01 : 0) | modifiers;
      entries.push_back(accel);
    }
    script_.accelerators.emplace_back(name, std::move(entries));
  }

  void StringTable() {
    Begin();
    std::map<int64_t, Where>& where = stringsSeen_;
    while (!AcceptWord("END")) {
      const Token& idToken = Peek();
      if (idToken.kind == Tok::End) Fail(idToken, "END of the string table expected");
      int64_t id = Value();
      if (id < 0 || id > 0xFFFF) Fail(idToken, "string number out of range: " + std::to_string(id));
      // The comma is optional: both 7 "text" and 7, "text" are accepted.
      AcceptComma();
      std::string text = ExpectString();
      auto found = where.find(id);
      if (script_.strings.count(id))
        throw Error(idToken.where, "duplicate string number " + std::to_string(id) +
                                       (found != where.end() ? " (first at " + found->second.file + ":" +
                                                                   std::to_string(found->second.line) + ")"
                                                             : std::string()));
      script_.strings[id] = text;
      where[id] = idToken.where;
    }
  }

  void Picture(const Name& name, const std::string& type) {
    while (Peek().kind == Tok::Name && IsMemoryFlag(Peek().text)) Next();
    const Token& fileToken = Peek();
    if (fileToken.kind != Tok::String) Fail(fileToken, type + " needs a quoted file name");
    std::string file = Next().text;
    std::replace(file.begin(), file.end(), '\\', '/');
    // A path that starts with a slash is used as it stands. Otherwise "img\a.bmp" in a script in
    // folder "res" becomes "res/img/a.bmp".
    std::string path = file[0] == '/' ? file : dir_ + "/" + file;
    std::string bytes;
    if (!ReadFile(path, bytes)) Fail(fileToken, "cannot read " + file);
    std::string reason;
    // Checked while the script is read, so a damaged picture stops the build instead of reaching
    // the generated table.
    if (!CheckPicture(type, bytes, reason)) Fail(fileToken, "undecodable picture " + file + ": " + reason);
    script_.pictureFiles.push_back(path);
    auto& list = type == "BITMAP" ? script_.bitmaps : type == "ICON" ? script_.icons : script_.cursors;
    list.emplace_back(name, std::move(bytes));
  }

  void ToolbarStatement(const Name& name) {
    while (Peek().kind == Tok::Name && IsMemoryFlag(Peek().text)) Next();
    Toolbar toolbar;
    toolbar.width = Coordinate();
    ExpectComma();
    toolbar.height = Coordinate();
    // A zero size passes the coordinate check, so it is refused here.
    if (toolbar.width <= 0 || toolbar.height <= 0) Fail(Peek(), "toolbar button size must be positive");
    Begin();
    while (!AcceptWord("END")) {
      if (Peek().kind == Tok::End) Fail(Peek(), "END of the toolbar expected");
      if (AcceptWord("SEPARATOR")) {
        // In the list of buttons 0 stands for a separator, which is why a button with the id 0 is
        // refused below.
        toolbar.buttons.push_back(0);
      } else if (AcceptWord("BUTTON")) {
        const Token& idToken = Peek();
        int64_t id = Value();
        if (id <= 0 || id > 0xFFFF) Fail(idToken, "button id out of range: " + std::to_string(id));
        toolbar.buttons.push_back(id);
      } else {
        Fail(Peek(), "BUTTON or SEPARATOR expected, found " + Describe(Peek()));
      }
    }
    script_.toolbars.emplace_back(name, std::move(toolbar));
  }
};

}  // namespace

// The tokens must end with an End token. The path gives the module's file name and the folder for
// pictures. Throws Error, with the place in the script, at the first fault found.
Script Parse(const std::vector<Token>& tokens, const std::map<std::string, std::string>& defines,
             const std::string& scriptPath) {
  Parser parser(tokens, defines, scriptPath);
  return parser.Run();
}

}  // namespace rescomp
