// The view controller: binding, off-screen images, composing and painting.
#include "graph/GraphGUI.h"

#include <algorithm>
#include <cmath>

#include "compat/diag.h"
#include "compat/wnd/paint_api.h"
#include "compat/wnd/screen.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_dc.h"
#include "graph/GraphUtil.h"
#include "graph/VGGraph.h"
#include "graph/VGRegion.h"

namespace {

// The images are sections of 32 bits per pixel: their bits are the drawing surface itself, and
// fresh memory that takes room only where the view draws.
constexpr unsigned kImageBits = 32;

// Puts a colour into the document head's background colour and restores the head's own on exit.
class HeadColourSwap {
 public:
  // The head's colour is read in the initialiser list, before the body overwrites it. The document
  // must outlive this object, as the destructor writes to it.
  HeadColourSwap(CVGGraph* graph, COLORREF colour) : m_graph(graph), m_saved(graph->GetBKGColor()) {
    graph->SetBKGColor(colour);
  }
  ~HeadColourSwap() { m_graph->SetBKGColor(m_saved); }
  // A copy would restore the colour a second time, possibly over a newer one.
  HeadColourSwap(const HeadColourSwap&) = delete;
  HeadColourSwap& operator=(const HeadColourSwap&) = delete;

 private:
  CVGGraph* m_graph;
  unsigned long m_saved;
};

}  // namespace

CGraphGUI::CGraphGUI() = default;

// Close comes first because it selects the original bitmaps back into the image DCs, which must
// still exist then.
CGraphGUI::~CGraphGUI() {
  Close();
  m_dcMain.DeleteDC();
  m_dcBack.DeleteDC();
  m_dcPopup.DeleteDC();
}

int CGraphGUI::AttachWnd(HWND hWnd) {
  ASSERT(hWnd != nullptr);
  m_hAttached = hWnd;
  return CTransDriver::AttachWnd(hWnd);
}

// A view shows one document at a time: it leaves the former one before joining the new one, and
// takes over the new one's background colour as it is now.
void CGraphGUI::AttachMap(CVGGraph* document) {
  ASSERT(document != nullptr);
  if (!document) return;
  if (m_pGraph && m_pGraph != document) m_pGraph->RemoveGUI(this);
  m_pGraph = document;
  document->AddGUI(this);
  m_crBack = static_cast<COLORREF>(document->GetBKGColor());
}

// A call for a document other than the current one is ignored, so a former document cannot clear
// the present binding. This does not take the view off the document's list; Close does that
// itself.
void CGraphGUI::DetachMap(CVGGraph* document) {
  if (document != m_pGraph) return;
  // The document's objects may be about to go: a highlight on them ends first.
  EndHighLightOnView();
  m_pGraph = nullptr;
}

// Without a live window the rectangle is empty.
CRect CGraphGUI::ClientRect() {
  CRect rect(0, 0, 0, 0);
  if (m_hWnd && IsWindow(m_hWnd)) ::GetClientRect(m_hWnd, &rect);
  return rect;
}

// The old DC is released before a new one is made. When there is no window the pointer stays null,
// and Compose then draws into the main image even in the direct model.
void CGraphGUI::ResetClientDC() {
  delete m_pClientDC;
  m_pClientDC = nullptr;
  CWnd* window = CWnd::FromHandle(GetHWnd());
  if (window) m_pClientDC = new CClientDC(window);
}

// Makes one off-screen DC with its bitmap. An image that already has a DC is left alone, so a
// repeated InitMemDC after a partial failure tries only the missing ones.
bool CGraphGUI::CreateImage(CDC& image, HBITMAP& bitmap, HBITMAP& displaced, CDC* like, HDC screen,
                            const char* name) {
  if (image.GetSafeHdc()) return true;
  HBITMAP made = VGCreateBitmap(screen, m_nImageWidth, m_nImageHeight, 1, kImageBits);
  if (!made || !image.CreateCompatibleDC(like)) {
    if (made) DeleteObject(made);
    TRACE("CGraphGUI::InitMemDC:Failed to create compatible %s\n", name);
    return false;
  }
  bitmap = made;
  // The DC's original bitmap is kept, since it must be selected back before the new one can be
  // deleted.
  displaced = static_cast<HBITMAP>(image.SelectObject(static_cast<HGDIOBJ>(made)));
  image.SetBkColor(m_crBack);
  return true;
}

