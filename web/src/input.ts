// Player input to the core. Presses on the canvas (anything but a button) go to the engine as
// the pointer (mouse, pen) or as touches, with overUi unset: the engine hit-tests its own UI,
// and a press on the world boosts the planes. Buttons are clicked by the UI layer (ui.ts).
// Keys: Space, Control, Escape, Enter and the left and right arrows, under their engine names.
import { Phase, type Core } from './core';

const KEYS: Record<string, string> = {
  Space: 'Space',
  ControlLeft: 'LeftControl',
  ControlRight: 'RightControl',
  Escape: 'Escape',
  Enter: 'Return',
  NumpadEnter: 'Return',
  ArrowLeft: 'LeftArrow',
  ArrowRight: 'RightArrow',
};

export function attachInput(core: () => Core | null, surface: HTMLElement): () => void {
  const pos = (e: PointerEvent): [number, number] => {
    const r = surface.getBoundingClientRect();
    return [e.clientX - r.left, r.height - (e.clientY - r.top)];
  };
  const send = (e: PointerEvent, phase: Phase) => {
    const c = core();
    if (!c) return;
    const [x, y] = pos(e);
    if (e.pointerType === 'touch') c.touch(e.pointerId, phase, x, y, false);
    else if (e.isPrimary) c.pointer(phase, x, y, false);
  };
  const held = new Set<number>();
  const down = (e: PointerEvent) => {
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    held.add(e.pointerId);
    surface.setPointerCapture?.(e.pointerId);
    send(e, Phase.Down);
    e.preventDefault();
  };
  const move = (e: PointerEvent) => {
    if (held.has(e.pointerId) || e.pointerType === 'mouse') send(e, Phase.Move);
  };
  const up = (e: PointerEvent) => {
    if (!held.delete(e.pointerId)) return;
    send(e, Phase.Up);
  };
  const key = (e: KeyboardEvent, isDown: boolean) => {
    const name = KEYS[e.code];
    if (!name || e.repeat) return;
    // A focused button takes Space and Enter itself.
    if (document.activeElement instanceof HTMLButtonElement && (name === 'Space' || name === 'Return')) return;
    core()?.key(name, isDown);
    if (name === 'Space' || name.endsWith('Arrow')) e.preventDefault(); // no page scrolling
  };
  const kd = (e: KeyboardEvent) => key(e, true), ku = (e: KeyboardEvent) => key(e, false);
  surface.addEventListener('pointerdown', down);
  surface.addEventListener('pointermove', move);
  surface.addEventListener('pointerup', up);
  surface.addEventListener('pointercancel', up);
  window.addEventListener('keydown', kd);
  window.addEventListener('keyup', ku);
  return () => {
    surface.removeEventListener('pointerdown', down);
    surface.removeEventListener('pointermove', move);
    surface.removeEventListener('pointerup', up);
    surface.removeEventListener('pointercancel', up);
    window.removeEventListener('keydown', kd);
    window.removeEventListener('keyup', ku);
  };
}
