// "EDIT": single- and multi-line text in GBK. The caret, the selection, deleting and the length
// limit all move by whole characters: a double-byte character typed as two WM_CHAR bytes is
// joined before it enters the text, and the limit counts bytes but never keeps half a character.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "compat/gbk.h"
#include "control_common.h"

namespace compat::ctl {
namespace {

// Implements an edit window whose whole state, an EditState, hangs on its window handle and is
// looked up again by EditProc for each message. Keys, characters, clipboard messages and
// EM_REPLACESEL become a selection, given by caret and anchor, and go through ReplaceSelection,
// which checks, cuts, stores the undo copy and hands over to Changed. Changed scrolls the caret
// into view, repaints and tells the parent. Lines are not stored: LinesOf splits the text afresh
// whenever they are needed. Painting and hit testing share Shown and XOfPos, so masked text is
// measured as it is drawn.
constexpr size_t kDefaultLimit = 30000;
// Pixels left free at the left and right of the text. ShowCaretPlace, PosOfPoint and PaintEdit
// must all count with it, or clicks and caret drift away from the letters.
constexpr int kMargin = 2;

// Positions here are byte offsets into text, kept on character boundaries by the step functions.
// Style-dependent facts such as read-only or multi-line are not cached here but read from the
// window style each time.
struct EditState : ControlState {
  std::string text;
  // The moving end of the selection, where typing goes in. It may lie before or after anchor;
  // Selection puts the two in order.
  size_t caret = 0;
  // The fixed end of the selection. Equal to caret when nothing is selected.
  size_t anchor = 0;
  // Bytes, not characters. It is applied to insertions in ReplaceSelection only, so text from
  // WM_SETTEXT or creation may be longer.
  size_t limit = kDefaultLimit;
  // The first byte of a double-byte character still waiting for its second WM_CHAR, or 0. Losing
  // the focus or a new text clears it, so that it can't join with an unrelated byte later.
  unsigned char pendingLead = 0;
  bool modified = false;
  bool focused = false;
  bool selecting = false;  // dragging a selection with the mouse
  char passwordChar = '*';
  int scrollX = 0;         // pixels the text is moved left (single line)
  int firstLine = 0;       // the top line shown (multi-line)
  // The whole text before the last undoable change, one step deep. It is meaningful only while
  // canUndo is set.
  std::string undoText;
  size_t undoCaret = 0;
  bool canUndo = false;
};

// A half-open byte range of the text. The break itself belongs to no line, so the next start is
// one or two bytes past end.
struct Line {
  size_t start;
  size_t end;  // before the line break
};

bool Multi(HWND window) { return (StyleOf(window) & ES_MULTILINE) != 0; }

// Splits at "\n" and "\r\n"; a lone "\r" stays in its line. The result is never empty, which
// callers rely on when they index it: empty text gives {0, 0}, and a text ending in a break gets
// an empty last line. "ab\r\ncd" gives {0, 2} and {4, 6}.
std::vector<Line> LinesOf(const std::string& text, bool multi) {
  std::vector<Line> lines;
  if (!multi) {
    lines.push_back({0, text.size()});
    return lines;
  }
  size_t start = 0;
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '\n' || (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
      lines.push_back({start, at});
      at += text[at] == '\r' ? 2 : 1;
      start = at;
      continue;
    }
    // Steps by whole characters, so that the second byte of a double-byte character is not
    // examined as a possible break.
    at = NextCharEnd(text, at);
  }
  lines.push_back({start, text.size()});
  return lines;
}

size_t LineOf(const std::vector<Line>& lines, size_t pos) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (pos <= lines[i].end) return i;
  }
  return lines.size() - 1;
}

// What is shown of text[start, end): the password character once per character.
std::string Shown(HWND window, const EditState& state, size_t start, size_t end) {
  // Masking applies to single-line edits only; a multi-line edit shows its text even with
  // ES_PASSWORD set.
  if ((StyleOf(window) & ES_PASSWORD) == 0 || Multi(window)) return state.text.substr(start, end - start);
  std::string shown;
  // A letter followed by a double-byte character is three bytes but gives two mask characters.
  // Lengths of the shown string are therefore not offsets into the text.
  for (size_t at = start; at < end; at = NextCharEnd(state.text, at)) shown += state.passwordChar;
  return shown;
}

// A DC on the control with its font, for measuring.
class MeasureDc {
 public:
  explicit MeasureDc(HWND window) : m_window(window), m_dc(::GetDC(window)) {
    m_old = ::SelectObject(m_dc, ControlFont(window));
  }
  // The old font goes back first, because a DC must not be released with a borrowed object still
  // selected.
  ~MeasureDc() {
    ::SelectObject(m_dc, m_old);
    ::ReleaseDC(m_window, m_dc);
  }
  // A copy would release the same DC a second time.
  MeasureDc(const MeasureDc&) = delete;
  MeasureDc& operator=(const MeasureDc&) = delete;
  HDC dc() const { return m_dc; }

