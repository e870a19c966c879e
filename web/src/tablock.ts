// One tab saves a game at a time. The first tab of a game holds a Web Lock named after it; a
// second tab of the same game is told the game is open in another tab and plays without saving,
// until the player taps "Play here": the page then reloads, takes the lock from the other tab
// (which stops saving and says so) and starts from the saved progress. A lock that is held when
// the page starts is waited for a few seconds first: a tab that was just closed, or this tab's
// own page before a reload, lets go of it only once it is gone, which a busy phone may take a
// while to get to. Without Web Locks (an old browser) every tab saves, as before.
import type { Core } from './core';
import { showSaveNotice } from './savenotice';

const TAKE_OVER = 'tarmac-take-over';
/** How long a page waits for a held lock before it plays without saving. */
const LOCK_WAIT_MS = 5000;

function playHere(game: string) {
  return {
    label: 'Play here',
    run: () => {
      sessionStorage.setItem(TAKE_OVER, game);
      location.reload();
    },
  };
}

/** Call before the scene loads: saving stays on only while this tab holds the game's lock. */
export async function holdSaves(game: string, core: Core): Promise<void> {
  const locks = navigator.locks;
  if (!locks) return;
  const steal = sessionStorage.getItem(TAKE_OVER) === game;
  sessionStorage.removeItem(TAKE_OVER);
  const name = `tarmac-save:${game}`;
  // Resolves true once this page holds the lock, false when it is held elsewhere (at once, or
  // after the wait).
  const request = (options: LockOptions) =>
    new Promise<boolean>((resolve) => {
      let held = false;
      locks
        .request(name, options, (lock) => {
          held = lock !== null;
          resolve(held);
          // Held for the life of the page; another tab may take it.
          return held ? new Promise<void>(() => {}) : undefined;
        })
        .catch(() => {
          if (!held) {
            resolve(false); // the wait ran out
            return;
          }
          // Taken by a tab where the player chose to play.
          core.setSaving(false);
          showSaveNotice('taken', 'This game is now open in another tab. Progress made here is no longer saved.', playHere(game));
        });
    });
  const granted = steal
    ? await request({ steal: true })
    : (await request({ ifAvailable: true })) || (await request({ signal: AbortSignal.timeout(LOCK_WAIT_MS) }));
  if (!granted) {
    core.setSaving(false);
    showSaveNotice('busy', 'This game is open in another tab. Progress made here is not saved.', playHere(game));
  }
}
