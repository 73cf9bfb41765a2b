// The image object page.
#include "Drafton/pages/BMPDialog.h"

#include <string>

#include "Drafton/binding/Binders.h"
#include "Drafton/controls/PictureImport.h"
#include "Havrel.h"
#include "compat/gbk.h"
#include "graph/FeatureManage.h"
#include "graph/ImageObj.h"
#include "live_object_pages_ids.h"

namespace {

// Edits an image object's file, size lock and, for a GIF, its linked point and device type.
// Opening the page copies the object's values into members and keeps a second set as the state at
// opening. The choosers change only members and controls; the object is written when the page is
// applied. ApplyToObject writes the values outright, while ApplyToList compares with the state at
// opening and touches only what differs.
CImageObj* Image(CBaseObj* obj) { return dynamic_cast<CImageObj*>(obj); }

// The setters take writable texts.
std::string Writable(const CString& text) { return std::string(static_cast<const char*>(text)); }

// ".GIF" after the first character, ASCII case ignored.
bool NamesGif(const CString& name) {
  // The match may stand anywhere past the first character, not just at the end: "a.gif" and
  // "a.gif.bmp" both match at position 1, while ".gif" matches at 0 and is refused.
  CString upper = name;
  upper.MakeUpper();
  return upper.Find(".GIF") > 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBMPDialog, CObjectPage)
  ON_BN_CLICKED(IDC_BMP_CHOOSE, OnChooseImageFile)
  ON_BN_CLICKED(IDC_BMP_POINT_BUTTON, OnSelectImagePoint)
  ON_CBN_SELCHANGE(IDC_BMP_DEVICE, OnSelchangeDeviceKind)
END_MESSAGE_MAP()

CBMPDialog::CBMPDialog(CWnd* parent) : CObjectPage(IDD_BMP_PAGE, parent) {}

void CBMPDialog::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_BMP_FILE, m_strFile);
  DDX_Text(dx, IDC_BMP_POINT, m_strPoint);
  DDX_Check(dx, IDC_BMP_LOCK, m_bLock);
}

BOOL CBMPDialog::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  CImageObj* image = Image(m_pObject);
  bool gif = false;
  if (image) {
    m_strFile = image->GetImageFile();
    m_bLock = image->IsLockWH();
    m_nDevType = image->GetGifDevType();
    gif = image->IsGif() != 0;
    // Point and device code are read only from a GIF; for a still picture both members keep the
    // values they had.
    if (gif) {
      m_strPoint = image->GetGifYxCode();
      m_strDevCode = image->GetGifDevCode();
    }
  }
  m_strFileAtOpen = m_strFile;
  m_bLockAtOpen = m_bLock;
  m_strPointAtOpen = m_strPoint;
  m_strDevCodeAtOpen = m_strDevCode;
  // Must follow the loading of m_nDevType, because EnableGif preselects the device kind that
  // matches it while filling the list.
  EnableGif(gif);
  UpdateData(FALSE);
  return FALSE;
}

// The device kinds are listed the first time the GIF controls are enabled, also when the page
// opened on a still picture and a GIF file is chosen on it: deliberately so, since an empty list
// would enable a device control that offers nothing to choose, and the GIF's device type could then
// only be set by closing and opening the page again.
void CBMPDialog::EnableGif(bool on) {
  if (on && SendDlgItemMessage(IDC_BMP_DEVICE, CB_GETCOUNT) == 0) {
    CEasyList* all = g_FeatureMan.GetAllFeature();
    for (int i = 0; all && i < all->GetListLen(); ++i) {
      const auto* kind = static_cast<const _featureinfo*>(all->GetNth(i));
      // Only kinds with the lowest bit of nOType set are offered. OnSelchangeDeviceKind repeats
      // this filter, so a chosen name cannot resolve to a kind that was left out here.
      if (!kind || !(kind->nOType & 1)) continue;
      const std::string name = gbk::FieldText(kind->szName, sizeof kind->szName);
      const LRESULT at = SendDlgItemMessage(IDC_BMP_DEVICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      // The test for an existing selection makes the first kind of the matching type win when
      // several share it.
      if (kind->nDevType == m_nDevType && SendDlgItemMessage(IDC_BMP_DEVICE, CB_GETCURSEL) < 0) {
        SendDlgItemMessage(IDC_BMP_DEVICE, CB_SETCURSEL, static_cast<WPARAM>(at));
      }
    }
  }
  for (int id : {IDC_BMP_POINT, IDC_BMP_POINT_BUTTON, IDC_BMP_DEVICE}) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
  }
}

