// Plays the browser build in headless chromium with touch, as a phone would: intro, hangar, a
// Highway run, lane changes by swipes, and a reload that must keep the dark matter balance.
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

    // Play on until the run ends: its coins go to the balance, which a reload must keep.
    // A run that picked up no coins leaves the balance as it was: retry until one does.
    let balance = hangar.dark_matter;
    for (let run = 1; run <= 4 && balance === hangar.dark_matter; run++) {
      if (run > 1) {
        await tap(page, 'Retry');
        await waitFor(page, 'the next run', (st) => st.state === 'Playing', 30);
      }
      s = await waitFor(page, 'the end of the run', (st) => st.state === 'Dead' || st.state === 'Won', 120);
      await sleep(500);
      await page.waitForFunction(() => Module.starvaneFlushed(), { timeout: 10000 });
      balance = (await state(page)).dark_matter;
    }
    console.log(`info the run ended ${s.state} with ${s.coins} coins; balance ${balance}`);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.starvaneFirstFrameMs, { timeout: 120000 });
    await waitFor(page, 'the intro after the reload', (s) => findWidget(s, 'Enter hangar') !== null, 30);
    const again = (await state(page)).dark_matter;
    check(again === balance && balance > hangar.dark_matter,
      `the dark matter balance survives a reload (${hangar.dark_matter} before the run, ${balance} after, ${again} reloaded)`);
    // The hangar and the run side by side, as the README shows them.
    const pair = await browser.newPage();
    await pair.setViewport({ width: phone.width * 2, height: phone.height });
    const img = (f) => 'data:image/png;base64,' + fs.readFileSync(path.join(shots, f)).toString('base64');
    await pair.setContent(`<body style="margin:0;display:flex;background:#000"><img src="${img('web-hangar.png')}">` +
      `<img src="${img('web-run.png')}"></body>`, { waitUntil: 'load' });
    await pair.screenshot({ path: path.join(shots, 'web-phone.png') });
    check(errors.length === 0, `no page errors${errors.length ? ': ' + errors.join(' | ') : ''}`);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(failures ? `${failures} check(s) failed` : 'web test passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error(`FAIL ${e.message}`);
  process.exit(1);
});
