'use strict';
// The trellis drawing, on a canvas or as SVG text, for the page's view and
// the saved pictures; the Web Worker draws a PNG with it too (worker.js).
// A scene is what is drawn: {trellis (the engine's Trellis), data
// (sceneData(trellis)), step, showSymbols}. Every number comes from the
// engine's trace; this file only draws.

const TrellisDrawing = (() => {
  const kColumn = 64;  // pixels per step at zoom 1
  const kSymbolColumn = 96;  // with the output symbols shown
  const kRow = 28;     // pixels per state at zoom 1
  const kHeader = 44;
  const kFooter = 40;
  // Room a top row's labels need above its node (a metric label, or half a
  // state label), and the first step's number left of its node, at text scale 1.
  const kLabelRoom = kRow / 2;
  const kStepRoom = 6;
  const kMinZoom = 1e-6;
  const kMaxSvgNodes = 1 << 15;
  const kMaxPngNodes = 1 << 18;
  const kMaxImageSide = 16384;
  const kMaxImagePixels = 64 << 20;
  const colours = {
    grid: '#e4e8f0', band: '#eef0f5', branch: '#9aa0aa', node: '#404858', path: '#d01010',
    erasure: '#e07000', cursor: '#ddeeff', tail: '#808080', text: '#000000',
  };

  // ---- Geometry, in the diagram's pixels at a zoom.
  function baseColumn(scene) { return scene.showSymbols ? kSymbolColumn : kColumn; }
  function textScaleAt(z) { return Math.min(2, Math.max(1, Math.min(z.h, z.v))); }
  function geometry(scene, z) {
    const {data} = scene;
    const ts = textScaleAt(z);
    const g = {
      ts, column: baseColumn(scene) * z.h, row: kRow * z.v,
      header: Math.round(kHeader * ts), footer: Math.round(kFooter * ts),
      labelWidth: Math.round(Math.max(88, 9 * data.m + 24) * ts),
    };
    // Below zoom 1 half a row or column is less than the labels of the top
    // row and the first step need: the nodes move down and right by the
    // difference, so that the header and the state labels never cut them.
    g.top = g.header + Math.max(0, Math.ceil(kLabelRoom * ts - g.row / 2));
    g.left = g.labelWidth + Math.max(0, Math.ceil(kStepRoom * ts - g.column / 2));
    g.nodeX = (l) => g.left + g.column * (l + 0.5);
    g.nodeY = (s) => g.top + g.row * (s + 0.5);
    g.width = Math.ceil(g.left + g.column * (data.steps + 1));
    g.height = Math.ceil(g.top + g.row * data.states + g.footer);
    g.footerTop = g.top + g.row * data.states;
    return g;
  }

  // What drawing reads often, fetched from the engine once.
  function sceneData(trellis) {
    // Room for the metric labels: the widest of the path's and the last step's metrics.
    let widest = 0;
    for (const metric of trellis.pathMetrics()) widest = Math.max(widest, metric);
    for (const metric of trellis.metrics(trellis.steps(), trellis.steps(), 0,
                                         trellis.states() - 1)) {
      widest = Math.max(widest, metric);
    }
    return {
      steps: trellis.steps(), states: trellis.states(), m: trellis.memory(),
      path: trellis.path(), decoded: trellis.decodedBits(), widest,
    };
  }

  // ---- Painters: the same drawing on a canvas or into SVG text.
  function font(size, bold) {
    return `${bold ? 'bold ' : ''}${size}px "DejaVu Sans", "Liberation Sans", Arial, sans-serif`;
  }
  // A worker has no document, but an OffscreenCanvas measures the same.
  const measure = (typeof document === 'undefined' ? new OffscreenCanvas(1, 1)
                                                   : document.createElement('canvas'))
      .getContext('2d');
  function textWidth(text, size, bold) {
    measure.font = font(size, bold);
    return measure.measureText(text).width;
  }

  // Cuts the segment (x0, y0)-(x1, y1) to `box` into `out` (x0, y0, x1, y1);
  // false when nothing of it is inside (Liang-Barsky clipping).
  function clipSegment(x0, y0, x1, y1, box, out) {
    let t0 = 0;
    let t1 = 1;
    const dx = x1 - x0;
    const dy = y1 - y0;
    if (dx === 0) {
      if (x0 < box.left || x0 > box.right) return false;
    } else {
      const a = (box.left - x0) / dx;
      const b = (box.right - x0) / dx;
      t0 = Math.max(t0, Math.min(a, b));
      t1 = Math.min(t1, Math.max(a, b));
    }
    if (dy === 0) {
      if (y0 < box.top || y0 > box.bottom) return false;
    } else {
      const a = (box.top - y0) / dy;
      const b = (box.bottom - y0) / dy;
      t0 = Math.max(t0, Math.min(a, b));
      t1 = Math.min(t1, Math.max(a, b));
    }
    if (t0 > t1) return false;
    out[0] = x0 + t0 * dx;
    out[1] = y0 + t0 * dy;
    out[2] = x0 + t1 * dx;
    out[3] = y0 + t1 * dy;
    return true;
  }

  function canvasPainter(context, origin) {
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.scale(origin.scale, origin.scale);
    context.translate(-origin.x, -origin.y);
    context.textBaseline = 'middle';
    // Lines are cut to the canvas (and a margin): in a large trellis a branch
    // between far states runs for thousands of rows, which the canvas strokes
    // slowly even out of sight.
    const margin = 8;
    const box = {left: origin.x - margin, top: origin.y - margin,
                 right: origin.x + context.canvas.width / origin.scale + margin,
                 bottom: origin.y + context.canvas.height / origin.scale + margin};
    const part = [0, 0, 0, 0];
    return {
      rect(x, y, w, h, colour) { context.fillStyle = colour; context.fillRect(x, y, w, h); },
      line(points, colour, width) {
        context.strokeStyle = colour;
        context.lineWidth = width;
        context.lineCap = context.lineJoin = 'round';
        context.beginPath();
        let joined = false;  // the last segment ended where the next begins
        for (let i = 2; i < points.length; i += 2) {
          if (!clipSegment(points[i - 2], points[i - 1], points[i], points[i + 1], box, part)) {
            joined = false;
            continue;
          }
          if (!joined || part[0] !== points[i - 2] || part[1] !== points[i - 1]) {
            context.moveTo(part[0], part[1]);
          }
          context.lineTo(part[2], part[3]);
          joined = part[2] === points[i] && part[3] === points[i + 1];
        }
        context.stroke();
      },
      // Separate segments x0, y0, x1, y1, ... in one stroke.
      segments(points, colour, width) {
        context.strokeStyle = colour;
        context.lineWidth = width;
        context.lineCap = context.lineJoin = 'round';
        context.beginPath();
        for (let i = 0; i < points.length; i += 4) {
          if (!clipSegment(points[i], points[i + 1], points[i + 2], points[i + 3], box, part)) {
            continue;
          }
          context.moveTo(part[0], part[1]);
          context.lineTo(part[2], part[3]);
        }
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
      segments(points, colour, width) {
        for (let i = 0; i < points.length; i += 4) {
          this.line(points.slice(i, i + 4), colour, width);
        }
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

  // ---- The drawing of `area` (diagram pixels) at zoom `z`: nodes one by one
  // while at most `detailNodes` are in it, else an overview.
  function paint(scene, p, area, z, detailNodes) {
    const {data, trellis, step} = scene;
    const g = geometry(scene, z);
    const {steps, states, m} = data;
    const finished = step === steps;
    const l0 = Math.max(0, Math.floor((area.x - g.left) / g.column) - 1);
    const l1 = Math.min(steps, Math.ceil((area.x + area.w - g.left) / g.column) + 1);
    const s0 = Math.max(0, Math.floor((area.y - g.top) / g.row) - 1);
    const s1 = Math.min(states - 1, Math.ceil((area.y + area.h - g.top) / g.row) + 1);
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
        const branches = [];
        for (let l = first; l <= drawn; ++l) {
          for (let s = r0; s <= r1; ++s) {
            const from = survivors[(l - first) * width + (s - r0)];
            if (Math.max(from, s) < s0 - 1 || Math.min(from, s) > s1 + 1) continue;
            branches.push(g.nodeX(l - 1), g.nodeY(from), g.nodeX(l), g.nodeY(s));
          }
        }
        // Tens of thousands may cross the view of a large code: one stroke for all.
        p.segments(branches, colours.branch, 1);
      }
      paintLabels(scene, p, g, l0, drawn, s0, s1, finished);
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
          const l = Math.min(steps, Math.max(0, Math.round((x - g.left) / g.column - 0.5)));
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
    // The nodes of the area, drawn one by one up to the step; 0 for an overview.
    return detail ? (l1 - l0 + 1) * Math.max(0, s1 - s0 + 1) : 0;
  }

  // Metrics just right of and above each node; output symbols on the branch
  // just left of the node, where they fit.
  function paintLabels(scene, p, g, l0, drawn, s0, s1, finished) {
    const {data, trellis, showSymbols} = scene;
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

  // ---- Saving the whole diagram at zoom 1 (smaller where too large).
  function imagePlan(scene, maxNodes) {
    const {data} = scene;
    let z = 1;
    const fits = (zz) => {
      const g = geometry(scene, {h: zz, v: zz});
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
    const g = geometry(scene, {h: z, v: z});
    const nodes = (data.steps + 1) * data.states;
    return {zoom: {h: z, v: z}, width: g.width, height: g.height, scaled: z < 1,
            overview: nodes > maxNodes || g.column < 3 || g.row < 3, nodes};
  }

  // The whole diagram for a PNG, on `canvas` (any size: it is resized).
  function imageCanvas(scene, canvas) {
    const plan = imagePlan(scene, kMaxPngNodes);
    canvas.width = plan.width;
    canvas.height = plan.height;
    paint(scene, canvasPainter(canvas.getContext('2d'), {x: 0, y: 0, scale: 1}),
          {x: 0, y: 0, w: plan.width, h: plan.height}, plan.zoom,
          plan.overview ? 0 : Infinity);
    return {plan, canvas};
  }

  return {kColumn, kSymbolColumn, kRow, kHeader, kFooter, kLabelRoom, kStepRoom, kMinZoom,
          kMaxSvgNodes, sceneData, baseColumn, geometry, textWidth, canvasPainter, svgPainter,
          svgEscape, paint, imagePlan, imageCanvas};
})();
