// Speed and size of the browser edition in headless chromium (not a test):
//   node web/bench/bench.cjs [RUNS]
// Prints the size of viterbi.html, the time from navigation to an interactive
// page and to the end of the warm-up, the default decoding ("VITERBI
// anwenden") plus the trellis decoded and drawn ("Trellis ...") the first time
// after opening and again, and a redraw of the view of large trellises
// (scrolled at 100 %), each measured in the page with performance.now(), as
// the median of RUNS (15) pages; then the default periodic-error trial and a
// search up to period 8 (threshold 13) from "Go" to their last line, and how
// late the page's event loop answers (a timer due every 10 ms) while a long
// trial and a long search run in their workers, on 3 pages. The machine's
// load changes the numbers: note `uptime` with them. Goals: the first
// decoding and trellis under 50 ms, open to interactive under 1 s, the file
// under 2 MB, the event loop late by under 100 ms while a run works.
const fs = require('node:fs');
const {launch, openPage, pagePath} = require('../tests/browser.cjs');

const kLargeTrellises = [
  {name: 'K = 9, 1000 steps', g: ['111101011', '101100111', '110110001'],
   information: '10'.repeat(496)},
  {name: 'K = 16, 35 steps', g: ['1000000000000001', '1100000000000011', '1111111111111111'],
   information: '10110011100011110000'},
];

// "VITERBI anwenden", then "Trellis ..." drawn, timed in the page.
function decodeAndDraw() {
  const started = performance.now();
  document.getElementById('decode-button').click();
  document.getElementById('trellis-button').click();
  Viterbi.showPage();
  Viterbi.pages.trellis.drawNow();
  return performance.now() - started;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

(async () => {
  const runs = Number(process.argv[2] || 15);
  const browser = await launch();
  const open = [];
  const warmed = [];
  const work = [];
  const warm = [];
  for (let run = 0; run < runs; ++run) {
    const page = await openPage(browser);
    open.push(await page.evaluate(() => Viterbi.readyAt));
    // The warm-up runs in the first moment after opening, before a student clicks.
    await page.waitForFunction(() => Viterbi.warmAt !== undefined);
    warmed.push(await page.evaluate(() => Viterbi.warmAt));
    work.push(await page.evaluate(decodeAndDraw));
    // Again on the same page, the engine compiled and the fonts loaded: the
    // received sequence with one bit flipped, so that both decodings run anew.
    await page.evaluate(() => {
      location.hash = '#kanalkodierung';
      Viterbi.showPage();
      const field = document.getElementById('code-sequence');
      field.value = (field.value[0] === '1' ? '0' : '1') + field.value.slice(1);
    });
    warm.push(await page.evaluate(decodeAndDraw));
    await page.context().close();
  }
  // Redraws of large trellises at the end, scrolled through at 100 %.
  const redraws = [];
  for (const c of kLargeTrellises) {
    const page = await openPage(browser);
    for (const [i, row] of c.g.entries()) await page.fill(`#g-row${i + 1}`, row);
    await page.fill('#information', c.information);
    await page.click('#encode-button');
    await page.click('#trellis-button');
    await page.waitForFunction(() => !Viterbi.jobs.busy && location.hash === '#trellis');
    await page.click('#step-end');
    const times = await page.evaluate((runs) => {
      const view = document.getElementById('trellis-view');
      const result = [];
      for (let run = 0; run < runs; ++run) {
        view.scrollLeft = (run / runs) * (view.scrollWidth - view.clientWidth);
        view.scrollTop = ((run * 7 % runs) / runs) * (view.scrollHeight - view.clientHeight);
        const started = performance.now();
        Viterbi.pages.trellis.drawNow();
        result.push(performance.now() - started);
      }
      return result;
    }, runs);
    redraws.push({name: c.name, times});
    await page.context().close();
  }
  // The trial and the search: whole runs, and the page's answers meanwhile.
  const runTimes = {trial: [], search: [], trialLate: [], searchLate: []};
  for (let run = 0; run < 3; ++run) {
    const page = await openPage(browser);
    for (const [name, fields] of [['trial', {}],
                                  ['search', {'search-period': '8', 'search-threshold': '13'}]]) {
      const prefix = name === 'trial' ? '#trial' : '#search';
      await page.evaluate((name) => { location.hash = name; }, name === 'trial'
          ? '#periodische-fehler' : '#freie-distanz');
      for (const [id, value] of Object.entries(fields)) await page.fill('#' + id, value);
      runTimes[name].push(await page.evaluate((prefix) => new Promise((resolve) => {
        const started = performance.now();
        document.querySelector(prefix + '-go').click();
        const poll = () => document.querySelector(prefix + '-progress').hidden
            ? resolve(performance.now() - started) : setTimeout(poll, 1);
        poll();
      }), prefix));
    }
    for (const [name, fields] of [['trialLate', {'trial-trials': '20000'}],
                                  ['searchLate',
                                   {'search-period': '10', 'search-threshold': '13'}]]) {
      const prefix = name === 'trialLate' ? '#trial' : '#search';
      await page.evaluate((hash) => { location.hash = hash; }, name === 'trialLate'
          ? '#periodische-fehler' : '#freie-distanz');
      for (const [id, value] of Object.entries(fields)) await page.fill('#' + id, value);
      runTimes[name].push(await page.evaluate((prefix) => new Promise((resolve) => {
        document.querySelector(prefix + '-go').click();
        let latest = 0;
        let due = performance.now() + 10;
        const end = due + 3000;
        const tick = () => {
          const now = performance.now();
          latest = Math.max(latest, now - due);
          if (now > end) {
            document.querySelector(prefix + '-cancel').click();
            resolve(latest);
            return;
          }
          due = now + 10;
          setTimeout(tick, 10);
        };
        setTimeout(tick, 10);
      }), prefix));
    }
    await page.context().close();
  }
  await browser.close();
  const size = fs.statSync(pagePath).size;
  console.log(`viterbi.html: ${(size / 1024).toFixed(0)} KiB`);
  console.log(`open to interactive: median ${median(open).toFixed(1)} ms, ` +
              `max ${Math.max(...open).toFixed(1)} ms (${runs} runs)`);
  console.log(`warmed up: median ${median(warmed).toFixed(1)} ms, ` +
              `max ${Math.max(...warmed).toFixed(1)} ms after navigation`);
  console.log(`default decode + trellis decode and draw: median ${median(work).toFixed(1)} ms, ` +
              `max ${Math.max(...work).toFixed(1)} ms (first after opening); ` +
              `median ${median(warm).toFixed(1)} ms, max ${Math.max(...warm).toFixed(1)} ms ` +
              '(again)');
  console.log(`default trial, "Go" to the last line: median ${median(runTimes.trial).toFixed(1)} ` +
              'ms; search up to period 8, threshold 13: median ' +
              `${median(runTimes.search).toFixed(1)} ms`);
  console.log('event loop late during a long trial: max ' +
              `${Math.max(...runTimes.trialLate).toFixed(1)} ms; during a long search: max ` +
              `${Math.max(...runTimes.searchLate).toFixed(1)} ms`);
  for (const {name, times} of redraws) {
    console.log(`redraw of the trellis view, ${name}: median ${median(times).toFixed(1)} ms, ` +
                `max ${Math.max(...times).toFixed(1)} ms`);
  }
})();
