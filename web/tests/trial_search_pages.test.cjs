// The "Periodische Fehler" and "Freie Distanz" pages in headless chromium:
// their listings equal viterbi-cli trial and viterbi-cli search, a refused
// field keeps everything typed and the last results, and a long run keeps the
// page answering, ends with "Abbrechen", and ends with the page.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {spawnSync} = require('node:child_process');
const {launch, openPage, goTo, frameGaps, screenshot} = require('./browser.cjs');

const cli = process.env.VITERBI_CLI ||
    path.join(__dirname, '..', '..', 'build', 'release', 'cli', 'viterbi-cli');

function cliText(args, input) {
  const done = spawnSync(cli, args, {input, encoding: 'utf8'});
  assert.equal(done.status, 0, `viterbi-cli ${args.join(' ')}: ${done.stderr}`);
  return done.stdout;
}

let browser;
test.before(async () => { browser = await launch(); });
test.after(async () => { await browser?.close(); });

const trialDone = (page) =>
  page.waitForFunction(() => !Viterbi.pages['periodische-fehler'].running);
const searchDone = (page) =>
  page.waitForFunction(() => !Viterbi.pages['freie-distanz'].running);

async function fill(page, values) {
  for (const [id, value] of Object.entries(values)) await page.fill('#' + id, value);
}

// Resolves when `worker` has ended, fails after 10 s.
function closing(worker) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`worker ${worker.url()} still runs`)), 10000);
    worker.once('close', () => {
      clearTimeout(timer);
      resolve();
    });
  });
}


