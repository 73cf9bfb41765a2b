#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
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

std::string CDataWrapperFT::MappingNameFor(const std::string& kvRoot) {
  // FNV-1a over the canonical root: different roots give different names, and the same tree
  // reached through another spelling gives the same one.
  ULONGLONG hash = 1469598103934665603ULL;
  for (unsigned char c : CanonicalRoot(kvRoot)) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  char name[64];
  std::snprintf(name, sizeof name, "/wimbrel.%u.%016llx.trains", static_cast<unsigned>(getuid()),
                static_cast<unsigned long long>(hash));
  return name;
}

CDataWrapperFT::CDataWrapperFT(std::unique_ptr<wimbrel::TrainRing> ring) : ring_(std::move(ring)) {}

CDataWrapperFT* CDataWrapperFT::Instance() {
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  if (g_instance && !g_instanceIsCreator && g_instance->ring_->IsClosed()) {
    g_retired.push_back(std::move(g_instance));
  }
  if (!g_instance) {
    auto ring = wimbrel::TrainRing::Open(MappingNameFor(compat::KvRoot()));
    if (!ring || ring->IsClosed()) return nullptr;
    g_instance.reset(new CDataWrapperFT(std::move(ring)));
    g_instanceIsCreator = false;
  }
  return g_instance.get();
}

CDataWrapperFT* CDataWrapperFT::CreateInstance(UINT capacity) {
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  std::string name = MappingNameFor(compat::KvRoot());
  if (g_instance) g_retired.push_back(std::move(g_instance));
  auto ring = wimbrel::TrainRing::Create(name, capacity);
  if (!ring) {
    TRACE("Wimbrel: cannot create the train buffer %s\n", name.c_str());
    return nullptr;
  }
  g_instance.reset(new CDataWrapperFT(std::move(ring)));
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
