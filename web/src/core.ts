// The wasm core (src/app/web/web_core.cpp) behind a small typed API. One core per page; it runs
// one scene at a time.
import createCore from './wasm/core.mjs';
import wasmUrl from './wasm/core.wasm?url';
import { ViewReader, type View, type Words } from './view';

export enum Phase { Down = 0, Move = 1, Up = 2, Stationary = 3 }

export interface Core {
  /** Scene names in a content folder ("assets", or "fixtures/web" once the browser tests' files are added). */
  scenes(root?: string): string[];
  /** Starts `name` on a fresh engine; returns the content's problems, empty when it runs. */
  load(name: string, root?: string): string[];
  /** Starts `name` as a new game: its stored progress is replaced by its starting progress (the other games' stays). */
  reset(name: string, root?: string): string[];
  /** The game's drawing area in CSS pixels. */
  setScreen(width: number, height: number): void;
  /** Positions in pixels from the bottom left of the drawing area. */
  pointer(phase: Phase, x: number, y: number, overUi: boolean): void;
  touch(id: number, phase: Phase, x: number, y: number, overUi: boolean): void;
  /** A key by its engine name ("Space", "LeftControl", ...); false for one the engine does not know. */
  key(name: string, down: boolean): boolean;
  /** Clicks the button of the UI element with this view id, during the next tick. */
  click(id: number): void;
  /** One frame; returns "" or why the game stopped. */
  tick(dt: number): string;
  /** The view of the last frame, read from the core's binary form (the same object every frame). */
  view(): View | null;
  /** The view's JSON text, as the core writes it (for tests and tools). */
  viewText(): string;
  /** The page is hidden (false) or closing (true): bring saves to storage. */
  pause(closing: boolean): void;
  /** Stops the running scene. */
  unload(): void;
  /** Saving on or off (off: progress stays in memory, nothing is written). */
  setSaving(on: boolean): void;
  /** The core's information lines in the console too (off: warnings and errors only). */
  consoleInfo(on: boolean): void;
  /** Saves that local storage refused since the page started. */
  saveFailures(): number;
  /**
   * For tests and tools: stops the scene and sets one number field of a saved record (kept in
   * its stored type; a new field is a float, or an int with `int`). Returns "" or why not.
   */
  setSaved(key: string, file: string, field: string, value: number, int?: boolean): string;
  /** Writes content files (paths relative to `root`) into the core's file system. */
  addFiles(root: string, files: { path: string; text: string }[]): void;
}

export async function loadCore(): Promise<Core> {
  const m = await createCore({
    locateFile: (p: string) => (p.endsWith('.wasm') ? wasmUrl : p),
    print: (s: string) => console.log(s),
    printErr: (s: string) => console.warn(s),
  });
  const text = (ptr: number) => (ptr ? m.UTF8ToString(ptr) : '');
  const call = (name: string, types: string[], args: unknown[]) => text(m.ccall(name, 'number', types, args));
  const lines = (s: string) => s.split('\n').filter((l) => l.length > 0);
  const viewText = () => text(m._tarmac_view());
  // The binary view is read in place; the typed arrays over the core's memory are made again only
  // when the memory grew (its buffer changed).
  const reader = new ViewReader();
  let words: Words | null = null;
  const view = (): View | null => {
    const at = m._tarmac_view_binary();
    if (!at) return null;
    const buffer = m.HEAPU8.buffer;
    if (!words || words.u8.buffer !== buffer) {
      words = { u32: new Uint32Array(buffer), f32: new Float32Array(buffer), f64: new Float64Array(buffer), u8: m.HEAPU8 };
    }
    return reader.read(words, at >>> 2);
  };
  return {
    scenes: (root = 'assets') => lines(call('tarmac_scenes', ['string'], [root])),
    load: (name, root = 'assets') => lines(call('tarmac_load', ['string', 'string'], [root, name])),
    reset: (name, root = 'assets') => lines(call('tarmac_reset', ['string', 'string'], [root, name])),
    setScreen: (w, h) => m._tarmac_set_screen(w, h),
    pointer: (phase, x, y, overUi) => m._tarmac_pointer(phase, x, y, overUi ? 1 : 0),
    touch: (id, phase, x, y, overUi) => m._tarmac_touch(id, phase, x, y, overUi ? 1 : 0),
    key: (name, down) => m.ccall('tarmac_key', 'number', ['string', 'number'], [name, down ? 1 : 0]) === 1,
    click: (id) => m._tarmac_click(id),
    tick: (dt) => text(m._tarmac_tick(dt)),
    view,
    viewText,
    pause: (closing) => m._tarmac_pause(closing ? 1 : 0),
    unload: () => m._tarmac_unload(),
    setSaving: (on) => m._tarmac_set_saving(on ? 1 : 0),
    consoleInfo: (on) => m._tarmac_console_info(on ? 1 : 0),
    saveFailures: () => m._tarmac_save_failures(),
    setSaved: (key, file, field, value, int = false) =>
      call('tarmac_save_set', ['string', 'string', 'string', 'number', 'number'], [key, file, field, int ? 105 : 102, value]),
    addFiles: (root, files) => {
      for (const f of files) {
        const full = `/${root}/${f.path}`;
        m.FS.mkdirTree(full.slice(0, full.lastIndexOf('/')));
        m.FS.writeFile(full, f.text);
      }
    },
  };
}
