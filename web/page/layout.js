// The design's place on the screen: the size of a design pixel and where the design stands.
import { gobix, el } from './shared.js';
import { game } from './wakes.js';

// What the page fits and centres, in design pixels: the board's width and the game window's
// height (the parked Text2 box beyond the board may fall partly off the right edge).
const kDesign = { width: 640, height: 461 };

// k device pixels to each design pixel, as every front end chooses it from the room it has and
// the device pixel ratio (the module's gobix_zoom). Before the module runs nothing is shown.
export function fit() {
  const module = game();
  if (!module) return;
  const ratio = window.devicePixelRatio || 1;
  const width = document.documentElement.clientWidth * ratio;
  const height = document.documentElement.clientHeight * ratio;
  const k = module.ccall('gobix_zoom', 'number', ['number', 'number', 'number'], [width, height, ratio]);
  const unit = k / ratio;
  const style = document.documentElement.style;
  style.setProperty('--u', `${unit}px`);
  const left = Math.max(0, Math.floor((width - kDesign.width * k) / 2)) / ratio;
  const top = Math.max(0, Math.floor((height - kDesign.height * k) / 2)) / ratio;
  el.stage.style.left = `${left}px`;
  el.stage.style.top = `${top}px`;
  el.stage.style.visibility = 'visible';
  gobix.k = k;
}
window.addEventListener('resize', fit);
if (window.matchMedia) {
  // A zoom or a move to another screen changes the pixel ratio without a resize.
  const watchRatio = () => {
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    query.addEventListener('change', () => {
      fit();
      watchRatio();
    }, { once: true });
  };
  watchRatio();
}
