/*
 * Packs a traced decoding and its punctured flag into a flat byte buffer and reads it back.
 * VisitTrace walks the fields for both directions, so the order of writing and reading cannot
 * differ. The buffer holds no field names or version, and values lie in it as they do in memory,
 * so both ends need the same field order, element types and byte order.
 */
#include "web/bindings/trace_format.h"

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace viterbi::web {

namespace {

class ByteWriter {
 public:
  void Number(std::uint64_t value) { Raw(&value, sizeof value); }
  template <class T>
  void Vector(const T& values) {
    // The element count comes first, then the elements as raw bytes: three elements of 4 bytes
    // take 8 + 12 = 20 bytes. This needs contiguous elements that can be copied bytewise.
    Number(values.size());
    Raw(values.data(), values.size() * sizeof(values[0]));
  }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
  void Raw(const void* data, std::size_t size) {
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), begin, begin + size);
  }
  std::vector<std::uint8_t> bytes_;
};

// Reads what ByteWriter wrote; a short or inconsistent buffer sets !ok().
class ByteReader {
 public:
  explicit ByteReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  std::uint64_t Number() {
    std::uint64_t value = 0;
    Raw(&value, sizeof value);
    return value;
  }
  template <class T>
  void Vector(T& values) {
    const std::uint64_t size = Number();
    // Checked before resize, so that a wrong count cannot cause a huge allocation. Dividing the
    // bytes left avoids the overflow that multiplying the count could have: with 20 bytes left, at
    // most two 8-byte elements are accepted.
    if (!ok_ || size > (bytes_.size() - at_) / sizeof(values[0])) {
      ok_ = false;
      return;
    }
    values.resize(size);
    Raw(values.data(), size * sizeof(values[0]));
  }
  // Bytes left over count as an error too, so ask only after the last field.
  bool ok() const { return ok_ && at_ == bytes_.size(); }

 private:
  void Raw(void* data, std::size_t size) {
    // at_ never passes the end, so the subtraction cannot wrap. After the first failure later
    // reads copy nothing and Number gives 0.
    if (!ok_ || size > bytes_.size() - at_) {
      ok_ = false;
      return;
    }
    std::memcpy(data, bytes_.data() + at_, size);
    at_ += size;
  }
  // A reference, so the buffer must outlive the reader.
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The order of the calls below is the format. Decoding and Flag are deduced as const when writing
// and as mutable when reading.
template <class Visitor, class Decoding, class Flag>
void VisitTrace(Visitor& visitor, Decoding& decoding, Flag& punctured) {
  auto& t = decoding.trace;
  // Numbers pass through a local: a reader writes them back.
  auto number = [&visitor](auto& field) {
    std::uint64_t value = static_cast<std::uint64_t>(field);
    if constexpr (std::is_same_v<Visitor, ByteReader>) {
      value = visitor.Number();
      field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    } else {
      visitor.Number(value);
    }
  };
  number(punctured);
  number(t.max_metric_nodes);
  number(t.filled);
  number(t.m);
  visitor.Vector(t.table);
  visitor.Vector(t.symbols);
  for (auto& row : t.branch) {
    for (auto& value : row) {
      number(value);
    }
  }
  number(t.start_metric);
  visitor.Vector(t.metrics);
  visitor.Vector(t.decisions);
  visitor.Vector(t.path);
  visitor.Vector(t.path_metrics);
  visitor.Vector(t.decoded);
  number(t.distance);
  visitor.Vector(decoding.shown);
  // The distance is reached through accessors, so it passes through locals: a writer stores their
  // values, a reader overwrites them and builds a new Distance.
  PathMetric distance = decoding.distance.Value();
  bool half_units = decoding.distance.InHalfUnits();
  number(distance);
  number(half_units);
  if constexpr (std::is_same_v<Visitor, ByteReader>) {
    decoding.distance = Distance(distance, half_units);
  }
}

}  // namespace

std::vector<std::uint8_t> TraceBytes(const TracedDecoding& decoding, bool punctured) {
  ByteWriter writer;
  VisitTrace(writer, decoding, punctured);
  return std::move(writer.Bytes());
}

bool ReadTraceBytes(const std::vector<std::uint8_t>& bytes, TracedDecoding& decoding,
                    bool& punctured) {
  ByteReader reader(bytes);
  VisitTrace(reader, decoding, punctured);
  const DecoderTrace& t = decoding.trace;
  // Sizes must also fit each other. With 10 steps and 4 states that means 11 path entries, 30
  // shown, 4 in the table, at least one in decisions (64 >= 40) and, if all metrics are kept, 44
  // of them. On false, decoding and punctured may already be overwritten.
  return reader.ok() && t.m <= 15 && t.path.size() == t.Steps() + 1 &&
         t.path_metrics.size() == t.path.size() &&
         t.decisions.size() * 64 >= t.Steps() * t.States() &&
         decoding.shown.size() == 3 * t.Steps() && t.table.size() == t.States() &&
         (!t.HasAllMetrics() || t.metrics.size() == (t.Steps() + 1) * t.States());
}

}  // namespace viterbi::web
