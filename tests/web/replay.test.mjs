// Demo playback: ?replay=NAME plays the runner's own script format, and at speed=max the page
// ends in the native runner's state, its board the runner's picture pixel for pixel. At real
// speed a capture holds the game for exactly its sound's length, even from a late wake-up, and
// the player's keys do not reach the game.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, it } from 'node:test';
import {
  boardPixels, goldenScripts, kDeadline, kMovableClock, nativeState, open, pollUntil, readPng, runNative,
  scriptOfRun, scripts, setUpFile, site, virtualTime, wavMilliseconds,
} from './lib.mjs';

const env = setUpFile({
  scripts: [join(goldenScripts, 'level-start.script'), join(goldenScripts, 'three-minutes.script'),
    join(scripts, 'caught-early.script')],
});
const cases = ['level-start.script', 'three-minutes.script', 'caught-early.script'];
before(() => {
  // Made-up players' runs as scripts: a level cleared with its tune, and ten minutes of random
  // keys with captures, a game over and new games.
  scriptOfRun(env.runner.folder, 'bot-level-clear.script', ['--bot', '1'], 90000);
  scriptOfRun(env.runner.folder, 'random-ten-minutes.script', ['--random', '7'], 600000);
  cases.push('bot-level-clear.script', 'random-ten-minutes.script');
});

async function playFlatOut(name) {
  const { page, context, lines } = await open(env.browser, `${env.server.url}?replay=${name}&speed=max`);
  await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline * 4 });
  return { page, context, lines };
}

describe('a replay at speed=max', () => {
  it('ends in the state the native runner prints, for every script', async () => {
    for (const name of cases) {
      const { page, context } = await playFlatOut(name);
      const expected = nativeState(env.runner.folder, join(env.runner.folder, name));
      assert.equal(await page.evaluate(() => window.gobix.state), expected, name);
      await context.close();
    }
  });

  it('leaves the board as the runner\'s --png draws it, pixel for pixel', async () => {
    for (const name of ['level-start.script', 'three-minutes.script', 'bot-level-clear.script']) {
      const { page, context } = await playFlatOut(name);
      const png = join(env.runner.folder, `${name}.png`);
      runNative(env.runner.folder, [join(env.runner.folder, name), '--png', png, '--only', 'none']);
      const expected = readPng(png);
      assert.equal(expected.width, 640);
      assert.equal(expected.height, 448);
      const actual = await boardPixels(page);
      let differing = 0;
      for (let i = 0; i < actual.length; i += 4) {
        if (actual.readUInt32BE(i) !== expected.rgba.readUInt32BE(i)) differing++;
      }
      assert.equal(differing, 0, `${name}: ${differing} pixels differ`);
      await context.close();
    }
  });
});

describe('the address', () => {
  it('plays only a plain file name beside the page, and says why it refuses one', async () => {
    for (const name of ['../index.html', '..', '%2e%2e%2fetc', 'a/b', 'x'.repeat(65), '.hidden']) {
      const { page, context, lines } = await open(env.browser, `${env.server.url}?replay=${name}&speed=max`);
      assert.equal(await page.evaluate(() => window.gobix.screen), 'title', name);
      assert.ok(lines.some((l) => l.includes('replay must name a file beside the page')), name);
      await context.close();
    }
    assert.ok(!env.server.requests.some((p) => p.includes('..') || p.includes('etc')));
  });

  it('says in one line that it ignores unknown parameters, however many', async () => {
    const query = Array.from({ length: 1200 }, (_, i) => `p${i}=1`).join('&');
    const { page, context, lines } = await open(env.browser, `${env.server.url}?speed=max&${query}&p7=2`);
    assert.equal(await page.evaluate(() => window.gobix.screen), 'title');
    const told = lines.filter((l) => l.startsWith('gobix: address'));
    assert.deepEqual(told, ["gobix: address: unknown parameters 'p0', 'p1', 'p2' and 1197 more, ignored"]);
    await context.close();
  });

  it('refuses a script the runner refuses, with the runner\'s reason', async () => {
    const { page, context, lines } = await open(env.browser, `${env.server.url}?replay=gobix.css`);
    assert.equal(await page.evaluate(() => window.gobix.screen), 'title');
    assert.ok(lines.some((l) => /gobix: replay gobix.css: line 1: expected a time/.test(l)), lines.join('\n'));
    await context.close();
  });
});

// What the native runner says when it refuses `script` (status 2), without its own name.
function nativeRefusal(folder, script) {
  try {
    runNative(folder, [script, '--state', '--only', 'none']);
  } catch (error) {
    assert.equal(error.status, 2, String(error.stderr));
    return String(error.stderr).split('\n')[0].replace(/^gobix-replay: /, '');
  }
  throw new Error(`the runner accepted ${script}`);
}

// `body` after enough comment lines to make the script `size` bytes long.
function padded(body, size) {
  const line = `# ${'padding '.repeat(12)}\n`;
  const room = size - body.length;
  const lines = line.repeat(Math.floor(room / line.length));
  return lines + '#'.repeat(room - lines.length - 1) + '\n' + body;
}

