#include "common/UsbStick.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <csignal>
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
    // Read with plain calls: a process that ends meanwhile answers ESRCH, which
    // a stream buffer would throw out of its iterator.
    std::string cmd;
    const int fd = ::open((it->path() / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) cmd.append(buf, static_cast<size_t>(n));
    ::close(fd);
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

// What this process has mounted and attached, kept where a signal handler
// can reach it without allocating, and written to a list of its own (one
// per process) that survives the process: a run ended by SIGKILL (a test's
// timeout) is cleared by the watcher it leaves behind, or by the next run.
struct Held {
  char at[1024];     // a mount point, empty when none
  char loop[64];     // a loop device, empty when none
  char image[1024];  // the image the loop device plays
};
constexpr int kMaxHeld = 16;
Held held[kMaxHeld];
pid_t heldBy = 0;  // the process the entries belong to (not its forked children)
std::mutex heldLock;

fs::path ListsFolder() {
  std::error_code ec;
  const fs::path shm("/dev/shm");
  return (fs::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0 ? shm : fs::temp_directory_path()) /
         "vetrix-sticks";
}
fs::path ListOf(pid_t p) { return ListsFolder() / std::to_string(p); }

void Copy(char* to, size_t size, const std::string& from) {
  const size_t n = std::min(size - 1, from.size());
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
}

// The list written whole (a temporary renamed over it).
void WriteListLocked() {
  std::string text;
  for (const Held& h : held)
    if (h.image[0]) text += std::string("at ") + h.at + "\nloop " + h.loop + "\nimage " + h.image + "\n";
  std::error_code ec;
  fs::create_directories(ListsFolder(), ec);
  const fs::path list = ListOf(::getpid());
  if (text.empty()) {
    fs::remove(list, ec);
    return;
  }
  const fs::path tmp = list.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
  }
  fs::rename(tmp, list, ec);
}

// Runs `argv` and waits for it, from a signal handler too: fork and execve only.
void RunBare(const char* const* argv) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    static char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char* env[] = {path, nullptr};
    for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
      char full[128];
      size_t n = 0;
      for (const char* c = dir; *c && n < sizeof full - 1; ++c) full[n++] = *c;
      for (const char* c = argv[0]; *c && n < sizeof full - 1; ++c) full[n++] = *c;
      full[n] = '\0';
      ::execve(full, const_cast<char* const*>(argv), env);
    }
    ::_exit(127);
  }
  if (child < 0) return;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

void Undo(const char* at, const char* loop, const char* image) {
  if (at[0]) {
    const char* argv[] = {"umount", "-l", at, nullptr};
    RunBare(argv);
  }
  if (loop[0]) {
    // Only the device still playing this image: a device let go may be
    // another run's now.
    char sys[160] = "/sys/block/";
    size_t n = 11;
    const char* name = loop;
    for (const char* c = loop; *c; ++c)
      if (*c == '/') name = c + 1;
    for (const char* c = name; *c && n < 120; ++c) sys[n++] = *c;
    for (const char* c = "/loop/backing_file"; *c && n < sizeof sys - 1; ++c) sys[n++] = *c;
    sys[n] = '\0';
    char backing[1100];
    ssize_t got = -1;
    const int fd = ::open(sys, O_RDONLY);
    if (fd >= 0) {
      got = ::read(fd, backing, sizeof backing - 1);
      ::close(fd);
    }
    if (got > 0) {
      backing[got] = '\0';
      if (backing[got - 1] == '\n') backing[got - 1] = '\0';
      bool same = true;
      size_t i = 0;
      for (; image[i] && backing[i]; ++i) same = same && image[i] == backing[i];
      if (same && image[i] == backing[i]) {
        const char* argv[] = {"losetup", "-d", loop, nullptr};
        RunBare(argv);
      }
    }
  }
  if (image[0] && ::unlink(image) == 0) {
    // The folder in memory the image was made in, when nothing else is left there.
    char folder[1024];
    size_t n = 0, slash = 0;
    for (; image[n] && n < sizeof folder - 1; ++n)
      if ((folder[n] = image[n]) == '/') slash = n;
    folder[slash] = '\0';
    if (slash > 0) ::rmdir(folder);
  }
}

// A list left by a process that is gone: its mounts, devices and images undone.
void UndoList(const fs::path& list) {
  std::ifstream in(list);
  std::string line, at, loop;
  while (std::getline(in, line)) {
    if (line.rfind("at ", 0) == 0) at = line.substr(3);
    if (line.rfind("loop ", 0) == 0) loop = line.substr(5);
    if (line.rfind("image ", 0) == 0) {
      Undo(at.c_str(), loop.c_str(), line.substr(6).c_str());
      at.clear();
      loop.clear();
    }
  }
  in.close();
  std::error_code ec;
  fs::remove(list, ec);
}

