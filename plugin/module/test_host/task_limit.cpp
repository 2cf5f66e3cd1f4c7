/*
 * Interposes pthread_create and posix_spawn. Each one looks up the next definition once with
 * dlsym(RTLD_NEXT) and calls it, but returns EAGAIN instead while a limit is set and the thread
 * count has reached it. The count comes from /proc/self/task. The limit is atomic, so any thread
 * may change it between calls.
 */
#include "plugin/module/test_host/task_limit.h"

#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <spawn.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

// -1 means no limit, and AtLimit treats any negative value the same way.
std::atomic<int> taskLimit{-1};

bool AtLimit() {
  const int limit = taskLimit.load();
  // /proc is read again on every call: with limit 4 and four task entries, the next call is
  // refused.
  return limit >= 0 && ThreadCount() >= limit;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void SetTaskLimit(int threads) { taskLimit.store(threads); }

std::set<int> ThreadIds() {
  std::set<int> ids;
  // If the folder cannot be opened, the set stays empty and the count is 0, so only a limit of 0
  // refuses.
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks))
      if (entry->d_name[0] != '.') ids.insert(std::atoi(entry->d_name));
    closedir(tasks);
  }
  return ids;
}

int ThreadCount() { return static_cast<int>(ThreadIds().size()); }

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  // Because this is static, the lookup runs on the first call only.
  static const Create next = Next<Create>("pthread_create");
  if (AtLimit()) return EAGAIN;
  return next(thread, attributes, start, argument);
}

extern "C" int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                           const posix_spawnattr_t* attributes, char* const arguments[], char* const environment[]) {
  using Spawn = int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                        char* const[], char* const[]);
  static const Spawn next = Next<Spawn>("posix_spawn");
  if (AtLimit()) return EAGAIN;
  return next(pid, path, actions, attributes, arguments, environment);
}
