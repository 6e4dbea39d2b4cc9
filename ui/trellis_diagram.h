#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/bit_string.h"
#include "engine/decoding_trace.h"
#include "ui/trellis_layout.h"

class QPainter;

namespace viterbi {

// The trellis of one decoding, drawn from the decoder's trace up to a chosen
// step: one column of nodes per step (0 before the first received symbol), one
// row per state labelled in binary, most recent bit first. Each node shows its
// path metric and the survivor branch into it; after the last step the path
// traced back from state 0 is red, with the decoded bits in a footer below the
// last row and the m tail bits marked.
//
// Zoom scales the spacing of columns and rows, each direction on its own (the
// horizontal zoom the columns, the vertical one the rows). Up to zoom 1 the
// text keeps its size; above, it grows with the lesser of the two zooms, up to
// kMaxTextScale. Labels go where TrellisLabelLayout places them, each on a
// small white background above the grey branches, so no two labels ever
// overlap and no grey branch runs through a label's text; the red path is
// drawn above the labels and the layout keeps them out of its way, so that it
// strikes through none and none chops it. Where columns are too narrow, the
// step numbers and state labels thin out to every k-th one.
//
// Coordinates are the diagram's own pixels at the current zoom. Paint draws
// only what lies in the given area, and draws nodes and branches one by one
// only while the area holds at most a given number of nodes; beyond, it draws
// an overview (the trellis as a band, the path as one line sampled per pixel),
// so a trellis of 32768 states or 10^6 steps costs no more per picture than a
// small one, at any zoom.
class TrellisDiagram {
 public:
  static constexpr int kMinColumn = 64;  // pixels per step at zoom 1, at least
  static constexpr int kRow = 28;        // pixels per state at zoom 1
  // Heights at text scale 1.
  static constexpr int kHeader = 44;   // step numbers and received symbols
  static constexpr int kFooter = 40;   // decoded bits and the tail mark
  static constexpr int kCaption = 26;  // the caption line, when there is one
  static constexpr int kLabelHeight = 12;
  static constexpr double kMaxZoom = 4;
  static constexpr double kMinZoom = 1e-6;
  static constexpr double kMaxTextScale = 2;
  // Nodes one picture of the view draws one by one at most (milliseconds).
  static constexpr std::uint64_t kViewDetailNodes = 20000;

  // Takes the trace of an accepted decoding and the received characters it
  // decoded, three per step (depunctured, "2" an erasure, when `punctured`).
  // Starts at step 0, zoom 1. Copies of the diagram share the trace.
  void SetTrace(DecoderTrace trace, BitString received, bool punctured);
  const DecoderTrace& Trace() const { return *trace_; }
  bool Punctured() const { return punctured_; }

  // The last step drawn, 0 .. Steps(); beyond is clamped.
  void SetStep(std::size_t step);
  std::size_t Step() const { return step_; }
  std::size_t Steps() const { return trace_->Steps(); }
  bool Finished() const { return step_ == Steps(); }

  // Whether the branches carry their output symbols (where they fit).
  void SetShowSymbols(bool show) { show_symbols_ = show; }
  bool ShowsSymbols() const { return show_symbols_; }

  // Whether the current step's column is highlighted (the view's; a saved
  // figure goes without).
  void SetStepHighlight(bool highlight) { step_highlight_ = highlight; }
  // A caption line below the footer, as a saved figure has it; none when
  // empty (the view's).
  // The diagram is at least as wide as the caption.
  void SetCaption(QString caption);
  const QString& Caption() const { return caption_; }

  // A zoom in each direction: columns scale with `horizontal`, rows with
  // `vertical`.
  struct Zooms {
    double horizontal = 1;
    double vertical = 1;
  };
  // Zoom 1 is the natural size; each direction clamped to kMinZoom .. MaxZoom().
  void SetZoom(double zoom) { SetZoom({zoom, zoom}); }
  void SetZoom(Zooms zooms);
  Zooms Zoom() const { return zoom_; }
  // kMaxZoom, or less where the diagram would grow beyond 2^30 pixels.
  double MaxZoom() const;
  // The zooms at which the whole diagram fills `extent`: the largest zoom up
  // to MaxZoom() that fits in both directions, then each direction enlarged
  // as far as it fits with the other.
  Zooms FitZooms(QSize extent) const;
  // The largest zoom up to 1, the same in both directions, at which the
  // diagram's size passes `fits`, found by bisection (the size grows with the
  // zoom).
  double FitZoom(const std::function<bool(QSize)>& fits) const;

  // The whole diagram, at the current zoom or at another.
  QSize Size() const { return SizeAt(zoom_); }
  QSize SizeAt(double zoom) const { return SizeAt({zoom, zoom}); }
  QSize SizeAt(Zooms zooms) const;
  // How much text, labels and the room they need grow at `zooms`: 1 up to
  // zoom 1, then the lesser zoom, at most kMaxTextScale.
  static double TextScaleAt(Zooms zooms);
  double TextScale() const { return TextScaleAt(zoom_); }
  // Heights of the header, the footer and the caption line (0 without a
  // caption) at the current text scale.
  int HeaderHeight() const;
  int FooterHeight() const;
  int CaptionHeight() const;
  // Distance of neighbouring columns at zoom 1 and at `zoom`.
  double ColumnAt(double zoom) const { return BaseColumn() * zoom; }
  // Distance of neighbouring columns and rows.
  double Column() const { return ColumnAt(zoom_.horizontal); }
  double Row() const { return kRow * zoom_.vertical; }
  // Centre of node (step l, state s).
  double NodeX(std::size_t l) const;
  double NodeY(std::size_t s) const;
  int LabelWidth() const;
  // The footer's top edge: below the last row.
  int FooterTop() const;
  // The top edge of the first row: the header's height, and below vertical
  // zoom 1 the room the top row's labels need above its nodes.
  int RowsTop() const { return RowsTopAt(zoom_); }

