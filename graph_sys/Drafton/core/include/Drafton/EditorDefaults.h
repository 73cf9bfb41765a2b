// The editor-wide settings: zoom limits, nudge step, grid, creation switches and the styles new
// objects receive, kept in one global object that the canvas, the property pages and the options
// dialog read and write directly; and the current user's edit right (from Jonquel's accounts).
//
// CRWCfgService keeps the stored fields in KVROOT\cfg\graphset\Draftonset.dat, 133 bytes (149 when
// the default fill has a back image), little-endian, read and written by position:
//   0 max zoom (f64), 8 min zoom (f64), 16 nudge step, 20 link data directly, 24 continuous
//   creation (i32 each), 28 display mode (u8), 29 background (u32), 33 LOGFONTA (60), 93 text
//   colour, 97 arc start, 101 arc end, 105 grid width, 109 grid lines (i32 each), 113 line style
//   (10), 123 fill style (10 or 26).
// Grid snap, the rounded-corner length and the rights are never stored. A save replaces the file
// whole or leaves it as it was; a short file gives the fields it covers.
#pragma once

#include "compat/cstring.h"
#include "compat/wintypes.h"
#include "graph/BrushStyle.h"
#include "graph/LineStyle.h"

class CVGGraph;

struct STRUCT_TEXTFONTINFO {
  LOGFONTA lfFont;
  COLORREF clrText;

  STRUCT_TEXTFONTINFO() { Reset(); }
  // Height 14, GB2312 character set, face "宋体", black.
  void Reset();
};

class CEditorDefaults {
 public:
  CEditorDefaults();

  // Asks Jonquel whether the workstation's user holds "graphedt". Without it, or when relogin is
  // set, runs Jonquel's log-in for it. Non-zero when the right is held afterwards.
  int CheckEditRight(BOOL relogin);
  // Reads user, role and right anew ("空用户", "无" and 0 when nobody is logged in).
  void RefreshUserRight();

  // The narrowest grid the canvas draws and snaps to (world units): a stored width below it, as the
  // shipped settings' 0, is used as this width.
  static constexpr int kMinGridWidth = 5;
  // The grid width the canvas uses: the stored one, or kMinGridWidth when that is narrower.
  int GridWidthInUse() const { return m_nGridWidth < kMinGridWidth ? kMinGridWidth : m_nGridWidth; }

  COLORREF m_clrBackground;
  double m_dMaxZoom;
  double m_dMinZoom;
  double m_dRoundCorner;  // pixels; converted and halved for each corner radius
  int m_nNudgeStep;
  int m_nArcStart;
  int m_nArcEnd;
  int m_nGridWidth;
  BOOL m_bGridLines;
  BOOL m_bGridSnap;
  BOOL m_bLinkDataDirect;
  BOOL m_bContinuousCreate;
  STRUCT_TEXTFONTINFO m_TextFont;
  CLineStyle m_LineStyle;
  CBrushStyle m_BrushStyle;
  BYTE m_byDispMode;  // 0: new objects follow their layer's style; 1: they keep their own
  int m_nEditRight;
  CString m_strUser;
  CString m_strRole;
};

extern CEditorDefaults g_EditorDefaults;

// Reader and writer of the settings file and of the layer style file layerset.dat. Results are
// 1 for done and 0 for not done; nothing is shown to the user.
class CRWCfgService {
 public:
  CRWCfgService() {}
  ~CRWCfgService() {}

  // out (260 bytes) gets KVROOT\cfg\name, one backslash after the root whatever KVROOT ends with.
  // false when out is null, KVROOT is unset or the path does not fit.
  bool BuildCfgPath(char* out, const char* name);

  int LoadEditorSet() { return LoadEditorSet(g_EditorDefaults); }
  int SaveEditorSet() { return SaveEditorSet(g_EditorDefaults); }
  int LoadEditorSet(CEditorDefaults& defaults);
  int SaveEditorSet(const CEditorDefaults& defaults);

  // The styles of the display's feature layers, by layer name.
  int SaveLayerSet(CVGGraph* graph);
  int LoadLayerSet(CVGGraph* graph);
};
