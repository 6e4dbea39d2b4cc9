#include "ui/trellis_diagram.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/notation.h"
#include "ui/platform/fonts.h"

namespace viterbi {

namespace {

const QColor kGrid(0xE4, 0xE8, 0xF0);
const QColor kBand(0xEE, 0xF0, 0xF5);
const QColor kBranch(0x9A, 0xA0, 0xAA);
const QColor kNode(0x40, 0x48, 0x58);
const QColor kPath(0xD0, 0x10, 0x10);
const QColor kErasure(0xE0, 0x70, 0x00);
const QColor kCursor(0xDD, 0xEE, 0xFF);
const QColor kTail(0x80, 0x80, 0x80);

// Limit of the diagram's extent in pixels, far within int.
constexpr double kMaxExtent = 1 << 30;
// Gap between the state labels and step 0; room right of the last step.
constexpr int kLeftGap = 24;
constexpr int kRightRoom = 32;
// Pixels left of a node to the symbol label of the branch into it, and right
// of it to its metric label; horizontal padding inside a label.
constexpr int kSymbolGap = 7;
constexpr int kMetricGap = 5;
constexpr int kPadding = 2;

int TextWidth(const QFont& font, const QString& text) {
  return QFontMetrics(font).horizontalAdvance(text);
}

// Pixels beyond a band where a long wide line is cut.
constexpr double kStrokeMargin = 4;
// A wide antialiased line costs time growing with nearly the square of its
// length (half a second for 32000 pixels): one this high or higher is drawn
// only where it can be seen.
constexpr double kLongLine = 1024;

// The part of the line a-b that a picture of the rows top .. bottom draws:
// none when it lies outside them; the line unchanged unless it is long and
// reaches beyond them, then the part between them.
std::optional<QLineF> WithinRows(QPointF a, QPointF b, double top, double bottom) {
  const double low = std::min(a.y(), b.y());
  const double high = std::max(a.y(), b.y());
  if (high < top || low > bottom) {
    return std::nullopt;
  }
  if ((low >= top && high <= bottom) || high - low < kLongLine) {
    return QLineF(a, b);
  }
  const auto at = [&](double y) {
    return QPointF(a.x() + (y - a.y()) / (b.y() - a.y()) * (b.x() - a.x()), y);
  };
  const auto clamp = [&](QPointF p) {
    return p.y() < top ? at(top) : p.y() > bottom ? at(bottom) : p;
  };
  return QLineF(clamp(a), clamp(b));
}

// 1, 2, 5, 10, 20, 50, ...: the least at or above `at_least`.
std::size_t NiceStride(double at_least) {
  std::size_t stride = 1;
  for (;;) {
    for (const std::size_t factor : {1, 2, 5}) {
      if (static_cast<double>(stride * factor) >= at_least) {
        return stride * factor;
      }
    }
    stride *= 10;
  }
}

}  // namespace

// Fonts and label sizes at one text scale.
struct TrellisDiagram::Text {
  QFont small;
  QFont bold;
  QFont bits;
  int label_height;
  int padding;
  int metric_gap;
  int symbol_gap;
  int symbol_width;  // of a symbol label's text
};

void TrellisDiagram::SetTrace(DecoderTrace trace, BitString received, bool punctured) {
  layout_cache_.layout.reset();
  trace_ = std::make_shared<const DecoderTrace>(std::move(trace));
  received_ = std::move(received);
  punctured_ = punctured;
  step_ = 0;
  zoom_ = {};
  PathMetric widest = trace_->start_metric;
  for (const PathMetric metric : trace_->HasAllMetrics() ? trace_->metrics : trace_->path_metrics) {
    widest = std::max(widest, metric);
  }
  metric_width_ = TextWidth(platform::WindowFont(10, true), QString::number(widest));
  symbol_width_ = TextWidth(platform::WindowFont(10), QStringLiteral("000"));
}

void TrellisDiagram::SetCaption(QString caption) {
  caption_ = std::move(caption);
  caption_width_ =
      caption_.isEmpty() ? 0 : TextWidth(platform::WindowFont(10), caption_) + 2 * 4 + 2;
}

void TrellisDiagram::SetStep(std::size_t step) {
  step_ = std::min(step, Steps());
}

double TrellisDiagram::MaxZoom() const {
  const double width = static_cast<double>(Steps() + 1) * BaseColumn();
  const double height = static_cast<double>(trace_->States()) * kRow;
  return std::max(kMinZoom, std::min({kMaxZoom, kMaxExtent / width, kMaxExtent / height}));
}

void TrellisDiagram::SetZoom(Zooms zooms) {
  const double most = MaxZoom();
  zoom_ = {std::clamp(zooms.horizontal, kMinZoom, most),
           std::clamp(zooms.vertical, kMinZoom, most)};
}

double TrellisDiagram::TextScaleAt(Zooms zooms) {
  return std::clamp(std::min(zooms.horizontal, zooms.vertical), 1.0, kMaxTextScale);
}

int TrellisDiagram::Scaled(int pixels) const {
  return static_cast<int>(std::lround(pixels * TextScale()));
}

int TrellisDiagram::HeaderHeight() const {
  return Scaled(kHeader);
}

int TrellisDiagram::FooterHeight() const {
  return Scaled(kFooter);
}

int TrellisDiagram::CaptionHeight() const {
  return caption_.isEmpty() ? 0 : Scaled(kCaption);
}

TrellisDiagram::Text TrellisDiagram::TextNow() const {
  Text text{platform::WindowFont(Scaled(10)),
            platform::WindowFont(Scaled(10), true),
            platform::FixedPitchFont(Scaled(11)),
            Scaled(kLabelHeight),
            Scaled(kPadding),
            Scaled(kMetricGap),
            Scaled(kSymbolGap),
            0};
  text.symbol_width =
      TextScale() == 1 ? symbol_width_ : TextWidth(text.small, QStringLiteral("000"));
  return text;
}

int TrellisDiagram::BaseColumn() const {
  return std::max(kMinColumn, metric_width_ + symbol_width_ + 28);
}

int TrellisDiagram::LabelWidthAt(double text_scale) const {
  return static_cast<int>(
      std::lround(std::max(72, 24 + 7 * static_cast<int>(trace_->m)) * text_scale));
}

int TrellisDiagram::LabelWidth() const {
  return LabelWidthAt(TextScale());
}

double TrellisDiagram::NodeX(std::size_t l) const {
  return LabelWidth() + Scaled(kLeftGap) + static_cast<double>(l) * Column();
}

int TrellisDiagram::RowsTopAt(Zooms zooms) {
  // Below zoom 1 half a row is less than a metric label above its node (and a
  // state label beside it) needs: the rows move down by the difference, so
  // that the header never cuts the top row's labels. Above, the text grows no
  // more than the rows.
  // A metric label keeps half the red path's width from its node's centre.
  const double text_scale = TextScaleAt(zooms);
  const double path_width =
      std::max(1.0, 2.5 * std::min({zooms.horizontal, zooms.vertical, kMaxTextScale}));
  return static_cast<int>(std::lround(kHeader * text_scale)) +
         std::max(0, static_cast<int>(std::ceil(kLabelHeight * text_scale + path_width / 2 -
                                                kRow * zooms.vertical / 2)));
}

double TrellisDiagram::NodeY(std::size_t s) const {
  return RowsTop() + Row() / 2 + static_cast<double>(s) * Row();
}

int TrellisDiagram::FooterTop() const {
  return RowsTop() + static_cast<int>(std::ceil(static_cast<double>(trace_->States()) * Row())) + 4;
}

QSize TrellisDiagram::SizeAt(Zooms zooms) const {
  const double text_scale = TextScaleAt(zooms);
  const double column = ColumnAt(zooms.horizontal);
  const double width = LabelWidthAt(text_scale) + std::lround(kLeftGap * text_scale) +
                       static_cast<double>(Steps()) * column +
                       std::max<double>(column, std::lround(kRightRoom * text_scale));
  const double rows = std::ceil(static_cast<double>(trace_->States()) * kRow * zooms.vertical);
  const int caption = caption_.isEmpty() ? 0 : static_cast<int>(std::lround(kCaption * text_scale));
  return {std::max(static_cast<int>(std::ceil(width)),
                   static_cast<int>(std::ceil(caption_width_ * text_scale))),
          RowsTopAt(zooms) + static_cast<int>(rows) + 4 +
              static_cast<int>(std::lround(kFooter * text_scale)) + caption};
}

namespace {

// The largest zoom in low .. high that passes `fits`, by bisection on the
// logarithm; `low` when none above it does.
double LargestZoom(double low, double high, const std::function<bool(double)>& fits) {
  if (fits(high)) {
    return high;
  }
  for (int i = 0; i < 60; ++i) {
    const double middle = std::sqrt(low * high);
    (fits(middle) ? low : high) = middle;
  }
  return low;
}

}  // namespace

TrellisDiagram::Zooms TrellisDiagram::FitZooms(QSize extent) const {
  const auto fits = [&](Zooms zooms) {
    const QSize size = SizeAt(zooms);
    return size.width() <= extent.width() && size.height() <= extent.height();
  };
  const double most = MaxZoom();
  const double both = LargestZoom(kMinZoom, most, [&](double zoom) { return fits({zoom, zoom}); });
  const double vertical = LargestZoom(both, most, [&](double zoom) { return fits({both, zoom}); });
  const double horizontal = LargestZoom(both, most, [&](double zoom) {
    return fits({zoom, vertical});
  });
  return {horizontal, vertical};
}

double TrellisDiagram::FitZoom(const std::function<bool(QSize)>& fits) const {
  return LargestZoom(kMinZoom, 1, [&](double zoom) { return fits(SizeAt(zoom)); });
}

// The widths of text scale 1, grown with the text: the labels shown at zoom 1
// stay shown above it.
bool TrellisDiagram::MetricsShown() const {
  const double t = TextScale();
  return Row() >= 14 * t && Column() >= (metric_width_ + 18) * t;
}

bool TrellisDiagram::SymbolsShown() const {
  const double t = TextScale();
  return show_symbols_ && Row() >= 28 * t && Column() >= (metric_width_ + symbol_width_ + 28) * t;
}

QString TrellisDiagram::StateLabel(std::size_t s) const {
  return QString::fromStdString(viterbi::StateLabel(s, trace_->m));
}

QString TrellisDiagram::ReceivedLabel(std::size_t l) const {
  QString label;
  for (std::size_t i = 3 * (l - 1); i < 3 * l && i < received_.size(); ++i) {
    const char c = received_[i];
    label += punctured_ && c == '2' ? QStringLiteral("–") : QString(QLatin1Char(c));
  }
  return label;
}

// The columns l and rows s a picture of `area` draws: those in sight and one
// more on each side for lines leaving it; nodes and branches only up to the
// current step, and one by one only while they are few enough.
struct TrellisDiagram::Range {
  std::size_t first_l, last_l, first_s, last_s, drawn_l;
  bool detail;
};

TrellisDiagram::Range TrellisDiagram::RangeOf(const QRect& area) const {
  const double steps = static_cast<double>(Steps());
  const double states = static_cast<double>(trace_->States());
  const auto column_of = [&](int x) {
    return std::clamp(std::floor((x - NodeX(0)) / Column()), 0.0, steps);
  };
  const auto row_of = [&](int y) {
    return std::clamp(std::floor((y - RowsTop()) / Row()), 0.0, states - 1);
  };
  Range range{};
  range.first_l = static_cast<std::size_t>(std::max(0.0, column_of(area.left()) - 1));
  range.last_l = static_cast<std::size_t>(std::min(steps, column_of(area.right()) + 1));
  range.first_s = static_cast<std::size_t>(std::max(0.0, row_of(area.top()) - 1));
  range.last_s = static_cast<std::size_t>(std::min(states - 1, row_of(area.bottom()) + 1));
  range.drawn_l = std::min(range.last_l, step_);
  return range;
}

bool TrellisDiagram::DrawsNodes(const QRect& area, std::uint64_t detail_nodes) const {
  if (Column() < 3 || Row() < 3) {
    return false;
  }
  const Range r = RangeOf(area);
  return std::uint64_t{r.last_l - r.first_l + 1} * (r.last_s - r.first_s + 1) <= detail_nodes;
}

const TrellisLabelLayout& TrellisDiagram::LayoutAt(const Text& text) const {
  const QFontMetrics small_metrics(text.small);
  const QFontMetrics bold_metrics(text.bold);
  const bool finished = Finished();
  TrellisLayoutGeometry geometry;
  geometry.x0 = NodeX(0);
  geometry.column = Column();
  geometry.y0 = NodeY(0);
  geometry.row = Row();
  geometry.label_height = text.label_height;
  geometry.metric_gap = text.metric_gap;
  geometry.widest_metric = metric_width_ * TextScale() + 2 * text.padding;
  geometry.symbol_width = text.symbol_width + 2 * text.padding;
  geometry.node_radius = std::max(1.5, 4 * LineScale());
  geometry.path_width = std::max(1.0, 2.5 * LineScale());
  if (layout_cache_.layout && layout_cache_.layout->Fits(*trace_, step_, finished, geometry)) {
    return *layout_cache_.layout;
  }
  layout_cache_.layout = std::make_shared<TrellisLabelLayout>(
      *trace_, step_, finished, geometry,
      [this, finished, small_metrics, bold_metrics, padding = text.padding](std::size_t l,
                                                                            std::size_t s) {
        const QString metric = MetricText(l, s);
        if (metric.isEmpty()) {
          return 0.0;
        }
        const bool on_path = finished && trace_->path[l] == s;
        return static_cast<double>(
            (on_path ? bold_metrics : small_metrics).horizontalAdvance(metric) + 2 * padding);
      });
  return *layout_cache_.layout;
}

const TrellisLabelLayout& TrellisDiagram::Layout() const {
  return LayoutAt(TextNow());
}

QString TrellisDiagram::MetricText(std::size_t l, std::size_t s) const {
  if (trace_->HasAllMetrics()) {
    return QString::number(trace_->Metric(l, s));
  }
  if (Finished() && trace_->path[l] == s) {
    return QString::number(trace_->path_metrics[l]);
  }
  return {};
}

namespace {

QRect Pixels(const LayoutBox& box) {
  return QRect(static_cast<int>(std::lround(box.left)), static_cast<int>(std::lround(box.top)),
               static_cast<int>(std::lround(box.Width())),
               static_cast<int>(std::lround(box.Height())));
}

}  // namespace

void TrellisDiagram::CollectLabels(const Range& r, const Text& text,
                                   std::vector<NodeLabel>& labels) const {
  if (!MetricsShown()) {
    return;
  }
  const bool finished = Finished();
  const bool symbols = SymbolsShown();
  const TrellisLabelLayout& layout = LayoutAt(text);
  const int top = static_cast<int>(std::floor(NodeY(r.first_s) - Row() / 2));
  const int bottom = static_cast<int>(std::ceil(NodeY(r.last_s) + Row() / 2));
  for (std::size_t l = r.first_l; l <= r.drawn_l; ++l) {
    for (std::size_t s = r.first_s; s <= r.last_s; ++s) {
      const bool on_path = finished && trace_->path[l] == s;
      const QString metric = MetricText(l, s);
      if (!metric.isEmpty()) {
        labels.push_back({Pixels(layout.MetricBox(l, s)), metric, on_path, false});
      }
    }
    // A symbol label may lie in another row than its node's: each one that
    // reaches into the rows (at most kMaxSymbolStates per column).
    if (!symbols || l == 0 || trace_->States() > TrellisLabelLayout::kMaxSymbolStates) {
      continue;
    }
    for (std::size_t s = 0; s < trace_->States(); ++s) {
      if (const std::optional<LayoutBox> box = layout.SymbolBox(l, s);
          box && box->bottom > top && box->top < bottom) {
        const std::uint32_t from = trace_->SurvivorPredecessor(l, s);
        labels.push_back({Pixels(*box),
                          QString::fromStdString(SymbolLabel(trace_->BranchSymbol(s, from))), false,
                          true});
      }
    }
  }
}

std::vector<QRect> TrellisDiagram::NodeLabelRects(const QRect& area) const {
  std::vector<QRect> rects;
  if (!trace_->filled || !DrawsNodes(area)) {
    return rects;
  }
  std::vector<NodeLabel> labels;
  CollectLabels(RangeOf(area), TextNow(), labels);
  for (const NodeLabel& label : labels) {
    rects.push_back(label.rect);
  }
  return rects;
}

void TrellisDiagram::Paint(QPainter& painter, const QRect& area, std::uint64_t detail_nodes) const {
  PaintBand(painter, area, area, detail_nodes);
}

void TrellisDiagram::PaintBand(QPainter& painter, const QRect& area, const QRect& band,
                               std::uint64_t detail_nodes) const {
  painter.save();
  if (band != area) {
    painter.setClipRect(band);
  }
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(band, Qt::white);
  if (trace_->filled) {
    // Back to front; the labels at the edges cover what scrolls under them.
    // Everything that reaches into the band is drawn, in the same order as
    // for the whole area.
    const Text text = TextNow();
    Range range = RangeOf(band);
    range.detail = DrawsNodes(area, detail_nodes);
    if (band != area) {
      // Of a part of the picture, only the rows whose nodes, labels and guide
      // lines reach into it.
      const double states = static_cast<double>(trace_->States());
      const double above = std::max(Row() / 2, text.label_height + 1.0) + 2;
      const double below = Row() / 2 + 2;
      range.first_s = static_cast<std::size_t>(
          std::clamp(std::ceil((band.top() - below - NodeY(0)) / Row()), 0.0, states - 1));
      range.last_s = static_cast<std::size_t>(
          std::clamp(std::floor((band.bottom() + 1 + above - NodeY(0)) / Row()), 0.0, states - 1));
    }
    PaintGrid(painter, area, range);
    if (range.detail) {
      // The path above the labels' backgrounds, so that no label chops it.
      PaintBranches(painter, band, range);
      PaintNodeLabels(painter, range, text);
      if (Finished()) {
        PaintPath(painter, band, range);
      }
      PaintNodes(painter, range);
    } else {
      PaintOverview(painter, area, band, range);
    }
    PaintStateLabels(painter, area, band, text);
    // The footer and the header where they reach into the band (their lines
    // by a pixel beyond their edges).
    if (Finished() && band.bottom() + 2 > FooterTop() &&
        band.top() < FooterTop() + FooterHeight()) {
      PaintFooter(painter, area, range, text);
    }
    if (band.top() < area.top() + HeaderHeight() + 2) {
      PaintHeader(painter, area, range, text);
    }
    if (!caption_.isEmpty() && band.bottom() >= FooterTop() + FooterHeight()) {
      PaintCaption(painter, area, text);
    }
  }
  painter.restore();
}

// The current step's column and, node by node, the rows' guide lines.
void TrellisDiagram::PaintGrid(QPainter& painter, const QRect& area, const Range& r) const {
  if (step_highlight_) {
    const double inset = std::min(4.0, Column() / 8);
    painter.fillRect(QRectF(NodeX(step_) - Column() / 2 + inset, area.top(), Column() - 2 * inset,
                            area.height()),
                     kCursor);
  }
  if (!r.detail) {
    return;
  }
  painter.setPen(QPen(kGrid, 1));
  for (std::size_t s = r.first_s; s <= r.last_s; ++s) {
    painter.drawLine(QPointF(NodeX(r.first_l), NodeY(s)), QPointF(NodeX(r.last_l), NodeY(s)));
  }
}

// Too many nodes in sight to tell apart: the trellis up to the current step as
// a band, and the traced-back path as a line through at most a few points per
// pixel column of `area`.
void TrellisDiagram::PaintOverview(QPainter& painter, const QRect& area, const QRect& band,
                                   const Range& r) const {
  // The trellis's own edges where they are in the band; beyond, a pixel
  // outside it, so that rows thinner than a pixel leave no seam.
  const double top = std::max(NodeY(0) - Row() / 2, band.top() - 1.0);
  const double bottom = std::min(NodeY(trace_->States() - 1) + Row() / 2, band.bottom() + 2.0);
  const double left = std::max(NodeX(0), band.left() - 1.0);
  const double right = std::min(NodeX(step_), band.right() + 2.0);
  if (left < right && top < bottom) {
    painter.fillRect(QRectF(QPointF(left, top), QPointF(right, bottom)), kBand);
  }
  if (!Finished()) {
    return;
  }
  QPolygonF line;
  const std::size_t columns = r.last_l - r.first_l + 1;
  const auto add = [&](std::size_t l) { line << QPointF(NodeX(l), NodeY(trace_->path[l])); };
  if (columns <= 2 * static_cast<std::size_t>(area.width()) + 2) {
    for (std::size_t l = r.first_l; l <= r.last_l; ++l) {
      add(l);
    }
  } else {
    for (int x = area.left(); x <= area.right() + 1; ++x) {
      add(static_cast<std::size_t>(std::clamp(std::floor((x - NodeX(0)) / Column()),
                                              static_cast<double>(r.first_l),
                                              static_cast<double>(r.last_l))));
    }
  }
  painter.setPen(QPen(kPath, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The pieces of the line within the band's rows, each drawn as one line
  // (whole when all of it is).
  const double piece_top = band.top() - kStrokeMargin;
  const double piece_bottom = band.bottom() + 1 + kStrokeMargin;
  QPolygonF piece;
  const auto flush = [&] {
    if (piece.size() >= 2) {
      painter.drawPolyline(piece);
    }
    piece.clear();
  };
  for (qsizetype i = 1; i < line.size(); ++i) {
    const std::optional<QLineF> part = WithinRows(line[i - 1], line[i], piece_top, piece_bottom);
    if (!part) {
      flush();
      continue;
    }
    if (piece.isEmpty() || piece.back() != part->p1()) {
      flush();
      piece << part->p1();
    }
    piece << part->p2();
  }
  flush();
}

// Survivor branches that reach into `band`: into the nodes in its rows, and
// from far rows across it.
void TrellisDiagram::PaintBranches(QPainter& painter, const QRect& band, const Range& r) const {
  painter.setPen(QPen(kBranch, 1));
  const std::size_t states = trace_->States();
  const double top = band.top() - 2.0;
  const double bottom = band.bottom() + 2.0;
  // The band's edges in rows, for a quick test that needs no decision: a
  // branch into s comes from one of two neighbouring rows.
  const double top_row = (top - NodeY(0)) / Row() - 1;
  const double bottom_row = (bottom - NodeY(0)) / Row() + 1;
  for (std::size_t l = std::max<std::size_t>(1, r.first_l); l <= r.drawn_l; ++l) {
    for (std::size_t s = 0; s < states; ++s) {
      const bool own = s >= r.first_s && s <= r.last_s;
      if (!own) {
        const std::size_t even = (2 * s) & (states - 1);
        if (static_cast<double>(std::max(s, even + 1)) < top_row ||
            static_cast<double>(std::min(s, even)) > bottom_row) {
          continue;
        }
      }
      const std::uint32_t from = trace_->SurvivorPredecessor(l, s);
      const double y0 = NodeY(from);
      const double y1 = NodeY(s);
      if (!own && (std::max(y0, y1) < top || std::min(y0, y1) > bottom)) {
        continue;
      }
      painter.drawLine(QPointF(NodeX(l - 1), y0), QPointF(NodeX(l), y1));
    }
  }
}

// The traced-back path once the last step is done: the steps that reach into
// `band`.
void TrellisDiagram::PaintPath(QPainter& painter, const QRect& band, const Range& r) const {
  const double width = std::max(1.0, 2.5 * LineScale());
  painter.setPen(QPen(kPath, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const double top = band.top() - width - kStrokeMargin;
  const double bottom = band.bottom() + 1 + width + kStrokeMargin;
  for (std::size_t l = std::max<std::size_t>(1, r.first_l); l <= r.last_l; ++l) {
    const std::optional<QLineF> part =
        WithinRows(QPointF(NodeX(l - 1), NodeY(trace_->path[l - 1])),
                   QPointF(NodeX(l), NodeY(trace_->path[l])), top, bottom);
    if (part) {
      painter.drawLine(*part);
    }
  }
}

void TrellisDiagram::PaintNodes(QPainter& painter, const Range& r) const {
  const bool finished = Finished();
  const double radius = std::max(1.0, 3 * LineScale());
  const double path_radius = std::max(1.5, 4 * LineScale());
  painter.setPen(Qt::NoPen);
  for (std::size_t l = r.first_l; l <= r.drawn_l; ++l) {
    for (std::size_t s = r.first_s; s <= r.last_s; ++s) {
      const bool on_path = finished && trace_->path[l] == s;
      painter.setBrush(on_path ? kPath : kNode);
      const double size = on_path ? path_radius : radius;
      painter.drawEllipse(QPointF(NodeX(l), NodeY(s)), size, size);
    }
  }
  painter.setBrush(Qt::NoBrush);
}

// Metrics (beyond the kept metrics only the path's) and output symbols, each
// on a white background above the branches.
void TrellisDiagram::PaintNodeLabels(QPainter& painter, const Range& r, const Text& text) const {
  std::vector<NodeLabel> labels;
  CollectLabels(r, text, labels);
  for (const NodeLabel& label : labels) {
    painter.fillRect(label.rect, Qt::white);
    painter.setFont(label.on_path ? text.bold : text.small);
    painter.setPen(label.symbol ? kTail : label.on_path ? kPath : kNode);
    painter.drawText(label.rect.adjusted(text.padding, 0, -text.padding, 0),
                     (label.symbol ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                     label.text);
  }
}

// State labels at the left edge of the area, every k-th where rows are narrow:
// those whose text reaches into the band.
void TrellisDiagram::PaintStateLabels(QPainter& painter, const QRect& area, const QRect& band,
                                      const Text& text) const {
  const int label_width = LabelWidth();
  const int height = Scaled(14);
  painter.fillRect(QRect(area.left(), area.top(), label_width, area.height()), Qt::white);
  painter.setFont(text.bits);
  painter.setPen(Qt::black);
  std::size_t stride = 1;
  while (static_cast<double>(stride) * Row() < height && stride < trace_->States()) {
    stride *= 2;
  }
  const Range r = RangeOf(band.adjusted(0, -height, 0, height));
  for (std::size_t s = (r.first_s + stride - 1) / stride * stride; s <= r.last_s; s += stride) {
    const int y = static_cast<int>(std::lround(NodeY(s)));
    painter.drawText(
        QRect(area.left() + Scaled(4), y - height / 2, label_width - Scaled(8), height),
        Qt::AlignRight | Qt::AlignVCenter, StateLabel(s));
  }
}

// Header at the top edge: step numbers and received symbols, each between the
// columns of the step it leads into; every k-th number where columns are narrow.
void TrellisDiagram::PaintHeader(QPainter& painter, const QRect& area, const Range& r,
                                 const Text& text) const {
  const int label_width = LabelWidth();
  const int header = HeaderHeight();
  const int half = header / 2;
  const int nudge = Scaled(4);
  painter.fillRect(QRect(area.left(), area.top(), area.width(), header), Qt::white);
  painter.setPen(QPen(kGrid, 1));
  painter.drawLine(area.left(), area.top() + header - 1, area.right(), area.top() + header - 1);
  const int number_width = TextWidth(text.small, QString::number(Steps())) + Scaled(6);
  const int received_width = TextWidth(text.bits, QStringLiteral("000")) + Scaled(6);
  const bool received_shown = Column() >= std::max(number_width, received_width);
  const std::size_t stride = received_shown ? 1 : NiceStride(number_width / Column());
  const std::size_t first = std::max<std::size_t>(1, r.first_l);
  for (std::size_t l = (first + stride - 1) / stride * stride; l <= r.last_l; l += stride) {
    const double width = std::max(Column(), static_cast<double>(number_width));
    const QRectF cell(NodeX(l) - Column() / 2 - width / 2, area.top(), width, half);
    painter.setFont(text.small);
    painter.setPen(kTail);
    painter.drawText(cell, Qt::AlignCenter, QString::number(l));
    if (received_shown) {
      const QString received = ReceivedLabel(l);
      painter.setFont(text.bits);
      painter.setPen(received.contains(QStringLiteral("–")) ? kErasure : QColor(Qt::black));
      painter.drawText(cell.translated(0, half - nudge), Qt::AlignCenter, received);
    }
  }
  painter.fillRect(QRect(area.left(), area.top(), label_width, header), Qt::white);
  painter.setFont(text.small);
  painter.setPen(Qt::black);
  const int inset = Scaled(2);
  painter.drawText(QRect(area.left() + inset, area.top(), label_width - 2 * inset, half),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Schritt"));
  if (received_shown) {
    painter.drawText(
        QRect(area.left() + inset, area.top() + half - nudge, label_width + Scaled(20), half),
        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Empfangen"));
  }
}

// Footer below the last row: the decoded bits under their steps, the tail
// marked, where the columns are wide enough for them.
void TrellisDiagram::PaintFooter(QPainter& painter, const QRect& area, const Range& r,
                                 const Text& text) const {
  const int top = FooterTop();
  const int footer = FooterHeight();
  if (top > area.bottom() || top + footer <= area.top()) {
    return;
  }
  const int label_width = LabelWidth();
  const int half = footer / 2;
  const int inset = Scaled(2);
  painter.setPen(QPen(kGrid, 1));
  painter.drawLine(area.left(), top, area.right(), top);
  const std::size_t kept = trace_->decoded.size();
  const bool bits_shown = Column() >= Scaled(10);
  const bool tail_shown = Column() >= TextWidth(text.small, QStringLiteral("Tail")) + Scaled(6);
  for (std::size_t l = std::max<std::size_t>(1, r.first_l); bits_shown && l <= r.last_l; ++l) {
    const QRectF cell(NodeX(l - 1), top + inset, Column(), half);
    const bool tail = l > kept;
    painter.setFont(text.bits);
    painter.setPen(tail ? kTail : kPath);
    painter.drawText(cell, Qt::AlignCenter, QString::number(trace_->InputBit(trace_->path[l])));
    if (tail && tail_shown) {
      painter.setFont(text.small);
      painter.drawText(cell.translated(0, half - Scaled(4)), Qt::AlignCenter,
                       QStringLiteral("Tail"));
    }
  }
  painter.fillRect(QRect(area.left(), top + 1, label_width, footer - 1), Qt::white);
  painter.setFont(text.small);
  painter.setPen(Qt::black);
  painter.drawText(QRect(area.left() + inset, top + inset, label_width - 2 * inset, half),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Dekodiert"));
}

// The caption line below the footer, left-aligned under the state labels.
void TrellisDiagram::PaintCaption(QPainter& painter, const QRect& area, const Text& text) const {
  const int top = FooterTop() + FooterHeight();
  const int inset = Scaled(4);
  painter.fillRect(QRect(area.left(), top, area.width(), CaptionHeight()), Qt::white);
  painter.setFont(text.small);
  painter.setPen(Qt::black);
  painter.drawText(QRect(area.left() + inset, top, area.width() - 2 * inset, CaptionHeight()),
                   Qt::AlignLeft | Qt::AlignVCenter, caption_);
}

TrellisView::TrellisView(QWidget* parent, const QRect& geometry, const TrellisDiagram* diagram)
    : QAbstractScrollArea(parent), diagram_(diagram) {
  setGeometry(geometry);
  setFrameShape(QFrame::StyledPanel);
  setFocusPolicy(Qt::StrongFocus);
}

void TrellisView::DiagramChanged() {
  UpdateScrollBars();
  viewport()->update();
}

void TrellisView::ShowStep(std::size_t l) {
  QScrollBar* bar = horizontalScrollBar();
  const double column = diagram_->Column();
  const double x = diagram_->NodeX(l);
  const double margin = diagram_->LabelWidth() + column;
  if (x - margin < bar->value()) {
    bar->setValue(static_cast<int>(std::floor(x - margin)));
  } else if (x + column > bar->value() + viewport()->width()) {
    bar->setValue(static_cast<int>(std::ceil(x + column - viewport()->width())));
  }
}

void TrellisView::ScrollTo(QPointF point, QPointF viewport_position) {
  horizontalScrollBar()->setValue(static_cast<int>(std::lround(point.x() - viewport_position.x())));
  verticalScrollBar()->setValue(static_cast<int>(std::lround(point.y() - viewport_position.y())));
}

QRect TrellisView::VisibleArea() const {
  return QRect(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()),
               viewport()->size());
}

void TrellisView::UpdateScrollBars() {
  const QSize size = diagram_->Size();
  const QSize page = viewport()->size();
  horizontalScrollBar()->setPageStep(page.width());
  verticalScrollBar()->setPageStep(page.height());
  horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(diagram_->Column())));
  verticalScrollBar()->setSingleStep(std::max(1, static_cast<int>(diagram_->Row())));
  horizontalScrollBar()->setRange(0, std::max(0, size.width() - page.width()));
  verticalScrollBar()->setRange(0, std::max(0, size.height() - page.height()));
}

void TrellisView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  const QRect area = VisibleArea();
  painter.translate(-area.topLeft());
  diagram_->Paint(painter, area);
}

void TrellisView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TrellisView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    event->accept();
    if (zoom_requested && event->angleDelta().y() != 0) {
      zoom_requested(event->angleDelta().y() / 120.0, event->position());
    }
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

}  // namespace viterbi
