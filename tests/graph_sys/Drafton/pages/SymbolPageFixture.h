// The symbol object page's fixture: a symbol library with a symbol of twelve states, a logic.ini of
// three logics whose second key is missing, device kinds of the device types the data-link button
// tells apart, and symbols of the three kinds placed on the canvas.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Drafton/pages/PointAttrDlg.h"
#include "PagesFixture.h"
#include "graph/FeatureManage.h"
#include "graph/ObjContainer.h"
#include "graph/PointDevice.h"
#include "graph/SymbolLib.h"
#include "live_object_pages_ids.h"

constexpr short kSwitchFeature = 711;       // device type 4: bound through a status point
constexpr short kPointBoundFeature = 712;   // device type 257: bound through a status point too
constexpr short kWholeDeviceFeature = 713;  // device type 300: bound to a device of the model

class SymbolPagesTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    g_SymLib.Empty();
    for (int i = 0; i < 12; ++i) {
      auto* picture = new CObjContainer(CFRect(0, 0, 0, 0));
      picture->AddObj(Own(new CRectObj(FRECT{0, 0, 20, 20}), RGB(0, 10 * i, 200)), "");
      picture->FinishAdd();
      g_SymLib.AddSymbolObject("开关", "断路器", picture);
    }
    CSymbol* symbol = g_SymLib.GetSymbol("开关", "断路器");
    ASSERT_NE(nullptr, symbol);
    symbol->GetSymbolID(classId_, symbolId_);
    root_.WriteFile("cfg/logic.ini", "[全局定义]\r\n逻辑个数=3\r\n逻辑1=联锁\r\n逻辑3=合成\r\n");
    for (auto [fid, type] : {std::pair<short, short>{kSwitchFeature, 4}, {kPointBoundFeature, 257}, {kWholeDeviceFeature, 300}}) {
      _featureinfo info{};
      info.nFID = fid;
      std::snprintf(info.szName, sizeof info.szName, "kind%d", fid);
      info.nDevType = type;
      info.nOType = 1;
      info.nPower = 1;
      g_FeatureMan.AddNewFeature(info);
    }
  }
  void TearDown() override {
    for (short fid : {kSwitchFeature, kPointBoundFeature, kWholeDeviceFeature}) g_FeatureMan.RemoveOneFeature(fid);
    PagesTest::TearDown();
    g_SymLib.Empty();
  }

  CPointObj* NewPlain(int i) {
    auto* symbol = Add(new CPointObj(CFRect(20 + 40 * i, 200, 50 + 40 * i, 230)));
    symbol->SetSymbolInfo(classId_, symbolId_, 0);
    return symbol;
  }
  // Device type 4, voltage level i, code DEV000i and status point YX000i, control text "控i",
  // connected to the display's first object.
  CPointDevice* NewDevice(int i, short feature) {
    auto* device = Add(new CPointDevice(CFRect(20 + 40 * i, 250, 50 + 40 * i, 280)));
    device->SetFeatureType(feature);
    device->SetSymbolInfo(classId_, symbolId_, 0);
    device->SetDataBaseAttr(4, ("DEV000" + std::to_string(i)).c_str(), i);
    device->SetYXCode(("YX000" + std::to_string(i)).c_str());
    device->SetAttchCode(("控" + std::to_string(i)).c_str());
    Connect(device, 0, Work(0));
    return device;
  }

  static void OnPage(std::function<void(CPointAttrDlg*)> edit) {
    Do([edit](CObjectPropertyDlg& d) { edit(Find<CPointAttrDlg>(d)); });
  }
  // A radio chosen as a user does: checked alone in its group, then its notification.
  static void Radio(CWnd* page, int id) {
    const bool flash = id >= IDC_SYM_FLASH_NONE && id <= IDC_SYM_FLASH_BY_SCRIPT;
    ::CheckRadioButton(page->m_hWnd, flash ? IDC_SYM_FLASH_NONE : IDC_SYM_CON_NONE,
                       flash ? IDC_SYM_FLASH_BY_SCRIPT : IDC_SYM_CON_CUSTOM, id);
    ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Ctl(page, id)));
  }
  static std::vector<std::string> Items(CWnd* page, int id) {
    std::vector<std::string> items;
    const int count = static_cast<int>(::SendMessage(Ctl(page, id), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[128] = {};
      ::SendMessage(Ctl(page, id), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }

  struct Seen {
    std::string className, symbolName, logic;
    std::vector<std::string> states, flashStates, logics;
  };
  static void Look(Seen* seen) {
    OnPage([seen](CPointAttrDlg* p) {
      seen->className = Text(p, IDC_SYM_CLASS);
      seen->symbolName = Text(p, IDC_SYM_SYMBOL);
      seen->logic = SelectedText(p, IDC_SYM_LOGIC);
      seen->states = Items(p, IDC_SYM_STATE);
      seen->flashStates = Items(p, IDC_SYM_FLASH_STATE);
      seen->logics = Items(p, IDC_SYM_LOGIC);
    });
  }

  short classId_ = -1, symbolId_ = -1;
};
