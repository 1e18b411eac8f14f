// The design on the screens players own: how much of the screen it fills, the arrows and
// buttons of a touch screen (their size, their place beside the board, the gobix they move),
// the design's small buttons made easy to touch, the page turned during play, the board pixel
// for pixel at a whole zoom, and what the page says around the design.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import {
  decodePng, go, kDeadline, open, pollUntil, readPng, runNative, scripts, goldenScripts, setUpFile, state,
  waitForState,
} from './lib.mjs';

const env = setUpFile({
  scripts: [join(scripts, 'game-over.script'), join(scripts, 'second-game-over.script'),
    join(goldenScripts, 'three-minutes.script')],
});

// The screens: CSS pixels, device pixel ratio, touch; the arrangement expected around the design.
const kPhonePortrait = { name: 'phone 390x844@3', width: 390, height: 844, ratio: 3, touch: true, arrangement: 'below' };
const kPhoneLandscape = { name: 'phone 844x390@3', width: 844, height: 390, ratio: 3, touch: true, arrangement: 'beside' };
const kScreens = [
  kPhonePortrait,
  { name: 'phone 412x915@2.625', width: 412, height: 915, ratio: 2.625, touch: true, arrangement: 'below' },
  kPhoneLandscape,
  { name: 'tablet 768x1024@2', width: 768, height: 1024, ratio: 2, touch: true, arrangement: 'below' },
  { name: 'laptop 1366x657', width: 1366, height: 657, ratio: 1, touch: false, arrangement: 'band' },
  { name: 'laptop 1536x730@1.25', width: 1536, height: 730, ratio: 1.25, touch: false, arrangement: 'band' },
  { name: 'screen 1920x1080', width: 1920, height: 1080, ratio: 1, touch: false, arrangement: 'band', whole: 2 },
  { name: 'screen 2560x1440', width: 2560, height: 1440, ratio: 1, touch: false, arrangement: 'band', whole: 3 },
  // Zoom 2 beside the arrows and below them alike: the tie goes to below.
  { name: 'tablet 1600x1200', width: 1600, height: 1200, ratio: 1, touch: true, arrangement: 'below', whole: 2 },
];
const kPhones = kScreens.filter((s) => s.touch && s.name.startsWith('phone'));
const kFinger = 44;

function openOn(screen, url = env.server.url) {
  return open(env.browser, url, { viewport: { width: screen.width, height: screen.height }, ratio: screen.ratio, touch: screen.touch });
}

async function start(page, screen) {
  if (screen.touch) await page.locator('#go').tap();
  else await page.locator('#go').click();
  await page.waitForFunction(() => window.gobix.screen === 'game', null, { timeout: kDeadline });
}

// What shows, in CSS pixels: the design (the board's width, the window's height), the board,
// and every control and hint that shows around it.
function measure(page) {
  return page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const shows = (e) => {
      const style = getComputedStyle(e);
      return style.display !== 'none' && style.visibility !== 'hidden' && e.getClientRects().length > 0;
    };
    const screen = box(document.getElementById(window.gobix.screen === 'game' ? 'game' : 'title'));
    const unit = screen.height / 461;
    const design = { left: screen.left, top: screen.top, width: 640 * unit, height: screen.height,
      right: screen.left + 640 * unit, bottom: screen.bottom };
    const controls = [...document.querySelectorAll('.pad-button, .page-button, #open-game, #share-bar button')].filter(shows).map((e) => ({
      id: e.id, ...box(e), background: getComputedStyle(e).backgroundColor,
    }));
    const hints = [...document.querySelectorAll('#hints p')].filter(shows).map((e) => ({ text: e.textContent, ...box(e) }));
    return {
      viewport: { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight },
      design, board: box(document.getElementById('board')), controls, hints,
      k: window.gobix.k, arrangement: window.gobix.arrangement,
    };
  });
}

const overlaps = (a, b) => a.left < b.right - 0.5 && a.right > b.left + 0.5 && a.top < b.bottom - 0.5 && a.bottom > b.top + 0.5;

