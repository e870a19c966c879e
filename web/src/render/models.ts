// Low-poly models made in code (docs/web.md lists them). A renderer whose role is Plane shows the
// airframe of its level; any other renderer shows the model its mesh names. Each model is one
// geometry with vertex colours, so a renderer is one draw call; the renderer's colour tints it
// (white parts take the colour, dark details stay dark), except for the self-coloured models
// (the planes: white livery with the level's colour baked in). Models face the engine's forward
// axis (+z there, -z here, as the drawing mirrors z) and sit on y = 0 where that makes sense;
// flat ones (roads, aprons, pads, markings) are one unit across and take their size from the
// renderer's scale.
import * as THREE from 'three';
import { airplane } from './airplanes';
import { GLASS, HALF, METAL, WHITE, ball, box, build, cone, cyl, part, type Part } from './parts';
import { RendererRole } from '../view';

export interface Model {
  geometry: THREE.BufferGeometry;
  /** False for a model with its colours baked in: draw it white, with the renderer's opacity only. */
  tinted: boolean;
  /** Flat on the ground: receives shadows, casts none. */
  flat: boolean;
}

// ---- primitives, one unit across at scale 1
function primitive(name: string): THREE.BufferGeometry | null {
  switch (name) {
    case 'cube': return build([part(box(1, 1, 1), WHITE)]);
    case 'sphere': return build([part(ball(0.5, 2), WHITE)]);
    case 'capsule': return build([part(new THREE.CapsuleGeometry(0.5, 1, 4, 10), WHITE)]);
    case 'cylinder': return build([part(cyl(0.5, 0.5, 2, 18), WHITE)]);
    case 'plane': return build([part(new THREE.PlaneGeometry(1, 1), WHITE, 0, 0, 0, -HALF)]);
    case 'quad': return build([part(new THREE.PlaneGeometry(1, 1), WHITE, 0, 0, 0, 0, Math.PI)]);
  }
  return null;
}

// ---- airport
const ASPHALT = 0x4b5260;
const PAINT = 0xf8fafc;
const YELLOW = 0xfacc15;

// A runway or taxiway, one unit across: for a road of 10 x 130 units, dashes of about 5 units on
// the centre line, edge lines, threshold bars at both ends and edge lights every 10 units.
function runway(): THREE.BufferGeometry {
  const p: Part[] = [part(box(1, 1, 1), ASPHALT)];
  const top = 0.5;
  for (let i = 0; i < 13; i++) p.push(part(box(0.04, 0.1, 1 / 26), PAINT, 0, top, -0.5 + (i + 0.5) / 13));
  for (const side of [-1, 1]) {
    p.push(part(box(0.025, 0.1, 1), PAINT, side * 0.44, top, 0));
    p.push(part(box(0.02, 0.1, 1), YELLOW, side * 0.485, top, 0));
    for (let i = 0; i <= 13; i++) p.push(part(box(0.03, 2.4, 0.004), 0xe0f2fe, side * 0.52, top + 1, -0.5 + i / 13));
  }
  for (const end of [-1, 1]) for (let k = -3; k <= 3; k++) if (k) p.push(part(box(0.05, 0.1, 0.02), PAINT, k * 0.11, top, end * 0.47));
  return build(p);
}

// A crossing: a square of yellow and dark hatching where two roads meet.
function crossing(): THREE.BufferGeometry {
  const p: Part[] = [part(box(1, 1, 1), 0x1f2937)];
  for (let i = -3; i <= 3; i++) p.push(part(box(0.08, 1.02, 1.25), YELLOW, i * 0.14, 0, 0, 0, Math.PI / 4));
  // The hatching is cut to the square by a frame drawn over its edges.
  for (const side of [-1, 1]) {
    p.push(part(box(0.35, 1.04, 1.3), 0x1f2937, side * 0.67, 0, 0));
    p.push(part(box(1.7, 1.04, 0.35), 0x1f2937, 0, 0, side * 0.67));
  }
  p.push(part(box(1, 1.05, 0.04), PAINT, 0, 0, -0.48), part(box(1, 1.05, 0.04), PAINT, 0, 0, 0.48));
  return build(p);
}

