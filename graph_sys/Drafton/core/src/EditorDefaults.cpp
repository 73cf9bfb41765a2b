// The built-in editor defaults and the global that holds them.
#include "Drafton/EditorDefaults.h"

#include <cstring>

#include "compat/gbk.h"

CEditorDefaults g_EditorDefaults;

void STRUCT_TEXTFONTINFO::Reset() {
  // Zeroing first leaves each font field not set below at 0.
  std::memset(&lfFont, 0, sizeof lfFont);
  lfFont.lfHeight = 14;
  lfFont.lfCharSet = 134;
  gbk::CopyToField(lfFont.lfFaceName, sizeof lfFont.lfFaceName, "宋体");
  clrText = 0;
}

// The grid width starts at 0, below the least width COptionDlg accepts, so that dialog shows
// GridWidthInUse() instead of this field.
CEditorDefaults::CEditorDefaults()
    : m_clrBackground(0xFFFFFF),
      m_dMaxZoom(1000.0),
      m_dMinZoom(0.001),
      m_dRoundCorner(0.0),
      m_nNudgeStep(1),
      m_nArcStart(0),
      m_nArcEnd(90),
      m_nGridWidth(0),
      m_bGridLines(0),
      m_bGridSnap(0),
      m_bLinkDataDirect(0),
      m_bContinuousCreate(0),
      m_byDispMode(0),
      m_nEditRight(0),
      m_strUser("空用户"),
      m_strRole("无") {}
