// The status field selector: model rows through bound selects, the group tree, the field and code
// lists of the chosen table.
#include "Drafton/binding/StatusSelector.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Sorbin/SqlNames.h"
#include "Tevlin/Dictionary.h"
#include "binding_ids.h"
#include "compat/gbk.h"

namespace drafton::binding {

void CopyField(char* field, size_t size, const char* text) { gbk::CopyToField(field, size, text ? text : ""); }

namespace {

// A null value reads as empty text, so callers can look at the first character without a null
// test.
const char* Text(CKV_DBOption& db, int row, int col) {
  const char* text = db.GetStringVal(row, col, nullptr);
  return text ? text : "";
}

bool SameNoCase(const char* a, const char* b) { return gbk::CompareNoCase(a, b) == 0; }

}  // namespace

// Reads groups, fields, tables and application systems. If the session does not open, the model
// comes back empty with opened false, which lets the caller tell a missing database from empty
// tables. A query that fails leaves its own list empty and the others are still read. Fields must
// be loaded before tables, because a table is judged by its fields.
StatusModel LoadStatusModel(int mode) {
  StatusModel model;
  CKV_DBSession session;
  if (!session.IsOpen()) return model;
  model.opened = true;
  CDictionary dictionary;
  dictionary.Init();
  {
    CKV_DBOption db;
    if (db.BeginSelectRcdSet("select F1001_GROUPCODE,F1001_GROUPDESC,F1001_PARENTGROUPCODE FROM KVMODEL.DBO.TB1001_GROUP",
                             KVDB_MODEL_SELECTOR) == 1) {
      for (int row = 0; row < db.GetRcdCount(); ++row) {
        STRUCT_GROUPITEM group{};
        CopyField(group.szCode, sizeof group.szCode, Text(db, row, 0));
        CopyField(group.szDesc, sizeof group.szDesc, Text(db, row, 1));
        CopyField(group.szParentCode, sizeof group.szParentCode, Text(db, row, 2));
        model.groups.push_back(group);
      }
    }
    db.EndSelectRcdSet();
  }
  // Holds the fields of every display flag, while model.fields takes only those of this mode. The
  // key column of a table may be a field that is not shown in this mode, so the table check below
  // needs the full list.
  std::vector<STRUCT_FIELDITEM> allFields;
  {
    CKV_DBOption db;
    if (db.BeginSelectRcdSet("select F0011_RDBCOLCODE,F0011_RDBCOLDESC,F0010_RDBTBLCODE,F0011_DISPF \t  FROM "
                             "KVMODEL.DBO.TB0011_RDBCOLINFO order by F0011_SERIALNO",
                             KVDB_MODEL_SELECTOR) == 1) {
      for (int row = 0; row < db.GetRcdCount(); ++row) {
        STRUCT_FIELDITEM field{};
        CopyField(field.szCode, sizeof field.szCode, Text(db, row, 0));
        CopyField(field.szDesc, sizeof field.szDesc, Text(db, row, 1));
        CopyField(field.szTableCode, sizeof field.szTableCode, Text(db, row, 2));
        const char* name = dictionary.GetFieldName(field.szDesc, field.szTableCode);
        // Without a dictionary name the field is listed under its description.
        CopyField(field.szName, sizeof field.szName, name ? name : field.szDesc);
        field.nDispFlag = db.GetByteVal(row, 3);
        allFields.push_back(field);
        if (field.nDispFlag == static_cast<unsigned char>(mode)) model.fields.push_back(field);
      }
    }
  }
  {
    CKV_DBOption db;
    if (db.BeginSelectRcdSet("select F0010_RDBTBLCODE,F0010_RDBTBLDESC,F0010_PARATABNAME,F0010_INDEXF,F0010_PARACONF,"
                             "F0010_KEY1,F0010_KEY2,F0010_KEY3,F0010_KEY4,F0010_KEY5 from KVMODEL.DBO.TB0010_RDBTABINFO "
                             "WHERE F0010_DISPF=1 AND F0010_PARATABNAME!='' AND F0010_KEY1!='' ORDER BY F0010_RdbTblID",
                             KVDB_MODEL_SELECTOR) == 1) {
      for (int row = 0; row < db.GetRcdCount(); ++row) {
        STRUCT_TABLEITEM table{};
        CopyField(table.szCode, sizeof table.szCode, Text(db, row, 0));
        CopyField(table.szDesc, sizeof table.szDesc, Text(db, row, 1));
        CopyField(table.szParaTable, sizeof table.szParaTable, Text(db, row, 2));
        table.bGrouped = db.GetByteVal(row, 3);
        CopyField(table.szCondition, sizeof table.szCondition, Text(db, row, 4));
        int keys = 0;
        // Counts the filled key columns and stops at two, since that already rules the table out.
        // With F0010_KEY1 and F0010_KEY3 filled, the count reaches 2 at column 7 and the table is
        // skipped. szKeyColumn holds the last key read, so it is meaningful only when the count is
        // exactly 1.
        for (int col = 5; col <= 9 && keys < 2; ++col) {
          const char* key = Text(db, row, col);
          if (*key == '\0') continue;
          CopyField(table.szKeyColumn, sizeof table.szKeyColumn, key);
          ++keys;
        }
        if (keys != 1) continue;
        // A table is listed only if it has at least one field of this mode and its key is found
        // among its own fields.
        bool displayable = false;
        bool keyFound = false;
        for (const STRUCT_FIELDITEM& field : allFields) {
          if (displayable && keyFound) break;
          if (!SameNoCase(field.szTableCode, table.szCode)) continue;
          if (field.nDispFlag == static_cast<unsigned char>(mode)) displayable = true;
          if (SameNoCase(field.szCode, table.szKeyColumn)) {
            // The key changes here from the field's code to its description, and it is the
            // description that goes into the statements as the column name. An empty description
            // leaves keyFound false, so the table is dropped.
            CopyField(table.szKeyColumn, sizeof table.szKeyColumn, field.szDesc);
            if (field.szDesc[0] != '\0') keyFound = true;
          }
        }
        // Names from model rows go into statements: only plain ones are listed.
        if (displayable && keyFound && sorbin::IsPlainName(table.szKeyColumn) &&
            sorbin::IsPlainTableName(table.szParaTable)) {
          model.tables.push_back(table);
        }
      }
    }
  }
  {
    CKV_DBOption db;
    if (db.BeginSelectRcdSet("select F1010_APPSYSID,F1010_APPSYSDESC from KVMODEL.TB1010_APPSYS order by F1010_APPSYSID",
                             KVDB_MODEL_SELECTOR) == 1) {
      for (int row = 0; row < db.GetRcdCount(); ++row) {
        STRUCT_APPSYSITEM system{};
        system.nId = db.GetIntVal(row, 0);
        CopyField(system.szDesc, sizeof system.szDesc, Text(db, row, 1));
        model.appSystems.push_back(system);
      }
    }
    db.EndSelectRcdSet();
  }
  dictionary.Close();
  return model;
}

// Builds the select for a table's codes. Table and column names cannot be parameters, so they are
// checked and joined into the text, while the group and system values go into params. A name that
// is not plain gives an empty string, which FillCodeList takes as nothing to run. For a grouped
// table with group "G1" and system 3 the clause is " where F1001_GROUPCODE=? and F1010_APPSYSID =
// ?" with "G1" and 3 in that order.
std::string BuildCodeStatement(const STRUCT_TABLEITEM& table, const char* groupCode, bool appSys, int appSysId,
                               CKV_DBParams& params) {
  // Values left from an earlier use would no longer line up with the question marks.
  params.Clear();
  if (!sorbin::IsPlainName(table.szKeyColumn) || !sorbin::IsPlainTableName(table.szParaTable)) return "";
  std::string sql = std::string("select ") + table.szKeyColumn + " from KVMODEL.." + table.szParaTable + " ";
  bool where = false;
  // Both filters apply to grouped tables only; for the others the arguments are ignored, whatever
  // is selected in the dialog.
  if (table.bGrouped) {
    if (groupCode) {
      sql += " where F1001_GROUPCODE=?";
      params.AddText(groupCode);
      where = true;
    }
    if (appSys) {
      sql += where ? " and F1010_APPSYSID = ?" : " where F1010_APPSYSID = ?";
      params.AddInt(appSysId);
      where = true;
    }
  }
  if (table.szCondition[0] != '\0') {
    sql += where ? " and " : " where ";
    sql += table.szCondition;
  }
  return sql;
}

// Lists the groups as pairs of index and depth, each parent directly before its subtree. With A
// and C at the top and B under A, the result is A at 0, B at 1, C at 0. A group whose chain of
// parents does not lead to the top level is left out.
std::vector<std::pair<int, int>> GroupTreeOrder(const std::vector<STRUCT_GROUPITEM>& groups) {
  std::vector<std::pair<int, int>> order;
  std::set<int> shown;
  // Depth first, children in array order; an explicit stack keeps deep chains off the call stack.
  struct Frame {
    std::string parent;
    int depth;
    size_t next;
  };
  std::vector<Frame> stack{{"", 0, 0}};
  while (!stack.empty()) {
    // This reference dies when push_back reallocates the stack, so the inner loop breaks right
    // after pushing and the next round fetches the top frame again.
    Frame& frame = stack.back();
    bool descended = false;
    while (frame.next < groups.size()) {
      // next is kept in the frame and moved on before the tests, so the scan resumes behind this
      // group once its subtree is done.
      const int i = static_cast<int>(frame.next++);
      if (frame.parent != groups[i].szParentCode) continue;
      // Each group is listed once. This ends the walk when parent codes form a loop, and when two
      // groups share a code, their children appear under the first only.
      if (!shown.insert(i).second) continue;
      order.emplace_back(i, frame.depth);
      stack.push_back({groups[i].szCode, frame.depth + 1, 0});
      descended = true;
      break;
    }
    if (!descended) stack.pop_back();
  }
  return order;
}

}  // namespace drafton::binding