// The apron: light concrete with stand boxes, lead-in lines and a service road line.
function apron(): THREE.BufferGeometry {
  const p: Part[] = [part(box(1, 1, 1), 0xb8bec8)];
  for (let i = 0; i < 4; i++) {
    const z = -0.375 + i * 0.25;
    p.push(part(box(0.5, 1.05, 0.01), YELLOW, 0.1, 0, z - 0.11), part(box(0.5, 1.05, 0.01), YELLOW, 0.1, 0, z + 0.11));
    p.push(part(box(0.45, 1.05, 0.012), YELLOW, 0.27, 0, z));
    p.push(part(box(0.02, 1.05, 0.2), PAINT, -0.17, 0, z));
  }
  p.push(part(box(0.012, 1.05, 1), PAINT, -0.32, 0, 0));
  return build(p);
}

// A terminal: a long glass hall with a roof, a tower of stairs and jet bridges towards +x.
function terminal(): THREE.BufferGeometry {
  const p: Part[] = [
    part(box(1, 0.06, 1), 0x94a3b8, 0, 0.03, 0),
    part(box(0.8, 0.62, 0.96), 0xf1f5f9, -0.1, 0.34, 0),
    part(box(0.82, 0.24, 0.97), 0x38bdf8, -0.09, 0.4, 0),
    part(box(0.9, 0.06, 1), 0xe2e8f0, -0.08, 0.68, 0),
    part(box(0.16, 0.02, 0.9), 0x7dd3fc, -0.08, 0.715, 0),
    part(box(0.12, 0.12, 0.12), 0x94a3b8, -0.32, 0.76, 0.3),
    part(box(0.12, 0.12, 0.12), 0x94a3b8, -0.32, 0.76, -0.3),
  ];
  for (let i = 0; i < 3; i++) {
    const z = -0.33 + i * 0.33;
    p.push(part(box(0.32, 0.1, 0.06), 0xcbd5e1, 0.45, 0.38, z), part(box(0.08, 0.14, 0.1), 0x94a3b8, 0.62, 0.36, z));
    p.push(part(box(0.03, 0.3, 0.03), METAL, 0.55, 0.18, z));
  }
  for (let i = 0; i < 8; i++) p.push(part(box(0.01, 0.22, 0.02), 0xf8fafc, 0.305, 0.4, -0.45 + i * 0.128));
  return build(p);
}

// A car park one unit across: bays in two rows and a few cars.
function parking(): THREE.BufferGeometry {
  const p: Part[] = [part(box(1, 1, 1), 0x6b7280)];
  for (let i = 0; i <= 10; i++) for (const z of [-0.3, 0.3]) p.push(part(box(0.008, 1.04, 0.3), PAINT, -0.5 + i / 10, 0, z));
  const cars = [0xef4444, 0x3b82f6, 0xf8fafc, 0x111827, 0xfacc15, 0x22c55e, 0x94a3b8];
  for (let i = 0; i < 14; i++) {
    if ((i * 7) % 5 === 3) continue;
    const x = -0.45 + (i % 10) * 0.1, z = i < 10 ? -0.3 : 0.3;
    p.push(part(box(0.06, 1.6, 0.18), cars[i % cars.length], x + (i >= 10 ? 0.3 : 0), 0.8, z));
  }
  return build(p);
}

function hangar(): THREE.BufferGeometry {
  const arch = new THREE.CylinderGeometry(0.5, 0.5, 1, 14, 1, false, -HALF, Math.PI);
  return build([
    part(arch, 0xcbd5e1, 0, 0.08, 0, HALF, 0, 0, 1, 1, 1.4),
    part(box(0.96, 0.6, 0.02), 0x64748b, 0, 0.3, -0.5),
    part(box(0.3, 0.55, 0.025), 0x94a3b8, -0.2, 0.28, -0.505),
    part(box(0.3, 0.55, 0.025), 0x94a3b8, 0.2, 0.28, -0.505),
    part(box(1.02, 0.08, 1.02), 0x94a3b8, 0, 0.04, 0),
  ]);
}

// A control tower: a shaft, a glass cab with a dark roof and an antenna; about 1 x 1 x 1.6.
function tower(): THREE.BufferGeometry {
  return build([
    part(cyl(0.3, 0.5, 0.08, 10), 0x94a3b8, 0, 0.04, 0),
    part(cyl(0.16, 0.22, 1.1, 10), 0xf1f5f9, 0, 0.6, 0),
    part(cyl(0.34, 0.24, 0.08, 10), 0xe2e8f0, 0, 1.18, 0),
    part(cyl(0.4, 0.34, 0.24, 10), 0x0ea5e9, 0, 1.34, 0),
    part(cyl(0.44, 0.44, 0.06, 10), 0x334155, 0, 1.49, 0),
    part(cyl(0.015, 0.015, 0.25, 4), METAL, 0, 1.64, 0),
    part(ball(0.03, 0), 0xef4444, 0, 1.77, 0),
  ]);
}

