// The two screens as a player meets them: the title, "GO !", the game window's controls and
// focus, the credits box, Escape (asked twice) back to a fresh start; and what the page never does.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { faceX, go, kDeadline, open, pollUntil, setHidden, setUpFile, state, waitForState } from './lib.mjs';
import { expectedZoom } from './zoom.mjs';

const env = setUpFile();

const text = (page, selector) => page.locator(selector).textContent();

describe('the title screen', () => {
  it('shows the red window\'s texts, and its face steps 4 pixels every 200 ms', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    assert.equal(await page.evaluate(() => window.gobix.screen), 'title');
    assert.equal(await page.evaluate(() => document.title), 'Kilto Club 1996');
    for (const [selector, expected] of [
      ['#title-label2', 'Le Kilto-Club vous propose ....'], ['#title-label4', 'GOBIX'],
      ['#title-label3', 'Programmé par :'], ['#title-label1', 'ÉQUIPE Gobix'],
    ]) {
      assert.equal(await text(page, selector), expected);
    }
    assert.equal(await page.getByRole('button', { name: 'GO !' }).count(), 1);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'go');
    const colour = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    assert.equal(colour, 'rgb(255, 0, 0)');
    // The face's left edge, read from its place on the page, in design pixels.
    const faceX = () => page.evaluate(() => {
      const face = document.getElementById('face').getBoundingClientRect();
      const stage = document.getElementById('stage').getBoundingClientRect();
      const unit = face.width / 32;
      return { x: Math.round((face.left - stage.left) / unit), y: Math.round((face.top - stage.top) / unit) };
    });
    await page.waitForFunction(() => window.gobix.wakes >= 3, null, { timeout: kDeadline });
    const first = await faceX();
    const started = Date.now();
    // Ten steps, two seconds' worth at its pace; a loaded machine only makes them come later.
    const kSteps = 10;
    let later = first;
    await pollUntil(async () => {
      later = await faceX();
      return later.x >= first.x + 4 * kSteps;
    }, () => `the face moved only ${later.x - first.x} px`);
    const elapsed = Date.now() - started;
    assert.equal(first.y, 300);
    assert.equal(later.y, 300);
    assert.equal(first.x % 4, 0);
    const steps = (later.x - first.x) / 4;
    assert.ok(Number.isInteger(steps), `the face moved ${later.x - first.x} px`);
    // Never faster than one step per 200 ms (it may be slower on a loaded machine).
    assert.ok(steps <= Math.ceil(elapsed / 200) + 1, `${steps} steps in ${elapsed} ms`);
    await context.close();
  });

  it('"GO !" opens the game window, its board painted and its boxes empty and greyed', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    await page.getByRole('button', { name: 'GO !' }).click();
    await page.waitForFunction(() => window.gobix.screen === 'game', null, { timeout: kDeadline });
    assert.equal(await page.locator('#title').isVisible(), false);
    assert.equal(await page.locator('#board').isVisible(), true);
    assert.equal(await text(page, '#label1'), 'SCORE');
    assert.equal(await text(page, '#label2'), 'High S: ');
    for (const box of ['#text1', '#text3']) {
      assert.equal(await page.locator(box).inputValue(), '');
      assert.equal(await page.locator(box).isDisabled(), true);
    }
    assert.equal(await page.locator('#text2').inputValue(), 'Text2');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'text2');
    const s = await state(page);
    assert.equal(s.vies, 3);
    assert.equal(s.niveau, 0);
    await context.close();
  });

});

describe('the title face', () => {
  it('after a late wake takes one step, not every step it missed', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    await page.waitForFunction(() => window.gobix.wakes >= 2, null, { timeout: kDeadline });
    // The page's thread held for a second, as a busy or stalled machine holds it.
    const [before, after] = await page.evaluate(async () => {
      const x = () => Number(/\* (-?\d+)\)/.exec(document.getElementById('face').style.transform)[1]);
      const start = x();
      const until = performance.now() + 1000;
      while (performance.now() < until) { /* busy */ }
      await new Promise((done) => setTimeout(done, 100));
      return [start, x()];
    });
    // The late wake's one step, and at most the next one due 200 ms after it.
    assert.ok(after - before <= 8, `the face went from ${before} to ${after} at once`);
    await context.close();
  });

  it('stands still in a hidden tab, and goes on from there once shown', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    await page.waitForFunction(() => window.gobix.wakes >= 2, null, { timeout: kDeadline });
    await setHidden(page, true);
    const hidden = await faceX(page);
    const wakes = await page.evaluate(() => window.gobix.wakes);
    // Fixed on purpose: real time in which a face still moving would take steps.
    await page.waitForTimeout(1200);
    assert.equal(await faceX(page), hidden);
    assert.equal(await page.evaluate(() => window.gobix.wakes), wakes);
    await setHidden(page, false);
    await page.waitForFunction((x) => Number(/\* (-?\d+)\)/.exec(document.getElementById('face').style.transform)[1]) > x,
      hidden, { timeout: kDeadline });
    assert.equal(await faceX(page), hidden + 4);
    await context.close();
  });
});

