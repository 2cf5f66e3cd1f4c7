/*
 * Checks the exported property list byte for byte against a fixed SHA-256 digest, and that
 * four-character codes appear reversed.
 */
#include "plugin/property_list.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// Hashes by writing the bytes to a temporary file and reading the 64 hex characters sha256sum
// prints first; an empty string when the pipe fails or gives fewer, so the comparison fails.
std::string Sha256(const TPropertyListBytes& bytes) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "quiltora_property_list.bin";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string digest(64, '\0');
  FILE* pipe = popen(("sha256sum '" + file.string() + "'").c_str(), "r");
  if (!pipe || fread(digest.data(), 1, 64, pipe) != 64) digest.clear();
  if (pipe) pclose(pipe);
  std::filesystem::remove(file);
  return digest;
}

TEST(PropertyList, IsTheHostsByteLayout) {
  // The header's 2 + 4 + 4 bytes (version, zero, property count) put the first property at offset
  // 10.
  EXPECT_EQ(Sha256(QuiltoraPropertyList), "fd43e1bd1a70b5947662861dec725539f636a68332744a19623ca2926ab7226e");
  // Four-character codes read reversed: the first property's vendor and key.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(QuiltoraPropertyList.data()) + 10, 8), "MIB8dnik");
}

}  // namespace
