// The display window's mouse: the hit walk that makes the hot record and gives objects their
// feedback, the mouse handlers around it (each click hands the record of its own hit on), button
// groups, enabling by shape and point lookups.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Jonquel/Rbac.h"
#include "Kestane/RdbAdmin.h"
#include "Kestane/RdbSqlAccess.h"
#include "Sorbin/DBOption.h"
#include "compat/gbk.h"
#include "compat/secret_memory.h"
#include "compat/wnd/input_api.h"
#include "device/DeviceWnd.h"
#include "display/GWnd.h"
#include "display/LiveBinders.h"
#include "display/MouseSupport.h"
#include "display/WndSettings.h"
#include "compat/wnd/cursor_api.h"
#include "graph/AtsTrain.h"
#include "graph/ButtonObj.h"
#include "graph/HotLink.h"
#include "graph/ImageObj.h"
#include "graph/ObjectTypes.h"
#include "graph/PointDevice.h"
#include "graph/StatusObj.h"
#include "graph/TermObj.h"
#include "graph/TextObj.h"
#include "graph/VGRegion.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"
#include "host/DisplayHost.h"

namespace {

bool IsEnabled(CBaseObj* obj) { return (obj->GetStyle() & CBaseObj::kStyleEnabled) != 0; }


CPoint CursorScreenPoint() {
  POINT p{};
  ::GetCursorPos(&p);
  return CPoint(p.x, p.y);
}

void ShowInfoTip(const char* text, CPoint at) { DisplayHost().ShowInfoTip(text, at); }

void HideInfoTip() { DisplayHost().HideInfoTip(); }

}  // namespace

// ProcessHit in named steps, as a press goes: the objects under the point, each one's feedback
// (buttons, the pressed look, the text highlight, its event script), then the record's fill (the
// object's live entry, else the table of lines, pictures and trains below, then its hot link),
// and last the record's screen rectangle.
HotRecord CGWnd::ProcessHit(UINT flags, int x, int y, HitKind kind) {
  // A fresh record, so that no menu or command acts on a code of an earlier hit.
  HotRecord hot;
  CPoint client(x, y);
  if (GetSafeHwnd()) {
    hot.onScreen = true;
    hot.screenPoint = client;
    ClientToScreen(&hot.screenPoint);
  }
  if (!m_GraphGUI.hasInitMem()) return hot;
  CFPoint world;
  m_GraphGUI.ClientToMap(&client, &world, 1);
  const std::unique_ptr<CEasyList> list(ObjectsUnderPoint(world));
  if (!list || list->GetListLen() == 0) {
    ReleaseHitFeedback(flags, client);
    return hot;
  }
  CHotLink* link = m_Graph.GetHotLink(world);
  CBaseObj* last = nullptr;
  for (int i = 0; i < list->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(list->GetNth(i));
    if (!obj) continue;
    hot.shape = obj->GetObjectShape();
    last = obj;
    // A script may have closed this window or loaded another display into it: the objects of the
    // walk are gone then.
    if (!GiveHitFeedback(obj, kind, flags, client, link != nullptr, hot)) return HotRecord();
    const HitWalk walk = FillHitRecord(obj, kind, world, hot);
    if (walk == HitWalk::Left) return hot;
    if (walk == HitWalk::EndWalk) break;
    if (link) {
      hot.linkType = link->LinkType();
      hot.linkTarget = link->LinkString();
      hot.linkNote = link->LinkNote();
      hot.linkedObj = link->GetAttachObj();
      if (hot.linkType != 0) {
        if (!IsEnabled(obj)) hot.linkType = 0;
        break;
      }
    }
    if (walk == HitWalk::Stop) break;
  }
  FinishHitRecord(hot, last);
  return hot;
}

// Objects under the point -------------------------------------------------------------------------

CEasyList* CGWnd::ObjectsUnderPoint(const CFPoint& world) { return m_GraphGUI.PointSelect(world, 0, 0, 0); }

// Feedback ----------------------------------------------------------------------------------------