describe('the game window', () => {
  it('shows a disabled score box\'s text grey, as the desktop does, and its own colour once enabled', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    await go(page);
    await page.keyboard.press('ArrowRight');
    const colour = (box) => page.locator(box).evaluate((e) => getComputedStyle(e).webkitTextFillColor);
    // The first dots are counted before the boxes are enabled, at most 5 s into the game.
    await page.waitForFunction(() => document.getElementById('text1').value !== '', null, { timeout: kDeadline });
    assert.equal(await page.locator('#text1').isDisabled(), true);
    assert.equal(await colour('#text1'), 'rgb(190, 190, 190)');
    await page.waitForFunction(() => !document.getElementById('text1').disabled &&
      !document.getElementById('text3').disabled, null, { timeout: kDeadline });
    assert.equal(await colour('#text1'), 'rgb(255, 0, 255)');
    assert.equal(await colour('#text3'), 'rgb(255, 0, 0)');
    await context.close();
  });

  it('passes keys on to Text2: Space and Enter do not press "KC", Tab goes Text1, Text2, Text3, KC', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    await page.keyboard.press('Enter'); // "GO !" has the focus
    await page.waitForFunction(() => window.gobix.screen === 'game', null, { timeout: kDeadline });
    await page.keyboard.type('ab');
    await page.keyboard.press('Space');
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#about').isVisible(), false);
    assert.equal(await page.locator('#text2').inputValue(), 'Text2ab ');
    // The boxes are still disabled, so Tab goes from Text2 to "KC" and back.
    const focused = () => page.evaluate(() => document.activeElement.id);
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'kc');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'text2');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'kc');
    // Enter presses the button that has the focus.
    await page.keyboard.press('Enter');
    await page.locator('#about').waitFor({ timeout: kDeadline });
    await page.keyboard.press('Enter'); // OK has the box's focus
    await page.locator('#about').waitFor({ state: 'hidden', timeout: kDeadline });
    assert.equal(await focused(), 'kc');
    // Once play has enabled both boxes (the score box at the first dot, both within 5 s).
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction(() => !document.getElementById('text3').disabled &&
      !document.getElementById('text1').disabled, null, { timeout: kDeadline });
    await page.locator('#text2').focus();
    const order = [];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Tab');
      order.push(await focused());
    }
    assert.deepEqual(order, ['text3', 'kc', 'text1', 'text2']);
    await context.close();
  });

  it('shows the credits box with its exact text, and stands still behind it', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    await go(page);
    await page.keyboard.press('ArrowDown');
    await waitForState(page, (s) => s.t > 500, 'half a second of play');
    await page.locator('#kc').click();
    const dialog = page.getByRole('dialog', { name: 'Un petit jeu sympa' });
    await dialog.waitFor({ timeout: kDeadline });
    assert.equal(await page.locator('#about-text').textContent(),
      '         Programmé par :\n        ÉQUIPE Gobix\n Kilto-Club - Octobre 1996 - ');
    assert.equal(await page.locator('#about-icon').isVisible(), true);
    const frozen = await state(page);
    const wakes = await page.evaluate(() => window.gobix.wakes);
    // Fixed on purpose: real time that a game going on behind the box would play.
    await page.waitForTimeout(800);
    assert.deepEqual(await state(page), frozen, 'the game moved behind the box');
    assert.equal(await page.evaluate(() => window.gobix.wakes), wakes, 'the page woke behind the box');
    // Keys go to the box, not to the game: Escape closes it and the game goes on.
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'hidden', timeout: kDeadline });
    assert.equal(await page.evaluate(() => window.gobix.screen), 'game');
    await waitForState(page, (s) => s.t > frozen.t, 'the game going on');
    await page.locator('#kc').click();
    await dialog.waitFor({ timeout: kDeadline });
    await page.getByRole('button', { name: 'OK' }).click();
    await dialog.waitFor({ state: 'hidden', timeout: kDeadline });
    await context.close();
  });

  it('Escape during a blocking sound ends the run with every sound of the game silenced', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    await go(page);
    await page.keyboard.press('Space');
    // Caught at 5850 ms: the tune holds the game for two seconds.
    await waitForState(page, (s) => s.vies === 2, 'the first capture');
    assert.deepEqual(await page.evaluate(() => window.gobix.playingNow()), ['silly.wav']);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape'); // the answer to "Quitter la partie ?"
    await page.waitForFunction(() => window.gobix.screen === 'title', null, { timeout: kDeadline });
    // The key waited for the tune's end, as the desktop's frozen thread makes it wait, and the
    // restart's level-start tune began; nothing of the game plays over the title's march.
    const playing = await page.evaluate(() => window.gobix.playingNow());
    assert.deepEqual(playing.filter((name) => name !== 'Excelsor.ogg'), []);
    await context.close();
  });

  it('Escape ends the run: the title screen again, the march again, the high score gone', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    await go(page);
    await page.keyboard.press('ArrowRight');
    await waitForState(page, (s) => s.score > 0, 'a dot eaten');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape'); // the answer to "Quitter la partie ?"
    await page.waitForFunction(() => window.gobix.screen === 'title', null, { timeout: kDeadline });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'go');
    const marches = await page.evaluate(() =>
      window.gobix.sounds.filter((s) => s.name === 'Excelsor.mid').map((s) => s.verb));
    assert.deepEqual(marches, ['play', 'stop', 'play']);
    await go(page);
    const s = await state(page);
    assert.equal(s.record, 0);
    assert.equal(s.score, 0);
    assert.equal(await page.locator('#text3').inputValue(), '');
    await context.close();
  });

});

