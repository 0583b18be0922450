// The web build's browser test in WebKitGTK (the engine family of Safari), through its
// WebDriver. Needs WebKitWebDriver listening on DRIVER and a display (tests/web/webkit.sh).
//   node tests/web/webkit.mjs http://127.0.0.1:PORT OUT_DIR http://127.0.0.1:DRIVER_PORT
import fs from 'node:fs';
import path from 'node:path';
import { runFlow } from './flow.mjs';

const [base, out, driverUrl] = process.argv.slice(2);
const MINIBROWSER = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

async function wd(method, url, body) {
  const res = await fetch(driverUrl + url, {
    method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await res.json();
  if (!res.ok || (json.value && json.value.error)) throw new Error(method + ' ' + url + ': ' + JSON.stringify(json.value));
  return json.value;
}

let session = null;
let failed = false;
try {
  const s = await wd('POST', '/session', { capabilities: { alwaysMatch: {
    'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
  } } });
  session = s.sessionId;
  const S = '/session/' + session;
  await wd('POST', S + '/window/rect', { width: 390, height: 844 }).catch(() => {});
  let touch = true;  // falls back to the mouse when the driver has no touch pointer
  async function pointer(x, y) {
    const act = (type) => ({ actions: [{ type: 'pointer', id: type, parameters: { pointerType: type }, actions: [
      { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
      { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 60 }, { type: 'pointerUp', button: 0 }] }] });
    if (touch) {
      // The driver may take touch actions without the page seeing touch events: count them.
      const count = 'window.__lockroomTouches || 0';
      await wd('POST', S + '/execute/sync', { script: `if (!window.__lockroomTouches && !window.__lockroomCounting) {
        window.__lockroomCounting = true;
        window.addEventListener('touchend', () => { window.__lockroomTouches = (window.__lockroomTouches || 0) + 1; }, true);
      }`, args: [] });
      const before = await wd('POST', S + '/execute/sync', { script: 'return ' + count, args: [] });
      let why = 'the page saw no touch event';
      try {
        await wd('POST', S + '/actions', act('touch'));
        if (await wd('POST', S + '/execute/sync', { script: 'return ' + count, args: [] }) > before) return;
      } catch (e) {
        why = e.message;
      }
      console.log('webkit: no touch from this driver (' + why + '), tapping with the mouse');
      touch = false;
    }
    await wd('POST', S + '/actions', act('mouse'));
  }
  await runFlow({
    open: (url) => wd('POST', S + '/url', { url }),
    reload: () => wd('POST', S + '/refresh', {}),
    evaluate: (expr) => wd('POST', S + '/execute/sync', { script: 'return (' + expr + ');', args: [] }),
    tap: pointer,
    type: async (text) => {
      const el = await wd('POST', S + '/element', { using: 'css selector', value: '#memo' });
      await wd('POST', S + '/element/' + Object.values(el)[0] + '/value', { text });
    },
    screenshot: async (name) => fs.writeFileSync(path.join(out, 'webkit-' + name),
                                                 Buffer.from(await wd('GET', S + '/screenshot'), 'base64')),
  }, base, (line) => console.log('webkit: ' + line));
  console.log('webkit: passed' + (touch ? '' : ' (taps by mouse: see above)'));
} catch (e) {
  failed = true;
  console.log('webkit: FAILED: ' + (e && e.stack || e));
} finally {
  if (session) await wd('DELETE', '/session/' + session).catch(() => {});
}
process.exit(failed ? 1 : 0);