 private:
  HWND m_window;
  HDC m_dc;
  HGDIOBJ m_old = nullptr;
};

// Pixels from the start of the line to pos, without margin or scrolling. It measures the whole
// prefix as shown, and a pos past the line counts as its end. pos must not lie before line.start,
// since the length passed on would wrap.
int XOfPos(HWND window, const EditState& state, HDC dc, const Line& line, size_t pos) {
  return TextWidth(dc, Shown(window, state, line.start, std::min(pos, line.end)));
}

// The character boundary in the line nearest to x (text coordinates).
size_t PosOfX(HWND window, const EditState& state, HDC dc, const Line& line, int x) {
  size_t at = line.start;
  int left = 0;
  while (at < line.end) {
    size_t next = NextCharEnd(state.text, at);
    int right = XOfPos(window, state, dc, line, next);
    // The middle of each character decides. With two characters 10 pixels wide, x = 4 gives the
    // line start, x = 5 to 14 the boundary after the first, and x = 15 or more the line end.
    if (x < (left + right) / 2) return at;
    left = right;
    at = next;
  }
  return line.end;
}

void Invalidate(HWND window) { ::InvalidateRect(window, nullptr, TRUE); }

// Keeps the caret in view and moves the system caret to it.
void ShowCaretPlace(HWND window, EditState& state) {
  MeasureDc measure(window);
  RECT client{};
  ::GetClientRect(window, &client);
  int height = FontHeight(measure.dc());
  auto lines = LinesOf(state.text, Multi(window));
  size_t lineIndex = LineOf(lines, state.caret);
  int x = XOfPos(window, state, measure.dc(), lines[lineIndex], state.caret);
  int width = client.right - 2 * kMargin;
  // Jumps by a third of the width beyond the edge, so that typing doesn't scroll at every
  // character. With a width of 100, scrollX 0 and x = 150, scrollX becomes 150 - 100 + 33 = 83;
  // moving back to x = 80 then makes it 80 - 33 = 47.
  if (x - state.scrollX > width) state.scrollX = x - width + width / 3;
  if (x < state.scrollX) state.scrollX = std::max(0, x - width / 3);
  if (Multi(window)) {
    int visible = std::max(1, static_cast<int>(client.bottom) / height);
    if (static_cast<int>(lineIndex) < state.firstLine) state.firstLine = static_cast<int>(lineIndex);
    if (static_cast<int>(lineIndex) >= state.firstLine + visible) state.firstLine = static_cast<int>(lineIndex) - visible + 1;
  }
  // The system caret is shared by the windows of a thread, so it is moved only while this edit has
  // the focus and owns it.
  if (state.focused) {
    int top = Multi(window) ? (static_cast<int>(lineIndex) - state.firstLine) * height + 1
                            : (client.bottom - height) / 2;
    ::SetCaretPos(kMargin + x - state.scrollX, top);
  }
  if (Multi(window) && (StyleOf(window) & WS_VSCROLL)) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, static_cast<int>(lines.size()) - 1,
                    static_cast<UINT>(std::max(1, static_cast<int>(client.bottom) / height)), state.firstLine, 0};
    ::SetScrollInfo(window, SB_VERT, &info, TRUE);
  }
}

// Moves the first line shown (multi-line), keeping it within the text.
void ScrollLines(HWND window, EditState& state, int first) {
  int count = static_cast<int>(LinesOf(state.text, true).size());
  // Out-of-range requests are welcome here; callers do no checking of their own. The last line may
  // be scrolled up to the top. The caret's text position stays as it is, and the next caret move
  // scrolls back to it.
  state.firstLine = std::clamp(first, 0, std::max(0, count - 1));
  if (StyleOf(window) & WS_VSCROLL) ::SetScrollPos(window, SB_VERT, state.firstLine, TRUE);
  Invalidate(window);
}

int VisibleLines(HWND window) {
  MeasureDc measure(window);
  RECT client{};
  ::GetClientRect(window, &client);
  return std::max(1, static_cast<int>(client.bottom) / FontHeight(measure.dc()));
}

// Caret and anchor must already fit the new text, as the caret is looked up in it right away.
void Changed(HWND window, EditState& state, bool notify) {
  state.modified = true;
  ShowCaretPlace(window, state);
  Invalidate(window);
  if (notify) {
    Notify(window, EN_UPDATE);
    // The parent may destroy the control while handling EN_UPDATE, so the window is checked before
    // the second notification.
    if (::IsWindow(window)) Notify(window, EN_CHANGE);
  }
}

