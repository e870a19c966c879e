// Particle effects as bursts: each time an effect's play count grows, a handful of small
// tetrahedra fly out from it, fall and shrink away. The effect's kind and colour, as content set
// them, pick the pieces' colours (paletteOf): confetti in every colour (the effect's own among
// them unless it is white), coins in golden tones of its colour, smoke in greys tinted by it, a
// splash running from its colour to warmer ones. A burst is sized by its distance to the camera
// so that it reads the same near and far. Between bursts a frame makes nothing new.
import * as THREE from 'three';
import { EffectKind, type EffectView, type Rgba } from '../view';
import { toPos } from './convert';

interface Burst {
  mesh: THREE.InstancedMesh;
  velocities: THREE.Vector3[];
  spin: THREE.Vector3[];
  age: number;
  life: number;
  size: number;
}

/** The front end's own celebrations (a merge, an unlock), and an effect's confetti. */
export const CONFETTI = [0xf43f5e, 0xf59e0b, 0x22c55e, 0x3b82f6, 0xa855f7, 0xfacc15];
const SMOKE = [0xe5e7eb, 0xcbd5e1, 0x94a3b8];

const hsl = { h: 0, s: 0, l: 0 };
// A colour (sRGB hex) moved in hue (turns), saturation and lightness.
function shifted(hex: number, dh: number, ds: number, dl: number, c: THREE.Color): number {
  c.setHex(hex).getHSL(hsl, THREE.SRGBColorSpace);
  const clamp = (x: number) => Math.max(0, Math.min(1, x));
  return c.setHSL((hsl.h + dh + 1) % 1, clamp(hsl.s + ds), clamp(hsl.l + dl), THREE.SRGBColorSpace).getHex();
}

/** The pieces' colours (sRGB hex) of an effect of this kind and colour. */
export function paletteOf(kind: EffectKind, color: Rgba): number[] {
  const c = new THREE.Color().setRGB(color[0], color[1], color[2], THREE.SRGBColorSpace);
  const main = c.getHex();
  switch (kind) {
    case EffectKind.Coins: // #facc15 gives #fde04a and #f59e0b
      return [main, shifted(main, 0.006, 0.02, 0.11, c), shifted(main, -0.028, -0.04, -0.03, c)];
    case EffectKind.Smoke: // white gives #e5e7eb, #cbd5e1, #94a3b8
      return SMOKE.map((tone) => c.setHex(main).multiply(new THREE.Color(tone)).getHex());
    case EffectKind.Splash: // #ef4444 gives orange and yellow besides
      return [main, shifted(main, 0.07, 0.1, -0.07, c), shifted(main, 0.14, 0.14, 0.04, c)];
    default:
      return main === 0xffffff ? CONFETTI : [main, ...CONFETTI];
  }
}

export class Bursts {
  private bursts: Burst[] = [];
  private effectCounts = new Map<number, number>(); // effect id -> its play count in the last view
  private effectSeen = new Map<number, number>(); // effect id -> the last frame it was in the view
  private frame = 0;
  private geometry = new THREE.TetrahedronGeometry(1);
  private c = new THREE.Color();
  private mtx = new THREE.Matrix4();
  private p = new THREE.Vector3();
  private s = new THREE.Vector3();
  private rot = new THREE.Quaternion();
  private eul = new THREE.Euler();
  private readonly forget = (seen: number, id: number) => {
    if (seen === this.frame) return;
    this.effectSeen.delete(id);
    this.effectCounts.delete(id);
  };

  constructor(private scene: THREE.Scene) {}

  get count(): number {
    return this.bursts.length;
  }

  update(effects: EffectView[], dt: number, camPos: THREE.Vector3): void {
    this.frame++;
    for (let i = 0; i < effects.length; i++) {
      const e = effects[i];
      this.effectSeen.set(e.id, this.frame);
      const before = this.effectCounts.get(e.id);
      // An effect seen for the first time while playing has just been started.
      if ((before === undefined && e.playing && e.playCount > 0) || (before !== undefined && e.playCount > before)) {
        this.burstAt(toPos(e.position, new THREE.Vector3()), paletteOf(e.kind, e.color), camPos);
      }
      this.effectCounts.set(e.id, e.playCount);
    }
    if (this.effectSeen.size > effects.length) this.effectSeen.forEach(this.forget);
    const g = -9.8;
    const { mtx, p, s, rot, eul } = this;
    let kept = 0;
    for (let j = 0; j < this.bursts.length; j++) {
      const b = this.bursts[j];
      b.age += dt;
      if (b.age >= b.life) {
        this.scene.remove(b.mesh);
        (b.mesh.material as THREE.Material).dispose();
        b.mesh.dispose();
        continue;
      }
      this.bursts[kept++] = b;
      const k = 1 - b.age / b.life;
      for (let i = 0; i < b.velocities.length; i++) {
        b.mesh.getMatrixAt(i, mtx);
        p.setFromMatrixPosition(mtx);
        b.velocities[i].y += g * b.size * dt;
        p.addScaledVector(b.velocities[i], dt);
        eul.set(b.spin[i].x * b.age, b.spin[i].y * b.age, b.spin[i].z * b.age);
        rot.setFromEuler(eul);
        s.setScalar(b.size * 0.12 * k);
        mtx.compose(p, rot, s);
        b.mesh.setMatrixAt(i, mtx);
      }
      b.mesh.instanceMatrix.needsUpdate = true;
    }
    this.bursts.length = kept;
  }

  /** A burst at a point (three.js space) in these colours (sRGB hex); `big` for a celebration. */
  burstAt(origin: THREE.Vector3, palette: number[], camPos: THREE.Vector3, big = false): void {
    const n = big ? 40 : 18;
    const size = Math.max(0.2, origin.distanceTo(camPos) * 0.05);
    const mat = new THREE.MeshLambertMaterial({ flatShading: true });
    const mesh = new THREE.InstancedMesh(this.geometry, mat, n);
    mesh.frustumCulled = false;
    const velocities: THREE.Vector3[] = [], spin: THREE.Vector3[] = [];
    const mtx = new THREE.Matrix4();
    for (let i = 0; i < n; i++) {
      const a = Math.random() * Math.PI * 2, up = 0.6 + Math.random() * 0.8;
      velocities.push(new THREE.Vector3(Math.cos(a) * (0.5 + Math.random()), up * 1.6, Math.sin(a) * (0.5 + Math.random())).multiplyScalar(size * (big ? 3.2 : 2.5)));
      spin.push(new THREE.Vector3(Math.random() * 8, Math.random() * 8, Math.random() * 8));
      mtx.makeTranslation(origin.x, origin.y, origin.z);
      mesh.setMatrixAt(i, mtx);
      mesh.setColorAt(i, this.c.setHex(palette[i % palette.length]));
    }
    this.scene.add(mesh);
    this.bursts.push({ mesh, velocities, spin, age: 0, life: big ? 1.3 : 0.9, size });
  }
}
