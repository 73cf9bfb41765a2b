// The countdown counter's digits: seven-segment cells drawn with lines, sized from the height.
#include <algorithm>

#include "afxgdi.h"
#include "graph/CounterObj.h"
#include "graph/TransDriver.h"

namespace {

// Turns the counter's text into line strokes. Draw maps the object's rectangle to pixels and hands
// it to OnPaint, which derives stroke and segment sizes from the height, steps through the
// characters and passes a mask for each to the second Draw. The sizes travel in m_nSegThick,
// m_nSegLength and m_nPenWidth, so OnPaint must set them before a cell is drawn. A character
// without a mask lights nothing but still takes up its cell.
DWORD MaskOf(char c) {
  switch (c) {
    case '0': return 0xFC;
    case '1': return 0x60;
    case '2': return 0xDA;
    case '3': return 0xF2;
    case '4': return 0x66;
    case '5': return 0xB6;
    case '6': return 0xBE;
    case '7': return 0xE0;
    case '8': return 0xFE;
    case '9': return 0xF6;
    case '-': return 0x02;
    case '.': return 0x100;
    case ':': return 0x101;
    default: return 0;
  }
}

constexpr DWORD kPointMask = 0x100;
constexpr DWORD kColonMask = 0x101;

}  // namespace

void CCounterObj::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr || !CanDrawNow()) return;
  CRectObj::Draw(dc, driver);
  CFRect world = GetObjectRect();
  CRect client;
  driver->MapToClient(&world, &client);
  OnPaint(dc, client);
  DrawHandle(dc, driver);
}

void CCounterObj::OnPaint(CDC* dc, CRect rect) {
  // A height of 100 gives thickness 6 and length 35, so the bottom bar lies at 2 * 35 + 4 * 6 =
  // 94. The floor of 1 keeps tiny counters visible.
  const int h = rect.Height();
  m_nSegThick = std::max(static_cast<int>(h * 0.06), 1);
  m_nSegLength = std::max(static_cast<int>(h * 0.35), 1);
  m_nPenWidth = m_nSegThick;
  const int t = m_nSegThick;
  const int length = m_nSegLength;

  m_CellOffsets.clear();
  const char* text = m_strShow;
  const int count = m_strShow.GetLength();
  int x = rect.left;
  for (int i = 0; i < count; ++i) {
    // Colons sit closer to their neighbours. At height 100 "00:00" gets the offsets 0, 59, 100,
    // 136 and 195.
    if (i >= 1) {
      if (text[i] == ':') {
        x += length + t;
      } else if (text[i - 1] == ':') {
        x += length + 1;
      } else {
        x += length + 4 * t;
      }
    }
    m_CellOffsets.push_back(x - rect.left);
    // The unlit segments go first so the lit ones paint over them; a colon has no such backdrop.
    if (m_Info.bScratch && text[i] != ':') Draw(dc, kAllSegments, rect.top, x);
    Draw(dc, MaskOf(text[i]), rect.top, x);
  }
}

void CCounterObj::Draw(CDC* dc, DWORD mask, int top, int left) {
  const bool ghost = mask == kAllSegments;
  CPen pen;
  pen.CreatePen(PS_SOLID, m_nPenWidth, ghost && m_Info.bScratch ? m_Info.crScratch : m_Info.crFore);
  CPen* oldPen = dc->SelectObject(&pen);
  const int t = m_nSegThick;
  const int l = m_nSegLength;
  const int x = left;
  const int y = top;
  auto line = [dc](int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
  };
  auto lit = [&](DWORD bit) { return ghost || (mask & bit) != 0; };
  // Point and colon are compared whole, since their masks are shapes of their own and not sets of
  // segment bits.
  if (mask == kPointMask) {
    line(x + 2 * t, y + 2 * l + 4 * t, x + l / 2, y + 2 * l + 4 * t);
  } else if (mask == kColonMask) {
    line(x + 4 * t, y + l, x + l / 2 + 2 * t, y + l);
    line(x + 4 * t, y + 2 * l + t, x + l / 2 + 2 * t, y + 2 * l + t);
  } else {
    if (lit(0x80)) line(x + 2 * t, y + t, x + l, y + t);
    if (lit(0x40)) line(x + l + t, y + 2 * t, x + l + t, y + l + 2 * t);
    if (lit(0x20)) line(x + l + t, y + l + 4 * t, x + l + t, y + 2 * l + 3 * t);
    if (lit(0x10)) line(x + 2 * t, y + 2 * l + 4 * t, x + l, y + 2 * l + 4 * t);
    if (lit(0x08)) line(x + t, y + l + 4 * t, x + t, y + 2 * l + 3 * t);
    if (lit(0x04)) line(x + t, y + 2 * t, x + t, y + l + 2 * t);
    if (lit(0x02)) line(x + 2 * t, y + l + 3 * t, x + l, y + l + 3 * t);
  }
  // The pen must leave the device context before it is deleted.
  dc->SelectObject(oldPen);
  pen.DeleteObject();
}
