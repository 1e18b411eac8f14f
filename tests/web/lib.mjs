// What the page's tests share: a static server on 127.0.0.1 started by the test, Debian's
// Chromium driven headless through playwright-core, the native runner for the expected states
// and pictures, and a PNG reader for the runner's pictures.
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import {
  copyFileSync, mkdtempSync, readFileSync, statSync, symlinkSync, writeFileSync, rmSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, extname, join, normalize, resolve } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const source = resolve(here, '../..');
export const site = process.env.GOBIX_SITE || join(source, 'build-web/site');
export const singleFile = process.env.GOBIX_SINGLE_FILE || join(source, 'build-web/gobix.html');
export const nativeRunner = process.env.GOBIX_REPLAY || join(source, 'build/gobix-replay');
export const beepSamples = process.env.GOBIX_BEEP_SAMPLES || join(source, 'build/beep-samples');
export const stickTable = join(source, 'tests/frontend/stick-table.txt');
export const scripts = join(here, 'scripts');
export const goldenScripts = join(source, 'tests/replay/golden');

// How long a test waits for something the page must do; a slow machine only makes it wait more.
export const kDeadline = 30000;

export const pause = (ms) => new Promise((wake) => setTimeout(wake, ms));

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.wav': 'audio/wav', '.ogg': 'audio/ogg', '.ttf': 'font/ttf',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.script': 'text/plain',
};

// Serves the site, then the folders in `extra` for what the site lacks (replay scripts); the
// paths in `refuse` answer 404 as a host that lost them would, those in `replace` (path ->
// bytes) answer what is given, and those in `stall` are never answered. Resolves to
// {url, requests, close}.
export function serve({ extra = [], refuse = [], replace = {}, stall = [] } = {}) {
  const roots = [site, ...extra];
  const requests = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    requests.push(path);
    const relative = normalize(path === '/' ? '/index.html' : path).replace(/^\/+/, '');
    if (stall.includes(relative)) {
      response.writeHead(200, { 'Content-Type': 'audio/wav', 'Content-Length': '100000' });
      response.write('RIFF');
      return;
    }
    if (Object.prototype.hasOwnProperty.call(replace, relative)) {
      response.writeHead(200, { 'Content-Type': kTypes[extname(relative)] || 'application/octet-stream' });
      response.end(replace[relative]);
      return;
    }
    if (!relative.startsWith('..') && !refuse.includes(relative)) {
      for (const root of roots) {
        const file = join(root, relative);
        try {
          if (statSync(file).isFile()) {
            response.writeHead(200, { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream' });
            response.end(readFileSync(file));
            return;
          }
        } catch (_) {
          // not in this root
        }
      }
    }
    response.writeHead(404);
    response.end();
  });
  return new Promise((done) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      const close = () => new Promise((c) => {
        server.closeAllConnections();
        server.close(c);
      });
      done({ url: `http://127.0.0.1:${port}/`, requests, close });
    });
  });
}

function chromiumPath() {
  if (process.env.GOBIX_CHROMIUM) return process.env.GOBIX_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// Debian's Chromium, headless (playwright-core adds --no-sandbox itself when run as root).
export async function launch({ autoplay = true } = {}) {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run'];
  args.push(`--autoplay-policy=${autoplay ? 'no-user-gesture-required' : 'document-user-activation-required'}`);
  return chromium.launch({ executablePath: chromiumPath(), args });
}

// What the tests of one file share, made before the first and ended after the last, whether
// they passed or not: a server for the site (`server`), Debian's Chromium (`browser`, unless
// `browser` is false) and, given `runner` or scripts to copy, a runner's folder (`runner`) that
// the server serves beside the site, holding a copy of each file in `scripts`. The object
// returned holds them from the file's first hook on.
export function setUpFile({ browser = true, scripts = [], runner = scripts.length > 0 } = {}) {
  const shared = {};
  before(async () => {
    if (runner) shared.runner = runnerWith(scripts);
    shared.server = await serve({ extra: shared.runner ? [shared.runner.folder] : [] });
    if (browser) shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
    shared.runner?.remove();
  });
  return shared;
}

// A fresh page on `url`, with its console lines collected; resolves once the module runs.
// `ratio` is the screen's device pixel ratio; `touch` makes it a phone's or tablet's touch screen
// (a coarse pointer and the mobile viewport). The default viewport holds the design at zoom 2
// with the line under it.
export async function open(browser, url, { viewport = { width: 1300, height: 950 }, init, touch = false, ratio = 1 } = {}) {
  const context = await browser.newContext({ viewport, hasTouch: touch, isMobile: touch, deviceScaleFactor: ratio });
  const page = await context.newPage();
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push(`pageerror: ${error.message}`));
  if (init) await page.addInitScript(init);
  await page.goto(url);
  try {
    await page.waitForFunction(() => window.gobix && window.gobix.ready, null, { timeout: kDeadline });
  } catch (error) {
    throw new Error(`the page never got ready: ${error.message}\nits console:\n${lines.join('\n')}`);
  }
  return { page, context, lines };
}

