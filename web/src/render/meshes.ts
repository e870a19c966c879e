// The view's renderers as three.js meshes: one per renderer id, its model by mesh name
// (models.ts), its colour and opacity as a material shared by every renderer of that colour,
// and a dance on top of the object's own transform while its animator has a trigger set.
// Meshes are updated in place; a renderer that leaves the view is dropped.
import * as THREE from 'three';
import type { AnimatorView, RendererView, Rgba } from '../view';
import { hash, setColor, toPos, toRot } from './convert';
import { geometryFor } from './models';

interface Drawn {
  mesh: THREE.Mesh;
  geometryKey: string;
  seen: number;
}

export class Meshes {
  private drawn = new Map<number, Drawn>();
  private materials = new Map<string, THREE.MeshLambertMaterial>();
  private frame = 0;

  constructor(private scene: THREE.Scene) {}

  get count(): number {
    return this.drawn.size;
  }

  update(renderers: RendererView[], animators: AnimatorView[], time: number): void {
    this.frame++;
    const byId = new Map<number, AnimatorView>();
    for (const a of animators) byId.set(a.id, a);
    for (const r of renderers) {
      const key = `${r.mesh}|${r.material}`;
      let d = this.drawn.get(r.id);
      if (!d || d.geometryKey !== key) {
        if (d) this.scene.remove(d.mesh);
        d = { mesh: new THREE.Mesh(geometryFor(r.mesh, r.material), this.materialFor(r.color)), geometryKey: key, seen: 0 };
        this.scene.add(d.mesh);
        this.drawn.set(r.id, d);
      }
      d.seen = this.frame;
      const m = d.mesh;
      toPos(r.position, m.position);
      toRot(r.rotation, m.quaternion);
      m.scale.set(r.scale[0], r.scale[1], r.scale[2]);
      m.material = this.materialFor(r.color);
      m.visible = r.color[3] > 0.002;
      if (r.animator) {
        const an = byId.get(r.animator);
        if (an && an.trigger) dance(m, an, r.id, time);
      }
    }
    for (const [id, d] of this.drawn) {
      if (d.seen !== this.frame) {
        this.scene.remove(d.mesh);
        this.drawn.delete(id);
      }
    }
  }

  // Renderers of one colour and opacity share a material (fewer state changes when drawing).
  private materialFor(c: Rgba): THREE.MeshLambertMaterial {
    const q = (x: number) => Math.round(Math.max(0, Math.min(1, x)) * 255);
    const key = `${q(c[0])},${q(c[1])},${q(c[2])},${q(c[3])}`;
    let mat = this.materials.get(key);
    if (!mat) {
      if (this.materials.size > 512) {
        for (const m of this.materials.values()) m.dispose();
        this.materials.clear();
      }
      const a = q(c[3]) / 255;
      mat = new THREE.MeshLambertMaterial({ vertexColors: true, flatShading: true, transparent: a < 1, opacity: a, depthWrite: a >= 1 });
      setColor(c, mat.color);
      this.materials.set(key, mat);
    }
    return mat;
  }
}

// A dance picked by the trigger's name, on top of the object's own transform.
function dance(m: THREE.Mesh, a: AnimatorView, id: number, time: number) {
  const t = time * 6 + (id % 7);
  const s = Math.max(m.scale.y, 0.001);
  switch (hash(a.trigger) % 4) {
    case 0: // bounce
      m.position.y += Math.abs(Math.sin(t)) * 0.25 * s;
      break;
    case 1: // sway
      m.rotateZ(Math.sin(t) * 0.3);
      m.position.y += Math.abs(Math.sin(t * 2)) * 0.08 * s;
      break;
    case 2: // spin
      m.rotateY(t * 0.8);
      break;
    default: // jump and twist
      m.position.y += Math.max(0, Math.sin(t)) * 0.4 * s;
      m.rotateY(Math.sin(t) * 0.6);
  }
}
