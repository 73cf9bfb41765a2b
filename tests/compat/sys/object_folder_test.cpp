// The folder of named objects: only the system's user can make or open a name, and whatever another
// user could have made or changed is refused, naming its owner.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "OtherUser.h"
#include "StrangerObjects.h"
#include "TraceCapture.h"
#include "compat/sys/object_folder.h"
#include "sys_test_support.h"

namespace {

using sys_test::UniqueName;

// The root holds the folder under test, and the trace collects the text of refusals. That text
// matters because the error code alone does not say which rule refused a file or folder.
class SysObjectFolder : public ::testing::Test {
 protected:
  std::string Folder() const { return root.File("data/shm"); }

  sys_test::TempRoot root;
  TraceCapture trace;
};

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list, the same as an empty folder.
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

// The file that holds a named mutex, found while a handle holds it.
std::string FileOfMutex(const std::string& folder, const std::string& name) {
  // Creating the mutex also creates the folder and two files, the object and its guard. The entry
  // without ".guard" is the object. Closing the handle removes both files, so the returned name is
  // free for a test to plant something there.
  HANDLE mutex = CreateMutex(nullptr, FALSE, name.c_str());
  std::string file;
  for (const std::string& entry : Entries(folder))
    if (entry.find(".guard") == std::string::npos) file = entry;
  CloseHandle(mutex);
  return file;
}

TEST_F(SysObjectFolder, NamedObjectsAreFilesOfThisUserInAFolderNobodyElseMayEnter) {
  const std::string name = UniqueName("HWardeckMUTEX");
  HANDLE mutex = CreateMutex(nullptr, FALSE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, (name + "map").c_str());
  ASSERT_NE(mapping, nullptr);

  struct stat info {};
  // With lstat a link is reported as a link, so one that stands in for the folder would fail the
  // next check.
  ASSERT_EQ(lstat(Folder().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_uid, geteuid());
  // The mask 07777 also covers the set-id and sticky bits, which 0777 would let pass unseen.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  const std::vector<std::string> files = Entries(Folder());
  EXPECT_EQ(files.size(), 4u);  // each object and the guard of its name
  for (const std::string& file : files) {
    ASSERT_EQ(lstat((Folder() + "/" + file).c_str(), &info), 0) << file;
    EXPECT_TRUE(S_ISREG(info.st_mode)) << file;
    EXPECT_EQ(info.st_uid, geteuid()) << file;
    EXPECT_EQ(info.st_mode & 07777, 0600u) << file;
  }
  // Nothing of this root in the machine's shared folder, where any user may put a file first.
  for (const std::string& entry : Entries("/dev/shm")) EXPECT_EQ(entry.find(name), std::string::npos) << entry;

  CloseHandle(mapping);
  CloseHandle(mutex);
  EXPECT_TRUE(Entries(Folder()).empty()) << "the last handle removes the names";
}

TEST_F(SysObjectFolder, AnotherUserCanNeitherMakeNorOpenANameFirst) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  // The stranger must be able to reach the root. Otherwise a closed parent would stop it, and the
  // test would show nothing about the object folder itself.
  ASSERT_TRUE(OpenToOtherUsers(root.Path()));
  const std::string mutexName = UniqueName("hTrakkorMutex");
  const std::string mappingName = UniqueName("JONQUEL_WORKSTATION_LOGIN");
  const std::string folder = Folder();
  // One bit for each thing the stranger managed.
  auto tryEverything = [&] {
    // The result gathers bits, so a failure shows what was managed: 4 for a planted file, 8 for
    // making the folder, and 16, added in the second step, for opening the mutex. A result of 20
    // would mean the file and the mutex.
    int managed = TakeObjectNames({mutexName.c_str()}, {mappingName.c_str()});
    int fd = open((folder + "/planted").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
      managed |= 4;
      close(fd);
    }
    if (mkdir(folder.c_str(), 0777) == 0) managed |= 8;
    return managed;
  };

  // Two steps, chosen by index in Run. The second adds OpenMutex, since only then is there a mutex
  // of the system to open.
  OtherUserProcess strangerProcess(stranger, {tryEverything, [&] {
                                      int managed = tryEverything();
                                      if (HANDLE opened = OpenMutex(MUTEX_ALL_ACCESS, FALSE, mutexName.c_str())) {
                                        managed |= 16;
                                        CloseHandle(opened);
                                      }
                                      return managed;
                                    }});

  // Before any program of the system ran.
  EXPECT_EQ(strangerProcess.Run(0), 0);
  HANDLE mutex = CreateMutex(nullptr, FALSE, mutexName.c_str());
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "the name was free";
  // Created, and not Opened, shows that the stranger's first attempt left nothing under the
  // mapping's name.
  compat::SharedMappingResult result;
  HANDLE mapping = compat::CreateSharedMapping(mappingName.c_str(), 312, 1000, &result);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(result, compat::SharedMappingResult::Created);
  ASSERT_TRUE(compat::MarkSharedMappingReady(mapping));

  // While the system's objects are there.
  EXPECT_EQ(strangerProcess.Run(1), 0);
  CloseHandle(mapping);
  CloseHandle(mutex);
}

TEST_F(SysObjectFolder, WhatAnotherUserCouldHaveMadeOrChangedIsRefusedWithItsOwnerAndLeftAlone) {
  // Another user is optional here: without one, just the cases that need a foreign owner are
  // skipped and the others still run.
  const OptionalOtherUser stranger;
  const std::string name = UniqueName("JONQUEL_WORKSTATION_WRITER");
  const struct Case {
    const char* what;
    bool strangerOwns;  // the planted folder or file is the other user's
    bool plantFolder;   // else a file in a sound folder
    mode_t mode;
    bool link;  // a link stands in the place
    const char* said;
  } cases[] = {
      {"the folder is another user's", true, true, 0777, false, "belongs to nobody (uid "},
      {"the folder lets others in", false, true, 0755, false, "its mode 0755 is not 0700"},
      {"a link stands for the folder", false, true, 0700, true, "is not a folder"},
      {"the object is another user's", true, false, 0600, false, "belongs to nobody (uid "},
      {"the object may be read by others", false, false, 0644, false, "its mode 0644 is not 0600"},
      {"a link stands for the object", false, false, 0600, true, "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.strangerOwns && !stranger.present) {
      std::printf("[  SKIPPED ] %s: %s\n", c.what, stranger.whyNot.c_str());
      continue;
    }
    // A root for each case, so that nothing planted by one is found by the next.
    sys_test::TempRoot caseRoot;
    const std::string folder = caseRoot.File("data/shm");
    // Finds the file name by making the mutex once. This leaves the folder in place but empty,
    // which the rmdir below needs.
    const std::string file = FileOfMutex(folder, name);
    ASSERT_FALSE(file.empty());
    std::string planted = c.plantFolder ? folder : folder + "/" + file;
    if (c.plantFolder) {
      ASSERT_EQ(rmdir(folder.c_str()), 0);
    }
    if (c.link) {
      // The target has the right kind, owner and mode: a 0700 folder or a 0600 file. Being a link
      // is then the one thing left to refuse.
      const std::string target = caseRoot.File(c.plantFolder ? "elsewhere" : "elsewhere.bin");
      ASSERT_EQ(c.plantFolder ? mkdir(target.c_str(), 0700) : close(open(target.c_str(), O_CREAT | O_WRONLY, 0600)),
                0);
      ASSERT_EQ(symlink(target.c_str(), planted.c_str()), 0);
    } else if (c.plantFolder) {
      ASSERT_EQ(mkdir(planted.c_str(), c.mode), 0);
    } else {
      ASSERT_EQ(close(open(planted.c_str(), O_CREAT | O_WRONLY, c.mode)), 0);
    }
    if (!c.link) {
      // The process's umask takes bits from the mode given to mkdir and open: with 022, 0777
      // becomes 0755. chmod sets the exact mode that the case expects to see named.
      ASSERT_EQ(chmod(planted.c_str(), c.mode), 0);
    }
    if (c.strangerOwns) {
      // Done last, after the folder or file has been made and its mode set as this user.
      ASSERT_EQ(chown(planted.c_str(), stranger.user.uid, stranger.user.gid), 0);
    }
    // Drops what the set-up traced, so the text checked below comes from the refused calls.
    trace.Clear();

    // Creating, opening and opening as a mapping must all fail. Access denied, unlike not found,
    // tells the caller that something stands in the place.
    EXPECT_EQ(CreateMutex(nullptr, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, name.c_str()), nullptr);
    compat::SharedMappingResult result;
    EXPECT_EQ(compat::OpenSharedMapping(name.c_str(), 0, &result), nullptr);
    EXPECT_EQ(result, compat::SharedMappingResult::Failed);
    const std::string traced = trace.Text();
    EXPECT_NE(traced.find(planted + " is refused: "), std::string::npos) << traced;
    EXPECT_NE(traced.find(c.said), std::string::npos) << traced;
    struct stat info {};
    // lstat looks at the planted entry itself, so a link counts as present without regard to its
    // target.
    EXPECT_EQ(lstat(planted.c_str(), &info), 0) << "what was found is left where it is";
  }
}

TEST_F(SysObjectFolder, ObjectNamesAreFileNamesOfTheFolderOnly) {
  auto folder = compat::ObjectFolder::Open();
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->Path(), Folder());
  // Each of these is empty, names a folder or holds a slash, and could lead out of the object
  // folder. They are refused even with O_CREAT, so none of them makes a file.
  for (const char* bad : {"", ".", "..", "../escape", "a/b"}) {
    EXPECT_EQ(folder->OpenObject(bad, O_RDWR | O_CREAT), -1) << bad;
    EXPECT_EQ(errno, EINVAL) << bad;
  }
  // O_EXCL makes the call succeed only if it creates the file itself. The same call below
  // therefore fails with EEXIST while the name is there.
  int fd = folder->OpenObject("ring", O_RDWR | O_CREAT | O_EXCL);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(folder->StillNames("ring", fd));
  EXPECT_EQ(folder->OpenObject("ring", O_RDWR | O_CREAT | O_EXCL), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_TRUE(folder->RemoveObject("ring"));
  // The descriptor is still open, but the name no longer leads to its file. An open descriptor
  // alone does not prove that the name is still held.
  EXPECT_FALSE(folder->StillNames("ring", fd));
  close(fd);
  EXPECT_EQ(folder->OpenObject("ring", O_RDWR), -1);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
