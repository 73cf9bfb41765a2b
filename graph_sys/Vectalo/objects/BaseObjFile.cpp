// The base part of an object in a display file: the record in column form, the three script texts
// and, for an object with its own style, the line style.
#include <cstring>
#include <string>

#include "compat/gbk.h"
#include "graph/BaseObj.h"
#include "graph/PaintInfo.h"
#include "graph/RecordReader.h"
#include "objects/ScriptText.h"

void CBaseObj::ResetRecordForReading() {
  // The old texts go with the old lengths, so that length and text never part.
  vectalo::ClearScript(m_pScriptData, m_BaseInfo.nScriptLen);
  vectalo::ClearScript(m_pScriptDataRun, m_BaseInfo.nScriptLenRun);
  vectalo::ClearScript(m_pScriptDataPoint, m_BaseInfo.nScriptLenPoint);
  std::memset(&m_BaseInfo, 0, sizeof m_BaseInfo);
  m_BaseInfo.bVisible = 1;
  m_BaseInfo.bValid = 1;
  m_LineStyle = CLineStyle(0, _objpaintinfo.crDefaultLine, 1);
  m_dwStyle = kStyleVisible | kStyleEnabled;
  delete[] m_pLabelText;
  m_pLabelText = nullptr;
  m_bDrawLabel = 0;
  m_nSaveFlag = 0;
}

int CBaseObj::RWPicFile(FILE* file, unsigned char write) {
  if (write) {
    // Each part is written only after the one before it: a reader could not find its place again.
    if (!RWColRecord(file, 1, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                     m_FileColBaseInfo.nColCount, m_FileColInfo, &m_BaseInfo)) {
      return 0;
    }
    if (!vectalo::WriteScript(file, m_pScriptData, m_BaseInfo.nScriptLen) ||
        !vectalo::WriteScript(file, m_pScriptDataRun, m_BaseInfo.nScriptLenRun) ||
        !vectalo::WriteScript(file, m_pScriptDataPoint, m_BaseInfo.nScriptLenPoint)) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "CBaseObj scripts"), 0;
    }
    if (!IsSelfDispMode()) return 1;
    return m_LineStyle.RWPicFile(file, 1);
  }

  ResetRecordForReading();
  if (!ReadBasePart(file)) {
    // Nothing of a damaged part is kept: the texts read so far go with the record.
    ResetRecordForReading();
    return 0;
  }
  return 1;
}

bool CBaseObj::ReadBasePart(FILE* file) {
  if (!RWColRecord(file, 0, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_BaseInfo)) {
    return false;
  }
  // A stored name may fill its field; keep it a C string without cutting a character.
  if (!std::memchr(m_BaseInfo.szObjectName, '\0', OBJECT_NAME_SIZE)) {
    const std::string name(m_BaseInfo.szObjectName, OBJECT_NAME_SIZE);
    gbk::CopyToField(m_BaseInfo.szObjectName, OBJECT_NAME_SIZE, name);
  }
  m_dwStyle = (m_BaseInfo.bVisible ? kStyleVisible : 0) | (m_BaseInfo.bValid ? kStyleEnabled : 0);

  // Each length is checked against what the file still holds before anything is allocated.
  vectalo::RecordReader reader(file);
  if (!vectalo::ReadScript(reader, m_pScriptData, m_BaseInfo.nScriptLen, "CBaseObj event script") ||
      !vectalo::ReadScript(reader, m_pScriptDataRun, m_BaseInfo.nScriptLenRun, "CBaseObj timed-run script") ||
      !vectalo::ReadScript(reader, m_pScriptDataPoint, m_BaseInfo.nScriptLenPoint, "CBaseObj script point list")) {
    return false;
  }
  return !IsSelfDispMode() || m_LineStyle.RWPicFile(file, 0);
}
