// The view's trails as fading ribbons, drawn by the GPU. The front end keeps each trail's recent
// positions itself (the view carries only the head): every trail has a column of a float texture,
// one texel per point (x, y, z and when it was laid), SLOTS points in a ring shared by all trails
// that moves on every SAMPLE seconds; the newest point follows the head until the ring moves on.
// A frame writes one row of that texture (the newest point of every trail), copied in on its own
// (renderer.copyTextureToTexture from a one-row texture over that row's texels: three.js's
// upload of a changed texture builds a cache key and more for every upload), and the texture of
// the trails' looks (colour, width, life) only when one changed; the vertex shader builds each
// ribbon segment from its two points, facing the camera, narrowing and fading with age. All
// trails are one instanced draw call, and nothing is built again on the CPU.
import * as THREE from 'three';
import type { TrailView } from '../view';

const SLOTS = 32; // points a trail keeps
const SAMPLE = 1 / 30; // seconds between points
const DEAD = -1e9; // the time of a point that is not there
const FIRST_COLUMNS = 256;
const RAW = 6; // numbers of a trail's look as the view gives it

// An sRGB channel in linear light, as three.js takes an sRGB colour in (inline: a call with
// fractions to a function that is not inlined makes a number on the heap for each).
const linear = (c: number) => (c < 0.04045 ? c * 0.0773993808 : Math.pow(c * 0.9478672986 + 0.0521327014, 2.4));

const vertexShader = /* glsl */ `
uniform sampler2D points;   // column: a trail; row: a slot of the ring (x, y, z, time laid)
uniform sampler2D looks;    // row 0: colour; row 1: width, life, shown, when it began
uniform float now;
uniform int head;           // the ring's newest slot
uniform vec3 eye;
varying vec4 vColor;

void main() {
  const int slots = ${SLOTS};
  int trail = gl_InstanceID / (slots - 1);
  int back = gl_InstanceID - trail * (slots - 1);  // 0: the newest segment
  vec4 newer = texelFetch(points, ivec2(trail, (head - back + 2 * slots) % slots), 0);
  vec4 older = texelFetch(points, ivec2(trail, (head - back - 1 + 2 * slots) % slots), 0);
  vec4 colour = texelFetch(looks, ivec2(trail, 0), 0);
  vec4 look = texelFetch(looks, ivec2(trail, 1), 0);
  float life = max(look.y, 0.05);
  vec4 p = position.x < 0.5 ? older : newer;
  float fade = clamp(1.0 - (now - p.w) / life, 0.0, 1.0);
  float fadeOlder = 1.0 - (now - older.w) / life, fadeNewer = 1.0 - (now - newer.w) / life;
  // Hidden: a trail not shown, a segment whose two ends are both gone, the ring's seam, or a point
  // from before the trail began.
  if (look.z < 0.5 || (fadeOlder <= 0.0 && fadeNewer <= 0.0) || older.w > newer.w || older.w < look.w) {
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    vColor = vec4(0.0);
    return;
  }
  vec3 dir = newer.xyz - older.xyz;
  vec3 side = cross(dir, eye - p.xyz);
  float len = length(side);
  side = len > 1e-6 ? side / len : vec3(0.0);
  side *= look.x * 0.5 * (0.25 + 0.75 * fade);
  vColor = vec4(colour.rgb, colour.a * fade);
  gl_Position = projectionMatrix * viewMatrix * vec4(p.xyz + side * position.y, 1.0);
}`;

const fragmentShader = /* glsl */ `
varying vec4 vColor;
void main() {
  gl_FragColor = vColor;
  #include <colorspace_fragment>
}`;

// Trail id -> column, in typed arrays (linear probing, deletion by shifting back): trails come and
// go all the time (a plane's trails light when it takes off), and this allocates only to grow.
class Columns {
  private keys = new Float64Array(0); // 0: empty (ids are never 0)
  private values = new Int32Array(0);
  private mask = -1;
  private size = 0;

  constructor(capacity: number) {
    this.resize(capacity);
  }

  get(id: number): number {
    for (let i = this.slot(id); ; i = (i + 1) & this.mask) {
      const k = this.keys[i];
      if (k === id) return this.values[i];
      if (k === 0) return -1;
    }
  }

  set(id: number, column: number): void {
    if ((this.size + 1) * 2 > this.keys.length) this.resize(this.keys.length * 2);
    let i = this.slot(id);
    while (this.keys[i] !== 0 && this.keys[i] !== id) i = (i + 1) & this.mask;
    if (this.keys[i] === 0) this.size++;
    this.keys[i] = id;
    this.values[i] = column;
  }

  delete(id: number): void {
    let i = this.slot(id);
    while (this.keys[i] !== id) {
      if (this.keys[i] === 0) return;
      i = (i + 1) & this.mask;
    }
    // Shift back every later entry of the run that may sit in the hole.
    for (let j = (i + 1) & this.mask; this.keys[j] !== 0; j = (j + 1) & this.mask) {
      const key = this.keys[j];
      // (the slot worked out here: a key read from the table and handed to a call is a new number on the heap)
      const home = (Math.imul(key | 0, 0x9e3779b1) ^ ((key / 4294967296) | 0)) & this.mask;
      if (((j - home) & this.mask) >= ((j - i) & this.mask)) {
        this.keys[i] = this.keys[j];
        this.values[i] = this.values[j];
        i = j;
      }
    }
    this.keys[i] = 0;
    this.size--;
  }

