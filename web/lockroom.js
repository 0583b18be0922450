// The page around the game: screen facts, the data packs with a progress bar, the save
// folder in the browser's storage, one tab at a time, sound after the first gesture, the
// memo's text field, and the service worker.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const memo = document.getElementById('memo');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const params = new URLSearchParams(location.search);
  const SAVE_DIR = '/save';

  // ---- screen, platform, language
  function pixelRatio() { return Math.min(window.devicePixelRatio || 1, 3); }
  function fitCanvas() {
    const r = pixelRatio();
    const w = Math.max(1, Math.round(canvas.clientWidth * r));
    const h = Math.max(1, Math.round(canvas.clientHeight * r));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      if (window.Module && window.Module._lockroom_resized) window.Module._lockroom_resized();
    }
  }
  function platform() {
    if (params.get('platform')) return params.get('platform');
    const ua = navigator.userAgent;
    if (/iPhone|iPad|iPod/.test(ua) || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1)) return 'ios';
    if (/Android/.test(ua)) return 'android';
    return 'desktop';
  }
  // The device's system-language numbers, as the game knows them.
  function systemLanguage() {
    if (params.get('lang')) return Number(params.get('lang'));
    const l = (navigator.language || 'en').toLowerCase();
    if (l.startsWith('ja')) return 22;
    if (l.startsWith('ko')) return 23;
    if (l.startsWith('zh')) return /tw|hk|mo|hant/.test(l) ? 41 : 40;
    if (l.startsWith('fr')) return 14;
    if (l.startsWith('en')) return 10;
    return 42;
  }
  // Which language packs the game's pictures of that language are in (as the game groups them).
  function languagePacks(lang) {
    if (lang === 22) return ['lang-ja'];
    if (lang === 40 || lang === 6) return ['lang-ch', 'lang-other'];
    if (lang === 23) return ['lang-ko', 'lang-other'];
    return ['lang-en', 'lang-other'];
  }
  function gameArguments() {
    fitCanvas();
    const args = ['--data-dir', SAVE_DIR, '--screen', canvas.width + 'x' + canvas.height,
                  '--platform', platform(), '--system-lang', String(systemLanguage())];
    const safe = getComputedStyle(document.getElementById('safe'));
    const top = parseFloat(safe.paddingTop) || 0, bottom = parseFloat(safe.paddingBottom) || 0;
    if (top > 0 || bottom > 0) {
      const h = Math.round((canvas.clientHeight - top - bottom) * canvas.height / canvas.clientHeight);
      args.push('--safe-area-height', String(h));
    }
    return args;
  }

  // ---- notices and progress
  function showNotice(text) { notice.textContent = text; notice.hidden = false; }
  function hideNotice() { notice.hidden = true; }
  function setProgress(done, total) {
    progress.style.width = (total ? Math.min(100, 100 * done / total) : 0) + '%';
  }

  // ---- data packs: fetched at once, in parallel with the module
  function fetchWithProgress(url, onBytes) {
    return fetch(url).then((res) => {
      if (!res.ok) throw new Error(url + ': HTTP ' + res.status);
      if (!res.body || !res.body.getReader) return res.arrayBuffer().then((b) => { onBytes(b.byteLength); return b; });
      const reader = res.body.getReader();
      const chunks = [];
      let size = 0;
      function pump() {
        return reader.read().then(({ done, value }) => {
          if (done) {
            const out = new Uint8Array(size);
            let at = 0;
            for (const c of chunks) { out.set(c, at); at += c.length; }
            return out.buffer;
          }
          chunks.push(value);
          size += value.length;
          onBytes(value.length);
          return pump();
        });
      }
      return pump();
    });
  }
  const lang = systemLanguage();
  const dataReady = fetch('data/index.json').then((r) => {
    if (!r.ok) throw new Error('data/index.json: HTTP ' + r.status);
    return r.json();
  }).then((index) => {
    const names = ['core'].concat(languagePacks(lang)).filter((n) => index.packs[n]);
    const total = names.reduce((s, n) => s + index.packs[n].size, 0);
    let got = 0;
    return Promise.all(names.map((n) => fetchWithProgress('data/' + index.packs[n].file + '?v=' + index.version, (k) => {
      got += k;
      setProgress(got, total);
    }).then((buf) => ({ pack: index.packs[n], buf }))));
  });
  function installPacks(FS, packs) {
    for (const { pack, buf } of packs) {
      for (const [path, offset, size] of pack.files) {
        const dir = path.substring(0, path.lastIndexOf('/'));
        if (dir) FS.mkdirTree(dir);
        FS.writeFile(path, new Uint8Array(buf, offset, size), { canOwn: true });
      }
    }
  }

  // ---- the save folder in IndexedDB
  let mounted = false, syncing = false, syncAgain = false;
  function flushSaves() {
    if (!mounted) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('lockroom: saving to the browser storage failed:', err);
      if (syncAgain) { syncAgain = false; flushSaves(); }
      else window.lockroomSaved = (window.lockroomSaved || 0) + 1;
    });
  }
  function mountSaves(FS) {
    FS.mkdirTree(SAVE_DIR);
    FS.mount(FS.filesystems.IDBFS, {}, SAVE_DIR);
    // Every save ends with a rename over the save file: flush the folder after each one.
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const r = rename.apply(this, arguments);
      if (String(to).startsWith(SAVE_DIR + '/')) flushSaves();
      return r;
    };
  }

  // ---- one tab at a time: the later one waits and says why
  function takeTabLock(granted) {
    if (!navigator.locks || !navigator.locks.request) { granted(); return; }
    let have = false;
    const t = setTimeout(() => {
      if (!have) showNotice('Lockroom is already open in another tab or window. Close it there and the game continues here.');
    }, 1500);
    navigator.locks.request('lockroom-save-folder', () => {
      have = true;
      clearTimeout(t);
      hideNotice();
      granted();
      return new Promise(() => {});  // held for the page's lifetime
    });
  }

  // ---- sound: browsers hold audio until a gesture; pause it while the page is hidden
  let gestured = false;
  function audioContexts() { return Module.lockroomAudioContexts ? Module.lockroomAudioContexts() : []; }
  function onGesture() {
    gestured = true;
    if (document.visibilityState === 'visible') for (const c of audioContexts()) if (c.state !== 'running') c.resume();
  }
  for (const ev of ['touchend', 'mouseup', 'keydown', 'pointerup', 'click'])
    window.addEventListener(ev, onGesture, { capture: true, passive: true });

  // ---- the memo: a real text field over the game's while the memo is open
  let composing = false, committed = null, commitTimer = 0;
  function commitMemo() {
    clearTimeout(commitTimer);
    if (committed === null || memo.value === committed || !Module._lockroom_memo_input) return;
    committed = memo.value;
    Module.ccall('lockroom_memo_input', null, ['string'], [memo.value]);
  }
  memo.addEventListener('compositionstart', () => { composing = true; });
  memo.addEventListener('compositionend', () => { composing = false; commitMemo(); });
  memo.addEventListener('input', () => {
    if (composing) return;
    clearTimeout(commitTimer);
    commitTimer = setTimeout(commitMemo, 300);
  });
  memo.addEventListener('blur', commitMemo);
  const lockroom = {
    memoShow(x, y, w, h, fbW, text, fontPx) {
      const r = canvas.getBoundingClientRect();
      const k = r.width / fbW;
      memo.style.left = (r.left + x * k) + 'px';
      memo.style.top = (r.top + y * k) + 'px';
      memo.style.width = (w * k) + 'px';
      memo.style.height = (h * k) + 'px';
      memo.style.fontSize = Math.max(16, Math.min(28, fontPx * k)) + 'px';  // 16 px or more: no zoom on focus
      memo.style.display = 'block';
      if (text !== null) {
        memo.value = text;
        committed = text;
        // With a keyboard at hand, typing goes to the memo at once (a phone's keyboard
        // opens only on the player's own tap, so there this changes nothing).
        if (!matchMedia('(pointer: coarse)').matches) memo.focus({ preventScroll: true });
      }
    },
    memoHide() {
      commitMemo();
      committed = null;
      memo.blur();
      memo.style.display = 'none';
    },
    firstFrame() {
      loading.hidden = true;
      window.lockroomTitleAt = performance.now();
    },
    fatal(text) { showNotice('The game cannot start in this browser: ' + text); },
  };

  function leaving() {
    commitMemo();
    flushSaves();
  }
  document.addEventListener('visibilitychange', () => {
    const hidden = document.visibilityState !== 'visible';
    if (hidden) leaving();
    for (const c of audioContexts()) {
      if (hidden && c.state === 'running') c.suspend();
      else if (!hidden && gestured && c.state !== 'running') c.resume();
    }
  });
  window.addEventListener('pagehide', leaving);
  window.addEventListener('resize', fitCanvas);

  // ---- the module
  const Module = window.Module = {
    canvas,
    lockroom,
    arguments: gameArguments(),
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    preRun: [function () {
      const FS = Module.FS;
      Module.addRunDependency('tab');
      takeTabLock(() => {
        mountSaves(FS);
        // The stored save is read before the title decides whether to offer Continue.
        FS.syncfs(true, (err) => {
          if (err) console.error('lockroom: the browser storage could not be read:', err);
          mounted = true;
          Module.removeRunDependency('tab');
        });
      });
      Module.addRunDependency('data');
      dataReady.then((packs) => {
        installPacks(FS, packs);
        Module.removeRunDependency('data');
      }, (err) => {
        showNotice('The game could not load its data: ' + err.message);
      });
    }],
  };
  Module.onRuntimeInitialized = function () { status.textContent = 'Starting…'; };

  // Tests reach the game's script driver through one function; players never see it.
  if (params.has('test')) {
    window.lockroomDriver = (cmd) => JSON.parse(Module.ccall('lockroom_driver', 'string', ['string'], [cmd]));
    window.lockroomAudio = () => (Module.lockroomAudioState ? Module.lockroomAudioState() : null);
  }

  if ('serviceWorker' in navigator && !params.has('nosw')) {
    window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(() => {}));
  }

  const script = document.createElement('script');
  script.src = 'app.js';
  script.onerror = () => showNotice('The game could not be loaded. Check the connection and reload.');
  document.body.appendChild(script);
})();