// The room that the controls and hints leave to the design, and how much of it the design
// takes along its fuller side.
function shareOfRoom(m) {
  const room = { left: 0, top: 0, right: m.viewport.width, bottom: m.viewport.height };
  const d = m.design;
  for (const c of [...m.controls, ...m.hints]) {
    if (c.top >= d.bottom - 1) room.bottom = Math.min(room.bottom, c.top);
    else if (c.bottom <= d.top + 1) room.top = Math.max(room.top, c.bottom);
    else if (c.right <= d.left + 1) room.left = Math.max(room.left, c.right);
    else if (c.left >= d.right - 1) room.right = Math.min(room.right, c.left);
    else assert.fail(`${c.id || c.text} lies over the design`);
  }
  return Math.max(d.width / (room.right - room.left), d.height / (room.bottom - room.top));
}

describe('the design on every screen', () => {
  for (const screen of kScreens) {
    it(`${screen.name}: ${screen.whole ? `the whole zoom ${screen.whole}` : 'fills 95 % of its room'}, the controls around it`, async (t) => {
      const { page, context } = await openOn(screen);
      const title = await measure(page);
      await start(page, screen);
      const m = await measure(page);
      assert.equal(m.arrangement, screen.arrangement);
      assert.equal(m.k, title.k, 'both screens at one zoom');
      assert.ok(m.design.left >= 0 && m.design.top >= 0 && m.design.right <= m.viewport.width + 0.5 &&
        m.design.bottom <= m.viewport.height + 0.5, JSON.stringify(m.design));
      const share = shareOfRoom(m);
      const side = m.viewport.height > m.viewport.width ? m.design.width / m.viewport.width : m.design.height / m.viewport.height;
      const area = (m.design.width * m.design.height) / (m.viewport.width * m.viewport.height);
      t.diagnostic(`${screen.name}: zoom ${m.k.toFixed(3)}, design ${m.design.width.toFixed(0)}x${m.design.height.toFixed(0)} CSS px, ` +
        `${(100 * share).toFixed(1)} % of its room, ${(100 * side).toFixed(1)} % of the screen's limiting side, ${(100 * area).toFixed(0)} % of its area`);
      if (screen.whole) {
        assert.equal(m.k, screen.whole);
      } else {
        assert.ok(share >= 0.95, `${(100 * share).toFixed(1)} %`);
      }
      for (const c of m.controls) {
        assert.ok(!overlaps(c, m.board), `${c.id} over the board`);
        assert.ok(c.left >= 0 && c.top >= 0 && c.right <= m.viewport.width && c.bottom <= m.viewport.height, `${c.id} off the screen`);
      }
      const ids = m.controls.map((c) => c.id).sort();
      const arrows = ['pad-down', 'pad-left', 'pad-right', 'pad-stop', 'pad-up'];
      for (const id of arrows) assert.equal(ids.includes(id), screen.touch, `${id} on ${screen.name}`);
      for (const id of ['fullscreen-button', 'pause-button', 'sound-button']) assert.ok(ids.includes(id), id);
      await context.close();
    });
  }
});

// How far the place that a tap on `selector` hits reaches up and down, and left and right,
// through the middle of the area: what a finger finds, the element's own box or more.
function hitExtent(page, selector) {
  return page.evaluate((selector) => {
    const target = document.querySelector(selector);
    const r = target.getBoundingClientRect();
    const hits = (x, y) => {
      const e = document.elementFromPoint(x, y);
      return e !== null && (e === target || target.contains(e));
    };
    const run = (from, step, at) => {
      let low = from;
      let high = from;
      while (at(low - step)) low -= step;
      while (at(high + step)) high += step;
      return { low, high, length: high - low + step };
    };
    const x = Math.min(Math.max(r.left + r.width / 2, 0.5), innerWidth - 0.5);
    const y = Math.min(Math.max(r.top + r.height / 2, 0.5), innerHeight - 0.5);
    const down = run(y, 0.5, (v) => v >= 0 && v < innerHeight && hits(x, v));
    const across = run(x, 0.5, (v) => v >= 0 && v < innerWidth && hits(v, (down.low + down.high) / 2));
    return { drawn: { width: r.width, height: r.height }, height: down.length, width: across.length,
      top: down.low, bottom: down.high, left: across.low, right: across.high };
  }, selector);
}

