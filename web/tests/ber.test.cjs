// The bit-error rate through the bindings as the page and its Web Workers run
// it: frames computed in ranges by several sweeps (one per worker), counted
// in order by the page's sweep. The counts for a seed equal viterbi-cli ber's
// bit for bit: the noise is the engine's own arithmetic (no library function
// but sqrt), the same in WebAssembly. Only the theory goes through the C
// library (erfc, pow), whose last bit may differ.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const {spawnSync} = require('node:child_process');
const {loadEngine, codeRows, kDefaultG} = require('./load_engine.cjs');

const cli = process.env.VITERBI_CLI ||
    path.join(__dirname, '..', '..', 'build', 'release', 'cli', 'viterbi-cli');

const kDefaults = {from: '0', to: '7', step: '0,5', frameLength: '1000', errorTarget: '100',
                   maxBits: '10000000', seed: '1', hard: true, soft3: true, soft: true};

// The sweep of `fields` with `workers` sweeps computing ranges of `range`
// frames in turn, as the page hands them out; its records.
function sweepRecords(engine, rows, fields, workers, range) {
  const page = new engine.BerSweep();
  assert.equal(page.accept(rows, fields), '');
  const frames = Array.from({length: workers}, () => {
    const sweep = new engine.BerSweep();
    assert.equal(sweep.accept(rows, fields), '');
    return sweep;
  });
  const points = page.points().length;
  for (let p = 0; p < points; ++p) {
    page.beginPoint(p);
    for (let first = 0, w = 0; !page.count(frames[w].errors(p, first, range));
         first += range, w = (w + 1) % workers) {}
    page.finishPoint();
  }
  const records = page.records();
  for (const sweep of [page, ...frames]) sweep.delete();
  return records;
}

function parse(lines) {
  return lines.trim().split('\n').map((line) => JSON.parse(line));
}

// Counts exactly; the theory within a few units of the last place.
function assertSameRecords(web, native) {
  assert.equal(web.length, native.length);
  for (const [i, record] of web.entries()) {
    const expected = native[i];
    assert.deepEqual({...record, theory: null}, {...expected, theory: null});
    for (const [name, value] of Object.entries(expected.theory)) {
      if (value === null) {
        assert.equal(record.theory[name], null);
      } else {
        assert.ok(Math.abs(record.theory[name] - value) <= 1e-12 * value,
                  `${name} ${record.theory[name]} against ${value}`);
      }
    }
  }
}

const cases = [
  {name: 'defaults, shorter', g: kDefaultG, fields: {to: '4', step: '1', maxBits: '200000'},
   args: ['--ebn0', '0:4:1', '--max-bits', '200000']},
  {name: 'punctured, short frames, another seed', g: kDefaultG, p: '110,101,100',
   fields: {to: '3', step: '1', frameLength: '100', seed: '7'},
   args: ['-p', '110,101,100', '--ebn0', '0:3:1', '--frame', '100', '--seed', '7']},
  {name: 'K = 7, soft alone, to the maximum of bits', g: '1011011,1100101,1111101',
   fields: {from: '4', to: '5', step: '0,5', hard: false, soft3: false, maxBits: '50000',
            errorTarget: '1000'},
   args: ['-g', '1011011,1100101,1111101', '--ebn0', '4:5:0.5', '--decision', 'soft',
          '--max-bits', '50000', '--errors', '1000']},
];

for (const c of cases) {
  test(`counts equal viterbi-cli ber for any number of workers: ${c.name}`, async () => {
    const engine = await loadEngine();
    const rows = codeRows(c.g, c.p);
    const fields = {...kDefaults, ...c.fields};
    const run = spawnSync(cli, ['ber', '--json', '--threads', '2', ...c.args], {encoding: 'utf8'});
    assert.equal(run.status, 0, run.stderr);
    const native = parse(run.stdout);
    for (const [workers, range] of [[1, 1000], [2, 7], [3, 64]]) {
      assertSameRecords(parse(sweepRecords(engine, rows, fields, workers, range)), native);
    }
  });
}

