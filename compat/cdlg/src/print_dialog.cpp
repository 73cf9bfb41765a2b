// The print and print-setup dialogs and their queued answers.
#include "compat/cdlg/print_dialog.h"

#include <cstdlib>

#include "compat/dlg/template_items.h"
#include "compat/gbk.h"
#include "compat/res/resources.h"
#include "compat/whole_number.h"

// Shows the print and print-setup dialogs and turns the user's or a queued answer into print
// settings. DoModal loads the printer list, then takes a queued text answer through ParseAnswer or
// opens a window whose controls OnOK reads. Both ways fill a Choice and end in Accept, which
// writes m_pd, remembers the printer for the process and creates a device context if asked. The
// window code depends on m_printers and m_printer having been loaded by DoModal first, since the
// combo box index is used directly as an index into that list.
IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

namespace {

constexpr char kPrintTemplate[] = "COMPAT_PRINTDLG";
constexpr char kSetupTemplate[] = "COMPAT_PRINTSETUPDLG";
// Private message that OnInitDialog posts to its own window and WindowProc handles, so that a
// queued action runs from the message loop of a dialog that is already filled in.
constexpr UINT kRunAction = WM_APP + 0x3A4;
// Upper limit for both typed and queued copies. The complaint text in OnOK spells the number out,
// so the two must change together.
constexpr int kMaxCopies = 999;

// Builds the part both templates share, the printer row and the details text. These end at y 46
// (26 + 20), so callers place their own items from y 50 down.
compat::res::DialogTemplate Frame(const char* name, const char* caption, short height) {
  compat::res::DialogTemplate dialog;
  dialog.name = compat::res::ResName(name);
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  dialog.caption = caption;
  dialog.cx = 260;
  dialog.cy = height;
  dialog.fontFace = "宋体";
  dialog.fontPointSize = 9;
  // The label stands directly before the combo box because a label's mnemonic moves the focus to
  // the next control that can take it. The id 0xFFFF marks items that are not looked up later.
  dialog.items.push_back(compat::res::ChildItem("STATIC", "名称(&N):", 0xFFFF, 0, 7, 9, 40, 10));
  dialog.items.push_back(compat::res::ChildItem("COMBOBOX", "", IDC_PRINT_PRINTER,
                                                CBS_DROPDOWNLIST | WS_TABSTOP, 50, 7, 203, 100));
  // Tall enough for two lines, since DetailsText puts a line break before the output folder.
  dialog.items.push_back(compat::res::ChildItem("STATIC", "", IDC_PRINT_DETAILS, 0, 7, 26, 246, 20));
  return dialog;
}

// Both templates get the same button row. Its right edge, 203 + 50 = 253, lines up with the combo
// box at 50 + 203 and leaves a margin of 7 in the width of 260.
void Buttons(compat::res::DialogTemplate& dialog, short y) {
  dialog.items.push_back(compat::res::ChildItem("BUTTON", "确定", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 143, y, 50, 14));
  dialog.items.push_back(compat::res::ChildItem("BUTTON", "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 203, y, 50, 14));
}

// Builds the templates on the first call and returns the same table afterwards. The table is not
// deleted, so references to it stay valid until the process ends, whatever the order in which
// statics are destroyed.
const compat::res::ModuleResources& Resources() {
  static const compat::res::ModuleResources* table = [] {
    auto* made = new compat::res::ModuleResources;
    made->module = "compat_cdlg printing";
    compat::res::DialogTemplate print = Frame(kPrintTemplate, "打印", 130);
    print.items.push_back(compat::res::ChildItem("BUTTON", "打印范围", 0xFFFF, BS_GROUPBOX, 7, 50, 150, 56));
    // WS_GROUP starts the radio group here, and the next WS_GROUP, on the label after the third
    // button, ends it. Without that pair the arrow keys and automatic unchecking would reach
    // beyond these three buttons.
    print.items.push_back(compat::res::ChildItem("BUTTON", "全部(&A)", IDC_PRINT_ALL,
                                                 BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 61, 60, 10));
    print.items.push_back(compat::res::ChildItem("BUTTON", "选定范围(&S)", IDC_PRINT_SELECTION, BS_AUTORADIOBUTTON,
                                                 80, 61, 70, 10));
    print.items.push_back(compat::res::ChildItem("BUTTON", "页码范围(&G)", IDC_PRINT_RANGE, BS_AUTORADIOBUTTON,
                                                 14, 75, 70, 10));
    print.items.push_back(compat::res::ChildItem("STATIC", "从(&F):", 0xFFFF, WS_GROUP, 14, 90, 24, 10));
    print.items.push_back(compat::res::ChildItem("EDIT", "", IDC_PRINT_FROM, WS_BORDER | WS_TABSTOP | ES_NUMBER,
                                                 38, 88, 40, 12));
    print.items.push_back(compat::res::ChildItem("STATIC", "到(&T):", 0xFFFF, 0, 84, 90, 24, 10));
    print.items.push_back(compat::res::ChildItem("EDIT", "", IDC_PRINT_TO, WS_BORDER | WS_TABSTOP | ES_NUMBER,
                                                 108, 88, 40, 12));
    print.items.push_back(compat::res::ChildItem("STATIC", "份数(&C):", 0xFFFF, 0, 165, 61, 40, 10));
    print.items.push_back(compat::res::ChildItem("EDIT", "", IDC_PRINT_COPIES, WS_BORDER | WS_TABSTOP | ES_NUMBER,
                                                 205, 59, 48, 12));
    Buttons(print, 110);
    made->dialogs.push_back(print);

    compat::res::DialogTemplate setup = Frame(kSetupTemplate, "打印设置", 100);
    setup.items.push_back(compat::res::ChildItem("BUTTON", "方向", 0xFFFF, BS_GROUPBOX, 7, 50, 150, 30));
    setup.items.push_back(compat::res::ChildItem("BUTTON", "纵向(&O)", IDC_PRINT_PORTRAIT,
                                                 BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 62, 60, 10));
    setup.items.push_back(compat::res::ChildItem("BUTTON", "横向(&A)", IDC_PRINT_LANDSCAPE, BS_AUTORADIOBUTTON,
                                                 80, 62, 60, 10));
    Buttons(setup, 80);
    made->dialogs.push_back(setup);
    return made;
  }();
  return *table;
}

// Constructed during static initialisation, so that the constructor of CPrintDialog can refer to
// its template by name alone.
const compat::res::ModuleRegistration g_resources(&Resources(), &Resources());

// Splits at commas, stepping by whole GBK characters, and strips spaces but not tabs. The result
// holds at least one part even for empty text, which lets ParseAnswer read parts[0] unchecked.
// "A,,B" gives three parts, the middle one empty.
std::vector<std::string> SplitComma(const std::string& text) {
  std::vector<std::string> parts(1);
  for (size_t at = 0; at < text.size();) {
    size_t length = gbk::CharLength(text.data() + at, text.size() - at);
    if (length == 1 && text[at] == ',') {
      parts.emplace_back();
    } else {
      parts.back().append(text, at, length);
    }
    at += length;
  }
  for (std::string& part : parts) {
    size_t first = part.find_first_not_of(' ');
    size_t last = part.find_last_not_of(' ');
    // A part made of spaces has no first character to find; calling substr with npos would throw,
    // so it becomes an empty string instead.
    part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
  }
  return parts;
}

std::string DetailsText(const compat::print::Printer& printer) {
  std::string text = printer.format == compat::PrintFormat::Pdf ? "PDF 文件" : "每页一个 PNG 文件";
  text += "，" + printer.paper + (printer.landscape ? " 横向" : " 纵向") + "，" + std::to_string(printer.dpi) +
          " dpi\n输出到 " + printer.outputFolder;
  return text;
}

}  // namespace

// The setup flag picks the template and is also merged into Flags. The current printer is read
// here as well as in DoModal, so the getters and CreatePrinterDC have a printer before the dialog
// is shown.
CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CDialog(bPrintSetupOnly ? kSetupTemplate : kPrintTemplate, pParentWnd),
      m_pd(m_pdStorage),
      m_setupOnly(bPrintSetupOnly) {
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
  m_pd.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
  m_printer = compat::print::CurrentPrinter();
}

CString CPrintDialog::GetDriverName() const { return m_printer.format == compat::PrintFormat::Pdf ? "PDF" : "PNG"; }

// Stores the new context in m_pd.hDC as well as returning it. With an unnamed printer it returns
// null early and leaves m_pd.hDC as it was.
HDC CPrintDialog::CreatePrinterDC() {
  if (m_printer.name.empty()) return nullptr;
  HDC dc = compat::CreatePrinterDC(compat::print::PageSetup(m_printer));
  m_pd.hDC = dc;
  return dc;
}

// Answers without a window: takes the current printer again, dropping any printer this object held
// before, and creates a context only when PD_RETURNDC is set.
BOOL CPrintDialog::GetDefaults() {
  m_printer = compat::print::CurrentPrinter();
  if (m_pd.Flags & PD_RETURNDC) CreatePrinterDC();
  return TRUE;
}

// Reads "printer, part, part". With page limits 1 to 10, "PDF, landscape, copies=2, pages=3-5"
// gives two landscape copies of pages 3 to 5. An empty printer name keeps m_printer, but an empty
// later part, as in "PDF,", is refused. On false the choice may be half filled and must be
// dropped.
bool CPrintDialog::ParseAnswer(const std::string& text, Choice* choice) const {
  std::vector<std::string> parts = SplitComma(text);
  choice->printer = m_printer;
  if (!parts[0].empty()) {
    bool found = false;
    for (const compat::print::Printer& printer : m_printers) {
      if (gbk::CompareNoCase(printer.name, parts[0]) == 0) {
        choice->printer = printer;
        found = true;
      }
    }
    if (!found) return false;
  }
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    // These words are matched with their exact case, unlike the printer name. Parts are applied in
    // order, so a later one overrides an earlier one.
    if (part == "portrait" || part == "landscape") {
      choice->printer.landscape = part == "landscape";
    } else if (part == "selection" && !m_setupOnly && !(m_pd.Flags & PD_NOSELECTION)) {
      choice->range = PD_SELECTION;
    } else if (part.rfind("copies=", 0) == 0 && !m_setupOnly) {
      if (!compat::ParseWholeNumber(part.substr(7), choice->copies, 1, kMaxCopies)) return false;
    } else if (part.rfind("pages=", 0) == 0 && !m_setupOnly && !(m_pd.Flags & PD_NOPAGENUMS)) {
      std::string range = part.substr(6);
      // The dash is required, so a single page is written as "4-4".
      size_t dash = range.find('-');
      if (dash == std::string::npos) return false;
      if (!compat::ParseWholeNumber(range.substr(0, dash), choice->from, m_pd.nMinPage, m_pd.nMaxPage) ||
          !compat::ParseWholeNumber(range.substr(dash + 1), choice->to, m_pd.nMinPage, m_pd.nMaxPage) ||
          choice->from > choice->to) {
        return false;
      }
      choice->range = PD_PAGENUMS;
    } else {
      return false;
    }
  }
  return true;
}

// Common end of the queued and the typed answer. It expects checked values: page numbers within
// the limits in m_pd and copies that fit a WORD.
void CPrintDialog::Accept(const Choice& choice) {
  m_printer = choice.printer;
  // Both range bits are cleared before the new one is set; otherwise a page range from an earlier
  // run would survive a later choice of all pages.
  m_pd.Flags &= ~static_cast<DWORD>(PD_PAGENUMS | PD_SELECTION);
  m_pd.Flags |= choice.range;
  if (choice.range == PD_PAGENUMS) {
    m_pd.nFromPage = static_cast<WORD>(choice.from);
    m_pd.nToPage = static_cast<WORD>(choice.to);
  }
  m_pd.nCopies = static_cast<WORD>(choice.copies);
  compat::print::SelectPrinter(m_printer.name, m_printer.landscape);
  // Comes after m_printer is set, because CreatePrinterDC takes its page size and orientation from
  // that member.
  if (m_pd.Flags & PD_RETURNDC) CreatePrinterDC();
}

// Each pass handles one of three cases: a queued text answer, a queued action that needs a real
// window, or no queued answer. Results other than IDOK are reported as IDCANCEL, including a
// window that could not be created.
INT_PTR CPrintDialog::DoModal() {
  m_printers = compat::print::LoadPrinters();
  m_printer = compat::print::CurrentPrinter();
  for (;;) {
    compat::modal::Answer answer;
    bool queued = compat::modal::TakeAnswer(answer);
    // With nothing queued and nobody to click, opening the window would wait forever, so the
    // dialog counts as cancelled.
    if (!queued && !compat::modal::IsInteractive()) {
      compat::modal::LogDefaultAnswer(m_setupOnly ? "print setup dialog" : "print dialog", IDCANCEL);
      return IDCANCEL;
    }
    if (queued && !answer.action) {
      if (answer.result != IDOK) return IDCANCEL;
      Choice choice;
      choice.copies = m_pd.nCopies > 0 ? m_pd.nCopies : 1;
      if (ParseAnswer(answer.text, &choice)) {
        Accept(choice);
        return IDOK;
      }
      TRACE("print dialog: \"%s\" names no printer or holds a bad part\n", answer.text.c_str());
      // The bad answer is already taken from the queue, so the next pass tries the following one
      // or falls back to the window or the cancel above.
      continue;
    }
    m_pendingAction = queued ? answer.action : nullptr;
    INT_PTR result = CDialog::DoModal();
    // Clears an action the window did not get to run, so it cannot fire in a later run of this
    // dialog.
    m_pendingAction = nullptr;
    return result == IDOK ? IDOK : IDCANCEL;
  }
}

// The combo box index equals the index in m_printers because the names are added in list order and
// the template does not sort them. No selection gives -1 and so null. The pointer is good until
// DoModal reloads the list.
const compat::print::Printer* CPrintDialog::Selected() const {
  int index = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_PRINT_PRINTER, CB_GETCURSEL, 0, 0));
  if (index < 0 || index >= static_cast<int>(m_printers.size())) return nullptr;
  return &m_printers[static_cast<size_t>(index)];
}

