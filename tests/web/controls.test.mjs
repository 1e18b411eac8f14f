// What moves the gobix on the page: the arrow keys, a gamepad and a touch swipe; and what holds
// the game still: a hidden tab, the credits box, a page the browser froze. A sound the host lost
// costs one console line and nothing else: the game still waits for the tunes' lengths as built.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  faceX, go, kDeadline, kMovableClock, nativeRunner, open, pause, pollUntil, serve, setHidden, setUpFile, site,
  state,
  stickTable, virtualTime, waitForState, wavMilliseconds,
} from './lib.mjs';

const env = setUpFile();

// The gobix starts at (9, 2); a dot lies on each side of it.
const kStart = { x: 9, y: 2 };

describe('the arrow keys', () => {
  it('move the gobix, and the dot it eats shows in the score box', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    await go(page);
    await page.keyboard.press('ArrowRight');
    const moved = await waitForState(page, (s) => s.gobix_x >= kStart.x + 2, 'two cells to the right');
    assert.equal(moved.gobix_y, kStart.y);
    assert.ok(moved.score >= 20);
    await page.waitForFunction(() => document.getElementById('text1').value !== '', null, { timeout: kDeadline });
    assert.match(await page.locator('#text1').inputValue(), /^[1-9][0-9]*0$/);
    await page.keyboard.press('ArrowLeft');
    await waitForState(page, (s) => s.dir_x === -1 && s.gobix_x < moved.gobix_x, 'the gobix turning back');
    await context.close();
  });
});

// A game in play: "GO !", the gobix sent down, most of a second of play.
async function playing(options) {
  const opened = await open(env.browser, env.server.url, options);
  await go(opened.page);
  await opened.page.keyboard.press('ArrowDown');
  await waitForState(opened.page, (s) => s.t > 800, 'some play');
  return opened;
}

describe('a hidden tab', () => {
  it('stands still without waking, and goes on at its rhythm once shown', async () => {
    const { page, context } = await playing();
    await setHidden(page, true);
    const frozen = await state(page);
    const wakes = await page.evaluate(() => window.gobix.wakes);
    // Fixed on purpose: real time that a page still playing would turn into game time and wakes.
    await page.waitForTimeout(1500);
    assert.deepEqual(await state(page), frozen);
    assert.equal(await page.evaluate(() => window.gobix.wakes), wakes);
    await setHidden(page, false);
    const shownAt = Date.now();
    const resumed = await waitForState(page, (s) => s.t >= frozen.t + 500, 'half a second more');
    // It went on from where it stood: no jump over the hidden time.
    assert.ok(resumed.t - frozen.t <= Date.now() - shownAt + 200, `${resumed.t - frozen.t} ms`);
    await context.close();
  });
});

describe('a page opened in a hidden tab', () => {
  it('stands still on its title until shown', async () => {
    const { page, context } = await open(env.browser, env.server.url, {
      init: () => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      },
    });
    const x = await faceX(page);
    const wakes = await page.evaluate(() => window.gobix.wakes);
    // A second of real time in which a page shown would step its face and wake, watched all
    // through so that a step fails the test at once.
    for (const end = Date.now() + 1000; Date.now() < end; await pause(100)) {
      assert.equal(await faceX(page), x, 'the face stepped in a hidden tab');
    }
    assert.equal(await page.evaluate(() => window.gobix.wakes), wakes);
    await setHidden(page, false);
    await pollUntil(async () => (await faceX(page)) !== x, () => 'the face never stepped once shown');
    await context.close();
  });
});

describe('a tab hidden, then the window blurred', () => {
  it('plays on with no sign once shown: only a seen window that loses the focus pauses', async () => {
    const { page, context } = await playing();
    await setHidden(page, true);
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await setHidden(page, false);
    const shown = await state(page);
    await waitForState(page, (s) => s.t >= shown.t + 300, 'playing on once shown');
    assert.equal(await page.evaluate(() => window.gobix.paused), false);
    assert.equal(await page.locator('#pause-sign').isVisible(), false);
    await context.close();
  });
});

