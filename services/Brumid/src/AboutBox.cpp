// The about box: a small modal dialog with the program's name, its version and a notice.
#include <string>

#include "Brumid/Brumid.h"
#include "afxdlg.h"
#include "compat/dlg/template_items.h"
#include "compat/res/resources.h"

namespace {

constexpr char kTemplate[] = "BRUMID_ABOUT";
constexpr UINT kNameId = 1001;
constexpr UINT kVersionId = 1002;
constexpr UINT kNoticeId = 1003;

// Builds the dialog template on the first call and returns the same table afterwards. The table is
// never deleted, so pointers to it stay valid while globals are destroyed at exit.
const compat::res::ModuleResources& Resources() {
  static const compat::res::ModuleResources* table = [] {
    auto* made = new compat::res::ModuleResources;
    made->module = "Brumid about box";
    compat::res::DialogTemplate dialog;
    dialog.name = compat::res::ResName(kTemplate);
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.caption = "关于";
    dialog.cx = 220;
    dialog.cy = 84;
    dialog.fontFace = "宋体";
    dialog.fontPointSize = 9;
    dialog.items.push_back(compat::res::ChildItem("STATIC", "", kNameId, SS_LEFT, 10, 10, 200, 10));
    dialog.items.push_back(compat::res::ChildItem("STATIC", "", kVersionId, SS_LEFT, 10, 26, 200, 10));
    dialog.items.push_back(compat::res::ChildItem("STATIC", "", kNoticeId, SS_LEFT, 10, 42, 200, 10));
    dialog.items.push_back(
        compat::res::ChildItem("BUTTON", "确定", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 160, 62, 50, 14));
    made->dialogs.push_back(dialog);
    return made;
  }();
  return *table;
}

// Constructed during static initialisation, so the template is handed over without any call from
// About.
const compat::res::ModuleRegistration g_resources(&Resources(), &Resources());

// Holds its own copies of the three texts, because the controls that show them exist only once
// DoModal has created the window; OnInitDialog then fills them in.
class AboutDialog : public CDialog {
 public:
  AboutDialog(std::string name, std::string version, std::string notice)
      : CDialog(kTemplate), name_(std::move(name)), version_(std::move(version)), notice_(std::move(notice)) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetWindowText(("关于 " + name_).c_str());
    SetDlgItemText(kNameId, name_.c_str());
    SetDlgItemText(kVersionId, ("版本 " + version_).c_str());
    SetDlgItemText(kNoticeId, notice_.c_str());
    return TRUE;
  }

 private:
  std::string name_, version_, notice_;
};

}  // namespace

// The flags are ignored. Each null text is replaced on its own, while an empty string is kept and
// shown as empty.
int CBrumid::About(int, const char* program, const char* version, const char* notice) {
  AboutDialog dialog(program ? program : ProgramName(), version ? version : BuildVersion(),
                     notice ? notice : "地铁供电监控系统");
  INT_PTR result = dialog.DoModal();
  // Closing the box in another way than by the button, which gives IDCANCEL, still counts as IDOK;
  // only -1, a dialog that could not be created, becomes 0.
  return result == -1 ? 0 : IDOK;
}
