#pragma once

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/trellis_diagram.h"

namespace viterbi {

// Draws the whole `diagram` (at its zoom) into a PNG image of `size` on a
// thread of its own, band by band, and returns the file's bytes. The bands
// give the same pixels as one picture of the whole (TrellisDiagram::PaintBand).
// The calling thread calls `progress(done, total)` every few milliseconds
// while it waits; once that returns false, drawing stops and the result is
// empty, as it is when the image cannot be allocated or encoded.
std::optional<QByteArray> RenderTrellisPng(
    const TrellisDiagram& diagram, QSize size, std::uint64_t detail_nodes,
    const std::function<bool(std::int64_t done, std::int64_t total)>& progress);

}  // namespace viterbi
