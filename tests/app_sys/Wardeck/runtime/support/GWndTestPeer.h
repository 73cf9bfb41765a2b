// The display window's own bookkeeping, for tests that must set it up or look inside it: link
// tables, menu commands, drag and timer state, the running object script. No caller of the window
// touches these; what the window tells anyone has a public accessor on CGWnd instead.
#pragma once

#include "display/GWnd.h"

class CGWndTestPeer {
 public:
  // Loading and mouse state.
  static int& WndType(CGWnd& wnd) { return wnd.m_nWndType; }
  static CPoint& LastPoint(CGWnd& wnd) { return wnd.m_ptLast; }
  static int& MouseMode(CGWnd& wnd) { return wnd.m_nMouseMode; }
  static int& PrevMouseMode(CGWnd& wnd) { return wnd.m_nPrevMouseMode; }
  static int& ButtonHeld(CGWnd& wnd) { return wnd.m_bButtonHeld; }
  static CBaseObj*& PressedObject(CGWnd& wnd) { return wnd.m_pPressedObj; }
  static CBaseObj*& HoverButton(CGWnd& wnd) { return wnd.m_pHoverButton; }
  static CBaseObj*& HoverText(CGWnd& wnd) { return wnd.m_pHoverText; }
  static CStringArray& MenuCommands(CGWnd& wnd) { return wnd.m_MenuCommands; }
  static CBaseObj*& ScriptObject(CGWnd& wnd) { return wnd.m_pScriptObj; }

  // Live values: the tables the subscription fills and the link tables of scripts, expressions
  // and meta links.
  static CAutoMalloc& ObjectTable(CGWnd& wnd) { return wnd.m_ObjTable; }
  static CAutoMalloc& ValueCache(CGWnd& wnd) { return wnd.m_ValueCache; }
  static CArray<STRUCT_TAGSIGN, const STRUCT_TAGSIGN&>& TagSigns(CGWnd& wnd) { return wnd.m_TagSigns; }
  static CMap<CBaseObj*, CBaseObj*, int, int>& ExprLinkMap(CGWnd& wnd) { return wnd.m_ExprLinkMap; }
  static CMap<CBaseObj*, CBaseObj*, int, int>& ScriptLinkMap(CGWnd& wnd) { return wnd.m_ScriptLinkMap; }
  static CStringArray& ScriptLinkNames(CGWnd& wnd) { return wnd.m_ScriptLinkNames; }
  static CWordArray& ScriptLinkIndexes(CGWnd& wnd) { return wnd.m_ScriptLinkIndexes; }
  static CMap<CBaseObj*, CBaseObj*, int, int>& MetaLinkMap(CGWnd& wnd) { return wnd.m_MetaLinkMap; }
  static CArray<STRUCT_METALINK, const STRUCT_METALINK&>& MetaLinks(CGWnd& wnd) { return wnd.m_MetaLinks; }
  static CMap<CBaseObj*, CBaseObj*, int, int>& ScriptFrames(CGWnd& wnd) { return wnd.m_ScriptFrames; }
  static int& TickCount(CGWnd& wnd) { return wnd.m_nTickCount; }
  static int& AnimationStopped(CGWnd& wnd) { return wnd.m_bAnimationStopped; }
  static int& RegionRects(CGWnd& wnd) { return wnd.m_nRegionRects; }

  // The data-source check's marks and tips.
  static CPtrArray& CheckObjects(CGWnd& wnd) { return wnd.m_CheckObjects; }
  static CPtrArray& CheckTips(CGWnd& wnd) { return wnd.m_CheckTips; }
};
