// A view controller: shows one display document in one window.
//
// The view is the document's mapping to the window (it derives from CTransDriver) and owns three
// off-screen images: the drawn document, the document's background image and the shown picture
// (document plus dynamic labels). The window's paint handler copies from them (BitBlt2DC); changes
// compose only the part that changed. The images are at least as large as the primary screen and
// grow with the window. Every operation runs on the thread that owns the window.
#pragma once

#include "EasyList.h"
#include "compat/gdi/cdc.h"
#include "compat/gdi/gdi_objects.h"
#include "compat/wintypes.h"
#include "graph/FGeometry.h"
#include "graph/TransDriver.h"

class CClientDC;
class CVGGraph;
class CVGRegion;

class AFX_EXT_CLASS CGraphGUI : public CTransDriver {
 public:
  // One entry of the view history.
  struct ViewRecord {
    CFPoint centre{400, 300};
    double scale = 1;
  };
  static constexpr int kHistoryCapacity = 20;

  CGraphGUI();
  CGraphGUI(const CGraphGUI&) = delete;
  CGraphGUI& operator=(const CGraphGUI&) = delete;
  ~CGraphGUI() override;

  int AttachWnd(HWND hWnd) override;
  void AttachMap(CVGGraph* document);
  void DetachMap(CVGGraph* document);
  // Creates the three images; a DC without a device handle (or none) stands for the window's.
  // A second call only marks the background image stale.
  void InitMemDC(CDC* dc);
  void ResetClientDC();
  int Close();

  int hasInitMem() { return m_bMemReady; }
  CVGGraph* GetAttachedMap() { return m_pGraph; }
  CDC* GetMainDC() { return &m_dcMain; }
  CDC* GetPopupDC() { return (m_wDrawModel & 1) ? &m_dcMain : &m_dcPopup; }
  CDC* GetClientDC();
  unsigned short GetDrawModel() { return m_wDrawModel; }
  COLORREF GetBKColor() { return m_crBack; }
  void SetReDrawBackGround() { m_bBackStale = 1; }
  int GetGridDrawFlag() { return (m_pGridPara && m_pGridCallBack) ? 1 : 0; }
  void SetCoordGridPara(void* para) { m_pGridPara = para; }
  void SetGridDrawCallBack(void (*callBack)(CDC*, CTransDriver*, void*)) { m_pGridCallBack = callBack; }
  int canDoSomeThing();
  int IsValidMap(CVGGraph* document);
  // Pixel size of each image (they follow the window when it outgrows them).
  CSize GetImageSize() { return CSize(m_nImageWidth, m_nImageHeight); }

  void SetBKColor(COLORREF colour);
  void SetDrawModel(unsigned short model);

  // Composing and painting. Draw(CRgn&) composes the region and gives the shown picture the whole
  // client; Draw(CRect&) and RefreshRegion compose only what changed, in both images, and
  // invalidate only that.
  void Draw(CRgn& region);
  void Draw(CRect& rect);
  void DrawZoom();
  void ReDraw(int erase);
  void ReFresh();
  void DrawSketch();
  void BitBlt2DC(CDC* target, CRect rect);
  void RefreshRegion(CVGRegion& region);

  // View changes.
  void ReSize(int cx, int cy);
  void ScrollGraph(int dx, int dy);
  CFRect GetMapExtent();
  void DrawMapExtent(CFRect world);
  void ZoomIn(CFPoint* centre);
  void ZoomOut(CFPoint* centre);
  void ZoomAll();
  void ZoomBox(CRect box, bool in);
  void Pan(CPoint& from, CPoint& to, int record);

  // View history: at most kHistoryCapacity - 1 records.
  void SaveVWPara();
  void Undo();
  void Redo();
  int CanUndo() { return m_nCurView > 0; }
  int CanRedo() { return m_nViewCount > 0 && m_nCurView < m_nViewCount - 1; }
  int GetHistoryCount() { return m_nViewCount; }
  int GetHistoryIndex() { return m_nCurView; }
  ViewRecord GetHistoryRecord(int i) { return (i >= 0 && i < m_nViewCount) ? m_History[i] : ViewRecord{}; }

  // Selection: the lists belong to the caller.
  CEasyList* CircleSelect(CFPoint centre, double radius, int option1, int mark, int option2);
  CEasyList* BoxSelect(CFRect box, int option1, int mark, int option2);
  CEasyList* PolySelect(CFPoint* points, int count, int option1, int mark, int option2);
  CEasyList* PointSelect(CFPoint point, int option1, int mark, int option2);
  void Unselect(CEasyList* objects, int redraw);

  // Blinking: at most one highlight in the process, run on the thread of the view's window and
  // paced by a timer of that window. Each cycle inverts the objects for period ms (at most 2000)
  // and restores them for as long; a count of -1 blinks until stopped.
  void HighLightObject(CEasyList* objects, COLORREF colour, UINT count, UINT period);
  // Ends a running highlight, repaints this view's window and empties the highlight list.
  void StopHighLighObject();
  static int IsHighLightRunning();
  static UINT GetHighLightPeriod();

 private:
  // The client rectangle of the attached window, (0, 0, 0, 0) without one.
  CRect ClientRect();
  // Makes one image of the current image size; false when its DC cannot be made.
  bool CreateImage(CDC& image, HBITMAP& bitmap, HBITMAP& displaced, CDC* like, HDC screen, const char* name);
  void FreeImage(CDC& image, HBITMAP& bitmap, HBITMAP& displaced);
  // Composes region into the drawn document; the shown picture takes the whole client from it, or
  // only the region (regionOnly) when the rest of it holds the same picture already.
  void Compose(CRgn& region, bool regionOnly);
  // Grows the images to hold cx x cy, keeping their pixels.
  void GrowImages(int cx, int cy);
  void MarkAndRefresh(CEasyList* objects, int status, int redraw);
  void ApplyRecord(const ViewRecord& record);
  // Ends a highlight running on this view, without repainting (its objects may be going away).
  void EndHighLightOnView();

  CVGGraph* m_pGraph = nullptr;
  CClientDC* m_pClientDC = nullptr;
  CDC m_dcMain;
  CDC m_dcBack;
  CDC m_dcPopup;
  HBITMAP m_hMainBmp = nullptr, m_hMainOld = nullptr;
  HBITMAP m_hBackBmp = nullptr, m_hBackOld = nullptr;
  HBITMAP m_hPopupBmp = nullptr, m_hPopupOld = nullptr;
  COLORREF m_crBack = RGB(64, 64, 64);
  CRect m_rcLastClient{0, 0, 0, 0};
  CRect m_rcBackSize{0, 0, 0, 0};
  int m_bBackStale = 1;
  ViewRecord m_History[kHistoryCapacity];
  int m_nCurView = -1;
  int m_nViewCount = 0;
  int m_bMemReady = 0;
  HWND m_hAttached = nullptr;
  unsigned short m_wDrawModel = 0;
  void* m_pGridPara = nullptr;
  void (*m_pGridCallBack)(CDC*, CTransDriver*, void*) = nullptr;
  int m_nImageWidth = 0;
  int m_nImageHeight = 0;
};
