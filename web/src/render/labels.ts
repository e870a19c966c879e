// The view's 3D texts as labels facing the camera: a sprite per text id with the text drawn
// white on a dark edge into a canvas texture (one texture per distinct text, kept while in
// use), tinted by the text's colour, a line `fontSize` world units tall.
import * as THREE from 'three';
import type { TextView } from '../view';
import { setColor, toPos } from './convert';

interface Label {
  sprite: THREE.Sprite;
  text: string;
  seen: number;
}

export class Labels {
  private labels = new Map<number, Label>();
  private textures = new Map<string, { texture: THREE.CanvasTexture; aspect: number }>();
  private frame = 0;

  constructor(private scene: THREE.Scene) {}

  get count(): number {
    return this.labels.size;
  }

  update(texts: TextView[]): void {
    this.frame++;
    for (const tv of texts) {
      let l = this.labels.get(tv.id);
      if (!l) {
        const sprite = new THREE.Sprite(new THREE.SpriteMaterial({ transparent: true, depthWrite: false }));
        sprite.renderOrder = 10;
        this.scene.add(sprite);
        l = { sprite, text: '', seen: 0 };
        this.labels.set(tv.id, l);
      }
      l.seen = this.frame;
      const mat = l.sprite.material;
      const tex = this.textTexture(tv.text);
      if (l.text !== tv.text) {
        mat.map = tex.texture;
        mat.needsUpdate = true;
        l.text = tv.text;
      }
      setColor(tv.color, mat.color);
      mat.opacity = Math.max(0, Math.min(1, tv.color[3]));
      toPos(tv.position, l.sprite.position);
      // The texture is 128 px for a 96 px font: a line of fontSize world units.
      const h = Math.max(0.01, tv.fontSize * Math.abs(tv.scale[1]) * (128 / 96));
      l.sprite.scale.set(h * tex.aspect, h, 1);
      l.sprite.visible = tv.text.length > 0 && mat.opacity > 0.002;
    }
    for (const [id, l] of this.labels) {
      if (l.seen !== this.frame) {
        this.scene.remove(l.sprite);
        l.sprite.material.dispose();
        this.labels.delete(id);
      }
    }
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
