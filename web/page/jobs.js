'use strict';
// Long work runs in a Web Worker that loads the same engine, so that the page
// keeps answering while it runs: a note "Wird berechnet ..." with "Abbrechen",
// which ends the worker and starts a fresh one.
//
// What goes there is decided by the work, not by the page: a decoding or a
// trace of more than kSyncNodes trellis nodes (steps times states, a few
// nanoseconds each, so 2^20 nodes are some milliseconds), the distance
// spectrum of codes with kSpectrumStates states or more (its search grows with
// the states), and every PNG. The call on the page's thread checks the input
// once and tells its work; only larger work is made again in the worker.
// Everything else (checks, refusals, encoding, the text code, the error
// coupling) is quick and stays on the page's thread.
//
// The worker is made from a Blob of the inlined scripts of the engine,
// trellis_drawing.js, engine_calls.js and worker.js: a page opened from disk
// may not start a worker from a file.

Viterbi.jobs = (() => {
  const kSyncNodes = 1 << 20;
  const kSpectrumStates = 1 << 10;
  let worker = null;
  let workerUrl = '';
  let nextId = 1;
  const pending = new Map();  // id -> {channel, resolve}
  const latest = {};          // channel -> id of its newest call

  // The most work of each call (engine_calls.js) done on the page's thread;
  // calls not named here always run in the worker.
  const kMostHere = {decode: kSyncNodes, trace: kSyncNodes, codeProperties: kSpectrumStates - 1};

  function showBusy() {
    Viterbi.byId('busy').hidden = pending.size === 0;
  }

  // A worker of its own, with its own engine, for pages that run several.
  function newWorker() {
    const source = (id) => Viterbi.byId(id).textContent;
    const parts = ['engine-script', 'drawing-script', 'calls-script', 'worker-script']
        .map(source);
    const url = URL.createObjectURL(new Blob([parts.join('\n')], {type: 'text/javascript'}));
    const made = new Worker(url);
    return {worker: made, url};
  }

  function start() {
    if (worker) return;
    ({worker, url: workerUrl} = newWorker());
    worker.onmessage = ({data}) => settle(data.id, data.result);
    worker.onerror = (event) => {
      event.preventDefault();
      restart('Die Berechnung ist fehlgeschlagen: ' + (event.message || 'unbekannter Fehler'));
    };
  }

  // Ends the worker; every call waiting on it gets `refusal`.
  function stop(refusal) {
    if (worker) {
      worker.terminate();
      URL.revokeObjectURL(workerUrl);
      worker = null;
    }
    for (const id of [...pending.keys()]) settle(id, {ok: false, refusal});
  }

  // The same, and a fresh worker for the next call.
  function restart(refusal) {
    stop(refusal);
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

  // Runs engine call `kind` (engine_calls.js) with `args`; `done` gets the
  // result ({ok, ...} or {ok: false, refusal}). It runs here, and in the
  // worker when its work is more than kMostHere allows; `where` 'page' or
  // 'worker' runs it there whatever its work.
  function call(channel, kind, args, done, where = 'either') {
    const id = nextId++;
    latest[channel] = id;
    const most = where === 'page' ? Infinity : kMostHere[kind];
    if (where !== 'worker' && most !== undefined) {
      const result = EngineCalls[kind](Viterbi.engine, args, most);
      if (!result.ok || result.work <= most) {
        done(result);
        return;
      }
    }
    start();
    pending.set(id, {channel, done});
    showBusy();
    // Typed arrays move to the worker; the page gives them up.
    worker.postMessage({id, kind, args},
                       args.filter((a) => ArrayBuffer.isView(a)).map((a) => a.buffer));
  }

  // Runs that report as they go (the trial, the search) have a worker of
  // their own per kind, kept from one run to the next; cancel() ends it, and
  // the next run starts a fresh one. `report` gets each partial answer, `done`
  // the last ({ok, ...} or {ok: false, refusal}); neither is called after
  // cancel().
  const runners = {};  // kind -> {worker, url}
  const underway = new Set();  // per run under way: ends it with a refusal

  function endRunner(kind) {
    runners[kind].worker.terminate();
    URL.revokeObjectURL(runners[kind].url);
    delete runners[kind];
  }

  function run(kind, args, {report, done}) {
    const runner = (runners[kind] ??= newWorker()).worker;
    let over = false;
    const abort = () => {
      end(true);
      done({ok: false, refusal: 'Die Berechnung wurde abgebrochen.'});
    };
    const end = (terminate) => {
      over = true;
      underway.delete(abort);
      runner.onmessage = runner.onerror = null;
      if (terminate) endRunner(kind);
    };
    runner.onmessage = ({data}) => {
      if (over) return;
      if ('partial' in data) {
        report(data.partial);
        return;
      }
      end(false);
      done(data.result);
    };
    runner.onerror = (event) => {
      event.preventDefault();
      end(true);
      done({ok: false, refusal: 'Die Berechnung ist fehlgeschlagen: ' +
                                (event.message || 'unbekannter Fehler')});
    };
    runner.postMessage({id: 0, kind, args});
    underway.add(abort);
    return {cancel() { if (!over) end(true); }};
  }

  // Leaving or reloading the page ends every worker at once; a page the
  // browser keeps and shows again finds its runs ended with a refusal.
  function endAll() {
    for (const abort of [...underway]) abort();
    for (const kind of Object.keys(runners)) endRunner(kind);
    stop('Die Berechnung wurde abgebrochen.');
  }

  function wire() {
    Viterbi.byId('cancel-job').addEventListener('click',
        () => restart('Die Berechnung wurde abgebrochen.'));
    window.addEventListener('pagehide', endAll);
    // Ready before the first long call, but not competing with the page's
    // first second, in which a student has hardly clicked yet.
    setTimeout(() => (window.requestIdleCallback || setTimeout)(start), 1000);
  }

  return {wire, call, newWorker, run, get busy() { return pending.size > 0; },
          get runs() { return Object.keys(runners).length; },
          runnerUrl: (kind) => runners[kind]?.url};
})();
