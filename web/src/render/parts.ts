// Building blocks of the low-poly models: a part is a three.js geometry placed, turned and
// scaled, with one colour; a model is its parts merged into one geometry with vertex colours
// and flat normals, so that a renderer is one draw call.
//   build([part(box(1, 1, 1), WHITE), part(cyl(0.1, 0.1, 1), GREY, 0, 1, 0)])
import * as THREE from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';

export const WHITE = 0xffffff;
export const GLASS = 0x1e293b;
export const METAL = 0x64748b;
export const HALF = Math.PI / 2;

export interface Part {
  g: THREE.BufferGeometry;
  color: number;
}

export function part(g: THREE.BufferGeometry, color: number, x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0, sx = 1, sy = 1, sz = 1): Part {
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

export function build(parts: Part[]): THREE.BufferGeometry {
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
  merged.computeBoundingBox();
  return merged;
}

export const box = (w: number, h: number, d: number) => new THREE.BoxGeometry(w, h, d);
export const cyl = (rt: number, rb: number, h: number, seg = 8) => new THREE.CylinderGeometry(rt, rb, h, seg);
export const ball = (r: number, d = 1) => new THREE.IcosahedronGeometry(r, d);
export const cone = (r: number, h: number, seg = 8) => new THREE.ConeGeometry(r, h, seg);

/** A flat polygon in the x-z plane (y = 0), given as [x, z] corners in order, `t` thick. */
export function slab(corners: [number, number][], t: number): THREE.BufferGeometry {
  const shape = new THREE.Shape(corners.map(([x, z]) => new THREE.Vector2(x, z)));
  const g = new THREE.ExtrudeGeometry(shape, { depth: t, bevelEnabled: false });
  // Extruded along +z from the x-y plane: lay it down into x-z, thickness along y.
  g.rotateX(HALF);
  g.translate(0, t / 2, 0);
  return g;
}
