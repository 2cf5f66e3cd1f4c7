#include "imaging/decoder/decoder_server.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/decoder/decode_limits.h"
#include "imaging/decoder/decoder_protocol.h"
#include "imaging/decoder/image_decoding.h"
#include "imaging/decoder/image_file_source.h"
#include "imaging/decoder/processor_limit.h"

namespace {

constexpr uint64_t kBaseMemory = uint64_t{512} << 20;
constexpr uint64_t kMemoryPerPixel = 64;
constexpr int kExitNoRequest = 3;  // a worker's exit code when the loader's end is closed

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerBuild = true;

// A sanitizer's allocator reserves far more address space than it uses, so its builds
// limit the heap instead: an allocation that takes it past the limit ends the worker.
extern "C" {
size_t __sanitizer_get_current_allocated_bytes();
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
}

uint64_t g_heapLimit = 0;

void CheckHeap(const volatile void*, size_t) {
  if (__sanitizer_get_current_allocated_bytes() > g_heapLimit) _exit(1);
}

void LimitMemory(uint64_t bytes) {
  if (g_heapLimit == 0) __sanitizer_install_malloc_and_free_hooks(CheckHeap, nullptr);
  g_heapLimit = bytes;
}
#else
constexpr bool kSanitizerBuild = false;

// Address space mapped now (the program and its libraries), in bytes.
uint64_t AddressSpaceInUse() {
  unsigned long long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

uint64_t g_addressSpaceAtStart = 0;

void LimitMemory(uint64_t bytes) {
  if (g_addressSpaceAtStart == 0) g_addressSpaceAtStart = AddressSpaceInUse();
  const rlimit limit{g_addressSpaceAtStart + bytes, RLIM_INFINITY};
  setrlimit(RLIMIT_AS, &limit);
}
#endif

// A forked worker meets each page it touches with a fault of its own: the fork copies no
// page tables of the program's and the libraries' files, and every write to a page shared
// with the server copies it. Filling pages in one step is far cheaper, so a worker fills
// in its mappings while it waits for its request (not the vast shadow memory of a
// sanitizer build), takes all of its memory from one heap that it never gives back, and
// has the heap a decode will need once the file has declared its size taken in huge pages
// where the system gives them (a fault per 2 MB, not per 4 KB page). That heap is filled
// in only as the decode touches it: a damaged file that declares a large size and holds
// little data costs no time for the memory it never uses.
void PopulateMappings() {
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (maps == nullptr) return;
  char line[512];
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    unsigned long begin = 0, end = 0;
    char permissions[5] = {};
    if (std::sscanf(line, "%lx-%lx %4s", &begin, &end, permissions) != 3) continue;
    if (std::strstr(line, "[v") != nullptr || std::strstr(line, "[stack") != nullptr) continue;
    if (kSanitizerBuild && std::strchr(line, '/') == nullptr) continue;
    const bool writable = permissions[1] == 'w';
    madvise(reinterpret_cast<void*>(begin), end - begin, writable ? MADV_POPULATE_WRITE : MADV_POPULATE_READ);
  }
  std::fclose(maps);
}

void PrepareWorker() {
  PopulateMappings();
  if (kSanitizerBuild) return;  // the sanitizer's allocator keeps its own heap
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

void PrepareHeap(uint64_t bytes) {
  if (kSanitizerBuild || bytes >= (uint64_t{1} << 40)) return;
  void* block = std::malloc(static_cast<size_t>(bytes));
  if (block == nullptr) return;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  std::free(block);
}

bool WriteAll(int fd, const void* data, size_t byteCount) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (byteCount > 0) {
    const ssize_t written = write(fd, bytes, byteCount);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    byteCount -= static_cast<size_t>(written);
  }
  return true;
}

// The worker's reports on the loader's pipe, and its pixels in the loader's memfd; its
// processor limit grows with the image's size, once declared and once decoded.
class TWorkerOutput : public TDecodeOutput {
 public:
  TWorkerOutput(int pipeFd, int pixelFd, uint64_t inputBytes, TDecodeTarget target,
                TProcessorLimit& processorLimit)
      : pipeFd_(pipeFd),
        pixelFd_(pixelFd),
        baseMemory_(kBaseMemory + inputBytes),
        channelBytes_(target == kDecodeRgbFloat ? sizeof(float) : 1),
        processorLimit_(processorLimit) {
    // Memory for the largest image until the file has declared its size: reading the
    // header of a progressive JPEG decodes all of its scans.
    LimitMemory(baseMemory_ + kMemoryPerPixel * kLargestImagePixels);
  }

