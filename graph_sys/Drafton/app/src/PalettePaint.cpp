// The palette paints itself into a memory bitmap and copies it in one block: folder buttons,
// scroll arrows and, for the open folder, a picture per item made by a sample display object
// (fixed tools) or a copy of the symbol's first picture (toolbox symbols), with its caption.
#include <cmath>
#include <memory>

#include "Drafton/Palette.h"
#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"
#include "graph/BarObj.h"
#include "graph/ButtonObj.h"
#include "graph/ClockObj.h"
#include "graph/CounterObj.h"
#include "graph/CurverObj.h"
#include "graph/DevPowerLine.h"
#include "graph/Ellipse.h"
#include "graph/EllipseArc.h"
#include "graph/FeatureManage.h"
#include "graph/GridObj.h"
#include "graph/ImageObj.h"
#include "graph/MeterObj.h"
#include "graph/ObjContainer.h"
#include "graph/Pie.h"
#include "graph/PieGrp.h"
#include "graph/PlugObj.h"
#include "graph/PolyLine.h"
#include "graph/Polygon.h"
#include "graph/RectObj.h"
#include "graph/RoundRect.h"
#include "graph/StatusObj.h"
#include "graph/SymbolLib.h"
#include "graph/TextObj.h"
#include "graph/TransDriver.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"
#include "graph/ObjectTypes.h"

