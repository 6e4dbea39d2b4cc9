// The decoders of frames side by side in WebAssembly SIMD lanes against the
// single-frame decoders, frame by frame (checks/lanes_check.cpp, built with
// the engine into lanes_check.js).
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const {spawnSync} = require('node:child_process');
const {buildDir} = require('./load_engine.cjs');

test('every frame in lanes decodes as the single-frame decoder decodes it', () => {
  const run = spawnSync(process.execPath, [path.join(buildDir, 'lanes_check.js')],
                        {encoding: 'utf8'});
  assert.equal(run.status, 0, run.stdout + run.stderr);
  const inLanes = {};
  for (const line of run.stdout.trim().split('\n')) {
    const words = line.split(' ');
    const [frames, lanes, mismatches] = words.slice(-3).map(Number);
    assert.equal(mismatches, 0, line);
    assert.ok(lanes <= frames, line);
    // The kind, then the case.
    inLanes[words.slice(0, -3).join(' ')] = lanes === frames ? 'all' : lanes === 0 ? 'none' : 'some';
  }
  // Byte lanes where 8-bit metrics hold the frames (the largest value times the
  // ones of G at most 127) and K <= 9; float lanes for K = 4 .. 12; one frame
  // after the other elsewhere.
  assert.deepEqual(inLanes, {
    'int8 K2': 'all', 'int8 K3': 'all', 'int8 K5 punctured': 'all', 'int8 K6': 'all',
    'int8 K7': 'all', 'int8 K7 punctured': 'all', 'int8 K7 ties': 'all',
    'int8 K7 any value': 'none', 'int8 K9': 'none', 'int8 K10': 'none', 'int8 K13': 'none',
    'float K2': 'none', 'float K3': 'none', 'float K5 punctured': 'all', 'float K6': 'all',
    'float K7': 'all', 'float K7 punctured': 'all', 'float K7 ties': 'all',
    'float K7 any value': 'all', 'float K9': 'all', 'float K10': 'all', 'float K13': 'none',
    'int8 K9 (557, 663, 711)': 'all', 'float K9 (557, 663, 711)': 'all',
  });
});