test('every field refused with the desktop\'s message, the first in the window\'s order',
     async () => {
  const engine = await loadEngine();
  const rows = codeRows(kDefaultG);
  const refusals = [
    [{from: 'abc'}, "Eb/N0 von: 'abc' ist kein gültiger Gleitkommawert"],
    [{to: '1,2,3', frameLength: 'x'}, "Eb/N0 bis: '1,2,3' ist kein gültiger Gleitkommawert"],
    [{step: ''}, "Schrittweite: '' ist kein gültiger Gleitkommawert"],
    [{frameLength: '1e3'}, "Rahmenlänge: '1e3' ist kein gültiger Integerwert"],
    [{errorTarget: '99999999999999999999'},
     "Fehlerziel: '99999999999999999999' ist kein gültiger Integerwert"],
    [{maxBits: '10 000'}, "Höchstens Bits je Punkt: '10 000' ist kein gültiger Integerwert"],
    [{seed: '-'}, "Startwert: '-' ist kein gültiger Integerwert"],
    [{from: '-21'}, 'Bitte Eb/N0 von -20 bis 40 dB eingeben.'],
    [{from: '8'}, 'Bitte für Eb/N0 einen Anfang wählen, der nicht größer als das Ende ist.'],
    [{step: '0,0001'}, 'Bitte eine Schrittweite von mindestens 0,001 dB eingeben.'],
    [{step: '0,001', to: '40'},
     'Bitte höchstens 1000 Eb/N0-Punkte wählen (Anfang, Ende und Schrittweite).'],
    [{frameLength: '-5'}, 'Bitte eine Rahmenlänge von 1 bis 1000000 Bit eingeben.'],
    [{errorTarget: '0'}, 'Bitte als Fehlerziel mindestens 1 Bitfehler eingeben.'],
    [{maxBits: '999'}, 'Bitte als Höchstzahl der Bits je Punkt mindestens eine Rahmenlänge ' +
                       'und höchstens 1000000000000 eingeben.'],
    [{hard: false, soft3: false, soft: false}, 'Bitte mindestens eine Entscheidungsart wählen.'],
  ];
  for (const [changed, message] of refusals) {
    const sweep = new engine.BerSweep();
    assert.equal(sweep.accept(rows, {...kDefaults, ...changed}), message, JSON.stringify(changed));
    sweep.delete();
  }
  const sweep = new engine.BerSweep();
  assert.match(sweep.accept(codeRows('10a111,101011,111101'), kDefaults), /G/);
  assert.match(sweep.accept(codeRows(kDefaultG, '000,000,000'), kDefaults), /P/);
  // Accepted as the desktop reads them: either decimal mark, spaces before a number, a sign.
  assert.equal(sweep.accept(rows, {...kDefaults, from: ' -1.5', to: '+2,5', seed: ' 3'}), '');
  assert.deepEqual(sweep.points(), [-1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5]);
  assert.equal(sweep.caption(), 'G = (100111, 101011, 111101)    Coderate R = 1/3');
  assert.equal(sweep.title(), 'G = (47, 53, 75) oktal, ohne Punktierung, R = 1/3');
  sweep.delete();
});

test('the CSV is the desktop\'s, the records read by ber-merge beside a CLI run', async () => {
  const engine = await loadEngine();
  const rows = codeRows(kDefaultG);
  const fields = {...kDefaults, to: '2', step: '1', maxBits: '100000', seed: '2'};
  const page = new engine.BerSweep();
  assert.equal(page.accept(rows, fields), '');
  // Bytes, with the byte-order mark that a JavaScript string would lose.
  assert.equal(Buffer.from(page.csv()).toString('utf8'),
               '\uFEFFEb/N0 in dB;Entscheidung;Rahmen;Rahmenfehler;Bits;Bitfehler;Bitfehlerrate;' +
               'Untere 95-%-Grenze;Obere 95-%-Grenze;Uncodiert (Theorie);' +
               'Schranke weich;Schranke hart;Anmerkung\r\n');
  page.delete();
  const records = sweepRecords(engine, rows, fields, 2, 5);
  const fs = require('node:fs');
  const os = require('node:os');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'viterbi-ber-'));
  try {
    fs.writeFileSync(path.join(dir, 'web.jsonl'), records);
    const native = spawnSync(cli, ['ber', '--json', '--ebn0', '0:2:1', '--max-bits', '100000'],
                             {encoding: 'utf8'});
    fs.writeFileSync(path.join(dir, 'cli.jsonl'), native.stdout);
    const merged = spawnSync(cli, ['ber-merge', '--json', path.join(dir, 'web.jsonl'),
                                   path.join(dir, 'cli.jsonl')], {encoding: 'utf8'});
    assert.equal(merged.status, 0, merged.stderr);
    const sum = parse(merged.stdout);
    const [web, cliRecords] = [parse(records), parse(native.stdout)];
    assert.equal(sum.length, 3);
    for (const [i, record] of sum.entries()) {
      assert.deepEqual(record.seeds, [1, 2]);
      for (const [k, result] of record.results.entries()) {
        assert.equal(result.bits, web[i].results[k].bits + cliRecords[i].results[k].bits);
        assert.equal(result.bit_errors,
                     web[i].results[k].bit_errors + cliRecords[i].results[k].bit_errors);
      }
    }
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
});
