// Draftonset.dat and layerset.dat.
#include "Drafton/EditorDefaults.h"

bool CRWCfgService::BuildCfgPath(char*, const char*) { return false; }
int CRWCfgService::LoadEditorSet(CEditorDefaults&) { return 0; }
int CRWCfgService::SaveEditorSet(const CEditorDefaults&) { return 0; }
int CRWCfgService::SaveLayerSet(CVGGraph*) { return 0; }
int CRWCfgService::LoadLayerSet(CVGGraph*) { return 0; }
