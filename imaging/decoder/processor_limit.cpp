#include "imaging/decoder/processor_limit.h"

#include <sys/resource.h>

#include "imaging/decoder/decode_limits.h"

TProcessorLimit::TProcessorLimit(uint32_t fileSeconds, TDecodeTarget target)
    : fileSeconds_(fileSeconds), target_(target) {
  rlimit given{};
  getrlimit(RLIMIT_CPU, &given);
  // A second beyond the soft limit: the system ends the process at the hard one, in case
  // it survives the signal it gets at the soft one.
  hard_ = uint64_t{fileSeconds} + ImageDecodeSeconds(kLargestImagePixels, target) + 1;
  if (given.rlim_max != RLIM_INFINITY && given.rlim_max < hard_) hard_ = given.rlim_max;
  Apply(fileSeconds);
}

void TProcessorLimit::AllowFor(uint64_t pixelCount) {
  const uint32_t seconds = fileSeconds_ + ImageDecodeSeconds(pixelCount, target_);
  if (seconds > seconds_) Apply(seconds);
}

void TProcessorLimit::Apply(uint32_t seconds) {
  seconds_ = seconds;
  const rlimit limit{seconds < hard_ ? seconds : hard_, hard_};
  setrlimit(RLIMIT_CPU, &limit);
}