void CGWnd::ReleaseHitFeedback(UINT flags, CPoint client) {
  if (m_pPressedObj) {
    CFRect before = m_pPressedObj->GetObjectRect();
    m_pPressedObj->SetObjPressed(0, -2);
    m_pPressedObj->OnLButtonUp(flags, client);
    CFRect after = m_pPressedObj->GetObjectRect();
    InvalidateMapRect(&before, &after);
    m_pPressedObj = nullptr;
  }
  if (m_pHoverButton) {
    m_pHoverButton->OnMouseLeave(flags, 0);
    CFRect rect = m_pHoverButton->GetObjectRect();
    InvalidateMapRect(&rect);
    m_pHoverButton = nullptr;
  }
}

bool CGWnd::GiveHitFeedback(CBaseObj* obj, HitKind kind, UINT flags, CPoint client, bool linked, HotRecord& hot) {
  const int shape = obj->GetObjectShape();
  if (shape == SHAPE_BUTTON && IsEnabled(obj)) {
    ButtonFeedback(static_cast<CButtonObj*>(obj), kind, flags, client);
  } else {
    // A click gives no pressed look to objects that would do nothing with it.
    const bool click = kind == HitKind::LeftPress || kind == HitKind::LeftRelease || kind == HitKind::DoubleClick;
    if (!click || obj->GetScriptLen() > 0 || shape == SHAPE_YAOKONG || linked) PressFeedback(obj, kind, hot);
  }
  return RunEventScript(obj, kind, hot);
}

void CGWnd::ButtonFeedback(CButtonObj* button, HitKind kind, UINT flags, CPoint client) {
  CBaseObj* obj = button;
  if (kind == HitKind::LeftPress) {
    if (obj->IsObjectMouseIn()) obj->OnLButtonDown(flags, client);
  } else if (kind == HitKind::LeftRelease) {
    obj->OnLButtonUp(flags, client);
    ActivateButtonInGroup(obj->GetObjectName(), button->GetGroups());
  } else if (kind == HitKind::Move) {
    if (obj == m_pHoverButton) {
      if (obj->IsObjectMouseIn()) {
        const char* tip = button->GetToolTip();
        if (tip && tip[0]) ShowInfoTip(tip, CursorScreenPoint());
      } else {
        HideInfoTip();
      }
    } else {
      if (m_pHoverButton) {
        m_pHoverButton->OnMouseLeave(flags, 0);
        CFRect rect = m_pHoverButton->GetObjectRect();
        InvalidateMapRect(&rect);
      }
      obj->OnMouseMove(flags, client);
      m_pHoverButton = obj;
    }
  }
  CFRect rect = obj->GetObjectRect();
  InvalidateMapRect(&rect);
}

void CGWnd::PressFeedback(CBaseObj* obj, HitKind kind, HotRecord& hot) {
  if (kind == HitKind::LeftPress) {
    if (IsEnabled(obj)) {
      CFRect before = obj->GetObjectRect();
      obj->SetObjPressed(1, -2);
      CFRect after = obj->GetObjectRect();
      InvalidateMapRect(&before, &after);
      m_pPressedObj = obj;
    }
  } else if (kind == HitKind::LeftRelease) {
    if (obj == m_pPressedObj) {
      CFRect before = obj->GetObjectRect();
      obj->SetObjPressed(0, -2);
      CFRect after = obj->GetObjectRect();
      InvalidateMapRect(&before, &after);
      m_pPressedObj = nullptr;
    }
  } else if (kind == HitKind::Move) {
    if (m_pPressedObj) {
      CFRect before = m_pPressedObj->GetObjectRect();
      m_pPressedObj->SetObjPressed(obj == m_pPressedObj ? 1 : 0, -2);
      CFRect after = m_pPressedObj->GetObjectRect();
      InvalidateMapRect(&before, &after);
    }
    COLORREF hoverColour = 0;
    if (m_pView && m_pView->HoverTextColor(&hoverColour) && obj->GetObjectShape() == SHAPE_TEXT) {
      hot.overText = true;
      if (m_pHoverText && m_pHoverText != obj) {
        static_cast<CTextObj*>(m_pHoverText)->SetTextColor(m_crHoverText);
        CFRect rect = m_pHoverText->GetObjectRect();
        rect.InflateRect(8.0, 2.0);
        InvalidateMapRect(&rect);
        m_pHoverText = nullptr;
      }
      if (!m_pHoverText) {
        m_crHoverText = static_cast<COLORREF>(static_cast<CTextObj*>(obj)->SetTextColor(hoverColour));
        CFRect rect = obj->GetObjectRect();
        rect.InflateRect(8.0, 2.0);
        InvalidateMapRect(&rect);
        m_pHoverText = obj;
      }
    }
  }
}

