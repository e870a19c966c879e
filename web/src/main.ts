// The page: loads the core, starts the scene named in the address (?scene=, the airport by
// default), and drives it at the display's frame rate: tick with the frame's delta, read the
// view, draw the world (render/) and the UI (ui.ts), and give feedback on what happens
// (feedback.ts: sounds, vibration, bursts). A scene whose content has problems shows them on a
// readable error page. The scene menu lists the scenes this build carries; the settings panel
// holds the sound, music and vibration switches and the reset of the game on screen.
import './style.css';
import { readAmount } from './amounts';
import { Sound } from './audio/sound';
import { loadCore, type Core } from './core';
import { Feedback } from './feedback';
import { FIXTURE_ROOT, addFixtures } from './fixtures';
import { attachInput } from './input';
import { keepForOffline } from './offline';
import { Renderer3D } from './render/scene';
import { watchRefusedSaves } from './savenotice';
import { loadSettings } from './settings';
import { attachSettings } from './settings_panel';
import { holdSaves } from './tablock';
import { UiLayer } from './ui';
import type { View } from './view';

/** The widest the game's area gets (width / height): a portrait phone layout, centred on wide screens. */
const MAX_ASPECT = 0.75;
/** Longer frames (a tab in the background, a debugger stop) advance the game by this much only. */
const MAX_FRAME_SECONDS = 0.1;
const NO_SCENE = 'no scene is running';
const MENU_ORDER = ['airport', 'club', 'runner', 'balls', 'fruit'];
const TITLES: Record<string, string> = { airport: 'Airport', club: 'Club', runner: 'Runner', balls: 'Balls', fruit: 'Fruit' };
/** Scenes with background music. */
const MUSIC_SCENES = ['club'];

interface Stats {
  frames: number;
  firstFrameMs: number; // from navigation start to the end of the first drawn frame
  tickMs: number[]; // recent frames: the core's tick
  viewMs: number[]; // recent frames: the view's export and decoding
  drawMs: number[]; // recent frames: 3D drawing and UI
}

declare global {
  interface Window {
    __tarmac?: {
      ready: boolean;
      scene: string;
      error: string[] | null;
      stats: Stats;
      core: Core | null;
      lastView: () => View | null;
      renderer: Renderer3D | null;
      sound: Sound | null;
      feedback: Feedback | null;
      /** The balance as the money label shows it, read back as a number (null without one). */
      balance: () => number | null;
      /** An amount as the games show one ("+$14.7K"), read back as a number (null without one). */
      readAmount: (text: string) => number | null;
    };
  }
}

class CoreStopped extends Error {}

const $ = <T extends HTMLElement>(sel: string) => document.querySelector(sel) as T;

const stats: Stats = { frames: 0, firstFrameMs: 0, tickMs: [], viewMs: [], drawMs: [] };
let lastView: View | null = null;
window.__tarmac = {
  ready: false, scene: '', error: null, stats, core: null, lastView: () => lastView, renderer: null, sound: null, feedback: null,
  balance: () => readAmount(document.querySelector('[data-ui="money"]')?.textContent ?? '')?.value ?? null,
  readAmount: (text) => readAmount(text)?.value ?? null,
};

function title(name: string) {
  return TITLES[name] ?? name.replace(/[-_]/g, ' ').replace(/^./, (c) => c.toUpperCase());
}

function showError(heading: string, lines: string[], scenes: string[] = []) {
  window.__tarmac!.error = lines;
  $('#loading').hidden = true;
  const page = $('#error');
  page.hidden = false;
  page.querySelector('h1')!.textContent = heading;
  const list = page.querySelector('ol')!;
  list.replaceChildren(
    ...lines.map((l) => {
      const li = document.createElement('li');
      // "file: object: field: message": the file and place in one tone, the message in another.
      const m = /^(.*?:(?:\d+:\d+:)?)\s(.*)$/.exec(l);
      if (m) {
        const where = document.createElement('code');
        where.textContent = m[1];
        li.append(where, ' ', m[2]);
      } else li.textContent = l;
      return li;
    }),
  );
  const links = page.querySelector('nav')!;
  links.replaceChildren(
    ...scenes.map((s) => {
      const a = document.createElement('a');
      a.href = `?scene=${encodeURIComponent(s)}`;
      a.textContent = title(s);
      return a;
    }),
  );
  links.hidden = scenes.length === 0;
}

function buildMenu(scenes: string[], current: string) {
  const list = $('#menu-list');
  list.replaceChildren(
    ...scenes.map((s) => {
      const a = document.createElement('a');
      a.href = `?scene=${encodeURIComponent(s)}`;
      a.textContent = title(s);
      a.dataset.scene = s;
      if (s === current) a.setAttribute('aria-current', 'page');
      return a;
    }),
  );
  const toggle = $<HTMLButtonElement>('#menu-toggle');
  const panel = $('#menu-list');
  toggle.hidden = scenes.length < 2;
  toggle.addEventListener('click', () => {
    const open = panel.hidden;
    panel.hidden = !open;
    toggle.setAttribute('aria-expanded', String(open));
  });
}