void CGraphGUI::InitMemDC(CDC* dc) {
  if (m_bMemReady) {
    // With the images already there, a repeated call only has the background picture drawn again
    // at the next paint that shows it.
    m_bBackStale = 1;
    return;
  }
  ResetClientDC();
  CDC* like = (dc && dc->GetSafeHdc()) ? dc : m_pClientDC;
  // The images cover the screen and, when it is larger, the window.
  const CRect client = ClientRect();
  m_nImageWidth = std::max<int>(GetSystemMetrics(SM_CXSCREEN), client.Width());
  m_nImageHeight = std::max<int>(GetSystemMetrics(SM_CYSCREEN), client.Height());
  HDC screen = ::GetDC(nullptr);
  bool ready = CreateImage(m_dcMain, m_hMainBmp, m_hMainOld, like, screen, "m_dcMain");
  // The call stands before "&& ready" on purpose: the other way round, one failed image would keep
  // the following ones from being tried.
  ready = CreateImage(m_dcBack, m_hBackBmp, m_hBackOld, like, screen, "m_dcBack") && ready;
  const bool popupNew = !m_dcPopup.GetSafeHdc();
  ready = CreateImage(m_dcPopup, m_hPopupBmp, m_hPopupOld, like, screen, "m_dcPopup") && ready;
  if (popupNew && m_dcPopup.GetSafeHdc()) m_dcPopup.FillSolidRect(0, 0, m_nImageWidth, m_nImageHeight, m_crBack);
  ::ReleaseDC(nullptr, screen);
  // Ready only with all three images; until then composing and painting return without doing
  // anything.
  m_bMemReady = ready ? 1 : 0;
}

// A bitmap cannot be deleted while it is selected into a DC, so the displaced one goes back first.
// Clearing both handles lets a second call find nothing to do.
void CGraphGUI::FreeImage(CDC& image, HBITMAP& bitmap, HBITMAP& displaced) {
  if (image.GetSafeHdc() && displaced) image.SelectObject(static_cast<HGDIOBJ>(displaced));
  if (bitmap) DeleteObject(bitmap);
  bitmap = displaced = nullptr;
}

// The images grow but never shrink: from 1920 x 1080, a window of 2560 x 1000 gives 2560 x 1080.
void CGraphGUI::GrowImages(int cx, int cy) {
  const int width = std::max(cx, m_nImageWidth);
  const int height = std::max(cy, m_nImageHeight);
  if (width == m_nImageWidth && height == m_nImageHeight) return;
  HDC screen = ::GetDC(nullptr);
  struct Image {
    CDC* dc;
    HBITMAP* bitmap;
  } images[] = {{&m_dcMain, &m_hMainBmp}, {&m_dcBack, &m_hBackBmp}, {&m_dcPopup, &m_hPopupBmp}};
  for (const Image& image : images) {
    HBITMAP grown = VGCreateBitmap(screen, width, height, 1, kImageBits);
    if (!grown) continue;
    CDC copy;
    if (!copy.CreateCompatibleDC(image.dc)) {
      DeleteObject(grown);
      continue;
    }
    HGDIOBJ before = copy.SelectObject(static_cast<HGDIOBJ>(grown));
    // The old picture keeps its place; only the strips it does not cover take the background.
    copy.BitBlt(0, 0, m_nImageWidth, m_nImageHeight, image.dc, 0, 0, SRCCOPY);
    // The right strip takes the full new height and the lower one only the old width, so together
    // they cover the new area without overlapping.
    if (width > m_nImageWidth) copy.FillSolidRect(m_nImageWidth, 0, width - m_nImageWidth, height, m_crBack);
    if (height > m_nImageHeight) copy.FillSolidRect(0, m_nImageHeight, m_nImageWidth, height - m_nImageHeight, m_crBack);
    // A bitmap can be selected into only one DC at a time, so the temporary DC gives it up before
    // the image's own DC takes it. That in turn frees the old bitmap for deletion.
    copy.SelectObject(before);
    image.dc->SelectObject(static_cast<HGDIOBJ>(grown));
    DeleteObject(*image.bitmap);
    *image.bitmap = grown;
  }
  ::ReleaseDC(nullptr, screen);
  m_nImageWidth = width;
  m_nImageHeight = height;
  m_bBackStale = 1;
}

