// Structure-aware edits of PNM and PFM files (fuzz_edit.h): the width or height raised, a
// sign or a fraction put in a header number, a PFM's scale set to 0; in PNM files a sample
// raised above the largest value the header gives, that value lowered below the largest
// sample, a byte that is no digit put before a plain sample.
#pragma once

#include <cstring>

#include "imaging/decoder/pnm_header.h"
#include "imaging/fuzz_edit.h"
#include "imaging/fuzz_edits_text.h"

namespace fuzz_edit {

// Where a PNM or PFM header's fields and the samples lie: the text of each header number
// (width, height, then the largest value or a PFM's scale line), the raster after the one
// byte that ends the last.
struct TPnmLayout {
  char kind = 0;  // '1' to '6', 'F' or 'f'; 0 where the file is none or its header cannot be read
  std::vector<std::pair<size_t, size_t>> fields;
  size_t raster = 0;

  bool Plain() const { return kind >= '1' && kind <= '3'; }
  bool HasLargestValue() const { return kind == '2' || kind == '3' || kind == '5' || kind == '6'; }
  uint32_t Number(const TFileBytes& bytes, size_t field) const { return NumberAt(bytes, fields[field].first).first; }
  uint64_t Samples(const TFileBytes& bytes) const {
    return uint64_t{Number(bytes, 0)} * Number(bytes, 1) * (kind == '3' || kind == '6' ? 3 : 1);
  }
};

// From at, past whitespace and comments.
inline size_t PastPnmWhitespace(const TFileBytes& bytes, size_t at) {
  while (at < bytes.size() && (PnmWhitespace(bytes[at]) || bytes[at] == '#')) {
    if (bytes[at] == '#')
      while (at < bytes.size() && bytes[at] != '\n') ++at;
    ++at;
  }
  return at;
}

inline TPnmLayout PnmLayout(const TFileBytes& bytes) {
  TPnmLayout layout;
  if (bytes.size() < 3 || bytes[0] != 'P' || std::strchr("123456Ff", bytes[1]) == nullptr) return {};
  const char kind = static_cast<char>(bytes[1]);
  const size_t numbers = kind == '1' || kind == '4' || kind == 'F' || kind == 'f' ? 2 : 3;
  size_t at = 2;
  for (size_t field = 0; field < numbers; ++field) {
    const size_t from = PastPnmWhitespace(bytes, at);
    at = from;
    while (at < bytes.size() && PnmDigit(bytes[at])) ++at;
    if (at == from || at >= bytes.size() || !PnmWhitespace(bytes[at])) return {};
    layout.fields.push_back({from, at});
  }
  if (kind == 'F' || kind == 'f') {  // the scale: the rest of its line
    const size_t from = at + 1;
    at = from;
    while (at < bytes.size() && bytes[at] != '\n') ++at;
    if (at == from || at >= bytes.size()) return {};
    layout.fields.push_back({from, at});
  }
  layout.kind = kind;
  layout.raster = at + 1;
  return layout;
}

// The plain samples the image needs (at most): [begin, end) of each one's text.
inline std::vector<std::pair<size_t, size_t>> PlainSamples(const TFileBytes& bytes, const TPnmLayout& layout) {
  std::vector<std::pair<size_t, size_t>> samples;
  const uint64_t needed = layout.Samples(bytes);
  for (size_t at = layout.raster; samples.size() < needed;) {
    const size_t from = PastPnmWhitespace(bytes, at);
    at = from;
    while (at < bytes.size() && !PnmWhitespace(bytes[at]) && bytes[at] != '#') ++at;
    if (at == from) break;
    samples.push_back({from, at});
  }
  return samples;
}

inline TEditResult RaisePnmExtent(TFileBytes& bytes, TFuzzRandom& random, bool width) {
  const TPnmLayout layout = PnmLayout(bytes);
  if (layout.kind == 0) return std::nullopt;
  const size_t field = width ? 0 : 1;
  const uint32_t old = layout.Number(bytes, field), raised = RaisedExtent(old, random, 1u << 20);
  ReplaceNumber(bytes, layout.fields[field].first, raised);
  return Printed("%s %u -> %u", width ? "width" : "height", old, raised);
}

// The largest sample value a raw raster holds in the samples the image needs.
inline uint32_t LargestRawSample(const TFileBytes& bytes, const TPnmLayout& layout, bool wide) {
  uint32_t largest = 0;
  const uint64_t needed = layout.Samples(bytes);
  for (uint64_t i = 0; i < needed && layout.raster + (i + 1) * (wide ? 2 : 1) <= bytes.size(); ++i)
    largest = std::max(largest, wide ? GetNumber(bytes, layout.raster + 2 * i, 2, true) : bytes[layout.raster + i]);
  return largest;
}

// The edits of PNM and PFM headers alike.
inline std::vector<TFuzzEdit> PnmHeaderEdits() {
  return {
      {"raise the width", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaisePnmExtent(bytes, random, true); }},
      {"raise the height", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaisePnmExtent(bytes, random, false); }},
      {"put a sign or a fraction in the header", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         // A minus or plus sign before a number, or a fraction after it ("120.5").
         const TPnmLayout layout = PnmLayout(bytes);
         if (layout.kind == 0) return std::nullopt;
         const size_t field = random.Below(layout.kind == 'F' || layout.kind == 'f' ? 2 : layout.fields.size());
         static const char* const kTexts[] = {"-", "+", ".5", ".0", ",5"};
         const std::string text = kTexts[random.Below(std::size(kTexts))];
         const bool before = text.size() == 1;
         InsertBytes(bytes, before ? layout.fields[field].first : layout.fields[field].second,
                     TFileBytes(text.begin(), text.end()));
         return Printed("\"%s\" put %s header number %zu", text.c_str(), before ? "before" : "after", field + 1);
       }},
  };
}

}  // namespace fuzz_edit

