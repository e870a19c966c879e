// Low-poly models made in code, one per mesh name of the view (docs/web.md lists them). Each is
// one geometry with vertex colours, so a renderer is one draw call; the renderer's colour tints
// it (white parts take the colour, dark details stay dark). Models face the engine's forward
// axis (+z there, -z here, as render.ts mirrors z) and sit on y = 0 where that makes sense.
import * as THREE from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';

const WHITE = 0xffffff;

interface Part {
  g: THREE.BufferGeometry;
  color: number;
}

function part(g: THREE.BufferGeometry, color: number, x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0, sx = 1, sy = 1, sz = 1): Part {
  const m = new THREE.Matrix4().compose(
    new THREE.Vector3(x, y, z),
    new THREE.Quaternion().setFromEuler(new THREE.Euler(rx, ry, rz)),
    new THREE.Vector3(sx, sy, sz),
  );
  const geo = (g.index ? g.toNonIndexed() : g.clone()).applyMatrix4(m);
  // Positions only: normals are made for the merged model (flat, low-poly).
  for (const name of Object.keys(geo.attributes)) if (name !== 'position') geo.deleteAttribute(name);
  return { g: geo, color };
}

function build(parts: Part[]): THREE.BufferGeometry {
  const tmp = new THREE.Color();
  for (const p of parts) {
    tmp.setHex(p.color);
    const n = p.g.getAttribute('position').count;
    const c = new Float32Array(n * 3);
    for (let i = 0; i < n; i++) c.set([tmp.r, tmp.g, tmp.b], i * 3);
    p.g.setAttribute('color', new THREE.BufferAttribute(c, 3));
  }
  const merged = mergeGeometries(parts.map((p) => p.g), false)!;
  merged.computeVertexNormals();
  merged.computeBoundingSphere();
  return merged;
}

const box = (w: number, h: number, d: number) => new THREE.BoxGeometry(w, h, d);
const cyl = (rt: number, rb: number, h: number, seg = 8) => new THREE.CylinderGeometry(rt, rb, h, seg);
const ball = (r: number, d = 1) => new THREE.IcosahedronGeometry(r, d);
const HALF = Math.PI / 2;

// ---- primitives, one unit across at scale 1
function primitive(name: string): THREE.BufferGeometry | null {
  switch (name) {
    case 'cube': return build([part(box(1, 1, 1), WHITE)]);
    case 'sphere': return build([part(ball(0.5, 2), WHITE)]);
    case 'capsule': return build([part(new THREE.CapsuleGeometry(0.5, 1, 4, 10), WHITE)]);
    case 'cylinder': return build([part(cyl(0.5, 0.5, 2, 14), WHITE)]);
    case 'plane': return build([part(new THREE.PlaneGeometry(1, 1), WHITE, 0, 0, 0, -HALF)]);
    case 'quad': return build([part(new THREE.PlaneGeometry(1, 1), WHITE, 0, 0, 0, 0, Math.PI)]);
  }
  return null;
}

// ---- planes: nine levels, each a different airframe; accents per level
const LEVEL_ACCENT = [0x3b82f6, 0xf97316, 0x22c55e, 0xe11d48, 0x8b5cf6, 0x0ea5e9, 0xf59e0b, 0x14b8a6, 0xec4899];
const GLASS = 0x1e293b;
const ENGINE = 0x64748b;

// About 4.5 units long and wide at scale 1 (a plane's collider in the airport is 4 x 2 x 5).
const PLANE_SIZE = 4.4;