  private slot(id: number): number {
    return (Math.imul(id | 0, 0x9e3779b1) ^ ((id / 4294967296) | 0)) & this.mask;
  }

  private resize(capacity: number): void {
    const keys = this.keys, values = this.values;
    this.keys = new Float64Array(capacity);
    this.values = new Int32Array(capacity);
    this.mask = capacity - 1;
    this.size = 0;
    for (let i = 0; i < keys.length; i++) if (keys[i] !== 0) this.set(keys[i], values[i]);
  }
}

export class Trails {
  private columns = 0;
  private points!: THREE.DataTexture;
  private looks!: THREE.DataTexture;
  private column = new Columns(FIRST_COLUMNS * 2); // trail id -> its column
  private seen = new Int32Array(0); // by column: the frame it was last in the view, 0 for free
  private owner = new Float64Array(0); // by column: the trail's id
  private raw = new Float32Array(0); // by column: its look as the view gave it (colour, width, time)
  private free = new Int32Array(0); // columns handed back, a stack
  private freeCount = 0;
  private used = 0; // columns handed out so far (the highest + 1)
  private frame = 0;
  private time = 0; // the last frame's game time
  private head = 0;
  private sample = -1; // the ring's sample number
  private rows: THREE.DataTexture[] = []; // by slot: a one-row texture over that row of the points' texels
  private region = new THREE.Box2(new THREE.Vector2(0, 0), new THREE.Vector2(0, 1)); // the row's columns in use
  private rowAt = new THREE.Vector2(); // where the row goes
  private whole = true; // the points texture is sent whole (by three.js) before the next drawing
  private material: THREE.ShaderMaterial;
  private geometry = new THREE.InstancedBufferGeometry();
  private mesh: THREE.Mesh;
  private shown = 0;

  constructor(scene: THREE.Scene, private renderer: THREE.WebGLRenderer) {
    // One segment: two ends (x: 0 older, 1 newer) and two sides (y: -1, +1).
    const quad = new Float32Array([0, -1, 0, 1, -1, 0, 1, 1, 0, 0, -1, 0, 1, 1, 0, 0, 1, 0]);
    this.geometry.setAttribute('position', new THREE.BufferAttribute(quad, 3));
    this.geometry.instanceCount = 0;
    this.material = new THREE.ShaderMaterial({
      vertexShader,
      fragmentShader,
      uniforms: { points: { value: null }, looks: { value: null }, now: { value: 0 }, head: { value: 0 }, eye: { value: new THREE.Vector3() } },
      transparent: true,
      depthWrite: false,
      side: THREE.DoubleSide,
    });
    this.grow(FIRST_COLUMNS);
    this.mesh = new THREE.Mesh(this.geometry, this.material);
    this.mesh.frustumCulled = false;
    this.mesh.renderOrder = 5;
    scene.add(this.mesh);
  }

  /** Ribbons shown in the last frame. */
  get count(): number {
    return this.shown;
  }

  update(trails: TrailView[], time: number, camPos: THREE.Vector3): void {
    this.frame++;
    // Game time that went back (a scene started again) starts every ribbon afresh.
    let whole = time < this.time;
    if (whole) this.restart();
    this.time = time;
    const n = trails.length;
    let fresh = 0;
    for (let i = 0; i < n; i++) if (this.column.get(trails[i].id) < 0) fresh++;
    while (this.used + fresh - this.freeCount > this.columns) this.grow(this.columns * 2);
    // The ring moves on every SAMPLE seconds: the new newest slot starts empty for every trail.
    const sample = Math.floor(time / SAMPLE);
    const moved = sample !== this.sample;
    if (moved) {
      this.sample = sample;
      this.head = (this.head + 1) % SLOTS;
    }
    const pts = this.points.image.data as Float32Array;
    const looks = this.looks.image.data as Float32Array;
    const row = this.head * this.columns * 4;
    if (moved) for (let c = 0; c < this.used; c++) pts[row + c * 4 + 3] = DEAD;
    // (one trail a call: after a deoptimisation, the small method is quick to be optimised again,
    // where this loop, run once a frame, would make numbers on the heap for a while)
    for (let i = 0; i < n; i++) this.take(trails[i], row);
    // Trails that left the view take their ribbons with them.
    this.shown = 0;
    for (let c = 0; c < this.used; c++) {
      if (this.seen[c] === this.frame) {
        this.shown++;
      } else if (this.seen[c] !== 0) {
        this.seen[c] = 0;
        looks[(this.columns + c) * 4 + 2] = 0;
        this.looks.needsUpdate = true;
        this.column.delete(this.owner[c]);
        this.free[this.freeCount++] = c;
      }
    }
    if (whole || this.whole) {
      // (three.js sends it when it next draws it, and the next frames copy their rows in)
      this.points.needsUpdate = true;
      this.whole = false;
    } else if (this.used > 0) {
      this.region.max.x = this.used;
      this.rowAt.y = this.head;
      this.renderer.copyTextureToTexture(this.rows[this.head], this.points, this.region, this.rowAt);
    }
    const u = this.material.uniforms;
    u.now.value = time;
    u.head.value = this.head;
    (u.eye.value as THREE.Vector3).copy(camPos);
    this.geometry.instanceCount = this.used * (SLOTS - 1);
    this.mesh.visible = this.shown > 0;
  }

