// The player's presses: keys, clicks, touch and gamepads, handed to the game's key handler as
// the desktop hands them, and the tab hidden or shown.
import { gobix, el, screenNow } from './shared.js';
import { call, game } from './wakes.js';
import { isPaused, leavesFullscreen, toggleFullscreen } from './controls.js';
import { moved } from './hints.js';
import { leaveDemo, playingDemo } from './share.js';

const isArrow = (code) => code >= 37 && code <= 40;

// ---- Keys ----------------------------------------------------------------------------------
// The virtual-key code the game's key handler reads, as the desktop gives it (the module's).
function virtualKey(event) {
  return game().ccall('gobix_virtual_key', 'number', ['string'], [event.key]);
}

function shiftState(event) {
  return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
}

// The game window's tab order, the design's (the module's); a disabled box is passed over.
let tabOrder = null;
function moveFocus(backwards) {
  tabOrder ??= game().ccall('gobix_tab_order', 'string', [], []).split('\n')
    .map((id) => document.getElementById(id));
  const order = tabOrder.filter((c) => !c.disabled);
  const at = order.indexOf(document.activeElement);
  const next = backwards ? (at <= 0 ? order.length - 1 : at - 1) : (at + 1) % order.length;
  order[next].focus();
}

// F is the page's fullscreen key, as F11 is the browser's: neither reaches the game.
function isFullscreenKey(event) {
  return (event.key === 'f' || event.key === 'F') && !event.ctrlKey && !event.altKey && !event.metaKey;
}

// Key preview: the window's own keys first (P, Pause, M, Escape's question: the module decides),
// then the game's handler, then the control that has the focus (typed into Text2, Space or
// Enter pressing a focused "KC"). A key the window kept goes no further.
// The page's one listener of keys: a demo's Escape leaves it, before the browser's fullscreen
// hears of it.
document.addEventListener('keydown', (event) => {
  if (playingDemo() && event.key === 'Escape') {
    event.preventDefault();
    leaveDemo();
    return;
  }
  // A box that asks something of the player (the about box, the hall of fame's) keeps its keys.
  if (!game() || document.querySelector('dialog[open]')) return;
  if (isFullscreenKey(event) || leavesFullscreen(event)) {
    event.preventDefault();
    if (isFullscreenKey(event) && !event.repeat) toggleFullscreen();
    return;
  }
  const code = virtualKey(event);
  call('gobix_key', code, shiftState(event), event.repeat ? 1 : 0);
  if (!game().ccall('gobix_key_passed', 'number', [], [])) {
    event.preventDefault();
    return;
  }
  if (screenNow() === 'game') {
    if (isArrow(code)) moved();
    if (event.key === 'Tab') {
      event.preventDefault();
      moveFocus(event.shiftKey);
    } else if (event.key.startsWith('Arrow') && document.activeElement !== el.text2) {
      event.preventDefault(); // no scrolling
    }
  } else if (event.key === 'Tab') {
    event.preventDefault(); // "GO !" is the title's only control and keeps the focus
    el.go.focus();
  }
}, true);

// Enter presses the focused button, as Space does; a box typed into presses nothing.
el.kc.addEventListener('click', () => call('gobix_click_about'));
el.about.addEventListener('close', () => {
  if (game()) call('gobix_box_closed');
});
el.ok.addEventListener('click', () => el.about.close());

// A click on the board or the window's blue or red leaves the focus where it was.
for (const screen of [el.title, el.game]) {
  screen.addEventListener('mousedown', (event) => {
    if (event.target === screen || event.target.tagName === 'CANVAS' ||
        event.target.tagName === 'P') {
      event.preventDefault();
    }
  });
}

// A press that does not come from the keyboard goes the keyboard's way: through the key
// preview, then to the focused control as that key would.
export function press(code, text) {
  if (!game() || screenNow() !== 'game' || el.about.open) return;
  call('gobix_key', code, 0, 0);
  if (!game().ccall('gobix_key_passed', 'number', [], [])) return;
  if (isArrow(code)) moved();
  const focused = document.activeElement;
  if (text && focused === el.text2) {
    el.text2.setRangeText(text, el.text2.selectionStart, el.text2.selectionEnd, 'end');
  } else if (text === ' ' && focused === el.kc) {
    el.kc.click();
  }
}