  bool Send(TDecodeReportKind kind, int32_t value = 0, uint32_t width = 0, uint32_t height = 0) {
    const TDecodeReport report{kind, value, width, height};
    return WriteAll(pipeFd_, &report, sizeof report);
  }

  void Format(TImageFileFormat code) override { Send(kReportFormat, code); }
  void ExpectPixels(uint64_t pixelCount, bool declared) override {
    LimitMemory(baseMemory_ + kMemoryPerPixel * pixelCount);
    // Neither time nor heap for the largest size a file that declares none might have.
    if (!declared) return;
    processorLimit_.AllowFor(pixelCount);
    Send(kReportDeclared,
         static_cast<int32_t>(pixelCount < kLargestImagePixels ? pixelCount : kLargestImagePixels));
    PrepareHeap((channelBytes_ == 1 ? 4 : 16) * pixelCount);  // the decoded image and its conversion, about
  }
  // The rows go into the memfd by write, not through a mapping: the kernel fills the
  // pages, where a new mapping would meet each fresh page with a fault in this process.
  bool BeginPixels(uint32_t width, uint32_t height) override {
    const uint64_t bytes = uint64_t{width} * height * 3 * channelBytes_;
    processorLimit_.AllowFor(uint64_t{width} * height);
    return ftruncate(pixelFd_, static_cast<off_t>(bytes)) == 0 && Send(kReportPixels, 0, width, height);
  }
  // In order from the memfd's start: the loader reads it only with pread, so its offset is ours.
  bool WriteRows(const void* rows, size_t byteCount) override { return WriteAll(pixelFd_, rows, byteCount); }

 private:
  int pipeFd_;
  int pixelFd_;
  uint64_t baseMemory_;
  uint64_t channelBytes_;
  TProcessorLimit& processorLimit_;
};

// The standard outputs go to /dev/null.
void SilenceOutput() {
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devNull < 0) return;
  dup2(devNull, STDOUT_FILENO);
  dup2(devNull, STDERR_FILENO);
  close(devNull);
}

// A request and its three descriptors: 1; the loader has gone: 0; a malformed message: -1.
int ReceiveRequest(int socketFd, TDecodeRequest& request, int fds[3]) {
  alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))];
  iovec data{&request, sizeof request};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t got;
  do {
    got = recvmsg(socketFd, &message, MSG_CMSG_CLOEXEC);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return 0;
  int received = 0;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
      if (received < 3) fds[received++] = fd;
      else close(fd);
    }
  }
  if (got == sizeof request && request.version == kDecodeProtocolVersion && received == 3) return 1;
  for (int i = 0; i < received; ++i) close(fds[i]);
  return -1;
}

