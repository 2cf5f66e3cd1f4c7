#include "imaging/image_decoder_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "imaging/decoder/decode_limits.h"
#include "imaging/decoder/image_decoding.h"
#include "imaging/free_image.h"
#include "imaging/image_types.h"
#include "platform/folders.h"

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

// The running decoder program.
class TDecoderProcess {
 public:
  // In a forked child the program is the parent's: the child's exit neither waits for it nor
  // kills it.
  ~TDecoderProcess() {
    if (getpid() == owner_) Stop();
  }

  bool Running() const { return socket_ >= 0; }

  // 0 once the program runs, else the errno value of what failed.
  int Start() {
    const std::string program = GetHelperProgramFolder() + "/quiltora-image-decoder";
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return errno;
    // The program's end must not already be descriptor 3: a dup2 onto itself keeps close-on-exec.
    if (pair[1] == kDecoderSocketFd) {
      const int moved = fcntl(pair[1], F_DUPFD_CLOEXEC, kDecoderSocketFd + 1);
      close(pair[1]);
      pair[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], kDecoderSocketFd);
    posix_spawn_file_actions_addclosefrom_np(&actions, kDecoderSocketFd + 1);
    // Signals the host ignores or blocks stay with the host.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    const int error = pair[1] >= 0 ? posix_spawn(&pid, program.c_str(), &actions, &attributes, arguments, environ)
                                   : errno;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (pair[1] >= 0) close(pair[1]);
    if (error != 0) {
      close(pair[0]);
      static bool told = false;
      if (!told) std::fprintf(stderr, "Quiltora: cannot start %s: %s\n", program.c_str(), std::strerror(error));
      told = true;
      return error;
    }
    owner_ = getpid();
    pid_ = pid;
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    socket_ = pair[0];
    return 0;
  }

  // The program ends its workers, waits for them and ends once its socket closes, so that
  // no process of ours outlives this one; it is killed when it has not ended within two
  // seconds.
  void Stop() {
    if (socket_ < 0) return;
    close(socket_);
    socket_ = -1;
    if (pidfd_ >= 0) {
      pollfd ended{pidfd_, POLLIN, 0};
      int ready;
      while ((ready = poll(&ended, 1, 2000)) < 0 && errno == EINTR) {
      }
      if (ready <= 0) syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0);
      close(pidfd_);
      pidfd_ = -1;
    }
    // The host may reap its children itself (then there is no status to wait for).
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  // Hands the program a request with its file, the pipe for the reports and the memfd for
  // the pixels.
  bool Send(const TDecodeRequest& request, int fileFd, int pipeFd, int pixelFd) {
    alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))] = {};
    iovec data{const_cast<TDecodeRequest*>(&request), sizeof request};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(3 * sizeof(int));
    const int fds[3] = {fileFd, pipeFd, pixelFd};
    std::memcpy(CMSG_DATA(header), fds, sizeof fds);
    ssize_t sent;
    do {
      sent = sendmsg(socket_, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(sizeof request);
  }

 private:
  pid_t owner_ = -1;  // the process that started the program
  pid_t pid_ = -1;
  int pidfd_ = -1;
  int socket_ = -1;
};

// The load result when the decoder program or a descriptor for a load could not be had.
int StartFailure(int error) {
  if (error == EMFILE || error == ENFILE) return kLoadNoDescriptors;
  if (error == EAGAIN) return kLoadNoProcesses;
  if (error == ENOMEM) return -3;
  return kLoadDecoderNotStarted;
}

bool IsLoadResult(int32_t value) {
  return value == 0 || value == -1 || value == -2 || value == -3 || value == kLoadDamaged || value == kLoadTooLarge;
}

bool IsFormatCode(int32_t value) { return (value >= kFormatJPEG && value <= kFormatGIF) || value == kFormatOther; }

// Reads one worker's reports from its pipe, under a deadline that grows as the worker
// reports the image's size.
class TReportReader {
 public:
  enum TRead { kGot, kEnded, kLate };