describe('touch targets on phones', () => {
  for (const screen of kPhones) {
    it(`${screen.name}: the arrows and buttons are at least 44 by 44 and translucent; "GO !", "KC" and OK are found by a finger`, async (t) => {
      const { page, context } = await openOn(screen);
      const go = await hitExtent(page, '#go');
      const title = await measure(page);
      const chooser = title.controls.find((c) => c.id === 'open-game');
      assert.ok(chooser && chooser.height >= kFinger, JSON.stringify(chooser));
      for (const c of title.controls) {
        if (c !== chooser) assert.ok(!overlaps(c, chooser), `${c.id} under the file chooser`);
      }
      await start(page, screen);
      const m = await measure(page);
      for (const c of m.controls) {
        assert.ok(c.width >= kFinger && c.height >= kFinger, `${c.id}: ${c.width}x${c.height}`);
        const alpha = /rgba\(.*,\s*([0-9.]+)\)/.exec(c.background);
        assert.ok(alpha && Number(alpha[1]) < 1, `${c.id} background ${c.background}`);
      }
      const kc = await hitExtent(page, '#kc');
      // Its hit area never reaches the maze.
      const maze = { top: m.board.top + (32 * m.board.height) / 448, left: m.board.left + (32 * m.board.width) / 640 };
      assert.ok(kc.bottom <= maze.top + 0.5 || kc.right <= maze.left + 0.5, JSON.stringify({ kc, maze }));
      await page.locator('#kc').tap();
      await page.locator('#about').waitFor({ timeout: kDeadline });
      const ok = await hitExtent(page, '#ok');
      await page.locator('#ok').tap();
      await page.locator('#about').waitFor({ state: 'hidden', timeout: kDeadline });
      for (const [name, hit] of [['GO !', go], ['KC', kc], ['OK', ok]]) {
        t.diagnostic(`${screen.name}: ${name} drawn ${hit.drawn.width.toFixed(1)}x${hit.drawn.height.toFixed(1)}, ` +
          `hit ${hit.width.toFixed(1)}x${hit.height.toFixed(1)} CSS px`);
        assert.ok(hit.height >= kFinger, `${name}: ${hit.height} CSS px high`);
        assert.ok(hit.drawn.height < kFinger, `${name} drawn larger than the design has it`);
      }
      t.diagnostic(`${screen.name}: ${m.controls.map((c) => `${c.id} ${c.width}x${c.height}`).join(', ')}`);
      await context.close();
    });
  }
});

describe('the arrows on a touch screen', () => {
  it('move the gobix and Stop stops it, the focus staying in Text2', async () => {
    const { page, context } = await openOn(kPhonePortrait);
    await start(page, kPhonePortrait);
    await page.locator('#pad-right').tap();
    const right = await waitForState(page, (s) => s.dir_x === 1 && s.gobix_x > 9, 'the gobix going right');
    await page.locator('#pad-stop').tap();
    await waitForState(page, (s) => s.dir_x === 0 && s.dir_y === 0, 'Stop stopping it');
    await page.locator('#pad-left').tap();
    await waitForState(page, (s) => s.dir_x === -1 && s.gobix_x < right.gobix_x, 'the gobix going left');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'text2');
    // As Space would, Stop typed a space into Text2.
    assert.equal(await page.locator('#text2').inputValue(), 'Text2 ');
    await context.close();
  });
});

