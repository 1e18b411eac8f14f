// The page's zoom rule, in one place for every test that checks a layout: k device pixels to
// each design pixel, the largest whole k at which the design fits the viewport's device
// pixels, or the fraction that just fits where not even k = 1 does.
export const kDesign = { width: 650, height: 461 };

// `width` and `height` in CSS pixels, `ratio` the device pixel ratio.
export function expectedZoom({ width, height, ratio }) {
  const fits = Math.min((width * ratio) / kDesign.width, (height * ratio) / kDesign.height);
  return fits >= 1 ? Math.floor(fits) : fits;
}
