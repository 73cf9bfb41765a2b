// Writes the C++ that builds a script's table and registers it while the module loads.
#include <cstdio>
#include <sstream>

#include "rescomp.h"

namespace rescomp {
namespace {

// A C++ string literal of UTF-8 text: the compiler's execution charset turns it into GBK.
std::string Literal(const std::string& text) {
  // Works byte by byte. Bytes from 0x80 up are copied unchanged, so a UTF-8 sequence stays whole
  // inside the literal.
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || c == '?') {
      // Exactly three octal digits are written because an octal escape ends after three. A newline
      // followed by the digit 1 becomes \0121 and still reads as two characters, where a hex
      // escape would swallow the digit. A question mark comes through here as \077, so two in a
      // row cannot begin a trigraph.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A numbered name becomes an unsigned argument and a text name a string literal, so the type of
// the argument picks the ResName constructor in the generated code.
std::string NameExpr(const Name& name) {
  if (name.isNumber) return "compat::res::ResName(" + std::to_string(name.id) + "u)";
  return "compat::res::ResName(" + Literal(name.text) + ")";
}

// Eight digits and the U suffix keep a style with its top bit set, such as 0x80C80000, an unsigned
// constant in the generated initialisers.
std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08Xu", v);
  return text;
}

// Writes nested brace initialisers in the order text, id, flags, children, which has to match the
// member order of the generated table's menu items. A popup's children are written by recursion,
// two columns further in; a plain item gets empty braces.
void EmitMenuItems(std::ostringstream& out, const std::vector<MenuItem>& items, int indent) {
  std::string pad(static_cast<size_t>(indent), ' ');
  for (const MenuItem& item : items) {
    out << pad << "{" << Literal(item.text) << ", " << item.id << "u, " << Hex(item.flags) << ", {";
    if (!item.children.empty()) {
      out << "\n";
      EmitMenuItems(out, item.children, indent + 2);
      out << pad;
    }
    out << "}},\n";
  }
}

void EmitPictures(std::ostringstream& out, const char* list, const std::vector<std::pair<Name, std::string>>& pictures,
                  int& counter) {
  // Each picture gets a block of its own in the generated function, so the names kBytes and image
  // can be used again for the next one.
  for (const auto& [name, bytes] : pictures) {
    int n = counter++;
    out << "  {\n    static const unsigned char kBytes[] = {";
    for (size_t k = 0; k < bytes.size(); ++k) {
      if (k % 20 == 0) out << "\n      ";
      // The cast to unsigned char comes first: a plain char may be negative, and the byte 0xFF has
      // to be written as 255.
      out << static_cast<unsigned>(static_cast<unsigned char>(bytes[k])) << ",";
    }
    // The length comes from sizeof and not from a terminator, since picture data may hold zero
    // bytes.
    out << "\n    };\n    compat::res::ImageResource image;\n    image.name = " << NameExpr(name)
        << ";\n    image.bytes.assign(reinterpret_cast<const char*>(kBytes), sizeof kBytes);\n"
        << "    table." << list << ".push_back(std::move(image));\n  }\n";
    (void)n;
  }
}

}  // namespace

// Builds the whole source text in memory and returns it. The result depends on the script alone,
// so the same script gives the same text.
std::string Emit(const Script& script) {
  std::ostringstream out;
  out << "// Made by rescomp from " << script.fileName << ": the module's resources. Not to be edited.\n"
      << "#include <utility>\n\n#include \"compat/res/resources.h\"\n\nnamespace {\n\n"
      << "compat::res::ModuleResources BuildTable() {\n  compat::res::ModuleResources table;\n"
      << "  table.module = " << Literal(script.fileName) << ";\n";
  for (const auto& [name, dialog] : script.dialogs) {
    out << "  {\n    compat::res::DialogTemplate d;\n    d.name = " << NameExpr(name) << ";\n"
        << "    d.style = " << Hex(dialog.style) << ";\n    d.exStyle = " << Hex(dialog.exStyle) << ";\n"
        << "    d.x = " << dialog.x << "; d.y = " << dialog.y << "; d.cx = " << dialog.cx << "; d.cy = " << dialog.cy
        << ";\n    d.caption = " << Literal(dialog.caption) << ";\n";
    // Menu, class and font are assigned in the generated code only if the script gave them;
    // otherwise the template keeps its own defaults.
    if (dialog.hasMenu) out << "    d.menu = " << NameExpr(dialog.menu) << ";\n";
    if (!dialog.className.empty()) out << "    d.className = " << Literal(dialog.className) << ";\n";
    // The parser sets the font bit of the dialog's style under this same condition, a face that is
    // not empty. The two have to stay in step, or the style would promise a font that the template
    // lacks.
    if (!dialog.fontFace.empty())
      out << "    d.fontFace = " << Literal(dialog.fontFace) << ";\n    d.fontPointSize = " << dialog.fontSize
          << ";\n    d.fontWeight = " << dialog.fontWeight << ";\n    d.fontItalic = " << dialog.fontItalic
          << ";\n    d.fontCharset = " << dialog.fontCharset << ";\n";
    for (const Control& c : dialog.controls) {
      out << "    d.items.push_back(compat::res::DialogItem{" << Literal(c.className) << ", " << Literal(c.text) << ", "
          << c.imageId << "u, " << c.id << "u, " << Hex(c.style) << ", " << Hex(c.exStyle) << ", " << c.x << ", "
          << c.y << ", " << c.cx << ", " << c.cy << "});\n";
    }
    out << "    table.dialogs.push_back(std::move(d));\n  }\n";
  }
  for (const auto& [name, items] : script.menus) {
    out << "  {\n    compat::res::MenuTemplate m;\n    m.name = " << NameExpr(name) << ";\n    m.items = {\n";
    EmitMenuItems(out, items, 6);
    out << "    };\n    table.menus.push_back(std::move(m));\n  }\n";
  }
  for (const auto& [name, entries] : script.accelerators) {
    out << "  {\n    compat::res::AcceleratorTable a;\n    a.name = " << NameExpr(name) << ";\n    a.entries = {\n";
    for (const Accel& e : entries)
      out << "      ACCEL{" << e.fVirt << ", " << e.key << ", " << e.cmd << "},\n";
    out << "    };\n    table.accelerators.push_back(std::move(a));\n  }\n";
  }
  for (const auto& [id, text] : script.strings) out << "  table.strings[" << id << "u] = " << Literal(text) << ";\n";
  int counter = 0;
  EmitPictures(out, "bitmaps", script.bitmaps, counter);
  EmitPictures(out, "icons", script.icons, counter);
  EmitPictures(out, "cursors", script.cursors, counter);
  for (const auto& [name, toolbar] : script.toolbars) {
    out << "  {\n    compat::res::ToolbarTemplate t;\n    t.name = " << NameExpr(name) << ";\n    t.buttonWidth = "
        << toolbar.width << ";\n    t.buttonHeight = " << toolbar.height << ";\n    t.buttons = {";
    for (int64_t id : toolbar.buttons) out << id << "u, ";
    out << "};\n    table.toolbars.push_back(std::move(t));\n  }\n";
  }
  // The table is defined ahead of the registration because objects of one source file are
  // constructed in the order of their definitions: the registration receives the table's address
  // once it is filled. The unnamed namespace lets several generated files be linked into one
  // program without their names clashing.
  out << "  return table;\n}\n\n"
      << "const compat::res::ModuleResources g_table = BuildTable();\n"
      << "const compat::res::ModuleRegistration g_registration(&g_table, &g_table);\n\n}  // namespace\n";
  return out.str();
}

}  // namespace rescomp
