// The fuzz edit of a seed's declared size raised alone (a small file declaring a large image),
// the seed's other bytes kept: every format the raised-size fixtures know.
#pragma once

#include <stdexcept>
#include <utility>

#include "imaging/decoder/raised_size_files.h"
#include "imaging/fuzz_edit.h"

// Applies to the seed's own bytes only (first in a chain), as the fields it raises are found by
// the seed's layout.
inline TFuzzEdit DeclaredSizeRaisedEdit(const TSampleFile& seed) {
  return {"raise the declared size alone", TEditEffect::kRemovesPixels,
          [seed](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
            if (bytes != seed.bytes) return std::nullopt;
            const uint32_t sides[] = {1024, 4096};
            const uint32_t side = sides[random.Below(2)];
            TFileBytes raised;
            try {
              raised = WithSizeRaised(seed, side);
            } catch (const std::out_of_range&) {  // a file of another layout than the samples'
              return std::nullopt;
            }
            if (raised.empty() || raised == bytes) return std::nullopt;
            bytes = std::move(raised);
            return fuzz_edit::Printed("side %u", side);
          }};
}
