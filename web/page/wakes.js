// The calls into the game's module and the page's one timer: every call that moves time on
// returns the real time at which the module wants to be woken next.
import { gobix, now } from './shared.js';

let instance = null;
let wakeTimer = null;
let wakeAt = -1;

// The module once it runs; null before.
export function game() {
  return instance;
}

export function connect(module) {
  instance = module;
}

export function call(name, ...args) {
  const types = args.map((a) => (typeof a === 'string' ? 'string' : 'number'));
  schedule(instance.ccall(name, 'number', ['number', ...types], [now(), ...args]));
}

export function schedule(at) {
  if (wakeTimer !== null) {
    clearTimeout(wakeTimer);
    wakeTimer = null;
  }
  wakeAt = at;
  if (at < 0) return;
  // Whole milliseconds, rounded up: a timeout of 199.6 ms would fire at 199, too early.
  wakeTimer = setTimeout(wake, Math.max(0, Math.ceil(at - now())));
}

function wake() {
  wakeTimer = null;
  gobix.wakes++;
  // A timer that fired a little early waits the rest instead of finding nothing due.
  if (now() < wakeAt) {
    schedule(wakeAt);
    return;
  }
  schedule(instance.ccall('gobix_wake', 'number', ['number'], [now()]));
}
