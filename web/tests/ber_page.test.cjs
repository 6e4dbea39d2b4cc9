// The Bitfehlerrate page in headless chromium: a sweep in two Web Workers
// whose records viterbi-cli ber-merge merges with a command-line run, the
// downloads, "Abbrechen" keeping the finished points while a sweep of 10^9
// bits a point runs, the page answering meanwhile, and refused fields.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {spawnSync} = require('node:child_process');
const {launch, openPage, goTo, frameGaps, screenshot} = require('./browser.cjs');

const cli = process.env.VITERBI_CLI ||
    path.join(__dirname, '..', '..', 'build', 'release', 'cli', 'viterbi-cli');

let browser;
let dir;
test.before(async () => {
  browser = await launch();
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'viterbi-ber-page-'));
});
test.after(async () => {
  await browser?.close();
  if (dir) fs.rmSync(dir, {recursive: true, force: true});
});

async function fill(page, values) {
  for (const [id, value] of Object.entries(values)) await page.fill('#ber-' + id, value);
}

async function finished(page) {
  await page.waitForFunction(() => !Viterbi.pages.bitfehlerrate.running);
}

// The file a click on `button` downloads, read whole.
async function downloaded(page, button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  const file = path.join(dir, download.suggestedFilename());
  await download.saveAs(file);
  return {name: download.suggestedFilename(), file, bytes: fs.readFileSync(file)};
}

function records(text) {
  return text.trim().split('\n').map((line) => JSON.parse(line));
}

