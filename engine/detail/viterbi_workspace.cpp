#include "engine/detail/viterbi_workspace.h"

#include "engine/detail/viterbi_core.h"

namespace viterbi {

ViterbiWorkspace::ViterbiWorkspace() : buffers_(std::make_unique<detail::DecoderBuffers>()) {}
ViterbiWorkspace::~ViterbiWorkspace() = default;
ViterbiWorkspace::ViterbiWorkspace(ViterbiWorkspace&&) noexcept = default;
ViterbiWorkspace& ViterbiWorkspace::operator=(ViterbiWorkspace&&) noexcept = default;

std::size_t ViterbiWorkspace::ReservedBytes() const {
  if (!buffers_) {
    return 0;
  }
  const detail::DecoderBuffers& b = *buffers_;
  return sizeof b + b.symbol_bits.capacity() + b.symbols.capacity() + b.decisions.capacity() +
         b.metrics8.capacity() + b.exact.capacity() * sizeof(std::uint32_t);
}

void ViterbiWorkspace::Release() {
  const bool reference = UsesReferenceDecoder();
  DecoderTrace* const trace = buffers_ ? buffers_->trace : nullptr;
  buffers_ = std::make_unique<detail::DecoderBuffers>();
  buffers_->reference = reference;
  buffers_->trace = trace;
}

void ViterbiWorkspace::UseReferenceDecoder(bool reference) {
  buffers().reference = reference;
}

bool ViterbiWorkspace::UsesReferenceDecoder() const {
  return buffers_ && buffers_->reference;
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
