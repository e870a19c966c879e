// The view's UI as HTML over the canvas: one element per UI element, nested as in the scene,
// placed from its canvas rectangle (y up in the view, y down here). Buttons are <button>s with
// an accessible name (their label), `data-action` (the operations their click is bound to in
// the scene) and `disabled` exactly while the engine's button is not interactable; a click
// (mouse, touch, keyboard, assistive tools) becomes a click of the engine's button. Everything
// else lets presses through to the canvas. The balance label carries data-ui="money".
import { FillMethod, ImageType, type Rgba, type UiElement, type View } from './view';

const css = (c: Rgba, alpha = 1) =>
  `rgba(${Math.round(c[0] * 255)},${Math.round(c[1] * 255)},${Math.round(c[2] * 255)},${Math.max(0, Math.min(1, c[3] * alpha))})`;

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
}

export class UiLayer {
  private nodes = new Map<number, Node>();
  private frame = 0;
  private onClick: (id: number) => void;

  constructor(private root: HTMLElement, onClick: (id: number) => void) {
    this.onClick = onClick;
  }

  update(view: View, screenHeight: number): void {
    this.frame++;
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
      if (!n) n = this.create(u, isButton);
      n.seen = this.frame;
      // Keep the scene's order: later elements lie on top.
      const prev = cursor.get(container) ?? null;
      const want = prev ? prev.el.nextSibling : container.firstChild;
      if (n.el.parentNode !== container || want !== n.el) container.insertBefore(n.el, want);
      cursor.set(container, n);
      this.place(n, u, parentView, s, screenHeight);
      this.paint(n, u, s);
      // The balance: a text whose object (or an ancestor) is named for money.
      const fullName = (parentView ? names.get(parentView.id) ?? '' : '') + '/' + u.name;
      names.set(u.id, fullName);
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
    // Accessible names last, when every label of this frame is in place.
    for (const n of this.nodes.values()) if (n.isButton) this.name(n);
  }

  private create(u: UiElement, isButton: boolean): Node {
    const el = document.createElement(isButton ? 'button' : 'div');
    el.className = isButton ? 'ui btn' : 'ui';
    el.dataset.id = String(u.id);
    if (isButton) {
      (el as HTMLButtonElement).type = 'button';
      el.addEventListener('click', (e) => {
        e.stopPropagation();
        if (!(el as HTMLButtonElement).disabled) this.onClick(u.id);
      });
      // A press on a button is the button's, never the canvas's.
      el.addEventListener('pointerdown', (e) => e.stopPropagation());
    }
    const n: Node = { el, fill: null, label: null, isButton, sprite: null, seen: 0 };
    this.nodes.set(u.id, n);
    return n;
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
    // Rounded corners for panels and buttons, square ones for what fills the screen.
    const big = u.width * s > 0.9 * window.innerWidth && u.height * s > 0.5 * screenHeight;
    const r = big ? '0px' : `${Math.min(22, Math.min(u.width, u.height) * s * 0.22).toFixed(1)}px`;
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
      el.style.setProperty('--mask', mask ?? 'none');
    }
    if (img) {
      const filled = img.type === ImageType.Filled;
      const color = css(img.color);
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
        el.style.setProperty('--bg', 'rgba(0,0,0,0.18)');
      } else {
        if (n.fill) {
          n.fill.remove();
          n.fill = null;
          el.classList.remove('track');
        }
        el.style.setProperty('--bg', color);
      }
    } else if (el.style.getPropertyValue('--bg')) {
      el.style.removeProperty('--bg');
    }
    if (u.text) {
      if (!n.label) {
        n.label = document.createElement('span');
        n.label.className = 'label';
        el.append(n.label);
      }
      if (n.label.textContent !== u.text.text) n.label.textContent = u.text.text;
      const c = u.text.color;
      n.label.style.color = css(c);
      n.label.style.fontSize = `${Math.max(1, u.text.fontSize * s).toFixed(1)}px`;
      // Light text gets a dark edge to stay readable over the world.
      n.label.classList.toggle('light', c[0] + c[1] + c[2] > 2.1);
    } else if (n.label) {
      n.label.remove();
      n.label = null;
    }
    if (n.isButton) {
      const b = el as HTMLButtonElement;
      const disabled = u.button === false;
      if (b.disabled !== disabled) b.disabled = disabled;
      if (b.dataset.action !== u.action) {
        if (u.action) b.dataset.action = u.action;
        else delete b.dataset.action;
      }
    }
  }

  // A button's accessible name: the words of its labels, or its action without them.
  private name(n: Node) {
    const words = Array.from(n.el.querySelectorAll('.label'), (l) => l.textContent ?? '')
      .join(' ')
      .replace(/\s+/g, ' ')
      .trim();
    const name = words || (n.el.dataset.action ?? n.el.dataset.name ?? 'button').replace(/([a-z])([A-Z])/g, '$1 $2');
    if (n.el.getAttribute('aria-label') !== name) n.el.setAttribute('aria-label', name);
  }
}
