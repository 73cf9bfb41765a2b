// The layer bar on the first canvas of the sample project, whose display's layers a test replaces
// with a layout written as text: "A:1,G{B:0,C:3},D" is feature layer A of feature type 1, group G
// holding B (type 0) and C (type 3), and D (type: its place in the text). The tree and the display
// read back in the same form, so a test compares them with each other and with what it expects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Drafton/LayerAttDlg.h"
#include "Drafton/LayerBar.h"
#include "Drafton/LayerTree.h"
#include "Drafton/URCommand.h"
#include "Drafton/props/PropertyView.h"
#include "EditorFixture.h"
#include "app_ids.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/message_clock.h"
#include "graph/FeatureLayer.h"
#include "graph/TextObj.h"
#include "graph/GroupLayer.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"
#include "ViewWndTestPeer.h"

namespace editortest {

class LayerTest : public EditorTest {
 protected:
  void TearDown() override {
    compat::UseSteadyMessageClock();
    EditorTest::TearDown();
  }

  CPropertyView* Grid() { return dynamic_cast<CPropertyView*>(Bar().GetPropertyView()); }
  // The sample's text of that content in the work layer; null when there is none.
  static CBaseObj* SampleText(CVGGraph* graph, const char* content) {
    const CEasyList* objects = graph->GetWorkLayer()->GetObjects();
    for (int i = 0; i < objects->GetListLen(); ++i) {
      auto* text = dynamic_cast<CTextObj*>(static_cast<CBaseObj*>(objects->GetNth(i)));
      if (text != nullptr && std::string(text->GetText()) == content) return text;
    }
    return nullptr;
  }
  // A click on the layer table's cell in `column` of the row of layer `from`.
  static void ClickLayerCell(HWND dialog, const std::string& from, int column) {
    auto* table = dynamic_cast<CDialogLayerAtt*>(CWnd::FromHandlePermanent(dialog));
    ASSERT_NE(table, nullptr);
    CListCtrlEx& list = table->List();
    int row = 0;
    while (row < list.GetItemCount() && std::string(static_cast<LPCTSTR>(list.GetItemText(row, 1))) != from) ++row;
    ASSERT_LT(row, list.GetItemCount());
    CRect bounds;
    list.GetItemRect(row, &bounds, LVIR_BOUNDS);
    int left = bounds.left;
    for (int c = 0; c < column; ++c) left += list.GetColumnWidth(c);
    POINT cell{left + list.GetColumnWidth(column) / 2, bounds.CenterPoint().y};
    ::ClientToScreen(list.m_hWnd, &cell);
    compat::AdvanceMessageClock(1000);
    compat::input::Click(cell);
    compat::PumpPendingMessages();
  }

