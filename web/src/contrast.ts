// Colour contrast as WCAG counts it: relative luminance, the contrast ratio of two colours, a
// translucent colour laid over another, and the background shade that makes a text colour
// readable (AA: 4.5:1, or 3:1 for large text).
export type Rgb = [number, number, number]; // 0..1, sRGB

const channel = (c: number) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);

export const luminance = (c: Rgb) => 0.2126 * channel(c[0]) + 0.7152 * channel(c[1]) + 0.0722 * channel(c[2]);

export function contrast(a: Rgb, b: Rgb): number {
  const la = luminance(a), lb = luminance(b);
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

/** `top` with opacity `alpha` laid over `under`. */
export const over = (top: Rgb, alpha: number, under: Rgb): Rgb => [
  top[0] * alpha + under[0] * (1 - alpha),
  top[1] * alpha + under[1] * (1 - alpha),
  top[2] * alpha + under[2] * (1 - alpha),
];

/** The contrast AA asks of a text: 3:1 from 24 px, or from 18.66 px in bold; 4.5:1 below. */
export const required = (px: number, bold: boolean) => (px >= 24 || (bold && px >= 18.66) ? 3 : 4.5);

/**
 * `bg` darkened (for a light text) or lightened (for a dark one) just enough for `text` to reach
 * `ratio` on it; `bg` itself when it already does.
 */
export function shadeFor(text: Rgb, bg: Rgb, ratio: number): Rgb {
  if (contrast(text, bg) >= ratio) return bg;
  const towards: Rgb = luminance(text) > 0.4 ? [0, 0, 0] : [1, 1, 1];
  for (let k = 0.05; k <= 1; k += 0.05) {
    const c = over(towards, k, bg);
    if (contrast(text, c) >= ratio) return c;
  }
  return towards;
}
