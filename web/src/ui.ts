// The view's UI as HTML over the canvas: one element per UI element, nested as in the scene,
// placed from its canvas rectangle (y up in the view, y down here). Buttons are <button>s with
// an accessible name (the words of their labels, top to bottom), `data-action` (the operations
// their click is bound to in the scene) and `aria-disabled="true"` exactly while the engine's
// button is not interactable; a click (mouse, touch, keyboard, assistive tools) on a working
// button becomes a click of the engine's button, one on a locked button (or on a button under
// its grey overlay) is told to `onLocked`, which says why. Everything else lets presses through
// to the canvas. The balance label carries data-ui="money". Every text meets AA contrast: a
// label on a panel or button darkens (or lightens) that background as far as it needs, and a
// label over the world gets a backing of its own. A card that appears (an unlock screen) pops in.
import { contrast, over, required, shadeFor, type Rgb } from './contrast';
import { FillMethod, ImageType, type Rgba, type UiElement, type View } from './view';

const css = (c: Rgba, alpha = 1) =>
  `rgba(${Math.round(c[0] * 255)},${Math.round(c[1] * 255)},${Math.round(c[2] * 255)},${Math.max(0, Math.min(1, c[3] * alpha))})`;
const rgb = (c: Rgba | Rgb): Rgb => [c[0], c[1], c[2]];
const WHITE: Rgb = [1, 1, 1];
const BLACK: Rgb = [0, 0, 0];
// The look of a locked button: slate, whatever its colour when it works.
const LOCKED: Rgb = [0.2, 0.25, 0.33];

// Sprites drawn as tinted shapes (the image's colour fills them).
const SHAPES: [RegExp, string][] = [
  [/hand|finger|pointer|tap/, '<path d="M9 11V4.5a1.5 1.5 0 0 1 3 0V10h.5V8.5a1.5 1.5 0 0 1 3 0V10h.5v-.5a1.5 1.5 0 0 1 3 0V15c0 4-2.5 7-6.5 7S6 19.5 5 17l-2-4.5a1.4 1.4 0 0 1 2.4-1.4L7 13.5V11z"/>'],
  [/arrow/, '<path d="M12 22 3 11h6V2h6v9h6z"/>'],
  [/lock/, '<path d="M6 10V7a6 6 0 0 1 12 0v3h1a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1V11a1 1 0 0 1 1-1zm3 0h6V7a3 3 0 0 0-6 0z"/>'],
  [/star/, '<path d="m12 2 3 7 7.5.6-5.7 5 1.8 7.4L12 18l-6.6 4 1.8-7.4-5.7-5L9 9z"/>'],
  [/airplane|plane|jet/, '<path d="M21 16v-2l-8-5V3.5a1.5 1.5 0 0 0-3 0V9l-8 5v2l8-2.5V19l-2 1.5V22l3.5-1 3.5 1v-1.5L13 19v-5.5z"/>'],
];

function shapeMask(sprite: string): string | null {
  const s = sprite.toLowerCase();
  for (const [re, path] of SHAPES) {
    if (re.test(s)) {
      const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">${path}</svg>`;
      return `url("data:image/svg+xml,${encodeURIComponent(svg)}")`;
    }
  }
  return null;
}

interface Node {
  el: HTMLElement;
  fill: HTMLElement | null;
  label: HTMLSpanElement | null;
  isButton: boolean;
  sprite: string | null;
  seen: number;
  view: UiElement | null;
  parent: number;
  names: string; // the accessible name last given (buttons)
}

/** What a tap on a locked button hands on: the button, its labels' words and whether the engine got the click. */
export interface LockedTap {
  id: number;
  el: HTMLElement;
  action: string;
  labels: string[];
  forwarded: boolean;
}

export class UiLayer {
  private nodes = new Map<number, Node>();
  private frame = 0;
  private started = 0;

  constructor(
    private root: HTMLElement,
    private onClick: (id: number) => void,
    private onLocked: (tap: LockedTap) => void = () => {},
  ) {}

