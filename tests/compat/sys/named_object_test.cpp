// Named mutexes and named mappings, within one process and between real processes.
#include <gtest/gtest.h>

#include <cstring>

#include "compat/gbk.h"
#include "sys_test_support.h"

namespace {

using sys_test::AwaitReport;
using sys_test::FinishChild;
using sys_test::StartChild;
using sys_test::UniqueName;
using sys_test::WaitUntil;

// Objects belong to the root in force when they are made, so a root for each test keeps its names
// apart from those of other tests.
class SysNamedObjects : public ::testing::Test {
 protected:
  sys_test::TempRoot root;
};

// Whether a mutex of that name is new when this process asks for it (nobody else holds the name).
bool MutexNameIsFree(const std::string& name) {
  // CreateMutex also returns a handle when the name exists already, so the handle alone does not
  // answer the question. The last error does, and it is read before CloseHandle can change it.
  // Closing matters too: a handle left open would keep the name in use.
  HANDLE mutex = CreateMutex(nullptr, FALSE, name.c_str());
  const bool created = mutex != nullptr && GetLastError() == ERROR_SUCCESS;
  CloseHandle(mutex);
  return created;
}

TEST_F(SysNamedObjects, SecondCreateInOneProcessFindsTheFirstAndTheNameEndsWithTheLastHandle) {
  std::string name = UniqueName("单实例");
  HANDLE first = CreateMutex(nullptr, FALSE, name.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE second = CreateMutex(nullptr, FALSE, name.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // A third handle to the same mutex. The name has to last until all three are closed, in whatever
  // way each was obtained.
  HANDLE opened = OpenMutex(MUTEX_ALL_ACCESS, FALSE, name.c_str());
  EXPECT_NE(opened, nullptr);
  CloseHandle(opened);
  CloseHandle(second);
  CloseHandle(first);

  // OpenMutex does not create anything, so its failure shows that the name is gone. The create
  // that follows must then report a new object, not an existing one.
  EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  HANDLE again = CreateMutex(nullptr, FALSE, name.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(again);
}

TEST_F(SysNamedObjects, NamesWithSeparatorsAndNamesOfOtherKindsAreKeptApart) {
  // Named objects are kept as files, so a name with both kinds of separator must not be taken for
  // a path.
  std::string name = UniqueName("Global\\a/b");
  HANDLE mutex = CreateMutex(nullptr, FALSE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  // One namespace for all kinds, as on Windows: a mapping cannot take a mutex's name.
  EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // One more letter makes another name, which must be new although the first mutex is still held.
  HANDLE other = CreateMutex(nullptr, FALSE, (name + "x").c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(other);
  CloseHandle(mutex);
  // A name of MAX_PATH + 1 characters is refused as invalid, not cut to a shorter one that could
  // match another object.
  EXPECT_EQ(CreateMutex(nullptr, FALSE, std::string(MAX_PATH + 1, 'n').c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

TEST_F(SysNamedObjects, DifferentKvRootsDoNotShareObjects) {
  std::string name = UniqueName("root");
  HANDLE mine = CreateMutex(nullptr, FALSE, name.c_str());
  ASSERT_NE(mine, nullptr);
  {
    // While this second root lives it is the one in force, so the same name is new there although
    // the first root's mutex is still open.
    sys_test::TempRoot otherRoot;
    HANDLE theirs = CreateMutex(nullptr, FALSE, name.c_str());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(theirs);
  }
  CloseHandle(mine);
}

TEST_F(SysNamedObjects, MutexHeldByAnotherProcessIsTakenAsAbandonedAfterItDies) {
  std::string name = UniqueName("互斥");
  std::string marker = root.File("held");
  PROCESS_INFORMATION child = StartChild({"hold-mutex", name, "1", marker});
  ASSERT_NE(child.hProcess, nullptr);
  // The child reports once it has the mutex. Without this wait, the create below could come first
  // and find the name free.
  ASSERT_EQ(AwaitReport(marker), "created");

  HANDLE mutex = CreateMutex(nullptr, FALSE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // A wait of zero only asks. The timeout shows that the child owns the mutex and does not merely
  // have it open.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);

  ASSERT_TRUE(TerminateProcess(child.hProcess, 7));
  EXPECT_EQ(FinishChild(child), 7u);
  // WAIT_ABANDONED differs from WAIT_OBJECT_0: the caller does get the mutex, but learns that the
  // last owner ended without releasing it. That is why ReleaseMutex succeeds next.
  EXPECT_EQ(WaitForSingleObject(mutex, 30000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  // This handle kept the name in use after the child's death. Left open, it would make the next
  // create report ERROR_ALREADY_EXISTS.
  CloseHandle(mutex);

  // Nobody holds the name any more: a new instance starts as the first.
  HANDLE fresh = CreateMutex(nullptr, FALSE, name.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(fresh);
}

TEST_F(SysNamedObjects, SingleInstanceNameIsFreeAgainOnceTheOtherProcessHasDied) {
  std::string name = UniqueName("HWardeckMUTEX");
  std::string marker = root.File("held");
  PROCESS_INFORMATION child = StartChild({"hold-mutex", name, "0", marker});
  ASSERT_EQ(AwaitReport(marker), "created");
  HANDLE second = CreateMutex(nullptr, FALSE, name.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Closed before the child is ended, or this process would itself keep the name in use and the
  // last check would fail.
  CloseHandle(second);

  TerminateProcess(child.hProcess, 1);
  FinishChild(child);
  EXPECT_TRUE(MutexNameIsFree(name));
}

// A process that has ended holds no name, even while the kernel has not yet released its memory
// (which still maps the object's block): the hold goes with the process's descriptors.
TEST_F(SysNamedObjects, NameIsFreeOnceTheHoldersDescriptorsAreClosedThoughItsMemoryStillMapsIt) {
  std::string name = UniqueName("HWardeckMUTEX");
  std::string marker = root.File("dropped");
  PROCESS_INFORMATION child = StartChild({"drop-descriptors", name, marker});
  ASSERT_EQ(AwaitReport(marker), "dropped");
  // The child is still running here and is ended only afterwards, so its death cannot be what
  // frees the name.
  EXPECT_TRUE(MutexNameIsFree(name));
  TerminateProcess(child.hProcess, 1);
  FinishChild(child);
}

TEST_F(SysNamedObjects, MappingFilledByOneProcessIsSeenAndWrittenByAnother) {
  std::string name = UniqueName("共享区");
  // The size is no multiple of a 4096-byte page: 14692 is three pages and 2404 bytes. The check of
  // SharedMappingSize below therefore fails if the size is rounded up to whole pages.
  const size_t size = 14692;
  std::string marker = root.File("filled");
  PROCESS_INFORMATION child = StartChild({"fill-mapping", name, std::to_string(size), marker});
  ASSERT_EQ(AwaitReport(marker), "filled");

  HANDLE mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  ASSERT_NE(mapping, nullptr);
  // Asks for 100 bytes under a name that has a block already. The call succeeds, but the size it
  // gives is ignored.
  HANDLE again = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, name.c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(compat::SharedMappingSize(again), size);  // the creator's size stands
  CloseHandle(again);

  // Volatile, because the other process changes these bytes. The wait below must read memory again
  // on each try and not reuse a value read earlier.
  auto* bytes = static_cast<volatile unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(bytes, nullptr);
  bool same = true;
  // Byte i holds the low eight bits of i * 7 + 1: 1 at index 0, 253 at index 36, and 4 at index
  // 37, where 260 wraps. The last byte is left out because it carries the signal used next.
  for (size_t i = 0; i + 1 < size; ++i) same = same && bytes[i] == static_cast<unsigned char>(i * 7 + 1);
  EXPECT_TRUE(same);
  // The last byte is a signal in both directions: this process writes 1 and the child answers with
  // 2. That shows that each sees the other's writes.
  bytes[size - 1] = 1;
  EXPECT_TRUE(WaitUntil([&] { return bytes[size - 1] == 2; }));
  EXPECT_EQ(FinishChild(child), 0u);
  EXPECT_TRUE(UnmapViewOfFile(const_cast<unsigned char*>(bytes)));
  // After the first call the address is no longer a view, so unmapping it again must fail.
  EXPECT_FALSE(UnmapViewOfFile(const_cast<unsigned char*>(bytes)));
  CloseHandle(mapping);
}

TEST_F(SysNamedObjects, CreatorThatDiesBeforeMarkingReadyIsNotTrusted) {
  std::string name = UniqueName("VIVUZ_FEATURE_INFO");
  const size_t size = 4096;
  std::string marker = root.File("half");
  PROCESS_INFORMATION child = StartChild({"die-filling", name, std::to_string(size), marker});
  ASSERT_EQ(AwaitReport(marker), "half");

  // While the creator lives and fills, others are kept waiting, never shown the half.
  compat::SharedMappingResult result;
  // With a wait of zero the call returns at once. Busy with ERROR_TIMEOUT tells the caller that
  // the name exists but is not ready, which is different from a name that nobody holds.
  EXPECT_EQ(compat::OpenSharedMapping(name.c_str(), 0, &result), nullptr);
  EXPECT_EQ(result, compat::SharedMappingResult::Busy);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));

  TerminateProcess(child.hProcess, 1);
  FinishChild(child);
  // With its creator dead, a mapping that was not marked ready counts as absent, so the next
  // program can create it anew.
  EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  HANDLE mapping = compat::CreateSharedMapping(name.c_str(), size, 1000, &result);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(result, compat::SharedMappingResult::Created);
  auto* bytes = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0], 0);  // a fresh block, none of the dead creator's bytes
  bytes[0] = 0x42;
  // Marking works once. The second call returns false because the mapping is ready already.
  EXPECT_TRUE(compat::MarkSharedMappingReady(mapping));
  EXPECT_FALSE(compat::MarkSharedMappingReady(mapping));

  HANDLE opened = compat::OpenSharedMapping(name.c_str(), 0, &result);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(result, compat::SharedMappingResult::Opened);
  // The view begins at offset 1, so seen[0] is byte 1 of the block and seen[-1] is byte 0, the
  // 0x42 written above. Reading it works because memory is mapped in whole pages, and byte 0 lies
  // in the same page.
  auto* seen = static_cast<unsigned char*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 1, 0));
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen[-1], 0x42);
  UnmapViewOfFile(seen);
  UnmapViewOfFile(bytes);
  CloseHandle(opened);
  CloseHandle(mapping);
}

// Shared by the test and its thread without a lock: the test sets the name before the thread
// starts and reads the rest after the thread has ended. The result begins as Failed, so a thread
// that got nowhere cannot look like a success.
struct Opener {
  std::string name;
  unsigned char firstByte = 0;
  compat::SharedMappingResult result = compat::SharedMappingResult::Failed;
};

// Waits without a bound for the mapping to become ready, then copies its first byte out before
// unmapping. The exit code is 1 when no mapping was obtained, and the test checks for 0.
DWORD OpenAndReadFirstByte(LPVOID parameter) {
  auto* opener = static_cast<Opener*>(parameter);
  HANDLE mapping = compat::OpenSharedMapping(opener->name.c_str(), INFINITE, &opener->result);
  if (mapping == nullptr) return 1;
  auto* bytes = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  opener->firstByte = bytes[0];
  UnmapViewOfFile(bytes);
  CloseHandle(mapping);
  return 0;
}

TEST_F(SysNamedObjects, OpenerWaitsUntilTheCreatorHasMarkedTheMappingReady) {
  Opener opener;
  opener.name = UniqueName("catalogue");
  compat::SharedMappingResult result;
  // The mapping exists before the thread starts, so the opener finds a name that is not ready yet
  // and not a missing one.
  HANDLE mapping = compat::CreateSharedMapping(opener.name.c_str(), 64, 0, &result);
  ASSERT_EQ(result, compat::SharedMappingResult::Created);
  HANDLE thread = CreateThread(nullptr, 0, OpenAndReadFirstByte, &opener, 0, nullptr);
  auto* bytes = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  bytes[0] = 72;  // the opener, however early it came, must see this
  // Holds however the threads are scheduled: the opener has either not run yet or is waiting for
  // the mark. It could have ended by now only by not waiting.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(compat::MarkSharedMappingReady(mapping));
  ASSERT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(opener.result, compat::SharedMappingResult::Opened);
  EXPECT_EQ(opener.firstByte, 72);
  CloseHandle(thread);
  UnmapViewOfFile(bytes);
  CloseHandle(mapping);
}

TEST_F(SysNamedObjects, ViewOutlivesItsHandleAndBadViewsFail) {
  // Without a name, the block can be reached only through this handle and its views.
  HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 256, nullptr);
  ASSERT_NE(mapping, nullptr);
  // Offset 257 lies past the 256 bytes, and so does a length of 257 from offset 0. The limit is
  // the size asked for, although a page of memory is larger.
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 257, 0), nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 257), nullptr);
  auto* bytes = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 256));
  ASSERT_NE(bytes, nullptr);
  // Closed before the first write on purpose: the view alone must keep the memory alive.
  CloseHandle(mapping);
  std::memset(bytes, 0x11, 256);
  EXPECT_EQ(bytes[255], 0x11);
  EXPECT_TRUE(UnmapViewOfFile(bytes));
  // Both halves of the size are zero, and with no file behind the mapping there is nothing to take
  // a size from.
  EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "zero"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
