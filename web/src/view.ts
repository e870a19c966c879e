// The view the core exports after every tick (docs/view.md), with named fields. The page reads
// the binary form in place, every frame, into the same objects (ViewReader: no garbage in play);
// tests and tools read the JSON form (parseView). Values stay in the engine's space (left-handed,
// y up); the drawing converts. Roles say what an element is, as content set them: a renderer
// that shows a plane model and its level, a label that shows the balance or a price, an effect's
// look and colour.
import { ANIMATOR, CAMERA, EFFECT, HEADER, RENDERER, TEXT, TRAIL, UI, UI_FLAGS, VIEW_BINARY_VERSION, VIEW_MAGIC } from './view_layout';

export type Vec3 = [number, number, number];
export type Quat = [number, number, number, number];
export type Rgba = [number, number, number, number];

export interface CameraView {
  id: number;
  position: Vec3;
  rotation: Quat;
  fieldOfView: number;
  near: number;
  far: number;
  orthographic: boolean;
  orthographicSize: number;
  background: Rgba;
}

export enum RendererRole { None = 0, Plane = 1 }
export enum TextRole { None = 0, Money = 1, Price = 2 }
export enum EffectKind { Confetti = 0, Coins = 1, Smoke = 2, Splash = 3 }

export interface RendererView {
  id: number;
  mesh: string;
  material: string;
  position: Vec3;
  rotation: Quat;
  scale: Vec3;
  color: Rgba;
  animator: number;
  role: RendererRole; // set in content: a plane model...
  level: number; // ...of this level (1 to 9), else 0
}

export interface TextView {
  id: number;
  text: string;
  position: Vec3;
  rotation: Quat;
  scale: Vec3;
  color: Rgba;
  fontSize: number;
}

export interface EffectView {
  id: number;
  effect: string;
  position: Vec3;
  playCount: number;
  playing: boolean;
  kind: EffectKind; // how it looks, set in content
  color: Rgba; // its colour, set in content
}

export interface AnimatorView {
  id: number;
  controller: string;
  trigger: string;
  triggerCount: number;
}

export interface TrailView {
  id: number;
  position: Vec3;
  time: number;
  width: number;
  color: Rgba;
  emitting: boolean;
}

export enum ImageType { Simple = 0, Filled = 1 }
export enum FillMethod { Horizontal = 0, Vertical = 1, Radial = 2 }

export interface UiImage {
  sprite: string;
  color: Rgba;
  type: ImageType;
  fillMethod: FillMethod;
  fillAmount: number;
}

export interface UiText {
  text: string;
  color: Rgba;
  fontSize: number;
  role: TextRole; // set in content: the balance, a price, or a plain label
}

export interface UiElement {
  id: number;
  parent: number;
  x: number; // canvas units, y up, origin bottom left
  y: number;
  width: number;
  height: number;
  image: UiImage | null;
  text: UiText | null;
  button: boolean | null; // interactable, for buttons
  action: string; // the operations the button's click is bound to in content, "" for none
  name: string; // the element's object name
}

export interface View {
  frame: number;
  time: number;
  screen: [number, number];
  canvas: { width: number; height: number; scale: number };
  camera: CameraView | null;
  /** True when the camera is exactly as in the view read before this one (the binary form only). */
  cameraStill: boolean;
  renderers: RendererView[];
  texts: TextView[];
  effects: EffectView[];
  animators: AnimatorView[];
  trails: TrailView[];
  ui: UiElement[];
}

export const VIEW_VERSION = 1;

type Row = any[];

const v3 = (r: Row, i: number): Vec3 => [r[i], r[i + 1], r[i + 2]];
const q4 = (r: Row, i: number): Quat => [r[i], r[i + 1], r[i + 2], r[i + 3]];

