// Replacing files in one step, directly and through the image savers: failures of
// every kind leave the target as it was and no temporary behind.
#include "imaging/atomic_file_write.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/bitmap3.h"

namespace fs = std::filesystem;

namespace {

class AtomicFileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quiltora_atomic_write_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST_F(AtomicFileWrite, WritesNewFilesAndReplacesOldOnesKeepingTheirMode) {
  const std::string path = PathOf("new.bin");
  ASSERT_TRUE(WriteFileAtomically(path.c_str(), "abc", 3));
  EXPECT_EQ(ReadText(path), "abc");
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0666 & ~mask));

  WriteText(PathOf("old.bin"), "old contents");
  ASSERT_EQ(chmod(PathOf("old.bin").c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(PathOf("old.bin").c_str(), "new", 3));
  EXPECT_EQ(ReadText(PathOf("old.bin")), "new");
  EXPECT_EQ(fs::status(PathOf("old.bin")).permissions(), static_cast<fs::perms>(0640));
  ASSERT_TRUE(WriteFileAtomically(PathOf("empty.bin").c_str(), "", 0));
  EXPECT_EQ(fs::file_size(PathOf("empty.bin")), 0u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"empty.bin", "new.bin", "old.bin"}));
}

TEST_F(AtomicFileWrite, FollowsLinksToFilesAndRefusesWhatIsNoFile) {
  WriteText(PathOf("real.txt"), "before");
  fs::create_symlink(PathOf("real.txt"), PathOf("link.txt"));
  ASSERT_TRUE(WriteFileAtomically(PathOf("link.txt").c_str(), "after", 5));
  EXPECT_TRUE(fs::is_symlink(PathOf("link.txt")));
  EXPECT_EQ(ReadText(PathOf("real.txt")), "after");

  fs::create_symlink("/dev/full", PathOf("full.png"));
  EXPECT_FALSE(WriteFileAtomically(PathOf("full.png").c_str(), "x", 1));
  EXPECT_TRUE(fs::is_symlink(PathOf("full.png")));
  fs::create_directory(PathOf("folder"));
  EXPECT_FALSE(WriteFileAtomically(PathOf("folder").c_str(), "x", 1));
  EXPECT_FALSE(WriteFileAtomically(PathOf("no/such/folder/x.txt").c_str(), "x", 1));
  EXPECT_FALSE(WriteFileAtomically("", "x", 1));
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "full.png", "link.txt", "real.txt"}));
}

