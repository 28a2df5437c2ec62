// Plays the browser build in headless chromium with touch, as a phone would: intro, hangar, a
// Highway run, lane changes by swipes, a lost and restored WebGL context, sound suspended and
// resumed, a reload that must keep the dark matter balance, an offline reload, a second tab; then
// a browser without WebGL 2, one without storage, and the first load on a throttled phone.
// Usage: node web/test.js URL SCREENSHOT-DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [url, shots = 'build-web/screenshots'] = process.argv.slice(2);
if (!url) {
  console.error('usage: node web/test.js URL [SCREENSHOT-DIR]');
  process.exit(2);
}
const phone = { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// The first load's targets on a phone: 4x slower CPU, DevTools' "Fast 4G" (9 Mbit/s down, 1.5 up, 60 ms).
const FIRST_FRAME_MS = 3000;
const DOWNLOAD_BYTES = 1500 * 1000;
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

async function state(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._starvane_state())));
}

async function waitFor(page, what, test, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  let s;
  while (Date.now() < end) {
    s = await state(page);
    if (test(s)) return s;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}; screens on show: ${JSON.stringify(s && s.screens)}`);
}

// The centre of the visible, usable widget named or labelled `name` (any case), in page pixels.
function findWidget(s, name) {
  const want = name.toLowerCase();
  const found = [];
  const walk = (w) => {
    if (w.interactable && (w.name.toLowerCase() === want || (w.label || '').toLowerCase() === want)) found.push(w);
    (w.children || []).forEach(walk);
  };
  s.ui.widgets.forEach(walk);
  if (found.length !== 1) return null;
  const [x, y, w, h] = found[0].rect;
  return { x: x + w / 2, y: y + h / 2 };
}

async function tap(page, name) {
  const s = await waitFor(page, `a widget "${name}"`, (st) => findWidget(st, name) !== null);
  const at = findWidget(s, name);
  await page.touchscreen.tap(at.x, at.y);
  await sleep(400);  // the press animates and the next screen fades in
}

async function swipe(page, dx) {
  const y = phone.height * 0.6, x = phone.width / 2;
  await page.touchscreen.touchStart(x, y);
  for (let i = 1; i <= 6; i++) {
    await page.touchscreen.touchMove(x + (dx * i) / 6, y);
    await sleep(16);
  }
  await page.touchscreen.touchEnd();
}

async function main() {
  fs.mkdirSync(shots, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'starvane-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    `--window-size=${phone.width},${phone.height}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
    userDataDir: profile, defaultViewport: phone,
  });
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    // Chromium notes that synthetic touches cannot be cancelled; that is no fault of the page.
    page.on('console', (m) => {
      if (m.type() === 'error' && !m.text().startsWith('Ignored attempt to cancel')) errors.push(m.text());
    });

    // What the game asks the phone to vibrate.
    await page.evaluateOnNewDocument(() => {
      window.starvaneVibrations = [];
      navigator.vibrate = (p) => { window.starvaneVibrations.push(p); return true; };
    });
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.starvaneFirstFrameMs || window.starvaneFailed, { timeout: 120000 });
    const first = await page.evaluate(() => window.starvaneFirstFrameMs);
    check(!!first, `first frame after ${Math.round(first)} ms`);

    await waitFor(page, 'the intro', (s) => findWidget(s, 'Enter hangar') !== null, 30);
    await sleep(1500);
    await page.screenshot({ path: path.join(shots, 'web-intro.png') });
    const audio = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    const before = await audio();
    await tap(page, 'Enter hangar');
    const after = await audio();
    check(after === 'running', `sound is running after the first touch (audio ${before} -> ${after})`);
    console.log(`info full screen after the first tap: ${await page.evaluate(() => !!document.fullscreenElement)}`);
    const hangar = await waitFor(page, 'the hangar', (s) => findWidget(s, 'Select') !== null);
    check(true, 'a tap on "Enter hangar" opens the hangar');
    await sleep(1500);
    await page.screenshot({ path: path.join(shots, 'web-hangar.png') });

    // A first visit offers the tutorial.
    const offer = await waitFor(page, 'the tutorial offer', (st) => findWidget(st, 'Not now') !== null, 3).catch(() => null);
    if (offer) await tap(page, 'Not now');
    // A phone that can vibrate offers the choice in the settings.
    await tap(page, 'Settings');
    const vib = await waitFor(page, 'the vibration choice', (st) => findWidget(st, 'Vibration') !== null, 5).catch(() => null);
    check(!!vib, 'the settings offer vibration on a phone');
    await tap(page, 'Close');
    await tap(page, 'Select');
    await tap(page, 'Launch');
    await tap(page, 'Highway');
    await tap(page, 'Level1');
    await waitFor(page, 'a Highway run', (s) => s.state === 'Playing' && s.lane >= 0, 30);
    check(true, 'taps lead into a Highway run');
    await sleep(1500);

    let s = await state(page);
    const lane0 = s.lane;
    const dir = lane0 >= 2 ? -1 : 1;
    await swipe(page, dir * 110);
    s = await waitFor(page, 'a lane change', (st) => st.lane !== lane0 || st.state !== 'Playing', 3);
    check(s.lane === lane0 + dir, `a swipe moves the ship from lane ${lane0} to lane ${s.lane}`);
    const lane1 = s.lane;
    await sleep(400);
    await swipe(page, -dir * 110);
    s = await waitFor(page, 'a lane change back', (st) => st.lane !== lane1 || st.state !== 'Playing', 3);
    check(s.lane === lane0, `a swipe back moves it to lane ${s.lane}`);

    // Frames per second of the run as the browser paces it.
    const fps = await page.evaluate(() => new Promise((done) => {
      let n = 0;
      const t0 = performance.now();
      const tick = () => { n++; if (performance.now() - t0 < 3000) requestAnimationFrame(tick); else done(n / 3); };
      requestAnimationFrame(tick);
    }));
    console.log(`info run at ${fps.toFixed(1)} frames per second`);
    await page.screenshot({ path: path.join(shots, 'web-run.png') });

    // A hidden page (another tab, the phone locked) pauses the run.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await sleep(300);
    const t0 = (await state(page)).game_seconds;
    await sleep(1000);
    const t1 = (await state(page)).game_seconds;
    await setHidden(false);
    check(t1 === t0, `a hidden page pauses the run (game time ${t0} -> ${t1})`);
    await tap(page, 'Resume');
    const t2 = (await waitFor(page, 'the run to go on', (st) => st.game_seconds > t1 + 0.5, 10)).game_seconds;
    check(t2 > t1, 'Resume goes on with the run');

    // A phone drops the WebGL context: the run pauses, the GL objects are made again, the run goes on.
    await page.evaluate(() => {
      window.starvaneLoseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      window.starvaneLoseContext.loseContext();
    });
    await page.waitForFunction(() => window.starvaneContextLost >= 1, { timeout: 5000 });
    await sleep(300);
    const l0 = (await state(page)).game_seconds;
    await sleep(700);
    const l1 = (await state(page)).game_seconds;
    check(l1 === l0, `a lost WebGL context pauses the run (game time ${l0} -> ${l1})`);
    await page.evaluate(() => window.starvaneLoseContext.restoreContext());
    await page.waitForFunction(() => window.starvaneContextRestored >= 1 || window.starvaneFailed, { timeout: 10000 });
    check(!(await page.evaluate(() => window.starvaneFailed)), 'the restored context is drawn with again');
    await tap(page, 'Resume');
    const l2 = (await waitFor(page, 'the run to go on after the restore', (st) => st.game_seconds > l1 + 0.5, 10)).game_seconds;
    check(l2 > l1, 'the run goes on after the context came back');
    await sleep(500);
    await page.screenshot({ path: path.join(shots, 'web-restored.png') });

    // Sound the browser suspended again (a call, another app) comes back with the next gesture
    // and with the return to the page.
    const suspend = () => page.evaluate(() => Module.SDL2.audioContext.suspend());
    await suspend();
    await page.keyboard.press('Shift');
    await sleep(300);
    check((await audio()) === 'running', 'sound suspended a second time resumes on the next gesture');
    await suspend();
    await setHidden(true);
    await setHidden(false);
    await sleep(300);
    check((await audio()) === 'running', 'sound suspended again resumes on returning to the page');
    await tap(page, 'Resume');

    // Play on until the run ends: its coins go to the balance, which a reload must keep.
    // A run that picked up no coins leaves the balance as it was: retry until one does.
    let balance = hangar.dark_matter;
    for (let run = 1; run <= 4 && balance === hangar.dark_matter; run++) {
      if (run > 1) {
        // A run nobody steers may still reach the warp: the victory screen goes on with Next level.
        await tap(page, s.state === 'Won' ? 'Next' : 'Retry');
        await waitFor(page, 'the next run', (st) => st.state === 'Playing', 30);
      }
      s = await waitFor(page, 'the end of the run', (st) => st.state === 'Dead' || st.state === 'Won', 120);
      await sleep(500);
      await page.waitForFunction(() => Module.starvaneFlushed(), { timeout: 10000 });
      balance = (await state(page)).dark_matter;
    }
    console.log(`info the run ended ${s.state} with ${s.coins} coins; balance ${balance}`);
    const felt = await page.evaluate(() => window.starvaneVibrations.map((p) => JSON.stringify(p)));
    check(felt.includes('[90,60,260]') || felt.includes('[40,70,40,70,160]'),
      `the end of a run vibrates (${felt.length} vibrations: ${felt.slice(-3).join(' ')})`);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.starvaneFirstFrameMs, { timeout: 120000 });
    await waitFor(page, 'the intro after the reload', (s) => findWidget(s, 'Enter hangar') !== null, 30);
    const again = (await state(page)).dark_matter;
    check(again === balance && balance > hangar.dark_matter,
      `the dark matter balance survives a reload (${hangar.dark_matter} before the run, ${balance} after, ${again} reloaded)`);
    // After one visit the service worker holds the build: the game starts with the network gone.
    const controlled = await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller,
      { timeout: 30000 }).then(() => true, () => false);
    check(controlled, 'a service worker controls the page after the first visit');
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.starvaneFirstFrameMs || window.starvaneFailed, { timeout: 60000 });
    const offline = await page.evaluate(() => ({ first: window.starvaneFirstFrameMs, failed: window.starvaneFailed }));
    check(!!offline.first && !offline.failed, `an offline reload starts the game${offline.failed ? ': ' + offline.failed : ''}`);
    await waitFor(page, 'the intro offline', (st) => findWidget(st, 'Enter hangar') !== null, 30);
    await page.setOfflineMode(false);

    // A second tab on the same saves asks before it plays; taking over stops the first one.
    const second = await browser.newPage();
    second.on('pageerror', (e) => errors.push(String(e)));
    await second.goto(url, { waitUntil: 'load' });
    const asked = await second.waitForFunction(() => {
      const h = document.querySelector('#screen:not([hidden]) h1');
      return h && h.textContent === 'Starvane is open in another tab';
    }, { timeout: 10000 }).then(() => true, () => false);
    check(asked, 'a second tab says the game is open elsewhere');
    await second.screenshot({ path: path.join(shots, 'web-second-tab.png') });
    await second.click('button[name="Play here"]');
    await second.waitForFunction(() => window.starvaneFirstFrameMs || window.starvaneFailed, { timeout: 60000 });
    check(!!(await second.evaluate(() => window.starvaneFirstFrameMs)), 'Play here starts the game in the second tab');
    const stopped = await page.waitForFunction(() => window.starvaneTakenOver, { timeout: 10000 }).then(() => true, () => false);
    check(stopped, 'the first tab stops when the second takes over');
    await second.close();

    // The hangar and the run side by side, as the README shows them.
    const pair = await browser.newPage();
    await pair.setViewport({ width: phone.width * 2, height: phone.height });
    const img = (f) => 'data:image/png;base64,' + fs.readFileSync(path.join(shots, f)).toString('base64');
    await pair.setContent(`<body style="margin:0;display:flex;background:#000"><img src="${img('web-hangar.png')}">` +
      `<img src="${img('web-run.png')}"></body>`, { waitUntil: 'load' });
    await pair.screenshot({ path: path.join(shots, 'web-phone.png') });
    // The installed app's icon as launchers show it: the full icon, and the maskable one cut to a
    // circle and a rounded square.
    const home = await browser.newPage();
    await home.setViewport({ width: 560, height: 260 });
    const icon = (f) => 'data:image/png;base64,' + fs.readFileSync(path.join(path.dirname(shots), f)).toString('base64');
    const tile = (src, radius) => `<figure style="margin:0 18px;text-align:center"><img src="${src}" width="128" height="128"` +
      ` style="border-radius:${radius};display:block"><figcaption style="color:#fff;font:15px sans-serif;margin-top:8px">Starvane</figcaption></figure>`;
    await home.setContent('<body style="margin:0;height:100vh;display:flex;align-items:center;justify-content:center;' +
      'background:linear-gradient(160deg,#2b3a67,#0d1226)">' + tile(icon('icon-512.png'), '0') +
      tile(icon('icon-maskable-512.png'), '50%') + tile(icon('icon-maskable-512.png'), '28%') + '</body>', { waitUntil: 'load' });
    await home.screenshot({ path: path.join(shots, 'web-icon.png') });
    await home.close();
    check(errors.length === 0, `no page errors${errors.length ? ': ' + errors.join(' | ') : ''}`);
    await withoutWebGL2(browser);
    await withoutStorage(browser);
    await firstLoad(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(failures ? `${failures} check(s) failed` : 'web test passed');
  process.exit(failures ? 1 : 0);
}

