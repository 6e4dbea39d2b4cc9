// The pictures of a code on the pages, in headless chromium: the circuit and
// the state diagram on Code-Eigenschaften, the circuit step by step on
// Kanalkodierung, and their refusals.
const test = require('node:test');
const assert = require('node:assert/strict');
const {launch, openPage, settled, goTo, screenshot} = require('./browser.cjs');

let browser;
test.before(async () => { browser = await launch(); });
test.after(async () => { await browser?.close(); });

const text = (page, selector) => page.textContent(selector);
const setG = async (page, g) => {
  const [row1, row2, row3] = g.split(',');
  await page.fill('#g-row1', row1);
  await page.fill('#g-row2', row2);
  await page.fill('#g-row3', row3);
};
// The pictures' SVG elements, their highlighted strokes and their texts.
const pictureOf = (page, id) => page.evaluate((id) => {
  const svg = document.querySelector(`#${id} svg`);
  if (!svg) return null;
  return {name: svg.getAttribute('aria-label'),
          emphasised: svg.querySelectorAll('[stroke="#c00000"]').length,
          lines: svg.querySelectorAll('line, path').length,
          texts: [...svg.querySelectorAll('text')].map((t) => t.textContent)};
}, id);

test('Code-Eigenschaften: the circuit and the state diagram of the code, the path on asking',
     async () => {
  const page = await openPage(browser);
  // The default K = 6 code has a circuit, but m = 5 is beyond the state diagram.
  await goTo(page, 'code-eigenschaften');
  await settled(page);
  assert.equal((await pictureOf(page, 'circuit-picture')).name, 'Kodiererschaltung');
  assert.equal(await pictureOf(page, 'states-picture'), null);
  assert.match(await text(page, '#states-message'), /^Das Zustandsdiagramm wird bis m = 4 /);

  await goTo(page, 'kanalkodierung');
  await setG(page, '111,101,011');
  await page.fill('#information', '1011');
  await goTo(page, 'code-eigenschaften');
  await settled(page);
  assert.equal(await text(page, '#states-message'), '');
  const states = await pictureOf(page, 'states-picture');
  assert.equal(states.name, 'Zustandsdiagramm');
  assert.equal(states.emphasised, 0);
  for (const label of ['0 / 000', '1 / 110']) assert.ok(states.texts.includes(label), label);
  assert.ok(states.lines >= 8);
  assert.ok((await pictureOf(page, 'circuit-picture')).texts
      .includes('Kodiererschaltung, G = (111, 101, 011)'));
  // The path of 1011 and its tail: six transitions emphasised.
  await page.check('#states-path');
  assert.ok((await pictureOf(page, 'states-picture')).emphasised >= 6);
  await screenshot(page, 'web-code-bilder.png');
  // With "Punktierung" the circuit shows P's table; the state diagram stays.
  await goTo(page, 'kanalkodierung');
  await page.check('#puncturing');
  for (const [id, row] of [['p-row1', '11'], ['p-row2', '10'], ['p-row3', '01']]) {
    await page.fill('#' + id, row);
  }
  await goTo(page, 'code-eigenschaften');
  await settled(page);
  assert.ok((await pictureOf(page, 'circuit-picture')).texts.includes('Punktierung P'));
  assert.equal((await pictureOf(page, 'states-picture')).name, 'Zustandsdiagramm');
  assert.deepEqual(page.errors, []);
});

test('refused codes: one message and no picture of an earlier code', async () => {
  const page = await openPage(browser);
  await setG(page, '111,101,011');
  await goTo(page, 'code-eigenschaften');
  await settled(page);
  assert.notEqual(await pictureOf(page, 'states-picture'), null);
  const cases = [
    // G itself: the page's one message, no pictures
    {g: '1x1,101,011', message: 'Bitte Matrix G überprüfen: Zeile 1 enthält an Stelle 2 das ' +
                                'Zeichen \'x\'; erlaubt sind nur 0 und 1.', pictures: false},
    // beyond both pictures' limits: each picture's refusal in its place
    {g: '100000001,110000011,111111111', message: '',
     circuit: 'Die Kodiererschaltung wird bis K = 8 gezeichnet; dieser Code hat K = 9.',
     states: /^Das Zustandsdiagramm wird bis m = 4 \(16 Zustände\)/, pictures: true},
  ];
  for (const c of cases) {
    await goTo(page, 'kanalkodierung');
    await setG(page, c.g);
    await goTo(page, 'code-eigenschaften');
    await settled(page);
    assert.equal(await text(page, '#eigenschaften-message'), c.message);
    assert.equal(await page.isVisible('#code-pictures'), c.pictures);
    assert.equal(await page.locator('#code-eigenschaften svg').count(), 0, c.g);
    if (c.pictures) {
      assert.equal(await text(page, '#circuit-message'), c.circuit);
      assert.match(await text(page, '#states-message'), c.states);
    }
  }
  assert.deepEqual(page.errors, []);
});