void CBMPDialog::OnSelchangeDeviceKind() {
  const LRESULT at = SendDlgItemMessage(IDC_BMP_DEVICE, CB_GETCURSEL);
  if (at < 0) return;
  char text[128] = {};
  // CB_GETLBTEXT takes no buffer size, so the length is checked first. It excludes the terminator:
  // 127 bytes still fit into the 128, a text of 128 is dropped.
  if (SendDlgItemMessage(IDC_BMP_DEVICE, CB_GETLBTEXTLEN, static_cast<WPARAM>(at)) >= static_cast<LRESULT>(sizeof text)) return;
  SendDlgItemMessage(IDC_BMP_DEVICE, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  const CString name(text);
  CEasyList* all = g_FeatureMan.GetAllFeature();
  for (int i = 0; all && i < all->GetListLen(); ++i) {
    const auto* kind = static_cast<const _featureinfo*>(all->GetNth(i));
    // The entries carry no data of their own, so the kind is found again by its name; with two
    // equal names the first one counts.
    if (kind && (kind->nOType & 1) && name == gbk::FieldText(kind->szName, sizeof kind->szName).c_str()) {
      m_nDevType = kind->nDevType;
      return;
    }
  }
}

void CBMPDialog::OnSelectImagePoint() {
  CSelect* select = drafton::binding::GetPointSelector();
  if (!select) return;
  select->SetFilter(1, -1, 0);
  _PNT point{};
  if (!select->GetPntValue(point, 4, m_strDevCode, m_strPoint, 1)) return;
  m_strPoint = gbk::FieldText(point.szCode, sizeof point.szCode).c_str();
  // The device code is replaced together with the point, since the pair is handed to the selector
  // as its starting place the next time.
  m_strDevCode = gbk::FieldText(point.szDevCode, sizeof point.szDevCode).c_str();
  SetDlgItemText(IDC_BMP_POINT, m_strPoint);
}

void CBMPDialog::OnChooseImageFile() {
  CString name;
  const PictureImportResult result = ImportPicture(ImagePictureImport(), m_strFile, &name, this);
  if (result == PICTURE_CANCELLED || result == PICTURE_REFUSED) return;
  if (result == PICTURE_CHOSEN) m_strFile = name;
  EnableGif(NamesGif(m_strFile));
  SetDlgItemText(IDC_BMP_FILE, m_strFile);
}

void CBMPDialog::ApplyToObject() {
  CImageObj* image = Image(m_pObject);
  if (!image || !m_hWnd || !UpdateData(TRUE)) return;
  // The file is set before IsGif is asked, so the GIF values are written according to the image as
  // it stands after the change.
  image->SetImageFile(m_strFile);
  image->SetDispMode(1);
  image->SetLockWH(m_bLock);
  if (image->IsGif()) {
    std::string point = Writable(m_strPoint), device = Writable(m_strDevCode);
    // For an empty string &point[0] is still valid and points at the terminator, so an emptied
    // point is passed on as an empty text.
    image->SetGifYxCode(&point[0]);
    image->SetGifDevCode(&device[0]);
    image->SetGifDevType(m_nDevType);
  }
}

void CBMPDialog::ApplyToList() {
  if (!m_hWnd || !UpdateData(TRUE)) return;
  for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
    CImageObj* image = Image(static_cast<CBaseObj*>(m_ObjList.GetNth(i)));
    if (!image) continue;
    if (m_strFile != m_strFileAtOpen) image->SetImageFile(m_strFile);
    if (m_bLock != m_bLockAtOpen) image->SetLockWH(m_bLock);
    if (!image->IsGif()) continue;
    if (m_strPoint != m_strPointAtOpen) {
      std::string point = Writable(m_strPoint);
      image->SetGifYxCode(&point[0]);
    }
    if (m_strDevCode != m_strDevCodeAtOpen) {
      std::string device = Writable(m_strDevCode);
      image->SetGifDevCode(&device[0]);
      image->SetGifDevType(m_nDevType);
    }
  }
}