describe('a large or odd script', () => {
  const kLongest = 64 << 20; // the runner's bound

  it('plays as the runner does, well past the stack\'s size and up to the runner\'s bound', async () => {
    const body = readFileSync(join(env.runner.folder, 'three-minutes.script'), 'latin1');
    for (const [name, size] of [['two-megabytes.script', 2 << 20], ['longest.script', kLongest]]) {
      writeFileSync(join(env.runner.folder, name), padded(body, size), 'latin1');
      const { page, context, lines } = await playFlatOut(name);
      const expected = nativeState(env.runner.folder, join(env.runner.folder, name));
      assert.equal(await page.evaluate(() => window.gobix.state), expected, `${name}\n${lines.join('\n')}`);
      assert.deepEqual(lines.filter((l) => l.startsWith('pageerror') || l.startsWith(`gobix: replay ${name}`)), []);
      await context.close();
    }
  });

  it('refuses what the runner refuses, in one line with the runner\'s reason: too long, a NUL byte', async () => {
    const body = readFileSync(join(env.runner.folder, 'level-start.script'), 'latin1');
    const scripts = [
      ['too-long.script', padded(body, kLongest + 1)],
      ['nul.script', '0 key 37\n50 key 3\u00009\n100 end\n'],
      ['nul-alone.script', '0 key 37\n\u0000\n100 end\n'],
    ];
    for (const [name, text] of scripts) {
      const path = join(env.runner.folder, name);
      writeFileSync(path, text, 'latin1');
      const reason = nativeRefusal(env.runner.folder, path).replace(`cannot read ${path}: `, '');
      const { page, context, lines } = await open(env.browser, `${env.server.url}?replay=${name}&speed=max`);
      assert.equal(await page.evaluate(() => window.gobix.screen), 'title', name);
      const told = lines.filter((l) => l.startsWith('gobix: replay') || l.startsWith('pageerror'));
      assert.deepEqual(told, [`gobix: replay ${name}: ${reason}`]);
      await context.close();
    }
  });
});

describe('a capture at real speed', () => {
  it('holds the game, and the sounds after it, for exactly the caught tune\'s length', async () => {
    const { page, context } = await open(env.browser, `${env.server.url}?replay=caught-early.script`);
    await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline * 2 });
    const sounds = await page.evaluate(() => window.gobix.sounds);
    const caught = sounds.findIndex((s) => s.name === 'silly.wav' && s.verb === 'play');
    assert.ok(caught > 0, JSON.stringify(sounds));
    assert.equal(sounds[caught].wait, true);
    assert.equal(sounds[caught].virtual, 5850);
    const next = sounds[caught + 1];
    assert.deepEqual([next.verb, next.name], ['play', 'short34.wav']);
    const length = wavMilliseconds(join(site, 'gobixone', 'silly.wav'));
    assert.equal(next.virtual - sounds[caught].virtual, length);
    // In real time too: the restart's tune waited for the whole caught tune.
    assert.ok(next.real - sounds[caught].real >= length - 5,
      `held ${next.real - sounds[caught].real} ms of ${length}`);
    const expected = nativeState(env.runner.folder, join(env.runner.folder, 'caught-early.script'));
    assert.equal(await page.evaluate(() => window.gobix.state), expected);
    await context.close();
  });
});

describe('a demo at real speed', () => {
  it('plays its script\'s keys only: the player\'s keys, Escape included, never reach the game', async () => {
    const { page, context } = await open(env.browser, `${env.server.url}?replay=caught-early.script`);
    await page.waitForFunction(() => window.gobix.virtualTime() > 300, null, { timeout: kDeadline });
    for (const key of ['ArrowLeft', 'ArrowUp', 'Escape']) await page.keyboard.press(key);
    await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline * 2 });
    assert.equal(await page.evaluate(() => window.gobix.screen), 'game');
    const expected = nativeState(env.runner.folder, join(env.runner.folder, 'caught-early.script'));
    assert.equal(await page.evaluate(() => window.gobix.state), expected);
    await context.close();
  });

  it('holds a capture for the caught tune\'s whole length from a wake-up that came late', async () => {
    const { page, context } = await open(env.browser, `${env.server.url}?replay=caught-early.script`, { init: kMovableClock });
    // Caught at 5850 ms: the page's clock jumps 600 ms between two wake-ups shortly before, so
    // that the wake-up that runs the capture comes late.
    await pollUntil(async () => (await virtualTime(page)) >= 5400, () => 'the demo never got near the capture', { every: 10 });
    await page.evaluate(() => window.testClockJump(600));
    await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline * 2 });
    const sounds = await page.evaluate(() => window.gobix.sounds);
    const caught = sounds.findIndex((s) => s.name === 'silly.wav' && s.verb === 'play');
    assert.ok(caught > 0, JSON.stringify(sounds));
    // The first sound is the load's, at virtual time 0: the capture's own came this much late.
    const late = sounds[caught].real - sounds[0].real - sounds[caught].virtual;
    assert.ok(late > 100, `the capture's wake-up was only ${late} ms late`);
    const next = sounds[caught + 1];
    const length = wavMilliseconds(join(site, 'gobixone', 'silly.wav'));
    assert.ok(next.real - sounds[caught].real >= length - 5,
      `held ${next.real - sounds[caught].real} ms of ${length}, ${late} ms late`);
    const expected = nativeState(env.runner.folder, join(env.runner.folder, 'caught-early.script'));
    assert.equal(await page.evaluate(() => window.gobix.state), expected);
    await context.close();
  });
});
