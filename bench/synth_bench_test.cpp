// Runs the built texture generation benchmark on small generated images and checks
// its figures line and the texture it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/bitmap3.h"

namespace {

struct TBenchRun {
  int exitCode = -1;
  std::string lastLine;
  std::string output;
};

// Runs a bench program; with messages its standard error goes into the output too
// (run.output holds all of it).
TBenchRun RunProgram(const std::string& program, const std::string& arguments, bool messages) {
  TBenchRun run;
  // The command goes through the shell as one string, so a path with spaces or quotes must be
  // quoted by the caller. Without messages, standard error is dropped, so the figures line stays
  // the last line read.
  const std::string command = program + " " + arguments + (messages ? " 2>&1" : " 2>/dev/null");
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char line[4096];
  // A line longer than the 4095 characters the buffer holds arrives in pieces. Each piece is
  // handled as a line of its own, so lastLine would then be only the tail.
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    run.output += text;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Blank lines never replace lastLine, so a trailing empty line still leaves the figures line
    // there.
    if (!text.empty()) run.lastLine = text;
  }
  const int status = pclose(pipe);
  // A program killed by a signal, a crash for instance, gives -1, which never equals the 0, 1 or 2
  // the tests expect; so does a failed popen.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Standard error is discarded so that lastLine is the JSON figures line the bench prints last.
TBenchRun RunBench(const std::string& arguments) { return RunProgram(QUILTORA_SYNTH_BENCH, arguments, false); }

// The number after "key": in a flat JSON object, NaN when the key is missing.
double Field(const std::string& json, const char* key) {
  // The key is matched with its quotes and the colon right after it, so "patch" cannot match
  // inside another key. strtod skips the space the bench prints after the colon: for "width": 160
  // it reads 160. A missing key gives NaN, which fails every EXPECT_EQ, EXPECT_GE and EXPECT_GT.
  const std::string quoted = std::string("\"") + key + "\":";
  const size_t at = json.find(quoted);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(json.c_str() + at + quoted.size(), nullptr);
}

// A folder of its own for each test, with a textured seed in it.
class SynthBenchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder is named after the test, so tests never share output files.
    folder = std::filesystem::temp_directory_path() / ("quiltora_synth_bench_" + std::string(info->name()));
    std::filesystem::create_directories(folder);
    TBitmap3U8 seed;
    ASSERT_TRUE(seed.Create(96, 96));
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) {
        // v stays within 68..210 (128 plus at most ±60 plus 0..22), so v and 255 - v fit a byte,
        // while (v * 3) & 255 wraps. The sine, cosine and modulo terms give the seed structure
        // rather than a flat colour.
        const int v = 128 + static_cast<int>(60 * std::sin(x * 0.4) * std::cos(y * 0.3)) + (x * 7 + y * 13) % 23;
        seed.SetPixel(x, y, v, 255 - v, (v * 3) & 255);
      }
    seedPath = (folder / "seed.png").string();
    ASSERT_TRUE(seed.Save(seedPath.c_str(), kFormatPNG, 0));
  }
  // remove_all deletes symbolic links themselves and not what they lead to, so the links to
  // /dev/full made below are simply removed.
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  std::string seedPath;
};