test('a trial lists the lines of viterbi-cli trial and continues the generator', async () => {
  const page = await openPage(browser);
  // The Kanalkodierung page's G and P.
  await fill(page, {'g-row1': '1011', 'g-row2': '1101', 'g-row3': '1111'});
  await page.check('#puncturing');
  await fill(page, {'p-row1': '110', 'p-row2': '101', 'p-row3': '011'});
  await goTo(page, 'periodische-fehler');
  assert.match(await page.textContent('#trial-code'), /G = 1011 \/ 1101 \/ 1111, P = 110 \/ 101/);
  await fill(page, {'trial-x': '3', 'trial-first': '1', 'trial-last': '4', 'trial-trials': '30',
                    'trial-word': 'HALLO'});
  await page.click('#trial-go');
  await trialDone(page);
  const args = ['trial', '-g', '1011,1101,1111', '-p', '110,101,011', '--x', '3', '--trials', '30',
                '--word', 'HALLO'];
  const whole = cliText([...args, '--from', '1', '--to', '6']).split('\n');
  assert.equal(await page.textContent('#trial-results'), whole.slice(0, 4).join('\n') + '\n');
  // The next run goes on where this one left the generator.
  await fill(page, {'trial-first': '5', 'trial-last': '6'});
  await page.click('#trial-go');
  await trialDone(page);
  assert.equal(await page.textContent('#trial-results'), whole.slice(4).join('\n'));
  // The chart: a point and an error bar per line, and its CSV.
  assert.equal(await page.locator('#trial-chart-view circle').count(), 2);
  assert.equal(await page.locator('#trial-chart-view g[stroke] path').count(), 2);
  assert.match(await page.getAttribute('#trial-chart-view svg', 'aria-label'),
               /Wilson\)\nG = 1011 \/ 1101 \/ 1111, P = 110 \/ 101 \/ 011, Periode 12 Bit$/);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#trial-csv')]);
  assert.equal(download.suggestedFilename(), 'periodische_fehler.csv');
  const csv = fs.readFileSync(await download.path());
  assert.deepEqual([...csv.subarray(0, 3)], [0xEF, 0xBB, 0xBF]);
  assert.equal(csv.toString('utf8').split('\r\n').length, 4);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a search lists the blocks of viterbi-cli search', async () => {
  const page = await openPage(browser);
  await goTo(page, 'freie-distanz');
  assert.equal(await page.textContent('#search-results'), 'Ergebnis:');
  await fill(page, {'search-g1': '1011', 'search-g2': '1101', 'search-g3': '1111',
                    'search-period': '4', 'search-threshold': '5'});
  await page.click('#search-go');
  await searchDone(page);
  assert.equal(await page.textContent('#search-results'),
               cliText(['search', '-g', '1011,1101,1111', '--period', '4', '--threshold', '5']));
  assert.equal(await page.textContent('#distanz-message'), '');
  // Beyond the listing's limit only the count goes on.
  await page.evaluate(() => { Viterbi.pages['freie-distanz'].limit = 3; });
  await fill(page, {'search-period': '2', 'search-threshold': '0'});
  await page.click('#search-go');
  await searchDone(page);
  assert.equal((await page.textContent('#search-results')).split('\n\n').length - 1, 3);
  assert.equal(await page.textContent('#distanz-message'),
               '70 Matrizen erreichen die Schwelle d >= 0. Angezeigt werden nur die ersten 3.');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// One field of each kind wrong at a time: the page's message, every field
// as typed, and the last run's results where they were.
const refusals = [
  {page: 'periodische-fehler', fields: {'trial-word': 'Hallo'},
   message: /^Das Quellwort darf nur .*: 'a' an Stelle 2\.$/},
  {page: 'periodische-fehler', fields: {'trial-x': 'fünf'},
   message: "'fünf' ist kein gültiger Integerwert"},
  {page: 'periodische-fehler', fields: {'trial-first': '1.5'},
   message: "'1.5' ist kein gültiger Integerwert"},
  {page: 'periodische-fehler', fields: {'trial-last': ''},
   message: "'' ist kein gültiger Integerwert"},
  {page: 'periodische-fehler', fields: {'trial-trials': '3000000000'},
   message: "'3000000000' ist kein gültiger Integerwert"},
  {page: 'periodische-fehler', fields: {'trial-trials': '0'}, message: 'Division durch Null'},
  {page: 'periodische-fehler', fields: {'trial-x': '1', 'trial-last': '7'},
   message: 'Bitte höchstens so viele Fehler wählen, wie eine Periode Bits hat.'},
  {page: 'periodische-fehler', kanal: {'g-row2': '10101'},
   message: 'Bitte Matrix G auf gleiche Zeilenlängen überprüfen.'},
  {page: 'freie-distanz', fields: {'search-g2': '10a011'},
   message: "Bitte Matrix G überprüfen: Zeile 2 enthält an Stelle 3 das Zeichen 'a'; " +
            'erlaubt sind nur 0 und 1.'},
  {page: 'freie-distanz', fields: {'search-g1': '1', 'search-g2': '1', 'search-g3': '1'},
   message: 'Bitte Matrix G mit 2 bis 8 Spalten für die Suche eingeben.'},
  {page: 'freie-distanz', fields: {'search-g3': '11110'},
   message: 'Bitte Matrix G auf gleiche Zeilenlängen überprüfen.'},
  {page: 'freie-distanz', fields: {'search-period': '11'},
   message: 'Bitte als maximale Länge höchstens 10 wählen.'},
  {page: 'freie-distanz', fields: {'search-period': 'drei'},
   message: "'drei' ist kein gültiger Integerwert"},
  {page: 'freie-distanz', fields: {'search-threshold': '>= 5'},
   message: "'>= 5' ist kein gültiger Integerwert"},
];

test('a refused field keeps what was typed and the last results', async (t) => {
  const page = await openPage(browser);
  for (const name of ['periodische-fehler', 'freie-distanz']) {
    await goTo(page, name);
    await page.click(name === 'freie-distanz' ? '#search-go' : '#trial-go');
    await (name === 'freie-distanz' ? searchDone(page) : trialDone(page));
    await screenshot(page, `web-${name}.png`);
  }
  const results = {'periodische-fehler': await page.textContent('#trial-results'),
                   'freie-distanz': await page.textContent('#search-results')};
  const messageId = {'periodische-fehler': 'fehler-message', 'freie-distanz': 'distanz-message'};
  const fieldIds = await page.$$eval('#periodische-fehler input, #freie-distanz input, ' +
                                     '#kanalkodierung input', (all) => all.map((e) => e.id));
  const values = async () => Object.fromEntries(await Promise.all(
      fieldIds.map(async (id) => [id, await page.inputValue('#' + id)])));
  const defaults = await values();
  for (const c of refusals) {
    await t.test(`${c.page} ${JSON.stringify(c.fields ?? c.kanal)}`, async () => {
      if (c.kanal) {
        await goTo(page, 'kanalkodierung');
        await fill(page, c.kanal);
      }
      await goTo(page, c.page);
      await fill(page, c.fields ?? {});
      const before = await values();
      await page.click(c.page === 'freie-distanz' ? '#search-go' : '#trial-go');
      const message = await page.textContent('#' + messageId[c.page]);
      if (c.message instanceof RegExp) assert.match(message, c.message);
      else assert.equal(message, c.message);
      assert.deepEqual(await values(), before);
      assert.equal(await page.textContent(c.page === 'freie-distanz' ? '#search-results'
                                                                     : '#trial-results'),
                   results[c.page]);
      assert.equal(await page.evaluate(() => Viterbi.jobs.runs <= 2), true);
      // Back to the defaults, also on the pages not shown.
      await page.evaluate((values) => {
        for (const [id, value] of Object.entries(values)) document.getElementById(id).value = value;
      }, defaults);
    });
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('long runs keep the page answering, end with "Abbrechen" and with the page',
     async () => {
  const page = await openPage(browser);
  await goTo(page, 'periodische-fehler');
  await fill(page, {'trial-trials': '20000'});
  await page.click('#trial-go');
  assert.equal(await page.isVisible('#trial-progress'), true);
  assert.equal(await page.textContent('#trial-progress-label'),
               'Versuche werden durchgeführt ...');
  await page.waitForFunction(() =>
    document.getElementById('trial-results').textContent.split('\n').length > 2);
  const gaps = await frameGaps(page, 20);
  assert.ok(Math.max(...gaps) < 1000, `frame gaps ${gaps.map(Math.round).join(' ')} ms`);
  // Typing and scrolling go on meanwhile.
  await page.click('#trial-word');
  await page.keyboard.press('End');
  await page.keyboard.type('S');
  assert.equal(await page.inputValue('#trial-word'), 'EXAMPLES');
  await page.mouse.wheel(0, 200);
  await page.waitForFunction(() => window.scrollY > 0);
  const trialUrl = await page.evaluate(() => Viterbi.jobs.runnerUrl('trial'));
  const runner = page.workers().find((w) => w.url() === trialUrl);
  const closed = closing(runner);
  await page.click('#trial-cancel');
  assert.equal(await page.isVisible('#trial-progress'), false);
  await closed;
  const kept = await page.textContent('#trial-results');
  const line = /Bei \d+ zufälligen Fehlern je 30er Periode: \d+% wieder richtig dekodiert\./;
  assert.match(kept, new RegExp(`^(${line.source}\\n)+$`));
  assert.equal(await page.textContent('#fehler-message'), '');
  assert.notEqual(await page.evaluate(() => Viterbi.pages['periodische-fehler'].state), '1');
  // A fresh worker takes the next run.
  await fill(page, {'trial-trials': '10', 'trial-word': 'EXAMPLE', 'trial-last': '2'});
  await page.click('#trial-go');
  await trialDone(page);
  assert.equal((await page.textContent('#trial-results')).split('\n').length, 4);

  // The search: its period, then "Abbrechen" with the period in the listing.
  await goTo(page, 'freie-distanz');
  await fill(page, {'search-period': '10', 'search-threshold': '13'});
  await page.click('#search-go');
  assert.match(await page.textContent('#search-progress-label'),
               /^Periode 1 von 10: Punktierungsmatrizen werden geprüft \.\.\.$/);
  await page.waitForFunction(() =>
    /Periode 10 von 10/.test(document.getElementById('search-progress-label').textContent));
  const searchGaps = await frameGaps(page, 20);
  assert.ok(Math.max(...searchGaps) < 1000, `frame gaps ${searchGaps.map(Math.round).join(' ')}`);
  await page.click('#search-cancel');
  assert.equal(await page.isVisible('#search-progress'), false);
  assert.match(await page.textContent('#search-results'),
               /\|111111111\| {11}f {16}P {3}3\n\n(.*\n)*Abgebrochen nach Periode 10 von 10\.\n$/);

  // Leaving the page ends its runs; shown again from the browser's cache, it says so.
  await page.click('#search-go');
  await page.waitForFunction(() => Viterbi.jobs.runs > 0);
  const searchUrl = await page.evaluate(() => Viterbi.jobs.runnerUrl('search'));
  const leaving = page.workers().filter((w) => w.url() === searchUrl).map(closing);
  assert.equal(leaving.length, 1);
  await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide')));
  await Promise.all(leaving);
  assert.equal(await page.evaluate(() => Viterbi.jobs.runs), 0);
  assert.equal(await page.isVisible('#search-progress'), false);
  assert.equal(await page.textContent('#distanz-message'), 'Die Berechnung wurde abgebrochen.');

  // Reloading while a run works ends its worker.
  await page.click('#search-go');
  await page.waitForFunction(() => Viterbi.jobs.runs > 0);
  const running = page.workers();
  const ended = Promise.all(running.map(closing));
  await page.reload();
  await ended;
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
