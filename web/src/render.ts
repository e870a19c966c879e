// Draws the view in 3D with three.js: a ground, every renderer as a low-poly model (models.ts)
// in its colour and opacity, 3D texts as labels facing the camera, trails as fading ribbons,
// particle effects as bursts, dances for animated objects, and the view's camera. Objects are
// kept by view id and updated in place; what leaves the view is dropped.
import * as THREE from 'three';
import { geometryFor } from './models';
import type { AnimatorView, EffectView, Quat, Rgba, TextView, TrailView, Vec3, View } from './view';

// The view is left-handed (z forward); three.js is right-handed: mirror z.
const toPos = (p: Vec3, out: THREE.Vector3) => out.set(p[0], p[1], -p[2]);
const toRot = (q: Quat, out: THREE.Quaternion) => out.set(-q[0], -q[1], q[2], q[3]);
const setColor = (c: Rgba, out: THREE.Color) => out.setRGB(c[0], c[1], c[2], THREE.SRGBColorSpace);

function hash(s: string): number {
  let h = 2166136261;
  for (let i = 0; i < s.length; i++) h = Math.imul(h ^ s.charCodeAt(i), 16777619);
  return h >>> 0;
}

interface Drawn {
  mesh: THREE.Mesh;
  geometryKey: string;
  seen: number;
}

interface Ribbon {
  points: { p: THREE.Vector3; t: number }[];
  seen: number;
}

interface Burst {
  mesh: THREE.InstancedMesh;
  velocities: THREE.Vector3[];
  spin: THREE.Vector3[];
  age: number;
  life: number;
  size: number;
}

interface Label {
  sprite: THREE.Sprite;
  text: string;
  seen: number;
}

const CONFETTI = [0xf43f5e, 0xf59e0b, 0x22c55e, 0x3b82f6, 0xa855f7, 0xfacc15];

export class Renderer3D {
  readonly renderer: THREE.WebGLRenderer;
  private scene = new THREE.Scene();
  private perspective = new THREE.PerspectiveCamera(50, 1, 0.3, 1000);
  private ortho = new THREE.OrthographicCamera(-1, 1, 1, -1, 0.3, 1000);
  private camera: THREE.Camera = this.perspective;
  private drawn = new Map<number, Drawn>();
  private ribbons = new Map<number, Ribbon>();
  private labels = new Map<number, Label>();
  private effectCounts = new Map<number, number>();
  private bursts: Burst[] = [];
  private textures = new Map<string, { texture: THREE.CanvasTexture; aspect: number }>();
  private burstGeometry = new THREE.TetrahedronGeometry(1);
  private trailMesh: THREE.Mesh;
  private trailCapacity = 0;
  private tmp = new THREE.Vector3();
  private prevSide = new THREE.Vector3();
  private materials = new Map<string, THREE.MeshLambertMaterial>();
  private frame = 0;
  private width = 1;
  private height = 1;
  private c = new THREE.Color();

  constructor(canvas: HTMLCanvasElement) {
    this.renderer = new THREE.WebGLRenderer({ canvas, antialias: true, powerPreference: 'high-performance' });
    this.renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
    this.scene.background = new THREE.Color(0x9fd8f5);
    this.scene.fog = new THREE.Fog(0x9fd8f5, 150, 600);
    this.scene.add(new THREE.HemisphereLight(0xffffff, 0x6b8f5e, 1.9));
    const sun = new THREE.DirectionalLight(0xfff4e0, 1.8);
    sun.position.set(-40, 80, 30);
    this.scene.add(sun);
    // The ground: grass, just below y = 0 so that a scene's own floor lies on top of it.
    const ground = new THREE.Mesh(new THREE.CircleGeometry(1500, 48), new THREE.MeshLambertMaterial({ color: 0x8fd17a }));
    ground.rotation.x = -Math.PI / 2;
    ground.position.y = -0.03;
    this.scene.add(ground);
    const trailGeometry = new THREE.BufferGeometry();
    this.trailMesh = new THREE.Mesh(
      trailGeometry,
      new THREE.MeshBasicMaterial({ vertexColors: true, transparent: true, depthWrite: false, side: THREE.DoubleSide }),
    );
    this.trailMesh.frustumCulled = false;
    this.trailMesh.renderOrder = 5;
    this.scene.add(this.trailMesh);
  }

