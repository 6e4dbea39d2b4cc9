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

test('the text code says where the text is typed which characters it knows', async () => {
  const page = await openPage(browser);
  const hint = () => page.evaluate(() => {
    const hint = document.getElementById('source-hint');
    return {text: hint.textContent, unknown: hint.classList.contains('unknown')};
  });
  const known = 'Der Textcode kennt nur Großbuchstaben A–Z, das Leerzeichen und @ [ \\ ] ^ _.';
  assert.deepEqual(await hint(), {text: known, unknown: false});
  // The hint is the field's description for a screen reader.
  assert.match(await page.locator('#source-text').getAttribute('aria-describedby'),
               /\bsource-hint\b/);
  await page.fill('#source-text', 'Ja');
  assert.deepEqual(await hint(),
                   {text: known + " An Stelle 2 steht das Zeichen 'a', das zu keinen fünf Bits " +
                          'wird.', unknown: true});
  // The conversion stays as it is: "a" gives 20001, which "Kodieren" refuses.
  await page.click('#text-to-bits');
  assert.equal(await value(page, 'information'), '0101020001');
  await page.click('#encode-button');
  assert.equal(await text(page, 'kanal-message'),
               'Bitte Informationsfolge auf Zeichen ungleich 0 und 1 überprüfen.');
  // Either button clears the message it no longer belongs to.
  await page.click('#bits-to-text');
  assert.equal(await text(page, 'kanal-message'), '');
  assert.equal(await value(page, 'source-text'), 'Ja');
  await page.click('#encode-button');
  await page.fill('#source-text', 'JA');
  assert.deepEqual(await hint(), {text: known, unknown: false});
  await page.click('#text-to-bits');
  assert.equal(await text(page, 'kanal-message'), '');
  await page.click('#encode-button');
  assert.equal(await text(page, 'kanal-message'), '');
  // A decoding's text gets its hint too.
  await page.fill('#source-text', 'x');
  await page.click('#decode-button');
  assert.equal(await value(page, 'source-text'), 'JA');
  assert.deepEqual(await hint(), {text: known, unknown: false});
  assert.deepEqual(page.errors, []);
});

test('control characters and characters outside the code page in G and P are named', async () => {
  const page = await openPage(browser);
  const cases = [
    {field: 'g-row1', typed: '10\u00071111', button: 'decode-button', message: 'kanal-message',
     named: 'Matrix G überprüfen: Zeile 1 enthält an Stelle 3 das Steuerzeichen U+0007'},
    {field: 'g-row3', typed: '1\u200b11101', button: 'encode-button', message: 'kanal-message',
     named: 'Matrix G überprüfen: Zeile 3 enthält an Stelle 2 das Zeichen U+200B'},
    {field: 'p-row2', typed: '1λ', button: 'trellis-button', message: 'kanal-message',
     named: 'Matrix P überprüfen: Zeile 2 enthält an Stelle 2 das Zeichen U+03BB'},
    {field: 'p-row1', typed: '\u001b1', page: 'code-eigenschaften',
     message: 'eigenschaften-message',
     named: 'Matrix P überprüfen: Zeile 1 enthält an Stelle 1 das Steuerzeichen U+001B'},
  ];
  await page.check('#puncturing');
  for (const c of cases) {
    await page.fill('#' + c.field, c.typed);
    if (c.page) await goTo(page, c.page); else await page.click('#' + c.button);
    const shown = await text(page, c.message);
    assert.equal(shown, `Bitte ${c.named}; erlaubt sind nur 0 und 1.`);
    // Nothing in the message the screen cannot show.
    assert.doesNotMatch(shown, /[\u0000-\u001f\u007f-\u009f\u200b?]/);
    if (c.page) await goTo(page, 'kanalkodierung');
    await page.fill('#' + c.field, c.field.startsWith('p') ? '1' : '111101');
  }
  assert.deepEqual(page.errors, []);
});

// 100 % on a laptop, and 200 % on the same screen.
const kScreens = [{name: '100 %', viewport: {width: 1280, height: 800}, deviceScaleFactor: 1},
                  {name: '200 %', viewport: {width: 640, height: 400}, deviceScaleFactor: 2}];
