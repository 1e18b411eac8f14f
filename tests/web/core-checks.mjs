// The core of the page as a player meets it, written once against the engine adapter
// (engines.mjs) and run in each engine: the title, "GO !", keys moving the gobix, the board on
// screen as the runner draws it, replays at speed=max ending in the runner's state, the zoom of
// a phone's layout, the one-file page from disk, and a browser without sound output.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  decodePng, goldenScripts, nativeState, readPng, runNative, runnerWith, scriptOfRun, scripts, serve,
  singleFile, state, waitForState,
} from './lib.mjs';
import { expectedZoom } from './zoom.mjs';

const kLaptop = { width: 1300, height: 950 }; // the design at zoom 2 and the line under it
const kPhone = { width: 390, height: 844 }; // portrait, at a ratio of 3
const kStart = { x: 9, y: 2 }; // the gobix's cell at the start; a dot lies on each side of it
// The finest step of a layout: WebKit places boxes on 1/64 CSS px.
const kLayoutUnit = 1 / 64;
const kSilenceLine = 'gobix: sound: the browser gives no sound output; the game plays on without sound';

// What every check needs: a server for the site and the runner's scripts, and the runner's
// folder for the expected states and pictures.
export async function setUp() {
  const runner = runnerWith([join(goldenScripts, 'level-start.script'),
    join(goldenScripts, 'three-minutes.script'), join(scripts, 'caught-early.script')]);
  scriptOfRun(runner.folder, 'bot-level-clear.script', ['--bot', '1'], 90000);
  const replays = ['level-start.script', 'three-minutes.script', 'caught-early.script', 'bot-level-clear.script'];
  const server = await serve({ extra: [runner.folder] });
  return {
    server, runner, replays,
    tearDown: async () => {
      await server.close();
      runner.remove();
    },
  };
}

async function openReady(engine, url, options = { viewport: kLaptop }) {
  const tab = await engine.open(url, options);
  try {
    await tab.waitFor(() => window.gobix && window.gobix.ready, 'ready');
  } catch (error) {
    throw new Error(`${error.message}; its console:\n${(await tab.lines()).join('\n')}`);
  }
  return tab;
}

async function go(tab) {
  await tab.click('#go');
  await tab.waitFor(() => window.gobix.screen === 'game', 'the game window');
}

async function playFlatOut(engine, url, name) {
  const tab = await openReady(engine, `${url}?replay=${name}&speed=max`);
  await tab.waitFor(() => window.gobix.finished, `the end of ${name}`);
  return tab;
}

// The pixels of `shot` in the board's place (its top left corner at `at`, k times the
// picture's size) outside the rectangles `covered` that differ from `picture` enlarged k times,
// and how many were compared.
function compareEnlarged(shot, at, picture, k, covered) {
  let differing = 0;
  let compared = 0;
  for (let y = 0; y < picture.height * k; y++) {
    for (let x = 0; x < picture.width * k; x++) {
      if (covered.some((r) => x >= r.left && x < r.right && y >= r.top && y < r.bottom)) continue;
      compared++;
      const from = (Math.floor(y / k) * picture.width + Math.floor(x / k)) * 4;
      const to = ((at.y + y) * shot.width + at.x + x) * 4;
      if (shot.rgba.readUInt32BE(to) !== picture.rgba.readUInt32BE(from)) differing++;
    }
  }
  return { differing, compared };
}

// Where the game window's controls lie over the board, in the board's own device pixels, with
// a margin for a focus ring.
const kControlsOverBoard = () => {
  const board = document.getElementById('board').getBoundingClientRect();
  const ratio = window.devicePixelRatio;
  const margin = 3;
  return [...document.querySelectorAll('#game > :not(#board), #page-buttons, #pad, #pad-stop, #record-line, #mute-sign')]
    .map((control) => control.getBoundingClientRect())
    .filter((r) => r.width > 0 && r.height > 0)
    .map((r) => ({
      left: Math.floor((r.left - board.left) * ratio) - margin,
      top: Math.floor((r.top - board.top) * ratio) - margin,
      right: Math.ceil((r.right - board.left) * ratio) + margin,
      bottom: Math.ceil((r.bottom - board.top) * ratio) + margin,
    }));
};

