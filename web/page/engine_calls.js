'use strict';
// The engine calls that may take long, one table for the page (jobs.js) and
// its Web Worker (worker.js). Each takes the engine, the call's arguments and
// `most`, the most work to do now: trellis nodes (steps times states) for a
// decoding, states for the code properties. Larger work answers {ok: true,
// work} without its result; the worker then makes the call without a limit.
// The runs that report as they go (trial, search) run only in a worker of
// their own and hand each partial answer to `report`.

const EngineCalls = {
  decode: (engine, [received, rows], most) => engine.decode(received, rows, most),
  trace: (engine, [received, rows], most) => engine.traceDecoding(received, rows, most),
  codeProperties: (engine, [rows, terms], most) => engine.codeProperties(rows, terms, most),
  // In a worker of the Bitfehlerrate page: the bit errors of `count` frames
  // from `first` of point `point` (BerSweep.errors), with the sweep of these
  // fields kept for the next range.
  berErrors(engine, [rows, fields, point, first, count]) {
    const key = JSON.stringify([rows, fields]);
    if (EngineCalls.berKey !== key) {
      EngineCalls.berSweep?.delete();
      EngineCalls.berSweep = new engine.BerSweep();
      EngineCalls.berKey = key;
      const refusal = EngineCalls.berSweep.accept(rows, fields);
      if (refusal) return {ok: false, refusal};
    }
    return {ok: true, errors: EngineCalls.berSweep.errors(point, first, count)};
  },
  // The periodic-error trial: {result, state} per error count, {done, total,
  // state} at most every kReportMs and after the last trial. `state` is the
  // generator's after the last trial done, so that a run ended from outside
  // leaves its page the state that goes with what it was told.
  trial(engine, [rows, fields, state], most, report) {
    const kReportMs = 50;
    let reported = -Infinity;
    let latest = state;
    return engine.runTrial(
        rows, fields.word, fields.x, fields.first, fields.last, fields.trials, state,
        (result) => {
          report({result, state: latest});
          return true;
        },
        (done, total, after) => {
          latest = after;
          const now = performance.now();
          if (now - reported >= kReportMs || done === total) {
            reported = now;
            report({done, total, state: after});
          }
          return true;
        });
  },
  // The free-distance search: its progress with the blocks listed since the last.
  search: (engine, [g, maxPeriod, threshold, limit], most, report) =>
    engine.runSearch(g, maxPeriod, threshold, limit, (progress) => {
      report(progress);
      return true;
    }),
  // A trellis from Trellis.bytes() drawn as a PNG (a Blob), with its plan.
  async png(engine, [bytes, step, showSymbols]) {
    const result = engine.trellisFromBytes(bytes);
    if (!result.ok) return result;
    const trellis = result.trellis;
    try {
      const scene = {trellis, data: TrellisDrawing.sceneData(trellis), step, showSymbols};
      const {plan, canvas} = TrellisDrawing.imageCanvas(scene, new OffscreenCanvas(1, 1));
      return {ok: true, png: await canvas.convertToBlob({type: 'image/png'}), plan};
    } finally {
      trellis.delete();
    }
  },
};
