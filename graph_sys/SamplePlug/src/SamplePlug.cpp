// The sample display plug-in "示例插件": a caption panel. Its configuration is the caption's text
// (GBK, at most kCaptionMost bytes, no terminating zero); without one it shows its own name. The
// editor gets a picture of the panel, the runtime a child window painting the same, and the
// plug-in's own page edits the caption.
#include <algorithm>
#include <string>

#include "afxdlg.h"
#include "afxgdi.h"
#include "afxwin.h"
#include "compat/gbk.h"
#include "compat/res/resources.h"
#include "graph/VGPlugInCore.h"
#include "sample_plug_ids.h"

#define SAMPLE_PLUG_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr char kOwnName[] = "示例插件";
constexpr size_t kCaptionMost = 63;
constexpr COLORREF kPanel = RGB(0, 48, 96);
constexpr COLORREF kEdge = RGB(0, 160, 255);
constexpr COLORREF kInk = RGB(255, 255, 255);

std::string CaptionOf(const char* data, int length) {
  if (data == nullptr || length <= 0) return kOwnName;
  const size_t kept = gbk::FitLength(data, static_cast<size_t>(length), kCaptionMost);
  return std::string(data, kept);
}

// The panel: filled, framed, the caption centred in a font as tall as a third of the panel.
void DrawPanel(CDC* dc, const CRect& rect, const std::string& caption) {
  dc->FillSolidRect(&rect, kPanel);
  CPen edge(PS_SOLID, 2, kEdge);
  CPen* oldPen = dc->SelectObject(&edge);
  dc->SelectStockObject(HOLLOW_BRUSH);
  dc->Rectangle(&rect);
  dc->SelectObject(oldPen);
  LOGFONT logFont{};
  logFont.lfHeight = -std::max(8, static_cast<int>(rect.Height()) / 3);
  logFont.lfCharSet = 134;
  gbk::CopyToField(logFont.lfFaceName, sizeof logFont.lfFaceName, "宋体");
  CFont font;
  font.CreateFontIndirect(&logFont);
  CFont* oldFont = dc->SelectObject(&font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(kInk);
  CRect text = rect;
  dc->DrawText(caption.c_str(), static_cast<int>(caption.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc->SelectObject(oldFont);
}

// The plug-in's own page: the caption typed into one edit.
class CCaptionPage : public CDialog {
 public:
  CCaptionPage(const std::string& caption, CWnd* parent) : CDialog(IDD_SAMPLE_PLUG_PAGE, parent), caption_(caption) {}
  const std::string& Caption() const { return caption_; }

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_SAMPLE_PLUG_CAPTION, EM_LIMITTEXT, kCaptionMost);
    SetDlgItemText(IDC_SAMPLE_PLUG_CAPTION, caption_.c_str());
    return TRUE;
  }
  void OnOK() override {
    CString typed;
    GetDlgItemText(IDC_SAMPLE_PLUG_CAPTION, typed);
    const std::string text = static_cast<LPCSTR>(typed);
    caption_.assign(text, 0, gbk::FitLength(text.data(), text.size(), kCaptionMost));
    CDialog::OnOK();
  }

 private:
  std::string caption_;
};

class CSamplePlug : public CVGPlugInCore {
 public:
  int CreatePlugWnd(CWnd* parent, CRect position, UINT id, int length, char* data) override {
    caption_ = CaptionOf(data, length);
    return Create(AfxRegisterWndClass(0), kOwnName, WS_CHILD | WS_VISIBLE, position, parent, id);
  }
  void MovePlugWnd(CRect position) override {
    if (m_hWnd == nullptr) return;
    CRect now;
    GetWindowRect(&now);
    GetParent()->ScreenToClient(&now);
    if (now != position) MoveWindow(&position);
  }
  void DrawPlug(CDC* dc, CRect position) override { DrawPanel(dc, position, caption_); }
  int EditPage(char* data, int* length) override {
    if (length == nullptr) return 0;
    // The page's template is in this library, whichever module the host searches first.
    const HINSTANCE hostResources = AfxGetResourceHandle();
    AfxSetResourceHandle(compat::res::ModuleHandleOf(&kOwnName));
    CCaptionPage page(CaptionOf(data, *length), CWnd::GetActiveWindow());
    const INT_PTR answer = page.DoModal();
    AfxSetResourceHandle(hostResources);
    if (answer != IDOK || page.Caption() == CaptionOf(data, *length)) return 0;
    caption_ = page.Caption();
    block_ = caption_;
    *length = static_cast<int>(block_.size());
    return 1;
  }
  char* GetExData() override { return block_.empty() ? nullptr : block_.data(); }

 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawPanel(&dc, client, caption_);
  }
  DECLARE_MESSAGE_MAP()

 private:
  std::string caption_ = kOwnName;
  std::string block_;
};

BEGIN_MESSAGE_MAP(CSamplePlug, CVGPlugInCore)
  ON_WM_PAINT()
END_MESSAGE_MAP()

}  // namespace

SAMPLE_PLUG_EXPORT CVGPlugInCore* CreatePlugIn(void*) { return new CSamplePlug(); }
