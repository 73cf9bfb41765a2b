// The bounded undo/redo history of one canvas. It owns its commands: a command is deleted when it
// falls off the bottom, is cut off with the redo tail, is dropped by a shrink, or at Clear.
// Invariant: -1 <= top < count <= capacity; commands above top are the redo tail.
#pragma once

#include "EasyList.h"

class CURCommand;

class CURCmdStack {
 public:
  explicit CURCmdStack(int capacity);
  CURCmdStack(const CURCmdStack&) = delete;
  CURCmdStack& operator=(const CURCmdStack&) = delete;
  virtual ~CURCmdStack();
  // record 0: nothing is recorded (the command is neither kept nor deleted). Returns 1.
  virtual int Add(CURCommand* cmd, int record);
  virtual int Undo();
  virtual int Redo();
  virtual int CanUndo() { return m_nTop >= 0; }
  virtual int CanRedo() { return m_nTop < m_Commands.GetListLen() - 1; }
  virtual void Clear();
  void Push(CURCommand* cmd);
  CURCommand* GetCurrent();
  CURCommand* GetAt(int index);
  int GetCount() { return m_Commands.GetListLen(); }
  int GetTop() const { return m_nTop; }
  int GetCapacity() const { return m_nCapacity; }
  // n <= 0 changes nothing. A shrink keeps the newest commands; when it reaches into the redo
  // tail, the whole tail goes (its steps build on the ones dropped).
  void SetCapacity(int n);

 private:
  void DeleteFrom(int index);
  CEasyList m_Commands;  // CURCommand*, owned, oldest first
  int m_nTop = -1;
  int m_nCapacity;
};
