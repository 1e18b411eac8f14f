// The page's own controls around the game: P and a lost focus pause it under the sign, Escape
// asks before it leaves, M silences what leaves the page, the record of this device lasts
// through a reload and no demo moves it, and the mix of two sounds stays under -1 dBFS.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { afterEach, describe, it } from 'node:test';
import {
  boardPixels, dBFS, go, goldenScripts, kDeadline, loudestFor, open as openPage, pollUntil, scripts, setUpFile,
  site, standsStill, state, waitForLevel, waitForState, wavMilliseconds,
} from './lib.mjs';

const env = setUpFile({
  scripts: [join(goldenScripts, 'three-minutes.script'), join(scripts, 'caught-early.script')],
});

// Every page a test opens is closed after it, whether it passed or not.
const opened = [];
async function open(...args) {
  const result = await openPage(...args);
  opened.push(result.context);
  return result;
}
afterEach(async () => {
  for (const context of opened.splice(0)) await context.close();
});

const kHeard = 0.1;
const kLimit = 10 ** (-1 / 20); // -1 dBFS

const shown = (page, id) => page.evaluate((i) => {
  const e = document.getElementById(i);
  return !e.hidden && getComputedStyle(e).display !== 'none';
}, id);

// The rectangle of an element, in CSS pixels.
const box = (page, id) => page.evaluate((i) => {
  const r = document.getElementById(i).getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
}, id);

describe('the pause', () => {
  it('P stands the game still under the sign, drawn over the board and never in it', async () => {
    const { page } = await open(env.browser, env.server.url);
    await go(page);
    await page.keyboard.press('ArrowDown');
    await waitForState(page, (s) => s.t > 600, 'some play');
    await page.keyboard.press('p');
    await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
    assert.ok(await shown(page, 'pause-sign'));
    const pixels = await boardPixels(page);
    assert.ok(await standsStill(page), 'the game moved while paused');
    // The board's canvas holds what the rules painted, nothing of the sign.
    assert.ok((await boardPixels(page)).equals(pixels));
    const sign = await box(page, 'pause-sign');
    const board = await box(page, 'board');
    assert.ok(sign.left > board.left && sign.right < board.right && sign.top > board.top && sign.bottom < board.bottom);
    // Paused, the arrows do nothing; a held P acts once; P reaches neither the game nor Text2.
    const frozen = await state(page);
    await page.keyboard.press('ArrowLeft');
    assert.equal((await state(page)).dir_x, frozen.dir_x);
    await page.keyboard.down('p');
    await page.keyboard.down('p'); // held: the browser repeats it
    await page.keyboard.up('p');
    assert.equal(await page.evaluate(() => window.gobix.paused), false, 'a held P acted twice');
    assert.equal(await page.locator('#text2').inputValue(), 'Text2');
    await page.keyboard.press('p');
    await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
    // "KC" still opens the credits box; closed, the game is still paused.
    await page.locator('#kc').click();
    await page.waitForFunction(() => document.getElementById('about').open, null, { timeout: kDeadline });
    await page.locator('#ok').click();
    assert.ok(await standsStill(page, 300), 'the box closed, the game went on');
    assert.equal(await page.evaluate(() => window.gobix.paused), true);
    // A tap on the sign plays on.
    await page.locator('#pause-sign').click();
    await page.waitForFunction(() => !window.gobix.paused, null, { timeout: kDeadline });
    assert.ok(!(await shown(page, 'pause-sign')));
    await waitForState(page, (s) => s.t > frozen.t + 300, 'playing on');
  });

  it('the window losing the focus stands the game still under the sign until the focus comes back', async () => {
    const { page } = await open(env.browser, env.server.url);
    await go(page);
    await waitForState(page, (s) => s.t > 300, 'some play');
    const blur = () => page.evaluate(() => window.dispatchEvent(new Event('blur')));
    const focus = () => page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await blur();
    await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
    assert.ok(await shown(page, 'pause-sign'));
    assert.ok(await standsStill(page), 'the game went on without the focus');
    const away = await state(page);
    await focus();
    await page.waitForFunction(() => !window.gobix.paused, null, { timeout: kDeadline });
    assert.ok(!(await shown(page, 'pause-sign')));
    await waitForState(page, (s) => s.t > away.t + 300, 'playing on with the focus back');

    // The player's own pause outlasts the focus going and coming back.
    await page.keyboard.press('p');
    await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
    await blur();
    await focus();
    assert.ok(await standsStill(page), 'the focus coming back ended the player\'s pause');
    assert.ok(await shown(page, 'pause-sign'));

    // And so does Escape's question.
    await page.keyboard.press('p');
    await page.waitForFunction(() => !window.gobix.paused, null, { timeout: kDeadline });
    await blur();
    await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
    await focus();
    await page.waitForFunction(() => !window.gobix.paused, null, { timeout: kDeadline });
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.gobix.asking, null, { timeout: kDeadline });
    await blur();
    await focus();
    assert.ok(await standsStill(page), 'the focus coming back dropped the question');
    assert.ok(await shown(page, 'leave'));
  });
});

