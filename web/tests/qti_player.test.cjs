// The QTI 2.1 package of a sheet (viterbi-cli sheet --qti21) in an independent
// player: each item converted to QTI 3 by @citolab/qti-convert, rendered and
// scored by @citolab/qti-components in headless chromium. For every kind and
// level, typing the exercise's right answer (from viterbi-cli exercise
// --solution) scores every field's point, a wrong field loses exactly its
// point, and the worked solution shows after the attempt.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {execFileSync} = require('node:child_process');
const {launch} = require('./browser.cjs');

const cli = process.env.VITERBI_CLI ||
    path.join(__dirname, '..', '..', 'build', 'release', 'cli', 'viterbi-cli');
const playerScript = fs.readFileSync(
    require.resolve('@citolab/qti-components/cdn/index.js'), 'utf8');

const kKinds = {'Trellis-Tabelle': 'table', 'Kodieren': 'encode', 'Dekodieren': 'decode',
                'Fehlermuster': 'errors', 'Textcode': 'text', 'Code-Eigenschaften': 'properties'};

// The items of the sheet of every kind at `level`, in the test's order, read
// from the package (unzipped by Python's zipfile).
function sheetItems(level, folder) {
  const zip = path.join(folder, `blatt-${level}.zip`);
  execFileSync(cli, ['sheet', '--kinds', Object.values(kKinds).join(','), '--level',
                     String(level), '--count', '6', '--seed', String(2026 + level),
                     '--qti21', zip]);
  const unpacked = path.join(folder, `blatt-${level}`);
  execFileSync('python3', [
    '-c', 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])', zip,
    unpacked]);
  const testXml = fs.readFileSync(path.join(unpacked, 'test.xml'), 'utf8');
  return [...testXml.matchAll(/<assessmentItemRef identifier="[^"]+" href="([^"]+)"/g)]
      .map((match) => fs.readFileSync(path.join(unpacked, match[1]), 'utf8'));
}

// The exercise behind an item's title ("Dekodieren, Stufe 2, Nr. 4711"):
// its right answer per field (numbers and bytes one field per item) and its
// solution, as viterbi-cli prints them.
function exerciseOf(title) {
  const [, kind, level, seed] = title.match(/^(.+), Stufe (\d), Nr\. (\d+)$/);
  const exercise = JSON.parse(execFileSync(cli, [
    'exercise', '--kind', kKinds[kind], '--level', level, '--seed', seed, '--solution',
    '--json'], {encoding: 'utf8'}));
  const fields = exercise.parts.flatMap((part) =>
      part.items > 1 ? part.expected.split(' ') : [part.expected]);
  return {fields, solution: exercise.solution};
}

// A wrong answer in the field's form.
function wrong(answer) {
  if (answer === 'ja' || answer === 'nein') {
    return answer === 'ja' ? 'nein' : 'ja';
  }
  if (answer.includes('/')) {
    return answer + '9';
  }
  const last = answer.at(-1);
  const swapped = /[0-8]/.test(last) ? String(Number(last) + 1) : last === '9' ? '0' :
                  last === 'A' ? 'B' : 'A';
  return answer.slice(0, -1) + swapped;
}

let browser;
let page;
test.before(async () => {
  browser = await launch();
  page = await browser.newPage();
  // The player as a module of a page of its own, served without a server.
  await page.route('http://qti.invalid/**', (route) => route.request().url().endsWith('.js') ?
      route.fulfill({contentType: 'text/javascript', body: playerScript}) :
      route.fulfill({contentType: 'text/html', body:
          '<!doctype html><html lang="de"><head><meta charset="utf-8"><script type="module">' +
          'import * as Qti from "./qti-components.js"; window.Qti = Qti;</script></head>' +
          '<body><main id="item"></main></body></html>'}));
  await page.goto('http://qti.invalid/index.html');
  await page.waitForFunction(() => window.Qti !== undefined);
});
test.after(async () => { await browser?.close(); });

// Shows the QTI 3 item and returns its interactions in order: {id, choice}.
async function show(qti3) {
  return page.evaluate(async (xml) => {
    const main = document.getElementById('item');
    main.replaceChildren(window.Qti.qtiTransformItem().parse(xml).htmlDoc());
    await customElements.whenDefined('qti-assessment-item');
    await main.querySelector('qti-assessment-item').updateComplete;
    return [...main.querySelectorAll('qti-text-entry-interaction, qti-choice-interaction')].map(
        (element) => ({id: element.getAttribute('response-identifier'),
                       choice: element.localName === 'qti-choice-interaction'}));
  }, qti3);
}

async function type(interaction, value) {
  const selector = `[response-identifier="${interaction.id}"]`;
  if (interaction.choice) {
    await page.click(`qti-choice-interaction${selector} qti-simple-choice[identifier="${value}"]`);
  } else {
    await page.fill(`qti-text-entry-interaction${selector} input`, value);
    await page.press(`qti-text-entry-interaction${selector} input`, 'Tab');
  }
}

async function score() {
  return page.evaluate(() => {
    const item = document.querySelector('qti-assessment-item');
    item.processResponse();
    return {score: Number(item.getOutcome('SCORE').value),
            max: Number(item.getOutcome('MAXSCORE').value)};
  });
}

test('the player scores every kind and level as the exercise checks it', async () => {
  const {convertQti2toQti3} = await import('@citolab/qti-convert/qti-convert-node');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'viterbi-qti-'));
  try {
    const seen = new Set();
    for (const level of [1, 2, 3]) {
      for (const qti21 of sheetItems(level, folder)) {
        const title = qti21.match(/<assessmentItem [^>]*title="([^"]+)"/)[1];
        seen.add(title.replace(/, Nr\. \d+$/, ''));
        const {fields, solution} = exerciseOf(title);
        const interactions = await show(await convertQti2toQti3(qti21));
        assert.equal(interactions.length, fields.length, title);

        for (let i = 0; i < fields.length; ++i) {
          await type(interactions[i], fields[i]);
        }
        assert.deepEqual(await score(), {score: fields.length, max: fields.length}, title);
        const feedback = await page.locator('qti-modal-feedback').innerText();
        assert.ok(feedback.includes(solution.split('\n')[0]), `${title}: ${feedback}`);

        for (let i = 0; i < fields.length; ++i) {
          await type(interactions[i], wrong(fields[i]));
          assert.equal((await score()).score, fields.length - 1, `${title}: field ${i + 1}`);
          // The other spellings the platform matches: lower case, a decimal point.
          const others = [];
          if (/[A-Z]/.test(fields[i]) && !interactions[i].choice) {
            others.push(fields[i].toLowerCase());
          }
          if (/^\d+,\d$/.test(fields[i])) {
            others.push(fields[i].replace(',', '.'));
          }
          for (const other of others) {
            await type(interactions[i], other);
            assert.equal((await score()).score, fields.length, `${title}: ${other}`);
          }
          await type(interactions[i], fields[i]);
        }
      }
    }
    assert.equal(seen.size, 18);
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
});
