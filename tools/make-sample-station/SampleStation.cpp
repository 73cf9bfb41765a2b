#include "SampleStation.h"

#include "SamplePictures.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "compat/gdi/constants.h"
#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"
#include "graph/BarObj.h"
#include "graph/ButtonObj.h"
#include "graph/ClockObj.h"
#include "graph/CounterObj.h"
#include "graph/CurverObj.h"
#include "graph/DevLine.h"
#include "graph/DevPowerLine.h"
#include "graph/DevStation.h"
#include "graph/Ellipse.h"
#include "graph/EllipseArc.h"
#include "graph/FeatureManage.h"
#include "graph/GridObj.h"
#include "graph/ImageObj.h"
#include "graph/LinkLine.h"
#include "graph/LinkNode.h"
#include "graph/MeterObj.h"
#include "graph/ObjContainer.h"
#include "graph/Pie.h"
#include "graph/PieGrp.h"
#include "graph/PlugObj.h"
#include "graph/PointDevice.h"
#include "graph/PolyLine.h"
#include "graph/Polygon.h"
#include "graph/RectObj.h"
#include "graph/RoundRect.h"
#include "graph/StatusObj.h"
#include "graph/SymbolLib.h"
#include "graph/TermObj.h"
#include "graph/TextObj.h"
#include "graph/VGGraph.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"

namespace fs = std::filesystem;

