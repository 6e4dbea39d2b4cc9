// Long work runs in the page's Web Worker: the page keeps answering, "Abbrechen"
// ends it, and the worker's results are the page's own, from disk and from a server.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const {launch, openPage, settled, frameGaps, serve} = require('./browser.cjs');
const {kDefaultG, kDefaultReceived} = require('./load_engine.cjs');

let browser;
let server;
test.before(async () => { browser = await launch(); server = await serve(); });
test.after(async () => { server?.close(); await browser?.close(); });

const text = (page, id) => page.textContent('#' + id);
const kK16 = ['1000000000000001', '1100000000000011', '1111111111111111'];
// Just within the engine's limit for K = 16: seconds of work for any machine.
const kNearLimitSteps = 65456 - 15;

async function setG(page, rows) {
  for (const [i, row] of rows.entries()) await page.fill(`#g-row${i + 1}`, row);
}

for (const where of ['file', 'http']) {
  test(`${where}: a K = 16 decoding near the limit keeps the page answering, and is cancelled`,
       async () => {
    const page = await openPage(browser, where === 'http' ? {url: server.url} : {});
    await setG(page, kK16);
    await page.fill('#code-sequence', '1'.repeat(3 * kNearLimitSteps));
    await page.click('#decode-button');
    assert.equal(await page.isVisible('#busy'), true);
    assert.equal(await text(page, 'busy'), '\n  Wird berechnet ...\n  Abbrechen\n');
    // Frames keep coming, and a click is handled, while the worker decodes (a
    // page that decoded itself would stop for seconds: the bound is generous).
    const gaps = await frameGaps(page);
    assert.ok(Math.max(...gaps) < 1000, `frame gaps ${gaps.map(Math.round).join(' ')} ms`);
    await page.check('#inject-errors');
    assert.equal(await page.isVisible('#received-sequence'), true);
    assert.equal(await page.evaluate(() => Viterbi.jobs.busy), true);
    await page.click('#cancel-job');
    assert.equal(await page.isVisible('#busy'), false);
    assert.equal(await text(page, 'kanal-message'), 'Die Berechnung wurde abgebrochen.');
    assert.equal(await page.inputValue('#information'), '');
    // A fresh worker takes the next long call: a million characters with K = 6.
    await page.uncheck('#inject-errors');
    await setG(page, kDefaultG.split(','));
    await page.fill('#code-sequence', '1'.repeat(999999));
    await page.click('#decode-button');
    await settled(page);
    assert.equal(await text(page, 'kanal-message'), '');
    assert.equal((await page.inputValue('#information')).length, 333333 - 5);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}

test('the worker gives what the page computes itself; an outdated result is dropped',
     async () => {
  const page = await openPage(browser);
  const cases = [
    {kind: 'decode', args: [kDefaultReceived, kDefaultG]},
    {kind: 'decode', args: ['11021001100101011100', '1011,1101,1111', '11,10,01']},
    {kind: 'decode', args: ['0101x', kDefaultG]},
    {kind: 'decode', args: ['1'.repeat(3 * 100000), kK16.join(',')]},
    {kind: 'trace', args: [kDefaultReceived, kDefaultG]},
    {kind: 'trace', args: ['11021001100101011100', '1011,1101,1111', '11,10,01']},
    {kind: 'trace', args: ['110'.repeat(200), kK16.join(',')]},
    {kind: 'trace', args: ['1'.repeat(3 * 2000), kK16.join(',')]},
    {kind: 'codeProperties', args: ['110101101011,101110011101,111011100011']},
    {kind: 'codeProperties', args: ['1111001,1011011,1100101', '110,101,011']},
  ];
  for (const c of cases) {
    const [here, there] = await page.evaluate(async ({kind, args}) => {
      const rows = (g, p) => {
        const [row1, row2, row3] = g.split(',');
        const [p1, p2, p3] = (p || '1,1,1').split(',');
        return {generator: {row1, row2, row3}, punctured: p !== undefined,
                puncturing: {row1: p1, row2: p2, row3: p3}};
      };
      const callArgs = kind === 'codeProperties'
          ? [rows(args[0], args[1]), Viterbi.engine.spectrumTerms]
          : [args[0], rows(args[1], args[2])];
      // A trellis compared by everything the drawing reads.
      const plain = (result) => {
        if (!result.trellis) return result;
        const t = result.trellis;
        const last = t.steps();
        const s1 = Math.min(t.states(), 64) - 1;
        return {steps: last, states: t.states(), m: t.memory(), all: t.hasAllMetrics(),
                distance: t.distanceText(), half: t.distanceInHalfUnits(),
                path: [...t.path()], pathMetrics: [...t.pathMetrics()],
                bits: t.decodedBits(), information: t.information(),
                metrics: [...t.metrics(0, last, 0, s1)],
                survivors: last ? [...t.survivors(1, last, 0, s1)] : [],
                symbols: t.branchSymbol(1, 2), received: last ? t.receivedLabel(last) : '',
                state: t.stateLabel(t.states() - 1)};
      };
      const run = (where) => new Promise((resolve) =>
        Viterbi.jobs.call('test', kind, callArgs, (result) => resolve(plain(result)), where));
      return [await run('page'), await run('worker')];
    }, c);
    assert.deepEqual(there, here, `${c.kind} ${c.args.map((a) => a.slice(0, 30))}`);
  }
  // A result for a call since replaced never arrives.
  const arrived = await page.evaluate(() => new Promise((resolve) => {
    const seen = [];
    const rows = Viterbi.codeRows();
    Viterbi.jobs.call('test', 'decode', ['1'.repeat(300), rows], () => seen.push('old'), 'worker');
    Viterbi.jobs.call('test', 'decode', ['0'.repeat(300), rows], (result) => {
      seen.push(result.information.length);
      resolve(seen);
    }, 'worker');
  }));
  assert.deepEqual(arrived, [95]);
  assert.deepEqual(page.errors, []);
});

test('the PNG is drawn in the worker: the page keeps answering, the picture is the page\'s',
     async () => {
  const page = await openPage(browser);
  // The default trellis, finished, with output symbols: pixel for pixel the page's drawing.
  await page.click('#trellis-button');
  await page.click('#step-end');
  await page.check('#show-symbols');
  const [saved] = await Promise.all([page.waitForEvent('download'), page.click('#save-png')]);
  const png = fs.readFileSync(await saved.path()).toString('base64');
  const differing = await page.evaluate(async (base64) => {
    const pixels = (canvas) =>
      canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const mine = Viterbi.pages.trellis.pngCanvas().canvas;
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const theirs = Object.assign(document.createElement('canvas'),
                                 {width: image.width, height: image.height});
    theirs.getContext('2d').drawImage(image, 0, 0);
    if (image.width !== mine.width || image.height !== mine.height) return -1;
    const a = pixels(mine);
    const b = pixels(theirs);
    let count = 0;
    for (let i = 0; i < a.length; i += 4) {
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
    }
    return count;
  }, png);
  assert.equal(differing, 0);

  // K = 9 with 1000 steps: seconds of drawing, the page keeps its frames.
  await page.click('#nav-kanalkodierung');
  await setG(page, ['111101011', '101100111', '110110001']);
  await page.fill('#information', '10'.repeat(496));
  await page.click('#encode-button');
  await page.click('#trellis-button');
  await page.click('#step-end');
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    (async () => {
      await page.click('#save-png');
      assert.equal(await page.isVisible('#busy'), true);
      const gap = await page.evaluate(() => new Promise((resolve) => {
        let last = performance.now();
        let most = 0;
        const frame = (now) => {
          most = Math.max(most, now - last);
          last = now;
          if (Viterbi.jobs.busy) requestAnimationFrame(frame); else resolve(most);
        };
        requestAnimationFrame(frame);
      }));
      assert.ok(gap < 1000, `longest frame gap ${Math.round(gap)} ms`);
    })(),
  ]);
  assert.equal(download.suggestedFilename(), 'trellis.png');
  assert.match(await text(page, 'trellis-message'), /verkleinert auf 16384 × \d+ Pixel\.$/);
  assert.deepEqual(page.errors, []);
});