  TReportReader(int fd, const TDecodeRequest& request)
      : fd_(fd), request_(request), sent_(TClock::now()), deadline_(sent_) {
    AllowFor(0);
  }

  // The image has pixelCount pixels (the deadline never moves closer, as the worker's
  // processor limit never shrinks).
  void AllowFor(uint64_t pixelCount) {
    const uint32_t seconds = request_.cpuSeconds + ImageDecodeSeconds(pixelCount, Target());
    deadline_ = std::max(deadline_, sent_ + std::chrono::seconds(DecodeWallSeconds(seconds)));
  }

  TDecodeTarget Target() const { return static_cast<TDecodeTarget>(request_.target); }

  TRead ReadExactly(void* into, size_t byteCount) {
    auto* bytes = static_cast<uint8_t*>(into);
    while (byteCount > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - TClock::now()).count();
      if (left <= 0) return kLate;
      pollfd poll{fd_, POLLIN, 0};
      const int ready = ::poll(&poll, 1, left > 60000 ? 60000 : static_cast<int>(left));
      if (ready < 0 && errno != EINTR) return kEnded;
      if (ready <= 0) continue;
      const ssize_t got = read(fd_, bytes, byteCount);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) return kEnded;
      bytes += got;
      byteCount -= static_cast<size_t>(got);
    }
    return kGot;
  }

 private:
  int fd_;
  const TDecodeRequest& request_;
  TClock::time_point sent_;
  TClock::time_point deadline_;
};

struct TOutcome {
  bool started = false;  // the worker began: its end is the file's doing
  bool late = false;     // the deadline passed
  int result = kLoadDamaged;
};

// Makes the pages of [data, data + byteCount) present in one step, not by a fault each.
void PopulateForWriting(void* data, size_t byteCount) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + byteCount) & ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

