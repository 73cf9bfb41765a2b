// The display window's mouse: the hit walk that makes the hot record and gives objects their
// feedback, the mouse handlers around it (each click hands the record of its own hit on), button
// groups, enabling by shape and point lookups.
#include <cstdio>
#include <cstring>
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
#include "display/ShellAccess.h"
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
#include "display/DisplayHost.h"
#include "script/ScriptLib.h"
#include "view/WardeckView.h"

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
  CEasyList* list = m_GraphGUI.PointSelect(world, 0, 0, 0);
  if (!list || list->GetListLen() == 0) {
    delete list;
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
    return hot;
  }
  CHotLink* link = m_Graph.GetHotLink(world);
  CBaseObj* ended = nullptr;
  for (int i = 0; i < list->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(list->GetNth(i));
    if (!obj) continue;
    const int shape = obj->GetObjectShape();
    hot.shape = shape;
    ended = obj;
    bool stop = false;
    if (shape == SHAPE_BUTTON && IsEnabled(obj)) {
      auto* button = static_cast<CButtonObj*>(obj);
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
    } else {
      const bool click = kind == HitKind::LeftPress || kind == HitKind::LeftRelease || kind == HitKind::DoubleClick;
      const bool skip = click && obj->GetScriptLen() <= 0 && shape != SHAPE_YAOKONG && !link;
      if (!skip) {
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
          if (m_pView && m_pView->IsSelTextColor() && shape == SHAPE_TEXT) {
            hot.overText = true;
            if (m_pHoverText && m_pHoverText != obj) {
              static_cast<CTextObj*>(m_pHoverText)->SetTextColor(m_crHoverText);
              CFRect rect = m_pHoverText->GetObjectRect();
              rect.InflateRect(8.0, 2.0);
              InvalidateMapRect(&rect);
              m_pHoverText = nullptr;
            }
            if (!m_pHoverText) {
              m_crHoverText = static_cast<COLORREF>(static_cast<CTextObj*>(obj)->SetTextColor(m_pView->GetSelTextColor()));
              CFRect rect = obj->GetObjectRect();
              rect.InflateRect(8.0, 2.0);
              InvalidateMapRect(&rect);
              m_pHoverText = obj;
            }
          }
        }
      }
    }
    // The object's event script.
    if (wardeck_display::RunDisplayScripts()) {
      if (obj->GetScriptLen() > 0 && obj->m_pScriptData && IsEnabled(obj)) {
        if (kind == HitKind::LeftRelease) {
          if (jonquel::HoldsPrivilege("operator") && m_pView && (shape != SHAPE_BUTTON || obj->IsObjectMouseIn())) {
            HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
            m_pScriptObj = obj;
            {
              // Display scripts: a click script acts for the operator who clicked, in this window.
              wardeck::script::OperatorActionScope operatorAction(this);
              m_pView->GetScriptRunner().RunScript(obj->m_pScriptData, this, 0);
            }
            ::SetCursor(previous);
            // A script may have closed this window or loaded another display into it (which
            // clears the running-script object): the objects of the walk are gone then.
            if (!g_LiveWndMap.IsLive(this) || m_pScriptObj != obj) {
              delete list;
              return HotRecord();
            }
            m_pScriptObj = nullptr;
          }
          hot.scriptHit = 1;
        } else if (kind == HitKind::Move) {
          hot.scriptHit = 1;
        }
      }
    }
    // A live shape fills the record through its entry.
    if (const LiveBinder* entry = LiveBinderOf(shape); entry && entry->fillHit) {
      const HitStep step = entry->fillHit(hot, obj, world, kind != HitKind::Move);
      if (hot.hotDevice == obj) {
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
      if (step == HitStep::EndWalk) {
        link = nullptr;
        i = list->GetListLen();
        continue;
      }
      stop = step == HitStep::Stop;
    }
    switch (shape) {
      case SHAPE_BUSLINE:
        obj->GetDeviceInfo(hot.device);
        hot.devType = hot.device.nDevType;
        hot.status = obj->GetObjectStatus();
        stop = true;
        break;
      case SHAPE_POWERLINE:
      case SHAPE_DEVLINE:
        obj->GetDeviceInfo(hot.device);
        hot.devType = hot.device.nDevType;
        hot.status = obj->GetObjectStatus();
        link = nullptr;
        i = list->GetListLen();
        continue;
      case SHAPE_IMAGE: {
        auto* image = static_cast<CImageObj*>(obj);
        if (image->IsGif()) {
          image->GetDevInfo(hot.device);
          hot.devType = hot.device.nDevType;
          hot.status = obj->GetObjectStatus();
          hot.gifCode = image->GetGifYxCode();
          link = nullptr;
          i = list->GetListLen();
          continue;
        }
        break;
      }
      case SHAPE_ATSTRAIN:
        if (IsEnabled(obj)) {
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
            m_pView->OpenDisplay(name, 1, 0, nullptr, nullptr, "");
            // The window may have been replaced: the list and the objects are gone with it.
            delete list;
            return hot;
          }
        }
        break;
      default:
        break;
    }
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
    if (stop) break;
  }
  hot.device.szDevCode[sizeof hot.device.szDevCode - 1] = '\0';
  hot.device.szYxCode[sizeof hot.device.szYxCode - 1] = '\0';
  if (ended && hot.onScreen) {
    CFRect area = ended->GetObjectRect();
    CRect rect;
    m_GraphGUI.MapToClient(&area, &rect);
    rect.NormalizeRect();
    ClientToScreen(&rect);
    hot.objectScreenRect = rect;
  }
  delete list;
  return hot;
}

// Mouse handlers --------------------------------------------------------------------------------------

void CGWnd::OnMouseMove(UINT nFlags, CPoint point) {
  // Display scripts: moves are ignored while a script pauses.
  if (wardeck::script::IsScriptPaused()) return;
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