inline std::vector<TFuzzEdit> PnmEdits() {
  using namespace fuzz_edit;
  std::vector<TFuzzEdit> edits = PnmHeaderEdits();
  const std::vector<TFuzzEdit> samples = {
      {"raise a sample above the largest value", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const TPnmLayout layout = PnmLayout(bytes);
         if (layout.kind == 0 || layout.kind == '4' || layout.kind == 'F' || layout.kind == 'f') return std::nullopt;
         const uint32_t largest = layout.HasLargestValue() ? layout.Number(bytes, 2) : 1;
         if (layout.Plain()) {
           const auto samples = PlainSamples(bytes, layout);
           if (samples.empty()) return std::nullopt;
           const size_t which = random.Below(samples.size());
           const uint32_t raised = static_cast<uint32_t>(random.Between(largest + 1, 4 * largest + 9));
           const std::string text = std::to_string(raised);
           bytes = Spliced(bytes, samples[which].first, samples[which].second, TFileBytes(text.begin(), text.end()));
           return Printed("sample %zu -> %u (largest value %u)", which + 1, raised, largest);
         }
         // Raw samples of one byte or two: only a largest value below what they hold leaves room.
         const bool wide = largest > 255;
         if ((!wide && largest >= 255) || largest >= 65535) return std::nullopt;
         const uint64_t samples = std::min<uint64_t>(layout.Samples(bytes), (bytes.size() - std::min(bytes.size(), layout.raster)) / (wide ? 2 : 1));
         if (samples == 0) return std::nullopt;
         const uint64_t which = random.Below(samples);
         const uint32_t raised = static_cast<uint32_t>(random.Between(largest + 1, wide ? 65535 : 255));
         PutNumber(bytes, layout.raster + which * (wide ? 2 : 1), raised, wide ? 2 : 1, true);
         return Printed("sample %llu -> %u (largest value %u)", static_cast<unsigned long long>(which + 1), raised, largest);
       }},
      {"lower the largest value", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         // Below the largest sample, with samples of as many bytes as before.
         const TPnmLayout layout = PnmLayout(bytes);
         if (layout.kind == 0 || !layout.HasLargestValue()) return std::nullopt;
         const uint32_t old = layout.Number(bytes, 2);
         uint32_t largest = 0;
         if (layout.Plain()) {
           for (const auto& sample : PlainSamples(bytes, layout)) largest = std::max(largest, NumberAt(bytes, sample.first).first);
         } else {
           largest = LargestRawSample(bytes, layout, old > 255);
         }
         const uint32_t least = !layout.Plain() && old > 255 ? 256 : 1;
         if (largest <= least || largest > old) return std::nullopt;
         const uint32_t lowered = static_cast<uint32_t>(random.Between(least, largest - 1));
         ReplaceNumber(bytes, layout.fields[2].first, lowered);
         return Printed("largest value %u -> %u (largest sample %u)", old, lowered, largest);
       }},
      {"put a byte that is no digit before a plain sample", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const TPnmLayout layout = PnmLayout(bytes);
         if (!layout.Plain()) return std::nullopt;
         const auto samples = PlainSamples(bytes, layout);
         if (samples.empty()) return std::nullopt;
         const size_t which = random.Below(samples.size());
         static const char kBytes[] = "-+.x,";
         const uint8_t put = static_cast<uint8_t>(kBytes[random.Below(5)]);
         InsertBytes(bytes, samples[which].first, {put});
         return Printed("'%c' put before sample %zu", put, which + 1);
       }},
  };
  edits.insert(edits.end(), samples.begin(), samples.end());
  return edits;
}

inline std::vector<TFuzzEdit> PfmEdits() {
  using namespace fuzz_edit;
  std::vector<TFuzzEdit> edits = PnmHeaderEdits();
  edits.push_back({"set the scale to 0", TEditEffect::kRemovesPixels,
                   [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
                     const TPnmLayout layout = PnmLayout(bytes);
                     if (layout.kind != 'F' && layout.kind != 'f') return std::nullopt;
                     static const char* const kZeros[] = {"0", "0.0", "-0", "-0.000000", "+0e5"};
                     const std::string zero = kZeros[random.Below(std::size(kZeros))];
                     bytes = Spliced(bytes, layout.fields[2].first, layout.fields[2].second, TFileBytes(zero.begin(), zero.end()));
                     return Printed("scale \"%s\"", zero.c_str());
                   }});
  return edits;
}
