// Ostrum's dialog templates, built in code and registered as this library's resources when it
// loads, so callers create the dialogs from the numbers they know (CDialog::Create(4506, parent)).
// Every template has the point line, the value line, the outcome line and OK and Cancel (which a
// host that embeds the dialog hides). The dialogs the device window shows for a device's point also
// lead to the device's tags.
#include "Ostrum/Ids.h"
#include "afxcontrols.h"
#include "compat/dlg/dialog_api.h"
#include "compat/dlg/template_items.h"
#include "compat/res/resources.h"

namespace {

using compat::res::ChildItem;
using compat::res::DialogTemplate;

constexpr short kWidth = 200;

DialogTemplate Begin(UINT id, const char* caption, short height, bool modal = false) {
  DialogTemplate t;
  t.name = compat::res::ResName(id);
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | (modal ? DS_MODALFRAME : 0);
  t.caption = caption;
  t.cx = kWidth;
  t.cy = height;
  t.fontFace = "宋体";
  t.fontPointSize = 9;
  t.items.push_back(ChildItem("STATIC", "", IDC_OSTRUM_POINT, SS_LEFTNOWORDWRAP, 7, 7, 186, 10));
  t.items.push_back(ChildItem("STATIC", "", IDC_OSTRUM_VALUE, SS_LEFTNOWORDWRAP, 7, 19, 186, 10));
  return t;
}

void Finish(DialogTemplate& t) {
  short y = static_cast<short>(t.cy - 42);
  t.items.push_back(ChildItem("STATIC", "", IDC_OSTRUM_STATUS, SS_SUNKEN, 7, y, 186, 20));
  t.items.push_back(
      ChildItem("BUTTON", "确定", IDOK, BS_PUSHBUTTON | WS_TABSTOP, 80, static_cast<short>(t.cy - 18), 50, 14));
  t.items.push_back(
      ChildItem("BUTTON", "关闭", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 143, static_cast<short>(t.cy - 18), 50, 14));
}

void Button(DialogTemplate& t, const char* text, UINT id, short x, short y, short cx = 50) {
  t.items.push_back(ChildItem("BUTTON", text, id, BS_PUSHBUTTON | WS_TABSTOP, x, y, cx, 14));
}
void Radio(DialogTemplate& t, const char* text, UINT id, short x, short y, bool first) {
  t.items.push_back(
      ChildItem("BUTTON", text, id, BS_AUTORADIOBUTTON | WS_TABSTOP | (first ? WS_GROUP : 0), x, y, 60, 12));
}
void Label(DialogTemplate& t, const char* text, short x, short y, short cx = 40) {
  t.items.push_back(ChildItem("STATIC", text, 0xFFFF, 0, x, static_cast<short>(y + 2), cx, 10));
}
void Edit(DialogTemplate& t, UINT id, short x, short y, short cx = 70) {
  t.items.push_back(ChildItem("EDIT", "", id, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, x, y, cx, 13));
}
void List(DialogTemplate& t, UINT id, short x, short y, short cx, short cy, DWORD extra = 0) {
  t.items.push_back(
      ChildItem("LISTBOX", "", id, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | extra, x, y, cx, cy));
}

// The control part and the manual-set part of the remote-control and digital-output dialogs.
DialogTemplate RemoteControl(UINT id, const char* caption) {
  DialogTemplate t = Begin(id, caption, 136);
  Radio(t, "分", IDC_OSTRUM_STATE0, 14, 34, true);
  Radio(t, "合", IDC_OSTRUM_STATE1, 80, 34, false);
  Button(t, "执行", IDC_OSTRUM_EXECUTE, 143, 33);
  Label(t, "人工置数:", 7, 56, 40);
  Button(t, "置分", IDC_OSTRUM_MANSET0, 50, 56, 40);
  Button(t, "置合", IDC_OSTRUM_MANSET1, 96, 56, 40);
  Button(t, "解除置数", IDC_OSTRUM_MANEND, 143, 56);
  Button(t, "挂牌(&T)", IDC_OSTRUM_TAGS, 143, 74);
  Finish(t);
  return t;
}

// Enter by hand (two states, or a value) and end the manual value.
DialogTemplate ManualState(UINT id, const char* caption) {
  DialogTemplate t = Begin(id, caption, 130);
  Radio(t, "分", IDC_OSTRUM_STATE0, 14, 34, true);
  Radio(t, "合", IDC_OSTRUM_STATE1, 80, 34, false);
  Button(t, "置入", IDC_OSTRUM_ACTION, 40, 50);
  Button(t, "解除", IDC_OSTRUM_UNDO, 110, 50);
  Button(t, "挂牌(&T)", IDC_OSTRUM_TAGS, 143, 68);
  Finish(t);
  return t;
}

// values: the item and value edits of a setting; readList: the list of the values a read brought.
DialogTemplate Protection(UINT id, const char* caption, bool values, bool readList = false) {
  DialogTemplate t = Begin(id, caption, readList ? 250 : 170);
  Label(t, "保护设备:", 7, 32, 60);
  List(t, IDC_OSTRUM_LIST2, 7, 44, 186, 40);
  Label(t, "定值组:", 7, 88);
  Edit(t, IDC_OSTRUM_EDIT, 50, 88, 40);
  if (values) {
    Label(t, "序号:", 100, 88, 25);
    Edit(t, IDC_OSTRUM_EDIT2, 127, 88, 30);
    Label(t, "定值:", 7, 106);
    Edit(t, IDC_OSTRUM_EDIT3, 50, 106, 60);
  }
  Button(t, "执行", IDC_OSTRUM_EXECUTE, 143, 106);
  if (readList) {
    Label(t, "定值:", 7, 122);
    List(t, IDC_OSTRUM_LIST, 7, 134, 186, 72);
  }
  Finish(t);
  return t;
}

DialogTemplate ChannelMode(UINT id, const char* caption) {
  DialogTemplate t = Begin(id, caption, 150, true);
  Label(t, "通道:", 7, 30);
  List(t, IDC_OSTRUM_LIST, 7, 42, 186, 40);
  Radio(t, "自动", IDC_OSTRUM_STATE0, 14, 88, true);
  Radio(t, "主通道", IDC_OSTRUM_STATE1, 70, 88, false);
  Radio(t, "备通道", IDC_OSTRUM_STATE1 + 1, 130, 88, false);
  Finish(t);
  return t;
}

const compat::res::ModuleResources& Resources() {
  static const compat::res::ModuleResources* table = [] {
    auto* made = new compat::res::ModuleResources;
    made->module = "Ostrum dialogs";
    auto& d = made->dialogs;

    d.push_back(RemoteControl(IDD_OSTRUM_REMOTE, "遥控操作"));
    d.push_back(RemoteControl(IDD_OSTRUM_DIGITAL_OUT, "DO输出操作"));

    DialogTemplate yt = Begin(IDD_OSTRUM_RAISE_LOWER, "升降操作", 112);
    Label(yt, "调节量:", 7, 34);
    Edit(yt, IDC_OSTRUM_EDIT, 50, 34);
    Button(yt, "升", IDC_OSTRUM_STATE0, 40, 52);
    Button(yt, "降", IDC_OSTRUM_STATE1, 110, 52);
    Finish(yt);
    d.push_back(yt);

    DialogTemplate ao = Begin(IDD_OSTRUM_SET_POINT, "设定值操作", 112);
    Label(ao, "设定值:", 7, 34);
    Edit(ao, IDC_OSTRUM_EDIT, 50, 34);
    Button(ao, "执行", IDC_OSTRUM_EXECUTE, 143, 33);
    Finish(ao);
    d.push_back(ao);

    d.push_back(ManualState(IDD_OSTRUM_SUBST, "遥信置数"));
    d.push_back(ManualState(IDD_OSTRUM_MANUAL_SET, "人工置位"));

    DialogTemplate yc = Begin(IDD_OSTRUM_LOCK_ANALOG, "锁定遥测", 112);
    Label(yc, "锁定值:", 7, 34);
    Edit(yc, IDC_OSTRUM_EDIT, 50, 34);
    Button(yc, "锁定", IDC_OSTRUM_ACTION, 40, 52);
    Button(yc, "解除", IDC_OSTRUM_UNDO, 110, 52);
    Finish(yc);
    d.push_back(yc);

    DialogTemplate tag = Begin(IDD_OSTRUM_TAG, "挂牌操作", 190);
    Label(tag, "标志牌类型:", 7, 30, 60);
    List(tag, IDC_OSTRUM_LIST2, 7, 42, 90, 60);
    Label(tag, "已挂标志牌:", 103, 30, 60);
    List(tag, IDC_OSTRUM_LIST, 103, 42, 90, 60);
    Label(tag, "方位(1-8):", 7, 108, 45);
    Edit(tag, IDC_OSTRUM_EDIT, 55, 108, 30);
    Button(tag, "挂牌", IDC_OSTRUM_ACTION, 90, 126);
    Button(tag, "摘牌", IDC_OSTRUM_UNDO, 143, 126);
    Finish(tag);
    d.push_back(tag);

    DialogTemplate pl = Begin(IDD_OSTRUM_BYPASS, "旁路替代", 150);
    List(pl, IDC_OSTRUM_LIST, 7, 32, 186, 50);
    Button(pl, "旁路", IDC_OSTRUM_ACTION, 40, 88);
    Button(pl, "取消旁路", IDC_OSTRUM_UNDO, 110, 88);
    Finish(pl);
    d.push_back(pl);

    DialogTemplate alarm = Begin(IDD_OSTRUM_ALARM, "抑制告警", 100);
    Button(alarm, "抑制告警", IDC_OSTRUM_ACTION, 40, 36);
    Button(alarm, "解除抑制", IDC_OSTRUM_UNDO, 110, 36);
    Finish(alarm);
    d.push_back(alarm);

    DialogTemplate kgbh = Begin(IDD_OSTRUM_CHANGE_COUNT, "变位次数清除", 100);
    Button(kgbh, "清除", IDC_OSTRUM_ACTION, 75, 36);
    Finish(kgbh);
    d.push_back(kgbh);

    DialogTemplate seq = Begin(IDD_OSTRUM_SEQUENCE, "序列遥控", 160);
    List(seq, IDC_OSTRUM_LIST, 7, 32, 186, 60);
    Button(seq, "执行", IDC_OSTRUM_EXECUTE, 40, 98);
    Button(seq, "清空", IDC_OSTRUM_CLEAR, 110, 98);
    Finish(seq);
    d.push_back(seq);

    d.push_back(Protection(IDD_OSTRUM_PROT_GET, "取保护定值", false, true));
    d.push_back(Protection(IDD_OSTRUM_PROT_SET, "设定保护定值", true));
    d.push_back(Protection(IDD_OSTRUM_PROT_RESET, "保护复归", false));

    DialogTemplate his = Begin(IDD_OSTRUM_HISTORY, "历史数据", 190);
    Label(his, "月份:", 7, 30, 25);
    Edit(his, IDC_OSTRUM_EDIT, 35, 30, 50);
    Button(his, "查询", IDC_OSTRUM_ACTION, 95, 29);
    List(his, IDC_OSTRUM_LIST, 7, 48, 186, 96);
    Finish(his);
    d.push_back(his);

    DialogTemplate watch = Begin(IDD_OSTRUM_WATCH, "控制命令监视", 160);
    List(watch, IDC_OSTRUM_LIST, 7, 32, 186, 80);
    Finish(watch);
    d.push_back(watch);

    DialogTemplate epc = Begin(IDD_OSTRUM_EPC, "控制", 80);
    Finish(epc);
    d.push_back(epc);

    d.push_back(ChannelMode(IDD_OSTRUM_UNIQUE_MODE, "独占通道抄收数据"));
    d.push_back(ChannelMode(IDD_OSTRUM_MANUAL_MODE, "手工抄收通道数据"));
    d.push_back(ChannelMode(IDD_OSTRUM_FOCUS_MODE, "重点抄收通道数据"));

    DialogTemplate snap = Begin(IDD_OSTRUM_SNAP, "屏幕抓图", 160, true);
    List(snap, IDC_OSTRUM_LIST, 7, 32, 186, 70);
    Button(snap, "抓图", IDC_OSTRUM_ACTION, 75, 106);
    Finish(snap);
    d.push_back(snap);

    DialogTemplate select = Begin(IDD_OSTRUM_SELECT_ITEM, "请选择", 160, true);
    List(select, IDC_OSTRUM_LIST, 7, 32, 186, 84, LBS_MULTIPLESEL);
    Finish(select);
    d.push_back(select);
    return made;
  }();
  return *table;
}

const compat::res::ModuleRegistration g_resources(&Resources(), &Resources());

}  // namespace
