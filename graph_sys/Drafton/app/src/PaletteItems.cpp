// The palette's folders and items: the fixed tool tables, the toolbox enumeration over the
// symbol library, the choice of an item and the shape code it sends.
#include <cstring>

#include "Drafton/MainFrm.h"
#include "Drafton/Palette.h"
#include "graph/FeatureManage.h"
#include "graph/SymbolLib.h"
#include "graph/ObjectTypes.h"

// Turns an item number of the open folder into a drawing tool or a library symbol. Fixed folders
// read it from the tables here, while toolbox folders count through the symbol library at each
// request, so no item list has to be kept in step. SelectItem stores the choice and sends its
// shape code to the main window. GetCurSymbol later reads the stored ids, and ShowToolInUse drops
// or restores the selection frame as the tool in use changes.
const PaletteTool g_GeneralTools[17] = {{"直线", SHAPE_LINE},
                                        {"折线", SHAPE_POLYLINE},
                                        {"多边形", SHAPE_POLYGON},
                                        {"矩形", SHAPE_RECT},
                                        {"圆角矩形", SHAPE_ROUNDRECT},
                                        {"椭圆", SHAPE_ELLIPSE},
                                        {"弧", SHAPE_ELLIPSEARC},
                                        {"扇面", SHAPE_PIE},
                                        {"文本", SHAPE_TEXT},
                                        {"位图", SHAPE_IMAGE},
                                        {"时钟", SHAPE_CLOCK},
                                        {"网格", SHAPE_GRID},
                                        {"插件", SHAPE_PLUGIN},
                                        {"标示线", SHAPE_POWERLINE},
                                        {"按钮", SHAPE_BUTTON},
                                        {"计数器", SHAPE_COUNTER},
                                        {"仪表 ", SHAPE_METER}};

const PaletteTool g_CompoundTools[10] = {
    {"单量测", SHAPE_YAOCE},  {"实时量", SHAPE_REALSTRING}, {"曲线", SHAPE_CURVE},  {"棒图", SHAPE_BAR},
    {"饼图", SHAPE_PIEGRP},   {"遥控", SHAPE_YAOKONG},      {"ATS图元", SHAPE_ATS}, {"ATS节点", SHAPE_ATSNODE},
    {"ATS边", SHAPE_ATSEDGE}, {"母线", SHAPE_BUSLINE}};

const PaletteTool g_LineTools[2] = {{"母线", SHAPE_BUSLINE}, {"标示线", SHAPE_POWERLINE}};

namespace {

// The table of a fixed kind and its row count; null for a toolbox kind.
const PaletteTool* FixedTable(DWORD kind, int& rows) {
  // The row counts repeat the array sizes, and ToolOf in the painting code repeats them again. A
  // new tool needs all of these changed together.
  switch (kind) {
    case PALETTE_GENERAL:
      rows = 17;
      return g_GeneralTools;
    case PALETTE_COMPOUND:
      rows = 10;
      return g_CompoundTools;
    case PALETTE_LINES:
      rows = 2;
      return g_LineTools;
    default:
      rows = 0;
      return nullptr;
  }
}

// The library class of each feature kind of a toolbox, in the toolbox's order; a kind without a
// class is skipped.
template <typename Visit>
bool WalkToolbox(S_ToolBox* box, int item, Visit visit) {
  if (box == nullptr || item < 0) return false;
  int before = 0;
  for (int k = 0; k < box->lstFeature.GetListLen(); ++k) {
    auto* kind = static_cast<_featureinfo*>(box->lstFeature.GetNth(k));
    if (kind == nullptr) continue;
    _symclass* symClass = g_SymLib.GetSymByClass(kind->nFID);
    if (symClass == nullptr) continue;
    const int count = symClass->lstSymbol.GetListLen();
    // Items are numbered straight through the classes. With classes of 4 and 3 symbols, item 5
    // fails 5 < 4, before becomes 4, and 5 < 7 then picks the second class with local index 1.
    if (item < before + count) return visit(symClass, item - before);
    before += count;
  }
  return false;
}

// Skips the same kinds as WalkToolbox, so that an item number below this total is one the walk can
// reach.
int ToolboxItemCount(S_ToolBox* box) {
  if (box == nullptr) return 0;
  int total = 0;
  for (int k = 0; k < box->lstFeature.GetListLen(); ++k) {
    auto* kind = static_cast<_featureinfo*>(box->lstFeature.GetNth(k));
    if (kind == nullptr) continue;
    if (_symclass* symClass = g_SymLib.GetSymByClass(kind->nFID)) total += symClass->lstSymbol.GetListLen();
  }
  return total;
}

// The list holds untyped pointers; the cast back is needed for the CSymbol destructor to run.
void DeleteSymbol(void* p) { delete static_cast<CSymbol*>(p); }

}  // namespace

