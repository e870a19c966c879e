// The nine airframes of the airport's planes, made from three.js geometry: each level a plane
// that reads differently at a glance, by its size and proportions, its wings, its engines and its
// colour. 1 a single-prop trainer, 2 a high-wing twin turboprop, 3 a regional jet with engines at
// the tail and a T-tail, 4 a narrow-body twin jet, 5 a stretched one with winglets, 6 a wide-body
// twin, 7 a jumbo with four engines and a hump, 8 a double-deck giant, 9 a supersonic delta.
// White livery with the level's colour (the renderer's, or the level's own when that is white)
// on the tail, a cheat line, the engine lips and the wing tips. About 7 to 9 units long at
// scale 1, a little longer than a plane's collider so that it reads well from the airport's
// camera (the level's template scales it up further); the nose looks along the forward axis.
import * as THREE from 'three';
import { GLASS, HALF, METAL, box, build, cone, cyl, part, slab, type Part } from './parts';

const LIVERY = 0xf8fafc;
const SIZE = 1.5; // the drawn size over the airframe's own units
const DARK = 0x334155;
// Used where the renderer's colour is too pale (or too dark) to mark the level.
const LEVEL_ACCENT = [0x2563eb, 0x0ea5e9, 0x16a34a, 0xeab308, 0xf97316, 0xe11d48, 0x9333ea, 0x0d9488, 0x111827];

type Engines = 'nose' | 'wingProps' | 'tail' | 'under2' | 'under4' | 'supersonic';

interface Airframe {
  len: number; // fuselage length
  r: number; // fuselage radius
  tall: number; // fuselage height / width
  span: number;
  chord: number; // wing chord at the root
  sweep: number; // radians
  highWing: boolean;
  wingAt: number; // the wing root's middle, along the fuselage (-0.5 nose .. 0.5 tail)
  engines: Engines;
  engineR: number;
  tTail: boolean;
  winglets: boolean;
  hump: boolean;
  delta: boolean;
}

const BASE: Airframe = {
  len: 5, r: 0.34, tall: 1, span: 4.8, chord: 0.8, sweep: 0.45, highWing: false, wingAt: 0,
  engines: 'under2', engineR: 0.22, tTail: false, winglets: false, hump: false, delta: false,
};

const FRAMES: Airframe[] = [
  { ...BASE, len: 4.6, r: 0.3, span: 4.8, chord: 0.72, sweep: 0, wingAt: -0.12, engines: 'nose' },
  { ...BASE, len: 5, r: 0.36, span: 5.3, chord: 0.68, sweep: 0.03, highWing: true, wingAt: -0.06, engines: 'wingProps', engineR: 0.17, tTail: true },
  { ...BASE, len: 5.1, r: 0.33, span: 4.3, chord: 0.8, sweep: 0.5, wingAt: 0.02, engines: 'tail', engineR: 0.19, tTail: true },
  { ...BASE, len: 5.1, r: 0.38, span: 4.8, chord: 0.95, sweep: 0.52 },
  { ...BASE, len: 5.4, r: 0.37, span: 5, chord: 0.95, sweep: 0.55, winglets: true, engineR: 0.24 },
  { ...BASE, len: 5.4, r: 0.48, span: 5.5, chord: 1.1, sweep: 0.56, engineR: 0.33, winglets: true },
  { ...BASE, len: 5.5, r: 0.5, span: 5.6, chord: 1.15, sweep: 0.62, engines: 'under4', engineR: 0.24, hump: true },
  { ...BASE, len: 5.5, r: 0.5, tall: 1.38, span: 5.9, chord: 1.3, sweep: 0.56, engines: 'under4', engineR: 0.26, winglets: true },
  { ...BASE, len: 5.9, r: 0.27, span: 3.3, chord: 2.6, sweep: 0, wingAt: 0.16, engines: 'supersonic', engineR: 0.13, delta: true },
];

function accentFor(level: number, color: THREE.Color): number {
  const hsl = { h: 0, s: 0, l: 0 };
  color.getHSL(hsl);
  if (hsl.s < 0.25 || hsl.l > 0.85 || hsl.l < 0.12) return LEVEL_ACCENT[level - 1];
  return color.getHex();
}