describe('the page', () => {
  it('stores only the record of this device, asks no other host for anything and keeps to its security policy', async () => {
    const { page, context, lines } = await open(env.browser, env.server.url);
    const asked = [];
    page.on('request', (request) => asked.push(request.url()));
    await go(page);
    await page.keyboard.press('ArrowLeft');
    const played = await waitForState(page, (s) => s.t > 1000 && s.score > 0, 'a second of play');
    const stored = await page.evaluate(() => ({
      cookie: document.cookie, local: { ...localStorage }, session: sessionStorage.length,
    }));
    assert.equal(stored.cookie, '');
    assert.equal(stored.session, 0);
    assert.deepEqual(Object.keys(stored.local), ['gobix.record']);
    assert.ok(Number(stored.local['gobix.record']) >= played.score);
    assert.deepEqual((await context.cookies()), []);
    for (const url of asked) assert.ok(url.startsWith(env.server.url), url);
    for (const path of env.server.requests) assert.ok(!path.includes('..'), path);
    const policy = await page.evaluate(() =>
      document.querySelector('meta[http-equiv="Content-Security-Policy"]').content);
    assert.match(policy, /default-src 'none'/);
    assert.deepEqual(lines.filter((l) => /Content Security Policy|Refused/i.test(l)), []);
    await context.close();
  });

  it('fits the design in the viewport at a whole k, and fits again when it changes', async () => {
    const { page, context } = await open(env.browser, env.server.url, { viewport: { width: 1300, height: 950 } });
    assert.equal(await page.evaluate(() => window.gobix.k), 2);
    await go(page);
    const board = () => page.locator('#board').boundingBox();
    assert.deepEqual(await board(), { x: 10, y: 0, width: 1280, height: 896 });
    const pixels = () => page.evaluate(() => [document.getElementById('board').width, document.getElementById('board').height]);
    assert.deepEqual(await pixels(), [1280, 896]);
    // No whole k of 2 fits: the fraction at which the design just fits, reduced with smoothing
    // to the screen's own pixels.
    await page.setViewportSize({ width: 800, height: 620 });
    await page.waitForFunction(() => window.gobix.k === 1.25, null, { timeout: kDeadline });
    const small = await board();
    assert.equal(small.width, 800);
    assert.equal(small.height, 560);
    assert.deepEqual(await pixels(), [800, 560]);
    await context.close();
  });

  it('chooses its zoom from the room it has in device pixels and the device pixel ratio', async () => {
    const cases = [
      // CSS pixels and the device pixel ratio, with a mouse
      [{ width: 1920, height: 1080 }, 1],
      [{ width: 1366, height: 657 }, 1],
      [{ width: 1536, height: 730 }, 1.25],
      [{ width: 390, height: 844 }, 3],
      [{ width: 768, height: 1024 }, 2],
    ].map(([viewport, ratio]) => [viewport, ratio, expectedZoom({ ...viewport, ratio })]);
    for (const [viewport, ratio, k] of cases) {
      const { page, context } = await open(env.browser, env.server.url, { viewport, ratio });
      const shown = await page.evaluate(() => [window.gobix.k, document.getElementById('stage').getBoundingClientRect().width]);
      assert.ok(Math.abs(shown[0] - k) < 1e-9, `${viewport.width}x${viewport.height} at ${ratio}: ${shown[0]}, not ${k}`);
      assert.ok(Math.abs(shown[1] - (640 * k) / ratio) < 0.05, `the stage is ${shown[1]} CSS pixels wide`);
      await context.close();
    }
  });
});