async function start() {
  const params = new URLSearchParams(location.search);
  let core: Core;
  try {
    core = await loadCore();
  } catch (e) {
    showError('The game could not start', [`the game's core did not load: ${(e as Error).message ?? e}`]);
    return;
  }
  window.__tarmac!.core = core;
  const found = new Set(core.scenes());
  const scenes = [...MENU_ORDER.filter((s) => found.has(s)), ...[...found].filter((s) => !MENU_ORDER.includes(s)).sort()];
  // The browser tests' own scenes come from ?fixture=.
  const fixture = params.get('fixture');
  const root = fixture ? FIXTURE_ROOT : 'assets';
  const scene = fixture ?? params.get('scene') ?? scenes[0] ?? 'airport';
  window.__tarmac!.scene = scene;
  document.title = `${title(scene)} · Tarmac`;
  buildMenu(scenes, scene);
  if (!fixture && scenes.length === 0) {
    showError('No scenes in this build', ['the assets folder of this build holds no scene files (assets/scenes/*.scene.json)']);
    return;
  }
  const absent = fixture ? await addFixtures(core) : '';
  if (absent) {
    showError('The test scenes are not here', [absent], scenes);
    return;
  }
  await holdSaves(scene, core); // one tab saves a game at a time
  const problems = core.load(scene, root);
  if (problems.length > 0) {
    showError(`The ${title(scene)} scene cannot start`, problems, scenes.filter((s) => s !== scene || !!fixture));
    return;
  }

  const stage = $('#stage');
  const canvas = $<HTMLCanvasElement>('#world');
  const renderer = new Renderer3D(canvas);
  window.__tarmac!.renderer = renderer;
  const settings = loadSettings();
  const sound = new Sound(settings);
  sound.music(MUSIC_SCENES.includes(scene));
  renderer.disco.beat = () => (sound.musicPlaying ? sound.beat() : Math.exp(-((performance.now() / 500) % 1) * 5));
  const feedback = new Feedback(renderer, sound, settings, stage);
  window.__tarmac!.sound = sound;
  window.__tarmac!.feedback = feedback;
  const ui: UiLayer = new UiLayer(
    $('#ui'),
    (id) => {
      core.click(id);
      const action = lastView?.ui.find((u) => u.id === id)?.action ?? '';
      feedback.clicked(action, lastView?.time ?? 0);
    },
    (tap) => feedback.locked(tap, ui.balanceText()),
  );
  let width = 0, height = 0;
  const safe = $('#safe');
  const layout = () => {
    // The game's area: the safe area of the window (clear of notches and home bars).
    const pad = getComputedStyle(safe);
    const vw = window.innerWidth - parseFloat(pad.paddingLeft) - parseFloat(pad.paddingRight);
    const vh = window.innerHeight - parseFloat(pad.paddingTop) - parseFloat(pad.paddingBottom);
    width = Math.round(Math.min(vw, vh * MAX_ASPECT));
    height = Math.round(vh);
    // The page's own buttons sit in the game's top corners, also on a wide window.
    document.documentElement.style.setProperty('--stage-x', `${Math.max(0, (vw - width) / 2)}px`);
    stage.style.width = `${width}px`;
    stage.style.height = `${height}px`;
    renderer.resize(width, height);
    core.setScreen(width, height);
  };
  layout();
  window.addEventListener('resize', layout);
  attachInput(() => core, canvas);
  // Saves are in local storage as they are made; these bring anything pending out as well.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') core.pause(false);
    sound.pause(document.visibilityState === 'hidden');
  });
  // No zoom on a double tap anywhere on the page (buttons included).
  document.addEventListener('dblclick', (e) => e.preventDefault(), { passive: false });
  attachSettings(settings, title(scene), {
    changed: () => sound.apply(),
    reset: () => {
      const problems = core.reset(scene, root);
      if (problems.length > 0) {
        showError(`The ${title(scene)} scene cannot start`, problems, scenes);
        stage.hidden = true;
        return;
      }
      layout();
    },
  });
  window.addEventListener('pagehide', () => core.pause(true));

  const tellRefusedSaves = watchRefusedSaves(core);
  $('#loading').hidden = true;
  stage.hidden = false;
  let last = 0;
  // The recent frames' times, the oldest dropped by moving the rest down (shift() would give up
  // the list's room and the next push make it again).
  const keep = (list: number[], v: number) => {
    if (list.length < 240) {
      list.push(v);
    } else {
      list.copyWithin(0, 1);
      list[list.length - 1] = v;
    }
  };
  const frame = (now: number) => {
    try {
      step(now);
    } catch (e) {
      const why = e instanceof CoreStopped ? e.message : String((e as Error)?.stack ?? e);
      showError('The game stopped', [why], scenes);
      stage.hidden = true;
    }
  };
  const step = (now: number) => {
    const dt = last ? Math.min(MAX_FRAME_SECONDS, Math.max(0, (now - last) / 1000)) : 1 / 60;
    last = now;
    const t0 = performance.now();
    const failure = core.tick(dt);
    if (failure === NO_SCENE) return; // stopped on purpose (core.unload, core.setSaved)
    if (failure) {
      throw new CoreStopped(failure);
    }
    const tTick = performance.now();
    const view = core.view();
    const t1 = performance.now();
    if (view) {
      lastView = view;
      renderer.draw(view, dt);
      ui.update(view, height);
      feedback.frame(view, ui.balanceText());
    }
    tellRefusedSaves();
    const t2 = performance.now();
    keep(stats.tickMs, tTick - t0);
    keep(stats.viewMs, t1 - tTick);
    keep(stats.drawMs, t2 - t1);
    stats.frames++;
    if (stats.frames === 1) {
      stats.firstFrameMs = t2;
      window.__tarmac!.ready = true;
      document.body.dataset.ready = 'true';
      keepForOffline();
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

start().catch((e) => showError('The game stopped', [String((e as Error)?.stack ?? e)]));
