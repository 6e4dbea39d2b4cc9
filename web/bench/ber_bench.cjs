// Speed of the Bitfehlerrate page in headless chromium beside viterbi-cli ber
// and IT++'s soft decoder on the same machine (not a test):
//   node web/bench/ber_bench.cjs [ROUNDS]
// after scripts/build-web.sh, npm ci in web/ and the release build (with its
// benchmarks for the IT++ figure). The K = 7 code (133, 145, 175), one point
// at 3 dB, frames of 1000 bits, the default decisions (hard, 3-bit and
// unquantised on the same noise), no error target: every point runs to its
// maximum of bits. In turn, ROUNDS (3) times: the page with 2 workers
// (100 million information bits, from the click on "Start" to the finished
// point, timed in the page, the workers' start included) and `viterbi-cli ber
// --threads 2` (as many bits, the whole process); information bits per
// second, each decoded with all three decisions. Then a sweep of 10^9 bits a point: the page's largest
// delay of a timer, of an animation frame, of a typed key, a scroll and the
// click on "Abbrechen" while the workers run. The machine's load changes the
// numbers: note `uptime` with them. Goals: at least 20 % of the CLI and 10x
// IT++'s soft decoder; typing, scrolling and "Abbrechen" within 100 ms.
const path = require('node:path');
const fs = require('node:fs');
const {spawnSync} = require('node:child_process');
const {launch, openPage, goTo, pagePath} = require('../tests/browser.cjs');

const root = path.join(__dirname, '..', '..');
const cli = process.env.VITERBI_CLI || path.join(root, 'build', 'release', 'cli', 'viterbi-cli');
const itppBench = path.join(root, 'build', 'release', 'bench', 'soft_viterbi_bench');
const kG = '1011011,1100101,1111101';
const kPageBits = 100_000_000;
const kCliBits = 100_000_000;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const mbits = (bits, ms) => bits / ms / 1000;

async function pageRun(browser) {
  const page = await openPage(browser);
  await page.fill('#g-row1', kG.split(',')[0]);
  await page.fill('#g-row2', kG.split(',')[1]);
  await page.fill('#g-row3', kG.split(',')[2]);
  await goTo(page, 'bitfehlerrate');
  const fields = {from: '3', to: '3', step: '1', 'error-target': '1000000000000',
                  'max-bits': String(kPageBits), workers: '2'};
  for (const [id, value] of Object.entries(fields)) await page.fill('#ber-' + id, value);
  const ms = await page.evaluate(() => new Promise((resolve) => {
    const started = performance.now();
    document.getElementById('ber-start').click();
    const poll = () => Viterbi.pages.bitfehlerrate.running ? setTimeout(poll, 5)
                                                           : resolve(performance.now() - started);
    poll();
  }));
  await page.context().close();
  return ms;
}

function cliRun() {
  const started = process.hrtime.bigint();
  const run = spawnSync(cli, ['ber', '-g', kG, '--ebn0', '3:3:1', '--errors', '1000000000000',
                              '--max-bits', String(kCliBits), '--threads', '2'], {encoding: 'utf8'});
  if (run.status !== 0) throw new Error(run.stderr);
  return Number(process.hrtime.bigint() - started) / 1e6;
}

function itpp() {
  if (!fs.existsSync(itppBench)) return null;
  const run = spawnSync(itppBench, ['--benchmark_filter=ItppSoftDecode', '--benchmark_format=json',
                                    '--benchmark_repetitions=3'], {encoding: 'utf8'});
  const rates = JSON.parse(run.stdout).benchmarks
      .filter((b) => b.run_type === 'iteration').map((b) => b['info_bits/s']);
  return median(rates) / 1e6;
}

// While a sweep of 10^9 bits a point runs in 2 workers: the largest delays
// the page shows, in ms.
async function responsiveness(browser) {
  const page = await openPage(browser);
  await goTo(page, 'bitfehlerrate');
  await page.fill('#ber-max-bits', '1000000000');
  await page.fill('#ber-workers', '2');
  await page.click('#ber-start');
  await page.waitForFunction(() => /^[3-9] von/.test(
      document.getElementById('ber-status').textContent));
  await page.evaluate(() => {
    window.benchDelays = {timer: 0, frame: 0, key: 0, scroll: 0, click: 0};
    const worst = (name, value) => {
      window.benchDelays[name] = Math.max(window.benchDelays[name], value);
    };
    let last = performance.now();
    const tick = () => {
      const now = performance.now();
      worst('timer', now - last - 10);
      last = now;
      window.benchTimer = setTimeout(tick, 10);
    };
    window.benchTimer = setTimeout(tick, 10);
    let previous = null;
    const frame = (now) => {
      if (previous !== null) worst('frame', now - previous);
      previous = now;
      window.benchFrame = requestAnimationFrame(frame);
    };
    window.benchFrame = requestAnimationFrame(frame);
    // From the event's creation to its handler.
    document.addEventListener('keydown', (e) => worst('key', performance.now() - e.timeStamp),
                              true);
    document.addEventListener('scroll', (e) => worst('scroll', performance.now() - e.timeStamp),
                              true);
    document.addEventListener('click', (e) => {
      const started = e.timeStamp;
      // The click's handler runs after this one: measured once it is through.
      setTimeout(() => worst('click', performance.now() - started));
    }, true);
  });
  for (let i = 0; i < 20; ++i) {
    await page.type('#ber-seed', '7');
    await page.mouse.wheel(0, i % 2 ? 200 : -200);
    await page.waitForTimeout(50);
  }
  await page.click('#ber-cancel');
  await page.waitForTimeout(50);
  const delays = await page.evaluate(() => {
    clearTimeout(window.benchTimer);
    cancelAnimationFrame(window.benchFrame);
    return window.benchDelays;
  });
  const status = await page.textContent('#ber-status');
  await page.context().close();
  return {delays, status};
}

(async () => {
  const rounds = Number(process.argv[2] || 3);
  const browser = await launch();
  const page = [];
  const native = [];
  for (let round = 0; round < rounds; ++round) {
    page.push(mbits(kPageBits, await pageRun(browser)));
    native.push(mbits(kCliBits, cliRun()));
    console.log(`round ${round + 1}: page ${page.at(-1).toFixed(1)} Mbit/s, ` +
                `viterbi-cli ${native.at(-1).toFixed(1)} Mbit/s`);
  }
  const ratios = page.map((p, i) => p / native[i]);
  console.log(`page, 2 workers: ${median(page).toFixed(1)} Mbit/s (median of ${rounds})`);
  console.log(`viterbi-cli ber --threads 2: ${median(native).toFixed(1)} Mbit/s`);
  console.log(`page / CLI: ${(100 * median(ratios)).toFixed(0)} % ` +
              `(${ratios.map((r) => (100 * r).toFixed(0)).join(', ')} %)`);
  const peer = itpp();
  if (peer !== null) {
    console.log(`IT++ soft decoder (one core): ${peer.toFixed(2)} Mbit/s; page / IT++: ` +
                `${(median(page) / peer).toFixed(1)}x`);
  }
  const {delays, status} = await responsiveness(browser);
  console.log(`10^9 bits a point, largest delays in ms: ` +
              Object.entries(delays).map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', ') +
              ` (${status})`);
  console.log(`viterbi.html: ${(fs.statSync(pagePath).size / 1024).toFixed(0)} KiB`);
  await browser.close();
})();
