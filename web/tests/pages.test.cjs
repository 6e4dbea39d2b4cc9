// The pages in headless chromium: typing, clicking and reading as a student would.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const {launch, openPage, settled, goTo, serve, screenshot, pagePath} = require('./browser.cjs');
const {kDefaultReceived} = require('./load_engine.cjs');

const kDistancePrefix = 'Abstand der Empfangsfolge zur geschätzen Kodefolge: ';
let browser;
test.before(async () => { browser = await launch(); });
test.after(async () => { await browser?.close(); });

const value = (page, id) => page.inputValue('#' + id);
const text = (page, id) => page.textContent('#' + id);

// Red pixels of the trellis view, drawn anew.
const redPixels = (page) => page.evaluate(() => {
  Viterbi.pages.trellis.drawNow();
  const canvas = document.getElementById('trellis-canvas');
  const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let count = 0;
  for (let i = 0; i < pixels.length; i += 4) {
    if (pixels[i] > 180 && pixels[i + 1] < 60 && pixels[i + 2] < 60) ++count;
  }
  return count;
});
// What the view drew at scroll positions given as fractions of its extent.
const drawnAt = (page, places) => page.evaluate((places) => places.map(([x, y]) => {
  const view = document.getElementById('trellis-view');
  view.scrollLeft = x * (view.scrollWidth - view.clientWidth);
  view.scrollTop = y * (view.scrollHeight - view.clientHeight);
  Viterbi.pages.trellis.drawNow();
  return Viterbi.pages.trellis.stats.nodes;
}), places);

test('Kanalkodierung: decoding the default, the text code and encoding back', async () => {
  const page = await openPage(browser);
  assert.equal(await value(page, 'code-sequence'), kDefaultReceived);
  assert.deepEqual([await value(page, 'g-row1'), await value(page, 'g-row2'),
                    await value(page, 'g-row3')], ['100111', '101011', '111101']);
  assert.equal(await page.isVisible('#p-row1'), false);
  await page.click('#decode-button');
  assert.equal(await value(page, 'information'), '10010101011100101110011100111011100');
  assert.equal(await text(page, 'distance'), kDistancePrefix + '18');
  assert.equal(await value(page, 'source-text'), 'RUYNNN\\');
  await screenshot(page, 'web-kanalkodierung.png');

  await page.fill('#source-text', 'JA');
  await page.click('#text-to-bits');
  assert.equal(await value(page, 'information'), '0101000001');
  await page.click('#encode-button');
  const sent = await value(page, 'code-sequence');
  assert.equal(sent.length, 3 * (10 + 5));
  await page.click('#decode-button');
  assert.equal(await value(page, 'information'), '0101000001');
  assert.equal(await text(page, 'distance'), kDistancePrefix + '0');
  assert.deepEqual(page.errors, []);
});

test('Kanalkodierung: errors by hand, in both modes, and punctured decoding', async () => {
  const page = await openPage(browser);
  await page.fill('#information', '10110');
  await page.click('#encode-button');
  const sent = await value(page, 'code-sequence');
  await page.check('#inject-errors');
  assert.equal(await value(page, 'received-sequence'), sent);
  assert.equal(await page.isDisabled('#error-pattern'), true);
  // A flipped bit in the received sequence shows in the error pattern.
  const flipped = (sent[0] === '1' ? '0' : '1') + sent.slice(1);
  await page.fill('#received-sequence', flipped);
  assert.equal(await value(page, 'error-pattern'), '1' + '0'.repeat(sent.length - 1));
  await page.click('#decode-button');
  assert.equal(await value(page, 'information'), '10110');
  assert.equal(await text(page, 'distance'), kDistancePrefix + '1');
  // In error-pattern mode the pattern makes the received sequence.
  await page.check('#error-pattern-mode');
  assert.equal(await page.isDisabled('#received-sequence'), true);
  await page.fill('#error-pattern', '011');
  assert.equal(await value(page, 'received-sequence'), sent.slice(0, 1) +
               (sent[1] === '1' ? '0' : '1') + (sent[2] === '1' ? '0' : '1'));
  await page.uncheck('#inject-errors');
  // Punctured: P = (11, 10, 01), the word of the command line's example.
  await page.check('#puncturing');
  await page.fill('#p-row1', '11');
  await page.fill('#p-row2', '10');
  await page.fill('#p-row3', '01');
  await page.fill('#information', '10110');
  await page.click('#encode-button');
  assert.equal(await value(page, 'code-sequence'), '11011001100101011100');
  await page.fill('#code-sequence', '11021001100101011100');
  await page.click('#decode-button');
  assert.equal(await value(page, 'information'), '10110');
  assert.equal(await text(page, 'distance'), kDistancePrefix + '5,5');
});

