// The step door (CanvasStep.h): an outside change opened, noted and recorded as one named step.
#include "Drafton/CanvasStep.h"

#include "Drafton/URCommand.h"
#include "HistoryRoom.h"

CCanvasStep::CCanvasStep(CViewWnd* canvas, const char* name, Kind kind)
    : m_pCanvas(canvas), m_Name(name != nullptr ? name : ""), m_Kind(kind) {
  // A step opened anew records what the canvas had pending as steps of their own first.
  if (Open()) m_pCanvas->RecordPendingSteps();
}

CCanvasStep::CCanvasStep(CViewWnd* canvas, WithinAction) : m_pCanvas(canvas), m_bAction(true) { Open(); }

bool CCanvasStep::Open() {
  if (m_pCanvas == nullptr) {
    m_bDone = true;
    return false;
  }
  if (CCanvasStep* open = m_pCanvas->m_pOpenStep) {
    m_pOuter = open;
    return false;
  }
  m_pCanvas->m_pOpenStep = this;
  return true;
}

CCanvasStep::~CCanvasStep() { LetGo(); }

void CCanvasStep::EndAction() {
  m_bDone = true;
  if (m_pCanvas == nullptr) {
    for (CURCommand* command : m_Leads) delete command;
    m_Leads.clear();
    return;
  }
  m_pCanvas->m_pOpenStep = nullptr;
  // The action records its additions with the changes noted meanwhile; a command made for a
  // change the canvas does not see is its own step.
  for (CURCommand* command : m_Leads) m_pCanvas->RecordEdit(command);
  m_Leads.clear();
}

CCanvasStep* CCanvasStep::OpenOn(CViewWnd* canvas) { return canvas != nullptr ? canvas->m_pOpenStep : nullptr; }

void CCanvasStep::Changes(CBaseObj* obj) {
  if (m_pOuter != nullptr) return m_pOuter->Changes(obj);
  if (m_bDone || m_pCanvas == nullptr || obj == nullptr) return;
  m_pCanvas->NoteOutsideChange(obj);
}

bool CCanvasStep::HasChanges() const {
  if (m_pOuter != nullptr) return m_pOuter->HasChanges();
  return !m_bDone && m_pCanvas != nullptr && m_pCanvas->HasPendingEntries();
}

void CCanvasStep::Rename(const char* name, Kind kind) {
  m_Name = name != nullptr ? name : "";
  m_Kind = kind;
}

bool CCanvasStep::Commit(CURCommand* lead) {
  if (m_pOuter != nullptr) {
    // The outer step records what was changed; a command made here rides on it.
    if (lead != nullptr && m_pOuter->m_bDone) {
      delete lead;
    } else if (lead != nullptr) {
      m_pOuter->m_Leads.push_back(lead);
    }
    m_bDone = true;
    return true;
  }
  if (lead != nullptr) m_Leads.push_back(lead);
  if (m_bAction && !m_bDone) {
    EndAction();
    return true;
  }
  if (m_bDone || m_pCanvas == nullptr) {
    for (CURCommand* command : m_Leads) delete command;
    m_Leads.clear();
    m_bDone = true;
    return false;
  }
  m_bDone = true;
  m_pCanvas->m_pOpenStep = nullptr;
  CURCommand* leading = nullptr;
  if (m_Leads.size() == 1) {
    leading = m_Leads.front();
  } else if (m_Leads.size() > 1) {
    auto* list = new CURCommandList(m_Name.c_str());
    for (CURCommand* command : m_Leads) list->Add(command);
    leading = list;
  }
  m_Leads.clear();
  return m_Kind == Kind::kDrag ? m_pCanvas->RecordDragStep(leading, m_Name.c_str())
                            : m_pCanvas->RecordOutsideStep(leading, m_Name.c_str(), m_Kind == Kind::kGeometry ? 1 : 2);
}

void CCanvasStep::LetGo() {
  if (m_bDone) return;
  m_bDone = true;
  if (m_pOuter != nullptr) return;  // the outer step decides
  if (m_bAction) return EndAction();
  if (m_pCanvas == nullptr) {
    for (CURCommand* command : m_Leads) delete command;
    m_Leads.clear();
    return;
  }
  m_pCanvas->m_pOpenStep = nullptr;
  // A command for a change already made is taken back with it, newest first.
  for (auto it = m_Leads.rbegin(); it != m_Leads.rend(); ++it) {
    (*it)->Undo();
    delete *it;
  }
  m_Leads.clear();
  m_pCanvas->GiveBackOutsideStep();
}
