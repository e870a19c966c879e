// The opaque renderers of every model drawn as one batched mesh (three.js's BatchedMesh, one
// multi-draw call over many geometries): the whole airport's planes, trees, posts and lights in
// one draw call for the view and one for the sun's shadow, where one instanced mesh per model
// (flock.ts) made two a model (three.js works, and makes garbage, for every draw call). Models
// flat on the ground (which cast no shadow) have a batch of their own. Each model keeps a row of
// instances; each frame its members take them in view order, their matrices and colours written
// only where they changed (what stands still sends nothing to the GPU), and the instances left
// over are hidden (shown again when members come back). The matrices are written into the batch's
// texture in place and only the rows that changed are sent (rows.ts): three.js would send the
// whole texture, and make garbage, on every frame that any member moved. It grows (room for twice the instances
// or vertices) when it runs out, and never shrinks. Needs WEBGL_multi_draw (without it three.js
// draws every instance on its own: use flocks there); a model whose geometry does not fit the
// batch's (indexed, other attributes) is turned down, for its flock to draw.
//   const b = new Batch(scene, renderer);
//   every frame: for each member: b.add(model, mesh.matrix, colour) || (its flock); then b.end();
import * as THREE from 'three';
import type { Model } from './models';
import { sendRows } from './rows';

const FIRST_INSTANCES = 256;
const FIRST_VERTICES = 1 << 16;
// What every model's geometry carries (parts.ts builds them so), with its item size.
const ATTRIBUTES: Record<string, number> = { position: 3, normal: 3, color: 3 };

/** True for a geometry a batch can hold. */
export function batchable(g: THREE.BufferGeometry): boolean {
  if (g.index) return false;
  const names = Object.keys(g.attributes);
  if (names.length !== 3) return false;
  for (const name of names) {
    const a = g.attributes[name];
    if (ATTRIBUTES[name] !== a.itemSize || 'isInterleavedBufferAttribute' in a || a.normalized) return false;
  }
  return true;
}

// The batch's own texture of instance matrices (16 floats an instance, in rows of the texture's
// width), which three.js keeps to itself.
type Matrices = { _matricesTexture?: THREE.DataTexture };

const NONE = 1 << 30;

interface Row {
  geometryId: number;
  ids: number[]; // its instances, in the order members take them
  used: number; // taken this frame
  shown: number; // shown after the last frame (the rest are hidden)
}

class Layer {
  readonly mesh: THREE.BatchedMesh;
  readonly rows: Row[] = [];
  private vertices = 0;
  private room = FIRST_VERTICES; // vertices
  private instances = 0;
  private readonly c = new THREE.Color();
  private readonly m = new THREE.Matrix4();
  // The lowest and highest instance whose matrix changed since the texture was last sent.
  private low = NONE;
  private high = -1;

  constructor(scene: THREE.Scene, private renderer: THREE.WebGLRenderer, material: THREE.Material, depth: THREE.Material, casts: boolean) {
    const m = this.mesh = new THREE.BatchedMesh(FIRST_INSTANCES, FIRST_VERTICES, FIRST_VERTICES, material);
    m.perObjectFrustumCulled = false; // (draws all; culling would redo the draw list every frame)
    m.sortObjects = false; // (opaque: the depth test sorts them)
    m.frustumCulled = false; // (its members are all over the place)
    m.castShadow = casts;
    m.receiveShadow = true;
    m.customDepthMaterial = depth;
    m.visible = false;
    scene.add(m);
  }

  row(model: Model): Row {
    const g = model.geometry;
    const n = g.getAttribute('position').count;
    const m = this.mesh;
    if (this.vertices + n > this.room) {
      this.room = Math.max(this.room * 2, this.vertices + n);
      m.setGeometrySize(this.room, this.room);
    }
    this.vertices += n;
    const row = { geometryId: m.addGeometry(g), ids: [], used: 0, shown: 0 };
    this.rows.push(row);
    return row;
  }