describe('the pause button', () => {
  it('after a lost focus, the pause the player gives it outlasts the focus coming back', async () => {
    const { page } = await open(env.browser, env.server.url, { viewport: { width: 390, height: 844 }, touch: true });
    await go(page);
    await waitForState(page, (s) => s.t > 300, 'some play');
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
    // No focus event comes: the button plays on, then pauses, as the player's own pause.
    await page.locator('#pause-button').click();
    await page.waitForFunction(() => !window.gobix.paused, null, { timeout: kDeadline });
    await page.locator('#pause-button').click();
    await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    assert.ok(await standsStill(page), 'the focus coming back ended the player\'s pause');
    assert.ok(await shown(page, 'pause-sign'));
  });
});

describe("a finger's targets", () => {
  it('are 44 CSS pixels high at least where the design is drawn small', async () => {
    const { page } = await open(env.browser, env.server.url, { viewport: { width: 320, height: 568 }, touch: true });
    await go(page);
    await page.keyboard.press('p');
    await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
    const sign = await box(page, 'pause-sign');
    assert.ok(sign.bottom - sign.top < 44, 'the sign is drawn large enough here: no test');
    const hit = await page.evaluate(({ x, y }) => [-21.5, 21.5].map((dy) =>
      document.elementFromPoint(x, y + dy)?.closest('#pause-sign') !== null),
    { x: (sign.left + sign.right) / 2, y: (sign.top + sign.bottom) / 2 });
    assert.deepEqual(hit, [true, true], 'a tap 22 px above or below the sign\'s middle misses it');
    for (const id of ['fullscreen-button', 'forget', 'leave-yes', 'leave-no']) {
      const size = await page.evaluate((i) => {
        const e = document.getElementById(i);
        const shownBefore = e.closest('[hidden]');
        const hidden = [];
        for (let p = e; p; p = p.parentElement) if (p.hidden) { hidden.push(p); p.hidden = false; }
        const r = e.getBoundingClientRect();
        for (const p of hidden) p.hidden = true;
        return shownBefore === undefined ? null : { width: r.width, height: r.height };
      }, id);
      assert.ok(size.width >= 44 && size.height >= 44, `${id}: ${JSON.stringify(size)}`);
    }
  });
});

