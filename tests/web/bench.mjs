// The web build's figures in headless Chromium from a local server: module and data sizes
// (as stored and gzip-compressed, as a web server sends them), what is transferred before
// the title is interactive, time to the title, the module's memory, and an idle game's
// frames. A measurement, not a test: it prints the README's table rows.
//   node tests/web/bench.mjs http://127.0.0.1:PORT SITE_DIR
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const [base, site] = process.argv.slice(2);
const gz = new Map();
function sizes(rel) {
  if (!gz.has(rel)) {
    const data = fs.readFileSync(path.join(site, rel));
    gz.set(rel, { raw: data.length, gzip: zlib.gzipSync(data, { level: 6 }).length });
  }
  return gz.get(rel);
}
function walk(dir, out = []) {
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) walk(p, out); else out.push(path.relative(site, p));
  }
  return out;
}
const MB = (n) => (n / 1e6).toFixed(2) + ' MB';
const sum = (xs, k) => xs.reduce((s, x) => s + sizes(x)[k], 0);
const all = walk(site);
const module = ['app.wasm', 'app.js'];

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required', '--no-sandbox'],
});
const rows = [];
for (const dpr of [1, 3]) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: dpr,
                                             hasTouch: true, isMobile: true, locale: 'en-US' });
  const page = await context.newPage();
  await page.goto(base + '/?test');
  await page.waitForFunction(() => (window.lockroomTitleAt || 0) > 0, null, { timeout: 120000 });
  const start = await page.evaluate(() => {
    const t = window.lockroomTitleAt;
    const files = performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
      .filter((e) => e.responseEnd <= t)
      .map((e) => { const u = new URL(e.name); return u.pathname.replace(/^\//, '') || 'index.html'; });
    return { t, files, heap: Module.HEAPU8.length };
  });
  const before = [...new Set(start.files)].filter((f) => fs.existsSync(path.join(site, f)));
  const driver = (cmd) => page.evaluate((c) => window.lockroomDriver(c), cmd);
  const press = async (name) => {
    for (let i = 0; i < 300; i++) {
      const a = await driver('get ui ' + name);
      if (a.ok && a.value.visible && a.value.interactable && !(await driver('get blocker')).value.panel) return driver('press ' + name);
      await page.waitForTimeout(100);
    }
    throw new Error(name + ' never came');
  };
  await press('BtnTitle_Start');
  await press('BtnStory_Close');
  for (let i = 0; i < 300 && (await driver('get view')).value !== 'Room1Start'; i++) await page.waitForTimeout(100);
  await page.waitForTimeout(3000);
  const frames = () => page.evaluate(() => JSON.parse(Module.ccall('lockroom_frames', 'string', [], [])));
  const f0 = await frames();
  await page.waitForTimeout(5000);
  const f1 = await frames();
  const heap = await page.evaluate(() => Module.HEAPU8.length);
  // The page's script heap (Chromium's figure) holds the in-memory files besides.
  const js = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0));
  rows.push({ dpr, title: start.t, before, heapTitle: start.heap, heap, js,
              idle: { passes: (f1.passes - f0.passes) / 5, drawn: (f1.drawn - f0.drawn) / 5 } });
  await context.close();
}
await browser.close();

const data = all.filter((f) => f.startsWith('data/'));
console.log('| web: module (app.wasm + app.js) | ' + MB(sum(module, 'raw')) + ' (' + MB(sum(module, 'gzip')) + ' gzip) |');
console.log('| web: data packs | ' + MB(sum(data, 'raw')) + ' (' + MB(sum(data, 'gzip')) + ' gzip) |');
console.log('| web: whole site | ' + MB(sum(all, 'raw')) + ' (' + MB(sum(all, 'gzip')) + ' gzip) |');
for (const r of rows) {
  const d = 'phone 390x844 at DPR ' + r.dpr;
  console.log('| web: transferred before the title, ' + d + ' | ' + MB(sum(r.before, 'raw')) + ' (' + MB(sum(r.before, 'gzip')) +
              ' gzip; ' + r.before.length + ' files) |');
  console.log('| web: time to the title, ' + d + ' | ' + (r.title / 1000).toFixed(2) + ' s |');
  console.log('| web: module memory, ' + d + ' | ' + MB(r.heapTitle) + ' at the title, ' + MB(r.heap) + ' in room 1 (the peak: it only grows); page script heap ' + MB(r.js) + ' |');
  console.log('| web: idle in room 1, ' + d + ' | ' + r.idle.drawn.toFixed(1) + ' frames drawn/s, ' + r.idle.passes.toFixed(1) + ' loop passes/s |');
}
