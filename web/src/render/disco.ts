// The light show of a dark (indoor) scene, the club: the floor (a renderer whose material is
// named "Floor") is drawn as one dance floor of glowing tiles that light up on the beat, lights
// (materials named "Light") flash with it, and coloured spotlights sweep the floor. The beat
// comes from the music when it plays (beat(), 0 to 1 just after each beat), else from the clock.
import * as THREE from 'three';

const COLORS = [0xff3fd0, 0x38bdf8, 0xa3e635, 0xfacc15];

export class Disco {
  readonly floor: THREE.MeshLambertMaterial;
  private uniforms = { uTime: { value: 0 }, uBeat: { value: 0 } };
  private lights: THREE.PointLight[] = [];
  private lightMaterials = new Map<number, THREE.MeshLambertMaterial>();
  private on = false;
  private centre = new THREE.Vector3();
  private extent = new THREE.Vector2(10, 10);
  private beatValue = 0;

  /** The beat's envelope now: 1 on the beat, falling towards 0 before the next. */
  beat: () => number = () => {
    const t = performance.now() / 1000;
    return Math.exp(-((t * 2) % 1) * 5);
  };

  constructor(private scene: THREE.Scene) {
    this.floor = new THREE.MeshLambertMaterial({ color: 0xffffff });
    this.floor.onBeforeCompile = (shader) => {
      Object.assign(shader.uniforms, this.uniforms);
      shader.vertexShader = shader.vertexShader
        .replace('#include <common>', '#include <common>\nvarying vec3 vWorld;')
        .replace('#include <worldpos_vertex>', '#include <worldpos_vertex>\nvWorld = (modelMatrix * vec4(transformed, 1.0)).xyz;');
      shader.fragmentShader = shader.fragmentShader
        .replace('#include <common>', `#include <common>
varying vec3 vWorld;
uniform float uTime;
uniform float uBeat;
vec3 tileColor(vec2 cell) {
  float h = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
  float beatStep = floor(uTime * 2.0);
  float pick = fract(h + beatStep * 0.37);
  vec3 c = pick < 0.25 ? vec3(1.0, 0.25, 0.82) : pick < 0.5 ? vec3(0.22, 0.74, 0.97) : pick < 0.75 ? vec3(0.64, 0.9, 0.21) : vec3(0.98, 0.8, 0.08);
  float lit = step(0.7, fract(h * 7.0 + beatStep * 0.61));
  return c * (0.03 + lit * (0.18 + 0.5 * uBeat));
}`)
        .replace('#include <emissivemap_fragment>', `#include <emissivemap_fragment>
vec2 cell = floor(vWorld.xz / 2.0);
vec2 inTile = fract(vWorld.xz / 2.0);
float edge = step(0.06, inTile.x) * step(0.06, inTile.y) * step(inTile.x, 0.94) * step(inTile.y, 0.94);
totalEmissiveRadiance += tileColor(cell) * edge;
diffuseColor.rgb *= mix(0.35, 1.0, edge);`);
    };
  }

  /** Turns the show on (a dark scene) or off; call every frame. */
  update(dark: boolean, time: number): void {
    if (dark !== this.on) {
      this.on = dark;
      if (dark && this.lights.length === 0) {
        for (const c of COLORS) {
          const l = new THREE.PointLight(c, 0, 40, 1.6);
          this.lights.push(l);
          this.scene.add(l);
        }
      }
      for (const l of this.lights) l.visible = dark;
    }
    if (!dark) return;
    this.uniforms.uTime.value = time;
    this.beatValue = this.beat();
    this.uniforms.uBeat.value = this.beatValue;
    for (let i = 0; i < this.lights.length; i++) {
      const l = this.lights[i], a = time * 0.7 + (i * Math.PI) / 2;
      l.position.set(this.centre.x + Math.cos(a) * this.extent.x * 0.35, 7, this.centre.z + Math.sin(a * 1.3) * this.extent.y * 0.4);
      l.intensity = 25 + 70 * this.beatValue;
    }
    for (const m of this.lightMaterials.values()) m.emissiveIntensity = 0.4 + 1.6 * this.beatValue;
  }

  get active(): boolean {
    return this.on;
  }

  /** The floor's place: the spotlights sweep it. */
  placeFloor(position: THREE.Vector3, scale: THREE.Vector3): void {
    this.centre.copy(position);
    this.extent.set(Math.abs(scale.x), Math.abs(scale.z));
  }

  /** A light's material: its own colour, glowing with the beat. */
  light(color: THREE.Color): THREE.MeshLambertMaterial {
    const key = color.getHex();
    let m = this.lightMaterials.get(key);
    if (!m) {
      m = new THREE.MeshLambertMaterial({ color, emissive: color, emissiveIntensity: 1, flatShading: true });
      this.lightMaterials.set(key, m);
    }
    return m;
  }
}
