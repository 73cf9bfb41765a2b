// The interlock of a discrete control: which scripts the model names for the point and the value
// commanded, run in turn, and the refusal's words.
#include "Fennick/ControlChecks.h"
#include "Sorbin.h"
#include "Sorbin/StartFailure.h"

namespace fennick {

std::string Interlock::RefusalText() const {
  switch (verdict) {
    case InterlockVerdict::kNotMet:
      return "联锁条件不满足，禁止操作：" + (words.empty() ? script : words);
    case InterlockVerdict::kNotRun:
      return "联锁脚本" + script + "不能运行，禁止操作：" + words;
    default:
      return std::string();
  }
}

Interlock CheckControlInterlock(const std::string& pointCode, int value) {
  Interlock result;
  std::vector<std::string> scripts;
  {
    CKV_DBSession session;
    CKV_DBOption db;
    CKV_DBParams params;
    params.AddText(pointCode).AddInt(value);
    if (!session.IsOpen() ||
        db.BeginSelectRcdSet("select F4011_CTLPERMSVPT from KVMODEL.TB4011_DO "
                             "where F4011_POINTCODE = ? and F4011_CTRLVALUE = ?",
                             KVDB_MODEL_SELECTOR, params) != 1) {
      // Whether the control has an interlock is not known: it is not known to be met.
      result.verdict = InterlockVerdict::kNotRun;
      result.words = "模型库读不出控制点" + pointCode + "的联锁";
      const std::string why = session.IsOpen() ? std::string() : KVDB_StartFailure();
      if (!why.empty()) result.words += "：" + why;
      return result;
    }
    for (int row = 0; row < db.GetRcdCount(); ++row) {
      const char* name = db.GetStringVal(row, 0, "");
      if (name != nullptr && name[0] != '\0') scripts.emplace_back(name);
    }
    db.EndSelectRcdSet();
  }
  for (const std::string& script : scripts) {
    result = RunInterlockScript(script);
    result.scripts = scripts.size();
    if (!result.allows()) return result;
  }
  return result;
}

}  // namespace fennick