using namespace drafton::binding;

BEGIN_MESSAGE_MAP(CDlgSetStatus, CDialog)
  ON_CBN_SELCHANGE(IDC_SS_TABLES, OnTableChange)
  ON_NOTIFY(TVN_SELCHANGED, IDC_SS_TREE, OnTreeSelChanged)
  ON_CBN_SELCHANGE(IDC_SS_APPSYS, OnAppSysChange)
  ON_LBN_SELCHANGE(IDC_SS_CODES, OnCodeChange)
END_MESSAGE_MAP()

CDlgSetStatus::CDlgSetStatus(short nMode, CString* pstrTable, CString* pstrField, CString* pstrCode, CWnd* pParent)
    : CDialog(IDD_SETSTATUS, pParent), m_pstrTable(pstrTable), m_pstrField(pstrField), m_pstrCode(pstrCode),
      m_nMode(nMode) {}

// The order of the fill calls matters. The table must be selected before the container can be
// looked up, the container must be known before the tree can select its group, and the code list
// reads the selections of table and tree. While the codes are first filled, the system box is
// still empty, so no system filter applies.
BOOL CDlgSetStatus::OnInitDialog() {
  CDialog::OnInitDialog();
  m_Container.SubclassDlgItem(IDC_SS_CONTAINER, this);
  m_FieldCaption.SubclassDlgItem(IDC_SS_FIELD_CAPTION, this);
  m_Code.SubclassDlgItem(IDC_SS_CODE, this);
  m_Tables.SubclassDlgItem(IDC_SS_TABLES, this);
  m_Tree.SubclassDlgItem(IDC_SS_TREE, this);
  m_Fields.SubclassDlgItem(IDC_SS_FIELDS, this);
  m_Codes.SubclassDlgItem(IDC_SS_CODES, this);
  m_AppSys.SubclassDlgItem(IDC_SS_APPSYS, this);
  if (!m_Images.GetSafeHandle()) m_Images.Create(IDB_GROUP_TREE, 16, 1, RGB(255, 255, 255));
  if (m_Images.GetSafeHandle()) m_Tree.SetImageList(&m_Images, TVSIL_NORMAL);

  if (m_nMode == 1) {
    m_FieldCaption.SetWindowText("状态");
    SetWindowText("状态量设置");
  } else {
    m_FieldCaption.SetWindowText("字段");
    SetWindowText("实时字段设置");
  }
  // Held in a member because the session inside LoadStatusModel ends with that call, while codes
  // are queried for as long as the dialog is open.
  m_pSession = std::make_unique<CKV_DBSession>();
  m_Model = LoadStatusModel(m_nMode);
  if (!m_Model.opened) AfxMessageBox("模型库KVMODEL无法打开，没有可选的表。", MB_OK | MB_ICONWARNING);

  const STRUCT_TABLEITEM* matched = nullptr;
  for (size_t i = 0; i < m_Model.tables.size(); ++i) {
    const int at = m_Tables.AddString(m_Model.tables[i].szDesc);
    // The row's data is the index into m_Model.tables, since the box may order its rows
    // differently. The field box does the same with m_Model.fields.
    m_Tables.SetItemData(at, i);
    if (m_pstrTable && gbk::CompareNoCase(m_Model.tables[i].szCode, static_cast<const char*>(*m_pstrTable)) == 0) {
      m_Tables.SetCurSel(at);
      matched = &m_Model.tables[i];
    }
  }
  if (!matched && m_Tables.GetCount() > 0) m_Tables.SetCurSel(0);

  m_strContainer.Empty();
  if (matched && matched->bGrouped) LookUpContainer(*matched);
  m_Container.SetWindowText(m_strContainer);

  FillGroupTree();
  FillFieldList();
  FillCodeList();
  FillAppSysList();
  EnableGroupControls();
  return TRUE;
}

