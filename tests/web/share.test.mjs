// Shared games on the page: a game played with keys becomes a link that replays it, in a fresh
// page at speed=max and in both runners, to the state it was in when the link was taken; a game
// over offers the link and the script file; a link or a file plays as a demo that no key steers,
// with its final score known from the start; every bad link or file says so in one French line
// and leaves the title showing, with nothing of it put into the page.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, it } from 'node:test';
import {
  go, kDeadline, nativeRunner, open, runNative, scriptOfRun, setUpFile, source, standsStill, state,
  waitForState,
} from './lib.mjs';

const nodeRunner = join(source, 'build-web/gobix-replay.js');

const env = setUpFile({ runner: true });

function fragmentOf(link) {
  return link.slice(link.indexOf('#') + 1);
}

// Sets the open page's fragment, as one typed into its address; resolves once the page's own
// handlers of the change have run.
function setFragment(page, fragment) {
  return page.evaluate((f) => new Promise((done) => {
    window.addEventListener('hashchange', () => setTimeout(done, 0), { once: true });
    location.hash = f;
  }), fragment);
}

// The last line of `RUNNER --link LINK --state --only none`, native or for node.
function runnerState(program, link) {
  const out = execFileSync(program, ['--link', link, '--state', '--only', 'none'],
    { cwd: env.runner.folder, encoding: 'utf8', maxBuffer: 1 << 26 });
  return out.trim().split('\n').pop();
}

async function playFlatOut(url) {
  const { page, context, lines } = await open(env.browser, url);
  await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline * 4 });
  return { page, context, lines };
}

describe('the link of a game played with keys', () => {
  it('replays it at speed=max and in both runners to the state it was in when taken', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    await go(page);
    await page.keyboard.press('ArrowRight');
    await waitForState(page, (s) => s.gobix_x >= 11, 'two cells to the right');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('x'); // a key the game ignores is an input all the same
    await waitForState(page, (s) => s.t > 3000, 'three seconds of play');
    await page.keyboard.press('ArrowLeft');
    await waitForState(page, (s) => s.dir_x === -1 && s.t > 4500, 'the gobix turned back');
    // Paused where the page has a pause (P, its sign over the board), the link is offered and
    // stays the same while the game stands still; the link and the state are taken at one moment,
    // nothing running between the two calls.
    const pausable = await page.locator('#pause-sign').count() > 0;
    if (pausable) {
      await page.keyboard.press('p');
      await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
      assert.equal(await page.locator('#share-bar').isVisible(), true);
    }
    const taken = await page.evaluate(() => ({ link: window.gobix.shareLink(), state: window.gobix.stateNow() }));
    if (pausable) {
      assert.ok(await standsStill(page, 300), 'the paused game went on');
      assert.equal(await page.evaluate(() => window.gobix.shareLink()), taken.link, 'the same while paused');
    }
    assert.match(taken.link, new RegExp(`^${env.server.url.replace(/[./]/g, '\\$&')}#1\\.[A-Za-z0-9_-]+$`));
    assert.ok(JSON.parse(taken.state).score > 0);
    await context.close();

    const replayed = await playFlatOut(`${env.server.url}index.html?speed=max#${fragmentOf(taken.link)}`);
    assert.equal(await replayed.page.evaluate(() => window.gobix.state), taken.state);
    assert.equal(await replayed.page.evaluate(() => window.gobix.demo), true);
    await replayed.context.close();
    assert.equal(runnerState(nativeRunner, taken.link), taken.state, 'native runner');
    assert.equal(runnerState(nodeRunner, taken.link), taken.state, 'node runner');
  });

  it('holds each key as the desktop codes it: F1 is 112, F12 123', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    await go(page);
    for (const key of ['F1', 'ArrowRight', 'F12']) await page.keyboard.press(key);
    await waitForState(page, (s) => s.t > 500, 'some play');
    await page.keyboard.press('p');
    await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
    const link = await page.evaluate(() => window.gobix.shareLink());
    await context.close();
    const keys = execFileSync(nativeRunner, ['--link', link, '--only', 'key'],
      { cwd: env.runner.folder, encoding: 'utf8' }).trim().split('\n').map((l) => JSON.parse(l).code);
    assert.deepEqual(keys.filter((code) => code !== 80), [112, 39, 123]);
  });

  it('is offered with its file during a game over\'s tune, and verifies the score it finished on', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    await go(page);
    // Along the top row, eating its dots, then caught four times: the game is over.
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction(() => window.gobix.gameOver, null, { timeout: kDeadline * 4 });
    assert.equal(await page.locator('#share-bar').isVisible(), true);
    const finished = (await state(page)).record;
    assert.ok(finished > 0, 'some dots eaten');
    assert.equal((await state(page)).score, 0, 'the tune\'s handler has cleared the score');
    await page.locator('#share').click();
    const link = await page.locator('#share-link').inputValue();
    assert.match(link, /#1\.[A-Za-z0-9_-]+$/);
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#download').click()]);
    assert.equal(download.suggestedFilename(), `gobix-partie-${finished}.txt`);
    const file = join(env.runner.folder, 'over.txt');
    await download.saveAs(file);
    await page.waitForFunction(() => !window.gobix.gameOver, null, { timeout: kDeadline });
    assert.equal(await page.locator('#share-bar').isVisible(), false);
    await context.close();

    for (const program of [nativeRunner, nodeRunner]) {
      for (const given of [['--link', link], [file]]) {
        const right = spawnSync(program, [...given, '--only', 'none', '--expect-score', String(finished)],
          { cwd: env.runner.folder, encoding: 'utf8' });
        assert.equal(right.status, 0, `${program} ${given[0]}: ${right.stderr}`);
        const wrong = spawnSync(program, [...given, '--only', 'none', '--expect-score', String(finished + 10)],
          { cwd: env.runner.folder, encoding: 'utf8' });
        assert.equal(wrong.status, 1);
        assert.equal(wrong.stderr, `gobix-replay: the game ends on a score of ${finished}, not ${finished + 10}\n`);
      }
    }
  });
});

