/*
 * Holds the decoder's settings and work buffers behind one pointer, which is null after a move.
 * The setters, Release() and the decoders go through buffers(), which then allocates a default
 * set; the two const queries answer for null without allocating.
 */
#include "engine/detail/viterbi_workspace.h"

#include <utility>

#include "engine/detail/viterbi_core.h"

namespace viterbi {

ViterbiWorkspace::ViterbiWorkspace() : buffers_(std::make_unique<detail::DecoderBuffers>()) {}
// Defaulted here, not in the header, because deleting through the unique_ptr needs the complete
// DecoderBuffers type.
ViterbiWorkspace::~ViterbiWorkspace() = default;
ViterbiWorkspace::ViterbiWorkspace(ViterbiWorkspace&&) noexcept = default;
ViterbiWorkspace& ViterbiWorkspace::operator=(ViterbiWorkspace&&) noexcept = default;

std::size_t ViterbiWorkspace::ReservedBytes() const {
  if (!buffers_) {
    return 0;
  }
  const detail::DecoderBuffers& b = *buffers_;
  // The trellis tables, shared with the code, are not counted.
  return sizeof b + b.symbol_bits.capacity() + b.symbols.capacity() + b.decisions.capacity() +
         b.metrics8.capacity() + b.exact.capacity() * sizeof(std::uint32_t);
}

void ViterbiWorkspace::Release() {
  const detail::DecoderBuffers& old = buffers();
  auto fresh = std::make_unique<detail::DecoderBuffers>();
  fresh->reference = old.reference;
  fresh->trace = old.trace;
  fresh->path = old.path;
  // Ends the lifetime of what `old` refers to, so the settings must be copied first.
  buffers_ = std::move(fresh);
}

void ViterbiWorkspace::UseReferenceDecoder(bool reference) {
  buffers().reference = reference;
}

bool ViterbiWorkspace::UsesReferenceDecoder() const {
  return buffers_ && buffers_->reference;
}

void ViterbiWorkspace::UseAcsPath(detail::AcsPath path) {
  buffers().path = path;
}

void ViterbiWorkspace::RecordTrace(DecoderTrace* trace) {
  buffers().trace = trace;
}

detail::DecoderBuffers& ViterbiWorkspace::buffers() {
  if (!buffers_) {
    buffers_ = std::make_unique<detail::DecoderBuffers>();
  }
  return *buffers_;
}

}  // namespace viterbi
