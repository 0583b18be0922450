// The page around the game: screen facts and layout, the data packs (the title's first,
// the rest streamed in the order of play), the save folder in the browser's storage, one
// tab at a time, sound after the first gesture, the memo's text field, the offline cache.
//
// Sections: notices (the texts, one table) · screen, platform, language · notices and
// progress · data packs and streaming · offline cache · save folder · one tab at a time ·
// sound · memo · the module · start-up deadlines.
'use strict';
(function () {
  // The site's table, filled in when the site is put together: the module's file names,
  // each pack's file (named by its content), size and files, the order of play.
  const SITE = __SITE__;

  // ---- notices: every text the page shows, by key; {0}, {1} are filled in. Another
  // language adds a table beside 'en' (by the game's language keys), falling back to 'en'.
  // A {0} that is an English detail (an error's message, a start-up stage) is left out of
  // the other languages' texts: it goes to the log.
  const TEXTS = {
    en: {
      title: 'Lockroom',
      memo: 'Memo',
      loadingFirst: 'Loading…',
      loading: 'Loading… {0} of {1} MB',
      starting: 'Starting…',
      waiting: 'Loading {0} %',
      noBrowser: 'The game cannot start in this browser: {0}.',
      noStart: 'The game cannot start: {0}. Reload the page to try again.',
      noWasm: 'WebAssembly is not available',
      noWebgl: 'WebGL 2 is not available (it may be turned off in the settings)',
      noData: 'The game could not load its data: {0}. Check the connection and reload.',
      noModule: 'The game could not be loaded. Check the connection and reload.',
      slowData: 'The game\'s data is arriving slowly ({0} of {1} MB). It goes on loading; reload if nothing moves.',
      stuck: 'The game did not start ({0}). Reload the page to try again.',
      noStorage: 'This browser does not let the game keep progress (its storage is off or unreadable). ' +
                 'You can play, but progress is not kept after the page closes.',
      siteDataBlocked: 'This browser blocks this site\'s data, so the game cannot keep progress: you can play, ' +
                       'but nothing is kept after the page closes. Allow site data for this page to keep it.',
      storageSilent: 'The browser storage does not answer, so this session starts without your saved progress and keeps nothing. ' +
                     'Reload the page later to continue where you were.',
      storeFailed: 'Progress could not be stored in this browser (is its storage full?). Play goes on; the game tries again at the next save.',
      damaged: 'The saved progress in this browser was damaged and could not be read. It is kept aside; a new game begins.',
      noOffline: 'This browser does not keep the game for offline play ({0}); it plays online as usual.',
      otherTab: 'Lockroom is already open in another tab or window. Close it there and the game continues here, or play here.',
      playHere: 'Play here',
      takenOver: 'Lockroom was opened in another tab or window, which now keeps the progress. Reload this page to play here.',
      upright: 'Turn your phone upright to play.',
      memoLeft: '{0} left',
    },
    ja: {
      title: 'ロックルーム',
      memo: 'メモ',
      loadingFirst: '読み込み中…',
      loading: '読み込み中… {0} / {1} MB',
      starting: '起動中…',
      waiting: '読み込み中 {0} %',
      noBrowser: 'このブラウザではゲームを起動できません：{0}。',
      noStart: 'ゲームを起動できませんでした。ページを再読み込みして、もう一度お試しください。',
      noWasm: 'WebAssembly が使えません',
      noWebgl: 'WebGL 2 が使えません（設定でオフになっている可能性があります）',
      noData: 'ゲームのデータを読み込めませんでした。接続を確かめて、ページを再読み込みしてください。',
      noModule: 'ゲームを読み込めませんでした。接続を確かめて、ページを再読み込みしてください。',
      slowData: 'データの読み込みに時間がかかっています（{0} / {1} MB）。読み込みは続いています。進まないときは再読み込みしてください。',
      stuck: 'ゲームを起動できませんでした。ページを再読み込みして、もう一度お試しください。',
      noStorage: 'このブラウザでは進行状況を保存できません（ストレージがオフか、読み取れません）。' +
                 'プレイはできますが、ページを閉じると進行状況は残りません。',
      siteDataBlocked: 'このブラウザがこのサイトのデータをブロックしているため、進行状況を保存できません。プレイはできますが、' +
                       'ページを閉じると何も残りません。保存するには、このページのサイトデータを許可してください。',
      storageSilent: 'ブラウザのストレージが応答しないため、保存された進行状況なしで始まり、何も保存されません。' +
                     '続きから遊ぶには、あとでページを再読み込みしてください。',
      storeFailed: '進行状況をこのブラウザに保存できませんでした（ストレージがいっぱいかもしれません）。プレイは続けられます。次の保存のときにもう一度試します。',
      damaged: 'このブラウザに保存された進行状況が壊れていて、読み込めませんでした。そのデータは別に残し、新しいゲームを始めます。',
      noOffline: 'このブラウザではオフラインで遊ぶためにゲームを保存できません。オンラインではいつもどおり遊べます。',
      otherTab: 'ロックルームはすでに別のタブかウィンドウで開いています。そちらを閉じるとここで続きが遊べます。ここで遊ぶこともできます。',
      playHere: 'ここで遊ぶ',
      takenOver: 'ロックルームが別のタブかウィンドウで開かれ、進行状況はそちらで保存されています。ここで遊ぶには、ページを再読み込みしてください。',
      upright: 'スマートフォンを縦にして遊んでください。',
      memoLeft: 'あと {0} 文字',
    },
    ch: {
      title: '密室空间站',
      memo: '备忘录',
      loadingFirst: '正在加载…',
      loading: '正在加载… {0} / {1} MB',
      starting: '正在启动…',
      waiting: '正在加载 {0}%',
      noBrowser: '游戏无法在此浏览器中启动：{0}。',
      noStart: '游戏未能启动。请刷新页面重试。',
      noWasm: '不支持 WebAssembly',
      noWebgl: '不支持 WebGL 2（可能已在设置中关闭）',
      noData: '无法加载游戏数据。请检查网络连接后刷新页面。',
      noModule: '无法加载游戏。请检查网络连接后刷新页面。',
      slowData: '游戏数据加载较慢（{0} / {1} MB），仍在继续加载；如果长时间没有进展，请刷新页面。',
      stuck: '游戏未能启动。请刷新页面重试。',
      noStorage: '此浏览器无法保存游戏进度（存储已关闭或无法读取）。你可以继续游戏，但关闭页面后进度不会保留。',
      siteDataBlocked: '此浏览器屏蔽了本网站的数据，因此无法保存进度。你可以继续游戏，但关闭页面后不会保留任何内容。' +
                       '如需保存进度，请允许此页面使用网站数据。',
      storageSilent: '浏览器存储没有响应，本次游戏不会读取已保存的进度，也不会保存任何内容。请稍后刷新页面，从上次的位置继续。',
      storeFailed: '无法在此浏览器中保存进度（存储空间可能已满）。游戏可以继续，下次保存时会再次尝试。',
      damaged: '此浏览器中保存的进度已损坏，无法读取。原数据已另行保留，将开始新游戏。',
      noOffline: '此浏览器无法保存游戏以供离线游玩，在线游玩不受影响。',
      otherTab: '密室空间站已在另一个标签页或窗口中打开。关闭那边后即可在这里继续，也可以直接在这里玩。',
      playHere: '在这里玩',
      takenOver: '密室空间站已在另一个标签页或窗口中打开，进度将保存在那里。如要在这里玩，请刷新此页面。',
      upright: '请将手机竖过来游玩。',
      memoLeft: '还可输入 {0} 字',
    },
    ko: {
      title: '락룸',
      memo: '메모',
      loadingFirst: '불러오는 중…',
      loading: '불러오는 중… {0} / {1} MB',
      starting: '시작하는 중…',
      waiting: '불러오는 중 {0}%',
      noBrowser: '이 브라우저에서는 게임을 시작할 수 없습니다: {0}.',
      noStart: '게임을 시작하지 못했습니다. 페이지를 새로 고쳐 다시 시도해 주세요.',
      noWasm: 'WebAssembly를 사용할 수 없습니다',
      noWebgl: 'WebGL 2를 사용할 수 없습니다(설정에서 꺼져 있을 수 있습니다)',
      noData: '게임 데이터를 불러오지 못했습니다. 연결을 확인하고 페이지를 새로 고쳐 주세요.',
      noModule: '게임을 불러오지 못했습니다. 연결을 확인하고 페이지를 새로 고쳐 주세요.',
      slowData: '게임 데이터를 받는 속도가 느립니다({0} / {1} MB). 계속 불러오고 있으니, 진행되지 않으면 새로 고쳐 주세요.',
      stuck: '게임을 시작하지 못했습니다. 페이지를 새로 고쳐 다시 시도해 주세요.',
      noStorage: '이 브라우저에서는 진행 상황을 저장할 수 없습니다(저장소가 꺼져 있거나 읽을 수 없습니다). ' +
                 '플레이는 할 수 있지만, 페이지를 닫으면 진행 상황이 남지 않습니다.',
      siteDataBlocked: '이 브라우저가 이 사이트의 데이터를 차단하고 있어 진행 상황을 저장할 수 없습니다. 플레이는 할 수 있지만, ' +
                       '페이지를 닫으면 아무것도 남지 않습니다. 저장하려면 이 페이지의 사이트 데이터를 허용해 주세요.',
      storageSilent: '브라우저 저장소가 응답하지 않아, 저장된 진행 상황 없이 시작하며 아무것도 저장하지 않습니다. ' +
                     '이어서 하려면 나중에 페이지를 새로 고쳐 주세요.',
      storeFailed: '이 브라우저에 진행 상황을 저장하지 못했습니다(저장 공간이 가득 찼을 수 있습니다). 플레이는 계속되며, 다음에 저장할 때 다시 시도합니다.',
      damaged: '이 브라우저에 저장된 진행 상황이 손상되어 읽을 수 없었습니다. 그 데이터는 따로 보관하고 새 게임을 시작합니다.',
      noOffline: '이 브라우저는 오프라인 플레이를 위해 게임을 저장하지 않습니다. 온라인에서는 평소처럼 즐길 수 있습니다.',
      otherTab: '락룸이 이미 다른 탭이나 창에서 열려 있습니다. 그쪽을 닫으면 여기서 이어서 할 수 있고, 여기서 바로 플레이할 수도 있습니다.',
      playHere: '여기서 플레이',
      takenOver: '락룸이 다른 탭이나 창에서 열려, 이제 그쪽에서 진행 상황을 저장합니다. 여기서 플레이하려면 페이지를 새로 고쳐 주세요.',
      upright: '휴대폰을 세로로 돌려서 플레이해 주세요.',
      memoLeft: '{0}자 남음',
    },
  };
  const params = new URLSearchParams(location.search);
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
  // The language chosen in the game's settings, kept by the page because its pictures and
  // its face are packs of their own, fetched from the start: 0 follows the device; 1
  // Japanese, 2 English, 3 Chinese, 4 Korean (as the game's record numbers them).
  const CHOICE_KEY = 'lockroom-language';
  function keptChoice() {
    try {
      const c = Number(localStorage.getItem(CHOICE_KEY));
      return c >= 1 && c <= 4 ? c : 0;
    } catch (e) {
      return 0;
    }
  }
  const choice = keptChoice();
  const deviceLang = systemLanguage();
  const lang = [deviceLang, 22, 10, 40, 23][choice];
  // The game's language key for a system language (its pictures' suffix).
  function langKey(l) {
    if (l === 22) return 'ja';
    if (l === 40 || l === 6) return 'ch';
    if (l === 23) return 'ko';
    return 'en';
  }
  function say(key, ...args) {
    const table = TEXTS[langKey(lang)] || TEXTS.en;
    const text = table[key] !== undefined ? table[key] : TEXTS.en[key];
    // A detail this language's text leaves out still goes to the log.
    args.forEach((a, i) => { if (!text.includes('{' + i + '}')) keep(key + ': ' + a); });
    return text.replace(/\{(\d)\}/g, (_, i) => String(args[Number(i)]));
  }

  const canvas = document.getElementById('canvas');
  const memo = document.getElementById('memo');
  const memoCount = document.getElementById('memo-count');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const noticeButton = document.getElementById('notice-button');
  const waitBox = document.getElementById('wait');
  const waitFigure = document.getElementById('wait-figure');
  const upright = document.getElementById('upright');
  const SAVE_DIR = '/save';
  // Where the start has got to, with times: what a stuck start is waiting for.
  const stages = window.lockroomStage = [];
  function stage(name) { stages.push(name + '@' + Math.round(performance.now())); }
  // The module's last messages, for a report of what went wrong.
  const lines = window.lockroomLog = [];
  function keep(t) { lines.push(String(t)); if (lines.length > 40) lines.shift(); }
  // Everything fetched from the network or the cache, for the tests.
  const fetched = window.lockroomFetched = [];
  const scriptSrc = document.currentScript ? document.currentScript.src : null;

  // ---- screen, platform, language
  // The canvas and the interface at the device's pixels (up to 3 to a CSS pixel); the game
  // draws the room at fewer of them, as its frame times allow.
  function pixelRatio() { return Math.min(window.devicePixelRatio || 1, 3); }
  function platform() {
    if (params.get('platform')) return params.get('platform');
    const ua = navigator.userAgent;
    if (/iPhone|iPad|iPod/.test(ua) || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1)) return 'ios';
    if (/Android/.test(ua)) return 'android';
    return 'desktop';
  }
  // A phone: a touch screen whose shorter side is a phone's. Held in landscape it shows the
  // game upright behind a notice; tablets and desktop windows lay out any shape.
  function isPhone() {
    return matchMedia('(pointer: coarse)').matches && Math.min(screen.width, screen.height) < 600;
  }
  function pageSize() {
    const w = window.innerWidth || document.documentElement.clientWidth || 390;
    const h = window.innerHeight || document.documentElement.clientHeight || 844;
    return [w, h];
  }
  // The logical screen: the canvas in device pixels; on a phone in landscape, the upright
  // shape (the page's sides swapped) so that turning it back needs no new layout.
  let phoneLandscape = false;
  function screenFor() {
    const [w, h] = pageSize();
    const r = pixelRatio();
    phoneLandscape = isPhone() && w > h;
    const cw = phoneLandscape ? h : w, ch = phoneLandscape ? w : h;
    return [Math.max(16, Math.round(cw * r)), Math.max(16, Math.round(ch * r))];
  }
  let logical = screenFor();
  upright.textContent = say('upright');
  // The page itself in the language too: its language, title, first words and the memo's name.
  document.documentElement.lang = { ja: 'ja', ch: 'zh-CN', ko: 'ko' }[langKey(lang)] || 'en';
  document.title = say('title');
  status.textContent = say('loadingFirst');
  memo.setAttribute('aria-label', say('memo'));
  function fitCanvas() {
    const r = pixelRatio();
    const [w, h] = pageSize();
    const fw = Math.max(16, Math.round(w * r)), fh = Math.max(16, Math.round(h * r));
    const next = screenFor();
    upright.hidden = !phoneLandscape;
    const changed = canvas.width !== fw || canvas.height !== fh;
    if (changed) { canvas.width = fw; canvas.height = fh; }
    const M = window.Module;
    if (next[0] !== logical[0] || next[1] !== logical[1]) {
      logical = next;
      if (M && M._lockroom_screen) M._lockroom_screen(logical[0], logical[1], safeHeight(logical));
    } else if (changed && M && M._lockroom_resized) {
      M._lockroom_resized();
    }
  }
  // The game's notion of the safe area: the logical height less the notch and the bars.
  function safeHeight(screenPx) {
    const safe = getComputedStyle(document.getElementById('safe'));
    const top = parseFloat(safe.paddingTop) || 0, bottom = parseFloat(safe.paddingBottom) || 0;
    if (!(top > 0 || bottom > 0)) return -1;
    const cssH = pageSize()[1];
    return Math.round((cssH - top - bottom) * screenPx[1] / cssH);
  }
  function gameArguments() {
    fitCanvas();
    const args = ['--data-dir', SAVE_DIR, '--screen', logical[0] + 'x' + logical[1],
                  '--platform', platform(), '--system-lang', String(deviceLang), '--language-no', String(choice)];
    const h = safeHeight(logical);
    if (h >= 0) args.push('--safe-area-height', String(h));
    return args;
  }

  // ---- notices and progress
  let savedNotice = '';  // the game's notice about saves, while shown
  function showNotice(text, button) {
    noticeText.textContent = text;
    noticeButton.hidden = !button;
    if (button) {
      noticeButton.textContent = button.label;
      noticeButton.onclick = button.act;
    }
    notice.hidden = false;
  }
  function hideNotice() { notice.hidden = true; }
  // A line over the game that does not stop play, gone after a while.
  let toastTimer = 0;
  function toast(text) {
    const t = document.getElementById('toast');
    // One showing already: both are said.
    if (!t.hidden && t.textContent && !t.textContent.includes(text)) text = t.textContent + '\n' + text;
    t.textContent = text;
    t.hidden = false;
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => { t.hidden = true; }, 8000);
  }
  function megabytes(n) { return (n / 1e6).toFixed(1); }
  function setProgress(done, total) {
    progress.style.width = (total ? Math.min(100, 100 * done / total) : 0) + '%';
    status.textContent = say('loading', megabytes(done), megabytes(total));
  }
  let failed = false;
  function fail(text) {
    failed = true;
    loading.hidden = true;
    waitBox.hidden = true;
    showNotice(text);
  }
  // What the game needs of the browser, checked before anything is downloaded.
  function missingFeature() {
    if (typeof WebAssembly !== 'object') return say('noWasm');
    const probe = document.createElement('canvas');
    if (!probe.getContext('webgl2')) return say('noWebgl');
    return null;
  }
  const missing = missingFeature();
  if (missing) {
    fail(say('noBrowser', missing));
    return;
  }

  // ---- the page never scrolls, zooms or selects: pinch, double tap, ctrl+wheel, long press
  for (const ev of ['gesturestart', 'gesturechange', 'dblclick', 'contextmenu', 'selectstart'])
    document.addEventListener(ev, (e) => { if (e.target !== memo) e.preventDefault(); }, { passive: false });
  document.addEventListener('wheel', (e) => { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

  // ---- data packs and streaming
  // The packs of this language: each area's common pack, then its language's, then (for
  // English and every language without pictures of its own) the "_other" pictures.
  function areaPacks(area) {
    const k = langKey(lang);
    const names = [area, area + '-' + k];
    if (k === 'en') names.push(area + '-other');
    return names.filter((n) => SITE.packs[n]);
  }
  function fontPack() {
    if (lang === 22) return 'font-0';
    if (lang === 23) return 'font-1';
    if (lang === 6 || lang === 40) return 'font-2';
    if (lang === 41) return 'font-3';
    return 'font-latin';
  }
  const titlePacks = areaPacks('title').concat([fontPack()].filter((n) => SITE.packs[n]));
  const laterPacks = [].concat(...SITE.order.filter((a) => a !== 'title').map(areaPacks));
  const packUrl = (n) => 'data/' + SITE.packs[n].file;
  // Which pack holds a resource path ("02_UI/Title_en", "03_SE/Clear"), by file.
  const packOfFile = new Map();
  for (const n of laterPacks) for (const [p] of SITE.packs[n].files) packOfFile.set(p.replace(SITE.assets, ''), n);
  function packOfResource(path) {
    for (const ext of ['', '.png', '.ogg', '.wav']) if (packOfFile.has(path + ext)) return packOfFile.get(path + ext);
    return null;
  }

  // Bytes as they come; a fetch that stalls is said, never waited on in silence.
  let lastBytesAt = performance.now();
  function fetchWithProgress(url, onBytes) {
    return fetch(url).then((res) => {
      if (!res.ok) throw new Error(url + ': HTTP ' + res.status);
      fetched.push(url);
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
          lastBytesAt = performance.now();
          onBytes(value.length);
          return pump();
        });
      }
      return pump();
    });
  }
  // Each pack: its state, its bytes so far, a promise of its contents.
  const packs = new Map();
  function pack(name) {
    if (!packs.has(name)) packs.set(name, { name, got: 0, state: 'queued', done: null, buf: null });
    return packs.get(name);
  }
  let onTitleBytes = () => {};
  function startPack(name) {
    const p = pack(name);
    if (p.state !== 'queued') return p.done;
    p.state = 'fetching';
    p.done = fetchWithProgress(packUrl(name), (k) => { p.got += k; onTitleBytes(); showWait(); })
      .then((buf) => { p.buf = buf; p.state = 'here'; keepOffline(packUrl(name), buf); return p; });
    return p.done;
  }
  function installPack(FS, p) {
    for (const [path, offset, size] of SITE.packs[p.name].files) {
      const dir = path.substring(0, path.lastIndexOf('/'));
      if (dir) FS.mkdirTree(dir);
      FS.writeFile(path, new Uint8Array(p.buf, offset, size), { canOwn: true });
    }
    p.buf = null;
    p.state = 'installed';
  }
  // After the title, the later packs in the order of play, two at a time; a pack the game
  // waits for goes first.
  let streaming = false;
  const STREAMS = 2;
  function fetchLater(n) {
    startPack(n).then((p) => {
      installPack(Module.FS, p);
      stage('pack ' + n);
      if (Module._lockroom_arrived) Module._lockroom_arrived();
      arrivedForWait();
      if (laterPacks.every((m) => pack(m).state === 'installed')) { window.lockroomStreamed = true; stage('streamed'); offlineReady(); }
      pump();
    }, (err) => {
      pack(n).state = 'queued';  // tried again after a while
      console.warn('lockroom: pack ' + n + ' failed:', err);
      setTimeout(pump, 3000);
    });
  }
  function pump() {
    if (!streaming || failed) return;
    const busy = laterPacks.filter((n) => pack(n).state === 'fetching').length;
    laterPacks.filter((n) => pack(n).state === 'queued').slice(0, Math.max(0, STREAMS - busy)).forEach(fetchLater);
  }
  // The game asked for pictures or sounds still on their way: their packs first, the
  // blocker's icon and a figure of what they have brought so far until they are here.
  let waitingFor = [];
  function awaiting(list) {
    const names = new Set();
    for (const path of list.split('\n')) {
      if (!path) continue;
      const n = packOfResource(path);
      if (n) names.add(n);
      else console.warn('lockroom: the game waits for "' + path + '", which no pack brings');
    }
    waitingFor = [...names];
    window.lockroomAwaited = (window.lockroomAwaited || []).concat(list.split('\n').filter(Boolean));
    stage('waiting ' + waitingFor.join(','));
    window.lockroomWaits = (window.lockroomWaits || 0) + 1;
    for (const n of waitingFor) {
      laterPacks.splice(laterPacks.indexOf(n), 1);
      laterPacks.unshift(n);
    }
    streaming = true;
    for (const n of waitingFor) if (pack(n).state === 'queued') fetchLater(n);
    pump();
    // Already here (it arrived between the ask and now): go on at once.
    if (waitingFor.every((n) => pack(n).state === 'installed')) { Module._lockroom_arrived(); arrivedForWait(); return; }
    showWait();
  }
  function showWait() {
    if (!waitingFor.length) return;
    const size = waitingFor.reduce((s, n) => s + SITE.packs[n].size, 0);
    const got = waitingFor.reduce((s, n) => s + Math.min(pack(n).got, SITE.packs[n].size), 0);
    waitFigure.textContent = say('waiting', Math.floor(100 * got / Math.max(1, size)));
    if (loading.hidden) waitBox.hidden = false;
    else setProgress(got, size);
  }
  function arrivedForWait() {
    if (waitingFor.length && waitingFor.every((n) => pack(n).state === 'installed')) {
      waitingFor = [];
      waitBox.hidden = true;
    }
  }

  // ---- offline cache: what the page fetched before the service worker took over goes
  // into its cache from the bytes in hand (never fetched again); named files of an older
  // release are removed once this one is all there.
  const CACHE = 'lockroom';
  const useSW = 'serviceWorker' in navigator && !params.has('nosw');
  let cacheReady = null;
  function offlineCache() {
    if (!cacheReady) {
      cacheReady = !useSW || !('caches' in window) ? Promise.reject(new Error('no service worker'))
        : navigator.serviceWorker.ready.then(() => caches.open(CACHE));
      cacheReady.catch((e) => {
        if (useSW && 'caches' in window) toast(say('noOffline', e && e.name || e));
      });
    }
    return cacheReady;
  }
  const kept = [];
  function keepOffline(url, buf) {
    const abs = new URL(url, location.href).href;
    kept.push(abs);
    return offlineCache().then((cache) => cache.match(abs).then((hit) =>
      hit || cache.put(abs, new Response(buf, { headers: { 'Content-Type': 'application/octet-stream' } }))))
      .catch(() => {});
  }
  // The page, its script and the module's script: taken from the browser's own cache.
  function keepPageFiles() {
    const files = ['./', scriptSrc, SITE.module.js,
                   'app.webmanifest', 'icons/icon-192.png'].filter(Boolean);
    return offlineCache().then((cache) => Promise.all(files.map((f) => {
      const abs = new URL(f, location.href).href;
      kept.push(abs);
      // The page as it was loaded (its query included), kept as the page.
      const from = f === './' ? location.href : abs;
      return cache.match(abs).then((hit) => hit || fetch(from, { cache: 'force-cache' }).then((res) => {
        if (res.ok) return cache.put(abs, res);
        return undefined;
      }));
    })));
  }
  let offlineNoted = false;
  function offlineReady() {
    if (!useSW) return;
    offlineCache().then((cache) => Promise.all(kept.map((u) => cache.match(u))).then((hits) => {
      if (!hits.every(Boolean)) return;
      window.lockroomOffline = true;
      stage('offline');
      // Named files no longer in this release.
      const named = /\.[0-9a-f]{12}\.[a-z]+$/;
      return cache.keys().then((keys) => Promise.all(keys.filter((r) => named.test(new URL(r.url).pathname) && !kept.includes(r.url))
        .map((r) => cache.delete(r))));
    })).catch((e) => {
      if (offlineNoted) return;
      offlineNoted = true;
      console.warn('lockroom: not kept for offline play:', e);
    });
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
        if (!flushWarned) toast(say('storeFailed'));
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
        if (/\.bad-/.test(String(to))) toast(say('damaged'));
        flushSaves();
      }
      return r;
    };
  }
  // Storage that never answers (a blocked database) must not keep the game from starting:
  // after a while it starts without the save and writes nothing, so the stored one stays.
  const STORAGE_PATIENCE_MS = 10000;
  function readSaves(FS, done) {
    let over = false;
    const patience = setTimeout(() => {
      over = true;
      stage('saves not read');
      console.error('lockroom: the browser storage did not answer');
      toast(say('storageSilent'));
      done();
    }, STORAGE_PATIENCE_MS);
    FS.syncfs(true, (err) => {
      clearTimeout(patience);
      if (over) return;
      if (err) {
        console.error('lockroom: the browser storage could not be read:', err);
        toast(say('noStorage'));
      } else {
        mounted = true;
        // Ask the browser not to clear the save when space runs low (granted or not, it is kept as long as the browser allows).
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
      }
      stage('saves read');
      done();
    });
  }

  // ---- one tab at a time: the later one waits, says why and offers to play here
  // The save folder's lock is held for the page's lifetime. A lock that is still held when
  // this page starts belongs to a live tab or to a page that has just gone (an engine may
  // release a reloaded page's locks late, or keep them for a page in its history cache).
  // A live tab answers on the channel; an unanswered lock is taken over. A tab whose lock
  // is taken stops writing saves and says so, so two tabs never write over each other.
  // A lock the browser refuses (site data blocked: SecurityError) starts without saving.
  const LOCK = 'lockroom-save-folder';
  let lockLost = false;
  function takeTabLock(granted, refused) {
    if (!navigator.locks || !navigator.locks.request) { granted(); return; }
    let have = false, settled = false;
    let channel = null;
    try { channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('lockroom') : null; } catch (e) { channel = null; }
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
      settled = true;
      hideNotice();
      granted();
      return new Promise(() => {});  // held for the page's lifetime
    };
    const lost = (err) => {
      if (!have) {
        // Never had it: the browser refused the lock itself.
        if (settled) return;
        settled = true;
        console.warn('lockroom: the tab lock was refused:', err && err.name);
        refused(err);
        return;
      }
      if (lockLost) return;
      lockLost = true;
      mounted = false;  // no more writes from this tab
      console.warn('lockroom: the save folder was taken by another tab:', err && err.name);
      showNotice(say('takenOver'));
    };
    const steal = () => navigator.locks.request(LOCK, { steal: true }, hold).catch(lost);
    try {
      navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
        if (lock) return hold();
        stage('lock held');
        if (channel) channel.postMessage('who');
        setTimeout(() => {
          if (channel && !answered) {
            stage('lock taken over');
            steal();
            return;
          }
          settled = true;
          loading.hidden = true;
          showNotice(say('otherTab'), { label: say('playHere'), act: () => { stage('play here'); loading.hidden = false; steal(); } });
          navigator.locks.request(LOCK, hold).catch(lost);
        }, 1000);
        return undefined;
      }).catch(lost);
    } catch (e) {
      lost(e);
    }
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

  // ---- the memo: a real text field over the game's while the memo is open, holding at
  // most the game's limit (in characters, as the game counts them), its text passed in
  // the module's heap
  let composing = false, committed = null, commitTimer = 0, memoLimit = 0;
  const chars = (s) => Array.from(s.replace(/\r/g, ''));
  function limitMemo() {
    if (memoLimit > 0) {
      const c = chars(memo.value);
      if (c.length > memoLimit) {
        const end = memo.selectionEnd;
        memo.value = c.slice(0, memoLimit).join('');
        memo.selectionStart = memo.selectionEnd = Math.min(end, memo.value.length);
      }
      memoCount.textContent = say('memoLeft', memoLimit - chars(memo.value).length);
    }
  }
  function commitMemo() {
    clearTimeout(commitTimer);
    if (committed === null || !Module._lockroom_memo_input) return;
    limitMemo();
    if (memo.value === committed) return;
    committed = memo.value;
    const size = Module.lengthBytesUTF8(memo.value) + 1;
    const at = Module._malloc(size);
    if (!at) return;
    try {
      Module.stringToUTF8(memo.value, at, size);
      Module._lockroom_memo_input(at);
    } finally {
      Module._free(at);
    }
  }
  memo.addEventListener('compositionstart', () => { composing = true; });
  memo.addEventListener('compositionend', () => { composing = false; limitMemo(); commitMemo(); });
  memo.addEventListener('input', () => {
    if (composing) return;
    limitMemo();
    clearTimeout(commitTimer);
    commitTimer = setTimeout(commitMemo, 300);
  });
  memo.addEventListener('blur', commitMemo);
  const lockroom = {
    memoShow(x, y, w, h, fbW, text, fontPx, limit) {
      const r = canvas.getBoundingClientRect();
      const k = r.width / fbW;
      memo.style.left = (r.left + x * k) + 'px';
      memo.style.top = (r.top + y * k) + 'px';
      memo.style.width = (w * k) + 'px';
      memo.style.height = (h * k) + 'px';
      memo.style.fontSize = Math.max(16, Math.min(28, fontPx * k)) + 'px';  // 16 px or more: no zoom on focus
      memo.style.display = 'block';
      memoLimit = limit > 0 ? limit : 0;
      memoCount.style.left = (r.left + (x + w) * k) + 'px';
      memoCount.style.top = (r.top + (y + h) * k) + 'px';
      memoCount.hidden = !memoLimit;
      if (text !== null) {
        memo.value = text;
        committed = text;
        // With a keyboard at hand, typing goes to the memo at once (a phone's keyboard
        // opens only on the player's own tap, so there this changes nothing).
        if (!matchMedia('(pointer: coarse)').matches) memo.focus({ preventScroll: true });
      }
      limitMemo();
    },
    memoHide() {
      commitMemo();
      committed = null;
      memo.blur();
      memo.style.display = 'none';
      memoCount.hidden = true;
    },
    firstFrame() {
      stage('title');
      loading.hidden = true;
      window.lockroomTitleAt = performance.now();
      // The rest now, in the order of play, while the player reads the title.
      streaming = true;
      pump();
      keepPageFiles().then(offlineReady, (e) => {
        if (useSW) console.warn('lockroom: not kept for offline play:', e);
      });
    },
    awaiting,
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
    fatal(text) { keep(text); fail(say('noStart', text)); },
    // The player chose another language in the settings. Its pictures and its face are in
    // other packs: once the save is stored, the page starts again with them (Continue goes
    // on where play was). A choice the browser cannot keep plays on with what is here.
    languageChosen(chosen, chosenLang) {
      try {
        if (chosen) localStorage.setItem(CHOICE_KEY, String(chosen));
        else localStorage.removeItem(CHOICE_KEY);
      } catch (e) {
        return;
      }
      if (chosenLang === lang) return;
      stage('language ' + chosen);
      const started = performance.now();
      const wait = setInterval(() => {
        if ((syncing || syncAgain) && performance.now() - started < 3000) return;
        clearInterval(wait);
        location.reload();
      }, 50);
    },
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
    else if (window.Module && Module._lockroom_resized) Module._lockroom_resized();
    for (const c of audioContexts()) {
      if (hidden && c.state === 'running') c.suspend();
      else if (!hidden && gestured && c.state !== 'running') c.resume();
    }
  });
  window.addEventListener('pagehide', leaving);
  window.addEventListener('resize', fitCanvas);
  window.addEventListener('orientationchange', fitCanvas);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fitCanvas);

  // ---- the module: its script, its code (fetched here so the bytes can be kept offline)
  // and the title's packs, all at once
  const titleTotal = titlePacks.reduce((s, n) => s + SITE.packs[n].size, 0) + SITE.module.wasmSize;
  let wasmGot = 0;
  onTitleBytes = () => {
    if (window.lockroomTitleAt) return;
    const got = wasmGot + titlePacks.reduce((s, n) => s + Math.min(pack(n).got, SITE.packs[n].size), 0);
    setProgress(got, titleTotal);
  };
  const titleReady = Promise.all(titlePacks.map(startPack));
  titleReady.catch((err) => fail(say('noData', err.message)));
  const wasmReady = fetch(SITE.module.wasm).then((res) => {
    if (!res.ok) throw new Error(SITE.module.wasm + ': HTTP ' + res.status);
    fetched.push(SITE.module.wasm);
    return res;
  });
  const Module = window.Module = {
    canvas,
    lockroom,
    arguments: gameArguments(),
    print: (t) => { keep(t); console.log(t); },
    printErr: (t) => { keep(t); console.warn(t); },
    locateFile: (f) => (f.endsWith('.wasm') ? SITE.module.wasm : f),
    // Compiled while it downloads (and from the browser's code cache on a later start); a
    // copy of the bytes goes to the offline cache. A host that sends the module with another
    // type than application/wasm gets it compiled from the bytes.
    instantiateWasm(imports, receive) {
      wasmReady.then((res) => {
        const bytes = res.clone().arrayBuffer().then((b) => {
          wasmGot = b.byteLength;
          lastBytesAt = performance.now();
          onTitleBytes();
          keepOffline(SITE.module.wasm, b.slice(0));
          return b;
        });
        const streamed = WebAssembly.instantiateStreaming ? WebAssembly.instantiateStreaming(res, imports)
          : Promise.reject(new Error('no streaming compile'));
        return streamed.catch((e) => {
          console.warn('lockroom: the module is compiled from its bytes:', e && e.message);
          return bytes.then((b) => WebAssembly.instantiate(b, imports));
        });
      }).then((out) => { stage('module'); receive(out.instance, out.module); },
              (err) => fail(say('noData', err.message)));
      return {};
    },
    preRun: [function () {
      const FS = Module.FS;
      // The files still on their way, for the game to wait for rather than miss.
      FS.writeFile('/streaming.txt', laterPacks.map((n) => SITE.packs[n].files.map(([p]) => p.replace(SITE.assets, '')).join('\n')).join('\n'));
      Module.addRunDependency('tab');
      stage('lock?');
      const started = () => Module.removeRunDependency('tab');
      takeTabLock(() => {
        stage('lock');
        // The stored save is read before the title decides whether to offer Continue.
        try {
          mountSaves(FS);
        } catch (e) {
          console.error('lockroom: no browser storage:', e);
          toast(say('noStorage'));
          started();
          return;
        }
        readSaves(FS, started);
      }, (err) => {
        stage('lock refused');
        toast(err && err.name === 'SecurityError' ? say('siteDataBlocked') : say('noStorage'));
        started();
      });
      Module.addRunDependency('data');
      titleReady.then((ps) => {
        stage('data');
        for (const p of ps) installPack(FS, p);
        Module.removeRunDependency('data');
      }, () => {});
    }],
  };
  Module.onRuntimeInitialized = function () { stage('runtime'); status.textContent = say('starting'); };

  // Tests reach the game's script driver through one function; players never see it.
  if (params.has('test')) {
    window.lockroomDriver = (cmd) => JSON.parse(Module.ccall('lockroom_driver', 'string', ['string'], [cmd]));
    window.lockroomAudio = () => (Module.lockroomAudioState ? Module.lockroomAudioState() : null);
    window.lockroomSite = SITE;
    window.lockroomScreen = () => ({ logical: logical.slice(), canvas: [canvas.width, canvas.height], upright: !upright.hidden,
                                     game: Module._lockroom_frames ? JSON.parse(Module.ccall('lockroom_frames', 'string', [], [])).screen : null });
  }

  if (useSW) {
    window.addEventListener('load', () => {
      let reg;
      try {
        reg = navigator.serviceWorker.register('sw.js');
      } catch (e) {
        reg = Promise.reject(e);
      }
      reg.catch((e) => {
        console.warn('lockroom: no service worker:', e);
        toast(say('noOffline', e && e.name || e));
      });
    });
  }

  // ---- start-up deadlines: a start that stops moving says so, and what it waits for
  const SLOW_MS = 15000, STUCK_MS = 90000;
  let slowSaid = false;
  const watch = setInterval(() => {
    if (window.lockroomTitleAt || failed) { clearInterval(watch); return; }
    if (!notice.hidden) return;  // the player is already told (another tab, a failure)
    const quiet = performance.now() - lastBytesAt;
    const got = wasmGot + titlePacks.reduce((s, n) => s + Math.min(pack(n).got, SITE.packs[n].size), 0);
    if (got < titleTotal && quiet > SLOW_MS && !slowSaid) {
      slowSaid = true;
      toast(say('slowData', megabytes(got), megabytes(titleTotal)));
    } else if (got >= titleTotal && quiet > STUCK_MS) {
      clearInterval(watch);
      fail(say('stuck', stages.length ? stages[stages.length - 1].split('@')[0] : 'no stage'));
    }
  }, 1000);

  const script = document.createElement('script');
  script.src = SITE.module.js;
  script.onerror = () => fail(say('noModule'));
  document.body.appendChild(script);
})();
