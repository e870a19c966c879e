// The view's 3D texts as labels facing the camera, all of them one draw call: each distinct
// text is drawn once, white on a dark edge, into a slot of one texture (an atlas of 4 x 14 slots,
// the slot used longest ago given to a new text), and every label is an instance of one quad
// with its place, size, slot and colour, drawn back to front, a line `fontSize` world units
// tall, tinted by the text's colour (three.js works, and makes garbage, for every draw call: a
// sprite a label made a few kilobytes a frame). A label that leaves the view (an income popup
// going back to its pool) lingers a moment, rising on and fading out, so that it never blinks
// away; it then stays under its id, for the same text object to take again (popups come and go
// all the time in a busy game, and come back from the game's pool under their ids: a map that
// dropped and added them again would make room for them again and again), until the gone ones
// outnumber the shown ones.
//   const l = new Labels(scene, renderer); every frame: l.update(view.texts, dt, camera.position)
import * as THREE from 'three';
import type { TextView } from '../view';
import { setColor, toPos } from './convert';

interface Label {
  position: THREE.Vector3;
  seen: number;
  velocity: THREE.Vector3; // world units a second, from the last two frames
  fading: number; // seconds since it left the view, or -1
  rgb: number; // its colour, 8 bits a channel (set again only when it changes)
  colour: THREE.Color; // linear
  opacity: number;
  width: number; // world units
  height: number;
  slot: Slot | null;
  visible: boolean;
  depth: number; // squared distance to the camera, this frame
  gone: boolean; // left the view and faded out: kept under its id for when it comes back
}

interface Slot {
  index: number;
  text: string;
  aspect: number; // the text's width over its height, as drawn
  width: number; // texels it covers
  used: number; // the last frame a label showed it
}

const channel = (x: number) => Math.round(Math.max(0, Math.min(1, x)) * 255);

const LINGER = 0.3;
// The atlas: slots 512 x 144 texels, the text's 128 rows and a gap below, its columns within
// the first 496 (a longer text is drawn narrower, and stretched back by its quad).
const ATLAS = 2048;
const SLOT_W = 512;
const SLOT_H = 144;
const TEXT_H = 128;
const TEXT_W = SLOT_W - 16;
const COLUMNS = ATLAS / SLOT_W;
const SLOTS = COLUMNS * Math.floor(ATLAS / SLOT_H);
const FONT = 'bold 96px system-ui, "Segoe UI", Roboto, sans-serif';
const FIRST_ROOM = 32;

const vertexShader = /* glsl */ `
attribute vec3 offset;  // the label's place
attribute vec2 size;    // its width and height, world units
attribute vec4 uvRect;  // its slot: left, bottom, width, height
attribute vec4 tint;    // its colour (linear) and opacity
varying vec2 vUv;
varying vec4 vTint;
#include <fog_pars_vertex>
void main() {
  vec4 mvPosition = modelViewMatrix * vec4(offset, 1.0);
  mvPosition.xy += position.xy * size;
  gl_Position = projectionMatrix * mvPosition;
  vUv = uvRect.xy + (position.xy + 0.5) * uvRect.zw;
  vTint = tint;
  #include <fog_vertex>
}`;

const fragmentShader = /* glsl */ `
uniform sampler2D map;
varying vec2 vUv;
varying vec4 vTint;
#include <fog_pars_fragment>
void main() {
  vec4 texel = texture2D(map, vUv);
  gl_FragColor = vec4(vTint.rgb * texel.rgb, vTint.a * texel.a);
  #include <colorspace_fragment>
  #include <fog_fragment>
}`;

export class Labels {
  private labels = new Map<number, Label>();
  private spare: Label[] = []; // labels gone from the view, for new ones
  private slots = new Map<string, Slot>();
  private slotList: Slot[] = [];
  private atlas = new THREE.DataTexture(new Uint8Array(ATLAS * ATLAS * 4), ATLAS, ATLAS);
  private canvas = document.createElement('canvas');
  private source = new THREE.Texture(this.canvas); // (never drawn itself: its canvas is copied into the atlas)
  private at = new THREE.Vector2();
  private material: THREE.ShaderMaterial;
  private geometry!: THREE.InstancedBufferGeometry;
  private mesh!: THREE.Mesh;
  private room = 0;
  private drawn: Label[] = []; // this frame's shown labels, back to front: the first drawnCount
  private drawnCount = 0;
  private frame = 0;
  private tmp = new THREE.Vector3();
  private dt = 0;
  private goneCount = 0; // labels in the map that are gone
  // A label not in this frame's view rises on and fades out, then goes.
  private readonly linger = (l: Label) => {
    if (l.seen === this.frame || l.gone) return;
    const dt = this.dt;
    if (l.fading < 0) l.fading = 0;
    l.fading += dt;
    if (l.fading >= LINGER || !l.visible) {
      l.visible = false;
      l.gone = true;
      this.goneCount++;
      return;
    }
    l.position.addScaledVector(l.velocity, dt);
    l.opacity *= Math.max(0, 1 - dt / (LINGER - l.fading + dt));
    if (l.slot) l.slot.used = this.frame;
  };
  private readonly drop = (l: Label, id: number) => {
    if (!l.gone) return;
    this.labels.delete(id);
    this.spare.push(l);
  };
  private readonly gather = (l: Label) => {
    if (l.visible && l.slot) this.drawn[this.drawnCount++] = l;
  };

