// The door to the installation's folders: a folder is opened only when nobody but root and this
// user could have put it, or any folder from "/" down to it, in its place (by the mode, a group
// shared with others, or an access list); a refusal names the folder and says whose it is and its
// mode. A test root under the temporary folder and the sample tree as shipped open.
#include "compat/trusted_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "RunProgram.h"
#include "TempRoot.h"
#include "compat/log_files.h"
#include "compat/own_files.h"
#include "compat/paths.h"
#include "compat/sys/object_folder.h"
#include "compat/sys/os_user.h"

namespace {

// A group that no user of the machine is in by name: a folder of it is shared, not private.
constexpr gid_t kSharedFolderGroup = 54321;
// An owner that is neither root nor this user.
constexpr uid_t kOtherFolderOwner = 65534;

// KVROOT for one scope, put back afterwards.
class KvRootFor {
 public:
  explicit KvRootFor(const std::string& root) {
    const char* old = std::getenv("KVROOT");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    setenv("KVROOT", root.c_str(), 1);
  }
  ~KvRootFor() {
    if (hadOld_) setenv("KVROOT", old_.c_str(), 1);
    else unsetenv("KVROOT");
  }
  KvRootFor(const KvRootFor&) = delete;
  KvRootFor& operator=(const KvRootFor&) = delete;

