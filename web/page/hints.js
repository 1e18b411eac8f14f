// What the page says around the design: the keys (or, on a touch screen, the swipes and
// arrows) on the title screen, a reminder on the game screen that fades once the gobix has
// moved, and the final score while the game-over tune holds the game.
const body = document.body.classList;
const gameOverLine = document.getElementById('game-over');
// At least this long, even when the tune could not be loaded and holds the game for no time.
const kShortestGameOver = 3000; // ms
let gameOverTimer = null;
let gameOverAt = 0;

function clearGameOver() {
  clearTimeout(gameOverTimer);
  gameOverTimer = null;
  body.remove('game-over');
}

// A screen opened: its own hints show again.
export function screenShown(inGame) {
  body.toggle('in-game', inGame);
  body.toggle('in-title', !inGame);
  body.remove('moved');
  clearGameOver();
}

// The player steered the gobix for the first time on this screen.
export function moved() {
  body.add('moved');
}

const points = (n) => `${n} ${n <= 1 ? 'point' : 'points'}`;

// The game is over with `score`, weighed against this device's `record` (the player's game) or
// the `best` score of the run's earlier games (a shared game, a replay).
export function gameOver(score, { record, best }) {
  const line = `Partie terminée\u00a0: ${points(score)}`;
  if (record !== undefined) {
    gameOverLine.textContent = score > record ? `${line}, nouveau record\u00a0!` : `${line} (record\u00a0: ${record})`;
  } else {
    gameOverLine.textContent = score > best
      ? `${line}, nouveau meilleur score\u00a0!`
      : `${line} (meilleur score\u00a0: ${best})`;
  }
  body.add('game-over');
  clearTimeout(gameOverTimer);
  gameOverTimer = null;
  gameOverAt = performance.now();
}

// The game-over tune has held the game, and the next game starts.
export function nextGame() {
  const left = gameOverAt + kShortestGameOver - performance.now();
  clearTimeout(gameOverTimer);
  gameOverTimer = setTimeout(clearGameOver, Math.max(0, left));
}
