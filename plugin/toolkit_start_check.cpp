#include "plugin/toolkit_start_check.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What the check asks for: the toolkit's start and its first dialog took up to 5 more
// descriptors and 4 more threads at once on the test host; the rest is room for what a desktop
// adds (accessibility bus, input method, settings threads).
constexpr int kToolkitStartDescriptors = 8;
constexpr int kToolkitStartThreads = 6;

std::vector<std::string> LoadedObjects() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
          static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
        return 0;
      },
      &names);
  return names;
}

// The GTK major version `handle`'s lookup finds: GTK 3 and 4 have gtk_get_major_version(), GTK 2
// only the variable. 0 when it finds no GTK.
unsigned GtkMajorVersion(void* handle) {
  if (void* function = dlsym(handle, "gtk_get_major_version"))
    return reinterpret_cast<unsigned (*)()>(function)();
  if (void* variable = dlsym(handle, "gtk_major_version")) return *static_cast<const unsigned*>(variable);
  return 0;
}

// A loaded object whose GTK is not GTK 3, however it was loaded (globally, locally, by the
// program itself).
bool OtherGtkLoaded() {
  for (const std::string& name : LoadedObjects()) {
    void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) continue;
    const unsigned major = GtkMajorVersion(handle);
    dlclose(handle);
    if (major != 0 && major != 3) {
      std::fprintf(stderr, "Quiltora: call refused: GTK %u is loaded in this process (%s), and the toolkit, on GTK 3, "
                   "cannot start beside it\n", major, name.c_str());
      return true;
    }
  }
  return false;
}

// Opens `count` descriptors and closes them again.
bool CanOpenDescriptors(int count) {
  std::vector<int> opened;
  int error = 0;
  while (int(opened.size()) < count) {
    const int fd = opened.empty() ? eventfd(0, EFD_CLOEXEC) : fcntl(opened[0], F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
      error = errno;
      break;
    }
    opened.push_back(fd);
  }
  for (int fd : opened) close(fd);
  if (error == 0) return true;
  std::fprintf(stderr, "Quiltora: call refused: the toolkit needs %d more file descriptors to start: %s\n", count,
               std::strerror(error));
  return false;
}

// Starts `count` threads that all live at once, then ends them.
bool CanStartThreads(int count) {
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
  } gate;
  const auto wait = [](void* data) -> void* {
    auto& gate = *static_cast<Gate*>(data);
    std::unique_lock<std::mutex> lock(gate.mutex);
    gate.opened.wait(lock, [&] { return gate.open; });
    return nullptr;
  };
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 64 * 1024);
  std::vector<pthread_t> started;
  int error = 0;
  while (int(started.size()) < count) {
    pthread_t thread;
    error = pthread_create(&thread, &attributes, wait, &gate);
    if (error != 0) break;
    started.push_back(thread);
  }
  pthread_attr_destroy(&attributes);
  {
    std::lock_guard<std::mutex> lock(gate.mutex);
    gate.open = true;
  }
  gate.opened.notify_all();
  for (pthread_t thread : started) pthread_join(thread, nullptr);
  if (error == 0) return true;
  std::fprintf(stderr, "Quiltora: call refused: the toolkit needs %d more threads to start: %s\n", count,
               std::strerror(error));
  return false;
}

}  // namespace

bool ToolkitCanStart() {
  return !OtherGtkLoaded() && CanOpenDescriptors(kToolkitStartDescriptors) && CanStartThreads(kToolkitStartThreads);
}