// ---- Touch ---------------------------------------------------------------------------------
// A swipe on the board is the arrow of its direction, a tap is Space.
const kSwipe = 24; // design pixels
let touchStart = null;
el.board.addEventListener('pointerdown', (event) => {
  if (event.pointerType === 'mouse') return;
  event.preventDefault();
  touchStart = { x: event.clientX, y: event.clientY, id: event.pointerId };
});
el.board.addEventListener('pointerup', (event) => {
  if (!touchStart || touchStart.id !== event.pointerId) return;
  const unit = parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--u'));
  const dx = (event.clientX - touchStart.x) / unit;
  const dy = (event.clientY - touchStart.y) / unit;
  touchStart = null;
  if (Math.max(Math.abs(dx), Math.abs(dy)) < kSwipe) {
    press(32, ' ');
  } else if (Math.abs(dx) > Math.abs(dy)) {
    press(dx > 0 ? 39 : 37);
  } else {
    press(dy > 0 ? 40 : 38);
  }
});
el.board.addEventListener('pointercancel', () => {
  touchStart = null;
});

// ---- Gamepads ------------------------------------------------------------------------------
// The standard mapping: D-pad buttons 12 to 15, the left stick on axes 0 and 1, the south
// button 0 and Start 9. Each press of a button counts once; the stick's arrows, and how often an
// attached pad is read, are every front end's (the module's gobix_stick and gobix_pad_poll). The
// pads are read once the module runs.
const kPadButtons = [
  [12, 'up'], [13, 'down'], [14, 'left'], [15, 'right'], [0, 'south'], [9, 'start'],
];
const kStickArrows = ['left', 'right', 'up', 'down'];
const pads = new Map(); // index -> {buttons: Set}
let padTimer = null;

function stickArrow(pad) {
  const module = game();
  if (!module) return null;
  const arrow = module.ccall('gobix_stick', 'number', ['number', 'number', 'number'],
    [pad.index, Number(pad.axes[0]) || 0, Number(pad.axes[1]) || 0]);
  return arrow >= 0 ? kStickArrows[arrow] : null;
}

// Where the press goes is the module's (every front end's): a key, or a click of a window's button.
const kPadPresses = ['left', 'right', 'up', 'down', 'south', 'start'];
const kPadKeys = { 1: 37, 2: 39, 3: 38, 4: 40 };
function padPressed(what) {
  gobix.padPresses.push(what);
  if (gobix.padPresses.length > 1000) gobix.padPresses.splice(0, 500);
  if (!el.about.open && screenNow() !== 'game' && screenNow() !== 'title') return;
  const front = el.about.open ? 2 : screenNow() === 'game' ? 1 : 0;
  const action = game().ccall('gobix_pad_action', 'number', ['number', 'number', 'number'],
    [kPadPresses.indexOf(what), front, isPaused() ? 1 : 0]);
  if (action in kPadKeys) press(kPadKeys[action]);
  else if (action === 5) press(32, ' ');
  else if (action === 6) setTimeout(() => el.kc.click(), 0);
  else if (action === 7) el.go.click();
  else if (action === 8) el.about.close();
}

function pollPads() {
  padTimer = null;
  gobix.padPolls++;
  const seen = new Set();
  for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
    if (!pad || !pad.connected) continue;
    seen.add(pad.index);
    const known = pads.get(pad.index) || { buttons: new Set() };
    pads.set(pad.index, known);
    for (const [number, what] of kPadButtons) {
      const down = pad.buttons[number] ? pad.buttons[number].pressed : false;
      if (down && !known.buttons.has(what)) padPressed(what);
      if (down) known.buttons.add(what);
      else known.buttons.delete(what);
    }
    const arrow = stickArrow(pad);
    if (arrow) padPressed(arrow);
  }
  for (const index of [...pads.keys()]) {
    if (!seen.has(index)) {
      pads.delete(index);
      if (game()) game().ccall('gobix_pad_gone', null, ['number'], [index]);
    }
  }
  if (seen.size > 0 && !document.hidden) {
    padTimer = setTimeout(pollPads, game().ccall('gobix_pad_poll', 'number', [], []));
  }
}

export function watchPads() {
  if (padTimer === null && game()) pollPads();
}
window.addEventListener('gamepadconnected', watchPads);

// ---- Sight ---------------------------------------------------------------------------------
document.addEventListener('visibilitychange', () => {
  if (!game()) return;
  call('gobix_hidden', document.hidden ? 1 : 0);
  if (!document.hidden) watchPads();
});