function tree(kind: number): THREE.BufferGeometry {
  if (kind % 2) {
    return build([
      part(cyl(0.06, 0.09, 0.45, 6), 0x92400e, 0, 0.22, 0),
      part(ball(0.36, 1), 0x16a34a, 0, 0.7, 0),
      part(ball(0.26, 1), 0x22c55e, 0.15, 0.88, 0.08),
    ]);
  }
  return build([
    part(cyl(0.06, 0.08, 0.4, 6), 0x92400e, 0, 0.2, 0),
    part(cone(0.35, 0.6, 7), 0x15803d, 0, 0.6, 0),
    part(cone(0.26, 0.45, 7), 0x22c55e, 0, 0.9, 0),
  ]);
}

// A service truck about 1 x 0.5 x 0.45, cab forward.
function truck(): THREE.BufferGeometry {
  const p: Part[] = [
    part(box(0.42, 0.22, 0.3), 0xf8fafc, 0, 0.22, -0.35),
    part(box(0.4, 0.1, 0.02), GLASS, 0, 0.27, -0.5),
    part(box(0.44, 0.3, 0.66), WHITE, 0, 0.26, 0.15),
    part(box(0.45, 0.05, 0.67), 0xf59e0b, 0, 0.2, 0.15),
  ];
  for (const [x, z] of [[-0.2, -0.33], [0.2, -0.33], [-0.2, 0.3], [0.2, 0.3]]) p.push(part(cyl(0.08, 0.08, 0.06, 8), 0x111827, x, 0.08, z, 0, 0, HALF));
  return build(p);
}

// A fence one unit long (along z): posts and two rails; for a fence of 160 units, posts every 5.
function fence(): THREE.BufferGeometry {
  const p: Part[] = [part(box(0.2, 0.06, 1), 0xcbd5e1, 0, 0.85, 0), part(box(0.2, 0.06, 1), 0xcbd5e1, 0, 0.35, 0)];
  for (let i = 0; i <= 32; i++) p.push(part(box(0.6, 1, 0.006), METAL, 0, 0, -0.5 + i / 32));
  return build(p);
}

// A barrier arm on a post; the arm runs from the post (at the origin) along +x.
function gate(): THREE.BufferGeometry {
  const p: Part[] = [part(box(0.14, 0.7, 0.14), METAL, 0, 0.35, 0), part(box(0.2, 0.1, 0.2), YELLOW, 0, 0.72, 0)];
  for (let i = 0; i < 6; i++) p.push(part(box(0.16, 0.07, 0.05), i % 2 ? 0xef4444 : WHITE, 0.1 + i * 0.16, 0.62, 0));
  return build(p);
}

// A helipad, one unit across and flat: a grey disc with a yellow ring and a white H.
function helipad(): THREE.BufferGeometry {
  return build([
    part(cyl(0.5, 0.5, 0.2, 28), 0x475569, 0, 0, 0),
    part(cyl(0.44, 0.44, 0.21, 28), YELLOW, 0, 0, 0),
    part(cyl(0.4, 0.4, 0.22, 28), 0x475569, 0, 0, 0),
    part(box(0.06, 0.23, 0.4), WHITE, -0.12, 0, 0),
    part(box(0.06, 0.23, 0.4), WHITE, 0.12, 0, 0),
    part(box(0.24, 0.23, 0.06), WHITE, 0, 0, 0),
  ]);
}

// About one unit across, its skids 0.45 below its middle (scenes scale it to the body they want).
function helicopter(): THREE.BufferGeometry {
  return build([
    part(ball(0.32, 1), WHITE, 0, 0, -0.12, 0, 0, 0, 1, 0.95, 1.15),
    part(ball(0.2, 1), GLASS, 0, 0.06, -0.34, 0, 0, 0, 1.1, 0.8, 0.8),
    part(cyl(0.06, 0.03, 0.55, 6), WHITE, 0, 0.06, 0.3, HALF),
    part(box(0.02, 0.2, 0.1), 0xef4444, 0, 0.14, 0.55),
    part(box(0.035, 0.035, 0.6), METAL, -0.2, -0.42, -0.1),
    part(box(0.035, 0.035, 0.6), METAL, 0.2, -0.42, -0.1),
    part(box(0.03, 0.14, 0.03), METAL, -0.2, -0.34, -0.25),
    part(box(0.03, 0.14, 0.03), METAL, 0.2, -0.34, -0.25),
    part(box(0.03, 0.14, 0.03), METAL, -0.2, -0.34, 0.05),
    part(box(0.03, 0.14, 0.03), METAL, 0.2, -0.34, 0.05),
    part(cyl(0.04, 0.04, 0.14, 6), METAL, 0, 0.36, -0.12),
  ]);
}