describe("the page's buttons", () => {
  it('pause and play on as P does, and mute and sound again as M does', async () => {
    const { page } = await open(env.browser, env.server.url, { viewport: { width: 390, height: 844 }, touch: true });
    await go(page);
    await page.locator('#pause-button').click();
    await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
    assert.ok(await shown(page, 'pause-sign'));
    assert.ok(await standsStill(page, 300));
    await page.locator('#pause-button').click();
    await page.waitForFunction(() => !window.gobix.paused, null, { timeout: kDeadline });
    await page.locator('#sound-button').click();
    await page.waitForFunction(() => window.gobix.muted, null, { timeout: kDeadline });
    assert.equal(await page.locator('#sound-button').getAttribute('aria-pressed'), 'false');
    assert.ok(await shown(page, 'mute-sign'));
    await page.locator('#sound-button').click();
    await page.waitForFunction(() => !window.gobix.muted, null, { timeout: kDeadline });
    assert.equal(await page.locator('#sound-button').getAttribute('aria-pressed'), 'true');
  });
});

describe('Escape', () => {
  it('pauses and asks; any other key or "Non" plays the same run on, Escape or "Oui" leaves', async () => {
    const { page } = await open(env.browser, env.server.url);
    await go(page);
    await page.keyboard.press('ArrowRight');
    const played = await waitForState(page, (s) => s.score > 0, 'a dot eaten');
    for (const answer of ['key', 'Non']) {
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => window.gobix.asking && window.gobix.paused, null, { timeout: kDeadline });
      assert.ok(await shown(page, 'leave'));
      assert.match(await page.locator('#leave-question').textContent(), /^Quitter la partie \?$/);
      assert.ok(await standsStill(page, 300));
      const asked = await state(page);
      if (answer === 'key') await page.keyboard.press('ArrowLeft');
      else await page.locator('#leave-no').click();
      await page.waitForFunction(() => !window.gobix.asking && !window.gobix.paused, null, { timeout: kDeadline });
      assert.equal(await page.evaluate(() => window.gobix.screen), 'game');
      assert.equal((await state(page)).dir_x, asked.dir_x, 'the answer reached the game');
      assert.ok((await state(page)).score >= played.score, 'the run was lost');
    }
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.gobix.screen === 'title', null, { timeout: kDeadline });
    assert.ok(!(await shown(page, 'leave')));
    await go(page);
    await page.keyboard.press('Escape');
    await page.locator('#leave-yes').click();
    await page.waitForFunction(() => window.gobix.screen === 'title', null, { timeout: kDeadline });
  });
});

describe('Escape held', () => {
  it('asks once and keeps asking; Shift or Caps Lock answers nothing', async () => {
    const { page } = await open(env.browser, env.server.url);
    await go(page);
    await waitForState(page, (s) => s.t > 300, 'some play');
    await page.keyboard.down('Escape');
    await page.waitForFunction(() => window.gobix.asking, null, { timeout: kDeadline });
    await page.keyboard.down('Escape'); // held: the browser repeats it
    await page.keyboard.down('Escape');
    await page.keyboard.up('Escape');
    for (const key of ['Shift', 'CapsLock', 'Control', 'Alt']) await page.keyboard.press(key);
    assert.equal(await page.evaluate(() => window.gobix.asking), true, 'the question was answered');
    assert.equal(await page.evaluate(() => window.gobix.screen), 'game');
    assert.ok(await shown(page, 'leave'));
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.gobix.screen === 'title', null, { timeout: kDeadline });
  });
});

describe('fullscreen', () => {
  it('F and the button go fullscreen and back; Escape leaving it never asks to leave the game', async () => {
    const { page } = await open(env.browser, env.server.url);
    await go(page);
    await page.keyboard.press('f');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: kDeadline });
    assert.equal(await page.locator('#text2').inputValue(), 'Text2', 'F went into Text2');
    assert.equal((await state(page)).partie_lancee, false, 'F reached the game');
    await page.keyboard.press('Escape'); // the browser's own way out of fullscreen
    // Fixed on purpose: real time in which the question would show.
    await page.waitForTimeout(200);
    assert.equal(await page.evaluate(() => window.gobix.asking), false);
    assert.equal(await page.evaluate(() => window.gobix.screen), 'game');
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: kDeadline });
    // An Escape that comes at once after the page left fullscreen is the same press's.
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => window.gobix.asking), false, 'Escape just after fullscreen asked');
    await page.locator('#fullscreen-button').click();
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: kDeadline });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'text2', 'the button took the focus');
    await page.locator('#fullscreen-button').click();
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: kDeadline });
  });
});