void CPrintDialog::ShowDetails() {
  const compat::print::Printer* printer = Selected();
  if (!printer) return;
  // Works on a copy, so that trying the orientation buttons does not alter the entry in
  // m_printers.
  compat::print::Printer shown = *printer;
  if (m_setupOnly) shown.landscape = IsDlgButtonChecked(IDC_PRINT_LANDSCAPE) == BST_CHECKED;
  SetDlgItemText(IDC_PRINT_DETAILS, DetailsText(shown).c_str());
}

BOOL CPrintDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Falls back to the first entry when no name matches; LoadPrinters returns at least one.
  int current = 0;
  for (size_t i = 0; i < m_printers.size(); ++i) {
    ::SendDlgItemMessage(m_hWnd, IDC_PRINT_PRINTER, CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(m_printers[i].name.c_str()));
    if (gbk::CompareNoCase(m_printers[i].name, m_printer.name) == 0) current = static_cast<int>(i);
  }
  ::SendDlgItemMessage(m_hWnd, IDC_PRINT_PRINTER, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
  if (m_setupOnly) {
    CheckRadioButton(IDC_PRINT_PORTRAIT, IDC_PRINT_LANDSCAPE,
                     m_printer.landscape ? IDC_PRINT_LANDSCAPE : IDC_PRINT_PORTRAIT);
  } else {
    int range = (m_pd.Flags & PD_PAGENUMS) ? IDC_PRINT_RANGE
                : (m_pd.Flags & PD_SELECTION) ? IDC_PRINT_SELECTION
                                              : IDC_PRINT_ALL;
    // Unchecks the buttons whose ids lie between the first two arguments, so the id for the
    // selection button must stay between those for all and for the page range.
    CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_RANGE, range);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_PRINT_SELECTION), !(m_pd.Flags & PD_NOSELECTION));
    bool pages = !(m_pd.Flags & PD_NOPAGENUMS);
    for (int id : {IDC_PRINT_RANGE, IDC_PRINT_FROM, IDC_PRINT_TO}) ::EnableWindow(::GetDlgItem(m_hWnd, id), pages);
    SetDlgItemInt(IDC_PRINT_FROM, m_pd.nFromPage, FALSE);
    SetDlgItemInt(IDC_PRINT_TO, m_pd.nToPage, FALSE);
    SetDlgItemInt(IDC_PRINT_COPIES, m_pd.nCopies > 0 ? m_pd.nCopies : 1, FALSE);
  }
  ShowDetails();
  // Posted rather than sent, so this method finishes before the action touches the dialog.
  if (m_pendingAction) ::PostMessage(m_hWnd, kRunAction, 0, 0);
  return TRUE;
}