// A fresh profile: no cache, no service worker, no saves.
async function freshPage(browser, viewport = phone) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  return { context, page };
}

async function withoutWebGL2(browser) {
  const { context, page } = await freshPage(browser);
  await page.evaluateOnNewDocument(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return type === 'webgl2' ? null : get.call(this, type, ...rest);
    };
  });
  const fetched = [];
  page.on('request', (r) => fetched.push(r.url()));
  await page.goto(url, { waitUntil: 'load' });
  await sleep(500);
  const shown = await page.evaluate(() => ({
    failed: window.starvaneFailed, title: document.querySelector('#screen h1').textContent,
  }));
  check(shown.failed === 'webgl2' && shown.title === 'This game needs WebGL 2', `no WebGL 2: "${shown.title}" on screen`);
  check(!fetched.some((u) => u.includes('.wasm')), 'no WebGL 2: the game is not downloaded');
  await page.screenshot({ path: path.join(shots, 'web-no-webgl2.png') });
  await context.close();
}

async function withoutStorage(browser) {
  const { context, page } = await freshPage(browser);
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
  });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.starvaneFirstFrameMs || window.starvaneFailed, { timeout: 60000 });
  const s = await page.evaluate(() => ({ first: window.starvaneFirstFrameMs, storage: window.starvaneStorageFailed,
    note: document.getElementById('note').textContent }));
  check(!!s.first && !!s.storage && s.note.startsWith('Progress will not be kept'),
    `no storage: the game plays and says "${s.note}"`);
  await context.close();
}

async function firstLoad(browser) {
  const threePx = { ...phone, deviceScaleFactor: 3 };
  const { context, page } = await freshPage(browser, threePx);
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 60, downloadThroughput: (9000 * 1000) / 8, uploadThroughput: (1500 * 1000) / 8 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.starvaneFirstFrameMs || window.starvaneFailed, { timeout: 120000 });
  const first = await page.evaluate(() => window.starvaneFirstFrameMs);
  const density = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return c.width / c.clientWidth;
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  console.log(`info first load on 4x CPU and Fast 4G: first frame ${Math.round(first)} ms, ${(bytes / 1e6).toFixed(2)} MB`);
  check(first > 0 && first <= FIRST_FRAME_MS, `first frame within ${FIRST_FRAME_MS} ms of navigation (${Math.round(first)} ms)`);
  check(bytes <= DOWNLOAD_BYTES, `the download is at most ${DOWNLOAD_BYTES / 1e6} MB (${(bytes / 1e6).toFixed(2)} MB)`);
  check(density <= 2.01, `a 3x phone's canvas is drawn at ${density.toFixed(2)} pixels per CSS pixel (at most 2)`);
  await context.close();
}

main().catch((e) => {
  console.error(`FAIL ${e.message}`);
  process.exit(1);
});
