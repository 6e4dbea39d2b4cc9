// Headless Debian chromium driven by playwright-core (no browser download).
const {execFileSync} = require('node:child_process');
const path = require('node:path');
const fs = require('node:fs');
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

async function screenshot(page, name) {
  fs.mkdirSync(screenshotDir, {recursive: true});
  await page.screenshot({path: path.join(screenshotDir, name), fullPage: true});
}

module.exports = {launch, openPage, screenshot, pageUrl, pagePath, screenshotDir};
