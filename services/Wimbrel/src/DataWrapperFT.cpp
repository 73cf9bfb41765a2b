#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "Wimbrel/Wimbrel.h"
#include "compat/diag.h"
#include "compat/paths.h"

namespace {

std::mutex g_instanceMutex;
std::unique_ptr<CDataWrapperFT> g_instance;
bool g_instanceIsCreator = false;
// Wrappers of an ended front end, kept until release so that a pointer a caller still holds
// stays valid.
std::vector<std::unique_ptr<CDataWrapperFT>> g_retired;

std::string CanonicalRoot(const std::string& kvRoot) {
  if (kvRoot.empty()) return std::string();
  std::string path = compat::ResolvePath(kvRoot);
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

}  // namespace

namespace {

// A set point: RTU number and point number (16-bit little-endian each), the value, 3 spare bytes.
constexpr UINT kSetPointItemSize = 8;
constexpr UINT kSetPointCapacity = 1024;

// Traces why a buffer could not be made; errno stays as the failure left it.
CDataWrapperFT* FailedToCreate(const char* buffer, const std::string& name) {
  const int error = errno;
  TRACE("Wimbrel: cannot create the %s buffer %s: %s\n", buffer, name.c_str(), std::strerror(error));
  errno = error;
  return nullptr;
}

std::string NameWithSuffix(const std::string& trainName, const char* suffix) {
  std::string name = trainName;
  const std::string trains = ".trains";
  if (name.size() > trains.size() && name.compare(name.size() - trains.size(), trains.size(), trains) == 0) {
    name.resize(name.size() - trains.size());
  }
  return name + suffix;
}

}  // namespace

std::string CDataWrapperFT::SetPointMappingNameFor(const std::string& kvRoot) {
  return NameWithSuffix(MappingNameFor(kvRoot), ".setpoints");
}

std::string CDataWrapperFT::MappingNameFor(const std::string& kvRoot) {
  // FNV-1a over the canonical root: different roots give different names, and the same tree
  // reached through another spelling gives the same one.
  ULONGLONG hash = 1469598103934665603ULL;
  for (unsigned char c : CanonicalRoot(kvRoot)) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  char name[64];
  std::snprintf(name, sizeof name, "wimbrel.%016llx.trains", static_cast<unsigned long long>(hash));
  return name;
}

CDataWrapperFT::CDataWrapperFT(std::unique_ptr<wimbrel::TrainRing> ring, std::unique_ptr<wimbrel::TrainRing> setPoints)
    : ring_(std::move(ring)), setPoints_(std::move(setPoints)) {}

CDataWrapperFT* CDataWrapperFT::Instance() {
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  if (g_instance && !g_instanceIsCreator && g_instance->ring_->IsClosed() && g_instance->ring_->Waiting() == 0) {
    g_retired.push_back(std::move(g_instance));
  }
  if (!g_instance) {
    auto ring = wimbrel::TrainRing::Open(MappingNameFor(compat::KvRoot()));
    if (!ring || ring->IsClosed()) return nullptr;
    auto setPoints = wimbrel::TrainRing::OpenSized(SetPointMappingNameFor(compat::KvRoot()), kSetPointItemSize);
    g_instance.reset(new CDataWrapperFT(std::move(ring), std::move(setPoints)));
    g_instanceIsCreator = false;
  }
  return g_instance.get();
}

CDataWrapperFT* CDataWrapperFT::CreateInstance(UINT capacity) {
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  std::string name = MappingNameFor(compat::KvRoot());
  if (g_instance) g_retired.push_back(std::move(g_instance));
  auto ring = wimbrel::TrainRing::Create(name, capacity);
  if (!ring) return FailedToCreate("train", name);
  // A front end without its own set-point buffer must not run: set points would go nowhere, or
  // into a buffer that is not its.
  std::string setPointName = SetPointMappingNameFor(compat::KvRoot());
  auto setPoints = wimbrel::TrainRing::CreateSized(setPointName, kSetPointCapacity, kSetPointItemSize);
  if (!setPoints) return FailedToCreate("set-point", setPointName);
  g_instance.reset(new CDataWrapperFT(std::move(ring), std::move(setPoints)));
  g_instanceIsCreator = true;
  return g_instance.get();
}

void CDataWrapperFT::ReleaseInstance() {
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  g_instance.reset();
  g_instanceIsCreator = false;
  g_retired.clear();
}

int CDataWrapperFT::GetAtsTrainNum() { return static_cast<int>(ring_->Waiting()); }

int CDataWrapperFT::GetAtsTrain(S_TRAIN* train) {
  if (train == nullptr) return 0;
  return ring_->Take(train) ? 1 : 0;
}

void CDataWrapperFT::PutAtsTrain(const S_TRAIN& train) { ring_->Put(train); }

ULONGLONG CDataWrapperFT::GetDroppedCount() { return ring_->DroppedCount(); }

void CDataWrapperFT::MarkEnded() { ring_->MarkClosed(); }

wimbrel::TrainRing* CDataWrapperFT::SetPoints() {
  std::lock_guard<std::mutex> lock(setPointLock_);
  // A front end that started its set-point buffer after this wrapper was opened is found later.
  if (!setPoints_) {
    setPoints_ = wimbrel::TrainRing::OpenSized(SetPointMappingNameFor(compat::KvRoot()), kSetPointItemSize);
  }
  return setPoints_.get();
}

int CDataWrapperFT::PutAYx(WORD rtu, WORD point, BYTE value) {
  wimbrel::TrainRing* ring = SetPoints();
  if (ring == nullptr || ring->IsClosed()) return 0;
  BYTE item[kSetPointItemSize] = {static_cast<BYTE>(rtu & 0xFF), static_cast<BYTE>(rtu >> 8),
                                  static_cast<BYTE>(point & 0xFF), static_cast<BYTE>(point >> 8), value};
  ring->PutBytes(item);
  return 1;
}

int CDataWrapperFT::GetAYx(WORD* rtu, WORD* point, BYTE* value) {
  if (rtu == nullptr || point == nullptr || value == nullptr) return 0;
  wimbrel::TrainRing* ring = SetPoints();
  BYTE item[kSetPointItemSize];
  if (ring == nullptr || !ring->TakeBytes(item)) return 0;
  *rtu = static_cast<WORD>(item[0] | (item[1] << 8));
  *point = static_cast<WORD>(item[2] | (item[3] << 8));
  *value = item[4];
  return 1;
}
