// Undo commands of the canvas. A command switches the display between the state before and after
// one recorded change, any number of times. Every command gives back exactly what was there:
// objects keep their ids, list places, connection entries, hot links and script links, and the
// document its bounds, extents and id counters (ObjectImage.h).
//
// Kinds: a list of commands (one user action), the view extent, object attributes, objects added
// to or removed from the display, the display head, and an ungrouping. Commands never fault on
// what they hold; a C++ exception from below is caught, traced, and the command carries on.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Drafton/ObjectImage.h"
#include "EasyList.h"
#include "compat/cstring.h"
#include "graph/FGeometry.h"
#include "graph/ObjectPlace.h"
#include "graph/VGGraph.h"

class CBaseObj;
class CGraphGUI;
class CObjContainer;
class CViewWnd;

class CURCommand {
 public:
  CURCommand(int canUndo, const char* name);
  CURCommand(const CURCommand&) = delete;
  CURCommand& operator=(const CURCommand&) = delete;
  virtual ~CURCommand();
  virtual int Undo() = 0;
  virtual int Redo() = 0;
  virtual int CanUndo() { return m_bCanUndo; }
  virtual int IsList() { return 0; }
  virtual void Clear() {}
  const CString& GetName() const { return m_strName; }
  void SetName(const char* name) { m_strName = name; }

 protected:
  int m_bCanUndo;
  CString m_strName;
};

// One user action of several steps. Undo runs the children last to first, Redo first to last, so
// each child finds the display as it left it.
class CURCommandList : public CURCommand {
 public:
  explicit CURCommandList(const char* name);
  ~CURCommandList() override;
  int Undo() override;
  int Redo() override;
  int IsList() override { return 1; }
  void Clear() override;
  void Add(CURCommand* cmd);
  CURCommand* GetLast();
  CURCommand* GetAt(int index);
  int GetCount() { return m_Children.GetListLen(); }

 private:
  CEasyList m_Children;  // CURCommand*, owned
};

// The view's centre and scale (an exchange: Undo and Redo are the same).
class CURViewExtentCommand : public CURCommand {
 public:
  CURViewExtentCommand(CFPoint centre, double scale, CGraphGUI* gui, const char* name);
  ~CURViewExtentCommand() override;
  int Undo() override;
  int Redo() override { return Undo(); }

 private:
  CFPoint m_Centre;
  double m_dScale;
  CGraphGUI* m_pGUI;
};

// Attributes of objects that stay in the display: the images of each object before and after the
// change, and of what else the step touched (lines whose ends followed, the document's bounds).
class CURModifyAttrCommand : public CURCommand {
 public:
  // objects: the live objects (not owned); copies: clones taken before the change, position by
  // position (the caller keeps and frees its lists). Objects whose exact image before the change
  // the canvas noted in context use that image; the others take their clone's block with their own
  // connection entries. mode 1: geometric change, 2: attributes.
  CURModifyAttrCommand(CEasyList* objects, CEasyList* copies, CViewWnd* canvas, int mode, const char* name,
                       std::shared_ptr<CStepContext> context = nullptr);
  ~CURModifyAttrCommand() override;
  int Undo() override;
  int Redo() override;
  void Clear() override;
  int GetMode() const { return m_nMode; }
  int GetObjectCount() { return m_ObjList.GetListLen(); }

 private:
  int Exchange(bool undo);
  CEasyList m_ObjList;  // not owned
  std::vector<CObjectImage> m_Before, m_After;
  int m_nMode;
  CViewWnd* m_pCanvas;
  std::shared_ptr<CStepContext> m_Context;
};

// Objects added to ("ADD") or removed from ("DEL") the display. The objects belong to the command
// exactly while they are out of the display.
class CURAddRmCommand : public CURCommand {
 public:
  CURAddRmCommand(CEasyList* objects, CViewWnd* canvas, int add, const char* name);
  ~CURAddRmCommand() override;
  int Undo() override;
  int Redo() override;
  void Clear() override;
  // Where a removed object stood (taken when it was removed), so that undo puts it back there.
  void AdoptPlace(CBaseObj* obj, CObjectPlace&& place);
  // The edits besides the objects and the document marks of the action, applied after this
  // command's own exchange on undo (applyOnUndo) and on redo (applyOnRedo).
  void SetContext(std::shared_ptr<CStepContext> context, bool applyOnUndo, bool applyOnRedo);
  int IsAdd() const { return m_bAdd; }
  int IsApplied() const { return m_bApplied; }
  CEasyList* GetObjects() { return &m_ObjList; }

 private:
  int AddToMap();
  int RemoveFromMap();
  CEasyList m_ObjList;
  CViewWnd* m_pCanvas;
  int m_bAdd;
  int m_bApplied = 1;
  std::map<CBaseObj*, CObjectPlace> m_Places;
  std::shared_ptr<CStepContext> m_Context;
  bool m_bContextOnUndo = false;
  bool m_bContextOnRedo = false;
};

// Eight fields of the display head: "是否可缩放", "是否可移动", "线宽可变", "是否显示背景颜色",
// "背景颜色", "是否显示背景位图", "背景位图显示方式", "背景位图名" (an exchange).
class CURMapParaCommand : public CURCommand {
 public:
  CURMapParaCommand(const _mappara& before, CViewWnd* canvas, const char* name);
  int Undo() override;
  int Redo() override { return Undo(); }
  // Copies the eight fields of head that differ into the canvas's display; 1 when any did.
  static int ApplyMapPara(CViewWnd* canvas, const _mappara& head);

 private:
  _mappara m_MapPara;
  CViewWnd* m_pCanvas;
};

// A group dissolved ("DeComposite"): undo puts every member back into the group at its place in
// the group and the group back at its place in the display; redo dissolves it again.
class CURGroupCommand : public CURCommand {
 public:
  CURGroupCommand(CEasyList* members, CObjContainer* group, CViewWnd* canvas, int group_, const char* name);
  ~CURGroupCommand() override;
  // Dissolves group (in canvas's display) and returns the applied command; null when the group is
  // not in the display or empty.
  static CURGroupCommand* Ungroup(CObjContainer* group, CViewWnd* canvas);
  // A grouping just made: the members, in the group's order, left the display from places (taken
  // out last to first), alone holds their images from before and before the document's marks.
  // Returns the applied command.
  static CURGroupCommand* Grouped(CEasyList* members, std::vector<CObjectImage> alone,
                                  std::map<CBaseObj*, CObjectPlace> places, const CDocumentMarks& before,
                                  CObjContainer* group, CViewWnd* canvas);
  int Undo() override;
  int Redo() override;
  void Clear() override;
  int IsApplied() const { return m_bApplied; }

 private:
  int DoGroup();
  int DoUngroup();
  CEasyList m_Members;  // in the group's order
  CObjContainer* m_pGroup;
  CViewWnd* m_pCanvas;
  int m_bGroup;
  int m_bApplied = 1;
  CObjectPlace m_GroupPlace;
  std::map<CBaseObj*, CObjectPlace> m_MemberPlaces;
  std::vector<CObjectImage> m_InGroup, m_Alone;  // members' images inside the group and in the display
  CDocumentMarks m_GroupedMarks, m_UngroupedMarks;
};
