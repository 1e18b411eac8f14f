// The page draws the windows from the design's table, as the desktop does: each control's box,
// text and font, and the signs' boxes, in design pixels from the design's corner, at a whole zoom
// and at a fractional one, on both screens.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { describe, it } from 'node:test';
import { go, kDeadline, open, setUpFile, site } from './lib.mjs';

const env = setUpFile();
const design = JSON.parse(readFileSync(join(dirname(site), 'design.json'), 'utf8'));

// A viewport at zoom 2, and one at a fractional zoom (a laptop's 1366 by 657).
const kViewports = [
  { width: 1300, height: 950, zoom: 2 },
  { width: 1366, height: 657 },
];
// A box is laid out to a 64th of a CSS pixel.
const kSlack = 1 / 32;

// Each named element's box in design pixels, from the design's corner; its text and font.
function measure(page, names) {
  return page.evaluate((ids) => {
    const stage = document.getElementById('stage').getBoundingClientRect();
    const unit = stage.height / 461;
    return {
      k: window.gobix.k,
      boxes: ids.map((id) => {
        const e = document.getElementById(id);
        const r = e.getBoundingClientRect();
        const style = getComputedStyle(e);
        return {
          id,
          rect: [(r.left - stage.left) / unit, (r.top - stage.top) / unit, r.width / unit, r.height / unit],
          text: e.tagName === 'INPUT' ? e.value : e.textContent,
          fontPixels: parseFloat(style.fontSize) / unit,
          bold: Number(style.fontWeight) >= 700,
          shown: style.display !== 'none' && style.visibility !== 'hidden' && e.getClientRects().length > 0,
        };
      }),
    };
  }, names);
}

function expectAsDesigned(measured, table) {
  for (const [i, want] of table.entries()) {
    const got = measured.boxes[i];
    assert.ok(got.shown, `${want.name} does not show`);
    for (const [j, side] of ['left', 'top', 'width', 'height'].entries()) {
      assert.ok(Math.abs(got.rect[j] - want.rect[j]) <= kSlack,
        `${want.name}'s ${side} at k = ${measured.k}: ${got.rect[j]}, the design's ${want.rect[j]}`);
    }
    if (want.text !== undefined) assert.equal(got.text, want.text, `${want.name}'s text`);
    if (want.fontPixels > 0) {
      assert.ok(Math.abs(got.fontPixels - want.fontPixels) < 0.01, `${want.name}'s font: ${got.fontPixels}`);
      assert.equal(got.bold, want.bold, `${want.name}'s weight`);
    }
  }
}

const names = (table) => table.map((c) => c.name);

describe('the design', () => {
  for (const viewport of kViewports) {
    it(`places every control and sign as the table says (${viewport.width}x${viewport.height})`, async () => {
      const { page, context } = await open(env.browser, env.server.url, { viewport });
      if (viewport.zoom) assert.equal(await page.evaluate(() => window.gobix.k), viewport.zoom);
      else assert.notEqual(await page.evaluate(() => window.gobix.k % 1), 0, 'a whole zoom');

      await page.keyboard.press('m');
      await page.waitForFunction(() => window.gobix.muted, null, { timeout: kDeadline });
      const title = [...design.title, design.titleMuteSign];
      expectAsDesigned(await measure(page, names(title)), title);
      await page.keyboard.press('m');

      await go(page);
      await page.keyboard.press('m');
      await page.keyboard.press('p');
      await page.waitForFunction(() => window.gobix.muted && window.gobix.paused, null, { timeout: kDeadline });
      const game = [...design.game.filter((c) => c.name !== 'text2'), design.gameMuteSign, design.pauseSign];
      expectAsDesigned(await measure(page, names(game)), game);
      // Text2 is parked beyond the board and may fall off the screen: its place, not its showing.
      const text2 = design.game.find((c) => c.name === 'text2');
      const [parked] = (await measure(page, ['text2'])).boxes;
      assert.deepEqual(parked.rect.map(Math.round), text2.rect);
      await context.close();
    });
  }
});
