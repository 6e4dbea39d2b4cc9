// Bad input never crashes or freezes the page, and nothing typed becomes HTML.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const {launch, openPage, settled, goTo, pagePath} = require('./browser.cjs');

let browser;
test.before(async () => { browser = await launch(); });
test.after(async () => { await browser?.close(); });

const text = (page, id) => page.textContent('#' + id);

test('viterbi.html is one file under 2 MB', () => {
  assert.ok(fs.statSync(pagePath).size < 2 * 1024 * 1024);
});

test('a million characters decode, or are refused at the first odd one', async () => {
  const page = await openPage(browser);
  const million = '1'.repeat(999999);
  await page.fill('#code-sequence', million);
  await page.click('#decode-button');
  await settled(page);
  assert.equal(await text(page, 'kanal-message'), '');
  assert.equal((await page.inputValue('#information')).length, 333333 - 5);
  await page.fill('#code-sequence', million.slice(0, 500000) + 'x' + million.slice(500001));
  await page.click('#decode-button');
  assert.match(await text(page, 'kanal-message'), /an Stelle 500001 das Zeichen 'x'/);
  // The trellis of the long sequence is drawn in overview, without a node per step.
  await page.fill('#code-sequence', million.slice(0, 450000));
  await page.click('#trellis-button');
  await settled(page);
  assert.match(await text(page, 'trellis-caption'), /150000 Schritte/);
  await page.click('#step-end');
  assert.match(await text(page, 'trellis-caption'), /Metriken nur entlang des Pfads$/);
  assert.deepEqual(page.errors, []);
});

test('K = 16 with a long sequence is refused with the engine\'s size message', async () => {
  const page = await openPage(browser);
  for (const [id, row] of [['g-row1', '1000000000000001'], ['g-row2', '1100000000000011'],
                           ['g-row3', '1111111111111111']]) {
    await page.fill('#' + id, row);
  }
  await page.fill('#code-sequence', '0'.repeat(3 * 100000));
  await page.click('#decode-button');
  assert.equal(await text(page, 'kanal-message'),
               'Die Empfangsfolge ist zu lang zum Dekodieren: mit K = 16 sind höchstens 65456 ' +
               'Trellisschritte möglich, sie braucht 100000.');
  await page.click('#trellis-button');
  assert.equal(await text(page, 'kanal-message'),
               'Die Empfangsfolge ist zu lang für das Trellis-Diagramm: mit K = 16 sind ' +
               'höchstens 1024 Trellisschritte darstellbar, sie braucht 100000.');
  assert.equal(await page.isVisible('#kanalkodierung'), true);
  assert.deepEqual(page.errors, []);
});

test('umlauts, control characters and markup stay text', async () => {
  const page = await openPage(browser);
  const pasted = 'Grüße\u0001<img src=x onerror="window.hacked=1">\t€';
  await page.fill('#source-text', pasted);
  await page.click('#text-to-bits');
  await page.click('#bits-to-text');
  // "<", "=" and the like have no group of five bits but come back as they were.
  assert.equal(await page.inputValue('#source-text'), pasted);
  await page.fill('#code-sequence', '01\u0007<b>1</b>');
  await page.click('#decode-button');
  assert.equal(await text(page, 'kanal-message'),
               'Bitte Empfangsfolge überprüfen: sie enthält an Stelle 3 das Steuerzeichen ' +
               'U+0007; erlaubt sind nur 0 und 1.');
  await page.fill('#g-row1', '<img src=x onerror="window.hacked=1">');
  await goTo(page, 'code-eigenschaften');
  assert.match(await text(page, 'eigenschaften-message'), /Stelle 1 das Zeichen '<'/);
  assert.equal(await page.evaluate(() => document.querySelectorAll('main img, main b').length),
               0);
  assert.equal(await page.evaluate(() => window.hacked), undefined);
  assert.deepEqual(page.errors, []);
});