function airplane(level: number): THREE.BufferGeometry {
  const L = Math.min(9, Math.max(1, level));
  const accent = LEVEL_ACCENT[L - 1];
  const len = 1; // fuselage length
  const r = L >= 6 ? 0.11 : 0.09; // fuselage radius: wide bodies from level 6
  const span = L <= 2 ? 1.1 : 1.02;
  const parts: Part[] = [];
  // Fuselage along z (nose at -z), a tapered tail cone and a nose cap.
  parts.push(part(cyl(r, r, len * 0.7, 8), WHITE, 0, 0.25, 0, HALF));
  parts.push(part(cyl(r, r * 0.35, len * 0.3, 8), WHITE, 0, 0.25 + r * 0.3, len * 0.5, HALF));
  parts.push(part(ball(r, 1), WHITE, 0, 0.25, -len * 0.35, 0, 0, 0, 1, 1, 1.4));
  parts.push(part(box(r * 1.4, r * 0.5, r * 0.9), GLASS, 0, 0.25 + r * 0.55, -len * 0.36));
  // A stripe of the level's colour along the side.
  parts.push(part(box(r * 2.02, r * 0.35, len * 0.68), accent, 0, 0.25, 0));
  const delta = L === 9;
  if (delta) {
    // A delta wing for the fastest plane.
    const wing = new THREE.BufferGeometry();
    wing.setAttribute('position', new THREE.Float32BufferAttribute([
      0, 0, -len * 0.25, -span * 0.5, 0, len * 0.35, span * 0.5, 0, len * 0.35,
      0, 0, -len * 0.25, span * 0.5, 0, len * 0.35, -span * 0.5, 0, len * 0.35,
    ], 3));
    parts.push(part(wing, WHITE, 0, 0.22, 0));
    parts.push(part(box(0.02, 0.02, len * 0.6), accent, 0, 0.235, 0.05));
  } else {
    const sweep = L >= 3 ? 0.35 : 0;
    const chord = L <= 2 ? 0.16 : 0.2;
    for (const side of [-1, 1]) {
      parts.push(part(box(span * 0.5, 0.025, chord), WHITE, side * span * 0.25, 0.22, 0.02 + sweep * 0.08, 0, -side * sweep, 0));
      parts.push(part(box(0.05, 0.03, chord * 0.6), accent, side * span * 0.5, 0.22, 0.02 + sweep * 0.18, 0, -side * sweep));
    }
  }
  // Tail: the fin in the level's colour, stabilisers (a T-tail on level 4).
  const finH = 0.18 + (L >= 6 ? 0.04 : 0);
  parts.push(part(box(0.025, finH, 0.16), accent, 0, 0.25 + r + finH * 0.45, len * 0.55, -0.35));
  if (!delta) {
    const stabY = L === 4 ? 0.25 + r + finH * 0.85 : 0.27;
    for (const side of [-1, 1]) parts.push(part(box(span * 0.18, 0.02, 0.08), WHITE, side * span * 0.09, stabY, len * 0.58));
  }
  // Engines: a nose propeller on level 1, props on the wings on 2, jets from 3 (four from 6).
  if (L === 1) {
    parts.push(part(box(0.32, 0.03, 0.015), GLASS, 0, 0.25, -len * 0.35 - r * 1.3));
    parts.push(part(box(0.03, 0.32, 0.015), GLASS, 0, 0.25, -len * 0.35 - r * 1.3));
  } else if (L === 2) {
    for (const side of [-1, 1]) {
      parts.push(part(cyl(0.04, 0.04, 0.16, 6), ENGINE, side * span * 0.22, 0.22, -0.06, HALF));
      parts.push(part(box(0.22, 0.02, 0.01), GLASS, side * span * 0.22, 0.22, -0.15));
    }
  } else if (!delta) {
    const n = L >= 6 ? 2 : 1;
    for (const side of [-1, 1]) {
      for (let k = 0; k < n; k++) {
        const x = side * span * (n === 1 ? 0.22 : 0.16 + k * 0.14);
        parts.push(part(cyl(0.045, 0.04, 0.16, 8), ENGINE, x, 0.18, -0.02 + k * 0.06, HALF));
      }
    }
  } else {
    parts.push(part(cyl(0.05, 0.06, 0.12, 8), ENGINE, 0, 0.25, len * 0.62, HALF));
  }
  if (L === 7) parts.push(part(ball(r * 1.1, 1), WHITE, 0, 0.25 + r * 0.6, -len * 0.2, 0, 0, 0, 0.8, 0.7, 2.2)); // the jumbo's hump
  // Wheels.
  for (const [x, z] of [[0, -len * 0.3], [-0.08, 0.08], [0.08, 0.08]]) parts.push(part(cyl(0.025, 0.025, 0.02, 6), GLASS, x, 0.05, z, 0, 0, HALF));
  parts.push(part(box(0.01, 0.12, 0.01), ENGINE, 0, 0.12, -len * 0.3));
  return build(parts).scale(PLANE_SIZE, PLANE_SIZE, PLANE_SIZE);
}

