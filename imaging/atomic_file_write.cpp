#include "imaging/atomic_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The file a save replaces: the path itself, or what its symbolic link leads to.
std::string ResolvedTarget(const char* path) {
  struct stat info{};
  if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path, resolved) != nullptr) return resolved;
  }
  return path;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new, exclusively created file beside the target; -1 on failure.
int CreateTemporary(const std::string& target, int mode, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(target);
  const std::string name = target.substr(target.rfind('/') + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + "/." + name + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The replaced file's owner and group for the temporary, as far as the process may set
// them: the group alone when the owner cannot be given away, nothing when neither can.
bool KeepOwnerAndGroup(int fd, const struct stat& replaced) {
  if (fchown(fd, replaced.st_uid, replaced.st_gid) == 0) return true;
  if (errno != EPERM) return false;
  return fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) == 0 || errno == EPERM;
}

bool WriteAll(int fd, const void* data, size_t byteCount) {
  const char* from = static_cast<const char*>(data);
  while (byteCount > 0) {
    const ssize_t written = write(fd, from, byteCount);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    from += written;
    byteCount -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const char* utf8Path, const void* data, size_t byteCount) {
  if (utf8Path == nullptr || *utf8Path == '\0') {
    errno = ENOENT;
    return false;
  }
  const std::string target = ResolvedTarget(utf8Path);
  struct stat info{};
  const bool replacing = stat(target.c_str(), &info) == 0;
  int mode = 0666;  // the umask applies to a new file
  if (replacing) {
    if (!S_ISREG(info.st_mode)) {
      errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    // The rename would go round the file's own mode: refuse what opening it for writing,
    // as a shell redirect does, would refuse.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    mode = static_cast<int>(info.st_mode & 07777);
  }
  std::string temporary;
  const int fd = CreateTemporary(target, mode, temporary);
  if (fd < 0) return false;
  // The owner before the mode: a change of owner clears the set-id bits.
  bool ok = WriteAll(fd, data, byteCount) &&
            (!replacing || (KeepOwnerAndGroup(fd, info) && fchmod(fd, static_cast<mode_t>(mode)) == 0)) &&
            fsync(fd) == 0;
  const int closeError = close(fd) == 0 ? 0 : errno;
  if (ok && closeError != 0) {
    errno = closeError;
    ok = false;
  }
  if (ok && rename(temporary.c_str(), target.c_str()) == 0) return true;
  const int error = errno;
  unlink(temporary.c_str());
  errno = error;
  return false;
}