namespace {

// Draws the palette and its hover, press and drag marks. OnPaint composes buttons, arrows and
// items in memory and copies the result to the window, then redraws the hover marks on top,
// because those are drawn straight to the window and the copy wipes them out. Item pictures come
// from temporary display objects, drawn through a driver that converts between client pixels and
// map units. The mouse code calls the highlight functions directly, and they keep the hot item and
// folder members in step with the screen.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;

void WhiteTextToRed(CTextObj* text) {
  if (text->GetTextColor() == kWhite) text->SetTextColor(kRed);
}

// Client points of the picture rectangle, as map points for a line sample.
void SetLine(CBaseLine* line, CTransDriver* driver, std::initializer_list<CPoint> points) {
  std::vector<CFPoint> mapped;
  for (const CPoint& p : points) {
    CFPoint f(p.x, p.y);
    // Line data is kept in map units like the drawing rectangle, so the pixel positions are
    // converted first.
    driver->ClientToMap(&f);
    mapped.push_back(f);
  }
  std::vector<FPOINT> raw(mapped.begin(), mapped.end());
  line->SetLineData(raw.data(), static_cast<int>(raw.size()));
}

// The sample object that shows a fixed tool, built on the drawing rectangle d (map units) with
// line points taken from the picture rectangle p (client pixels).
CBaseObj* NewSample(int code, const CFRect& d, const CRect& p, CTransDriver* driver) {
  // The middle of the picture, in client pixels, from which the line samples take their bends.
  const int mx = (p.left + p.right) / 2;
  const int my = (p.top + p.bottom) / 2;
  const FRECT fr = d;
  switch (code) {
    case 1: {
      auto* line = new CPolyLine(d);
      SetLine(line, driver, {CPoint(p.left, p.top), CPoint(p.right, p.bottom)});
      return line;
    }
    case SHAPE_POLYLINE: {
      auto* line = new CPolyLine(d);
      SetLine(line, driver, {CPoint(p.left, my), CPoint(mx, p.top), CPoint(p.right, p.bottom), CPoint(p.left, p.bottom)});
      return line;
    }
    case SHAPE_POLYGON: {
      auto* polygon = new CPolygon(d);
      SetLine(polygon, driver,
              {CPoint(p.left, my), CPoint(mx, p.top), CPoint(p.right, p.bottom), CPoint(p.left, p.bottom)});
      return polygon;
    }
    case SHAPE_RECT:
      return new CRectObj(fr);
    case SHAPE_ROUNDRECT:
      return new CRoundRect(d);
    case SHAPE_ELLIPSE:
      return new CEllipse(d);
    case SHAPE_ELLIPSEARC:
      return new CEllipseArc(d);
    case SHAPE_PIE:
      return new CPie(d);
    case SHAPE_TEXT: {
      auto* text = new CTextObj(d);
      text->SetText("A字");
      WhiteTextToRed(text);
      return text;
    }
    case SHAPE_IMAGE: {
      auto* image = new CImageObj(d);
      // The size lock is switched off before the image file is set.
      image->SetLockWH(0);
      image->SetImageFile("bmpdemo.bmp");
      return image;
    }
    case SHAPE_CLOCK:
      return new CClockObj(d);
    case SHAPE_GRID:
      return new CGridObj(fr);
    case SHAPE_PLUGIN: {
      auto* plug = new CPlugObj(fr);
      plug->SetDrawType(1);
      return plug;
    }
    case SHAPE_POWERLINE: {
      auto* line = new CDevPowerLine(d, LAYMODE_MARKER);
      SetLine(line, driver, {CPoint(p.left, my), CPoint(p.right, my), CPoint(p.right, p.bottom)});
      return line;
    }
    case SHAPE_BUTTON:
      return new CButtonObj(fr);
    case SHAPE_COUNTER: {
      auto* counter = new CCounterObj(fr);
      counter->SetDrawType(0);
      return counter;
    }
    case SHAPE_METER:
      return new CMeterObj(fr);
    case SHAPE_YAOCE: {
      auto* value = new CYaoCeObj(d);
      WhiteTextToRed(value);
      value->SetText("2.4");
      value->SetPointNum(1);
      return value;
    }
    case SHAPE_REALSTRING: {
      auto* value = new CRealStringObj(d);
      WhiteTextToRed(value);
      value->SetText("7.3");
      return value;
    }
    case SHAPE_CURVE:
      return new CCurverObj(d);
    case SHAPE_BAR:
      return new CBarObj(d);
    case SHAPE_PIEGRP: {
      auto* pie = new CPieGrp(d);
      // COLORREF keeps red in the low byte, so the slices are red, green and blue.
      const COLORREF colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
      const char* names[3] = {"1", "2", "3"};
      for (int i = 0; i < 3; ++i) {
        STRUCT_ONEPIE_INFO slice{};
        std::snprintf(slice.szPointCode, sizeof slice.szPointCode, "%s", names[i]);
        slice.crColor = colours[i];
        slice.dValue = 1.0;  // equal slices, so all three show
        pie->AddOnePieInfo(&slice);
      }
      return pie;
    }
    case SHAPE_YAOKONG:
      return new CYaokongObj(d);
    case SHAPE_ATS: {
      auto* ats = new CAtsObj(d);
      ats->SetDrawType(0);
      return ats;
    }
    case SHAPE_ATSNODE:
      return new CAtsNode(d);
    case SHAPE_ATSEDGE: {
      auto* edge = new CAtsEdge(d);
      SetLine(edge, driver, {CPoint(p.left, p.top), CPoint(p.right, p.bottom)});
      edge->SetDrawType(0);
      return edge;
    }
    case SHAPE_BUSLINE: {
      auto* bus = new CDevBusLine(d);
      SetLine(bus, driver, {CPoint(p.left, my), CPoint(p.right, my)});
      return bus;
    }
    default:
      // The caller owns the returned sample. For a code without one it gets null and draws the
      // caption alone.
      return nullptr;
  }
}

const PaletteTool* ToolOf(DWORD kind, int item) {
  switch (kind) {
    case PALETTE_GENERAL:
      // The limits repeat the table sizes and must change together with FixedTable.
      return item >= 0 && item < 17 ? &g_GeneralTools[item] : nullptr;
    case PALETTE_COMPOUND:
      return item >= 0 && item < 10 ? &g_CompoundTools[item] : nullptr;
    case PALETTE_LINES:
      return item >= 0 && item < 2 ? &g_LineTools[item] : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

void CGfxOutBarCtrl::OnPaint() {
  CPaintDC paint(this);
  // The driver needs the window handle, so it is made at the first paint. It is kept for later
  // paints and deleted in the destructor.
  if (m_pDriver == nullptr) {
    m_pDriver = new CTransDriver();
    m_pDriver->AttachWnd(m_hWnd);
    m_pDriver->SetScale(1.0);
  }
  CRect client;
  GetClientRect(&client);
  // An empty client area needs no bitmap. The paint DC constructed above has already validated the
  // window, so no further WM_PAINT follows for it.
  if (client.IsRectEmpty()) return;
  CDC memory;
  memory.CreateCompatibleDC(&paint);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
  CBitmap* oldBitmap = memory.SelectObject(&bitmap);

  CRect inside = GetInsideRect();
  RECT page = inside;
  m_pDriver->SetPage(&page);
  m_pDriver->SetPara(CFPoint(inside.Width(), inside.Height()), 1.0);
  memory.FillSolidRect(&client, m_crBack);
  for (int i = 0; i < GetFolderCount(); ++i) DrawFolder(&memory, i, false);

  // The rectangles are stored for HitTest, which reads them together with the shown flags set
  // below.
  GetArrowRects(m_rcUp, m_rcDown);
  CRgn clip;
  clip.CreateRectRgnIndirect(&client);
  memory.SelectClipRgn(&clip);
  if (m_nFirstRow > 0) {
    memory.DrawFrameControl(&m_rcUp, DFC_SCROLL, DFCS_SCROLLUP | (m_bUpPressed ? DFCS_PUSHED : 0));
    m_bUpShown = 1;
    // The arrow is drawn before the items and then cut out of the clip region, so that no item
    // picture covers it.
    memory.ExcludeClipRect(&m_rcUp);
  } else {
    m_bUpShown = 0;
  }
  if (DownArrowWanted()) {
    memory.DrawFrameControl(&m_rcDown, DFC_SCROLL, DFCS_SCROLLDOWN | (m_bDownPressed ? DFCS_PUSHED : 0));
    m_bDownShown = 1;
    memory.ExcludeClipRect(&m_rcDown);
  } else {
    m_bDownShown = 0;
  }
  PaintItems(&memory, inside);
  memory.SelectClipRgn(nullptr);
  paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  // The bitmap must be deselected before its destructor deletes it.
  memory.SelectObject(oldBitmap);

  if (m_nHotFolder >= 0) {
    const int folder = m_nHotFolder;
    // The index is cleared first because HighlightFolder returns early without focus; the hover is
    // then forgotten instead of staying recorded without a visible mark. The item below is treated
    // the same way.
    m_nHotFolder = -1;
    HighlightFolder(folder, true);
  }
  if (m_nHotItem >= 0) {
    const int item = m_nHotItem;
    m_nHotItem = -1;
    HighlightItem(item, m_bHotPressed != 0);
  }
}

void CGfxOutBarCtrl::DrawFolder(CDC* dc, int folder, bool pressed) {
  CRect r = GetFolderRect(folder);
  IMAGEINFO info{};
  // Fallback size for when the image list is missing or cannot be queried.
  int imageWidth = 16, imageHeight = 16;
  if (m_imgFolder.GetSafeHandle() != nullptr && m_imgFolder.GetImageInfo(0, &info)) {
    imageWidth = info.rcImage.right - info.rcImage.left;
    imageHeight = info.rcImage.bottom - info.rcImage.top;
  }
  CPen separator(PS_SOLID, 1, m_crSeparator);
  CPen* oldPen = dc->SelectObject(&separator);
  dc->MoveTo(pressed ? r.left + 1 : r.left, r.top);
  dc->LineTo(r.right, r.top);
  dc->SelectObject(oldPen);
  // The separator line takes the top pixel row, and the button proper starts below it.
  r.top += 1;
  // Pressed swaps light and shadow for a sunken look and adds a second inner frame, so the face is
  // one pixel smaller on every side.
  if (pressed) {
    dc->Draw3dRect(&r, m_crDkShadow, m_crHilight);
    r.DeflateRect(1, 1);
    dc->Draw3dRect(&r, m_crSeparator, m_crFace);
  } else {
    dc->Draw3dRect(&r, m_crHilight, m_crSeparator);
  }
  r.DeflateRect(1, 1);
  dc->FillSolidRect(&r, m_crFace);
  if (m_imgFolder.GetSafeHandle() != nullptr) {
    m_imgFolder.Draw(dc, 0, CPoint(r.left + imageWidth / 2, r.top + (r.Height() - imageHeight) / 2), ILD_NORMAL);
  }
  CFont* oldFont = dc->SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  CRect text = r;
  // With a 16 pixel image the caption starts 25 pixels from the button's left edge, or 23 while
  // pressed.
  text.left += imageWidth + (pressed ? 5 : 8);
  dc->DrawText(static_cast<CPaletteFolder*>(m_folders.GetAt(folder))->pszCaption, &text,
               DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
}

void CGfxOutBarCtrl::PaintItems(CDC* dc, const CRect& inside) {
  const int saved = dc->SaveDC();
  // Intersecting keeps the arrow cut-outs made in OnPaint and stops a partly visible row from
  // covering the folder buttons. RestoreDC brings the earlier clip back.
  dc->IntersectClipRect(&inside);
  const int count = GetItemCount(m_nCurFolder);
  for (int item = m_nFirstRow * m_nColumns; item < count; ++item) {
    // Item tops never decrease with the item number, so the first one below the pane ends the
    // loop.
    if (GetItemRect(item).top > inside.bottom) break;
    DrawItem(dc, item);
  }
  dc->RestoreDC(saved);
}

void CGfxOutBarCtrl::DrawItem(CDC* dc, int item) {
  CFont* oldFont = dc->SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  const COLORREF oldColour = dc->SetTextColor(m_crText);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const CRect cell = GetItemRect(item);
  // The folder is compared as well, because the same item number exists in other folders. The
  // frame is left out while another tool is in use.
  const bool chosen = m_nChosenFolder == m_nCurFolder && m_nChosenItem == item && !m_bChosenLeft;
  const DWORD kind = GetFolderKind(m_nCurFolder);
  if (kind == PALETTE_GENERAL || kind == PALETTE_COMPOUND || kind == PALETTE_LINES) {
    if (const PaletteTool* tool = ToolOf(kind, item)) DrawToolItem(dc, *tool, cell, chosen);
  } else {
    DrawSymbolItem(dc, item, cell, chosen);
  }
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldColour);
  dc->SelectObject(oldFont);
}

void CGfxOutBarCtrl::DrawCaption(CDC* dc, const char* text, CRect band, const CRect& picture, bool chosen) {
  dc->DrawText(text, &band, DT_CENTER | DT_WORDBREAK);
  // The frame goes round the picture only, not the caption.
  if (chosen) {
    CRect frame = picture;
    dc->Draw3dRect(&frame, m_crSelect, m_crSelect);
  }
}

void CGfxOutBarCtrl::DrawToolItem(CDC* dc, const PaletteTool& tool, const CRect& cell, bool chosen) {
  // A 60 pixel cell gives a 44 by 44 picture, and the 3 pixel margin leaves 38 by 38 for the
  // sample. The caption band is 21 pixels high and reaches 5 pixels below the cell.
  const CRect p(cell.left + 8, cell.top, cell.right - 8, cell.bottom - 16);
  CRect inner = p;
  inner.DeflateRect(3, 3);
  CFRect d;
  m_pDriver->ClientToMap(&inner, &d);
  // The sample lives for this one drawing and is deleted on return.
  std::unique_ptr<CBaseObj> sample(NewSample(tool.nCode, d, p, m_pDriver));
  if (sample) {
    sample->SetParent(nullptr);
    sample->SetObjectStatus(OBJECT_STATUS_NORMAL);
    sample->Draw(dc, m_pDriver);
  }
  DrawCaption(dc, tool.szName, CRect(cell.left, cell.bottom - 16, cell.right, cell.bottom + 5), p, chosen);
}

void CGfxOutBarCtrl::DrawSymbolItem(CDC* dc, int item, const CRect& cell, bool chosen) {
  // The folder index is checked before the short cast and the toolbox lookup, as folders 0 and 1
  // have no toolbox.
  if (m_nCurFolder < 2 || m_nCurFolder - 2 >= g_FeatureMan.m_nToolBoxNum) return;
  S_ToolBox* box = g_FeatureMan.GetToolBoxInfo(static_cast<short>(m_nCurFolder - 2));
  short classId = 0;
  CSymbol* symbol = FindToolboxSymbol(box, item, &classId);
  if (symbol == nullptr) return;
  short symClass = 0, symId = 0;
  symbol->GetSymbolID(symClass, symId);
  CBaseObj* own = g_SymLib.GetSymbolObject(symClass, symId, 0);
  // The item stays blank, without even a caption, unless the library finds a first picture in both
  // of its sets.
  if (own == nullptr || g_SymLib.GetCopyOfSymbolObject(symClass, symId, 0) == nullptr) return;
  // Pictures are groups; another kind cannot be fitted by rectangle and is left out.
  if (dynamic_cast<CObjContainer*>(own) == nullptr) return;
  // Scaling changes the object, so it is done on a clone and the library's picture keeps its size.
  std::unique_ptr<CBaseObj> copy(own->Clone());
  auto* group = dynamic_cast<CObjContainer*>(copy.get());
  if (group == nullptr) return;

  const CRect p(cell.left + 5, cell.top, cell.right - 5, cell.bottom - 10);
  CRect inner = p;
  inner.DeflateRect(3, 3);
  CFRect d;
  m_pDriver->ClientToMap(&inner, &d);
  CFRect s = own->GetObjectRect();
  s.NormalizeRect();
  const double dw = d.right - d.left, dh = d.bottom - d.top;
  const double sw = s.right - s.left, sh = s.bottom - s.top;
  // The sizes are divisors below, so a flat or empty picture is left out.
  if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return;
  const double a = std::fabs(sh / dh), b = std::fabs(sw / dw);
  // Compares the two reduction factors and fits the picture by the larger one, which keeps its
  // proportions. A 100 by 50 picture in a 44 by 44 area gives 1.14 against 2.27, so the width is
  // filled and top and bottom each move in by (44 - 22) / 2 = 11.
  if (a < b) {
    const double shrink = (dh - sh * dw / sw) / 2;
    d.top += shrink;
    d.bottom -= shrink;
  } else {
    const double shrink = (dw - sw * dh / sh) / 2;
    d.left += shrink;
    d.right -= shrink;
  }
  group->ChangeSize(group->GetObjectRect(), d);
  group->SetParent(nullptr);
  group->SetObjectStatus(OBJECT_STATUS_NORMAL);
  group->SetLineStyle(own->GetLineStyle());
  group->Draw(dc, m_pDriver);
  // The band starts 10 pixels above the cell's bottom and ends 15 below it, which leaves room for
  // a wrapped name.
  DrawCaption(dc, symbol->GetSymbolName(), CRect(cell.left, cell.bottom - 10, cell.right, cell.bottom + 15), p, chosen);
}

bool CGfxOutBarCtrl::FocusInside() const {
  HWND focus = ::GetFocus();
  return focus != nullptr && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
}

void CGfxOutBarCtrl::HighlightFolder(int folder, bool hot) {
  if (folder < 0 || folder >= GetFolderCount()) return;
  // Only a new mark needs the focus. Clearing is allowed without it, so a mark can still be
  // removed after the focus has moved away.
  if (hot && !FocusInside()) return;
  CClientDC dc(this);
  const CRect r = GetFolderRect(folder);
  // Only the bottom and right edges are redrawn, in two lines each. The cold colours are those
  // DrawFolder leaves there, so clearing restores the normal button without a repaint.
  CPen outer(PS_SOLID, 1, hot ? m_crDkShadow : m_crSeparator);
  CPen inner(PS_SOLID, 1, hot ? m_crSeparator : m_crFace);
  CPen* old = dc.SelectObject(&outer);
  dc.MoveTo(r.left, r.bottom - 1);
  dc.LineTo(r.right - 1, r.bottom - 1);
  dc.LineTo(r.right - 1, r.top);
  dc.SelectObject(&inner);
  dc.MoveTo(r.left + 1, r.bottom - 2);
  dc.LineTo(r.right - 2, r.bottom - 2);
  dc.LineTo(r.right - 2, r.top + 1);
  dc.SelectObject(old);
  m_nHotFolder = hot ? folder : -1;
}

void CGfxOutBarCtrl::HighlightItem(int item, bool pressed) {
  if (item < 0 || !FocusInside()) return;
  CClientDC dc(this);
  CRect inside = GetInsideRect();
  // The frame lies one pixel outside the cell, and clipping keeps it off the folder buttons.
  dc.IntersectClipRect(&inside);
  CRect frame = GetItemRect(item);
  frame.InflateRect(1, 1);
  if (pressed) {
    dc.Draw3dRect(&frame, m_crDkShadow, m_crFace);
  } else {
    dc.Draw3dRect(&frame, m_crFace, m_crDkShadow);
  }
  // An earlier item's frame is not erased here, so callers moving from one item to another call
  // RemoveHover first.
  m_nHotItem = item;
  m_bHotPressed = pressed ? 1 : 0;
}

void CGfxOutBarCtrl::RemoveHover() {
  if (m_nHotFolder >= 0) HighlightFolder(m_nHotFolder, false);
  if (m_nHotItem >= 0) {
    CClientDC dc(this);
    CRect inside = GetInsideRect();
    dc.IntersectClipRect(&inside);
    CRect frame = GetItemRect(m_nHotItem);
    frame.InflateRect(1, 1);
    // Painting the frame in the background colour erases it without redrawing the item. The focus
    // is not checked, for the same reason as with folders.
    dc.Draw3dRect(&frame, m_crBack, m_crBack);
    m_nHotItem = -1;
    m_bHotPressed = 0;
  }
}

void CGfxOutBarCtrl::DrawDragMark(int target) {
  if (target == m_nDragMark) return;
  const CRect inside = GetInsideRect();
  // Gives the height of the mark: 2 pixels above item 0, 13 above any other item, or 6 below the
  // last one when the target equals the count. That last case needs at least one item, which
  // ItemPressLoop checks.
  auto markY = [&](int t) {
    const int count = GetItemCount(m_nCurFolder);
    if (t >= count) return GetItemRect(count - 1).bottom + 6;
    return t == 0 ? GetItemRect(0).top - 2 : GetItemRect(t).top - 13;
  };
  if (m_nDragMark >= 0) {
    // The band of the old mark is repainted at once.
    const int y = markY(m_nDragMark);
    // The band covers the line and the four arrowhead rows on either side of it, from y - 4 to y +
    // 4.
    CRect band(inside.left, y - 5, inside.right, y + 6);
    InvalidateRect(&band, FALSE);
    UpdateWindow();
  }
  m_nDragMark = target;
  // A target of -1 only removes the old mark.
  if (target < 0) return;
  CClientDC dc(this);
  CPen* old = dc.SelectObject(m_pBlackPen);
  const int y = markY(target);
  const int left = inside.left + 2, right = inside.right - 2;
  dc.MoveTo(left, y);
  dc.LineTo(right, y);
  // Before the first item only the lower halves of the arrowheads are drawn, and after the last
  // only the upper halves, so they point into the list.
  const bool below = target == 0;
  const bool above = target >= GetItemCount(m_nCurFolder);
  for (int row = 0; row < 4; ++row) {
    // The rows are 7, 5, 3 and 1 pixels long, narrowing away from the line into a small triangle
    // at each end.
    const int length = 7 - 2 * row;
    if (!above) {
      dc.MoveTo(left, y + 1 + row);
      dc.LineTo(left + length - row * 0, y + 1 + row);
      dc.MoveTo(right - length, y + 1 + row);
      dc.LineTo(right, y + 1 + row);
    }
    if (!below) {
      dc.MoveTo(left, y - 1 - row);
      dc.LineTo(left + length, y - 1 - row);
      dc.MoveTo(right - length, y - 1 - row);
      dc.LineTo(right, y - 1 - row);
    }
  }
  dc.SelectObject(old);
}
