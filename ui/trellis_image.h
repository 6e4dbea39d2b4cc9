#pragma once

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/trellis_diagram.h"

namespace viterbi {

// Draws the whole `diagram` (at its zoom, `size` its size) into a PNG image of
// `scale` times `size` on a thread of its own, band by band, and returns the
// file's bytes. At scale 1 it draws band by band, giving the same pixels as
// one picture of the whole (TrellisDiagram::PaintBand); a scaled image is
// drawn as one band.
// The calling thread calls `progress(done, total)` every few milliseconds
// while it waits; once that returns false, drawing stops and the result is
// empty, as it is when the image cannot be allocated or encoded.
std::optional<QByteArray> RenderTrellisPng(
    const TrellisDiagram& diagram, QSize size, int scale, std::uint64_t detail_nodes,
    const std::function<bool(std::int64_t done, std::int64_t total)>& progress);

}  // namespace viterbi