describe('a demo', () => {
  // A minute and a half of the bot, which clears its first level, as a link.
  let botLink;
  let botState;
  let botScore;
  before(() => {
    const script = scriptOfRun(env.runner.folder, 'bot.script', ['--bot', '1'], 90000);
    const linkFile = join(env.runner.folder, 'bot.link');
    runNative(env.runner.folder, [script, '--only', 'none', '--link-out', linkFile]);
    botLink = readFileSync(linkFile, 'utf8').trim();
    botState = runNative(env.runner.folder, [script, '--state', '--only', 'none']).trim();
    botScore = JSON.parse(botState).score;
  });

  it('shows its sign and final score from the start; x16, a pause and the end reach that state', async () => {
    // The page open on its title, then the link pasted into its address: no reload, the demo.
    const { page, context } = await open(env.browser, env.server.url);
    const kept = await page.evaluate(() => JSON.stringify(localStorage));
    await page.goto(`${env.server.url}#${botLink}`);
    await page.waitForFunction(() => window.gobix.demo, null, { timeout: kDeadline });
    assert.equal(await page.locator('#demo-sign').isVisible(), true);
    assert.equal(await page.locator('#demo-score').textContent(), `Score final : ${botScore}`);
    await page.locator('#demo-bar [data-rate="16"]').click();
    await waitForState(page, (s) => s.t > 20000, 'twenty seconds at x16');
    await page.locator('#demo-pause').click();
    await page.locator('#demo-pause').click();
    await page.locator('#demo-end').click();
    await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline });
    assert.equal(await page.evaluate(() => window.gobix.state), botState);
    assert.equal(await page.evaluate(() => JSON.stringify(localStorage)), kept, 'a demo keeps nothing');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.gobix.screen === 'title' && !window.gobix.demo, null, { timeout: kDeadline });
    assert.equal(await page.locator('#demo-bar').isVisible(), false);
    await context.close();
  });

  it('its bar answers one click and the keyboard; "Aller à la fin" leaves no pause behind', async () => {
    const { page, context } = await open(env.browser, `${env.server.url}#${botLink}`);
    await waitForState(page, (s) => s.t > 300, 'the demo under way');
    await page.locator('#demo-pause').click();
    assert.equal(await page.locator('#demo-pause').textContent(), 'Reprendre');
    assert.ok(await standsStill(page), 'one click on Pause left the demo playing');
    // The keys a demo takes no notice of go on to the control with the focus: Space presses the
    // bar's focused button. P stays the window's, typed into no box.
    await page.evaluate(() => document.getElementById('demo-pause').focus());
    await page.keyboard.press(' ');
    await page.waitForFunction(() => !window.gobix.demoPaused, null, { timeout: kDeadline });
    const going = await state(page);
    await waitForState(page, (s) => s.t > going.t + 300, 'the demo playing on');
    await page.evaluate(() => document.getElementById('text2').focus());
    await page.keyboard.press('p');
    assert.equal(await page.locator('#text2').inputValue(), 'Text2');
    await page.locator('#demo-pause').click();
    await page.locator('#demo-end').click();
    await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline });
    assert.equal(await page.locator('#demo-pause').textContent(), 'Pause');
    assert.equal(await page.locator('#demo-pause').getAttribute('aria-pressed'), 'false');
    await context.close();
  });

  it('plays flat out with ?speed=max: its minute and a half in less time than that', async () => {
    const { page, context } = await open(env.browser, `${env.server.url}?speed=max#${botLink}`);
    await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline * 2 });
    assert.equal(await page.evaluate(() => window.gobix.state), botState);
    await context.close();
  });

  it('reads a file of exactly 64 KiB, and refuses one a byte longer', async () => {
    const script = '0 key 39\n8000 end\n';
    const padded = (size) => `${script}# ${'x'.repeat(size - script.length - 3)}\n`;
    for (const [size, plays] of [[64 * 1024, true], [64 * 1024 + 1, false]]) {
      const { page, context } = await open(env.browser, env.server.url);
      const text = padded(size);
      assert.equal(Buffer.byteLength(text), size);
      await page.locator('#open-file').setInputFiles({ name: 'partie.txt', mimeType: 'text/plain', buffer: Buffer.from(text) });
      if (plays) {
        await page.waitForFunction(() => window.gobix.demo && window.gobix.screen === 'game', null, { timeout: kDeadline });
      } else {
        await page.waitForFunction(() => window.gobix.message !== '' && window.gobix.message !== undefined, null, { timeout: kDeadline });
        assert.equal(await page.evaluate(() => window.gobix.message), 'Ce fichier de partie est trop long pour être lu.');
      }
      await context.close();
    }
  });

  it('goes its own way whatever keys and touches come', async () => {
    // One press to the right: the gobix runs along the top row. Keys and a swipe down on the
    // board during the demo would turn it down the first corridor, and eat what lies there.
    const script = join(env.runner.folder, 'right.script');
    writeFileSync(script, '0 key 39\n8000 end\n');
    const linkFile = join(env.runner.folder, 'right.link');
    runNative(env.runner.folder, [script, '--only', 'none', '--link-out', linkFile]);
    const expected = runNative(env.runner.folder, [script, '--state', '--only', 'none']).trim();
    const { page, context } = await open(env.browser, `${env.server.url}#${readFileSync(linkFile, 'utf8').trim()}`);
    await waitForState(page, (s) => s.t > 300, 'the demo under way');
    for (const key of ['ArrowDown', 'ArrowLeft', 'ArrowDown', ' ', 'KeyQ']) await page.keyboard.press(key);
    const box = await page.locator('#board').boundingBox();
    for (const [type, dy] of [['pointerdown', 0], ['pointerup', 200]]) {
      await page.locator('#board').dispatchEvent(type, {
        pointerType: 'touch', pointerId: 7, clientX: box.x + 300, clientY: box.y + 60 + dy,
      });
    }
    await waitForState(page, (s) => s.t > 2500, 'the demo further on');
    await page.keyboard.press('ArrowDown');
    await page.locator('#demo-end').click();
    await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline });
    assert.equal(await page.evaluate(() => window.gobix.state), expected);
    await context.close();
  });

  it('plays a script file dropped on the page, or chosen, and a file that holds a link', async () => {
    const script = readFileSync(join(env.runner.folder, 'bot.script'), 'utf8');
    for (const [how, text] of [['dropped', script], ['chosen', script], ['dropped', `${botLink}\n`]]) {
      const { page, context } = await open(env.browser, env.server.url);
      if (how === 'dropped') {
        await page.evaluate((t) => {
          const data = new DataTransfer();
          data.items.add(new File([t], 'gobix-partie.txt', { type: 'text/plain' }));
          document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true }));
        }, text);
      } else {
        await page.locator('#open-file').setInputFiles({ name: 'partie.txt', mimeType: 'text/plain', buffer: Buffer.from(text) });
      }
      await page.waitForFunction(() => window.gobix.demo && window.gobix.screen === 'game', null, { timeout: kDeadline });
      assert.equal(await page.locator('#demo-score').textContent(), `Score final : ${botScore}`, how);
      await page.locator('#demo-end').click();
      await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline });
      assert.equal(await page.evaluate(() => window.gobix.state), botState, how);
      await context.close();
    }
  });

  it('waits for the title: the player\'s own game, playing or paused, goes on whatever link or file comes', async () => {
    const script = readFileSync(join(env.runner.folder, 'bot.script'), 'utf8');
    const { page, context } = await open(env.browser, env.server.url);
    await go(page);
    // Each resolves once the page's own handlers have had the event.
    const arrivals = {
      'a broken fragment': () => setFragment(page, 'not-a-link'),
      'a good link\'s fragment': () => setFragment(page, fragmentOf(botLink)),
      'a dropped script': () => page.evaluate((t) => {
        const data = new DataTransfer();
        data.items.add(new File([t], 'gobix-partie.txt', { type: 'text/plain' }));
        document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true }));
        return new Promise((done) => setTimeout(done, 100));
      }, script),
    };
    for (const paused of [false, true]) {
      if (paused) {
        await page.keyboard.press('p');
        await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
      }
      for (const [what, arrive] of Object.entries(arrivals)) {
        const before = await state(page);
        await arrive();
        const where = `${what}, ${paused ? 'paused' : 'playing'}`;
        assert.deepEqual(await page.evaluate(() => [window.gobix.screen, window.gobix.demo, window.gobix.message]),
          ['game', false, ''], where);
        if (paused) {
          assert.ok(await standsStill(page, 300), `${where}: the paused game moved`);
        } else {
          await waitForState(page, (s) => s.t > before.t + 300, `${where}: the game going on`);
        }
      }
    }
    await context.close();
  });

  it('refuses a bad link or file in one French line, shows the title, and puts nothing of it in the page', async () => {
    const good = botLink;
    const markup = '<img src=x onerror="window.gobix.hacked=1">';
    const links = [
      ['truncated', good.slice(0, Math.floor(good.length / 2)), 'Ce lien de partie est abîmé ou incomplet.'],
      ['altered', `${good.slice(0, 30)}${good[30] === 'A' ? 'B' : 'A'}${good.slice(31)}`, 'Ce lien de partie est abîmé ou incomplet.'],
      ['oversized', `1.${'A'.repeat(70000)}`, 'Ce lien de partie est trop long pour être lu.'],
      ['wrong version', `9${good.slice(1)}`, 'Ce lien vient d\'une autre version du jeu et ne peut pas être lu.'],
      ['garbage', encodeURIComponent(markup), 'Ce lien de partie est abîmé ou incomplet.'],
    ];
    for (const [what, fragment, line] of links) {
      const { page, context, lines } = await open(env.browser, `${env.server.url}#${fragment}`);
      assert.equal(await page.evaluate(() => window.gobix.screen), 'title', what);
      assert.equal(await page.evaluate(() => window.gobix.demo), false, what);
      assert.equal(await page.locator('#page-message').textContent(), line, what);
      assert.equal(await page.locator('#page-message').isVisible(), true, what);
      assert.equal(lines.filter((l) => l.startsWith('gobix: link: ')).length, 1, `${what}: ${lines.join('\n')}`);
      if (what === 'oversized') assert.ok(lines.includes('gobix: link: longer than the longest link'), lines.join('\n'));
      assert.equal(await page.evaluate(() => document.querySelectorAll('img').length), 0, what);
      assert.equal(await page.evaluate(() => window.gobix.hacked), undefined, what);
      await context.close();
    }
    const files = [
      ['not a script', `${markup}\n`, 'Ce fichier ne contient pas de partie lisible.'],
      ['too long', `0 key 37\n${'# '.repeat(40000)}\n`, 'Ce fichier de partie est trop long pour être lu.'],
      ['not text', Buffer.from([0xff, 0xfe, 0x00, 0x80]), 'Ce fichier ne contient pas de partie lisible.'],
    ];
    for (const [what, content, line] of files) {
      const { page, context, lines } = await open(env.browser, env.server.url);
      await page.locator('#open-file').setInputFiles({ name: 'x.txt', mimeType: 'text/plain', buffer: Buffer.from(content) });
      await page.waitForFunction(() => window.gobix.message !== '', null, { timeout: kDeadline });
      assert.equal(await page.locator('#page-message').textContent(), line, what);
      if (what === 'too long') assert.ok(lines.includes('gobix: file: the file is longer than 64 KiB'), lines.join('\n'));
      assert.equal(await page.evaluate(() => window.gobix.screen), 'title', what);
      assert.equal(await page.evaluate(() => document.querySelectorAll('img').length), 0, what);
      await context.close();
    }
  });
});
