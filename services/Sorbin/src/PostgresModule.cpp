// Loading the PostgreSQL backend's module the first time a backend is asked for.
#include <string>

#include "Backend.h"
#include "compat/sys/library.h"

namespace sorbin {
namespace {

// Stands in for the backend when its module cannot be loaded: opening fails with the reason.
class UnavailableBackend : public Backend {
 public:
  explicit UnavailableBackend(const std::string& reason)
      : reason_("PostgreSQL support cannot be loaded: " + reason) {}

  Dialect GetDialect() const override { return Dialect::Postgres; }
  int Open(std::string& reason) override {
    reason = reason_;
    return kOpenMissing;
  }
  void Close() override {}
  bool IsOpen() const override { return false; }
  bool Run(const std::string&, const std::vector<BoundValue>&, ResultSet*, std::string& error) override {
    error = reason_;
    return false;
  }
  Failure LastFailure() const override { return Failure::Other; }
  std::string Describe() const override { return "PostgreSQL (not loaded)"; }

 private:
  std::string reason_;
};

struct Module {
  MakePostgresBackendProc make = nullptr;
  std::string failure;
};

// Loaded once and kept for the whole run.
const Module& PostgresModule() {
  static const Module module = [] {
    Module loaded;
    HMODULE library = LoadLibrary(kPostgresModule);
    if (library == nullptr) {
      loaded.failure = compat::LastLoaderMessage();
      if (loaded.failure.empty()) loaded.failure = std::string(kPostgresModule) + " is not found";
      return loaded;
    }
    loaded.make = reinterpret_cast<MakePostgresBackendProc>(GetProcAddress(library, kPostgresModuleEntry));
    if (loaded.make == nullptr) loaded.failure = std::string(kPostgresModule) + " has no " + kPostgresModuleEntry;
    return loaded;
  }();
  return module;
}

}  // namespace

std::unique_ptr<Backend> MakePostgresBackend(const Settings& settings, bool writable) {
  const Module& module = PostgresModule();
  if (module.make == nullptr) return std::make_unique<UnavailableBackend>(module.failure);
  return std::unique_ptr<Backend>(module.make(&settings, writable));
}

}  // namespace sorbin