std::pair<size_t, size_t> Selection(const EditState& state) {
  return {std::min(state.caret, state.anchor), std::max(state.caret, state.anchor)};
}

// Puts text in place of the selection, cut to the limit on a character boundary. byUser: the
// number rule applies and the limit is reported.
bool ReplaceSelection(HWND window, EditState& state, std::string insert, bool byUser, bool canUndo) {
  auto [start, end] = Selection(state);
  DWORD style = StyleOf(window);
  if (!Multi(window)) {
    // A single line keeps no line breaks: the text stops at the first one.
    size_t breakAt = insert.find_first_of("\r\n");
    // This comes before the number rule, so pasting "12\r\nab" into a single-line number field
    // enters "12" and is not refused.
    if (breakAt != std::string::npos) insert.resize(breakAt);
  }
  if (byUser && (style & ES_NUMBER)) {
    for (char c : insert) {
      if (c < '0' || c > '9') {
        ::MessageBeep(0);
        // One wrong character refuses the whole insert, and it does so before anything is touched,
        // so the selection survives.
        return false;
      }
    }
  }
  if (style & ES_UPPERCASE) insert = gbk::ToUpper(insert);
  if (style & ES_LOWERCASE) insert = gbk::ToLower(insert);
  size_t kept = state.text.size() - (end - start);
  // The selected bytes are given back before counting. With 10 bytes of text, 4 selected and a
  // limit of 8, 6 are kept and 2 may enter. A text already over the limit leaves room 0; plain
  // subtraction would wrap to a huge number.
  size_t room = state.limit > kept ? state.limit - kept : 0;
  bool cut = false;
  if (insert.size() > room) {
    insert.resize(gbk::FitLength(insert.data(), insert.size(), room));
    cut = true;
  }
  // Nothing to insert and nothing to delete: no undo step and no change notification. If the
  // insert was cut to nothing while a selection exists, the code goes on and still removes the
  // selection.
  if (insert.empty() && start == end) {
    if (cut && byUser) Notify(window, EN_MAXTEXT);
    return false;
  }
  if (canUndo) {
    // Must be taken before the replace below. Backspace and Delete widen the selection by moving
    // the anchor, so the caret saved here is the one the user had.
    state.undoText = state.text;
    state.undoCaret = state.caret;
    state.canUndo = true;
  }
  state.text.replace(start, end - start, insert);
  state.caret = state.anchor = start + insert.size();
  Changed(window, state, true);
  // EN_UPDATE and EN_CHANGE have already been sent by Changed, and their handler may have
  // destroyed the window.
  if (cut && byUser && ::IsWindow(window)) Notify(window, EN_MAXTEXT);
  return true;
}

// With extend the anchor stays, so the selection grows or shrinks towards the new caret; without
// it the selection collapses. to must be a character boundary within the text.
void MoveCaret(HWND window, EditState& state, size_t to, bool extend) {
  state.caret = to;
  if (!extend) state.anchor = to;
  ShowCaretPlace(window, state);
  Invalidate(window);
}

void CopySelection(const EditState& state, HWND window) {
  if (StyleOf(window) & ES_PASSWORD) return;  // a password never leaves its field
  auto [start, end] = Selection(state);
  if (start < end) SetClipboardText(state.text.substr(start, end - start));
}

bool ReadOnly(HWND window) { return (StyleOf(window) & ES_READONLY) != 0; }

