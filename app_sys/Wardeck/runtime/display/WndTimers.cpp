// The display window's timers: every second the clocks, power lines, flashing frames, meta links,
// countdown counters, tag reloads and curve samples, the switch into and out of accident recall
// and the display's periodic script; at the animation interval the animated device symbols.
#include <cstdlib>
#include <vector>

#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "display/LiveBinders.h"
#include "display/LiveUnits.h"
#include "display/WndSettings.h"
#include "graph/CounterObj.h"
#include "graph/FeatureLayer.h"
#include "graph/Global.h"
#include "graph/ObjectTypes.h"
#include "graph/PointObj.h"
#include "graph/VGRegion.h"

namespace {

bool FrameBlinkOn() { return DisplayHost().Ui().digitalQualityFrameOn[0] != 0; }

}  // namespace

void CGWnd::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kSecondTimer) {
    OnSecondTick();
  } else if (nIDEvent == kAnimationTimer) {
    OnAnimationTick();
  }
  CWnd::OnTimer(nIDEvent);
}

// The steps only collect what they changed in one region, which is drawn once at the end of the
// live part. In mode 9 that part is skipped, but the mode comparison, the periodic script and the
// check marks still run.
void CGWnd::OnSecondTick() {
  ++m_nTickCount;
  if (m_nDataMode != 9) {
    CVGRegion region;
    // BlinkFrames overwrites this global colour. It is put back only after RefreshRegion, because
    // the flashing frames are drawn there with the changed one.
    const COLORREF freshColour = CGlobal::m_FreshColor;
    RefreshClocksAndLines(region);
    if (FrameBlinkOn()) BlinkFrames(region);
    CheckMetaLinks(region);
    TickCounters(region);
    // Counts down one per second with a reload on each step: a value of 3 reloads the tag signs on
    // three ticks in a row, then stops.
    if (m_nTagReloadTicks > 0) {
      --m_nTagReloadTicks;
      ReloadTagSigns();
    }
    // The count goes up before this test, so when it starts from 0 the first sample falls on tick
    // 60, not on the first tick.
    if (m_nTickCount % 60 == 0) SampleCurves(region);
    if (region.GetRectCount() > 0 && m_GraphGUI.hasInitMem()) m_Graph.RefreshRegion(region, &m_GraphGUI);
    CGlobal::m_FreshColor = freshColour;
  }
  // A mode change is noticed here at the next tick and handled once, because the last mode is
  // stored before anything else is done.
  if (m_nDataMode != m_nLastDataMode) {
    m_nLastDataMode = m_nDataMode;
    if (m_nDataMode == 9) {
      ResetLiveData();
    } else {
      BuildSubscription();
    }
    if (m_GraphGUI.hasInitMem()) m_GraphGUI.ReDraw(0);
  }
  if (wardeck_display::RunDisplayScripts() && m_Graph.GetScriptLenrun() > 0 && m_Graph.m_ScriptDatarun) {
    if (m_pView) {
      // The script text is taken by its length, so it needs no terminating zero.
      m_pView->RunPeriodicScript(CString(m_Graph.m_ScriptDatarun, static_cast<int>(m_Graph.GetScriptLenrun())), this);
    }
  }
  if (m_bCheckMode) BlinkDataSourceMarks();
}

// Advances the symbols that are in motion and redraws them together. The first tick that finds
// none in motion ends the animation.
void CGWnd::OnAnimationTick() {
  if (m_bAnimationStopped) return;
  CVGRegion region;
  bool moved = false;
  for (CBaseObj* each : m_TimedObjects.pointDevices) {
    auto* symbol = static_cast<CPointObj*>(each);
    if (!symbol->GetIsMotion()) continue;
    symbol->FreshMotion();
    region.Add(symbol);
    moved = true;
  }
  if (region.GetRectCount() > 0 && m_GraphGUI.hasInitMem()) m_Graph.RefreshRegion(region, &m_GraphGUI);
  if (!moved) {
    // While this flag is set a tick returns at once, so starting the animation again takes both a
    // cleared flag and a new timer.
    m_bAnimationStopped = 1;
    if (GetSafeHwnd()) KillTimer(kAnimationTimer);
  }
}

void CGWnd::CollectTimedObjects() {
  // Starts from empty lists so that a second call does not enter objects twice. The lists hold
  // plain pointers that the ticks use unchecked, so they must be collected again whenever the
  // display's objects are replaced.
  m_TimedObjects = TimedObjects();
  ForEachFeatureObject(m_Graph, [&](CBaseObj* obj) {
    const int shape = obj->GetObjectShape();
    if (shape == SHAPE_CLOCK || shape == SHAPE_POWERLINE) m_TimedObjects.clocksAndLines.push_back(obj);
    if (shape == SHAPE_COUNTER) m_TimedObjects.counters.push_back(obj);
    if (shape == SHAPE_POINTDEVICE) m_TimedObjects.pointDevices.push_back(obj);
  });
}