TEST_F(SynthBenchTest, GeneratesANewTextureAndReportsItsFigures) {
  const std::string out = (folder / "out.png").string();
  // Two repeats make the bench take the median of two times; the texture is written from the last
  // run.
  const TBenchRun run = RunBench("--seed " + seedPath + " --size 160x128 --repeat 2 --random-seed 3 --out " + out);
  ASSERT_EQ(run.exitCode, 0) << run.lastLine;
  const std::string& json = run.lastLine;
  ASSERT_EQ(json.front(), '{');
  EXPECT_EQ(Field(json, "result"), 0);
  EXPECT_EQ(Field(json, "width"), 160);
  EXPECT_EQ(Field(json, "height"), 128);
  EXPECT_EQ(Field(json, "patch"), 26);  // smallest side 96: 2 x 12 + 2
  // 13 is half the 26-pixel patch.
  EXPECT_EQ(Field(json, "overlap"), 13);
  // 7 x 5 is 160 and 128 each divided by the 26-pixel patch and rounded up.
  EXPECT_EQ(Field(json, "cells"), 7 * 5);
  EXPECT_GE(Field(json, "retries"), 0);
  EXPECT_GE(Field(json, "mean_error"), 0);
  EXPECT_GT(Field(json, "seconds"), 0);
  EXPECT_GT(Field(json, "peak_rss_mb"), 0);
  TBitmap3U8 texture;
  ASSERT_EQ(texture.LoadFile(out.c_str(), 255, nullptr), 0);
  EXPECT_EQ(texture.GetWidth(), 160u);
  EXPECT_EQ(texture.GetHeight(), 128u);
  // The new texture starts filled with black, so a non-black result shows the generation wrote
  // pixels.
  EXPECT_FALSE(texture.IsUniform(0, 0, 0));
}

TEST_F(SynthBenchTest, RegeneratesATargetOfAnExistingTexture) {
  TBitmap3U8 start;
  ASSERT_TRUE(start.Create(200, 160));
  start.Fill(40, 90, 200);
  const std::string texturePath = (folder / "texture.png").string();
  ASSERT_TRUE(start.Save(texturePath.c_str(), kFormatPNG, 0));
  const std::string out = (folder / "out.png").string();
  // Workers 0 starts no pool and --no-sse2 clears the SSE2 flag, so this run takes the
  // single-threaded path without SSE2 on an existing texture.
  const TBenchRun run = RunBench("--seed " + seedPath + " --texture " + texturePath +
                                 " --target 60,40,140,120 --tiling 0 --workers 0 --no-sse2 --out " + out);
  ASSERT_EQ(run.exitCode, 0) << run.lastLine;
  EXPECT_EQ(Field(run.lastLine, "result"), 0);
  TBitmap3U8 texture;
  ASSERT_EQ(texture.LoadFile(out.c_str(), 255, nullptr), 0);
  // Far from the target the texture is untouched; inside, it is new.
  EXPECT_TRUE(texture.IsRectUniform(TIntRect{0, 0, 200, 10}, 40, 90, 200));
  // Both bands keep 30 rows away from the target (rows 40..120), so only pixels well clear of its
  // edges are required to be unchanged.
  EXPECT_TRUE(texture.IsRectUniform(TIntRect{0, 150, 200, 160}, 40, 90, 200));
  EXPECT_FALSE(texture.IsRectUniform(TIntRect{60, 40, 140, 120}, 40, 90, 200));
}

TEST_F(SynthBenchTest, RefusesIncompleteCommandLines) {
  const std::string out = (folder / "out.png").string();
  // Each of these lines is refused while parsing or checking options, before any seed is loaded or
  // anything is written.
  EXPECT_EQ(RunBench("--size 64x64 --out " + out).exitCode, 2);                        // no seed
  EXPECT_EQ(RunBench("--seed " + seedPath + " --out " + out).exitCode, 2);             // no size
  EXPECT_EQ(RunBench("--seed " + seedPath + " --size 64x64").exitCode, 2);             // no output
  EXPECT_EQ(RunBench("--seed " + seedPath + " --size 64x64 --tiling 4 --out " + out).exitCode, 2);
  EXPECT_EQ(RunBench("--seed " + seedPath + " --size 64x64 --frobnicate --out " + out).exitCode, 2);
  // The file is checked once, after all five runs, since none of them may write it.
  EXPECT_FALSE(std::filesystem::exists(out));
}

// Each hostile line must end with exit code 2, a message with the words given and no
// output file.
struct THostileLine {
  std::string arguments;
  // A substring looked for in standard output and standard error together.
  std::string message;
};

