// Draws the view in 3D with three.js: the world (a sky, lights and a grass ground) and, kept by
// view id and updated in place, the renderers (meshes.ts), the 3D texts (labels.ts), the trails
// (trails.ts) and the particle effects (bursts.ts), seen through the view's camera (camera.ts).
//   const r = new Renderer3D(canvas); r.resize(w, h); every frame: r.draw(view, dt)
import * as THREE from 'three';
import type { View } from '../view';
import { Bursts } from './bursts';
import { ViewCamera } from './camera';
import { Labels } from './labels';
import { Meshes } from './meshes';
import { Trails } from './trails';

export class Renderer3D {
  readonly renderer: THREE.WebGLRenderer;
  private scene = new THREE.Scene();
  private camera = new ViewCamera();
  private meshes: Meshes;
  private labels: Labels;
  private trails: Trails;
  private bursts: Bursts;
  private width = 1;
  private height = 1;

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
    this.trails = new Trails(this.scene);
    this.meshes = new Meshes(this.scene);
    this.labels = new Labels(this.scene);
    this.bursts = new Bursts(this.scene);
  }

  resize(width: number, height: number): void {
    this.width = Math.max(1, width);
    this.height = Math.max(1, height);
    this.renderer.setSize(this.width, this.height, false);
  }

  /** Number of objects drawn in the last frame (renderers, labels, ribbons, bursts). */
  get objectCount(): number {
    return this.meshes.count + this.labels.count + this.trails.count + this.bursts.count;
  }

  draw(view: View, dt: number): void {
    this.camera.update(view.camera, this.width / this.height, this.scene);
    const cam = this.camera.camera;
    this.meshes.update(view.renderers, view.animators, view.time);
    this.labels.update(view.texts);
    this.trails.update(view.trails, view.time, cam.position);
    this.bursts.update(view.effects, dt, cam.position);
    this.renderer.render(this.scene, cam);
  }
}