// About one unit across (scenes scale it to the body they want).
function helicopter(): THREE.BufferGeometry {
  return build([
    part(ball(0.32, 1), WHITE, 0, 0, -0.12, 0, 0, 0, 1, 0.95, 1.15),
    part(ball(0.2, 1), GLASS, 0, 0.06, -0.34, 0, 0, 0, 1.1, 0.8, 0.8),
    part(cyl(0.06, 0.03, 0.55, 6), WHITE, 0, 0.06, 0.3, HALF),
    part(box(0.02, 0.2, 0.1), 0xef4444, 0, 0.14, 0.55),
    part(box(0.035, 0.035, 0.6), ENGINE, -0.2, -0.42, -0.1),
    part(box(0.035, 0.035, 0.6), ENGINE, 0.2, -0.42, -0.1),
    part(box(0.03, 0.14, 0.03), ENGINE, -0.2, -0.34, -0.25),
    part(box(0.03, 0.14, 0.03), ENGINE, 0.2, -0.34, -0.25),
    part(box(0.03, 0.14, 0.03), ENGINE, -0.2, -0.34, 0.05),
    part(box(0.03, 0.14, 0.03), ENGINE, 0.2, -0.34, 0.05),
    part(cyl(0.04, 0.04, 0.14, 6), ENGINE, 0, 0.36, -0.12),
  ]);
}

// Blades turning about the object's forward axis (propeller) or its up axis (rotor).
function blades(about: 'forward' | 'up', count: number): THREE.BufferGeometry {
  const parts: Part[] = [part(ball(0.08, 0), ENGINE)];
  for (let i = 0; i < count; i++) {
    const a = (i / count) * Math.PI * 2;
    if (about === 'up') parts.push(part(box(1, 0.02, 0.08), GLASS, Math.cos(a) * 0.5, 0, Math.sin(a) * 0.5, 0, -a, 0));
    else parts.push(part(box(0.5, 0.08, 0.02), GLASS, Math.cos(a) * 0.25, Math.sin(a) * 0.25, 0, 0, 0, a));
  }
  return build(parts);
}

function road(): THREE.BufferGeometry {
  const parts: Part[] = [part(box(1, 0.02, 1), 0x6b7280, 0, 0.01, 0)];
  for (let i = 0; i < 3; i++) parts.push(part(box(0.06, 0.025, 0.18), 0xfde047, 0, 0.012, -0.33 + i * 0.33));
  for (const side of [-1, 1]) parts.push(part(box(0.03, 0.025, 1), WHITE, side * 0.46, 0.012, 0));
  return build(parts);
}

// A barrier arm on a post; the arm runs from the post (at the origin) along +x.
function gate(): THREE.BufferGeometry {
  const parts: Part[] = [part(box(0.14, 0.7, 0.14), ENGINE, 0, 0.35, 0), part(box(0.2, 0.1, 0.2), 0xfacc15, 0, 0.72, 0)];
  for (let i = 0; i < 6; i++) parts.push(part(box(0.16, 0.07, 0.05), i % 2 ? 0xef4444 : WHITE, 0.1 + i * 0.16, 0.62, 0));
  return build(parts);
}

function terminal(): THREE.BufferGeometry {
  return build([
    part(box(1, 0.5, 0.6), WHITE, 0, 0.25, 0),
    part(box(1.02, 0.12, 0.62), 0x38bdf8, 0, 0.3, 0),
    part(box(1.1, 0.05, 0.7), ENGINE, 0, 0.52, 0),
  ]);
}

