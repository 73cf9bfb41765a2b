// The check a dialog makes before it sends: somebody is logged in, holds "operator", and the
// area assignment for the right letter covers the object's area value in the model. The texts
// are those the runtime's own area check shows.
#include "Cadwin.h"
#include "Internal.h"
#include "Jonquel/Rbac.h"
#include "Yarrick/Aoj.h"

namespace ostrum {

bool CheckOperatorAndArea(PointKind kind, const std::string& code, char right, std::string& why) {
  const char* label = kind == PointKind::Device ? "设备" : "点";
  char user[32] = {};
  if (RBAC_GetUserRoleDescription(user, nullptr, nullptr, nullptr) != 1 || user[0] == '\0') {
    why = "没有登录的调度员，命令未发出！";
    return false;
  }
  if ((RBAC_CheckPrivilege("operator") & 0xFF) == 0) {
    why = std::string("对不起，") + user + "没有操作权限！";
    return false;
  }
  std::string message = "取当前用户的权限区域失败！";
  if (kind == PointKind::None) {
    // An object without an area in the model (an outstation): some area for the letter will do.
    unsigned char block[AOJ_BLOCK_SIZE] = {};
    char letter[2] = {right, '\0'};
    if (AOJ_GetAssignment(0, block, letter) > 0) {
      for (int bit = 0; bit < 32; ++bit)
        if (AOJ_Validate(static_cast<int>(1u << bit), block) != 0) return true;
    }
    why = "调度员没有任何控制区域！";
    return false;
  }
  if (code.empty()) {
    message = "当前设备未关联到任何点！";
  } else {
    unsigned char block[AOJ_BLOCK_SIZE] = {};
    char letter[2] = {right, '\0'};
    if (AOJ_GetAssignment(0, block, letter) > 0) {
      int area = 0;
      if (ModelArea(kind, code, area, message)) {
        if (AOJ_Validate(area, block) != 0) return true;
        message = std::string("当前用户不在") + label + "：" + code + " 的权限区域中！";
      }
    }
  }
  // An unreadable model is no refusal of a right: its text stands alone.
  const bool unreachable = message.rfind(kModelUnreachable, 0) == 0;
  why = unreachable ? message : std::string("调度员对该") + label + "无控制权限！\n" + message;
  return false;
}

}  // namespace ostrum
