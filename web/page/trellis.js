'use strict';
// Trellis: the decoder's trace, step by step. Columns are trellis steps with
// the received symbol above each (erasures as "–"), rows the states in
// binary, most recent bit first; each node shows its path metric and the
// survivor branch into it. After the last step the path traced back from
// state 0 is red, with the decoded bits under it and the tail marked. The
// drawing itself is in trellis_drawing.js.
//
// The view draws only what is in sight: a canvas the size of the view over a
// scrolling area the size of the diagram. Where more than kViewDetailNodes
// nodes would be in sight it draws an overview (the trellis as a band, the
// path as a line).

Viterbi.pages.trellis = (() => {
  const $ = Viterbi.byId;
  const kZoomStep = 1.25;
  const kMaxZoom = 4;
  const kMaxExtent = 1 << 24;  // pixels a side the scrolling area may have
  const kViewDetailNodes = 20000;
  const message = (text) => Viterbi.showMessage('trellis-message', text);

  // The decoding drawn, with what the view needs of it.
  let trellis = null;
  let key = '';
  let data = null;
  let step = 0;
  let zoom = {h: 1, v: 1};
  let showSymbols = false;
  let captionCode = '';
  let captionDistance = '';
  let captionNote = '';
  let pending = false;
  const stats = {draws: 0, lastDrawMs: 0};

  // The drawing (trellis_drawing.js) of what this page shows.
  const D = TrellisDrawing;
  const {kRow, kMinZoom, kMaxSvgNodes, canvasPainter, svgPainter, svgEscape} = D;
  const scene = {
    get trellis() { return trellis; }, get data() { return data; },
    get step() { return step; }, get showSymbols() { return showSymbols; },
  };
  const geometry = (z) => D.geometry(scene, z);
  const baseColumn = () => D.baseColumn(scene);
  const paint = (p, area, z, detailNodes) => D.paint(scene, p, area, z, detailNodes);
  const imagePlan = (maxNodes) => D.imagePlan(scene, maxNodes);


  function maxZoom() {
    const unit = geometry({h: 1, v: 1});
    return {h: Math.min(kMaxZoom, kMaxExtent / unit.width),
            v: Math.min(kMaxZoom, kMaxExtent / unit.height)};
  }
  // The zoom at which `length` holds `count` cells of `cell` pixels after
  // `fixed`; where half a cell is less than `room`, the first cell takes that
  // instead (geometry's top and left), plus a pixel of rounding.
  function fitting(length, fixed, room, cell, count) {
    const z = (length - fixed) / (cell * count);
    if (cell * z / 2 >= room) return z;
    return (length - fixed - room - 1) / (cell * (count - 0.5));
  }
  function fitZoom() {
    const view = $('trellis-view');
    const unit = geometry({h: 1, v: 1});
    const most = maxZoom();
    return {
      h: Math.min(most.h, Math.max(kMinZoom, fitting(view.clientWidth, unit.labelWidth,
          D.kStepRoom, baseColumn(), data.steps + 1))),
      v: Math.min(most.v, Math.max(kMinZoom, fitting(view.clientHeight,
          unit.header + unit.footer, D.kLabelRoom, kRow, data.states))),
    };
  }
  function clampZoom(z) {
    const fit = fitZoom();
    const most = maxZoom();
    return {h: Math.min(most.h, Math.max(Math.min(1, fit.h), z.h)),
            v: Math.min(most.v, Math.max(Math.min(1, fit.v), z.v))};
  }

  // ---- The view.
  function draw() {
    pending = false;
    const view = $('trellis-view');
    const canvas = $('trellis-canvas');
    if (!data || view.offsetParent === null) return;
    const started = performance.now();
    const ratio = window.devicePixelRatio || 1;
    const w = view.clientWidth;
    const h = view.clientHeight;
    if (canvas.width !== Math.round(w * ratio) || canvas.height !== Math.round(h * ratio)) {
      canvas.width = Math.round(w * ratio);
      canvas.height = Math.round(h * ratio);
      canvas.style.width = w + 'px';
      canvas.style.height = h + 'px';
    }
    const area = {x: view.scrollLeft, y: view.scrollTop, w, h};
    const painter = canvasPainter(canvas.getContext('2d'),
                                  {x: area.x, y: area.y, scale: ratio});
    stats.nodes = paint(painter, area, zoom, kViewDetailNodes);
    stats.detail = stats.nodes > 0;
    stats.draws += 1;
    stats.lastDrawMs = performance.now() - started;
  }
  function requestDraw() {
    if (!pending) {
      pending = true;
      requestAnimationFrame(draw);
    }
  }

  function sizeChanged() {
    const g = geometry(zoom);
    $('trellis-extent').style.width = g.width + 'px';
    $('trellis-extent').style.height = g.height + 'px';
  }

  function percentText(value) {
    const percent = 100 * value;
    return percent >= 10 ? String(Math.round(percent))
                         : percent.toPrecision(2).replace('.', ',');
  }
  function updateZoomControls() {
    const h = percentText(zoom.h);
    const v = percentText(zoom.v);
    $('zoom-label').textContent = h === v ? `${h} %` : `${h} % × ${v} %`;
    const fit = fitZoom();
    const most = maxZoom();
    $('zoom-out').disabled = !(zoom.h > Math.min(1, fit.h) * (1 + 1e-9) ||
                               zoom.v > Math.min(1, fit.v) * (1 + 1e-9));
    $('zoom-in').disabled = !(zoom.h < most.h * (1 - 1e-9) || zoom.v < most.v * (1 - 1e-9));
  }

  // Zooms about `anchor` (a point of the view), which stays in place.
  function setZoom(z, anchor) {
    const view = $('trellis-view');
    const before = geometry(zoom);
    const l = (view.scrollLeft + anchor.x - before.nodeX(0)) / before.column;
    const s = (view.scrollTop + anchor.y - before.nodeY(0)) / before.row;
    zoom = clampZoom(z);
    sizeChanged();
    const after = geometry(zoom);
    view.scrollLeft = after.nodeX(0) + l * after.column - anchor.x;
    view.scrollTop = after.nodeY(0) + s * after.row - anchor.y;
    updateZoomControls();
    requestDraw();
  }
  function zoomBy(factor) {
    const view = $('trellis-view');
    setZoom({h: zoom.h * factor, v: zoom.v * factor},
            {x: view.clientWidth / 2, y: view.clientHeight / 2});
  }
  function fit() {
    zoom = fitZoom();
    sizeChanged();
    $('trellis-view').scrollLeft = 0;
    $('trellis-view').scrollTop = 0;
    updateZoomControls();
    requestDraw();
  }

  function setStep(value) {
    step = Math.min(data.steps, Math.max(0, value));
    $('step-slider').value = String(step);
    $('step-label').textContent = `Schritt ${step} von ${data.steps}`;
    // The distance only once the last step is drawn, so that it can be worked out first.
    const finished = step === data.steps;
    $('trellis-caption').textContent =
        captionCode + (finished ? captionDistance : '–') + captionNote;
    $('step-back').disabled = step === 0;
    $('step-forward').disabled = finished;
    $('step-end').disabled = finished;
    // Keep the current step's column in sight.
    const view = $('trellis-view');
    const g = geometry(zoom);
    const x = g.nodeX(step);
    if (x - g.column < view.scrollLeft + g.labelWidth || x + g.column > view.scrollLeft +
        view.clientWidth) {
      view.scrollLeft = Math.max(0, x - view.clientWidth / 2);
    }
    requestDraw();
  }

  function rowsText(rows) { return `${rows.row1}, ${rows.row2}, ${rows.row3}`; }

  // What the page decodes: a decoding exercise's received word and code
  // ({received, rows}) after its "Lösung zeigen", until Kanalkodierung is
  // shown again; otherwise Kanalkodierung's fields.
  let exercise = null;
  function source() {
    return exercise || {received: Viterbi.receivedSequence(), rows: Viterbi.codeRows()};
  }

  // Decodes the source with a trace, in the worker when long; `done` gets
  // the refusal, or ''. Calls for the decoding under way wait for it.
  let waiting = null;  // {key, callbacks}
  function decodeSource(done) {
    const {received, rows} = source();
    const newKey = JSON.stringify([rows, received]);
    if (newKey === key && trellis) {
      done('');
      return;
    }
    if (waiting && waiting.key === newKey) {
      waiting.callbacks.push(done);
      return;
    }
    const mine = {key: newKey, callbacks: [done]};
    waiting = mine;
    // The symbols with the errors marked against Kanalkodierung's code sequence.
    const sent = exercise ? null : $('code-sequence').value;
    Viterbi.jobs.call('trace', 'trace', [received, rows], (result) => {
      if (waiting === mine) waiting = null;
      // A refused decoding leaves no trellis: the one before belongs to other fields.
      if (result.ok) {
        install(result.trellis, newKey, rows);
        Viterbi.pages.kanalkodierung.drawSymbols(
            $('trellis-symbols-field'), $('trellis-symbols'), $('trellis-symbols-summary'),
            Viterbi.engine.receivedSymbols(received, sent ?? '', sent !== null, rows));
      } else {
        clear();
      }
      for (const callback of mine.callbacks) callback(result.ok ? '' : result.refusal);
    });
  }

  // "Trellis ..." of Kanalkodierung: its fields.
  function show(done) {
    exercise = null;
    decodeSource(done);
  }
  function followFields() {
    exercise = null;
  }
  // A decoding exercise's trellis at `at` (the last step when null).
  function showExercise(decoding, at, done) {
    exercise = decoding;
    decodeSource((refusal) => {
      if (!refusal) setStep(at ?? data.steps);
      done(refusal);
    });
  }

  function install(newTrellis, newKey, rows) {
    if (trellis) trellis.delete();
    trellis = newTrellis;
    key = newKey;
    data = D.sceneData(trellis);
    let caption = `G = (${rowsText(rows.generator)})`;
    if (rows.punctured) caption += `    P = (${rowsText(rows.puncturing)})`;
    captionCode = caption + `    K = ${rows.generator.row1.length}: ${data.states} Zustände, ` +
                  `${data.steps} Schritte, Abstand: `;
    captionDistance = trellis.distanceText();
    if (trellis.distanceInHalfUnits()) {
      captionDistance += ` (Metriken in halben Bitfehlern: ${trellis.distanceValue()})`;
    }
    captionNote = trellis.hasAllMetrics() ? '' : '; Metriken nur entlang des Pfads';
    $('step-slider').max = String(data.steps);
    zoom = {h: 1, v: 1};
    const most = maxZoom();
    zoom = {h: Math.min(1, most.h), v: Math.min(1, most.v)};
    sizeChanged();
    $('trellis-view').scrollLeft = 0;
    $('trellis-view').scrollTop = 0;
    setStep(0);
  }

  const kControls = ['step-back', 'step-forward', 'step-end', 'step-slider', 'zoom-in', 'zoom-out',
                     'zoom-fit', 'save-svg', 'save-png', 'show-symbols'];
  function clear() {
    if (trellis) trellis.delete();
    trellis = null;
    data = null;
    key = '';
    for (const id of ['trellis-caption', 'step-label', 'zoom-label']) $(id).textContent = '';
    $('trellis-symbols-field').hidden = true;
    for (const id of kControls) $(id).disabled = true;
    $('trellis-extent').style.width = $('trellis-extent').style.height = '1px';
    const canvas = $('trellis-canvas');
    canvas.width = canvas.height = 0;
    canvas.style.width = canvas.style.height = '0px';
  }

  function shown() {
    decodeSource((refusal) => {
      message(refusal);
      if (!data) {
        for (const id of kControls) $(id).disabled = true;
        return;
      }
      $('zoom-fit').disabled = $('save-svg').disabled = $('save-png').disabled = false;
      $('step-slider').disabled = $('show-symbols').disabled = false;
      zoom = clampZoom(zoom);
      sizeChanged();
      updateZoomControls();
      setStep(step);
    });
  }

  // ---- Saving the whole diagram at zoom 1 (smaller where too large).
  function imageNote(plan, kind) {
    if (!plan.scaled && !plan.overview) return '';
    const full = geometry({h: 1, v: 1});
    let note = `Das Trellis-Diagramm ist zu groß für ein ${kind} in voller Größe ` +
               `(${full.width} × ${full.height} Pixel, ${plan.nodes} Knoten). ` +
               'Gespeichert wurde das ganze Diagramm';
    if (plan.scaled) note += `, verkleinert auf ${plan.width} × ${plan.height} Pixel`;
    if (plan.overview) {
      note += ', als Überblick: Knoten, Zweige und Metriken sind nicht einzeln gezeichnet, ' +
              'nur das Trellis als Fläche und der dekodierte Pfad';
    }
    return note + '.';
  }
  function svgText() {
    const plan = imagePlan(kMaxSvgNodes);
    const parts = [];
    paint(svgPainter(parts), {x: 0, y: 0, w: plan.width, h: plan.height}, plan.zoom,
          plan.overview ? 0 : Infinity);
    return {plan, text: '<?xml version="1.0" encoding="UTF-8"?>\n' +
      `<svg xmlns="http://www.w3.org/2000/svg" width="${plan.width}" height="${plan.height}" ` +
      `viewBox="0 0 ${plan.width} ${plan.height}" font-family="DejaVu Sans, Arial, sans-serif">\n` +
      `<title>${svgEscape($('trellis-title').textContent)}</title>\n` + parts.join('\n') +
      '\n</svg>\n'};
  }
  function saveSvg() {
    const {plan, text} = svgText();
    Viterbi.download(new Blob([text], {type: 'image/svg+xml'}), 'trellis.svg');
    message(imageNote(plan, 'SVG-Bild'));
  }
  // The PNG is drawn in the worker: a large one takes seconds.
  function savePng() {
    Viterbi.jobs.call('png', 'png', [trellis.bytes(), step, showSymbols], (result) => {
      if (!result.ok) {
        message(result.refusal);
        return;
      }
      Viterbi.download(result.png, 'trellis.png');
      message(imageNote(result.plan, 'PNG-Bild'));
    });
  }

  function wire() {
    const view = $('trellis-view');
    view.addEventListener('scroll', requestDraw);
    new ResizeObserver(() => {
      if (!data) return;
      zoom = clampZoom(zoom);
      sizeChanged();
      updateZoomControls();
      requestDraw();
    }).observe(view);
    $('step-back').addEventListener('click', () => setStep(step - 1));
    $('step-forward').addEventListener('click', () => setStep(step + 1));
    $('step-end').addEventListener('click', () => setStep(data.steps));
    $('step-slider').addEventListener('input', () => setStep(Number($('step-slider').value)));
    $('show-symbols').addEventListener('change', () => {
      showSymbols = $('show-symbols').checked;
      if (!data) return;
      zoom = clampZoom(zoom);
      sizeChanged();
      updateZoomControls();
      setStep(step);
    });
    $('zoom-out').addEventListener('click', () => zoomBy(1 / kZoomStep));
    $('zoom-in').addEventListener('click', () => zoomBy(kZoomStep));
    $('zoom-fit').addEventListener('click', fit);
    $('save-svg').addEventListener('click', saveSvg);
    $('save-png').addEventListener('click', savePng);
    view.addEventListener('wheel', (event) => {
      if (!event.ctrlKey || !data) return;
      event.preventDefault();
      const box = view.getBoundingClientRect();
      const factor = Math.pow(kZoomStep, -event.deltaY / 100);
      setZoom({h: zoom.h * factor, v: zoom.v * factor},
              {x: event.clientX - box.left, y: event.clientY - box.top});
    }, {passive: false});
    view.addEventListener('keydown', (event) => {
      if (!data) return;
      const keys = {
        ArrowLeft: () => setStep(step - 1), ArrowRight: () => setStep(step + 1),
        Home: () => setStep(0), End: () => setStep(data.steps),
        '+': () => zoomBy(kZoomStep), '-': () => zoomBy(1 / kZoomStep),
      };
      if (keys[event.key]) {
        event.preventDefault();
        keys[event.key]();
      }
    });
  }

  // The PNG as the page itself would draw it.
  const pngCanvas = () => D.imageCanvas(scene, document.createElement('canvas'));

  return {wire, shown, show, showExercise, followFields, stats, svgText, pngCanvas, drawNow: draw,
          get step() { return step; }, geometry: () => geometry(zoom)};
})();