function tower(): THREE.BufferGeometry {
  return build([
    part(cyl(0.12, 0.16, 1.2, 8), WHITE, 0, 0.6, 0),
    part(cyl(0.3, 0.2, 0.25, 8), 0x38bdf8, 0, 1.3, 0),
    part(cyl(0.32, 0.32, 0.05, 8), ENGINE, 0, 1.45, 0),
  ]);
}

function helipad(): THREE.BufferGeometry {
  return build([
    part(cyl(0.5, 0.5, 0.04, 20), 0x475569, 0, 0.02, 0),
    part(cyl(0.42, 0.42, 0.045, 20), 0xfacc15, 0, 0.02, 0),
    part(cyl(0.38, 0.38, 0.05, 20), 0x475569, 0, 0.02, 0),
    part(box(0.06, 0.055, 0.4), WHITE, -0.12, 0.02, 0),
    part(box(0.06, 0.055, 0.4), WHITE, 0.12, 0.02, 0),
    part(box(0.24, 0.055, 0.06), WHITE, 0, 0.02, 0),
  ]);
}

function tree(): THREE.BufferGeometry {
  return build([
    part(cyl(0.06, 0.08, 0.4, 6), 0x92400e, 0, 0.2, 0),
    part(new THREE.ConeGeometry(0.35, 0.6, 7), 0x16a34a, 0, 0.6, 0),
    part(new THREE.ConeGeometry(0.26, 0.45, 7), 0x22c55e, 0, 0.9, 0),
  ]);
}

function cone(): THREE.BufferGeometry {
  return build([part(new THREE.ConeGeometry(0.3, 0.9, 8), 0xf97316, 0, 0.45, 0), part(cyl(0.31, 0.31, 0.1, 8), WHITE, 0, 0.4, 0), part(box(0.7, 0.05, 0.7), 0xf97316, 0, 0.025, 0)]);
}

// ---- club
function person(): THREE.BufferGeometry {
  return build([
    part(new THREE.CapsuleGeometry(0.22, 0.45, 3, 8), WHITE, 0, 0.55, 0),
    part(ball(0.18, 1), 0xfcd9b8, 0, 1.08, 0),
    part(ball(0.19, 1), 0x3f2a1d, 0, 1.14, 0.03, 0, 0, 0, 1, 0.7, 1),
    part(box(0.1, 0.35, 0.1), 0x1e293b, -0.1, 0.17, 0),
    part(box(0.1, 0.35, 0.1), 0x1e293b, 0.1, 0.17, 0),
  ]);
}

function stage(): THREE.BufferGeometry {
  return build([
    part(cyl(0.5, 0.52, 0.12, 16), WHITE, 0, 0.06, 0),
    part(cyl(0.53, 0.53, 0.04, 16), 0xa855f7, 0, 0.02, 0),
    part(cyl(0.3, 0.3, 0.125, 16), 0xf0abfc, 0, 0.065, 0),
  ]);
}

function cabinet(): THREE.BufferGeometry {
  return build([
    part(box(0.6, 1, 0.5), 0x1f2937, 0, 0.5, 0),
    part(cyl(0.2, 0.2, 0.02, 12), WHITE, 0, 0.65, -0.26, HALF),
    part(cyl(0.1, 0.1, 0.02, 10), WHITE, 0, 0.25, -0.26, HALF),
    part(cyl(0.08, 0.08, 0.03, 10), GLASS, 0, 0.65, -0.27, HALF),
  ]);
}

function booth(): THREE.BufferGeometry {
  return build([part(box(1, 0.5, 0.5), WHITE, 0, 0.25, 0), part(box(1.02, 0.08, 0.52), 0x22d3ee, 0, 0.4, 0), part(box(0.3, 0.04, 0.3), GLASS, -0.25, 0.52, 0), part(box(0.3, 0.04, 0.3), GLASS, 0.25, 0.52, 0)]);
}

