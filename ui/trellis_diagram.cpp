#include "ui/trellis_diagram.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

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

QString SymbolText(std::uint8_t symbol) {
  return QString::number(symbol >> 2 & 1) + QString::number(symbol >> 1 & 1) +
         QString::number(symbol & 1);
}

int TextWidth(const QFont& font, const QString& text) {
  return QFontMetrics(font).horizontalAdvance(text);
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

void TrellisDiagram::SetTrace(DecoderTrace trace, BitString received, bool punctured) {
  trace_ = std::move(trace);
  received_ = std::move(received);
  punctured_ = punctured;
  step_ = 0;
  zoom_ = 1;
  PathMetric widest = trace_.start_metric;
  for (const PathMetric metric : trace_.HasAllMetrics() ? trace_.metrics : trace_.path_metrics) {
    widest = std::max(widest, metric);
  }
  metric_width_ = TextWidth(platform::WindowFont(10, true), QString::number(widest));
  symbol_width_ = TextWidth(platform::WindowFont(10), QStringLiteral("000"));
}

void TrellisDiagram::SetStep(std::size_t step) {
  step_ = std::min(step, Steps());
}

double TrellisDiagram::MaxZoom() const {
  const double width = static_cast<double>(Steps() + 1) * BaseColumn();
  const double height = static_cast<double>(trace_.States()) * kRow;
  return std::max(kMinZoom, std::min({kMaxZoom, kMaxExtent / width, kMaxExtent / height}));
}

void TrellisDiagram::SetZoom(double zoom) {
  zoom_ = std::clamp(zoom, kMinZoom, MaxZoom());
}

int TrellisDiagram::BaseColumn() const {
  return std::max(kMinColumn, metric_width_ + symbol_width_ + 28);
}

int TrellisDiagram::LabelWidth() const {
  return std::max(72, 24 + 7 * static_cast<int>(trace_.m));
}

double TrellisDiagram::NodeX(std::size_t l) const {
  return LabelWidth() + kLeftGap + static_cast<double>(l) * Column();
}

int TrellisDiagram::RowsTopAt(double zoom) {
  // Below zoom 1 half a row is less than a metric label above its node (and a
  // state label beside it) needs: the rows move down by the difference, so
  // that the header never cuts the top row's labels.
  return kHeader + std::max(0, static_cast<int>(std::ceil(kLabelHeight + 1 - kRow * zoom / 2)));
}

double TrellisDiagram::NodeY(std::size_t s) const {
  return RowsTopAt(zoom_) + Row() / 2 + static_cast<double>(s) * Row();
}

int TrellisDiagram::FooterTop() const {
  return RowsTopAt(zoom_) +
         static_cast<int>(std::ceil(static_cast<double>(trace_.States()) * Row())) + 4;
}

QSize TrellisDiagram::SizeAt(double zoom) const {
  const double column = BaseColumn() * zoom;
  const double width = LabelWidth() + kLeftGap + static_cast<double>(Steps()) * column +
                       std::max<double>(column, kRightRoom);
  const double rows = std::ceil(static_cast<double>(trace_.States()) * kRow * zoom);
  return {static_cast<int>(std::ceil(width)),
          RowsTopAt(zoom) + static_cast<int>(rows) + 4 + kFooter};
}

double TrellisDiagram::FitZoom(QSize extent) const {
  return FitZoom([extent](QSize size) {
    return size.width() <= extent.width() && size.height() <= extent.height();
  });
}

double TrellisDiagram::FitZoom(const std::function<bool(QSize)>& fits) const {
  if (fits(SizeAt(1))) {
    return 1;
  }
  double low = kMinZoom;
  double high = 1;
  for (int i = 0; i < 60; ++i) {
    const double middle = std::sqrt(low * high);
    (fits(SizeAt(middle)) ? low : high) = middle;
  }
  return low;
}

bool TrellisDiagram::MetricsShown() const {
  return Row() >= 14 && Column() >= metric_width_ + 18;
}

bool TrellisDiagram::SymbolsShown() const {
  return show_symbols_ && Row() >= 28 && Column() >= metric_width_ + symbol_width_ + 28;
}

QString TrellisDiagram::StateLabel(std::size_t s) const {
  QString label(static_cast<qsizetype>(trace_.m), QLatin1Char('0'));
  for (unsigned k = 0; k < trace_.m; ++k) {
    if ((s >> (trace_.m - 1 - k)) & 1) {
      label[k] = QLatin1Char('1');
    }
  }
  return label;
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
  const double states = static_cast<double>(trace_.States());
  const auto column_of = [&](int x) {
    return std::clamp(std::floor((x - NodeX(0)) / Column()), 0.0, steps);
  };
  const auto row_of = [&](int y) {
    return std::clamp(std::floor((y - RowsTopAt(zoom_)) / Row()), 0.0, states - 1);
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

void TrellisDiagram::CollectLabels(const Range& r, std::vector<NodeLabel>& labels) const {
  if (!MetricsShown()) {
    return;
  }
  const bool finished = Finished();
  const bool symbols = SymbolsShown();
  const QFont small = platform::WindowFont(10);
  const QFont bold = platform::WindowFont(10, true);
  const QFontMetrics small_metrics(small);
  const QFontMetrics bold_metrics(bold);
  for (std::size_t l = r.first_l; l <= r.drawn_l; ++l) {
    for (std::size_t s = r.first_s; s <= r.last_s; ++s) {
      const bool on_path = finished && trace_.path[l] == s;
      QString metric;
      if (trace_.HasAllMetrics()) {
        metric = QString::number(trace_.Metric(l, s));
      } else if (on_path) {
        metric = QString::number(trace_.path_metrics[l]);
      }
      const int x = static_cast<int>(std::lround(NodeX(l)));
      const int y = static_cast<int>(std::lround(NodeY(s)));
      if (!metric.isEmpty()) {
        const int width = (on_path ? bold_metrics : small_metrics).horizontalAdvance(metric);
        labels.push_back(
            {QRect(x + kMetricGap, y - kLabelHeight - 1, width + 2 * kPadding, kLabelHeight),
             metric, on_path, false});
      }
      if (symbols && l >= 1) {
        // On the branch just before its node, kept inside the node's row.
        const std::uint32_t from = trace_.SurvivorPredecessor(l, s);
        const int width = symbol_width_ + 2 * kPadding;
        const double cx = NodeX(l) - kSymbolGap - width / 2.0;
        const double t = (cx - NodeX(l - 1)) / Column();
        const double along = NodeY(from) + (NodeY(s) - NodeY(from)) * t;
        const double reach = Row() / 2 - 8;
        const double cy = std::clamp(along, NodeY(s) - reach, NodeY(s) + reach);
        labels.push_back(
            {QRect(static_cast<int>(std::lround(cx - width / 2.0)),
                   static_cast<int>(std::lround(cy - kLabelHeight / 2.0)), width, kLabelHeight),
             SymbolText(trace_.BranchSymbol(s, from)), false, true});
      }
    }
  }
}

std::vector<QRect> TrellisDiagram::NodeLabelRects(const QRect& area) const {
  std::vector<QRect> rects;
  if (!trace_.filled || !DrawsNodes(area)) {
    return rects;
  }
  std::vector<NodeLabel> labels;
  CollectLabels(RangeOf(area), labels);
  for (const NodeLabel& label : labels) {
    rects.push_back(label.rect);
  }
  return rects;
}

void TrellisDiagram::Paint(QPainter& painter, const QRect& area, std::uint64_t detail_nodes) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(area, Qt::white);
  if (trace_.filled) {
    // Back to front; the labels at the edges cover what scrolls under them.
    Range range = RangeOf(area);
    range.detail = DrawsNodes(area, detail_nodes);
    PaintGrid(painter, area, range);
    if (range.detail) {
      // The path above the labels' backgrounds, so that no label chops it.
      PaintBranches(painter, range);
      PaintNodeLabels(painter, range);
      if (Finished()) {
        PaintPath(painter, range);
      }
      PaintNodes(painter, range);
    } else {
      PaintOverview(painter, area, range);
    }
    PaintStateLabels(painter, area, range);
    if (Finished()) {
      PaintFooter(painter, area, range);
    }
    PaintHeader(painter, area, range);
  }
  painter.restore();
}

// The current step's column and, node by node, the rows' guide lines.
void TrellisDiagram::PaintGrid(QPainter& painter, const QRect& area, const Range& r) const {
  const double inset = std::min(4.0, Column() / 8);
  painter.fillRect(
      QRectF(NodeX(step_) - Column() / 2 + inset, area.top(), Column() - 2 * inset, area.height()),
      kCursor);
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
// pixel column.
void TrellisDiagram::PaintOverview(QPainter& painter, const QRect& area, const Range& r) const {
  const double top = NodeY(r.first_s) - Row() / 2;
  const double bottom = NodeY(r.last_s) + Row() / 2;
  painter.fillRect(QRectF(QPointF(NodeX(r.first_l), top), QPointF(NodeX(r.drawn_l), bottom)),
                   kBand);
  if (!Finished()) {
    return;
  }
  QPolygonF line;
  const std::size_t columns = r.last_l - r.first_l + 1;
  const auto add = [&](std::size_t l) { line << QPointF(NodeX(l), NodeY(trace_.path[l])); };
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
  painter.drawPolyline(line);
}

// Survivor branches into every node in sight.
void TrellisDiagram::PaintBranches(QPainter& painter, const Range& r) const {
  painter.setPen(QPen(kBranch, 1));
  for (std::size_t l = std::max<std::size_t>(1, r.first_l); l <= r.drawn_l; ++l) {
    for (std::size_t s = r.first_s; s <= r.last_s; ++s) {
      const std::uint32_t from = trace_.SurvivorPredecessor(l, s);
      painter.drawLine(QPointF(NodeX(l - 1), NodeY(from)), QPointF(NodeX(l), NodeY(s)));
    }
  }
}

// The traced-back path once the last step is done.
void TrellisDiagram::PaintPath(QPainter& painter, const Range& r) const {
  painter.setPen(
      QPen(kPath, std::clamp(2.5 * zoom_, 1.0, 2.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (std::size_t l = std::max<std::size_t>(1, r.first_l); l <= r.last_l; ++l) {
    painter.drawLine(QPointF(NodeX(l - 1), NodeY(trace_.path[l - 1])),
                     QPointF(NodeX(l), NodeY(trace_.path[l])));
  }
}

void TrellisDiagram::PaintNodes(QPainter& painter, const Range& r) const {
  const bool finished = Finished();
  const double radius = std::clamp(3 * zoom_, 1.0, 3.0);
  const double path_radius = std::clamp(4 * zoom_, 1.5, 4.0);
  painter.setPen(Qt::NoPen);
  for (std::size_t l = r.first_l; l <= r.drawn_l; ++l) {
    for (std::size_t s = r.first_s; s <= r.last_s; ++s) {
      const bool on_path = finished && trace_.path[l] == s;
      painter.setBrush(on_path ? kPath : kNode);
      const double size = on_path ? path_radius : radius;
      painter.drawEllipse(QPointF(NodeX(l), NodeY(s)), size, size);
    }
  }
  painter.setBrush(Qt::NoBrush);
}

// Metrics (beyond the kept metrics only the path's) and output symbols, each
// on a white background above the branches.
void TrellisDiagram::PaintNodeLabels(QPainter& painter, const Range& r) const {
  std::vector<NodeLabel> labels;
  CollectLabels(r, labels);
  const QFont small = platform::WindowFont(10);
  const QFont bold = platform::WindowFont(10, true);
  for (const NodeLabel& label : labels) {
    painter.fillRect(label.rect, Qt::white);
    painter.setFont(label.on_path ? bold : small);
    painter.setPen(label.symbol ? kTail : label.on_path ? kPath : kNode);
    painter.drawText(label.rect.adjusted(kPadding, 0, -kPadding, 0),
                     (label.symbol ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                     label.text);
  }
}

// State labels at the left edge of the area, every k-th where rows are narrow.
void TrellisDiagram::PaintStateLabels(QPainter& painter, const QRect& area, const Range& r) const {
  const QFont bits = platform::FixedPitchFont(11);
  const int label_width = LabelWidth();
  painter.fillRect(QRect(area.left(), area.top(), label_width, area.height()), Qt::white);
  painter.setFont(bits);
  painter.setPen(Qt::black);
  std::size_t stride = 1;
  while (static_cast<double>(stride) * Row() < 14 && stride < trace_.States()) {
    stride *= 2;
  }
  for (std::size_t s = (r.first_s + stride - 1) / stride * stride; s <= r.last_s; s += stride) {
    const int y = static_cast<int>(std::lround(NodeY(s)));
    painter.drawText(QRect(area.left() + 4, y - 7, label_width - 8, 14),
                     Qt::AlignRight | Qt::AlignVCenter, StateLabel(s));
  }
}

// Header at the top edge: step numbers and received symbols, each between the
// columns of the step it leads into; every k-th number where columns are narrow.
void TrellisDiagram::PaintHeader(QPainter& painter, const QRect& area, const Range& r) const {
  const QFont small = platform::WindowFont(10);
  const QFont bits = platform::FixedPitchFont(11);
  const int label_width = LabelWidth();
  painter.fillRect(QRect(area.left(), area.top(), area.width(), kHeader), Qt::white);
  painter.setPen(QPen(kGrid, 1));
  painter.drawLine(area.left(), area.top() + kHeader - 1, area.right(), area.top() + kHeader - 1);
  const int number_width = TextWidth(small, QString::number(Steps())) + 6;
  const int received_width = TextWidth(bits, QStringLiteral("000")) + 6;
  const bool received_shown = Column() >= std::max(number_width, received_width);
  const std::size_t stride = received_shown ? 1 : NiceStride(number_width / Column());
  const std::size_t first = std::max<std::size_t>(1, r.first_l);
  for (std::size_t l = (first + stride - 1) / stride * stride; l <= r.last_l; l += stride) {
    const double width = std::max(Column(), static_cast<double>(number_width));
    const QRectF cell(NodeX(l) - Column() / 2 - width / 2, area.top(), width, kHeader / 2);
    painter.setFont(small);
    painter.setPen(kTail);
    painter.drawText(cell, Qt::AlignCenter, QString::number(l));
    if (received_shown) {
      const QString received = ReceivedLabel(l);
      painter.setFont(bits);
      painter.setPen(received.contains(QStringLiteral("–")) ? kErasure : QColor(Qt::black));
      painter.drawText(cell.translated(0, kHeader / 2 - 4), Qt::AlignCenter, received);
    }
  }
  painter.fillRect(QRect(area.left(), area.top(), label_width, kHeader), Qt::white);
  painter.setFont(small);
  painter.setPen(Qt::black);
  painter.drawText(QRect(area.left() + 2, area.top(), label_width - 4, kHeader / 2),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Schritt"));
  if (received_shown) {
    painter.drawText(
        QRect(area.left() + 2, area.top() + kHeader / 2 - 4, label_width + 20, kHeader / 2),
        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Empfangen"));
  }
}

// Footer below the last row: the decoded bits under their steps, the tail
// marked, where the columns are wide enough for them.
void TrellisDiagram::PaintFooter(QPainter& painter, const QRect& area, const Range& r) const {
  const int top = FooterTop();
  if (top > area.bottom() || top + kFooter <= area.top()) {
    return;
  }
  const QFont small = platform::WindowFont(10);
  const QFont bits = platform::FixedPitchFont(11);
  const int label_width = LabelWidth();
  painter.setPen(QPen(kGrid, 1));
  painter.drawLine(area.left(), top, area.right(), top);
  const std::size_t kept = trace_.decoded.size();
  const bool bits_shown = Column() >= 10;
  const bool tail_shown = Column() >= TextWidth(small, QStringLiteral("Tail")) + 6;
  for (std::size_t l = std::max<std::size_t>(1, r.first_l); bits_shown && l <= r.last_l; ++l) {
    const QRectF cell(NodeX(l - 1), top + 2, Column(), kFooter / 2);
    const bool tail = l > kept;
    painter.setFont(bits);
    painter.setPen(tail ? kTail : kPath);
    painter.drawText(cell, Qt::AlignCenter, QString::number(trace_.InputBit(trace_.path[l])));
    if (tail && tail_shown) {
      painter.setFont(small);
      painter.drawText(cell.translated(0, kFooter / 2 - 4), Qt::AlignCenter,
                       QStringLiteral("Tail"));
    }
  }
  painter.fillRect(QRect(area.left(), top + 1, label_width, kFooter - 1), Qt::white);
  painter.setFont(small);
  painter.setPen(Qt::black);
  painter.drawText(QRect(area.left() + 2, top + 2, label_width - 4, kFooter / 2),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Dekodiert"));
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
