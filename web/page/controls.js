// The page's own controls around the game, which the rules never see: the pause and its sign,
// Escape's question, the sound's mute and its sign, fullscreen, and the record of this device.
// What each key does is the module's to decide (web/window_controls.cpp); this only shows it.
import { $, gobix, screenNow } from './shared.js';
import { call, game } from './wakes.js';
import { isMuted, setMuted } from './sound.js';
import { keepMuted, keepRecord, keptMuted, keptRecord } from './keep.js';

const signs = {
  pause: $('pause-sign'),
  mute: $('mute-sign'),
  leave: $('leave'),
  leaveNo: $('leave-no'),
  recordLine: $('record-line'),
  record: $('record'),
};
gobix.paused = false;
gobix.asking = false;
let paused = false;

// ---- Pause and Escape's question -----------------------------------------------------------
// Whether the player's game stands paused under the sign (window.gobix.paused mirrors it).
export const isPaused = () => paused;

export function showPause(on) {
  paused = on;
  gobix.paused = on;
  signs.pause.hidden = !on;
}

export function askLeave(on) {
  gobix.asking = on;
  signs.leave.hidden = !on;
}

function playOn() {
  if (game() && screenNow() === 'game') call('gobix_pause', 0);
}

signs.pause.addEventListener('click', playOn);
$('leave-yes').addEventListener('click', () => call('gobix_answer_leave', 1));
signs.leaveNo.addEventListener('click', () => call('gobix_answer_leave', 0));

// The window lost the focus while the tab is still seen: the game pauses under the sign until
// the focus comes back, as on the desktop; a hidden tab stands still on its own.
window.addEventListener('blur', () => {
  if (game() && screenNow() === 'game' && !document.hidden) call('gobix_away', 1);
});
window.addEventListener('focus', () => {
  if (game() && screenNow() === 'game') call('gobix_away', 0);
});

// ---- Sound ---------------------------------------------------------------------------------
function showMuted(on) {
  signs.mute.hidden = !on;
  gobix.muted = on;
  $('sound-button')?.setAttribute('aria-pressed', on ? 'false' : 'true');
}

export function toggleSound() {
  const on = !isMuted();
  setMuted(on);
  keepMuted(on);
  showMuted(on);
}

if (keptMuted()) setMuted(true);
showMuted(isMuted());

// ---- Fullscreen ----------------------------------------------------------------------------
// Escape that leaves the browser's fullscreen is the browser's: it never asks to leave the game.
let fullscreenLeftAt = -Infinity;
document.addEventListener('fullscreenchange', () => {
  if (!document.fullscreenElement) fullscreenLeftAt = performance.now();
});
export function leavesFullscreen(event) {
  return event.key === 'Escape' &&
    (document.fullscreenElement !== null || performance.now() - fullscreenLeftAt < 500);
}

export function toggleFullscreen() {
  if (!document.fullscreenEnabled) return;
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
    return;
  }
  document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(() => {
    // A phone held sideways stays so, where the browser lets the page ask.
    const phone = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    if (phone && window.innerWidth > window.innerHeight && screen.orientation?.lock) {
      screen.orientation.lock('landscape').catch(() => {});
    }
  }).catch(() => {});
}

const fullscreenButton = $('fullscreen-button');
if (fullscreenButton) {
  fullscreenButton.hidden = !document.fullscreenEnabled;
  fullscreenButton.addEventListener('click', toggleFullscreen);
}

// ---- The record of this device -------------------------------------------------------------
let record = keptRecord();
function showRecord() {
  signs.record.textContent = `Record : ${record}`;
  signs.recordLine.hidden = record === 0;
  gobix.record = record;
}
showRecord();

// The record as it stood when the game now played began: its game-over line weighs the final
// score against this, not against the record the game itself has just raised.
let recordBeforeGame = record;
export function gameBegins() {
  recordBeforeGame = record;
}
export const recordToBeat = () => recordBeforeGame;

// Each score a game the player steers reaches; a replay's never comes here.
export function score(value) {
  if (value <= record) return;
  record = value;
  keepRecord(record);
  showRecord();
}

$('forget').addEventListener('click', () => {
  record = 0;
  recordBeforeGame = 0;
  keepRecord(0);
  showRecord();
});

// The page's buttons leave the focus where it was (Text2 in play); its pause and sound buttons
// pause and mute as P and M do.
for (const button of [fullscreenButton, $('forget')]) {
  button?.addEventListener('mousedown', (event) => event.preventDefault());
}
document.addEventListener('click', (event) => {
  const target = event.target instanceof Element ? event.target : null;
  if (target?.closest('#pause-button')) {
    if (game() && screenNow() === 'game') call('gobix_pause', paused ? 0 : 1);
  } else if (target?.closest('#sound-button')) {
    toggleSound();
  }
});
