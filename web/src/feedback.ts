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
import { RendererRole, type Vec3, type View } from './view';
import { whyLocked } from './why';

const BUYS = /\b(AddPlane|InstantiateCustomer|AddGate|AddRoad|Upgrade|Claim)\b/;
const MERGE_WINDOW = 1.5; // seconds in which a merge's result appears after its tap
const QUIET_START = 1; // the first second of a scene builds it: nothing there is news

// Characters: the renderers under one animator, with a material named for one.
const CHARACTER = /customer|character|dancer|person/i;
const LEVEL_SIGN = /^level\s*\d+$/i;
const UNLOCK_GROUP = /^unlock/i;
const PLUS = 43; // "+", the start of an income popup

// A unit of the games on screen: a plane (a renderer whose role says so, under its own id) or a
// character (the renderers under one animator, under the animator's id: view ids are unique
// across every kind of element). Kept from frame to frame.
interface Unit {
  ids: number[]; // its renderers: the first `count`
  count: number;
  level: number; // found once, when it appears
  seen: number; // the last frame it was in the view
  fresh: boolean; // appeared in this frame
}

interface ShownText {
  text: string;
  position: Vec3;
  seen: number;
  gone: boolean; // left the view: kept under its id for when it comes back (popups come back from the game's pool)
}

export class Feedback {
  private units = new Map<number, Unit>();
  private texts = new Map<number, ShownText>();
  private spareTexts: ShownText[] = []; // (income popups come and go all the time)
  private goneTexts = 0; // texts in the map that are gone
  private unlockGroups = new Map<number, number>(); // UI element id -> the last frame it was an unlock group
  private unlockShown = new Map<number, number>(); // a child of an unlock group -> the last frame it showed
  private balance: string | null = null;
  private mergeAt = -Infinity;
  private start = -1;
  private frameNo = 0;
  private quiet = true;
  private time = 0;
  private why: HTMLElement | null = null;
  private whyTimer = 0;
  /** What happened, newest last (for tests; the last hundred). */
  readonly log: string[] = [];

  // New units: a merge's result punches in with a burst; anything else lands with a bounce.
  // Units gone from the view are forgotten.
  private readonly greet = (u: Unit, key: number) => {
    if (u.seen !== this.frameNo) {
      this.units.delete(key);
      return;
    }
    if (!u.fresh) return;
    u.fresh = false;
    if (this.quiet) return;
    const ids = u.ids.slice(0, u.count);
    if (u.level >= 2 && this.time - this.mergeAt < MERGE_WINDOW) {
      this.mergeAt = -Infinity;
      this.renderer.motion(ids, 'punch');
      this.renderer.burstAt(ids[0]);
      this.note('merge');
      this.vibrate([25, 40, 35]);
    } else {
      this.renderer.motion(ids, 'land');
    }
  };
  // A 3D text gone from the view: a stage's "LEVEL n" sign going away is that level opened (the club).
  private readonly leave = (t: ShownText) => {
    if (t.seen === this.frameNo || t.gone) return;
    t.gone = true;
    this.goneTexts++;
    if (this.quiet || !LEVEL_SIGN.test(t.text)) return;
    this.unlock();
    this.renderer.burstAtPoint(t.position, true);
  };
  private readonly drop = (t: ShownText, id: number) => {
    if (!t.gone) return;
    this.texts.delete(id);
    this.spareTexts.push(t);
  };
  private readonly stale = (seen: number, id: number, map: Map<number, number>) => {
    if (seen !== this.frameNo) map.delete(id);
  };

  constructor(private renderer: Renderer3D, private sound: Sound, private settings: Settings, private stage: HTMLElement) {}

  /** A tap on a working button, with the operations it is bound to (the first says what it does). */
  clicked(action: string, time: number): void {
    const op = action.split(' ')[0];
    if (/merge/i.test(op)) this.mergeAt = time;
    else if (BUYS.test(op)) this.note('buy');
  }

  /** A tap on a locked button (or one under its grey overlay). */
  locked(tap: LockedTap, balance: string | null): void {
    const reason = whyLocked(tap.action, tap.labels, tap.price, balance);
    if (reason === null) return;
    this.note('locked');
    tap.el.classList.remove('shake');
    void tap.el.offsetWidth; // restart the shake
    tap.el.classList.add('shake');
    this.say(reason, tap.el);
  }