  resize(width: number, height: number): void {
    this.width = Math.max(1, width);
    this.height = Math.max(1, height);
    this.renderer.setSize(this.width, this.height, false);
  }

  /** Number of objects drawn in the last frame (renderers, labels, ribbons, bursts). */
  get objectCount(): number {
    return this.drawn.size + this.labels.size + this.ribbons.size + this.bursts.length;
  }

  draw(view: View, dt: number): void {
    this.frame++;
    this.updateCamera(view);
    const animators = new Map<number, AnimatorView>();
    for (const a of view.animators) animators.set(a.id, a);
    for (const r of view.renderers) {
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
        const an = animators.get(r.animator);
        if (an && an.trigger) this.dance(m, an, r.id, view.time);
      }
    }
    for (const [id, d] of this.drawn) {
      if (d.seen !== this.frame) {
        this.scene.remove(d.mesh);
        this.drawn.delete(id);
      }
    }
    this.updateLabels(view.texts);
    this.updateTrails(view.trails, view.time);
    this.updateEffects(view.effects, dt);
    this.renderer.render(this.scene, this.camera);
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

  private drop(o: THREE.Mesh | THREE.Sprite) {
    this.scene.remove(o);
    (o.material as THREE.Material).dispose();
  }

  private updateCamera(view: View) {
    const c = view.camera;
    const aspect = this.width / this.height;
    if (!c) {
      this.perspective.position.set(0, 30, 40);
      this.perspective.lookAt(0, 0, 0);
      this.perspective.aspect = aspect;
      this.perspective.updateProjectionMatrix();
      this.camera = this.perspective;
      return;
    }
    setColor(c.background, this.c);
    (this.scene.background as THREE.Color).copy(this.c);
    this.scene.fog!.color.copy(this.c);
    const fog = this.scene.fog as THREE.Fog;
    fog.near = c.far * 0.35;
    fog.far = c.far;
    const cam = c.orthographic ? this.ortho : this.perspective;
    toPos(c.position, cam.position);
    toRot(c.rotation, cam.quaternion);
    if (c.orthographic) {
      const h = c.orthographicSize;
      this.ortho.left = -h * aspect;
      this.ortho.right = h * aspect;
      this.ortho.top = h;
      this.ortho.bottom = -h;
    } else {
      this.perspective.fov = c.fieldOfView;
      this.perspective.aspect = aspect;
    }
    cam.near = Math.max(0.01, c.near);
    cam.far = Math.max(cam.near + 1, c.far);
    cam.updateProjectionMatrix();
    this.camera = cam;
  }

