// The log-in, supervisor and lock dialogs, and how they take compat's modal answers.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../res/resource.h"
#include "Jonquel/Login.h"
#include "afxdlg.h"
#include "compat/diag.h"
#include "compat/secret_memory.h"
#include "compat/wnd/modal.h"

namespace jonquel {
namespace {

// A password field never holds more than this; a longer paste is cut, and refused.
constexpr int kMaxPassword = 256;

std::string LoadText(UINT id) {
  // Our module first: a program's string of the same number must not replace ours.
  static const int anchor = 0;
  const std::string* text = compat::res::FindString(id, compat::res::ModuleHandleOf(&anchor));
  return text != nullptr ? *text : std::string();
}

std::string Format(UINT id, const std::string& value) {
  std::string pattern = LoadText(id);
  size_t at = pattern.find("%s");
  if (at != std::string::npos) pattern.replace(at, 2, value);
  return pattern;
}

// Reads a control's text, then overwrites it in place before it is emptied, so that the typed
// password does not linger in the control.
std::string TakeSecret(HWND dialog, int id) {
  std::vector<char> buffer(static_cast<size_t>(GetWindowTextLength(GetDlgItem(dialog, id))) + 1, '\0');
  GetDlgItemText(dialog, id, buffer.data(), static_cast<int>(buffer.size()));
  std::string secret(buffer.data());
  compat::WipeMemory(buffer.data(), buffer.size());
  std::string filler(secret.size(), '*');
  SetDlgItemText(dialog, id, filler.c_str());
  SetDlgItemText(dialog, id, "");
  return secret;
}

class CredentialDialog;
CredentialDialog* DialogOf(HWND window);

// ---- the modal answers ----
//
// The queue is shared with every other modal run, so only its first entry is ever rewritten, and
// only while one of these dialogs runs; whatever is left rewritten when the dialog ends is turned
// back.

std::vector<compat::modal::Answer> DrainAnswers() {
  std::vector<compat::modal::Answer> all;
  compat::modal::Answer answer;
  while (compat::modal::TakeAnswer(answer)) {
    all.push_back(std::move(answer));
    answer = compat::modal::Answer();
  }
  return all;
}

void Requeue(std::vector<compat::modal::Answer>& all) {
  for (compat::modal::Answer& a : all) {
    if (a.action) {
      compat::modal::QueueAction(std::move(a.action));
    } else {
      compat::modal::QueueAnswer(a.result, a.text);
    }
    compat::WipeText(a.text);
  }
  all.clear();
}

void PrepareFirstAnswer();

// A plain answer "user\npassword" played on the dialog's fields and OK button.
struct PlayedAnswer {
  std::shared_ptr<std::string> text;
  void operator()(HWND window) const;
};

// An action of the caller's; after it the next answer is prepared in turn.
struct PreparedAction {
  std::function<void(HWND)> action;
  void operator()(HWND window) const {
    action(window);
    if (DialogOf(window) != nullptr) PrepareFirstAnswer();
  }
};

struct WipeOnFree {
  void operator()(std::string* s) const {
    compat::WipeText(*s);
    delete s;
  }
};

void PrepareFirstAnswer() {
  std::vector<compat::modal::Answer> all = DrainAnswers();
  if (!all.empty()) {
    compat::modal::Answer& first = all.front();
    if (first.action) {
      if (first.action.target<PreparedAction>() == nullptr && first.action.target<PlayedAnswer>() == nullptr)
        first.action = PreparedAction{std::move(first.action)};
    } else if (first.result == IDOK && !first.text.empty()) {
      std::shared_ptr<std::string> text(new std::string(first.text), WipeOnFree());
      compat::WipeText(first.text);
      first.action = PlayedAnswer{std::move(text)};
    }
  }
  Requeue(all);
}

// Turns a rewritten first entry back into what the caller queued.
void RestoreFirstAnswer() {
  std::vector<compat::modal::Answer> all = DrainAnswers();
  if (!all.empty()) {
    compat::modal::Answer& first = all.front();
    if (const PlayedAnswer* played = first.action.target<PlayedAnswer>()) {
      first.result = IDOK;
      first.text = *played->text;
      first.action = nullptr;
    } else if (const PreparedAction* prepared = first.action.target<PreparedAction>()) {
      std::function<void(HWND)> original = prepared->action;
      first.action = std::move(original);
    }
  }
  Requeue(all);
}

// Puts an answer before every queued one (the refusal box of a played answer answers itself).
void QueueFirst(int result) {
  std::vector<compat::modal::Answer> all = DrainAnswers();
  compat::modal::QueueAnswer(result);
  Requeue(all);
}

// ---- the dialog ----

const char* TemplateOf(DialogKind kind) {
  switch (kind) {
    case DialogKind::kSupervisor:
      return "JONQUEL_SUPERVISOR";
    case DialogKind::kLock:
      return "JONQUEL_LOCK";
    case DialogKind::kLogin:
      break;
  }
  return "JONQUEL_LOGIN";
}

class CredentialDialog : public CDialog {
 public:
  explicit CredentialDialog(const DialogRequest& request) : CDialog(TemplateOf(request.kind)), request_(request) {}