  // A trail of this frame's view: its column, its newest point and its look.
  private take(tv: TrailView, row: number): void {
    const pts = this.points.image.data as Float32Array;
    const looks = this.looks.image.data as Float32Array;
    const raw = this.raw;
    let c = this.column.get(tv.id);
    if (c < 0) {
      c = this.freeCount > 0 ? this.free[--this.freeCount] : this.used++;
      this.column.set(tv.id, c);
      this.owner[c] = tv.id;
      looks[(this.columns + c) * 4 + 3] = this.time; // a fresh ribbon: older points in its column are not its own
      looks[(this.columns + c) * 4 + 2] = 1; // shown
      raw.fill(NaN, c * RAW, (c + 1) * RAW); // (its look is worked out afresh)
      this.looks.needsUpdate = true;
    }
    this.seen[c] = this.frame;
    if (tv.emitting) {
      const at = row + c * 4;
      pts[at] = tv.position[0];
      pts[at + 1] = tv.position[1];
      pts[at + 2] = -tv.position[2]; // the view is left-handed, three.js right-handed
      pts[at + 3] = this.time;
    }
    // Its look, worked out and sent only when something in it changed (the view's numbers are
    // 32-bit floats: kept as such, they compare exactly).
    const k = c * RAW, col = tv.color;
    if (raw[k] !== col[0] || raw[k + 1] !== col[1] || raw[k + 2] !== col[2] || raw[k + 3] !== col[3] || raw[k + 4] !== tv.width || raw[k + 5] !== tv.time) {
      raw[k] = col[0];
      raw[k + 1] = col[1];
      raw[k + 2] = col[2];
      raw[k + 3] = col[3];
      raw[k + 4] = tv.width;
      raw[k + 5] = tv.time;
      const l = c * 4, w = (this.columns + c) * 4;
      looks[l] = linear(col[0]);
      looks[l + 1] = linear(col[1]);
      looks[l + 2] = linear(col[2]);
      looks[l + 3] = col[3];
      looks[w] = tv.width;
      looks[w + 1] = Math.min(tv.time, (SLOTS - 2) * SAMPLE);
      this.looks.needsUpdate = true;
    }
  }

  private restart(): void {
    (this.points.image.data as Float32Array).fill(DEAD);
    (this.looks.image.data as Float32Array).fill(0);
    this.looks.needsUpdate = true;
    this.seen.fill(0);
    this.raw.fill(NaN);
    this.column = new Columns(this.columns * 2);
    this.used = 0;
    this.freeCount = 0;
    this.sample = -1;
  }

  // Room for `columns` trails: the textures are made again, what they held kept.
  private grow(columns: number): void {
    const points = new Float32Array(columns * SLOTS * 4).fill(DEAD);
    const looks = new Float32Array(columns * 2 * 4);
    if (this.points) {
      const old = this.points.image.data as Float32Array, oldLooks = this.looks.image.data as Float32Array;
      for (let s = 0; s < SLOTS; s++) points.set(old.subarray(s * this.columns * 4, (s + 1) * this.columns * 4), s * columns * 4);
      for (let r = 0; r < 2; r++) looks.set(oldLooks.subarray(r * this.columns * 4, (r + 1) * this.columns * 4), r * columns * 4);
      this.points.dispose();
      this.looks.dispose();
    }
    const seen = new Int32Array(columns), owner = new Float64Array(columns), free = new Int32Array(columns);
    const raw = new Float32Array(columns * RAW).fill(NaN);
    raw.set(this.raw);
    this.raw = raw;
    seen.set(this.seen);
    owner.set(this.owner);
    free.set(this.free);
    this.seen = seen;
    this.owner = owner;
    this.free = free;
    this.columns = columns;
    this.points = new THREE.DataTexture(points, columns, SLOTS, THREE.RGBAFormat, THREE.FloatType);
    // (never drawn themselves: only copied from, so three.js never makes textures of them)
    for (let s = 0; s < SLOTS; s++) {
      this.rows[s] = new THREE.DataTexture(points.subarray(s * columns * 4, (s + 1) * columns * 4), columns, 1, THREE.RGBAFormat, THREE.FloatType);
    }
    this.whole = true;
    this.looks = new THREE.DataTexture(looks, columns, 2, THREE.RGBAFormat, THREE.FloatType);
    this.points.needsUpdate = true;
    this.looks.needsUpdate = true;
    this.material.uniforms.points.value = this.points;
    this.material.uniforms.looks.value = this.looks;
  }
}