bool CGWnd::RunEventScript(CBaseObj* obj, HitKind kind, HotRecord& hot) {
  if (!wardeck_display::RunDisplayScripts()) return true;
  if (obj->GetScriptLen() <= 0 || !obj->m_pScriptData || !IsEnabled(obj)) return true;
  if (kind == HitKind::LeftRelease) {
    if (jonquel::HoldsPrivilege("operator") && m_pView &&
        (obj->GetObjectShape() != SHAPE_BUTTON || obj->IsObjectMouseIn())) {
      HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
      m_pScriptObj = obj;
      m_pView->RunOperatorScript(obj->m_pScriptData, this);
      ::SetCursor(previous);
      // A script may have closed this window or loaded another display into it (which clears the
      // running-script object).
      if (!g_LiveWndMap.IsLive(this) || m_pScriptObj != obj) return false;
      m_pScriptObj = nullptr;
    }
    hot.scriptHit = 1;
  } else if (kind == HitKind::Move) {
    hot.scriptHit = 1;
  }
  return true;
}

// The record's fill -------------------------------------------------------------------------------

namespace {

// The shapes whose fill is no live entry's: lines and pictures name their device, a train opens its
// property display.
struct ShapeHitFill {
  int shape;
  CGWnd::HitWalk (CGWnd::*fill)(CBaseObj* obj, HitKind kind, HotRecord& hot);
};

}  // namespace

CGWnd::HitWalk CGWnd::FillHitRecord(CBaseObj* obj, HitKind kind, const CFPoint& world, HotRecord& hot) {
  const int shape = obj->GetObjectShape();
  bool stop = false;
  // A live shape fills the record through its entry.
  if (const LiveBinder* entry = LiveBinderOf(shape); entry && entry->fillHit) {
    const HitStep step = entry->fillHit(hot, obj, world, kind != HitKind::Move);
    if (hot.hotDevice == obj) NoteHotDevice(kind, hot);
    if (step == HitStep::EndWalk) return HitWalk::EndWalk;
    stop = step == HitStep::Stop;
  }
  static const ShapeHitFill kShapeFills[] = {
      {SHAPE_BUSLINE, &CGWnd::FillBusLineHit},
      {SHAPE_POWERLINE, &CGWnd::FillLineHit},
      {SHAPE_DEVLINE, &CGWnd::FillLineHit},
      {SHAPE_IMAGE, &CGWnd::FillPictureHit},
      {SHAPE_ATSTRAIN, &CGWnd::FillTrainHit},
  };
  for (const ShapeHitFill& fill : kShapeFills) {
    if (fill.shape != shape) continue;
    const HitWalk walk = (this->*fill.fill)(obj, kind, hot);
    if (walk != HitWalk::Next) return walk;
    break;
  }
  return stop ? HitWalk::Stop : HitWalk::Next;
}

void CGWnd::NoteHotDevice(HitKind kind, const HotRecord& hot) {
  if (kind == HitKind::LeftPress || kind == HitKind::RightPress) {
    if (m_pView) m_pView->NotifyPlugIns(0, hot.device.szYxCode);
    // The point property window and the sequence control of a double click come with the
    // operator commands.
  } else if (kind == HitKind::Move && hot.device.szDevCode[0]) {
    CPoint at = CursorScreenPoint();
    if (at != m_ptLast) {
      m_ptLast = at;
      DisplayHost().ShowTipAt(hot.device.szDevCode, &at);
    }
  }
}

CGWnd::HitWalk CGWnd::FillBusLineHit(CBaseObj* obj, HitKind, HotRecord& hot) {
  obj->GetDeviceInfo(hot.device);
  hot.devType = hot.device.nDevType;
  hot.status = obj->GetObjectStatus();
  return HitWalk::Stop;
}

CGWnd::HitWalk CGWnd::FillLineHit(CBaseObj* obj, HitKind, HotRecord& hot) {
  obj->GetDeviceInfo(hot.device);
  hot.devType = hot.device.nDevType;
  hot.status = obj->GetObjectStatus();
  return HitWalk::EndWalk;
}

