// The view's camera on three.js: a perspective or orthographic camera at the view's pose, field
// of view and clip planes, sized to the drawing area; the background and the fog follow its
// colour and far plane. Without a camera in the view, a default look at the origin. A frame whose
// camera is as before (the view says so) and whose drawing area kept its size touches nothing.
import * as THREE from 'three';
import type { CameraView } from '../view';
import { setColor, toPos, toRot } from './convert';

export class ViewCamera {
  private perspective = new THREE.PerspectiveCamera(50, 1, 0.3, 1000);
  private ortho = new THREE.OrthographicCamera(-1, 1, 1, -1, 0.3, 1000);
  private c = new THREE.Color();
  private lens = [NaN, NaN, NaN, NaN]; // the projection's size (field of view or half height), aspect, near, far
  private aspect = 1;
  private resized = true; // the aspect changed since the last update
  /** The camera of the last update. */
  camera: THREE.PerspectiveCamera | THREE.OrthographicCamera = this.perspective;

  /** The drawing area's width over its height. */
  resize(aspect: number): void {
    this.aspect = aspect;
    this.resized = true;
  }

  /** Follows the view's camera; `still`: the view's camera is as in the last update. False when nothing changed. */
  update(c: CameraView | null, still: boolean, scene: THREE.Scene): boolean {
    if (c && still && !this.resized && this.camera === (c.orthographic ? this.ortho : this.perspective)) return false;
    this.resized = false;
    const aspect = this.aspect;
    if (!c) {
      this.perspective.position.set(0, 30, 40);
      this.perspective.lookAt(0, 0, 0);
      this.perspective.aspect = aspect;
      this.perspective.updateProjectionMatrix();
      this.camera = this.perspective;
      this.lens[0] = NaN;
      return true;
    }
    setColor(c.background, this.c);
    (scene.background as THREE.Color).copy(this.c);
    const fog = scene.fog as THREE.Fog;
    fog.color.copy(this.c);
    fog.near = c.far * 0.35;
    fog.far = c.far;
    const cam = c.orthographic ? this.ortho : this.perspective;
    toPos(c.position, cam.position);
    toRot(c.rotation, cam.quaternion);
    const near = Math.max(0.01, c.near), far = Math.max(near + 1, c.far);
    // The projection is worked out again only when it changes.
    const lens = this.lens, size = c.orthographic ? c.orthographicSize : c.fieldOfView;
    if (cam !== this.camera || lens[0] !== size || lens[1] !== aspect || lens[2] !== near || lens[3] !== far) {
      lens[0] = size;
      lens[1] = aspect;
      lens[2] = near;
      lens[3] = far;
      if (c.orthographic) {
        this.ortho.left = -size * aspect;
        this.ortho.right = size * aspect;
        this.ortho.top = size;
        this.ortho.bottom = -size;
      } else {
        this.perspective.fov = size;
        this.perspective.aspect = aspect;
      }
      cam.near = near;
      cam.far = far;
      cam.updateProjectionMatrix();
    }
    this.camera = cam;
    return true;
  }
}