export function parseView(text: string): View {
  const o = JSON.parse(text);
  if (o.v !== VIEW_VERSION) throw new Error(`the core exports view version ${o.v}; this page reads ${VIEW_VERSION}`);
  const c = o.camera as Row | null;
  return {
    frame: o.frame,
    time: o.time,
    screen: [o.screen[0], o.screen[1]],
    canvas: { width: o.canvas[0], height: o.canvas[1], scale: o.canvas[2] },
    cameraStill: false,
    camera: c && {
      id: c[0], position: v3(c, 1), rotation: q4(c, 4), fieldOfView: c[8], near: c[9], far: c[10],
      orthographic: c[11] === 1, orthographicSize: c[12], background: q4(c, 13),
    },
    renderers: (o.renderers as Row[]).map((r) => ({
      id: r[0], mesh: r[1], material: r[2], position: v3(r, 3), rotation: q4(r, 6), scale: v3(r, 10),
      color: q4(r, 13), animator: r[17], role: r[18] ?? 0, level: r[19] ?? 0,
    })),
    texts: (o.texts as Row[]).map((t) => ({
      id: t[0], text: t[1], position: v3(t, 2), rotation: q4(t, 5), scale: v3(t, 9), color: q4(t, 12), fontSize: t[16],
    })),
    effects: (o.effects as Row[]).map((e) => ({
      id: e[0], effect: e[1], position: v3(e, 2), playCount: e[5], playing: e[6] === 1, kind: e[7] ?? 0,
      color: e.length > 8 ? q4(e, 8) : [1, 1, 1, 1],
    })),
    animators: (o.animators as Row[]).map((a) => ({ id: a[0], controller: a[1], trigger: a[2], triggerCount: a[3] })),
    trails: (o.trails as Row[]).map((t) => ({
      id: t[0], position: v3(t, 1), time: t[4], width: t[5], color: q4(t, 6), emitting: t[10] === 1,
    })),
    ui: (o.ui as Row[]).map((u) => ({
      id: u[0], parent: u[1], x: u[2], y: u[3], width: u[4], height: u[5],
      image: u[6] && { sprite: u[6][0], color: q4(u[6], 1), type: u[6][5], fillMethod: u[6][6], fillAmount: u[6][7] },
      text: u[7] && { text: u[7][0], color: q4(u[7], 1), fontSize: u[7][5], role: u[7][6] ?? 0 },
      button: u[8] === null || u[8] === undefined ? null : u[8] === 1,
      action: typeof u[9] === 'string' ? u[9] : '',
      name: typeof u[10] === 'string' ? u[10] : '',
    })),
  };
}

// ---------------------------------------------------------------- the binary form

/** The words of the core's memory, as typed arrays over it (taken again when the memory grows). */
export interface Words {
  u32: Uint32Array<ArrayBufferLike>;
  f32: Float32Array<ArrayBufferLike>;
  f64: Float64Array<ArrayBufferLike>;
  u8: Uint8Array<ArrayBufferLike>;
}

const vec3 = (): Vec3 => [0, 0, 0];
const vec4 = (): Quat => [0, 0, 0, 0];

/**
 * Reads the binary view (docs/view.md, "The binary form") at a word of the core's memory into
 * objects it keeps and fills again every frame; only a string it has not seen before, or an
 * element beyond the most it has held, makes anything new. The View it returns is the same object
 * every frame: read it before the next call.
 */
export class ViewReader {
  private strings = new Map<number, string>();
  private epoch = -1;
  private decoder = new TextDecoder();
  private u32: Uint32Array<ArrayBufferLike> = new Uint32Array(0);
  private f32: Float32Array<ArrayBufferLike> = new Float32Array(0);
  private pools = { renderers: [] as RendererView[], texts: [] as TextView[], effects: [] as EffectView[],
    animators: [] as AnimatorView[], trails: [] as TrailView[], ui: [] as UiElement[],
    images: [] as UiImage[], uiTexts: [] as UiText[] };
  private camera: CameraView = { id: 0, position: vec3(), rotation: vec4(), fieldOfView: 60, near: 0.3, far: 1000,
    orthographic: false, orthographicSize: 5, background: vec4() };
  private cameraWords = new Uint32Array(CAMERA.words); // the camera as last read, word for word
  private view: View = { frame: 0, time: 0, screen: [0, 0], canvas: { width: 0, height: 0, scale: 1 }, camera: null,
    cameraStill: false, renderers: [], texts: [], effects: [], animators: [], trails: [], ui: [] };