 private:
  bool hadOld_ = false;
  std::string old_;
};

// Where a case stands: "above" holds the installation "root" (KVROOT), which holds "data" and
// "cfg", which holds "rbac".
struct Tree {
  std::string above, root, data, other, cfg, rbac;
};

// Gives the folder to the shared group, which may write it.
bool ShareWithGroup(const std::string& folder) {
  return chown(folder.c_str(), geteuid(), kSharedFolderGroup) == 0 && chmod(folder.c_str(), 0775) == 0;
}

// An access list entry set as an administrator sets it (setfacl -m ENTRY folder).
bool SetAccessEntry(const std::string& folder, const std::string& entry) {
  return RunProgram("/usr/bin/setfacl", {"-m", entry, folder}).exitCode == 0;
}

struct DoorCase {
  const char* what;
  bool needsRoot;  // changes owners
  std::function<bool(const Tree&)> arrange;
  std::string Tree::*kvroot;   // what KVROOT is set to
  std::string Tree::*refused;  // the folder named in the refusal; null when the folder asked for opens
  std::string said;
  const char* asked = "/data";  // the folder asked for, below KVROOT
};

TEST(TrustedFolders, AFolderAnyoneElseCouldHaveSwappedFromAboveIsRefusedNamingIt) {
  const DoorCase cases[] = {
      {"a sound root", false, [](const Tree&) { return true; }, &Tree::root, nullptr, ""},
      {"KVROOT its group may write, a group others are in", true,
       [](const Tree& t) { return ShareWithGroup(t.root); },
       &Tree::root, &Tree::root, "other users can write into it (mode 0775): it belongs to "},
      {"KVROOT anyone may write, even with the sticky bit", false,
       [](const Tree& t) { return chmod(t.root.c_str(), 01777) == 0; }, &Tree::root, &Tree::root,
       "other users can write into it (mode 1777)"},
      {"a folder above KVROOT its group may write", true,
       [](const Tree& t) { return ShareWithGroup(t.above); },
       &Tree::root, &Tree::above, "other users can write into it (mode 0775)"},
      {"a folder above KVROOT of another user", true,
       [](const Tree& t) { return chown(t.above.c_str(), kOtherFolderOwner, kOtherFolderOwner) == 0; }, &Tree::root,
       &Tree::above, "it belongs to "},
      {"a root-owned folder above KVROOT with the sticky bit, as /tmp", true,
       [](const Tree& t) { return chown(t.above.c_str(), 0, 0) == 0 && chmod(t.above.c_str(), 01777) == 0; },
       &Tree::root, nullptr, ""},
      {"the data folder swapped for a link to another installation's", false,
       [](const Tree& t) {
         return rename(t.data.c_str(), (t.data + ".away").c_str()) == 0 &&
                symlink(t.other.c_str(), t.data.c_str()) == 0;
       },
       &Tree::root, &Tree::data, "it is a link (it belongs to "},
      {"KVROOT named through a link in a folder only this user may write", false,
       [](const Tree& t) { return symlink(t.root.c_str(), t.other.c_str()) == 0; }, &Tree::other, nullptr, ""},
      {"KVROOT named through another user's link in a sticky folder", true,
       [](const Tree& t) {
         return chown(t.above.c_str(), 0, 0) == 0 && chmod(t.above.c_str(), 01777) == 0 &&
                symlink(t.root.c_str(), t.other.c_str()) == 0 &&
                lchown(t.other.c_str(), kOtherFolderOwner, kOtherFolderOwner) == 0;
       },
       &Tree::other, &Tree::other, "it is a link (it belongs to "},
      {"a folder between KVROOT and the one asked for that its group may write", true,
       [](const Tree& t) { return ShareWithGroup(t.cfg); }, &Tree::root, &Tree::cfg,
       "other users can write into it (mode 0775): it belongs to ", "/cfg/rbac"},
      {"a root-owned folder with the sticky bit between KVROOT and the one asked for", true,
       [](const Tree& t) { return chown(t.cfg.c_str(), 0, 0) == 0 && chmod(t.cfg.c_str(), 01777) == 0; },
       &Tree::root, &Tree::cfg, "other users can write into it (mode 1777)", "/cfg/rbac"},
      {"a folder between KVROOT and the one asked for of another user", true,
       [](const Tree& t) { return chown(t.cfg.c_str(), kOtherFolderOwner, kOtherFolderOwner) == 0; }, &Tree::root,
       &Tree::cfg, "it belongs to ", "/cfg/rbac"},
      {"KVROOT whose access list lets another user write", false,
       [](const Tree& t) { return SetAccessEntry(t.root, "u:" + std::to_string(kOtherFolderOwner) + ":rwx"); },
       &Tree::root, &Tree::root,
       "other users can write into it (mode 0775; its access list lets " + compat::DescribeOsUser(kOtherFolderOwner) +
           " write): it belongs to "},
      {"a folder between whose access list lets a group write", false,
       [](const Tree& t) { return SetAccessEntry(t.cfg, "g:" + std::to_string(kSharedFolderGroup) + ":rwx"); },
       &Tree::root, &Tree::cfg,
       "other users can write into it (mode 0775; its access list lets group " +
           compat::DescribeOsGroup(kSharedFolderGroup) + " write)",
       "/cfg/rbac"},
      {"KVROOT whose access list lets another user read only", false,
       [](const Tree& t) { return SetAccessEntry(t.root, "u:" + std::to_string(kOtherFolderOwner) + ":r-x"); },
       &Tree::root, nullptr, ""},
      {"KVROOT whose access list's mask takes another user's write away", false,
       [](const Tree& t) {
         return SetAccessEntry(t.root, "u:" + std::to_string(kOtherFolderOwner) + ":rwx,m::r-x");
       },
       &Tree::root, nullptr, ""},
  };
  for (const DoorCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) {
      std::printf("[  SKIPPED ] %s: changing owners needs root\n", c.what);
      continue;
    }
    TempRoot holder(false);
    Tree tree;
    tree.above = holder.Join("above");
    tree.root = tree.above + "/root";
    tree.data = tree.root + "/data";
    tree.other = tree.above + "/other";
    tree.cfg = tree.root + "/cfg";
    tree.rbac = tree.cfg + "/rbac";
    std::filesystem::create_directories(tree.data);
    std::filesystem::create_directories(tree.rbac);
    ASSERT_EQ(chmod(holder.Path().c_str(), 0755), 0);
    for (const std::string* folder : {&tree.above, &tree.root, &tree.data, &tree.cfg, &tree.rbac}) {
      ASSERT_EQ(chmod(folder->c_str(), 0755), 0);
    }
    const bool otherIsFolder = c.kvroot != &Tree::other;
    if (otherIsFolder) {
      ASSERT_EQ(mkdir(tree.other.c_str(), 0755), 0);
    }
    ASSERT_TRUE(c.arrange(tree));
    KvRootFor kvroot(tree.*c.kvroot);
    const std::string asked = tree.*c.kvroot + c.asked;

    compat::FolderRefusal refusal;
    errno = 0;
    const int fd = compat::OpenTrustedFolder(asked, &refusal);
    if (c.refused == nullptr) {
      EXPECT_GE(fd, 0) << refusal.Text();
      struct stat opened {}, data {};
      EXPECT_EQ(fstat(fd, &opened), 0);
      ASSERT_EQ(stat((tree.root + c.asked).c_str(), &data), 0);
      EXPECT_EQ(opened.st_ino, data.st_ino) << "the folder asked for itself";
    } else {
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(errno, EACCES);
      EXPECT_TRUE(refusal.refused);
      EXPECT_EQ(refusal.folder, tree.*c.refused);
      EXPECT_NE(refusal.Text().find("the folder " + tree.*c.refused + " is refused: " + c.said), std::string::npos)
          << refusal.Text();
    }
    if (fd >= 0) close(fd);
    // Back to what the holder can remove.
    chown(tree.above.c_str(), geteuid(), getegid());
    chmod(tree.above.c_str(), 0755);
  }
}