  constructor(private scene: THREE.Scene, private renderer: THREE.WebGLRenderer) {
    const a = this.atlas;
    a.colorSpace = THREE.SRGBColorSpace;
    a.generateMipmaps = true;
    a.minFilter = THREE.LinearMipmapLinearFilter;
    a.magFilter = THREE.LinearFilter;
    a.needsUpdate = true;
    // Once on the GPU, its texels are not needed here; the texts copied in after that come from
    // a canvas, top row up, as a canvas's own texture has them.
    a.onUpdate = () => {
      a.image.data = null;
      a.flipY = true;
    };
    this.material = new THREE.ShaderMaterial({
      vertexShader,
      fragmentShader,
      uniforms: THREE.UniformsUtils.merge([THREE.UniformsLib.fog, { map: { value: null } }]),
      transparent: true,
      depthWrite: false,
      fog: true,
    });
    this.material.uniforms.map.value = a;
    this.grow(FIRST_ROOM);
    // A lost drawing context takes the atlas with it: every text is drawn again into a new one.
    renderer.domElement.addEventListener('webglcontextrestored', () => {
      a.image.data = new Uint8Array(ATLAS * ATLAS * 4);
      a.flipY = false;
      a.needsUpdate = true;
      this.slots.clear();
      this.slotList.length = 0;
    });
  }

  get count(): number {
    return this.labels.size - this.goneCount;
  }

  update(texts: TextView[], dt: number, camPos: THREE.Vector3): void {
    this.frame++;
    for (let i = 0; i < texts.length; i++) {
      const tv = texts[i];
      let l = this.labels.get(tv.id);
      if (l?.gone) {
        l.gone = false;
        this.goneCount--;
        renew(l);
      } else if (!l) {
        l = this.spare.pop();
        if (l) {
          l.gone = false;
          renew(l);
        } else {
          l = { position: new THREE.Vector3(), seen: 0, velocity: new THREE.Vector3(), fading: -1, rgb: -1, colour: new THREE.Color(),
            opacity: 1, width: 0, height: 0, slot: null, visible: false, depth: 0, gone: false };
        }
        this.labels.set(tv.id, l);
      }
      const continuing = l.seen === this.frame - 1;
      l.seen = this.frame;
      l.slot = tv.text.length > 0 ? this.slotFor(tv.text) : null;
      const rgb = (channel(tv.color[0]) << 16) | (channel(tv.color[1]) << 8) | channel(tv.color[2]);
      if (l.rgb !== rgb) {
        l.rgb = rgb;
        setColor(tv.color, l.colour);
      }
      l.opacity = Math.max(0, Math.min(1, tv.color[3]));
      const before = this.tmp.copy(l.position);
      toPos(tv.position, l.position);
      if (continuing && dt > 0) l.velocity.subVectors(l.position, before).divideScalar(dt);
      l.fading = -1;
      // The slot is 128 texels for a 96 px font: a line of fontSize world units.
      l.height = Math.max(0.01, tv.fontSize * Math.abs(tv.scale[1]) * (128 / 96));
      l.width = l.height * (l.slot ? l.slot.aspect : 1);
      l.visible = tv.text.length > 0 && l.opacity > 0.002;
    }
    this.dt = dt;
    this.labels.forEach(this.linger);
    if (this.goneCount > texts.length + 64) {
      this.labels.forEach(this.drop);
      this.goneCount = 0;
    }
    this.write(camPos);
  }

