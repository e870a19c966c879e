// Particle effects as bursts: each time an effect's play count grows, a handful of small
// tetrahedra fly out from it, fall and shrink away. The palette follows the effect's name (gold
// for money and coins, grey for smoke, red for juice and fruit, confetti otherwise); a burst is
// sized by its distance to the camera so that it reads the same near and far.
import * as THREE from 'three';
import type { EffectView } from '../view';
import { toPos } from './convert';

interface Burst {
  mesh: THREE.InstancedMesh;
  velocities: THREE.Vector3[];
  spin: THREE.Vector3[];
  age: number;
  life: number;
  size: number;
}

const CONFETTI = [0xf43f5e, 0xf59e0b, 0x22c55e, 0x3b82f6, 0xa855f7, 0xfacc15];

export class Bursts {
  private bursts: Burst[] = [];
  private effectCounts = new Map<number, number>();
  private geometry = new THREE.TetrahedronGeometry(1);
  private c = new THREE.Color();

  constructor(private scene: THREE.Scene) {}

  get count(): number {
    return this.bursts.length;
  }

  update(effects: EffectView[], dt: number, camPos: THREE.Vector3): void {
    const seen = new Set<number>();
    for (const e of effects) {
      seen.add(e.id);
      const before = this.effectCounts.get(e.id);
      // An effect seen for the first time while playing has just been started.
      if ((before === undefined && e.playing && e.playCount > 0) || (before !== undefined && e.playCount > before)) {
        this.burstAt(toPos(e.position, new THREE.Vector3()), e.effect, camPos);
      }
      this.effectCounts.set(e.id, e.playCount);
    }
    for (const id of this.effectCounts.keys()) if (!seen.has(id)) this.effectCounts.delete(id);
    const g = -9.8;
    const mtx = new THREE.Matrix4(), s = new THREE.Vector3(), rot = new THREE.Quaternion(), eul = new THREE.Euler();
    this.bursts = this.bursts.filter((b) => {
      b.age += dt;
      if (b.age >= b.life) {
        this.scene.remove(b.mesh);
        (b.mesh.material as THREE.Material).dispose();
        b.mesh.dispose();
        return false;
      }
      const k = 1 - b.age / b.life;
      for (let i = 0; i < b.velocities.length; i++) {
        b.mesh.getMatrixAt(i, mtx);
        const p = new THREE.Vector3().setFromMatrixPosition(mtx);
        b.velocities[i].y += g * b.size * dt;
        p.addScaledVector(b.velocities[i], dt);
        eul.set(b.spin[i].x * b.age, b.spin[i].y * b.age, b.spin[i].z * b.age);
        rot.setFromEuler(eul);
        s.setScalar(b.size * 0.12 * k);
        mtx.compose(p, rot, s);
        b.mesh.setMatrixAt(i, mtx);
      }
      b.mesh.instanceMatrix.needsUpdate = true;
      return true;
    });
  }

  /** A burst at a point (three.js space); the palette follows `name`; `big` for a celebration. */
  burstAt(origin: THREE.Vector3, name: string, camPos: THREE.Vector3, big = false): void {
    const n = big ? 40 : 18;
    const size = Math.max(0.2, origin.distanceTo(camPos) * 0.05);
    const mat = new THREE.MeshLambertMaterial({ flatShading: true });
    const mesh = new THREE.InstancedMesh(this.geometry, mat, n);
    mesh.frustumCulled = false;
    const key = name.toLowerCase();
    const palette = /money|coin|cash|gold/.test(key) ? [0xfacc15, 0xfde047, 0xf59e0b]
      : /smoke|dust|puff/.test(key) ? [0xe5e7eb, 0xcbd5e1, 0x94a3b8]
      : /juice|splash|fruit|slice/.test(key) ? [0xef4444, 0xf97316, 0xfde047]
      : CONFETTI;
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
