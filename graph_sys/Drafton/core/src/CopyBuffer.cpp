// The copy buffer.
#include "Drafton/CopyBuffer.h"

CCopyBuffer g_CopyBuffer;

CCopyBuffer::~CCopyBuffer() { Clear(); }
int CCopyBuffer::Copy(CEasyList& selection, CVGGraph*) { return selection.GetListLen(); }
int CCopyBuffer::Paste(CEasyList&, CEasyList&, CEasyList&) { return 0; }
void CCopyBuffer::RelinkPasted(CEasyList&) {}
void CCopyBuffer::Clear() {}
void CCopyBuffer::DeleteObjList(CEasyList&) {}
void CCopyBuffer::CloneObjList(CEasyList&, CEasyList&) {}
void CCopyBuffer::CopyObjList(CEasyList&, CEasyList&) {}
void CCopyBuffer::RemoveFromList(CEasyList&, CEasyList&) {}
int CCopyBuffer::FindObjectIndex(int, unsigned, CEasyList&) { return -1; }
void CCopyBuffer::CopyScriptLinkEntries(CScriptLink*, CScriptLink*) {}
void CCopyBuffer::CopyLinkRecords(CBaseObj*, CBaseObj*) {}
