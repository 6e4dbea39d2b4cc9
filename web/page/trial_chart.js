'use strict';
// The chart of a periodic-error run as SVG, as the desktop's chart window
// shows it: per error count the share of exact decodings in percent, each
// with its 95 % Wilson score interval as an error bar (beyond kMaxErrorBars
// counts as one band), the code in the title. The numbers come from the
// engine (trialChart); this only places them.

const TrialChart = (() => {
  const kSvg = 'http://www.w3.org/2000/svg';
  const kWidth = 680;
  const kHeight = 440;
  const kPlot = {left: 64, right: 660, top: 64, bottom: 352};
  const kMaxErrorBars = 200;
  const kCapHalfWidth = 0.15;  // in error counts
  const kFont = '"DejaVu Sans", "Liberation Sans", Arial, sans-serif';
  const colours = {share: '#1f4e9c', interval: '#c0392b', grid: '#e4e8f0', axis: '#404858',
                   text: '#000000'};
  const kHeading = 'Exakte Dekodierungen mit 95-%-Konfidenzintervallen (Wilson)';

  // A tick step of 1, 2 or 5 times a power of ten giving at most 12 steps.
  function tickInterval(span) {
    for (let power = 1; ; power *= 10) {
      for (const factor of [1, 2, 5]) {
        if (span / (factor * power) <= 12) return factor * power;
      }
    }
  }

  function element(name, attributes, text) {
    const e = document.createElementNS(kSvg, name);
    for (const [key, value] of Object.entries(attributes)) e.setAttribute(key, String(value));
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function label(x, y, text, {size = 12, bold = false, anchor = 'middle', rotate = false} = {}) {
    const attributes = {x, y, 'font-size': size, 'font-family': kFont, fill: colours.text,
                        'text-anchor': anchor};
    if (bold) attributes['font-weight'] = 'bold';
    if (rotate) attributes.transform = `rotate(-90 ${x} ${y})`;
    return element('text', attributes, text);
  }

  const round = (v) => Math.round(v * 100) / 100;

  // chart: {title, points} of engine.trialChart.
  function svg(chart) {
    const {points} = chart;
    const first = points.length ? points[0].errorCount : 0;
    const last = points.length ? points[points.length - 1].errorCount : 0;
    const xMin = first - 0.5;
    const xMax = last + 0.5;
    const x = (e) => round(kPlot.left + (e - xMin) / (xMax - xMin) * (kPlot.right - kPlot.left));
    const y = (p) => round(kPlot.bottom - (p + 3) / 106 * (kPlot.bottom - kPlot.top));
    const title = chart.title ? kHeading + '\n' + chart.title : kHeading;

    const root = element('svg', {viewBox: `0 0 ${kWidth} ${kHeight}`, width: kWidth,
                                 height: kHeight, role: 'img', 'aria-label': title});
    root.append(element('rect', {x: 0, y: 0, width: kWidth, height: kHeight, fill: '#ffffff'}));
    title.split('\n').forEach((line, i) =>
      root.append(label(kWidth / 2, 22 + 20 * i, line, {size: 14, bold: true})));

    // Grid and axes.
    for (let p = 0; p <= 100; p += 10) {
      root.append(element('line', {x1: kPlot.left, x2: kPlot.right, y1: y(p), y2: y(p),
                                   stroke: colours.grid}));
      root.append(label(kPlot.left - 6, y(p) + 4, String(p), {anchor: 'end'}));
    }
    const step = tickInterval(last - first + 1);
    for (let e = Math.ceil(xMin / step) * step; e <= xMax; e += step) {
      root.append(element('line', {x1: x(e), x2: x(e), y1: kPlot.top, y2: kPlot.bottom,
                                   stroke: colours.grid}));
      root.append(label(x(e), kPlot.bottom + 16, String(e)));
    }
    root.append(element('rect', {x: kPlot.left, y: kPlot.top, width: kPlot.right - kPlot.left,
                                 height: kPlot.bottom - kPlot.top, fill: 'none',
                                 stroke: colours.axis}));
    root.append(label((kPlot.left + kPlot.right) / 2, kPlot.bottom + 36,
                      'Zufällige Fehler je Periode', {bold: true}));
    root.append(label(18, (kPlot.top + kPlot.bottom) / 2, 'Exakt dekodiert in %',
                      {bold: true, rotate: true}));

    // The intervals under the shares.
    const intervals = element('g', {stroke: colours.interval, 'stroke-width': 1.5, fill: 'none'});
    if (points.length <= kMaxErrorBars) {
      const w = (x(1) - x(0)) * kCapHalfWidth;
      for (const p of points) {
        const [cx, low, high] = [x(p.errorCount), y(p.lowerPercent), y(p.upperPercent)];
        intervals.append(element('path', {
          d: `M${round(cx - w)} ${low}H${round(cx + w)}M${cx} ${low}V${high}` +
             `M${round(cx - w)} ${high}H${round(cx + w)}`,
        }));
      }
    } else {
      const upper = points.map((p) => `${x(p.errorCount)},${y(p.upperPercent)}`);
      const lower = points.map((p) => `${x(p.errorCount)},${y(p.lowerPercent)}`).reverse();
      intervals.append(element('polygon', {points: upper.concat(lower).join(' '),
                                           fill: colours.interval, 'fill-opacity': 0.24,
                                           'stroke-width': 1}));
    }
    root.append(intervals);
    const shares = element('g', {fill: colours.share});
    shares.append(element('polyline', {
      points: points.map((p) => `${x(p.errorCount)},${y(p.percent)}`).join(' '),
      fill: 'none', stroke: colours.share, 'stroke-width': 3, 'stroke-linejoin': 'round',
    }));
    for (const p of points) {
      shares.append(element('circle', {cx: x(p.errorCount), cy: y(p.percent), r: 4.5}));
    }
    root.append(shares);

    // The legend.
    const legendY = kHeight - 22;
    root.append(element('line', {x1: 150, x2: 180, y1: legendY, y2: legendY,
                                 stroke: colours.share, 'stroke-width': 3}));
    root.append(label(188, legendY + 4, 'Exakt dekodiert', {anchor: 'start'}));
    root.append(element('line', {x1: 330, x2: 360, y1: legendY, y2: legendY,
                                 stroke: colours.interval, 'stroke-width': 1.5}));
    root.append(label(368, legendY + 4, '95-%-Konfidenzintervall (Wilson)', {anchor: 'start'}));
    return root;
  }

  return {svg, kMaxErrorBars};
})();
