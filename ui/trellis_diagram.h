#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstddef>

#include "engine/bit_string.h"
#include "engine/decoder_trace.h"

class QPainter;

namespace viterbi {

// The trellis of one decoding, drawn from the decoder's trace up to a chosen
// step: one column of nodes per step (0 before the first received symbol), one
// row per state labelled in binary, most recent bit first. Each node shows its
// path metric and the survivor branch into it; after the last step the path
// traced back from state 0 is red, with the decoded bits under it and the m
// tail bits marked.
//
// Coordinates are the diagram's own pixels; Paint draws only what lies in the
// given area, so a trellis of 32768 states or 10^6 steps costs no more per
// picture than a small one.
class TrellisDiagram {
 public:
  static constexpr int kColumn = 64;  // pixels per step
  static constexpr int kRow = 28;     // pixels per state
  static constexpr int kHeader = 44;  // step numbers and received symbols
  static constexpr int kFooter = 40;  // decoded bits and the tail mark

  // Takes the trace of an accepted decoding and the received characters it
  // decoded, three per step (depunctured, "2" an erasure, when `punctured`).
  // Starts at step 0.
  void SetTrace(DecoderTrace trace, BitString received, bool punctured);
  const DecoderTrace& Trace() const { return trace_; }
  bool Punctured() const { return punctured_; }

  // The last step drawn, 0 .. Steps(); beyond is clamped.
  void SetStep(std::size_t step);
  std::size_t Step() const { return step_; }
  std::size_t Steps() const { return trace_.Steps(); }
  bool Finished() const { return step_ == Steps(); }

  // Whether the branches carry their output symbols.
  void SetShowSymbols(bool show) { show_symbols_ = show; }
  bool ShowsSymbols() const { return show_symbols_; }

  // The whole diagram.
  QSize Size() const;
  // Centre of node (step l, state s).
  int NodeX(std::size_t l) const;
  int NodeY(std::size_t s) const;
  int LabelWidth() const;

  // The state's label: m bits, most recent first.
  QString StateLabel(std::size_t s) const;
  // The received characters of step l (1 .. Steps()), an erasure as "–".
  QString ReceivedLabel(std::size_t l) const;

  // Draws the part of the diagram inside `area` (diagram pixels; the painter
  // maps them). The header, the state labels and the decoded bits stay at the
  // edges of `area`, so they stay in sight while a view scrolls.
  void Paint(QPainter& painter, const QRect& area) const;

 private:
  struct Range;
  Range RangeOf(const QRect& area) const;
  // The layers of Paint, back to front.
  void PaintGrid(QPainter& painter, const QRect& area, const Range& r) const;
  void PaintBranches(QPainter& painter, const Range& r) const;
  void PaintPath(QPainter& painter, const Range& r) const;
  void PaintNodes(QPainter& painter, const Range& r) const;
  void PaintStateLabels(QPainter& painter, const QRect& area, const Range& r) const;
  void PaintHeader(QPainter& painter, const QRect& area, const Range& r) const;
  void PaintFooter(QPainter& painter, const QRect& area, const Range& r) const;

  DecoderTrace trace_;
  BitString received_;
  bool punctured_ = false;
  std::size_t step_ = 0;
  bool show_symbols_ = false;
};

// A scrolling view of a TrellisDiagram that paints only what is in sight.
class TrellisView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  TrellisView(QWidget* parent, const QRect& geometry, const TrellisDiagram* diagram);

  // Call after the diagram's size or content changed.
  void DiagramChanged();
  // Scrolls so that step l's column is in sight.
  void ShowStep(std::size_t l);
  // The part of the diagram in sight.
  QRect VisibleArea() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateScrollBars();

  const TrellisDiagram* diagram_;
};

}  // namespace viterbi