  const DialogOutcome& Outcome() const { return outcome_; }
  bool played_ = false;  // the press comes from a played answer

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    ::SendDlgItemMessage(m_hWnd, IDC_RBAC_USER, EM_LIMITTEXT, kMaxUserName, 0);
    ::SendDlgItemMessage(m_hWnd, IDC_RBAC_PASSWORD, EM_LIMITTEXT, kMaxPassword, 0);
    ::SetDlgItemText(m_hWnd, IDC_RBAC_PROMPT, Prompt().c_str());
    ::SetDlgItemText(m_hWnd, IDC_RBAC_USER, request_.userName.c_str());
    // With a name offered, the password is what is left to type.
    GotoDlgCtrl(GetDlgItem(request_.userName.empty() ? IDC_RBAC_USER : IDC_RBAC_PASSWORD));
    return FALSE;
  }

  void OnOK() override {
    bool played = played_;
    played_ = false;
    // Read whole: a longer name is refused, never cut into another user's.
    std::vector<char> name(static_cast<size_t>(::GetWindowTextLength(::GetDlgItem(m_hWnd, IDC_RBAC_USER))) + 1, '\0');
    ::GetDlgItemText(m_hWnd, IDC_RBAC_USER, name.data(), static_cast<int>(name.size()));
    std::string user(name.data());
    std::string password = TakeSecret(m_hWnd, IDC_RBAC_PASSWORD);
    std::string why;
    LoginResult check = request_.kind == DialogKind::kSupervisor
                            ? CheckSupervisor(request_.functionCode, user, password, &why)
                            : LogIn(user, password, &why);
    compat::WipeText(password);
    outcome_.check = check;
    outcome_.user = user;
    if (check == LoginResult::kAccepted) {
      outcome_.result = IDOK;
      EndDialog(IDOK);
      return;
    }
    if (!IsRefusal(check)) {
      // Refused for who the supervisor is, or the log-in cannot be kept: the caller says why.
      if (check == LoginResult::kUnavailable) Tell(LoadText(IDS_RBAC_UNAVAILABLE), played);
      EndDialog(IDCANCEL);
      return;
    }
    ++refusals_;
    bool last = request_.kind != DialogKind::kLock && refusals_ >= request_.tries;
    UINT text = last ? IDS_RBAC_REFUSED_LAST : IDS_RBAC_REFUSED;
    if (check == LoginResult::kTooSoon) text = IDS_RBAC_TOO_SOON;
    if (check == LoginResult::kLockedOut) text = IDS_RBAC_LOCKED_OUT;
    Tell(check == LoginResult::kNotCounted ? Format(IDS_RBAC_NOT_COUNTED, why) : LoadText(text), played);
    if (last) {
      EndDialog(IDCANCEL);
      return;
    }
    GotoDlgCtrl(GetDlgItem(IDC_RBAC_PASSWORD));
    PrepareFirstAnswer();
  }

  void OnCancel() override {
    if (request_.kind == DialogKind::kLock) return;  // a lock is left by a log-in only
    CDialog::OnCancel();
  }

 private:
  std::string Prompt() const {
    switch (request_.kind) {
      case DialogKind::kSupervisor:
        return Format(IDS_RBAC_SUPERVISOR_PROMPT, request_.functionCode);
      case DialogKind::kLock: {
        WorkstationLogin login;
        if (ReadWorkstation(login) && login.loggedIn) return Format(IDS_RBAC_LOCK_PROMPT, login.user);
        return Format(IDS_RBAC_LOCK_PROMPT, "");
      }
      case DialogKind::kLogin:
        break;
    }
    if (!request_.functionCode.empty()) return Format(IDS_RBAC_LOGIN_FUNCTION, request_.functionCode);
    if (request_.startUp) return LoadText(IDS_RBAC_LOGIN_START);
    if (request_.beforeExit) return LoadText(IDS_RBAC_LOGIN_EXIT);
    return LoadText(IDS_RBAC_LOGIN_PROMPT);
  }

  void Tell(const std::string& text, bool played) {
    std::vector<char> caption(64, '\0');
    ::GetWindowText(m_hWnd, caption.data(), static_cast<int>(caption.size()));
    if (played) QueueFirst(IDOK);
    ::MessageBox(m_hWnd, text.c_str(), caption.data(), MB_OK | MB_ICONEXCLAMATION);
  }

  DialogRequest request_;
  DialogOutcome outcome_;
  int refusals_ = 0;
};

CredentialDialog* DialogOf(HWND window) {
  return dynamic_cast<CredentialDialog*>(CWnd::FromHandlePermanent(window));
}

void PlayedAnswer::operator()(HWND window) const {
  CredentialDialog* dialog = DialogOf(window);
  if (dialog == nullptr) {
    // Not ours after all: the plain answer it was.
    EndDialog(window, IDOK);
    return;
  }
  const std::string& both = *text;
  size_t newline = both.find('\n');
  std::string user = both.substr(0, newline);
  std::string password = newline == std::string::npos ? std::string() : both.substr(newline + 1);
  SetDlgItemText(window, IDC_RBAC_USER, user.c_str());
  SetDlgItemText(window, IDC_RBAC_PASSWORD, password.c_str());
  compat::WipeText(password);
  dialog->played_ = true;
  SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
}

}  // namespace

DialogOutcome RunCredentialDialog(const DialogRequest& request) {
  CredentialDialog dialog(request);
  PrepareFirstAnswer();
  INT_PTR result = dialog.DoModal();
  RestoreFirstAnswer();
  DialogOutcome outcome = dialog.Outcome();
  if (result != IDOK) outcome.result = IDCANCEL;
  if (result == -1) TRACE("rbac: the %s dialog cannot be shown\n", TemplateOf(request.kind));
  return outcome;
}

}  // namespace jonquel
