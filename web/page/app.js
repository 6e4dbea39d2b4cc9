'use strict';
// The page's wiring: the engine (WebAssembly), the navigation between the
// pages and what they share. Every page reads fields, calls the engine
// and writes the results with textContent or value, never as HTML.

const Viterbi = {engine: null, pages: {}};

Viterbi.byId = (id) => document.getElementById(id);

// G as typed, and P as typed when "Punktierung" is checked: the value the
// engine checks (CodeRows).
Viterbi.codeRows = () => {
  const value = (id) => Viterbi.byId(id).value;
  return {
    generator: {row1: value('g-row1'), row2: value('g-row2'), row3: value('g-row3')},
    punctured: Viterbi.byId('puncturing').checked,
    puncturing: {row1: value('p-row1'), row2: value('p-row2'), row3: value('p-row3')},
  };
};

// The sequence "VITERBI anwenden" and the trellis decode.
Viterbi.receivedSequence = () => Viterbi.byId(
    Viterbi.byId('inject-errors').checked ? 'received-sequence' : 'code-sequence').value;

// A refusal in a page's message line, or none.
Viterbi.showMessage = (id, text) => {
  Viterbi.byId(id).textContent = text || '';
};

// Numbers as the German desktop writes them.
Viterbi.countText = (value) =>
  value.toLocaleString('de-DE', {maximumFractionDigits: 3, useGrouping: true});
Viterbi.bigCountText = (decimal) => BigInt(decimal).toLocaleString('de-DE');

Viterbi.kPages = ['kanalkodierung', 'trellis', 'code-eigenschaften', 'bitfehlerrate', 'uebungen',
                  'uebungsblatt', 'periodische-fehler', 'freie-distanz'];

// Saves `blob` as a file named `name` (the browser asks where, or downloads).
Viterbi.download = (blob, name) => {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
};

// The arrow keys step a number field by 1 within `min` .. `max`, as the
// desktop's up-down buttons do; typed text is not bound by the range, and
// text that holds no number steps from `min`.
Viterbi.stepWithArrows = (input, min = 0, max = 100) => {
  input.addEventListener('keydown', (event) => {
    const step = {ArrowUp: 1, ArrowDown: -1}[event.key];
    if (!step) return;
    event.preventDefault();
    const typed = /^ *[+-]?\d+$/.test(input.value) ? Number(input.value) : min;
    input.value = String(Math.min(max, Math.max(min, typed + step)));
  });
};

// Shows the page the address names (#trellis, ...); the others keep their fields.
Viterbi.showPage = () => {
  const wanted = location.hash.slice(1);
  const name = Viterbi.kPages.includes(wanted) ? wanted : 'kanalkodierung';
  // Going to a fragment may have taken the focus to the body already.
  const focused = document.activeElement === document.body ? Viterbi.lastFocused
                                                            : document.activeElement;
  for (const page of Viterbi.kPages) {
    Viterbi.byId(page).hidden = page !== name;
    const link = Viterbi.byId('nav-' + page);
    if (page === name) {
      link.setAttribute('aria-current', 'page');
    } else {
      link.removeAttribute('aria-current');
    }
  }
  Viterbi.pages[name].shown();
  // A button that led here ("Trellis ...") is hidden now: the focus goes to
  // the page shown, to its [data-focus] or its heading, not to the body.
  const left = focused?.closest('.page');
  if (left && left.hidden) {
    const section = Viterbi.byId(name);
    const target = section.querySelector('[data-focus]') || section.querySelector('h2');
    if (!target.hasAttribute('tabindex')) target.tabIndex = -1;
    target.focus();
  }
  // For the print styles, and for tests to wait on.
  document.body.dataset.shown = name;
};

Viterbi.start = (engine) => {
  Viterbi.engine = engine;
  for (const page of Viterbi.kPages) {
    Viterbi.pages[page].wire();
  }
  Viterbi.jobs.wire();
  Viterbi.byId('loading').hidden = true;
  document.addEventListener('focusin', (event) => { Viterbi.lastFocused = event.target; });
  window.addEventListener('hashchange', Viterbi.showPage);
  Viterbi.showPage();
  document.body.dataset.ready = 'true';
  Viterbi.readyAt = performance.now();
  setTimeout(Viterbi.warmUp);
};

// Right after opening, while the student reads the page: the first call into
// the WebAssembly, the first trace and the first text on a canvas cost far
// more than later ones, so a tiny decoding, trace and drawing take that cost.
Viterbi.warmUp = () => {
  const rows = Viterbi.codeRows();
  Viterbi.engine.decode('111', rows);
  const traced = Viterbi.engine.traceDecoding('111'.repeat(rows.generator.row1.length), rows);
  if (traced.ok) {
    const trellis = traced.trellis;
    const scene = {trellis, data: TrellisDrawing.sceneData(trellis), step: 1, showSymbols: false};
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = 64;
    TrellisDrawing.paint(scene, TrellisDrawing.canvasPainter(canvas.getContext('2d'),
                                                             {x: 0, y: 0, scale: 1}),
                         {x: 0, y: 0, w: 64, h: 64}, {h: 1, v: 1}, Infinity);
    trellis.delete();
  }
  Viterbi.warmAt = performance.now();
};

window.addEventListener('DOMContentLoaded', () => {
  createViterbiEngine().then(Viterbi.start, (error) => {
    Viterbi.byId('loading').textContent =
        'Die Rechenmaschine konnte nicht geladen werden: ' + error;
  });
});
