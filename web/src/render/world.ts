// The world around a scene's own objects: the sky (the camera's background, a little lighter
// towards the horizon), the light (a soft sky light and a warm sun that casts soft shadows onto
// what lies in view), and a ground just below y = 0 that a scene's floor lies on: grass with some
// variation outdoors, a floor of the background's tone in a dark (indoor) scene, and none at all
// for a camera that looks straight ahead (a backdrop scene), whose ground would show edge-on.
import * as THREE from 'three';

const GRASS = new THREE.Color(0x7cc46a);

/** True for a dark background: an indoor scene (the club). */
export const isDark = (c: THREE.Color) => c.r * 0.2126 + c.g * 0.7152 + c.b * 0.0722 < 0.02;

export class World {
  readonly sun: THREE.DirectionalLight;
  private sky: THREE.HemisphereLight;
  private ground: THREE.Mesh;
  private groundMaterial: THREE.MeshLambertMaterial;
  /** The background is dark (an indoor scene), as of the last update. */
  dark = false;
  private tmp = new THREE.Vector3();
  private look = new THREE.Vector3();
  private reach = NaN; // the shadows' reach last worked out

  constructor(scene: THREE.Scene, renderer: THREE.WebGLRenderer) {
    renderer.shadowMap.enabled = true;
    renderer.shadowMap.type = THREE.PCFSoftShadowMap;
    scene.background = new THREE.Color(0x9fd8f5);
    scene.fog = new THREE.Fog(0x9fd8f5, 150, 600);
    this.sky = new THREE.HemisphereLight(0xf4f9ff, 0x5f7f52, 1.7);
    scene.add(this.sky);
    this.sun = new THREE.DirectionalLight(0xfff1d6, 2.1);
    this.sun.castShadow = true;
    const small = Math.min(window.innerWidth, window.innerHeight) < 600;
    this.sun.shadow.mapSize.set(small ? 1024 : 2048, small ? 1024 : 2048);
    this.sun.shadow.bias = -0.0004;
    this.sun.shadow.normalBias = 0.6;
    this.sun.shadow.radius = 3;
    scene.add(this.sun, this.sun.target);
    this.groundMaterial = new THREE.MeshLambertMaterial({ vertexColors: true });
    this.ground = new THREE.Mesh(groundGeometry(), this.groundMaterial);
    this.ground.rotation.x = -Math.PI / 2;
    this.ground.position.y = -0.03;
    this.ground.receiveShadow = true;
    scene.add(this.ground);
  }

  /** Follows the frame's camera and background: the ground's look, and the sun's shadow over the view. */
  update(camera: THREE.Camera, background: THREE.Color): void {
    const dark = isDark(background);
    if (dark !== this.dark) {
      this.dark = dark;
      this.sky.intensity = dark ? 0.9 : 1.7;
      this.sky.groundColor.set(dark ? 0x1a1030 : 0x5f7f52);
      this.sun.intensity = dark ? 0.9 : 2.1;
    }
    if (dark) this.groundMaterial.color.copy(background).multiplyScalar(1.6);
    else this.groundMaterial.color.copy(GRASS).multiplyScalar(1.28);
    // A camera looking (nearly) level would see the ground edge-on as a band across the screen.
    camera.getWorldDirection(this.tmp);
    this.ground.visible = this.tmp.y < -0.2;
    // The shadows cover the ground the camera looks at: the point under the view's centre.
    const cam = camera.position;
    const t = this.tmp.y < -0.05 ? -cam.y / this.tmp.y : 60;
    this.look.copy(cam).addScaledVector(this.tmp, Math.min(t, 400));
    const reach = Math.max(30, Math.min(260, cam.distanceTo(this.look) * 0.9));
    if (reach !== this.reach) {
      this.reach = reach;
      const s = this.sun.shadow.camera;
      s.left = -reach;
      s.right = reach;
      s.top = reach;
      s.bottom = -reach;
      s.near = 1;
      s.far = reach * 4 + 200;
      s.updateProjectionMatrix();
    }
    this.sun.target.position.copy(this.look);
    this.sun.position.copy(this.look).add(this.tmp.set(-0.45, 1, 0.35).normalize().multiplyScalar(reach * 2 + 80));
  }
}

// A wide disc of grass whose tone varies in soft patches and mown stripes (vertex colours, so one
// draw call); the material's colour tints it.
function groundGeometry(): THREE.BufferGeometry {
  const g = new THREE.CircleGeometry(1500, 64, 0, Math.PI * 2);
  // A fine grid near the middle carries the variation; the far rim stays plain.
  const grid = new THREE.PlaneGeometry(900, 900, 120, 120);
  const color = new THREE.Color();
  const paint = (geo: THREE.BufferGeometry) => {
    const p = geo.getAttribute('position');
    const c = new Float32Array(p.count * 3);
    for (let i = 0; i < p.count; i++) {
      const x = p.getX(i), y = p.getY(i);
      const n = noise(x * 0.018, y * 0.018) * 0.6 + noise(x * 0.07 + 11, y * 0.07 - 7) * 0.4;
      const stripe = Math.floor((y + 450) / 14) % 2 ? 0.045 : -0.045;
      const fade = Math.max(0, 1 - Math.hypot(x, y) / 450);
      const k = 0.78 + (n * 0.2 + stripe) * fade;
      color.setRGB(k * 0.86, k, k * 0.8);
      c.set([color.r, color.g, color.b], i * 3);
    }
    geo.setAttribute('color', new THREE.BufferAttribute(c, 3));
  };
  paint(grid);
  // The rim lies a little lower, out of the grid's way (no flicker between the two far off).
  const plain = new Float32Array(g.getAttribute('position').count * 3);
  for (let i = 0; i < plain.length; i += 3) plain.set([0.78 * 0.86, 0.78, 0.78 * 0.8], i);
  g.setAttribute('color', new THREE.BufferAttribute(plain, 3));
  g.translate(0, 0, -0.2);
  const merged = new THREE.BufferGeometry();
  const parts = [g.toNonIndexed(), grid.toNonIndexed()];
  const count = parts.reduce((n, q) => n + q.getAttribute('position').count, 0);
  const pos = new Float32Array(count * 3), col = new Float32Array(count * 3), nor = new Float32Array(count * 3);
  let o = 0;
  for (const q of parts) {
    pos.set(q.getAttribute('position').array as Float32Array, o * 3);
    col.set(q.getAttribute('color').array as Float32Array, o * 3);
    nor.set(q.getAttribute('normal').array as Float32Array, o * 3);
    o += q.getAttribute('position').count;
  }
  merged.setAttribute('position', new THREE.BufferAttribute(pos, 3));
  merged.setAttribute('color', new THREE.BufferAttribute(col, 3));
  merged.setAttribute('normal', new THREE.BufferAttribute(nor, 3));
  return merged;
}

// Smooth value noise in about [-1, 1].
function noise(x: number, y: number): number {
  const xi = Math.floor(x), yi = Math.floor(y);
  const fx = x - xi, fy = y - yi;
  const h = (a: number, b: number) => {
    const s = Math.sin(a * 127.1 + b * 311.7) * 43758.5453;
    return (s - Math.floor(s)) * 2 - 1;
  };
  const sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const a = h(xi, yi) + (h(xi + 1, yi) - h(xi, yi)) * sx;
  const b = h(xi, yi + 1) + (h(xi + 1, yi + 1) - h(xi, yi + 1)) * sx;
  return a + (b - a) * sy;
}