// The lines and the selection are taken once at the start and describe the text before any edit,
// so they must not be used after ReplaceSelection.
void KeyDown(HWND window, EditState& state, WPARAM key) {
  bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  auto lines = LinesOf(state.text, Multi(window));
  size_t lineIndex = LineOf(lines, state.caret);
  const Line& line = lines[lineIndex];
  auto [start, end] = Selection(state);
  switch (key) {
    case VK_LEFT:
      if (!shift && start != end) {
        // Without Shift, an arrow key first collapses the selection to its near edge and moves no
        // further.
        MoveCaret(window, state, start, false);
      } else if (state.caret == line.start && lineIndex > 0) {
        // Steps over a line break as one unit. In "ab\r\ncd" Left takes the caret from 4 to 2, and
        // Right from 2 to 4, never between the two bytes.
        MoveCaret(window, state, lines[lineIndex - 1].end, shift);
      } else {
        MoveCaret(window, state, PreviousCharStart(state.text, state.caret), shift);
      }
      break;
    case VK_RIGHT:
      if (!shift && start != end) {
        MoveCaret(window, state, end, false);
      } else if (state.caret == line.end && lineIndex + 1 < lines.size()) {
        MoveCaret(window, state, lines[lineIndex + 1].start, shift);
      } else {
        MoveCaret(window, state, NextCharEnd(state.text, state.caret), shift);
      }
      break;
    case VK_HOME:
      MoveCaret(window, state, control ? 0 : line.start, shift);
      break;
    case VK_END:
      MoveCaret(window, state, control ? state.text.size() : line.end, shift);
      break;
    case VK_UP:
    case VK_DOWN: {
      if (!Multi(window)) {
        // With no lines to move between, Up and Down act as Left and Right.
        MoveCaret(window, state, key == VK_UP ? PreviousCharStart(state.text, state.caret) : NextCharEnd(state.text, state.caret), shift);
        break;
      }
      // On the first or last line the target is the line itself, and the caret stays where it is.
      size_t target = key == VK_UP ? (lineIndex == 0 ? 0 : lineIndex - 1) : std::min(lineIndex + 1, lines.size() - 1);
      if (target == lineIndex) break;
      MeasureDc measure(window);
      // The column is kept in pixels, not bytes, because widths differ between characters. It is
      // measured anew at each step, so passing through a short line loses the earlier column.
      int x = XOfPos(window, state, measure.dc(), line, state.caret);
      MoveCaret(window, state, PosOfX(window, state, measure.dc(), lines[target], x), shift);
      break;
    }
    case VK_DELETE:
      if (ReadOnly(window)) break;
      if (shift && start != end) {
        CopySelection(state, window);
        ReplaceSelection(window, state, std::string(), false, true);
      } else if (start == end) {
        size_t next = state.caret == line.end && lineIndex + 1 < lines.size() ? lines[lineIndex + 1].start
                                                                            : NextCharEnd(state.text, state.caret);
        // At the end of the text there is no next character to delete.
        if (next == state.caret) break;
        // Selects the one character, or the whole line break, so that deleting goes through the
        // same path as for a selection.
        state.anchor = next;
        ReplaceSelection(window, state, std::string(), false, true);
      } else {
        ReplaceSelection(window, state, std::string(), false, true);
      }
      break;
    case VK_INSERT:
      if (control) CopySelection(state, window);
      if (shift && !ReadOnly(window)) ReplaceSelection(window, state, ClipboardText(), true, true);
      break;
    default: break;
  }
}

// Tells a combo box's own field from an ordinary edit that happens to carry the same control id,
// by the class of the parent.
bool IsComboField(HWND window) {
  char name[16] = {};
  ::GetClassName(::GetParent(window), name, sizeof name);
  return gbk::CompareNoCase(name, WC_COMBOBOX) == 0;
}

// Takes one byte of a WM_CHAR. Commands such as Ctrl+C arrive here as control codes, not through
// KeyDown.
void Char(HWND window, EditState& state, unsigned char c) {
  // Tested before all else: the second byte of a GBK character may lie in the ASCII range, 0x41
  // for instance, and would otherwise be entered as a letter of its own.
  if (state.pendingLead != 0) {
    std::string pair{static_cast<char>(state.pendingLead), static_cast<char>(c)};
    state.pendingLead = 0;
    // Even when read-only, the pair has been used up above, so the second byte is not taken for a
    // new character.
    if (!ReadOnly(window)) ReplaceSelection(window, state, pair, true, true);
    return;
  }
  if (gbk::IsLeadByte(c)) {
    state.pendingLead = c;
    return;
  }
  auto [start, end] = Selection(state);
  switch (c) {
    case 0x01:  // Ctrl+A
      // The anchor is set first, since MoveCaret with extend leaves it alone and moves just the
      // caret to the end.
      state.anchor = 0;
      MoveCaret(window, state, state.text.size(), true);
      return;
    case 0x03:  // Ctrl+C
      CopySelection(state, window);
      return;
    case 0x18:  // Ctrl+X
      if (ReadOnly(window)) return;
      CopySelection(state, window);
      // In a password field nothing was copied, so nothing is removed either.
      if (start != end && (StyleOf(window) & ES_PASSWORD) == 0) ReplaceSelection(window, state, std::string(), false, true);
      return;
    case 0x16:  // Ctrl+V
      if (!ReadOnly(window)) ReplaceSelection(window, state, ClipboardText(), true, true);
      return;
    case 0x1A:  // Ctrl+Z
      ::SendMessage(window, EM_UNDO, 0, 0);
      return;
    case '\b': {
      if (ReadOnly(window)) return;
      if (start == end) {
        if (state.caret == 0) return;
        auto lines = LinesOf(state.text, Multi(window));
        size_t lineIndex = LineOf(lines, state.caret);
        // At the start of a line the whole break is selected, so "\r\n" goes in one keystroke and
        // never leaves half of itself behind.
        state.anchor = state.caret == lines[lineIndex].start && lineIndex > 0 ? lines[lineIndex - 1].end
                                                                              : PreviousCharStart(state.text, state.caret);
      }
      ReplaceSelection(window, state, std::string(), false, true);
      return;
    }
    case '\r':
    case '\n':
      // Either code enters a full "\r\n", so typed breaks have one form.
      if (Multi(window) && !ReadOnly(window)) ReplaceSelection(window, state, "\r\n", true, true);
      return;
    case '\t':
      if (Multi(window) && !ReadOnly(window)) ReplaceSelection(window, state, "\t", true, true);
      return;
    default:
      // Control codes without a case above, and 0x7F, are not text and are dropped.
      if (c < 0x20 || c == 0x7F || ReadOnly(window)) return;
      ReplaceSelection(window, state, std::string(1, static_cast<char>(c)), true, true);
      return;
  }
}

