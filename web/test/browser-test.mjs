// The browser test: the test build of the page (GAPSTRIDE_WEB_TEST_HOOK) in
// Debian's chromium, headless, driven by playwright-core at a phone's
// viewport with touch. It serves the site on 127.0.0.1, waits for the home
// screen, taps play, holds a finger down for the time the page's hook says
// reaches the next platform, lets go and reads the score; reloads and checks
// the best score was kept. Then the faults: a package that 404s, one that
// arrives damaged, one the game itself refuses, and a browser without
// IndexedDB. Prints the page's download size, the time from navigation to the
// home screen, and the frame cost of a run; screenshots go to SHOTS_DIR.
//
// usage: node browser-test.mjs SITE_DIR SHOTS_DIR
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const [site, shots] = process.argv.slice(2);
if (!site || !shots) {
  console.error('usage: node browser-test.mjs SITE_DIR SHOTS_DIR');
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });
const kViewport = { width: 390, height: 844 };
// Screen density: 2 by default, DPR=3 for a large phone (SwiftShader draws
// every pixel on the CPU, so frames come slower and a timed hold less exact).
const kDeviceScale = Number(process.env.DPR || 2);
const kTimeoutMs = 60000;
const failures = [];

function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

async function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function serve(dir) {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', dir, String(port)], {
    stdio: 'ignore',
  });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; i++) {
    try {
      if ((await fetch(url)).ok) return { server, url };
    } catch {}
    await new Promise((r) => setTimeout(r, 50));
  }
  server.kill();
  throw new Error('the test server did not start');
}

function sizes(dir) {
  const list = JSON.parse(fs.readFileSync(path.join(dir, 'packages.json'), 'utf8')).files;
  const measure = (files) => files.reduce((acc, f) => {
    const bytes = fs.readFileSync(path.join(dir, f));
    acc.raw += bytes.length;
    acc.gzip += zlib.gzipSync(bytes, { level: 9 }).length;
    return acc;
  }, { raw: 0, gzip: 0 });
  return {
    wasm: measure(['gapstride.wasm']),
    js: measure(['gapstride.js', 'page.js', 'index.html', 'page.css']),
    packages: measure(['packages.json', ...list.map((f) => f.path)]),
  };
}

const mb = (n) => (n / 1048576).toFixed(2) + ' MB';

async function newPhone(browser, init) {
  const context = await browser.newContext({ viewport: kViewport, deviceScaleFactor: kDeviceScale, hasTouch: true, isMobile: true });
  // Each frame's work (the time spent inside the game's animation-frame
  // callback: all the main thread's work for the frame, as the desktop's
  // --frame-stats counts it) and the time between frames.
  await context.addInitScript(() => {
    const raf = window.requestAnimationFrame.bind(window);
    window.gapstrideFrames = [];
    window.gapstrideGaps = [];
    let last = 0;
    window.requestAnimationFrame = (callback) => raf((t) => {
      const start = performance.now();
      if (last) window.gapstrideGaps.push(start - last);
      last = start;
      callback(t);
      window.gapstrideFrames.push(performance.now() - start);
    });
  });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  return { context, page };
}

async function waitForState(page, states, timeout = kTimeoutMs) {
  await page.waitForFunction((wanted) => {
    const hook = window.gapstrideTest;
    return (hook && wanted.includes(hook.state)) || document.body.dataset.state === 'error';
  }, states, { timeout, polling: 50 });
  return page.evaluate(() => ({ ...window.gapstrideTest, pageState: document.body.dataset.state }));
}

async function touch(client, type, x, y) {
  await client.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
}

