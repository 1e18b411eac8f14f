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
// The maze inside the board, which no hit area may cover.
const kMaze = { left: 32, top: 32, right: 512, bottom: 448 };
// The design's small buttons, in design pixels, and the height a finger needs, in CSS pixels.
const kGo = { left: 14, top: 425, width: 66, height: 28 };
const kKc = { left: -2, top: 1, width: 27, height: 19 };
const kFinger = 44;

const root = document.documentElement;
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
// The board and the face as the game paints them, one canvas pixel to a design pixel; what
// shows is each pixel repeated to the whole number at or above the zoom, which the browser
// reduces with smoothing when the zoom is a fraction.
const boardPicture = document.createElement('canvas');
boardPicture.width = kBoard.width;
boardPicture.height = kBoard.height;
const boardPictureContext = boardPicture.getContext('2d', { alpha: false });
const facePicture = document.createElement('canvas');
facePicture.width = kFace;
facePicture.height = kFace;
const facePictureContext = facePicture.getContext('2d');
gobix.boardPicture = boardPicture;
let factor = 0; // the whole number the shown canvases are enlarged to

function enlargeInto(canvas, picture, x, y, w, h) {
  const context = canvas.getContext('2d', { alpha: canvas === el.board ? false : true });
  context.imageSmoothingEnabled = false;
  if (canvas !== el.board) context.clearRect(x * factor, y * factor, w * factor, h * factor);
  context.drawImage(picture, x, y, w, h, x * factor, y * factor, w * factor, h * factor);
}

function setFactor(whole) {
  if (whole === factor) return;
  factor = whole;
  for (const [canvas, picture] of [[el.board, boardPicture], [el.face, facePicture]]) {
    canvas.width = picture.width * factor;
    canvas.height = picture.height * factor;
    enlargeInto(canvas, picture, 0, 0, picture.width, picture.height);
  }
}

// The part (x, y, w, h) of the board's RGBA pixels `image` (an ImageData of the whole board).
export function paintBoard(image, x, y, w, h) {
  boardPictureContext.putImageData(image, 0, 0, x, y, w, h);
  enlargeInto(el.board, boardPicture, x, y, w, h);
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
  setFactor(Math.ceil(k));
  // A button's hit area stands inside its border, one design pixel wide.
  const inside = (r) => ({ left: left + (r.left + 1) * unit, top: top + (r.top + 1) * unit,
    width: (r.width - 2) * unit, height: (r.height - 2) * unit });
  const maze = { left: left + kMaze.left * unit, top: top + kMaze.top * unit,
    right: left + kMaze.right * unit, bottom: top + kMaze.bottom * unit };
  setHitArea(el.go, hitArea(inside(kGo), null, width, height));
  setHitArea(el.kc, hitArea(inside(kKc), maze, width, height));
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
