// Feedback on what the player does and what the game does, seen in the views the core exports
// (the games' own sound manager has no behaviour; the front end plays what it sees): a sound on
// every purchase, on each merge (a burst, a punch and a vibration too), on earnings (throttled),
// on an unlock (a big burst and a vibration) and on a tap of a locked button, which also shakes
// the button and says why in a bubble over it. Anything that lands (a bought plane, a new
// customer) bounces in.
import { levelOf } from './render/models';
import type { Renderer3D } from './render/scene';
import type { Sound } from './audio/sound';
import type { Settings } from './settings';
import type { LockedTap } from './ui';
import type { Vec3, View } from './view';
import { whyLocked } from './why';

const BUYS = /\b(AddPlane|InstantiateCustomer|AddGate|AddRoad|Upgrade|Claim)\b/;
const MERGE_WINDOW = 1.5; // seconds in which a merge's result appears after its tap
const QUIET_START = 1; // the first second of a scene builds it: nothing there is news

// The units of the games: planes (one renderer) and characters (the renderers under one animator).
const PLANE = /^(air)?plane\d*$|airplane|aircraft|jet/i;
const CHARACTER = /customer|character|dancer|person/i;

export class Feedback {
  private units = new Set<string>();
  private texts = new Map<number, { text: string; position: Vec3 }>();
  private unlockShown = new Set<number>();
  private balance: string | null = null;
  private mergeAt = -Infinity;
  private start = -1;
  private why: HTMLElement | null = null;
  private whyTimer = 0;
  /** What happened, newest last (for tests; the last hundred). */
  readonly log: string[] = [];

  constructor(private renderer: Renderer3D, private sound: Sound, private settings: Settings, private stage: HTMLElement) {}

  /** A tap on a working button, with the operations it is bound to (the first says what it does). */
  clicked(action: string, time: number): void {
    const op = action.split(' ')[0];
    if (/merge/i.test(op)) this.mergeAt = time;
    else if (BUYS.test(op)) this.note('buy');
  }

  /** A tap on a locked button (or one under its grey overlay). */
  locked(tap: LockedTap, balance: string | null): void {
    const reason = whyLocked(tap.action, tap.labels, balance);
    if (reason === null) return;
    this.note('locked');
    tap.el.classList.remove('shake');
    void tap.el.offsetWidth; // restart the shake
    tap.el.classList.add('shake');
    this.say(reason, tap.el);
  }

  frame(view: View, balance: string | null): void {
    if (this.start < 0) this.start = view.time;
    const quiet = view.time - this.start < QUIET_START;
    // New units: a merge's result punches in with a burst; anything else lands with a bounce.
    const groups = new Map<string, { ids: number[]; level: number }>();
    for (const r of view.renderers) {
      let key: string | null = null;
      if (PLANE.test(r.mesh)) key = `r${r.id}`;
      else if (r.animator && CHARACTER.test(r.material)) key = `a${r.animator}`;
      if (!key) continue;
      const g = groups.get(key) ?? { ids: [], level: 0 };
      g.ids.push(r.id);
      g.level = Math.max(g.level, levelOf(r.material.replace(/\s*\(Instance\)$/, '')) || levelOf(r.mesh));
      groups.set(key, g);
    }
    for (const [key, g] of groups) {
      if (this.units.has(key)) continue;
      this.units.add(key);
      if (quiet) continue;
      if (g.level >= 2 && view.time - this.mergeAt < MERGE_WINDOW) {
        this.mergeAt = -Infinity;
        this.renderer.motion(g.ids, 'punch');
        this.renderer.burstAt(g.ids[0], 'confetti');
        this.note('merge');
        this.vibrate([25, 40, 35]);
      } else {
        this.renderer.motion(g.ids, 'land');
      }
    }
    for (const key of this.units) if (!groups.has(key)) this.units.delete(key);
    // Earnings: a popup with an amount appears, or the balance grows.
    const texts = new Map<number, { text: string; position: Vec3 }>();
    for (const t of view.texts) {
      texts.set(t.id, { text: t.text, position: t.position });
      if (!quiet && this.texts.get(t.id)?.text !== t.text && /^\+/.test(t.text)) this.note('earn');
    }
    // A stage's "LEVEL n" sign going away is that level opened (the club).
    for (const [id, t] of this.texts) {
      if (texts.has(id) || quiet || !/^level\s*\d+$/i.test(t.text)) continue;
      this.unlock();
      this.renderer.burstAtPoint(t.position, true);
    }
    this.texts = texts;
    if (balance !== null && this.balance !== null && !quiet && grew(this.balance, balance)) this.note('earn');
    this.balance = balance;
    // Unlock screens: a child of an "Unlock" group shows (the airport's new plane levels, the helipad).
    const unlockGroups = new Set(view.ui.filter((u) => /^unlock/i.test(u.name)).map((u) => u.id));
    const shown = new Set(view.ui.filter((u) => unlockGroups.has(u.parent)).map((u) => u.id));
    for (const id of shown) if (!this.unlockShown.has(id) && !quiet) this.unlock(true);
    this.unlockShown = shown;
  }

  private unlock(screen = false) {
    this.note('unlock');
    this.vibrate([40, 60, 80]);
    if (screen) this.renderer.burstOnScreen();
  }

  private note(what: 'buy' | 'merge' | 'earn' | 'unlock' | 'locked') {
    this.log.push(what);
    if (this.log.length > 100) this.log.shift();
    this.sound.play(what);
  }

  private vibrate(pattern: number[]) {
    if (this.settings.vibration && typeof navigator.vibrate === 'function') navigator.vibrate(pattern);
  }

  // A bubble over the tapped button, inside the game's area, for a moment.
  private say(text: string, el: HTMLElement) {
    this.why?.remove();
    window.clearTimeout(this.whyTimer);
    const bubble = document.createElement('div');
    bubble.className = 'why';
    bubble.setAttribute('role', 'status');
    bubble.textContent = text;
    this.stage.append(bubble);
    const area = this.stage.getBoundingClientRect(), b = el.getBoundingClientRect();
    const w = bubble.offsetWidth, h = bubble.offsetHeight;
    const centre = b.left + b.width / 2 - area.left;
    const left = Math.max(8, Math.min(area.width - w - 8, centre - w / 2));
    bubble.style.left = `${left}px`;
    bubble.style.top = `${Math.max(8, b.top - area.top - h - 12)}px`;
    bubble.style.setProperty('--tip', `${Math.max(12, Math.min(w - 12, centre - left))}px`);
    this.why = bubble;
    this.whyTimer = window.setTimeout(() => bubble.remove(), 2500);
  }
}

// Whether a shown balance went up (both read the same way: "$12", "2.64K").
function grew(before: string, after: string): boolean {
  const a = Number.parseFloat(before.replace(/[^\d.-]/g, '')), b = Number.parseFloat(after.replace(/[^\d.-]/g, ''));
  return Number.isFinite(a) && Number.isFinite(b) && b > a && before.replace(/[\d.,\s-]/g, '') === after.replace(/[\d.,\s-]/g, '');
}