// The board as the page shows it at zoom `k` on a canvas of `width` by `height` pixels, from
// `picture`, the design's 640 by 448 RGBA pixels: each pixel repeated to the whole number at or
// above k and, at a fraction, reduced bilinearly, each canvas pixel's centre placed on the
// enlargement (whose pixels' centres stand at half pixels, the place kept inside it) and the two
// enlarged pixels on each side of it weighed across, then down. RGBA, opaque.
function boardAtZoom(picture, k, width, height) {
  const whole = Math.ceil(k);
  const out = new Uint8ClampedArray(width * height * 4);
  const enlargedWidth = 640 * whole;
  const enlargedHeight = 448 * whole;
  const place = (i, shown, enlarged) => Math.min(Math.max(((i + 0.5) * enlarged) / shown - 0.5, 0), enlarged - 1);
  const design = (x, y, c) => picture[(Math.floor(y / whole) * 640 + Math.floor(x / whole)) * 4 + c];
  for (let y = 0; y < height; y++) {
    const v = place(y, height, enlargedHeight);
    const y0 = Math.floor(v);
    const y1 = Math.min(y0 + 1, enlargedHeight - 1);
    for (let x = 0; x < width; x++) {
      const at = (y * width + x) * 4;
      out[at + 3] = 255;
      if (k === whole) {
        for (let c = 0; c < 3; c++) out[at + c] = design(x, y, c);
        continue;
      }
      const u = place(x, width, enlargedWidth);
      const x0 = Math.floor(u);
      const x1 = Math.min(x0 + 1, enlargedWidth - 1);
      for (let c = 0; c < 3; c++) {
        const high = design(x0, y0, c) + (design(x1, y0, c) - design(x0, y0, c)) * (u - x0);
        const low = design(x0, y1, c) + (design(x1, y1, c) - design(x0, y1, c)) * (u - x0);
        out[at + c] = high + (low - high) * (v - y0);
      }
    }
  }
  return out;
}

// The board canvas's own pixels, RGBA, with its size, and the game's own picture of the board
// that the page keeps (640 by 448 RGBA), read at one moment.
async function boardCanvas(page) {
  const { width, height, shown, picture } = await page.evaluate(() => {
    const base64 = (pixels) => {
      let text = '';
      for (let at = 0; at < pixels.length; at += 0x8000) text += String.fromCharCode(...pixels.subarray(at, at + 0x8000));
      return btoa(text);
    };
    const board = document.getElementById('board');
    return {
      width: board.width,
      height: board.height,
      shown: base64(board.getContext('2d').getImageData(0, 0, board.width, board.height).data),
      picture: base64(window.gobix.boardPicture.getContext('2d').getImageData(0, 0, 640, 448).data),
    };
  });
  return { width, height, rgba: Buffer.from(shown, 'base64'), picture: Buffer.from(picture, 'base64') };
}

// How many pixels of RGBA `got` differ from `expected` in their colour.
function differingPixels(got, expected) {
  let differing = 0;
  for (let at = 0; at < expected.length; at += 4) {
    if (got[at] !== expected[at] || got[at + 1] !== expected[at + 1] || got[at + 2] !== expected[at + 2]) differing++;
  }
  return differing;
}

// Whether the shown board is the game's picture drawn whole at the zoom: the canvas's size and
// the count of its pixels that differ.
async function shownBoardDiffers(page) {
  const k = await page.evaluate(() => window.gobix.k);
  const canvas = await boardCanvas(page);
  const expected = boardAtZoom(canvas.picture, k, canvas.width, canvas.height);
  return { size: [canvas.width, canvas.height], differing: differingPixels(canvas.rgba, expected) };
}

describe('turning the phone', () => {
  it('fits the design again, the game going on at its pace, the board drawn whole again', async () => {
    const { page, context } = await openOn(kPhonePortrait);
    await start(page, kPhonePortrait);
    await page.locator('#pad-right').tap();
    const before = await waitForState(page, (s) => s.score >= 10, 'a dot eaten');
    const upright = await measure(page);
    const turned = [];
    for (const screen of [kPhoneLandscape, kPhonePortrait, kPhoneLandscape]) {
      const at = Date.now();
      const t = (await state(page)).t;
      await page.setViewportSize({ width: screen.width, height: screen.height });
      await page.waitForFunction((a) => window.gobix.arrangement === a, screen.arrangement, { timeout: kDeadline });
      const m = await measure(page);
      turned.push(m.k);
      // Time went on while the page turned, as much as real time did, and no more.
      const s = await waitForState(page, (s) => s.t >= t + 300, 'play after the turn');
      assert.ok(s.t - t <= Date.now() - at + 200, `${s.t - t} ms of game in ${Date.now() - at} ms`);
      assert.deepEqual(await shownBoardDiffers(page), { size: [Math.round(640 * m.k), Math.round(448 * m.k)], differing: 0 });
    }
    assert.ok(turned[0] > upright.k, `${upright.k} upright, ${turned[0]} sideways`);
    assert.equal(turned[1], upright.k);
    const after = await state(page);
    assert.equal(after.vies, before.vies);
    assert.ok(after.score >= before.score);
    await context.close();
  });
});

