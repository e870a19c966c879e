// Draws the view in 3D with three.js: the world around the scene (world.ts: sky, light, soft
// shadows, ground) and, kept by view id and updated in place, the renderers (meshes.ts), the 3D
// texts (labels.ts), the trails (trails.ts) and the particle effects (bursts.ts), seen through
// the view's camera (camera.ts), in three.js's draw order sorted without garbage (order.ts); a
// dark scene gets its light show (disco.ts). Feedback (a bounce, a punch, a burst) can be asked
// for by renderer id or at a renderer's place.
//   const r = new Renderer3D(canvas); r.resize(w, h); every frame: r.draw(view, dt)
import * as THREE from 'three';
import type { Vec3, View } from '../view';
import { toPos } from './convert';
import { Bursts, CONFETTI } from './bursts';
import { ViewCamera } from './camera';
import { Disco } from './disco';
import { Labels } from './labels';
import { Meshes } from './meshes';
import { DrawOrder } from './order';
import type { MotionKind } from './motion';
import { Trails } from './trails';
import { World } from './world';

export class Renderer3D {
  readonly renderer: THREE.WebGLRenderer;
  readonly disco: Disco;
  private scene = new THREE.Scene();
  private camera = new ViewCamera();
  private world: World;
  private meshes: Meshes;
  private labels: Labels;
  private trails: Trails;
  private bursts: Bursts;
  private order = new DrawOrder();
  private width = 1;
  private height = 1;

  constructor(canvas: HTMLCanvasElement) {
    this.renderer = new THREE.WebGLRenderer({ canvas, antialias: true, powerPreference: 'high-performance' });
    this.renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
    this.world = new World(this.scene, this.renderer);
    this.disco = new Disco(this.scene);
    this.trails = new Trails(this.scene, this.renderer);
    this.meshes = new Meshes(this.scene, this.disco, this.renderer, this.renderer.extensions.has('WEBGL_multi_draw'));
    this.labels = new Labels(this.scene, this.renderer);
    this.bursts = new Bursts(this.scene);
  }

  resize(width: number, height: number): void {
    this.width = Math.max(1, width);
    this.height = Math.max(1, height);
    this.renderer.setSize(this.width, this.height, false);
    this.camera.resize(this.width / this.height);
  }

  /** Number of objects drawn in the last frame (renderers, labels, ribbons, bursts). */
  get objectCount(): number {
    return this.meshes.count + this.labels.count + this.trails.count + this.bursts.count;
  }

  /** For tests: renderers drawn in the last frame (each renderer the view shows, once). */
  get renderersShown(): number {
    return this.meshes.shown;
  }

  /**
   * For tests: the last frame's trails drawn again alone, over the background; the drawing
   * buffer's pixels (RGBA, the bottom row first). The next frame draws everything again.
   */
  trailsAlone(): { width: number; height: number; pixels: Uint8Array } {
    const kids = this.scene.children, shown = kids.map((c) => c.visible), mesh = this.trails.drawing;
    for (const c of kids) if (c !== mesh) c.visible = false;
    this.renderer.render(this.scene, this.camera.camera);
    const gl = this.renderer.getContext(), width = gl.drawingBufferWidth, height = gl.drawingBufferHeight;
    const pixels = new Uint8Array(width * height * 4);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    kids.forEach((c, i) => (c.visible = shown[i]));
    return { width, height, pixels };
  }

  /** The three.js camera of the last frame (for tests that measure what the screen shows). */
  get viewCamera(): THREE.Camera {
    return this.camera.camera;
  }

  draw(view: View, dt: number): void {
    // (what follows the camera is worked out again only when it moved)
    if (this.camera.update(view.camera, view.cameraStill, this.scene)) this.world.update(this.camera.camera, this.scene.background as THREE.Color);
    const cam = this.camera.camera;
    const time = view.time;
    this.disco.update(this.world.dark, time);
    this.meshes.update(view.renderers, view.animators, time, dt);
    this.labels.update(view.texts, dt, cam.position);
    this.trails.update(view.trails, time, cam.position);
    this.bursts.update(view.effects, dt, cam.position);
    this.order.keep(this.renderer, this.scene);
    this.renderer.render(this.scene, cam);
  }

  /**
   * For tests: how long a renderer's model looks on the screen along its forward axis (nose to
   * tail), in CSS px, and where its middle is (CSS px from the top left); null when not drawn.
   */
  screenLength(rendererId: number): { length: number; x: number; y: number } | null {
    const m = this.meshes.mesh(rendererId);
    const box = m?.geometry.boundingBox;
    if (!m || !box) return null;
    m.updateMatrixWorld();
    const cam = this.camera.camera;
    const mid = new THREE.Vector3((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, 0);
    const px = (z: number) => {
      const p = mid.clone().setZ(z).applyMatrix4(m.matrixWorld).project(cam);
      return new THREE.Vector2(((p.x + 1) / 2) * this.width, ((1 - p.y) / 2) * this.height);
    };
    const nose = px(box.min.z), tail = px(box.max.z), centre = px((box.min.z + box.max.z) / 2);
    return { length: nose.distanceTo(tail), x: centre.x, y: centre.y };
  }

  /** A bounce (something landed) or a punch (made by a merge) on renderers moving as one. */
  motion(ids: number[], kind: MotionKind): void {
    this.meshes.motions.start(ids, kind);
  }

  /** A burst of confetti where a renderer stands now. */
  burstAt(rendererId: number, big = false): void {
    const m = this.meshes.mesh(rendererId);
    if (!m) return;
    const at = m.position.clone();
    at.y += 1;
    this.bursts.burstAt(at, CONFETTI, this.camera.camera.position, big);
  }

  /** A big burst of confetti at a point of the view's world. */
  burstAtPoint(position: Vec3, big = false): void {
    this.bursts.burstAt(toPos(position, new THREE.Vector3()), CONFETTI, this.camera.camera.position, big);
  }

  /** A big burst in the middle of the screen, just in front of the world (a celebration). */
  burstOnScreen(): void {
    const cam = this.camera.camera;
    const at = new THREE.Vector3(0, 0.1, 0.9).unproject(cam);
    const toward = at.sub(cam.position).normalize();
    this.bursts.burstAt(cam.position.clone().addScaledVector(toward, 25), CONFETTI, cam.position, true);
  }
}
