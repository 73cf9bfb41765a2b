// The picture display object (shape SHAPE_IMAGE): a box showing a picture file of the bmp folder.
// Still pictures are stretched into the box, which can keep the picture's aspect ratio; animated
// GIF pictures are played at their own pixel size by a child window laid over the view that hosts
// object windows (CTransDriver::HostsObjectWindows; other views show the first frame in the box),
// and can be bound to a device and a status point. Drawing never changes the stored box. Picture
// objects cannot be rotated.
#pragma once

#include <cstdio>

#include "compat/cstring.h"
#include "graph/ImageInfo.h"
#include "graph/ImagePicture.h"
#include "graph/RectObj.h"

class AFX_EXT_CLASS CImageObj : public CRectObj {
 public:
  CImageObj();
  explicit CImageObj(const CFRect& rect);
  // Copies are deep: the copy loads nothing again but holds its own picture, and makes its own
  // animation window when it is drawn.
  CImageObj(const CImageObj& other);
  CImageObj& operator=(const CImageObj& other);
  ~CImageObj() override;

  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* driver) override;
  // The aspect lock (still pictures with the lock set).
  void CalcLayout() override;
  int CanRotate() override { return 0; }
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj* source) override;
  // 0 for an animated picture (it keeps its pixel size), else the four corners.
  UINT GetHandleCount() override;
  CFSize ChangeSize(CFSize size) override;
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;
  void RemoveObject() override;

  // Keeps at most 39 bytes of the name, removes the animation window and loads the picture
  // (animated pictures are played, not loaded).
  void SetImageFile(const char* name);
  CString GetImageFile();
  int IsLockWH() { return m_ImageInfo.bLockWH; }
  int SetLockWH(int lock);
  unsigned long SetMaskColor(unsigned long colour);
  unsigned long GetMaskColor() { return m_ImageInfo.crMaskColor; }
  // 1 when the file is an animated picture; reads its header at every call.
  unsigned char IsGif();
  // Sizes the box to the BMP file of the record's name: right = left + width, top = bottom - height.
  void InitImagerect();
  void InitImagerect(int width, int height);

  // Device binding, for animated pictures only.
  void SetGifDevCode(char* code);
  void SetGifYxCode(char* code);
  char* GetGifDevCode();
  char* GetGifYxCode();
  void SetGifDevType(short type);
  short GetGifDevType() { return static_cast<short>(m_ImageInfo.nDevType & 0xFFFF); }
  // An animated picture's device type, device code and status-point code into info (its other
  // fields untouched) and 1; 0 and nothing written for any other picture.
  int GetDevInfo(STRUCT_DEVBASEINFO& info);

  // Non-zero removes the animation window; the next drawing makes a new one.
  void SetGifVisible(int visible);
  void SetGifRun(int run);
  CGifBaseWnd* GetGifCtrl() const { return m_Picture.GifWindow(); }
  const STRUCT_IMAGEINFO& GetImageInfo() const { return m_ImageInfo; }
  const CxImage& GetPicture() const { return m_Picture.Image(); }

  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  // The rectangle levels' reset, the record's defaults and no picture.
  void ResetLevelsAfterFailedRead();

 private:
  void InitImageInfo();
  // Texts read from a file or a data block end inside their fields.
  void TerminateTexts();
  void DeleteGifCtrl() { m_Picture.DeleteGifCtrl(); }
  void NewGifObject(CDC* dc, CRect& rect, HWND parent);
  void DrawPicture(CDC* dc, CTransDriver* driver);

  STRUCT_IMAGEINFO m_ImageInfo;
  CImagePicture m_Picture;
};
