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
  // WebKit's driver sends no touch events (its touch pointer reaches the page as a mouse or
  // not at all), so a tap here is a touch dispatched in the page: touchstart and touchend
  // at the point, on the element there, as a finger's would be.
  // Sound starts only on a gesture the browser trusts, which a dispatched event is not: each
  // tap comes with a press of Shift from the driver (a key the game ignores).
  async function pointer(x, y) {
    await wd('POST', S + '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: [
      { type: 'keyDown', value: '\uE008' }, { type: 'keyUp', value: '\uE008' }] }] });
    await wd('POST', S + '/execute/sync', { args: [x, y], script: `
      const [x, y] = arguments, el = document.elementFromPoint(x, y) || document.body;
      const touch = { identifier: 1, target: el, clientX: x, clientY: y, pageX: x + scrollX, pageY: y + scrollY,
                      screenX: x, screenY: y, radiusX: 1, radiusY: 1, force: 1 };
      const send = (type, list) => {
        const ev = new Event(type, { bubbles: true, cancelable: true });
        for (const k of ['touches', 'targetTouches']) Object.defineProperty(ev, k, { value: list });
        Object.defineProperty(ev, 'changedTouches', { value: [touch] });
        el.dispatchEvent(ev);
      };
      send('touchstart', [touch]);
      send('touchend', []);
      if (el.tagName === 'TEXTAREA') el.focus();
      for (const type of ['pointerup', 'click']) el.dispatchEvent(new Event(type, { bubbles: true }));` });
  }
  // The page's size, set through the window (its frame and bars around the page kept).
  async function resize(w, h) {
    const inner = await wd('POST', S + '/execute/sync', { script: 'return [innerWidth, innerHeight]', args: [] });
    const rect = await wd('GET', S + '/window/rect');
    await wd('POST', S + '/window/rect', { width: rect.width + w - inner[0], height: rect.height + h - inner[1] });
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
    resize,
    hold: (text) => fs.writeFileSync(process.env.LOCKROOM_HOLD, text ? text + '\n' : ''),
  }, base, (line) => console.log('webkit: ' + line));
  console.log('webkit: passed (taps as touch events dispatched in the page)');
} catch (e) {
  failed = true;
  console.log('webkit: FAILED: ' + (e && e.stack || e));
} finally {
  if (session) await wd('DELETE', '/session/' + session).catch(() => {});
}
process.exit(failed ? 1 : 0);
