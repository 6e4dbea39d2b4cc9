// The Web Worker's side of jobs.js: the engine's script and
// trellis_drawing.js come first in the same Blob. It answers {id, kind, args}
// with {id, result}; a trellis goes back as the bytes of Trellis.bytes(),
// moved, not copied.
'use strict';
const engineReady = createViterbiEngine();
const calls = {
  decode: (engine, received, rows) => engine.decode(received, rows),
  codeProperties: (engine, rows, terms) => engine.codeProperties(rows, terms),
  trace(engine, received, rows) {
    const result = engine.traceDecoding(received, rows);
    if (!result.ok) return result;
    const bytes = result.trellis.bytes();
    result.trellis.delete();
    return {ok: true, bytes};
  },
  // A trellis from Trellis.bytes() drawn as a PNG (a Blob), with its plan.
  async png(engine, bytes, step, showSymbols) {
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
self.onmessage = async ({data: {id, kind, args}}) => {
  const engine = await engineReady;
  const result = await calls[kind](engine, ...args);
  self.postMessage({id, result}, result.bytes ? [result.bytes.buffer] : []);
};