void ExpectRefused(const std::string& program, const std::vector<THostileLine>& lines, const std::string& out) {
  for (const THostileLine& line : lines) {
    // Messages are on so that the refusal text on standard error is captured.
    const TBenchRun run = RunProgram(program, line.arguments, true);
    EXPECT_EQ(run.exitCode, 2) << line.arguments;
    EXPECT_NE(run.output.find(line.message), std::string::npos) << line.arguments << "\n" << run.output;
    EXPECT_FALSE(std::filesystem::exists(out)) << line.arguments;
    // Removing the file after each line keeps a stray write from one line from failing the checks
    // of the next; removing a missing file is no error.
    std::filesystem::remove(out);
  }
}

TEST_F(SynthBenchTest, RefusesNumbersThatDoNotFitAndFilesThatCannotBeUsed) {
  const std::string out = (folder / "out.png").string();
  const std::string seed = "--seed " + seedPath + " ";
  const std::string cut = (folder / "cut.png").string();
  std::filesystem::copy_file(seedPath, cut);
  // Half of a PNG cannot be decoded, so loading the seed fails.
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
  // Every write to /dev/full fails, so saving through this link cannot succeed.
  std::filesystem::create_symlink("/dev/full", folder / "full.png");
  // 4294967552 is 2^32 + 256 and would wrap to 256 in 32 bits, so it must be refused rather than
  // cut down. A target of 0,0,65,64 passes parsing but lies outside the 64x64 texture, so Run
  // refuses it. 8,0,8,64 has left equal to right. 4294967295 is above INT32_MAX, the largest
  // repeat count.
  ExpectRefused(QUILTORA_SYNTH_BENCH,
                {
                    {seed + "--size 4294967552x256 --out " + out, "bad value for --size: 4294967552x256"},
                    {seed + "--size 16385x16 --out " + out, "bad value for --size: 16385x16"},
                    {seed + "--size 0x16 --out " + out, "bad value for --size"},
                    {seed + "--size 64x64x2 --out " + out, "bad value for --size"},
                    {seed + "--size 64x64 --target 0,0,4294967552,256 --out " + out, "bad value for --target"},
                    {seed + "--size 64x64 --target 0,0,65,64 --out " + out, "lies outside the 64x64 texture"},
                    {seed + "--size 64x64 --target 8,0,8,64 --out " + out, "bad value for --target"},
                    {seed + "--size 64x64 --repeat 4294967295 --out " + out, "bad value for --repeat: 4294967295"},
                    {seed + "--size 64x64 --repeat 0 --out " + out, "bad value for --repeat: 0"},
                    {seed + "--size 64x64 --tiling abc --out " + out, "bad value for --tiling: abc"},
                    {seed + "--size 64x64 --random-seed -1 --out " + out, "bad value for --random-seed"},
                    {"--seed " + cut + " --size 64x64 --out " + out, "damaged or incomplete file"},
                },
                out);
  // A texture that cannot be written leaves the link as it was.
  const TBenchRun full = RunProgram(QUILTORA_SYNTH_BENCH, seed + "--size 64x64 --out " + (folder / "full.png").string(), true);
  // A failed save makes Run return 2 after printing "cannot write".
  EXPECT_EQ(full.exitCode, 2);
  EXPECT_NE(full.output.find("cannot write"), std::string::npos) << full.output;
  // The link must still be a link, not replaced by a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "full.png"));
}

