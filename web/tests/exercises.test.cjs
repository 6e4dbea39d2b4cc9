// Übungen in headless chromium: an exercise answered right and wrong, its
// trellis at the first wrong step, and what the page remembers across a
// reload.
const test = require('node:test');
const assert = require('node:assert/strict');
const {launch, openPage, goTo, screenshot} = require('./browser.cjs');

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
  await choose(page, 'encode', 1, 1);
  assert.deepEqual(await answerValues(page), ['']);
  await page.click('#exercise-solution');
  assert.equal(await page.evaluate(() => location.hash), '#uebungen');
  assert.match(await text(page, 'exercise-result'), /^Lösung:\n/);
  await screenshot(page, 'web-uebungen.png');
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
