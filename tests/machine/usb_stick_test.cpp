// The stick images the export tests play on. Any process that makes a mount
// namespace of its own takes a copy of every mount there is, the stick's
// too, and keeps it alive for as long as it runs: a stick taken out meanwhile
// is not out until that copy goes, and it is never mounted a second time
// beside it (that mount would miss what the first has not yet written, and
// the first would later write over it).
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "common/UsbStick.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;

// What a file holds, told short: "20000 bytes as written", or how it differs.
std::string Told(const fs::path& file, const std::string& want) {
  const std::string got = test::FileBytes(file);
  if (got == want) return std::to_string(got.size()) + " bytes as written";
  const size_t zeros = static_cast<size_t>(std::count(got.begin(), got.end(), '\0'));
  return std::to_string(got.size()) + " bytes, " + std::to_string(zeros) + " of them zero";
}

bool ListedIn(pid_t p, const fs::path& at) {
  std::ifstream in("/proc/" + std::to_string(p) + "/mountinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.find(" " + at.string() + " ") != std::string::npos) return true;
  return false;
}

// A process holding a copy of every mount in a namespace of its own, until
// `release` is closed (or, with `whenUnmounted`, once the test's own
// namespace no longer lists `at`). False when no namespace can be made here.
class NamespaceHolder {
 public:
  NamespaceHolder(const fs::path& at, bool whenUnmounted) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    const pid_t parent = ::getpid();
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const char made = ::unshare(CLONE_NEWNS) == 0 ? 'y' : 'n';
      if (::write(ready[1], &made, 1) != 1 || made != 'y') ::_exit(0);
      if (whenUnmounted) {
        while (ListedIn(parent, at)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::_exit(0);
      }
      char c;
      while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char made = 'n';
    holding_ = child_ > 0 && ::read(ready[0], &made, 1) == 1 && made == 'y';
    ::close(ready[0]);
  }
  ~NamespaceHolder() { End(); }
  bool Holding() const { return holding_; }
  void End() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (child_ > 0) {
      int status = 0;
      while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
      }
    }
    child_ = -1;
  }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

class UsbStickMounts : public ::testing::TestWithParam<test::TStickDisk> {};

TEST_P(UsbStickMounts, AMountLivingOnInAnotherNamespaceIsWaitedForAndNeverMountedTwice) {
  if (const std::string why = test::StickUnavailable(GetParam()); !why.empty()) GTEST_SKIP() << why;
  test::TempFolder tmp;
  const fs::path at = tmp / "media";
  test::TUsbStick stick(tmp / "stick.img", GetParam());
  ASSERT_TRUE(stick.Made()) << stick.Why();
  // Written without a sync, as an operator's file is: the data still in the
  // mount's hands when it is unmounted.
  const std::string bytes(20000, 'x');
  auto writeAndUnmountBeside = [&](const std::string& name, bool heldUntilUnmounted) {
    EXPECT_TRUE(stick.Mount(at)) << stick.Why();
    test::WriteBytes(at / name, bytes);
    auto holder = std::make_unique<NamespaceHolder>(at, heldUntilUnmounted);
    EXPECT_TRUE(holder->Holding()) << "no mount namespace can be made here";
    return holder;
  };

  {
    SCOPED_TRACE("the copy goes once the stick is unmounted here: the unmount waits for it");
    auto holder = writeAndUnmountBeside("a.txt", true);
    EXPECT_TRUE(stick.Unmount()) << stick.Why();
    holder->End();
    ASSERT_TRUE(stick.Mount(at)) << stick.Why();
    EXPECT_EQ(Told(at / "a.txt", bytes), "20000 bytes as written");
    ASSERT_TRUE(stick.Unmount()) << stick.Why();
  }
  {
    SCOPED_TRACE("the copy outlives the wait: unmounting and mounting fail until it goes");
    test::TUsbStick::SetLetGoWait(std::chrono::milliseconds(300));
    auto holder = writeAndUnmountBeside("b.txt", false);
    EXPECT_FALSE(stick.Unmount());
    EXPECT_NE(stick.Why().find("still in use"), std::string::npos) << stick.Why();
    EXPECT_FALSE(stick.Mount(at));
    EXPECT_FALSE(stick.Reformat());
    holder->End();
    test::TUsbStick::SetLetGoWait(std::chrono::seconds(60));
    ASSERT_TRUE(stick.Mount(at)) << stick.Why();
    EXPECT_EQ(Told(at / "a.txt", bytes), "20000 bytes as written");
    EXPECT_EQ(Told(at / "b.txt", bytes), "20000 bytes as written");
    EXPECT_TRUE(stick.Unmount()) << stick.Why();
  }
}

INSTANTIATE_TEST_SUITE_P(Disks, UsbStickMounts, ::testing::Values(test::TStickDisk::ExFat, test::TStickDisk::Ext4),
                         [](const ::testing::TestParamInfo<test::TStickDisk>& info) {
                           return std::string(test::StickDiskName(info.param)) == "exFAT" ? "ExFat" : "Ext4";
                         });

}  // namespace
}  // namespace vetrix
