// Many renderers of one model drawn as one instanced mesh: the planes of a busy airport, hundreds
// of a few airframes, become a few draw calls instead of hundreds (three.js works, and makes
// garbage, for every draw call). The members keep their own meshes, out of the scene, for their
// place and motions; each frame their matrices are written in again, in view order. A flock
// grows (a new instanced mesh of twice the room) when it runs out of room, and never shrinks.
//   const f = new Flock(scene, model, material);
//   every frame: f.begin(); for each member: f.add(mesh.matrix); then f.end();
import * as THREE from 'three';
import type { Model } from './models';

const FIRST_ROOM = 32;

export class Flock {
  private mesh: THREE.InstancedMesh;
  private count = 0;

  constructor(private scene: THREE.Scene, private model: Model, material: THREE.Material) {
    this.mesh = this.make(FIRST_ROOM, material);
  }

  /** Members drawn in the last frame. */
  get size(): number {
    return this.count;
  }

  begin(): void {
    this.count = 0;
  }

  /** A member drawn with this matrix (its world matrix) and material (the flock's, or its new one). */
  add(matrix: THREE.Matrix4, material: THREE.Material): void {
    if (this.mesh.material !== material) this.mesh.material = material;
    if (this.count === this.mesh.instanceMatrix.count) {
      const old = this.mesh;
      this.mesh = this.make(old.instanceMatrix.count * 2, material);
      (this.mesh.instanceMatrix.array as Float32Array).set(old.instanceMatrix.array);
      this.scene.remove(old);
      old.dispose();
    }
    this.mesh.setMatrixAt(this.count++, matrix);
  }

  end(): void {
    const m = this.mesh;
    m.count = this.count;
    m.visible = this.count > 0;
    if (this.count === 0) return;
    m.instanceMatrix.clearUpdateRanges();
    m.instanceMatrix.addUpdateRange(0, this.count * 16);
    m.instanceMatrix.needsUpdate = true;
  }

  private make(room: number, material: THREE.Material): THREE.InstancedMesh {
    const m = new THREE.InstancedMesh(this.model.geometry, material, room);
    m.instanceMatrix.setUsage(THREE.DynamicDrawUsage);
    m.frustumCulled = false; // (its members are all over the place)
    m.castShadow = !this.model.flat;
    m.receiveShadow = true;
    this.scene.add(m);
    return m;
  }
}