export const kCoreChecks = [
  ['the title screen shows the red window\'s texts, "GO !" focused', async (engine, { server }) => {
    const tab = await openReady(engine, server.url);
    const seen = await tab.evaluate(() => ({
      screen: window.gobix.screen,
      title: document.title,
      texts: ['title-label2', 'title-label4', 'title-label3', 'title-label1', 'go']
        .map((id) => document.getElementById(id).textContent),
      focused: document.activeElement.id,
      colour: getComputedStyle(document.body).backgroundColor,
    }));
    assert.deepEqual(seen, {
      screen: 'title',
      title: 'Kilto Club 1996',
      texts: ['Le Kilto-Club vous propose ....', 'GOBIX', 'Programmé par :', 'ÉQUIPE Gobix', 'GO !'],
      focused: 'go',
      colour: 'rgb(255, 0, 0)',
    });
    await tab.close();
  }],

  ['"GO !" opens the game window, its boxes empty and greyed, Text2 focused', async (engine, { server }) => {
    const tab = await openReady(engine, server.url);
    await go(tab);
    const seen = await tab.evaluate(() => {
      const $ = (id) => document.getElementById(id);
      const shown = (id) => $(id).getClientRects().length > 0;
      return {
        title: shown('title'), board: shown('board'),
        labels: [$('label1').textContent, $('label2').textContent],
        boxes: ['text1', 'text2', 'text3'].map((id) => [$(id).value, $(id).disabled]),
        focused: document.activeElement.id,
      };
    });
    assert.deepEqual(seen, {
      title: false, board: true,
      labels: ['SCORE', 'High S: '],
      boxes: [['', true], ['Text2', false], ['', true]],
      focused: 'text2',
    });
    const s = await state(tab);
    assert.deepEqual([s.vies, s.niveau], [3, 0]);
    await tab.close();
  }],

  ['the arrow keys move the gobix, and the dot it eats shows in the score box', async (engine, { server }) => {
    const tab = await openReady(engine, server.url);
    await go(tab);
    await tab.press('ArrowRight');
    const moved = await waitForState(tab, (s) => s.gobix_x >= kStart.x + 2, 'two cells to the right');
    assert.equal(moved.gobix_y, kStart.y);
    assert.ok(moved.score >= 20, `score ${moved.score}`);
    const score = await tab.waitFor(() => document.getElementById('text1').value, 'a score shown');
    assert.match(score, /^[1-9][0-9]*0$/);
    await tab.press('ArrowLeft');
    await waitForState(tab, (s) => s.dir_x === -1 && s.gobix_x < moved.gobix_x, 'the gobix turning back');
    await tab.close();
  }],

  ['the board on screen is the runner\'s --png picture enlarged, where no control covers it', async (engine, env) => {
    const name = 'three-minutes.script';
    const tab = await playFlatOut(engine, env.server.url, name);
    const png = join(env.runner.folder, `${name}.png`);
    runNative(env.runner.folder, [join(env.runner.folder, name), '--png', png, '--only', 'none']);
    const picture = readPng(png);
    assert.deepEqual([picture.width, picture.height], [640, 448]);
    const k = await tab.evaluate(() => window.gobix.k);
    assert.equal(k, expectedZoom({ ...kLaptop, ratio: 1 }));
    const at = await tab.evaluate(() => {
      const board = document.getElementById('board').getBoundingClientRect();
      return { x: board.left * window.devicePixelRatio, y: board.top * window.devicePixelRatio };
    });
    assert.ok(Number.isInteger(at.x) && Number.isInteger(at.y), `the board at ${JSON.stringify(at)}`);
    const shot = decodePng(await tab.screenshot());
    assert.ok(shot.width >= at.x + 640 * k && shot.height >= at.y + 448 * k, `a ${shot.width}x${shot.height} screenshot`);
    // The score boxes, their labels and "KC" stand over the board's right-hand side, as on the
    // desktop, and the page's own buttons and signs over its corners where the design fills the
    // screen: the rest of the board is compared, which is most of it.
    const covered = await tab.evaluate(kControlsOverBoard);
    const { differing, compared } = compareEnlarged(shot, at, picture, k, covered);
    assert.ok(compared > 0.8 * 640 * 448 * k * k, `only ${compared} pixels outside the controls`);
    if (differing && process.env.GOBIX_KEEP_SHOTS) {
      writeFileSync(join(process.env.GOBIX_KEEP_SHOTS, `board-${engine.name}.png`), await tab.screenshot());
    }
    assert.equal(differing, 0, `${differing} of ${compared} pixels differ`);
    await tab.close();
  }],

  ['a replay at speed=max ends in the state the native runner prints', async (engine, env) => {
    for (const name of env.replays) {
      const tab = await playFlatOut(engine, env.server.url, name);
      const expected = nativeState(env.runner.folder, join(env.runner.folder, name));
      assert.equal(await tab.evaluate(() => window.gobix.state), expected, name);
      await tab.close();
    }
  }],

  ['a portrait phone\'s viewport at a ratio of 3 gets the zoom rule\'s k', async (engine, { server }) => {
    const tab = await openReady(engine, server.url, { viewport: kPhone, ratio: 3 });
    await go(tab);
    const seen = await tab.evaluate(() => {
      const board = document.getElementById('board').getBoundingClientRect();
      const stage = document.getElementById('stage').getBoundingClientRect();
      return {
        width: document.documentElement.clientWidth, height: document.documentElement.clientHeight,
        ratio: window.devicePixelRatio, k: window.gobix.k,
        board: [board.width, board.height], stage: [stage.right, stage.bottom],
      };
    });
    assert.equal(seen.ratio, 3);
    // WebKitGTK's window is no narrower than its bar: the viewport is then a little wider.
    if (engine.name !== 'webkit') assert.deepEqual([seen.width, seen.height], [kPhone.width, kPhone.height]);
    const k = expectedZoom(seen);
    assert.equal(seen.k, k, JSON.stringify(seen));
    // The board's canvas covers whole device pixels.
    const css = (pixels) => Math.round(pixels * k) / seen.ratio;
    assert.ok(Math.abs(seen.board[0] - css(640)) <= kLayoutUnit && Math.abs(seen.board[1] - css(448)) <= kLayoutUnit,
      `board ${seen.board} for k = ${k}`);
    assert.ok(seen.stage[0] <= seen.width + kLayoutUnit && seen.stage[1] <= seen.height + kLayoutUnit, `stage ${seen.stage}`);
    await tab.close();
  }],

  ['gobix.html opened from disk shows the title and plays', async (engine) => {
    const tab = await openReady(engine, pathToFileURL(singleFile).href);
    assert.equal(await tab.evaluate(() => window.gobix.screen), 'title');
    await go(tab);
    await tab.press('ArrowLeft');
    const s = await waitForState(tab, (x) => x.gobix_x < kStart.x && x.score > 0, 'the gobix eating to the left');
    assert.equal(s.dir_x, -1);
    await tab.waitFor(() => document.getElementById('text1').value !== '', 'a score shown');
    assert.deepEqual((await tab.lines()).filter((line) => /gobix:/.test(line)), []);
    await tab.close();
  }],

  ['sound starts after a gesture, or the page says once that it has none and plays on', async (engine, { server }) => {
    const tab = await openReady(engine, server.url);
    await go(tab);
    // The page gives a working output 3 s after the gesture before it says anything; meanwhile
    // the level-start tune (under 2 s) reaches the output where there is one.
    const told = Date.now() + 3500;
    let heard = false;
    while (Date.now() < told) {
      heard = heard || (await tab.evaluate(() => window.gobix.level())) > 0.1;
      await new Promise((done) => setTimeout(done, 20));
    }
    const running = (await tab.evaluate(() => window.gobix.audioState())) === 'running';
    // Chromium and WebKitGTK play into a sound output of their own without a device; Firefox
    // needs the machine's, which the adapter keeps from it.
    assert.equal(running, engine.name !== 'firefox', `the sound output ${running ? 'runs' : 'never started'}`);
    assert.equal(heard, running, `the level-start tune ${heard ? 'heard' : 'not heard'}`);
    await tab.press('ArrowRight');
    await waitForState(tab, (s) => s.score > 0 && s.gobix_x > kStart.x, 'a dot eaten');
    await new Promise((done) => setTimeout(done, 3500));
    const said = (await tab.lines()).filter((line) => line.includes('sound'));
    assert.deepEqual(said, running ? [] : [kSilenceLine]);
    await tab.close();
  }],
];
