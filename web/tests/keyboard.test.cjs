// The pages by keyboard alone, and a name for every control (what a screen reader says).
const test = require('node:test');
const assert = require('node:assert/strict');
const {launch, openPage, goTo} = require('./browser.cjs');

let browser;
test.before(async () => { browser = await launch(); });
test.after(async () => { await browser?.close(); });

// Presses Tab until `id` has the focus; the ids passed on the way.
async function tabTo(page, id) {
  const passed = [];
  for (let i = 0; i < 40; ++i) {
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => document.activeElement.id);
    if (focused === id) return passed;
    passed.push(focused);
  }
  assert.fail(`Tab never reached #${id}: ${passed.join(' ')}`);
}

test('Kanalkodierung by Tab, Enter and Space alone', async () => {
  const page = await openPage(browser);
  // Space on the check box shows the fields for errors; a bit typed over in the received sequence.
  await tabTo(page, 'inject-errors');
  await page.keyboard.press('Space');
  assert.equal(await page.isVisible('#received-sequence'), true);
  await tabTo(page, 'received-sequence');
  await page.keyboard.press('Home');
  await page.keyboard.press('Delete');
  await page.keyboard.type('0');
  assert.match(await page.inputValue('#error-pattern'), /^10*$/);
  // Enter on "VITERBI anwenden": the result.
  const passed = await tabTo(page, 'decode-button');
  assert.ok(passed.includes('g-row3') && passed.includes('trellis-button'), passed.join(' '));
  await page.keyboard.press('Enter');
  assert.equal(await page.inputValue('#information'), '10010101011100101110011100111011100');
  assert.equal(await page.textContent('#distance'),
               'Abstand der Empfangsfolge zur geschätzen Kodefolge: 19');
  // Space on a button works as well: the information as text.
  await tabTo(page, 'bits-to-text');
  await page.keyboard.press('Space');
  assert.equal(await page.inputValue('#source-text'), 'RUYNNN\\');
  // "Trellis ..." by Enter opens the trellis; the arrow keys step in its view.
  await page.keyboard.press('Shift+Tab');
  await tabTo(page, 'trellis-button');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.body.dataset.shown === 'trellis');
  assert.equal(await page.isVisible('#trellis'), true);
  await tabTo(page, 'trellis-view');
  await page.keyboard.press('End');
  assert.equal(await page.textContent('#step-label'), 'Schritt 40 von 40');
  assert.deepEqual(page.errors, []);
});

test('every control on every page has a name', async () => {
  const page = await openPage(browser);
  await page.check('#inject-errors');
  await page.check('#puncturing');
  await page.click('#trellis-button');
  const nameless = [];
  for (const name of ['kanalkodierung', 'trellis', 'code-eigenschaften', 'uebungen',
                      'uebungsblatt']) {
    await goTo(page, name);
    if (name === 'uebungsblatt') await page.click('#sheet-tasks');
    const ids = await page.$$eval(
        'a[href], input, select, button, textarea, [tabindex]',
        (controls) => controls.filter((c) => c.offsetParent !== null).map((c) => c.id));
    assert.ok(ids.length >= 5, name);
    for (const id of ids) {
      assert.ok(id, `a control without an id on ${name}`);
      const snapshot = await page.locator('#' + id).ariaSnapshot();
      const match = /^- '?[\w-]+ "([^"]+)"/.exec(snapshot);
      if (!match || !match[1].trim()) nameless.push(`${name}: #${id} (${snapshot.split('\n')[0]})`);
    }
  }
  assert.deepEqual(nameless, []);
});