describe('the board at a whole zoom', () => {
  for (const screen of kScreens.filter((s) => s.whole)) {
    it(`${screen.name}: the screenshot of the board is the runner's --png with each pixel repeated ${screen.whole} times`, async () => {
      const { page, context } = await openOn(screen, `${env.server.url}?replay=three-minutes.script&speed=max`);
      await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline * 4 });
      const png = join(env.runner.folder, 'three-minutes.png');
      runNative(env.runner.folder, [join(env.runner.folder, 'three-minutes.script'), '--png', png, '--only', 'none']);
      const expected = readPng(png);
      const board = await page.locator('#board').boundingBox();
      const k = screen.whole;
      assert.deepEqual([board.width, board.height], [640 * k, 448 * k]);
      // The labels, boxes and "KC" stand over the board's top and right: out of the picture.
      await page.evaluate(() => {
        for (const id of ['kc', 'label1', 'label2', 'text1', 'text3']) document.getElementById(id).style.visibility = 'hidden';
      });
      const shot = decodePng(await page.screenshot({ clip: board }));
      assert.deepEqual([shot.width, shot.height], [640 * k, 448 * k]);
      let differing = 0;
      for (let y = 0; y < shot.height; y++) {
        for (let x = 0; x < shot.width; x++) {
          const at = (y * shot.width + x) * 4;
          const from = (Math.floor(y / k) * 640 + Math.floor(x / k)) * 4;
          if (shot.rgba.readUIntBE(at, 3) !== expected.rgba.readUIntBE(from, 3)) differing++;
        }
      }
      assert.equal(differing, 0, `${differing} pixels differ`);
      await context.close();
    });
  }
});

describe('the board at a fractional zoom', () => {
  const kFractional = [
    { name: 'window 800x600', width: 800, height: 600, ratio: 1, touch: false },
    { name: 'phone 390x844@3', width: 390, height: 844, ratio: 3, touch: true },
  ];
  for (const screen of kFractional) {
    it(`${screen.name}: after three minutes of play the board is the runner's --png drawn whole, on a canvas of the screen's own pixels`, async () => {
      const { page, context } = await openOn(screen, `${env.server.url}?replay=three-minutes.script&speed=max`);
      await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline * 4 });
      const png = join(env.runner.folder, 'three-minutes.png');
      runNative(env.runner.folder, [join(env.runner.folder, 'three-minutes.script'), '--png', png, '--only', 'none']);
      const k = await page.evaluate(() => window.gobix.k);
      assert.notEqual(k, Math.floor(k));
      const box = await page.locator('#board').boundingBox();
      const canvas = await boardCanvas(page);
      // The browser shows the canvas at its own size: one canvas pixel to a device pixel.
      assert.deepEqual([canvas.width, canvas.height], [Math.round(640 * k), Math.round(448 * k)]);
      assert.ok(Math.abs(box.width * screen.ratio - canvas.width) < 0.05, JSON.stringify(box));
      assert.ok(Math.abs(box.height * screen.ratio - canvas.height) < 0.05, JSON.stringify(box));
      const expected = boardAtZoom(readPng(png).rgba, k, canvas.width, canvas.height);
      assert.equal(differingPixels(canvas.rgba, expected), 0);
      if (screen.ratio === 1) {
        // What reaches the screen is the canvas's pixels, unscaled.
        await page.evaluate(() => {
          for (const id of ['kc', 'label1', 'label2', 'text1', 'text3', 'mute-sign']) document.getElementById(id).style.visibility = 'hidden';
        });
        const shot = decodePng(await page.screenshot({ clip: box }));
        assert.deepEqual([shot.width, shot.height], [canvas.width, canvas.height]);
        assert.equal(differingPixels(shot.rgba, canvas.rgba), 0, 'the screen differs from the canvas');
      }
      await context.close();
    });

    it(`${screen.name}: each part the game paints is shown with the smoothing it reaches into its neighbours`, async () => {
      const { page, context } = await openOn(screen);
      await start(page, screen);
      await page.keyboard.press('p'); // the game stands still: only the parts below are painted
      await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
      // A single design pixel painted white on a black board, in the middle, at every edge and
      // corner, and on a rectangle's worth; the board drawn black whole first.
      const parts = [[100, 100, 1, 1], [101, 203, 1, 1], [333, 17, 3, 2], [0, 0, 1, 1], [639, 447, 1, 1],
        [639, 0, 1, 1], [0, 447, 1, 1], [250, 300, 37, 21]];
      const k = await page.evaluate(async (parts) => {
        const { paintBoard } = await import('./layout.js');
        const board = new ImageData(640, 448);
        for (let at = 3; at < board.data.length; at += 4) board.data[at] = 255;
        paintBoard(board, 0, 0, 640, 448);
        for (const [x, y, w, h] of parts) {
          for (let row = y; row < y + h; row++) board.data.fill(255, (row * 640 + x) * 4, (row * 640 + x + w) * 4);
          paintBoard(board, x, y, w, h);
        }
        return window.gobix.k;
      }, parts);
      assert.notEqual(k, Math.floor(k));
      const canvas = await boardCanvas(page);
      assert.equal(differingPixels(canvas.rgba, boardAtZoom(canvas.picture, k, canvas.width, canvas.height)), 0);
      await context.close();
    });
  }
});

