// CSelect: the filter, the chooser's entries for each kind of pick, and filling the records.
#include "Havrel/Select.h"

#include <cstring>

#include "Chooser.h"
#include "Model.h"
#include "compat/diag.h"
#include "compat/gbk.h"

namespace {

using havrel::ChooserMode;
using havrel::ChooserRequest;
using havrel::Entry;

// A point's kind is the index here, so the order must stay in step with the kind numbers: 0 is the
// first name and 3 the last.
constexpr const char* kKindNames[] = {"遥测", "遥信", "电度", "遥控"};
constexpr int kSwitchPosition = 1;  // measurement type of a device's switch position

// Turns a null argument into an empty text, so the picks below need to test only for empty.
std::string Given(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Both tests must hold. A kind outside 0 to 3 sets no limit, while 300 and 500 each ask for kind 1
// themselves, so kind 2 with n 500 lets no point through.
bool PointPasses(const havrel::Point& p, int kind, int n) {
  if (kind >= 0 && kind <= 3 && p.kind != kind) return false;
  if (n == 300) return p.kind == 1 && !p.device.empty() && p.measType == kSwitchPosition;
  if (n == 500) return p.kind == 1 && !p.device.empty();
  return true;
}

// The voltage is not the point's own: it is looked up through the point's device code and stays 0
// when the model has no such device.
void FillPoint(const havrel::Model& model, const havrel::Point& p, _PNT& record) {
  // The caller's record may still hold an earlier pick, so it is cleared whole before any field is
  // set.
  std::memset(&record, 0, sizeof record);
  gbk::CopyToField(record.szCode, sizeof record.szCode, p.code);
  gbk::CopyToField(record.szDesc, sizeof record.szDesc, p.desc);
  gbk::CopyToField(record.szDevCode, sizeof record.szDevCode, p.device);
  gbk::CopyToField(record.szTable, sizeof record.szTable, p.table);
  gbk::CopyToField(record.szStatusText, sizeof record.szStatusText, p.statusText);
  record.nMeasType = p.measType;
  record.nKind = p.kind;
  const havrel::Device* device = model.FindDevice(p.device);
  record.nVoltage = device != nullptr ? device->voltage : 0;
  record.cStatusValue = static_cast<uint8_t>(p.statusValue);
}

void FillDevice(const havrel::Device& d, _DEV& record) {
  std::memset(&record, 0, sizeof record);
  gbk::CopyToField(record.szCode, sizeof record.szCode, d.code);
  gbk::CopyToField(record.szDesc, sizeof record.szDesc, d.desc);
  gbk::CopyToField(record.szGroupCode, sizeof record.szGroupCode, d.group);
  record.nType = static_cast<int16_t>(d.type);
  record.nVoltage = static_cast<int16_t>(d.voltage);
}

}  // namespace

CSelect::CSelect() = default;
CSelect::~CSelect() = default;

// Loads into a fresh model and swaps it in only on success. A failed load also drops the model
// held before, after which the finds return 0 and the picks run on an empty model.
int CSelect::Init(int) {
  auto model = std::make_unique<havrel::Model>();
  if (!model->Load()) {
    model_.reset();
    return 0;
  }
  model_ = std::move(model);
  return 1;
}

void CSelect::UnInit() { model_.reset(); }

// The values are stored unchecked, and the next pick decides what they mean: kind is a point kind
// for GetPntValue but a device type for GetDevValue.
int CSelect::SetFilter(int kind, int n, int) {
  kind_ = kind;
  n_ = n;
  return 1;
}

// Returns 1 with the record filled, or 0 when the chooser gives a negative index, in which case
// the record is left untouched.
int CSelect::GetPntValue(_PNT& record, int, const char* text1, const char* text2, int) {
  // Copied before the reset, which comes ahead of the chooser, so a cancelled pick uses up the
  // filter too.
  int kind = kind_, n = n_;
  kind_ = n_ = -1;  // a filter holds for one pick
  static const havrel::Model empty;
  const havrel::Model& model = model_ ? *model_ : empty;
  if (kind < -1 || kind > 3) TRACE("selector: point kind %d is not one of -1 to 3, every kind offered\n", kind);
  ChooserRequest request;
  request.mode = ChooserMode::kPoint;
  for (size_t i = 0; i < model.points.size(); ++i) {
    const havrel::Point& p = model.points[i];
    if (!PointPasses(p, kind, n)) continue;
    Entry e;
    e.code = p.code;
    e.desc = p.desc;
    e.detail = p.kind == 3 && !p.statusText.empty() ? std::string(kKindNames[3]) + " " + p.statusText
                                                    : kKindNames[p.kind];
    e.group = p.group;
    e.device = p.device;
    // Filtered points leave gaps, so an entry's place differs from the point's. If only points 4
    // and 7 pass, entry 1 has source 7.
    e.source = i;
    request.entries.push_back(std::move(e));
  }
  // The point code may come second (device and point) or first (a point alone).
  std::string first = Given(text1), second = Given(text2);
  // Searches the entries, not the model, so a point that the filter left out cannot become the
  // starting entry.
  auto offered = [&](const std::string& code) {
    for (const Entry& e : request.entries) {
      if (e.code == code) return true;
    }
    return false;
  };
  if (!second.empty() && offered(second)) request.startEntry = second;
  else if (!first.empty() && offered(first)) request.startEntry = first;
  // Only when neither text is an offered point is the first tried as a device. With a known device
  // and an unknown point, the chooser starts at the device and no message is set.
  if (request.startEntry.empty() && !first.empty() && model.FindDevice(first) != nullptr) request.startDevice = first;
  std::string wanted = !second.empty() ? second : first;
  if (request.startEntry.empty() && request.startDevice.empty() && !wanted.empty()) {
    request.message = "未找到: " + wanted;
  }
  int chosen = havrel::RunChooser(model, request);
  if (chosen < 0) return 0;
  FillPoint(model, model.points[request.entries[static_cast<size_t>(chosen)].source], record);
  return 1;
}

int CSelect::GetDevValue(_DEV& record, const char* deviceCode, const char*) {
  int kind = kind_;
  // The second filter value plays no part here but is cleared as well, so that it cannot reach a
  // later point pick.
  kind_ = n_ = -1;
  static const havrel::Model empty;
  const havrel::Model& model = model_ ? *model_ : empty;
  // Kind -1 means every device. Without device types in the model a comparison would be
  // meaningless, so the kind is then ignored.
  bool byType = kind != -1 && model.hasDeviceTypes;
  if (kind != -1 && !model.hasDeviceTypes) TRACE("selector: the model gives no device types, every device offered\n");
  ChooserRequest request;
  request.mode = ChooserMode::kDevice;
  for (size_t i = 0; i < model.devices.size(); ++i) {
    const havrel::Device& d = model.devices[i];
    if (byType && d.type != kind) continue;
    Entry e;
    e.code = d.code;
    e.desc = d.desc;
    e.detail = std::to_string(d.type);
    e.group = d.group;
    e.source = i;
    request.entries.push_back(std::move(e));
  }
  std::string start = Given(deviceCode);
  for (const Entry& e : request.entries) {
    if (e.code == start) request.startEntry = start;
  }
  if (!start.empty() && request.startEntry.empty()) request.message = "未找到: " + start;
  int chosen = havrel::RunChooser(model, request);
  if (chosen < 0) return 0;
  FillDevice(model.devices[request.entries[static_cast<size_t>(chosen)].source], record);
  return 1;
}

// Takes the first point with this code, whatever filter is set, and leaves that filter in place
// for the next pick.
int CSelect::FindPntValue(_PNT& record, const char* code) const {
  if (!model_ || code == nullptr || code[0] == '\0') return 0;
  for (const havrel::Point& p : model_->points) {
    if (p.code != code) continue;
    FillPoint(*model_, p, record);
    return 1;
  }
  return 0;
}

int CSelect::FindDevValue(_DEV& record, const char* code) const {
  const havrel::Device* device = model_ && code != nullptr ? model_->FindDevice(code) : nullptr;
  if (device == nullptr) return 0;
  FillDevice(*device, record);
  return 1;
}

// The text only goes to the chooser as its search; every group is still offered. A filter set
// earlier is not applied, yet it is used up.
int CSelect::GetConValue(const char* filter, _CON& record) {
  kind_ = n_ = -1;
  static const havrel::Model empty;
  const havrel::Model& model = model_ ? *model_ : empty;
  ChooserRequest request;
  request.mode = ChooserMode::kStation;
  if (model_) {
    Entry system;
    system.code = "SYS";
    system.desc = "全系统";
    // The largest size_t is no valid group index, so the bounds check after the pick fails for
    // this entry and its parent code stays empty.
    system.source = static_cast<size_t>(-1);
    request.entries.push_back(system);
  }
  for (size_t i = 0; i < model.groups.size(); ++i) {
    const havrel::Group& g = model.groups[i];
    Entry e;
    e.code = g.code;
    e.desc = g.desc;
    e.group = g.code;
    // The whole-system entry sits in front, so group 0 is entry 1; the parent must be looked up by
    // source, not by the chosen index.
    e.source = i;
    request.entries.push_back(std::move(e));
  }
  request.search = Given(filter);
  int chosen = havrel::RunChooser(model, request);
  if (chosen < 0) return 0;
  const Entry& e = request.entries[static_cast<size_t>(chosen)];
  std::memset(&record, 0, sizeof record);
  gbk::CopyToField(record.szCode, sizeof record.szCode, e.code);
  gbk::CopyToField(record.szDesc, sizeof record.szDesc, e.desc);
  if (e.source < model.groups.size()) {
    gbk::CopyToField(record.szParentCode, sizeof record.szParentCode, model.groups[e.source].parent);
  }
  return 1;
}
