// The page's sound: one audio graph, made on the player's first tap (browsers start audio only
// from a gesture), with a gain for the effects and one for the music that follow the settings.
// Earnings are throttled, so that a busy airport chimes now and then instead of buzzing.
//   const sound = new Sound(settings); sound.play('buy'); sound.music(true);
import { Music } from './music';
import { playEffect, type Effect } from './sfx';

// Seconds between two earning chimes, at least (longer under music, where they are only a sprinkle).
const EARN_GAP = 0.35;
const EARN_GAP_WITH_MUSIC = 1.6;

export class Sound {
  private ctx: AudioContext | null = null;
  private effects: GainNode | null = null;
  private musicGain: GainNode | null = null;
  private song: Music | null = null;
  private wantMusic = false;
  private lastEarn = -1;
  /** What has played, newest last (for tests; the last hundred). */
  readonly played: Effect[] = [];

  constructor(private enabled: { sound: boolean; music: boolean }) {
    const first = () => {
      this.start();
      for (const type of ['pointerdown', 'keydown', 'touchend']) window.removeEventListener(type, first, true);
    };
    for (const type of ['pointerdown', 'keydown', 'touchend']) window.addEventListener(type, first, true);
  }

  /** True once the audio graph exists (after the first tap). */
  get started(): boolean {
    return this.ctx !== null;
  }

  get musicPlaying(): boolean {
    return this.song?.playing ?? false;
  }

  private start() {
    if (this.ctx) return;
    const Ctx = window.AudioContext ?? (window as unknown as { webkitAudioContext?: typeof AudioContext }).webkitAudioContext;
    if (!Ctx) return;
    this.ctx = new Ctx();
    this.effects = this.ctx.createGain();
    this.musicGain = this.ctx.createGain();
    this.effects.connect(this.ctx.destination);
    this.musicGain.connect(this.ctx.destination);
    this.effects.gain.value = this.enabled.sound ? 0.8 : 0;
    this.musicGain.gain.value = this.enabled.music ? 0.5 : 0;
    this.song = new Music(this.ctx, this.musicGain);
    void this.ctx.resume?.();
    if (this.wantMusic && this.enabled.music) this.song.play();
  }

  play(effect: Effect): void {
    if (!this.ctx || !this.effects || !this.enabled.sound) return;
    const now = this.ctx.currentTime;
    if (effect === 'earn') {
      if (now - this.lastEarn < (this.musicPlaying ? EARN_GAP_WITH_MUSIC : EARN_GAP)) return;
      this.lastEarn = now;
    }
    this.played.push(effect);
    if (this.played.length > 100) this.played.shift();
    playEffect(this.ctx, this.effects, effect);
  }

  /** The scene wants music (the club) or not; it plays while the setting allows. */
  music(wanted: boolean): void {
    this.wantMusic = wanted;
    this.apply();
  }

  /** The settings changed. */
  apply(): void {
    if (!this.ctx) return;
    this.effects!.gain.value = this.enabled.sound ? 0.8 : 0;
    this.musicGain!.gain.value = this.enabled.music ? 0.5 : 0;
    if (this.wantMusic && this.enabled.music) this.song!.play();
    else this.song!.stop();
  }

  /** The music's beat (0 to 1), 0 without music. */
  beat(): number {
    return this.song?.beat() ?? 0;
  }

  /** The page is hidden: hush; shown again: go on. */
  pause(hidden: boolean): void {
    if (!this.ctx) return;
    if (hidden) void this.ctx.suspend?.();
    else void this.ctx.resume?.();
  }
}
