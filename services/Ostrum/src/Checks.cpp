// The check a dialog makes before it sends: somebody is logged in, holds "operator", and the
// area assignment for the right letter covers the object's area value in the model (Yarrick's
// check, with the texts the runtime's own area check shows).
#include "Cadwin.h"
#include "Internal.h"
#include "Jonquel/Rbac.h"
#include "Yarrick/AreaCheck.h"

namespace ostrum {

bool CheckOperatorAndArea(PointKind kind, const std::string& code, char right, std::string& why) {
  char user[32] = {};
  if (RBAC_GetUserRoleDescription(user, nullptr, nullptr, nullptr) != 1 || user[0] == '\0') {
    why = "没有登录的调度员，命令未发出！";
    return false;
  }
  if (!jonquel::HoldsPrivilege("operator")) {
    why = std::string("对不起，") + user + "没有操作权限！";
    return false;
  }
  if (kind == PointKind::None) {
    // An object without an area in the model (an outstation): some area for the letter will do.
    if (yarrick::HoldsSomeArea(yarrick::LoggedInUserAreas(right))) return true;
    why = "调度员没有任何控制区域！";
    return false;
  }
  const int aojKind = AojKindOf(kind);
  const yarrick::AreaCheck check = CheckModelArea(aojKind, code, right);
  if (check.covered()) return true;
  why = yarrick::RefusalText(aojKind, yarrick::RefusalDetail(aojKind, code, check));
  return false;
}

}  // namespace ostrum
