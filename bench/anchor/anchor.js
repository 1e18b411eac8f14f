'use strict';
const context = document.getElementById('board').getContext('2d', { alpha: false });
context.fillStyle = '#00f';
context.fillRect(0, 0, 640, 448);
let x = 0;
window.anchorMoves = 0;
setInterval(() => {
  context.fillStyle = '#00f';
  context.fillRect(x, 208, 32, 32);
  x = (x + 8) % 608;
  context.fillStyle = '#ff0';
  context.fillRect(x, 208, 32, 32);
  window.anchorMoves++;
}, 1000 / 24);