bool Alive(pid_t p) { return ::kill(p, 0) == 0 || errno == EPERM; }

// What earlier runs ended by a signal left behind.
void UndoStaleLists() {
  std::error_code ec;
  for (fs::directory_iterator it(ListsFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
      if (name.size() > 4 && name.ends_with(".tmp")) {
        const std::string pid = name.substr(0, name.size() - 4);
        if (pid.find_first_not_of("0123456789") == std::string::npos && !Alive(std::stoi(pid)))
          fs::remove(it->path(), ec);
      }
      continue;
    }
    const pid_t p = std::stoi(name);
    if (p != ::getpid() && !Alive(p)) UndoList(it->path());
  }
}

extern "C" void UndoOnSignal(int sig) {
  if (::getpid() == heldBy)
    for (const Held& h : held) Undo(h.at, h.loop, h.image);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// A watcher that outlives a process killed outright (SIGKILL cannot be
// caught): it waits on a pipe the process holds and, when that closes,
// undoes the process's list. Detached twice, so that killing the process
// and its children leaves it running.
void StartWatcher() {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
  const pid_t owner = ::getpid();
  const std::string list = ListOf(owner).string();
  const pid_t first = ::fork();
  if (first == 0) {
    ::setsid();
    if (::fork() != 0) ::_exit(0);
    ::close(pipeFds[1]);
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != pipeFds[0]) ::close(fd);
    char c;
    while (::read(pipeFds[0], &c, 1) < 0 && errno == EINTR) {
    }
    UndoList(list);
    ::_exit(0);
  }
  ::close(pipeFds[0]);
  if (first > 0) {
    int status = 0;
    while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // pipeFds[1] stays open for as long as this process runs.
}

void HoldFirstTime() {
  static const bool once = [] {
    heldBy = ::getpid();
    UndoStaleLists();
    StartWatcher();
    struct sigaction act {};
    act.sa_handler = &UndoOnSignal;
    ::sigemptyset(&act.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGABRT, SIGHUP, SIGQUIT}) ::sigaction(sig, &act, nullptr);
    return true;
  }();
  (void)once;
}

// The slot of a stick's image (made at first use); nullptr when all are taken.
Held* HeldFor(const fs::path& image) {
  Held* free = nullptr;
  for (Held& h : held) {
    if (h.image[0] && image == h.image) return &h;
    if (!h.image[0] && !free) free = &h;
  }
  if (free) Copy(free->image, sizeof free->image, image.string());
  return free;
}

void Note(const fs::path& image, const std::string& at, const std::string& loop) {
  std::lock_guard<std::mutex> hold(heldLock);
  HoldFirstTime();
  if (Held* h = HeldFor(image)) {
    // Filled before the handler can see them as one (the strings end first).
    h->at[0] = '\0';
    h->loop[0] = '\0';
    Copy(h->loop, sizeof h->loop, loop);
    Copy(h->at, sizeof h->at, at);
  }
  WriteListLocked();
}

void Forget(const fs::path& image) {
  std::lock_guard<std::mutex> hold(heldLock);
  for (Held& h : held)
    if (h.image[0] && image == h.image) {
      h.at[0] = h.loop[0] = '\0';
      h.image[0] = '\0';
    }
  WriteListLocked();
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
  Note(image_, "", "");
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
  Forget(image_);
  std::lock_guard<std::mutex> hold(liveLock);
  Live().erase(this);
}

bool TUsbStick::Reformat() {
  if (!made_) return false;
  if (dead_) ClearDeadMount();
  if (Mounted() && !Unmount()) return false;
  const int rc = disk_ == TStickDisk::ExFat ? Run({"mkfs.exfat", image_.string()}, &why_)
                                            : Run({"mkfs.ext4", "-q", "-F", image_.string()}, &why_);
  if (rc != 0) return false;
  why_.clear();
  return true;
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
  Note(image_, at.string(), loop_);  // a mount half made is undone too
  const int rc = disk_ == TStickDisk::ExFat ? Run({"mount.exfat-fuse", loop_, at.string()}, &out)
                                            : Run({"mount", "-t", "ext4", loop_, at.string()}, &out);
  if (rc != 0 || !MountedAt(at)) {
    why_ = "mount: " + out;
    Run({"losetup", "-d", loop_});
    loop_.clear();
    Note(image_, "", "");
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
  Note(image_, "", "");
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
  Note(image_, "", "");
  return true;
}

void TUsbStick::ClearDeadMount() {
  if (!dead_) return;
  Run({"umount", "-l", at_.string()});
  Run({"losetup", "-d", loop_});
  loop_.clear();
  at_.clear();
  Note(image_, "", "");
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