/** The airframe of a level (1 to 9), its accent from the renderer's colour. */
export function airplane(level: number, color: THREE.Color): THREE.BufferGeometry {
  const L = Math.min(9, Math.max(1, level));
  const f = FRAMES[L - 1];
  const accent = accentFor(L, color);
  const p: Part[] = [];
  const gear = 0.32 + f.r * 0.5; // the fuselage's underside above the ground
  const y = gear + f.r * f.tall; // the fuselage's axis
  const half = f.len / 2;
  const nose = -half, tail = half; // three.js: the nose at -z

  // Fuselage: a body, a nose and a tail cone rising to the fin.
  const bodyLen = f.len * (f.delta ? 0.62 : 0.64);
  const bodyMid = nose + f.len * (f.delta ? 0.42 : 0.36);
  p.push(part(cyl(f.r, f.r, bodyLen, 12), LIVERY, 0, y, bodyMid, HALF, 0, 0, 1, 1, f.tall));
  const noseLen = f.len * (f.delta ? 0.24 : 0.12);
  p.push(part(cone(f.r, noseLen, 12), LIVERY, 0, y, bodyMid - bodyLen / 2 - noseLen / 2, -HALF, 0, 0, 1, 1, f.tall));
  const tailLen = f.len * (f.delta ? 0.14 : 0.24);
  p.push(part(cyl(f.r * 0.25, f.r, tailLen, 12), LIVERY, 0, y + f.r * 0.35 * f.tall, bodyMid + bodyLen / 2 + tailLen / 2, HALF, 0, 0, 1, 1, f.tall));
  // Cockpit glass and a window line on each side.
  p.push(part(box(f.r * 1.3, f.r * 0.42, f.r * 0.9), GLASS, 0, y + f.r * 0.5 * f.tall, bodyMid - bodyLen / 2 + f.r * 0.2, 0.35));
  const decks = f.tall > 1.2 ? [0.18, 0.62] : [0.32];
  for (const dy of decks)
    for (const side of [-1, 1])
      p.push(part(box(0.02, f.r * 0.16, bodyLen * 0.78), DARK, side * f.r * 0.99, y + f.r * dy * f.tall, bodyMid + bodyLen * 0.04));
  // The level's cheat line along both sides.
  for (const side of [-1, 1]) p.push(part(box(0.03, f.r * 0.2, bodyLen * 0.95), accent, side * f.r * 0.985, y - f.r * 0.05 * f.tall, bodyMid));
  if (f.hump) p.push(part(cyl(f.r * 0.7, f.r * 0.7, f.len * 0.26, 10), LIVERY, 0, y + f.r * 0.72, nose + f.len * 0.32, HALF, 0, 0, 1, 1, 0.9));

  // Wings.
  const wingY = f.highWing ? y + f.r * f.tall * 0.92 : y - f.r * f.tall * 0.45;
  const rootZ = nose + f.len * (0.5 + f.wingAt);
  if (f.delta) {
    const lead = rootZ - f.chord * 0.6, trail = rootZ + f.chord * 0.5;
    p.push(part(slab([[-f.r, lead], [-f.span / 2, trail - 0.15], [-f.span / 2, trail], [f.span / 2, trail], [f.span / 2, trail - 0.15], [f.r, lead]], 0.06), LIVERY, 0, wingY, 0));
    for (const side of [-1, 1]) p.push(part(box(0.06, 0.07, 0.5), accent, side * f.span / 2, wingY, trail - 0.25));
  } else {
    const tipChord = f.chord * 0.38;
    const s = f.span / 2;
    const back = Math.tan(f.sweep) * (s - f.r);
    const lead = rootZ - f.chord / 2, trail = rootZ + f.chord / 2;
    p.push(part(slab([
      [-s, lead + back], [-f.r, lead], [f.r, lead], [s, lead + back],
      [s, lead + back + tipChord], [f.r, trail], [-f.r, trail], [-s, lead + back + tipChord],
    ], 0.07), LIVERY, 0, wingY, 0));
    for (const side of [-1, 1]) {
      const tipZ = lead + back + tipChord / 2;
      if (f.winglets) p.push(part(box(0.05, 0.36, tipChord * 0.9), accent, side * s, wingY + 0.17, tipZ, -0.3, 0, side * 0.15));
      else p.push(part(box(0.14, 0.075, tipChord * 0.9), accent, side * (s - 0.06), wingY, tipZ));
    }
    if (f.highWing) for (const side of [-1, 1]) p.push(part(box(0.06, gear + 0.1, 0.06), METAL, side * 0.85, wingY - (gear + 0.1) / 2, rootZ));
  }

  // Tail: a fin in the level's colour and stabilisers (on top of the fin for a T-tail).
  const finH = f.r * f.tall * 2.1 + 0.25;
  const finRoot = f.delta ? 1.2 : 0.9, finTip = f.delta ? 0.35 : 0.42;
  const finBase = tail - finRoot - 0.05;
  const finLean = f.delta ? 0.75 : 0.55;
  const fin = slab([[0, finBase], [finH, finBase + finLean], [finH, finBase + finLean + finTip], [0, finBase + finRoot]], 0.06);
  fin.rotateZ(HALF); // the outline's x becomes the height
  p.push(part(fin, accent, 0, y + f.r * 0.3 * f.tall, 0));
  if (!f.delta) {
    const stabY = f.tTail ? y + f.r * 0.3 * f.tall + finH : y + f.r * 0.35 * f.tall;
    const stabZ = f.tTail ? finBase + finLean + 0.05 : tail - 0.55;
    const ss = f.span * 0.2;
    p.push(part(slab([[-ss, stabZ + 0.25], [0, stabZ - 0.12], [ss, stabZ + 0.25], [ss, stabZ + 0.45], [0, stabZ + 0.38], [-ss, stabZ + 0.45]], 0.05), LIVERY, 0, stabY, 0));
  }

  // Engines.
  const e = f.engineR;
  const nacelle = (x: number, ey: number, ez: number, len: number) => {
    p.push(part(cyl(e, e * 0.85, len, 12), 0xe2e8f0, x, ey, ez, -HALF));
    p.push(part(cyl(e * 1.04, e * 1.04, len * 0.16, 12), accent, x, ey, ez - len / 2 + len * 0.08, HALF));
    p.push(part(cyl(e * 0.7, e * 0.7, 0.02, 10), GLASS, x, ey, ez - len / 2 - 0.005, HALF));
  };
  const propeller = (x: number, py: number, pz: number, r: number) => {
    p.push(part(cone(r * 0.22, r * 0.45, 8), METAL, x, py, pz - r * 0.2, -HALF));
    for (let k = 0; k < 3; k++) {
      const a = (k / 3) * Math.PI * 2;
      p.push(part(box(0.06, r, 0.02), DARK, x + Math.sin(a) * r * 0.5, py + Math.cos(a) * r * 0.5, pz, 0, 0, -a));
    }
  };
  const underWing = (xs: number[]) => {
    for (const fx of xs) {
      for (const side of [-1, 1]) {
        const x = side * f.span * fx;
        const back = f.delta ? 0 : Math.tan(f.sweep) * Math.max(0, Math.abs(x) - f.r);
        const ez = rootZ - f.chord * 0.55 + back;
        nacelle(x, wingY - e - 0.04, ez, e * 4.2);
        p.push(part(box(0.05, 0.1, e * 2), METAL, x, wingY - 0.04, ez + e * 0.8));
      }
    }
  };
  switch (f.engines) {
    case 'nose':
      propeller(0, y, nose - 0.08, 0.78);
      break;
    case 'wingProps':
      for (const side of [-1, 1]) {
        const x = side * 1.05;
        p.push(part(cyl(e, e * 0.8, 1, 10), 0xe2e8f0, x, wingY - 0.02, rootZ - 0.2, -HALF));
        propeller(x, wingY - 0.02, rootZ - 0.75, 0.72);
      }
      break;
    case 'tail':
      for (const side of [-1, 1]) {
        const x = side * (f.r + e + 0.08);
        nacelle(x, y + f.r * 0.3, tail - 1.35, e * 4.5);
        p.push(part(box(0.22, 0.06, 0.3), METAL, side * (f.r + 0.06), y + f.r * 0.3, tail - 1.3));
      }
      break;
    case 'under2':
      underWing([0.2]);
      break;
    case 'under4':
      underWing([0.17, 0.32]);
      break;
    case 'supersonic':
      for (const side of [-1, 1]) {
        p.push(part(box(e * 4.6, e * 1.7, 1.5), 0xe2e8f0, side * (f.r + e * 2.6), wingY - e * 0.9, rootZ + 0.35));
        p.push(part(box(e * 4.7, e * 0.5, 0.12), accent, side * (f.r + e * 2.6), wingY - e * 0.9, rootZ - 0.36));
      }
      break;
  }

  // Landing gear: a nose wheel and two main legs.
  const wheel = (x: number, z: number, n: number) => {
    for (let k = 0; k < n; k++) p.push(part(cyl(0.11, 0.11, 0.08, 8), 0x111827, x + (k - (n - 1) / 2) * 0.1, 0.11, z, 0, 0, HALF));
    p.push(part(box(0.04, gear, 0.04), METAL, x, gear / 2 + 0.05, z));
  };
  wheel(0, nose + f.len * 0.16, 1);
  const mainZ = rootZ + (f.delta ? 0.2 : f.chord * 0.2);
  const mainX = f.highWing ? 0.85 : Math.max(0.35, f.r * 1.1);
  for (const side of [-1, 1]) wheel(side * mainX, mainZ, L >= 6 ? 2 : 1);
  return build(p).scale(SIZE, SIZE, SIZE);
}