// Copies byteCount bytes of the pixel memfd to the destination; false when it holds fewer.
bool CopyPixels(int pixelFd, void* destination, size_t byteCount) {
  PopulateForWriting(destination, byteCount);
  auto* bytes = static_cast<uint8_t*>(destination);
  for (size_t done = 0; done < byteCount;) {
    const ssize_t got = pread(pixelFd, bytes + done, byteCount - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

TOutcome ReadReports(int pipeFd, int pixelFd, const TDecodeRequest& request, int* format,
                     const TPixelDestination& destination) {
  TReportReader reader(pipeFd, request);
  const TDecodeTarget target = reader.Target();
  TOutcome outcome;
  TDecodeReport report;
  TReportReader::TRead read = reader.ReadExactly(&report, sizeof report);
  outcome.late = read == TReportReader::kLate;
  if (read != TReportReader::kGot || report.kind != kReportStarted) return outcome;
  outcome.started = true;
  bool formatSeen = false, declaredSeen = false, pixelsSeen = false;
  uint32_t width = 0, height = 0;
  for (;;) {
    read = reader.ReadExactly(&report, sizeof report);
    if (read != TReportReader::kGot) {
      outcome.late = read == TReportReader::kLate;
      return outcome;
    }
    if (report.kind == kReportFormat && !formatSeen && IsFormatCode(report.value)) {
      formatSeen = true;
      if (format != nullptr) *format = report.value;
    } else if (report.kind == kReportDeclared && formatSeen && !declaredSeen && !pixelsSeen &&
               report.value >= 1 && static_cast<uint64_t>(report.value) <= kLargestImagePixels) {
      declaredSeen = true;
      reader.AllowFor(static_cast<uint64_t>(report.value));
    } else if (report.kind == kReportPixels && formatSeen && !pixelsSeen && target != kDecodeOnly &&
               report.width >= 1 && report.width <= kMaxImageSide && report.height >= 1 &&
               report.height <= kMaxImageSide) {
      pixelsSeen = true;
      width = report.width;
      height = report.height;
      reader.AllowFor(uint64_t{width} * height);
    } else if (report.kind == kReportDone && IsLoadResult(report.value) &&
               (report.value != 0 || (target == kDecodeOnly ? formatSeen : pixelsSeen))) {
      if (report.value != 0 || target == kDecodeOnly) {
        outcome.result = report.value;
        return outcome;
      }
      const size_t bytes = size_t{width} * height * 3 * (target == kDecodeRgbFloat ? sizeof(float) : 1);
      struct stat info{};
      if (fstat(pixelFd, &info) != 0 || static_cast<uint64_t>(info.st_size) != bytes) return outcome;
      void* pixels = destination(width, height);
      if (pixels == nullptr) {
        outcome.result = -3;
      } else if (CopyPixels(pixelFd, pixels, bytes)) {
        outcome.result = 0;
      }
      return outcome;
    } else {
      return outcome;  // out of order or out of range: the worker cannot be trusted
    }
  }
}

std::mutex g_decoderMutex;

TDecoderProcess& Decoder() {
  static TDecoderProcess decoder;
  return decoder;
}

int Decode(const TDecodeRequest& request, int fileFd, int* format, const TPixelDestination& destination) {
  std::lock_guard<std::mutex> lock(g_decoderMutex);
  TDecoderProcess& decoder = Decoder();
  // A second attempt with a new program when the first could not even start a worker.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!decoder.Running())
      if (const int error = decoder.Start(); error != 0) return StartFailure(error);
    int pipeFds[2];
    const int pixelFd = memfd_create("quiltora-pixels", MFD_CLOEXEC);
    if (pixelFd < 0) return StartFailure(errno);
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
      const int error = errno;
      close(pixelFd);
      return StartFailure(error);
    }
    decoder.Send(request, fileFd, pipeFds[1], pixelFd);
    close(pipeFds[1]);
    const TOutcome outcome = ReadReports(pipeFds[0], pixelFd, request, format, destination);
    close(pipeFds[0]);
    close(pixelFd);
    if (outcome.late || !outcome.started) decoder.Stop();
    if (outcome.started) return outcome.result;
    if (outcome.late) return -2;
  }
  return kLoadDecoderNotStarted;
}

}  // namespace

int DecodeFileInDecoder(const char* utf8Path, TDecodeTarget target, int* format,
                        const TPixelDestination& destination) {
  try {
    const FREE_IMAGE_FORMAT byName = FreeImage_GetFIFFromFilename(utf8Path);
    // Not blocking: a named pipe is no image file.
    const int fd = open(utf8Path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE)) return kLoadNoDescriptors;
    struct stat info{};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      if (fd >= 0) close(fd);
      if (format != nullptr && byName != FIF_UNKNOWN && FreeImage_FIFSupportsReading(byName))
        *format = FileFormatOf(byName).code;
      return kLoadCannotOpen;
    }
    fcntl(fd, F_SETFL, 0);
    TDecodeRequest request;
    request.target = target;
    request.formatByName = byName;
    request.cpuSeconds = FileDecodeSeconds(static_cast<uint64_t>(info.st_size));
    const int result = Decode(request, fd, format, destination);
    close(fd);
    return result;
  } catch (...) {
    return -2;
  }
}

int DecodeMemoryInDecoder(const void* data, size_t byteCount, TDecodeTarget target, int* format,
                          const TPixelDestination& destination) {
  try {
    const int fd = memfd_create("quiltora-image", MFD_CLOEXEC);
    if (fd < 0) return StartFailure(errno);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t left = byteCount; left > 0;) {
      const ssize_t written = write(fd, bytes + (byteCount - left), left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        close(fd);
        return -3;
      }
      left -= static_cast<size_t>(written);
    }
    TDecodeRequest request;
    request.target = target;
    request.fromMemory = 1;
    request.cpuSeconds = FileDecodeSeconds(byteCount);
    const int result = Decode(request, fd, format, destination);
    close(fd);
    return result;
  } catch (...) {
    return -2;
  }
}
