// The view's trails as fading ribbons, drawn by the GPU. The front end keeps each trail's recent
// positions itself (the view carries only the head): every trail has a column of a float texture,
// one texel per point (x, y, z and when it was laid), SLOTS points in a ring shared by all trails
// that moves on every SAMPLE seconds; the newest point follows the head until the ring moves on.
// A frame writes one row of that texture (the newest point of every trail), sent on its own
// (rows.ts: three.js's upload of a changed texture sends it whole and builds a cache key and more
// for every upload). What is drawn is the
// draw list, a second float texture: the trails in the view with a point laid less than their life
// ago, in column order, each with its column and look (colour, width, life, when it began), made
// again and sent in the same way only when a trail joins or leaves it or a look changes. All
// trails are one instanced draw call: an instance is GROUP trails of the list, each the segments
// that the longest life among them can show, each segment an indexed quad (four corners, each
// worked out once); the vertex shader reads a segment's two points (none for a segment past its
// trail's life), builds it facing the camera, narrowing and fading with age. Nothing is built
// again on the CPU.
import * as THREE from 'three';
import type { TrailView } from '../view';
import { sendRows } from './rows';

const SLOTS = 32; // points a trail keeps
const RATE = 30; // points a second
const SAMPLE = 1 / RATE; // seconds between points
const DEAD = -1e9; // the time of a point that is not there
const FIRST_COLUMNS = 256;
const RAW = 6; // numbers of a trail's look as the view gives it
const LOOK = 8; // numbers of a trail's record in the draw list: column, width, life, when it began; colour
const GROUP = 32; // trails of the draw list an instance draws

// An sRGB channel in linear light, as three.js takes an sRGB colour in (inline: a call with
// fractions to a function that is not inlined makes a number on the heap for each).
const linear = (c: number) => (c < 0.04045 ? c * 0.0773993808 : Math.pow(c * 0.9478672986 + 0.0521327014, 2.4));

