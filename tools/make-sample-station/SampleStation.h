// The live sample station: the displays a newcomer sees when running the operator runtime on the
// sample tree, and the symbol library their switching devices draw with. Every object is bound to
// a point of the sample model where its kind takes a binding.
#pragma once

#include <string>
#include <vector>

#include "graph/FGeometry.h"

namespace sample_station {

// Where a display's live values are drawn: each object that changes with the real-time
// database (or the clock), as a world rectangle.
struct LiveArea {
  std::string display;  // file name without ".SVM"
  CFRect world;
  bool clock = false;   // changes by the time, not the database
};

// The displays, by file name without ".SVM" under graph/, as the runtime opens them (GBK; the
// station's are ASCII names, the trains' property displays are OCC/列车<number>).
std::vector<std::string> DisplayNames();

// The stations of the sample model (group codes, each with the groups below it) whose devices and
// points a display binds; empty for a display of no station (the trains').
std::vector<std::string> StationsShown(const std::string& display);

// The trains the run command's simulator runs on the train overview ("01" up to this), each with a
// property display, the runtime's setting 列车属性图名 (OCC/列车) followed by the train's number.
constexpr int kSampleTrains = 3;
constexpr char kTrainDisplayPrefix[] = "OCC/列车";
std::string TrainDisplayName(const std::string& trainNumber);

// Writes graph/<name>.SVM for every display (a GBK name written as UTF-8 on disk),
// cfg/graphset/symbolset.dat and the picture the displays name (bmp/logo.bmp) under root (a KVROOT
// folder). False with a message naming the file that could not be written.
bool WriteStation(const std::string& root, std::string& error);

// The live areas of every display, as WriteStation lays them out.
std::vector<LiveArea> LiveAreas();

// Markers in two corners of every display: filled squares of this colour, one with its top-left
// world corner at (0, kPageHeight), one with its bottom-right at (kPageWidth, 0), so that a
// picture of the screen shows where and how large the display's page is drawn.
constexpr unsigned long kCornerMarkColour = 0x00FE01FE;  // RGB(254, 1, 254)
constexpr double kCornerMarkSize = 6;
constexpr double kPageWidth = 1600;
constexpr double kPageHeight = 900;

// The centre of the remote-control handle on the main display "SS01", on the page as on the screen
// (y downwards from the top); a click there controls the point YX0001.
constexpr double kHandleCentreX = 1245;
constexpr double kHandleCentreY = 615;

// On the main display "SS01", on the page as on the screen: the top-left corner of the frequency set
// point's value (YC0008), the centre of the rectifier's protection relay (PD0001 of "protdev"), and
// the left edges of the buttons, on the row from y 760 to 794, that set the frequency to 50.5 (after
// the confirmation) and stop the flashing of the station SS01.
constexpr double kSetPointLeft = 1200;
constexpr double kSetPointTop = 650;
constexpr double kRelayCentreX = 1080;
constexpr double kRelayCentreY = 320;
constexpr double kSetPointButtonLeft = 1320;
constexpr double kStationButtonLeft = 1450;
constexpr double kButtonRowTop = 760;
constexpr double kButtonRowBottom = 794;

// On the main display "SS01", on the page as on the screen: the top-left corner of the bus voltage
// (YC0007), the point of the coupler's raise/lower output.
constexpr double kBusVoltageLeft = 1200;
constexpr double kBusVoltageTop = 385;

// On the main display "SS01", on the page as on the screen: the centre of the rectifier unit's
// in-service device, a device of a logic type over the positions of its breaker and its
// disconnector, YX0006 and YX0023.
constexpr double kLogicDeviceCentreX = 700;
constexpr double kLogicDeviceCentreY = 330;

// The trend curve of the measurements display "SS01_MEAS" (the second monitor), on the page as on
// the screen, and the colours of its two curves, YC0001 and YC0002 (as COLORREF). The sample model
// keeps their values every 5 minutes, as the simulator writes them, so the curves show the day.
constexpr double kCurveLeft = 40;
constexpr double kCurveTop = 90;
constexpr double kCurveRight = 760;
constexpr double kCurveBottom = 420;
constexpr unsigned long kCurveColours[] = {0x0000FFFF, 0x00FFFF00};  // RGB(255, 255, 0), RGB(0, 255, 255)

// Where the measurements display "SS01_MEAS" shows the sample's picture (bmp/logo.bmp) and its
// plug-in object ("示例插件"), on the page as on the screen.
constexpr double kLogoLeft = 400;
constexpr double kLogoTop = 600;
constexpr double kLogoRight = 500;
constexpr double kLogoBottom = 700;
constexpr double kPlugInLeft = 540;
constexpr double kPlugInTop = 600;
constexpr double kPlugInRight = 760;
constexpr double kPlugInBottom = 700;

}  // namespace sample_station
