// The site after one visit with the network gone: its service worker serves every file the page
// needs, from a cache named after the build's content; the manifest names what is there. A new
// build is kept only whole, whatever a host halfway through its upload serves; addresses that are
// none of the site's files go to the network; the build checks the site against the worker's list.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { before, describe, it } from 'node:test';
import {
  go, kDeadline, open, serve, setUpFile, site, singleFile, source, waitForLevel,
} from './lib.mjs';

const env = setUpFile();

// Waits until the page's service worker has kept the site and answers the page's requests; a
// page that registers none fails here, within the deadline.
async function keptOffline(page) {
  try {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: kDeadline });
  } catch (error) {
    throw new Error(`no service worker answers the page: ${error.message}`);
  }
}

// Writes the worker of the site in `folder` as the build does: its list, digests and cache name.
function makeWorker(folder) {
  execFileSync('cmake', [`-DSITE=${folder}`, `-DTEMPLATE=${join(source, 'web/service-worker.js.in')}`,
    '-P', join(source, 'web/make-service-worker.cmake')]);
  return readFileSync(join(folder, 'service-worker.js'));
}

const cacheOf = (worker) => /const kCache = '(gobix-[0-9a-f]{16})'/.exec(worker)[1];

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
  const cacheName = (folder) => cacheOf(makeWorker(folder).toString());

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

describe('a new build published over the old one', () => {
  // The next build: the files a plain `cp -r` copies after the worker, each changed, and its worker.
  const kLate = ['offline.js', 'shared.js', 'wakes.js', 'layout.js', 'gobix.js', 'sound.js'];
  const kMark = '// the next build';
  const next = { files: {} };
  before(() => {
    const folder = mkdtempSync(join(tmpdir(), 'gobix-next-'));
    try {
      cpSync(site, folder, { recursive: true });
      for (const file of kLate) {
        appendFileSync(join(folder, file), `${kMark}\n`);
        next.files[file] = readFileSync(join(folder, file));
      }
      next.worker = makeWorker(folder);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  // What the visitor's browser holds and is shown: its caches, and whether the page's module
  // comes from the next build.
  const held = (page) => page.evaluate(async (mark) => ({
    caches: await caches.keys(),
    nextModule: (await (await fetch('gobix.js')).text()).includes(mark),
  }), kMark);

  // A visit: the browser finds the new worker and installs it or gives it up, which this returns
  // ('activated' or 'redundant'); then the page opens again, from whichever copy is in use.
  async function visit(page) {
    await page.evaluate(() => {
      window.testTried = null;
      navigator.serviceWorker.getRegistration().then((registration) => {
        registration.addEventListener('updatefound', () => {
          const worker = registration.installing;
          const settle = () => {
            if (['activated', 'redundant'].includes(worker.state)) window.testTried = worker.state;
          };
          worker.addEventListener('statechange', settle);
          settle();
        }, { once: true });
        registration.update().catch(() => {});
      });
    });
    const tried = await (await page.waitForFunction(() => window.testTried, null, { timeout: kDeadline })).jsonValue();
    await page.reload();
    await page.waitForFunction(() => window.gobix && window.gobix.ready, null, { timeout: kDeadline });
    return tried;
  }

  it('keeps the old copy while the upload is half done, then takes the whole new one', async () => {
    const replace = {};
    const server = await serve({ replace });
    try {
      const { page, context } = await open(env.browser, server.url);
      await keptOffline(page);
      const built = cacheOf(readFileSync(join(site, 'service-worker.js'), 'utf8'));
      assert.deepEqual(await held(page), { caches: [built], nextModule: false });

      // The new worker is there, the files after it still the old build's.
      replace['service-worker.js'] = next.worker;
      assert.equal(await visit(page), 'redundant', 'the new worker kept a half-done upload');
      assert.deepEqual(await held(page), { caches: [built], nextModule: false }, 'halfway');

      // The upload finished: the next visit takes the new build, whole, and plays offline on it.
      Object.assign(replace, next.files);
      assert.equal(await visit(page), 'activated', 'the whole upload');
      assert.deepEqual(await held(page), { caches: [cacheOf(next.worker.toString())], nextModule: true });
      await context.setOffline(true);
      await page.reload();
      await page.waitForFunction(() => window.gobix && window.gobix.ready, null, { timeout: kDeadline });
      assert.equal((await held(page)).nextModule, true, 'offline');
      await context.close();
    } finally {
      await server.close();
    }
  });
});

describe('an address in the site that is none of its pages', () => {
  it('goes to the network: the host\'s answer online, the browser\'s error offline', async () => {
    const { page, context } = await open(env.browser, env.server.url);
    await keptOffline(page);
    // Each address in a tab of its own, the browser's error page taking none of the next.
    const visit = async (address) => {
      const tab = await context.newPage();
      try {
        await tab.goto(`${env.server.url}${address}`);
        await tab.waitForFunction(() => window.gobix && window.gobix.ready, null, { timeout: kDeadline });
      } finally {
        await tab.close();
      }
    };
    // The host's 404, which has no body, and not the page's title: Chromium shows its own error.
    await assert.rejects(visit('no/such/page.html'), /ERR_HTTP_RESPONSE_CODE_FAILURE/);
    assert.equal(env.server.requests.at(-1), '/no/such/page.html');
    await context.setOffline(true);
    await assert.rejects(visit('no/such/page.html'), /net::ERR_(FAILED|INTERNET_DISCONNECTED)/);
    for (const address of ['', 'index.html?x=1']) await visit(address);
    await context.close();
  });
});

describe('the site as the build leaves it', () => {
  const check = (folder) => spawnSync('python3', [join(source, 'web/check-site'), folder], { encoding: 'utf8' });

  it('is checked against its worker\'s list, naming each file that differs', () => {
    assert.equal(check(site).status, 0, check(site).stderr);
    const folder = mkdtempSync(join(tmpdir(), 'gobix-site-'));
    try {
      cpSync(site, folder, { recursive: true });
      appendFileSync(join(folder, 'layout.js'), '// edited\n');
      writeFileSync(join(folder, 'extra.txt'), 'x');
      rmSync(join(folder, 'gobixone/bloop.wav'));
      const edited = check(folder);
      assert.equal(edited.status, 1);
      assert.deepEqual(edited.stderr.trim().split('\n').map((l) => l.replace(`check-site: ${folder}: `, '')).sort(), [
        'extra.txt: not in the worker\'s list',
        'gobixone/bloop.wav: listed by the worker but not in the site',
        'layout.js: not the bytes the worker lists',
      ]);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
});