// ---- runner and samples
function door(): THREE.BufferGeometry {
  return build([
    part(box(1, 1, 0.04), WHITE, 0, 0.5, 0),
    part(box(0.06, 1.1, 0.08), ENGINE, -0.53, 0.55, 0),
    part(box(0.06, 1.1, 0.08), ENGINE, 0.53, 0.55, 0),
    part(box(1.12, 0.06, 0.08), ENGINE, 0, 1.1, 0),
  ]);
}

function coin(): THREE.BufferGeometry {
  return build([part(cyl(0.5, 0.5, 0.12, 16), 0xfacc15, 0, 0, 0, HALF), part(cyl(0.36, 0.36, 0.13, 16), 0xfde68a, 0, 0, 0, HALF)]);
}

function fruit(half: boolean): THREE.BufferGeometry {
  if (half) {
    return build([
      part(new THREE.SphereGeometry(0.5, 10, 6, 0, Math.PI * 2, 0, HALF), WHITE, 0, 0, 0, Math.PI),
      part(cyl(0.48, 0.48, 0.02, 14), 0xfef3c7, 0, -0.005, 0),
    ]);
  }
  return build([part(ball(0.5, 1), WHITE), part(cyl(0.02, 0.02, 0.15, 4), 0x78350f, 0, 0.55, 0), part(ball(0.1, 0), 0x22c55e, 0.08, 0.6, 0, 0, 0, 0, 1.6, 0.4, 0.8)]);
}

// ---- the catalogue
const cache = new Map<string, THREE.BufferGeometry>();

/** Level 1 to 9 from digits at the end of a name ("Airplane3", "Level 7"), or 0. */
export function levelOf(name: string): number {
  const m = /(\d+)\s*$/.exec(name);
  if (!m) return 0;
  const n = Number(m[1]);
  return n >= 1 && n <= 9 ? n : 0;
}

const PRIMITIVES = ['Cube', 'Sphere', 'Capsule', 'Cylinder', 'Plane', 'Quad'];

function make(mesh: string, level: number): THREE.BufferGeometry {
  // The primitives by their exact names; any other spelling names a model ("plane" is an airplane).
  if (PRIMITIVES.includes(mesh)) return primitive(mesh.toLowerCase())!;
  const key = mesh.toLowerCase();
  const has = (...words: string[]) => words.some((w) => key.includes(w));
  if (has('heli') && has('pad')) return helipad();
  if (has('heli', 'copter')) return helicopter();
  if (has('rotor')) return blades('up', 2);
  if (has('propeller', 'prop')) return blades('forward', 3);
  if (has('airplane', 'aeroplane', 'jet', 'aircraft') || /^plane\b|^plane\d/.test(key)) return airplane(level || 1);
  if (has('road', 'runway', 'taxiway')) return road();
  if (has('gate', 'barrier')) return gate();
  if (has('terminal', 'building', 'hangar')) return terminal();
  if (has('tower')) return tower();
  if (has('tree', 'bush')) return tree();
  if (has('cone')) return cone();
  if (has('person', 'customer', 'character', 'dancer', 'player', 'runner', 'human')) return person();
  if (has('stage', 'platform', 'podium')) return stage();
  if (has('cabinet', 'speaker')) return cabinet();
  if (has('booth', 'dj', 'table', 'bar')) return booth();
  if (has('door')) return door();
  if (has('coin', 'collectable', 'collectible')) return coin();
  if (has('half', 'slice')) return fruit(true);
  if (has('fruit', 'apple', 'melon', 'orange')) return fruit(false);
  for (const p of ['sphere', 'capsule', 'cylinder', 'quad']) if (key.includes(p)) return primitive(p)!;
  if (has('ball')) return primitive('sphere')!;
  return primitive('cube')!;
}

/** The geometry for a renderer's mesh name; the material's name may give a plane's level. */
export function geometryFor(mesh: string, material: string): THREE.BufferGeometry {
  const name = mesh.trim();
  const level = levelOf(name) || levelOf(material.replace(/\s*\(Instance\)$/, ''));
  const id = `${name}|${level}`;
  let g = cache.get(id);
  if (!g) {
    g = make(name, level);
    cache.set(id, g);
  }
  return g;
}
