// A control on a full disk while no program holds the model database open: the model cannot be
// opened for want of room, and the refusal says that the disk is full, in the reply and the log,
// not only that the model cannot be used. The control: with room left, the same control is
// accepted. The disk is a small file system laid over KVROOT's data folder and filled by
// another user (SmallDisk.h); this process's named objects are made before it is laid.
#include <fcntl.h>

#include <filesystem>

#include "FennickFixture.h"
#include "OtherUser.h"
#include "SmallDisk.h"

namespace full_disk_model_test {

class FullDiskModelTest : public FennickTest {};

TEST_F(FullDiskModelTest, AControlRefusedForWantOfRoomForTheModelSaysTheDiskIsFull) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  LogIn("张三");
  const std::string data = root_->Join("data"), said = root_->Join("said");
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "the disk full" : "room left");
    SetLong("digital", "YX0002", "Value", 0);
    const size_t logged = Log().size();
    // A control sent in the small disk's namespace (a child of this process's, where only what is
    // checked when a control is sent runs); the reply of one refused goes to `said`, outside it.
    const auto control = [&] {
      CScdCsi csi;
      const int accepted = csi.DiscreteControl("张三", "YX0002", 5, 1, nullptr, nullptr);
      const TakenReply reply = accepted == 1 ? TakenReply() : GeneralReply();
      const std::string text = accepted == 1 ? std::string("accepted") : std::to_string(reply.Result()) + " " + reply.Text();
      const int fd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      const bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (fd >= 0) close(fd);
      return written ? accepted : 99;
    };
    SmallDisk disk(data, 2 * 1024 * 1024,
                   {[&] { return FillUp(data, &stranger, full ? 0 : 1024 * 1024) ? 0 : 1; }, control});
    std::string whyNot;
    if (!disk.Laid(&whyNot)) GTEST_SKIP() << whyNot;
    ASSERT_EQ(0, disk.Run(0)) << "another user fills the disk";
    const int accepted = disk.Run(1);
    const std::string reply = root_->ReadFile("said");
    if (!full) {
      EXPECT_EQ(1, accepted) << Utf8Lossy(reply);
      continue;
    }
    EXPECT_EQ(0, accepted) << Utf8Lossy(reply);
    EXPECT_EQ(0u, reply.find("0 模型库不可用：磁盘已满")) << Utf8Lossy(reply);
    const auto log = Log();
    ASSERT_EQ(logged + 1, log.size());
    EXPECT_EQ(0u, log.back().outcome.find("拒绝: 模型库不可用：磁盘已满")) << Utf8Lossy(log.back().outcome);
  }
}

}  // namespace full_disk_model_test