async function playOneStick(browser, url) {
  const { context, page } = await newPhone(browser);
  await page.goto(url);
  const home = await waitForState(page, ['home']);
  check(home.state === 'home', 'the home screen comes up (page state ' + home.pageState + ')');
  const marks = await page.evaluate(() => window.gapstridePage.firstSeen);
  await page.waitForTimeout(500);  // the home screen's intro settles
  await page.screenshot({ path: path.join(shots, 'home.png') });
  const before = await page.evaluate(() => window.gapstrideTest);

  const client = await context.newCDPSession(page);
  const button = before.buttons.play;
  check(!!button, 'the hook shows where the play button is');
  await page.touchscreen.tap(button.x, button.y);
  // A first run opens the tutorial over it; its play button closes it once
  // its demonstration has shown a perfect landing.
  await page.waitForFunction(() => window.gapstrideTest.state === 'playing' &&
                                   (window.gapstrideTest.holdMs > 0 || window.gapstrideTest.buttons.play),
                             null, { timeout: kTimeoutMs, polling: 50 });
  const guide = await page.evaluate(() => window.gapstrideTest.buttons.play);
  if (guide) {
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(shots, 'tutorial.png') });
    await page.touchscreen.tap(guide.x, guide.y);
    await page.waitForFunction(() => window.gapstrideTest.holdMs > 0, null, { timeout: kTimeoutMs, polling: 50 });
  }
  await page.waitForTimeout(400);  // the next platform slides in
  const aim = await page.evaluate(() => window.gapstrideTest);
  const startScore = aim.score;
  await page.evaluate(() => { window.gapstrideFrames = []; window.gapstrideGaps = []; });
  const x = kViewport.width / 2, y = kViewport.height * 0.6;
  // The hold is timed from when the press is sent, not from when chromium
  // answers for it (that answer waits for a frame).
  const pressed = touch(client, 'touchStart', x, y);
  await new Promise((r) => setTimeout(r, aim.holdMs));
  await pressed;
  await touch(client, 'touchEnd', x, y);
  await page.waitForTimeout(100);
  const laid = await page.evaluate(() => window.gapstrideTest);
  console.log(`held ${Math.round(aim.holdMs)} ms: stick ${laid.stick.toFixed(0)}, aimed at ${aim.aim.toFixed(0)} ± ${aim.slack.toFixed(0)}`);
  await page.waitForTimeout(800);  // the stick falls and the hero walks
  await page.screenshot({ path: path.join(shots, 'run.png') });
  const after = await page.waitForFunction((s) => window.gapstrideTest.score > s || window.gapstrideTest.state === 'failed',
                                           startScore, { timeout: kTimeoutMs, polling: 50 }).then(() =>
    page.evaluate(() => window.gapstrideTest));
  console.log(`score ${after.score}, state ${after.state}`);
  // A crossing scores 1, a perfect one (on the red mark) 2.
  check(after.score > startScore && after.state === 'playing', 'a press held for the hook\'s time crosses to the next platform');
  const audio = await page.evaluate(() => (window.Module.SDL2 && window.Module.SDL2.audioContext ? window.Module.SDL2.audioContext.state : 'none'));
  check(audio === 'running', 'sound runs after the first touch (audio context ' + audio + ')');

  // The best score is stored when the run ends: a short press lays a stick
  // that falls short, and the fail screen shows the run's score.
  await page.waitForFunction(() => window.gapstrideTest.holdMs > 0, null, { timeout: kTimeoutMs, polling: 50 });
  await page.waitForTimeout(400);
  await page.touchscreen.tap(x, y);
  const failed = await waitForState(page, ['failed']);
  check(failed.state === 'failed' && failed.best === after.score, `a stick that falls short ends the run; the best score is ${failed.best}`);
  const frames = await page.evaluate(() => window.gapstrideFrames.slice());
  const gaps = await page.evaluate(() => window.gapstrideGaps.slice());
  await page.waitForTimeout(600);
  await page.screenshot({ path: path.join(shots, 'fail.png') });

  // The rewarded video, run to its end, pays its cherries as on the desktop.
  const video = await page.evaluate(() => window.gapstrideTest);
  check(!!video.buttons.video, 'the fail screen offers the rewarded video');
  if (video.buttons.video) {
    await page.touchscreen.tap(video.buttons.video.x, video.buttons.video.y);
    await page.waitForFunction(() => window.gapstrideTest.overlay === 'video', null, { timeout: kTimeoutMs, polling: 50 });
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(shots, 'video.png') });
    const paid = await page.waitForFunction((c) => window.gapstrideTest.overlay === '' && window.gapstrideTest.cherries > c,
                                            video.cherries, { timeout: kTimeoutMs, polling: 100 })
      .then(() => page.evaluate(() => window.gapstrideTest.cherries)).catch(() => video.cherries);
    check(paid === video.cherries + 20, `the video closes itself and pays 20 cherries (${video.cherries} -> ${paid})`);
  }

  // A hidden page stops the game's clock and its sound.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const clockBefore = (await page.evaluate(() => window.gapstrideTest)).time;
  await setHidden(true);
  await page.waitForTimeout(1500);
  const soundHidden = await page.evaluate(() => window.Module.SDL2.audioContext.state);
  await setHidden(false);
  await page.waitForTimeout(200);
  const clockAfter = (await page.evaluate(() => window.gapstrideTest)).time;
  const soundShown = await page.evaluate(() => window.Module.SDL2.audioContext.state);
  check(clockAfter - clockBefore < 0.8 && soundHidden !== 'running' && soundShown === 'running',
        `hidden for 1.5 s: the game's clock moved ${(clockAfter - clockBefore).toFixed(2)} s, sound ${soundHidden}, then ${soundShown}`);

  // Let the store's copy into IndexedDB land, then come back.
  await page.waitForTimeout(300);
  const bestBefore = (await page.evaluate(() => window.gapstrideTest)).best;
  await page.reload();
  const again = await waitForState(page, ['home']);
  console.log(`best before reload ${bestBefore}, after ${again.best}`);
  check(again.best >= after.score && again.best > 0, 'the best score survives a reload');

  // The privacy menu opens over the home screen and Escape closes it.
  await page.waitForTimeout(500);
  const privacy = (await page.evaluate(() => window.gapstrideTest)).buttons.privacy;
  check(!!privacy, 'the home screen offers the privacy menu');
  if (privacy) {
    await page.touchscreen.tap(privacy.x, privacy.y);
    const opened = await page.waitForFunction(() => window.gapstrideTest.overlay === 'privacy', null, { timeout: 10000, polling: 50 })
      .then(() => true, () => false);
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(shots, 'privacy.png') });
    await page.keyboard.press('Escape');
    const closed = await page.waitForFunction(() => window.gapstrideTest.overlay === '', null, { timeout: 10000, polling: 50 })
      .then(() => true, () => false);
    check(opened && closed, 'the privacy menu opens on a tap and closes with Escape');
    await page.waitForTimeout(500);
  }

  // The mouse and the space bar play too. The tutorial was seen before the
  // reload, so this run starts at once.
  const play = (await page.evaluate(() => window.gapstrideTest)).buttons.play;
  await page.mouse.click(play.x, play.y);
  const ready = () => page.waitForFunction(() => window.gapstrideTest.state === 'playing' && window.gapstrideTest.holdMs > 0,
                                           null, { timeout: kTimeoutMs, polling: 50 }).then(() => page.waitForTimeout(400));
  for (const [name, press, release] of [
    ['the space bar', () => page.keyboard.down('Space'), () => page.keyboard.up('Space')],
    ['the mouse', async () => { await page.mouse.move(x, y); await page.mouse.down(); }, () => page.mouse.up()],
  ]) {
    await ready();
    const { holdMs, score } = await page.evaluate(() => window.gapstrideTest);
    const down = press();
    await new Promise((r) => setTimeout(r, holdMs));
    await down;
    await release();
    const done = await page.waitForFunction((s) => window.gapstrideTest.score > s || window.gapstrideTest.state === 'failed',
                                            score, { timeout: kTimeoutMs, polling: 50 }).then(() =>
      page.evaluate(() => window.gapstrideTest));
    check(done.score > score && done.state === 'playing', `${name} grows a stick that crosses (score ${score} -> ${done.score})`);
  }
  await context.close();
  return { marks, frames, gaps };
}

