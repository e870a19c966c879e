// The view's renderers as three.js meshes: one per renderer id, its model by its role and mesh
// name (models.ts), its colour and opacity as a material shared by every renderer of that colour
// (self-coloured models are drawn white with the renderer's opacity), shadows cast by what
// stands up and received by everything, a dance on top of the object's own transform while its
// animator has a trigger set, and the feedback motions (motion.ts). In a dark scene the floor and
// the lights take the light show's materials (disco.ts). Opaque renderers are drawn in flocks,
// all in one batch (batch.ts) where the browser can draw it, else one instanced mesh per model
// (flock.ts); see-through ones one mesh each. Meshes are updated in place, and a frame in which nothing about a renderer but its place
// changed makes nothing new; a renderer that leaves the view is dropped.
import * as THREE from 'three';
import type { AnimatorView, RendererRole, RendererView, Rgba } from '../view';
import { Batch } from './batch';
import { hash, setColor, toPos, toRot } from './convert';
import type { Disco } from './disco';
import { Flock } from './flock';
import { modelFor, type Model } from './models';
import { Motions } from './motion';

const enum Look { Own, Floor, Light }

interface Drawn {
  mesh: THREE.Mesh;
  model: Model;
  // What the model and the material were made from, to see when they change.
  meshName: string;
  role: RendererRole;
  level: number;
  rgb: number; // the colour, 8 bits a channel
  alpha: number; // the opacity, 0 to 255
  material: string;
  look: Look; // what the light show makes of its material
  generation: number; // of the shared materials its own was taken from
  inFlock: boolean; // drawn by its model's flock (its mesh then stays out of the scene)
  colour: THREE.Color; // its colour in a flock (linear) ...
  colourRgb: number; // ... made from this colour (rgb)
  seen: number;
}

// A colour's channel in 0..255.
const q = (x: number) => Math.round(Math.max(0, Math.min(1, x)) * 255);
const rgbOf = (c: Rgba) => (q(c[0]) << 16) | (q(c[1]) << 8) | q(c[2]);
const WHITE = new THREE.Color(1, 1, 1);

export class Meshes {
  readonly motions = new Motions();
  private drawn = new Map<number, Drawn>();
  private materials = new Map<number, THREE.MeshLambertMaterial>();
  private generation = 0; // grows when the shared materials are dropped
  private animatorAt = new Map<number, number>(); // animator id -> its index in the last view
  private flocks = new Map<Model, Flock>();
  private frame = 0;
  private c = new THREE.Color();
  private white: Rgba = [1, 1, 1, 1];
  private readonly base = (ids: number[]) => this.pivot(ids);
  private readonly sweep = (d: Drawn, id: number) => {
    if (d.seen === this.frame) return;
    if (!d.inFlock) this.scene.remove(d.mesh);
    this.drawn.delete(id);
  };
  private readonly beginFlock = (f: Flock) => f.begin();
  private readonly endFlock = (f: Flock) => f.end();

  private batch: Batch | null;

  /** `batching`: draw the opaque renderers in one batch (batch.ts) where it takes them. */
  constructor(private scene: THREE.Scene, private disco: Disco, renderer: THREE.WebGLRenderer, batching: boolean) {
    this.batch = batching ? new Batch(scene, renderer) : null;
  }

  get count(): number {
    return this.drawn.size;
  }

  /** For tests: renderers drawn in the last frame, by the batch, the flocks or meshes of their own. */
  get shown(): number {
    let n = this.batch?.shown ?? 0;
    for (const f of this.flocks.values()) n += f.shown;
    for (const d of this.drawn.values()) if (!d.inFlock && d.mesh.visible) n++;
    return n;
  }

  /** The drawn mesh of a renderer, while it is in the view. */
  mesh(id: number): THREE.Mesh | undefined {
    return this.drawn.get(id)?.mesh;
  }

