// Drawing the clock: the date, weekday and time of the local clock, fitted to the rectangle.
#include <algorithm>
#include <cstdio>
#include <string>

#include "afxgdi.h"
#include "graph/ClockObj.h"
#include "graph/TransDriver.h"
#include "instruments/ChartDrawing.h"
#include "instruments/LocalClock.h"

namespace {

const char* const kWeekdays[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

// Holds up to 63 characters and cuts longer text. A format may use fewer than three numbers;
// printf ignores the rest.
std::string Printed(const char* format, int a, int b = 0, int c = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

}  // namespace

// Builds the texts, derives a font height that fits the rectangle, then draws. The lines, length
// and height are rebuilt on every call.
void CClockObj::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr || !CanDrawNow()) return;
  m_Lines.clear();
  m_nLength = m_nFontHeight = 0;
  // The clock is read once, so date, weekday and time belong to the same moment.
  const vectalo::LocalTime now = vectalo::ReadLocalTime();

  std::string date, week, time;
  int n = 0;
  const bool dateShown = m_Info.bDispDate || m_Info.bDispYear;
  if (m_Info.bDispDate) {
    date = m_Info.bDispYear ? Printed("%04d/%02d/%02d", now.year, now.month, now.day)
                            : Printed("%02d月%02d日", now.month, now.day);
    ++n;
  } else if (m_Info.bDispYear) {
    date = Printed("%04d年", now.year);
    ++n;
  }
  if (m_Info.bDispWeek) {
    // Keeps the index within 0..6 even for a negative weekday: -1 becomes 6.
    week = kWeekdays[((now.weekday % 7) + 7) % 7];
    ++n;
  }
  if (m_Info.bDispTime) {
    time = Printed(m_Info.nTimeType == 0 ? "%02d:%02d:%02d" : "%02d时%02d分%02d秒", now.hour, now.minute, now.second);
    ++n;
  }
  int length = 0;
  if (m_Info.bHorizontal) {
    // Sizes are counted in bytes, so a Chinese character counts more than once. The 2 allows for
    // the separating spaces, and one line then takes the full height.
    length = static_cast<int>(date.size() + week.size() + time.size()) + 2;
    n = 1;
  } else {
    length = static_cast<int>(std::max({date.size(), week.size(), time.size()}));
  }
  // Reached in the vertical layout when no part is switched on; it also prevents a division by
  // zero below.
  if (length == 0 || n == 0) {
    DrawHandle(dc, driver);
    return;
  }

  CFRect client = GetObjectRect();
  driver->MapToClient(&client);
  // Width and height each set a limit and the smaller wins: 200 pixels for 10 bytes allow 30, 60
  // pixels for three lines allow 20, so h is 20.
  int h = vectalo::TruncPixel(client.Width() * 1.5 / length);
  const int s = vectalo::TruncPixel(client.Height() / n);
  if (s < h) h = s;
  m_nLength = length;
  m_nFontHeight = h;

  if (m_Info.bHorizontal) {
    std::string line = date;
    if (dateShown) line += " ";
    if (m_Info.bDispWeek) line += week + " ";
    line += time;
    m_Lines.push_back(line);
  } else {
    for (const std::string* part : {&date, &week, &time}) {
      if (!part->empty()) m_Lines.push_back(*part);
    }
  }

  {
    // The block ends before DrawHandle, so the font, text colour and background mode are restored
    // by then.
    const vectalo::ChartColours colours =
        vectalo::PickChartColours(*this, dc, m_LineStyle.m_color, m_BrushStyle.m_color);
    // A negative LOGFONT height asks for the character height instead of the cell height.
    vectalo::ChartFont font(dc, -h);
    vectalo::ChartTextState state(dc, colours.line);
    const int top = vectalo::TruncPixel(client.top);
    const int right = vectalo::TruncPixel(client.right);
    auto write = [&](int offset) {
      if (m_Info.bHorizontal) {
        vectalo::DrawTextIn(dc, m_Lines[0], vectalo::TruncPixel(client.left + offset),
                            vectalo::TruncPixel(client.top + offset), right + offset,
                            vectalo::TruncPixel(client.bottom + offset), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
      }
      for (size_t k = 0; k < m_Lines.size(); ++k) {
        // Each line is centred in its own band of s pixels, counted from the top.
        const int band = top + offset + static_cast<int>(k) * s;
        vectalo::DrawTextIn(dc, m_Lines[k], vectalo::TruncPixel(client.left + offset), band, right + offset, band + s,
                            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      }
    };
    // The shadow goes first, one pixel right and down in the brush colour, so that the text drawn
    // next lies over it.
    if (m_Info.b3DText) {
      dc->SetTextColor(colours.brush);
      write(1);
      dc->SetTextColor(colours.line);
    }
    write(0);
  }
  DrawHandle(dc, driver);
}
