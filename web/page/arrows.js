// The arrows and Stop shown on a touch screen: each press goes the keyboard's way, as the arrow
// key or Space would, at the moment the finger lands.
import { press } from './input.js';

for (const button of document.querySelectorAll('.pad-button')) {
  const code = Number(button.dataset.key);
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault(); // the focus stays where it was, and no mouse events follow
    button.classList.add('pressed');
    press(code, code === 32 ? ' ' : '');
  });
  button.addEventListener('mousedown', (event) => event.preventDefault());
  for (const type of ['pointerup', 'pointercancel', 'pointerleave']) {
    button.addEventListener(type, () => button.classList.remove('pressed'));
  }
}