// Keeps its own copy of the caption, and a null caption becomes an empty string, so pszCaption can
// be drawn without a check.
CPaletteFolder::CPaletteFolder(LPCSTR caption, DWORD kind) : dwKind(kind) {
  const size_t length = caption != nullptr ? std::strlen(caption) : 0;
  pszCaption = new char[length + 1];
  if (length != 0) std::memcpy(pszCaption, caption, length);
  pszCaption[length] = '\0';
}

CPaletteFolder::~CPaletteFolder() { delete[] pszCaption; }

int ToolboxShapeCode(int featureCode) {
  // Codes of 1000 and above share the feature entry of code 0. For example 1200 is looked up as 0
  // and, if that entry exists with nPower 0, gives SHAPE_POINT. A code with no entry gives -1.
  const short lookup = featureCode >= 1000 ? 0 : static_cast<short>(featureCode);
  _featureinfo* kind = g_FeatureMan.GetFeatureInfo(lookup);
  if (kind == nullptr) return -1;
  if (kind->nPower != 0) return SHAPE_POINTDEVICE;
  if (lookup == 252) return SHAPE_SIGN;
  if (lookup == 253) return SHAPE_STATUS;
  if (lookup == 0) return SHAPE_POINT;
  return SHAPE_POINTDEVICE;
}

int CGfxOutBarCtrl::AddFolder(LPCSTR caption, DWORD kind) {
  // The array stores bare pointers, and the control's destructor deletes them.
  m_folders.Add(new CPaletteFolder(caption, kind));
  return GetFolderCount() - 1;
}

void CGfxOutBarCtrl::SetSelFolder(int folder) {
  if (folder < 0 || folder >= GetFolderCount()) return;
  m_nCurFolder = folder;
  // Row and click mark belong to the old folder's items, so both are reset before the owner hears
  // of the change.
  m_nFirstRow = 0;
  m_nClickedItem = -1;
  if (CWnd* owner = GetOwner()) owner->SendMessage(WM_PALETTE_NOTIFY, PN_FOLDERCHANGE, folder);
  if (m_hWnd != nullptr) {
    // The new folder's rows decide the arrows.
    CRect client;
    GetClientRect(&client);
    OnSize(0, client.Width(), client.Height());
    Invalidate();
  }
}

DWORD CGfxOutBarCtrl::GetFolderKind(int folder) const {
  // A negative index means the open folder, and an index past the end gives kind 0.
  if (folder < 0) folder = m_nCurFolder;
  if (folder >= GetFolderCount()) return 0;
  return static_cast<CPaletteFolder*>(m_folders.GetAt(folder))->dwKind;
}

S_ToolBox* CGfxOutBarCtrl::CurrentToolbox() const {
  // Folders 0 and 1 are the fixed ones, so folder 5 is toolbox 3. A fixed folder gives a negative
  // number and therefore null.
  const int box = m_nCurFolder - 2;
  if (box < 0 || box >= g_FeatureMan.m_nToolBoxNum) return nullptr;
  return g_FeatureMan.GetToolBoxInfo(static_cast<short>(box));
}

int CGfxOutBarCtrl::GetItemCount(int folder) const {
  int rows = 0;
  if (FixedTable(GetFolderKind(folder), rows) != nullptr) return rows;
  return ToolboxItemCount(CurrentToolbox());
}

bool CGfxOutBarCtrl::IsValidItem(int item) const { return item >= 0 && item < GetItemCount(m_nCurFolder); }

CSymbol* CGfxOutBarCtrl::FindToolboxSymbol(S_ToolBox* box, int item, short* classId) const {
  CSymbol* found = nullptr;
  WalkToolbox(box, item, [&](_symclass* symClass, int n) {
    found = static_cast<CSymbol*>(symClass->lstSymbol.GetNth(n));
    // The class id is written only when a symbol is found; otherwise the caller's value stays.
    if (found != nullptr && classId != nullptr) *classId = symClass->nClassID;
    return found != nullptr;
  });
  return found;
}