describe('M', () => {
  it('silences every sound and its sign shows it, on both screens, till M again', async () => {
    const { page } = await open(env.browser, env.server.url);
    await waitForLevel(page, kHeard, 'the march');
    await page.keyboard.press('m');
    await page.waitForFunction(() => window.gobix.muted, null, { timeout: kDeadline });
    assert.ok(await shown(page, 'mute-sign'));
    await waitForLevel(page, 1e-6, 'silence, muted', true);
    await go(page);
    assert.ok(await shown(page, 'mute-sign'));
    const sounds = await page.evaluate(() => window.gobix.sounds.map((s) => `${s.verb} ${s.name}`));
    assert.ok(sounds.includes('play short34.wav'));
    // Fixed on purpose: most of the level-start tune's time, in which nothing may be heard.
    assert.equal(await loudestFor(page, 800), 0, 'heard while muted');
    await page.keyboard.press('m');
    assert.ok(!(await shown(page, 'mute-sign')));
    await page.keyboard.press('ArrowRight'); // a dot eaten: the beep
    await waitForLevel(page, kHeard, 'sound again');
    assert.equal(await page.locator('#text2').inputValue(), 'Text2', 'M went into Text2');
  });

  it('muted, stops the sound output; M again brings back what still plays, from where it has got to', async (t) => {
    const { page } = await open(env.browser, env.server.url);
    await waitForLevel(page, kHeard, 'the march');
    const outputStopped = () => page.waitForFunction(() => window.gobix.audioState() === 'suspended', null, { timeout: kDeadline });
    await page.keyboard.press('m');
    await outputStopped();
    await page.keyboard.press('m');
    await waitForLevel(page, kHeard, 'the march, still playing');
    await page.keyboard.press('m');
    await outputStopped();
    // The level-start tune starts unheard; the sound comes back part of the way through it.
    await go(page);
    await page.waitForFunction(() => window.gobix.sounds.some((s) => s.name === 'short34.wav'), null, { timeout: kDeadline });
    const started = await page.evaluate(() => window.gobix.sounds.find((s) => s.name === 'short34.wav').real);
    await page.waitForFunction((at) => performance.now() > at + 600, started, { timeout: kDeadline });
    await page.keyboard.press('m');
    await waitForLevel(page, kHeard, 'the rest of the tune');
    await waitForLevel(page, 1e-6, 'the tune over', true);
    const silent = await page.evaluate(() => performance.now());
    const length = wavMilliseconds(join(site, 'gobixone', 'short34.wav'));
    t.diagnostic(`silent ${Math.round(silent - started)} ms after the tune began, ${length} ms long`);
    // Heard from its start, it would have lasted past 600 ms + its length.
    assert.ok(silent - started < length + 500, `silent ${Math.round(silent - started)} ms after the tune began, ${length} ms long`);
  });

  it('is kept on this device through a reload, and forgotten once the sound is back', async () => {
    const { page } = await open(env.browser, env.server.url);
    assert.equal(await page.evaluate(() => window.gobix.muted), false);
    await page.keyboard.press('m');
    await page.waitForFunction(() => window.gobix.muted, null, { timeout: kDeadline });
    assert.equal(await page.evaluate(() => localStorage.getItem('gobix.muted')), '1');
    await page.reload();
    await page.waitForFunction(() => window.gobix.ready, null, { timeout: kDeadline });
    assert.equal(await page.evaluate(() => window.gobix.muted), true);
    assert.ok(await shown(page, 'mute-sign'));
    await page.keyboard.press('m');
    await page.waitForFunction(() => !window.gobix.muted, null, { timeout: kDeadline });
    assert.equal(await page.evaluate(() => localStorage.getItem('gobix.muted')), null);
    await page.reload();
    await page.waitForFunction(() => window.gobix.ready, null, { timeout: kDeadline });
    assert.equal(await page.evaluate(() => window.gobix.muted), false);
  });

  it('muted, a capture still holds the game for the whole caught tune', async () => {
    const { page } = await open(env.browser, `${env.server.url}?replay=caught-early.script`, {
      init: () => localStorage.setItem('gobix.muted', '1'),
    });
    assert.equal(await page.evaluate(() => window.gobix.muted), true);
    await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline * 2 });
    const sounds = await page.evaluate(() => window.gobix.sounds);
    const caught = sounds.findIndex((s) => s.name === 'silly.wav' && s.verb === 'play');
    const length = wavMilliseconds(join(site, 'gobixone', 'silly.wav'));
    assert.ok(sounds[caught + 1].real - sounds[caught].real >= length - 5);
    assert.equal(sounds[caught + 1].virtual - sounds[caught].virtual, length);
  });
});

