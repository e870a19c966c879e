// The view's renderers as three.js meshes: one per renderer id, its model by mesh name
// (models.ts), its colour and opacity as a material shared by every renderer of that colour
// (self-coloured models are drawn white with the renderer's opacity), shadows cast by what
// stands up and received by everything, a dance on top of the object's own transform while its
// animator has a trigger set, and the feedback motions (motion.ts). In a dark scene the floor and
// the lights take the light show's materials (disco.ts). Meshes are updated in place; a
// renderer that leaves the view is dropped.
import * as THREE from 'three';
import type { AnimatorView, RendererView, Rgba } from '../view';
import { hash, setColor, toPos, toRot } from './convert';
import type { Disco } from './disco';
import { modelFor, type Model } from './models';
import { Motions } from './motion';

interface Drawn {
  mesh: THREE.Mesh;
  model: Model;
  key: string;
  seen: number;
}

export class Meshes {
  readonly motions = new Motions();
  private drawn = new Map<number, Drawn>();
  private materials = new Map<string, THREE.MeshLambertMaterial>();
  private frame = 0;
  private c = new THREE.Color();

  constructor(private scene: THREE.Scene, private disco: Disco) {}

  get count(): number {
    return this.drawn.size;
  }

  /** The drawn mesh of a renderer, while it is in the view. */
  mesh(id: number): THREE.Mesh | undefined {
    return this.drawn.get(id)?.mesh;
  }

  update(renderers: RendererView[], animators: AnimatorView[], time: number, dt: number): void {
    this.frame++;
    this.motions.step(dt);
    const byId = new Map<number, AnimatorView>();
    for (const a of animators) byId.set(a.id, a);
    for (const r of renderers) {
      setColor(r.color, this.c);
      const model = modelFor(r.mesh, r.material, this.c);
      const key = `${r.mesh}|${r.material}|${model.tinted ? '' : this.c.getHexString()}`;
      let d = this.drawn.get(r.id);
      if (!d || d.key !== key) {
        if (d) this.scene.remove(d.mesh);
        const mesh = new THREE.Mesh(model.geometry, this.materialFor(r.color));
        mesh.receiveShadow = true;
        d = { mesh, model, key, seen: 0 };
        this.scene.add(mesh);
        this.drawn.set(r.id, d);
      }
      d.seen = this.frame;
      const m = d.mesh;
      toPos(r.position, m.position);
      toRot(r.rotation, m.quaternion);
      m.scale.set(r.scale[0], r.scale[1], r.scale[2]);
      const opaque = r.color[3] >= 0.999;
      if (this.disco.active && /floor/i.test(r.material)) {
        m.material = this.disco.floor;
        this.disco.floor.color.copy(this.c);
        this.disco.placeFloor(m.position, m.scale);
      } else if (this.disco.active && /light/i.test(r.material)) {
        m.material = this.disco.light(this.c);
      } else {
        m.material = this.materialFor(d.model.tinted ? r.color : [1, 1, 1, r.color[3]]);
      }
      m.castShadow = opaque && !d.model.flat;
      m.visible = r.color[3] > 0.002;
      if (r.animator) {
        const an = byId.get(r.animator);
        if (an && an.trigger) dance(m, an, r.id, time);
      }
      this.motions.apply(r.id, m, (ids) => this.base(ids));
    }
    for (const [id, d] of this.drawn) {
      if (d.seen !== this.frame) {
        this.scene.remove(d.mesh);
        this.drawn.delete(id);
      }
    }
  }

  // Where a group stands: the middle of its meshes, at its lowest one.
  private base(ids: number[]): THREE.Vector3 {
    const out = new THREE.Vector3();
    let n = 0, low = Infinity;
    for (const id of ids) {
      const m = this.drawn.get(id)?.mesh;
      if (!m) continue;
      out.add(m.position);
      low = Math.min(low, m.position.y);
      n++;
    }
    if (!n) return out;
    out.divideScalar(n);
    out.y = low;
    return out.clone();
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
