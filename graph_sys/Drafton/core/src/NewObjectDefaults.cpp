// New objects take the editor defaults that fit their shape.
#include "Drafton/NewObjectDefaults.h"

void SetNewObjectDefaults(CTransDriver*, CBaseObj*) {}