int CGraphGUI::Close() {
  m_nCurView = -1;
  m_nViewCount = 0;
  FreeImage(m_dcMain, m_hMainBmp, m_hMainOld);
  FreeImage(m_dcBack, m_hBackBmp, m_hBackOld);
  FreeImage(m_dcPopup, m_hPopupBmp, m_hPopupOld);
  m_bMemReady = 0;
  // The highlight ends while the document is still bound, as it may rest on the document's
  // objects.
  EndHighLightOnView();
  if (m_pGraph) {
    // A local copy is used because m_pGraph may be cleared on the way. DetachMap then sees a
    // different pointer and returns at once.
    CVGGraph* graph = m_pGraph;
    graph->RemoveGUI(this);
    DetachMap(graph);
  }
  delete m_pClientDC;
  m_pClientDC = nullptr;
  return 1;
}

CDC* CGraphGUI::GetClientDC() { return m_pClientDC; }

int CGraphGUI::IsValidMap(CVGGraph* document) { return (document && document->hasOpened()) ? 1 : 0; }

// The gate for composing and sketching: the images must exist and the bound document must be open.
int CGraphGUI::canDoSomeThing() { return (m_bMemReady && IsValidMap(m_pGraph)) ? 1 : 0; }

void CGraphGUI::SetBKColor(COLORREF colour) {
  m_crBack = colour;
  if (!m_bMemReady) return;
  m_dcMain.SetBkColor(colour);
  m_dcBack.SetBkColor(colour);
  m_dcPopup.SetBkColor(colour);
}

// Bit 0 selects the direct model, in which Compose draws on the window and paints come from the
// main image. Otherwise paints of a given rectangle come from the popup image. On a switch the
// image that was in use is copied to the other, so the next paint still shows the current picture.
void CGraphGUI::SetDrawModel(unsigned short model) {
  if (model == m_wDrawModel) return;
  m_wDrawModel = model;
  if (!m_bMemReady) return;
  const CRect client = ClientRect();
  if (model & 1)
    m_dcMain.BitBlt(0, 0, client.Width(), client.Height(), &m_dcPopup, 0, 0, SRCCOPY);
  else
    m_dcPopup.BitBlt(0, 0, client.Width(), client.Height(), &m_dcMain, 0, 0, SRCCOPY);
}

void CGraphGUI::Draw(CRgn& region) { Compose(region, false); }