describe('what the page says', () => {
  const kKeys = 'Flèches\u00a0: diriger · Espace\u00a0: s’arrêter · P\u00a0: pause · M\u00a0: son · F ou F11\u00a0: plein écran';
  const kSwipes = 'Glissez le doigt sur le labyrinthe ou utilisez les flèches';
  for (const [screen, line, other] of [[kScreens[4], kKeys, kSwipes], [kPhonePortrait, kSwipes, kKeys], [kPhoneLandscape, kSwipes, kKeys]]) {
    it(`${screen.name}: the title's line of keys or swipes, outside the design; the game's reminder fades at the first move`, async () => {
      const { page, context } = await openOn(screen);
      const title = await measure(page);
      assert.deepEqual(title.hints.map((h) => h.text), [line]);
      assert.ok(!title.hints.some((h) => h.text === other));
      const hint = title.hints[0];
      assert.ok(!overlaps(hint, title.design), JSON.stringify(hint));
      assert.ok(hint.left >= 0 && hint.right <= title.viewport.width && hint.bottom <= title.viewport.height, JSON.stringify(hint));
      if (!screen.touch) {
        const lineHeight = await page.evaluate(() => parseFloat(getComputedStyle(document.querySelector('#hints p')).fontSize) * 1.5);
        assert.ok(hint.height <= lineHeight, `${hint.height} px: more than one line`);
      }
      await start(page, screen);
      const reminder = (await measure(page)).hints;
      assert.equal(reminder.length, 1);
      const opacity = () => page.evaluate(() => [...document.querySelectorAll('#hints .on-game')]
        .filter((p) => getComputedStyle(p).display !== 'none').map((p) => getComputedStyle(p).opacity));
      assert.deepEqual(await opacity(), ['1']);
      if (screen.touch) await page.locator('#pad-right').tap();
      else await page.keyboard.press('ArrowRight');
      await pollUntil(async () => (await opacity())[0] === '0', () => 'the reminder never faded', { every: 100 });
      await context.close();
    });
  }

  it('the final score during the game-over tune, outside the board, with the best when it stands', async () => {
    for (const [name, text] of [
      ['game-over.script', 'Partie terminée\u00a0: 50 points, nouveau meilleur score\u00a0!'],
      ['second-game-over.script', 'Partie terminée\u00a0: 0 point (meilleur score\u00a0: 50)'],
    ]) {
      const { page, context } = await openOn(kScreens[4], `${env.server.url}?replay=${name}&speed=max`);
      await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline * 4 });
      const line = page.locator('#game-over');
      assert.equal(await line.isVisible(), true, name);
      assert.equal(await line.textContent(), text);
      const board = await page.locator('#board').boundingBox();
      const box = await line.boundingBox();
      assert.ok(box.y >= board.y + board.height || box.x >= board.x + board.width, JSON.stringify(box));
      // Gone once the tune has played.
      await line.waitFor({ state: 'hidden', timeout: kDeadline });
      await context.close();
    }
  });
});