// Finds the group that holds the caller's present code and puts its description into
// m_strContainer. Unless exactly one row comes back and its container code matches a known group,
// m_strContainer stays empty, as OnInitDialog left it.
void CDlgSetStatus::LookUpContainer(const STRUCT_TABLEITEM& table) {
  if (!sorbin::IsPlainName(table.szKeyColumn) || !sorbin::IsPlainTableName(table.szParaTable)) return;
  const std::string sql =
      std::string("select F1001_CONCODE from KVMODEL..") + table.szParaTable + " where " + table.szKeyColumn + "=?";
  CKV_DBParams params;
  params.AddText(m_pstrCode ? static_cast<const char*>(*m_pstrCode) : "");
  CKV_DBOption db;
  if (db.BeginSelectRcdSet(sql.c_str(), KVDB_MODEL_SELECTOR, params) == 1 && db.GetRcdCount() == 1) {
    if (const char* container = db.GetStringVal(0, 0, nullptr)) {
      for (const STRUCT_GROUPITEM& group : m_Model.groups) {
        if (gbk::CompareNoCase(group.szCode, container) == 0) {
          m_strContainer = group.szDesc;
          break;
        }
      }
    }
  }
  db.EndSelectRcdSet();
}

// Returns null when nothing is selected. A failed GetItemData yields -1, which becomes a huge
// size_t and fails the range check. The pointer refers into m_Model.tables and holds only while
// that vector is unchanged.
const STRUCT_TABLEITEM* CDlgSetStatus::SelectedTable() {
  const int sel = m_Tables.GetCurSel();
  if (sel < 0) return nullptr;
  const size_t index = m_Tables.GetItemData(sel);
  return index < m_Model.tables.size() ? &m_Model.tables[index] : nullptr;
}

