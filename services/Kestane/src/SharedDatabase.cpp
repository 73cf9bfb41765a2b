// The process-wide database of the current KVROOT: mapped once per process and mode, mapped
// again when the file was replaced (a new database created), and created from the schema files
// and the initial data the first time any program asks for it.
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "DataFile.h"
#include "Database.h"
#include "Paths.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/own_files.h"
#include "compat/paths.h"
#include "compat/sys/lock_file.h"

namespace kestane {
namespace {

struct CachedDatabase {
  std::shared_ptr<Database> db;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified {};
};

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

// Serialises creation and replacement of the database between processes. The lock file is kept
// as the database file is: another user's file there could hold the lock for ever.
class CreationLock {
 public:
  CreationLock() : lock_(LockPath(), compat::kLockWaitWithoutBound, compat::LockFileCheck::kOwnFile) {}
  bool Held() const { return lock_.Held(); }
  const std::string& Why() const { return lock_.Why(); }

 private:
  static std::string LockPath() {
    compat::MakeDirectories(DataFolderPath());
    return compat::ResolvePath(LockFilePath());
  }
  compat::HeldLockFile lock_;
};

int CreateFromConfiguration(bool replace, std::string& error) {
  if (compat::KvRoot().empty()) {
    error = "KVROOT is not set";
    return RDB_ERR_DATABASE;
  }
  CreationLock lock;
  if (!lock.Held()) {
    error = lock.Why();
    return RDB_ERR_DATABASE;
  }
  if (!replace && compat::FileExists(DatabaseFilePath())) return RDB_OK;
  std::vector<TableDef> tables;
  if (!LoadSchema(SchemaFolderPath(), tables, error)) {
    error = "table definitions: " + error;
    return RDB_ERR_DATABASE;
  }
  // Built under a temporary name and loaded before it replaces the database, so that no process
  // ever maps a database without its initial records.
  std::string building = DatabaseFilePath() + ".build";
  int result = Database::Create(building, tables, error);
  if (result != RDB_OK) return result;
  std::shared_ptr<Database> db = Database::Open(building, true, result, error);
  if (db) result = LoadInitialData(*db, InitialDataFolderPath(), error);
  db.reset();
  if (result == RDB_OK && !compat::RenameFile(building, DatabaseFilePath())) {
    error = "cannot put the new database in place";
    result = RDB_ERR_DATABASE;
  }
  if (result != RDB_OK) compat::RemoveFile(building);
  return result;
}

std::shared_ptr<Database> Database::Shared(bool writable, int& result) {
  // Never destroyed: commands still carried out at the end of a process read and write through it.
  static auto* mutex = new std::mutex;
  static auto* cache = new std::map<std::pair<std::string, bool>, CachedDatabase>;
  std::lock_guard<std::mutex> guard(*mutex);
  result = RDB_ERR_DATABASE;
  // Resolving the path is costly next to a field read: it is redone only when KVROOT changes.
  struct Resolved {
    std::string lastRoot, path, osPath;
  };
  static auto* resolved = new Resolved;
  std::string& lastRoot = resolved->lastRoot;
  std::string& path = resolved->path;
  std::string& osPath = resolved->osPath;
  const char* root = std::getenv("KVROOT");
  if (root == nullptr || *root == '\0') return nullptr;
  if (lastRoot != root || osPath.empty()) {
    lastRoot = root;
    path = DatabaseFilePath();
    osPath = compat::ResolvePath(path);
  }
  struct stat info {};
  if (stat(osPath.c_str(), &info) != 0) {
    std::string error;
    if (CreateFromConfiguration(false, error) != RDB_OK) {
      TRACE("rtdb: the real-time database cannot be created: %s\n", error.c_str());
      return nullptr;
    }
    osPath = compat::ResolvePath(path);
    if (stat(osPath.c_str(), &info) != 0) return nullptr;
  }
  CachedDatabase& cached = (*cache)[{path, writable}];
  // A file replaced, cut or overwritten is checked again, and dropped rather than used further
  // when it is no longer sound. Unchanged metadata spares the check on every call.
  bool changed = cached.db && (cached.device != info.st_dev || cached.inode != info.st_ino ||
                               cached.size != info.st_size || !SameTime(cached.modified, info.st_mtim));
  if (changed && cached.device == info.st_dev && cached.inode == info.st_ino &&
      static_cast<size_t>(info.st_size) == cached.db->MappedSize() && cached.db->StillSound()) {
    cached.modified = info.st_mtim;  // written through the mapping: still the same sound file
    changed = false;
  }
  if (!cached.db || changed) {
    cached.db.reset();
    std::string error;
    cached.db = Open(path, writable, result, error);
    if (!cached.db) {
      TRACE("rtdb: the real-time database is not usable: %s\n", error.c_str());
      return nullptr;
    }
    cached.device = info.st_dev;
    cached.inode = info.st_ino;
    cached.size = info.st_size;
    cached.modified = info.st_mtim;
  }
  result = RDB_OK;
  return cached.db;
}

}  // namespace kestane
