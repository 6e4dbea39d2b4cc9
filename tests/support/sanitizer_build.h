#pragma once

namespace viterbi::testing {

// True in the build under AddressSanitizer. Its tests leave out some repeats of
// the largest cases, those whose every code path a smaller case of the same test
// takes there too and which the optimised build runs in full.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif

}  // namespace viterbi::testing