// Rebuilds the tree from GroupTreeOrder and relies on each parent arriving before its children, as
// a child needs the handle of its parent's item.
void CDlgSetStatus::FillGroupTree() {
  m_Tree.DeleteAllItems();
  std::vector<HTREEITEM> parents{TVI_ROOT};
  for (const auto& [index, depth] : GroupTreeOrder(m_Model.groups)) {
    const STRUCT_GROUPITEM& group = m_Model.groups[index];
    // parents[d] is the item that a group of depth d hangs under. After a group of depth 2 the
    // vector has four entries; if depth 1 follows, it is cut to two, and parents[1] is the latest
    // top-level item.
    parents.resize(depth + 1);
    bool children = false;
    for (const STRUCT_GROUPITEM& other : m_Model.groups) {
      if (std::strcmp(other.szParentCode, group.szCode) == 0) {
        children = true;
        break;
      }
    }
    TVINSERTSTRUCT insert{};
    insert.hParent = parents[depth];
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = const_cast<char*>(group.szDesc);
    insert.item.iImage = 0;
    insert.item.iSelectedImage = 1;
    // The index into m_Model.groups, which FillCodeList and OnTreeSelChanged read back through
    // GetItemData.
    insert.item.lParam = index;
    insert.item.cChildren = children ? 1 : 0;
    HTREEITEM item = m_Tree.InsertItem(&insert);
    // The container is known by description only, so if several groups share it, the last one
    // inserted ends up selected.
    if (!m_strContainer.IsEmpty() && gbk::CompareNoCase(group.szDesc, static_cast<const char*>(m_strContainer)) == 0) {
      m_Tree.SelectItem(item);
    }
    parents.push_back(item);
  }
}