  update(renderers: RendererView[], animators: AnimatorView[], time: number, dt: number): void {
    this.frame++;
    this.motions.step(dt);
    if (this.animatorAt.size > 2 * animators.length + 64) this.animatorAt.clear();
    for (let i = 0; i < animators.length; i++) this.animatorAt.set(animators[i].id, i);
    this.flocks.forEach(this.beginFlock);
    for (let i = 0; i < renderers.length; i++) {
      const r = renderers[i];
      const rgb = rgbOf(r.color), alpha = q(r.color[3]);
      let d = this.drawn.get(r.id);
      if (!d || d.meshName !== r.mesh || d.role !== r.role || d.level !== r.level || (!d.model.tinted && d.rgb !== rgb)) {
        setColor(r.color, this.c);
        const model = modelFor(r.mesh, r.role, r.level, this.c);
        if (d && !d.inFlock) this.scene.remove(d.mesh);
        const mesh = new THREE.Mesh(model.geometry, this.materialFor(r.color));
        mesh.receiveShadow = true;
        d = { mesh, model, meshName: r.mesh, role: r.role, level: r.level, rgb: -1, alpha: -1, material: '', look: Look.Own,
          generation: -1, inFlock: false, colour: new THREE.Color(), colourRgb: -1, seen: 0 };
        this.scene.add(mesh);
        this.drawn.set(r.id, d);
      }
      d.seen = this.frame;
      const m = d.mesh;
      toPos(r.position, m.position);
      toRot(r.rotation, m.quaternion);
      m.scale.set(r.scale[0], r.scale[1], r.scale[2]);
      if (d.material !== r.material) {
        d.material = r.material;
        d.look = /floor/i.test(r.material) ? Look.Floor : /light/i.test(r.material) ? Look.Light : Look.Own;
        d.generation = -1;
      }
      const look = this.disco.active ? d.look : Look.Own;
      if (look === Look.Floor) {
        setColor(r.color, this.c);
        m.material = this.disco.floor;
        this.disco.floor.color.copy(this.c);
        this.disco.placeFloor(m.position, m.scale);
        d.generation = -1;
      } else if (look === Look.Light) {
        setColor(r.color, this.c);
        m.material = this.disco.light(this.c);
        d.generation = -1;
      } else if (d.rgb !== rgb || d.alpha !== alpha || d.generation !== this.generation) {
        const white = this.white;
        white[3] = r.color[3];
        m.material = this.materialFor(d.model.tinted ? r.color : white);
        d.generation = this.generation;
      }
      d.rgb = rgb;
      d.alpha = alpha;
      m.castShadow = r.color[3] >= 0.999 && !d.model.flat;
      m.visible = r.color[3] > 0.002;
      if (r.animator) {
        const an = animators[this.animatorAt.get(r.animator) ?? -1];
        if (an && an.id === r.animator && an.trigger) dance(m, an, r.id, time);
      }
      this.motions.apply(r.id, m, this.base);
      const flocks = look === Look.Own && r.color[3] >= 0.999;
      if (flocks !== d.inFlock) {
        d.inFlock = flocks;
        if (flocks) this.scene.remove(m);
        else this.scene.add(m);
      }
      if (flocks) {
        m.updateMatrix();
        if (d.model.tinted && d.colourRgb !== rgb) {
          d.colourRgb = rgb;
          setColor(r.color, d.colour);
        }
        const colour = d.model.tinted ? d.colour : WHITE;
        if (!this.batch?.add(d.model, m.matrix, colour)) this.flockOf(d.model).add(m.matrix, colour);
      }
    }
    this.drawn.forEach(this.sweep);
    this.flocks.forEach(this.endFlock);
    this.batch?.end();
  }

  private flockOf(model: Model): Flock {
    let f = this.flocks.get(model);
    if (!f) {
      f = new Flock(this.scene, model);
      f.begin();
      this.flocks.set(model, f);
    }
    return f;
  }

  // Where a group stands: the middle of its meshes, at its lowest one.
  private pivot(ids: number[]): THREE.Vector3 {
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
    return out;
  }

  // Renderers of one colour and opacity share a material (fewer state changes when drawing).
  private materialFor(c: Rgba): THREE.MeshLambertMaterial {
    const key = rgbOf(c) * 256 + q(c[3]);
    let mat = this.materials.get(key);
    if (!mat) {
      if (this.materials.size > 512) {
        for (const m of this.materials.values()) m.dispose();
        this.materials.clear();
        this.generation++;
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
