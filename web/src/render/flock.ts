// The opaque renderers of one model drawn as one instanced mesh: a busy airport's planes (a few
// airframes, hundreds of each), its trees, gate posts and lights become a few dozen draw calls
// instead of hundreds (three.js works, and makes garbage, for every draw call). Each member
// keeps its own mesh, out of the scene, for its place, motions and colour; each frame the
// members' matrices and colours are written in again, in view order. Every flock draws with one
// white material (three.js sets a material's uniforms up again whenever the material changes
// between two draw calls, and makes garbage doing so), its members' colours as instance colours
// (which multiply the model's vertex colours as a material's colour does), and casts its shadows
// with a depth material drawn instanced only (a material drawn both instanced and not makes
// three.js look its shader up again at every switch). It grows (a new instanced mesh of twice
// the room) when it runs out of room, and never shrinks.
//   const f = new Flock(scene, model);
//   every frame: f.begin(); for each member: f.add(mesh.matrix, colour); then f.end();
import * as THREE from 'three';
import type { Model } from './models';

const FIRST_ROOM = 32;
let depth: THREE.MeshDepthMaterial | null = null; // the flocks' shadows: three.js's default depth material
let white: THREE.MeshLambertMaterial | null = null; // what every flock draws with

export class Flock {
  private mesh: THREE.InstancedMesh;
  private count = 0;
  private material = (white ??= new THREE.MeshLambertMaterial({ vertexColors: true, flatShading: true }));

  constructor(private scene: THREE.Scene, private model: Model) {
    this.mesh = this.make(FIRST_ROOM);
  }

  /** Members drawn in the last frame. */
  get shown(): number {
    return this.count;
  }

  begin(): void {
    this.count = 0;
  }

  /** A member drawn with this matrix (its world matrix) and colour (linear, as a material's). */
  add(matrix: THREE.Matrix4, colour: THREE.Color): void {
    if (this.count === this.mesh.instanceMatrix.count) {
      const old = this.mesh;
      this.mesh = this.make(old.instanceMatrix.count * 2);
      (this.mesh.instanceMatrix.array as Float32Array).set(old.instanceMatrix.array);
      (this.mesh.instanceColor!.array as Float32Array).set(old.instanceColor!.array);
      this.scene.remove(old);
      old.dispose();
    }
    this.mesh.setMatrixAt(this.count, matrix);
    this.mesh.setColorAt(this.count, colour);
    this.count++;
  }

  end(): void {
    const m = this.mesh;
    m.count = this.count;
    m.visible = this.count > 0;
    if (this.count === 0) return;
    // Sent whole (at most twice the members): three.js sorts a list of update ranges with a
    // comparison made anew each time, garbage every frame.
    m.instanceMatrix.needsUpdate = true;
    m.instanceColor!.needsUpdate = true;
  }

  private make(room: number): THREE.InstancedMesh {
    const m = new THREE.InstancedMesh(this.model.geometry, this.material, room);
    m.instanceMatrix.setUsage(THREE.DynamicDrawUsage);
    m.instanceColor = new THREE.InstancedBufferAttribute(new Float32Array(room * 3).fill(1), 3);
    m.instanceColor.setUsage(THREE.DynamicDrawUsage);
    m.frustumCulled = false; // (its members are all over the place)
    m.castShadow = !this.model.flat;
    m.receiveShadow = true;
    m.customDepthMaterial = depth ??= new THREE.MeshDepthMaterial();
    this.scene.add(m);
    return m;
  }
}
