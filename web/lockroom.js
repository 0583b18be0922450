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
  // Where the start has got to, with times: what a stuck start is waiting for.
  const stages = window.lockroomStage = [];
  function stage(name) { stages.push(name + '@' + Math.round(performance.now())); }
  // The module's last messages, for a report of what went wrong.
  const lines = window.lockroomLog = [];
  function keep(t) { lines.push(String(t)); if (lines.length > 40) lines.shift(); }

  // ---- screen, platform, language
  function pixelRatio() { return Math.min(window.devicePixelRatio || 1, 3); }
  function fitCanvas() {
    const r = pixelRatio();
    // A page not laid out yet (a hidden tab, a window being made) has no size: the window's.
    const w = Math.max(16, Math.round((canvas.clientWidth || window.innerWidth || 390) * r));
    const h = Math.max(16, Math.round((canvas.clientHeight || window.innerHeight || 844) * r));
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
  // The face of the font collection the game draws that language with (the site has the
  // collection once per face, with that face whole and the others cut to Latin).
  function fontPack(lang) {
    if (lang === 23) return 'font-1';
    if (lang === 6 || lang === 40) return 'font-2';
    if (lang === 41) return 'font-3';
    return 'font-0';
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
  let savedNotice = '';  // the game's notice about saves, while shown
  function showNotice(text) { notice.textContent = text; notice.hidden = false; }
  function hideNotice() { notice.hidden = true; }
  // A line over the game that does not stop play, gone after a while.
  let toastTimer = 0;
  function toast(text) {
    const t = document.getElementById('toast');
    t.textContent = text;
    t.hidden = false;
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => { t.hidden = true; }, 8000);
  }
  function megabytes(n) { return (n / 1e6).toFixed(1); }
  function setProgress(done, total) {
    progress.style.width = (total ? Math.min(100, 100 * done / total) : 0) + '%';
    status.textContent = 'Loading… ' + megabytes(done) + ' of ' + megabytes(total) + ' MB';
  }
  // What the game needs of the browser, checked before anything is downloaded.
  function missingFeature() {
    if (typeof WebAssembly !== 'object') return 'WebAssembly is not available';
    const probe = document.createElement('canvas');
    if (!probe.getContext('webgl2')) return 'WebGL 2 is not available (it may be turned off in the settings)';
    return null;
  }
  const missing = missingFeature();
  if (missing) {
    loading.hidden = true;
    showNotice('The game cannot start in this browser: ' + missing + '.');
    return;
  }

  // ---- the page never scrolls, zooms or selects: pinch, double tap, ctrl+wheel, long press
  for (const ev of ['gesturestart', 'gesturechange', 'dblclick', 'contextmenu', 'selectstart'])
    document.addEventListener(ev, (e) => { if (e.target !== memo) e.preventDefault(); }, { passive: false });
  document.addEventListener('wheel', (e) => { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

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
  // The language's packs are fetched before this version's service worker may control the
  // page: they go into its cache here, so that the next start works offline.
  function keepForOffline(index, names) {
    if (!('caches' in window) || !navigator.serviceWorker || params.has('nosw')) return;
    navigator.serviceWorker.ready.then(() => caches.open('lockroom-' + index.version)).then((cache) =>
      Promise.all(names.map((n) => {
        const url = 'data/' + index.packs[n].file + '?v=' + index.version;
        return cache.match(url).then((hit) => hit || cache.add(url));
      }))).then(() => { window.lockroomOffline = true; stage('offline'); }, (e) => console.warn('lockroom: not kept for offline play:', e));
  }
  const lang = systemLanguage();
  const dataReady = fetch('data/index.json').then((r) => {
    if (!r.ok) throw new Error('data/index.json: HTTP ' + r.status);
    return r.json();
  }).then((index) => {
    const names = ['core', fontPack(lang)].concat(languagePacks(lang)).filter((n) => index.packs[n]);
    keepForOffline(index, names);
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
  // Flushing writes the folder's difference to the stored one, removals included: a folder
  // that could not be read from storage is never flushed, so it cannot erase what is there.
  let mounted = false, syncing = false, syncAgain = false, flushWarned = false;
  function flushSaves() {
    if (!mounted) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        console.error('lockroom: saving to the browser storage failed:', err);
        if (!flushWarned) toast('Progress could not be stored in this browser (is its storage full?). Play goes on; the game tries again at the next save.');
        flushWarned = true;
      }
      if (syncAgain) { syncAgain = false; flushSaves(); }
      else if (!err) { flushWarned = false; window.lockroomSaved = (window.lockroomSaved || 0) + 1; }
    });
  }
  function mountSaves(FS) {
    FS.mkdirTree(SAVE_DIR);
    FS.mount(FS.filesystems.IDBFS, {}, SAVE_DIR);
    // Every save ends with a rename over the save file: flush the folder after each one.
    // A damaged save is renamed aside by the game (".bad-" and its time) and a new one begun.
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const r = rename.apply(this, arguments);
      if (String(to).startsWith(SAVE_DIR + '/')) {
        if (/\.bad-/.test(String(to))) toast('The saved progress in this browser was damaged and could not be read. It is kept aside; a new game begins.');
        flushSaves();
      }
      return r;
    };
  }
  const NO_STORAGE = 'This browser does not let the game keep progress (its storage is off or unreadable). ' +
                     'You can play, but progress is not kept after the page closes.';
  // Storage that never answers (a blocked database) must not keep the game from starting:
  // after a while it starts without the save and writes nothing, so the stored one stays.
  const STORAGE_PATIENCE_MS = 10000;
  function readSaves(FS, done) {
    let over = false;
    const patience = setTimeout(() => {
      over = true;
      stage('saves not read');
      console.error('lockroom: the browser storage did not answer');
      toast('The browser storage does not answer, so this session starts without your saved progress and keeps nothing. ' +
            'Reload the page later to continue where you were.');
      done();
    }, STORAGE_PATIENCE_MS);
    FS.syncfs(true, (err) => {
      clearTimeout(patience);
      if (over) return;
      if (err) {
        console.error('lockroom: the browser storage could not be read:', err);
        toast(NO_STORAGE);
      } else {
        mounted = true;
        // Ask the browser not to clear the save when space runs low (granted or not, it is kept as long as the browser allows).
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
      }
      stage('saves read');
      done();
    });
  }

  // ---- one tab at a time: the later one waits and says why
  // The save folder's lock is held for the page's lifetime. A lock that is still held when
  // this page starts belongs to a live tab or to a page that has just gone (an engine may
  // release a reloaded page's locks late, or keep them for a page in its history cache).
  // A live tab answers on the channel; an unanswered lock is taken over. A tab whose lock
  // is taken stops writing saves and says so, so two tabs never write over each other.
  const LOCK = 'lockroom-save-folder';
  let lockLost = false;
  function takeTabLock(granted) {
    if (!navigator.locks || !navigator.locks.request) { granted(); return; }
    let have = false;
    const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('lockroom') : null;
    let answered = false;
    if (channel) {
      channel.onmessage = (e) => {
        if (e.data === 'who' && have && !lockLost) channel.postMessage('here');
        else if (e.data === 'here') answered = true;
      };
    }
    const hold = () => {
      if (have) return Promise.resolve();
      have = true;
      hideNotice();
      granted();
      return new Promise(() => {});  // held for the page's lifetime
    };
    const lost = (err) => {
      if (!have || lockLost) return;
      lockLost = true;
      mounted = false;  // no more writes from this tab
      console.warn('lockroom: the save folder was taken by another tab:', err && err.name);
      showNotice('Lockroom was opened in another tab or window. Reload this page to play here.');
    };
    navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
      if (lock) return hold();
      stage('lock held');
      if (channel) channel.postMessage('who');
      setTimeout(() => {
        if (channel && !answered) {
          stage('lock taken over');
          navigator.locks.request(LOCK, { steal: true }, hold).catch(lost);
          return;
        }
        showNotice('Lockroom is already open in another tab or window. Close it there and the game continues here.');
        navigator.locks.request(LOCK, hold).catch(lost);
      }, 1000);
      return undefined;
    }).catch(lost);
  }
  // A page brought back from the browser's history cache starts again, reading the save anew.
  window.addEventListener('pageshow', (e) => { if (e.persisted) location.reload(); });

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
      stage('title');
      loading.hidden = true;
      window.lockroomTitleAt = performance.now();
    },
    // A link of the game: a new tab without access to this page (noopener), http(s) only.
    openLink(url) {
      if (!/^https?:\/\/[^\/?#@:]/.test(url)) return false;
      const a = document.createElement('a');
      a.href = url;
      a.target = '_blank';
      a.rel = 'noopener noreferrer';
      document.body.appendChild(a);
      a.click();
      a.remove();
      window.lockroomOpened = (window.lockroomOpened || []).concat([url]);
      return true;
    },
    fatal(text) { loading.hidden = true; showNotice('The game cannot start in this browser: ' + text); },
    // The game's notice while progress is not kept (or after a save was repaired): the
    // line over the game stays until the game clears it.
    saveNotice(text) {
      window.lockroomSaveNotice = text;
      const t = document.getElementById('toast');
      if (text) {
        clearTimeout(toastTimer);
        t.textContent = savedNotice = text;
        t.hidden = false;
      } else if (savedNotice) {
        if (t.textContent === savedNotice) t.hidden = true;
        savedNotice = '';
      }
    },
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
    print: (t) => { keep(t); console.log(t); },
    printErr: (t) => { keep(t); console.warn(t); },
    preRun: [function () {
      const FS = Module.FS;
      Module.addRunDependency('tab');
      stage('lock?');
      takeTabLock(() => {
        stage('lock');
        // The stored save is read before the title decides whether to offer Continue.
        const started = () => Module.removeRunDependency('tab');
        try {
          mountSaves(FS);
        } catch (e) {
          console.error('lockroom: no browser storage:', e);
          toast(NO_STORAGE);
          started();
          return;
        }
        readSaves(FS, started);
      });
      Module.addRunDependency('data');
      dataReady.then((packs) => {
        stage('data');
        installPacks(FS, packs);
        Module.removeRunDependency('data');
      }, (err) => {
        showNotice('The game could not load its data: ' + err.message);
      });
    }],
  };
  Module.onRuntimeInitialized = function () { stage('runtime'); status.textContent = 'Starting…'; };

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
