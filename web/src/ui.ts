// The view's UI as HTML over the canvas: one element per UI element, nested as in the scene,
// placed from its canvas rectangle (y up in the view, y down here). Buttons are <button>s with
// an accessible name (the words of their labels, top to bottom), `data-action` (the operations
// their click is bound to in the scene) and `aria-disabled="true"` exactly while the engine's
// button is not interactable; a click (mouse, touch, keyboard, assistive tools) on a working
// button becomes a click of the engine's button, one on a locked button (or on a button under
// its grey overlay) is told to `onLocked`, which says why. Everything else lets presses through
// to the canvas. Texts carry their role as content set it: the balance label data-ui="money",
// a price label data-ui="price". Every text meets AA contrast: a label on a panel or button
// darkens (or lightens) that background as far as it needs, and a label over the world gets a
// backing of its own. A card that appears (an unlock screen) pops in. Each element remembers
// what it last wrote to the page: a frame writes only what changed, checks contrast only when
// a placement, a colour or the nesting changed, and names a button again only when its labels
// changed, so that a frame in which nothing changes makes nothing new.
import { contrast, over, required, shadeFor, type Rgb } from './contrast';
import { FillMethod, ImageType, TextRole, type Rgba, type UiElement, type View } from './view';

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
  path: string; // "/Canvas/Unlock/Card": object names from the top, when it was made
  names: string; // the accessible name last given (buttons)
  namesStale: boolean; // a label under it changed: its accessible name is made again
  // The last frame's placement and look, to touch the page only where they change.
  box: [number, number, number, number, number]; // left, top, width, height, corner radius in tenths of a px
  rect: [number, number, number, number]; // x, y, width, height in canvas units, this frame
  was: [number, number, number, number]; // the same before its last move
  paints: boolean; // an image that other elements' labels may lie on (for contrast)
  shape: boolean;
  overlay: boolean;
  name: string;
  // (keys small enough for whole numbers, which cost nothing to keep: see rgbKey, alphaKey)
  bg: number; // the background: -1 none, 1 a fill's track, 2 locked, else 3 + its rgbKey
  bgAlpha: number;
  fillLook: [number, number, number]; // the fill's rgbKey (-1 locked), alphaKey, and method * 1001 + amount in thousandths
  text: string;
  textLook: [number, number, number]; // the label's rgbKey, alphaKey and size in tenths of a px
  fontPx: number;
  locked: boolean | null;
  action: string | null;
  ui: string; // data-ui: "money" (the balance), "price" (a price label) or ""
  cursor: Node | null; // the last child placed under it in this frame
  cursorFrame: number;
}

/** What a tap on a locked button hands on: the button, its labels' words and whether the engine got the click. */
export interface LockedTap {
  id: number;
  el: HTMLElement;
  action: string;
  labels: string[];
  /** The text of the button's price label (a text whose role is Price), or null without one. */
  price: string | null;
  forwarded: boolean;
}

// A colour as numbers, to see when it changes: 8 bits a channel, and the opacity in thousandths.
const channel = (x: number) => Math.round(Math.max(0, Math.min(1, x)) * 255);
const rgbKey = (c: Rgba) => (channel(c[0]) << 16) | (channel(c[1]) << 8) | channel(c[2]);
const alphaKey = (c: Rgba) => Math.round(Math.max(0, Math.min(1, c[3])) * 1000);
// Sets a kept key of three numbers; true when it changed.
const changed3 = (k: number[], a: number, b: number, c: number) => {
  if (k[0] === a && k[1] === b && k[2] === c) return false;
  k[0] = a;
  k[1] = b;
  k[2] = c;
  return true;
};
const tenths = (px: number) => Math.round(px * 10);
const inside = (x: number, y: number, r: number[]) => x >= r[0] && x <= r[0] + r[2] && y >= r[1] && y <= r[1] + r[3];
// Lengths as CSS text, kept by their tenths of a pixel: an element that moves back and forth (a
// coin punched as money comes in) takes the same few values again and again.
const pxTexts = new Map<number, string>();
const px = (t: number) => {
  let text = pxTexts.get(t);
  if (text === undefined) {
    if (pxTexts.size >= 1024) pxTexts.clear();
    text = `${(t / 10).toFixed(1)}px`;
    pxTexts.set(t, text);
  }
  return text;
};

