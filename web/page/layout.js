// The design's place on the screen: the zoom (the module's choice, the desktop's rule), where the
// design stands, what lies around it (the hints, the page's buttons and, on a touch screen, the
// arrows), the canvases drawn at the zoom, and the hit areas that make the design's small
// buttons easy to touch.
import { gobix, el } from './shared.js';
import { game } from './wakes.js';

// What is fitted, in design pixels: the board's width (the parked Text2 box beyond it may fall
// partly off the screen: it only holds the focus) and the game window's height down to Text2's
// bottom. The two screens use the same zoom.
const kDesign = { width: 640, height: 461 };
const kBoard = { width: 640, height: 448 };
const kFace = 32;
// The height a finger needs, in CSS pixels.
const kFinger = 44;

const root = document.documentElement;

// A rectangle of the design's table, in design pixels, as the generated style sheet gives it
// (--design-go, --design-kc: the small buttons a finger must find; --design-maze: the maze, which
// no hit area may cover).
function designRect(name) {
  const [left, top, width, height] = getComputedStyle(root).getPropertyValue(`--design-${name}`)
    .trim().split(/\s+/).map(Number);
  return { left, top, width, height, right: left + width, bottom: top + height };
}
const touch = window.matchMedia ? window.matchMedia('(pointer: coarse)') : { matches: false };

// What each arrangement keeps for what lies around the design, in CSS pixels (gobix.css).
function room() {
  const style = getComputedStyle(root);
  const px = (name) => parseFloat(style.getPropertyValue(name)) || 0;
  const target = 48; // the touch targets' size; the line under the design uses its own
  const gap = px('--gap');
  return {
    band: px('--band'),
    // Upright: room above for the "KC" button's hit area, and below for the line of hints and
    // buttons and the arrows under it.
    above: 28,
    below: gap + target + gap + target * 3 + gap,
    // Sideways: a column on each side as wide as the arrows.
    column: target * 3 + 6,
  };
}

// The module's zoom for an area of `width` by `height` device pixels on a screen of `ratio`
// device pixels to the CSS pixel.
function zoomFor(width, height, ratio) {
  return game().ccall('gobix_zoom', 'number', ['number', 'number', 'number'],
    [width, height, ratio]);
}

// The arrangement that shows the design largest: a mouse and keyboard keep a line under the
// design; a touch screen has the arrows under the design or beside it, whichever leaves it more.
function arrange(width, height, ratio) {
  const r = room();
  if (!touch.matches) {
    return { name: 'band', zoom: zoomFor(width * ratio, (height - r.band) * ratio, ratio), r };
  }
  const below = zoomFor(width * ratio, (height - r.above - r.below) * ratio, ratio);
  const beside = zoomFor((width - 2 * r.column) * ratio, height * ratio, ratio);
  return beside > below ? { name: 'beside', zoom: beside, r } : { name: 'below', zoom: below, r };
}

// Where the design's top-left corner stands, in CSS pixels, on a whole device pixel.
function place(arrangement, width, height, ratio, designWidth, designHeight) {
  const { r } = arrangement;
  const onPixel = (x) => Math.max(0, Math.floor(x * ratio)) / ratio;
  const left = onPixel((width - designWidth) / 2);
  let top;
  if (arrangement.name === 'band') {
    top = onPixel((height - r.band - designHeight) / 2);
  } else if (arrangement.name === 'below') {
    // The design and the line under it, in the middle of what the arrows leave.
    const free = height - r.above - r.below - designHeight;
    top = onPixel(r.above + free / 2);
  } else {
    top = onPixel((height - designHeight) / 2);
  }
  return { left, top };
}

// ---- Canvases ------------------------------------------------------------------------------
// The board and the face as the game paints them, one canvas pixel to a design pixel. What
// shows is each pixel repeated to the whole number at or above the zoom; at a fractional zoom
// that enlargement is reduced with smoothing (bilinear), as the desktop draws it. The board's
// canvas has the very pixels of the screen it covers, so that the browser shows it as it is,
// with no scaling of its own each frame: at a fractional zoom the reduction is worked out here,
// only where the game painted. The face, small, is still reduced by the browser.
const boardPicture = document.createElement('canvas');
boardPicture.width = kBoard.width;
boardPicture.height = kBoard.height;
const boardPictureContext = boardPicture.getContext('2d', { alpha: false });
const facePicture = document.createElement('canvas');
facePicture.width = kFace;
facePicture.height = kFace;
const facePictureContext = facePicture.getContext('2d');
gobix.boardPicture = boardPicture;
let factor = 0; // the whole number the pictures are enlarged to
// At a fractional zoom, where each column and each row of the shown board takes its colour.
let columns = null;
let rows = null;