  // Queues, for the layer table the next command opens, a click on the name cell of layer `from`,
  // `name` typed into it and OK.
  static void QueueLayerTableRename(const std::string& from, const std::string& name) {
    compat::modal::QueueAction([from, name](HWND dialog) {
      ASSERT_NO_FATAL_FAILURE(ClickLayerCell(dialog, from, 1));
      compat::input::TypeText(name.c_str());
      compat::input::PressKey(VK_RETURN);
      compat::PumpPendingMessages();
      ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
  }

  // Queues, for the layer table the next command opens, a click on the 可选 cell of layer `from`,
  // the cell's list stepped one down (可选 to 不可选) with the keyboard, and OK.
  static void QueueLayerTableUnselectable(const std::string& from) {
    compat::modal::QueueAction([from](HWND dialog) {
      ASSERT_NO_FATAL_FAILURE(ClickLayerCell(dialog, from, 3));
      auto* table = dynamic_cast<CDialogLayerAtt*>(CWnd::FromHandlePermanent(dialog));
      CComboBox* choices = table->List().OpenList();
      ASSERT_NE(choices, nullptr);
      choices->SetFocus();
      compat::input::PressKey(VK_DOWN);
      compat::PumpPendingMessages();
      ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
  }

  void OpenSample() {
    fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Start());
    Command(IDM_OPEN_PROJECT, "answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n");
    ASSERT_EQ(View()->CanvasCount(), 2);
    canvas_ = View()->GetCanvas(0);
    graph_ = canvas_->GetWndMap();
    ASSERT_NE(graph_, nullptr);
    Frame()->AttachGraph(canvas_);
    Bar().Tabs().SetCurSel(1);
    Bar().ShowCurrentPage();
    Pump();
    compat::UseManualMessageClock();
    Boxes();
  }

  // The sample opened with a breaker-type layer "开关层" added, then two green boxes below the
  // sample's bays, each in a layer of another feature type than its own: a breaker-type device in
  // the general layer (left) and a plain box in "开关层" (right). The general layer is left current.
  struct ForeignLayerObjects {
    CRectObj* device = nullptr;
    CRectObj* box = nullptr;
  };
  static constexpr short kBreakerType = 29;
  void OpenSampleWithObjectsInLayersOfAnotherType(ForeignLayerObjects& made) {
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    ASSERT_GE(graph_->AddLayer("开关层", LAYER_TYPE_FEATURE, kBreakerType, 0), 0);
    auto shown = [](CRectObj* box) {
      box->SetObjectStatus(OBJECT_STATUS_NORMAL);
      box->SetDispMode(1);
      box->GetLineStyle().m_color = RGB(255, 255, 255);
      box->GetBrushStyle().m_color = RGB(0, 200, 0);
      box->GetBrushStyle().m_style = BS_SOLID;
      box->GetBrushStyle().m_hollowFlag = 0;
      return box;
    };
    made.device = shown(new CRectObj(FRECT{20, 70, 60, 100}));
    made.device->SetFeatureType(kBreakerType);
    ASSERT_TRUE(graph_->SetWorkLayer("基本层"));
    ASSERT_EQ(graph_->AddAObject(made.device), 1);
    made.box = shown(new CRectObj(FRECT{640, 70, 680, 100}));
    ASSERT_TRUE(graph_->SetWorkLayer("开关层"));
    ASSERT_EQ(graph_->AddAObject(made.box), 1);
    ASSERT_TRUE(graph_->SetWorkLayer("基本层"));
  }

  CQueryThemeBar& Bar() { return Frame()->m_wndLayerBar; }
  CLayerTreeCtrl& Tree() { return Bar().Tree(); }

  // Replaces the display's layers with the layout, makes `current` the current layer (none when
  // null) and binds the bar again, which fills the tree.
  void Build(const std::string& layout, const char* current = nullptr) {
    canvas_->ForgetObjects();
    graph_->RemoveAllLayer();
    size_t at = 0;
    int place = 0;
    ParseInto(layout, at, nullptr, place);
    if (current != nullptr) graph_->SetWorkLayer(current);
    Frame()->AttachGraph(canvas_);
    Pump();
  }

  std::string Display() { return ListText(graph_->GetAllLayers()); }

  // The tree below the root in the layout form: brackets kept when asked.
  std::string TreeText(bool brackets = false) {
    HTREEITEM root = Tree().GetRootItem();
    return root != nullptr ? ItemsText(Tree().GetChildItem(root), brackets) : std::string("-");
  }

  HTREEITEM Item(const std::string& name) { return Find(Tree().GetRootItem(), name); }
  HTREEITEM Root() { return Tree().GetRootItem(); }

  // Screen points: the middle of an item's label and of its check box.
  CPoint LabelPoint(HTREEITEM item) {
    CRect label;
    Tree().GetItemRect(item, &label, TRUE);
    CPoint p = label.CenterPoint();
    Tree().ClientToScreen(&p);
    return p;
  }
  CPoint BoxPoint(HTREEITEM item) {
    CRect label;
    Tree().GetItemRect(item, &label, TRUE);
    for (int x = 0; x < label.left; ++x) {
      UINT flags = 0;
      CPoint p(x, label.CenterPoint().y);
      if (Tree().HitTest(p, &flags) == item && flags == TVHT_ONITEMSTATEICON) {
        Tree().ClientToScreen(&p);
        return p + CPoint(4, 0);
      }
    }
    ADD_FAILURE() << "no check box";
    return CPoint(0, 0);
  }

  // A drag of the item's label to a screen point, the button held `heldMs` before the pull.
  void Drag(HTREEITEM from, CPoint to, unsigned heldMs = 100) {
    const CPoint start = LabelPoint(from);
    // Past the double-click time, so the press is not taken as the second click of the last one.
    compat::AdvanceMessageClock(GetDoubleClickTime() + 1);
    compat::input::MoveMouse(start);
    Pump();
    compat::input::PressButton(VK_LBUTTON, start);
    Pump();
    compat::AdvanceMessageClock(heldMs);
    compat::input::MoveMouse(start + CPoint(0, 6));
    Pump();
    compat::input::MoveMouse(to);
    Pump();
    compat::input::ReleaseButton(VK_LBUTTON, to);
    Pump();
  }

  // The bar's command on an item.
  void OnItem(HTREEITEM item, UINT command, const std::string& script = std::string()) {
    ASSERT_NE(item, nullptr);
    Tree().SelectItem(item);
    if (!script.empty()) {
      std::string error;
      ASSERT_TRUE(compat::input::RunScript(script, &error)) << error;
    }
    Bar().SendMessage(WM_COMMAND, command, 0);
    Pump();
  }

  std::string Pane(int index) { return static_cast<LPCSTR>(Frame()->m_wndStatusBar.GetPaneText(index)); }
  // The name of the step undo would take back next; empty when there is none.
  std::string TopUndoName() {
    CURCommand* top = CViewWndTestPeer::History(*canvas_).GetCurrent();
    return top != nullptr ? static_cast<LPCSTR>(top->GetName()) : "";
  }
  // The middle of the value cell of a row of the property grid pressed as a user presses it.
  void PressGridRow(CPropertyView* grid, int row) {
    CRect cell = grid->GetRowRect(row, 1);
    cell.OffsetRect(-grid->GetScrollPosition());
    POINT at = cell.CenterPoint();
    ::ClientToScreen(grid->m_hWnd, &at);
    compat::AdvanceMessageClock(GetDoubleClickTime() + 1);  // never the second press of a double click
    compat::input::Click(at);
    Pump();
  }
  // A screen point near the bottom-right corner of the canvas, where the sample draws nothing.
  POINT EmptyCanvasCorner() {
    CRect client;
    canvas_->GetClientRect(&client);
    POINT at{client.right - 6, client.bottom - 6};
    ::ClientToScreen(canvas_->m_hWnd, &at);
    return at;
  }
  // The middle of the standard toolbar's button of a command, on the screen.
  POINT ToolbarButton(UINT command) {
    CRect button;
    Frame()->m_wndToolBar.GetItemRect(Frame()->m_wndToolBar.CommandToIndex(command), &button);
    POINT at = button.CenterPoint();
    ::ClientToScreen(Frame()->m_wndToolBar.m_hWnd, &at);
    return at;
  }
  // The file menu's item as a user reaches it: Alt+F opens the menu, the item is its answer; what
  // follows (a file dialog's answer, a dialog's steps) is queued behind it by `then`.
  void FromFileMenu(UINT command, const std::function<void()>& then) {
    compat::modal::QueueAnswer(static_cast<int>(command));
    then();
    compat::input::KeyDown(VK_MENU);
    compat::input::PressKey('F');
    compat::input::KeyUp(VK_MENU);
    Pump();
  }
  // One step of an input script at a screen point.
  static std::string ScriptLine(const char* step, POINT at) {
    return std::string(step) + " " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
  }
  // The middle of an object on the screen, where a user clicks it.
  POINT OnObject(CBaseObj* obj) {
    CFPoint middle = obj->GetPosition(0).CenterPoint();
    CPoint client;
    canvas_->GetGraphGUI()->MapToClient(&middle, &client);
    POINT at = client;
    ::ClientToScreen(canvas_->m_hWnd, &at);
    return at;
  }
  // Runs the editor program on the sample project (or on nothing), driven by script (written to the
  // root as name).
  ToolRun RunEditorWithScript(const char* name, const std::string& script, bool onSample = true) {
    root_->WriteFile(name, script);
    setenv("COMPAT_INPUT_SCRIPT", root_->Join(name).c_str(), 1);
    std::vector<std::string> args;
    if (onSample) args.push_back(gbk::ToUtf8Lossy(root_->Path() + "\\graph\\Sample.Prj"));
    ToolRun run = RunProgram(DRAFTON_EDITOR, args, "");
    unsetenv("COMPAT_INPUT_SCRIPT");
    return run;
  }

  CViewWnd* canvas_ = nullptr;
  CVGGraph* graph_ = nullptr;

 private:
  static std::string Name(const std::string& text, size_t& at) {
    const size_t end = text.find_first_of(",{}", at);
    std::string name = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end;
    return name;
  }

  void ParseInto(const std::string& text, size_t& at, CGroupLayer* group, int& place) {
    while (at < text.size() && text[at] != '}') {
      std::string name = Name(text, at);
      ++place;
      if (at < text.size() && text[at] == '{') {
        ++at;
        CGroupLayer* made;
        if (group == nullptr) {
          const int index = graph_->AddLayer(name.c_str(), LAYER_TYPE_GROUP, 0, 0);
          made = static_cast<CGroupLayer*>(graph_->GetAllLayers()->GetNth(index));
        } else {
          made = new CGroupLayer(name.c_str());
          made->AttachMap(graph_);
          group->AddLayer(made);
        }
        ParseInto(text, at, made, place);
        ++at;  // '}'
      } else {
        int type = place;
        const size_t colon = name.find(':');
        if (colon != std::string::npos) {
          type = std::stoi(name.substr(colon + 1));
          name = name.substr(0, colon);
        }
        if (group == nullptr) {
          graph_->AddLayer(name.c_str(), LAYER_TYPE_FEATURE, type, 0);
        } else {
          auto* layer = new CFeatureLayer(name.c_str(), static_cast<FT_TYPE>(type));
          layer->AttachMap(graph_);
          group->AddLayer(layer);
        }
      }
      if (at < text.size() && text[at] == ',') ++at;
    }
  }

  static std::string ListText(CEasyList* layers) {
    std::string text;
    for (int i = 0; i < layers->GetListLen(); ++i) {
      auto* layer = static_cast<CVGLayer*>(layers->GetNth(i));
      if (!text.empty()) text += ",";
      text += layer->GetLayerName();
      if (layer->GetLayerType() == LAYER_TYPE_GROUP) {
        text += "{" + ListText(static_cast<CGroupLayer*>(layer)->GetAllLayers()) + "}";
      }
    }
    return text;
  }

  static std::string Plain(std::string text) {
    for (const char* mark : {"【", "】"}) {
      for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.erase(at, 2);
    }
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    return text;
  }

  std::string ItemsText(HTREEITEM first, bool brackets) {
    std::string text;
    for (HTREEITEM item = first; item != nullptr; item = Tree().GetNextSiblingItem(item)) {
      if (!text.empty()) text += ",";
      const std::string label = static_cast<LPCSTR>(Tree().GetItemText(item));
      text += brackets ? label : Plain(label);
      if (HTREEITEM child = Tree().GetChildItem(item)) text += "{" + ItemsText(child, brackets) + "}";
      else if (CVGLayer* layer = Tree().ItemLayer(item); layer != nullptr && layer->GetLayerType() == LAYER_TYPE_GROUP)
        text += "{}";
    }
    return text;
  }

  HTREEITEM Find(HTREEITEM from, const std::string& name) {
    for (HTREEITEM item = from; item != nullptr; item = Tree().GetNextSiblingItem(item)) {
      if (Plain(static_cast<LPCSTR>(Tree().GetItemText(item))) == name) return item;
      if (HTREEITEM found = Find(Tree().GetChildItem(item), name)) return found;
    }
    return nullptr;
  }
};

}  // namespace editortest
