#pragma once
// A USB stick as plants use one, played by a disk image: an exFAT image on a
// loop device mounted through FUSE (the kernel's own exFAT module may not be
// loadable), or an ext4 image mounted by the kernel. It can be mounted,
// unmounted and mounted again (at the same path or another), pulled while
// mounted (the FUSE process ended, or a lazy unmount) and plugged back.
// Needs root, /dev/fuse, a loop device and the tools of exfatprogs,
// exfat-fuse and e2fsprogs; StickUnavailable() says what is missing.
// Every mount and loop device is undone when the stick goes, at the
// program's exit for a stick never destroyed, on SIGTERM, SIGINT, SIGABRT,
// SIGHUP or SIGQUIT, and by a watcher process when the program is killed
// outright (a test's timeout); a later run clears what an earlier one left.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace vetrix::test {

enum class TStickDisk { ExFat, Ext4 };

const char* StickDiskName(TStickDisk disk);

// Why sticks of that disk cannot be played here; empty when they can.
std::string StickUnavailable(TStickDisk disk);

class TUsbStick {
 public:
  // A stick of `megabytes` made as the image file `image` (formatted afresh).
  TUsbStick(const std::filesystem::path& image, TStickDisk disk, int megabytes = 16);
  ~TUsbStick();
  TUsbStick(const TUsbStick&) = delete;
  TUsbStick& operator=(const TUsbStick&) = delete;

  // Made and formatted; else Why() says why.
  bool Made() const { return made_; }
  const std::string& Why() const { return why_; }
  TStickDisk Disk() const { return disk_; }

  // Plugged in and mounted at `at` (made when missing). False with Why().
  bool Mount(const std::filesystem::path& at);
  // Unmounted cleanly and its loop device let go (taken out after use). False
  // with Why() when a mount of the image lives on past the wait (see SetLetGoWait).
  bool Unmount();
  // Formatted afresh while out (the same stick, a new file system on it).
  // False with Why().
  bool Reformat();
  // Pulled while mounted: the FUSE process killed (the path then answers
  // ENOTCONN) where `killDriver` and the stick is exFAT, else a lazy
  // unmount (the path is the bare folder below again). Plug it back with
  // Mount, which clears what is left of the mount first.
  bool Pull(bool killDriver);
  // The folder left where it was mounted answers no more (a killed driver).
  // Cleared: the dead mount taken away, the loop device let go.
  void ClearDeadMount();

  bool Mounted() const { return !at_.empty(); }
  // Pulled with its driver ended and not yet cleared.
  bool Dead() const { return dead_; }
  const std::filesystem::path& At() const { return at_; }

  // Every file and folder of the stick looked at once, in an order drawn
  // from `rng`: a driver that numbers files as they are first looked at
  // (FUSE exFAT, the kernel's FAT) numbers them in that order.
  void LookAtEverything(std::mt19937_64& rng);

  // How long unmounting, mounting and formatting wait for an earlier mount of
  // the image to let it go before they fail (60 s unless set).
  static void SetLetGoWait(std::chrono::milliseconds wait);

 private:
  // Waits until the driver has ended and no loop device plays the image any
  // more (each let go); false with Why() when the wait runs out.
  bool AwaitLetGo(const std::vector<pid_t>& driver);
  // The FUSE driver of the mount (exFAT), as found when it was mounted.
  std::vector<pid_t> Driver() const;

  std::filesystem::path image_;
  TStickDisk disk_;
  int megabytes_ = 0;
  bool made_ = false;
  std::string why_;
  std::string loop_;          // the loop device while attached
  std::string lastLoop_;      // the loop device of the last mount, taken again when free
  std::filesystem::path at_;  // where it is mounted
  bool dead_ = false;         // a mount whose driver was killed is left at at_
  std::vector<pid_t> driver_;  // the driver's processes found at the mount
};

}  // namespace vetrix::test