function enlargeInto(canvas, picture, x, y, w, h) {
  const context = canvas.getContext('2d', { alpha: canvas === el.face });
  context.imageSmoothingEnabled = false;
  if (canvas === el.face) context.clearRect(x * factor, y * factor, w * factor, h * factor);
  context.drawImage(picture, x, y, w, h, x * factor, y * factor, w * factor, h * factor);
}

// For each of the `shown` pixels across (or down) the canvas, the two design pixels its centre
// falls between on the design's `design` pixels repeated `whole` times, and the second one's
// weight: the centre's place on the enlargement, whose pixel centres stand at half pixels,
// kept inside it at the edges.
function sampling(shown, design, whole) {
  const enlarged = design * whole;
  const table = { first: new Int32Array(shown), second: new Int32Array(shown), weight: new Float64Array(shown) };
  for (let i = 0; i < shown; i++) {
    const at = Math.min(Math.max(((i + 0.5) * enlarged) / shown - 0.5, 0), enlarged - 1);
    const pixel = Math.floor(at);
    table.first[i] = Math.floor(pixel / whole);
    table.second[i] = Math.floor(Math.min(pixel + 1, enlarged - 1) / whole);
    table.weight[i] = at - pixel;
  }
  return table;
}

// The canvas's part (left, top, width, height), in its pixels, reduced from `pixels`, the
// board's RGBA design pixels.
function reduceInto(pixels, left, top, width, height) {
  const part = new ImageData(width, height);
  const to = part.data;
  const line = kBoard.width * 4;
  let at = 0;
  for (let j = top; j < top + height; j++) {
    const upper = rows.first[j] * line;
    const lower = rows.second[j] * line;
    const down = rows.weight[j];
    for (let i = left; i < left + width; i++) {
      const a = columns.first[i] * 4;
      const b = columns.second[i] * 4;
      const across = columns.weight[i];
      for (let c = 0; c < 3; c++) {
        const high = pixels[upper + a + c] + (pixels[upper + b + c] - pixels[upper + a + c]) * across;
        const low = pixels[lower + a + c] + (pixels[lower + b + c] - pixels[lower + a + c]) * across;
        to[at + c] = high + (low - high) * down; // rounded to the nearest, as Uint8ClampedArray does
      }
      to[at + 3] = 255;
      at += 4;
    }
  }
  el.board.getContext('2d', { alpha: false }).putImageData(part, left, top);
}

// The part (x, y, w, h) of the board, in design pixels, shown again from `pixels`, the board's
// RGBA design pixels.
function showBoardPart(pixels, x, y, w, h) {
  if (!columns) {
    enlargeInto(el.board, boardPicture, x, y, w, h);
    return;
  }
  // The canvas pixels the part covers. Each takes its colour from the two enlarged pixels on
  // each side of its centre, which lie less than half a canvas pixel beyond its own edges when
  // the enlargement is reduced: no pixel outside the cover reaches into the part.
  const shown = el.board;
  const across = shown.width / kBoard.width;
  const down = shown.height / kBoard.height;
  const left = Math.floor(x * across);
  const top = Math.floor(y * down);
  const right = Math.min(shown.width, Math.ceil((x + w) * across));
  const bottom = Math.min(shown.height, Math.ceil((y + h) * down));
  if (right > left && bottom > top) reduceInto(pixels, left, top, right - left, bottom - top);
}

