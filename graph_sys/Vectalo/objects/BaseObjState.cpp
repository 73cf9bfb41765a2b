// Identity, state, style and script accessors of the root display object, and copying its record
// between objects.
#include "compat/gbk.h"
#include "graph/BaseObj.h"
#include "objects/ScriptText.h"

// The lengths describe the buffers this object owns, so they must survive when the rest of the
// record is overwritten.
void CBaseObj::KeepScriptLengths(const STRUCT_BASEOBJINFO& own) {
  m_BaseInfo.nScriptLen = own.nScriptLen;
  m_BaseInfo.nScriptLenRun = own.nScriptLenRun;
  m_BaseInfo.nScriptLenPoint = own.nScriptLenPoint;
}

// Takes over everything from info except the three script lengths, because the text buffers are
// not replaced here.
void CBaseObj::SetBaseInfo(STRUCT_BASEOBJINFO info) {
  const STRUCT_BASEOBJINFO own = m_BaseInfo;
  m_BaseInfo = info;
  KeepScriptLengths(own);
}

void CBaseObj::BaseClone(CBaseObj* dst) {
  ASSERT(dst != nullptr);
  // Cloning onto itself would delete the texts before they are copied.
  if (!dst || dst == this) return;
  // The plain copy also brings over the source's script lengths, which do not match dst's buffers
  // yet; they are zeroed next and set again only once the copies exist.
  dst->m_BaseInfo = m_BaseInfo;
  // dst's old texts go; it gets copies of these, with the lengths that belong to them.
  dst->m_BaseInfo.nScriptLen = dst->m_BaseInfo.nScriptLenRun = dst->m_BaseInfo.nScriptLenPoint = 0;
  delete[] dst->m_pScriptData;
  delete[] dst->m_pScriptDataRun;
  delete[] dst->m_pScriptDataPoint;
  dst->m_pScriptData = vectalo::NewScriptCopy(m_pScriptData, m_BaseInfo.nScriptLen);
  dst->m_pScriptDataRun = vectalo::NewScriptCopy(m_pScriptDataRun, m_BaseInfo.nScriptLenRun);
  dst->m_pScriptDataPoint = vectalo::NewScriptCopy(m_pScriptDataPoint, m_BaseInfo.nScriptLenPoint);
  // A length is set only where a copy was made, so a null text keeps length 0.
  if (dst->m_pScriptData) dst->m_BaseInfo.nScriptLen = m_BaseInfo.nScriptLen;
  if (dst->m_pScriptDataRun) dst->m_BaseInfo.nScriptLenRun = m_BaseInfo.nScriptLenRun;
  if (dst->m_pScriptDataPoint) dst->m_BaseInfo.nScriptLenPoint = m_BaseInfo.nScriptLenPoint;
}

// Copies the record and line style between objects of the same shape and returns 0 otherwise. This
// object keeps its own script texts, and SetBaseInfo keeps their lengths.
int CBaseObj::SetObjectProp(CBaseObj* src) {
  if (!src || src->GetObjectShape() != GetObjectShape()) return 0;
  SetBaseInfo(src->m_BaseInfo);
  m_LineStyle = src->m_LineStyle;
  return 1;
}

OBJECT_STATUS CBaseObj::SetObjectStatus(OBJECT_STATUS status) {
  const OBJECT_STATUS previous = m_nStatus;
  m_nStatus = status;
  return previous;
}

void CBaseObj::SetObjectName(const char* name) { gbk::CopyToField(m_BaseInfo.szObjectName, OBJECT_NAME_SIZE, name); }

// Visibility is kept both in the record and as a style bit, and both are updated here. Returns the
// previous record value.
int CBaseObj::SetObjectVisible(int visible) {
  const int previous = m_BaseInfo.bVisible;
  m_BaseInfo.bVisible = static_cast<BYTE>(visible);
  if (visible) {
    m_dwStyle |= kStyleVisible;
  } else {
    m_dwStyle &= ~static_cast<DWORD>(kStyleVisible);
  }
  return previous;
}

int CBaseObj::SetLock(int lock) {
  const int previous = m_BaseInfo.bLock;
  m_BaseInfo.bLock = static_cast<BYTE>(lock);
  return previous;
}

// Like visibility, this is held twice: as a style bit and as bValid in the record.
void CBaseObj::EnableObject(int enable) {
  if (enable) {
    m_dwStyle |= kStyleEnabled;
  } else {
    m_dwStyle &= ~static_cast<DWORD>(kStyleEnabled);
  }
  m_BaseInfo.bValid = static_cast<BYTE>(enable);
}

int CBaseObj::ModifyStyle(unsigned long remove, unsigned long add, unsigned) {
  // Bits are added first and removed after, so a bit named in both ends up cleared: style 1 with
  // add 2 and remove 3 gives 0.
  m_dwStyle = static_cast<DWORD>((m_dwStyle | add) & ~remove);
  return 1;
}

// Sets only this object's pointer and returns the old parent; neither parent is told.
CBaseObj* CBaseObj::SetParent(CBaseObj* parent) {
  CBaseObj* previous = m_pParent;
  m_pParent = parent;
  return previous;
}

void CBaseObj::SetLineStyle(CLineStyle style) { m_LineStyle = style; }

void CBaseObj::SetScriptLen(int length) { vectalo::ResizeScript(m_pScriptData, m_BaseInfo.nScriptLen, length); }
// The text is cut to the length already recorded, so SetScriptLen has to come first: with length
// 3, "abcdef" is stored as "abc", and with length 0 nothing is stored. The Run and Point pairs
// below work the same way.
void CBaseObj::SetScriptData(const char* text) {
  vectalo::AssignScript(m_pScriptData, m_BaseInfo.nScriptLen, text);
}
void CBaseObj::SetScriptLenRun(int length) {
  vectalo::ResizeScript(m_pScriptDataRun, m_BaseInfo.nScriptLenRun, length);
}
void CBaseObj::SetScriptDataRun(const char* text) {
  vectalo::AssignScript(m_pScriptDataRun, m_BaseInfo.nScriptLenRun, text);
}
void CBaseObj::SetScriptLenPoint(int length) {
  vectalo::ResizeScript(m_pScriptDataPoint, m_BaseInfo.nScriptLenPoint, length);
}
void CBaseObj::SetScriptDataPoint(const char* text) {
  vectalo::AssignScript(m_pScriptDataPoint, m_BaseInfo.nScriptLenPoint, text);
}

void CBaseObj::SetRealSetColor(int flag, COLORREF colour) {
  m_bRealSetColor = flag;
  m_RealSetColor = colour;
}

// The question climbs to the topmost parent, whose colour and flag are the answer. A colour set on
// a member therefore does not show here while it has a parent.
int CBaseObj::GetRealSetColor(COLORREF& colour) {
  if (m_pParent) return m_pParent->GetRealSetColor(colour);
  colour = m_RealSetColor;
  return m_bRealSetColor;
}

unsigned char CBaseObj::GetFreshFlag() { return m_pParent ? m_pParent->GetFreshFlag() : m_nFreshFlag; }

void CBaseObj::OnMouseMove(UINT, CPoint) { m_bMouseIn = 1; }

long CBaseObj::OnMouseLeave(UINT, long) {
  m_bMouseIn = 0;
  return 0;
}
