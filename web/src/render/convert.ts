// From the view's space to three.js: the view is left-handed (z forward), three.js right-handed,
// so z is mirrored; colours are sRGB.
import * as THREE from 'three';
import type { Quat, Rgba, Vec3 } from '../view';

export const toPos = (p: Vec3, out: THREE.Vector3) => out.set(p[0], p[1], -p[2]);
export const toRot = (q: Quat, out: THREE.Quaternion) => out.set(-q[0], -q[1], q[2], q[3]);
export const setColor = (c: Rgba, out: THREE.Color) => out.setRGB(c[0], c[1], c[2], THREE.SRGBColorSpace);

/** A stable 32-bit hash of a name (FNV-1a), to pick a variant by name. */
export function hash(s: string): number {
  let h = 2166136261;
  for (let i = 0; i < s.length; i++) h = Math.imul(h ^ s.charCodeAt(i), 16777619);
  return h >>> 0;
}
