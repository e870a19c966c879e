// Amounts as the games show them, read back and written: "$12", "7.16", "2.64K", "1.23M",
// "45aa", "-$5" (the engine's compact format or its general one, with or without a "$").
const SUFFIXES = ['', 'K', 'M', 'B', 'T'];

function power(suffix: string): number {
  const i = SUFFIXES.indexOf(suffix);
  if (i >= 0) return i;
  if (/^[a-z]{2}$/.test(suffix)) return 5 + (suffix.charCodeAt(0) - 97) * 26 + (suffix.charCodeAt(1) - 97);
  return -1;
}

/** The first amount in a text (its "$" kept apart), or null when there is none. */
export function readAmount(text: string): { value: number; dollar: boolean } | null {
  const m = /(-?)(\$?)(-?)(\d+(?:\.\d+)?)(?:E([+-]\d+))?([KMBT]|[a-z]{2})?\b/.exec(text);
  if (!m) return null;
  const p = power(m[6] ?? '');
  if (p < 0) return null;
  let value = Number(m[4]) * 10 ** Number(m[5] ?? 0) * 1000 ** p;
  if (m[1] || m[3]) value = -value;
  return { value, dollar: m[2] === '$' };
}

/** An amount in the compact format ("$1.23K"; at most two decimals below 1,000). */
export function writeAmount(value: number, dollar: boolean): string {
  const sign = value < 0 ? '-' : '';
  let a = Math.abs(value);
  let p = 0;
  let digits: string;
  if (Math.round(a * 100) / 100 < 1000) {
    digits = String(Math.round(a * 100) / 100);
  } else {
    while (a >= 999.5 && p < 4) {
      a /= 1000;
      p++;
    }
    digits = String(Number(a.toPrecision(3)));
  }
  return `${sign}${dollar ? '$' : ''}${digits}${SUFFIXES[p] ?? ''}`;
}
