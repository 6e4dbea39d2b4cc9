// The Web Worker's side of jobs.js: the engine's script, trellis_drawing.js
// and engine_calls.js come first in the same Blob. It answers {id, kind, args}
// with {id, result}, after any number of {id, partial} from a run that reports
// as it goes; a trellis goes back as the bytes of Trellis.bytes(), and bit
// errors as they are, moved, not copied.
'use strict';
const engineReady = createViterbiEngine();
self.onmessage = async ({data: {id, kind, args}}) => {
  const engine = await engineReady;
  const report = (partial) => self.postMessage({id, partial});
  let result = await EngineCalls[kind](engine, args, Infinity, report);
  if (result.trellis) {
    const bytes = result.trellis.bytes();
    result.trellis.delete();
    result = {ok: true, bytes};
  }
  const moved = result.bytes || result.errors;
  self.postMessage({id, result}, moved ? [moved.buffer] : []);
};
