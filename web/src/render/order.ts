// The order three.js draws a scene in, worked out without making garbage. Its own sorts (opaque:
// by render order, material and depth; see-through: back to front) run Array.prototype.sort,
// which copies the list into a new work array every call, and their comparisons answer
// differences such as `a.z - b.z`, each fraction a new number on the heap: a few kilobytes a
// frame. Here the same order comes from comparisons that answer -1, 0 or 1 and from a stable
// merge sort in place over a scratch list that is kept (it grows, never shrinks), given to the
// scene's render list as its sort.
//   const order = new DrawOrder(); every frame, before renderer.render: order.keep(renderer, scene)
import type * as THREE from 'three';

type Item = THREE.RenderItem;
type Before = (a: Item, b: Item) => number;

const order = (x: number, y: number) => (x < y ? -1 : x > y ? 1 : 0);

function opaqueOrder(a: Item, b: Item): number {
  if (a.groupOrder !== b.groupOrder) return order(a.groupOrder, b.groupOrder);
  if (a.renderOrder !== b.renderOrder) return order(a.renderOrder, b.renderOrder);
  if (a.material.id !== b.material.id) return order(a.material.id, b.material.id);
  if (a.materialVariant !== b.materialVariant) return order(a.materialVariant, b.materialVariant);
  if (a.z !== b.z) return order(a.z, b.z);
  return order(a.id, b.id);
}

function seeThroughOrder(a: Item, b: Item): number {
  if (a.groupOrder !== b.groupOrder) return order(a.groupOrder, b.groupOrder);
  if (a.renderOrder !== b.renderOrder) return order(a.renderOrder, b.renderOrder);
  if (a.z !== b.z) return order(b.z, a.z);
  return order(a.id, b.id);
}

// Below this many, runs are sorted by insertion.
const RUN = 16;

export class DrawOrder {
  private scratch: Item[] = [];
  // The render list's sort, as three.js calls it (its own comparisons, if given, are not used).
  private readonly sort = (): void => {
    const list = this.list!;
    this.sortList(list.opaque, opaqueOrder);
    this.sortList(list.transmissive, seeThroughOrder);
    this.sortList(list.transparent, seeThroughOrder);
  };
  private list: { opaque: Item[]; transmissive: Item[]; transparent: Item[]; sort: unknown } | null = null;

  /** Gives the render list three.js fills for `scene` this sort (again if it made a new list). */
  keep(renderer: THREE.WebGLRenderer, scene: THREE.Scene): void {
    const list = renderer.renderLists.get(scene, 0) as unknown as NonNullable<DrawOrder['list']>;
    if (list.sort !== this.sort) list.sort = this.sort;
    this.list = list;
  }

  /** Sorts `items` in place, stably, by `before`. */
  sortList(items: Item[], before: Before): void {
    const n = items.length;
    if (n < 2) return;
    for (let start = 0; start < n; start += RUN) insertion(items, start, Math.min(n, start + RUN), before);
    if (n <= RUN) return;
    const scratch = this.scratch;
    for (let i = scratch.length; i < n; i++) scratch.push(items[0]); // (grows once to the longest list)
    let from = items, to = scratch;
    for (let width = RUN; width < n; width *= 2) {
      for (let lo = 0; lo < n; lo += 2 * width) merge(from, to, lo, Math.min(n, lo + width), Math.min(n, lo + 2 * width), before);
      const t = from;
      from = to;
      to = t;
    }
    if (from !== items) for (let i = 0; i < n; i++) items[i] = from[i];
  }
}

function insertion(a: Item[], lo: number, hi: number, before: Before) {
  for (let i = lo + 1; i < hi; i++) {
    const item = a[i];
    let j = i - 1;
    while (j >= lo && before(a[j], item) > 0) {
      a[j + 1] = a[j];
      j--;
    }
    a[j + 1] = item;
  }
}

function merge(from: Item[], to: Item[], lo: number, mid: number, hi: number, before: Before) {
  let i = lo, j = mid, k = lo;
  while (i < mid && j < hi) to[k++] = before(from[j], from[i]) < 0 ? from[j++] : from[i++];
  while (i < mid) to[k++] = from[i++];
  while (j < hi) to[k++] = from[j++];
}