test('Kanalkodierung: the circuit step by step through "Kodieren"\'s sequence, by keyboard',
     async () => {
  const page = await openPage(browser);
  // Before "Kodieren": the circuit of the fields' code, no steps.
  assert.equal((await pictureOf(page, 'encoder-steps-picture')).name, 'Kodiererschaltung');
  assert.equal(await page.isDisabled('#encoder-step-forward'), true);

  await setG(page, '111,101,011');
  await page.fill('#information', '1011');
  await page.click('#encode-button');
  const forward = page.getByRole('button', {name: 'Schritt vor'});
  const back = page.getByRole('button', {name: 'Schritt zurück'});
  const slider = page.getByRole('slider', {name: 'Schritt der Kodierung'});
  const code = (await page.inputValue('#code-sequence')).match(/.../g);
  const seen = [];
  await forward.focus();
  for (let step = 1; step <= 6; ++step) {
    const picture = await pictureOf(page, 'encoder-steps-picture');
    seen.push(await text(page, '#encoder-step-label'));
    // The picture's line of the step names its output symbol, that of the code sequence.
    assert.ok(picture.texts.some((t) => t.startsWith(`Schritt ${step} von 6`) &&
                                        t.endsWith(code[step - 1])), picture.texts.join('|'));
    await page.keyboard.press('Enter');
  }
  assert.deepEqual(seen, ['Schritt 1 von 6', 'Schritt 2 von 6', 'Schritt 3 von 6',
                          'Schritt 4 von 6', 'Schritt 5 von 6 (Tailbit)',
                          'Schritt 6 von 6 (Tailbit)']);
  // At the end it stays there, with the focus on the button.
  assert.equal(await text(page, '#encoder-step-label'), 'Schritt 6 von 6 (Tailbit)');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'encoder-step-forward');
  await back.press('Space');
  assert.equal(await text(page, '#encoder-step-label'), 'Schritt 5 von 6 (Tailbit)');
  await slider.focus();
  await page.keyboard.press('Home');
  assert.equal(await text(page, '#encoder-step-label'), 'Schritt 1 von 6');
  await page.keyboard.press('ArrowRight');
  assert.equal(await text(page, '#encoder-step-label'), 'Schritt 2 von 6');
  assert.ok((await pictureOf(page, 'encoder-steps-picture')).emphasised > 0);
  await screenshot(page, 'web-kodiererschritte.png');

  // A new G: the same sequence through the new circuit, its steps its own.
  await setG(page, '1111,1011,0111');
  assert.equal(await text(page, '#encoder-step-label'), 'Schritt 2 von 7');
  // Too long for the steps, and a refused G: the refusal, no picture.
  await page.fill('#information', '1'.repeat(33));
  await page.click('#encode-button');
  assert.equal(await text(page, '#encoder-steps-message'),
               'Die Informationsfolge ist zu lang für die Kodiererschaltung Schritt für Schritt: ' +
               'höchstens 32 Bits, sie hat 33.');
  assert.equal(await pictureOf(page, 'encoder-steps-picture'), null);
  assert.equal(await page.isDisabled('#encoder-step-slider'), true);
  await page.fill('#information', '10');
  await page.click('#encode-button');
  assert.equal(await text(page, '#encoder-step-label'), 'Schritt 1 von 5');
  await page.fill('#g-row2', '10a1');
  assert.match(await text(page, '#encoder-steps-message'), /^Bitte Matrix G überprüfen: Zeile 2/);
  assert.equal(await pictureOf(page, 'encoder-steps-picture'), null);
  assert.equal(await text(page, '#encoder-step-label'), '');
  assert.deepEqual(page.errors, []);
});
