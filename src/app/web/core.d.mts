// Types of the module this folder builds (copied next to web/src/wasm/core.mjs).
export interface CoreModule {
  ccall(name: string, ret: string, types: string[], args: unknown[]): number;
  UTF8ToString(ptr: number): string;
  FS: { mkdirTree(path: string): void; writeFile(path: string, data: string | Uint8Array): void };
  _tarmac_view(): number;
  _tarmac_view_binary(): number;
  HEAPU8: Uint8Array;
  _tarmac_tick(dt: number): number;
  _tarmac_set_screen(w: number, h: number): void;
  _tarmac_pointer(phase: number, x: number, y: number, overUi: number): void;
  _tarmac_touch(id: number, phase: number, x: number, y: number, overUi: number): void;
  _tarmac_click(id: number): void;
  _tarmac_pause(closing: number): void;
  _tarmac_unload(): void;
  _tarmac_set_saving(on: number): void;
  _tarmac_console_info(on: number): void;
  _tarmac_save_failures(): number;
}
declare const createCore: (options: Record<string, unknown>) => Promise<CoreModule>;
export default createCore;
