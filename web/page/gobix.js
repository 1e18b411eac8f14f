// The page around the game's WebAssembly module: the two screens, the board's canvas, the sounds
// through Web Audio (sound.js), the keyboard, gamepads and touch (input.js), the design's place
// (layout.js) and the wake-ups (wakes.js). The rules and their clock run in the module
// (web/*.cpp); the page only shows what they say and hands them the player's presses with the
// browser's time. This file starts it all.
import { gobix, el, now, say, setScreen } from './shared.js';
import { load } from './files.js';
import { prepareSounds, carryOut, stopAll, beep, learnBeep } from './sound.js';
import { call, connect, game, schedule } from './wakes.js';
import { paintBoard, paintFace, startFitting } from './layout.js';
import { watchPads } from './input.js';
import { gameOver as showGameOver, nextGame as hideGameOver, screenShown } from './hints.js';
import './arrows.js';
import './fame.js';
import { gameOver as offerGameLink, playAddress, showTitle, whenSoundsLearned } from './share.js';
import { askLeave, gameBegins, recordToBeat, score, showPause, toggleSound } from './controls.js';

// The module checks a sound file's bytes as the desktop does; '' when the file may be played,
// else why not.
function checkSound(bytes) {
  const module = game();
  const pointer = module._malloc(Math.max(1, bytes.length));
  module.HEAPU8.set(bytes, pointer);
  const problem = module.ccall('gobix_check_sound', 'string', ['number', 'number'],
    [pointer, bytes.length]);
  module._free(pointer);
  return problem;
}

// What the module asks of the page (web/page_calls.cpp).
const page = {
  showBoard(pointer, x, y, w, h) {
    const pixels = new Uint8ClampedArray(game().HEAPU8.buffer, pointer, 640 * 448 * 4);
    paintBoard(new ImageData(pixels, 640, 448), x, y, w, h);
  },
  setText(box, text) {
    (box === 1 ? el.text1 : el.text3).value = text;
  },
  enable(box) {
    (box === 1 ? el.text1 : el.text3).disabled = false;
  },
  sound(verb, name, wait) {
    gobix.sounds.push({ verb: verb === 0 ? 'play' : 'stop', name, wait, real: now(),
      virtual: game() ? game().ccall('gobix_virtual_time', 'number', [], []) : -1 });
    if (gobix.sounds.length > 1000) gobix.sounds.splice(0, 500);
    return carryOut(verb, name);
  },
  beep,
  gameOver(score, best, player) {
    // The player's game against this device's record; a shared game or a replay against the
    // best of its own run, the record being none of its business.
    showGameOver(score, player ? { record: recordToBeat() } : { best });
    if (player) offerGameLink(true);
  },
  nextGame() {
    gameBegins();
    hideGameOver();
    offerGameLink(false);
  },
  stopAll,
  messageBox(text, title) {
    el.aboutTitle.textContent = title;
    el.aboutText.textContent = text.replace(/\r\n/g, '\n');
    el.about.showModal();
    el.ok.focus();
  },
  showScreen(screen) {
    const inGame = screen === 1;
    showPause(false);
    askLeave(false);
    el.title.hidden = inGame;
    el.game.hidden = !inGame;
    screenShown(inGame);
    setScreen(inGame ? 'game' : 'title');
    if (inGame) {
      gameBegins();
      for (const box of [el.text1, el.text3]) {
        box.value = '';
        box.disabled = true;
      }
      el.text2.value = 'Text2';
      el.text2.focus();
      el.text2.setSelectionRange(5, 5); // the caret after its text, as a line edit's
    } else {
      el.go.focus();
    }
    showTitle(!inGame);
  },
  moveFace(x, y) {
    el.face.style.transform = `translate(calc(var(--u) * ${x}), calc(var(--u) * ${y}))`;
  },
  endRun() {
    // Escape ended this run of the program: the page is as it was when it opened.
    setTimeout(() => {
      if (el.about.open) el.about.close();
      call('gobix_open_title');
    }, 0);
  },
  replayFinished(state) {
    if (gobix.finished) return;
    gobix.state = state;
    gobix.finished = true;
  },
  console: say,
  showPause,
  askLeave,
  toggleSound,
  score,
};

gobix.stateNow = () => (game() ? game().ccall('gobix_state', 'string', [], []) : '');
gobix.virtualTime = () => (game() ? game().ccall('gobix_virtual_time', 'number', [], []) : -1);

