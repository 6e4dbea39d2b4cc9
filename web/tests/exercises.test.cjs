// Übungen and Übungsblatt in headless chromium: an exercise answered right and
// wrong, its trellis at the first wrong step, what the page remembers across
// a reload, the sheet printed to PDF (read back with pdftotext) and its
// Moodle XML, QTI 2.1 package and ILIAS pool downloaded, byte for byte the
// files of viterbi-cli.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {execFileSync} = require('node:child_process');
const {launch, openPage, goTo, screenshot} = require('./browser.cjs');

const cli = process.env.VITERBI_CLI ||
    path.join(__dirname, '..', '..', 'build', 'release', 'cli', 'viterbi-cli');

let browser;
test.before(async () => { browser = await launch(); });
test.after(async () => { await browser?.close(); });

const text = (page, id) => page.textContent('#' + id);
const engine = (page, call, ...args) =>
  page.evaluate(([call, args]) => Viterbi.engine[call](...args), [call, args]);
const answerValues = (page) =>
  page.$$eval('#exercise-answers input', (fields) => fields.map((f) => f.value));

async function choose(page, kind, level, seed) {
  await page.selectOption('#exercise-kind', kind);
  await page.selectOption('#exercise-level', String(level));
  await page.fill('#exercise-seed', String(seed));
  await page.press('#exercise-seed', 'Enter');
}

async function fillAnswers(page, answers) {
  for (const [i, answer] of answers.entries()) {
    await page.fill(`#exercise-answer-${i + 1}`, answer);
  }
}

test('Übungen: a decoding answered wrong and right, its trellis at the first wrong step',
     async () => {
  const page = await openPage(browser);
  await goTo(page, 'uebungen');
  assert.equal(await text(page, 'exercise-title'), 'Trellis-Tabelle, Stufe 1, Nr. 1');
  await choose(page, 'decode', 2, 4711);
  const exercise = await engine(page, 'exercise', 'decode', 2, '4711');
  assert.equal(await text(page, 'exercise-title'), exercise.title);
  assert.equal(await text(page, 'exercise-task'), exercise.task);
  const labels = await page.$$eval('#exercise-answers label', (l) => l.map((e) => e.textContent));
  assert.deepEqual(labels, exercise.parts.map((p) => p.label + ':'));

  // Information wrong from bit 3 on, the rest right: one message, and the
  // trellis opens at step 3 with the metrics drawn.
  const right = exercise.parts.map((p) => p.expected);
  const wrong = ['101100', right[1], right[2]];
  await fillAnswers(page, wrong);
  await page.click('#exercise-check');
  const checked = await engine(page, 'checkExercise', 'decode', 2, '4711', wrong);
  assert.equal(checked.messages.length, 1);
  assert.equal(await text(page, 'exercise-result'), checked.messages.join('\n'));
  await screenshot(page, 'web-uebungen.png');
  await page.click('#exercise-solution');
  await page.waitForFunction(() => document.body.dataset.shown === 'trellis');
  assert.equal(await text(page, 'step-label'), 'Schritt 3 von 8');
  assert.match(await text(page, 'trellis-caption'),
               /^G = \(101, 001, 111\) {4}P = \(11, 00, 10\) {4}K = 3: 4 Zustände, 8 Schritte/);
  const drawn = await page.evaluate(() => {
    Viterbi.pages.trellis.drawNow();
    return Viterbi.pages.trellis.stats;
  });
  assert.ok(drawn.detail, 'the nodes and their metrics are drawn');
  // Back on Übungen the solution is there; Enter in a field checks.
  await goTo(page, 'uebungen');
  assert.equal(await text(page, 'exercise-result'), exercise.solutionText);
  await fillAnswers(page, right);
  await page.press('#exercise-answer-2', 'Enter');
  assert.equal(await text(page, 'exercise-result'), 'Richtig.');
  // Right answers: the trellis at the last step, with the distance.
  await page.click('#exercise-solution');
  await page.waitForFunction(() => document.body.dataset.shown === 'trellis');
  assert.equal(await text(page, 'step-label'), 'Schritt 8 von 8');
  assert.match(await text(page, 'trellis-caption'), /8 Schritte, Abstand: \d/);
  // Kanalkodierung's trellis is its own again once that page is shown.
  await goTo(page, 'kanalkodierung');
  await goTo(page, 'trellis');
  assert.match(await text(page, 'trellis-caption'), /^G = \(100111, 101011, 111101\)/);

  // Another kind shows its solution without leaving the page.
  await goTo(page, 'uebungen');
  await choose(page, 'encode', 3, 1);
  assert.deepEqual(await answerValues(page), ['']);
  await page.click('#exercise-solution');
  assert.equal(await page.evaluate(() => location.hash), '#uebungen');
  assert.match(await text(page, 'exercise-result'), /^Lösung:\n/);
  // "Übungsblatt ..." takes the level along.
  await page.click('#exercise-sheet');
  await page.waitForFunction(() => document.body.dataset.shown === 'uebungsblatt');
  assert.equal(await page.inputValue('#sheet-level'), '3');
  assert.deepEqual(page.errors, []);
});

