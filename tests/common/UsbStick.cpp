#include "common/UsbStick.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace vetrix::test {

namespace {

namespace fs = std::filesystem;

// The tool's full path in the system's folders, whatever PATH says; empty when missing.
std::string ToolPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"})
    if (::access((std::string(dir) + name).c_str(), X_OK) == 0) return dir + name;
  return {};
}

// Runs a tool, its output kept in `out` (both streams). Its exit status, or -1.
// The output goes to a file in memory, not a pipe: a FUSE driver the tool
// leaves running keeps what it was given open for as long as it runs.
// Started by posix_spawn, which does not copy the test process's memory map
// as fork does (a test holding much memory pays for every copy).
int Run(const std::vector<std::string>& argv, std::string* out = nullptr) {
  const std::string tool = ToolPath(argv.at(0));
  if (tool.empty()) {
    if (out) *out = argv[0] + ": not found";
    return 127;
  }
  const int outFd = ::memfd_create("vetrix-tool-output", MFD_CLOEXEC);
  if (outFd < 0) return -1;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  ::posix_spawn_file_actions_adddup2(&actions, outFd, 2);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The tools find their helpers in the system's folders whatever PATH says.
  static char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PATH=", 5) != 0) env.push_back(*e);
  env.push_back(path);
  env.push_back(nullptr);
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, tool.c_str(), &actions, nullptr, args.data(), env.data());
  ::posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ::close(outFd);
    return -1;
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

bool Tool(const char* name) { return !ToolPath(name).empty(); }

