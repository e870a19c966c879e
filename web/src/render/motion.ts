// Short motions drawn on top of a renderer's own transform, for feedback: a bounce when
// something lands (it grows in from small with an overshoot) and a punch when it is made by a
// merge (it swells and settles). A group (the parts of one character) moves about one pivot,
// so its parts stay together.
import * as THREE from 'three';

export type MotionKind = 'land' | 'punch';

interface Motion {
  kind: MotionKind;
  age: number;
  pivot: THREE.Vector3 | null; // world position, set on the first frame drawn
  group: number[];
}

const DURATION: Record<MotionKind, number> = { land: 0.45, punch: 0.6 };

// The scale factor of a motion at time t (seconds).
function factor(kind: MotionKind, t: number): number {
  const u = Math.min(1, t / DURATION[kind]);
  if (kind === 'land') {
    // out-back from 0.35 to 1
    const c = 2.2, v = u - 1;
    return 0.35 + 0.65 * (1 + (c + 1) * v * v * v + c * v * v);
  }
  // a swell to 1.45 that rings down
  return 1 + 0.45 * Math.sin(u * Math.PI * 2.5) * Math.exp(-u * 3.2);
}

export class Motions {
  private byId = new Map<number, Motion>();
  private dt = 0;
  private readonly advance = (m: Motion, id: number) => {
    if (m.group[0] === id) m.age += this.dt;
    if (m.age >= DURATION[m.kind]) this.byId.delete(id);
  };

  /** Starts a motion on renderers (one group: they move about their common base). */
  start(ids: number[], kind: MotionKind): void {
    const m: Motion = { kind, age: 0, pivot: null, group: ids };
    for (const id of ids) this.byId.set(id, m);
  }

  /** Advances every motion by dt; call once a frame before applying. */
  step(dt: number): void {
    this.dt = dt;
    this.byId.forEach(this.advance);
  }

  /** Applies the motion of renderer `id` (if any) to its mesh; `base` finds a group's pivot. */
  apply(id: number, mesh: THREE.Object3D, base: (ids: number[]) => THREE.Vector3): void {
    const m = this.byId.get(id);
    if (!m) return;
    if (!m.pivot) m.pivot = base(m.group);
    const k = factor(m.kind, m.age);
    mesh.position.sub(m.pivot).multiplyScalar(k).add(m.pivot);
    mesh.scale.multiplyScalar(k);
  }

  get active(): number {
    return this.byId.size;
  }
}