TEST_F(SynthBenchTest, MaterialBenchRefusesHostileLinesAndEscapesItsJson) {
  const std::string prefix = (folder / "maps").string();
  const std::string out = prefix + "_normal.png";
  // All these lines share a loadable texture and one repeat, so each refusal comes from the option
  // under test.
  const std::string texture = "--texture " + seedPath + " --repeat 1 ";
  ExpectRefused(QUILTORA_MATERIAL_BENCH,
                {
                    {texture + "--tiling abc --out-prefix " + prefix, "bad value for --tiling: abc"},
                    {texture + "--tiling 4 --out-prefix " + prefix, "bad value for --tiling: 4"},
                    {texture + "--work -1x-1 --out-prefix " + prefix, "bad value for --work: -1x-1"},
                    {texture + "--work 16385x64 --out-prefix " + prefix, "bad value for --work"},
                    {texture + "--repeat 0 --out-prefix " + prefix, "bad value for --repeat: 0"},
                    {texture + "--frobnicate 1 --out-prefix " + prefix, "unknown option --frobnicate"},
                    {texture + "--variant both --out-prefix " + prefix, "bad value for --variant: both"},
                    {texture + "--normal-preview 16bit --out-prefix " + prefix, "bad value for --normal-preview"},
                    {texture + "--save " + prefix + " --work 32x32", "--save works at the texture's size"},
                    {"--texture " + (folder / "missing.png").string(), "cannot load"},
                },
                out);
  // A name with a quote and a backslash stays one JSON string.
  const std::filesystem::path odd = folder / "a \"b\\c.png";
  std::filesystem::copy_file(seedPath, odd);
  // Single quotes keep the shell from splitting the name at its space or reading its quote and
  // backslash.
  const TBenchRun run = RunProgram(QUILTORA_MATERIAL_BENCH, "--repeat 1 --texture '" + odd.string() + "'", false);
  ASSERT_EQ(run.exitCode, 0);
  // In the output the quote appears as \" and the backslash as \\, with the seed's width 96
  // following the name.
  EXPECT_NE(run.lastLine.find("a \\\"b\\\\c.png\", \"width\": 96"), std::string::npos) << run.lastLine;
  // Maps that cannot be written: exit code 1 and the link left as it was.
  std::filesystem::create_symlink("/dev/full", folder / "full_normal.png");
  const TBenchRun full =
      RunProgram(QUILTORA_MATERIAL_BENCH, "--repeat 1 --texture " + seedPath + " --out-prefix " + (folder / "full").string(), true);
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_NE(full.output.find("cannot write the maps"), std::string::npos) << full.output;
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "full_normal.png"));
}

// Thin seeds, whose analysis plane once had no rows and crashed the transform, are analysed; a
// generation from them then reports that the seeds are too small.
TEST_F(SynthBenchTest, AnalysesThinSeeds) {
  struct Shape {
    uint32_t width, height;
  };
  // The shapes include single-row and single-column seeds and long 10-row seeds up to 16384 pixels
  // wide.
  for (const Shape shape : {Shape{8192, 10}, Shape{12000, 10}, Shape{16384, 10}, Shape{1, 16384}, Shape{16384, 1}}) {
    SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
    TBitmap3U8 thin;
    ASSERT_TRUE(thin.Create(shape.width, shape.height));
    for (uint32_t y = 0; y < shape.height; ++y)
      for (uint32_t x = 0; x < shape.width; ++x) thin.SetPixel(int(x), int(y), (x + y) % 16 < 8 ? 200 : 30, 60, 90);
    const std::string path = (folder / "thin.png").string();
    ASSERT_TRUE(thin.Save(path.c_str(), kFormatPNG, 0));
    // The seeds are analysed against a 256x256 texture before generating.
    const TBenchRun run = RunBench("--seed " + path + " --size 256x256 --analyse --out " + (folder / "out.png").string());
    EXPECT_EQ(run.exitCode, 1) << run.lastLine;
    EXPECT_EQ(Field(run.lastLine, "result"), -5) << run.lastLine;  // seeds too small
    // The straightened seed keeps the thin seed's exact size.
    EXPECT_NE(run.lastLine.find("\"straightened\": [" + std::to_string(shape.width) + ", " +
                                std::to_string(shape.height) + "]"),
              std::string::npos)
        << run.lastLine;
  }
}

