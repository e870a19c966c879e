// The view's camera on three.js: a perspective or orthographic camera at the view's pose, field
// of view and clip planes, sized to the drawing area; the background and the fog follow its
// colour and far plane. Without a camera in the view, a default look at the origin.
import * as THREE from 'three';
import type { CameraView } from '../view';
import { setColor, toPos, toRot } from './convert';

export class ViewCamera {
  private perspective = new THREE.PerspectiveCamera(50, 1, 0.3, 1000);
  private ortho = new THREE.OrthographicCamera(-1, 1, 1, -1, 0.3, 1000);
  private c = new THREE.Color();
  /** The camera of the last update. */
  camera: THREE.PerspectiveCamera | THREE.OrthographicCamera = this.perspective;

  update(c: CameraView | null, aspect: number, scene: THREE.Scene): void {
    if (!c) {
      this.perspective.position.set(0, 30, 40);
      this.perspective.lookAt(0, 0, 0);
      this.perspective.aspect = aspect;
      this.perspective.updateProjectionMatrix();
      this.camera = this.perspective;
      return;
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
}