// The processes whose command line names `word` (the FUSE driver of a loop
// device): among `among`, else among all.
std::vector<pid_t> ProcessesNaming(const std::string& device, const std::vector<pid_t>& among = {}) {
  std::vector<std::string> candidates;
  for (pid_t p : among) candidates.push_back(std::to_string(p));
  std::error_code ec;
  if (among.empty())
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec))
      candidates.push_back(it->path().filename().string());
  std::vector<pid_t> found;
  for (const std::string& name : candidates) {
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    // Read with plain calls: a process that ends meanwhile answers ESRCH, which
    // a stream buffer would throw out of its iterator.
    std::string cmd;
    const int fd = ::open(("/proc/" + name + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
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

// How long an earlier mount of an image may take to let it go.
std::chrono::milliseconds letGoWait = std::chrono::seconds(60);

// Waits (within a deadline) until the processes are gone; false when one still runs.
bool AwaitGone(const std::vector<pid_t>& pids, std::chrono::steady_clock::time_point deadline) {
  for (pid_t p : pids)
    while (Running(p) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return std::none_of(pids.begin(), pids.end(), Running);
}
bool AwaitGone(const std::vector<pid_t>& pids) {
  return AwaitGone(pids, std::chrono::steady_clock::now() + std::chrono::seconds(20));
}

// The loop devices playing the image (a device let go while something still
// holds it plays on until that lets go too).
std::vector<std::string> LoopsPlaying(const fs::path& image) {
  std::error_code ec;
  const fs::path want = fs::weakly_canonical(image, ec);
  std::vector<std::string> found;
  for (fs::directory_iterator it("/sys/block", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("loop", 0) != 0) continue;
    std::ifstream in(it->path() / "loop" / "backing_file");
    std::string backing;
    if (std::getline(in, backing) && backing == want.string()) found.push_back("/dev/" + name);
  }
  return found;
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

// A stick's disk formatted afresh into `image` (made at `megabytes`). An
// exFAT disk is formatted once a run by the tool; later ones are written
// from that disk's blocks (the same file system as the tool makes, without
// a process started each time). False with `why`.
bool FormatImage(const fs::path& image, TStickDisk disk, int megabytes, std::string& why) {
  constexpr size_t kBlock = 4096;
  static std::mutex lock;
  static std::map<int, std::vector<std::pair<off_t, std::string>>> formatted;  // by size: the blocks not zero
  const off_t size = static_cast<off_t>(megabytes) * 1024 * 1024;
  const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::ftruncate(fd, size) != 0) {
    why = "the image " + image.string() + " cannot be made: " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  if (disk == TStickDisk::ExFat) {
    std::lock_guard<std::mutex> hold(lock);
    if (const auto known = formatted.find(megabytes); known != formatted.end()) {
      bool written = true;
      for (const auto& [at, bytes] : known->second)
        written = written && ::pwrite(fd, bytes.data(), bytes.size(), at) == static_cast<ssize_t>(bytes.size());
      written = ::close(fd) == 0 && written;
      if (!written) why = "the image " + image.string() + " cannot be written";
      return written;
    }
  }
  ::close(fd);
  if ((disk == TStickDisk::ExFat ? Run({"mkfs.exfat", image.string()}, &why)
                                 : Run({"mkfs.ext4", "-q", "-F", image.string()}, &why)) != 0)
    return false;
  why.clear();
  if (disk == TStickDisk::ExFat) {
    std::vector<std::pair<off_t, std::string>> blocks;
    std::ifstream in(image, std::ios::binary);
    std::string block(kBlock, '\0');
    for (off_t at = 0; in.read(block.data(), kBlock) || in.gcount() > 0; at += static_cast<off_t>(kBlock)) {
      block.resize(static_cast<size_t>(in.gcount()));
      if (block.find_first_not_of('\0') != std::string::npos) blocks.emplace_back(at, block);
      block.assign(kBlock, '\0');
    }
    std::lock_guard<std::mutex> hold(lock);
    if (!blocks.empty()) formatted.emplace(megabytes, std::move(blocks));
  }
  return true;
}

// The image attached to the loop device `device` when that is free: 0, else
// why not (an errno).
int AttachLoopAt(const std::string& device, int file, const fs::path& image) {
  const int loop = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
  if (loop < 0) return errno;
  struct loop_config config {};
  config.fd = static_cast<__u32>(file);
  std::strncpy(reinterpret_cast<char*>(config.info.lo_file_name), image.c_str(), LO_NAME_SIZE - 1);
  const int result = ::ioctl(loop, LOOP_CONFIGURE, &config) == 0 ? 0 : errno;
  ::close(loop);
  return result;
}

// The loop device plays a file (of any process).
bool Playing(const std::string& device) {
  return std::ifstream("/sys/block/" + fs::path(device).filename().string() + "/loop/backing_file").good();
}

// The image attached to `device`, which it played before: a device let go a
// moment ago may still be winding down (busy, playing nothing) for a while.
bool AttachLoopAgain(const std::string& device, int file, const fs::path& image) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    const int result = AttachLoopAt(device, file, image);
    if (result == 0) return true;
    if (result != EBUSY || Playing(device) || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The image attached to a loop device (as losetup -f does, without the
// tool): `before` when it is free, as a stick put back into the port it came
// from is the device it was, else a free one. On a busy machine other mounts
// take the lowest free devices, and the stick would come back as another
// device at every mount. The device's path, or empty with `why`.
std::string AttachLoop(const fs::path& image, const std::string& before, std::string& why) {
  const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  const int file = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
  std::string device;
  if (file >= 0 && !before.empty() && AttachLoopAgain(before, file, image)) device = before;
  // Another process may take the free device first: then the next one.
  for (int tries = 0; control >= 0 && file >= 0 && device.empty() && tries < 50; ++tries) {
    const int n = ::ioctl(control, LOOP_CTL_GET_FREE);
    if (n < 0) break;
    const std::string path = "/dev/loop" + std::to_string(n);
    if (AttachLoopAt(path, file, image) == 0) device = path;
  }
  if (device.empty()) why = std::string("losetup: no free loop device: ") + std::strerror(errno);
  if (file >= 0) ::close(file);
  if (control >= 0) ::close(control);
  return device;
}

// The loop device let go (as losetup -d does: a device still held is let
// go once nothing holds it).
void DetachLoop(const std::string& device) {
  const int loop = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
  if (loop < 0) return;
  ::ioctl(loop, LOOP_CLR_FD, 0);
  ::close(loop);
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
  if (!FormatImage(image, disk, megabytes, why_)) return;
  megabytes_ = megabytes;
  made_ = true;
}

TUsbStick::~TUsbStick() {
  if (!why_.empty() && !made_) return;
  if (dead_) ClearDeadMount();
  if (Mounted()) Unmount();
  if (!loop_.empty()) DetachLoop(loop_);
  loop_.clear();
  Forget(image_);
  std::lock_guard<std::mutex> hold(liveLock);
  Live().erase(this);
}

bool TUsbStick::Reformat() {
  if (!made_) return false;
  if (dead_) ClearDeadMount();
  if (Mounted() && !Unmount()) return false;
  return AwaitLetGo({}) && FormatImage(image_, disk_, megabytes_, why_);
}

void TUsbStick::SetLetGoWait(std::chrono::milliseconds wait) { letGoWait = wait; }

// An unmount ends only the mount of this process's mount namespace: a copy
// of it taken by a process that made a namespace of its own meanwhile keeps
// the file system alive (the FUSE driver running, the kernel's ext4 with what
// it has not yet written) until that process ends. A second mount of the
// image beside it would read the disk without what the first still holds,
// and the first would later write over the second's files.
bool TUsbStick::AwaitLetGo(const std::vector<pid_t>& driver) {
  const auto deadline = std::chrono::steady_clock::now() + letGoWait;
  const bool driverGone = AwaitGone(driver, deadline);
  std::vector<std::string> loops = LoopsPlaying(image_);
  for (const std::string& loop : loops) DetachLoop(loop);
  while (!loops.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    loops = LoopsPlaying(image_);
  }
  if (driverGone && loops.empty()) return true;
  why_ = "the image " + image_.string() + " is still in use after " + std::to_string(letGoWait.count()) +
         " ms (a mount of it lives on elsewhere, as in another process's mount namespace):";
  for (const std::string& loop : loops) why_ += " " + loop;
  for (pid_t p : driver)
    if (Running(p)) why_ += " driver process " + std::to_string(p);
  return false;
}

bool TUsbStick::Mount(const fs::path& at) {
  if (!made_) return false;
  if (dead_) ClearDeadMount();
  if (Mounted()) Unmount();
  // Never two mounts of the image at once (one pulled lazily may still be held).
  if (!AwaitLetGo({})) return false;
  std::error_code ec;
  fs::create_directories(at, ec);
  std::string out;
  loop_ = AttachLoop(image_, lastLoop_, why_);
  if (loop_.empty()) return false;
  Note(image_, at.string(), loop_);  // a mount half made is undone too
  const int rc = disk_ == TStickDisk::ExFat ? Run({"mount.exfat-fuse", loop_, at.string()}, &out)
                                            : Run({"mount", "-t", "ext4", loop_, at.string()}, &out);
  if (rc != 0 || !MountedAt(at)) {
    why_ = "mount: " + out;
    DetachLoop(loop_);
    loop_.clear();
    Note(image_, "", "");
    return false;
  }
  at_ = at;
  lastLoop_ = loop_;
  // The driver, found once: unmounting and pulling wait for it or end it.
  driver_ = disk_ == TStickDisk::ExFat ? ProcessesNaming(loop_) : std::vector<pid_t>{};
  return true;
}

bool TUsbStick::Unmount() {
  if (dead_) {
    ClearDeadMount();
    return true;
  }
  if (!Mounted()) return true;
  const std::vector<pid_t> driver = Driver();
  bool done = false;
  // A file still open in a child that was just ended may hold it a moment.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(done = ::umount2(at_.c_str(), 0) == 0) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!done) ::umount2(at_.c_str(), MNT_DETACH);
  // The driver writes the last of the stick as it ends; the stick is out
  // once nothing holds its image any more.
  if (!done) why_ = "umount: " + at_.string() + " stayed busy";
  const bool letGo = AwaitLetGo(driver);
  loop_.clear();
  at_.clear();
  Note(image_, "", "");
  return done && letGo;
}

bool TUsbStick::Pull(bool killDriver) {
  if (!Mounted()) return false;
  if (killDriver && disk_ == TStickDisk::ExFat) {
    const std::vector<pid_t> driver = Driver();
    if (driver.empty()) return false;
    for (pid_t p : driver) ::kill(p, SIGKILL);
    AwaitGone(driver);
    dead_ = true;
    return true;
  }
  const std::vector<pid_t> driver = Driver();
  ::umount2(at_.c_str(), MNT_DETACH);
  AwaitGone(driver);
  // The kernel lets the device go once nothing holds the mount.
  DetachLoop(loop_);
  loop_.clear();
  at_.clear();
  Note(image_, "", "");
  return true;
}

void TUsbStick::ClearDeadMount() {
  if (!dead_) return;
  ::umount2(at_.c_str(), MNT_DETACH);
  DetachLoop(loop_);
  loop_.clear();
  at_.clear();
  Note(image_, "", "");
  dead_ = false;
}

std::vector<pid_t> TUsbStick::Driver() const {
  if (disk_ != TStickDisk::ExFat) return {};
  // (The one found at the mount, while it still names the stick's device.)
  const std::vector<pid_t> again = ProcessesNaming(loop_, driver_);
  return again.empty() ? ProcessesNaming(loop_) : again;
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