// Shows the fields of the selected table and selects the one the caller passed in. If that one is
// not among them, the first row is selected.
void CDlgSetStatus::FillFieldList() {
  m_Fields.ResetContent();
  const STRUCT_TABLEITEM* table = SelectedTable();
  if (!table) return;
  bool selected = false;
  for (size_t i = 0; i < m_Model.fields.size(); ++i) {
    const STRUCT_FIELDITEM& field = m_Model.fields[i];
    if (gbk::CompareNoCase(field.szTableCode, table->szCode) != 0) continue;
    const int at = m_Fields.AddString(field.szName);
    m_Fields.SetItemData(at, i);
    if (m_pstrField && gbk::CompareNoCase(field.szCode, static_cast<const char*>(*m_pstrField)) == 0) {
      m_Fields.SetCurSel(at);
      selected = true;
    }
  }
  if (!selected && m_Fields.GetCount() > 0) m_Fields.SetCurSel(0);
}

// Queries the codes of the selected table, narrowed by the selected group and system, and refills
// the list. m_arrCodes keeps them in query order, and each row of the list carries its index
// there.
void CDlgSetStatus::FillCodeList() {
  m_arrCodes.clear();
  m_Codes.ResetContent();
  const STRUCT_TABLEITEM* table = SelectedTable();
  if (!table) return;
  const char* group = nullptr;
  if (HTREEITEM item = m_Tree.GetSelectedItem()) {
    const size_t index = m_Tree.GetItemData(item);
    if (index < m_Model.groups.size()) group = m_Model.groups[index].szCode;
  }
  const int appSel = m_AppSys.GetCurSel();
  // Row 0 is "所有" and means no filter. GetCurSel gives -1 while the box is still empty, which also
  // means no filter.
  const bool filterAppSys = appSel > 0;
  const int appSysId = filterAppSys ? static_cast<int>(m_AppSys.GetItemData(appSel)) : 0;
  CKV_DBParams params;
  const std::string sql = BuildCodeStatement(*table, group, filterAppSys, appSysId, params);
  if (sql.empty()) return;
  CKV_DBOption db;
  if (db.BeginSelectRcdSet(sql.c_str(), KVDB_MODEL_SELECTOR, params) == 1) {
    for (int row = 0; row < db.GetRcdCount(); ++row) {
      char code[24] = {};
      CopyField(code, sizeof code, db.GetStringVal(row, 0, ""));
      m_arrCodes.emplace_back(code);
    }
  }
  db.EndSelectRcdSet();
  // The list shows the codes sorted as the sorted list box would; sorting once and appending keeps
  // a table of many thousand codes from being placed one by one.
  std::vector<size_t> order(m_arrCodes.size());
  // Indexes are sorted instead of the strings, so m_arrCodes stays in query order. The stable sort
  // keeps codes that differ only in case in the order the query returned them.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return gbk::CompareNoCase(m_arrCodes[a], m_arrCodes[b]) < 0;
  });
  const char* wanted = m_pstrCode ? static_cast<const char*>(*m_pstrCode) : nullptr;
  int chosen = -1;
  size_t chosenRow = 0;
  m_Codes.SetRedraw(FALSE);
  for (size_t row : order) {
    // Position -1 appends without sorting, even in a list box with the sort style, so the order
    // prepared above is kept.
    const int at = m_Codes.InsertString(-1, m_arrCodes[row].c_str());
    m_Codes.SetItemData(at, row);
    // Of equal codes the one the query returned last is chosen.
    if (wanted && gbk::CompareNoCase(m_arrCodes[row], wanted) == 0 && (chosen < 0 || row > chosenRow)) {
      chosen = at;
      chosenRow = row;
    }
  }
  m_Codes.SetRedraw(TRUE);
  if (chosen >= 0) m_Codes.SetCurSel(chosen);
  if (m_Codes.GetCount() > 0) {
    if (m_Codes.GetCurSel() < 0) m_Codes.SetCurSel(0);
    // SetCurSel sends no notification, so the code box is updated by hand.
    OnCodeChange();
  }
}

