// OpenEXR headers whose attributes lie within the file and make the sizes they give, as
// real writers make them, pass; headers that do not are refused before the decoder reads
// them (the library would fill a value of the size given a byte at a time, for seconds).
#include "imaging/decoder/header_extent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imaging/test_image_files.h"

namespace {

bool ExrHeaderFits(const TFileBytes& bytes) {
  TImageFileSource source;
  source.OpenMemory(bytes.data(), bytes.size());
  return HeaderFits(FIF_EXR, source);
}

// An attribute: its name, its type's name, the size given (the value's own by default) and
// the value.
TFileBytes Attribute(const std::string& name, const std::string& type, const TFileBytes& value,
                     uint32_t size = 0xFFFFFFFFu) {
  return Joined({Text(name), Text(type),
                 Little32Bytes(size != 0xFFFFFFFFu ? size : static_cast<uint32_t>(value.size())), value});
}

// The start of a file (version 2 with the flags), then the headers' bytes; the check reads
// no further, so no pixel data follows.
TFileBytes ExrFile(uint32_t flags, std::initializer_list<TFileBytes> headers) {
  return Joined({Little32Bytes(20000630), Little32Bytes(2 | flags), Joined(headers)});
}

// A channel list of the given names, half samples, sampled 1 x 1.
TFileBytes Channels(std::initializer_list<std::string> names) {
  TFileBytes list;
  for (const std::string& name : names)
    list = Joined({list, Text(name), Little32Bytes(1), Little32Bytes(0), Little32Bytes(1), Little32Bytes(1)});
  return Joined({list, {0}});
}

// An attribute of every type the library reads by its content, and others.
TFileBytes WholeHeader() {
  return Joined({
      Attribute("channels", "chlist", Channels({"B", "G", "R"})),
      Attribute("compression", "compression", {0}),
      Attribute("dataWindow", "box2i", TFileBytes(16, 0)),
      Attribute("chromaticities", "chromaticities", TFileBytes(32, 0)),
      Attribute("keyCode", "keycode", TFileBytes(28, 0)),
      Attribute("timeCode", "timecode", TFileBytes(8, 0)),
      Attribute("framesPerSecond", "rational", TFileBytes(8, 0)),
      Attribute("worldToCamera", "m44d", TFileBytes(128, 0)),
      // 2 x 1 pixels of 4 bytes each.
      Attribute("preview", "preview", Joined({Little32Bytes(2), Little32Bytes(1), TFileBytes(8, 0x80)})),
      Attribute("multiView", "stringvector", Joined({Little32Bytes(4), Text("lef"), Little32Bytes(0)})),
      Attribute("weights", "floatvector", TFileBytes(8, 0)),
      Attribute("comments", "string", {}),
      Attribute(std::string(255, 'n'), "someone's own type", OtherBytes(5)),
      {0},
  });
}

TEST(HeaderExtent, OpenExrHeadersAsWritersMakeThemFit) {
  std::vector<std::pair<std::string, TFileBytes>> files = {
      {"every kind of value", ExrFile(0, {WholeHeader()})},
      {"two parts", ExrFile(0x1000, {WholeHeader(), WholeHeader(), {0}})},
      {"FreeImage's", EncodeDib(MakeSampleDib(FIT_RGBF, 96, 8, 5), FIF_EXR, EXR_DEFAULT)},
      {"not an OpenEXR file", EncodeDib(MakeSampleDib(FIT_BITMAP, 24, 8, 5), FIF_PNG)},
  };
  // Scan lines, tiles, mip and rip maps in several compressions, and a header of long strings.
  const std::string testdata = QUILTORA_TESTDATA_DIR;
  for (const std::string& folder : {testdata, testdata + "/encodings"})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".exr")
        files.emplace_back(entry.path().filename().string(), ReadFileBytes(entry.path().string()));
  ASSERT_GE(files.size(), 10u);
  for (const auto& [name, bytes] : files) EXPECT_TRUE(ExrHeaderFits(bytes)) << name;
}

TEST(HeaderExtent, OpenExrHeadersBeyondTheFileOrTheirOwnSizesDoNotFit) {
  const TFileBytes whole = WholeHeader();
  // A file of one part whose header starts with the attribute.
  const auto first = [&whole](const TFileBytes& attribute) { return ExrFile(0, {attribute, whole}); };
  // The tiled, mip-mapped file with the size of its "type" string raised: beyond the file,
  // or misleading the walk into a size beyond it.
  const TFileBytes mipmapped =
      ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/encodings/exr_mipmap_piz.exr");
  const size_t typeSize = FindBytes(mipmapped, Joined({Text("type"), Text("string")})) + 12;
  ASSERT_EQ(GetNumber(mipmapped, typeSize, 4, false), 10u);
  ASSERT_TRUE(ExrHeaderFits(mipmapped));
  const auto typeOfSize = [&](uint32_t size) {
    TFileBytes bytes = mipmapped;
    PutNumber(bytes, typeSize, size, 4, false);
    return bytes;
  };
  const TFileBytes hugePreview = Joined({Little32Bytes(65536), Little32Bytes(65536), TFileBytes(8, 0)});
  struct Case {
    const char* name;
    TFileBytes bytes;
  };
  const Case cases[] = {
      {"a string of 2 GB", first(Attribute("comments", "string", {'a'}, 0x7FFFFFFF))},
      {"an unknown type's value beyond the file", first(Attribute("x", "y", {1, 2}, 3000))},
      {"a negative size", first(Attribute("comments", "string", {}, 0x80000000u))},
      {"a box of 17 bytes", first(Attribute("dataWindow", "box2i", TFileBytes(17, 0)))},
      {"a float of 8 bytes", first(Attribute("f", "float", TFileBytes(8, 0)))},
      {"a channel list longer than its size", first(Attribute("channels", "chlist", Channels({"R"}), 17))},
      {"a channel list shorter than its size",
       first(Attribute("channels", "chlist", Joined({Channels({"R"}), {0}})))},
      {"a preview of 65536 x 65536 in 16 bytes", first(Attribute("preview", "preview", hugePreview))},
      {"a string vector's string beyond its value",
       first(Attribute("v", "stringvector", Joined({Little32Bytes(9), Text("lef")})))},
      {"a float vector of 6 bytes", first(Attribute("w", "floatvector", TFileBytes(6, 0)))},
      {"a name of 256 characters", first(Attribute(std::string(256, 'n'), "int", TFileBytes(4, 0)))},
      {"a header cut before its end", ExrFile(0, {TFileBytes(whole.begin(), whole.end() - 1)})},
      {"a second part beyond the file",
       ExrFile(0x1000, {whole, Attribute("comments", "string", {}, 1000), whole, {0}})},
      {"the mip-mapped file's type string of 2 GB", typeOfSize(0x7FFFFFFF)},
      {"the mip-mapped file's type string of 20 bytes", typeOfSize(20)},
  };
  for (const Case& c : cases) EXPECT_FALSE(ExrHeaderFits(c.bytes)) << c.name;
}

}  // namespace