// Runs work in a child process whose files may grow to 1000 bytes at most (a write
// beyond fails with EFBIG, as on a full disk); returns its exit code.
int ExitCodeWithSmallFileLimit(const std::function<bool()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(work() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(AtomicFileWrite, AFailedWriteLeavesTheTargetAndNoTemporary) {
  const std::string path = PathOf("kept.bin");
  WriteText(path, "the old file");
  const std::string big(5000, 'x');
  EXPECT_EQ(ExitCodeWithSmallFileLimit([&] { return WriteFileAtomically(path.c_str(), big.data(), big.size()); }), 1);
  EXPECT_EQ(ReadText(path), "the old file");
  EXPECT_EQ(Names(), std::vector<std::string>{"kept.bin"});
}

// Runs work in a child process as an ordinary user, for whom permissions count: when the
// tests run as root, the child takes the ids of "nobody" (65534) and the folder becomes
// its own. Returns the child's exit code (work's result) or -1.
constexpr uid_t kNobody = 65534;
int ExitCodeAsOrdinaryUser(const fs::path& folder, const std::function<int()>& work) {
  const bool root = geteuid() == 0;
  if (root && chown(folder.c_str(), kNobody, kNobody) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    if (root && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(99);
    _exit(work());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(AtomicFileWrite, AFileTheUserMayNotWriteIsRefusedAsARedirectWouldRefuseIt) {
  const std::string readOnly = PathOf("read-only.txt");
  const std::string writable = PathOf("writable.txt");
  // Each check that fails exits with its own number.
  const int failed = ExitCodeAsOrdinaryUser(folder_, [&] {
    WriteText(readOnly, "kept");
    WriteText(writable, "old");
    if (chmod(readOnly.c_str(), 0444) != 0) return 1;
    errno = 0;
    if (WriteFileAtomically(readOnly.c_str(), "new", 3)) return 2;
    if (errno != EACCES) return 3;
    if (ReadText(readOnly) != "kept") return 4;
    // The folder is writable: only the file's own mode refuses it.
    if (!WriteFileAtomically(writable.c_str(), "new", 3) || ReadText(writable) != "new") return 5;
    return 0;
  });
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(fs::status(readOnly).permissions(), static_cast<fs::perms>(0444));
  EXPECT_EQ(Names(), (std::vector<std::string>{"read-only.txt", "writable.txt"}));
}

TEST_F(AtomicFileWrite, AReplacedFileKeepsItsOwnerAndGroupWhereTheProcessMaySetThem) {
  struct stat info{};
  if (geteuid() == 0) {
    // Any owner and group, and the set-id bits that a change of owner would clear.
    const std::string path = PathOf("owned.bin");
    WriteText(path, "old");
    ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
    ASSERT_EQ(chmod(path.c_str(), 06755), 0);
    ASSERT_TRUE(WriteFileAtomically(path.c_str(), "new", 3));
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    EXPECT_EQ(info.st_mode & 07777, 06755u);

    // An ordinary user replacing root's file it may write cannot give the new one away: the
    // save still succeeds, and the file is the user's.
    const std::string roots = PathOf("roots.bin");
    WriteText(roots, "old");
    ASSERT_EQ(chmod(roots.c_str(), 0666), 0);
    EXPECT_EQ(ExitCodeAsOrdinaryUser(folder_, [&] { return WriteFileAtomically(roots.c_str(), "new", 3) ? 0 : 1; }), 0);
    EXPECT_EQ(ReadText(roots), "new");
    ASSERT_EQ(stat(roots.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_mode & 07777, 0666u);
    return;
  }
  // An ordinary user keeps a group of its own that is not its first.
  gid_t groups[64];
  const int count = getgroups(64, groups);
  const gid_t* other = std::find_if(groups, groups + std::max(count, 0), [](gid_t g) { return g != getegid(); });
  if (other == groups + std::max(count, 0)) GTEST_SKIP() << "the user belongs to one group only";
  const std::string path = PathOf("grouped.bin");
  WriteText(path, "old");
  ASSERT_EQ(chown(path.c_str(), static_cast<uid_t>(-1), *other), 0);
  ASSERT_TRUE(WriteFileAtomically(path.c_str(), "new", 3));
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_gid, *other);
}

TEST_F(AtomicFileWrite, ImageSavesThatFailReturnFalseAndLoseNothing) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(200, 200));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) image.SetPixel(x, y, x * 7 + y, (x * y) & 255, y * 3);
  const TImageFileFormat formats[] = {kFormatPNG, kFormatBMP, kFormatTIFF, kFormatTGA, kFormatJPEG};
  fs::create_symlink("/dev/full", PathOf("full"));
  for (TImageFileFormat format : formats) {
    SCOPED_TRACE(format);
    // A link to a full device: the encoder never writes into it (nor leaks when it
    // could not).
    EXPECT_FALSE(image.Save(PathOf("full").c_str(), format, 90));
    // A write that fails part-way leaves the old file, and errno says why.
    const std::string path = PathOf("kept");
    WriteText(path, "the old file");
    EXPECT_EQ(ExitCodeWithSmallFileLimit([&] { return image.Save(path.c_str(), format, 90) || errno != EFBIG; }), 1);
    EXPECT_EQ(ReadText(path), "the old file");
    EXPECT_EQ(Names(), (std::vector<std::string>{"full", "kept"}));
    // And succeeds where it can write.
    ASSERT_TRUE(image.Save(path.c_str(), format, 90));
    TBitmap3U8 back;
    EXPECT_EQ(back.LoadFile(path.c_str(), 0, nullptr), 0);
    EXPECT_EQ(back.GetWidth(), 200u);
  }
  // An image the format cannot take (this build writes no GIF from 24-bit pixels) fails before
  // any file is touched, with errno 0: no system error is the reason.
  errno = EIO;
  EXPECT_FALSE(image.Save(PathOf("kept").c_str(), kFormatGIF, 0));
  EXPECT_EQ(errno, 0);
  EXPECT_STREQ(SaveResultText(0), "the image could not be encoded in this format");
  EXPECT_STREQ(SaveResultText(EFBIG), "File too large");
  EXPECT_EQ(Names(), (std::vector<std::string>{"full", "kept"}));
}

}  // namespace
