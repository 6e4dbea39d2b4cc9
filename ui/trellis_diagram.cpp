#include "ui/trellis_diagram.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <utility>

#include "ui/platform/fonts.h"

namespace viterbi {

namespace {

const QColor kGrid(0xE4, 0xE8, 0xF0);
const QColor kBranch(0x9A, 0xA0, 0xAA);
const QColor kNode(0x40, 0x48, 0x58);
const QColor kPath(0xD0, 0x10, 0x10);
const QColor kErasure(0xE0, 0x70, 0x00);
const QColor kCursor(0xDD, 0xEE, 0xFF);
const QColor kTail(0x80, 0x80, 0x80);

QString SymbolText(std::uint8_t symbol) {
  return QString::number(symbol >> 2 & 1) + QString::number(symbol >> 1 & 1) +
         QString::number(symbol & 1);
}

}  // namespace

void TrellisDiagram::SetTrace(DecoderTrace trace, BitString received, bool punctured) {
  trace_ = std::move(trace);
  received_ = std::move(received);
  punctured_ = punctured;
  step_ = 0;
}

void TrellisDiagram::SetStep(std::size_t step) {
  step_ = std::min(step, Steps());
}

int TrellisDiagram::LabelWidth() const {
  return std::max(72, 24 + 7 * static_cast<int>(trace_.m));
}

int TrellisDiagram::NodeX(std::size_t l) const {
  return LabelWidth() + 24 + static_cast<int>(l) * kColumn;
}

int TrellisDiagram::NodeY(std::size_t s) const {
  return kHeader + kRow / 2 + static_cast<int>(s) * kRow;
}

QSize TrellisDiagram::Size() const {
  return {NodeX(Steps()) + kColumn, NodeY(trace_.States() - 1) + kRow / 2 + kFooter};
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
// current step.
struct TrellisDiagram::Range {
  std::size_t first_l, last_l, first_s, last_s, drawn_l;
};

TrellisDiagram::Range TrellisDiagram::RangeOf(const QRect& area) const {
  const std::size_t steps = Steps();
  const std::size_t states = trace_.States();
  const auto column_of = [&](int x) {
    return std::clamp<long long>((static_cast<long long>(x) - NodeX(0)) / kColumn, 0,
                                 static_cast<long long>(steps));
  };
  const auto row_of = [&](int y) {
    return std::clamp<long long>((static_cast<long long>(y) - kHeader) / kRow, 0,
                                 static_cast<long long>(states - 1));
  };
  Range range{};
  range.first_l = static_cast<std::size_t>(std::max<long long>(0, column_of(area.left()) - 1));
  range.last_l = static_cast<std::size_t>(
      std::min<long long>(static_cast<long long>(steps), column_of(area.right()) + 1));
  range.first_s = static_cast<std::size_t>(std::max<long long>(0, row_of(area.top()) - 1));
  range.last_s = static_cast<std::size_t>(
      std::min<long long>(static_cast<long long>(states - 1), row_of(area.bottom()) + 1));
  range.drawn_l = std::min(range.last_l, step_);
  return range;
}

void TrellisDiagram::Paint(QPainter& painter, const QRect& area) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(area, Qt::white);
  if (trace_.filled) {
    // Back to front; the labels at the edges cover what scrolls under them.
    const Range range = RangeOf(area);
    PaintGrid(painter, area, range);
    PaintBranches(painter, range);
    if (Finished()) {
      PaintPath(painter, range);
    }
    PaintNodes(painter, range);
    PaintStateLabels(painter, area, range);
    PaintHeader(painter, area, range);
    if (Finished()) {
      PaintFooter(painter, area, range);
    }
  }
  painter.restore();
}

// The current step's column and the rows' guide lines.
void TrellisDiagram::PaintGrid(QPainter& painter, const QRect& area, const Range& r) const {
  painter.fillRect(QRect(NodeX(step_) - kColumn / 2 + 4, area.top(), kColumn - 8, area.height()),
                   kCursor);
  painter.setPen(QPen(kGrid, 1));
  for (std::size_t s = r.first_s; s <= r.last_s; ++s) {
    painter.drawLine(NodeX(r.first_l), NodeY(s), NodeX(r.last_l), NodeY(s));
  }
}

// Survivor branches into every node in sight, with their output symbols on demand.
void TrellisDiagram::PaintBranches(QPainter& painter, const Range& r) const {
  const QFont small = platform::WindowFont(10);
  painter.setFont(small);
  for (std::size_t l = std::max<std::size_t>(1, r.first_l); l <= r.drawn_l; ++l) {
    for (std::size_t s = r.first_s; s <= r.last_s; ++s) {
      const std::uint32_t from = trace_.SurvivorPredecessor(l, s);
      const QPointF a(NodeX(l - 1), NodeY(from));
      const QPointF b(NodeX(l), NodeY(s));
      painter.setPen(QPen(kBranch, 1));
      painter.drawLine(a, b);
      if (show_symbols_) {
        const QPointF at = a + (b - a) * 0.62;
        painter.setPen(kTail);
        painter.drawText(QRectF(at.x() - 12, at.y() - 12, 24, 11), Qt::AlignCenter,
                         SymbolText(trace_.BranchSymbol(s, from)));
      }
    }
  }
}

// The traced-back path once the last step is done.
void TrellisDiagram::PaintPath(QPainter& painter, const Range& r) const {
  painter.setPen(QPen(kPath, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (std::size_t l = std::max<std::size_t>(1, r.first_l); l <= r.last_l; ++l) {
    painter.drawLine(QPointF(NodeX(l - 1), NodeY(trace_.path[l - 1])),
                     QPointF(NodeX(l), NodeY(trace_.path[l])));
  }
}

// Nodes with their path metrics; beyond the kept metrics only the path's.
void TrellisDiagram::PaintNodes(QPainter& painter, const Range& r) const {
  const bool finished = Finished();
  const QFont small = platform::WindowFont(10);
  const QFont bold = platform::WindowFont(10, true);
  for (std::size_t l = r.first_l; l <= r.drawn_l; ++l) {
    for (std::size_t s = r.first_s; s <= r.last_s; ++s) {
      const bool on_path = finished && trace_.path[l] == s;
      painter.setPen(Qt::NoPen);
      painter.setBrush(on_path ? kPath : kNode);
      painter.drawEllipse(QPointF(NodeX(l), NodeY(s)), on_path ? 4.0 : 3.0, on_path ? 4.0 : 3.0);
      QString metric;
      if (trace_.HasAllMetrics()) {
        metric = QString::number(trace_.Metric(l, s));
      } else if (on_path) {
        metric = QString::number(trace_.path_metrics[l]);
      }
      if (!metric.isEmpty()) {
        painter.setFont(on_path ? bold : small);
        painter.setPen(on_path ? kPath : kNode);
        painter.drawText(QRectF(NodeX(l) + 4, NodeY(s) - 14, kColumn - 10, 12),
                         Qt::AlignLeft | Qt::AlignVCenter, metric);
      }
    }
  }
  painter.setBrush(Qt::NoBrush);
}

// State labels at the left edge of the area.
void TrellisDiagram::PaintStateLabels(QPainter& painter, const QRect& area, const Range& r) const {
  const QFont bits = platform::FixedPitchFont(11);
  const int label_width = LabelWidth();
  painter.fillRect(QRect(area.left(), area.top(), label_width, area.height()), Qt::white);
  painter.setFont(bits);
  painter.setPen(Qt::black);
  for (std::size_t s = r.first_s; s <= r.last_s; ++s) {
    painter.drawText(QRect(area.left() + 4, NodeY(s) - kRow / 2, label_width - 8, kRow),
                     Qt::AlignRight | Qt::AlignVCenter, StateLabel(s));
  }
}

// Header at the top edge: step numbers and received symbols, each between the
// columns of the step it leads into.
void TrellisDiagram::PaintHeader(QPainter& painter, const QRect& area, const Range& r) const {
  const QFont small = platform::WindowFont(10);
  const QFont bits = platform::FixedPitchFont(11);
  const int label_width = LabelWidth();
  painter.fillRect(QRect(area.left(), area.top(), area.width(), kHeader), Qt::white);
  painter.setPen(QPen(kGrid, 1));
  painter.drawLine(area.left(), area.top() + kHeader - 1, area.right(), area.top() + kHeader - 1);
  for (std::size_t l = std::max<std::size_t>(1, r.first_l); l <= r.last_l; ++l) {
    const QRect cell(NodeX(l - 1), area.top(), kColumn, kHeader / 2);
    painter.setFont(small);
    painter.setPen(kTail);
    painter.drawText(cell, Qt::AlignCenter, QString::number(l));
    const QString received = ReceivedLabel(l);
    painter.setFont(bits);
    painter.setPen(received.contains(QStringLiteral("–")) ? kErasure : QColor(Qt::black));
    painter.drawText(cell.translated(0, kHeader / 2 - 4), Qt::AlignCenter, received);
  }
  painter.fillRect(QRect(area.left(), area.top(), label_width, kHeader), Qt::white);
  painter.setFont(small);
  painter.setPen(Qt::black);
  painter.drawText(QRect(area.left() + 2, area.top(), label_width - 4, kHeader / 2),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Schritt"));
  painter.drawText(
      QRect(area.left() + 2, area.top() + kHeader / 2 - 4, label_width + 20, kHeader / 2),
      Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Empfangen"));
}

// Footer at the bottom edge: the decoded bits under their steps, the tail marked.
void TrellisDiagram::PaintFooter(QPainter& painter, const QRect& area, const Range& r) const {
  const QFont small = platform::WindowFont(10);
  const QFont bits = platform::FixedPitchFont(11);
  const int label_width = LabelWidth();
  const int top = area.bottom() + 1 - kFooter;
  painter.fillRect(QRect(area.left(), top, area.width(), kFooter), Qt::white);
  painter.setPen(QPen(kGrid, 1));
  painter.drawLine(area.left(), top, area.right(), top);
  const std::size_t kept = trace_.decoded.size();
  for (std::size_t l = std::max<std::size_t>(1, r.first_l); l <= r.last_l; ++l) {
    const QRect cell(NodeX(l - 1), top + 2, kColumn, kFooter / 2);
    const bool tail = l > kept;
    painter.setFont(bits);
    painter.setPen(tail ? kTail : kPath);
    painter.drawText(cell, Qt::AlignCenter, QString::number(trace_.InputBit(trace_.path[l])));
    if (tail) {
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
  horizontalScrollBar()->setSingleStep(TrellisDiagram::kColumn);
  verticalScrollBar()->setSingleStep(TrellisDiagram::kRow);
}

void TrellisView::DiagramChanged() {
  UpdateScrollBars();
  viewport()->update();
}

void TrellisView::ShowStep(std::size_t l) {
  QScrollBar* bar = horizontalScrollBar();
  const int x = diagram_->NodeX(l);
  const int margin = diagram_->LabelWidth() + TrellisDiagram::kColumn;
  if (x - margin < bar->value()) {
    bar->setValue(x - margin);
  } else if (x + TrellisDiagram::kColumn > bar->value() + viewport()->width()) {
    bar->setValue(x + TrellisDiagram::kColumn - viewport()->width());
  }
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

}  // namespace viterbi
