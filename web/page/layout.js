// The design's place on the screen: the size of a design pixel and where the design stands.
import { gobix, el } from './shared.js';

// Everything the game window shows, in design pixels; both screens use the same k.
const kDesign = { width: 650, height: 461 };

// k device pixels to each design pixel, k the largest whole number that fits, so that every
// picture is enlarged by pixel repetition, sharp on any screen; only a viewport too small for
// k = 1 gets a fraction.
function fit() {
  const ratio = window.devicePixelRatio || 1;
  const width = document.documentElement.clientWidth * ratio;
  const height = document.documentElement.clientHeight * ratio;
  const fits = Math.min(width / kDesign.width, height / kDesign.height);
  const k = fits >= 1 ? Math.floor(fits) : fits;
  const unit = k / ratio;
  const style = document.documentElement.style;
  style.setProperty('--u', `${unit}px`);
  const left = Math.max(0, Math.floor((width - kDesign.width * k) / 2)) / ratio;
  const top = Math.max(0, Math.floor((height - kDesign.height * k) / 2)) / ratio;
  el.stage.style.left = `${left}px`;
  el.stage.style.top = `${top}px`;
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
fit();