void CGWnd::RefreshClocksAndLines(CVGRegion& region) {
  for (CBaseObj* obj : m_TimedObjects.clocksAndLines) region.Add(obj);
}

void CGWnd::BlinkFrames(CVGRegion& region) {
  if (m_FlashList.GetSize() == 0) return;
  // One phase sets the fresh flag on the listed objects and the next clears it, so a full blink
  // takes two ticks.
  if (m_nBlinkPhase) {
    COLORREF fresh = DisplayHost().Ui().digitalQualityFrame[0];
    CGlobal::m_FreshColor = fresh;
    for (INT_PTR i = 0; i < m_FlashList.GetSize(); ++i) {
      CBaseObj* obj = m_FlashList[i];
      const COLORREF line = obj->GetLineStyle().m_color;
      // A frame drawn in its own line colour would not show: take the complement instead.
      if (std::abs(GetRValue(line) - GetRValue(fresh)) < 10 && std::abs(GetGValue(line) - GetGValue(fresh)) < 10 &&
          std::abs(GetBValue(line) - GetBValue(fresh)) < 10) {
        // With a frame colour of (255,0,0) and a line of (250,5,0) the channels differ by 5, 5 and
        // 0, all under 10, so the frame becomes (5,250,255).
        fresh = RGB(255 - GetRValue(line), 255 - GetGValue(line), 255 - GetBValue(line));
        CGlobal::m_FreshColor = fresh;
      }
      obj->SetFreshFlag(1);
      region.Add(obj);
    }
  } else {
    for (INT_PTR i = 0; i < m_FlashList.GetSize(); ++i) {
      m_FlashList[i]->SetFreshFlag(0);
      region.Add(m_FlashList[i]);
    }
  }
  m_nBlinkPhase = !m_nBlinkPhase;
}

// Runs an owner's script when the real-set state of an object it watches has flipped. The first
// pass marks the changed links, the second gathers their owners, the third runs the scripts.
void CGWnd::CheckMetaLinks(CVGRegion& region) {
  std::vector<CBaseObj*> owners;
  for (INT_PTR i = 0; i < m_MetaLinks.GetSize(); ++i) {
    STRUCT_METALINK& link = m_MetaLinks[i];
    COLORREF colour = 0;
    // A link that watches nothing counts as 0.
    const int on = link.watched && link.watched->GetRealSetColor(colour) ? 1 : 0;
    if (on != link.lastRealSet) {
      link.lastRealSet = on;
      link.changed = 1;
    }
  }
  for (INT_PTR i = 0; i < m_MetaLinks.GetSize(); ++i) {
    if (!m_MetaLinks[i].changed) continue;
    CBaseObj* owner = m_MetaLinks[i].owner;
    bool seen = false;
    // An owner with several changed links is entered once, so its script runs once per tick.
    for (CBaseObj* known : owners) seen = seen || known == owner;
    if (!seen) owners.push_back(owner);
  }
  for (CBaseObj* owner : owners) {
    for (INT_PTR i = 0; i < m_MetaLinks.GetSize(); ++i) {
      // Cleared before the script runs, so a mark set on the owner's links during the script is
      // kept for the next tick.
      if (m_MetaLinks[i].owner == owner) m_MetaLinks[i].changed = 0;
    }
    RunObjectScript(owner);
    region.Add(owner);
  }
}

void CGWnd::TickCounters(CVGRegion& region) {
  for (CBaseObj* counter : m_TimedObjects.counters) {
    static_cast<CCounterObj*>(counter)->OnTimer();
    region.Add(counter);
  }
}

void CGWnd::StartFlash(CBaseObj* obj) {
  if (!obj || !FrameBlinkOn()) return;
  for (INT_PTR i = 0; i < m_FlashList.GetSize(); ++i) {
    // Keeps each object in the list once.
    if (m_FlashList[i] == obj) return;
  }
  const LiveBinder* entry = LiveBinderOf(obj->GetObjectShape());
  if (entry != nullptr && entry->framesFlash) m_FlashList.Add(obj);
}

void CGWnd::StopFlash(CBaseObj* obj) {
  if (!obj || !FrameBlinkOn()) return;
  // Walks backwards so that removing an entry does not shift the ones still to be looked at.
  for (INT_PTR i = m_FlashList.GetSize() - 1; i >= 0; --i) {
    if (m_FlashList[i] != obj) continue;
    m_FlashList.RemoveAt(i);
    // Once off the list the object is no longer reached by BlinkFrames, so its frame is cleared
    // and redrawn here; otherwise it could stay lit from the last phase.
    obj->SetFreshFlag(0);
    if (m_GraphGUI.hasInitMem()) {
      CFRect rect = obj->GetObjectRect();
      obj->Refresh(&m_GraphGUI, &rect);
    }
  }
}
