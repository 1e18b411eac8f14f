// The site after one visit with the network gone: its service worker serves every file the page
// needs, from a cache named after the build's content; the manifest names what is there.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { go, kDeadline, open, setUpFile, site, singleFile, source, waitForLevel } from './lib.mjs';

const env = setUpFile();

// Waits until the page's service worker has kept the site and answers the page's requests.
async function keptOffline(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: kDeadline });
}

describe('offline after one visit', () => {
  it('opens, sounds and plays with no network, as the installed app starts it', async () => {
    const { page, context, lines } = await open(env.browser, env.server.url);
    await keptOffline(page);
    await context.setOffline(true);
    const asked = env.server.requests.length;
    const manifest = JSON.parse(readFileSync(join(site, 'manifest.webmanifest'), 'utf8'));
    await page.goto(new URL(manifest.start_url, env.server.url).href);
    await page.waitForFunction(() => window.gobix && window.gobix.ready, null, { timeout: kDeadline });
    assert.equal(env.server.requests.length, asked, 'offline, the page still reached the host');
    assert.equal(await page.evaluate(() => window.gobix.screen), 'title');
    await waitForLevel(page, 0.1, 'the march, offline');
    await go(page);
    await waitForLevel(page, 0.1, 'the level-start tune, offline');
    const fonts = await page.evaluate(() => [...document.fonts].filter((f) => f.status === 'loaded').length);
    assert.equal(fonts, 2, 'the fonts came from the copy');
    assert.deepEqual(lines.filter((l) => /gobix:|pageerror|Failed to load/.test(l)), []);
    await context.close();
  });

  it('serves the manifest, its icons at their sizes and its start address offline', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    await keptOffline(page);
    await context.setOffline(true);
    const found = await page.evaluate(async () => {
      const manifest = await (await fetch('manifest.webmanifest')).json();
      const icons = [];
      for (const icon of manifest.icons) {
        const picture = await createImageBitmap(await (await fetch(icon.src)).blob());
        icons.push({ sizes: icon.sizes, shown: `${picture.width}x${picture.height}` });
      }
      const start = await fetch(manifest.start_url);
      return { icons, start: start.ok && (await start.text()).includes('id="board"'),
        display: manifest.display, scope: manifest.scope };
    });
    assert.ok(found.icons.length >= 2);
    for (const icon of found.icons) assert.equal(icon.shown, icon.sizes);
    assert.ok(found.start, 'the start address is not the page');
    assert.ok(['fullscreen', 'standalone'].includes(found.display));
    assert.equal(found.scope, './');
    await context.close();
  });
});

describe("the offline copy's name", () => {
  // The worker's name for its cache, made from a copy of the site as the build makes it.
  function cacheName(folder) {
    execFileSync('cmake', [`-DSITE=${folder}`, `-DTEMPLATE=${join(source, 'web/service-worker.js.in')}`,
      '-P', join(source, 'web/make-service-worker.cmake')]);
    return /const kCache = '(gobix-[0-9a-f]{16})'/.exec(readFileSync(join(folder, 'service-worker.js'), 'utf8'))[1];
  }

  it('is the same for the same files and changes with any byte of any file', () => {
    const folder = mkdtempSync(join(tmpdir(), 'gobix-site-'));
    try {
      cpSync(site, folder, { recursive: true });
      const built = /const kCache = '([^']+)'/.exec(readFileSync(join(site, 'service-worker.js'), 'utf8'))[1];
      assert.equal(cacheName(folder), built);
      const sound = join(folder, 'gobixone/bloop.wav');
      const bytes = readFileSync(sound);
      bytes[bytes.length - 1] ^= 1;
      writeFileSync(sound, bytes);
      assert.notEqual(cacheName(folder), built);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  it('lists every file of the site, and the one file has no worker', () => {
    const worker = readFileSync(join(site, 'service-worker.js'), 'utf8');
    for (const file of ['./', 'index.html', 'gobix.js', 'gobix-module.wasm', 'gobixone/silly.wav',
      'gobixone/Excelsor.ogg', 'fonts/LiberationSans-Bold.ttf', 'icons/gobix-512.png', 'manifest.webmanifest']) {
      assert.ok(worker.includes(`'${file}'`), file);
    }
    assert.doesNotMatch(readFileSync(singleFile, 'utf8'), /serviceWorker|service-worker|offline\.js/);
  });
});
