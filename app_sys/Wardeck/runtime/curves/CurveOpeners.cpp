// The display window's openers of the curve and device data windows, and command 33243.
#include "curves/CurveServices.h"
#include "curves/DayCurveDlg.h"
#include "curves/DevRealDataDlg.h"
#include "curves/TrendCurveDlg.h"
#include "display/GWnd.h"

void CGWnd::OpenTrendCurve(const char* pointCode) { CTrendCurveDlg::Open(this, pointCode); }

void CGWnd::OpenDayCurve(const char* pointCode) { CDayCurveDlg::Open(this, pointCode); }

void CGWnd::ShowDeviceData(const char* deviceCode) { CDevRealDataDlg::Open(this, deviceCode); }

void CGWnd::OnDeviceRealData() {}
