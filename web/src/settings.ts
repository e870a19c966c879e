// The player's settings on this device: sound effects, music and vibration, each on or off.
// They live in local storage under a key of their own ("tarmac/settings"), apart from the games'
// saves; storage that cannot be read or written keeps them for this visit only.
//   const s = loadSettings(); s.music = false; saveSettings(s);
export interface Settings {
  sound: boolean;
  music: boolean;
  vibration: boolean;
}

export const SETTINGS_KEY = 'tarmac/settings';
const DEFAULTS: Settings = { sound: true, music: true, vibration: true };

export function loadSettings(): Settings {
  try {
    const stored = JSON.parse(localStorage.getItem(SETTINGS_KEY) ?? '{}');
    const out = { ...DEFAULTS };
    for (const k of Object.keys(DEFAULTS) as (keyof Settings)[]) if (typeof stored?.[k] === 'boolean') out[k] = stored[k];
    return out;
  } catch {
    return { ...DEFAULTS };
  }
}

export function saveSettings(s: Settings): void {
  try {
    localStorage.setItem(SETTINGS_KEY, JSON.stringify(s));
  } catch {
    // Blocked or full storage: the choice holds until the page closes.
  }
}
