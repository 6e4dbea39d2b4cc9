// The same exercises as the desktop: kind, level and number give through the
// bindings the exercise, task, worked solution and answer check of viterbi-cli
// (VITERBI_CLI, or build/release), byte for byte, and a sheet the same Moodle
// XML, QTI 2.1 package and ILIAS question pool.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {spawnSync} = require('node:child_process');
const {loadEngine} = require('./load_engine.cjs');

const cli = process.env.VITERBI_CLI ||
    path.join(__dirname, '..', '..', 'build', 'release', 'cli', 'viterbi-cli');

const kKinds = ['table', 'encode', 'decode', 'errors', 'text', 'properties'];
// The least and the greatest number, and a few between.
const kSeeds = [0, 1, 4711, 4294967295];

function runCli(args) {
  const done = spawnSync(cli, args, {encoding: 'utf8', maxBuffer: 64 << 20});
  assert.ok(done.status === 0 || done.status === 1,
            `viterbi-cli ${args.join(' ')}: ${done.status} ${done.stderr}`);
  return done;
}

// One answer per part: the expected one, or with a part spoiled.
function spoiled(answer) {
  if (/^[01]+$/.test(answer)) return (answer[0] === '1' ? '0' : '1') + answer.slice(1);
  if (/^\d+(\s\d+)*$/.test(answer)) return answer.replace(/^\d+/, (n) => String(Number(n) + 1));
  return 'x' + answer;
}

test('every kind, level and number gives viterbi-cli\'s exercise, solution and check',
     async (t) => {
  assert.ok(fs.existsSync(cli), `${cli} is missing: build the target viterbi-cli first`);
  const v = await loadEngine();
  for (const kind of kKinds) {
    for (const level of [1, 2, 3]) {
      for (const seed of kSeeds) {
        const id = ['--kind', kind, '--level', String(level), '--seed', String(seed)];
        await t.test(id.join(' '), () => {
          const native = JSON.parse(runCli(['exercise', ...id, '--json', '--solution']).stdout);
          const page = v.exercise(kind, level, String(seed));
          assert.equal(page.ok, true, page.refusal);
          assert.deepEqual({kind: page.kind, level: page.level, seed: page.seed,
                            title: page.title, task: page.task, parts: page.parts,
                            solution: page.solution}, native);
          assert.equal(page.decoding !== null, kind === 'decode');
          // Right, and with the last part spoiled (every part as typed, ";" apart).
          const answers = native.parts.map((p) => p.expected);
          const wrong = [...answers.slice(0, -1), spoiled(answers.at(-1))];
          for (const given of [answers, wrong]) {
            const checked = JSON.parse(runCli(['check', ...id, '--json', given.join('; ')])
                .stdout);
            const mine = v.checkExercise(kind, level, String(seed), given);
            assert.deepEqual({right: mine.right, mistakes: mine.messages}, checked);
          }
          assert.equal(v.checkExercise(kind, level, String(seed), wrong).right, false);
        });
      }
    }
  }
});

test('the first wrong step of a decoding answer', async () => {
  const v = await loadEngine();
  // decode 2 4711: information 100100, distance 7, metrics after step 5 13 9 13 9; 8 steps.
  const cases = [
    {answers: ['100100', '7', '13 9 13 9'], step: null},
    {answers: ['', '', ''], step: null},
    {answers: ['101100', '', ''], step: 3},
    {answers: ['1', '', ''], step: 2},
    {answers: ['100100', '7', '13 9 13 8'], step: 5},
    {answers: ['100100', '6', ''], step: 8},
    {answers: ['100101', '6', '1 2 3 4'], step: 5},
  ];
  for (const c of cases) {
    assert.deepEqual(v.wrongStep('decode', 2, '4711', c.answers), {ok: true, step: c.step},
                     JSON.stringify(c.answers));
  }
  assert.deepEqual(v.wrongStep('encode', 1, '1', ['0']), {ok: true, step: null});
});

