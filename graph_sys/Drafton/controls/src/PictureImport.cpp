#include "Drafton/controls/PictureImport.h"

PictureImportResult ImportPicture(const PictureImportSpec&, const CString&, CString*, CWnd*) {
  return PICTURE_CANCELLED;
}
namespace {
const PictureImportSpec kStub{"\\bmp", "", nullptr, "", "", false, "", 15};
}
const PictureImportSpec& FillPictureImport() { return kStub; }
const PictureImportSpec& DisplayBackgroundImport() { return kStub; }
const PictureImportSpec& ImagePictureImport() { return kStub; }
const PictureImportSpec& RemoteControlPictureImport() { return kStub; }
const PictureImportSpec& ButtonIconImport() { return kStub; }