  update(view: View, screenHeight: number): void {
    this.frame++;
    if (!this.started) this.started = view.time;
    const s = view.canvas.scale;
    const byId = new Map<number, UiElement>();
    const names = new Map<number, string>();
    const cursor = new Map<HTMLElement, Node | null>(); // the last child placed under each parent
    let money: Node | null = null;
    let moneyRank = 0;
    for (const u of view.ui) {
      byId.set(u.id, u);
      const parentView = u.parent ? byId.get(u.parent) : undefined;
      const parentNode = parentView ? this.nodes.get(parentView.id) : undefined;
      const container = parentNode ? parentNode.el : this.root;
      const isButton = u.button !== null;
      let n = this.nodes.get(u.id);
      if (n && n.isButton !== isButton) {
        n.el.remove();
        this.nodes.delete(u.id);
        n = undefined;
      }
      const fullName = (parentView ? names.get(parentView.id) ?? '' : '') + '/' + u.name;
      names.set(u.id, fullName);
      if (!n) {
        n = this.create(u, isButton);
        // Cards and unlock screens that appear during play pop in.
        if (view.time - this.started > 0.5 && (/card|popup/i.test(u.image?.sprite ?? '') || /^\/?[^/]*\/unlock\/[^/]+$/i.test(fullName))) {
          n.el.classList.add('pop');
        }
      }
      n.seen = this.frame;
      n.view = u;
      n.parent = u.parent;
      // Keep the scene's order: later elements lie on top.
      const prev = cursor.get(container) ?? null;
      const want = prev ? prev.el.nextSibling : container.firstChild;
      if (n.el.parentNode !== container || want !== n.el) container.insertBefore(n.el, want);
      cursor.set(container, n);
      this.place(n, u, parentView, s, screenHeight);
      this.paint(n, u, s);
      // The balance: a text whose object (or an ancestor) is named for money.
      if (u.text) {
        const own = /money|balance|cash|coins?\b/i.test(u.name) ? 2 : /money|balance|cash/i.test(fullName) ? 1 : 0;
        if (own > moneyRank) {
          money = n;
          moneyRank = own;
        }
      }
    }
    for (const [id, n] of this.nodes) {
      if (n.seen !== this.frame) {
        n.el.remove();
        this.nodes.delete(id);
      } else if (n !== money && n.el.dataset.ui === 'money') {
        delete n.el.dataset.ui;
      }
    }
    if (money && money.el.dataset.ui !== 'money') money.el.dataset.ui = 'money';
    // Contrast and accessible names last, when every label of this frame is in place.
    const painted: Node[] = [];
    const asks = new Map<Node, { text: Rgb; need: number }[]>();
    for (const u of view.ui) {
      const n = this.nodes.get(u.id)!;
      if (n.label && u.text) this.readable(n, painted, asks);
      if (u.image && u.image.type !== ImageType.Filled && !n.el.classList.contains('shape') && !n.el.classList.contains('overlay')) painted.push(n);
    }
    // A panel shaded for its words: as far as its most demanding word asks.
    for (const [panel, list] of asks) {
      let shade = rgb(panel.isButton && panel.view?.button === false ? LOCKED : panel.view!.image!.color);
      for (const a of list) shade = shadeFor(a.text, shade, a.need);
      const value = css([...shade, 1]);
      if (panel.el.style.getPropertyValue('--bg') !== value) panel.el.style.setProperty('--bg', value);
    }
    for (const n of this.nodes.values()) if (n.isButton) this.name(n);
  }

  /** The text of the balance label, as shown. */
  balanceText(): string | null {
    return this.root.querySelector('[data-ui="money"]')?.textContent ?? null;
  }

  private create(u: UiElement, isButton: boolean): Node {
    const el = document.createElement(isButton ? 'button' : 'div');
    el.className = isButton ? 'ui btn' : 'ui';
    el.dataset.id = String(u.id);
    // (sprite: a name no sprite has, so that the first paint sets the classes up)
    const n: Node = { el, fill: null, label: null, isButton, sprite: '\u0000', seen: 0, view: null, parent: 0, names: '' };
    if (isButton) {
      (el as HTMLButtonElement).type = 'button';
      el.addEventListener('click', (e) => {
        e.stopPropagation();
        const locked = el.getAttribute('aria-disabled') === 'true';
        const greyed = !locked && this.greyed(n);
        if (!locked) this.onClick(u.id);
        if (locked || greyed) {
          const labels = Array.from(el.querySelectorAll('.label'), (l) => l.textContent ?? '');
          this.onLocked({ id: u.id, el, action: el.dataset.action ?? '', labels, forwarded: !locked });
        }
      });
      // A press on a button is the button's, never the canvas's.
      el.addEventListener('pointerdown', (e) => e.stopPropagation());
    }
    this.nodes.set(u.id, n);
    return n;
  }

