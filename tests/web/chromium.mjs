// The web build's browser test in headless Chromium (the system's), driven by playwright-core.
//   node tests/web/chromium.mjs http://127.0.0.1:PORT OUT_DIR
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
  }, base, (line) => console.log('chromium: ' + line));
  console.log('chromium: passed');
} catch (e) {
  failed = true;
  console.log('chromium: FAILED: ' + (e && e.stack || e));
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
