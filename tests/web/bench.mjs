// The web build's figures in headless Chromium, from the site served as a static host does
// (web/serve.py: brotli copies, caching headers) over a phone's link (9 Mbit/s shared by
// every response, 60 ms before each: scripts/web.sh bench), on a phone's shape (390x844 CSS pixels at
// pixel ratio 3): what the whole site and what arrives before the title weigh as served,
// the time to the title on a first visit over a link of 9 Mbit/s and 60 ms and again from
// the service worker, and how busy the page's main thread is while idle at the title and
// at a hub of the room (Chromium's own task-duration figure). A measurement, not a test: it
// prints the README's table rows.
//   node tests/web/bench.mjs http://127.0.0.1:PORT SITE_DIR
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [base, site] = process.argv.slice(2);
const MB = (n) => (n / 1e6).toFixed(2) + ' MB';
// As served: the brotli copy where there is one.
function served(rel) {
  const full = path.join(site, rel);
  return fs.existsSync(full + '.br') ? fs.statSync(full + '.br').size : fs.statSync(full).size;
}
function walk(dir, out = []) {
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) walk(p, out);
    else if (!/\.(br|gz)$/.test(e.name)) out.push(path.relative(site, p));
  }
  return out;
}
const all = walk(site);
const raw = all.reduce((s, f) => s + fs.statSync(path.join(site, f)).size, 0);
const whole = all.reduce((s, f) => s + served(f), 0);

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required', '--no-sandbox'],
});
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                           hasTouch: true, isMobile: true, locale: 'en-US' });
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await cdp.send('Performance.enable');

const titleAt = () => page.waitForFunction(() => (window.lockroomTitleAt || 0) > 0, null, { timeout: 180000 })
  .then(() => page.evaluate(() => window.lockroomTitleAt));
await page.goto(base + '/?test');
const cold = await titleAt();
const before = await page.evaluate(() => performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
  .filter((e) => e.responseEnd <= window.lockroomTitleAt).map((e) => ({ name: e.name, bytes: e.encodedBodySize })));
const beforeBytes = before.reduce((s, e) => s + e.bytes, 0);

// The rest streams in; then the page is kept offline-ready.
await page.waitForFunction(() => window.lockroomStreamed === true && window.lockroomOffline === true, null, { timeout: 300000 });
const streamedAt = await page.evaluate(() => performance.now());
// All that one player's first visit brought (the page, the module, the player's packs).
const visit = await page.evaluate(() => performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
  .reduce((s, e) => s + e.encodedBodySize, 0));

// Idle: the main thread's busy share over 10 s, at the title and at Room 1's first view.
async function busy(seconds) {
  const m = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((x) => [x.name, x.value]));
  await page.waitForTimeout(10000);  // what was just started settles (caching, collecting the packs' memory)
  const a = await m();
  await page.waitForTimeout(seconds * 1000);
  const b = await m();
  const frames = await page.evaluate(() => JSON.parse(Module.ccall('lockroom_frames', 'string', [], [])));
  return { share: (b.TaskDuration - a.TaskDuration) / (b.Timestamp - a.Timestamp), frames };
}
const idleTitle = await busy(10);
const driver = (cmd) => page.evaluate((c) => window.lockroomDriver(c), cmd);
const press = async (name) => {
  for (let i = 0; i < 600; i++) {
    const a = await driver('get ui ' + name);
    if (a.ok && a.value.visible && a.value.interactable && !(await driver('get blocker')).value.panel) return driver('press ' + name);
    await page.waitForTimeout(100);
  }
  throw new Error(name + ' never came');
};
await press('BtnTitle_Start');
await press('BtnStory_Close');
for (let i = 0; i < 600 && (await driver('get view')).value !== 'Room1Start'; i++) await page.waitForTimeout(100);
const idleHub = await busy(10);

// Warm: the next start, from the service worker's cache (the page itself asked of the
// network first, over the same link).
await page.reload();
const warm = await titleAt();
// Answered by the network rather than the service worker's cache (the page itself aside).
const warmFetched = await page.evaluate(() => performance.getEntriesByType('resource')
  .filter((e) => e.responseEnd <= window.lockroomTitleAt && e.transferSize > 0).map((e) => e.name));
await browser.close();

// The README's rows: measure, goal, figure (a figure past its goal is marked).
const row = (what, goal, figure, met) => console.log('| ' + what + ' | ' + goal + ' | ' + figure + (met ? '' : ' (missed)') + ' |');
row('whole site as served (brotli where it shrinks)', '≤ 10 MB', MB(whole) + ' (' + MB(raw) + ' as files)', whole <= 10e6);
row('a first visit in all (one language)', '—', MB(visit), true);
row('transferred before the title', '≤ 2.0 MB', MB(beforeBytes) + ' in ' + before.length + ' requests', beforeBytes <= 2.0e6);
row('time to the title, first visit', '≤ 3 s', (cold / 1000).toFixed(2) + ' s; everything in by ' + (streamedAt / 1000).toFixed(1) + ' s', cold <= 3000);
row('time to the title, from the service worker', '≤ 0.6 s', (warm / 1000).toFixed(2) + ' s (' + warmFetched.length +
    ' requests answered by the network but the page)', warm <= 600);
row('main thread busy while idle, at the title / at a hub', '≤ 0.5 %', (100 * idleTitle.share).toFixed(2) + ' % / ' +
    (100 * idleHub.share).toFixed(2) + ' %', Math.max(idleTitle.share, idleHub.share) <= 0.005);
if (process.env.BENCH_VERBOSE) console.log(JSON.stringify({ before, idleTitle, idleHub, warmFetched}));