// A worker, forked before its request comes so that neither the fork nor its preparation
// is part of a load. takenFd tells the server, by a byte, that the request has come.
[[noreturn]] void RunWorker(int socketFd, pid_t server, int takenFd) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != server) _exit(1);
  SilenceOutput();
  PrepareWorker();
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  TDecodeRequest request;
  int fds[3] = {-1, -1, -1};
  int received;
  while ((received = ReceiveRequest(socketFd, request, fds)) < 0) {
  }
  if (received == 0) _exit(kExitNoRequest);
  close(socketFd);
  const uint8_t taken = 1;
  WriteAll(takenFd, &taken, 1);
  close(takenFd);
  const int fileFd = fds[0], pipeFd = fds[1], pixelFd = fds[2];
  const auto target = static_cast<TDecodeTarget>(request.target);
  TProcessorLimit processorLimit(request.cpuSeconds, target);

  struct stat info{};
  const uint64_t inputBytes = fstat(fileFd, &info) == 0 && info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
  TWorkerOutput output(pipeFd, pixelFd, inputBytes, target, processorLimit);
  if (!output.Send(kReportStarted)) _exit(1);
  TImageFileSource source;
  bool opened = true;
  if (request.fromMemory) {
    void* bytes = inputBytes > 0 ? mmap(nullptr, inputBytes, PROT_READ, MAP_PRIVATE, fileFd, 0) : nullptr;
    opened = bytes != MAP_FAILED;
    source.OpenMemory(opened ? bytes : nullptr, opened ? inputBytes : 0);
  } else {
    opened = source.OpenDescriptor(fileFd);
  }
  const int result = opened ? DecodeImageFile(source, request, output) : -2;
  output.Send(kReportDone, result);
  _exit(0);
}

// A worker the server has forked: waiting for a request (the spare) or decoding one.
struct TWorker {
  pid_t pid = -1;
  int pidfd = -1;    // readable once the worker has ended
  int takenFd = -1;  // the spare's: a byte once it has its request
};

bool ForkWorker(int socketFd, pid_t server, TWorker& worker) {
  int taken[2];
  if (pipe2(taken, O_CLOEXEC) != 0) return false;
  worker.pid = fork();
  if (worker.pid == 0) {
    close(taken[0]);
    RunWorker(socketFd, server, taken[1]);
  }
  close(taken[1]);
  if (worker.pid < 0) {
    close(taken[0]);
    return false;
  }
  worker.pidfd = static_cast<int>(syscall(SYS_pidfd_open, worker.pid, 0));
  worker.takenFd = taken[0];
  return worker.pidfd >= 0;
}

// The worker's exit status, once it has ended (it is reaped then); -1 while it runs.
int Reap(TWorker& worker, bool wait) {
  int status = 0;
  pid_t reaped;
  while ((reaped = waitpid(worker.pid, &status, wait ? 0 : WNOHANG)) < 0 && errno == EINTR) {
  }
  if (reaped == 0) return -1;
  if (worker.pidfd >= 0) close(worker.pidfd);
  if (worker.takenFd >= 0) close(worker.takenFd);
  worker = TWorker();
  return status;
}

}  // namespace

int RunDecoderServer(int socketFd) {
  const pid_t server = getpid();
  TWorker spare;
  std::vector<TWorker> busy;  // workers with a request, until they end
  for (;;) {
    if (spare.pid < 0 && !ForkWorker(socketFd, server, spare)) break;
    std::vector<pollfd> polls = {{socketFd, 0, 0}, {spare.takenFd, POLLIN, 0}, {spare.pidfd, POLLIN, 0}};
    for (const TWorker& worker : busy) polls.push_back({worker.pidfd, POLLIN, 0});
    if (poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if ((polls[0].revents & (POLLHUP | POLLERR)) != 0) break;  // the loader has gone
    uint8_t taken = 0;
    if (polls[1].revents != 0 && read(spare.takenFd, &taken, 1) == 1) {
      close(spare.takenFd);
      spare.takenFd = -1;
      busy.push_back(spare);
      spare = TWorker();
    } else if (polls[1].revents != 0 || polls[2].revents != 0) {
      const int status = Reap(spare, true);
      if (WIFEXITED(status) && WEXITSTATUS(status) == kExitNoRequest) break;
    }
    for (size_t i = busy.size(); i-- > 0;)
      if (Reap(busy[i], false) >= 0) busy.erase(busy.begin() + static_cast<ptrdiff_t>(i));
  }
  if (spare.pid > 0) busy.push_back(spare);
  for (TWorker& worker : busy) {
    kill(worker.pid, SIGKILL);
    Reap(worker, true);
  }
  return 0;
}
