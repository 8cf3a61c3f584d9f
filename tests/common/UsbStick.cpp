#include "common/UsbStick.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace vetrix::test {

namespace {

namespace fs = std::filesystem;

// Runs a tool, its output kept in `out` (both streams). Its exit status, or -1.
// The output goes to a file in memory, not a pipe: a FUSE driver the tool
// leaves running keeps what it was given open for as long as it runs.
int Run(const std::vector<std::string>& argv, std::string* out = nullptr) {
  const int outFd = ::memfd_create("vetrix-tool-output", MFD_CLOEXEC);
  if (outFd < 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(outFd);
    return -1;
  }
  if (child == 0) {
    ::dup2(outFd, 1);
    ::dup2(outFd, 2);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The tools live in the system's folders whatever PATH says.
    ::setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::string text;
  char buffer[4096];
  ::lseek(outFd, 0, SEEK_SET);
  for (;;) {
    const ssize_t n = ::read(outFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(outFd);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Tool(const char* name) {
  for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"})
    if (::access((std::string(dir) + name).c_str(), X_OK) == 0) return true;
  return false;
}

// The processes whose command line names `word` (the FUSE driver of a loop device).
std::vector<pid_t> ProcessesNaming(const std::string& device) {
  std::vector<pid_t> found;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(it->path() / "cmdline", std::ios::binary);
    std::string cmd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    while (start < cmd.size()) {
      const size_t end0 = cmd.find('\0', start);
      args.push_back(cmd.substr(start, end0 == std::string::npos ? end0 : end0 - start));
      if (end0 == std::string::npos) break;
      start = end0 + 1;
    }
    if (args.empty() || args[0].find("exfat") == std::string::npos) continue;
    if (std::find(args.begin(), args.end(), device) != args.end()) found.push_back(std::stoi(name));
  }
  return found;
}

// The process runs (an ended one waiting to be reaped by whoever took it
// over does not).
bool Running(pid_t p) {
  std::ifstream in("/proc/" + std::to_string(p) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return false;
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' && stat[close + 2] != 'X';
}

// Waits (within a deadline) until the processes are gone.
void AwaitGone(const std::vector<pid_t>& pids) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (pid_t p : pids)
    while (Running(p) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

bool MountedAt(const fs::path& at) {
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  const std::string want = " " + at.string() + " ";
  while (std::getline(in, line))
    if (line.find(want) != std::string::npos) return true;
  return false;
}

// Sticks alive, undone at exit when their owner never destroyed them.
std::mutex liveLock;
std::set<TUsbStick*>& Live() {
  static std::set<TUsbStick*> live;
  return live;
}
void UndoLeftSticks() {
  std::set<TUsbStick*> left;
  {
    std::lock_guard<std::mutex> hold(liveLock);
    left = Live();
  }
  for (TUsbStick* s : left) s->~TUsbStick();
}

}  // namespace

const char* StickDiskName(TStickDisk disk) { return disk == TStickDisk::ExFat ? "exFAT" : "ext4"; }

std::string StickUnavailable(TStickDisk disk) {
  if (::geteuid() != 0) return "mounting a stick image needs root";
  if (!Tool("losetup")) return "losetup is missing";
  if (::access("/dev/loop-control", R_OK | W_OK) != 0 && ::access("/dev/loop0", R_OK | W_OK) != 0)
    return "no loop device";
  if (disk == TStickDisk::ExFat) {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) return "/dev/fuse is missing";
    if (!Tool("mkfs.exfat")) return "mkfs.exfat is missing (exfatprogs)";
    if (!Tool("mount.exfat-fuse")) return "mount.exfat-fuse is missing (exfat-fuse)";
  } else if (!Tool("mkfs.ext4")) {
    return "mkfs.ext4 is missing (e2fsprogs)";
  }
  return {};
}

TUsbStick::TUsbStick(const fs::path& image, TStickDisk disk, int megabytes) : image_(image), disk_(disk) {
  why_ = StickUnavailable(disk);
  if (!why_.empty()) return;
  {
    std::lock_guard<std::mutex> hold(liveLock);
    static const bool registered = (std::atexit(&UndoLeftSticks), true);
    (void)registered;
    Live().insert(this);
  }
  std::error_code ec;
  fs::create_directories(image.parent_path(), ec);
  if (Run({"truncate", "-s", std::to_string(megabytes) + "M", image.string()}, &why_) != 0) return;
  const int rc = disk == TStickDisk::ExFat ? Run({"mkfs.exfat", image.string()}, &why_)
                                           : Run({"mkfs.ext4", "-q", "-F", image.string()}, &why_);
  if (rc != 0) return;
  why_.clear();
  made_ = true;
}

TUsbStick::~TUsbStick() {
  if (!why_.empty() && !made_) return;
  if (dead_) ClearDeadMount();
  if (Mounted()) Unmount();
  if (!loop_.empty()) Run({"losetup", "-d", loop_});
  loop_.clear();
  std::lock_guard<std::mutex> hold(liveLock);
  Live().erase(this);
}

bool TUsbStick::Mount(const fs::path& at) {
  if (!made_) return false;
  if (dead_) ClearDeadMount();
  if (Mounted()) Unmount();
  std::error_code ec;
  fs::create_directories(at, ec);
  std::string out;
  if (Run({"losetup", "-f", "--show", image_.string()}, &out) != 0) {
    why_ = "losetup: " + out;
    return false;
  }
  loop_ = out.substr(0, out.find('\n'));
  const int rc = disk_ == TStickDisk::ExFat ? Run({"mount.exfat-fuse", loop_, at.string()}, &out)
                                            : Run({"mount", "-t", "ext4", loop_, at.string()}, &out);
  if (rc != 0 || !MountedAt(at)) {
    why_ = "mount: " + out;
    Run({"losetup", "-d", loop_});
    loop_.clear();
    return false;
  }
  at_ = at;
  return true;
}

bool TUsbStick::Unmount() {
  if (dead_) {
    ClearDeadMount();
    return true;
  }
  if (!Mounted()) return true;
  const std::vector<pid_t> driver = disk_ == TStickDisk::ExFat ? ProcessesNaming(loop_) : std::vector<pid_t>{};
  bool done = false;
  // A file still open in a child that was just ended may hold it a moment.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(done = Run({"umount", at_.string()}) == 0) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!done) Run({"umount", "-l", at_.string()});
  AwaitGone(driver);  // the driver writes the last of the stick as it ends
  Run({"losetup", "-d", loop_});
  loop_.clear();
  at_.clear();
  return done;
}

bool TUsbStick::Pull(bool killDriver) {
  if (!Mounted()) return false;
  if (killDriver && disk_ == TStickDisk::ExFat) {
    const std::vector<pid_t> driver = ProcessesNaming(loop_);
    if (driver.empty()) return false;
    for (pid_t p : driver) ::kill(p, SIGKILL);
    AwaitGone(driver);
    dead_ = true;
    return true;
  }
  const std::vector<pid_t> driver = disk_ == TStickDisk::ExFat ? ProcessesNaming(loop_) : std::vector<pid_t>{};
  Run({"umount", "-l", at_.string()});
  AwaitGone(driver);
  // The kernel lets the device go once nothing holds the mount.
  Run({"losetup", "-d", loop_});
  loop_.clear();
  at_.clear();
  return true;
}

void TUsbStick::ClearDeadMount() {
  if (!dead_) return;
  Run({"umount", "-l", at_.string()});
  Run({"losetup", "-d", loop_});
  loop_.clear();
  at_.clear();
  dead_ = false;
}

void TUsbStick::LookAtEverything(std::mt19937_64& rng) {
  if (!Mounted() || dead_) return;
  std::vector<fs::path> all;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(at_, ec), end; !ec && it != end; it.increment(ec)) all.push_back(it->path());
  std::shuffle(all.begin(), all.end(), rng);
  for (const fs::path& p : all) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
  }
}


}  // namespace vetrix::test