export class UiLayer {
  private nodes = new Map<number, Node>();
  private frame = 0;
  private started = 0;
  private money: Node | null = null;
  private rootCursor: Node | null = null;
  private rootCursorFrame = 0;
  private rootWidth = 0;
  private changed = false; // placement, colours or nesting changed in this frame: contrast is checked again
  private moved: Node[] = []; // images without labels that moved in this frame: the first movedCount
  private movedCount = 0;
  private labelled: Node[] = []; // the elements with a label in this frame: the first labelledCount
  private labelledCount = 0;
  private renamed = false; // elements came or went: every button's name is made again
  // This frame's canvas scale and screen height, kept here for place and paint (a fraction handed
  // to a call that is not inlined is a new number on the heap at every call).
  private scale = 1;
  private screenHeight = 0;
  private readonly sweep = (n: Node, id: number) => {
    if (n.seen !== this.frame) {
      n.el.remove();
      this.nodes.delete(id);
      if (n === this.money) this.money = null;
      this.changed = this.renamed = true;
      return;
    }
    const ui = n === this.money ? 'money' : n.view?.text?.role === TextRole.Price ? 'price' : '';
    if (n.ui !== ui) {
      n.ui = ui;
      if (ui) n.el.dataset.ui = ui;
      else delete n.el.dataset.ui;
    }
  };
  private readonly rename = (n: Node) => {
    if (!n.isButton || !(n.namesStale || this.renamed)) return;
    n.namesStale = false;
    this.name(n);
  };

  constructor(
    private root: HTMLElement,
    private onClick: (id: number) => void,
    private onLocked: (tap: LockedTap) => void = () => {},
  ) {}

  update(view: View, screenHeight: number): void {
    const frame = ++this.frame;
    if (!this.started) this.started = view.time;
    this.scale = view.canvas.scale;
    this.screenHeight = screenHeight;
    this.rootWidth = this.root.clientWidth;
    this.money = null;
    this.movedCount = this.labelledCount = 0;
    for (let i = 0; i < view.ui.length; i++) {
      const u = view.ui[i];
      const parentNode = u.parent ? this.nodes.get(u.parent) : undefined;
      const parent = parentNode && parentNode.seen === frame ? parentNode : undefined;
      const isButton = u.button !== null;
      let n = this.nodes.get(u.id);
      if (n && n.isButton !== isButton) {
        n.el.remove();
        this.nodes.delete(u.id);
        n = undefined;
      }
      if (!n) {
        n = this.create(u, isButton, (parent ? parent.path : '') + '/' + u.name);
        // Cards and unlock screens that appear during play pop in.
        if (view.time - this.started > 0.5 && (/card|popup/i.test(u.image?.sprite ?? '') || /^\/?[^/]*\/unlock\/[^/]+$/i.test(n.path))) {
          n.el.classList.add('pop');
        }
        this.changed = this.renamed = true;
      }
      n.seen = frame;
      n.view = u;
      if (n.parent !== u.parent) {
        n.parent = u.parent;
        this.changed = this.renamed = true;
      }
      // Keep the scene's order: later elements lie on top.
      const container = parent ? parent.el : this.root;
      const prev = parent ? (parent.cursorFrame === frame ? parent.cursor : null) : this.rootCursorFrame === frame ? this.rootCursor : null;
      const want = prev ? prev.el.nextSibling : container.firstChild;
      if (n.el.parentNode !== container || want !== n.el) {
        container.insertBefore(n.el, want);
        this.changed = true;
      }
      if (parent) {
        parent.cursor = n;
        parent.cursorFrame = frame;
      } else {
        this.rootCursor = n;
        this.rootCursorFrame = frame;
      }
      this.place(n, u, parent?.view ?? undefined);
      this.paint(n, u);
      if (n.label) this.labelled[this.labelledCount++] = n;
      // The balance: the first text whose role says so.
      if (!this.money && u.text?.role === TextRole.Money) this.money = n;
    }
    this.nodes.forEach(this.sweep);
    if (!this.changed) this.changed = this.movedUnderLabels();
    // Contrast and accessible names last, when every label of this frame is in place; both only
    // when something they read changed.
    if (this.changed) this.contrast(view);
    this.nodes.forEach(this.rename);
    this.changed = this.renamed = false;
  }

  /** The text of the balance label (the text whose role is Money), as shown; null without one. */
  balanceText(): string | null {
    return this.money ? this.money.text : null;
  }

  // Whether an image that moved lay, or now lies, under the middle of a label (its contrast
  // may have changed; a coin that bounces beside the balance changes nothing).
  private movedUnderLabels(): boolean {
    for (let i = 0; i < this.movedCount; i++) {
      const m = this.moved[i];
      for (let j = 0; j < this.labelledCount; j++) {
        const r = this.labelled[j].rect;
        const cx = r[0] + r[2] / 2, cy = r[1] + r[3] / 2;
        if (inside(cx, cy, m.rect) || inside(cx, cy, m.was)) return true;
      }
    }
    return false;
  }

