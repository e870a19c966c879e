// The view the core exports after every tick (docs/view.md), decoded from its positional arrays
// into named fields. Values stay in the engine's space (left-handed, y up); render.ts converts.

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

export interface RendererView {
  id: number;
  mesh: string;
  material: string;
  position: Vec3;
  rotation: Quat;
  scale: Vec3;
  color: Rgba;
  animator: number;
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
    camera: c && {
      id: c[0], position: v3(c, 1), rotation: q4(c, 4), fieldOfView: c[8], near: c[9], far: c[10],
      orthographic: c[11] === 1, orthographicSize: c[12], background: q4(c, 13),
    },
    renderers: (o.renderers as Row[]).map((r) => ({
      id: r[0], mesh: r[1], material: r[2], position: v3(r, 3), rotation: q4(r, 6), scale: v3(r, 10),
      color: q4(r, 13), animator: r[17],
    })),
    texts: (o.texts as Row[]).map((t) => ({
      id: t[0], text: t[1], position: v3(t, 2), rotation: q4(t, 5), scale: v3(t, 9), color: q4(t, 12), fontSize: t[16],
    })),
    effects: (o.effects as Row[]).map((e) => ({
      id: e[0], effect: e[1], position: v3(e, 2), playCount: e[5], playing: e[6] === 1,
    })),
    animators: (o.animators as Row[]).map((a) => ({ id: a[0], controller: a[1], trigger: a[2], triggerCount: a[3] })),
    trails: (o.trails as Row[]).map((t) => ({
      id: t[0], position: v3(t, 1), time: t[4], width: t[5], color: q4(t, 6), emitting: t[10] === 1,
    })),
    ui: (o.ui as Row[]).map((u) => ({
      id: u[0], parent: u[1], x: u[2], y: u[3], width: u[4], height: u[5],
      image: u[6] && { sprite: u[6][0], color: q4(u[6], 1), type: u[6][5], fillMethod: u[6][6], fillAmount: u[6][7] },
      text: u[7] && { text: u[7][0], color: q4(u[7], 1), fontSize: u[7][5] },
      button: u[8] === null || u[8] === undefined ? null : u[8] === 1,
      action: typeof u[9] === 'string' ? u[9] : '',
      name: typeof u[10] === 'string' ? u[10] : '',
    })),
  };
}
