// Links that last, in the page: every golden link (tests/replay/golden-links/) plays to the
// final state and score recorded for it, and a link whose packed game another compressor
// wrote (zlib at levels 1 to 9, the browser's own CompressionStream) plays as the game's own.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { deflateSync, inflateSync } from 'node:zlib';
import { kDeadline, open, runNative, setUpFile, source } from './lib.mjs';

const env = setUpFile({ runner: true });
const goldenLinks = join(source, 'tests/replay/golden-links');

// Each link pasted in turn into one page's address, its demo played through to its end ("Fin"):
// the state and final score each ends on.
async function playedToTheEnd(links) {
  const { page, context, lines } = await open(env.browser, env.server.url);
  const played = [];
  try {
    for (const link of links) {
      await page.evaluate((fragment) => { location.hash = fragment; }, link);
      await page.waitForFunction(() => window.gobix.demo && !window.gobix.finished, null, { timeout: kDeadline });
      await page.locator('#demo-end').click();
      await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline * 4 });
      played.push(await page.evaluate(() => ({ state: window.gobix.state, score: window.gobix.demoScore })));
    }
    return played;
  } catch (error) {
    throw new Error(`${error.message}\nits console:\n${lines.join('\n')}`);
  } finally {
    await context.close();
  }
}

describe('every golden link', () => {
  it('plays to its recorded state and score', async () => {
    const names = readdirSync(goldenLinks).filter((file) => file.endsWith('.link')).sort();
    const played = await playedToTheEnd(names.map((name) => readFileSync(join(goldenLinks, name), 'utf8').trim()));
    names.forEach((name, i) => {
      const record = readFileSync(join(goldenLinks, `${name.split('.')[0]}.expected`), 'utf8');
      const field = (key) => new RegExp(`^${key} (.*)$`, 'm').exec(record)[1];
      assert.equal(played[i].state, field('state'), name);
      assert.equal(played[i].score, Number(field('score')), name);
    });
  });
});

describe('a link written by another compressor', () => {
  it('plays as the game\'s own, from zlib at levels 1 to 9 and from the browser\'s CompressionStream', async () => {
    // Ten minutes of the bot: zlib writes its packed game in blocks with codes of their own.
    const folder = env.runner.folder;
    runNative(folder, ['--bot', '2', '--until', '600000', '--only', 'none', '--link-out', 'game.link']);
    const own = readFileSync(join(folder, 'game.link'), 'utf8').trim();
    const expected = runNative(folder, ['--link', own, '--state', '--only', 'none']).trim();
    const [version, data] = own.split('.');
    const packed = inflateSync(Buffer.from(data, 'base64url'));
    const links = {};
    for (let level = 1; level <= 9; level += 1) {
      links[`zlib ${level}`] = `${version}.${deflateSync(packed, { level }).toString('base64url')}`;
    }
    const { page, context } = await open(env.browser, env.server.url);
    links.CompressionStream = await page.evaluate(async ([v, bytes]) => {
      const stream = new Blob([new Uint8Array(bytes)]).stream().pipeThrough(new CompressionStream('deflate'));
      const written = new Uint8Array(await new Response(stream).arrayBuffer());
      const text = btoa(String.fromCharCode(...written));
      return `${v}.${text.replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '')}`;
    }, [version, [...packed]]);
    await context.close();
    assert.equal((Buffer.from(links['zlib 9'].split('.')[1], 'base64url')[2] >> 1) & 3, 2,
      'zlib\'s first block has codes of its own');
    // Levels that write the same stream are played once: the same address pasted again is no change.
    const distinct = [...new Set(Object.values(links))];
    const played = await playedToTheEnd(distinct);
    for (const [how, link] of Object.entries(links)) {
      assert.notEqual(link, own, how);
      assert.equal(played[distinct.indexOf(link)].state, expected, how);
    }
  });
});