async function openAt(screen) {
  const context = await browser.newContext({viewport: screen.viewport,
                                            deviceScaleFactor: screen.deviceScaleFactor});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(require('./browser.cjs').pageUrl);
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  page.errors = errors;
  return page;
}

test('sizes: a G row of 16 columns, the busy note, the focus, the trellis view at 200 %',
     async () => {
  for (const screen of kScreens) {
    const page = await openAt(screen);
    // Every digit of a 16-column row is in sight.
    for (const id of ['g-row1', 'g-row2', 'g-row3']) await page.fill('#' + id, '1'.repeat(16));
    assert.ok(await page.$eval('#g-row1', (f) => f.scrollWidth <= f.clientWidth), screen.name);
    // "Wird berechnet ..." moves nothing of the page.
    const top = () => page.$eval('#decode-button', (b) => b.getBoundingClientRect().top);
    const before = await top();
    await page.evaluate(() => { document.getElementById('busy').hidden = false; });
    assert.equal(await top(), before, screen.name);
    assert.equal(await page.isVisible('#cancel-job'), true);
    await page.evaluate(() => { document.getElementById('busy').hidden = true; });
    // "Trellis ..." by Enter: the focus is on the trellis, where the arrow keys step.
    await page.fill('#g-row1', '100111');
    await page.fill('#g-row2', '101011');
    await page.fill('#g-row3', '111101');
    await page.focus('#trellis-button');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.body.dataset.shown === 'trellis');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'trellis-view');
    await page.keyboard.press('ArrowRight');
    assert.equal(await text(page, 'step-label'), 'Schritt 1 von 40');
    // The view takes the screen but for a row of controls below it.
    const room = await page.evaluate(() => {
      const view = document.getElementById('trellis-view').getBoundingClientRect();
      const controls = document.getElementById('step-back').parentElement.getBoundingClientRect();
      return {view: view.height, below: controls.bottom - view.top, screen: innerHeight};
    });
    assert.ok(room.below <= room.screen, `${screen.name}: ${JSON.stringify(room)}`);
    assert.ok(room.view >= Math.min(480, 0.8 * room.screen), `${screen.name}: ${room.view}`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

for (const screen of kScreens) {
  test(`"Einpassen" with many states at ${screen.name}: the first step number and the top ` +
       'state label whole', async () => {
    const page = await openAt(screen);
    for (const [i, row] of ['111101011', '101100111', '110110001'].entries()) {
      await page.fill(`#g-row${i + 1}`, row);
    }
    await page.fill('#information', '10'.repeat(96));
    await page.click('#encode-button');
    await page.click('#trellis-button');
    await settled(page);
    await page.click('#step-end');
    await page.click('#zoom-fit');
    // The whole trellis fits: nothing to scroll.
    assert.ok(await page.$eval('#trellis-view', (v) => v.scrollHeight <= v.clientHeight + 1 &&
                                                       v.scrollWidth <= v.clientWidth + 1));
    // Dark pixels of the view in a box of the diagram's pixels.
    const ink = await page.evaluate(() => {
      Viterbi.pages.trellis.drawNow();
      const g = Viterbi.pages.trellis.geometry();
      const canvas = document.getElementById('trellis-canvas');
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      const ratio = devicePixelRatio;
      const dark = (x, y) => pixels.data[4 * (Math.round(y * ratio) * canvas.width +
                                              Math.round(x * ratio))] < 128;
      // The rows of ink of the state labels just below the header, the columns
      // of ink of the step numbers' band around the label column's edge.
      let firstLabelRow = -1;
      for (let y = g.header; y < g.header + 24 && firstLabelRow < 0; ++y) {
        for (let x = 0; x < g.labelWidth - 2; ++x) if (dark(x, y)) { firstLabelRow = y; break; }
      }
      let firstNumberColumn = -1;
      for (let x = g.labelWidth - 20; x < g.labelWidth + 20 && firstNumberColumn < 0; ++x) {
        for (let y = 2; y < g.header / 2; ++y) if (dark(x, y)) { firstNumberColumn = x; break; }
      }
      return {header: g.header, labelWidth: g.labelWidth, firstLabelRow, firstNumberColumn,
              zoom: document.getElementById('zoom-label').textContent};
    });
    // Ink that starts right at the header or the label column's edge is cut there.
    assert.ok(ink.firstLabelRow > ink.header + 1, JSON.stringify(ink));
    assert.ok(ink.firstNumberColumn > ink.labelWidth + 1, JSON.stringify(ink));
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}

test('the received sequence by output symbol, errors marked, on Kanalkodierung and the trellis',
     async () => {
  const page = await openPage(browser);
  // What a box shows: its text with the marked runs in [brackets], how the marks look, and
  // what a screen reader hears (its name and description).
  const symbols = (box) => page.evaluate((box) => {
    const element = document.getElementById(box);
    const marks = [...element.querySelectorAll('mark')];
    const look = marks.length ? getComputedStyle(marks[0]) : null;
    return {
      shown: [...element.childNodes].map((n) => (n.nodeName === 'MARK' ? `[${n.textContent}]`
                                                                      : n.textContent)).join(''),
      underline: look ? look.textDecorationLine : null,
      bold: look ? Number(look.fontWeight) >= 600 : null,
      description: document.getElementById(element.getAttribute('aria-describedby')).textContent,
      markup: element.querySelectorAll('*:not(mark)').length,
    };
  }, box);
  const groups = (sequence) => sequence.match(/.{1,3}/g).join(' ');
  const sent = await value(page, 'code-sequence');
  assert.deepEqual(await symbols('received-symbols'),
                   {shown: groups(sent), underline: null, bold: null, markup: 0,
                    description: 'Keine Stelle weicht von der Kodefolge ab.'});
  // Two bits flipped: in symbol 1 and symbol 14.
  const flip = (s, i) => s.slice(0, i) + (s[i] === '1' ? '0' : '1') + s.slice(i + 1);
  const received = flip(flip(sent, 2), 40);
  await page.check('#inject-errors');
  await page.fill('#received-sequence', received);
  const expected = groups(received).split(' ')
      .map((g, i) => (i === 0 ? `${g.slice(0, 2)}[${g[2]}]` : i === 13 ? `${g[0]}[${g[1]}]${g[2]}`
                                                                      : g)).join(' ');
  const description = '2 Stellen weichen von der Kodefolge ab (unterstrichen), in den Symbolen ' +
                      '1 und 14.';
  const onPage = await symbols('received-symbols');
  assert.deepEqual(onPage, {shown: expected, underline: 'underline', bold: true, markup: 0,
                            description});
  // The box is the received sequence's accessible group, described by the summary.
  assert.match(await page.locator('#received-symbols').ariaSnapshot(),
               /^- group "Empfangsfolge nach Ausgangssymbolen:"/);
  // The trellis page shows the same above the trellis, for the sequence it decodes.
  await page.click('#trellis-button');
  await page.waitForFunction(() => document.body.dataset.shown === 'trellis');
  assert.deepEqual(await symbols('trellis-symbols'), onPage);
  // Back and typed over: the marks follow the fields at once.
  await goTo(page, 'kanalkodierung');
  await page.fill('#received-sequence', sent);
  assert.equal((await symbols('received-symbols')).shown, groups(sent));
  // Punctured: "–" where P deletes a bit; an invalid received sequence shows nothing.
  await page.check('#puncturing');
  await page.fill('#p-row1', '11');
  await page.fill('#p-row2', '10');
  await page.fill('#p-row3', '01');
  await page.fill('#information', '10110');
  await page.click('#encode-button');
  assert.equal((await symbols('received-symbols')).shown,
               '11– 0–1 10– 0–1 10– 0–1 01– 0–1 11– 0–0');
  await page.fill('#received-sequence', '01x');
  assert.equal(await page.isVisible('#received-symbols'), false);
  assert.deepEqual(page.errors, []);
});
