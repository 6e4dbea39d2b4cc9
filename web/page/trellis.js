'use strict';
// Trellis: the decoder's trace, step by step. Columns are trellis steps with
// the received symbol above each (erasures as "–"), rows the states in
// binary, most recent bit first; each node shows its path metric and the
// survivor branch into it. After the last step the path traced back from
// state 0 is red, with the decoded bits under it and the tail marked. Every
// number comes from the engine's trace; this file only draws.
//
// The view draws only what is in sight: a canvas the size of the view over a
// scrolling area the size of the diagram. Where more than kViewDetailNodes
// nodes would be in sight it draws an overview (the trellis as a band, the
// path as a line).

Viterbi.pages.trellis = (() => {
  const $ = Viterbi.byId;
  const kColumn = 64;  // pixels per step at zoom 1
  const kSymbolColumn = 96;  // with the output symbols shown
  const kRow = 28;     // pixels per state at zoom 1
  const kHeader = 44;
  const kFooter = 40;
  const kZoomStep = 1.25;
  const kMaxZoom = 4;
  const kMinZoom = 1e-6;
  const kMaxExtent = 1 << 24;  // pixels a side the scrolling area may have
  const kViewDetailNodes = 20000;
  const kMaxSvgNodes = 1 << 15;
  const kMaxPngNodes = 1 << 18;
  const kMaxImageSide = 16384;
  const kMaxImagePixels = 64 << 20;
  const colours = {
    grid: '#e4e8f0', band: '#eef0f5', branch: '#9aa0aa', node: '#404858', path: '#d01010',
    erasure: '#e07000', cursor: '#ddeeff', tail: '#808080', text: '#000000',
  };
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

  // ---- Geometry, in the diagram's pixels at a zoom.
  function baseColumn() { return showSymbols ? kSymbolColumn : kColumn; }
  function textScaleAt(z) { return Math.min(2, Math.max(1, Math.min(z.h, z.v))); }
  function geometry(z) {
    const ts = textScaleAt(z);
    const g = {
      ts, column: baseColumn() * z.h, row: kRow * z.v,
      header: Math.round(kHeader * ts), footer: Math.round(kFooter * ts),
      labelWidth: Math.round(Math.max(88, 9 * data.m + 24) * ts),
    };
    g.nodeX = (l) => g.labelWidth + g.column * (l + 0.5);
    g.nodeY = (s) => g.header + g.row * (s + 0.5);
    g.width = Math.ceil(g.labelWidth + g.column * (data.steps + 1));
    g.height = Math.ceil(g.header + g.row * data.states + g.footer);
    g.footerTop = g.header + g.row * data.states;
    return g;
  }

  function maxZoom() {
    const unit = geometry({h: 1, v: 1});
    return {h: Math.min(kMaxZoom, kMaxExtent / unit.width),
            v: Math.min(kMaxZoom, kMaxExtent / unit.height)};
  }
  function fitZoom() {
    const view = $('trellis-view');
    const unit = geometry({h: 1, v: 1});
    const most = maxZoom();
    return {
      h: Math.min(most.h, Math.max(kMinZoom,
          (view.clientWidth - unit.labelWidth) / (baseColumn() * (data.steps + 1)))),
      v: Math.min(most.v, Math.max(kMinZoom,
          (view.clientHeight - unit.header - unit.footer) / (kRow * data.states))),
    };
  }
  function clampZoom(z) {
    const fit = fitZoom();
    const most = maxZoom();
    return {h: Math.min(most.h, Math.max(Math.min(1, fit.h), z.h)),
            v: Math.min(most.v, Math.max(Math.min(1, fit.v), z.v))};
  }

  // ---- Painters: the same drawing on a canvas or into SVG text.
  function font(size, bold) {
    return `${bold ? 'bold ' : ''}${size}px "DejaVu Sans", "Liberation Sans", Arial, sans-serif`;
  }
  const measure = document.createElement('canvas').getContext('2d');
  function textWidth(text, size, bold) {
    measure.font = font(size, bold);
    return measure.measureText(text).width;
  }

  function canvasPainter(context, origin) {
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.scale(origin.scale, origin.scale);
    context.translate(-origin.x, -origin.y);
    context.textBaseline = 'middle';
    return {
      rect(x, y, w, h, colour) { context.fillStyle = colour; context.fillRect(x, y, w, h); },
      line(points, colour, width) {
        context.strokeStyle = colour;
        context.lineWidth = width;
        context.lineCap = context.lineJoin = 'round';
        context.beginPath();
        context.moveTo(points[0], points[1]);
        for (let i = 2; i < points.length; i += 2) context.lineTo(points[i], points[i + 1]);
        context.stroke();
      },
      circle(x, y, r, colour) {
        context.fillStyle = colour;
        context.beginPath();
        context.arc(x, y, r, 0, 2 * Math.PI);
        context.fill();
      },
      text(text, x, y, size, colour, align = 'center', bold = false) {
        context.font = font(size, bold);
        context.fillStyle = colour;
        context.textAlign = align;
        context.fillText(text, x, y);
      },
    };
  }

  function svgEscape(text) {
    return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  }
  function svgPainter(parts) {
    const n = (v) => Math.round(v * 100) / 100;
    const anchors = {center: 'middle', left: 'start', right: 'end'};
    return {
      rect(x, y, w, h, colour) {
        parts.push(`<rect x="${n(x)}" y="${n(y)}" width="${n(w)}" height="${n(h)}" ` +
                   `fill="${colour}"/>`);
      },
      line(points, colour, width) {
        const list = [];
        for (let i = 0; i < points.length; i += 2) list.push(`${n(points[i])},${n(points[i + 1])}`);
        parts.push(`<polyline points="${list.join(' ')}" fill="none" stroke="${colour}" ` +
                   `stroke-width="${n(width)}" stroke-linecap="round" stroke-linejoin="round"/>`);
      },
      circle(x, y, r, colour) {
        parts.push(`<circle cx="${n(x)}" cy="${n(y)}" r="${n(r)}" fill="${colour}"/>`);
      },
      text(text, x, y, size, colour, align = 'center', bold = false) {
        parts.push(`<text x="${n(x)}" y="${n(y)}" font-size="${size}" fill="${colour}" ` +
                   `text-anchor="${anchors[align]}" dominant-baseline="central"` +
                   `${bold ? ' font-weight="bold"' : ''}>${svgEscape(text)}</text>`);
      },
    };
  }

  // ---- The drawing of `area` (diagram pixels) at zoom `z`.
  function paint(p, area, z, detailNodes) {
    const g = geometry(z);
    const {steps, states, m} = data;
    const finished = step === steps;
    const l0 = Math.max(0, Math.floor((area.x - g.labelWidth) / g.column) - 1);
    const l1 = Math.min(steps, Math.ceil((area.x + area.w - g.labelWidth) / g.column) + 1);
    const s0 = Math.max(0, Math.floor((area.y - g.header) / g.row) - 1);
    const s1 = Math.min(states - 1, Math.ceil((area.y + area.h - g.header) / g.row) + 1);
    const drawn = Math.min(l1, step);
    const detail = g.column >= 3 && g.row >= 3 && (l1 - l0 + 1) * (s1 - s0 + 1) <= detailNodes;
    const lineScale = Math.min(z.h, z.v, 2);
    const small = Math.round(10 * g.ts);
    const bits = Math.round(12 * g.ts);

    p.rect(area.x, area.y, area.w, area.h, '#ffffff');
    const inset = Math.min(4, g.column / 8);
    p.rect(g.nodeX(step) - g.column / 2 + inset, area.y, g.column - 2 * inset, area.h,
           colours.cursor);
    if (detail && s0 <= s1) {
      for (let s = s0; s <= s1; ++s) {
        p.line([g.nodeX(l0), g.nodeY(s), g.nodeX(l1), g.nodeY(s)], colours.grid, 1);
      }
      const first = Math.max(1, l0);
      if (first <= drawn) {
        // Branches into rows out of sight may cross the view: all states while cheap.
        const all = (drawn - first + 1) * states <= (1 << 20);
        const r0 = all ? 0 : s0;
        const r1 = all ? states - 1 : s1;
        const width = r1 - r0 + 1;
        const survivors = trellis.survivors(first, drawn, r0, r1);
        for (let l = first; l <= drawn; ++l) {
          for (let s = r0; s <= r1; ++s) {
            const from = survivors[(l - first) * width + (s - r0)];
            if (Math.max(from, s) < s0 - 1 || Math.min(from, s) > s1 + 1) continue;
            p.line([g.nodeX(l - 1), g.nodeY(from), g.nodeX(l), g.nodeY(s)], colours.branch, 1);
          }
        }
      }
      paintLabels(p, g, l0, drawn, s0, s1, finished);
      if (finished) {
        const points = [];
        for (let l = l0; l <= l1; ++l) points.push(g.nodeX(l), g.nodeY(data.path[l]));
        p.line(points, colours.path, 2.5 * Math.max(0.5, lineScale));
      }
      const radius = 3 * Math.max(0.5, lineScale);
      for (let l = l0; l <= drawn; ++l) {
        for (let s = s0; s <= s1; ++s) {
          const onPath = finished && data.path[l] === s;
          p.circle(g.nodeX(l), g.nodeY(s), radius, onPath ? colours.path : colours.node);
        }
      }
    } else if (s0 <= s1) {
      // Overview: the trellis up to the step as a band, the path sampled per pixel.
      p.rect(g.nodeX(0), g.nodeY(s0) - g.row / 2, g.nodeX(step) - g.nodeX(0) + 1,
             (s1 - s0 + 1) * g.row, colours.band);
      if (finished) {
        const points = [];
        const right = Math.min(area.x + area.w, g.nodeX(steps));
        for (let x = Math.max(area.x, g.nodeX(0)); x <= right; x += 1) {
          const l = Math.min(steps, Math.max(0, Math.round((x - g.labelWidth) / g.column - 0.5)));
          points.push(x, g.nodeY(data.path[l]));
        }
        if (points.length >= 4) p.line(points, colours.path, 2);
      }
    }

    // State labels at the view's left edge, thinned where rows are narrow.
    p.rect(area.x, area.y, g.labelWidth, area.h, '#ffffff');
    const every = Math.max(1, Math.ceil(12 * g.ts / g.row));
    for (let s = Math.ceil(s0 / every) * every; s <= s1; s += every) {
      p.text(trellis.stateLabel(s), area.x + g.labelWidth - 6, g.nodeY(s), bits, colours.text,
             'right');
    }
    // The footer: the decoded bits and the tail, once finished.
    if (finished && g.footerTop < area.y + area.h) {
      p.rect(area.x, g.footerTop, area.w, g.footer, '#ffffff');
      p.line([area.x, g.footerTop + 0.5, area.x + area.w, g.footerTop + 0.5], colours.grid, 1);
      p.text('Dekodiert', area.x + 4, g.footerTop + g.footer / 4, bits, colours.text, 'left');
      const bitEvery = Math.max(1, Math.ceil(10 * g.ts / g.column));
      const tailShown = g.column >= textWidth('Tail', small) + 6;
      for (let l = Math.max(1, l0); l <= l1; ++l) {
        const tail = l > steps - m;
        if (l % bitEvery === 0) {
          p.text(data.decoded[l - 1], g.nodeX(l), g.footerTop + g.footer / 4, bits,
                 tail ? colours.tail : colours.path, 'center', true);
        }
        if (tail && tailShown) {
          p.text('Tail', g.nodeX(l), g.footerTop + 3 * g.footer / 4, small, colours.tail);
        }
      }
    }
    // The header: step numbers and received symbols, at the view's top edge.
    p.rect(area.x, area.y, area.w, g.header, '#ffffff');
    p.line([area.x, area.y + g.header - 0.5, area.x + area.w, area.y + g.header - 0.5],
           colours.grid, 1);
    const numberEvery = Math.max(1, Math.ceil((textWidth(String(steps), small) + 6) / g.column));
    const receivedShown = g.column >= textWidth('000', bits) + 6;
    for (let l = l0; l <= l1; ++l) {
      if (l % numberEvery === 0) {
        p.text(String(l), g.nodeX(l), area.y + g.header / 4, small, colours.text);
      }
      if (l >= 1 && receivedShown) {
        const received = trellis.receivedLabel(l);
        p.text(received, g.nodeX(l), area.y + 3 * g.header / 4, bits,
               received.includes('–') ? colours.erasure : colours.text);
      }
    }
    p.rect(area.x, area.y, g.labelWidth, g.header, '#ffffff');
    p.text('Schritt', area.x + 4, area.y + g.header / 4, small, colours.text, 'left');
    p.text('Empfangen', area.x + 4, area.y + 3 * g.header / 4, small, colours.text, 'left');
    return detail;
  }

  // Metrics just right of and above each node; output symbols on the branch
  // just left of the node, where they fit.
  function paintLabels(p, g, l0, drawn, s0, s1, finished) {
    if (l0 > drawn) return;
    const size = Math.round(10 * g.ts);
    const height = size + 2;
    if (g.row < height + 2 || g.column < textWidth(String(data.widest), size, true) + 12) return;
    const metrics = trellis.metrics(l0, drawn, s0, s1);
    const width = s1 - s0 + 1;
    const symbolWidth = textWidth('000', size) + 4;
    const symbols = showSymbols && g.column >= 2 * symbolWidth + 24;
    const first = Math.max(1, l0);
    const survivors = symbols && first <= drawn ? trellis.survivors(first, drawn, s0, s1) : null;
    for (let l = l0; l <= drawn; ++l) {
      for (let s = s0; s <= s1; ++s) {
        const x = g.nodeX(l);
        const y = g.nodeY(s);
        const onPath = finished && data.path[l] === s;
        const metric = metrics[(l - l0) * width + (s - s0)];
        if (metric >= 0) {
          const text = String(metric);
          const w = textWidth(text, size, onPath) + 4;
          p.rect(x + 4, y - height - 1, w, height, '#ffffff');
          p.text(text, x + 6, y - height / 2 - 1, size, onPath ? colours.path : colours.text,
                 'left', onPath);
        }
        if (symbols && l >= 1) {
          const from = survivors[(l - first) * width + (s - s0)];
          const cx = x - 6 - symbolWidth / 2;
          const t = (cx - g.nodeX(l - 1)) / g.column;
          const along = g.nodeY(from) + (y - g.nodeY(from)) * t;
          const reach = g.row / 2 - (height / 2 + 2);
          const cy = Math.min(y + reach, Math.max(y - reach, along));
          const symbol = trellis.branchSymbol(s, from);
          const text = `${symbol >> 2 & 1}${symbol >> 1 & 1}${symbol & 1}`;
          p.rect(cx - symbolWidth / 2, cy - height / 2, symbolWidth, height, '#ffffff');
          p.text(text, cx, cy, size, colours.text);
        }
      }
    }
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
    stats.detail = paint(painter, area, zoom, kViewDetailNodes);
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

  // Decodes the current fields with a trace. Returns the refusal, or ''.
  function show() {
    const rows = Viterbi.codeRows();
    const received = Viterbi.receivedSequence();
    const newKey = JSON.stringify([rows, received]);
    if (newKey === key && trellis) return '';
    const result = Viterbi.engine.traceDecoding(received, rows);
    if (!result.ok) return result.refusal;
    if (trellis) trellis.delete();
    trellis = result.trellis;
    key = newKey;
    // Room for the metric labels: the widest of the path's and the last step's metrics.
    let widest = 0;
    for (const metric of trellis.pathMetrics()) widest = Math.max(widest, metric);
    for (const metric of trellis.metrics(trellis.steps(), trellis.steps(), 0,
                                         trellis.states() - 1)) {
      widest = Math.max(widest, metric);
    }
    data = {
      steps: trellis.steps(), states: trellis.states(), m: trellis.memory(),
      path: trellis.path(), decoded: trellis.decodedBits(), widest,
    };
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
    return '';
  }

  function shown() {
    const refusal = show();
    message(refusal);
    const empty = !data;
    for (const id of ['step-back', 'step-forward', 'step-end', 'step-slider', 'zoom-in',
                      'zoom-out', 'zoom-fit', 'save-svg', 'save-png', 'show-symbols']) {
      if (empty) $(id).disabled = true;
    }
    if (empty) return;
    $('zoom-fit').disabled = $('save-svg').disabled = $('save-png').disabled = false;
    $('step-slider').disabled = $('show-symbols').disabled = false;
    zoom = clampZoom(zoom);
    sizeChanged();
    updateZoomControls();
    setStep(step);
  }

  // ---- Saving the whole diagram at zoom 1 (smaller where too large).
  function imagePlan(maxNodes) {
    let z = 1;
    const fits = (zz) => {
      const g = geometry({h: zz, v: zz});
      return g.width <= kMaxImageSide && g.height <= kMaxImageSide &&
             g.width * g.height <= kMaxImagePixels;
    };
    if (!fits(1)) {
      let low = kMinZoom;
      let high = 1;
      for (let i = 0; i < 60; ++i) {
        const mid = (low + high) / 2;
        if (fits(mid)) low = mid; else high = mid;
      }
      z = low;
    }
    const g = geometry({h: z, v: z});
    const nodes = (data.steps + 1) * data.states;
    return {zoom: {h: z, v: z}, width: g.width, height: g.height, scaled: z < 1,
            overview: nodes > maxNodes || g.column < 3 || g.row < 3, nodes};
  }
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
  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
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
  function pngCanvas() {
    const plan = imagePlan(kMaxPngNodes);
    const canvas = document.createElement('canvas');
    canvas.width = plan.width;
    canvas.height = plan.height;
    paint(canvasPainter(canvas.getContext('2d'), {x: 0, y: 0, scale: 1}),
          {x: 0, y: 0, w: plan.width, h: plan.height}, plan.zoom,
          plan.overview ? 0 : Infinity);
    return {plan, canvas};
  }
  function saveSvg() {
    const {plan, text} = svgText();
    download(new Blob([text], {type: 'image/svg+xml'}), 'trellis.svg');
    message(imageNote(plan, 'SVG-Bild'));
  }
  function savePng() {
    const {plan, canvas} = pngCanvas();
    canvas.toBlob((blob) => {
      if (!blob) {
        message('Das Bild konnte nicht gespeichert werden.');
        return;
      }
      download(blob, 'trellis.png');
      message(imageNote(plan, 'PNG-Bild'));
    }, 'image/png');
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

  return {wire, shown, show, stats, svgText, pngCanvas, drawNow: draw,
          get step() { return step; }};
})();
