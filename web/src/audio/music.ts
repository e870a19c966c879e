// The club's background music, made in code: a four-on-the-floor loop at 120 beats a minute
// (kick, off-beat hats, a clap on two and four, a bass line over Am F C G and soft chord stabs),
// scheduled a little ahead of the audio clock so that it never stutters. beat() gives the
// light show its pulse: 1 on each beat, falling towards 0 before the next.
const BPM = 120;
const STEP = 60 / BPM / 4; // a sixteenth
const CHORDS = [[57, 60, 64], [53, 57, 60], [48, 52, 55], [55, 59, 62]]; // Am F C G (MIDI)
const midi = (n: number) => 440 * 2 ** ((n - 69) / 12);

export class Music {
  private timer = 0;
  private next = 0; // audio time of the next step
  private step = 0;
  private start = 0;
  private noiseBuffer: AudioBuffer;

  constructor(private ctx: AudioContext, private out: AudioNode) {
    const frames = Math.floor(ctx.sampleRate * 0.2);
    this.noiseBuffer = ctx.createBuffer(1, frames, ctx.sampleRate);
    const d = this.noiseBuffer.getChannelData(0);
    for (let i = 0; i < frames; i++) d[i] = Math.random() * 2 - 1;
  }

  get playing(): boolean {
    return this.timer !== 0;
  }

  play(): void {
    if (this.timer) return;
    this.start = this.next = this.ctx.currentTime + 0.08;
    this.step = 0;
    this.timer = window.setInterval(() => this.schedule(), 25);
    this.schedule();
  }

  stop(): void {
    if (this.timer) window.clearInterval(this.timer);
    this.timer = 0;
  }

  beat(): number {
    if (!this.timer) return 0;
    const beats = (this.ctx.currentTime - this.start) / (60 / BPM);
    return beats < 0 ? 0 : Math.exp(-(beats % 1) * 5);
  }

  private schedule() {
    while (this.next < this.ctx.currentTime + 0.12) {
      this.note(this.step, this.next);
      this.step = (this.step + 1) % 64;
      this.next += STEP;
    }
  }

  private note(step: number, t: number) {
    const chord = CHORDS[Math.floor(step / 16)];
    if (step % 4 === 0) this.kick(t);
    if (step % 4 === 2) this.hat(t, 0.05);
    if (step % 8 === 4) this.clap(t);
    if (step % 2 === 0 && step % 4 !== 0) this.bass(midi(chord[0] - 12 + (step % 8 === 6 ? 12 : 0)), t);
    if (step % 16 === 6 || step % 16 === 14) for (const n of chord) this.stab(midi(n + 12), t);
  }

  private env(t: number, peak: number, length: number) {
    const g = this.ctx.createGain();
    g.gain.setValueAtTime(0.0001, t);
    g.gain.exponentialRampToValueAtTime(peak, t + 0.005);
    g.gain.exponentialRampToValueAtTime(0.0001, t + length);
    g.connect(this.out);
    return g;
  }

  private kick(t: number) {
    const o = this.ctx.createOscillator();
    o.frequency.setValueAtTime(140, t);
    o.frequency.exponentialRampToValueAtTime(45, t + 0.12);
    o.connect(this.env(t, 0.7, 0.22));
    o.start(t);
    o.stop(t + 0.25);
  }

  private noise(t: number, peak: number, length: number, type: BiquadFilterType, freq: number) {
    const src = this.ctx.createBufferSource();
    src.buffer = this.noiseBuffer;
    const f = this.ctx.createBiquadFilter();
    f.type = type;
    f.frequency.value = freq;
    src.connect(f).connect(this.env(t, peak, length));
    src.start(t);
    src.stop(t + length + 0.02);
  }

  private hat(t: number, peak: number) {
    this.noise(t, peak, 0.05, 'highpass', 7000);
  }

  private clap(t: number) {
    this.noise(t, 0.22, 0.14, 'bandpass', 1500);
  }

  private bass(freq: number, t: number) {
    const o = this.ctx.createOscillator();
    o.type = 'sawtooth';
    o.frequency.value = freq;
    const f = this.ctx.createBiquadFilter();
    f.type = 'lowpass';
    f.frequency.setValueAtTime(900, t);
    f.frequency.exponentialRampToValueAtTime(200, t + 0.18);
    o.connect(f).connect(this.env(t, 0.22, 0.2));
    o.start(t);
    o.stop(t + 0.22);
  }

  private stab(freq: number, t: number) {
    const o = this.ctx.createOscillator();
    o.type = 'triangle';
    o.frequency.value = freq;
    o.connect(this.env(t, 0.05, 0.3));
    o.start(t);
    o.stop(t + 0.32);
  }
}