  // This frame's labels into the instances, back to front (they are see-through).
  private write(camPos: THREE.Vector3): void {
    this.drawnCount = 0;
    this.labels.forEach(this.gather);
    const n = this.drawnCount, drawn = this.drawn;
    for (let i = 0; i < n; i++) drawn[i].depth = drawn[i].position.distanceToSquared(camPos);
    for (let i = 1; i < n; i++) {
      const l = drawn[i];
      let j = i - 1;
      while (j >= 0 && drawn[j].depth < l.depth) {
        drawn[j + 1] = drawn[j];
        j--;
      }
      drawn[j + 1] = l;
    }
    if (n > this.room) this.grow(Math.max(n, this.room * 2));
    const g = this.geometry;
    const offset = g.getAttribute('offset').array as Float32Array, size = g.getAttribute('size').array as Float32Array;
    const uv = g.getAttribute('uvRect').array as Float32Array, tint = g.getAttribute('tint').array as Float32Array;
    for (let i = 0; i < n; i++) {
      const l = drawn[i], s = l.slot!;
      offset[i * 3] = l.position.x;
      offset[i * 3 + 1] = l.position.y;
      offset[i * 3 + 2] = l.position.z;
      size[i * 2] = l.width;
      size[i * 2 + 1] = l.height;
      uv[i * 4] = ((s.index % COLUMNS) * SLOT_W) / ATLAS;
      uv[i * 4 + 1] = (Math.floor(s.index / COLUMNS) * SLOT_H) / ATLAS;
      uv[i * 4 + 2] = s.width / ATLAS;
      uv[i * 4 + 3] = TEXT_H / ATLAS;
      tint[i * 4] = l.colour.r;
      tint[i * 4 + 1] = l.colour.g;
      tint[i * 4 + 2] = l.colour.b;
      tint[i * 4 + 3] = l.opacity;
    }
    for (let k = 0; k < 4; k++) (g.attributes[ATTRIBUTES[k]] as THREE.InstancedBufferAttribute).needsUpdate = n > 0;
    g.instanceCount = n;
    this.mesh.visible = n > 0;
  }

  // The slot that shows `text`: its own, or the one used longest ago, drawn again.
  private slotFor(text: string): Slot {
    let s = this.slots.get(text);
    if (s) {
      s.used = this.frame;
      return s;
    }
    if (this.slotList.length < SLOTS) {
      s = { index: this.slotList.length, text, aspect: 1, width: 0, used: 0 };
      this.slotList.push(s);
    } else {
      s = this.slotList[0];
      for (const o of this.slotList) if (o.used < s.used) s = o;
      this.slots.delete(s.text);
      s.text = text;
    }
    s.used = this.frame;
    this.slots.set(text, s);
    this.draw(s);
    return s;
  }

  // The text into its slot, over what the slot showed before (the canvas is as wide as a
  // slot's text, and clear where the text is not).
  private draw(s: Slot): void {
    const canvas = this.canvas, text = s.text;
    const ctx = canvas.getContext('2d')!;
    ctx.font = FONT;
    const w = Math.max(16, Math.ceil(ctx.measureText(text).width) + 32);
    const squeeze = Math.min(1, TEXT_W / w);
    canvas.width = TEXT_W;
    canvas.height = TEXT_H;
    ctx.font = FONT;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.lineWidth = 14;
    ctx.lineJoin = 'round';
    ctx.strokeStyle = 'rgba(20,30,50,0.85)';
    ctx.fillStyle = '#ffffff';
    ctx.scale(squeeze, 1);
    ctx.strokeText(text, w / 2, 66);
    ctx.fillText(text, w / 2, 66);
    s.aspect = w / TEXT_H;
    s.width = Math.min(w, TEXT_W);
    this.at.set((s.index % COLUMNS) * SLOT_W, Math.floor(s.index / COLUMNS) * SLOT_H);
    this.renderer.copyTextureToTexture(this.source, this.atlas, null, this.at);
  }

  // Room for `room` labels: the quad's instances made again.
  private grow(room: number): void {
    const g = new THREE.InstancedBufferGeometry();
    const quad = new Float32Array([-0.5, -0.5, 0, 0.5, -0.5, 0, 0.5, 0.5, 0, -0.5, 0.5, 0]);
    g.setAttribute('position', new THREE.BufferAttribute(quad, 3));
    g.setIndex([0, 1, 2, 0, 2, 3]);
    const widths = [3, 2, 4, 4];
    for (let k = 0; k < 4; k++) {
      const a = new THREE.InstancedBufferAttribute(new Float32Array(room * widths[k]), widths[k]);
      a.setUsage(THREE.DynamicDrawUsage);
      g.setAttribute(ATTRIBUTES[k], a);
    }
    g.instanceCount = 0;
    if (this.mesh) {
      this.scene.remove(this.mesh);
      this.geometry.dispose();
    }
    this.geometry = g;
    this.room = room;
    this.mesh = new THREE.Mesh(g, this.material);
    this.mesh.frustumCulled = false; // (the labels are all over the place)
    this.mesh.renderOrder = 10;
    this.scene.add(this.mesh);
  }
}

const ATTRIBUTES = ['offset', 'size', 'uvRect', 'tint'];

// A label taken again (its id came back, or a new one took it): it starts afresh.
function renew(l: Label) {
  l.seen = 0;
  l.rgb = -1;
  l.velocity.set(0, 0, 0);
}
