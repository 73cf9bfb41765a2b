// What a picture display object shows: a still picture of the bmp folder, held by the picture
// loader and drawn stretched into the object's box, or an animated GIF picture played by its own
// child window over the view. Copies are deep: a copy holds its own picture and makes its own
// window when it is first drawn.
#pragma once

#include <memory>
#include <string>

#include "PictureLoader.h"
#include "compat/geometry.h"
#include "compat/wintypes.h"

class CGifBaseWnd;

// Style of the animation windows over a view: WS_CHILD | WS_VISIBLE and the animation flags 7.
constexpr DWORD IMAGE_GIF_WINDOW_STYLE = 0x50000007;

class AFX_EXT_CLASS CImagePicture {
 public:
  CImagePicture();
  ~CImagePicture();
  CImagePicture(const CImagePicture& other);
  CImagePicture& operator=(const CImagePicture& other);

  // True when name (a bare name in the bmp folder) is a GIF picture; reads its header each time.
  static bool IsAnimated(const char* name, CSize* size = nullptr);
  // The system path of name in the bmp folder; empty when name is not a bare file name.
  static std::string PicturePath(const char* name);

  // Removes the animation window, then loads name as a still picture unless it is animated
  // (animated pictures are played by a window, never held). Names that are not bare load nothing.
  void SetImageFile(const char* name);

  const CxImage& Image() const { return m_image; }
  // Draws the still picture stretched into box (client pixels); false without a picture.
  bool DrawStill(HDC dc, const CRect& box) const;

  // Draws the first frame of the animated picture name stretched into box (client pixels), for a
  // view that does not host its window; false when the file gives no frame.
  bool DrawAnimationStill(HDC dc, const CRect& box, const char* name);
  // Shows the animated picture name in a window at rect over the view parent. The window already
  // made for the same name at the same top-left corner is kept (restarted when its background
  // colour is not background); any other is replaced.
  void ShowAnimation(HWND parent, const CRect& rect, const char* name, COLORREF background);
  // Stops the animation, closes its window and deletes it.
  void DeleteGifCtrl();
  // Pauses (any value but 1) or resumes the animation of the window, when there is one.
  void SetGifRun(int run);
  CGifBaseWnd* GifWindow() const { return m_gifWindow.get(); }

 private:
  CxImage m_image;
  // The first frame of the animated picture, read when a view without its window first draws it.
  CxImage m_animationStill;
  std::string m_animationStillName;
  std::unique_ptr<CGifBaseWnd> m_gifWindow;
  std::string m_gifFileName;  // what the window was made for
  CRect m_gifRect;
};

// The frame of a picture box: a move to (left, top) and lines to (right, top), (right, bottom),
// (left, bottom) and back, with a pen of the given style, width and colour; the device context
// gets back its pen.
AFX_EXT_API void DrawImageFrame(HDC dc, const CRect& rect, int penStyle, int width, COLORREF colour);
