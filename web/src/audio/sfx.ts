// The game's sound effects, synthesised with Web Audio at the moment they play (no sound files):
// a purchase, a merge, an earning, an unlock and the tap on a locked button. Each is a few
// oscillators and a little filtered noise with short envelopes, into `out`.
export type Effect = 'buy' | 'merge' | 'earn' | 'unlock' | 'locked';

function tone(ctx: AudioContext, out: AudioNode, type: OscillatorType, freq: number, at: number, length: number, gain: number, glideTo?: number) {
  const o = ctx.createOscillator();
  const g = ctx.createGain();
  o.type = type;
  o.frequency.setValueAtTime(freq, at);
  if (glideTo) o.frequency.exponentialRampToValueAtTime(glideTo, at + length);
  g.gain.setValueAtTime(0.0001, at);
  g.gain.exponentialRampToValueAtTime(gain, at + 0.008);
  g.gain.exponentialRampToValueAtTime(0.0001, at + length);
  o.connect(g).connect(out);
  o.start(at);
  o.stop(at + length + 0.02);
}

function noise(ctx: AudioContext, out: AudioNode, at: number, length: number, gain: number, band: number) {
  const frames = Math.max(1, Math.floor(ctx.sampleRate * length));
  const buffer = ctx.createBuffer(1, frames, ctx.sampleRate);
  const data = buffer.getChannelData(0);
  for (let i = 0; i < frames; i++) data[i] = (Math.random() * 2 - 1) * (1 - i / frames);
  const src = ctx.createBufferSource();
  src.buffer = buffer;
  const f = ctx.createBiquadFilter();
  f.type = 'bandpass';
  f.frequency.value = band;
  const g = ctx.createGain();
  g.gain.value = gain;
  src.connect(f).connect(g).connect(out);
  src.start(at);
}

export function playEffect(ctx: AudioContext, out: AudioNode, effect: Effect): void {
  const t = ctx.currentTime + 0.005;
  switch (effect) {
    case 'buy': // a bright two-step "ka-ching"
      tone(ctx, out, 'triangle', 880, t, 0.09, 0.35);
      tone(ctx, out, 'triangle', 1320, t + 0.07, 0.16, 0.3);
      noise(ctx, out, t, 0.05, 0.15, 5000);
      break;
    case 'merge': // a quick rising arpeggio with a shimmer
      [523, 659, 784, 1047].forEach((f, i) => tone(ctx, out, 'square', f, t + i * 0.055, 0.14, 0.12));
      tone(ctx, out, 'sine', 2093, t + 0.22, 0.35, 0.12);
      break;
    case 'earn': // a soft coin
      tone(ctx, out, 'sine', 1568, t, 0.08, 0.12);
      tone(ctx, out, 'sine', 2093, t + 0.05, 0.14, 0.1);
      break;
    case 'unlock': // a short fanfare
      [392, 523, 659, 784].forEach((f, i) => tone(ctx, out, 'sawtooth', f, t + i * 0.09, 0.2, 0.07));
      [523, 659, 784].forEach((f) => tone(ctx, out, 'triangle', f, t + 0.38, 0.7, 0.16));
      noise(ctx, out, t + 0.38, 0.3, 0.08, 8000);
      break;
    case 'locked': // a low "bonk"
      tone(ctx, out, 'sine', 220, t, 0.16, 0.4, 110);
      noise(ctx, out, t, 0.04, 0.12, 800);
      break;
  }
}