describe('the credits box with the tab hidden and shown again meanwhile', () => {
  it('still holds the game: no time passes until the box is closed', async () => {
    const { page, context } = await playing({ init: kMovableClock });
    await page.locator('#kc').click();
    await page.locator('#about').waitFor({ timeout: kDeadline });
    const opened = await virtualTime(page);
    // The tab hidden and shown again, the box left open a while after, then OK: all at once,
    // and less than a second in all, which the page would count as frozen and stand still for.
    const closedAt = Date.now();
    await page.evaluate(() => {
      for (const hidden of [true, false]) {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
        document.dispatchEvent(new Event('visibilitychange'));
      }
      window.testClockJump(800);
      document.getElementById('ok').click();
    });
    const resumed = await waitForState(page, (s) => s.t > opened, 'the game going on');
    // It went on from where the box stopped it: no jump over the time the box stayed open.
    assert.ok(resumed.t - opened <= Date.now() - closedAt + 150, `${resumed.t - opened} ms`);
    await context.close();
  });
});

describe('a page the browser froze', () => {
  it('stands the game still for the frozen time instead of playing it at once', async () => {
    const { page, context } = await playing();
    const wakes = await page.evaluate(() => window.gobix.wakes);
    // The page's only thread held for 2.5 s: no timer, no event runs meanwhile.
    const before = await page.evaluate(() => {
      const t = window.gobix.virtualTime();
      const from = performance.now();
      while (performance.now() - from < 2500);
      return t;
    });
    await page.waitForFunction((w) => window.gobix.wakes > w, wakes, { timeout: kDeadline });
    const after = await virtualTime(page);
    assert.ok(after - before < 1000, `${after - before} ms of play went by in one wake-up`);
    await waitForState(page, (s) => s.t >= after + 300, 'the game going on');
    await context.close();
  });
});

// A pad the page reads as the Gamepad API gives it: standard mapping, set by the test.
const kFakePad = () => {
  const pad = {
    id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    axes: [0, 0, 0, 0],
  };
  window.testPad = pad;
  navigator.getGamepads = () => [pad, null, null, null];
};

describe('a gamepad', () => {
  it('presses "GO !", moves the gobix with the D-pad and the stick, and opens and closes the box', async () => {
    const { page, context } = await open(env.browser, env.server.url, { init: kFakePad });
    // Held down until the page has read the pad once, then let go until it has read it again.
    const button = async (number) => {
      for (const pressed of [true, false]) {
        const polls = await page.evaluate(([n, p]) => {
          window.testPad.buttons[n].pressed = p;
          return window.gobix.padPolls;
        }, [number, pressed]);
        await page.waitForFunction((p) => window.gobix.padPolls > p, polls, { timeout: kDeadline });
      }
    };
    await button(0); // south
    await page.waitForFunction(() => window.gobix.screen === 'game', null, { timeout: kDeadline });
    await button(14); // D-pad left
    const left = await waitForState(page, (s) => s.gobix_x < kStart.x, 'the gobix going left');
    assert.deepEqual([left.dir_x, left.dir_y], [-1, 0]);
    // The stick pushed right past half way presses once; the gobix goes on by itself.
    await page.evaluate(() => { window.testPad.axes[0] = 0.9; });
    await waitForState(page, (s) => s.dir_x === 1 && s.gobix_x > left.gobix_x, 'the stick turning it right');
    await page.evaluate(() => { window.testPad.axes[0] = 0; });
    // Paused, Start opens no box: the pause's sign stays the one thing over the board.
    await page.keyboard.press('p');
    await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
    await button(9);
    await page.evaluate(() => new Promise((done) => setTimeout(done, 0))); // the box's own turn
    assert.equal(await page.evaluate(() => document.getElementById('about').open), false);
    await page.keyboard.press('p');
    await page.waitForFunction(() => !window.gobix.paused, null, { timeout: kDeadline });
    await button(9); // Start: "KC"
    await page.locator('#about').waitFor({ timeout: kDeadline });
    await button(0);
    await page.locator('#about').waitFor({ state: 'hidden', timeout: kDeadline });
    await context.close();
  });
});

