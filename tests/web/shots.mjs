// Screenshots of the page in headless Chromium at phone and tablet shapes: the title and
// the story page and the first room after a new game, and the hint panel. For looking at, not a test.
//   node tests/web/shots.mjs http://127.0.0.1:PORT OUT_DIR
import path from 'node:path';
import { chromium } from 'playwright-core';

const [base, out] = process.argv.slice(2);
const SHAPES = [
  { name: 'phone-390x844@3', width: 390, height: 844, dpr: 3, mobile: true },
  { name: 'phone-360x640@2', width: 360, height: 640, dpr: 2, mobile: true },
  { name: 'tablet-820x1180@2', width: 820, height: 1180, dpr: 2, mobile: true },
  { name: 'landscape-844x390@3', width: 844, height: 390, dpr: 3, mobile: true },
  { name: 'desktop-1280x800', width: 1280, height: 800, dpr: 1, mobile: false },
];
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required', '--no-sandbox'],
});
const only = process.env.SHAPE;
for (const s of SHAPES.filter((x) => !only || x.name.startsWith(only))) {
  const context = await browser.newContext({ viewport: { width: s.width, height: s.height }, deviceScaleFactor: s.dpr,
                                             hasTouch: s.mobile, isMobile: s.mobile, locale: 'en-US' });
  const page = await context.newPage();
  await page.goto(base + '/?test&nosw' + (process.env.QUERY || ''));
  await page.waitForFunction(() => (window.lockroomTitleAt || 0) > 0, null, { timeout: 120000 });
  await page.waitForTimeout(800);
  await page.screenshot({ path: path.join(out, s.name + '-title.png') });
  const driver = (cmd) => page.evaluate((c) => window.lockroomDriver(c), cmd);
  const waitUi = async (name) => {
    for (let i = 0; i < 300; i++) {
      const a = await driver('get ui ' + name);
      if (a.ok && a.value.visible && a.value.interactable && !(await driver('get blocker')).value.panel) return;
      await page.waitForTimeout(100);
    }
    throw new Error(s.name + ': ' + name + ' never came');
  };
  const tapUi = async (name) => { await waitUi(name); await driver('press ' + name); };
  await tapUi('BtnTitle_Start');
  await waitUi('BtnStory_Close');
  await page.waitForTimeout(1500);  // past the fade into the story page
  await page.screenshot({ path: path.join(out, s.name + '-story.png') });
  await tapUi('BtnStory_Close');
  await page.waitForTimeout(2500);
  await page.screenshot({ path: path.join(out, s.name + '-room.png') });
  await tapUi('BtnHeader_Menu');
  await tapUi('BtnMenu_Hint');
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(out, s.name + '-hint.png') });
  console.log('shots: ' + s.name);
  await context.close();
}
await browser.close();
