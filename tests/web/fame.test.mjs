// The hall of fame on the page, against a real gobix-scores serving the site: a game played to
// its end is entered under a name the device remembers, stands in the table with its rank, and
// plays back from the table's "Regarder" to the state the runner gives for that link; refusals
// (an unfinished game, a bad name) are said in plain words and names stay text. The same site on
// a plain static host shows none of it and asks nothing of /api/.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, describe, it } from 'node:test';
import { go, kDeadline, launch, nativeRunner, open, serve, site, source, state } from './lib.mjs';

const scoresServer = process.env.GOBIX_SCORES || join(source, 'build/gobix-scores');

// gobix-scores on a free port with its table in a fresh folder, serving the site; resolves once
// it says its address.
function startScores() {
  const data = mkdtempSync(join(tmpdir(), 'gobix-fame-'));
  const server = spawn(scoresServer, ['--listen', '127.0.0.1:0', '--data', data, '--site', site],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const stop = () => {
    server.kill('SIGTERM');
    rmSync(data, { recursive: true, force: true });
  };
  return new Promise((done, fail) => {
    const timer = setTimeout(() => fail(new Error('gobix-scores never said its address')), kDeadline);
    server.on('exit', (code) => fail(new Error(`gobix-scores ended (${code})`)));
    createInterface({ input: server.stdout }).once('line', (line) => {
      clearTimeout(timer);
      const url = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(line);
      if (url) done({ url: url[1], stop });
      else fail(new Error(`gobix-scores said '${line}'`));
    });
  });
}

const env = {};
before(async () => {
  env.scores = await startScores();
  env.browser = await launch();
});
after(async () => {
  await env.browser?.close();
  env.scores?.stop();
});

function fragmentOf(link) {
  return link.slice(link.indexOf('#') + 1);
}

// Along the top row, eating its dots, then caught four times: the game is over.
async function playToGameOver(page) {
  await go(page);
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => window.gobix.gameOver, null, { timeout: kDeadline * 4 });
  return (await state(page)).record;
}

async function enterAs(page, name) {
  await page.locator('#fame-enter').click();
  await page.locator('#fame-name-box').fill(name);
  await page.locator('#fame-send').click();
  await page.waitForFunction(() => !/^Envoi|^$/.test(window.gobix.fame.said), null, { timeout: kDeadline });
  return page.locator('#fame-result').textContent();
}

describe('the hall of fame on its own host', () => {
  it('enters a finished game, lists it with its rank, and plays it back from the table', async () => {
    const { page, context } = await open(env.browser, env.scores.url);
    await page.waitForFunction(() => window.gobix.fame.kept, null, { timeout: kDeadline });
    assert.equal(await page.locator('#fame-open').isVisible(), true, 'beside the file chooser');
    const finished = await playToGameOver(page);
    assert.ok(finished > 0, 'some dots eaten');
    assert.equal(await page.locator('#fame-enter').isVisible(), true);
    const link = await page.evaluate(() => window.gobix.shareLink());
    assert.equal(await enterAs(page, 'Zoé <b>1</b>'), 'Ce nom est refusé : de 1 à 16 lettres, chiffres ou espaces, et - _ . \' seulement.');
    assert.equal(await enterAs(page, 'Zoé_1'), `Partie inscrite : ${finished} points, au rang 1.`);
    assert.equal(await page.evaluate(() => localStorage.getItem('gobix.fame.name')), 'Zoé_1');
    assert.equal(await enterAs(page, 'Autre'), 'Cette partie est déjà inscrite, au rang 1, au nom de Zoé_1.');

    // The page opened again, on its title: the table holds the game, its rank, name, score and date.
    await page.goto(env.scores.url);
    await page.waitForFunction(() => window.gobix.ready && window.gobix.fame.kept, null, { timeout: kDeadline });
    await page.locator('#fame-open').click();
    await page.waitForFunction(() => document.querySelectorAll('#fame-rows tr').length === 1, null, { timeout: kDeadline });
    const today = new Date().toLocaleDateString('fr-FR', { timeZone: 'UTC' });
    const cells = await page.locator('#fame-rows td').allTextContents();
    assert.deepEqual(cells, ['1', 'Zoé_1', String(finished), today, 'Regarder']);

    // Watched from the table, to its end: the state the runner gives for the link entered.
    await page.locator('#fame-rows button').click();
    await page.waitForFunction(() => window.gobix.demo, null, { timeout: kDeadline });
    assert.equal(await page.evaluate(() => window.gobix.demoScore), finished);
    await page.locator('#demo-end').click();
    await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline * 4 });
    const expected = execFileSync(nativeRunner, ['--link', fragmentOf(link), '--state', '--only', 'none'],
      { encoding: 'utf8' }).trim().split('\n').pop();
    assert.equal(await page.evaluate(() => window.gobix.state), expected);
    await context.close();
  });

  it('offers no entry in a pause, and the server refuses a game not yet over', async () => {
    const { page, context } = await open(env.browser, env.scores.url);
    await page.waitForFunction(() => window.gobix.fame.kept, null, { timeout: kDeadline });
    await go(page);
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction(() => window.gobix.stateNow() && JSON.parse(window.gobix.stateNow()).score > 0, null, { timeout: kDeadline });
    // A pause offers "Partager", never "Inscrire"; a link of a game not yet over is refused.
    await page.keyboard.press('p');
    await page.waitForFunction(() => window.gobix.paused, null, { timeout: kDeadline });
    assert.equal(await page.locator('#share-bar').isVisible(), true);
    assert.equal(await page.locator('#fame-enter').isVisible(), false);
    const unfinished = await page.evaluate(async (link) => {
      const answer = await fetch('api/v1/games', { method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ link, name: 'X' }) });
      return answer.json();
    }, await page.evaluate(() => window.gobix.shareLink()));
    assert.equal(unfinished.error, 'no_finished_game');
    await context.close();
  });
});

describe('the same site on a plain static host', () => {
  it('shows no hall of fame and asks nothing of /api/', async () => {
    const server = await serve();
    const { page, context } = await open(env.browser, server.url);
    assert.equal(await page.locator('#open-game').isVisible(), true);
    assert.equal(await page.locator('#fame-open').isVisible(), false);
    await playToGameOver(page);
    assert.equal(await page.locator('#share').isVisible(), true);
    assert.equal(await page.locator('#fame-enter').isVisible(), false);
    assert.equal(await page.evaluate(() => window.gobix.fame.asked), 0);
    assert.deepEqual(server.requests.filter((path) => path.startsWith('/api/')), []);
    await context.close();
    await server.close();
  });
});