  /** What this frame's view shows, against the last ones; `balance` is the balance label's text. */
  frame(view: View, balance: string | null): void {
    const f = ++this.frameNo;
    if (this.start < 0) this.start = view.time;
    const quiet = (this.quiet = view.time - this.start < QUIET_START);
    this.time = view.time;
    for (let i = 0; i < view.renderers.length; i++) {
      const r = view.renderers[i];
      const plane = r.role === RendererRole.Plane;
      const key = plane ? r.id : r.animator && CHARACTER.test(r.material) ? r.animator : 0;
      if (!key) continue;
      let u = this.units.get(key);
      if (!u) this.units.set(key, (u = { ids: [], count: 0, level: 0, seen: 0, fresh: true }));
      if (u.seen !== f) {
        u.seen = f;
        u.count = 0;
      }
      u.ids[u.count++] = r.id;
      // A character's level is in its material's name (or its mesh's).
      if (u.fresh) u.level = Math.max(u.level, plane ? r.level : levelOf(r.material.replace(/\s*\(Instance\)$/, '')) || levelOf(r.mesh));
    }
    this.units.forEach(this.greet);
    // Earnings: a popup with an amount appears, or the balance grows.
    for (let i = 0; i < view.texts.length; i++) {
      const t = view.texts[i];
      let shown = this.texts.get(t.id);
      if (shown?.gone) {
        this.goneTexts--;
      } else if (!shown) {
        shown = this.spareTexts.pop() ?? { text: '', position: [0, 0, 0], seen: 0, gone: false };
        this.texts.set(t.id, shown);
      }
      if (shown.gone) {
        shown.gone = false;
        shown.text = ''; // (as new: what it shows is news)
      }
      if (!quiet && shown.text !== t.text && t.text.charCodeAt(0) === PLUS) this.note('earn');
      shown.text = t.text;
      shown.position[0] = t.position[0];
      shown.position[1] = t.position[1];
      shown.position[2] = t.position[2];
      shown.seen = f;
    }
    this.texts.forEach(this.leave);
    if (this.goneTexts > view.texts.length + 64) {
      this.texts.forEach(this.drop);
      this.goneTexts = 0;
    }
    if (balance !== this.balance) {
      if (balance !== null && this.balance !== null && !quiet && grew(this.balance, balance)) this.note('earn');
      this.balance = balance;
    }
    // Unlock screens: a child of an "Unlock" group shows (the airport's new plane levels, the helipad).
    for (let i = 0; i < view.ui.length; i++) {
      const u = view.ui[i];
      if (UNLOCK_GROUP.test(u.name)) this.unlockGroups.set(u.id, f);
      if (u.parent && this.unlockGroups.get(u.parent) === f) {
        if (!quiet && !this.unlockShown.has(u.id)) this.unlock(true);
        this.unlockShown.set(u.id, f);
      }
    }
    this.unlockGroups.forEach(this.stale);
    this.unlockShown.forEach(this.stale);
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

// Whether a shown balance went up: both read the same way ("$12" and "$13", "2.64K" and "2.7K":
// the same characters besides the digits, points, commas, minus signs and spaces) and the digits
// of the second make a larger number. Read character by character: the balance changes many
// times a second in a busy game, and this makes no strings.
function grew(before: string, after: string): boolean {
  const a = digitsValue(before), b = digitsValue(after);
  if (!Number.isFinite(a) || !Number.isFinite(b) || !(b > a)) return false;
  let i = 0, j = 0;
  for (;;) {
    while (i < before.length && inNumber(before.charCodeAt(i))) i++;
    while (j < after.length && inNumber(after.charCodeAt(j))) j++;
    if (i === before.length || j === after.length) return i === before.length && j === after.length;
    if (before.charCodeAt(i++) !== after.charCodeAt(j++)) return false;
  }
}

// Digits, ".", ",", "-" and spaces: what an amount's number is written with.
function inNumber(c: number): boolean {
  return (c >= 48 && c <= 57) || c === 46 || c === 44 || c === 45 || c === 32 || c === 9 || c === 10 || c === 13 || c === 160 || c === 8201 || c === 8239;
}

// The number the digits, points and minus signs of a text make, read in order as one number
// ("-$1,234.5K" reads -1234.5; NaN without a digit), with no string made.
function digitsValue(s: string): number {
  let sign = 1, whole = 0, scale = 1, digits = 0, point = false, first = true;
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    if (c >= 48 && c <= 57) {
      whole = whole * 10 + (c - 48);
      if (point) scale *= 10;
      digits++;
    } else if (c === 46) {
      if (point) break;
      point = true;
    } else if (c === 45) {
      if (!first) break;
      sign = -1;
    } else {
      continue; // not part of the number
    }
    first = false;
  }
  return digits ? (sign * whole) / scale : NaN;
}
