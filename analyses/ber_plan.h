#pragma once

// How a simulation (analyses/ber_simulation.h) runs on this machine: the
// worker threads, the frames each takes at once, and what every frame needs
// that stays fixed for the run.
//
// Memory: per worker thread the buffers and decoders of the frames it takes at
// once (up to 4), each decoder within the bound of engine/decoder_limits.h for
// L + m steps; fewer workers run, and then fewer frames at once, where their
// decoders' tables together would pass 2 kMaxDecoderBytes (one worker always
// runs). Nothing grows with max_bits or the number of points.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analyses/ber_settings.h"
#include "engine/code.h"

namespace viterbi {

// Everything a frame needs that stays fixed for the run; it points into the
// run it was made for.
struct BerPlan {
  const Code* code = nullptr;
  const BerSettings* settings = nullptr;
  std::vector<Decision> decisions;  // distinct, in the settings' order
  bool coded = false;
  double rate = 0;          // R after puncturing
  std::uint64_t steps = 0;  // L + m
  std::size_t group = 1;    // frames a worker takes at once
  // Hard decisions as soft values of magnitude 1, which decode alike, so that
  // they take the byte lanes: where the code has them and the hard decoder
  // decodes exactly L + m steps (puncturing may make it take more).
  bool hard_as_soft = false;
  unsigned workers = 1;  // worker threads
};

// The plan of `run`. Workers: settings.threads, or the hardware's threads for
// 0 (at least 1), at most kMaxBerThreads, fewer where the decoders of one
// frame a worker would pass the bound together. Frames at once: as many as the
// code decodes together for the chosen decisions (engine/interleaved_decoding.h),
// fewer where their tables would pass the bound with that many workers.
BerPlan PlanBerRun(const BerRun& run);

}  // namespace viterbi