  // A button covered by its grey overlay (the club shows affordability that way): an image child
  // named for grey as wide as the button.
  private greyed(n: Node): boolean {
    for (const c of this.nodes.values()) {
      if (c.parent !== n.view?.id || !c.view?.image) continue;
      if (/gr[ae]y|overlay|locked/i.test(c.view.name) && c.view.width >= (n.view?.width ?? 0) * 0.9) return true;
    }
    return false;
  }

  private place(n: Node, u: UiElement, parent: UiElement | undefined, s: number, screenHeight: number) {
    // Pixels from the top left of the screen, then relative to the parent's box.
    let left = u.x * s, top = screenHeight - (u.y + u.height) * s;
    if (parent) {
      left -= parent.x * s;
      top -= screenHeight - (parent.y + parent.height) * s;
    }
    const st = n.el.style;
    const l = `${left.toFixed(1)}px`, t = `${top.toFixed(1)}px`;
    const w = `${Math.max(0, u.width * s).toFixed(1)}px`, h = `${Math.max(0, u.height * s).toFixed(1)}px`;
    if (st.left !== l) st.left = l;
    if (st.top !== t) st.top = t;
    if (st.width !== w) st.width = w;
    if (st.height !== h) st.height = h;
    // Rounded corners for panels and buttons, square ones for what spans the game's width (a bar
    // along an edge, a full-screen panel), on a phone and on a wide window alike.
    const wide = u.width * s >= 0.97 * this.root.clientWidth;
    const r = wide ? '0px' : `${Math.min(22, Math.min(u.width, u.height) * s * 0.22).toFixed(1)}px`;
    if (st.getPropertyValue('--r') !== r) st.setProperty('--r', r);
  }

  private paint(n: Node, u: UiElement, s: number) {
    const el = n.el;
    if (el.dataset.name !== u.name) el.dataset.name = u.name;
    const img = u.image;
    const sprite = img ? img.sprite : null;
    if (sprite !== n.sprite) {
      n.sprite = sprite;
      const mask = sprite ? shapeMask(sprite) : null;
      el.classList.toggle('img', !!img && !mask);
      el.classList.toggle('shape', !!mask);
      el.classList.toggle('round', !!sprite && /circle|round|dot|coin/i.test(sprite));
      el.classList.toggle('pulse', !!sprite && /hand|finger|pointer|tap|arrow/i.test(sprite));
      // A button's grey overlay greys its face and lies under its words, which stay readable.
      el.classList.toggle('overlay', !n.isButton && !!img && /gr[ae]y|overlay|locked/i.test(u.name) && !u.text);
      el.style.setProperty('--mask', mask ?? 'none');
    }
    const locked = n.isButton && u.button === false;
    if (img) {
      const filled = img.type === ImageType.Filled;
      const color = locked ? css([...LOCKED, 1]) : css(img.color);
      if (filled) {
        if (!n.fill) {
          n.fill = document.createElement('div');
          n.fill.className = 'fill';
          el.prepend(n.fill);
          el.classList.add('track');
        }
        const a = Math.max(0, Math.min(1, img.fillAmount));
        const fs = n.fill.style;
        fs.background = color;
        if (img.fillMethod === FillMethod.Vertical) {
          fs.width = '100%';
          fs.height = `${(a * 100).toFixed(1)}%`;
        } else if (img.fillMethod === FillMethod.Radial) {
          fs.width = fs.height = '100%';
          fs.background = `conic-gradient(${color} ${(a * 360).toFixed(1)}deg, transparent 0)`;
        } else {
          fs.height = '100%';
          fs.width = `${(a * 100).toFixed(1)}%`;
        }
        if (el.style.getPropertyValue('--bg') !== 'rgba(0,0,0,0.18)') el.style.setProperty('--bg', 'rgba(0,0,0,0.18)');
      } else {
        if (n.fill) {
          n.fill.remove();
          n.fill = null;
          el.classList.remove('track');
        }
        if (el.dataset.bg !== color) {
          el.dataset.bg = color;
          el.style.setProperty('--bg', color);
        }
      }
    } else if (el.style.getPropertyValue('--bg')) {
      el.style.removeProperty('--bg');
      delete el.dataset.bg;
    }
    if (u.text) {
      if (!n.label) {
        n.label = document.createElement('span');
        n.label.className = 'label';
        el.append(n.label);
      }
      if (n.label.textContent !== u.text.text) n.label.textContent = u.text.text;
      n.label.style.fontSize = `${Math.max(1, u.text.fontSize * s).toFixed(1)}px`;
      const c = u.text.color;
      // Light text gets a dark edge to stay readable over the world.
      n.label.classList.toggle('light', c[0] + c[1] + c[2] > 2.1);
    } else if (n.label) {
      n.label.remove();
      n.label = null;
    }
    if (n.isButton) {
      const b = el as HTMLButtonElement;
      if (b.getAttribute('aria-disabled') !== String(locked)) b.setAttribute('aria-disabled', String(locked));
      if (b.dataset.action !== u.action) {
        if (u.action) b.dataset.action = u.action;
        else delete b.dataset.action;
      }
    }
  }