// Blades turning about the object's forward axis (propeller) or its up axis (rotor).
function blades(about: 'forward' | 'up', count: number): THREE.BufferGeometry {
  const parts: Part[] = [part(ball(0.08, 0), METAL)];
  for (let i = 0; i < count; i++) {
    const a = (i / count) * Math.PI * 2;
    if (about === 'up') parts.push(part(box(1, 0.02, 0.08), GLASS, Math.cos(a) * 0.5, 0, Math.sin(a) * 0.5, 0, -a, 0));
    else parts.push(part(box(0.5, 0.08, 0.02), GLASS, Math.cos(a) * 0.25, Math.sin(a) * 0.25, 0, 0, 0, a));
  }
  return build(parts);
}

function trafficCone(): THREE.BufferGeometry {
  return build([part(cone(0.3, 0.9, 8), 0xf97316, 0, 0.45, 0), part(cyl(0.31, 0.31, 0.1, 8), WHITE, 0, 0.4, 0), part(box(0.7, 0.05, 0.7), 0xf97316, 0, 0.025, 0)]);
}

// ---- club
// A dancer, about 2 units tall: chunky enough to read from the club's camera.
function person(): THREE.BufferGeometry {
  return build([
    part(new THREE.CapsuleGeometry(0.34, 0.6, 3, 10), WHITE, 0, 0.8, 0),
    part(ball(0.3, 1), 0xfcd9b8, 0, 1.6, 0),
    part(ball(0.31, 1), 0x3f2a1d, 0, 1.7, 0.05, 0, 0, 0, 1, 0.7, 1),
    part(box(0.16, 0.5, 0.16), 0x1e293b, -0.15, 0.25, 0),
    part(box(0.16, 0.5, 0.16), 0x1e293b, 0.15, 0.25, 0),
    part(box(0.12, 0.5, 0.12), WHITE, -0.42, 1.05, 0, 0, 0, -0.5),
    part(box(0.12, 0.5, 0.12), WHITE, 0.42, 1.05, 0, 0, 0, 0.5),
  ]);
}

function stage(): THREE.BufferGeometry {
  return build([
    part(cyl(0.5, 0.52, 0.12, 16), WHITE, 0, 0.06, 0),
    part(cyl(0.53, 0.53, 0.04, 16), 0xa855f7, 0, 0.02, 0),
    part(cyl(0.3, 0.3, 0.125, 16), 0xf0abfc, 0, 0.065, 0),
  ]);
}

// A raised dance platform, one unit across: its top in the renderer's colour, a lit rim.
function platform(): THREE.BufferGeometry {
  const p: Part[] = [part(box(1, 1, 1), WHITE), part(box(1.02, 0.3, 1.02), 0x0f0a1a, 0, -0.36, 0)];
  for (const side of [-1, 1]) {
    p.push(part(box(1.03, 0.1, 0.03), 0xf0abfc, 0, 0.45, side * 0.5));
    p.push(part(box(0.03, 0.1, 1.03), 0xf0abfc, side * 0.5, 0.45, 0));
  }
  return build(p);
}

function cabinet(): THREE.BufferGeometry {
  return build([
    part(box(1, 1, 1), 0x1f2937, 0, 0, 0),
    part(cyl(0.3, 0.3, 0.02, 14), WHITE, 0, 0.15, -0.51, HALF),
    part(cyl(0.16, 0.16, 0.02, 12), WHITE, 0, -0.28, -0.51, HALF),
    part(cyl(0.12, 0.12, 0.03, 12), GLASS, 0, 0.15, -0.52, HALF),
  ]);
}

function booth(): THREE.BufferGeometry {
  return build([part(box(1, 1, 1), WHITE, 0, 0, 0), part(box(1.02, 0.16, 1.02), 0x22d3ee, 0, 0.3, 0), part(box(0.3, 0.08, 0.3), GLASS, -0.25, 0.54, 0), part(box(0.3, 0.08, 0.3), GLASS, 0.25, 0.54, 0)]);
}

