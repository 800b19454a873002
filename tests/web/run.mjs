// The web build in a real browser: build-web/ served on a loopback port, Debian's Chromium
// headless with software WebGL, the automation driver handed scripts through the page.
//
//   node tests/web/run.mjs [BUILD_DIR] [--shots DIR] [--native PATH_TO_NATIVE_SERVICEBAY]
//
// Checks: the splash reaches home, the privacy panel is accepted, level 0 is played to its win,
// the game scene's screenshot is not blank, the profile keeps the win and the coins across a
// reload, and touches on the page reach the game. Prints the figures it measured (load time,
// transfer size, headless play speed, against the native program when --native names it). Exit status 0 when every check held.
import fs from 'node:fs';
import os from 'node:os';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { serve, launch, openPage, pageErrors } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const argv = process.argv.slice(2);
const shotsAt = argv.indexOf('--shots');
const shots = shotsAt >= 0 ? argv.splice(shotsAt, 2)[1] : null;
const nativeAt = argv.indexOf('--native');
const native = nativeAt >= 0 ? path.resolve(argv.splice(nativeAt, 2)[1]) : null;
const root = path.resolve(argv[0] || path.join(here, '..', '..', 'build-web'));
for (const f of ['index.html', 'servicebay.js', 'servicebay.wasm', 'servicebay.data'])
  if (!fs.existsSync(path.join(root, f))) {
    console.error(`web tests: ${root}/${f} is missing (scripts/build-web builds it)`);
    process.exit(2);
  }

let failures = 0;
function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
}

// Waits (generously: software WebGL on a loaded machine) for the page's driver to be ready.
const driverReady = (page) => page.waitForFunction(() => window.sbReady === true, { timeout: 120_000, polling: 50 });
const run = (page, script, opts) => page.evaluate((s, o) => window.sbRunScript(s, o), script, opts);

// Share of pixels that differ from the first one: a blank frame is one colour.
async function pngVariety(page, file) {
  return page.evaluate(async (f) => {
    const bytes = FS.readFile(f);
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const px = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let differ = 0;
    const colours = new Set();
    for (let i = 0; i < px.length; i += 4) {
      if (Math.abs(px[i] - px[0]) + Math.abs(px[i + 1] - px[1]) + Math.abs(px[i + 2] - px[2]) > 24) differ++;
      if (i % 64 === 0) colours.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3));
    }
    return { width: bitmap.width, height: bitmap.height, differ: differ / (px.length / 4), colours: colours.size };
  }, file);
}

// The colour of one pixel of the page as shown (a 1x1 screenshot, decoded here).
async function pixel(page, x, y) {
  const png = await page.screenshot({ clip: { x, y, width: 1, height: 1 }, encoding: 'binary' });
  return decodePng(Buffer.from(png)).data.subarray(0, 3);
}

// Minimal PNG decoding (8-bit RGB or RGBA, as Chromium writes them): enough to compare shots.
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('latin1', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      channels = body[9] === 2 ? 3 : 4;
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * channels);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[y * stride + i - channels] : 0, b = y ? out[(y - 1) * stride + i] : 0;
      const c = i >= channels && y ? out[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      out[y * stride + i] = (line[i] + pred) & 255;
    }
  }
  return { width, height, channels, data: out };
}

// Share of pixels whose colour differs clearly between two shots of the same size.
function differingShare(a, b) {
  const x = decodePng(Buffer.from(a)), y = decodePng(Buffer.from(b));
  let differ = 0;
  for (let i = 0; i < x.data.length; i += x.channels)
    if (Math.abs(x.data[i] - y.data[i]) + Math.abs(x.data[i + 1] - y.data[i + 1]) + Math.abs(x.data[i + 2] - y.data[i + 2]) > 30) differ++;
  return differ / (x.width * x.height);
}