  take(row: Row, matrix: THREE.Matrix4, colour: THREE.Color): void {
    const m = this.mesh;
    if (row.used === row.ids.length) {
      if (this.instances === m.maxInstanceCount) m.setInstanceCount(m.maxInstanceCount * 2);
      this.instances++;
      const id = m.addInstance(row.geometryId);
      m.setColorAt(id, colour);
      row.ids.push(id);
    }
    const id = row.ids[row.used];
    if (row.used >= row.shown) m.setVisibleAt(id, true);
    row.used++;
    // Written (and its rows of the texture sent) only on a change: what stands still costs
    // nothing to send. The texture holds 32-bit floats.
    const e = matrix.elements;
    const texture = (m as unknown as Matrices)._matricesTexture;
    if (texture === undefined) {
      // (a three.js that keeps it otherwise: through its own calls, the whole texture sent)
      const was = m.getMatrixAt(id, this.m).elements;
      for (let k = 0; k < 16; k++) {
        if (was[k] !== Math.fround(e[k])) {
          m.setMatrixAt(id, matrix);
          break;
        }
      }
    } else {
      const data = texture.image.data as Float32Array, at = id * 16;
      let k = 0;
      while (k < 16 && data[at + k] === Math.fround(e[k])) k++;
      if (k < 16) {
        for (; k < 16; k++) data[at + k] = e[k];
        if (id < this.low) this.low = id;
        if (id > this.high) this.high = id;
      }
    }
    const c = m.getColorAt(id, this.c);
    if (c.r !== Math.fround(colour.r) || c.g !== Math.fround(colour.g) || c.b !== Math.fround(colour.b)) m.setColorAt(id, colour);
  }

  /** Instances the batch draws (as three.js has them). */
  get shown(): number {
    let n = 0;
    if (!this.mesh.visible) return 0;
    for (const row of this.rows) for (const id of row.ids) if (this.mesh.getVisibleAt(id)) n++;
    return n;
  }

  end(): void {
    const m = this.mesh;
    let any = false;
    for (let i = 0; i < this.rows.length; i++) {
      const row = this.rows[i];
      for (let j = row.used; j < row.shown; j++) m.setVisibleAt(row.ids[j], false);
      row.shown = row.used;
      if (row.used) any = true;
      row.used = 0;
    }
    m.visible = any;
    this.send();
  }

  // The rows of the matrices' texture that changed, or the whole texture (by three.js) when it
  // does not hold the texture as it stands (new, or grown).
  private send(): void {
    if (this.high < 0) return;
    const texture = (this.mesh as unknown as Matrices)._matricesTexture!;
    const perRow = texture.image.width >> 2; // instances a row (the width is a multiple of 4)
    const first = (this.low - (this.low % perRow)) / perRow, last = (this.high - (this.high % perRow)) / perRow;
    if (!sendRows(this.renderer, texture, first, last - first + 1)) texture.needsUpdate = true;
    this.low = NONE;
    this.high = -1;
  }
}

export class Batch {
  private material = new THREE.MeshLambertMaterial({ vertexColors: true, flatShading: true });
  private depth = new THREE.MeshDepthMaterial();
  private standing: Layer | null = null; // models that cast shadows
  private flat: Layer | null = null; // models flat on the ground
  private rows = new Map<Model, Row | null>(); // null: the model is not batched

  constructor(private scene: THREE.Scene, private renderer: THREE.WebGLRenderer) {}

  /** A member of `model` drawn with this world matrix and colour (linear); false if the model is not batched. */
  add(model: Model, matrix: THREE.Matrix4, colour: THREE.Color): boolean {
    let row = this.rows.get(model);
    if (row === undefined) {
      row = batchable(model.geometry) ? this.layer(model.flat).row(model) : null;
      this.rows.set(model, row);
    }
    if (row === null) return false;
    (model.flat ? this.flat! : this.standing!).take(row, matrix, colour);
    return true;
  }

  /** Members drawn in the last frame. */
  get shown(): number {
    return (this.standing?.shown ?? 0) + (this.flat?.shown ?? 0);
  }

  end(): void {
    this.standing?.end();
    this.flat?.end();
  }

  private layer(flat: boolean): Layer {
    if (flat) return (this.flat ??= new Layer(this.scene, this.renderer, this.material, this.depth, false));
    return (this.standing ??= new Layer(this.scene, this.renderer, this.material, this.depth, true));
  }
}
