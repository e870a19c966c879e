// The view's trails as fading ribbons. The front end keeps each trail's recent positions itself
// (the view carries only the head) and lets each point fade after the trail's `time`. Every
// trail is written into one shared mesh whose buffers grow as needed, so all trails are one draw
// call however many planes fly.
import * as THREE from 'three';
import type { TrailView } from '../view';
import { setColor, toPos } from './convert';

interface Ribbon {
  points: { p: THREE.Vector3; t: number }[];
  seen: number;
}

export class Trails {
  private ribbons = new Map<number, Ribbon>();
  private mesh: THREE.Mesh;
  private capacity = 0;
  private frame = 0;
  private tmp = new THREE.Vector3();
  private prevSide = new THREE.Vector3();
  private c = new THREE.Color();

  constructor(scene: THREE.Scene) {
    this.mesh = new THREE.Mesh(
      new THREE.BufferGeometry(),
      new THREE.MeshBasicMaterial({ vertexColors: true, transparent: true, depthWrite: false, side: THREE.DoubleSide }),
    );
    this.mesh.frustumCulled = false;
    this.mesh.renderOrder = 5;
    scene.add(this.mesh);
  }

  get count(): number {
    return this.ribbons.size;
  }

  update(trails: TrailView[], time: number, camPos: THREE.Vector3): void {
    this.frame++;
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
    const geo = this.mesh.geometry;
    if (verts > this.capacity || this.capacity === 0) {
      this.capacity = Math.max(verts, this.capacity * 2, 4096);
      geo.setAttribute('position', new THREE.BufferAttribute(new Float32Array(this.capacity * 3), 3).setUsage(THREE.DynamicDrawUsage));
      geo.setAttribute('color', new THREE.BufferAttribute(new Float32Array(this.capacity * 4), 4).setUsage(THREE.DynamicDrawUsage));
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
    this.mesh.visible = v > 0;
  }
}