describe('the mix', () => {
  it('stays at or below -1 dBFS where the beep lands on an effect', async (t) => {
    let loudest = 0;
    for (let run = 0; run < 3; run++) {
      const { page } = await open(env.browser, env.server.url);
      await go(page); // the level-start tune, with every dot eaten beeping over it
      await page.keyboard.press(run % 2 ? 'ArrowLeft' : 'ArrowRight');
      // The tune's 1.6 s and more of the game's own time, however long a busy machine takes.
      const until = Date.now() + kDeadline;
      let beeps = 0;
      for (let t = 0; t < 1800;) {
        assert.ok(Date.now() < until, `the game stood at ${t} ms`);
        let level;
        ({ level, beeps, t } = await page.evaluate(() => ({
          level: window.gobix.level(),
          beeps: window.gobix.sounds.filter((s) => s.name === 'short34.wav').length,
          t: JSON.parse(window.gobix.stateNow()).t,
        })));
        loudest = Math.max(loudest, level);
        await page.waitForTimeout(10);
      }
      assert.ok((await state(page)).score > 0 && beeps > 0, 'no beep on the tune');
    }
    t.diagnostic(`loudest ${loudest.toFixed(3)} of full scale, ${dBFS(loudest)} dBFS`);
    assert.ok(loudest > kHeard, 'nothing heard');
    assert.ok(loudest <= kLimit, `the mix peaked at ${dBFS(loudest)} dBFS`);
  });
});

