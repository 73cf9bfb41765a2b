// make-sample-graph OUT: writes the sample displays and the project naming them into OUT (the
// folder that is KVROOT\graph on a run). The files are committed under sample/graph; a test checks
// that they equal what this program writes now.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Drafton/ProjectFile.h"
#include "compat/gdi/constants.h"
#include "graph/DevPowerLine.h"
#include "graph/LineStyle.h"
#include "graph/PolyLine.h"
#include "graph/RectObj.h"
#include "graph/TextObj.h"
#include "graph/VGGraph.h"

namespace fs = std::filesystem;

namespace {

constexpr COLORREF kBusColour = RGB(255, 215, 0);
constexpr COLORREF kLineColour = RGB(0, 200, 255);
constexpr COLORREF kClosed = RGB(230, 0, 0);
constexpr COLORREF kOpen = RGB(0, 200, 0);
constexpr COLORREF kValueColour = RGB(255, 255, 255);

// Drawing positions are given as on the screen, y downwards from the top of a 400-unit page;
// display coordinates grow upwards.
constexpr double kPage = 400;
double Up(double y) { return kPage - y; }
CFRect Area(double left, double top, double right, double bottom) {
  return CFRect(left, Up(bottom), right, Up(top));
}

template <class T>
T* Shown(T* obj, COLORREF line, short width = 1) {
  obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
  obj->SetDispMode(1);
  obj->GetLineStyle().m_color = line;
  obj->GetLineStyle().m_width = width;
  return obj;
}

void Text(CVGGraph& graph, double left, double top, double right, double bottom, const char* text,
          COLORREF colour, int height) {
  auto* obj = Shown(new CTextObj(Area(left, top, right, bottom)), colour);
  obj->SetText(text);
  obj->SetTextColor(colour);
  LOGFONT font = obj->GetLogFont();
  font.lfHeight = height;
  obj->SetLogFont(font);
  graph.AddAObject(obj);
}

void Box(CVGGraph& graph, double left, double top, double right, double bottom, COLORREF line, COLORREF fill) {
  auto* obj = Shown(new CRectObj(FRECT{left, Up(bottom), right, Up(top)}), line);
  obj->GetBrushStyle().m_color = fill;
  obj->GetBrushStyle().m_style = BS_SOLID;
  obj->GetBrushStyle().m_hollowFlag = 0;
  graph.AddAObject(obj);
}

void Line(CVGGraph& graph, std::vector<FPOINT> points, COLORREF colour, short width) {
  auto* obj = Shown(new CPolyLine(), colour, width);
  for (FPOINT& p : points) p.y = Up(p.y);
  obj->SetLineData(points.data(), static_cast<int>(points.size()));
  graph.AddAObject(obj);
}

void Bus(CVGGraph& graph, double x1, double x2, double y) {
  auto* bus = Shown(new CDevBusLine(), kBusColour, 6);
  FPOINT ends[2] = {{x1, Up(y)}, {x2, Up(y)}};
  bus->SetLineData(ends, 2);
  graph.AddAObject(bus);
}

// A feeder bay: a breaker below the bus, the line on to the bottom and its two values.
void Bay(CVGGraph& graph, double x, double busY, bool closed, const char* name, const char* current) {
  Line(graph, {{x, busY}, {x, busY + 40}}, kLineColour, 2);
  Box(graph, x - 12, busY + 40, x + 12, busY + 70, kValueColour, closed ? kClosed : kOpen);
  Line(graph, {{x, busY + 70}, {x, busY + 160}}, kLineColour, 2);
  Text(graph, x + 16, busY + 44, x + 90, busY + 64, name, kValueColour, 14);
  Text(graph, x - 30, busY + 165, x + 50, busY + 185, current, RGB(255, 255, 0), 14);
}

// The pen of the sample's layers: what an object drawn with 随层创建 ticked takes, so it must show on
// the sample's dark backgrounds.
const CLineStyle kLayerPen(PS_SOLID, kLineColour, 1);

std::unique_ptr<CVGGraph> NewDisplay(const char* name, COLORREF background) {
  auto graph = std::make_unique<CVGGraph>();
  graph->NewPic(99, name);
  graph->AddLayer("基本层", LAYER_TYPE_FEATURE, 0, 0);
  graph->GetLayer("基本层")->SetLineStyle(kLayerPen);
  graph->SetWorkLayer("基本层");
  graph->GetMapPara()->crBkColor = background;
  graph->SetDispBackColorFlag(1);
  return graph;
}

// A traction substation: two 35 kV bus sections joined by a bus coupler, feeder bays below.
std::unique_ptr<CVGGraph> PowerDisplay() {
  auto graph = NewDisplay("主接线", RGB(0, 0, 0));
  Text(*graph, 40, 10, 400, 40, "一号牵引降压所 主接线", RGB(255, 255, 255), 22);
  Bus(*graph, 40, 330, 100);
  Bus(*graph, 390, 680, 100);
  Text(*graph, 40, 70, 160, 92, "I段 35.2kV", kValueColour, 14);
  Text(*graph, 560, 70, 680, 92, "II段 35.1kV", kValueColour, 14);
  // The bus coupler between the sections, open.
  Line(*graph, {{330, 100}, {345, 100}}, kBusColour, 2);
  Box(*graph, 345, 88, 375, 112, kValueColour, kOpen);
  Line(*graph, {{375, 100}, {390, 100}}, kBusColour, 2);
  Text(*graph, 330, 118, 400, 136, "母联300", kValueColour, 14);
  Bay(*graph, 100, 100, true, "311", "312A");
  Bay(*graph, 220, 100, true, "313", "286A");
  Bay(*graph, 450, 100, false, "321", "0A");
  Bay(*graph, 570, 100, true, "323", "305A");
  graph->ReCalcMapBound();
  return graph;
}

// A plain page: a title and the names of a table's rows in 基本层, the table's boxes in a second
// layer "表格" below it (the first layer of a display is drawn on top), which the layer bar can hide
// or make current on its own.
std::unique_ptr<CVGGraph> PlainDisplay() {
  auto graph = NewDisplay("说明", RGB(0, 0, 64));
  Text(*graph, 40, 20, 400, 50, "示例画面", RGB(255, 255, 255), 24);
  Text(*graph, 50, 90, 290, 110, "一号所", RGB(255, 255, 255), 16);
  Text(*graph, 50, 150, 290, 170, "二号所", RGB(255, 255, 255), 16);
  Text(*graph, 50, 210, 290, 230, "三号所", RGB(255, 255, 255), 16);
  graph->AddLayer("表格", LAYER_TYPE_FEATURE, 0, 0);
  graph->GetLayer("表格")->SetLineStyle(kLayerPen);
  graph->SetWorkLayer("表格");
  for (int i = 0; i < 3; ++i) {
    const double y = 80 + 60 * i;
    Box(*graph, 40, y, 300, y + 40, RGB(200, 200, 200), RGB(0, 64, 128));
  }
  graph->SetWorkLayer("基本层");
  graph->ReCalcMapBound();
  return graph;
}

// Where each sample display's window lies in the editing view. The display file carries the same
// rectangle as its project record, so the display opened on its own (打开文件) or added to another
// project shows at that size too.
constexpr RECT kSample1Window = {0, 0, 720, 400};
constexpr RECT kSample2Window = {730, 0, 1080, 400};

std::unique_ptr<CVGGraph> InWindow(std::unique_ptr<CVGGraph> graph, const RECT& window) {
  graph->SetClientRect(CRect(window));
  return graph;
}

STRUCT_WNDINFO* Window(const char* name, const char* path, RECT rect) {
  auto* record = new STRUCT_WNDINFO();
  std::snprintf(record->szName, sizeof record->szName, "%s", name);
  std::snprintf(record->szPath, sizeof record->szPath, "%s", path);
  record->rect = rect;
  record->nInitShow = 1;  // opened as a canvas with the project
  return record;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sample-graph OUT\n");
    return 2;
  }
  const fs::path out = argv[1];
  std::error_code ec;
  fs::create_directories(out / "Sample", ec);
  if (ec) {
    std::fprintf(stderr, "make-sample-graph: %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  if (InWindow(PowerDisplay(), kSample1Window)->SavePic((out / "Sample" / "Sample_1.SVM").c_str()) != 1 ||
      InWindow(PlainDisplay(), kSample2Window)->SavePic((out / "Sample" / "Sample_2.SVM").c_str()) != 1) {
    std::fprintf(stderr, "make-sample-graph: a display was not written\n");
    return 1;
  }
  std::vector<STRUCT_WNDINFO*> records = {Window("Sample_1", "\\graph\\Sample\\Sample_1.SVM", kSample1Window),
                                          Window("Sample_2", "\\graph\\Sample\\Sample_2.SVM", kSample2Window)};
  const std::string bytes = drafton::EncodeProject(records);
  for (STRUCT_WNDINFO* record : records) delete record;
  std::ofstream file(out / "Sample.Prj", std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "make-sample-graph: %s not written\n", (out / "Sample.Prj").c_str());
    return 1;
  }
  return 0;
}
