// Headless Debian chromium driven by playwright-core (no browser download).
const {execFileSync} = require('node:child_process');
const path = require('node:path');
const fs = require('node:fs');
const http = require('node:http');
const {chromium} = require('playwright-core');
const {buildDir} = require('./load_engine.cjs');

const pagePath = path.join(buildDir, 'viterbi.html');
const pageUrl = 'file://' + pagePath;
const screenshotDir = path.join(buildDir, 'screenshots');

function chromiumPath() {
  return process.env.CHROMIUM ||
      execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
}

// CI runs as root without a display: no sandbox, no GPU.
async function launch() {
  return chromium.launch({executablePath: chromiumPath(),
                          args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage']});
}

// A fresh page of the edition, ready for input.
async function openPage(browser, {url = pageUrl, viewport = {width: 1280, height: 900}} = {}) {
  const context = await browser.newContext({viewport, acceptDownloads: true, locale: 'de-DE'});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  page.errors = errors;
  return page;
}

// Waits until no call runs in the page's Web Worker.
async function settled(page) {
  await page.waitForFunction(() => !Viterbi.jobs.busy);
}

// The gaps in milliseconds between `frames` animation frames of the page: a
// page busy on its own thread shows them as gaps of seconds.
async function frameGaps(page, frames = 30) {
  return page.evaluate((frames) => new Promise((resolve) => {
    const times = [];
    const frame = (now) => {
      times.push(now);
      if (times.length < frames) requestAnimationFrame(frame);
      else resolve(times.slice(1).map((t, i) => t - times[i]));
    };
    requestAnimationFrame(frame);
  }), frames);
}

// Clicks the page's link in the navigation and waits until the page is shown:
// the click returns before the address's hashchange is handled.
async function goTo(page, name) {
  await page.click('#nav-' + name);
  await page.waitForFunction((name) => !document.getElementById(name).hidden &&
                              document.body.dataset.shown === name, name);
}

// viterbi.html from a web server on 127.0.0.1; close() ends it.
async function serve() {
  const html = fs.readFileSync(pagePath);
  const server = http.createServer((request, response) => {
    response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
    response.end(html);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/viterbi.html`,
          close: () => server.close()};
}

async function screenshot(page, name) {
  fs.mkdirSync(screenshotDir, {recursive: true});
  await page.screenshot({path: path.join(screenshotDir, name), fullPage: true});
}

module.exports = {launch, openPage, settled, goTo, frameGaps, serve, screenshot, pageUrl, pagePath,
                  screenshotDir};
