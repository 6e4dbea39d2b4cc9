// Details of the pages as a student meets them: results that no longer belong
// to the fields, the text code's hint, the characters named in messages, the
// layout at 100 % and 200 %, and the received sequence by output symbol.
const test = require('node:test');
const assert = require('node:assert/strict');
const {launch, openPage, settled, goTo} = require('./browser.cjs');

const kDistancePrefix = 'Abstand der Empfangsfolge zur geschätzen Kodefolge: ';
let browser;
test.before(async () => { browser = await launch(); });
test.after(async () => { await browser?.close(); });

const value = (page, id) => page.inputValue('#' + id);
const text = (page, id) => page.textContent('#' + id);

test('a refused code leaves no trellis of the code before', async () => {
  const page = await openPage(browser);
  await page.click('#trellis-button');
  await page.waitForFunction(() => document.body.dataset.shown === 'trellis');
  await page.click('#step-end');
  assert.match(await text(page, 'trellis-caption'), /Abstand: 18$/);
  await goTo(page, 'kanalkodierung');
  await page.fill('#g-row2', '10101');
  await goTo(page, 'trellis');
  await settled(page);
  assert.equal(await text(page, 'trellis-message'),
               'Bitte Matrix G auf gleiche Zeilenlängen überprüfen.');
  assert.equal(await text(page, 'trellis-caption'), '');
  assert.equal(await text(page, 'step-label'), '');
  for (const id of ['save-svg', 'save-png', 'step-end', 'zoom-fit', 'step-slider']) {
    assert.equal(await page.isDisabled('#' + id), true, id);
  }
  // Nothing of the old trellis is drawn.
  assert.equal(await page.evaluate(() => {
    Viterbi.pages.trellis.drawNow();
    return document.getElementById('trellis-canvas').width;
  }), 0);
  // The code made good again: its trellis.
  await goTo(page, 'kanalkodierung');
  await page.fill('#g-row2', '101011');
  await goTo(page, 'trellis');
  await settled(page);
  assert.equal(await text(page, 'trellis-message'), '');
  assert.equal(await text(page, 'step-label'), 'Schritt 0 von 40');
  assert.equal(await page.isDisabled('#save-svg'), false);
  assert.deepEqual(page.errors, []);
});

test('Kanalkodierung: results of an earlier decoding are cleared or marked old', async () => {
  const page = await openPage(browser);
  const marked = () => page.evaluate(() => ({
    note: !document.getElementById('decode-note').hidden,
    information: document.getElementById('information').classList.contains('old'),
    text: document.getElementById('source-text').classList.contains('old'),
  }));
  await page.click('#decode-button');
  assert.equal(await text(page, 'distance'), kDistancePrefix + '18');
  assert.deepEqual(await marked(), {note: false, information: false, text: false});
  const information = await value(page, 'information');
  // "Übernehmen" of a known code: the old code's results are no longer the fields'.
  await goTo(page, 'code-eigenschaften');
  await page.selectOption('#known-codes', {index: 2});
  await page.click('#apply-known-code');
  await goTo(page, 'kanalkodierung');
  assert.equal(await text(page, 'distance'), kDistancePrefix);
  assert.equal(await value(page, 'information'), information);
  assert.deepEqual(await marked(), {note: true, information: true, text: true});
  assert.match(await text(page, 'decode-note'), /^Veraltet: Informationsfolge und/);
  await page.click('#decode-button');
  assert.deepEqual(await marked(), {note: false, information: false, text: false});
  assert.match(await text(page, 'distance'), /: \d+$/);
  const distance = await text(page, 'distance');
  // A bit typed over: old; typed back: the decoding's again.
  const received = await value(page, 'code-sequence');
  const flipped = (received[0] === '1' ? '0' : '1') + received.slice(1);
  await page.fill('#code-sequence', flipped);
  assert.equal(await text(page, 'distance'), kDistancePrefix);
  assert.deepEqual(await marked(), {note: true, information: true, text: true});
  await page.fill('#code-sequence', received);
  assert.equal(await text(page, 'distance'), distance);
  assert.deepEqual(await marked(), {note: false, information: false, text: false});
  // Puncturing switched on, then the information typed over: only the text is old.
  await page.check('#puncturing');
  await page.fill('#information', '1011');
  assert.deepEqual(await marked(), {note: true, information: false, text: true});
  // "Kodieren": the information is the new code sequence's, the distance gone.
  await page.click('#encode-button');
  assert.equal(await text(page, 'distance'), kDistancePrefix);
  assert.deepEqual(await marked(), {note: false, information: false, text: false});
  assert.deepEqual(page.errors, []);
});
