#include "plugin/property_list.h"

#include <string_view>

namespace {

class TPropertyListWriter {
 public:
  constexpr void Number16(uint16_t value) {
    Byte(value & 0xFF);
    Byte(value >> 8);
  }
  constexpr void Number32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) Byte((value >> shift) & 0xFF);
  }
  // A four-character code as the number whose big-endian bytes spell it, stored little-endian.
  constexpr void Code(std::string_view code) {
    Number32(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
             uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3])));
  }
  // One property: vendor, key, id 0, the value's length rounded up to 4, the padded value.
  template <typename WriteValue>
  constexpr void Property(std::string_view key, uint32_t paddedLength, WriteValue writeValue) {
    Code("8BIM");
    Code(key);
    Number32(0);
    Number32(paddedLength);
    const size_t end = size_ + paddedLength;
    writeValue(*this);
    while (size_ < end) Byte(0);
  }
  constexpr void Text(std::string_view text) {
    for (char c : text) Byte(uint8_t(c));
  }
  constexpr void Byte(uint8_t value) { bytes_[size_++] = value; }

  constexpr TPropertyListBytes Bytes() const { return bytes_; }
  constexpr size_t Size() const { return size_; }

 private:
  TPropertyListBytes bytes_{};
  size_t size_ = 0;
};

constexpr TPropertyListBytes BuildPropertyList() {
  TPropertyListWriter w;
  w.Number16(1);  // list version
  w.Number32(0);
  w.Number32(8);  // properties
  w.Property("kind", 4, [](auto& v) { v.Code("8BFM"); });  // a filter
  w.Property("name", 16, [](auto& v) {
    v.Byte(13);
    v.Text("Quiltora 2...");
  });
  w.Property("catg", 12, [](auto& v) {
    v.Byte(8);
    v.Text("Quiltora");
  });
  w.Property("vers", 4, [](auto& v) { v.Number32(2u << 16); });  // interface 2.0
  w.Property("8664", 12, [](auto& v) { v.Text("PluginMain"); });
  w.Property("enbl", 144, [](auto& v) {
    v.Text("in (PSHOP_ImageMode, GrayScaleMode, RGBMode, CMYKMode, HSLMode, HSBMode, DuotoneMode, LabMode, "
           "Gray16Mode, RGB48Mode, CMYK64Mode, Lab48Mode)");
  });
  w.Property("fici", 28, [](auto& v) {
    // Seven filter cases: no input or output handling; do not copy the source, blank data works.
    for (int i = 0; i < 7; ++i) {
      v.Byte(1);
      v.Byte(1);
      v.Byte(3);
      v.Byte(0);
    }
  });
  w.Property("mode", 4, [](auto& v) {
    // Grey scale, RGB, CMYK, HSL, HSB, duotone, Lab; high byte first.
    v.Byte(0x5E);
    v.Byte(0xC0);
  });
  if (w.Size() != kPropertyListSize) throw "property list size";
  return w.Bytes();
}

}  // namespace

extern "C" __attribute__((section(".quiltora_pipl"), used, visibility("default")))
const TPropertyListBytes QuiltoraPropertyList = BuildPropertyList();