namespace sample_station {
namespace {

constexpr COLORREF kBusColour = RGB(255, 215, 0);
constexpr COLORREF kLineColour = RGB(0, 200, 255);
constexpr COLORREF kClosed = RGB(230, 0, 0);
constexpr COLORREF kOpen = RGB(0, 200, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kValueColour = RGB(255, 255, 0);
constexpr COLORREF kBackground = RGB(0, 0, 0);
// A brush's style: -1 fills solid (0 to 5 are hatch patterns).
constexpr int kSolidFill = -1;
// Measurement types of the sample model (TB4004_MEASTYPE), as a terminal table's items name them.
constexpr short kVoltageType = 2;
constexpr short kCurrentType = 3;

const char kSwitchClass[] = "开关";
const char kBreaker[] = "断路器";
const char kDisconnector[] = "隔离开关";
// States that are no switch (an alarm, a link's state) are drawn as a lamp, never as a switch: a
// closed switch on a display must mean a closed switch.
const char kStateClass[] = "状态量";
const char kLamp[] = "指示灯";
// Signs hung on devices: the runtime draws a tag of type n with symbol n of this class, so the
// class holds, in order, the blank board (type 0, no tag) and one sign per tag type of the sample's
// cfg/tagtype.ini, under the same names.
const char kSignClass[] = "标志牌";
const char kSignNames[][16] = {"空白牌", "检修", "接地", "禁止合闸", "有人工作"};
constexpr int kBlankSign = 0;
constexpr int kRepairSign = 1;

// Positions are given as on the screen, y downwards from the top of the page; display
// coordinates grow upwards.
double Up(double y) { return kPageHeight - y; }
CFRect Area(double left, double top, double right, double bottom) {
  return CFRect(left, Up(bottom), right, Up(top));
}
FRECT Frect(double left, double top, double right, double bottom) { return FRECT{left, Up(bottom), right, Up(top)}; }

// One display being laid out, with the live areas it collects on the way.
class Page {
 public:
  // A page of the given size. A smaller one (a pop-up's) keeps the display's origin at its bottom
  // left, as every page: in layout coordinates it spans y from Top() to kPageHeight.
  Page(const char* file, const char* title, std::vector<LiveArea>* areas, double width = kPageWidth,
       double height = kPageHeight)
      : file_(file), areas_(areas), width_(width), height_(height) {
    graph_.NewPic(99, title);
    graph_.AddLayer("基本层", LAYER_TYPE_FEATURE, 0, 0);
    // The layer's pen, which an object drawn in the editor with 随层创建 ticked takes, shows on the
    // black background.
    graph_.GetLayer("基本层")->SetLineStyle(CLineStyle(PS_SOLID, kLineColour, 1));
    graph_.SetWorkLayer("基本层");
    graph_.GetMapPara()->crBkColor = kBackground;
    graph_.SetDispBackColorFlag(1);
    // The page corners, marked so that a picture of the screen shows where the page lies.
    Box(0, Top(), kCornerMarkSize, Top() + kCornerMarkSize, kCornerMarkColour, kCornerMarkColour);
    Box(width_ - kCornerMarkSize, kPageHeight - kCornerMarkSize, width_, kPageHeight, kCornerMarkColour,
        kCornerMarkColour);
  }

  CVGGraph& Graph() { return graph_; }
  // The layout y of the page's top edge (0 for a page of the full height).
  double Top() const { return kPageHeight - height_; }

  template <class T>
  T* Add(T* obj, COLORREF line = kWhite, short width = 1) {
    AddObject(obj, line, width);
    return obj;
  }
  // Through the base class: the template inlined for every shape made GCC 12 see one shape's
  // accesses on another's allocation (-Warray-bounds).
  void AddObject(CBaseObj* obj, COLORREF line, short width) {
    obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
    obj->SetDispMode(1);
    obj->GetLineStyle().m_color = line;
    obj->GetLineStyle().m_width = width;
    graph_.AddAObject(obj);
  }
  // An object whose drawing follows the database: its area is recorded.
  template <class T>
  T* Live(T* obj, const CFRect& area, COLORREF line = kWhite) {
    if (areas_) areas_->push_back(LiveArea{file_, area, false});
    return Add(obj, line);
  }

  CTextObj* Text(double left, double top, double right, double bottom, const char* text, COLORREF colour = kWhite,
                 int height = 16) {
    auto* obj = Lettered(Add(new CTextObj(Area(left, top, right, bottom)), colour), colour, height);
    obj->SetText(text);
    return obj;
  }
  CRectObj* Box(double left, double top, double right, double bottom, COLORREF line, COLORREF fill) {
    auto* obj = Add(new CRectObj(Frect(left, top, right, bottom)), line);
    obj->GetBrushStyle().m_color = fill;
    obj->GetBrushStyle().m_style = kSolidFill;
    obj->GetBrushStyle().m_hollowFlag = 0;
    return obj;
  }
  template <class T>
  T* Line(T* obj, std::vector<FPOINT> points, COLORREF colour, short width) {
    for (FPOINT& p : points) p.y = Up(p.y);
    obj->SetLineData(points.data(), static_cast<int>(points.size()));
    return Add(obj, colour, width);
  }
  // Words drawn in the value colour without a frame (values follow the database).
  template <class T>
  T* Lettered(T* obj, COLORREF colour, int height) {
    obj->GetLineStyle().m_style = PS_NULL;
    obj->SetTextColor(colour);
    LOGFONT font = obj->GetLogFont();
    font.lfHeight = height;
    obj->SetLogFont(font);
    return obj;
  }
  // A measured value written as a number, bound to an "analog" point.
  CYaoCeObj* Value(double left, double top, const char* code) {
    const CFRect area = Area(left, top, left + 90, top + 22);
    auto* obj = Lettered(Live(new CYaoCeObj(area), area, kValueColour), kValueColour, 16);
    obj->SetYCCode(code);
    return obj;
  }
  // A switching device drawn by the library's symbol, bound to its "digital" point. Control type 1:
  // the point is controlled through its digital-output row (TB4011_DO); 0: not controlled.
  CPointDevice* Switch(double x, double y, const char* symbol, const char* device, const char* point, short type,
                       short control = 0) {
    const CFRect area = Area(x - 12, y - 15, x + 12, y + 15);
    auto* obj = Live(new CPointDevice(area), area);
    CSymbol* found = g_SymLib.GetSymbol(kSwitchClass, symbol);
    short classId = 0, symbolId = 0;
    if (found) found->GetSymbolID(classId, symbolId);
    obj->SetSymbolInfo(classId, symbolId, 0);
    STRUCT_DEVBASEINFO info{};
    info.nDevType = type;
    std::snprintf(info.szDevCode, sizeof info.szDevCode, "%s", device);
    std::snprintf(info.szYxCode, sizeof info.szYxCode, "%s", point);
    obj->SetDevInfo(info);
    obj->SetConType(control);
    return obj;
  }
  // A state drawn by the lamp's dark and lit pictures, bound to a "digital" point.
  CStatusObj* Status(double left, double top, const char* point) {
    const CFRect area = Area(left, top, left + 30, top + 30);
    auto* obj = Live(new CStatusObj(area), area);
    obj->SetStatusBaseAttr("digital", "Value", point);
    short classId = 0, symbolId = 0;
    if (CSymbol* found = g_SymLib.GetSymbol(kStateClass, kLamp)) found->GetSymbolID(classId, symbolId);
    obj->SetSymbolInfo(classId, symbolId, 0);
    return obj;
  }
  // A button with a hot link: 1 opens the display named by the target, 8 sets the analog output
  // named by the target to the note's value, 9 stops the flashing of the station named by the target.
  CButtonObj* LinkButton(double left, double top, const char* caption, unsigned char type, const char* target,
                         const char* note = "") {
    auto* button = Add(new CButtonObj(Frect(left, top, left + 110, top + 34)));
    STRUCT_BUTTONOBJINFO info = button->GetObjectInfo();
    std::snprintf(info.szText, sizeof info.szText, "%s", caption);
    button->SetObjectInfo(info);
    graph_.AddHotLink(button, type, target, note);
    return button;
  }
  CButtonObj* OpenButton(double left, double top, const char* caption, const char* target) {
    return LinkButton(left, top, caption, 1, target);
  }
  CClockObj* Clock(double left, double top) {
    const CFRect area = Area(left, top, left + 260, top + 30);
    auto* clock = Add(new CClockObj(area), kWhite);
    clock->SetIsHorizental(1);
    clock->SetDispDateFlag(1);
    clock->SetDispYearFlag(1);
    clock->SetDispTimeFlag(1);
    if (areas_) areas_->push_back(LiveArea{file_, area, true});
    return clock;
  }

  bool Save(const fs::path& folder, std::string& error) {
    graph_.ReCalcMapBound();
    graph_.SetClientRect(CRect(0, 0, static_cast<int>(width_), static_cast<int>(height_)));
    const fs::path path = folder / (file_ + ".SVM");
    if (graph_.SavePic(path.c_str()) != 1) {
      error = "cannot write " + path.string();
      return false;
    }
    return true;
  }

 private:
  std::string file_;
  std::vector<LiveArea>* areas_;
  double width_, height_;
  CVGGraph graph_;
};

// A filled rectangle of a symbol picture, drawn in its own colours (not the symbol object's).
CRectObj* PictureBox(const FRECT& rect, COLORREF line, COLORREF fill, bool filled) {
  auto* box = new CRectObj(rect);
  box->GetBrushStyle().m_color = fill;
  box->GetBrushStyle().m_style = kSolidFill;
  box->GetBrushStyle().m_hollowFlag = filled ? 0 : 1;
  box->GetLineStyle() = CLineStyle(PS_SOLID, line, 2);
  box->SetDispMode(1);
  return box;
}

// A line of a symbol picture in its own colour.
CPolyLine* PictureLine(std::vector<FPOINT> points, COLORREF colour, short width) {
  auto* line = new CPolyLine();
  line->SetLineData(points.data(), static_cast<int>(points.size()));
  line->GetLineStyle() = CLineStyle(PS_SOLID, colour, width);
  line->SetDispMode(1);
  return line;
}

// The switching devices: a breaker and a disconnector, each with its open (0) and closed (1)
// picture, the breaker's with its two connection points.
void MakeSwitchSymbols() {
  auto picture = [](COLORREF colour, bool filled, bool slanted) {
    auto* box = new CObjContainer(CFRect(0, 0, 0, 0));
    if (slanted) {
      box->AddObj(PictureLine({{5, 0}, {filled ? 5.0 : 10.0, 20}}, colour, 2), "");
    } else {
      box->AddObj(PictureBox(FRECT{0, 0, 10, 20}, colour, colour, filled), "");
      // The breaker's connection points, the middles of its short sides, inside its box so the
      // picture keeps its extent: lines drawn in the editor join the breaker there.
      for (double y : {0.0, 18.0}) {
        auto* node = new CLinkNode(CFRect(4, y, 6, y + 2));
        node->SetObjectStatus(OBJECT_STATUS_NORMAL);
        box->AddObj(node, "");
      }
    }
    box->FinishAdd();
    return box;
  };
  g_SymLib.AddSymbolObject(kSwitchClass, kBreaker, picture(kOpen, false, false));
  g_SymLib.AddSymbolObject(kSwitchClass, kBreaker, picture(kClosed, true, false));
  g_SymLib.AddSymbolObject(kSwitchClass, kDisconnector, picture(kOpen, false, true));
  g_SymLib.AddSymbolObject(kSwitchClass, kDisconnector, picture(kClosed, true, true));
}

// The lamp of a state: dark grey when it is 0, lit yellow when it is 1, each in a grey rim.
void MakeStateSymbols() {
  for (const COLORREF light : {RGB(60, 60, 60), RGB(255, 220, 0)}) {
    auto* lamp = new CObjContainer(CFRect(0, 0, 0, 0));
    auto* glass = new CEllipse(CFRect(0, 0, 20, 20));
    glass->GetLineStyle() = CLineStyle(PS_SOLID, RGB(160, 160, 160), 2);
    glass->GetBrushStyle().m_color = light;
    glass->GetBrushStyle().m_style = kSolidFill;
    glass->GetBrushStyle().m_hollowFlag = 0;
    glass->SetDispMode(1);
    lamp->AddObj(glass, "");
    lamp->FinishAdd();
    g_SymLib.AddSymbolObject(kStateClass, kLamp, lamp);
  }
}

// The signs, one picture each, on a 20 by 20 board, each of its own colour and mark so that a
// dispatcher tells them apart at a glance: the blank board, 检修 (a bar), 接地 (the earth mark),
// 禁止合闸 (a cross) and 有人工作 (a ring).
void MakeSignSymbols() {
  struct Sign {
    COLORREF board;
    COLORREF mark;
  };
  const Sign signs[] = {{RGB(96, 96, 96), kWhite},       {RGB(255, 0, 255), kWhite}, {RGB(255, 255, 0), RGB(0, 0, 0)},
                        {RGB(220, 0, 0), kWhite},        {RGB(0, 90, 255), kWhite}};
  static_assert(sizeof signs / sizeof signs[0] == sizeof kSignNames / sizeof kSignNames[0]);
  for (size_t i = 0; i < sizeof kSignNames / sizeof kSignNames[0]; ++i) {
    auto* board = new CObjContainer(CFRect(0, 0, 0, 0));
    board->AddObj(PictureBox(FRECT{0, 0, 20, 20}, kWhite, signs[i].board, true), "");
    const COLORREF mark = signs[i].mark;
    switch (i) {
      case 1:
        board->AddObj(PictureLine({{4, 10}, {16, 10}}, mark, 3), "");
        break;
      case 2:
        board->AddObj(PictureLine({{10, 17}, {10, 10}}, mark, 2), "");
        board->AddObj(PictureLine({{4, 10}, {16, 10}}, mark, 2), "");
        board->AddObj(PictureLine({{6, 7}, {14, 7}}, mark, 2), "");
        board->AddObj(PictureLine({{8, 4}, {12, 4}}, mark, 2), "");
        break;
      case 3:
        board->AddObj(PictureLine({{4, 4}, {16, 16}}, mark, 3), "");
        board->AddObj(PictureLine({{4, 16}, {16, 4}}, mark, 3), "");
        break;
      case 4: {
        auto* ring = new CEllipse(CFRect(5, 5, 15, 15));
        ring->GetLineStyle() = CLineStyle(PS_SOLID, mark, 3);
        ring->GetBrushStyle().m_hollowFlag = 1;
        ring->SetDispMode(1);
        board->AddObj(ring, "");
        break;
      }
      default:
        break;
    }
    board->FinishAdd();
    g_SymLib.AddSymbolObject(kSignClass, kSignNames[i], board);
  }
}

// The symbol library: the switching devices, the lamp of states and the signs. Classes the catalogue names take its
// numbers, as in the editor: the editor's toolbox of that kind lists them, and the runtime hangs
// tag signs from class 252 ("标志牌"), whatever the display holds.
void MakeSymbols() {
  char signClass[sizeof kSignClass];
  std::memcpy(signClass, kSignClass, sizeof kSignClass);
  char stateClass[sizeof kStateClass];
  std::memcpy(stateClass, kStateClass, sizeof kStateClass);
  if (g_FeatureMan.GetFeatureType(const_cast<char*>(kSwitchClass)) < 0 || g_FeatureMan.GetFeatureType(signClass) < 0 ||
      g_FeatureMan.GetFeatureType(stateClass) < 0) {
    g_FeatureMan.Load();
  }
  g_SymLib.Empty();
  MakeSwitchSymbols();
  MakeStateSymbols();
  MakeSignSymbols();
}

// The class id of a symbol class of the library (0 when it lacks the class).
short ClassId(const char* className, const char* symbolName) {
  short classId = 0, symbolId = 0;
  if (CSymbol* found = g_SymLib.GetSymbol(className, symbolName)) found->GetSymbolID(classId, symbolId);
  return classId;
}

// One switch of a bay: its device and the point of its position.
struct BaySwitch {
  const char* device;
  const char* position;
};

// A feeder bay below a bus: power line, breaker, disconnector, feeder line, current value. Each
// switch is drawn from the position of its own device, so what shows closed is closed.
void Bay(Page& page, double x, double busY, const char* name, BaySwitch breaker, BaySwitch disconnector,
         const char* current) {
  page.Line(new CDevPowerLine(LAYMODE_MARKER), {{x, busY}, {x, busY + 45}}, kLineColour, 2);
  page.Switch(x, busY + 60, kBreaker, breaker.device, breaker.position, 4, 1);
  page.Line(new CDevPowerLine(LAYMODE_MARKER), {{x, busY + 75}, {x, busY + 115}}, kLineColour, 2);
  page.Switch(x, busY + 130, kDisconnector, disconnector.device, disconnector.position, 5);
  auto* feeder = new CDevLine(Area(x - 2, busY + 145, x + 2, busY + 260));
  auto* piece = new CDevPowerLine(LAYMODE_MARKER);
  FPOINT ends[2] = {{x, Up(busY + 145)}, {x, Up(busY + 260)}};
  piece->SetLineData(ends, 2);
  piece->GetLineStyle() = CLineStyle(PS_SOLID, kLineColour, 2);
  feeder->AddObj(piece, "");
  feeder->FinishAdd();
  feeder->SetLineName(name);
  page.Add(feeder, kLineColour, 2);
  page.Text(x + 18, busY + 50, x + 110, busY + 72, name);
  page.Value(x - 40, busY + 268, current);
}

// The rectifier unit in service: a device drawn by a logic of cfg/logic.ini (1, 全合) from its
// breaker's and disconnector's points, closed when both are. A device of points of its own, so its
// menu's 设置变位 enters the state of one of them by hand in the manual-entry dialog.
void LogicDevice(Page& page) {
  const double x = kLogicDeviceCentreX, y = kLogicDeviceCentreY;
  const CFRect area = Area(x - 12, y - 15, x + 12, y + 15);
  auto* obj = page.Live(new CPointDevice(area), area);
  if (CSymbol* found = g_SymLib.GetSymbol(kSwitchClass, kBreaker)) {
    short classId = 0, symbolId = 0;
    found->GetSymbolID(classId, symbolId);
    obj->SetSymbolInfo(classId, symbolId, 0);
  }
  STRUCT_DEVBASEINFO info{};
  info.nDevType = 4;
  std::snprintf(info.szDevCode, sizeof info.szDevCode, "%s", "DEV0004");
  // Its status point names the unit's breaker for the area checks of its commands.
  std::snprintf(info.szYxCode, sizeof info.szYxCode, "%s", "YX0006");
  obj->SetDevInfo(info);
  obj->SetDllType(1);
  const char points[] = "YX0006;YX0023";
  obj->SetParamLen(static_cast<short>(sizeof points));
  obj->SetParamData(points);
  page.Text(x + 18, y - 11, x + 200, y + 11, "整流机组投运");
}

// Screen 1: the traction substation's single-line diagram.
void MainDiagram(Page& page) {
  page.Text(40, 20, 700, 56, "一号牵引降压所 主接线", kWhite, 28);
  page.Clock(1300, 24);
  auto* station = page.Add(new CDevStation(Frect(20, 80, 1580, 720)), RGB(80, 80, 80));
  station->SetJxtName("一号所");
  // Two bus sections joined by a coupler.
  page.Line(new CDevBusLine(), {{80, 160}, {720, 160}}, kBusColour, 6);
  page.Line(new CDevBusLine(), {{880, 160}, {1520, 160}}, kBusColour, 6);
  page.Text(80, 124, 240, 148, "I段母线");
  page.Value(250, 124, "YC0001");
  page.Text(880, 124, 1040, 148, "II段母线");
  page.Value(1050, 124, "YC0003");
  page.Line(new CDevPowerLine(LAYMODE_MARKER), {{720, 160}, {788, 160}}, kBusColour, 2);
  page.Switch(800, 160, kBreaker, "DEV0003", "YX0005", 4, 1);
  page.Line(new CDevPowerLine(LAYMODE_MARKER), {{812, 160}, {880, 160}}, kBusColour, 2);
  page.Text(770, 184, 860, 206, "母联300");
  Bay(page, 200, 160, "1#进线", {"DEV0001", "YX0001"}, {"DEV0011", "YX0021"}, "YC0002");
  Bay(page, 450, 160, "2#进线", {"DEV0002", "YX0003"}, {"DEV0012", "YX0022"}, "YC0004");
  Bay(page, 1000, 160, "整流机组", {"DEV0004", "YX0006"}, {"DEV0013", "YX0023"}, "YC0005");
  // The bus voltage the coupler's raise/lower output adjusts: its menu's 升降操作 opens the
  // raise/lower dialog (its analog-output row says raise/lower, unsupervised).
  page.Value(kBusVoltageLeft, kBusVoltageTop, "YC0007");
  page.Text(1300, kBusVoltageTop, 1480, kBusVoltageTop + 24, "母线电压");
  // The rectifier unit's terminal: its voltage and current, each row under its measurement type of
  // the model (cfg/TermMeas.ini shows both), in that type's colour. A status text, a value text and
  // a remote-control object.
  auto* term = page.Live(new CTermObj(Area(1200, 420, 1380, 480)), Area(1200, 420, 1380, 480));
  term->SetDevCode("DEV0004");
  term->AddYCItem("YC0005", kVoltageType, "电压", RGB(0, 255, 0), kWhite);
  term->AddYCItem("YC0006", kCurrentType, "电流", kValueColour, kWhite);
  page.Status(1200, 500, "YX0008");
  page.Text(1250, 504, 1400, 528, "门禁信号");
  auto* real = page.Lettered(
      page.Live(new CRealStringObj(Area(1200, 550, 1330, 574)), Area(1200, 550, 1330, 574), kValueColour),
      kValueColour, 16);
  real->SetRealStringBaseAttr("analog", "Value", "YC0008");
  page.Text(1340, 550, 1480, 574, "频率");
  // The frequency set point as a measured value: its menu's 升降操作 opens the set-point dialog (its
  // analog-output row says set point, supervised).
  page.Value(kSetPointLeft, kSetPointTop, "YC0008");
  page.Text(1300, kSetPointTop, 1480, kSetPointTop + 24, "频率设定");
  LogicDevice(page);
  // The rectifier's protection relay, a status object of the table "protdev": its menu reads and
  // sends the protection settings and shows the device's data.
  const CFRect relay = Area(kRelayCentreX - 15, kRelayCentreY - 15, kRelayCentreX + 15, kRelayCentreY + 15);
  auto* protection = page.Live(new CStatusObj(relay), relay);
  protection->SetStatusBaseAttr("protdev", "Value", "PD0001");
  protection->SetSymbolInfo(ClassId(kSwitchClass, kBreaker), 0, 0);
  page.Text(kRelayCentreX + 22, kRelayCentreY - 12, kRelayCentreX + 140, kRelayCentreY + 12, "保护装置");
  // The handle opens the 1# incoming breaker, a point the simulator leaves alone (a click sends its
  // "0" after the operator confirms); its picture follows the breaker.
  const CFRect handle = Area(kHandleCentreX - 45, kHandleCentreY - 15, kHandleCentreX + 45, kHandleCentreY + 15);
  auto* control = page.Live(new CYaokongObj(handle), handle);
  control->SetYKCode("YX0001");
  control->SetYKStatusValue(1);
  control->SetAttchYx("YX0001");
  page.Text(1300, 604, 1480, 628, "遥控把手");
  // The network joins: a node on the first bay's feeder and a link line on to a tag sign.
  page.Add(new CLinkNode(Area(194, 440, 206, 452)), kLineColour);
  page.Line(new CLinkLine(), {{206, 446}, {320, 446}}, kLineColour, 1);
  auto* sign = page.Add(new CSignObj(Area(320, 432, 348, 460)));
  sign->SetSymbolInfo(ClassId(kSignClass, kSignNames[kRepairSign]), 0, 0);
  sign->SetSignType(kRepairSign);
  // A track section name beside the station.
  auto* road = page.Line(new CRoadSect(), {{60, 780}, {700, 780}}, RGB(160, 160, 160), 3);
  road->SetRoadName("上行区间");
  page.Text(60, 790, 300, 812, "上行区间");
  // Buttons to the other displays; named views of the two sections.
  page.OpenButton(800, 760, "测量", "SS01_MEAS");
  page.OpenButton(930, 760, "列车运行", "TRAINS");
  page.OpenButton(1060, 760, "遥测详情", "POP_SS01");
  page.OpenButton(1190, 760, "所用电", "SS01_AUX");
  // The set point and the station command as a dispatcher's one-click keys.
  page.LinkButton(kSetPointButtonLeft, 760, "频率设定50.5", 8, "YC0008", "50.5");
  page.LinkButton(kStationButtonLeft, 760, "全站停闪", 9, "SS01");
  CFRect first = Area(40, 100, 780, 700), second = Area(840, 100, 1560, 700);
  page.Graph().AddVWMark("I段", first);
  page.Graph().AddVWMark("II段", second);
}

// Screen 2: the measurements in instruments.
void Measurements(Page& page) {
  page.Text(40, 20, 700, 56, "一号所 测量", kWhite, 28);
  page.Clock(1300, 24);
  const CFRect curveArea = Area(kCurveLeft, kCurveTop, kCurveRight, kCurveBottom);
  auto* curves = page.Live(new CCurverObj(curveArea), curveArea, RGB(0, 160, 0));
  curves->SetHaveGrid(1);
  curves->SetDispValFlag(1);
  curves->SetCurMinValue(0);
  curves->SetCurMaxValue(40);
  for (const auto& [code, colour] : {std::pair{"YC0001", static_cast<COLORREF>(kCurveColours[0])},
                                     std::pair{"YC0002", static_cast<COLORREF>(kCurveColours[1])}}) {
    STRUCT_ONECUR_INFO curve{};
    std::snprintf(curve.szPointCode, sizeof curve.szPointCode, "%s", code);
    curve.crColor = colour;
    curves->AddOneCurverInfo(&curve);
  }
  const CFRect barArea = Area(820, 90, 900, 420);
  auto* bar = page.Live(new CBarObj(barArea), barArea, kWhite);
  bar->SetBarCode("YC0005");
  bar->SetBarMinValue(0);
  bar->SetBarMaxValue(400);
  bar->SetDispValFlag(1);
  page.Text(800, 430, 940, 452, "整流电压");
  const CFRect meterArea = Area(980, 90, 1280, 390);
  auto* meter = page.Live(new CMeterObj(Frect(980, 90, 1280, 390)), meterArea, kWhite);
  meter->SetRange(45, 55);
  meter->SetUnits("Hz");
  STRUCT_METEROBJINFO meterInfo = meter->GetObjectInfo();
  std::snprintf(meterInfo.szPointCode, sizeof meterInfo.szPointCode, "%s", "YC0008");
  meter->SetObjectInfo(meterInfo);
  const CFRect pieArea = Area(1320, 90, 1560, 330);
  auto* pie = page.Live(new CPieGrp(pieArea), pieArea, kWhite);
  pie->SetDispRatio(1);
  for (const auto& [code, colour] : {std::pair{"YC0002", RGB(255, 128, 0)}, std::pair{"YC0004", RGB(0, 128, 255)}}) {
    STRUCT_ONEPIE_INFO slice{};
    std::snprintf(slice.szPointCode, sizeof slice.szPointCode, "%s", code);
    slice.crColor = colour;
    pie->AddOnePieInfo(&slice);
  }
  const CFRect counterArea = Area(40, 470, 360, 530);
  auto* counter = page.Live(new CCounterObj(Frect(40, 470, 360, 530)), counterArea, kWhite);
  STRUCT_COUNTER_INFO counterInfo = counter->GetObjectInfo();
  std::snprintf(counterInfo.szPointCode, sizeof counterInfo.szPointCode, "%s", "YC0006");
  counterInfo.crFore = RGB(255, 64, 64);
  counter->SetObjectInfo(counterInfo);
  auto* grid = page.Add(new CGridObj(Frect(420, 470, 760, 590)), RGB(128, 128, 128));
  grid->SetRowNum(3);
  grid->SetColNum(3);
  // The drawing primitives, as an engineer uses them for legends and frames.
  page.Line(new CPolyLine(), {{820, 480}, {880, 520}, {940, 480}, {1000, 520}}, RGB(0, 255, 0), 2);
  auto* polygon = page.Add(new CPolygon(), RGB(255, 0, 255));
  FPOINT corners[3] = {{1040, Up(530)}, {1100, Up(470)}, {1160, Up(530)}};
  polygon->SetLineData(corners, 3);
  auto* rounded = page.Add(new CRoundRect(Area(1200, 470, 1300, 530)), RGB(0, 200, 255));
  rounded->SetRoundCorner(CFPoint(12, 12));
  page.Add(new CEllipse(Area(1320, 470, 1420, 530)), RGB(255, 200, 0));
  auto* arc = page.Add(new CEllipseArc(Area(1440, 470, 1540, 530)), RGB(255, 255, 255));
  arc->SetStartDegree(0);
  arc->SetEndDegree(180);
  auto* slice = page.Add(new CPie(Area(40, 600, 140, 700)), RGB(255, 100, 100));
  slice->SetStartDegree(30);
  slice->SetEndDegree(300);
  auto* group = new CObjContainer(Area(180, 600, 300, 700));
  auto* inner = new CRectObj(Frect(180, 600, 300, 700));
  inner->GetLineStyle() = CLineStyle(PS_SOLID, RGB(100, 100, 255), 1);
  inner->SetDispMode(1);
  group->AddObj(inner, "");
  group->FinishAdd();
  page.Add(group, RGB(100, 100, 255));
  auto* symbol = page.Add(new CPointObj(Area(340, 640, 352, 652)), RGB(255, 255, 255));
  symbol->SetSymbolInfo(ClassId(kSignClass, kSignNames[kBlankSign]), kBlankSign, 0);
  auto* image = page.Add(new CImageObj(Area(kLogoLeft, kLogoTop, kLogoRight, kLogoBottom)));
  image->SetImageFile(kLogoPicture);
  auto* plug = page.Add(new CPlugObj(Frect(kPlugInLeft, kPlugInTop, kPlugInRight, kPlugInBottom)), RGB(128, 128, 128));
  plug->SetPlugObjName("示例插件");
  page.OpenButton(40, 760, "主接线", "SS01");
}

// The train overview: one track edge between two nodes, trains from the "ats" table.
void Trains(Page& page) {
  page.Text(40, 20, 700, 56, "列车运行", kWhite, 28);
  page.Clock(1300, 24);
  // The train link's state as the front end writes it (its channel's status point): closed while the
  // train-supervision side holds the link, open while it is down or its port is taken.
  page.Status(1200, 80, "YX0016");
  page.Text(1250, 84, 1500, 108, "列车监视通道");
  const CFRect overview = Area(40, 380, 1560, 520);
  page.Live(new CAtsObj(Area(40, 80, 72, 112)), overview);
  const CFPoint start(100, Up(450)), end(1500, Up(450));
  CAtsNode* nodes[2];
  const CFPoint at[2] = {start, end};
  for (int i = 0; i < 2; ++i) {
    nodes[i] = page.Add(new CAtsNode(CFRect(at[i].x - 8, at[i].y - 8, at[i].x + 8, at[i].y + 8)), kWhite);
    nodes[i]->SetObjectInfo(STRUCT_ATSNODEINFO{i + 1, i == 0 ? 0.0f : 300.0f});
  }
  auto* edge = new CAtsEdge(CFRect(start.x, start.y, end.x, end.y));
  edge->AddPoint(start, 0);
  edge->AddPoint(end, 1);
  STRUCT_ATSEDGEINFO record{};
  record.nEdgeId = 1;
  record.nKey = 1;
  record.fLength = 300;
  for (CAtsNode* node : nodes) {
    STRUCT_LINKINFO link{0, static_cast<WORD>(node->GetFeatureType()), node->GetObjectID()};
    edge->Link()->Add(link);
  }
  record.nLinkNum = 2;
  edge->SetObjectInfo(record);
  page.Add(edge, RGB(0, 200, 0), 3);
  page.Text(100, 470, 200, 492, "一号所站");
  page.Text(1400, 470, 1500, 492, "二号所站");
  page.OpenButton(40, 760, "主接线", "SS01");
}

// A pop-up with the incoming line's values.
void Popup(Page& page) {
  page.Graph().SetDisplayStyle(1);
  page.Text(40, 20, 700, 56, "1#进线 遥测", kWhite, 28);
  page.Text(60, 120, 300, 146, "进线电压");
  page.Value(320, 120, "YC0001");
  page.Text(60, 180, 300, 206, "进线电流");
  page.Value(320, 180, "YC0002");
}

// The display linked from the main diagram: the station's auxiliary supply.
void Auxiliary(Page& page) {
  page.Text(40, 20, 700, 56, "一号所 所用电", kWhite, 28);
  page.Line(new CDevBusLine(), {{100, 200}, {900, 200}}, kBusColour, 4);
  // The station transformer's own breaker and voltage: its device window, tags and commands are its own.
  page.Switch(300, 260, kBreaker, "DEV0006", "YX0015", 4);
  page.Text(320, 250, 500, 272, "所用变");
  page.Value(600, 250, "YC0009");
  page.OpenButton(40, 760, "主接线", "SS01");
}

// A train's property display, the pop-up a click on its marker opens (the runtime's setting
// 列车属性图名 names it: OCC/列车 and the train's number): the train's record of the "ats" table,
// each field as a real-time text that follows the record.
void TrainProperties(Page& page, const std::string& train) {
  page.Graph().SetDisplayStyle(1);
  const double top = page.Top();
  page.Text(30, top + 20, 470, top + 56, ("列车 " + train + " 属性").c_str(), kWhite, 28);
  struct Field {
    const char* label;
    const char* column;
    int decimals;
  };
  const Field fields[] = {{"列车号", "TrainID", 0}, {"运行方向", "Dir", 0},   {"所在区段", "ParentEdge", 0},
                          {"区段位置(米)", "Offset", 1}, {"运行状态", "Status", 0}, {"目的地码", "TDN", 0}};
  double y = top + 80;
  for (const Field& f : fields) {
    page.Text(40, y, 260, y + 26, f.label);
    const CFRect area = Area(280, y, 460, y + 26);
    auto* value = page.Lettered(page.Live(new CRealStringObj(area), area, kValueColour), kValueColour, 18);
    value->SetRealStringBaseAttr("ats", f.column, train.c_str());
    value->SetPointNum(f.decimals);
    y += 44;
  }
}

using Layout = void (*)(Page&);
struct Display {
  const char* file;
  const char* title;
  Layout layout;
  std::vector<std::string> stations;  // the model's groups it shows (the rectifier unit is SS02's)
};
const Display kDisplays[] = {
    {"SS01", "一号所主接线", MainDiagram, {"SS01", "SS02"}},
    {"SS01_MEAS", "一号所测量", Measurements, {"SS01", "SS02"}},
    {"TRAINS", "列车运行", Trains, {"LINE1"}},  // the line's own point: the train link's state
    {"POP_SS01", "1#进线遥测", Popup, {"SS01"}},
    {"SS01_AUX", "一号所所用电", Auxiliary, {"SS01"}},
};

// The trains' numbers, "01" up to the number of trains the run command's simulator runs.
std::vector<std::string> TrainNumbers() {
  std::vector<std::string> numbers;
  for (int t = 1; t <= kSampleTrains; ++t) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", t);
    numbers.push_back(number);
  }
  return numbers;
}

// Every display: the station's, then the trains' property displays.
struct PageSize {
  double width, height;
};
constexpr PageSize kFullPage{kPageWidth, kPageHeight};
constexpr PageSize kTrainPage{500, 360};

void ForEachDisplay(const std::function<void(const std::string& file, const char* title, PageSize size,
                                             const std::function<void(Page&)>& layout)>& visit) {
  for (const Display& d : kDisplays) visit(d.file, d.title, kFullPage, d.layout);
  for (const std::string& train : TrainNumbers()) {
    visit(TrainDisplayName(train), "列车属性", kTrainPage, [train](Page& page) { TrainProperties(page, train); });
  }
}

}  // namespace

std::string TrainDisplayName(const std::string& trainNumber) { return std::string(kTrainDisplayPrefix) + trainNumber; }

std::vector<std::string> StationsShown(const std::string& display) {
  for (const Display& d : kDisplays) {
    if (display == d.file) return d.stations;
  }
  return {};
}

std::vector<std::string> DisplayNames() {
  std::vector<std::string> names;
  ForEachDisplay([&](const std::string& file, const char*, PageSize, const std::function<void(Page&)>&) {
    names.push_back(file);
  });
  return names;
}

bool WriteStation(const std::string& root, std::string& error) {
  const fs::path graphFolder = fs::path(root) / "graph";
  const fs::path symbolFolder = fs::path(root) / "cfg" / "graphset";
  std::error_code ec;
  fs::create_directories(graphFolder, ec);
  if (!ec) fs::create_directories(symbolFolder, ec);
  if (ec) {
    error = "cannot make the folders under " + root + ": " + ec.message();
    return false;
  }
  MakeSymbols();
  const fs::path library = symbolFolder / "symbolset.dat";
  g_SymLib.SetLoadPath(library.c_str());
  if (g_SymLib.Save() != 1) {
    error = "cannot write " + library.string();
    return false;
  }
  // The editor's toolbox of the library's class: its kind is the class's number.
  short classId = -1, symbolId = -1;
  if (CSymbol* breaker = g_SymLib.GetSymbol(kSwitchClass, kBreaker)) breaker->GetSymbolID(classId, symbolId);
  if (classId < 0 || classId >= 1000) {
    error = std::string("the feature catalogue has no kind for the symbol class; ") + library.string();
    return false;
  }
  // The sign class's and the state class's toolboxes too (the sign's kind gives the sign tool),
  // before the switch class's, which stays the palette's last folder.
  short signClassId = -1;
  if (CSymbol* sign = g_SymLib.GetSymbol(kSignClass, kSignNames[kBlankSign])) sign->GetSymbolID(signClassId, symbolId);
  if (signClassId < 0 || signClassId >= 1000) {
    error = std::string("the feature catalogue has no kind for the sign class; ") + library.string();
    return false;
  }
  short stateClassId = -1;
  if (CSymbol* lamp = g_SymLib.GetSymbol(kStateClass, kLamp)) lamp->GetSymbolID(stateClassId, symbolId);
  if (stateClassId < 0 || stateClassId >= 1000) {
    error = std::string("the feature catalogue has no kind for the state class; ") + library.string();
    return false;
  }
  const fs::path toolbox = symbolFolder / "Draftonbox.ini";
  auto box = [](const char* name, short kind) {
    return std::string("[") + name + "]\r\n种类数=1\r\n种类0=" + std::to_string(kind) + "\r\n";
  };
  const std::string ini = std::string("[全局定义]\r\n自定义工具箱个数=3\r\n[工具箱]\r\n箱0=") + kSignClass +
                          "\r\n箱1=" + kStateClass + "\r\n箱2=" + kSwitchClass + "\r\n" + box(kSignClass, signClassId) +
                          box(kStateClass, stateClassId) + box(kSwitchClass, classId);
  FILE* out = std::fopen(toolbox.c_str(), "wb");
  const bool written = out != nullptr && std::fwrite(ini.data(), 1, ini.size(), out) == ini.size();
  if (out != nullptr && std::fclose(out) != 0) out = nullptr;
  if (!written || out == nullptr) {
    error = "cannot write " + toolbox.string();
    return false;
  }
  // The trains' property displays lie in a folder of their own, as the runtime's setting names them.
  fs::create_directories(graphFolder / "OCC", ec);
  if (ec) {
    error = "cannot make " + (graphFolder / "OCC").string() + ": " + ec.message();
    return false;
  }
  bool saved = true;
  ForEachDisplay([&](const std::string& file, const char* title, PageSize size, const std::function<void(Page&)>& layout) {
    if (!saved) return;
    Page page(file.c_str(), title, nullptr, size.width, size.height);
    layout(page);
    saved = page.Save(graphFolder, error);
  });
  return saved && WritePictures(root, error);
}

std::vector<LiveArea> LiveAreas() {
  MakeSymbols();
  std::vector<LiveArea> areas;
  ForEachDisplay([&](const std::string& file, const char* title, PageSize size, const std::function<void(Page&)>& layout) {
    Page page(file.c_str(), title, &areas, size.width, size.height);
    layout(page);
  });
  return areas;
}

}  // namespace sample_station