  // AA contrast for a label: its colour against what lies behind it (the painted elements drawn
  // before it that cover its middle, nearest first, down to the first opaque one). On an opaque
  // panel or button, that background is shaded as far as the label needs; over the world or a
  // see-through panel, the label gets a backing of its own.
  private readable(n: Node, below: Node[], asks: Map<Node, { text: Rgb; need: number }[]>) {
    const u = n.view!, label = n.label!;
    const text = rgb(u.text!.color);
    const need = required(parseFloat(label.style.fontSize) || 16, true);
    const cx = u.x + u.width / 2, cy = u.y + u.height / 2;
    const layers: { node: Node; color: Rgb; alpha: number }[] = [];
    for (let i = below.length - 1; i >= 0; i--) {
      const m = below[i], v = m.view!, img = v.image!;
      if (cx < v.x || cx > v.x + v.width || cy < v.y || cy > v.y + v.height) continue;
      const locked = m.isButton && v.button === false;
      const alpha = locked ? 1 : img.color[3];
      if (alpha < 0.05) continue;
      layers.push({ node: m, color: locked ? LOCKED : rgb(img.color), alpha });
      if (alpha >= 0.999) break;
    }
    const behind = (under: Rgb) => layers.reduceRight((acc, l) => over(l.color, l.alpha, acc), under);
    const opaque = layers.length > 0 && layers[layers.length - 1].alpha >= 0.999;
    let color = text;
    if (opaque) {
      const bg = behind(WHITE);
      if (contrast(text, bg) < need && layers.length === 1) {
        // The panel itself is shaded (once all its labels have asked).
        const list = asks.get(layers[0].node) ?? [];
        list.push({ text, need });
        asks.set(layers[0].node, list);
      } else if (contrast(text, bg) < need) {
        color = contrast(WHITE, bg) >= contrast(BLACK, bg) ? WHITE : BLACK;
      }
    }
    label.style.color = css([...color, u.text!.color[3]]);
    // Over the world (or a see-through panel), the worst case is a white or a black world.
    const backed = !opaque && Math.min(contrast(color, behind(WHITE)), contrast(color, behind(BLACK))) < need;
    label.classList.toggle('backed', backed);
    label.classList.toggle('backed-light', backed && contrast(color, WHITE) > contrast(color, BLACK));
  }

  // A button's accessible name: the words of its labels as they read, top to bottom and left to
  // right, or its action without them.
  private name(n: Node) {
    const labels: { text: string; top: number; left: number }[] = [];
    const visit = (id: number) => {
      for (const c of this.nodes.values()) {
        if (c.parent !== id || !c.view) continue;
        if (c.view.text?.text) labels.push({ text: c.view.text.text, top: -(c.view.y + c.view.height), left: c.view.x });
        visit(c.view.id);
      }
    };
    if (n.view?.text?.text) labels.push({ text: n.view.text.text, top: -(n.view.y + n.view.height), left: n.view.x });
    if (n.view) visit(n.view.id);
    labels.sort((a, b) => a.top - b.top || a.left - b.left);
    const words = labels.map((l) => l.text).join(' ').replace(/\s+/g, ' ').trim();
    const name = words || (n.el.dataset.action ?? n.el.dataset.name ?? 'button').replace(/([a-z])([A-Z])/g, '$1 $2');
    if (n.names !== name) {
      n.names = name;
      n.el.setAttribute('aria-label', name);
    }
  }
}