test('Kanalkodierung: refusals are German messages and every field keeps its text', async () => {
  const page = await openPage(browser);
  const cases = [
    {field: 'g-row2', text: '10101', button: 'decode-button',
     message: 'Bitte Matrix G auf gleiche Zeilenlängen überprüfen.'},
    {field: 'code-sequence', text: '01<b>x</b>', button: 'decode-button',
     message: "Bitte Empfangsfolge überprüfen: sie enthält an Stelle 3 das Zeichen '<'; " +
              'erlaubt sind nur 0 und 1.'},
    {field: 'information', text: '10ä1', button: 'encode-button',
     message: 'Bitte Informationsfolge auf Zeichen ungleich 0 und 1 überprüfen.'},
  ];
  for (const c of cases) {
    const before = await page.evaluate(() =>
      [...document.querySelectorAll('input')].map((input) => input.value));
    await page.fill('#' + c.field, c.text);
    await page.click('#' + c.button);
    assert.equal(await text(page, 'kanal-message'), c.message);
    const after = await page.evaluate(() =>
      [...document.querySelectorAll('input')].map((input) => input.value));
    const changed = after.map((v, i) => v !== before[i]);
    // Only the field typed into changed (and the fields it is coupled to).
    assert.equal(await value(page, c.field), c.text);
    assert.ok(changed.filter(Boolean).length <= 3, c.field);
    assert.equal(await page.$$eval('#kanal-message *', (nodes) => nodes.length), 0);
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
  }
});

test('Trellis: stepping through the decoding to the red path and the distance', async () => {
  const page = await openPage(browser);
  await page.click('#trellis-button');
  await page.waitForSelector('#trellis:not([hidden])');
  const caption = await text(page, 'trellis-caption');
  assert.equal(caption,
               'G = (100111, 101011, 111101)    K = 6: 32 Zustände, 40 Schritte, Abstand: –');
  assert.equal(await text(page, 'step-label'), 'Schritt 0 von 40');
  assert.equal(await page.isDisabled('#step-back'), true);
  await page.click('#step-forward');
  await page.click('#step-forward');
  assert.equal(await text(page, 'step-label'), 'Schritt 2 von 40');
  await page.focus('#trellis-view');
  await page.keyboard.press('ArrowRight');
  assert.equal(await text(page, 'step-label'), 'Schritt 3 von 40');
  await page.fill('#step-slider', '20');
  assert.equal(await text(page, 'step-label'), 'Schritt 20 von 40');
  assert.match(await text(page, 'trellis-caption'), /Abstand: –$/);
  await page.click('#step-end');
  assert.equal(await text(page, 'step-label'), 'Schritt 40 von 40');
  assert.match(await text(page, 'trellis-caption'), /Abstand: 18$/);
  assert.equal(await page.isDisabled('#step-end'), true);
  // The red path is on the canvas: at the end, not at step 0.
  const red = () => redPixels(page);
  assert.ok(await red() > 500);
  await page.check('#show-symbols');
  await screenshot(page, 'web-trellis.png');
  await page.click('#step-back');
  assert.match(await text(page, 'trellis-caption'), /Abstand: –$/);
  await page.fill('#step-slider', '0');
  assert.equal(await red(), 0);
  assert.deepEqual(page.errors, []);
});

