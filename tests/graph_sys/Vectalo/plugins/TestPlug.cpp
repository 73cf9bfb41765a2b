// Display plug-ins for the tests, one source built in several variants (TEST_PLUG_VARIANT):
//   1 a working plug-in: draws a pattern, runs a child window that paints, edits its data as
//     VG_TEST_PLUG_EDIT says; 2 no "CreatePlugIn"; 3 "CreatePlugIn" gives null; 4 its window is
//     refused; 5 every call throws (and "CreatePlugIn" too while VG_TEST_PLUG_THROW_CREATE is set).
// Every call is appended, with its arguments, as one line to the file VG_TEST_PLUG_LOG names;
// "unload" is written when the library goes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "afxgdi.h"
#include "afxwin.h"
#include "graph/VGPlugInCore.h"

#define PLUG_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void Log(const std::string& line) {
  const char* path = std::getenv("VG_TEST_PLUG_LOG");
  if (path == nullptr) return;
  if (FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

std::string RectText(const CRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::string DataText(const char* data, int length) {
  if (data == nullptr) return "null";
  return std::string(data, length > 0 ? static_cast<size_t>(length) : 0);
}

[[maybe_unused]] void MaybeThrow() {
#if TEST_PLUG_VARIANT == 5
  throw std::runtime_error("test plug-in failure");
#endif
}

class TestCore : public CVGPlugInCore {
 public:
  TestCore() = default;
  ~TestCore() override { Log("destroy"); }

  int CreatePlugWnd(CWnd* parent, CRect position, UINT id, int length, char* data) override {
    Log("wnd parent=" + std::string(parent != nullptr ? "set" : "null") + " rect=" + RectText(position) +
        " id=" + std::to_string(id) + " len=" + std::to_string(length) + " data=" + DataText(data, length));
    MaybeThrow();
#if TEST_PLUG_VARIANT == 4
    return 0;
#else
    return Create(AfxRegisterWndClass(0), "plug", WS_CHILD | WS_VISIBLE, position, parent, id);
#endif
  }
  void MovePlugWnd(CRect position) override {
    Log("move " + RectText(position));
    MaybeThrow();
    if (m_hWnd != nullptr) MoveWindow(&position);
  }
  void DrawPlug(CDC* dc, CRect position) override {
    Log("draw " + RectText(position));
    MaybeThrow();
    // Blue and yellow stripes four pixels wide across the rectangle.
    for (int x = position.left; x < position.right; x += 4) {
      const COLORREF colour = ((x - position.left) / 4) % 2 == 0 ? RGB(0, 0, 255) : RGB(255, 255, 0);
      dc->FillSolidRect(x, position.top, 4 < position.right - x ? 4 : position.right - x, position.Height(), colour);
    }
    // Left selected on purpose: the host puts the DC back.
    dc->SelectStockObject(BLACK_BRUSH);
  }
  int EditPage(char* data, int* length) override {
    Log("edit len=" + std::to_string(length != nullptr ? *length : -999) + " data=" +
        DataText(data, length != nullptr ? *length : 0));
    MaybeThrow();
    const char* how = std::getenv("VG_TEST_PLUG_EDIT");
    const std::string edit = how != nullptr ? how : "none";
    if (edit == "none") return 0;
    if (edit.rfind("set:", 0) == 0) {
      block_ = edit.substr(4);
      *length = static_cast<int>(block_.size());
      hasBlock_ = true;
    } else if (edit == "null") {
      *length = 5;
      hasBlock_ = false;
    } else if (edit == "negative") {
      *length = -1;
      block_ = "x";
      hasBlock_ = true;
    } else if (edit == "huge") {
      *length = 0x7FFFFFFF;
      block_ = "x";
      hasBlock_ = true;
    } else if (edit == "empty") {
      *length = 0;
      hasBlock_ = false;
    }
    return 1;
  }
  char* GetExData() override {
    Log("exdata");
    return hasBlock_ ? &block_[0] : nullptr;
  }
  void HostNotify(int code, const char* text) override {
    Log("notify " + std::to_string(code) + " " + (text != nullptr ? text : "null"));
  }

 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(0, 160, 0));
    dc.FillSolidRect(0, 0, 6, 6, RGB(160, 0, 160));
    Log("paint " + std::to_string(client.Width()) + "x" + std::to_string(client.Height()));
  }
  DECLARE_MESSAGE_MAP()

 private:
  std::string block_;
  bool hasBlock_ = false;
};

BEGIN_MESSAGE_MAP(TestCore, CVGPlugInCore)
  ON_WM_PAINT()
END_MESSAGE_MAP()

__attribute__((destructor)) void Unloaded() { Log("unload"); }

}  // namespace

#if TEST_PLUG_VARIANT == 2
PLUG_EXPORT CVGPlugInCore* CreatePlugin(void*) { return new TestCore(); }  // misspelt: no entry
#else
PLUG_EXPORT CVGPlugInCore* CreatePlugIn(void* arg) {
  Log(std::string("create arg=") + (arg != nullptr ? static_cast<const char*>(arg) : "null"));
#if TEST_PLUG_VARIANT == 3
  return nullptr;
#else
#if TEST_PLUG_VARIANT == 5
  if (std::getenv("VG_TEST_PLUG_THROW_CREATE") != nullptr) throw std::runtime_error("no core today");
#endif
  return new TestCore();
#endif
}
#endif
