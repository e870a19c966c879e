// The view's 3D texts as labels facing the camera: a sprite per text id with the text drawn
// white on a dark edge into a canvas texture (one texture per distinct text, kept while in
// use), tinted by the text's colour, a line `fontSize` world units tall. A label that leaves the
// view (an income popup going back to its pool) lingers a moment, rising on and fading out, so
// that it never blinks away; its sprite then waits for the next new label (popups come and go
// all the time in a busy game: they make nothing new).
import * as THREE from 'three';
import type { TextView } from '../view';
import { setColor, toPos } from './convert';

interface Label {
  sprite: THREE.Sprite;
  seen: number;
  velocity: THREE.Vector3; // world units a second, from the last two frames
  fading: number; // seconds since it left the view, or -1
  rgb: number; // its colour, 8 bits a channel (set again only when it changes)
}

const channel = (x: number) => Math.round(Math.max(0, Math.min(1, x)) * 255);

const LINGER = 0.3;

export class Labels {
  private labels = new Map<number, Label>();
  private textures = new Map<string, { texture: THREE.CanvasTexture; aspect: number }>();
  private frame = 0;
  private tmp = new THREE.Vector3();
  private dt = 0;
  private spare: Label[] = []; // labels gone from the view, for new ones
  // A label not in this frame's view rises on and fades out, then goes.
  private readonly linger = (l: Label, id: number) => {
    if (l.seen === this.frame) return;
    const dt = this.dt;
    if (l.fading < 0) l.fading = 0;
    l.fading += dt;
    const mat = l.sprite.material;
    if (l.fading >= LINGER || !l.sprite.visible) {
      l.sprite.visible = false;
      this.labels.delete(id);
      this.spare.push(l);
      return;
    }
    l.sprite.position.addScaledVector(l.velocity, dt);
    mat.opacity *= Math.max(0, 1 - dt / (LINGER - l.fading + dt));
  };

  constructor(private scene: THREE.Scene) {}

  get count(): number {
    return this.labels.size;
  }

  update(texts: TextView[], dt: number): void {
    this.frame++;
    for (const tv of texts) {
      let l = this.labels.get(tv.id);
      if (!l) {
        l = this.spare.pop();
        if (l) {
          l.seen = 0;
          l.rgb = -1;
          l.velocity.set(0, 0, 0);
        } else {
          const sprite = new THREE.Sprite(new THREE.SpriteMaterial({ transparent: true, depthWrite: false }));
          sprite.renderOrder = 10;
          this.scene.add(sprite);
          l = { sprite, seen: 0, velocity: new THREE.Vector3(), fading: -1, rgb: -1 };
        }
        this.labels.set(tv.id, l);
      }
      const continuing = l.seen === this.frame - 1;
      l.seen = this.frame;
      const mat = l.sprite.material;
      const tex = this.textTexture(tv.text);
      if (mat.map !== tex.texture) {
        if (!mat.map) mat.needsUpdate = true; // (another texture in its place needs no new shader)
        mat.map = tex.texture;
      }
      const rgb = (channel(tv.color[0]) << 16) | (channel(tv.color[1]) << 8) | channel(tv.color[2]);
      if (l.rgb !== rgb) {
        l.rgb = rgb;
        setColor(tv.color, mat.color);
      }
      mat.opacity = Math.max(0, Math.min(1, tv.color[3]));
      const before = this.tmp.copy(l.sprite.position);
      toPos(tv.position, l.sprite.position);
      if (continuing && dt > 0) l.velocity.subVectors(l.sprite.position, before).divideScalar(dt);
      l.fading = -1;
      // The texture is 128 px for a 96 px font: a line of fontSize world units.
      const h = Math.max(0.01, tv.fontSize * Math.abs(tv.scale[1]) * (128 / 96));
      l.sprite.scale.set(h * tex.aspect, h, 1);
      l.sprite.visible = tv.text.length > 0 && mat.opacity > 0.002;
    }
    this.dt = dt;
    this.labels.forEach(this.linger);
  }

  private textTexture(text: string) {
    let t = this.textures.get(text);
    if (t) return t;
    if (this.textures.size > 256) {
      for (const v of this.textures.values()) v.texture.dispose();
      this.textures.clear();
    }
    const canvas = document.createElement('canvas');
    const ctx = canvas.getContext('2d')!;
    const font = 'bold 96px system-ui, "Segoe UI", Roboto, sans-serif';
    ctx.font = font;
    const w = Math.ceil(ctx.measureText(text).width) + 32;
    canvas.width = Math.max(16, w);
    canvas.height = 128;
    ctx.font = font;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.lineWidth = 14;
    ctx.lineJoin = 'round';
    ctx.strokeStyle = 'rgba(20,30,50,0.85)';
    ctx.strokeText(text, canvas.width / 2, 66);
    ctx.fillStyle = '#ffffff';
    ctx.fillText(text, canvas.width / 2, 66);
    const texture = new THREE.CanvasTexture(canvas);
    texture.colorSpace = THREE.SRGBColorSpace;
    t = { texture, aspect: canvas.width / canvas.height };
    this.textures.set(text, t);
    return t;
  }
}