const vertexShader = /* glsl */ `
uniform sampler2D points;   // column: a trail; row: a slot of the ring (x, y, z, time laid)
uniform sampler2D list;     // column: a trail drawn; row 0: its column, width, life, when it began; row 1: colour
uniform int count;          // trails in the draw list
uniform int segs;           // segments drawn of each
uniform float now;
uniform int head;           // the ring's newest slot
uniform vec3 eye;
varying vec4 vColor;

void main() {
  const int slots = ${SLOTS};
  // The corner: its trail of the list, its segment (0: the newest), its end (x: 0 older, 1 newer)
  // and side (y: -1, +1).
  int quad = gl_VertexID >> 2, corner = gl_VertexID & 3;
  int member = quad / segs;
  int back = quad - member * segs;
  int k = gl_InstanceID * ${GROUP} + member;
  vec2 position = vec2(corner == 1 || corner == 2 ? 1.0 : 0.0, corner < 2 ? -1.0 : 1.0);
  if (k >= count) {  // past the end of the list, in its last instance
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    vColor = vec4(0.0);
    return;
  }
  vec4 trail = texelFetch(list, ivec2(k, 0), 0);
  float life = trail.z;
  // Hidden: a segment older than the trail's life can make visible (see segments()), before its
  // points are read; then a segment whose two ends are both gone, the ring's seam, or a point
  // from before the trail began.
  if (float(back) >= floor(life * ${RATE}.0) + 3.0) {
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    vColor = vec4(0.0);
    return;
  }
  int column = int(trail.x);
  vec4 newer = texelFetch(points, ivec2(column, (head - back + 2 * slots) % slots), 0);
  vec4 older = texelFetch(points, ivec2(column, (head - back - 1 + 2 * slots) % slots), 0);
  float fadeOlder = 1.0 - (now - older.w) / life, fadeNewer = 1.0 - (now - newer.w) / life;
  if ((fadeOlder <= 0.0 && fadeNewer <= 0.0) || older.w > newer.w || older.w < trail.w) {
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    vColor = vec4(0.0);
    return;
  }
  vec4 p = position.x < 0.5 ? older : newer;
  float fade = clamp(1.0 - (now - p.w) / life, 0.0, 1.0);
  vec3 dir = newer.xyz - older.xyz;
  vec3 side = cross(dir, eye - p.xyz);
  float len = length(side);
  side = len > 1e-6 ? side / len : vec3(0.0);
  side *= trail.y * 0.5 * (0.25 + 0.75 * fade);
  vec4 colour = texelFetch(list, ivec2(k, 1), 0);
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

// Segments of a trail, newest first, that its life can make visible. The ring moves on once a
// frame at most and only into a new SAMPLE, so the newer point of segment `back` was last laid more
// than (back - 2) * SAMPLE seconds ago: from back >= life / SAMPLE + 2 on, both ends are gone
// (one more kept against rounding; the vertex shader hides from the same count on).
const segments = (life: number) => Math.min(SLOTS - 1, Math.floor(life * RATE) + 3);

export class Trails {
  private columns = 0;
  private points!: THREE.DataTexture;
  private column = new Columns(FIRST_COLUMNS * 2); // trail id -> its column
  private seen = new Int32Array(0); // by column: the frame it was last in the view, 0 for free
  private owner = new Float64Array(0); // by column: the trail's id
  private raw = new Float32Array(0); // by column: its look as the view gave it (colour, width, time)
  private look = new Float32Array(0); // by column: its record in the draw list (LOOK numbers)
  private laid = new Float64Array(0); // by column: when its newest point was laid (DEAD: none yet)
  private drawn = new Uint8Array(0); // by column: 1 while it is in the draw list
  private reach = new Uint8Array(0); // by column: the segments its life can show (segments())
  private lookHalves = new Uint16Array(0); // `look` in 16-bit halves, to be copied (see relist())
  private free = new Int32Array(0); // columns handed back, a stack
  private freeCount = 0;
  private used = 0; // columns handed out so far (the highest + 1)
  private frame = 0;
  private time = 0; // the last frame's game time
  private head = 0;
  private sample = -1; // the ring's sample number
  private list!: THREE.DataTexture; // the draw list (LOOK numbers a trail, in two rows)
  private listed = false; // the draw list is as `drawn` and `look` say
  private listHalves = new Uint16Array(0); // the list's numbers in 16-bit halves
  private listCount = 0;
  private material: THREE.ShaderMaterial;
  private geometry = new THREE.InstancedBufferGeometry();
  private mesh: THREE.Mesh;
  private shown = 0;

  constructor(scene: THREE.Scene, private renderer: THREE.WebGLRenderer) {
    this.material = new THREE.ShaderMaterial({
      vertexShader,
      fragmentShader,
      uniforms: {
        points: { value: null }, list: { value: null }, count: { value: 0 }, segs: { value: 1 },
        now: { value: 0 }, head: { value: 0 }, eye: { value: new THREE.Vector3() },
      },
      transparent: true,
      depthWrite: false,
      side: THREE.DoubleSide,
    });
    // An instance's quads, numbered by the corners' indices: GROUP trails of `segs` segments each
    // (the first GROUP * segs quads drawn); corners 0 and 1 along one side, from the older end.
    const quads = GROUP * (SLOTS - 1), index = new Uint16Array(quads * 6);
    for (let q = 0; q < quads; q++) index.set([0, 1, 2, 0, 2, 3].map((i) => q * 4 + i), q * 6);
    this.geometry.setIndex(new THREE.BufferAttribute(index, 1));
    this.geometry.instanceCount = 0;
    this.mesh = new THREE.Mesh(this.geometry, this.material);
    this.grow(FIRST_COLUMNS);
    this.mesh.frustumCulled = false;
    this.mesh.renderOrder = 5;
    scene.add(this.mesh);
  }

  /** Ribbons shown in the last frame. */
  get count(): number {
    return this.shown;
  }

  /** For tests: the one mesh that draws every ribbon. */
  get drawing(): THREE.Object3D {
    return this.mesh;
  }

  update(trails: TrailView[], time: number, camPos: THREE.Vector3): void {
    this.frame++;
    // Game time that went back (a scene started again) starts every ribbon afresh.
    const whole = time < this.time;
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
        if (this.drawn[c] !== 0) {
          this.drawn[c] = 0;
          this.listed = false;
        }
        this.column.delete(this.owner[c]);
        this.free[this.freeCount++] = c;
      }
    }
    if (!this.listed) this.relist();
    // (sent whole by three.js when it next draws it after a restart, or while it does not hold it)
    if (whole || (this.used > 0 && !sendRows(this.renderer, this.points, this.head, 1, this.used))) this.points.needsUpdate = true;
    const u = this.material.uniforms;
    u.now.value = time;
    u.head.value = this.head;
    (u.eye.value as THREE.Vector3).copy(camPos);
    this.mesh.visible = this.listCount > 0;
  }

  // A trail of this frame's view: its column, its newest point and its look.
  private take(tv: TrailView, row: number): void {
    const pts = this.points.image.data as Float32Array;
    const raw = this.raw, look = this.look;
    let c = this.column.get(tv.id);
    if (c < 0) {
      c = this.freeCount > 0 ? this.free[--this.freeCount] : this.used++;
      this.column.set(tv.id, c);
      this.owner[c] = tv.id;
      look[c * LOOK] = c;
      look[c * LOOK + 3] = this.time; // a fresh ribbon: older points in its column are not its own
      this.laid[c] = DEAD;
      raw.fill(NaN, c * RAW, (c + 1) * RAW); // (its look is worked out afresh)
    }
    this.seen[c] = this.frame;
    if (tv.emitting) {
      const at = row + c * 4;
      pts[at] = tv.position[0];
      pts[at + 1] = tv.position[1];
      pts[at + 2] = -tv.position[2]; // the view is left-handed, three.js right-handed
      pts[at + 3] = this.time;
      this.laid[c] = this.time;
    }
    // Its look, worked out and listed only when something in it changed (the view's numbers are
    // 32-bit floats: kept as such, they compare exactly).
    const k = c * RAW, col = tv.color;
    if (raw[k] !== col[0] || raw[k + 1] !== col[1] || raw[k + 2] !== col[2] || raw[k + 3] !== col[3] || raw[k + 4] !== tv.width || raw[k + 5] !== tv.time) {
      raw[k] = col[0];
      raw[k + 1] = col[1];
      raw[k + 2] = col[2];
      raw[k + 3] = col[3];
      raw[k + 4] = tv.width;
      raw[k + 5] = tv.time;
      const l = c * LOOK;
      look[l + 1] = tv.width;
      look[l + 2] = Math.max(Math.fround(Math.min(tv.time, (SLOTS - 2) * SAMPLE)), 0.05);
      this.reach[c] = segments(look[l + 2]);
      look[l + 4] = linear(col[0]);
      look[l + 5] = linear(col[1]);
      look[l + 6] = linear(col[2]);
      look[l + 7] = col[3];
      this.listed = false;
    }
    // It is drawn while a point of it may be visible: laid less than its life ago (a SAMPLE more
    // against rounding). (Here, a call per trail, not in update's loop over the columns: see there.)
    const drawn = this.time - this.laid[c] < look[c * LOOK + 2] + SAMPLE ? 1 : 0;
    if (drawn !== this.drawn[c]) {
      this.drawn[c] = drawn;
      this.listed = false;
    }
  }

  // The draw list made again from the trails drawn, in the order of their columns (the order in
  // which ribbons that cross blend, as one draw call draws them), and the segments drawn of each:
  // as many as the longest life among them can show.
  // (The records are copied in 16-bit halves, which are small integers in every tier of V8: a
  // float read from a typed array is a new number on the heap until the code is optimised, and
  // this runs only when the list changes.)
  private relist(): void {
    const list = this.listHalves, look = this.lookHalves, colours = this.columns * 8;
    let count = 0, longest = 0;
    for (let c = 0; c < this.used; c++) {
      if (this.drawn[c] === 0) continue;
      const at = count * 8, l = c * LOOK * 2;
      for (let i = 0; i < 8; i++) {
        list[at + i] = look[l + i];
        list[colours + at + i] = look[l + 8 + i];
      }
      longest = Math.max(longest, this.reach[c]);
      count++;
    }
    this.listCount = count;
    const u = this.material.uniforms;
    u.count.value = count;
    u.segs.value = Math.max(longest, 1);
    this.geometry.instanceCount = Math.ceil(count / GROUP);
    this.geometry.setDrawRange(0, GROUP * longest * 6);
    if (count > 0 && !sendRows(this.renderer, this.list, 0, 2, count)) this.list.needsUpdate = true;
    this.listed = true;
  }

  private restart(): void {
    (this.points.image.data as Float32Array).fill(DEAD);
    this.seen.fill(0);
    this.drawn.fill(0);
    this.raw.fill(NaN);
    this.column = new Columns(this.columns * 2);
    this.used = 0;
    this.freeCount = 0;
    this.sample = -1;
    this.listed = false;
  }

  // Room for `columns` trails: the points texture and the draw list are made again, what they
  // held kept.
  private grow(columns: number): void {
    const points = new Float32Array(columns * SLOTS * 4).fill(DEAD);
    if (this.points) {
      const old = this.points.image.data as Float32Array;
      for (let s = 0; s < SLOTS; s++) points.set(old.subarray(s * this.columns * 4, (s + 1) * this.columns * 4), s * columns * 4);
      this.points.dispose();
    }
    const seen = new Int32Array(columns), owner = new Float64Array(columns), free = new Int32Array(columns);
    const raw = new Float32Array(columns * RAW).fill(NaN), look = new Float32Array(columns * LOOK);
    const laid = new Float64Array(columns).fill(DEAD), drawn = new Uint8Array(columns), reach = new Uint8Array(columns);
    raw.set(this.raw);
    look.set(this.look);
    laid.set(this.laid);
    drawn.set(this.drawn);
    reach.set(this.reach);
    seen.set(this.seen);
    owner.set(this.owner);
    free.set(this.free);
    this.raw = raw;
    this.look = look;
    this.laid = laid;
    this.drawn = drawn;
    this.reach = reach;
    this.lookHalves = new Uint16Array(look.buffer);
    this.seen = seen;
    this.owner = owner;
    this.free = free;
    this.columns = columns;
    this.points = new THREE.DataTexture(points, columns, SLOTS, THREE.RGBAFormat, THREE.FloatType);
    this.points.needsUpdate = true;
    this.material.uniforms.points.value = this.points;
    this.list?.dispose();
    const list = new Float32Array(columns * 2 * 4);
    this.list = new THREE.DataTexture(list, columns, 2, THREE.RGBAFormat, THREE.FloatType);
    this.listHalves = new Uint16Array(list.buffer);
    this.material.uniforms.list.value = this.list;
    this.listed = false;
  }
}