// ---- runner and samples
function door(): THREE.BufferGeometry {
  return build([
    part(box(1, 1, 0.04), WHITE, 0, 0.5, 0),
    part(box(0.06, 1.1, 0.08), METAL, -0.53, 0.55, 0),
    part(box(0.06, 1.1, 0.08), METAL, 0.53, 0.55, 0),
    part(box(1.12, 0.06, 0.08), METAL, 0, 1.1, 0),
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
const cache = new Map<string, Model>();

/** A number from digits at the end of a name ("Tree2", "Customer10"), or 0. */
export function levelOf(name: string): number {
  const m = /(\d+)\s*$/.exec(name);
  return m ? Number(m[1]) : 0;
}

/** The airframe of a plane model's level: 1 to 9 (content's other numbers clamped). */
export const airframeOf = (level: number) => Math.min(9, Math.max(1, Math.round(level) || 1));

const PRIMITIVES = ['Cube', 'Sphere', 'Capsule', 'Cylinder', 'Plane', 'Quad'];
const tinted = (geometry: THREE.BufferGeometry, flat = false): Model => ({ geometry, tinted: true, flat });

// The model a mesh name asks for; `variant` is the number at the end of the name (a tree's kind).
function make(mesh: string, variant: number): Model {
  // The primitives by their exact names; any other spelling names a model.
  if (PRIMITIVES.includes(mesh)) return tinted(primitive(mesh.toLowerCase())!, mesh === 'Plane' || mesh === 'Quad');
  const key = mesh.toLowerCase();
  const has = (...words: string[]) => words.some((w) => key.includes(w));
  if (has('heli') && has('pad')) return tinted(helipad(), true);
  if (has('heli', 'copter')) return tinted(helicopter());
  if (has('rotor')) return tinted(blades('up', 2));
  if (has('propeller', 'prop')) return tinted(blades('forward', 3));
  if (has('crossing')) return tinted(crossing(), true);
  if (has('apron')) return tinted(apron(), true);
  if (has('parking', 'carpark')) return tinted(parking(), true);
  if (has('road', 'runway', 'taxiway')) return tinted(runway(), true);
  if (has('gate', 'barrier')) return tinted(gate());
  if (has('terminal', 'building')) return tinted(terminal());
  if (has('hangar')) return tinted(hangar());
  if (has('tower')) return tinted(tower());
  if (has('tree', 'bush')) return tinted(tree(variant));
  if (has('truck', 'vehicle', 'van')) return tinted(truck());
  if (has('fence')) return tinted(fence());
  if (has('cone')) return tinted(trafficCone());
  if (has('person', 'customer', 'character', 'dancer', 'player', 'runner', 'human')) return tinted(person());
  if (has('platform', 'podium')) return tinted(platform());
  if (has('stage')) return tinted(stage());
  if (has('cabinet', 'speaker')) return tinted(cabinet());
  if (has('booth', 'dj', 'table', 'bar')) return tinted(booth());
  if (has('door')) return tinted(door());
  if (has('coin', 'collectable', 'collectible')) return tinted(coin());
  if (has('half', 'slice')) return tinted(fruit(true));
  if (has('fruit', 'apple', 'melon', 'orange')) return tinted(fruit(false));
  for (const p of ['sphere', 'capsule', 'cylinder', 'quad']) if (key.includes(p)) return tinted(primitive(p)!);
  if (has('ball')) return tinted(primitive('sphere')!);
  return tinted(primitive('cube')!);
}

/**
 * The model for a renderer: the airframe of its level for the role Plane (self-coloured: the
 * accent comes from `color`), else the model its mesh names. Models are made once and shared.
 */
export function modelFor(mesh: string, role: RendererRole, level: number, color: THREE.Color): Model {
  if (role === RendererRole.Plane) {
    const airframe = airframeOf(level);
    const id = `plane|${airframe}|${color.getHexString()}`;
    let m = cache.get(id);
    if (!m) cache.set(id, (m = { geometry: airplane(airframe, color), tinted: false, flat: false }));
    return m;
  }
  const name = mesh.trim();
  const id = `mesh|${name}`;
  let m = cache.get(id);
  if (!m) cache.set(id, (m = make(name, levelOf(name))));
  return m;
}