  // Which labels fit at the current zoom.
  bool MetricsShown() const;
  bool SymbolsShown() const;

  // The state's label: m bits, most recent first.
  QString StateLabel(std::size_t s) const;
  // The received characters of step l (1 .. Steps()), an erasure as "–".
  QString ReceivedLabel(std::size_t l) const;

  // The rectangles of the metric and symbol labels a picture of `area` draws
  // (each with its background).
  std::vector<QRect> NodeLabelRects(const QRect& area) const;
  // Where the labels go at the current zoom and step (TrellisLabelLayout).
  const TrellisLabelLayout& Layout() const;
  // Whether a picture of `area` draws nodes and branches one by one.
  bool DrawsNodes(const QRect& area, std::uint64_t detail_nodes = kViewDetailNodes) const;

  // Draws the part of the diagram inside `area` (diagram pixels; the painter
  // maps them). The header and the state labels stay at the edges of `area`,
  // so they stay in sight while a view scrolls.
  void Paint(QPainter& painter, const QRect& area,
             std::uint64_t detail_nodes = kViewDetailNodes) const;
  // Draws only the part `band` of the picture of `area` (Paint's): painting
  // an image band by band gives the same pixels as painting it whole.
  void PaintBand(QPainter& painter, const QRect& area, const QRect& band,
                 std::uint64_t detail_nodes = kViewDetailNodes) const;

 private:
  struct Range;
  struct Text;
  struct NodeLabel {
    QRect rect;
    QString text;
    bool on_path;
    bool symbol;
  };
  int BaseColumn() const;
  int LabelWidthAt(double text_scale) const;
  static int RowsTopAt(Zooms zooms);
  // `pixels` at the current text scale.
  int Scaled(int pixels) const;
  // How the nodes and the path's width grow and shrink with the zoom.
  double LineScale() const { return std::min({zoom_.horizontal, zoom_.vertical, kMaxTextScale}); }
  Text TextNow() const;
  // The layout of the current picture, kept while the zoom, the step and the
  // trace stay (each label placed once).
  const TrellisLabelLayout& LayoutAt(const Text& text) const;
  Range RangeOf(const QRect& area) const;
  void CollectLabels(const Range& r, const Text& text, std::vector<NodeLabel>& labels) const;
  // The metric node (l, s) shows: all with all metrics kept, else the path's.
  QString MetricText(std::size_t l, std::size_t s) const;
  // The layers of Paint, back to front.
  void PaintGrid(QPainter& painter, const QRect& area, const Range& r) const;
  void PaintOverview(QPainter& painter, const QRect& area, const QRect& band, const Range& r) const;
  void PaintBranches(QPainter& painter, const QRect& band, const Range& r) const;
  void PaintPath(QPainter& painter, const QRect& band, const Range& r) const;
  void PaintNodes(QPainter& painter, const Range& r) const;
  void PaintNodeLabels(QPainter& painter, const Range& r, const Text& text) const;
  void PaintStateLabels(QPainter& painter, const QRect& area, const QRect& band,
                        const Text& text) const;
  void PaintHeader(QPainter& painter, const QRect& area, const Range& r, const Text& text) const;
  void PaintFooter(QPainter& painter, const QRect& area, const Range& r, const Text& text) const;
  void PaintCaption(QPainter& painter, const QRect& area, const Text& text) const;

  std::shared_ptr<const DecoderTrace> trace_ = std::make_shared<const DecoderTrace>();
  BitString received_;
  bool punctured_ = false;
  std::size_t step_ = 0;
  bool show_symbols_ = false;
  bool step_highlight_ = true;
  QString caption_;
  Zooms zoom_;
  // Widths of the widest metric and of a symbol label's text at text scale 1.
  int metric_width_ = 0;
  int symbol_width_ = 0;
  int caption_width_ = 0;  // with its margins
  // The last layout; a copy of the diagram starts without (a copy may be
  // drawn on another thread).
  struct LayoutCache {
    std::shared_ptr<TrellisLabelLayout> layout;
    LayoutCache() = default;
    LayoutCache(const LayoutCache&) {}
    LayoutCache& operator=(const LayoutCache&) {
      layout.reset();
      return *this;
    }
  };
  mutable LayoutCache layout_cache_;
};

// A scrolling view of a TrellisDiagram that paints only what is in sight.
// Ctrl + wheel asks its owner to zoom (`zoom_requested`, with the wheel's steps,
// positive for in, and the position under the mouse).
class TrellisView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  TrellisView(QWidget* parent, const QRect& geometry, const TrellisDiagram* diagram);

  // Call after the diagram's size or content changed.
  void DiagramChanged();
  // Scrolls so that step l's column is in sight.
  void ShowStep(std::size_t l);
  // Scrolls so that the diagram point `point` is at `viewport_position`.
  void ScrollTo(QPointF point, QPointF viewport_position);
  // The part of the diagram in sight.
  QRect VisibleArea() const;

  std::function<void(double steps, QPointF viewport_position)> zoom_requested;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void UpdateScrollBars();

  const TrellisDiagram* diagram_;
};

}  // namespace viterbi