void CGfxOutBarCtrl::RemoveToolboxSymbol(S_ToolBox* box, int item) {
  // Later items move down by one after a removal, so item numbers obtained earlier no longer fit.
  bool removed = WalkToolbox(box, item, [](_symclass* symClass, int n) {
    return symClass->lstSymbol.DeleteNth(n, 1, DeleteSymbol);
  });
  // The library hands out pictures of its copy set too: it must not keep the deleted symbol.
  if (removed) g_SymLib.BackupToCopyList();
}

void CGfxOutBarCtrl::SelectItem(int item) {
  m_nChosenItem = item;
  m_nChosenFolder = m_nCurFolder;
  // A fresh choice counts as in use until ShowToolInUse reports otherwise.
  m_bChosenLeft = false;
  int rows = 0;
  if (const PaletteTool* table = FixedTable(GetFolderKind(m_nCurFolder), rows)) {
    if (item < 0 || item >= rows) return;
    // The code is stored before the message because SendMessage returns only after the handler has
    // run, and a ShowToolInUse call made meanwhile must compare with the new code.
    m_nLastCode = table[item].nCode;
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_SET_DRAW_TOOL, static_cast<WPARAM>(m_nLastCode), 0);
    ShowStateViewer(false);
    // Negative ids make GetCurSymbol return FALSE, since a fixed tool has no library symbol.
    m_nSymClass = m_nSymId = m_nSymStatus = -1;
    return;
  }
  if (!IsValidItem(item) || m_nCurFolder < 0 || m_nCurFolder - 2 >= g_FeatureMan.m_nToolBoxNum) {
    m_nSymClass = m_nSymId = m_nSymStatus = -1;
    return;
  }
  S_ToolBox* box = CurrentToolbox();
  if (box == nullptr) return;
  m_nFeatureCode = 0;
  CSymbol* symbol = FindToolboxSymbol(box, item, &m_nFeatureCode);
  if (symbol == nullptr) {
    m_nSymClass = m_nSymId = m_nSymStatus = -1;
    return;
  }
  symbol->GetSymbolID(m_nSymClass, m_nSymId);
  // Zero marks the stored ids as valid for GetCurSymbol.
  m_nSymStatus = 0;
  m_nChosenItem = item;
  m_nChosenFolder = m_nCurFolder;
  // A class of 1000 or more is a picture class: its kind is looked up as 0, while the feature code
  // keeps the class id so that the canvas places a copy of the picture, as after a rename.
  const int code = ToolboxShapeCode(m_nFeatureCode);
  // Without a shape code the symbol stays chosen, but no tool message goes out and the last code
  // is kept.
  if (code >= 0) {
    m_nLastCode = code;
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_SET_DRAW_TOOL, static_cast<WPARAM>(code), 0);
  }
  ShowStateViewer(true);
}

BOOL CGfxOutBarCtrl::GetCurSymbol(short* classId, short* symbolId, short* state) const {
  if (m_nSymClass < 0 || m_nSymId < 0 || m_nSymStatus < 0) return FALSE;
  if (classId != nullptr) *classId = m_nSymClass;
  if (symbolId != nullptr) *symbolId = m_nSymId;
  // The state comes from the state viewer; m_nSymStatus only tells whether a symbol is chosen.
  if (state != nullptr) *state = StateViewerState();
  return TRUE;
}

void CGfxOutBarCtrl::ShowToolInUse(int code) {
  // Code 0, or a code other than the last one sent, means the chosen item is no longer the tool in
  // use. Its frame then disappears, and it returns when the same code is reported again.
  const bool left = code == 0 || code != m_nLastCode;
  if (left == m_bChosenLeft) return;
  m_bChosenLeft = left;
  // Repainting is needed only if the chosen item lies in the open folder.
  if (m_hWnd != nullptr && m_nChosenFolder == m_nCurFolder && IsValidItem(m_nChosenItem)) {
    CRect cell = GetItemRect(m_nChosenItem);
    cell.InflateRect(1, 1);
    InvalidateRect(&cell, FALSE);
  }
}