test('Übungen: bad input keeps what was typed; the page remembers across a reload', async () => {
  const page = await openPage(browser);
  await goTo(page, 'uebungen');
  await choose(page, 'text', 3, 12);
  const title = await text(page, 'exercise-title');
  // Text as typed, never markup.
  const typed = ['<img src=x onerror="document.body.dataset.hit=1">'];
  await fillAnswers(page, typed);
  await page.click('#exercise-check');
  assert.equal(await page.locator('#exercise-result img').count(), 0);
  for (const seed of ['x1', '4294967296', '']) {
    await page.fill('#exercise-seed', seed);
    await page.click('#exercise-show');
    assert.match(await text(page, 'uebungen-message'),
                 /^(Nr\.: '.*' ist kein gültiger Integerwert|Bitte eine Nummer der Übung von 0 bis 4294967295 wählen\.)$/);
    assert.equal(await page.inputValue('#exercise-seed'), seed);
    assert.equal(await text(page, 'exercise-title'), title);
    assert.deepEqual(await answerValues(page), typed);
  }
  // The same exercise again keeps its answers; a new one starts empty.
  await choose(page, 'text', 3, 12);
  assert.equal(await text(page, 'uebungen-message'), '');
  assert.deepEqual(await answerValues(page), typed);

  await page.reload();
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  await goTo(page, 'uebungen');
  assert.equal(await text(page, 'exercise-title'), title);
  assert.deepEqual(await answerValues(page), typed);

  await page.click('#exercise-new');
  const seed = await page.inputValue('#exercise-seed');
  assert.match(seed, /^\d+$/);
  assert.equal(await text(page, 'exercise-title'), `Textcode, Stufe 3, Nr. ${seed}`);
  assert.deepEqual(await answerValues(page), ['']);

  await page.click('#exercise-reset');
  assert.equal(await text(page, 'exercise-title'), 'Trellis-Tabelle, Stufe 1, Nr. 1');
  assert.equal(await page.evaluate(() => localStorage.getItem('viterbi.uebungen')), null);

  // Entries that are old, corrupt or of an exercise refused are ignored.
  for (const entry of ['not json', '[]', 'null',
                       JSON.stringify({version: 0, kind: 'text', level: 3, seed: '12',
                                       answers: []}),
                       JSON.stringify({version: 1, kind: 'text', level: 3, seed: 12,
                                       answers: []}),
                       JSON.stringify({version: 1, kind: 'decode', level: 9, seed: '1',
                                       answers: ['1']}),
                       JSON.stringify({version: 1, kind: 'nothing', level: 1, seed: '1',
                                       answers: [7]})]) {
    await page.evaluate((entry) => localStorage.setItem('viterbi.uebungen', entry), entry);
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    await goTo(page, 'uebungen');
    assert.equal(await text(page, 'exercise-title'), 'Trellis-Tabelle, Stufe 1, Nr. 1', entry);
    assert.equal(await text(page, 'uebungen-message'), '');
  }
  assert.equal(await page.evaluate(() => document.body.dataset.hit), undefined);
  assert.deepEqual(page.errors, []);
});

// The text of a PDF of A4 pages, page by page, with every run of white space one space.
function pdfPages(buffer) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'viterbi-pdf-')), 'blatt.pdf');
  try {
    fs.writeFileSync(file, buffer);
    assert.match(execFileSync('pdfinfo', [file], {encoding: 'utf8'}), /^Page size: .* \(A4\)$/m);
    return execFileSync('pdftotext', ['-layout', file, '-'], {encoding: 'utf8'})
        .split('\f').filter((p) => p.trim()).map(flat);
  } finally {
    fs.rmSync(path.dirname(file), {recursive: true, force: true});
  }
}
function flat(text) {
  return text.replace(/\s+/g, ' ').trim();
}