describe('a gamepad over time', () => {
  it('presses once for a button held down, however long', async () => {
    const { page, context } = await open(env.browser, env.server.url, { init: kFakePad });
    await page.evaluate(() => { window.testPad.buttons[12].pressed = true; }); // D-pad up, held
    const polls = await page.evaluate(() => window.gobix.padPolls);
    await page.waitForFunction((p) => window.gobix.padPolls >= p + 15, polls, { timeout: kDeadline });
    assert.deepEqual(await page.evaluate(() => window.gobix.padPresses), ['up']);
    await context.close();
  });

  it('is read again once a hidden tab is shown', async () => {
    const { page, context } = await open(env.browser, env.server.url, { init: kFakePad });
    await page.waitForFunction(() => window.gobix.padPolls > 0, null, { timeout: kDeadline });
    await page.evaluate(() => document.addEventListener('visibilitychange', () => {
      window.testPollsWhenHidden = window.gobix.padPolls;
    }, { once: true }));
    await setHidden(page, true);
    // The look already due when the tab was hidden still comes; after it, none.
    const hidden = await page.evaluate(() => window.testPollsWhenHidden) + 1;
    await page.waitForFunction((p) => window.gobix.padPolls >= p, hidden, { timeout: kDeadline });
    // Fixed on purpose: real time in which a page still reading the pad would count more looks.
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.gobix.padPolls), hidden);
    await setHidden(page, false);
    await page.evaluate(() => { window.testPad.buttons[0].pressed = true; }); // south: "GO !"
    await page.waitForFunction(() => window.gobix.screen === 'game', null, { timeout: kDeadline });
    await context.close();
  });
});

describe('the stick', () => {
  it('presses the arrows of every front end\'s stick table', async () => {
    const rows = readFileSync(stickTable, 'utf8').split('\n').filter((l) => l && !l.startsWith('#'))
      .map((l) => l.split(/\s+/)).map(([x, y, arrow]) => ({ x: Number(x), y: Number(y), arrow }));
    assert.ok(rows.length >= 20);
    const { page, context } = await open(env.browser, env.server.url, { init: kFakePad });
    await page.waitForFunction(() => window.gobix.padPolls > 0, null, { timeout: kDeadline });
    const pressed = [];
    for (const { x, y } of rows) {
      // As a browser gives the axes: from -1 to 1.
      const unit = (v) => (v < 0 ? v / 32768 : v / 32767);
      const polls = await page.evaluate(([ux, uy]) => {
        window.testPad.axes[0] = ux;
        window.testPad.axes[1] = uy;
        return window.gobix.padPolls;
      }, [unit(x), unit(y)]);
      await page.waitForFunction((p) => window.gobix.padPolls > p, polls, { timeout: kDeadline });
      const presses = await page.evaluate(() => window.gobix.padPresses.splice(0));
      pressed.push(presses.length === 0 ? '-' : presses.map((p) => p[0].toUpperCase() + p.slice(1)).join(','));
    }
    assert.deepEqual(pressed, rows.map((r) => r.arrow));
    await context.close();
  });
});

describe('touch', () => {
  it('a swipe on the board is its arrow and a tap is Space; the page does not scroll', async () => {
    const { page, context } = await open(env.browser, env.server.url, { touch: true, viewport: { width: 915, height: 412 } });
    await page.locator('#go').tap();
    await page.waitForFunction(() => window.gobix.screen === 'game', null, { timeout: kDeadline });
    const board = await page.locator('#board').boundingBox();
    const cdp = await context.newCDPSession(page);
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }],
    });
    const swipe = async (dx, dy) => {
      const x = board.x + board.width / 2;
      const y = board.y + board.height / 2;
      await touch('touchStart', x, y);
      for (let i = 1; i <= 4; i++) await touch('touchMove', x + (dx * i) / 4, y + (dy * i) / 4);
      await touch('touchEnd');
    };
    await swipe(-board.width / 6, 10);
    const left = await waitForState(page, (s) => s.dir_x === -1 && s.gobix_x < kStart.x, 'the gobix going left');
    assert.equal(left.dir_y, 0);
    await page.touchscreen.tap(board.x + board.width / 2, board.y + board.height / 2);
    await waitForState(page, (s) => s.dir_x === 0 && s.dir_y === 0, 'the tap stopping it');
    assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).touchAction), 'none');
    await context.close();
  });
});