// ?replay=NAME plays the replay script NAME, a plain file name beside the page, at real
// speed; &speed=max plays it as fast as it goes. Anything else in the address is refused.
function replayRequest() {
  const parameters = new URLSearchParams(location.search);
  // However many there are, one line names the first few.
  const unknown = [...new Set(parameters.keys())].filter((key) => key !== 'replay' && key !== 'speed');
  if (unknown.length > 0) {
    const named = unknown.slice(0, 3).map((key) => `'${key.slice(0, 40)}'`).join(', ');
    const more = unknown.length > 3 ? ` and ${unknown.length - 3} more` : '';
    say(`gobix: address: unknown parameter${unknown.length > 1 ? 's' : ''} ${named}${more}, ignored`);
  }
  const name = parameters.get('replay');
  if (name === null) return null;
  if (!/^[A-Za-z0-9_-][A-Za-z0-9._-]{0,63}$/.test(name) || name.includes('..')) {
    say('gobix: address: replay must name a file beside the page (letters, digits, . _ -)');
    return null;
  }
  const speed = parameters.get('speed');
  if (speed !== null && speed !== 'max' && speed !== 'real') {
    say("gobix: address: speed must be 'max' or 'real'; playing at real speed");
  }
  return { name, flatOut: speed === 'max' };
}

function showFace() {
  const pointer = game().ccall('gobix_face', 'number', [], []);
  const pixels = new Uint8ClampedArray(game().HEAPU8.buffer, pointer, 32 * 32 * 4).slice();
  paintFace(new ImageData(pixels, 32, 32));
}

let soundsLearned = null;

// Hands the replay script's bytes to the module through its heap, with their length (a NUL byte
// is the script's like any other); true once it plays, false when it is refused (said once).
async function playReplay(request) {
  const module = game();
  // One byte past the bound, so that the module refuses a longer script in the runner's words.
  const longest = module.ccall('gobix_longest_script', 'number', [], []);
  const bytes = await load(request.name, longest + 1, undefined, { cut: true });
  await soundsLearned;
  if (!bytes) return false;
  let pointer = 0;
  try {
    pointer = module._malloc(Math.max(1, bytes.length));
    if (!pointer) throw new Error('no memory for it');
    module.HEAPU8.set(bytes, pointer);
    const error = module.ccall('gobix_replay', 'string', ['number', 'number', 'number', 'number'],
      [pointer, bytes.length, request.flatOut ? 1 : 0, now()]);
    if (error !== '') {
      say(`gobix: replay ${request.name}: ${error}`);
      return false;
    }
  } catch (error) {
    say(`gobix: replay ${request.name}: ${error && error.message ? error.message : error}`);
    return false;
  } finally {
    if (pointer) module._free(pointer);
  }
  gobix.ready = true;
  schedule(module.ccall('gobix_wake', 'number', ['number'], [now()]));
  return true;
}

async function start() {
  connect(await createGobix({ page, print: say, printErr: say }));
  learnBeep(game());
  // The module names the game's files.
  const names = game().ccall('gobix_sound_files', 'string', [], []).split('\n');
  soundsLearned = prepareSounds(names, checkSound);
  whenSoundsLearned(soundsLearned);
  startFitting();
  showFace();
  const request = replayRequest();
  if (request && await playReplay(request)) return;
  if (document.hidden) call('gobix_hidden', 1);
  // A shared game's link: its demo instead of the title, once its sounds are ready to play.
  if (location.hash.length > 1) {
    await soundsLearned;
    if (playAddress()) {
      gobix.ready = true;
      return;
    }
  }
  call('gobix_open_title');
  gobix.ready = true;
  // When the title screen first reached the screen (the bench reads it).
  requestAnimationFrame(() => {
    gobix.titlePaintedAt = performance.now();
  });
  const attached = navigator.getGamepads ? [...navigator.getGamepads()].some((p) => p) : false;
  if (attached) watchPads();
}

const started = start().catch((error) => {
  say(`gobix: the game cannot start: ${error && error.message ? error.message : error}`);
  throw error;
});

// Enter presses the focused button, as Space does; a box typed into presses nothing.
// The game waits for its sounds to be loaded, so that the first of them plays on time.
// The title shows before the module runs: a press that early waits for it.
el.go.addEventListener('click', () => {
  started.then(() => soundsLearned).then(() => call('gobix_go'));
});
