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
  const lines = run.stdout.trim().split('\n');
  const inLanes = {};
  for (const line of lines) {
    const [frames, lanes, mismatches] = line.split(' ').slice(-3).map(Number);
    const name = line.split(' ').slice(0, -3).join(' ');
    assert.equal(mismatches, 0, line);
    assert.ok(lanes <= frames, line);
    inLanes[name] = lanes === frames ? 'all' : lanes === 0 ? 'none' : 'some';
  }
  // Lanes where 8-bit metrics hold them and K <= 9; one frame after the other elsewhere.
  assert.deepEqual(inLanes, {
    'K3': 'all', 'K5 punctured': 'all', 'K6': 'all', 'K7': 'all', 'K7 punctured': 'all',
    'K9': 'all', 'K7 ties': 'all', 'K7 any value': 'none', 'K10 (frame by frame)': 'none',
    'K2': 'all',
  });
});