test('Trellis: zoom, fit, and the pictures saved as SVG and PNG', async () => {
  const page = await openPage(browser);
  await page.click('#trellis-button');
  await page.click('#step-end');
  assert.equal(await text(page, 'zoom-label'), '100 %');
  await page.click('#zoom-in');
  assert.equal(await text(page, 'zoom-label'), '125 %');
  await page.click('#zoom-out');
  await page.click('#zoom-out');
  assert.equal(await text(page, 'zoom-label'), '80 %');
  await page.click('#zoom-fit');
  assert.match(await text(page, 'zoom-label'), /^\d+ % × \d+ %$/);
  const [svg] = await Promise.all([page.waitForEvent('download'), page.click('#save-svg')]);
  assert.equal(svg.suggestedFilename(), 'trellis.svg');
  const svgText = fs.readFileSync(await svg.path(), 'utf8');
  assert.match(svgText, /^<\?xml[^]*<svg [^]*<\/svg>\n$/);
  assert.ok((svgText.match(/<circle /g) || []).length >= 41 * 32);
  assert.match(svgText, />Dekodiert</);
  const [png] = await Promise.all([page.waitForEvent('download'), page.click('#save-png')]);
  assert.equal(png.suggestedFilename(), 'trellis.png');
  const bytes = fs.readFileSync(await png.path());
  assert.deepEqual([...bytes.subarray(1, 4)], [0x50, 0x4e, 0x47]);  // "PNG"
  assert.equal(await text(page, 'trellis-message'), '');
});

// Large trellises draw only what is in sight: nodes one by one at 100 %, an
// overview where the whole trellis is in sight; the red path at the end.
const kLargeTrellises = [
  {name: 'K = 9, 1000 steps', g: ['111101011', '101100111', '110110001'],
   information: '10'.repeat(496), caption: /K = 9: 256 Zustände, 1000 Schritte/},
  {name: 'K = 16, 35 steps', g: ['1000000000000001', '1100000000000011', '1111111111111111'],
   information: '10110011100011110000', caption: /K = 16: 32768 Zustände, 35 Schritte/},
];
for (const c of kLargeTrellises) {
  test(`Trellis: ${c.name}: stepping, drawing what is in sight, the red path`, async () => {
    const page = await openPage(browser);
    for (const [i, row] of c.g.entries()) await page.fill(`#g-row${i + 1}`, row);
    await page.fill('#information', c.information);
    await page.click('#encode-button');
    await page.click('#trellis-button');
    await settled(page);
    assert.match(await text(page, 'trellis-caption'), c.caption);
    await page.focus('#trellis-view');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    assert.match(await text(page, 'step-label'), /^Schritt 2 von/);
    await page.click('#step-end');
    assert.match(await text(page, 'trellis-caption'), /Abstand: 0/);
    // The end of the path into state 0 is in sight, red.
    assert.ok(await redPixels(page) > 50);
    // At 100 % a view of 1280 × 540 pixels holds some 20 × 20 nodes, wherever it is.
    for (const nodes of await drawnAt(page, [[0, 0], [0.5, 0.5], [1, 1], [0.3, 0.9]])) {
      assert.ok(nodes > 0 && nodes <= 25 * 25, `${nodes} nodes drawn`);
    }
    await page.click('#zoom-fit');
    assert.deepEqual(await drawnAt(page, [[0, 0]]), [0]);
    assert.ok(await redPixels(page) > 200);
    assert.deepEqual(page.errors, []);
  });
}