test('a click calls the engine once on the page, which tells whether the worker decodes',
     async () => {
  const page = await openPage(browser);
  // Every call into the page's engine, by name, from here on.
  await page.evaluate(() => {
    window.engineCalls = [];
    const engine = Viterbi.engine;
    Viterbi.engine = new Proxy(engine, {
      get(target, name) {
        const value = target[name];
        if (typeof value !== 'function') return value;
        return (...args) => {
          window.engineCalls.push(name);
          return value.apply(target, args);
        };
      },
    });
  });
  // The engine calls of one click, and whether the worker then has work.
  const click = (id) => page.evaluate((id) => {
    window.engineCalls.length = 0;
    document.getElementById(id).click();
    return {calls: [...window.engineCalls], busy: Viterbi.jobs.busy};
  }, id);

  // After the decoding only what shows its result: the text and the text's hint.
  assert.deepEqual(await click('decode-button'),
                   {calls: ['decode', 'bitsToText', 'sourceTextHint'], busy: false});
  assert.equal(await page.inputValue('#information'), '10010101011100101110011100111011100');
  await page.fill('#code-sequence', '1'.repeat(999999));
  assert.deepEqual(await click('decode-button'), {calls: ['decode'], busy: true});
  await settled(page);
  assert.equal((await page.inputValue('#information')).length, 333333 - 5);
  // A refusal, however long the sequence, is the page's at once.
  await page.fill('#code-sequence', '1'.repeat(999998) + 'x');
  assert.deepEqual(await click('decode-button'), {calls: ['decode'], busy: false});
  assert.match(await text(page, 'kanal-message'), /^Bitte Empfangsfolge überprüfen/);

  await page.fill('#code-sequence', kDefaultReceived);
  // The trace, and the received sequence by symbol above the trellis.
  assert.deepEqual(await click('trellis-button'),
                   {calls: ['traceDecoding', 'receivedSymbols'], busy: false});

  // Code-Eigenschaften: "Übernehmen" shows a known code's properties, K = 6 on
  // the page, K = 11 (1024 states) in the worker, and its pictures (small, or
  // refused beyond K = 8 and m = 4) on the page.
  const pictures = ['encoderCircuit', 'stateDiagram'];
  await page.click('#nav-code-eigenschaften');
  await page.selectOption('#known-codes', {index: 3});
  assert.deepEqual(await click('apply-known-code'),
                   {calls: [...pictures, 'codeProperties'], busy: false});
  assert.equal(await text(page, 'free-distance'), 'Freie Distanz: d_free = 13');
  await page.selectOption('#known-codes', {index: 8});
  assert.deepEqual(await click('apply-known-code'),
                   {calls: [...pictures, 'codeProperties'], busy: true});
  await settled(page);
  assert.equal(await text(page, 'free-distance'), 'Freie Distanz: d_free = 22');
  assert.deepEqual(page.errors, []);
});
