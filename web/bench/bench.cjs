// Speed and size of the browser edition in headless chromium (not a test):
//   node web/bench/bench.cjs [RUNS]
// Prints the size of viterbi.html, the time from navigation to an interactive
// page, and the default decoding ("VITERBI anwenden") plus the trellis decoded
// and drawn ("Trellis ..."), each measured in the page with performance.now().
const fs = require('node:fs');
const {launch, openPage, pagePath} = require('../tests/browser.cjs');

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
    work.push(await page.evaluate(() => {
      const started = performance.now();
      document.getElementById('decode-button').click();
      document.getElementById('trellis-button').click();
      Viterbi.showPage();
      Viterbi.pages.trellis.drawNow();
      return performance.now() - started;
    }));
    // Again on the same page, the engine compiled and the fonts loaded: the
    // received sequence with one bit flipped, so that both decodings run anew.
    warm.push(await page.evaluate(() => {
      location.hash = '#kanalkodierung';
      Viterbi.showPage();
      const field = document.getElementById('code-sequence');
      field.value = (field.value[0] === '1' ? '0' : '1') + field.value.slice(1);
      const started = performance.now();
      document.getElementById('decode-button').click();
      document.getElementById('trellis-button').click();
      Viterbi.showPage();
      Viterbi.pages.trellis.drawNow();
      return performance.now() - started;
    }));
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
})();