void CDlgSetStatus::FillAppSysList() {
  m_AppSys.ResetContent();
  m_AppSys.AddString("所有");
  for (const STRUCT_APPSYSITEM& system : m_Model.appSystems) {
    const int at = m_AppSys.AddString(system.szDesc);
    // The cast through unsigned avoids sign extension of a negative id; FillCodeList casts the
    // value back to int.
    m_AppSys.SetItemData(at, static_cast<DWORD_PTR>(static_cast<unsigned>(system.nId)));
  }
  m_AppSys.SetCurSel(0);
}

// BuildCodeStatement ignores group and system for a table that is not grouped, so both controls
// are disabled for it.
void CDlgSetStatus::EnableGroupControls() {
  const STRUCT_TABLEITEM* table = SelectedTable();
  if (!table) return;
  m_Tree.EnableWindow(table->bGrouped ? TRUE : FALSE);
  m_AppSys.EnableWindow(table->bGrouped ? TRUE : FALSE);
}

void CDlgSetStatus::OnTableChange() {
  FillFieldList();
  EnableGroupControls();
  FillCodeList();
}

void CDlgSetStatus::OnTreeSelChanged(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  if (HTREEITEM item = m_Tree.GetSelectedItem()) {
    const size_t index = m_Tree.GetItemData(item);
    if (index < m_Model.groups.size()) m_strContainer = m_Model.groups[index].szDesc;
  }
  m_Container.SetWindowText(m_strContainer);
}

void CDlgSetStatus::OnAppSysChange() {
  if (m_Tree.GetSelectedItem()) FillCodeList();
}

// The row's data is a position in query order, not in the sorted list, so it must be used to index
// m_arrCodes instead of sel.
void CDlgSetStatus::OnCodeChange() {
  const int sel = m_Codes.GetCurSel();
  if (sel < 0) return;
  const size_t row = m_Codes.GetItemData(sel);
  m_Code.SetWindowText(row < m_arrCodes.size() ? m_arrCodes[row].c_str() : "");
}

// The outputs are emptied first, so a list without a selection hands back an empty string, which
// OnAddVariable tests for. The new values come from the controls and the model, not from the old
// strings. Each output pointer may be null and is then skipped. Cancelling never gets here, so the
// caller's strings keep their values.
void CDlgSetStatus::OnOK() {
  if (m_pstrTable) m_pstrTable->Empty();
  if (m_pstrField) m_pstrField->Empty();
  if (m_pstrCode) m_pstrCode->Empty();
  if (const STRUCT_TABLEITEM* table = SelectedTable()) {
    if (m_pstrTable) *m_pstrTable = table->szCode;
  }
  const int field = m_Fields.GetCurSel();
  if (field >= 0) {
    const size_t index = m_Fields.GetItemData(field);
    if (index < m_Model.fields.size() && m_pstrField) *m_pstrField = m_Model.fields[index].szCode;
  }
  const int code = m_Codes.GetCurSel();
  if (code >= 0) {
    const size_t row = m_Codes.GetItemData(code);
    if (row < m_arrCodes.size() && m_pstrCode) *m_pstrCode = m_arrCodes[row].c_str();
  }
  EndDialog(IDOK);
}