// Brings the images up to date for a region. In the buffered model the document is drawn into the
// main image and the popup image takes a copy with the labels on top. In the direct model drawing
// goes to the window first and is copied back into the main image at the end. With regionOnly, the
// popup image outside the region must already be current.
void CGraphGUI::Compose(CRgn& region, bool regionOnly) {
  if (!canDoSomeThing()) return;
  const CRect client = ClientRect();
  const bool direct = (m_wDrawModel & 1) && m_pClientDC;
  CDC* target = direct ? static_cast<CDC*>(m_pClientDC) : &m_dcMain;
  CRect box;
  region.GetRgnBox(&box);
  // The box may be larger than the region. Its pixels outside the region get the stored picture,
  // while those inside are filled and redrawn next.
  if (direct) target->BitBlt(box.left, box.top, box.Width(), box.Height(), &m_dcMain, box.left, box.top, SRCCOPY);
  // The clip keeps the drawing from spilling over pixels that are not being refreshed. It is
  // lifted before the labels, which may run beyond the region.
  target->SelectClipRgn(&region);
  CBrush brush(m_crBack);
  target->FillRgn(&region, &brush);
  {
    HeadColourSwap swap(m_pGraph, m_crBack);
    m_pGraph->DrawPic(target, this, region);
    target->SelectClipRgn(nullptr);
    if (direct) m_pGraph->DrawDynaLabel(target, this, client, 0);
    if (regionOnly && !direct) {
      // Outside the region the popup image already holds the picture and its labels: it takes
      // the region from the drawn document, then every label that reaches into the region. All
      // labels are asked: nothing bounds how far a label's text runs from its object.
      m_dcPopup.SelectClipRgn(&region);
      m_dcPopup.BitBlt(box.left, box.top, box.Width(), box.Height(), &m_dcMain, box.left, box.top, SRCCOPY);
      m_pGraph->DrawDynaLabel(&m_dcPopup, this, client, 1);
      m_dcPopup.SelectClipRgn(nullptr);
    } else {
      // The popup image takes the whole picture (a copy over every pixel of the client: nothing
      // to clear first), then the labels drawn over it.
      m_dcPopup.BitBlt(0, 0, client.Width(), client.Height(), &m_dcMain, 0, 0, SRCCOPY);
      m_pGraph->DrawDynaLabel(&m_dcPopup, this, client, 1);
    }
    if (direct) m_dcMain.BitBlt(0, 0, client.Width(), client.Height(), target, 0, 0, SRCCOPY);
  }
}

// Takes window pixels, recomposes just that rectangle and asks for a paint of it; the paint then
// copies from the images.
void CGraphGUI::Draw(CRect& rect) {
  if (!m_bMemReady) return;
  CRgn region;
  region.CreateRectRgnIndirect(&rect);
  Compose(region, true);
  if (m_hWnd) InvalidateRect(m_hWnd, &rect, TRUE);
}

void CGraphGUI::DrawZoom() {
  const CRect client = ClientRect();
  CRgn region;
  region.CreateRectRgnIndirect(&client);
  Draw(region);
  m_rcLastClient = client;
}

// Composes the whole client again before asking for a paint, while ReFresh only repaints from the
// images as they stand. The window's background is erased only when erase is exactly 1.
void CGraphGUI::ReDraw(int erase) {
  if (!m_bMemReady) return;
  DrawZoom();
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, erase == 1);
}

