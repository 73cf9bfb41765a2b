// The device binding of an animated picture, handed out as a device record.
#include "compat/gbk.h"
#include "graph/ImageObj.h"
#include "graph/PowerBase.h"

int CImageObj::GetDevInfo(STRUCT_DEVBASEINFO& info) {
  if (!IsGif()) return 0;
  info.nDevType = GetGifDevType();
  gbk::CopyToField(info.szDevCode, DEV_CODE_SIZE, gbk::FieldText(m_ImageInfo.szDevCode, IMAGE_CODE_SIZE));
  gbk::CopyToField(info.szYxCode, DEV_CODE_SIZE, gbk::FieldText(m_ImageInfo.szYxCode, IMAGE_CODE_SIZE));
  return 1;
}
