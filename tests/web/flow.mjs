// The browser test of the web build, the same in every engine: a first visit drawing the
// title before the later packs are in, a new game whose story page is still on its way
// (the game waits with the blocker's icon and a figure, then shows it), the first lock
// solved by touch while the rest streams in, a reload that continues to it solved, sound
// after the first tap, a memo in non-Latin text that survives a reload, a 2,000,000-character
// paste that leaves the module alive and the memo at its limit, Korean chosen in the
// settings (the page starts again in it, keeps it, and follows the device again), and a turn
// of the page.
//
// An engine adapter gives: open(url), reload(), evaluate(jsExpression) -> value,
// tap(cssX, cssY) with a real touch (or the engine's nearest pointer), type(text) into the
// focused field, screenshot(file), resize(cssW, cssH) of the page; hold(text) makes the
// server hold back every request whose path contains text ('' releases).
import assert from 'node:assert/strict';

export const MEMO = 'メモ：赤い鍵は左 — 열쇠 123 密码';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Generous: software-rendered WebGL on a loaded machine draws a few frames a second.
async function until(what, fn, timeoutMs = 60000, everyMs = 150) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await fn();
    if (last && last.done) return last.value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what + (last && last.why ? ': ' + last.why : ''));
    await sleep(everyMs);
  }
}

export async function runFlow(b, base, log) {
  try {
    await play(b, base, log);
  } catch (e) {
    // What the game was doing, for the report.
    try {
      log('page at failure: ' + JSON.stringify(await b.evaluate(`(() => ({
        notice: document.getElementById('notice').hidden ? null : document.getElementById('notice').textContent,
        status: document.getElementById('status').textContent,
        loading: !document.getElementById('loading').hidden,
        calledRun: !!(window.Module && Module.calledRun),
        controller: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
        stage: window.lockroomStage || null,
        visibility: document.visibilityState,
        url: location.href,
        log: window.lockroomLog || null,
        args: window.Module && Module.arguments,
        canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
      }))()`)));
      for (const c of ['get view', 'get lang', 'get blocker', 'get active StoryPanel', 'get steps'])
        log('at failure: ' + JSON.stringify(await b.evaluate('window.lockroomDriver(' + JSON.stringify(c) + ')')).slice(0, 600));
      await b.screenshot('failure.png');
    } catch (_) { /* the page itself may be gone */ }
    throw e;
  }
}