test('Übungsblatt: the sheets printed to PDF hold every task, the Moodle file as the CLI\'s',
     async () => {
  const page = await openPage(browser);
  await goTo(page, 'uebungsblatt');
  const kinds = ['encode', 'decode', 'errors', 'properties'];  // in turn, as listed
  for (const kind of ['table', 'text']) await page.uncheck('#sheet-kind-' + kind);
  await page.selectOption('#sheet-level', '3');
  await page.fill('#sheet-count', '9');
  await page.fill('#sheet-seed', '2027');
  const sheet = await engine(page, 'exerciseSheet', kinds, 3, '9', '2027');

  for (const solutions of [false, true]) {
    await page.click(solutions ? '#sheet-solutions' : '#sheet-tasks');
    const pages = pdfPages(await page.pdf({preferCSSPageSize: true}));
    assert.ok(pages.length >= 2, `${pages.length} pages`);
    const prefix = solutions ? 'Lösungen · ' : '';
    pages.forEach((text, i) => {
      assert.ok(text.endsWith(`${prefix}Blatt Nr. 2027 · Seite ${i + 1} von ${pages.length}`),
                text.slice(-80));
    });
    assert.ok(pages[0].startsWith(flat(
        `${solutions ? sheet.solutionsHeading : sheet.heading} ${sheet.line}`)));
    // Every exercise whole on one page: its heading, task and the last of its parts.
    for (const exercise of sheet.exercises) {
      const on = pages.findIndex((text) => text.includes(flat(exercise.heading) + ' '));
      assert.ok(on >= 0, exercise.heading);
      const whole = [exercise.heading, ...exercise.blocks.map((b) => b.text),
                     ...(solutions ? [exercise.solution, 'Antwort'] : []),
                     exercise.parts.at(-1).label + ':',
                     ...(solutions ? [exercise.parts.at(-1).expected] : [])].map(flat);
      let from = 0;
      for (const piece of whole) {
        const at = pages[on].indexOf(piece, from);
        assert.ok(at >= 0, `${exercise.heading}: ${piece.slice(0, 60)}`);
        from = at + piece.length;
      }
    }
    await screenshot(page, solutions ? 'web-loesungsblatt.png' : 'web-aufgabenblatt.png');
  }

  // "Drucken ..." prints the sheet of the fields, the solution sheet when that was shown last.
  await page.evaluate(() => {
    window.print = () => { document.body.dataset.printed = document.getElementById('sheet-view')
        .querySelector('h2').textContent; };
  });
  await page.click('#sheet-print');
  assert.equal(await page.evaluate(() => document.body.dataset.printed), sheet.solutionsHeading);
  await page.click('#sheet-tasks');
  await page.click('#sheet-print');
  assert.equal(await page.evaluate(() => document.body.dataset.printed), sheet.heading);

  // The three files for the course platforms, named as the desktop names them.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'viterbi-moodle-'));
  try {
    const files = [['#sheet-moodle', '--moodle', 'blatt-2027.xml'],
                   ['#sheet-qti21', '--qti21', 'blatt-2027-qti21.zip'],
                   ['#sheet-ilias', '--ilias', 'blatt-2027_qpl.zip']];
    const native = path.join(folder, 'cli');
    fs.mkdirSync(native);
    execFileSync(cli, ['sheet', '--kinds', kinds.join(','), '--level', '3', '--count', '9',
                       '--seed', '2027',
                       ...files.flatMap(([, option, name]) => [option, path.join(native, name)])]);
    for (const [button, , name] of files) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
      assert.equal(download.suggestedFilename(), name);
      const saved = path.join(folder, 'page-' + name);
      await download.saveAs(saved);
      assert.ok(fs.readFileSync(saved).equals(fs.readFileSync(path.join(native, name))), name);
      assert.equal(await text(page, 'sheet-note'), 'Gespeichert: ' + name);
    }
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }

  // Bad input: one message, nothing typed lost, the sheet shown stays.
  const shown = await text(page, 'sheet-view');
  for (const [id, typed, refusal] of [
    ['sheet-count', 'zehn', "Anzahl: 'zehn' ist kein gültiger Integerwert"],
    ['sheet-count', '201', 'Bitte 1 bis 200 Übungen je Blatt wählen.'],
    ['sheet-seed', '-3', 'Bitte eine Nummer des Blatts von 0 bis 4294967295 wählen.'],
  ]) {
    const before = await page.inputValue('#' + id);
    await page.fill('#' + id, typed);
    for (const button of ['#sheet-tasks', '#sheet-moodle', '#sheet-qti21', '#sheet-ilias']) {
      await page.click(button);
      assert.equal(await text(page, 'blatt-message'), refusal);
      assert.equal(await page.inputValue('#' + id), typed);
    }
    assert.equal(await text(page, 'sheet-view'), shown);
    await page.fill('#' + id, before);
  }
  // Enter in a field shows the sheet of the fields.
  await page.fill('#sheet-seed', '5');
  await page.press('#sheet-seed', 'Enter');
  assert.match(await text(page, 'sheet-view'), /Stufe 3 · Blatt Nr\. 5 · 9 Aufgaben/);
  // Another page prints as itself, not as the sheet.
  await goTo(page, 'kanalkodierung');
  const other = pdfPages(await page.pdf({format: 'A4'})).join(' ');
  assert.match(other, /Empfangsfolge \(binär\):/);
  assert.doesNotMatch(other, /Aufgabe 1:/);
  await goTo(page, 'uebungsblatt');
  for (const kind of kinds) await page.uncheck('#sheet-kind-' + kind);
  await page.click('#sheet-solutions');
  assert.equal(await text(page, 'blatt-message'), 'Bitte mindestens eine Art von Übung wählen.');
  assert.deepEqual(page.errors, []);
});