  /** The view whose header is at word `at` of `w`. */
  read(w: Words, at: number): View {
    const u32 = (this.u32 = w.u32), f32 = (this.f32 = w.f32);
    if (u32[at + HEADER.magic] !== VIEW_MAGIC || u32[at + HEADER.version] !== VIEW_BINARY_VERSION)
      throw new Error(`the core exports binary view version ${u32[at + HEADER.version]}; this page reads ${VIEW_BINARY_VERSION}`);
    if (u32[at + HEADER.epoch] !== this.epoch) {
      this.strings.clear();
      this.epoch = u32[at + HEADER.epoch];
    }
    this.readStrings(w, at + u32[at + HEADER.strings]);
    const v = this.view;
    v.frame = u32[at + HEADER.frameLow] + u32[at + HEADER.frameHigh] * 4294967296;
    v.time = w.f64[(at + HEADER.time) / 2];
    v.screen[0] = f32[at + HEADER.screenWidth];
    v.screen[1] = f32[at + HEADER.screenHeight];
    v.canvas.width = f32[at + HEADER.canvasWidth];
    v.canvas.height = f32[at + HEADER.canvasHeight];
    v.canvas.scale = f32[at + HEADER.canvasScale];
    let p = at + HEADER.words;
    if (u32[at + HEADER.hasCamera]) {
      // (compared here, where the code runs optimised: the drawing then skips what did not move)
      const kept = this.cameraWords;
      let still = v.camera !== null;
      for (let k = 0; k < CAMERA.words; k++) {
        if (kept[k] !== u32[p + k]) {
          kept[k] = u32[p + k];
          still = false;
        }
      }
      v.cameraStill = still;
      const c = this.camera;
      c.id = this.id(p + CAMERA.id);
      this.v3(p + CAMERA.position, c.position);
      this.v4(p + CAMERA.rotation, c.rotation);
      c.fieldOfView = f32[p + CAMERA.fieldOfView];
      c.near = f32[p + CAMERA.near];
      c.far = f32[p + CAMERA.far];
      c.orthographic = u32[p + CAMERA.orthographic] === 1;
      c.orthographicSize = f32[p + CAMERA.orthographicSize];
      this.v4(p + CAMERA.background, c.background);
      v.camera = c;
    } else {
      v.camera = null;
      v.cameraStill = false;
    }
    p += CAMERA.words;
    const pools = this.pools;
    let n = u32[p++];
    for (let i = 0; i < n; i++, p += RENDERER.words) v.renderers[i] = this.renderer(pools.renderers[i] ??= newRenderer(), p);
    v.renderers.length = n;
    n = u32[p++];
    for (let i = 0; i < n; i++, p += TEXT.words) v.texts[i] = this.text(pools.texts[i] ??= newText(), p);
    v.texts.length = n;
    n = u32[p++];
    for (let i = 0; i < n; i++, p += EFFECT.words) v.effects[i] = this.effect(pools.effects[i] ??= newEffect(), p);
    v.effects.length = n;
    n = u32[p++];
    for (let i = 0; i < n; i++, p += ANIMATOR.words) v.animators[i] = this.animator(pools.animators[i] ??= newAnimator(), p);
    v.animators.length = n;
    n = u32[p++];
    for (let i = 0; i < n; i++, p += TRAIL.words) v.trails[i] = this.trail(pools.trails[i] ??= newTrail(), p);
    v.trails.length = n;
    n = u32[p++];
    for (let i = 0; i < n; i++, p += UI.words) v.ui[i] = this.ui(pools.ui[i] ??= newUi(), p, i);
    v.ui.length = n;
    return v;
  }

  private renderer(r: RendererView, q: number): RendererView {
    const u32 = this.u32;
    r.id = this.id(q + RENDERER.id);
    r.mesh = this.str(u32[q + RENDERER.mesh]);
    r.material = this.str(u32[q + RENDERER.material]);
    this.v3(q + RENDERER.position, r.position);
    this.v4(q + RENDERER.rotation, r.rotation);
    this.v3(q + RENDERER.scale, r.scale);
    this.v4(q + RENDERER.color, r.color);
    r.animator = this.id(q + RENDERER.animator);
    r.role = u32[q + RENDERER.role];
    r.level = u32[q + RENDERER.level];
    return r;
  }

  private text(t: TextView, q: number): TextView {
    t.id = this.id(q + TEXT.id);
    t.text = this.str(this.u32[q + TEXT.text]);
    this.v3(q + TEXT.position, t.position);
    this.v4(q + TEXT.rotation, t.rotation);
    this.v3(q + TEXT.scale, t.scale);
    this.v4(q + TEXT.color, t.color);
    t.fontSize = this.f32[q + TEXT.fontSize];
    return t;
  }

  private effect(e: EffectView, q: number): EffectView {
    const u32 = this.u32;
    e.id = this.id(q + EFFECT.id);
    e.effect = this.str(u32[q + EFFECT.effect]);
    this.v3(q + EFFECT.position, e.position);
    e.playCount = u32[q + EFFECT.playCount];
    e.playing = u32[q + EFFECT.playing] === 1;
    e.kind = u32[q + EFFECT.kind];
    this.v4(q + EFFECT.color, e.color);
    return e;
  }

