// What the page's sound output carries, measured at its end (an analyser before the speakers):
// the march on the title screen, silence once "GO !" stops it, the level-start tune, the beep
// made of the same samples as the desktop's; and a
// browser that refuses sound before a gesture starts the march at the first click.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { execFileSync } from 'node:child_process';
import {
  beepSamples, dBFS, go, kDeadline, launch, loudestFor, open, setUpFile, waitForLevel,
  watchWithoutGesture,
} from './lib.mjs';

// Each part launches the browser it needs.
const env = setUpFile({ browser: false });

const kHeard = 0.1; // -20 dBFS: clearly a sound, far above any noise
const kSilent = 0.001; // -60 dBFS

describe('where the browser allows sound at once', () => {
  let browser;
  before(async () => {
    browser = await launch({ autoplay: true });
  });
  after(async () => browser?.close());

  it('plays the march with the page, stops it at "GO !" and plays the level-start tune', async (t) => {
    const { page, context } = await open(browser, env.server.url);
    const march = await waitForLevel(page, kHeard, 'the march');
    t.diagnostic(`march peak ${dBFS(march)} dBFS`);
    await go(page);
    const sounds = await page.evaluate(() => window.gobix.sounds.map((s) => `${s.verb} ${s.name}`));
    assert.deepEqual(sounds, ['play Excelsor.mid', 'stop Excelsor.mid', 'play short34.wav']);
    const tune = await waitForLevel(page, kHeard, 'the level-start tune');
    t.diagnostic(`level-start tune peak ${dBFS(tune)} dBFS`);
    // The tune lasts under two seconds; the march would go on for almost a minute.
    await waitForLevel(page, kSilent, 'silence after the tune', true);
    // Fixed on purpose: real time in which a march still going would be heard again.
    const later = await loudestFor(page, 300);
    assert.ok(later < kSilent, `${dBFS(later)} dBFS after the tune`);
    await context.close();
  });

  it('beeps for a dot eaten, with the desktop\'s own samples', async () => {
    const desktop = execFileSync(beepSamples, { encoding: 'utf8' }).trim().split('\n').map(Number);
    const { page, context } = await open(browser, env.server.url);
    const played = await page.evaluate(() => window.gobix.beepSamples());
    assert.equal(played.length, desktop.length);
    // A 16-bit sample as Web Audio holds it: exactly its value over 32768.
    const differing = played.findIndex((s, i) => s !== desktop[i] / 32768);
    assert.equal(differing, -1, `sample ${differing}: ${played[differing] * 32768} against ${desktop[differing]}`);
    await go(page);
    await waitForLevel(page, kSilent, 'silence after the level-start tune', true);
    await page.keyboard.press('ArrowRight');
    const beep = await waitForLevel(page, kHeard, 'the beep');
    const loudest = Math.max(...desktop.map(Math.abs)) / 32768;
    assert.ok(beep <= loudest + 0.02, `the beep peaked at ${beep}, its samples at ${loudest}`);
    await context.close();
  });
});

describe('where the browser waits for a gesture', () => {
  it('starts the march at the first click', async () => {
    const browser = await launch({ autoplay: false });
    try {
      const context = await browser.newContext({ viewport: { width: 1300, height: 922 } });
      const page = await context.newPage();
      await page.goto(env.server.url);
      // Until the click nothing on the page may look as if the user had acted.
      const quiet = await watchWithoutGesture(page);
      await quiet.waitFor('window.gobix?.ready === true', 'the page getting ready');
      await quiet.waitFor("window.gobix.sounds.some((s) => s.name === 'Excelsor.mid')",
        'the march being asked for');
      assert.equal(await quiet.read('window.gobix.audioState()'), 'suspended');
      assert.equal(await quiet.read('navigator.userActivation.hasBeenActive'), false);
      await page.mouse.click(5, 5);
      await page.waitForFunction(() => window.gobix.audioState() === 'running', null, { timeout: kDeadline });
      await waitForLevel(page, kHeard, 'the march after a click');
      assert.equal(await page.evaluate(() => window.gobix.screen), 'title');
      await context.close();
    } finally {
      await browser.close();
    }
  });
});

describe('where the browser cannot make an AudioContext', () => {
  it('plays silently and says so once', async () => {
    const browser = await launch();
    try {
      const refuse = () => {
        window.AudioContext = class {
          constructor() {
            throw new Error('no audio device');
          }
        };
        delete window.webkitAudioContext;
      };
      const { page, context, lines } = await open(browser, env.server.url, { init: refuse });
      await go(page);
      await page.keyboard.press('ArrowRight');
      await page.waitForFunction(() => JSON.parse(window.gobix.stateNow()).score >= 20, null, { timeout: kDeadline });
      const told = lines.filter((l) => l.startsWith('gobix: sound') || l.startsWith('pageerror'));
      assert.deepEqual(told, ['gobix: sound: no sound output (no audio device); the game plays on without sound']);
      assert.equal(await page.evaluate(() => window.gobix.audioState()), 'none');
      await context.close();
    } finally {
      await browser.close();
    }
  });
});
