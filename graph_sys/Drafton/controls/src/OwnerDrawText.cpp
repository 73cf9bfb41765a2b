/*
 * Draws one line of list text in a font created for that call, on a transparent background, then
 * restores the device context's colour, mode and font; if the font cannot be created, nothing is
 * drawn.
 */
#include "Drafton/controls/OwnerDrawText.h"

#include <cstring>

#include "compat/gbk.h"

void DrawListText(CDC* dc, int x, int y, int height, COLORREF colour, const CString& text) {
  LOGFONTA lf;
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = height;
  lf.lfCharSet = GB2312_CHARSET;
  gbk::CopyToField(lf.lfFaceName, sizeof lf.lfFaceName, "宋体");
  CFont font;
  if (!font.CreateFontIndirect(&lf)) return;
  CFont* old = dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(colour);
  dc->TextOut(x, y, text);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  dc->SelectObject(old);
}