  private animator(a: AnimatorView, q: number): AnimatorView {
    const u32 = this.u32;
    a.id = this.id(q + ANIMATOR.id);
    a.controller = this.str(u32[q + ANIMATOR.controller]);
    a.trigger = this.str(u32[q + ANIMATOR.trigger]);
    a.triggerCount = u32[q + ANIMATOR.triggerCount];
    return a;
  }

  private trail(t: TrailView, q: number): TrailView {
    t.id = this.id(q + TRAIL.id);
    this.v3(q + TRAIL.position, t.position);
    t.time = this.f32[q + TRAIL.time];
    t.width = this.f32[q + TRAIL.width];
    this.v4(q + TRAIL.color, t.color);
    t.emitting = this.u32[q + TRAIL.emitting] === 1;
    return t;
  }

  private ui(u: UiElement, q: number, i: number): UiElement {
    const u32 = this.u32, f32 = this.f32;
    u.id = this.id(q + UI.id);
    u.parent = this.id(q + UI.parent);
    u.x = f32[q + UI.x];
    u.y = f32[q + UI.y];
    u.width = f32[q + UI.width];
    u.height = f32[q + UI.height];
    const flags = u32[q + UI.flags];
    if (flags & UI_FLAGS.image) {
      const im = (this.pools.images[i] ??= { sprite: '', color: vec4(), type: 0, fillMethod: 0, fillAmount: 1 });
      im.sprite = this.str(u32[q + UI.sprite]);
      this.v4(q + UI.imageColor, im.color);
      im.type = u32[q + UI.imageType];
      im.fillMethod = u32[q + UI.fillMethod];
      im.fillAmount = f32[q + UI.fillAmount];
      u.image = im;
    } else {
      u.image = null;
    }
    if (flags & UI_FLAGS.text) {
      const tx = (this.pools.uiTexts[i] ??= { text: '', color: vec4(), fontSize: 0, role: 0 });
      tx.text = this.str(u32[q + UI.text]);
      this.v4(q + UI.textColor, tx.color);
      tx.fontSize = f32[q + UI.fontSize];
      tx.role = u32[q + UI.textRole];
      u.text = tx;
    } else {
      u.text = null;
    }
    u.button = flags & UI_FLAGS.button ? (flags & UI_FLAGS.interactable) !== 0 : null;
    u.action = this.str(u32[q + UI.action]);
    u.name = this.str(u32[q + UI.name]);
    return u;
  }

  /** Strings first sent in this frame, kept under their ids. */
  private readStrings(w: Words, at: number) {
    const n = w.u32[at];
    let q = at + 1;
    for (let i = 0; i < n; i++) {
      const id = w.u32[q], length = w.u32[q + 1];
      this.strings.set(id, this.decoder.decode(w.u8.subarray((q + 2) * 4, (q + 2) * 4 + length)));
      q += 2 + ((length + 3) >> 2);
    }
  }

  private str(id: number): string {
    return id === 0 ? '' : this.strings.get(id) ?? '';
  }
  private id(at: number): number {
    return this.u32[at] + this.u32[at + 1] * 4294967296;
  }
  private v3(at: number, out: number[]) {
    const f32 = this.f32;
    out[0] = f32[at];
    out[1] = f32[at + 1];
    out[2] = f32[at + 2];
  }
  private v4(at: number, out: number[]) {
    const f32 = this.f32;
    out[0] = f32[at];
    out[1] = f32[at + 1];
    out[2] = f32[at + 2];
    out[3] = f32[at + 3];
  }
}

const newRenderer = (): RendererView => ({ id: 0, mesh: '', material: '', position: vec3(), rotation: vec4(),
  scale: vec3(), color: vec4(), animator: 0, role: 0, level: 0 });
const newText = (): TextView => ({ id: 0, text: '', position: vec3(), rotation: vec4(), scale: vec3(), color: vec4(),
  fontSize: 1 });
const newEffect = (): EffectView => ({ id: 0, effect: '', position: vec3(), playCount: 0, playing: false, kind: 0,
  color: vec4() });
const newAnimator = (): AnimatorView => ({ id: 0, controller: '', trigger: '', triggerCount: 0 });
const newTrail = (): TrailView => ({ id: 0, position: vec3(), time: 0, width: 0, color: vec4(), emitting: false });
const newUi = (): UiElement => ({ id: 0, parent: 0, x: 0, y: 0, width: 0, height: 0, image: null, text: null,
  button: null, action: '', name: '' });
