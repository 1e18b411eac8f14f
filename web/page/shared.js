// What every part of the page shares: the object that tests and the bench read, the page's
// elements, the clock and the console.

// What the page shows and what tests read: never anything the game's rules depend on.
export const gobix = {
  ready: false,
  screen: 'loading',
  finished: false,
  state: null,
  k: 1,
  sounds: [], // the sound commands the page carried out: {verb, name, wait, real, virtual}
  wakes: 0,
  padPolls: 0, // how many times the pads were read
  padPresses: [], // what they pressed: 'left', 'right', 'up', 'down', 'south', 'start'
};
window.gobix = gobix;

// The screen that shows: 'loading', 'title' or 'game'. The page's modules ask screenNow();
// window.gobix.screen mirrors it for tests.
let screen = 'loading';
export const screenNow = () => screen;
export function setScreen(shown) {
  screen = shown;
  gobix.screen = shown;
}

export const $ = (id) => document.getElementById(id);
export const el = {
  title: $('title'),
  game: $('game'),
  go: $('go'),
  face: $('face'),
  kc: $('kc'),
  board: $('board'),
  text1: $('text1'),
  text2: $('text2'),
  text3: $('text3'),
  about: $('about'),
  aboutTitle: $('about-title'),
  aboutText: $('about-text'),
  ok: $('ok'),
};
export const now = () => performance.now();

export function say(line) {
  console.log(line);
}