// Playwright's page.evaluate and waitForFunction run their code as if the user had acted
// (Chromium's user activation), which unlocks the page's sound by itself. To watch a page that has
// had no gesture, `watchWithoutGesture` reads an expression through the browser's own protocol,
// without one: read(expression) gives its value, waitFor(expression, what) polls until it is true.
export async function watchWithoutGesture(page) {
  const session = await page.context().newCDPSession(page);
  const read = async (expression) => {
    const { result, exceptionDetails } = await session.send('Runtime.evaluate',
      { expression, returnByValue: true, userGesture: false });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
    return result.value;
  };
  const waitFor = async (expression, what) => {
    const until = Date.now() + kDeadline;
    while (!(await read(expression))) {
      if (Date.now() > until) throw new Error(`${what} never happened (${expression})`);
      await new Promise((wake) => setTimeout(wake, 20));
    }
  };
  return { read, waitFor };
}

// The title face's left edge now, in design pixels, as the page last placed it.
export async function faceX(page) {
  const transform = await page.evaluate(() => document.getElementById('face').style.transform);
  const x = /^translate\(calc\(var\(--u\) \* (-?\d+)\)/.exec(transform);
  if (!x) throw new Error(`the face stands at '${transform}'`);
  return Number(x[1]);
}

// Presses "GO !" and waits for the game window.
export async function go(page) {
  await page.locator('#go').click();
  await page.waitForFunction(() => window.gobix.screen === 'game', null, { timeout: kDeadline });
}

// Waits until the page's sound output has peaked above `level` (0 to 1), or fallen below it
// when `below`; returns the loudest peak seen.
export async function waitForLevel(page, level, what, below = false) {
  const until = Date.now() + kDeadline;
  let loudest = 0;
  for (;;) {
    const peak = await page.evaluate(() => window.gobix.level());
    loudest = Math.max(loudest, peak);
    if (below ? peak < level : peak > level) return loudest;
    if (Date.now() > until) throw new Error(`${what}: the output's peak stayed at ${peak}`);
    await page.waitForTimeout(20);
  }
}

// The loudest peak of the page's sound output over `ms` of real time, read every 20 ms: for
// what must stay silent a while, however loaded the machine.
export async function loudestFor(page, ms) {
  const until = Date.now() + ms;
  let loudest = 0;
  do {
    loudest = Math.max(loudest, await page.evaluate(() => window.gobix.level()));
    await pause(20);
  } while (Date.now() < until);
  return loudest;
}

export const dBFS = (peak) => (20 * Math.log10(peak)).toFixed(1);

// The game's state now, parsed from the line the runner's --state would print. `page` is
// Playwright's page or an engine's tab (engines.mjs): anything with evaluate(fn).
export async function state(page) {
  const line = await page.evaluate(() => window.gobix.stateNow());
  return line ? JSON.parse(line) : null;
}

// Asks `look()` every `every` ms until it gives something true, which it returns; fails with
// `failure()`'s words once `timeout` ms have gone by.
export async function pollUntil(look, failure, { every = 20, timeout = kDeadline } = {}) {
  const until = Date.now() + timeout;
  for (;;) {
    const seen = await look();
    if (seen) return seen;
    if (Date.now() > until) throw new Error(failure());
    await pause(every);
  }
}

// Waits until `check(state)` holds for the game's state.
export async function waitForState(page, check, what) {
  let s = null;
  return pollUntil(async () => {
    s = await state(page);
    return s && check(s) ? s : null;
  }, () => `the game never got to ${what}; last state ${JSON.stringify(s)}`, { every: 50 });
}

// Whether the game's time stands still for `ms` of real time: a fixed wait on purpose, in which a
// game going on would play; it is judged by the game's own time and state, not by a count of
// wake-ups a busy machine could thin out.
export async function standsStill(page, ms = 600) {
  const before = await state(page);
  await pause(ms);
  return JSON.stringify(await state(page)) === JSON.stringify(before);
}

// An init script that lets a test move the page's clock on (window.testClockJump(ms)), as real
// time passing in one go between two of the page's wake-ups would.
export const kMovableClock = () => {
  const realNow = performance.now.bind(performance);
  let ahead = 0;
  performance.now = () => realNow() + ahead;
  window.testClockJump = (ms) => {
    ahead += ms;
  };
};

// Tells the page its tab is hidden or shown, as the browser does when the tab goes to the
// background or comes back.
export function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The game's virtual time, in milliseconds.
export const virtualTime = (page) => page.evaluate(() => window.gobix.virtualTime());

// The board's pixels as the game painted them, as RGBA bytes.
export async function boardPixels(page) {
  const text = await page.evaluate(() => {
    const data = window.gobix.boardPicture.getContext('2d').getImageData(0, 0, 640, 448).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  });
  return Buffer.from(text, 'base64');
}

// A folder where the native runner runs with the page's own sounds below it, so that its blocking
// sounds hold its clock exactly as long as the page's.
export function runnerFolder() {
  const folder = mkdtempSync(join(tmpdir(), 'gobix-web-'));
  symlinkSync(join(site, 'gobixone'), join(folder, 'gobixone'));
  return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// A runner's folder holding a copy of each file in `paths`.
export function runnerWith(paths) {
  const runner = runnerFolder();
  for (const path of paths) copyFileSync(path, join(runner.folder, basename(path)));
  return runner;
}

export function runNative(folder, args) {
  return execFileSync(nativeRunner, args, { cwd: folder, encoding: 'utf8', maxBuffer: 1 << 28 });
}

// The last line that `gobix-replay SCRIPT --state --only none` prints.
export function nativeState(folder, script) {
  const lines = runNative(folder, [script, '--state', '--only', 'none']).trim().split('\n');
  return lines[lines.length - 1];
}

// Turns a made-up player's run (--bot or --random) into a script of its key presses.
export function scriptOfRun(folder, name, options, until) {
  const trace = runNative(folder, [...options, '--until', String(until), '--only', 'key']);
  const keys = trace.trim().split('\n').filter(Boolean).map((line) => JSON.parse(line));
  const text = keys.map((k) => `${k.t} key ${k.code}`).join('\n') + `\n${until} end\n`;
  const path = join(folder, name);
  writeFileSync(path, text);
  return path;
}

// The pixels of a PNG (8-bit RGB or RGBA, as the runner and the browsers' screenshots write
// them), as RGBA.
export function readPng(path) {
  return decodePng(readFileSync(path));
}

export function decodePng(png) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('not an 8-bit RGB or RGBA picture');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    if (filter > 4) throw new Error(`row ${y}: unknown filter ${filter}`);
    for (let i = 0; i < stride; i++) {
      const left = i >= channels ? row[i - channels] : 0;
      const corner = i >= channels ? up[i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up[i];
      else if (filter === 3) predicted = (left + up[i]) >> 1;
      else if (filter === 4) predicted = paeth(left, up[i], corner);
      row[i] = line[i] + predicted;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let p = 0; p < width * height; p++) {
    rows.copy(rgba, p * 4, p * channels, p * channels + 3);
    rgba[p * 4 + 3] = channels === 4 ? rows[p * channels + 3] : 255;
  }
  return { width, height, rgba };
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// How long a WAV file plays, in whole milliseconds, from its header: what a wait holds.
export function wavMilliseconds(path) {
  const wav = readFileSync(path);
  let at = 12;
  let byteRate = 0;
  while (at < wav.length) {
    const id = wav.toString('latin1', at, at + 4);
    const size = wav.readUInt32LE(at + 4);
    if (id === 'fmt ') byteRate = wav.readUInt32LE(at + 16);
    if (id === 'data') return Math.floor((size * 1000) / byteRate);
    at += 8 + size + (size & 1);
  }
  throw new Error(`${path} has no data chunk`);
}
