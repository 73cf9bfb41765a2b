// A temporary KVROOT with a common symbol library of the test's own (saved to the root's
// symbolset.dat), a catalogue of chosen kinds and a main window that records WM_APP+14.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EditorsFixture.h"
#include "TempRoot.h"
#include "graph/FeatureManage.h"
#include "graph/ObjContainer.h"
#include "graph/RectObj.h"
#include "graph/SymbolLib.h"

namespace editorstest {

// A state picture: a group of one filled rectangle of width x height map units.
inline CBaseObj* Picture(double width, double height, COLORREF colour = RGB(0, 0, 200)) {
  auto* group = new CObjContainer(CFRect(0, 0, 0, 0));
  auto* rect = new CRectObj(FRECT{0, 0, width, height});
  rect->SetObjectStatus(OBJECT_STATUS_NORMAL);
  rect->SetDispMode(1);
  rect->GetLineStyle().m_color = colour;
  rect->SetBrushStyle(CBrushStyle(colour, -1));
  rect->GetBrushStyle().m_hollowFlag = 0;
  group->AddObj(rect, "");
  group->FinishAdd();
  return group;
}

struct Kind {
  short type;
  const char* name;
};

class SymbolTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    g_SymLib.Empty();
    g_SymLib.SetLoadPath(LibraryPath().c_str());
    g_FeatureMan.Free();
    main_ = std::make_unique<RecordingParent>(600, 400, WM_APP + 14, WM_APP + 14);
    app_.m_pMainWnd = main_.get();
  }
  void TearDown() override {
    app_.m_pMainWnd = nullptr;
    main_.reset();
    Pump();
    g_SymLib.Empty();
    g_FeatureMan.Free();
    EditorsTest::TearDown();
  }
  std::string LibraryPath() const { return root_.Join("cfg/graphset/symbolset.dat"); }
  void Catalogue(const std::vector<Kind>& kinds) {
    for (const Kind& k : kinds) {
      auto* record = new _featureinfo{};
      record->nFID = k.type;
      std::snprintf(record->szName, sizeof record->szName, "%s", k.name);
      g_FeatureMan.GetAllFeature()->AddLast(record);
    }
  }
  // The symbol's ids after adding count state pictures made by picture(state).
  template <class Make>
  CSymbol* AddSymbol(const char* className, const char* name, int count, Make picture) {
    for (int s = 0; s < count; ++s) g_SymLib.AddSymbolObject(className, name, picture(s));
    return g_SymLib.GetSymbol(className, name);
  }

  CWinApp app_{"editors"};
  TempRoot root_;
  std::unique_ptr<RecordingParent> main_;
};

}  // namespace editorstest
