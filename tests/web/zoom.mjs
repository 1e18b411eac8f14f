// The zoom rule, in one place for every test that checks a layout: k device pixels to each
// design pixel. Below a device pixel ratio of 2, the largest whole k of at least 2 at which the
// 640 by 461 design fits the viewport's device pixels, else the fraction that just fits; at a
// ratio of 2 or more, the fraction that just fits.
export const kDesign = { width: 640, height: 461 };

// `width` and `height` in CSS pixels, `ratio` the device pixel ratio.
export function expectedZoom({ width, height, ratio }) {
  const fits = Math.min((width * ratio) / kDesign.width, (height * ratio) / kDesign.height);
  return ratio < 2 && Math.floor(fits) >= 2 ? Math.floor(fits) : fits;
}
