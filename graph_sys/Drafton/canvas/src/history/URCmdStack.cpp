// The canvas's undo history.
#include "Drafton/URCmdStack.h"
#include "HistoryRoom.h"

#include <algorithm>

#include "Drafton/URCommand.h"

CURCmdStack::CURCmdStack(int capacity) : m_nCapacity(capacity) {}

CURCmdStack::~CURCmdStack() { Clear(); }

int CURCmdStack::Add(CURCommand* cmd, int record) {
  if (record && cmd) Push(cmd);
  return 1;
}

void CURCmdStack::DeleteFrom(int index) {
  // Going back to front keeps the smaller indexes still to visit valid after each DeleteNth.
  for (int i = m_Commands.GetListLen() - 1; i >= index && i >= 0; --i) {
    delete static_cast<CURCommand*>(m_Commands.GetNth(i));
    m_Commands.DeleteNth(i, 1, nullptr);
  }
}

void CURCmdStack::Push(CURCommand* cmd) {
  if (!cmd) return;
  // m_nTop is the index of the last applied command, -1 when there is none; the entries above it
  // can be redone. With capacity 3 and m_nTop 2, the oldest command is deleted, m_nTop drops to 1,
  // and the push brings it back to 2.
  if (m_nTop >= m_nCapacity - 1 && m_Commands.GetListLen() > 0) {
    delete static_cast<CURCommand*>(m_Commands.GetNth(0));
    m_Commands.DeleteNth(0, 1, nullptr);
    --m_nTop;
  }
  // Undone commands cannot be redone once a new one is recorded, so they are freed before cmd is
  // appended.
  DeleteFrom(m_nTop + 1);
  m_Commands.AddLast(cmd);
  ++m_nTop;
}

int CURCmdStack::Undo() {
  if (m_nTop < 0) return 0;
  auto* cmd = static_cast<CURCommand*>(m_Commands.GetNth(m_nTop));
  // m_nTop moves only after a successful undo, so a refusal leaves the same command current.
  if (!cmd || !cmd->CanUndo() || !cmd->Undo()) return 0;
  --m_nTop;
  return 1;
}

int CURCmdStack::Redo() {
  if (m_nTop >= m_Commands.GetListLen() - 1) return 0;
  auto* cmd = static_cast<CURCommand*>(m_Commands.GetNth(m_nTop + 1));
  if (!cmd || !cmd->Redo()) return 0;
  ++m_nTop;
  return 1;
}

CURCommand* CURCmdStack::GetCurrent() { return m_nTop >= 0 ? GetAt(m_nTop) : nullptr; }

CURCommand* CURCmdStack::GetAt(int index) { return static_cast<CURCommand*>(m_Commands.GetNth(index)); }

void CURCmdStack::SetCapacity(int n) {
  if (n <= 0) return;
  const int count = m_Commands.GetListLen();
  if (count > n) {
    const int k = count - n;
    if (k > m_nTop + 1) {
      // The shrink reaches commands that were undone: those after them build on them, so the
      // whole redo tail goes with the oldest ones.
      DeleteFrom(m_nTop + 1);
    }
    const int drop = std::min(k, m_Commands.GetListLen());
    for (int i = drop - 1; i >= 0; --i) delete static_cast<CURCommand*>(m_Commands.GetNth(i));
    m_Commands.DeleteNth(0, drop, nullptr);
    // With 5 commands, m_nTop 3 and n 3, the two oldest go and m_nTop becomes 1, still on the same
    // command.
    m_nTop -= drop;
    if (m_nTop < -1) m_nTop = -1;
  }
  m_nCapacity = n;
}

void CURCmdStack::Clear() {
  for (int i = 0; i < m_Commands.GetListLen(); ++i) delete static_cast<CURCommand*>(m_Commands.GetNth(i));
  m_Commands.DeleteNth(0, m_Commands.GetListLen(), nullptr);
  m_nTop = -1;
}
