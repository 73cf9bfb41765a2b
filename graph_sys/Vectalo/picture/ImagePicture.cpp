/*
 * Holds the image behind a picture object in one of two forms: a still loaded once by
 * SetImageFile, or an animation window created when first drawn. The file's content decides which.
 * A GIF drawn where no window can live uses a separately cached first frame. Changing the file or
 * assigning another picture drops the window and that cache, so nothing of the old picture
 * remains.
 */
#include "graph/ImagePicture.h"

#include "graph/GifBaseWnd.h"
#include "graph/GifFrameReader.h"
#include "graph/ImageInfo.h"
#include "graph/RunPath.h"

CImagePicture::CImagePicture() = default;

CImagePicture::~CImagePicture() { DeleteGifCtrl(); }

// The window belongs to one object and one place on the view: a copy makes its own when drawn.
CImagePicture::CImagePicture(const CImagePicture& other) : m_image(other.m_image) {}

CImagePicture& CImagePicture::operator=(const CImagePicture& other) {
  if (this != &other) {
    DeleteGifCtrl();
    m_image = other.m_image;
    m_animationStill.Clear();
    m_animationStillName.clear();
  }
  return *this;
}

bool CImagePicture::IsAnimated(const char* name, CSize* size) { return GetGifImageSize(name, size) == 1; }

std::string CImagePicture::PicturePath(const char* name) { return RunPathFile("bmp", name); }

void CImagePicture::SetImageFile(const char* name) {
  DeleteGifCtrl();
  m_image.Clear();
  m_animationStill.Clear();
  m_animationStillName.clear();
  // An animated file leaves m_image empty, so DrawStill then returns false.
  if (IsAnimated(name)) return;
  const std::string path = PicturePath(name);
  if (path.empty()) return;  // names from displays stay inside the bmp folder
  const std::string kind = ImageKindOf(name);
  m_image.Load(path.c_str(), CxImage::GetTypeIdFromName(kind.c_str()));
}

bool CImagePicture::DrawStill(HDC dc, const CRect& box) const {
  if (!m_image.IsValid()) return false;
  m_image.Draw(dc, box, nullptr, false, false);
  return true;
}

bool CImagePicture::DrawAnimationStill(HDC dc, const CRect& box, const char* name) {
  const std::string fileName = name != nullptr ? name : "";
  // The name is stored before loading, so repeated drawing reads the file once, and a failed load
  // is not tried again until the name changes.
  if (fileName != m_animationStillName) {
    m_animationStillName = fileName;
    m_animationStill.Clear();
    const std::string path = PicturePath(name);
    if (!path.empty()) m_animationStill.Load(path.c_str(), CxImage::FormatGif);
  }
  if (!m_animationStill.IsValid()) return false;
  m_animationStill.Draw(dc, box, nullptr, false, false);
  return true;
}

void CImagePicture::ShowAnimation(HWND parent, const CRect& rect, const char* name, COLORREF background) {
  const std::string fileName = name != nullptr ? name : "";
  // Called at each draw, so a window with the same file and corner is kept and the animation does
  // not restart. Size is not compared; a moved corner builds a new window.
  if (m_gifWindow != nullptr && m_gifFileName == fileName && m_gifRect.left == rect.left &&
      m_gifRect.top == rect.top) {
    if (m_gifWindow->GetBkColor() != background) {
      // The animation is halted around the colour change, so no frame is composed halfway through
      // it.
      m_gifWindow->Stop();
      m_gifWindow->SetBkColor(background, 0);
      m_gifWindow->Play();
    }
    return;
  }
  DeleteGifCtrl();
  const std::string path = PicturePath(name);
  if (path.empty() || !::IsWindow(parent)) return;
  auto window = std::make_unique<CGifBaseWnd>(path.c_str());
  // The members are still empty here, so after a failed creation the next draw tries again.
  if (!window->Create(IMAGE_GIF_WINDOW_STYLE, rect, CWnd::FromHandle(parent), 0)) return;
  window->SetBkColor(background, 0);
  window->Play();
  m_gifWindow = std::move(window);
  m_gifFileName = fileName;
  m_gifRect = rect;
}

void CImagePicture::DeleteGifCtrl() {
  if (m_gifWindow == nullptr) return;
  // The animation has ended before the window goes, so no step runs on a deleted window.
  m_gifWindow->Stop();
  // The handle may already be gone, for instance destroyed along with its parent window.
  if (::IsWindow(m_gifWindow->m_hWnd)) m_gifWindow->SendMessage(WM_CLOSE);
  m_gifWindow.reset();
  m_gifFileName.clear();
  m_gifRect = CRect();
}

void CImagePicture::SetGifRun(int run) {
  if (m_gifWindow != nullptr) m_gifWindow->SetRunFlag(run);
}

// The outline includes the right and bottom coordinates: for 0, 0, 10, 5 the pen runs along x = 10
// and y = 5.
void DrawImageFrame(HDC dc, const CRect& rect, int penStyle, int width, COLORREF colour) {
  if (dc == nullptr) return;
  HPEN pen = CreatePen(penStyle, width, colour);
  if (pen == nullptr) return;
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, rect.left, rect.top, nullptr);
  LineTo(dc, rect.right, rect.top);
  LineTo(dc, rect.right, rect.bottom);
  LineTo(dc, rect.left, rect.bottom);
  LineTo(dc, rect.left, rect.top);
  // A pen still selected into a device context must not be deleted, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(pen);
}
