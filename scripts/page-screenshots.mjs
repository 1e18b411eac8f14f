#!/usr/bin/env node
// The README's pictures of the page: a phone held upright and sideways and a laptop, each in
// the middle of a game (the golden three-minute replay), in Debian's Chromium.
// Usage: scripts/page-screenshots.mjs [OUTPUT_FOLDER]   (default docs/; needs build-web/site and
// build/gobix-replay, as `make web` and `make build` leave them). The pictures are in CSS
// pixels, as the screens' own pixels would be too large for a README.
import { copyFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { goldenScripts, kDeadline, launch, open, runnerFolder, source, serve } from '../tests/web/lib.mjs';

const output = resolve(process.argv[2] || join(source, 'docs'));
const kShots = [
  { file: 'page-phone-portrait.png', viewport: { width: 390, height: 844 }, ratio: 3, touch: true },
  { file: 'page-phone-landscape.png', viewport: { width: 844, height: 390 }, ratio: 3, touch: true },
  { file: 'page-laptop.png', viewport: { width: 1366, height: 657 }, ratio: 1, touch: false },
];

const runner = runnerFolder();
copyFileSync(join(goldenScripts, 'level-start.script'), join(runner.folder, 'level-start.script'));
const server = await serve({ extra: [runner.folder] });
const browser = await launch();
try {
  for (const shot of kShots) {
    const { page, context } = await open(browser, `${server.url}?replay=level-start.script&speed=max`, shot);
    await page.waitForFunction(() => window.gobix.finished, null, { timeout: kDeadline });
    await page.evaluate(() => document.fonts.ready);
    await page.screenshot({ path: join(output, shot.file), scale: 'css' });
    console.log(join(output, shot.file));
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
  runner.remove();
}