// The game's silly.wav (one 16-byte format chunk at 12, its data chunk at 36) made into what the
// desktop refuses though a browser would play it.
const silly = readFileSync(join(site, 'gobixone/silly.wav'));
const kSillyLength = wavMilliseconds(join(site, 'gobixone/silly.wav'));
const withRiffSize = (bytes) => {
  bytes.writeUInt32LE(bytes.length - 8, 4);
  return bytes;
};
const kRefusedByTheDesktop = {
  'half of it': withRiffSize(Buffer.from(silly.subarray(0, silly.length >> 1))),
  'two format chunks': withRiffSize(Buffer.concat([silly.subarray(0, 36), silly.subarray(12, 36), silly.subarray(36)])),
  'a-law samples': (() => {
    const bytes = Buffer.from(silly);
    bytes.writeUInt16LE(6, 20);
    return bytes;
  })(),
};

describe('a sound the page cannot play', () => {
  // Missing on the host, or not a sound at all (a page of text, a WAV cut short after its
  // header), or one the desktop's checks refuse.
  const cases = [
    ['missing', { refuse: ['gobixone/silly.wav'] }],
    ['not a sound', { replace: { 'gobixone/silly.wav': Buffer.from('<html>not found</html>') } }],
    ['never sent to its end', { stall: ['gobixone/silly.wav'] }],
    ['cut short', { replace: { 'gobixone/silly.wav': Buffer.from('RIFF\x24\x08\x00\x00WAVEfmt ', 'latin1') } }],
    ...Object.entries(kRefusedByTheDesktop).map(([what, bytes]) => [what, { replace: { 'gobixone/silly.wav': bytes } }]),
  ];
  for (const [what, options] of cases) {
    it(`${what}: silence with one console line; the capture holds the game as built, whose link replays alike`, async () => {
      const host = await serve(options);
      try {
        const { page, context, lines } = await open(env.browser, host.url);
        await go(page);
        await page.keyboard.press('Space');
        // Caught at 5850 ms; the game's own tune holds the restart for its length all the same.
        await waitForState(page, (s) => s.vies === 2 && s.t > 9000, 'the first capture and more play');
        const sounds = await page.evaluate(() => window.gobix.sounds);
        const caught = sounds.findIndex((s) => s.name === 'silly.wav');
        assert.equal(sounds[caught + 1].virtual - sounds[caught].virtual, kSillyLength);
        // Taken at one moment, nothing running between the two calls: the runner, in a folder
        // without sounds, replays the link to the very same state.
        const taken = await page.evaluate(() => ({ link: window.gobix.shareLink(), state: window.gobix.stateNow() }));
        const replayed = execFileSync(nativeRunner, ['--link', taken.link, '--state', '--only', 'none'],
          { cwd: tmpdir(), encoding: 'utf8' });
        assert.equal(replayed.trim().split('\n').pop(), taken.state);
        // The line may come late (a file never sent is given up after a while); the second
        // capture asks for the sound again, which says nothing more.
        await pollUntil(() => lines.some((l) => l.includes('silly.wav')), () => 'nothing said of the sound');
        await waitForState(page, (s) => s.vies === 1, 'the second capture');
        // Fixed on purpose: real time in which a line said at the second capture would arrive.
        await page.waitForTimeout(300);
        const told = lines.filter((l) => l.includes('silly.wav'));
        assert.equal(told.length, 1, told.join('\n'));
        assert.match(told[0], /^gobix: sound: cannot play gobixone\/silly.wav: /);
        await context.close();
      } finally {
        await host.close();
      }
    });
  }
});