async function play(b, base, log) {
  const driver = async (cmd) => b.evaluate('window.lockroomDriver(' + JSON.stringify(cmd) + ')');
  const record = async (field) => (await driver('get record ' + field)).value;
  const waitTitle = () => until('the title', async () => ({ done: await b.evaluate('window.lockroomTitleAt || 0') > 0 }), 60000);

  // Logical pixels to CSS pixels of the page (the canvas letterboxes the logical screen).
  async function tapLogical(x, y) {
    const p = await b.evaluate(`(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      const a = Module.arguments, s = a[a.indexOf('--screen') + 1].split('x').map(Number);
      const k = Math.min(c.width / s[0], c.height / s[1]);
      const ox = (c.width - s[0] * k) / 2, oy = (c.height - s[1] * k) / 2, css = r.width / c.width;
      return [r.left + (ox + ${x} * k) * css, r.top + (oy + ${y} * k) * css];
    })()`);
    await b.tap(p[0], p[1]);
  }
  async function press(name) {
    const rect = await until('button ' + name, async () => {
      const a = await driver('get ui ' + name);
      if (!a.ok) return { why: a.error };
      const v = a.value;
      if (!v.visible || !v.interactable) return { why: 'hidden or not interactable at game time ' + (await driver('frames 0')).t };
      if ((await driver('get blocker')).value.panel) return { why: 'the input blocker is up' };
      return { done: true, value: v.screenRect };
    });
    await tapLogical(rect[0] + rect[2] / 2, rect[1] + rect[3] / 2);
  }
  async function tapObject(sel) {
    const at = await until(sel + ' on screen', async () => {
      if ((await driver('get blocker')).value.panel) return { why: 'the input blocker is up' };
      const a = await driver('get aim ' + sel);
      return a.ok ? { done: true, value: a.value } : { why: a.error };
    });
    await tapLogical(at.x, at.y);
  }
  async function waitView(view) {
    await until('view ' + view, async () => {
      const v = (await driver('get view')).value;
      return { done: v === view, why: 'at ' + v };
    });
    await sleep(1500);  // the camera's glide settles
  }
  const saves = () => b.evaluate('window.lockroomSaved || 0');

  // 1. The title is drawn on a first visit, with the story pages still held back.
  await b.hold('data/opening-en.');
  await b.open(base + '/?test');
  await waitTitle();
  const early = await b.evaluate('({ streamed: !!window.lockroomStreamed, stage: window.lockroomStage.join(" ") })');
  assert.equal(early.streamed, false, 'the title comes before the later packs: ' + early.stage);
  assert.doesNotMatch(early.stage, /pack opening-en/, 'the held pack has not arrived');
  await sleep(500);
  const picture = await b.evaluate(`(() => {
    const c = document.getElementById('canvas'), t = document.createElement('canvas');
    t.width = 60; t.height = 120;
    const g = t.getContext('2d');
    g.drawImage(c, 0, 0, 60, 120);
    const d = g.getImageData(0, 0, 60, 120).data, colours = new Set();
    let bright = 0;
    for (let i = 0; i < d.length; i += 4) {
      colours.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4));
      if (d[i] + d[i + 1] + d[i + 2] > 360) bright++;
    }
    return {colours: colours.size, bright};
  })()`);
  log('title drawn: ' + JSON.stringify(picture));
  assert.ok(picture.colours >= 24 && picture.bright >= 40, 'the title is not drawn: ' + JSON.stringify(picture));
  await b.screenshot('title.png');
  assert.equal((await driver('get shell')).value.isExistFile, false, 'a fresh browser has no save');
  // Nothing is saved before play: the title alone leaves no save, and after a reload no Continue.
  assert.equal(await saves(), 0, 'the title alone stored nothing');
  assert.ok(!(await b.evaluate("Module.FS.readdir('/save')")).includes('gameSaveData.json'), 'no save file before play');
  await b.reload();
  await waitTitle();
  assert.equal((await driver('get shell')).value.isExistFile, false, 'still no game after reloading the title');
  assert.equal((await driver('get ui BtnTitle_Continue')).value.interactable, false, 'Continue stays off');

  // 2. A new game by touch; sound starts with that first tap.
  await driver('get sounds');
  await press('BtnTitle_Start');
  const played = await until('the tap sound', async () => {
    const v = (await driver('get sounds')).value;
    return { done: v.length > 0, value: v.map((x) => x.name) };
  }, 10000);
  log('played: ' + played.join(', '));
  const audio = await until('sound playing', async () => {
    const a = await b.evaluate('window.lockroomAudio()');
    return { done: a && a.playing > 0 && a.contexts.every((s) => s === 'running'), value: a, why: JSON.stringify(a) };
  }, 5000);
  log('sound after the first tap: ' + JSON.stringify(audio));
  // The story page is on its way: the game waits, the picture held, with the blocker's
  // icon and a figure; once it arrives the game goes on and shows it.
  const waiting = await until('the wait for the story page', async () => {
    const w = await b.evaluate(`({ shown: !document.getElementById('wait').hidden, figure: document.getElementById('wait-figure').textContent,
      stalled: JSON.parse(Module.ccall('lockroom_frames', 'string', [], [])).stalled })`);
    return { done: w.shown && w.stalled, value: w, why: JSON.stringify(w) };
  }, 20000);
  assert.match(waiting.figure, /\d+ %/, 'a progress figure: ' + waiting.figure);
  await b.screenshot('waiting.png');
  const passes = async () => (await b.evaluate("JSON.parse(Module.ccall('lockroom_frames', 'string', [], []))")).passes;
  const p0 = await passes();
  await sleep(600);
  assert.equal(await passes(), p0, 'no pass while the game waits');
  await b.hold('');
  await until('the story page shown', async () => {
    const w = await b.evaluate(`({ hidden: document.getElementById('wait').hidden,
      stalled: JSON.parse(Module.ccall('lockroom_frames', 'string', [], [])).stalled })`);
    return { done: w.hidden && !w.stalled, why: JSON.stringify(w) };
  }, 20000);
  log('waited for the story page (' + waiting.figure + '), then showed it');
  await b.screenshot('story.png');
  await press('BtnStory_Close');
  await waitView('Room1Start');

  // 3. The first lock, the L/R cabinet, by touch: left, right, left, left, right.
  await tapObject('TapCameraMove:LRBtn_Before');
  await waitView('LRBtn_Before');
  for (const key of [1, 2, 1, 1, 2]) {
    await tapObject('LRBtn_Tap:' + key);
    await sleep(350);
  }
  await until('the L/R cabinet solved', async () => ({ done: (await record('isClearLRBtn')) === true }), 5000);
  const saved = await saves();
  await until('the save stored', async () => ({ done: (await saves()) > 0 }), 5000);
  log('lock solved; saves flushed: ' + saved);
  await b.screenshot('solved.png');

  // 4. Reload and continue: the lock is still solved.
  await b.reload();
  await waitTitle();
  assert.equal((await driver('get shell')).value.isExistFile, true, 'the save is there after a reload');
  await press('BtnTitle_Continue');
  await until('the room rebuilt', async () => {
    const a = (await driver('get active Room1/LRCabinet/After')).value;
    return { done: a.hierarchy === true && (await record('isClearLRBtn')) === true };
  }, 15000);
  log('continued: the L/R cabinet is open');

  // 5. A memo in non-Latin text, typed into the page's own field, kept over a reload.
  await waitView('Room1Start');
  await press('BtnHeader_Memo');
  const box = await until('the memo field', async () => {
    const r = await b.evaluate(`(() => { const m = document.getElementById('memo'); if (m.style.display !== 'block') return null;
      const r = m.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    return { done: !!r, value: r };
  }, 5000);
  await b.tap(box[0], box[1]);
  await until('the memo focused', async () => ({ done: await b.evaluate("document.activeElement && document.activeElement.id === 'memo'") }), 5000);
  await b.type(MEMO);
  await press('BtnMemo_Close');
  await until('the memo saved', async () => ({ done: (await record('MemoStr')) === MEMO, why: await record('MemoStr') }), 5000);
  await sleep(500);  // the flush to the browser's storage
  await b.reload();
  await waitTitle();
  assert.equal(await record('MemoStr'), MEMO, 'the memo is read back after a reload');
  await press('BtnTitle_Continue');
  await waitView('Room1Start');
  await press('BtnHeader_Memo');
  const shown = await until('the memo shown', async () => {
    const v = await b.evaluate("document.getElementById('memo').style.display === 'block' ? document.getElementById('memo').value : null");
    return { done: v !== null, value: v };
  }, 5000);
  assert.equal(shown, MEMO, 'the page field shows the saved memo');
  log('memo kept: ' + shown);

  // A paste of 2,000,000 characters: the field keeps the game's 400 and says none are
  // left, the module takes them (through its heap) and goes on.
  const pasted = await b.evaluate(`(() => {
    const m = document.getElementById('memo');
    m.focus();
    m.value = '鍵'.repeat(2000000);
    m.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste' }));
    m.blur();
    return { length: Array.from(m.value).length, left: document.getElementById('memo-count').textContent };
  })()`);
  assert.equal(pasted.length, 400, 'the field holds the limit');
  assert.match(pasted.left, /^0 /, 'no character left: ' + pasted.left);
  await until('the pasted memo kept', async () => {
    const m = await record('MemoStr');
    return { done: typeof m === 'string' && Array.from(m).length === 400 && m.startsWith('鍵鍵'), why: String(m).slice(0, 20) };
  }, 10000);
  assert.equal((await driver('frames 1')).ok, true, 'the module is alive after the paste');
  log('a 2,000,000-character paste: the memo holds ' + pasted.length + ' (' + pasted.left + ')');
  await press('BtnMemo_Close');

  // 6. Korean chosen in the settings: the page starts again with Korean pictures and
  // notices and keeps the choice over a reload; the device's language brings English back.
  async function chooseLanguage(button) {
    await press('BtnHeader_Menu');
    await press('BtnMenu_Edit');
    await press('BtnEdit_Lang');
    await b.evaluate('window.lockroomOldPage = true');  // a new page has no such mark
    await press(button);
  }
  await chooseLanguage('BtnLang_Korean');
  // The page goes away under the test while it starts again.
  const startedIn = (what, test) => until(what, async () => {
    try {
      if (!(await b.evaluate('!window.lockroomOldPage && !!(window.lockroomTitleAt && window.lockroomDriver)'))) return { why: 'not at the new title yet' };
      const l = (await driver('get lang')).value;
      return { done: test(l), why: JSON.stringify(l) };
    } catch (e) {
      return { why: 'the page is starting again: ' + e.message };
    }
  }, 60000);
  await startedIn('the page started again in Korean', (l) => l.Lang === 23);
  assert.equal((await driver('get ui BtnTitle_Start')).value.sprite, '02_UI/Start_ko', 'Korean title buttons');
  assert.ok((await b.evaluate('window.lockroomFetched.join(" ")')).includes('-ko'), 'the Korean packs were fetched');
  assert.match(await b.evaluate("document.getElementById('upright').textContent"), /[가-힣]/, 'the page speaks Korean');
  assert.deepEqual(await b.evaluate('[document.documentElement.lang, document.title, document.getElementById("memo").getAttribute("aria-label")]'),
                   ['ko', '락룸', '메모'], 'the page itself is in Korean');
  await b.reload();
  await waitTitle();
  assert.equal((await driver('get lang')).value.Lang, 23, 'the choice is kept over a reload');
  await press('BtnTitle_Continue');
  await waitView('Room1Start');
  await chooseLanguage('BtnLang_System');
  await startedIn('the page back in the device language', (l) => l.Lang !== 23 && l.choice === 0);
  assert.equal((await driver('get ui BtnTitle_Start')).value.sprite, '02_UI/Start_other', 'English title buttons again');
  log('language: Korean chosen, kept over a reload, the device language again');
  await press('BtnTitle_Continue');
  await waitView('Room1Start');

  // 7. A turn of the page and back: the game lays itself out for the new shape each time,
  // upright, with no bands once upright again; a phone held sideways says to turn it upright.
  const shape = () => b.evaluate('window.lockroomScreen()');
  const before = await shape();
  const [cw, ch] = await b.evaluate('[window.innerWidth, window.innerHeight]');
  await b.resize(ch, cw);
  const turned = await until('the page turned', async () => {
    const s = await shape();
    // Upright either way: a phone behind its notice, a tablet or window in the centred
    // portrait column as tall as the page (as a start on that shape lays it out).
    return { done: s.canvas[0] > s.canvas[1] && s.game && s.game[1] > s.game[0] && (s.upright || s.game[1] === s.canvas[1]),
             value: s, why: JSON.stringify(s) };
  }, 15000);
  await b.screenshot('turned.png');
  await b.resize(cw, ch);
  const back = await until('the page upright again', async () => {
    const s = await shape();
    return { done: s.canvas[1] > s.canvas[0] && !s.upright && s.game && s.game[0] === s.canvas[0] && s.game[1] === s.canvas[1],
             value: s, why: JSON.stringify(s) };
  }, 15000);
  assert.deepEqual(back.game, before.game, 'the same layout upright as before');
  log('turned: ' + JSON.stringify(turned) + '; upright again: ' + JSON.stringify(back));

  // 6. A save damaged in the browser's storage: set aside (kept, not erased), the player
  // told, and the title offers a new game.
  await b.evaluate(`(() => {
    window.__stored = 0;
    Module.FS.writeFile('/save/gameSaveData.json', '{"isClearLRBtn": tr');
    Module.FS.syncfs(false, (err) => { window.__stored = err ? -1 : 1; });
    return 1;
  })()`);
  await until('the damaged save stored', async () => ({ done: (await b.evaluate('window.__stored')) === 1 }), 5000);
  await b.reload();
  await waitTitle();
  const after = await b.evaluate(`(() => ({ files: Module.FS.readdir('/save'),
    toast: document.getElementById('toast').hidden ? '' : document.getElementById('toast').textContent }))()`);
  log('after a damaged save: ' + JSON.stringify(after));
  assert.ok(after.files.some((f) => f.startsWith('gameSaveData.json.bad-')), 'the damaged save is kept aside: ' + after.files);
  assert.match(after.toast, /damaged/, 'the player is told');
  assert.notEqual(await record('isClearLRBtn'), true, 'the game goes on from a fresh record');
  await press('BtnTitle_Start');
  await until('a new game', async () => ({ done: (await driver('get ui BtnStory_Close')).value?.visible === true }), 15000);
  log('a new game after the damaged save');
}