size_t PosOfPoint(HWND window, EditState& state, POINT point) {
  MeasureDc measure(window);
  auto lines = LinesOf(state.text, Multi(window));
  size_t lineIndex = 0;
  if (Multi(window)) {
    int row = point.y / FontHeight(measure.dc()) + state.firstLine;
    // During a drag the pointer may be outside the window. With line height 15 and firstLine 5, y
    // = -30 gives row 3, and moving the caret there scrolls the text up; rows beyond the text stop
    // at the first or last line.
    lineIndex = static_cast<size_t>(std::clamp(row, 0, static_cast<int>(lines.size()) - 1));
  }
  return PosOfX(window, state, measure.dc(), lines[lineIndex], point.x - kMargin + state.scrollX);
}

void PaintEdit(HWND window, EditState& state) {
  ControlPaint paint(window);
  HDC dc = paint.dc();
  RECT client = paint.client();
  bool enabled = ::IsWindowEnabled(window) != FALSE;
  bool readOnly = ReadOnly(window);
  // A read-only or disabled edit asks as a static does; an editable one as an edit.
  HBRUSH background = ControlColors(window, dc, (readOnly || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  ::FillRect(dc, &client, background ? background : ::GetSysColorBrush(COLOR_WINDOW));
  // Read after ControlColors, because the parent sets its text colour on this DC while answering.
  COLORREF ink = enabled ? ::GetTextColor(dc) : ::GetSysColor(COLOR_GRAYTEXT);
  int height = FontHeight(dc);
  auto lines = LinesOf(state.text, Multi(window));
  auto [selStart, selEnd] = Selection(state);
  bool showSelection = state.focused || (StyleOf(window) & ES_NOHIDESEL);
  DWORD align = StyleOf(window) & (ES_CENTER | ES_RIGHT);
  // Starts at the first line shown and stops below the client area, so a long text costs little
  // more than its visible part to draw.
  for (size_t i = Multi(window) ? static_cast<size_t>(state.firstLine) : 0; i < lines.size(); ++i) {
    int top = Multi(window) ? (static_cast<int>(i) - state.firstLine) * height + 1 : (client.bottom - height) / 2;
    if (top > client.bottom) break;
    const Line& line = lines[i];
    std::string shown = Shown(window, state, line.start, line.end);
    int width = TextWidth(dc, shown);
    int left = kMargin - state.scrollX;
    // Text that fits is placed by its style; wider text falls back to the scrolled left edge. With
    // a client width of 100, a 40-pixel text starts at 58 when right-aligned and at 30 when
    // centred, while a 150-pixel text starts at 2 if unscrolled.
    if (align == ES_RIGHT) left = std::max(left, static_cast<int>(client.right) - kMargin - width);
    if (align == ES_CENTER) left = std::max(left, (static_cast<int>(client.right) - width) / 2);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ink);
    ::TextOut(dc, left, top, shown.data(), static_cast<int>(shown.size()));
    // Cuts the selection to this line. Where the two don't meet, from is not below to and nothing
    // is drawn over the text.
    size_t from = std::max(selStart, line.start);
    size_t to = std::min(selEnd, line.end);
    if (showSelection && from < to) {
      int x0 = left + XOfPos(window, state, dc, line, from);
      int x1 = left + XOfPos(window, state, dc, line, to);
      RECT band{x0, top, x1, top + height};
      ::FillRect(dc, &band, ::GetSysColorBrush(COLOR_HIGHLIGHT));
      ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
      // Drawn again over the band, at the x measured from the line start, so that it covers the
      // plain text already painted.
      std::string part = Shown(window, state, from, to);
      ::TextOut(dc, x0, top, part.data(), static_cast<int>(part.size()));
    }
    if (state.focused && state.caret >= line.start && state.caret <= line.end && LineOf(lines, state.caret) == i) {
      int x = left + XOfPos(window, state, dc, line, state.caret);
      RECT caret{x, top, x + 1, top + height};
      ::FillRect(dc, &caret, ::GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
}

}  // namespace

// The state exists between WM_NCCREATE and WM_NCDESTROY; messages outside that span go to the
// default handling. Notifications run the parent's code before they return, and that code may
// destroy this window and its state.
LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<EditState>(window);
  if (state == nullptr && message != WM_NCCREATE) return ::DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      auto made = std::make_unique<EditState>();
      const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // The initial text is copied whole, with no limit, style rule or notification applied.
      if (create && create->lpszName) made->text = create->lpszName;
      SetState(window, std::move(made));
      return ::DefWindowProc(window, message, wParam, lParam);
    }
    case WM_NCDESTROY:
      DropState(window);
      return 0;
    case WM_PAINT:
      PaintEdit(window, *state);
      return 0;
    case WM_ERASEBKGND:
      // PaintEdit fills the whole client area itself; erasing first would only add flicker.
      return 1;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      ::DefWindowProc(window, message, wParam, lParam);
      state->text = text ? text : "";
      // The old positions may lie beyond the new text, so they are reset before Changed looks the
      // caret up.
      state->caret = state->anchor = 0;
      state->scrollX = 0;
      state->firstLine = 0;
      // The stored copy belongs to the text just replaced, and undoing must not bring that back.
      state->canUndo = false;
      state->pendingLead = 0;
      Changed(window, *state, true);
      state->modified = false;
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (buffer == nullptr || wParam == 0) return 0;
      return static_cast<LRESULT>(gbk::CopyToField(buffer, wParam, state->text));
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(state->text.size());
    case WM_SETFONT:
    case WM_ENABLE:
    case WM_SIZE: {
      LRESULT result = ::DefWindowProc(window, message, wParam, lParam);
      Invalidate(window);
      return result;
    }
    case WM_STYLECHANGED:
      Invalidate(window);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (::GetDlgCtrlID(window) == COMBO_EDIT_ID && IsComboField(window)) {
        // Only the all-keys bit is taken from the combo box, so its other answers don't alter what
        // the field asks for.
        code |= ::SendMessage(::GetParent(window), WM_GETDLGCODE, wParam, lParam) & DLGC_WANTALLKEYS;
      }
      if (Multi(window)) {
        const MSG* asked = reinterpret_cast<const MSG*>(lParam);
        bool wanted = (StyleOf(window) & ES_WANTRETURN) != 0;
        if (asked && asked->message == WM_KEYDOWN &&
            (asked->wParam == VK_TAB || asked->wParam == VK_ESCAPE || asked->wParam == VK_RETURN)) {
          // When the dialog asks about a certain key, Tab and Escape are left to it, and Return is
          // kept only with ES_WANTRETURN. Without a key in question, ES_WANTRETURN alone decides.
          wanted = wanted && asked->wParam == VK_RETURN;
        }
        if (wanted) code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_SETFOCUS: {
      // Set before ShowCaretPlace, which places the system caret only in a focused edit. The caret
      // must also have been created by then.
      state->focused = true;
      MeasureDc measure(window);
      ::CreateCaret(window, nullptr, 1, FontHeight(measure.dc()));
      ShowCaretPlace(window, *state);
      ::ShowCaret(window);
      Invalidate(window);
      Notify(window, EN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS:
      state->focused = false;
      state->pendingLead = 0;
      ::DestroyCaret();
      Invalidate(window);
      Notify(window, EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // The field of a combo box leaves the list keys to its combo box.
      if (::GetDlgCtrlID(window) == COMBO_EDIT_ID && IsComboField(window) &&
          (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4 || wParam == VK_PRIOR || wParam == VK_NEXT ||
           ((wParam == VK_RETURN || wParam == VK_ESCAPE) && ::SendMessage(::GetParent(window), CB_GETDROPPEDSTATE, 0, 0)))) {
        // Return and Escape go to the combo box only while its list is open; otherwise they are
        // handled here as in any edit.
        return ::SendMessage(::GetParent(window), message, wParam, lParam);
      }
      if (message == WM_SYSKEYDOWN) return ::DefWindowProc(window, message, wParam, lParam);
      KeyDown(window, *state, wParam);
      return 0;
    case WM_CHAR:
      Char(window, *state, static_cast<unsigned char>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      if (::GetFocus() != window) ::SetFocus(window);
      // Taking the focus sends notifications to the parent, which may destroy this window, and
      // state would then be gone.
      if (!::IsWindow(window)) return 0;
      size_t pos = PosOfPoint(window, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // Shift keeps the old anchor, so a click extends the selection. A plain click sets both
      // ends, and the drag that follows moves the caret alone.
      MoveCaret(window, *state, pos, (wParam & MK_SHIFT) != 0);
      state->selecting = true;
      ::SetCapture(window);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (state->selecting) {
        MoveCaret(window, *state, PosOfPoint(window, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (state->selecting) {
        state->selecting = false;
        ::ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      // The word under the pointer: a run of letters and digits, or one double-byte character.
      size_t pos = PosOfPoint(window, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // Looks at the first byte of the character at that offset, so it must be given a character
      // start inside the text.
      auto isWord = [&](size_t at) {
        unsigned char c = static_cast<unsigned char>(state->text[at]);
        return std::isalnum(c) || c == '_';
      };
      size_t start = pos;
      size_t end = pos;
      while (start > 0 && isWord(PreviousCharStart(state->text, start))) start = PreviousCharStart(state->text, start);
      while (end < state->text.size() && isWord(end)) ++end;
      // No word character touches the position, so one whole character is taken. In "ab_1 x",
      // position 2 gives 0 to 4 by the loops above instead.
      if (start == end) end = NextCharEnd(state->text, pos);
      state->anchor = start;
      MoveCaret(window, *state, end, true);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // The capture can be taken away without a button-up message; later mouse moves must not go
      // on selecting.
      state->selecting = false;
      return 0;
    case WM_CUT:
      if (!ReadOnly(window)) Char(window, *state, 0x18);
      return 0;
    case WM_COPY:
      CopySelection(*state, window);
      return 0;
    case WM_PASTE:
      if (!ReadOnly(window)) ReplaceSelection(window, *state, ClipboardText(), true, true);
      return 0;
    case WM_CLEAR:
      if (!ReadOnly(window)) ReplaceSelection(window, *state, std::string(), false, true);
      return 0;
    case EM_GETSEL: {
      auto [start, end] = Selection(*state);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
      // The return value has 16 bits for each end, so larger offsets are held at 65535: a
      // selection from 10 to 70000 returns 10 and 65535, where plain truncation would give 4464.
      // The pointers receive the full values.
      return MAKELONG(std::min<size_t>(start, 0xFFFF), std::min<size_t>(end, 0xFFFF));
    }
    case EM_SETSEL: {
      long start = static_cast<long>(static_cast<int>(wParam));
      long end = static_cast<long>(static_cast<int>(lParam));
      size_t size = state->text.size();
      // A start of -1 removes the selection and leaves the caret in place.
      if (start == -1) {
        state->anchor = state->caret;
      } else {
        // A negative end means the end of the text, so 0 and -1 select everything.
        if (end < 0 || static_cast<size_t>(end) > size) end = static_cast<long>(size);
        if (static_cast<size_t>(start) > size) start = static_cast<long>(size);
        // Offsets from outside may fall inside a double-byte character and are pulled back to its
        // start. Start becomes the anchor and end the caret, even when start is the larger.
        state->anchor = BoundaryAtOrBefore(state->text, static_cast<size_t>(start));
        state->caret = BoundaryAtOrBefore(state->text, static_cast<size_t>(end));
      }
      ShowCaretPlace(window, *state);
      Invalidate(window);
      return 0;
    }
    // Counts as the program's doing: the number rule and EN_MAXTEXT don't apply, and it works on a
    // read-only edit too. The length limit still cuts the text.
    case EM_REPLACESEL:
      ReplaceSelection(window, *state, reinterpret_cast<const char*>(lParam) ? reinterpret_cast<const char*>(lParam) : "",
                       false, wParam != 0);
      return 0;
    case EM_LIMITTEXT:
      // Zero asks for the largest limit. Text already longer than a new limit is not shortened; it
      // merely can't grow.
      state->limit = wParam == 0 ? 0x7FFFFFFE : static_cast<size_t>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(state->limit);
    case EM_SETREADONLY: {
      DWORD style = StyleOf(window);
      style = wParam ? (style | ES_READONLY) : (style & ~static_cast<DWORD>(ES_READONLY));
      ::SetWindowLongPtr(window, GWL_STYLE, static_cast<LONG_PTR>(style));
      Invalidate(window);
      return TRUE;
    }
    case EM_GETMODIFY:
      return state->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      state->modified = wParam != 0;
      return 0;
    case EM_CANUNDO:
      return state->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      state->canUndo = false;
      return 0;
    case EM_UNDO: {
      if (!state->canUndo) return FALSE;
      // Undo swaps the current text with the stored one and leaves canUndo set, so a second
      // EM_UNDO restores what the first took back.
      std::string redo = state->text;
      size_t redoCaret = state->caret;
      state->text = state->undoText;
      state->caret = state->anchor = std::min(state->undoCaret, state->text.size());
      state->undoText = redo;
      state->undoCaret = redoCaret;
      Changed(window, *state, true);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      state->passwordChar = static_cast<char>(wParam);
      // The ES_PASSWORD style is what switches masking, so it has to follow the character;
      // passwordChar alone changes nothing on screen.
      if (wParam == 0) {
        ::SetWindowLongPtr(window, GWL_STYLE, static_cast<LONG_PTR>(StyleOf(window) & ~static_cast<DWORD>(ES_PASSWORD)));
      } else {
        ::SetWindowLongPtr(window, GWL_STYLE, static_cast<LONG_PTR>(StyleOf(window) | ES_PASSWORD));
      }
      Invalidate(window);
      return 0;
    case EM_GETPASSWORDCHAR:
      // The cast keeps a character above 0x7F from coming back as a negative number.
      return (StyleOf(window) & ES_PASSWORD) ? static_cast<unsigned char>(state->passwordChar) : 0;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(LinesOf(state->text, Multi(window)).size());
    case EM_LINEINDEX: {
      auto lines = LinesOf(state->text, Multi(window));
      int index = static_cast<int>(wParam);
      // An index of -1 means the line with the caret. In "ab\r\ncd", index 1 gives 4, and index 2
      // is out of range and gives -1.
      if (index == -1) return static_cast<LRESULT>(lines[LineOf(lines, state->caret)].start);
      if (index < 0 || static_cast<size_t>(index) >= lines.size()) return -1;
      return static_cast<LRESULT>(lines[static_cast<size_t>(index)].start);
    }
    case EM_LINEFROMCHAR: {
      auto lines = LinesOf(state->text, Multi(window));
      int pos = static_cast<int>(wParam);
      // A negative position stands for the caret; one past the text gives the last line.
      return static_cast<LRESULT>(LineOf(lines, pos < 0 ? state->caret : static_cast<size_t>(pos)));
    }
    case EM_LINELENGTH: {
      auto lines = LinesOf(state->text, Multi(window));
      int pos = static_cast<int>(wParam);
      const Line& line = lines[LineOf(lines, pos < 0 ? state->caret : static_cast<size_t>(pos))];
      return static_cast<LRESULT>(line.end - line.start);
    }
    case EM_GETLINE: {
      // The first WORD of the buffer says its size; the line is copied without a terminator.
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (buffer == nullptr) return 0;
      WORD room = 0;
      // Read before the copy below, which overwrites these same bytes. memcpy is used as a char
      // buffer need not be aligned for a WORD.
      std::memcpy(&room, buffer, sizeof room);
      auto lines = LinesOf(state->text, Multi(window));
      if (wParam >= lines.size()) return 0;
      const Line& line = lines[wParam];
      // A line longer than the room is cut without splitting a double-byte character, so the count
      // may be one less than the room.
      size_t count = gbk::FitLength(state->text.data() + line.start, line.end - line.start, room);
      std::memcpy(buffer, state->text.data() + line.start, count);
      return static_cast<LRESULT>(count);
    }
    case WM_VSCROLL: {
      if (!Multi(window)) return 0;
      int first = state->firstLine;
      int page = VisibleLines(window);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --first; break;
        case SB_LINEDOWN: ++first; break;
        case SB_PAGEUP: first -= page; break;
        case SB_PAGEDOWN: first += page; break;
        case SB_TOP: first = 0; break;
        // Simply far past any line; ScrollLines brings it back to the last one.
        case SB_BOTTOM: first = 1 << 30; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: first = static_cast<short>(HIWORD(wParam)); break;
        default: return 0;
      }
      ScrollLines(window, *state, first);
      // Dragging the thumb scrolls at once, but the parent hears of it only with the other scroll
      // codes.
      if (LOWORD(wParam) != SB_THUMBTRACK) Notify(window, EN_VSCROLL);
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (!Multi(window)) return ::DefWindowProc(window, message, wParam, lParam);
      // Three lines for each full notch, a positive delta going up: with firstLine 10, a delta of
      // 120 gives 7 and -240 gives 16.
      ScrollLines(window, *state, state->firstLine - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
      return 0;
    case EM_GETFIRSTVISIBLELINE:
      return state->firstLine;
    case EM_LINESCROLL:
      if (Multi(window)) ScrollLines(window, *state, state->firstLine + static_cast<int>(lParam));
      return TRUE;
    case EM_SCROLLCARET:
      ShowCaretPlace(window, *state);
      Invalidate(window);
      return TRUE;
    case EM_SETMARGINS:
      return 0;
    case EM_GETRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect) {
        ::GetClientRect(window, rect);
        ::InflateRect(rect, -kMargin, 0);
      }
      return 0;
    }
    default:
      return ::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace compat::ctl