CGWnd::HitWalk CGWnd::FillPictureHit(CBaseObj* obj, HitKind, HotRecord& hot) {
  auto* image = static_cast<CImageObj*>(obj);
  if (!image->IsGif()) return HitWalk::Next;
  image->GetDevInfo(hot.device);
  hot.devType = hot.device.nDevType;
  hot.status = obj->GetObjectStatus();
  hot.gifCode = image->GetGifYxCode();
  return HitWalk::EndWalk;
}

namespace {
// Room left between a train marker and the pop-up of its properties.
constexpr int kTrainPopupGap = 8;
}  // namespace

CGWnd::HitWalk CGWnd::FillTrainHit(CBaseObj* obj, HitKind kind, HotRecord&) {
  if (!IsEnabled(obj)) return HitWalk::Next;
  auto* train = static_cast<CAtsTrain*>(obj);
  if (kind == HitKind::Move) {
    CString head = train->GetHeadCode();
    if (!head.IsEmpty()) {
      CPoint at = CursorScreenPoint();
      DisplayHost().ShowTipAt(head, &at);
    }
  } else if (kind == HitKind::LeftPress && m_pView) {
    const wardeck::RuntimeSettings* settings = DisplayHost().Settings();
    CString prefix = settings ? CString(settings->trainPropertyDisplay) : CString("OCC/列车");
    CString name = prefix + train->GetTrianNo() + ".SVM";
    // The train's pop-up opens at the train, beside its marker rather than over it.
    CFRect area = train->GetObjectRect();
    CRect marker;
    m_GraphGUI.MapToClient(&area, &marker);
    marker.NormalizeRect();
    ClientToScreen(&marker);
    POINT at{marker.right + kTrainPopupGap, marker.top};
    m_pView->OpenDisplayAt(name, 0, nullptr, &at, "");
    // The window may have been replaced: the objects of the walk are gone with it.
    return HitWalk::Left;
  }
  return HitWalk::Next;
}

void CGWnd::FinishHitRecord(HotRecord& hot, CBaseObj* last) {
  hot.device.szDevCode[sizeof hot.device.szDevCode - 1] = '\0';
  hot.device.szYxCode[sizeof hot.device.szYxCode - 1] = '\0';
  if (last && hot.onScreen) {
    CFRect area = last->GetObjectRect();
    CRect rect;
    m_GraphGUI.MapToClient(&area, &rect);
    rect.NormalizeRect();
    ClientToScreen(&rect);
    hot.objectScreenRect = rect;
  }
}

// Mouse handlers --------------------------------------------------------------------------------------

void CGWnd::OnMouseMove(UINT nFlags, CPoint point) {
  // Display scripts: moves are ignored while a script pauses.
  if (m_pView && m_pView->ScriptPaused()) return;
  if (!m_bTracking) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = GetSafeHwnd();
    ::TrackMouseEvent(&track);
    m_bTracking = 1;
  }
  m_MoveHit = ProcessHit(nFlags, point.x, point.y, HitKind::Move);
  if (m_pHoverText && !m_MoveHit.overText) {
    static_cast<CTextObj*>(m_pHoverText)->SetTextColor(m_crHoverText);
    CFRect rect = m_pHoverText->GetObjectRect();
    rect.InflateRect(8.0, 2.0);
    InvalidateMapRect(&rect);
    m_pHoverText = nullptr;
  }
  ModeMove(point);
  CWnd::OnMouseMove(nFlags, point);
}

LRESULT CGWnd::OnMouseLeave(WPARAM wParam, LPARAM lParam) {
  m_bTracking = 0;
  if (m_pPressedObj) {
    CFRect before = m_pPressedObj->GetObjectRect();
    m_pPressedObj->SetObjPressed(0, -2);
    CFRect after = m_pPressedObj->GetObjectRect();
    InvalidateMapRect(&before, &after);
    m_pPressedObj = nullptr;
  }
  if (m_pHoverButton) {
    m_pHoverButton->OnMouseLeave(static_cast<UINT>(wParam), static_cast<long>(lParam));
    CFRect rect = m_pHoverButton->GetObjectRect();
    InvalidateMapRect(&rect);
    m_pHoverButton = nullptr;
  }
  HideInfoTip();
  return 0;
}

