// The dialogs of the drawing checks. The connection check is modeless and one per canvas: it shows
// a device's code and flashes the objects connected to it, and while it is open a single-device
// click on the canvas is routed to it. Canvas and dialog each tell the other when they go. The
// duplicate-device dialog is modal: it lists the devices whose code occurs twice or more and
// brings the one chosen into view.
#pragma once

#include <string>
#include <vector>

#include "afxwin.h"
#include "compat/dlg/dialog.h"

class CBaseObj;
class CEasyList;
class CViewWnd;

class CDlgCheckTopo : public CDialog {
 public:
  CDlgCheckTopo(CEasyList* featureLayers, const char* deviceCode, CViewWnd* canvas);

  // Finds the first device with the code and flashes what is connected to it; the list shows
  // them. An unknown or empty code empties the list.
  void ShowDeviceLinks(const char* deviceCode, int mode);
  // The canvas is going: the dialog forgets it and closes.
  void CanvasGone();
  const std::string& DeviceCode() const { return m_Code; }
  // The connected objects last shown.
  const std::vector<CBaseObj*>& Linked() const { return m_Linked; }

  CViewWnd* m_pCanvas;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  CEasyList* m_pLayers;
  std::string m_Code;
  std::vector<CBaseObj*> m_Linked;
};

class CDlgDupDevice : public CDialog {
 public:
  CDlgDupDevice(CEasyList* featureLayers, CWnd* parent);

  struct Entry {
    std::string code;
    CBaseObj* object;
  };
  // Devices whose code occurs twice or more, grouped by code in the order each code first appears.
  const std::vector<Entry>& Entries() const { return m_Entries; }
  // Brings the entry's device into view and flashes it.
  void Locate(int entry);

  CViewWnd* m_pCanvas = nullptr;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<Entry> m_Entries;
};

// Every device of the layers, in drawing order, with its code (empty when it has none).
std::vector<std::pair<CBaseObj*, std::string>> CollectDevices(CEasyList* featureLayers);
