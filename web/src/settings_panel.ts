// The settings panel: the "Settings" button opens it; switches for sound, music and vibration
// (saved on this device at once) and "Reset progress" for the game on screen, which asks first.
// Escape, the close button or a tap beside the panel closes it.
import { saveSettings, type Settings } from './settings';

export interface SettingsPanelHooks {
  changed(): void; // a switch was flipped (the settings object holds the new values)
  reset(): void; // the player confirmed the reset of the game on screen
}

export function attachSettings(settings: Settings, gameTitle: string, hooks: SettingsPanelHooks): void {
  const toggle = document.querySelector<HTMLButtonElement>('#settings-toggle')!;
  const panel = document.querySelector<HTMLElement>('#settings')!;
  const resetButton = panel.querySelector<HTMLButtonElement>('[data-do="reset"]')!;
  const confirmButton = panel.querySelector<HTMLButtonElement>('[data-do="confirm-reset"]')!;
  const confirmText = panel.querySelector<HTMLElement>('.confirm')!;
  const switches = Array.from(panel.querySelectorAll<HTMLButtonElement>('[role="switch"]'));
  const show = () => {
    for (const s of switches) s.setAttribute('aria-checked', String(settings[s.dataset.setting as keyof Settings]));
  };
  const asking = (on: boolean) => {
    confirmText.hidden = !on;
    confirmButton.hidden = !on;
    resetButton.hidden = on;
    if (on) confirmButton.focus();
  };
  const open = () => {
    show();
    asking(false);
    panel.hidden = false;
    toggle.setAttribute('aria-expanded', 'true');
    switches[0]?.focus();
  };
  const close = () => {
    panel.hidden = true;
    toggle.setAttribute('aria-expanded', 'false');
    toggle.focus();
  };
  confirmText.textContent = `Start the ${gameTitle.toLowerCase()} again from the beginning? Your other game keeps its progress.`;
  toggle.hidden = false;
  toggle.addEventListener('click', () => (panel.hidden ? open() : close()));
  for (const s of switches) {
    s.addEventListener('click', () => {
      const key = s.dataset.setting as keyof Settings;
      settings[key] = !settings[key];
      saveSettings(settings);
      show();
      hooks.changed();
    });
  }
  resetButton.addEventListener('click', () => asking(true));
  confirmButton.addEventListener('click', () => {
    close();
    hooks.reset();
  });
  panel.querySelector('[data-do="close"]')!.addEventListener('click', close);
  panel.addEventListener('click', (e) => {
    if (e.target === panel) close();
  });
  panel.addEventListener('pointerdown', (e) => e.stopPropagation());
  window.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && !panel.hidden) {
      e.stopImmediatePropagation();
      close();
    }
  }, true);
}