int CGWnd::IsClickAllowed(int x, int y) {
  CPoint screen(x, y);
  if (GetSafeHwnd()) ClientToScreen(&screen);
  return CDeviceWnd::AllowsClickAt(screen) ? 1 : 0;
}

void CGWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  m_bPointMenuCommandDue = false;
  if (!IsClickAllowed(point.x, point.y)) return;
  if (ModePress(point)) {
    CWnd::OnLButtonDown(nFlags, point);
    return;
  }
  const HotRecord hit = ProcessHit(nFlags, point.x, point.y, HitKind::LeftPress);
  // A train marker may have opened a display in place of this one.
  if (!g_LiveWndMap.IsLive(this)) return;
  // A refusal of what this press starts shows its tip here, not where an earlier menu was; the
  // screen pressed takes the key commands.
  DisplayHost().NoteClick(hit.screenPoint, true);
  Commands().RunPickMode(hit, point);
  if (!g_LiveWndMap.IsLive(this)) return;
  CWnd::OnLButtonDown(nFlags, point);
}

void CGWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!IsClickAllowed(point.x, point.y)) return;
  CWnd::OnLButtonUp(nFlags, point);
  ModeRelease();
  const HotRecord hit = ProcessHit(nFlags, point.x, point.y, HitKind::LeftRelease);
  if (!g_LiveWndMap.IsLive(this)) return;
  Commands().RunReleaseAction(hit, point);
}

void CGWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
  ModeDoubleClick();
  const HotRecord hit = ProcessHit(nFlags, point.x, point.y, HitKind::DoubleClick);
  Commands().RunDoubleClickAction(hit);
  if (!g_LiveWndMap.IsLive(this)) return;
  CWnd::OnLButtonDblClk(nFlags, point);
}

// Services on the hot record and on objects by shape -------------------------------------------------

BYTE CGWnd::LookupPointDesc(const char* code, char* desc, int digital) {
  if (!code || !code[0] || !desc) return 0;
  const char* sql = digital ? "select F4009_POINTDESC from KVMODEL.dbo.TB4009_DIGPOINT where F4009_POINTCODE=?"
                            : "select F4007_POINTDESC from KVMODEL.dbo.TB4007_ANAPOINT where F4007_POINTCODE=?";
  CKV_DBParams params;
  params.AddText(code);
  CKV_DBOption db;
  if (db.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR, params) != 1 || db.GetRcdCount() < 1) {
    gbk::CopyToField(desc, 40, "查无此点");
    return 0;
  }
  gbk::CopyToField(desc, 40, db.GetStringVal(0, 0, ""));
  db.EndSelectRcdSet();
  return 1;
}

void CGWnd::ActivateButtonInGroup(const char* name, int group) {
  m_RegionLock.Lock();
  CVGRegion region;
  CArray<CBaseObj*, CBaseObj*>& buttons = GetObjectsByShape(SHAPE_BUTTON);
  for (INT_PTR i = 0; i < buttons.GetSize(); ++i) {
    auto* button = static_cast<CButtonObj*>(buttons[i]);
    if (group > 0 && button->GetGroups() == group) {
      if (name && std::strcmp(button->GetObjectName(), name) == 0) {
        if (!button->GetActiveSate()) button->SetActiveSate(1);
        button->ModifyStyle(0, 8, 0);
      } else {
        if (button->GetActiveSate()) button->SetActiveSate(0);
        button->ModifyStyle(8, 0, 0);
      }
    }
    CFRect rect = button->GetObjectRect();
    region.Add(rect);
  }
  if (region.GetRectCount() > 0 && m_GraphGUI.hasInitMem()) m_Graph.RefreshRegion(region, &m_GraphGUI);
  m_RegionLock.Unlock();
}

void CGWnd::EnableObjectsOfShape(int shape, int enable) {
  CVGRegion region;
  CArray<CBaseObj*, CBaseObj*>& objects = GetObjectsByShape(shape);
  for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
    objects[i]->EnableObject(enable);
    CFRect rect = objects[i]->GetObjectRect();
    region.Add(rect);
  }
  if (region.GetRectCount() > 0 && m_GraphGUI.hasInitMem()) m_Graph.RefreshRegion(region, &m_GraphGUI);
}