// A load that goes wrong in the way `arrange` sets up on the page (a route
// that changes what the server sends, or a script that removes what the
// browser has): the page must end on its message, saying `expectText`.
async function faultCase(browser, url, name, arrange, expectText) {
  const { context, page } = await newPhone(browser);
  await arrange(page);
  await page.goto(url);
  const state = await waitForState(page, ['home'], kTimeoutMs).catch(() => ({ pageState: 'timeout' }));
  const text = await page.evaluate(() => document.getElementById('message').hidden ? '' : document.getElementById('message').innerText);
  check(state.pageState === 'error' && text.includes(expectText), `${name}: the page says so ("${text.replace(/\s+/g, ' ').trim()}")`);
  if (name.startsWith('damaged')) await page.screenshot({ path: path.join(shots, 'damaged-package.png') });
  await context.close();
}

function flipBytes(bytes) {
  const out = Buffer.from(bytes);
  for (let i = 100; i < out.length; i += 997) out[i] ^= 0x5a;
  return out;
}

const kVictim = 'ab_local/spriteatlas/spriteatlas.ab';

async function main() {
  const { server, url } = await serve(site);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
  try {
    const run = await playOneStick(browser, url);

    await faultCase(browser, url, 'a package that 404s', (page) =>
      page.route('**/' + kVictim, (r) => r.fulfill({ status: 404, body: 'not here' })), 'HTTP 404');
    await faultCase(browser, url, 'damaged in transit', async (page) => {
      await page.route('**/' + kVictim, async (r) => {
        const real = await r.fetch();
        await r.fulfill({ response: real, body: flipBytes(await real.body()) });
      });
    }, 'arrived damaged');
    // The list agrees with the damaged bytes: the game's own reading must refuse them.
    await faultCase(browser, url, 'damaged at the source', async (page) => {
      const real = fs.readFileSync(path.join(site, kVictim));
      const bad = flipBytes(real);
      await page.route('**/' + kVictim, (r) => r.fulfill({ body: bad }));
      await page.route('**/packages.json', async (r) => {
        const list = JSON.parse(fs.readFileSync(path.join(site, 'packages.json'), 'utf8'));
        for (const f of list.files) if (f.path === kVictim) f.crc32 = crc32(bad);
        await r.fulfill({ body: JSON.stringify(list), contentType: 'application/json' });
      });
    }, 'could not start');

    // A browser without WebAssembly or without WebGL is told so, plainly.
    await faultCase(browser, url, 'no WebAssembly', (page) =>
      page.addInitScript(() => { delete window.WebAssembly; }), 'It has no WebAssembly');
    await faultCase(browser, url, 'no WebGL', (page) =>
      page.addInitScript(() => {
        const plain = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return String(kind).startsWith('webgl') ? null : plain.call(this, kind, ...rest);
        };
      }), 'WebGL is off or missing');

    // No IndexedDB (a private window): the game still plays and says once that progress is not kept.
    {
      const { context, page } = await newPhone(browser, () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); });
      await page.goto(url);
      const state = await waitForState(page, ['home']);
      const notice = await page.evaluate(() => document.getElementById('notice').hidden ? '' : document.getElementById('notice').innerText);
      check(state.state === 'home' && notice.includes('progress lasts until the page closes'), 'without IndexedDB the game plays and says so once');
      await context.close();
    }

    const s = sizes(site);
    const quantiles = (list) => {
      const sorted = list.slice().sort((a, b) => a - b);
      return (q) => sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN;
    };
    const at = quantiles(run.frames);
    const gap = quantiles(run.gaps);
    console.log(`---- figures (viewport ${kViewport.width} x ${kViewport.height} at ${kDeviceScale}x) ----`);
    for (const [k, v] of Object.entries(s)) console.log(`download ${k}: ${mb(v.raw)} (${mb(v.gzip)} gzipped)`);
    const total = Object.values(s).reduce((a, v) => ({ raw: a.raw + v.raw, gzip: a.gzip + v.gzip }), { raw: 0, gzip: 0 });
    console.log(`download total: ${mb(total.raw)} (${mb(total.gzip)} gzipped)`);
    const m = run.marks;
    console.log(`navigation to home screen: ${m.home.toFixed(0)} ms (packages in at ${m.packages.toFixed(0)}, program started at ${m.program.toFixed(0)})`);
    console.log(`frame work during the run (${run.frames.length} frames, main thread): median ${at(0.5).toFixed(2)} ms, p95 ${at(0.95).toFixed(2)} ms, max ${at(1).toFixed(2)} ms`);
    console.log(`time between frames: median ${gap(0.5).toFixed(1)} ms, p95 ${gap(0.95).toFixed(1)} ms`);
    console.log(`screenshots: ${path.resolve(shots)}`);
  } finally {
    await browser.close();
    server.kill();
  }
  if (failures.length) {
    console.error(`browser test: ${failures.length} check(s) failed`);
    process.exit(1);
  }
  console.log('browser test: every check passed');
}

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return (c ^ 0xffffffff) >>> 0;
}

main().catch((e) => {
  console.error('browser test: ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