test('a sweep in two workers: the CLI\'s counts, merged by ber-merge with a CLI run; ' +
     'CSV, SVG and PNG', async () => {
  const page = await openPage(browser);
  await goTo(page, 'bitfehlerrate');
  assert.equal(await page.textContent('#ber-code'),
               'G = (100111, 101011, 111101)    Coderate R = 1/3');
  await fill(page, {to: '3', step: '1', 'max-bits': '100000', seed: '2', workers: '2'});
  const workers = [];
  page.on('worker', (worker) => workers.push(worker));
  await page.click('#ber-start');
  assert.equal(await page.isVisible('#ber-progress'), true);
  await finished(page);
  // Two BER workers (the page's own job worker starts later and is not one of them).
  assert.ok(workers.length >= 2, `${workers.length} workers`);
  assert.equal(await page.textContent('#ber-status'), '4 von 4 Punkten fertig.');
  assert.equal(await page.isVisible('#ber-progress'), false);
  await screenshot(page, 'web-bitfehlerrate.png');

  const jsonl = await downloaded(page, '#ber-save-records');
  assert.equal(jsonl.name, 'bitfehlerrate.jsonl');
  const native = spawnSync(cli, ['ber', '--json', '--ebn0', '0:3:1', '--max-bits', '100000',
                                 '--seed', '2'], {encoding: 'utf8'});
  const strip = (record) => ({...record, theory: null});
  assert.deepEqual(records(jsonl.bytes.toString()).map(strip), records(native.stdout).map(strip));
  const other = path.join(dir, 'seed1.jsonl');
  fs.writeFileSync(other, spawnSync(cli, ['ber', '--json', '--ebn0', '0:3:1', '--max-bits',
                                          '100000'], {encoding: 'utf8'}).stdout);
  const merged = spawnSync(cli, ['ber-merge', '--json', jsonl.file, other], {encoding: 'utf8'});
  assert.equal(merged.status, 0, merged.stderr);
  const sum = records(merged.stdout);
  assert.deepEqual(sum.map((r) => r.seeds), [[1, 2], [1, 2], [1, 2], [1, 2]]);

  const csv = await downloaded(page, '#ber-save-csv');
  assert.equal(csv.name, 'bitfehlerrate.csv');
  const lines = csv.bytes.toString('utf8').split('\r\n');
  assert.equal(lines[0].slice(0, 13), '\uFEFFEb/N0 in dB;');
  assert.equal(lines.length, 1 + 4 * 3 + 1);
  assert.match(lines[1], /^0;hart;\d+;\d+;\d+;\d+;\d,\d{4}E-\d\d;/);
  const svg = (await downloaded(page, '#ber-save-svg')).bytes.toString();
  assert.match(svg, /^<\?xml/);
  assert.match(svg, /G = \(47, 53, 75\) oktal, ohne Punktierung, R = 1\/3/);
  assert.match(svg, /stroke-dasharray/);
  assert.match(svg, />simuliert, weich \(3 Bit\)</);
  assert.match(svg, />2,5</);
  // The rate axis in powers of ten, as on the desktop.
  assert.match(svg, />10⁰</);
  assert.match(svg, />10⁻³</);
  assert.doesNotMatch(svg, />1e-/);
  const png = (await downloaded(page, '#ber-save-png')).bytes;
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('10^9 bits a point: the page answers, "Abbrechen" keeps the finished points, ' +
     'a reload ends every worker', async () => {
  const page = await openPage(browser);
  await goTo(page, 'bitfehlerrate');
  await fill(page, {'max-bits': '1000000000', workers: '2'});
  // The page's own worker for long decodings starts once the page is idle;
  // "Abbrechen" ends only the sweep's workers.
  for (let waited = 0; page.workers().length === 0; waited += 50) {
    assert.ok(waited < 10000, 'the page\'s worker did not start');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const general = page.workers();
  await page.click('#ber-start');
  await page.waitForFunction(() => /^[3-9] von 15/.test(
      document.getElementById('ber-status').textContent));
  // Frames keep coming and typing is handled while the workers run (a page
  // that simulated itself would stop for seconds: the bound is generous).
  const gaps = await frameGaps(page);
  assert.ok(Math.max(...gaps) < 1000, `frame gaps ${gaps.map(Math.round).join(' ')} ms`);
  await page.fill('#ber-seed', '');
  await page.type('#ber-seed', '42');
  assert.equal(await page.inputValue('#ber-seed'), '42');
  assert.equal(await page.evaluate(() => Viterbi.pages.bitfehlerrate.running), true);
  const done = Number((await page.textContent('#ber-status')).split(' ')[0]);
  // Resolves once every one of `workers` has ended, fails after 10 s.
  const closed = (workers) => Promise.race([
    Promise.all(workers.map((w) => new Promise((resolve) => w.once('close', resolve)))),
    new Promise((resolve, reject) => setTimeout(() => reject(new Error('workers still run')),
                                                10000).unref())]);
  const sweep = page.workers().filter((w) => !general.includes(w));
  assert.equal(sweep.length, 2);
  const cancelled = closed(sweep);
  await page.click('#ber-cancel');
  await cancelled;
  assert.equal(await page.isVisible('#ber-progress'), false);
  const status = await page.textContent('#ber-status');
  assert.match(status, /^Abgebrochen: \d+ von 15 Punkten fertig\.$/);
  const kept = Number(status.split(' ')[1]);
  assert.ok(kept >= done, status);
  const lines = (await downloaded(page, '#ber-save-csv')).bytes.toString().split('\r\n');
  assert.equal(lines.length, 1 + 3 * kept + 1);
  assert.equal(await page.locator('#ber-chart polyline').count(), 3 + 3);
  // Again, then a reload while it runs: the page comes back without workers.
  await page.click('#ber-start');
  await page.waitForFunction(() => /^[1-9]/.test(document.getElementById('ber-status')
      .textContent));
  const running = page.workers();
  assert.ok(running.length >= 2, `${running.length} workers`);
  const reloaded = closed(running);
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  // Every worker of the page before is gone.
  await reloaded;
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a refused field: one German message, everything typed stays', async () => {
  const page = await openPage(browser);
  await goTo(page, 'bitfehlerrate');
  const cases = [
    [{step: '0,5x'}, "Schrittweite: '0,5x' ist kein gültiger Gleitkommawert"],
    [{'frame-length': '0'}, 'Bitte eine Rahmenlänge von 1 bis 1000000 Bit eingeben.'],
    [{workers: '9'}, 'Bitte 1 bis 8 Worker wählen.'],
  ];
  for (const [values, text] of cases) {
    await page.click('#nav-bitfehlerrate');
    await fill(page, {step: '0,5', 'frame-length': '1000', workers: '2', ...values});
    await page.click('#ber-start');
    assert.equal(await page.textContent('#ber-message'), text);
    for (const [id, value] of Object.entries(values)) {
      assert.equal(await page.inputValue('#ber-' + id), value);
    }
    assert.equal(await page.evaluate(() => Viterbi.pages.bitfehlerrate.running), false);
  }
  await page.uncheck('#ber-hard');
  await page.uncheck('#ber-soft3');
  await page.uncheck('#ber-soft');
  await fill(page, {workers: '2'});
  await page.click('#ber-start');
  assert.equal(await page.textContent('#ber-message'),
               'Bitte mindestens eine Entscheidungsart wählen.');
  // The code of the Kanalkodierung page, refused there as here.
  await goTo(page, 'kanalkodierung');
  await page.fill('#g-row1', '10a111');
  await goTo(page, 'bitfehlerrate');
  assert.notEqual(await page.textContent('#ber-message'), '');
  assert.equal(await page.textContent('#ber-code'), '');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