describe('the record of this device', () => {
  it('lasts through a reload, no demo moves it, and it can be forgotten', async () => {
    const { page } = await open(env.browser, env.server.url);
    assert.ok(!(await shown(page, 'record-line')));
    await go(page);
    await page.keyboard.press('ArrowRight');
    const played = await waitForState(page, (s) => s.score >= 20, 'dots eaten');
    await page.waitForFunction((n) => window.gobix.record >= n, played.score, { timeout: kDeadline });
    // Paused, so that no dot eaten before the reload moves the record read here.
    await page.keyboard.press('p');
    await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
    const record = await page.evaluate(() => window.gobix.record);
    await page.reload();
    await page.waitForFunction(() => window.gobix.ready, null, { timeout: kDeadline });
    assert.ok(await shown(page, 'record-line'));
    assert.equal(await page.locator('#record').textContent(), `Record : ${record}`);
    // The rules' own high score still starts each run afresh.
    await go(page);
    assert.equal((await state(page)).record, 0);

    await page.goto(`${env.server.url}?replay=three-minutes.script&speed=max`);
    await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline * 2 });
    assert.ok((await state(page)).score > record, 'the demo scored too little to tell');
    assert.equal(await page.evaluate(() => window.gobix.record), record);
    assert.equal(await page.evaluate(() => localStorage.getItem('gobix.record')), String(record));

    await page.goto(env.server.url);
    await page.waitForFunction(() => window.gobix.ready, null, { timeout: kDeadline });
    await page.locator('#forget').click();
    assert.ok(!(await shown(page, 'record-line')));
    const kept = await page.evaluate(() => Object.keys(localStorage));
    assert.deepEqual(kept, [], 'something else is stored');
  });

  it("weighs a game's final score against the record as it stood when the game began", async () => {
    // Along the top row, eating its dots, then caught four times: each game ends with the same
    // score, which beats a record of 1 and not one of 5000, nor one it ties; forgotten during the
    // game, a record of 5000 is beaten too. The games play side by side.
    const playOut = async (kept, { forget = false } = {}) => {
      const { page } = await open(env.browser, env.server.url, {
        init: `localStorage.setItem('gobix.record', '${kept}')`,
      });
      await go(page);
      await page.keyboard.press('ArrowRight');
      if (forget) {
        await waitForState(page, (s) => s.score > 0, 'a dot eaten');
        await page.evaluate(() => document.getElementById('forget').click());
      }
      let last = null;
      await pollUntil(async () => {
        last = await state(page);
        return page.evaluate(() => document.getElementById('game-over').textContent !== '');
      }, () => `no game over with ${kept} kept; last state ${JSON.stringify(last)}`,
      { every: 200, timeout: kDeadline * 4 });
      return { page, line: await page.locator('#game-over').textContent(), reached: (await state(page)).record };
    };
    const [beaten, standing] = await Promise.all([playOut('1'), playOut('5000')]);
    const score = /^Partie terminée\u00a0: (\d+) points, nouveau record\u00a0!$/.exec(beaten.line)?.[1];
    assert.ok(score, beaten.line);
    assert.equal(standing.line, `Partie terminée\u00a0: ${score} points (record\u00a0: 5000)`);
    const [forgotten, tied] = await Promise.all([playOut('5000', { forget: true }), playOut(score)]);
    assert.equal(forgotten.line, `Partie terminée\u00a0: ${score} points, nouveau record\u00a0!`);
    assert.equal(tied.line, `Partie terminée\u00a0: ${score} points (record\u00a0: ${score})`);
    for (const [{ page, reached }, kept] of [[beaten, 1], [standing, 5000], [forgotten, 0], [tied, Number(score)]]) {
      assert.equal(await page.locator('#record').textContent(), `Record : ${Math.max(kept, reached)}`);
    }
    // Left for the title during the tune, the line goes with the game screen; the next game's
    // reminder shows again, the gobix not yet moved there.
    await tied.page.keyboard.press('Escape');
    await tied.page.locator('#leave-yes').click();
    await tied.page.waitForFunction(() => window.gobix.screen === 'title', null, { timeout: kDeadline });
    assert.equal(await tied.page.locator('#game-over').isVisible(), false);
    await go(tied.page);
    assert.equal(await tied.page.locator('#game-over').isVisible(), false, 'the last game\'s line shows in the next');
    assert.equal(await tied.page.evaluate(() => document.body.classList.contains('moved')), false);
  });

  it('a kept value that is not a whole number of points is no record', async () => {
    for (const kept of ['12abc', 'abc12', '1e3', '']) {
      const { page } = await open(env.browser, env.server.url, {
        init: `localStorage.setItem('gobix.record', ${JSON.stringify(kept)})`,
      });
      assert.equal(await page.evaluate(() => window.gobix.record), 0, kept);
      assert.ok(!(await shown(page, 'record-line')), kept);
    }
  });

  it('where the browser refuses storage the page does without, silently', async () => {
    const { page, lines } = await open(env.browser, env.server.url, {
      init: () => Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('refused', 'SecurityError'); },
      }),
    });
    await page.keyboard.press('m');
    await go(page);
    await page.keyboard.press('ArrowRight');
    await waitForState(page, (s) => s.score >= 20, 'dots eaten');
    await page.waitForFunction(() => window.gobix.record >= 20, null, { timeout: kDeadline });
    assert.deepEqual(lines.filter((l) => /gobix:|pageerror/.test(l)), []);
  });
});