void CGraphGUI::ReFresh() {
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Draws the document's sketch into the main image and copies it to the popup image, without
// labels. It does not invalidate the window, so the caller has to ask for a paint.
void CGraphGUI::DrawSketch() {
  if (!canDoSomeThing()) return;
  CRect page;
  GetDCRect(&page);
  m_dcMain.FillSolidRect(&page, m_crBack);
  CRgn region;
  region.CreateRectRgnIndirect(&page);
  {
    HeadColourSwap swap(m_pGraph, m_crBack);
    m_pGraph->DrawSketch(&m_dcMain, this, region);
  }
  m_dcPopup.BitBlt(page.left, page.top, page.Width(), page.Height(), &m_dcMain, page.left, page.top, SRCCOPY);
}

// The paint step: it copies from the prepared images and does not draw the document's objects. A
// document that is not open gives a black rectangle. With a background picture, that picture and
// the main image are merged first; otherwise one image is copied directly.
void CGraphGUI::BitBlt2DC(CDC* target, CRect rect) {
  if (!m_bMemReady || !m_pGraph || !target) return;
  if (!m_pGraph->hasOpened()) {
    target->FillSolidRect(&rect, RGB(0, 0, 0));
    return;
  }
  const CRect client = ClientRect();
  if (m_pGraph->IsDispBackBmp() && m_pGraph->GetBackBmp()) {
    HeadColourSwap swap(m_pGraph, m_crBack);
    // The background picture is drawn again only after a change of client size or when marked
    // stale; other paints reuse the stored image.
    if (m_rcBackSize != client) {
      m_rcBackSize = client;
      m_bBackStale = 1;
    }
    if (m_bBackStale) {
      m_pGraph->DrawBackGround(&m_dcBack, client);
      m_bBackStale = 0;
    }
    CRect part = rect;
    if (part.IsRectEmpty()) part = client;
    // Both layers are put together off screen and reach the target in one copy, so the background
    // never shows alone for a moment. m_crBack is the colour left out of the main image, which
    // lets the picture show through there.
    CDC compose;
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = VGCreateBitmap(screen, part.Width(), part.Height(), 1, kImageBits);
    ::ReleaseDC(nullptr, screen);
    if (bitmap && compose.CreateCompatibleDC(target)) {
      HGDIOBJ before = compose.SelectObject(static_cast<HGDIOBJ>(bitmap));
      compose.BitBlt(0, 0, part.Width(), part.Height(), &m_dcBack, part.left, part.top, SRCCOPY);
      TransparentBlt2(compose.GetSafeHdc(), 0, 0, part.Width(), part.Height(), m_dcMain.GetSafeHdc(), part.left,
                      part.top, part.Width(), part.Height(), m_crBack);
      target->BitBlt(part.left, part.top, part.Width(), part.Height(), &compose, 0, 0, SRCCOPY);
      compose.SelectObject(before);
    }
    if (bitmap) DeleteObject(bitmap);
    return;
  }
  if (m_wDrawModel & 1) {
    target->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &m_dcMain, rect.left, rect.top, SRCCOPY);
  } else if (rect.IsRectEmpty() || rect.IsRectNull()) {
    target->BitBlt(0, 0, client.Width(), client.Height(), &m_dcMain, 0, 0, SRCCOPY);
  } else {
    // The callback draws on the popup image just before the copy, so its output is part of this
    // paint and stays in that image until it is composed over.
    if (m_pGridCallBack) m_pGridCallBack(&m_dcPopup, this, m_pGridPara);
    target->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &m_dcPopup, rect.left, rect.top, SRCCOPY);
  }
}

// Turns the stored map rectangles into one window region and composes it once, so overlapping
// rectangles are not drawn twice.
void CGraphGUI::RefreshRegion(CVGRegion& region) {
  if (region.GetRectCount() == 0) return;
  const CRect client = ClientRect();
  CRgn area;
  // CombineRgn needs an existing region to add to, so the union starts as an empty one.
  area.CreateRectRgn(0, 0, 0, 0);
  bool any = false;
  for (int i = 0; i < region.GetRectCount(); ++i) {
    FRECT* stored = region.GetRect(i);
    if (!stored) continue;
    CFRect world(*stored);
    world.NormalizeRect();
    if (!MapToClient(&world)) continue;
    // Three pixels on each side leave room for line width and rounding. A vertical line, whose
    // rectangle has no width, thus becomes a strip 6 pixels wide instead of an empty region.
    world.left -= 3.0;
    world.top -= 3.0;
    world.right += 3.0;
    world.bottom += 3.0;
    if (world.right < client.left || world.left > client.right || world.bottom < client.top ||
        world.top > client.bottom)
      continue;
    CRgn piece;
    piece.CreateRectRgn(static_cast<int>(world.left + 0.5), static_cast<int>(world.top + 0.5),
                        static_cast<int>(world.right + 0.5), static_cast<int>(world.bottom + 0.5));
    area.CombineRgn(&area, &piece, RGN_OR);
    any = true;
  }
  CRect box;
  // When no rectangle could be mapped or all lie outside the client, nothing is composed and no
  // paint is requested.
  if (!any || area.GetRgnBox(&box) == NULLREGION) return;
  Compose(area, true);
  // The paint copies only what was composed.
  if (m_hWnd) InvalidateRgn(m_hWnd, area, FALSE);
}