// The sample tree as shipped opens, every folder of it, each held with every folder above it.
TEST(TrustedFolders, TheSampleTreeAsShippedOpens) {
  const std::string sample = PROJECT_TEST_SAMPLE_DIR;
  KvRootFor kvroot(sample);
  std::vector<std::string> folders = {sample};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sample)) {
    if (entry.is_directory() && !entry.is_symlink()) folders.push_back(entry.path().string());
  }
  ASSERT_GT(folders.size(), 5u);
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    compat::FolderRefusal refusal;
    const int fd = compat::OpenTrustedFolder(folder, &refusal);
    EXPECT_GE(fd, 0) << refusal.Text();
    if (fd >= 0) close(fd);
  }
  std::string why;
  EXPECT_TRUE(compat::IsFolderOfFileTrusted(sample + "/cfg/rtdb/accounts.ini", &why)) << why;
}

// Every folder the programs keep their files in goes through the door: with KVROOT open to a
// group's writes, the data folder, a log folder, the named objects' folder and the accounts'
// folder are all refused, each naming KVROOT; closed again, each opens.
TEST(TrustedFolders, EveryFolderOfTheInstallationIsRefusedUnderARootOthersMayWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
  TempRoot root;
  for (const char* folder : {"data", "log", "cfg/rtdb", "cfg/rbac"}) {
    std::filesystem::create_directories(root.Join(folder));
  }
  root.WriteFile("cfg/rtdb/accounts.ini", "");
  root.WriteFile("cfg/rbac/accounts.ini", "");
  const std::string named = "the folder " + root.Path() + " is refused: other users can write into it (mode 0775)";
  // What each door says, empty when it opened.
  auto doors = [&] {
    std::vector<std::string> said(5);
    const int file = compat::OpenOwnFile(root.Join("data/rtdb.lock"), O_RDWR | O_CREAT, 0600, &said[0]);
    if (file >= 0) close(file);
    compat::LogFolder::Open(compat::KvPath("log"), &said[1]);
    compat::ObjectFolder::Open(&said[2]);
    compat::IsFolderOfFileTrusted(root.Join("cfg/rtdb/accounts.ini"), &said[3]);
    compat::IsFolderOfFileTrusted(root.Join("cfg/rbac/accounts.ini"), &said[4]);
    return said;
  };
  ASSERT_TRUE(ShareWithGroup(root.Path()));
  for (const std::string& said : doors()) EXPECT_NE(said.find(named), std::string::npos) << said;
  // Control: the same root closed to the group's writes.
  ASSERT_EQ(chmod(root.Path().c_str(), 0755), 0);
  for (const std::string& said : doors()) EXPECT_EQ(said, "");
}

}  // namespace
