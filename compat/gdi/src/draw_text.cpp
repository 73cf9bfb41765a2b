// DrawText: prefix characters, line breaks and word wrapping over GBK text, alignment in the
// rectangle, end ellipsis, and measuring with DT_CALCRECT.
#include "text_engine.h"
#include "text_output.h"

#include "compat/gdi/text_functions.h"
#include "compat/gbk.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace compat::gdi;

namespace {

// '&' marks the next character as a mnemonic and is not shown; "&&" shows one '&'.
std::string StripPrefixes(const std::string& s) {
  // Walks whole GBK characters so that pairs are copied intact. "a&&b&c" becomes "a&bc", and a
  // lone '&' at the end is dropped.
  std::string out;
  for (size_t i = 0; i < s.size();) {
    size_t n = gbk::CharLength(s.data() + i, s.size() - i);
    if (n == 1 && s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') {
        out += '&';
        i += 2;
      } else {
        ++i;
      }
      continue;
    }
    out.append(s, i, n);
    i += n;
  }
  return out;
}

// Each tab becomes eight spaces whatever its column. Going byte by byte is fine because no second
// byte of a GBK pair is as low as a tab.
std::string ExpandTabs(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\t')
      out += "        ";
    else
      out += c;
  }
  return out;
}

// Starts with one line, so empty text still gives one. CR LF counts as a single break, and a final
// break adds an empty line: "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < s.size();) {
    size_t n = gbk::CharLength(s.data() + i, s.size() - i);
    if (n == 1 && (s[i] == '\r' || s[i] == '\n')) {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      lines.emplace_back();
      ++i;
      continue;
    }
    lines.back().append(s, i, n);
    i += n;
  }
  return lines;
}

// Holds the font by reference, so it must not outlive the LOGFONTA it was given.
class Measurer {
 public:
  Measurer(const LOGFONTA& font, int extra) : m_font(font), m_extra(extra) {}
  int Width(const std::string& s) const { return s.empty() ? 0 : MeasureText(m_font, s, m_extra).width; }

 private:
  const LOGFONTA& m_font;
  int m_extra;
};

// Greedy wrapping: a line may break after a space or before/after a double-byte character; a
// single word wider than the rectangle stays whole.
std::vector<std::string> Wrap(const std::string& line, int width, const Measurer& m) {
  // With room for five equal-width characters, "aaa bbb" overflows at the second b; lastBreak is
  // 4, so "aaa " is taken, trimmed to "aaa", and the next line starts at "bbb".
  std::vector<std::string> out;
  std::vector<std::string_view> chars = gbk::SplitCharacters(line);
  size_t start = 0;
  while (start < chars.size()) {
    size_t lastBreak = 0;  // characters of the line up to the last break opportunity
    std::string current;
    size_t i = start;
    for (; i < chars.size(); ++i) {
      std::string candidate = current + std::string(chars[i]);
      bool wide = chars[i].size() == 2;
      // Recorded before the width test, so a double-byte character that does not fit can itself
      // move to the next line.
      if (i > start && wide) lastBreak = i - start;  // before a double-byte character
      // The first character is accepted however wide it is, so every pass takes at least one and
      // the loop ends.
      if (m.Width(candidate) > width && i > start) break;
      current = candidate;
      if (chars[i] == " " || wide) lastBreak = i - start + 1;  // after a space or a double-byte character
    }
    if (i >= chars.size()) {
      out.push_back(current);
      break;
    }
    size_t take = lastBreak > 0 ? lastBreak : i - start;
    if (lastBreak == 0) {
      // No break opportunity: run on to the end of the word.
      while (start + take < chars.size() && chars[start + take] != " ") ++take;
    }
    std::string piece;
    for (size_t k = start; k < start + take; ++k) piece += chars[k];
    while (!piece.empty() && piece.back() == ' ') piece.pop_back();
    out.push_back(piece);
    start += take;
    while (start < chars.size() && chars[start] == " ") ++start;  // spaces at a break vanish
  }
  // Keeps a blank line in the text as a line with its own height.
  if (out.empty()) out.emplace_back();
  return out;
}

// Takes whole characters off the end until the rest plus "..." fits, so a pair is never split. If
// nothing fits, the bare "..." is returned even when it is too wide.
std::string WithEllipsis(const std::string& s, int width, const Measurer& m) {
  if (m.Width(s) <= width) return s;
  std::vector<std::string_view> chars = gbk::SplitCharacters(s);
  while (!chars.empty()) {
    chars.pop_back();
    std::string t;
    for (auto c : chars) t += c;
    t += "...";
    if (m.Width(t) <= width) return t;
  }
  return "...";
}

}  // namespace

int DrawText(HDC h, LPCSTR text, int length, LPRECT rect, UINT format) {
  DcObj* dc = FindDc(h);
  if (!dc || !rect || (!text && length != 0)) return 0;
  // A negative length means the text is null-terminated; null text passes only with length 0 and
  // counts as empty.
  std::string s = text ? (length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length))) : std::string();
  if (!(format & DT_NOPREFIX)) s = StripPrefixes(s);
  if (format & DT_EXPANDTABS) s = ExpandTabs(s);
  const LOGFONTA& lf = CurrentFont(*dc);
  Measurer m(lf, dc->st.textCharExtra);
  FontMetricsPx fm = MeasureFont(lf);
  // At least one pixel, so that successive lines always move down.
  int lineHeight = std::max(1, fm.height);
  int width = rect->right - rect->left;
  std::vector<std::string> lines;
  // Line breaks are removed without a space in their place, and DT_WORDBREAK has no effect here.
  if (format & DT_SINGLELINE) {
    std::string one;
    for (char c : s)
      if (c != '\r' && c != '\n') one += c;
    lines.push_back(one);
  } else {
    for (const std::string& line : SplitLines(s)) {
      if (format & DT_WORDBREAK) {
        for (std::string& piece : Wrap(line, width, m)) lines.push_back(std::move(piece));
      } else {
        lines.push_back(line);
      }
    }
  }
  if (format & DT_END_ELLIPSIS)
    for (std::string& line : lines) line = WithEllipsis(line, width, m);
  int total = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, m.Width(line));
    // Wrapped text of several lines keeps the given width unless a word sticks out: in a width of
    // 100, a widest line of 90 leaves right alone and 120 moves it. Nothing is drawn in this mode.
    if (!(format & DT_WORDBREAK) || widest > width || lines.size() == 1) rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    // Vertical placement applies to single lines only. A 16-pixel line in a rectangle 40 high
    // starts 12 down; a line taller than the rectangle starts above it.
    if (format & DT_VCENTER)
      y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - lineHeight;
  }
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  for (const std::string& line : lines) {
    int w = m.Width(line);
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (width - w) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - w;
    // x and y already include the alignment, so the text is always put out from its top left
    // corner.
    OutputText(*dc, x, y, TA_LEFT | TA_TOP, line, nullptr, clip, true);
    y += lineHeight;
  }
  // For a centred or bottom line the result is the distance from the rectangle's top to below the
  // line: 12 + 16 = 28 in the case above, not just 16.
  return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - rect->top : total;
}
