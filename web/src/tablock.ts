// One tab saves a game at a time. The first tab of a game holds a Web Lock named after it; a
// second tab of the same game is told the game is open in another tab and plays without saving,
// until the player taps "Play here": the page then reloads, takes the lock from the other tab
// (which stops saving and says so) and starts from the saved progress. Without Web Locks (an old
// browser) every tab saves, as before.
import type { Core } from './core';
import { showSaveNotice } from './savenotice';

const TAKE_OVER = 'tarmac-take-over';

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
  const granted = await new Promise<boolean>((resolve) => {
    locks
      .request(name, steal ? { steal: true } : { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        // Held for the life of the page; another tab may take it.
        return lock ? new Promise<void>(() => {}) : undefined;
      })
      .catch(() => {
        // Taken by a tab where the player chose to play.
        core.setSaving(false);
        showSaveNotice('taken', 'This game is now open in another tab. Progress made here is no longer saved.', playHere(game));
      });
  });
  if (!granted) {
    core.setSaving(false);
    showSaveNotice('busy', 'This game is open in another tab. Progress made here is not saved.', playHere(game));
  }
}