// The full-size save writes, one map at a time, the maps the full computation makes, in both
// variants and every tiling.
TEST_F(SynthBenchTest, MaterialBenchSavesTheMapsOfTheFullComputation) {
  for (const char* variant : {"plugin", "standalone"}) {
    for (int tiling = 0; tiling < 4; ++tiling) {
      const std::string options = "--texture " + seedPath + " --variant " + variant + " --tiling " +
                                  std::to_string(tiling);
      const std::string full = (folder / "full").string(), saved = (folder / "saved").string();
      // The first run writes the maps of the full computation under "full"; the --save run then
      // writes its maps under "saved" for a byte-for-byte comparison.
      ASSERT_EQ(RunProgram(QUILTORA_MATERIAL_BENCH, options + " --repeat 1 --out-prefix " + full, false).exitCode, 0);
      const TBenchRun save = RunProgram(QUILTORA_MATERIAL_BENCH, options + " --save " + saved, false);
      ASSERT_EQ(save.exitCode, 0) << options;
      EXPECT_GT(Field(save.lastLine, "save_peak_mb"), 0.0) << save.lastLine;
      for (const char* map : {"_normal.png", "_displacement.png", "_specular.png", "_diffuse.png"}) {
        TBitmap3U8 a, b;
        ASSERT_EQ(a.LoadFile((full + map).c_str(), 255, nullptr), 0) << map;
        ASSERT_EQ(b.LoadFile((saved + map).c_str(), 255, nullptr), 0) << map;
        ASSERT_EQ(a.GetWidth(), 96u);
        // The saved map's size is checked before memcmp, so a smaller map is never read past its
        // rows.
        bool same = b.GetWidth() == 96 && b.GetHeight() == 96;
        for (int y = 0; same && y < 96; ++y)
          same = std::memcmp(a.PixelPtr(0, y), b.PixelPtr(0, y), 96 * 3) == 0;
        EXPECT_TRUE(same) << options << " " << map;
      }
    }
  }
}

TEST_F(SynthBenchTest, AnalysesSeedsBeforeGenerating) {
  // Half-offset bricks of 32 x 16: the pattern repeats every 32 pixels and every two rows.
  TBitmap3U8 bricks;
  ASSERT_TRUE(bricks.Create(304, 248));
  for (int y = 0; y < 248; ++y)
    for (int x = 0; x < 304; ++x) {
      // Mortar is the first 3 rows of each 16-row course and the first 3 columns of each 32-pixel
      // brick. Odd courses shift the bricks by 16, so the vertical period is two courses, 32 rows.
      const bool joint = y % 16 < 3 || (x + (y / 16 % 2) * 16) % 32 < 3;
      if (joint) bricks.SetPixel(x, y, 220, 220, 210);
      else bricks.SetPixel(x, y, 150, 60, 40);
    }
  const std::string bricksPath = (folder / "bricks.png").string();
  ASSERT_TRUE(bricks.Save(bricksPath.c_str(), kFormatPNG, 0));

  // With --analyse-only no --out is needed and the figures line holds only the seeds, seconds and
  // peak memory.
  const TBenchRun analysis = RunBench("--seed " + bricksPath + " --size 256x256 --analyse-only");
  ASSERT_EQ(analysis.exitCode, 0) << analysis.lastLine;
  const std::string& json = analysis.lastLine;
  EXPECT_NE(json.find("\"needsGrid\": false"), std::string::npos) << json;
  EXPECT_NE(json.find("\"straightened\": [304, 248]"), std::string::npos) << json;
  const size_t at = json.find("\"repeat\": [");
  ASSERT_NE(at, std::string::npos) << json;
  float repeat[4];
  ASSERT_EQ(std::sscanf(json.c_str() + at, "\"repeat\": [%f, %f, %f, %f]", &repeat[0], &repeat[1], &repeat[2],
                        &repeat[3]),
            4);
  // Both sides of the detected repeat come out near 32 pixels, matching the brick width and the
  // two-course height.
  EXPECT_NEAR(repeat[2] - repeat[0], 32.0f, 0.5f);
  EXPECT_NEAR(repeat[3] - repeat[1], 32.0f, 0.5f);
  EXPECT_GT(Field(json, "seconds"), 0);

  const std::string out = (folder / "out.png").string();
  const TBenchRun run = RunBench("--seed " + bricksPath + " --size 256x256 --analyse --out " + out);
  ASSERT_EQ(run.exitCode, 0) << run.lastLine;
  EXPECT_EQ(Field(run.lastLine, "result"), 0);
  // With --analyse the seeds list follows the usual figures in the same JSON line.
  EXPECT_NE(run.lastLine.find("\"seeds\": [{\"base1\""), std::string::npos) << run.lastLine;
  EXPECT_TRUE(std::filesystem::exists(out));
}

}  // namespace
