'use strict';
// Bitfehlerrate: the desktop window's simulation for the code of the
// Kanalkodierung page. The page's BerSweep checks the fields once and counts
// the frames in frame order; independent Web Workers (a page from disk has no
// shared memory), each with its own engine and a sweep of the same fields,
// compute the bit errors of ranges of frames. Which worker computes which
// range changes nothing: the counts for a seed are viterbi-cli ber's for any
// number of workers. The chart is SVG drawn here: the numbers (theory,
// clipping, the axis's floor and ticks) come from the engine.

Viterbi.pages.bitfehlerrate = (() => {
  const $ = Viterbi.byId;
  const message = (text) => Viterbi.showMessage('ber-message', text);
  const kMaxWorkers = 8;
  // A job's frames: up to about this many information bits (some milliseconds).
  const kJobBits = 1 << 18;
  // Jobs a worker holds at once: the next waits in its queue while the page
  // counts the last, so that no worker idles.
  const kJobsAhead = 2;
  const kSvg = 'http://www.w3.org/2000/svg';
  const kColors = {hard: '#c0392b', soft3: '#2e8b57', soft: '#1f4e9c', uncoded: '#303030'};
  const kTheoryColors = {'Uncodiert (Theorie)': '#303030', 'Schranke weich': '#1f4e9c',
                         'Schranke hart': '#c0392b'};

  let sweep = null;      // the page's sweep of the last run, kept for the downloads
  let run = null;        // the run under way
  let drawn = {title: '', axis: null, floor: 1e-6, theory: [], points: []};

  function fields() {
    const value = (id) => $(id).value;
    return {from: value('ber-from'), to: value('ber-to'), step: value('ber-step'),
            frameLength: value('ber-frame-length'), errorTarget: value('ber-error-target'),
            maxBits: value('ber-max-bits'), seed: value('ber-seed'),
            hard: $('ber-hard').checked, soft3: $('ber-soft3').checked, soft: $('ber-soft').checked};
  }

  function defaultWorkers() {
    return Math.max(1, Math.min(kMaxWorkers, navigator.hardwareConcurrency || 1));
  }

  // The workers field: a whole number from 1 to 8.
  function workerCount() {
    const text = $('ber-workers').value.trim();
    const count = /^[0-9]+$/.test(text) ? Number(text) : NaN;
    return count >= 1 && count <= kMaxWorkers ? count : null;
  }

  function shown() {
    const code = Viterbi.engine.berCode(Viterbi.codeRows());
    $('ber-code').textContent = code.ok ? code.caption : '';
    if (!run) message(code.ok ? '' : code.refusal);
  }

  // --- The run ---

  function start() {
    if (run) return;
    const rows = Viterbi.codeRows();
    const values = fields();
    const page = new Viterbi.engine.BerSweep();
    const refusal = page.accept(rows, values);
    const workers = workerCount();
    if (refusal || !workers) {
      page.delete();
      message(refusal || 'Bitte 1 bis 8 Worker wählen.');
      return;
    }
    message('');
    sweep?.delete();
    sweep = page;
    $('ber-code').textContent = sweep.caption();
    const points = sweep.points();
    run = {rows, values, points, index: 0, next: 0, counted: 0, results: new Map(),
           decisions: sweep.decisions(), group: sweep.groupSize(),
           most: sweep.mostFrames(), jobBits: kJobBits, workers: [], nextId: 1};
    drawn = {title: sweep.title(), axis: sweep.axis(), floor: sweep.axisFloor(), theory: [],
             points: []};
    drawn.theory = sweep.theory(drawn.floor);
    draw();
    $('ber-status').textContent = `0 von ${points.length} Punkten fertig.`;
    showProgress(0);
    $('ber-progress').hidden = false;
    $('ber-start').disabled = true;
    sweep.beginPoint(0);
    for (let w = 0; w < workers; ++w) {
      const {worker, url} = Viterbi.jobs.newWorker();
      const entry = {worker, url, jobs: []};
      worker.onmessage = ({data}) => received(entry, data);
      worker.onerror = (event) => {
        event.preventDefault();
        stop('Die Berechnung ist fehlgeschlagen: ' + (event.message || 'unbekannter Fehler'));
      };
      run.workers.push(entry);
    }
    for (const entry of run.workers) dispatch(entry);
  }

  // Frames a job takes: as many as counted so far a worker, at least 10, so
  // that a point that stops early wastes few frames, at most about kJobBits
  // bits; whole groups of the decoders where there are more.
  function jobFrames() {
    const length = sweep.frameLength();
    const most = Math.max(1, Math.floor(run.jobBits / length));
    const wanted = Math.max(10, Math.ceil(run.counted / run.workers.length));
    let frames = Math.min(most, wanted);
    if (frames > run.group) frames -= frames % run.group;
    return Math.min(frames, run.most - run.next);
  }

  function dispatch(entry) {
    while (run && entry.jobs.length < kJobsAhead && run.next < run.most) {
      const count = jobFrames();
      const job = {id: run.nextId++, point: run.index, first: run.next, count};
      run.next += count;
      entry.jobs.push(job);
      entry.worker.postMessage({id: job.id, kind: 'berErrors',
                                args: [run.rows, run.values, job.point, job.first, job.count]});
    }
  }

  // A worker answers its jobs in the order it got them.
  function received(entry, {result}) {
    const job = entry.jobs.shift();
    if (!run || !job) return;
    if (!result.ok) {
      stop(result.refusal);
      return;
    }
    if (job.point === run.index) {
      run.results.set(job.first, result.errors);
      countInOrder();
    }
    if (run) {
      for (const other of run.workers) dispatch(other);
    }
  }

  // The ranges that are in, in frame order, up to the point's stopping frame.
  function countInOrder() {
    while (run.results.has(run.counted)) {
      const errors = run.results.get(run.counted);
      run.results.delete(run.counted);
      run.counted += errors.length / run.decisions;
      if (sweep.count(errors)) {
        finishPoint();
        return;
      }
    }
    showProgress((run.index + sweep.share()) / run.points.length);
  }

  function finishPoint() {
    drawn.points.push(sweep.finishPoint());
    drawn.floor = sweep.axisFloor();
    drawn.theory = sweep.theory(drawn.floor);
    draw();
    run.index += 1;
    const total = run.points.length;
    $('ber-status').textContent = `${run.index} von ${total} Punkten fertig.`;
    showProgress(run.index / total);
    if (run.index === total) {
      stop();
      return;
    }
    sweep.beginPoint(run.index);
    run.next = 0;
    run.counted = 0;
    run.results.clear();
  }

  function showProgress(share) {
    $('ber-progress-bar').value = Math.round(share * 1000);
  }

  // Ends the workers; `refusal` says why when the run did not finish.
  function stop(refusal) {
    if (!run) return;
    for (const entry of run.workers) {
      entry.worker.terminate();
      URL.revokeObjectURL(entry.url);
    }
    const total = run.points.length;
    const done = run.index;
    run = null;
    $('ber-progress').hidden = true;
    $('ber-start').disabled = false;
    if (refusal !== undefined) {
      message(refusal);
      $('ber-status').textContent = `Abgebrochen: ${done} von ${total} Punkten fertig.`;
    }
  }

  // --- The chart ---

  const kWidth = 880;
  const kHeight = 520;
  const kPlot = {left: 78, top: 44, right: 610, bottom: 460};
  // Points and interval caps at the ends of the axis stay whole.
  const kClipMargin = 6;

  function decimal(value, digits) {
    return value.toLocaleString('de-DE', {minimumFractionDigits: digits,
                                          maximumFractionDigits: digits});
  }

  function element(name, attributes, text) {
    const node = document.createElementNS(kSvg, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    if (text !== undefined) node.textContent = text;
    return node;
  }

  // The whole chart as one SVG element: title, axes with their ticks, the
  // theory (bounds dashed), the simulated curves (solid, with points and
  // interval bars), the legend beside the plot.
  function chart() {
    const svg = element('svg', {xmlns: kSvg, width: kWidth, height: kHeight,
                                viewBox: `0 0 ${kWidth} ${kHeight}`,
                                'font-family': 'DejaVu Sans, Liberation Sans, Arial, sans-serif'});
    svg.append(element('rect', {x: 0, y: 0, width: kWidth, height: kHeight, fill: '#fff'}));
    svg.append(element('text', {x: kWidth / 2, y: 24, 'text-anchor': 'middle', 'font-size': 15,
                                'font-weight': 'bold'}, drawn.title));
    const axis = drawn.axis || {from: 0, to: 1, step: 0.5};
    const floor = drawn.floor;
    const decades = Math.max(1, Math.round(-Math.log10(floor)));
    const x = (db) => kPlot.left + (db - axis.from) / (axis.to - axis.from) *
                      (kPlot.right - kPlot.left);
    const y = (rate) => kPlot.top + (-Math.log10(rate)) / decades * (kPlot.bottom - kPlot.top);
    const plot = element('g', {'clip-path': 'url(#ber-plot)'});
    const clip = element('clipPath', {id: 'ber-plot'});
    clip.append(element('rect', {x: kPlot.left - kClipMargin, y: kPlot.top - kClipMargin,
                                 width: kPlot.right - kPlot.left + 2 * kClipMargin,
                                 height: kPlot.bottom - kPlot.top + 2 * kClipMargin}));
    const defs = element('defs', {});
    defs.append(clip);
    svg.append(defs);
    // Grid, ticks and labels.
    const digits = axis.step < 1 ? 1 : 0;
    const first = Math.ceil(axis.from / axis.step - 1e-9);
    for (let k = first; k * axis.step <= axis.to + 1e-9; ++k) {
      const db = k * axis.step + 0;  // never -0
      const px = x(db);
      svg.append(element('line', {x1: px, y1: kPlot.top, x2: px, y2: kPlot.bottom,
                                  stroke: '#ddd'}));
      svg.append(element('text', {x: px, y: kPlot.bottom + 18, 'text-anchor': 'middle',
                                  'font-size': 12}, decimal(db, digits)));
    }
    for (let d = 0; d <= decades; ++d) {
      const py = y(10 ** -d);
      svg.append(element('line', {x1: kPlot.left, y1: py, x2: kPlot.right, y2: py,
                                  stroke: '#ddd'}));
      const label = Viterbi.engine.powerOfTenLabel(-d);
      svg.append(element('text', {x: kPlot.left - 6, y: py + 4, 'text-anchor': 'end',
                                  'font-size': 12}, label));
    }
    svg.append(element('rect', {x: kPlot.left, y: kPlot.top, width: kPlot.right - kPlot.left,
                                height: kPlot.bottom - kPlot.top, fill: 'none', stroke: '#333'}));
    svg.append(element('text', {x: (kPlot.left + kPlot.right) / 2, y: kHeight - 18,
                                'text-anchor': 'middle', 'font-size': 13, 'font-weight': 'bold'},
                       'Eb/N0 in dB'));
    svg.append(element('text', {x: 18, y: (kPlot.top + kPlot.bottom) / 2, 'text-anchor': 'middle',
                                'font-size': 13, 'font-weight': 'bold',
                                transform: `rotate(-90 18 ${(kPlot.top + kPlot.bottom) / 2})`},
                       'Bitfehlerrate'));
    const legend = [];
    const line = (points, color, width, dashed) => element('polyline', {
      points: points.map(([px, py]) => `${x(px).toFixed(2)},${y(py).toFixed(2)}`).join(' '),
      fill: 'none', stroke: color, 'stroke-width': width,
      ...(dashed ? {'stroke-dasharray': '6 4'} : {})});
    for (const curve of drawn.theory) {
      const color = kTheoryColors[curve.name];
      plot.append(line(curve.points, color, 1.5, curve.bound));
      legend.push({name: curve.name, color, width: 1.5, dashed: curve.bound});
    }
    // The simulated curves of each decision through its points with errors.
    const decisions = new Map();
    for (const point of drawn.points) {
      for (const r of point.results) {
        if (!decisions.has(r.decision)) decisions.set(r.decision, {label: r.label, points: []});
        if (r.ber > 0) decisions.get(r.decision).points.push({x: point.ebn0, ...r});
      }
    }
    for (const [decision, {label, points}] of decisions) {
      const color = kColors[decision];
      plot.append(line(points.map((p) => [p.x, p.ber]), color, 2.5, false));
      for (const p of points) {
        const px = x(p.x);
        const low = y(p.low > 0 ? p.low : p.ber);
        const high = y(p.high);
        plot.append(element('path', {d: `M${px - 4},${low}h8M${px},${low}V${high}M${px - 4},` +
                                        `${high}h8`, stroke: color, fill: 'none'}));
        plot.append(element('circle', {cx: px, cy: y(p.ber), r: 3, fill: color}));
      }
      legend.push({name: 'simuliert, ' + label, color, width: 2.5, dashed: false});
    }
    svg.append(plot);
    legend.forEach((entry, i) => {
      const ly = kPlot.top + 10 + 22 * i;
      svg.append(element('line', {x1: kPlot.right + 14, y1: ly, x2: kPlot.right + 44, y2: ly,
                                  stroke: entry.color, 'stroke-width': entry.width,
                                  ...(entry.dashed ? {'stroke-dasharray': '6 4'} : {})}));
      svg.append(element('text', {x: kPlot.right + 50, y: ly + 4, 'font-size': 12}, entry.name));
    });
    return svg;
  }

  function draw() {
    $('ber-chart').replaceChildren(chart());
  }

  // --- Downloads ---

  function svgText() {
    return '<?xml version="1.0" encoding="UTF-8"?>\n' +
           new XMLSerializer().serializeToString(chart());
  }

  function saveCsv() {
    if (!sweep) {
      message('Bitte zuerst eine Simulation starten.');
      return;
    }
    Viterbi.download(new Blob([sweep.csv()], {type: 'text/csv'}), 'bitfehlerrate.csv');
  }

  function saveRecords() {
    if (!sweep || sweep.finishedPoints() === 0) {
      message('Bitte zuerst eine Simulation starten.');
      return;
    }
    Viterbi.download(new Blob([sweep.records()], {type: 'application/jsonl'}),
                     'bitfehlerrate.jsonl');
  }

  function saveSvg() {
    Viterbi.download(new Blob([svgText()], {type: 'image/svg+xml'}), 'bitfehlerrate.svg');
  }

  // The SVG drawn on a canvas at twice its size.
  function savePng() {
    const url = URL.createObjectURL(new Blob([svgText()], {type: 'image/svg+xml'}));
    const image = new Image();
    image.onload = () => {
      const canvas = document.createElement('canvas');
      canvas.width = 2 * kWidth;
      canvas.height = 2 * kHeight;
      canvas.getContext('2d').drawImage(image, 0, 0, canvas.width, canvas.height);
      URL.revokeObjectURL(url);
      canvas.toBlob((png) => Viterbi.download(png, 'bitfehlerrate.png'), 'image/png');
    };
    image.src = url;
  }

  function wire() {
    $('ber-workers').value = String(defaultWorkers());
    $('ber-start').addEventListener('click', start);
    $('ber-cancel').addEventListener('click', () => stop(''));
    $('ber-save-csv').addEventListener('click', saveCsv);
    $('ber-save-png').addEventListener('click', savePng);
    $('ber-save-svg').addEventListener('click', saveSvg);
    $('ber-save-records').addEventListener('click', saveRecords);
    // Closing or reloading the page ends the workers with it.
    window.addEventListener('pagehide', () => stop());
    draw();
  }

  return {wire, shown, get running() { return run !== null; }};
})();