test('Code-Eigenschaften: the default code, and a known code taken over', async () => {
  const page = await openPage(browser);
  await goTo(page, 'code-eigenschaften');
  assert.equal(await text(page, 'code-text'),
               'G = 100111, 101011, 111101   (oktal 47, 53, 75)\nOhne Punktierung\n' +
               'K = 6, Gedächtnis m = 5, 32 Zustände, Coderate R = 1/3');
  assert.equal(await text(page, 'free-distance'), 'Freie Distanz: d_free = 13');
  assert.match(await text(page, 'catastrophic'), /^Katastrophal: nein\./);
  const headers = await page.$$eval('#spectrum th', (cells) => cells.map((c) => c.textContent));
  assert.deepEqual(headers, ['d', 'a_d', 'c_d']);
  assert.equal(await page.$$eval('#spectrum tbody tr', (rows) => rows.length), 10);
  await screenshot(page, 'web-code-eigenschaften.png');
  await page.click('#apply-known-code');
  assert.equal(await text(page, 'eigenschaften-message'),
               'Bitte zuerst einen Code aus der Liste wählen.');
  const names = await page.$$eval('#known-codes option', (o) => o.map((x) => x.textContent));
  const punctured = names.findIndex((name) => /3\/4/.test(name));
  assert.ok(punctured >= 0, names.join('; '));
  await page.selectOption('#known-codes', {index: punctured});
  await page.click('#apply-known-code');
  assert.match(await text(page, 'code-text'), /Coderate R = 3\/4$/);
  assert.deepEqual(await page.$$eval('#spectrum th', (c) => c.map((x) => x.textContent)),
                   ['d', 'a_d', 'c_d', 'a_d / T', 'c_d / T']);
  // Navigation keeps the code: the main page now holds the known code with P.
  await goTo(page, 'kanalkodierung');
  assert.equal(await page.isChecked('#puncturing'), true);
  assert.equal(await value(page, 'g-row1'), '1111001');
  await page.goBack();
  await page.waitForFunction(() => document.body.dataset.shown === 'code-eigenschaften');
  assert.equal(await page.isVisible('#code-eigenschaften'), true);
  // A refused code: the message, nothing else.
  await goTo(page, 'kanalkodierung');
  await page.fill('#g-row1', '11x1001');
  await goTo(page, 'code-eigenschaften');
  assert.match(await text(page, 'eigenschaften-message'),
               /^Bitte Matrix G überprüfen: Zeile 1 enthält an Stelle 3 das Zeichen 'x'/);
  assert.equal(await text(page, 'free-distance'), '');
  assert.deepEqual(page.errors, []);
});

test('the sequences and the trellis step survive going between the pages', async () => {
  const page = await openPage(browser);
  await page.check('#inject-errors');
  await page.fill('#received-sequence', '0' + kDefaultReceived.slice(1));
  await goTo(page, 'trellis');
  await page.click('#step-forward');
  await goTo(page, 'code-eigenschaften');
  await goTo(page, 'trellis');
  assert.equal(await text(page, 'step-label'), 'Schritt 1 von 40');
  await goTo(page, 'kanalkodierung');
  assert.equal(await value(page, 'received-sequence'), '0' + kDefaultReceived.slice(1));
  assert.equal(await page.isChecked('#inject-errors'), true);
});

test('the page works from a static web server as from disk', async () => {
  const server = await serve();
  try {
    const page = await openPage(browser, {url: server.url});
    await page.click('#decode-button');
    assert.equal(await text(page, 'distance'), kDistancePrefix + '18');
    await page.context().close();
  } finally {
    server.close();
  }
});

test('at 200 % on a laptop screen nothing overlaps', async () => {
  for (const name of ['kanalkodierung', 'trellis', 'code-eigenschaften']) {
    const context = await browser.newContext({viewport: {width: 640, height: 400},
                                              deviceScaleFactor: 2});
    const page = await context.newPage();
    await page.goto(`file://${pagePath}#${name}`);
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    const overlaps = await page.evaluate((section) => {
      const boxes = [...document.querySelectorAll(
          `#${section} button, #${section} input, #${section} label, #${section} select, ` +
          `#${section} p, nav a`)]
          .filter((e) => e.offsetParent !== null && !e.contains(document.activeElement))
          .map((e) => ({e, r: e.getBoundingClientRect()}));
      const found = [];
      for (let i = 0; i < boxes.length; ++i) {
        for (let j = i + 1; j < boxes.length; ++j) {
          const a = boxes[i], b = boxes[j];
          if (a.e.contains(b.e) || b.e.contains(a.e)) continue;
          const x = Math.min(a.r.right, b.r.right) - Math.max(a.r.left, b.r.left);
          const y = Math.min(a.r.bottom, b.r.bottom) - Math.max(a.r.top, b.r.top);
          if (x > 1 && y > 1) found.push(`${a.e.id || a.e.tagName} / ${b.e.id || b.e.tagName}`);
        }
      }
      return found;
    }, name);
    assert.deepEqual(overlaps, [], name);
    // Nothing wider than the screen but the sequence fields' own scrolling.
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 640), name);
    await context.close();
  }
});