// `k` device pixels to a design pixel at `ratio` device pixels to the CSS pixel.
function setZoom(k, ratio) {
  const whole = Math.ceil(k);
  const width = Math.round(kBoard.width * k);
  const height = Math.round(kBoard.height * k);
  // The canvas's CSS size gives it exactly its pixels on the screen.
  root.style.setProperty('--board-width', `${width / ratio}px`);
  root.style.setProperty('--board-height', `${height / ratio}px`);
  if (whole === factor && width === el.board.width && height === el.board.height) return;
  factor = whole;
  el.board.width = width;
  el.board.height = height;
  const fractional = k !== whole;
  columns = fractional ? sampling(width, kBoard.width, whole) : null;
  rows = fractional ? sampling(height, kBoard.height, whole) : null;
  const pixels = fractional ? boardPictureContext.getImageData(0, 0, kBoard.width, kBoard.height).data : null;
  showBoardPart(pixels, 0, 0, kBoard.width, kBoard.height);
  el.face.width = kFace * factor;
  el.face.height = kFace * factor;
  enlargeInto(el.face, facePicture, 0, 0, kFace, kFace);
}

// The part (x, y, w, h) of the board's RGBA pixels `image` (an ImageData of the whole board).
export function paintBoard(image, x, y, w, h) {
  boardPictureContext.putImageData(image, 0, 0, x, y, w, h);
  showBoardPart(image.data, x, y, w, h);
}

export function paintFace(image) {
  facePictureContext.putImageData(image, 0, 0);
  enlargeInto(el.face, facePicture, 0, 0, kFace, kFace);
}

// ---- Hit areas -----------------------------------------------------------------------------
// A rectangle at least a finger high and wide around `button` (CSS pixels), kept on the screen
// and, when it would reach into `maze`, moved up above it or left of it; given from the
// button's own corner.
function hitArea(button, maze, width, height) {
  const w = Math.max(kFinger, button.width);
  const h = Math.max(kFinger, button.height);
  const clamp = (v, low, high) => Math.min(Math.max(v, low), Math.max(low, high));
  let left = clamp(button.left - (w - button.width) / 2, 0, width - w);
  let top = clamp(button.top - (h - button.height) / 2, 0, height - h);
  const overlaps = maze && left < maze.right && left + w > maze.left && top < maze.bottom &&
    top + h > maze.top;
  if (overlaps) {
    if (maze.top - h >= 0) top = maze.top - h;
    else if (maze.left - w >= 0) left = maze.left - w;
  }
  return { left: left - button.left, top: top - button.top, width: w, height: h };
}

function setHitArea(element, area) {
  for (const side of ['left', 'top', 'width', 'height']) {
    element.style.setProperty(`--hit-${side}`, `${area[side]}px`);
  }
}

// ---- Fit -----------------------------------------------------------------------------------
function fit() {
  if (!game()) return;
  const ratio = window.devicePixelRatio || 1;
  const width = root.clientWidth;
  const height = root.clientHeight;
  const arrangement = arrange(width, height, ratio);
  const k = arrangement.zoom;
  const unit = k / ratio;
  const designWidth = kDesign.width * unit;
  const designHeight = kDesign.height * unit;
  const { left, top } = place(arrangement, width, height, ratio, designWidth, designHeight);
  const style = root.style;
  style.setProperty('--u', `${unit}px`);
  style.setProperty('--design-left', `${left}px`);
  style.setProperty('--design-top', `${top}px`);
  style.setProperty('--design-width', `${designWidth}px`);
  style.setProperty('--design-height', `${designHeight}px`);
  const body = document.body.classList;
  for (const name of ['band', 'below', 'beside']) body.toggle(`arrange-${name}`, name === arrangement.name);
  body.toggle('fractional', k !== Math.floor(k));
  body.add('fitted');
  setZoom(k, ratio);
  // A button's hit area stands inside its border, one design pixel wide.
  const inside = (r) => ({ left: left + (r.left + 1) * unit, top: top + (r.top + 1) * unit,
    width: (r.width - 2) * unit, height: (r.height - 2) * unit });
  const designMaze = designRect('maze');
  const maze = { left: left + designMaze.left * unit, top: top + designMaze.top * unit,
    right: left + designMaze.right * unit, bottom: top + designMaze.bottom * unit };
  setHitArea(el.go, hitArea(inside(designRect('go')), null, width, height));
  setHitArea(el.kc, hitArea(inside(designRect('kc')), maze, width, height));
  gobix.k = k;
  gobix.arrangement = arrangement.name;
}

// Called once the module runs, which chooses the zoom; nothing of the design shows before.
export function startFitting() {
  fit();
  window.addEventListener('resize', fit);
  touch.addEventListener?.('change', fit);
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
}
