// The zoom rule, in one place for every test that checks a layout: k device pixels to each
// design pixel. Below a device pixel ratio of 2, the largest whole k of at least 2 at which the
// 640 by 461 design fits the viewport's device pixels, else the fraction that just fits; at a
// ratio of 2 or more, the fraction that just fits.
export const kDesign = { width: 640, height: 461 };

// With a mouse the page keeps a line this high under the design for its hints and buttons
// (CSS pixels).
export const kHintLine = 28;

// `width` and `height` of the viewport in CSS pixels, `ratio` the device pixel ratio; with a
// mouse.
export function expectedZoom({ width, height, ratio }) {
  const room = height - kHintLine;
  const fits = Math.min((width * ratio) / kDesign.width, (room * ratio) / kDesign.height);
  return ratio < 2 && Math.floor(fits) >= 2 ? Math.floor(fits) : fits;
}
