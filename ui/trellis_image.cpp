#include "ui/trellis_image.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace viterbi {

namespace {

// Image rows per band: fine enough for the bar to move, coarse enough that
// what every band draws again (the path, the columns' range) costs little.
constexpr int kBandPixels = 256;

}  // namespace

std::optional<QByteArray> RenderTrellisPng(
    const TrellisDiagram& diagram, QSize size, int scale, std::uint64_t detail_nodes,
    const std::function<bool(std::int64_t done, std::int64_t total)>& progress) {
  QImage image(size * scale, QImage::Format_RGB32);
  if (image.isNull()) {
    return std::nullopt;
  }
  const QRect area(QPoint(0, 0), size);
  // A scaled painter draws clipped bands a shade apart from the whole: a
  // scaled image, small enough to be quick, is drawn in one.
  const int band_height = scale == 1 ? kBandPixels : size.height();
  const int bands = (size.height() + band_height - 1) / band_height;
  // Encoding counts as a few bands' work.
  const std::int64_t total = bands + std::max(1, bands / 8);

  std::mutex mutex;
  std::condition_variable changed;
  std::int64_t done = 0;  // guarded by mutex
  bool finished = false;  // guarded by mutex
  std::atomic<bool> cancelled{false};
  QByteArray png;
  bool encoded = false;
  std::thread worker([&] {
    const auto report = [&](std::int64_t units, bool last) {
      const std::lock_guard lock(mutex);
      done = units;
      finished = last;
      changed.notify_one();
    };
    {
      QPainter painter(&image);
      painter.scale(scale, scale);
      for (int band = 0; band < bands && !cancelled; ++band) {
        const QRect rows(0, band * band_height, size.width(), band_height);
        diagram.PaintBand(painter, area, rows.intersected(area), detail_nodes);
        report(band + 1, false);
      }
    }
    if (!cancelled) {
      QBuffer buffer(&png);
      encoded = buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG");
    }
    report(total, true);
  });

  bool stopped = false;
  std::unique_lock lock(mutex);
  while (!finished) {
    changed.wait_for(lock, std::chrono::milliseconds(20));
    const std::int64_t now = done;
    lock.unlock();
    if (!stopped && !progress(now, total)) {
      stopped = true;
      cancelled = true;
    }
    lock.lock();
  }
  lock.unlock();
  worker.join();
  if (stopped || !encoded) {
    return std::nullopt;
  }
  return png;
}

}  // namespace viterbi