  // A dance picked by the trigger's name, on top of the object's own transform.
  private dance(m: THREE.Mesh, a: AnimatorView, id: number, time: number) {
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

  private textTexture(text: string) {
    let t = this.textures.get(text);
    if (t) return t;
    if (this.textures.size > 256) {
      for (const v of this.textures.values()) v.texture.dispose();
      this.textures.clear();
    }
    const canvas = document.createElement('canvas');
    const ctx = canvas.getContext('2d')!;
    const font = 'bold 96px system-ui, "Segoe UI", Roboto, sans-serif';
    ctx.font = font;
    const w = Math.ceil(ctx.measureText(text).width) + 32;
    canvas.width = Math.max(16, w);
    canvas.height = 128;
    ctx.font = font;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.lineWidth = 14;
    ctx.lineJoin = 'round';
    ctx.strokeStyle = 'rgba(20,30,50,0.85)';
    ctx.strokeText(text, canvas.width / 2, 66);
    ctx.fillStyle = '#ffffff';
    ctx.fillText(text, canvas.width / 2, 66);
    const texture = new THREE.CanvasTexture(canvas);
    texture.colorSpace = THREE.SRGBColorSpace;
    t = { texture, aspect: canvas.width / canvas.height };
    this.textures.set(text, t);
    return t;
  }

  private updateLabels(texts: TextView[]) {
    for (const tv of texts) {
      let l = this.labels.get(tv.id);
      if (!l) {
        const sprite = new THREE.Sprite(new THREE.SpriteMaterial({ transparent: true, depthWrite: false }));
        sprite.renderOrder = 10;
        this.scene.add(sprite);
        l = { sprite, text: '', seen: 0 };
        this.labels.set(tv.id, l);
      }
      l.seen = this.frame;
      const mat = l.sprite.material;
      const tex = this.textTexture(tv.text);
      if (l.text !== tv.text) {
        mat.map = tex.texture;
        mat.needsUpdate = true;
        l.text = tv.text;
      }
      setColor(tv.color, mat.color);
      mat.opacity = Math.max(0, Math.min(1, tv.color[3]));
      toPos(tv.position, l.sprite.position);
      // The texture is 128 px for a 96 px font: a line of fontSize world units.
      const h = Math.max(0.01, tv.fontSize * Math.abs(tv.scale[1]) * (128 / 96));
      l.sprite.scale.set(h * tex.aspect, h, 1);
      l.sprite.visible = tv.text.length > 0 && mat.opacity > 0.002;
    }
    for (const [id, l] of this.labels) {
      if (l.seen !== this.frame) {
        this.drop(l.sprite);
        this.labels.delete(id);
      }
    }
  }

  // Every trail in one mesh: each ribbon's segments are written into shared buffers that grow
  // as needed, so all trails are one draw call however many planes fly.
  private updateTrails(trails: TrailView[], time: number) {
    const camPos = this.camera.position;
    let verts = 0;
    for (const tv of trails) {
      let r = this.ribbons.get(tv.id);
      if (!r) {
        r = { points: [], seen: 0 };
        this.ribbons.set(tv.id, r);
      }
      r.seen = this.frame;
      const life = Math.max(0.05, tv.time);
      const last = r.points[r.points.length - 1];
      toPos(tv.position, this.tmp);
      // A new point once the trail has moved a fraction of its width; else the head follows.
      const step = Math.max(0.05, tv.width * 0.6);
      if (tv.emitting) {
        if (!last || last.p.distanceToSquared(this.tmp) > step * step) r.points.push({ p: this.tmp.clone(), t: time });
        else if (r.points.length > 1) {
          last.p.copy(this.tmp);
          last.t = time;
        }
      }
      while (r.points.length && time - r.points[0].t > life) r.points.shift();
      if (r.points.length > 200) r.points.splice(0, r.points.length - 200);
      if (r.points.length >= 2) verts += (r.points.length - 1) * 6;
    }
    for (const [id, r] of this.ribbons) if (r.seen !== this.frame) this.ribbons.delete(id);
    const geo = this.trailMesh.geometry;
    if (verts > this.trailCapacity || this.trailCapacity === 0) {
      this.trailCapacity = Math.max(verts, this.trailCapacity * 2, 4096);
      geo.setAttribute('position', new THREE.BufferAttribute(new Float32Array(this.trailCapacity * 3), 3).setUsage(THREE.DynamicDrawUsage));
      geo.setAttribute('color', new THREE.BufferAttribute(new Float32Array(this.trailCapacity * 4), 4).setUsage(THREE.DynamicDrawUsage));
    }
    const pos = (geo.getAttribute('position') as THREE.BufferAttribute).array as Float32Array;
    const col = (geo.getAttribute('color') as THREE.BufferAttribute).array as Float32Array;
    let v = 0;
    const dir = new THREE.Vector3(), toCam = new THREE.Vector3(), side = new THREE.Vector3(), prev = new THREE.Vector3();
    for (const tv of trails) {
      const r = this.ribbons.get(tv.id)!;
      const n = r.points.length;
      if (n < 2) continue;
      const life = Math.max(0.05, tv.time);
      setColor(tv.color, this.c);
      const cr = this.c.r, cg = this.c.g, cb = this.c.b;
      let pa = 0;
      for (let i = 0; i < n; i++) {
        const p = r.points[i].p;
        dir.subVectors(r.points[Math.min(n - 1, i + 1)].p, r.points[Math.max(0, i - 1)].p);
        toCam.subVectors(camPos, p);
        side.crossVectors(dir, toCam).normalize().multiplyScalar(tv.width * 0.5 * (0.25 + (0.75 * i) / (n - 1)));
        const a = Math.max(0, 1 - (time - r.points[i].t) / life) * tv.color[3];
        if (i > 0) {
          // Two triangles from the last pair of edge points to this pair.
          const q = [prev.x + this.prevSide.x, prev.y + this.prevSide.y, prev.z + this.prevSide.z,
            prev.x - this.prevSide.x, prev.y - this.prevSide.y, prev.z - this.prevSide.z,
            p.x + side.x, p.y + side.y, p.z + side.z, p.x - side.x, p.y - side.y, p.z - side.z];
          const alphas = [pa, pa, a, a];
          for (const k of [0, 1, 2, 1, 3, 2]) {
            pos[v * 3] = q[k * 3];
            pos[v * 3 + 1] = q[k * 3 + 1];
            pos[v * 3 + 2] = q[k * 3 + 2];
            col[v * 4] = cr;
            col[v * 4 + 1] = cg;
            col[v * 4 + 2] = cb;
            col[v * 4 + 3] = alphas[k];
            v++;
          }
        }
        prev.copy(p);
        this.prevSide.copy(side);
        pa = a;
      }
    }
    geo.setDrawRange(0, v);
    if (v > 0) {
      (geo.getAttribute('position') as THREE.BufferAttribute).addUpdateRange(0, v * 3);
      (geo.getAttribute('color') as THREE.BufferAttribute).addUpdateRange(0, v * 4);
      geo.getAttribute('position').needsUpdate = true;
      geo.getAttribute('color').needsUpdate = true;
    }
    this.trailMesh.visible = v > 0;
  }

  private updateEffects(effects: EffectView[], dt: number) {
    const seen = new Set<number>();
    for (const e of effects) {
      seen.add(e.id);
      const before = this.effectCounts.get(e.id);
      // An effect seen for the first time while playing has just been started.
      if ((before === undefined && e.playing && e.playCount > 0) || (before !== undefined && e.playCount > before)) {
        this.burst(e);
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

  private burst(e: EffectView) {
    const n = 18;
    const origin = toPos(e.position, new THREE.Vector3());
    // Sized to the screen: a burst reads the same near and far.
    const size = Math.max(0.2, origin.distanceTo(this.camera.position) * 0.05);
    const mat = new THREE.MeshLambertMaterial({ flatShading: true });
    const mesh = new THREE.InstancedMesh(this.burstGeometry, mat, n);
    mesh.frustumCulled = false;
    const name = e.effect.toLowerCase();
    const palette = /money|coin|cash|gold/.test(name) ? [0xfacc15, 0xfde047, 0xf59e0b]
      : /smoke|dust|puff/.test(name) ? [0xe5e7eb, 0xcbd5e1, 0x94a3b8]
      : /juice|splash|fruit|slice/.test(name) ? [0xef4444, 0xf97316, 0xfde047]
      : CONFETTI;
    const velocities: THREE.Vector3[] = [], spin: THREE.Vector3[] = [];
    const mtx = new THREE.Matrix4();
    for (let i = 0; i < n; i++) {
      const a = Math.random() * Math.PI * 2, up = 0.6 + Math.random() * 0.8;
      velocities.push(new THREE.Vector3(Math.cos(a) * (0.5 + Math.random()), up * 1.6, Math.sin(a) * (0.5 + Math.random())).multiplyScalar(size * 2.5));
      spin.push(new THREE.Vector3(Math.random() * 8, Math.random() * 8, Math.random() * 8));
      mtx.makeTranslation(origin.x, origin.y, origin.z);
      mesh.setMatrixAt(i, mtx);
      mesh.setColorAt(i, this.c.setHex(palette[i % palette.length]));
    }
    this.scene.add(mesh);
    this.bursts.push({ mesh, velocities, spin, age: 0, life: 0.9, size });
  }
}
