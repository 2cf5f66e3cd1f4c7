// The decoder program's life: it and its workers end with the program that started it.
#include "imaging/image_decoder_client.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "imaging/bitmap3.h"
#include "imaging/test_image_files.h"

namespace {

// The processes whose session is `session`.
int ProcessesOfSession(pid_t session) {
  int count = 0;
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return -1;
  while (const dirent* entry = readdir(processes)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string text;
    if (!std::getline(stat, text)) continue;
    // After the name in parentheses: state, parent, group, session.
    std::istringstream fields(text.substr(text.rfind(')') + 1));
    std::string state;
    long parent = 0, group = 0, sessionOf = 0;
    if (fields >> state >> parent >> group >> sessionOf && sessionOf == session) ++count;
  }
  closedir(processes);
  return count;
}

// A program that loaded a file leaves no process behind when it ends: whoever waits for
// its session to end (a test runner, a desktop launcher) is not kept waiting.
TEST(ImageDecoderClient, NoProcessOutlivesTheProgramThatLoaded) {
  const TFileBytes png = EncodeDib(MakeSampleDib(FIT_BITMAP, 24, 5, 3), FIF_PNG);
  for (int run = 0; run < 5; ++run) {
    const pid_t child = fork();
    if (child == 0) {
      setsid();
      TBitmap3U8 image;
      // exit, not _exit: the loader stops the program as this process ends.
      std::exit(image.LoadFromMemory(png.data(), png.size(), 0, nullptr) == 0 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ProcessesOfSession(child), 0) << "run " << run;
  }
}

}  // namespace
