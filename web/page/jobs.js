'use strict';
// Long work runs in a Web Worker that loads the same engine, so that the page
// keeps answering while it runs: a note "Wird berechnet ..." with "Abbrechen",
// which ends the worker and starts a fresh one.
//
// What goes there is decided by the work, not by the page: a decoding or a
// trace of more than kSyncNodes trellis nodes (steps times states, a few
// nanoseconds each, so 2^20 nodes are some milliseconds), and the distance
// spectrum of codes with kSpectrumStates states or more (its search grows with
// the states). Everything else (checks, refusals, encoding, the text code,
// the error coupling) is quick and stays on the page's thread.
//
// The worker is made from a Blob of the inlined scripts of the engine,
// trellis_drawing.js and worker.js: a page opened from disk may not start a
// worker from a file.

Viterbi.jobs = (() => {
  const kSyncNodes = 1 << 20;
  const kSpectrumStates = 1 << 10;
  let worker = null;
  let workerUrl = '';
  let nextId = 1;
  const pending = new Map();  // id -> {channel, resolve}
  const latest = {};          // channel -> id of its newest call

  // The same engine calls here and in the worker (worker.js).
  const here = {
    decode: (received, rows) => Viterbi.engine.decode(received, rows),
    trace: (received, rows) => Viterbi.engine.traceDecoding(received, rows),
    codeProperties: (rows, terms) => Viterbi.engine.codeProperties(rows, terms),
  };

  function showBusy() {
    Viterbi.byId('busy').hidden = pending.size === 0;
  }

  function start() {
    if (worker) return;
    const source = (id) => Viterbi.byId(id).textContent;
    const parts = ['engine-script', 'drawing-script', 'worker-script'].map(source);
    workerUrl = URL.createObjectURL(new Blob([parts.join('\n')], {type: 'text/javascript'}));
    worker = new Worker(workerUrl);
    worker.onmessage = ({data}) => settle(data.id, data.result);
    worker.onerror = (event) => {
      event.preventDefault();
      restart('Die Berechnung ist fehlgeschlagen: ' + (event.message || 'unbekannter Fehler'));
    };
  }

  // Ends the worker; every call waiting on it gets `refusal`.
  function restart(refusal) {
    if (worker) {
      worker.terminate();
      URL.revokeObjectURL(workerUrl);
      worker = null;
    }
    for (const id of [...pending.keys()]) settle(id, {ok: false, refusal});
    start();
  }

  // A result reaches its caller only while no newer call on its channel came.
  function settle(id, result) {
    const job = pending.get(id);
    if (!job) return;
    pending.delete(id);
    showBusy();
    if (latest[job.channel] !== id) return;
    if (result.ok && result.bytes) result = Viterbi.engine.trellisFromBytes(result.bytes);
    job.done(result);
  }

  // Runs engine call `kind` with `args` here when `long` is false, in the
  // worker otherwise; `done` gets the result ({ok, ...} or {ok: false, refusal}).
  function call(channel, kind, args, long, done) {
    const id = nextId++;
    latest[channel] = id;
    if (!long) {
      done(here[kind](...args));
      return;
    }
    start();
    pending.set(id, {channel, done});
    showBusy();
    // Typed arrays move to the worker; the page gives them up.
    worker.postMessage({id, kind, args},
                       args.filter((a) => ArrayBuffer.isView(a)).map((a) => a.buffer));
  }

  const isLongDecoding = (received, rows, traced) =>
    Viterbi.engine.decodingWork(received, rows, traced) > kSyncNodes;
  const isLongSpectrum = (states) => states >= kSpectrumStates;

  function wire() {
    Viterbi.byId('cancel-job').addEventListener('click',
        () => restart('Die Berechnung wurde abgebrochen.'));
    // Ready before the first long call, but not competing with the page's
    // first second, in which a student has hardly clicked yet.
    setTimeout(() => (window.requestIdleCallback || setTimeout)(start), 1000);
  }

  return {wire, call, isLongDecoding, isLongSpectrum, get busy() { return pending.size > 0; }};
})();
