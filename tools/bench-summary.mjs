#!/usr/bin/env node
// `make bench-summary`: runs the benchmarks behind the engine's headline figures once and prints
// one JSON object (also written to build/bench/summary.json): medians from this run, in
// microseconds (keys ending _us) or seconds (_s). Google Benchmark cases run with repetitions in
// random interleaving (BENCH_REPETITIONS, default 5); the wasm tween benchmark and the sims run
// three times each. Needs the release and wasm builds (the make target builds them). Progress
// goes to standard error.
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const RELEASE = path.join(ROOT, 'build', 'release');
const OUT = path.join(ROOT, 'build', 'bench');
const REPETITIONS = Number(process.env.BENCH_REPETITIONS ?? 5);
const RUNS = 3;

const say = (s) => process.stderr.write(`${s}\n`);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const toMicros = { ns: 1e-3, us: 1, ms: 1e3, s: 1e6 };

function run(command, args) {
  const r = spawnSync(command, args, { cwd: ROOT, encoding: 'utf8', maxBuffer: 64 << 20 });
  if (r.status !== 0) throw new Error(`${command} ${args.join(' ')} failed (${r.status}): ${r.stderr || r.stdout}`);
  return r.stdout;
}

// Median real time per case (by run name) of a Google Benchmark binary, in microseconds.
function gbench(binary, filter) {
  say(`${binary} ${filter}`);
  const file = path.join(OUT, `${binary}.json`);
  run(path.join(RELEASE, 'bench', binary), [
    `--benchmark_filter=${filter}`,
    `--benchmark_repetitions=${REPETITIONS}`,
    '--benchmark_enable_random_interleaving=true',
    '--benchmark_report_aggregates_only=true',
    `--benchmark_out=${file}`,
    '--benchmark_out_format=json',
  ]);
  const result = new Map();
  const runs = JSON.parse(readFileSync(file, 'utf8')).benchmarks;
  rmSync(file);
  for (const b of runs)
    if (b.aggregate_name === 'median') result.set(b.run_name, b.real_time * toMicros[b.time_unit]);
  return result;
}
function pick(results, name) {
  const v = results.get(name);
  if (v === undefined) throw new Error(`no median for ${name} (have: ${[...results.keys()].join(', ')})`);
  return v;
}

// Wall seconds of a whole `tarmac sim` run (start-up, the scene's load and the play).
function simWall(scene) {
  say(`tarmac sim ${scene} --seconds 1800`);
  const walls = [];
  for (let i = 0; i < RUNS; i++) {
    const t0 = process.hrtime.bigint();
    run(path.join(RELEASE, 'tarmac'), ['sim', scene, '--seconds', '1800', '--json']);
    walls.push(Number(process.hrtime.bigint() - t0) / 1e9);
  }
  return median(walls);
}

function wasmTweens() {
  say('node tween_bench_wasm.js --json');
  const runs = [];
  for (let i = 0; i < RUNS; i++)
    runs.push(JSON.parse(run(process.execPath, [path.join(ROOT, 'build', 'wasm', 'bench', 'wasm', 'tween_bench_wasm.js'), '--json'])));
  const m = (k) => median(runs.map((r) => r[k]));
  return { reference: m('reference_us'), oneOwner: m('one_owner_us'), owners: m('owners_us') };
}

mkdirSync(OUT, { recursive: true });
const physics = gbench('physics_bench', 'BM_PhysicsStep(Grid|AllPairs)/10000$');
const airport = gbench('airport_bench', '.');
const tweens = gbench('tween_bench', 'BM_TweenStep/load:[023]/tweens:100000$');
const wasm = wasmTweens();
const saves = gbench('store_bench', '^(BM_SaveStore|BM_TwoSlotReference|BM_WriteTempFsyncRename)$');
const views = gbench('view_bench', '.');

const round = (v) => Number(v.toPrecision(4));
const summary = {
  broadphase_10k_us: pick(physics, 'BM_PhysicsStepGrid/10000'),
  broadphase_10k_allpairs_us: pick(physics, 'BM_PhysicsStepAllPairs/10000'),
  airport_tick_1k_us: pick(airport, 'BM_AirportTick/1000/iterations:600'),
  airport_tick_10k_us: pick(airport, 'BM_AirportTick/10000/iterations:600'),
  airport_tick_1k_moving_us: pick(airport, 'BM_AirportTickMoving/1000/iterations:600'),
  airport_tick_10k_moving_us: pick(airport, 'BM_AirportTickMoving/10000/iterations:600'),
  tween_100k_owners_us: pick(tweens, 'BM_TweenStep/load:3/tweens:100000'),
  tween_100k_one_owner_us: pick(tweens, 'BM_TweenStep/load:2/tweens:100000'),
  tween_100k_reference_us: pick(tweens, 'BM_TweenStep/load:0/tweens:100000'),
  wasm_tween_100k_owners_us: wasm.owners,
  wasm_tween_100k_one_owner_us: wasm.oneOwner,
  wasm_tween_100k_reference_us: wasm.reference,
  save_us: pick(saves, 'BM_SaveStore'),
  save_two_slot_reference_us: pick(saves, 'BM_TwoSlotReference'),
  save_fsync_rename_us: pick(saves, 'BM_WriteTempFsyncRename'),
  view_300_binary_us: pick(views, 'BM_ViewExportBinary/300'),
  view_300_json_us: pick(views, 'BM_ViewExportJson/300'),
  view_1000_binary_us: pick(views, 'BM_ViewExportBinary/1000'),
  view_1000_json_us: pick(views, 'BM_ViewExportJson/1000'),
  sim_club_1800s_wall_s: simWall('club'),
  sim_airport_1800s_wall_s: simWall('airport'),
};
for (const k of Object.keys(summary)) summary[k] = round(summary[k]);

const text = JSON.stringify(summary, null, 2);
writeFileSync(path.join(OUT, 'summary.json'), text + '\n');
process.stdout.write(text + '\n');
