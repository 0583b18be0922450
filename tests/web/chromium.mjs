// The web build's browser test in headless Chromium (the system's), driven by playwright-core.
//   node tests/web/chromium.mjs http://127.0.0.1:PORT OUT_DIR
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { runFlow } from './flow.mjs';

const [base, out] = process.argv.slice(2);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
         '--no-sandbox'],
});
let failed = false;
// The server holds back requests whose path has a line of this file (scripts/test_web.sh).
const hold = (text) => fs.writeFileSync(process.env.LOCKROOM_HOLD, text ? text + '\n' : '');
try {
  // A phone: 390x844 CSS pixels, touch only (at density 1: software WebGL here is slow).
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1,
                                             hasTouch: true, isMobile: true, locale: 'en-US' });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log('chromium: page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') console.log('chromium: console: ' + m.text()); });
  await runFlow({
    open: (url) => page.goto(url),
    reload: () => page.reload(),
    evaluate: (expr) => page.evaluate(expr),
    tap: (x, y) => page.touchscreen.tap(x, y),
    type: (text) => page.keyboard.insertText(text),
    screenshot: (name) => page.screenshot({ path: path.join(out, 'chromium-' + name) }),
    resize: (w, h) => page.setViewportSize({ width: w, height: h }),
    hold: hold,
  }, base, (line) => console.log('chromium: ' + line));

  // A second tab waits and says why; it starts once the first is closed. Neither writes
  // over the other's save meanwhile.
  const second = await context.newPage();
  second.on('pageerror', (e) => console.log('chromium: second tab: page error: ' + e.message));
  await second.goto(base + '/?test');
  await second.waitForFunction(() => !document.getElementById('notice').hidden, null, { timeout: 30000 });
  const said = await second.evaluate(() => document.getElementById('notice').textContent);
  assert.match(said, /already open in another tab/, 'the second tab says why it waits');
  assert.equal(await second.evaluate(() => window.lockroomTitleAt || 0), 0, 'the second tab has not started');
  await page.close();
  await second.waitForFunction(() => (window.lockroomTitleAt || 0) > 0, null, { timeout: 60000 });
  assert.equal(await second.evaluate(() => document.getElementById('notice').hidden), true, 'the notice is gone');
  console.log('chromium: a second tab waited (' + said + ') and started when the first closed');

  // "Play here" on a waiting tab takes the game over: it starts, and the tab that had it
  // stops saving and says so.
  const fourth = await context.newPage();
  await fourth.goto(base + '/?test');
  await fourth.waitForFunction(() => !document.getElementById('notice-button').hidden, null, { timeout: 30000 });
  assert.equal(await fourth.evaluate(() => document.getElementById('notice-button').textContent), 'Play here');
  await fourth.click('#notice-button');
  await fourth.waitForFunction(() => (window.lockroomTitleAt || 0) > 0, null, { timeout: 60000 });
  await second.waitForFunction(() => !document.getElementById('notice').hidden, null, { timeout: 10000 });
  const gave = await second.evaluate(() => document.getElementById('notice').textContent);
  assert.match(gave, /opened in another tab or window, which now keeps the progress/, 'the other tab says it gave up: ' + gave);
  assert.equal(await fourth.evaluate(() => document.getElementById('notice').hidden), true, 'the new holder plays');
  console.log('chromium: "Play here" took the game over; the other tab said: ' + gave);
  await fourth.close();

  // A lock left behind by a page that no longer answers (as an engine may keep a reloaded
  // page's): the game takes it over and starts; the holder learns that it lost it.
  await second.close();
  const stale = await context.newPage();
  await stale.goto(base + '/app.webmanifest');
  await stale.evaluate(() => {
    window.__lost = null;
    navigator.locks.request('lockroom-save-folder', () => new Promise(() => {})).catch((e) => { window.__lost = e.name; });
  });
  const third = await context.newPage();
  await third.goto(base + '/?test');
  await third.waitForFunction(() => (window.lockroomTitleAt || 0) > 0, null, { timeout: 60000 });
  assert.equal(await stale.evaluate(() => window.__lost), 'AbortError', 'the old holder lost the lock');
  const stages = await third.evaluate(() => window.lockroomStage.join(' '));
  assert.match(stages, /lock taken over/);
  console.log('chromium: a lock left behind was taken over: ' + stages);

  // Offline after the first visit: the service worker has the site, the page has put its
  // language's packs in the same cache; with the network gone the game starts and continues.
  await third.waitForFunction(() => window.lockroomOffline === true, null, { timeout: 60000 });
  await context.setOffline(true);
  await third.reload();
  await third.waitForFunction(() => (window.lockroomTitleAt || 0) > 0, null, { timeout: 60000 });
  const offline = await third.evaluate(() => ({ online: navigator.onLine, controlled: !!navigator.serviceWorker.controller,
                                                saved: window.lockroomDriver('get shell').value.isExistFile }));
  assert.deepEqual(offline, { online: false, controlled: true, saved: true }, 'offline start: ' + JSON.stringify(offline));
  await context.setOffline(false);
  console.log('chromium: offline, the game started from the service worker\'s cache with its save');

  // A release that changed one pack: the next start fetches that pack (and the page and its
  // script, which name it), nothing else; the rest comes from the cache.
  const requests = () => fs.readFileSync(process.env.LOCKROOM_SERVE_LOG, 'utf8').split('\n').filter(Boolean);
  await third.waitForFunction(() => window.lockroomStreamed === true && window.lockroomOffline === true, null, { timeout: 60000 });
  const siteNow = fs.readFileSync(process.env.LOCKROOM_SITE_FROM, 'utf8').trim();
  const next = path.join(path.dirname(process.env.LOCKROOM_SITE_FROM), 'release');
  const changed = execFileSync('/usr/bin/python3', ['tests/web/release.py', siteNow, next, 'sector5'], { encoding: 'utf8' }).trim();
  fs.writeFileSync(process.env.LOCKROOM_SITE_FROM, next);
  const mark = requests().length;
  await third.reload();
  await third.waitForFunction(() => (window.lockroomTitleAt || 0) > 0, null, { timeout: 60000 });
  await third.waitForFunction(() => window.lockroomStreamed === true, null, { timeout: 60000 });
  const asked = requests().slice(mark).filter((l) => / 200 /.test(l)).map((l) => l.split(' ')[1]);
  const heavy = asked.filter((u) => /^\/(data|app\.)/.test(u));
  assert.deepEqual(heavy, ['/data/' + changed], 'only the changed pack is downloaded: ' + asked.join(' '));
  fs.writeFileSync(process.env.LOCKROOM_SITE_FROM, siteNow);
  console.log('chromium: after a release that changed one pack, the start fetched ' + asked.join(' '));

  // The keyboard in the page: Space takes the title's default button.
  await third.keyboard.press('Space');
  await third.waitForFunction(() => window.lockroomDriver('get ui BtnTitle_Start').value.visible === false, null,
                              { timeout: 15000 });
  console.log('chromium: Space took the title\'s default button');

  // Site data blocked in the browser's settings: the tab lock, the storage, the cache and
  // the service worker all refuse (SecurityError). The game starts without saving and says
  // why. (Headless Chromium has no such setting: the page's storage refuses as it would.)
  const blocked = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1,
                                             hasTouch: true, isMobile: true, locale: 'en-US' });
  await blocked.addInitScript(() => {
    const no = () => new DOMException('The operation is insecure.', 'SecurityError');
    Object.defineProperty(window, 'indexedDB', { get() { throw no(); } });
    navigator.locks.request = () => Promise.reject(no());
    caches.open = () => Promise.reject(no());
    navigator.serviceWorker.register = () => Promise.reject(no());
  });
  const refused = await blocked.newPage();
  await refused.goto(base + '/?test');
  await refused.waitForFunction(() => (window.lockroomTitleAt || 0) > 0, null, { timeout: 60000 });
  const toldWhy = await refused.evaluate(() => document.getElementById('toast').textContent);
  assert.match(toldWhy, /blocks this site's data/, 'the player is told why nothing is kept: ' + toldWhy);
  await refused.evaluate(() => window.lockroomDriver('press BtnTitle_Start'));
  await refused.waitForFunction(() => window.lockroomDriver('get ui BtnStory_Close').value.visible === true, null, { timeout: 30000 });
  console.log('chromium: with site data blocked the game started and said: ' + toldWhy);
  await blocked.close();

  // A phone that starts sideways: the game is laid out upright behind the notice, and
  // turned upright it fills the page with no bands, with no reload.
  const sideways = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 1,
                                              hasTouch: true, isMobile: true, locale: 'en-US' });
  const side = await sideways.newPage();
  await side.goto(base + '/?test&nosw');
  await side.waitForFunction(() => (window.lockroomTitleAt || 0) > 0, null, { timeout: 60000 });
  const lying = await side.evaluate(() => window.lockroomScreen());
  assert.equal(lying.upright, true, 'the notice to turn the phone: ' + JSON.stringify(lying));
  assert.ok(lying.game[1] > lying.game[0], 'the game is laid out upright: ' + JSON.stringify(lying));
  await side.screenshot({ path: path.join(out, 'chromium-sideways.png') });
  await side.setViewportSize({ width: 390, height: 844 });
  await side.waitForFunction(() => { const s = window.lockroomScreen();
    return !s.upright && s.game[0] === s.canvas[0] && s.game[1] === s.canvas[1] && s.canvas[1] > s.canvas[0]; }, null, { timeout: 15000 });
  const navigations = await side.evaluate(() => performance.getEntriesByType('navigation').length);
  assert.equal(navigations, 1, 'no reload');
  await side.screenshot({ path: path.join(out, 'chromium-sideways-upright.png') });
  console.log('chromium: started sideways ' + JSON.stringify(lying) + ', then upright with no bands: ' +
              JSON.stringify(await side.evaluate(() => window.lockroomScreen())));
  await sideways.close();

  // A phone at pixel ratio 3: the canvas and the interface at all its pixels, the room at 2;
  // frames that take long (forced here to 60 ms) lower the room's ratio, not the interface's.
  const dense = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                           hasTouch: true, isMobile: true, locale: 'en-US' });
  const hi = await dense.newPage();
  await hi.goto(base + '/?test&nosw');
  await hi.waitForFunction(() => (window.lockroomTitleAt || 0) > 0, null, { timeout: 90000 });
  const frames = () => hi.evaluate(() => JSON.parse(Module.ccall('lockroom_frames', 'string', [], [])));
  const start = await frames();
  const shape3 = await hi.evaluate(() => window.lockroomScreen());
  assert.deepEqual(shape3.canvas, [1170, 2532], 'the canvas at the device\'s pixels: ' + JSON.stringify(shape3));
  assert.deepEqual(shape3.game, [1170, 2532], 'the interface laid out and drawn at them');
  assert.equal(start.canvasRatio, 3);
  assert.equal(start.roomRatio, 2, 'the room at ratio 2 to begin with: ' + JSON.stringify(start));
  assert.deepEqual(start.room, [780, 1688], 'the room drawn at two thirds of the pixels');
  await hi.evaluate(() => Module.ccall('lockroom_frame_time', null, ['number'], [60]));
  const hiDriver = (cmd) => hi.evaluate((c) => window.lockroomDriver(c), cmd);
  const hiPress = async (name) => {
    for (let i = 0; i < 300; i++) {
      const a = await hiDriver('get ui ' + name);
      if (a.ok && a.value.visible && a.value.interactable && !(await hiDriver('get blocker')).value.panel) return hiDriver('press ' + name);
      await hi.waitForTimeout(100);
    }
    throw new Error(name + ' never came');
  };
  await hiPress('BtnTitle_Start');
  await hiPress('BtnStory_Close');
  let slow = await frames();
  for (let i = 0; i < 60 && slow.roomRatio >= 2; i++) {
    await hiPress('BtnFooter_Right');  // a glide: frames drawn one after another
    await hi.waitForTimeout(400);
    slow = await frames();
  }
  assert.ok(slow.roomRatio < 2, 'slow frames lower the room\'s ratio: ' + JSON.stringify(slow));
  assert.ok(slow.room[0] < 780 && slow.room[0] === Math.round(1170 * slow.roomRatio / 3), 'the room at fewer pixels: ' + JSON.stringify(slow));
  assert.deepEqual((await hi.evaluate(() => window.lockroomScreen())).game, [1170, 2532], 'the interface keeps every pixel');
  await hi.screenshot({ path: path.join(out, 'chromium-room-ratio.png') });
  console.log('chromium: at pixel ratio 3 the interface drew at 3 and the room at 2, then ' + slow.roomRatio +
              ' after slow frames (' + slow.room.join('x') + ')');
  await dense.close();

  // A desktop window resized across the layout's columns and back: laid out as a fresh
  // load on that shape lays it out (nothing kept from the column before).
  const LAID = ['GameHeader', 'GameFooter', 'MenuPanel', 'HintPanel', 'EditPanel', 'ItemPanel', 'Title', 'BtnTitle_Start',
                'BtnTitle_Continue', 'BtnTitle_Omake', 'YesNo', 'BtnMenu_Hint', 'BtnMenu_Back', 'LightIcon', 'BtnStory_Close',
                'BtnFooter_Left', 'BtnFooter_Right', 'TxtStory_Start', 'BtnMemo_Close'];
  const layoutOf = (p) => p.evaluate((names) => {
    const out = { screen: window.lockroomScreen().game };
    for (const n of names) {
      const a = window.lockroomDriver('get ui ' + n);
      out[n] = a.ok ? a.value.screenRect : null;
    }
    return out;
  }, LAID);
  const desk = await browser.newContext({ viewport: { width: 800, height: 1400 }, deviceScaleFactor: 1, locale: 'en-US' });
  const freshLayout = async (w, h) => {
    const p = await desk.newPage();
    await p.setViewportSize({ width: w, height: h });
    await p.goto(base + '/?test&nosw');
    await p.waitForFunction(() => (window.lockroomTitleAt || 0) > 0, null, { timeout: 60000 });
    const l = await layoutOf(p);
    await p.close();
    return l;
  };
  const phoneColumn = await freshLayout(800, 1400), tallColumn = await freshLayout(1000, 2200);
  assert.notDeepEqual(phoneColumn, tallColumn, 'the two shapes are laid out differently');
  assert.ok(LAID.every((n) => phoneColumn[n]), 'every element answers: ' + JSON.stringify(phoneColumn));
  const win = await desk.newPage();
  await win.setViewportSize({ width: 800, height: 1400 });
  await win.goto(base + '/?test&nosw');
  await win.waitForFunction(() => (window.lockroomTitleAt || 0) > 0, null, { timeout: 60000 });
  const settled = async (w, h) => {
    await win.setViewportSize({ width: w, height: h });
    await win.waitForFunction(([cw, ch]) => { const s = window.lockroomScreen();
      return s.canvas[0] === cw && s.canvas[1] === ch; }, [w, h], { timeout: 15000 });
    await win.waitForTimeout(200);
    return layoutOf(win);
  };
  await settled(700, 1400);  // compact
  assert.deepEqual(await settled(1000, 2200), tallColumn, 'the tall column as a fresh load has it');
  await settled(1400, 1000);  // squat: the centred column
  assert.deepEqual(await settled(800, 1400), phoneColumn, 'the phone column again, as a fresh load has it');
  console.log('chromium: a window resized across the columns and back is laid out as a fresh load');
  await desk.close();
  console.log('chromium: passed');
} catch (e) {
  failed = true;
  console.log('chromium: FAILED: ' + (e && e.stack || e));
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
