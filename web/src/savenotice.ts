// Notices about saving, shown once each in a small banner over the game: the tab lock's (another
// tab has the game, tablock.ts) and local storage refusing a save (full, or blocked as in a
// private window). The game goes on under them; a notice may carry one button.
import type { Core } from './core';

const BANNER_ID = 'save-notice';

/** Shows the notice `key` (replacing any other); a second call with the same key does nothing. */
export function showSaveNotice(key: string, text: string, action?: { label: string; run: () => void }) {
  let banner = document.getElementById(BANNER_ID);
  if (banner?.dataset.notice === key) return;
  if (!banner) {
    banner = document.createElement('div');
    banner.id = BANNER_ID;
    banner.setAttribute('role', 'status');
    Object.assign(banner.style, {
      // Below the balance bar, over the game's sky.
      position: 'fixed', left: '50%', top: 'calc(env(safe-area-inset-top) + 72px)', transform: 'translateX(-50%)',
      zIndex: '20', width: 'min(90vw, 420px)', boxSizing: 'border-box', padding: '10px 14px', borderRadius: '12px',
      background: 'rgba(20, 32, 48, 0.92)', color: '#fff', font: '600 14px/1.35 system-ui, sans-serif',
      boxShadow: '0 4px 16px rgba(0, 0, 0, 0.3)', display: 'flex', gap: '10px', alignItems: 'center',
    });
    document.body.append(banner);
  }
  banner.dataset.notice = key;
  const p = document.createElement('span');
  p.style.flex = '1 1 auto';
  p.textContent = text;
  banner.replaceChildren(p);
  if (action) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = action.label;
    Object.assign(b.style, {
      flex: 'none', padding: '8px 12px', border: '0', borderRadius: '8px', background: '#ffd23f', color: '#142030',
      font: 'inherit', cursor: 'pointer',
    });
    b.addEventListener('click', action.run);
    banner.append(b);
  }
}

/**
 * Tells the player, once, when a save did not reach local storage: call the check it returns
 * once a frame (a frame's own work, where a timer's would make garbage of its own every tick).
 */
export function watchRefusedSaves(core: Core): () => void {
  let told = false;
  return () => {
    if (told || core.saveFailures() === 0) return;
    told = true;
    showSaveNotice('refused', 'Progress cannot be saved on this device: the browser refuses to store it. You can keep playing.', {
      label: 'OK',
      run: () => document.getElementById(BANNER_ID)?.remove(),
    });
  };
}
