// The object property dialog "属性设置": the pages of an object's kind, then the general page
// "基本属性", in a tab sheet. One object (single mode) or several of one kind (list mode) are
// edited; OK first has every page check its values and writes only when all pass, so a refused
// value leaves the dialog open with nothing written. Pages are registered per shape code, so the
// pages of other kinds join without this dialog knowing their classes.
//
// Install with InstallObjectPropertyDialog() at start-up: the canvas's double click then opens
// the dialog, and the project is marked modified after OK.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Drafton/pages/ObjectPage.h"
#include "EasyList.h"
#include "afxcmn.h"
#include "afxdlg.h"

class CBaseObj;
class CViewWnd;

// The tab control that hosts the pages: at most 16, each created from its template when shown.
class CTabSheet : public CTabCtrl {
 public:
  static constexpr int kMaxPages = 16;

  CTabSheet();
  // 1 when added, 0 when 16 pages are there already (the page is left out).
  int AddPage(const char* title, CDialog* page, UINT templateId);
  // Creates the page windows and tabs and shows the first page.
  void Show();
  // Places every page in the display area; the current page on top and shown.
  void SetRect();
  // Shows the page of the index; the index shown before, or -1 for an index out of range.
  int SetCurSel(int index);
  int GetCurSel() const { return CTabCtrl::GetCurSel(); }
  int GetPageCount() const { return m_nNumOfPages; }
  CDialog* GetPage(int index) const { return index >= 0 && index < m_nNumOfPages ? m_pPages[index] : nullptr; }
  int GetCurPage() const { return m_nCurrentPage; }

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  const char* m_Title[kMaxPages] = {};
  UINT m_IDD[kMaxPages] = {};
  CDialog* m_pPages[kMaxPages] = {};
  int m_nNumOfPages = 0;
  int m_nCurrentPage = 0;
};

// One page a kind shows: its tab title, template, how to make it, and whether it writes in list
// mode (pages that do not are shown but write nothing for a list).
struct CObjectPageKind {
  const char* title = "";
  UINT templateId = 0;
  std::function<CObjectPage*()> make;
  bool appliesToList = true;
};

// Adds a page for a shape code; a kind's pages appear in the order they were registered.
void RegisterObjectPage(int shape, CObjectPageKind kind);
// The pages registered for a shape code, in order.
std::vector<CObjectPageKind> ObjectPagesOf(int shape);

class CObjectPropertyDlg : public CDialog {
 public:
  CObjectPropertyDlg(CBaseObj* object, CViewWnd* canvas);
  ~CObjectPropertyDlg() override;

  void ApplyToObject();
  void ApplyToList();
  // The dialog shows only the first page registered for shape (an object command's page on its
  // own, without the general page), captioned with the page's title.
  void ShowOnlyPageOf(int shape) { m_nOnlyShape = shape; }

  CTabSheet m_TabSheet;
  CBaseObj* m_pObject = nullptr;
  CViewWnd* m_pCanvas = nullptr;
  CEasyList m_ObjList;  // list mode: the objects in selection order (not owned)
  int m_bListMode = 0;

  // The pages shown, the kind's first and the general page last (valid while the window is open).
  int PageCount() const { return static_cast<int>(m_Pages.size()); }
  CObjectPage* Page(int index) const { return m_Pages[index].get(); }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg LRESULT OnTrackEdgeQuery(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<std::unique_ptr<CObjectPage>> m_Pages;
  std::vector<bool> m_ListPages;
  int m_nOnlyShape = 0;
};

// Marks the project modified (after OK, and after a page's button changed an object at once).
void MarkProjectModified();

// Runs the dialog for the canvas's double click (the canvas hook): objects null for one object.
int RunObjectPropertyDialog(CViewWnd* canvas, CBaseObj* first, CEasyList* objects);
// Registers the pages of this library and installs the dialog as the canvas's double click, and
// the pages and dialogs the canvas's object commands open (ObjectCommandPages.cpp).
void InstallObjectPropertyDialog();
void InstallObjectCommandPages();