  private contrast(view: View) {
    const painted: Node[] = [];
    const asks = new Map<Node, { text: Rgb; need: number }[]>();
    for (const u of view.ui) {
      const n = this.nodes.get(u.id)!;
      if (n.label && u.text) this.readable(n, painted, asks);
      if (n.paints) painted.push(n);
    }
    // A panel shaded for its words: as far as its most demanding word asks.
    for (const [panel, list] of asks) {
      let shade = rgb(panel.isButton && panel.view?.button === false ? LOCKED : panel.view!.image!.color);
      for (const a of list) shade = shadeFor(a.text, shade, a.need);
      const value = css([...shade, 1]);
      // (it keeps the shade until its colour changes: paint then sets the colour, and this runs again)
      if (panel.el.style.getPropertyValue('--bg') !== value) panel.el.style.setProperty('--bg', value);
    }
  }

  private create(u: UiElement, isButton: boolean, path: string): Node {
    const el = document.createElement(isButton ? 'button' : 'div');
    el.className = isButton ? 'ui btn' : 'ui';
    el.dataset.id = String(u.id);
    // (sprite: a name no sprite has, so that the first paint sets the classes up)
    const n: Node = {
      el, fill: null, label: null, isButton, sprite: '\u0000', seen: 0, view: null, parent: 0, path, names: '',
      namesStale: true, box: [NaN, NaN, NaN, NaN, NaN], rect: [0, 0, 0, 0], was: [0, 0, 0, 0], paints: false,
      shape: false, overlay: false, name: '\u0000', bg: -1, bgAlpha: -1, fillLook: [-2, -1, -1], text: '', textLook: [-1, -1, -1],
      fontPx: 16, locked: null, action: null, ui: '', cursor: null, cursorFrame: 0,
    };
    if (isButton) {
      (el as HTMLButtonElement).type = 'button';
      el.addEventListener('click', (e) => {
        e.stopPropagation();
        const locked = el.getAttribute('aria-disabled') === 'true';
        const greyed = !locked && this.greyed(n);
        if (!locked) this.onClick(u.id);
        if (locked || greyed) {
          const labels = Array.from(el.querySelectorAll('.label'), (l) => l.textContent ?? '');
          const priced = el.dataset.ui === 'price' ? el : el.querySelector('[data-ui="price"]');
          const price = priced?.querySelector(':scope > .label')?.textContent ?? null;
          this.onLocked({ id: u.id, el, action: el.dataset.action ?? '', labels, price, forwarded: !locked });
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

  // Its accessible name and those of the buttons around it are made again.
  private labelsChanged(n: Node) {
    for (let m: Node | undefined = n, depth = 0; m && depth < 64; m = this.nodes.get(m.parent), depth++) m.namesStale = true;
  }

  private place(n: Node, u: UiElement, parent: UiElement | undefined) {
    const s = this.scale, screenHeight = this.screenHeight;
    // Pixels from the top left of the screen, then relative to the parent's box.
    let left = u.x * s, top = screenHeight - (u.y + u.height) * s;
    if (parent) {
      left -= parent.x * s;
      top -= screenHeight - (parent.y + parent.height) * s;
    }
    // Rounded corners for panels and buttons, square ones for what spans the game's width (a bar
    // along an edge, a full-screen panel), on a phone and on a wide window alike.
    const wide = u.width * s >= 0.97 * this.rootWidth;
    const box = n.box, st = n.el.style, rect = n.rect;
    if (rect[0] !== u.x || rect[1] !== u.y || rect[2] !== u.width || rect[3] !== u.height) {
      n.was[0] = rect[0];
      n.was[1] = rect[1];
      n.was[2] = rect[2];
      n.was[3] = rect[3];
      rect[0] = u.x;
      rect[1] = u.y;
      rect[2] = u.width;
      rect[3] = u.height;
    }
    const l = tenths(left), t = tenths(top), w = tenths(Math.max(0, u.width * s)), h = tenths(Math.max(0, u.height * s));
    const r = wide ? 0 : tenths(Math.min(22, Math.min(u.width, u.height) * s * 0.22));
    if (box[0] === l && box[1] === t && box[2] === w && box[3] === h && box[4] === r) return;
    if (box[0] !== l) st.left = px((box[0] = l));
    if (box[1] !== t) st.top = px((box[1] = t));
    if (box[2] !== w) st.width = px((box[2] = w));
    if (box[3] !== h) st.height = px((box[3] = h));
    if (box[4] !== r) st.setProperty('--r', px((box[4] = r)));
    if (u.text) {
      this.changed = true;
      this.labelsChanged(n); // names read labels top to bottom
    } else if (n.paints) {
      this.moved[this.movedCount++] = n;
    }
  }

  private paint(n: Node, u: UiElement) {
    const s = this.scale;
    const el = n.el;
    if (n.name !== u.name) {
      n.name = u.name;
      el.dataset.name = u.name;
    }
    const img = u.image;
    const sprite = img ? img.sprite : null;
    if (sprite !== n.sprite) {
      n.sprite = sprite;
      const mask = sprite ? shapeMask(sprite) : null;
      n.shape = !!mask;
      n.overlay = !n.isButton && !!img && /gr[ae]y|overlay|locked/i.test(u.name) && !u.text;
      el.classList.toggle('img', !!img && !mask);
      el.classList.toggle('shape', !!mask);
      el.classList.toggle('round', !!sprite && /circle|round|dot|coin/i.test(sprite));
      el.classList.toggle('pulse', !!sprite && /hand|finger|pointer|tap|arrow/i.test(sprite));
      // A button's grey overlay greys its face and lies under its words, which stay readable.
      el.classList.toggle('overlay', n.overlay);
      el.style.setProperty('--mask', mask ?? 'none');
      this.changed = true;
    }
    const locked = n.isButton && u.button === false;
    n.paints = !!img && img.type !== ImageType.Filled && !n.shape && !n.overlay;
    if (img) {
      const filled = img.type === ImageType.Filled;
      const bg = filled ? 1 : locked ? 2 : 3 + rgbKey(img.color), bgAlpha = filled || locked ? 1000 : alphaKey(img.color);
      if (filled) {
        if (!n.fill) {
          n.fill = document.createElement('div');
          n.fill.className = 'fill';
          el.prepend(n.fill);
          el.classList.add('track');
        }
        const amount = Math.round(Math.max(0, Math.min(1, img.fillAmount)) * 1000);
        if (changed3(n.fillLook, locked ? -1 : rgbKey(img.color), locked ? 1000 : alphaKey(img.color), img.fillMethod * 1001 + amount)) {
          const color = locked ? css([...LOCKED, 1]) : css(img.color);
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
        }
        if (n.bg !== bg) {
          n.bg = bg;
          n.bgAlpha = bgAlpha;
          el.style.setProperty('--bg', 'rgba(0,0,0,0.18)');
          this.changed = true;
        }
      } else {
        if (n.fill) {
          n.fill.remove();
          n.fill = null;
          n.fillLook[0] = -2;
          el.classList.remove('track');
        }
        if (n.bg !== bg || n.bgAlpha !== bgAlpha) {
          n.bg = bg;
          n.bgAlpha = bgAlpha;
          el.style.setProperty('--bg', locked ? css([...LOCKED, 1]) : css(img.color));
          this.changed = true;
        }
      }
    } else if (n.bg !== -1) {
      n.bg = -1;
      el.style.removeProperty('--bg');
      this.changed = true;
    }
    if (u.text) {
      if (!n.label) {
        n.label = document.createElement('span');
        n.label.className = 'label';
        el.append(n.label);
        n.text = '';
        n.textLook[0] = -1;
        this.changed = true;
      }
      if (n.text !== u.text.text) {
        n.text = n.label.textContent = u.text.text;
        this.labelsChanged(n);
      }
      const c = u.text.color;
      const fontPx = Math.max(1, u.text.fontSize * s);
      if (changed3(n.textLook, rgbKey(c), alphaKey(c), tenths(fontPx))) {
        n.fontPx = tenths(fontPx) / 10;
        n.label.style.fontSize = `${fontPx.toFixed(1)}px`;
        // Light text gets a dark edge to stay readable over the world.
        n.label.classList.toggle('light', c[0] + c[1] + c[2] > 2.1);
        this.changed = true;
      }
    } else if (n.label) {
      n.label.remove();
      n.label = null;
      n.text = '';
      this.labelsChanged(n);
      this.changed = true;
    }
    if (n.isButton) {
      const b = el as HTMLButtonElement;
      if (n.locked !== locked) {
        n.locked = locked;
        b.setAttribute('aria-disabled', String(locked));
        this.changed = true;
      }
      if (n.action !== u.action) {
        n.action = u.action;
        if (u.action) b.dataset.action = u.action;
        else delete b.dataset.action;
        n.namesStale = true; // a button without words is named by its action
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
    const need = required(n.fontPx, true);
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
