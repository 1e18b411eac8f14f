// build-web/gobix.html opened from disk: no server, no network, a strict policy, and it plays.
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { describe, it } from 'node:test';
import { go, kDeadline, open, setUpFile, singleFile, waitForLevel, waitForState } from './lib.mjs';

const env = setUpFile();

describe('gobix.html from file://', () => {
  it('shows the title with its march, and plays', async () => {
    const url = pathToFileURL(singleFile).href;
    const asked = [];
    const { page, context, lines } = await open(env.browser, url, {
      init: () => {},
    });
    page.on('request', (request) => asked.push(request.url()));
    assert.equal(await page.evaluate(() => window.gobix.screen), 'title');
    await waitForLevel(page, 0.1, 'the march');
    await go(page);
    await page.keyboard.press('ArrowLeft');
    const s = await waitForState(page, (x) => x.gobix_x < 9 && x.score > 0, 'the gobix eating to the left');
    assert.equal(s.dir_x, -1);
    await page.waitForFunction(() => document.getElementById('text1').value !== '', null, { timeout: kDeadline });
    for (const u of asked) assert.match(u, /^(file|data):/);
    assert.deepEqual(lines.filter((l) => /Content Security Policy|Refused|pageerror|gobix:/.test(l)), []);
    await context.close();
  });
});
