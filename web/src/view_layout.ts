// Generated from src/platform/view/view_layout.h by `tarmac view-layout --write`: do not edit.
// Where everything lies in the binary view, in 4-byte words (docs/view.md): the header's words,
// and for each kind of record its size (`words`) and each field's first word.

export const VIEW_MAGIC = 1465273684;
export const VIEW_BINARY_VERSION = 1;

export const HEADER = {
  words: 16,
  magic: 0,
  version: 1,
  byteLength: 2,
  epoch: 3,
  frameLow: 4,
  frameHigh: 5,
  time: 6,
  screenWidth: 8,
  screenHeight: 9,
  canvasWidth: 10,
  canvasHeight: 11,
  canvasScale: 12,
  hasCamera: 13,
  strings: 14,
} as const;

export const CAMERA = {
  words: 18,
  id: 0,
  position: 2,
  rotation: 5,
  fieldOfView: 9,
  near: 10,
  far: 11,
  orthographic: 12,
  orthographicSize: 13,
  background: 14,
} as const;

export const RENDERER = {
  words: 22,
  id: 0,
  mesh: 2,
  material: 3,
  position: 4,
  rotation: 7,
  scale: 11,
  color: 14,
  animator: 18,
  role: 20,
  level: 21,
} as const;

export const TEXT = {
  words: 18,
  id: 0,
  text: 2,
  position: 3,
  rotation: 6,
  scale: 10,
  color: 13,
  fontSize: 17,
} as const;

export const EFFECT = {
  words: 13,
  id: 0,
  effect: 2,
  position: 3,
  playCount: 6,
  playing: 7,
  kind: 8,
  color: 9,
} as const;

export const ANIMATOR = {
  words: 5,
  id: 0,
  controller: 2,
  trigger: 3,
  triggerCount: 4,
} as const;

export const TRAIL = {
  words: 12,
  id: 0,
  position: 2,
  time: 5,
  width: 6,
  color: 7,
  emitting: 11,
} as const;

export const UI = {
  words: 26,
  id: 0,
  parent: 2,
  x: 4,
  y: 5,
  width: 6,
  height: 7,
  flags: 8,
  sprite: 9,
  imageColor: 10,
  imageType: 14,
  fillMethod: 15,
  fillAmount: 16,
  text: 17,
  textColor: 18,
  fontSize: 22,
  textRole: 23,
  action: 24,
  name: 25,
} as const;

export const UI_FLAGS = { image: 1, text: 2, button: 4, interactable: 8 } as const;