// Checks the entries first and returns with the dialog still open if one is bad. Nothing in m_pd
// or the process's selection changes before Accept.
void CPrintDialog::OnOK() {
  const compat::print::Printer* printer = Selected();
  if (!printer) return;
  Choice choice;
  choice.printer = *printer;
  if (m_setupOnly) {
    choice.printer.landscape = IsDlgButtonChecked(IDC_PRINT_LANDSCAPE) == BST_CHECKED;
    // Setup has no copies field, yet Accept writes nCopies, so the present number is passed
    // through, with 0 becoming 1.
    choice.copies = m_pd.nCopies > 0 ? m_pd.nCopies : 1;
  } else {
    // The current printer keeps the orientation chosen in setup; another one prints as it is set up.
    if (gbk::CompareNoCase(printer->name, m_printer.name) == 0) choice.printer.landscape = m_printer.landscape;
    auto readNumber = [&](int id, int low, int high, int* value, const char* complaint) {
      char text[16] = {};
      GetDlgItemText(id, text, sizeof text);
      if (compat::ParseWholeNumber(text, *value, low, high)) return true;
      ::MessageBox(m_hWnd, complaint, "打印", MB_OK | MB_ICONWARNING);
      ::SetFocus(::GetDlgItem(m_hWnd, id));
      return false;
    };
    std::string pages = "页码应在 " + std::to_string(m_pd.nMinPage) + " 到 " + std::to_string(m_pd.nMaxPage) +
                        " 之间，且起始页不大于结束页。";
    if (!readNumber(IDC_PRINT_COPIES, 1, kMaxCopies, &choice.copies, "份数应在 1 到 999 之间。")) return;
    // The page fields are read only when the page range is chosen, so bad numbers left in them do
    // not block printing everything.
    if (IsDlgButtonChecked(IDC_PRINT_RANGE) == BST_CHECKED) {
      if (!readNumber(IDC_PRINT_FROM, m_pd.nMinPage, m_pd.nMaxPage, &choice.from, pages.c_str()) ||
          !readNumber(IDC_PRINT_TO, m_pd.nMinPage, m_pd.nMaxPage, &choice.to, pages.c_str())) {
        return;
      }
      if (choice.from > choice.to) {
        ::MessageBox(m_hWnd, pages.c_str(), "打印", MB_OK | MB_ICONWARNING);
        return;
      }
      choice.range = PD_PAGENUMS;
    } else if (IsDlgButtonChecked(IDC_PRINT_SELECTION) == BST_CHECKED) {
      choice.range = PD_SELECTION;
    }
  }
  Accept(choice);
  EndDialog(IDOK);
}

BOOL CPrintDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  int code = HIWORD(wParam);
  if ((id == IDC_PRINT_PRINTER && code == CBN_SELCHANGE) ||
      ((id == IDC_PRINT_PORTRAIT || id == IDC_PRINT_LANDSCAPE) && code == BN_CLICKED)) {
    ShowDetails();
  }
  // Passed on even after a handled notification, so that the base class still sees the OK and
  // Cancel commands.
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CPrintDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunAction) {
    // The action is taken out and the member cleared before the call, so a second message arriving
    // while it runs finds nothing to do. The explicit null is needed because a moved-from object
    // need not be empty.
    auto action = std::move(m_pendingAction);
    m_pendingAction = nullptr;
    if (action) action(m_hWnd);
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
