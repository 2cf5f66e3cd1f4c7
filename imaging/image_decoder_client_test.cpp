// The decoder program's life: it and its workers end with the program that started it; a
// program that cannot be started, or be given a file, for want of descriptors is told as such.
#include "imaging/image_decoder_client.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "imaging/bitmap3.h"
#include "imaging/descriptor_limit.h"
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

const std::wstring kPhoto = L"" QUILTORA_TESTDATA_DIR "/gravel_512.png";

// Loads of a photograph with no descriptor left, then one more each time, up to eight, written
// to standard error as "<what>: <results>".
void LoadWithMoreAndMoreDescriptorsLeft(const char* what) {
  std::string results;
  for (int left = 0; left <= 8; ++left) {
    TBitmap3U8 image;
    int result;
    {
      const TDescriptorLimit limit(LimitLeaving(left));
      result = limit.Set() ? image.LoadFileW(kPhoto.c_str(), 0, nullptr) : 1;
    }
    results += ' ';
    results += std::to_string(result);
  }
  std::fprintf(stderr, "%s:%s\n", what, results.c_str());
}

// In a process of its own (a death test's, run anew), where the decoder program has not started:
// loads with few descriptors left, before the program starts and once it runs. Each says that no
// descriptor was left, never that the image cannot be decoded, cannot be opened or that memory
// ran out, until there are enough.
TEST(ImageDecoderClient, ALoadWithoutDescriptorsLeftSaysSo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        LoadWithMoreAndMoreDescriptorsLeft("starting");
        LoadWithMoreAndMoreDescriptorsLeft("running");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "starting:( -7)+( 0)+\nrunning:( -7)+( 0)+\n");
  EXPECT_STREQ(LoadResultText(kLoadNoDescriptors), "the image decoder could not be started: no file descriptors left");
}

// A decoder program that is missing is not taken for an image that cannot be decoded.
TEST(ImageDecoderClient, AMissingDecoderProgramSaysTheDecoderCouldNotStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("QUILTORA_BASE_DIR", "/nonexistent/share/quiltora", 1);
        TBitmap3U8 image;
        std::exit(-image.LoadFileW(kPhoto.c_str(), 0, nullptr));
      },
      testing::ExitedWithCode(-kLoadDecoderNotStarted), "");
  EXPECT_STREQ(LoadResultText(kLoadDecoderNotStarted), "the image decoder could not be started");
  EXPECT_STREQ(LoadResultText(kLoadNoProcesses), "the image decoder could not be started: no more processes allowed");
}

}  // namespace