const level0 = (shot) => `
ads admob interstitial empty
ads applovin interstitial empty
ads thirdnet interstitial empty
ping 30
start
expect scene splash
until scene home within 30
until active /MenuCanvas/SafeArea/PolicyPanel true within 10
click /MenuCanvas/SafeArea/PolicyPanel/Window/AcceptButton
expect prefs PrivacyPolicy 1
prefs set Mode int 1
prefs set CurrentLevel int 0
load game
seconds 3.5
tap GameManager.NextConversation
tap GameManager.NextConversation
expect field GameManager.timeLeft 90
seconds 1
${shot ? `screenshot ${shot}` : ''}
key P down
frames 1
key P up
until field GameManager.isGameOver true within 3
expect event level_finish level_no=0
expect field DatabaseManager.coins 3000
expect prefs LevelsUnlocked 1
seconds 2.1
expect active /GameCanvas/MissionCompletePanel true
quit
`;

const { server, url } = await serve(root);
const { browser, close } = await launch();
try {
  // ---- load time: the page to the first frame of home, as a player opens it ----
  {
    const page = await openPage(browser, url, 1280, 720);
    await page.waitForFunction(() => window.sbScene === 'home', { timeout: 120_000, polling: 20 });
    const t = await page.evaluate(() => window.sbTimes);
    console.log(`figure: page load to first home frame ${(t.home / 1000).toFixed(2)} s (runtime ready at ${(t.runtime / 1000).toFixed(2)} s)`);
    check('the splash reaches home in the real-time page', true);
    if (shots) {
      await new Promise((r) => setTimeout(r, 1500));  // the menu's own fade-in (a picture, not a check)
      await page.screenshot({ path: path.join(shots, 'web-home-1280x720.png') });
    }
    await page.close();
  }

  // ---- the driver: level 0 won, drawn into the canvas ----
  const page = await openPage(browser, url + '?driver', 1280, 720);
  await driverReady(page);
  const played = await run(page, level0('level0.png'), { windowed: true });
  check('level 0 played to its win (windowed driver)', played.code === 0, played.code ? played.output : '');
  const shot = await pngVariety(page, '/data/level0.png').catch((e) => ({ error: String(e) }));
  check('the game scene screenshot is not blank', !shot.error && shot.differ > 0.05 && shot.colours > 20,
        JSON.stringify(shot));
  if (shots && !shot.error) {
    fs.writeFileSync(path.join(shots, 'web-level0-1280x720.png'),
                     Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/data/level0.png')))));
  }

  // ---- the profile after a reload of the page ----
  await page.reload({ waitUntil: 'load' });
  await driverReady(page);
  const kept = await run(page, `
start
until scene home within 30
expect prefs PrivacyPolicy 1
expect prefs LevelsUnlocked 1
expect field DatabaseManager.coins 3000
expect prefs XPPoints 100
quit
`, {});
  check('after a reload the profile holds the win and the coins', kept.code === 0, kept.code ? kept.output : '');

  // ---- headless play speed: the level bot through every level, driver only, no drawing ----
  {
    const levels = Array.from({ length: 25 }, (_, i) => `autoplay ${i}`).join('\n');
    const script = `start\nuntil scene home within 30\nprefs set PrivacyPolicy int 1\n${levels}\nquit\n`;
    const t0 = Date.now();
    const r = await run(page, script, {});
    const webSeconds = (Date.now() - t0) / 1000;
    const won = (r.output.match(/: won/g) || []).length;
    const lost = (r.output.match(/: lost/g) || []).length;
    check('the level bot wins every level in the page', r.code === 0 && won >= 25 && lost === 0,
          r.code || lost ? r.output.trim() : `${won} jobs won`);
    let line = `figure: headless autoplay of levels 0-24 in the page ${webSeconds.toFixed(2)} s`;
    if (native) {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'servicebay-native-'));
      const n0 = Date.now();
      execFileSync(native, ['--headless', '--data-dir', dir, '--script', '-'], { input: script });
      const nativeSeconds = (Date.now() - n0) / 1000;
      fs.rmSync(dir, { recursive: true, force: true });
      line += `, native ${nativeSeconds.toFixed(2)} s: ${(nativeSeconds / webSeconds).toFixed(2)}x native speed`;
    }
    console.log(line);
  }
  await page.close();

  // ---- touch: a phone-sized page of a fresh profile, two fingers, one on the privacy panel's Accept ----
  {
    const context = await browser.createBrowserContext();
    const requests = [];
    const phone = await openPage(context, url, 390, 844, { mobile: true, requests });
    await phone.waitForFunction(() => window.sbScene === 'home', { timeout: 120_000, polling: 50 });
    // Until the player accepts, nothing but the page's own files is asked for: no ping, no
    // cross-promotion, no ad (the menu has had 180 of its frames to try).
    await phone.evaluate(() => new Promise((resolve) => {
      let left = 180;
      const tick = () => (--left > 0 ? requestAnimationFrame(tick) : resolve());
      requestAnimationFrame(tick);
    }));
    const own = new Set(['', 'index.html', 'servicebay.js', 'servicebay.wasm', 'servicebay.data', 'favicon.ico']);
    const beforeConsent = requests.filter((r) => {
      const [method, u] = r.split(' ');
      return !(method === 'GET' && u.startsWith(url) && own.has(new URL(u).pathname.slice(1)));
    });
    check('nothing is requested before the privacy panel is accepted', beforeConsent.length === 0, beforeConsent.join(' '));
    const cdp = await phone.target().createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    // Where the panel's Accept and an empty stretch of the menu are at this size.
    const accept = { x: 241, y: 470, id: 1 };
    const other = { x: 195, y: 700, id: 2 };
    const tapAccept = async () => {
      await touch('touchStart', [accept]);
      await touch('touchStart', [accept, other]);
      await touch('touchMove', [accept, { ...other, x: 215 }]);
      await touch('touchEnd', [{ ...other, x: 215 }]);
      await touch('touchEnd', []);
    };
    // The panel takes touches once the menu has faded in: tap until the acceptance is written to
    // the profile (each write to IndexedDB counts), within a generous limit.
    const before = await phone.evaluate(() => Module.sbPersisted || 0);
    let accepted = false;
    for (let i = 0; i < 40 && !accepted; i++) {
      await tapAccept();
      accepted = await phone.waitForFunction((n) => (Module.sbPersisted || 0) > n, { timeout: 3000, polling: 50 }, before)
        .then(() => true, () => false);
    }
    if (shots) await phone.screenshot({ path: path.join(shots, 'web-home-390x844.png') });
    await phone.close();
    const check2 = await openPage(context, url + '?driver', 390, 844);
    await driverReady(check2);
    const r = await run(check2, 'start\nuntil scene home within 30\nexpect prefs PrivacyPolicy 1\nquit\n', {});
    check('a touch on Accept (with a second finger down) is the player accepting', r.code === 0, r.output.trim());
    await context.close();
  }
  // ---- touch: level 0 reached through the menus by finger, then driven with the on-screen buttons ----
  {
    const context = await browser.createBrowserContext();
    const page = await openPage(context, url, 1280, 720, { mobile: true });
    await page.waitForFunction(() => window.sbScene === 'home', { timeout: 120_000, polling: 50 });
    const cdp = await page.target().createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const tap = async (x, y) => { await touch('touchStart', [{ x, y, id: 1 }]); await touch('touchEnd', []); };
    const teal = ([r, g, b]) => g > 130 && b > 120 && r < 80;
    const white = ([r, g, b]) => r > 220 && g > 220 && b > 220;
    // Taps `at` until the screen shows what `done` wants, within a generous limit.
    const tapUntil = async (name, at, done) => {
      for (let i = 0; i < 60; i++) {
        if (await done()) return true;
        await tap(...at);
        await page.waitForFunction(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true)))));
      }
      const seen = path.join(shots || os.tmpdir(), `web-touch-failed-${name.replace(/\W+/g, '-')}.png`);
      await page.screenshot({ path: seen });
      check(`touch: ${name}`, false, `the screen never showed it (what it showed: ${seen})`);
      return false;
    };
    const px = (x, y) => pixel(page, x, y);
    let ok = await tapUntil('privacy accepted', [700, 500], async () => !teal(await px(700, 500)));
    ok = ok && await tapUntil('daily rewards closed', [1072, 140], async () => teal(await px(490, 350)));
    ok = ok && await tapUntil('mode selection', [490, 350], async () => teal(await px(250, 260)));
    ok = ok && await tapUntil('level selection', [250, 260], async () => !teal(await px(250, 260)));
    let flip = false;
    ok = ok && await tapUntil('showroom', [0, 0], async () => {
      if (teal(await px(520, 600))) return true;
      flip = !flip;  // the interstitial's close, then the level's Select
      await tap(...(flip ? [966, 184] : [1106, 580]));
      return false;
    });
    ok = ok && await tapUntil('level 0 loaded', [520, 600], () => page.evaluate(() => window.sbScene === 'game'));
    ok = ok && await tapUntil('briefing read', [1053, 610], async () => white(await px(1180, 620)));
    if (ok) {
      const before = await page.screenshot({ clip: { x: 300, y: 150, width: 680, height: 350 }, encoding: 'binary' });
      // Two fingers at once: accelerate and steer right, held until the view has changed.
      const gas = { x: 1180, y: 620, id: 1 }, right = { x: 247, y: 620, id: 2 };
      await touch('touchStart', [gas]);
      await touch('touchStart', [gas, right]);
      let moved = false;
      for (let i = 0; i < 200 && !moved; i++) {
        await touch('touchMove', [gas, right]);
        const now = await page.screenshot({ clip: { x: 300, y: 150, width: 680, height: 350 }, encoding: 'binary' });
        moved = !now.equals(before) && await page.evaluate(() => true);
        if (moved) {
          // The clip changes as soon as anything animates: ask for the camera to have followed a
          // moving vehicle, which changes most of it.
          moved = differingShare(before, now) > 0.2;
        }
      }
      await touch('touchEnd', [right]);
      await touch('touchEnd', []);
      if (shots) await page.screenshot({ path: path.join(shots, 'web-level0-touch-1280x720.png') });
      check('touch: holding the on-screen accelerator and steering moves the vehicle', moved);
    }
    await context.close();
  }
  // ---- pictures for people (--shots): home and level 0 while driving, at a phone's size and a desktop's ----
  if (shots) {
    for (const [w, h] of [[390, 844], [1280, 720]]) {
      const context = await browser.createBrowserContext();
      const page = await openPage(context, url + '?driver', w, h, { mobile: w < h });
      await driverReady(page);
      const r = await run(page, `
ads admob interstitial empty
ads applovin interstitial empty
ads thirdnet interstitial empty
start
until scene home within 30
until active /MenuCanvas/SafeArea/PolicyPanel true within 10
click /MenuCanvas/SafeArea/PolicyPanel/Window/AcceptButton
until active /MenuCanvas/SafeArea/DailyRewardPanel true within 10
seconds 1
click /MenuCanvas/SafeArea/DailyRewardPanel/Window/CloseButton
seconds 1
screenshot home.png
prefs set Mode int 1
prefs set CurrentLevel int 0
load game
seconds 3.5
tap GameManager.NextConversation
tap GameManager.NextConversation
seconds 0.5
key W down
seconds 2.5
screenshot driving.png
key W up
quit
`, { windowed: true });
      check(`pictures at ${w}x${h}`, r.code === 0, r.code ? r.output : '');
      for (const name of ['home', 'driving']) {
        const bytes = await page.evaluate((f) => FS.analyzePath(f).exists ? Array.from(FS.readFile(f)) : null, `/data/${name}.png`);
        if (bytes) fs.writeFileSync(path.join(shots, `web-${name === 'home' ? 'home-menu' : 'level0-driving'}-${w}x${h}.png`), Buffer.from(bytes));
      }
      await context.close();
    }
  }
} finally {
  await close();
  server.close();
}
check('no page raised an uncaught error', pageErrors.length === 0, [...new Set(pageErrors)].join('; '));

// ---- what a server sends: the program and the content, compressed ----
let bytes = 0;
for (const f of ['servicebay.wasm', 'servicebay.data', 'servicebay.js', 'index.html'])
  bytes += zlib.gzipSync(fs.readFileSync(path.join(root, f)), { level: 9 }).length;
console.log(`figure: .wasm + .data + .js + page, gzip -9: ${(bytes / 1e6).toFixed(2)} MB`);

console.log(failures ? `${failures} check(s) failed` : 'all checks held');
process.exit(failures ? 1 : 0);