test('the fields are refused with one German message each', async () => {
  const v = await loadEngine();
  const cases = [
    [v.exercise('decode', 1, 'abc'), "Nr.: 'abc' ist kein gültiger Integerwert"],
    [v.exercise('decode', 1, ''), "Nr.: '' ist kein gültiger Integerwert"],
    [v.exercise('decode', 1, '12 3'), "Nr.: '12 3' ist kein gültiger Integerwert"],
    [v.exercise('decode', 1, '99999999999999999999'),
     "Nr.: '99999999999999999999' ist kein gültiger Integerwert"],
    [v.exercise('decode', 1, '4294967296'),
     'Bitte eine Nummer der Übung von 0 bis 4294967295 wählen.'],
    [v.exercise('decode', 1, '-1'), 'Bitte eine Nummer der Übung von 0 bis 4294967295 wählen.'],
    [v.exercise('decode', 0, '1'), 'Bitte eine Stufe von 1 bis 3 wählen.'],
    [v.exercise('nothing', 1, '1'), "Unbekannte Art von Übung: 'nothing'."],
    [v.exerciseSheet([], 1, '10', '1'), 'Bitte mindestens eine Art von Übung wählen.'],
    [v.exerciseSheet(['text'], 1, '201', '1'), 'Bitte 1 bis 200 Übungen je Blatt wählen.'],
    [v.exerciseSheet(['text'], 1, '0', '1'), 'Bitte 1 bis 200 Übungen je Blatt wählen.'],
    [v.moodleSheet(['text'], 1, 'zehn', '1'), "Anzahl: 'zehn' ist kein gültiger Integerwert"],
    [v.moodleSheet(['text'], 1, '10', '1,5'),
     "Nr. des Blatts: '1,5' ist kein gültiger Integerwert"],
    [v.moodleSheet(['text'], 1, '10', '4294967296'),
     'Bitte eine Nummer des Blatts von 0 bis 4294967295 wählen.'],
    [v.qti21Sheet([], 1, '10', '1'), 'Bitte mindestens eine Art von Übung wählen.'],
    [v.qti21Sheet(['text'], 1, '201', '1'), 'Bitte 1 bis 200 Übungen je Blatt wählen.'],
    [v.iliasSheet(['text'], 1, '10', 'x'), "Nr. des Blatts: 'x' ist kein gültiger Integerwert"],
    [v.iliasSheet(['text'], 4, '10', '1'), 'Bitte eine Stufe von 1 bis 3 wählen.'],
  ];
  for (const [result, refusal] of cases) assert.deepEqual(result, {ok: false, refusal});
  // Spaces before the number and a sign are read as the desktop reads them.
  assert.equal(v.exercise('decode', 1, '  +7').title, 'Dekodieren, Stufe 1, Nr. 7');
  // An answer of any text is checked, never refused.
  const odd = v.checkExercise('text', 2, '3', ['<b>&amp;</b>; ]]>', '\u{1F600}']);
  assert.equal(odd.ok, true);
  assert.equal(odd.right, false);
});

test('a sheet gives viterbi-cli\'s Moodle XML, QTI 2.1 package and ILIAS pool byte for byte, ' +
     'and its tasks in order', async () => {
  const v = await loadEngine();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'viterbi-sheet-'));
  try {
    const sheets = [
      {kinds: kKinds, level: 1, count: 12, seed: 2027},
      {kinds: ['decode', 'encode'], level: 3, count: 5, seed: 0},
      {kinds: ['properties'], level: 2, count: 1, seed: 4294967295},
    ];
    for (const s of sheets) {
      const file = path.join(folder, 'blatt.xml');
      runCli(['sheet', '--kinds', s.kinds.join(','), '--level', String(s.level), '--count',
              String(s.count), '--seed', String(s.seed), '--moodle', file]);
      const moodle = v.moodleSheet(s.kinds, s.level, String(s.count), String(s.seed));
      assert.equal(moodle.ok, true);
      assert.equal(moodle.fileName, `blatt-${s.seed}.xml`);
      assert.ok(Buffer.from(moodle.xml, 'utf8').equals(fs.readFileSync(file)),
                `${s.kinds} ${s.level} ${s.count} ${s.seed}`);
      // The archives under the names the page gives them: ILIAS reads the pool's name from it.
      const qti21 = v.qti21Sheet(s.kinds, s.level, String(s.count), String(s.seed));
      const ilias = v.iliasSheet(s.kinds, s.level, String(s.count), String(s.seed));
      assert.equal(qti21.fileName, `blatt-${s.seed}-qti21.zip`);
      assert.equal(ilias.fileName, `blatt-${s.seed}_qpl.zip`);
      runCli(['sheet', '--kinds', s.kinds.join(','), '--level', String(s.level), '--count',
              String(s.count), '--seed', String(s.seed), '--qti21',
              path.join(folder, qti21.fileName), '--ilias', path.join(folder, ilias.fileName)]);
      for (const file of [qti21, ilias]) {
        assert.ok(file.bytes instanceof Uint8Array, file.fileName);
        assert.ok(Buffer.from(file.bytes).equals(fs.readFileSync(path.join(folder, file.fileName))),
                  `${file.fileName}: ${s.kinds} ${s.level} ${s.count}`);
      }

      const sheet = v.exerciseSheet(s.kinds, s.level, String(s.count), String(s.seed));
      assert.equal(sheet.exercises.length, s.count);
      assert.equal(sheet.line, `Stufe ${s.level} · Blatt Nr. ${s.seed} · ` +
                   (s.count === 1 ? '1 Aufgabe' : `${s.count} Aufgaben`));
      sheet.exercises.forEach((exercise, i) => {
        assert.match(exercise.heading, new RegExp(`^Aufgabe ${i + 1}: ` +
                                                  v.exerciseKinds().find(
                                                      (k) => k.name === s.kinds[i % s.kinds.length])
                                                      .title));
        // The blocks are the task's lines, in order, fixed where columns are set by spaces.
        const lines = exercise.blocks.flatMap((b) => b.text.split('\n'));
        const [title, seed] = exercise.heading.match(/^Aufgabe \d+: (.*, Nr\. (\d+))$/).slice(1);
        const single = v.exercise(s.kinds[i % s.kinds.length], s.level, seed);
        assert.equal(single.title, title);
        assert.deepEqual(lines, single.task.split('\n'));
        for (const block of exercise.blocks) {
          assert.ok(block.text.split('\n').every((l) => /^ | {2}/.test(l) === block.fixed));
        }
        assert.equal(exercise.solution, single.solution);
      });
    }
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
});
