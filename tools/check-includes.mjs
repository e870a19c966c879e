#!/usr/bin/env node
// The include check: every #include in src/, tests/, bench/ and fuzz/ stays inside the layer
// graph that cmake/layers.cmake declares, and the web front end reaches the core only through
// its API (web/src/core.ts). Prints one line per offending include, "file:line: ...", and exits
// 1 when there is any.
//
//   node tools/check-includes.mjs [ROOT]     # ROOT: the project folder (default: this one's)
//
// The rules, all read from the layer table:
//   - a file may include its own layer and what that layer uses, directly or through others
//     (so the engine includes no game or app code, no game includes another game, foundation
//     and progress include no game, and a room of the engine includes only rooms below it);
//   - a source file (.cpp) of a room marked `REACHES engine` may also include the engine room;
//   - tests/<area>/ may use what its test binary links (cmake/tests.cmake: the layer of the same
//     name, or the list set for that area) and the helpers under tests/;
//   - src/app/, bench/ and fuzz/ may use every layer;
//   - the JSON library is compiled in two files only: the content parser and the tests' JSON
//     helper (tests/content_edit.h), so that no other unit pays for it.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(process.argv[2] ?? path.join(path.dirname(fileURLToPath(import.meta.url)), '..'));

// ---- the layer table
function readLayers() {
  const text = fs.readFileSync(path.join(root, 'cmake/layers.cmake'), 'utf8');
  const layers = new Map();  // name -> { dir, uses, reaches }
  for (const m of text.matchAll(/^tarmac_layer\(([^)]*)\)/gm)) {
    const words = m[1].trim().split(/\s+/);
    const [name, dir, ...rest] = words;
    const entry = { dir: dir === '-' ? null : dir, uses: [], reaches: [] };
    let list = null;
    for (const w of rest) {
      if (w === 'USES') list = entry.uses;
      else if (w === 'REACHES') list = entry.reaches;
      else if (list) list.push(w);
    }
    layers.set(name, entry);
  }
  const all = text.match(/^set\(TARMAC_ALL_LAYERS ([^)]*)\)/m);
  return { layers, allLayers: all ? all[1].trim().split(/\s+/) : [] };
}

function readTestLayers(allLayers) {
  const text = fs.readFileSync(path.join(root, 'cmake/tests.cmake'), 'utf8');
  const map = new Map();
  for (const m of text.matchAll(/^set\(TARMAC_TEST_LAYERS_(\w+) ([^)]*)\)/gm)) {
    const list = m[2].trim().split(/\s+/).flatMap((w) => (w === '${TARMAC_ALL_LAYERS}' ? allLayers : [w]));
    map.set(m[1], list);
  }
  return map;
}

const { layers, allLayers } = readLayers();
const testLayers = readTestLayers(allLayers);

function closure(names) {
  const out = new Set();
  const visit = (n) => {
    if (out.has(n) || !layers.has(n)) return;
    out.add(n);
    for (const u of layers.get(n).uses) visit(u);
  };
  names.forEach(visit);
  return out;
}

// The layer a path under src/ belongs to: the longest folder that matches.
const byDir = [...layers].filter(([, l]) => l.dir).sort((a, b) => b[1].dir.length - a[1].dir.length);
function layerOf(srcPath) {
  for (const [name, l] of byDir) if (srcPath === l.dir || srcPath.startsWith(l.dir + '/')) return name;
  return null;
}

// ---- files
function walk(dir, out = []) {
  if (!fs.existsSync(dir)) return out;
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    if (e.name === 'node_modules' || e.name.startsWith('.')) continue;
    const p = path.join(dir, e.name);
    if (e.isDirectory()) walk(p, out);
    else if (/\.(h|cpp)$/.test(e.name)) out.push(p);
  }
  return out;
}

const problems = [];
const rel = (p) => path.relative(root, p);

function check(file, allowed, describe, { reach = new Set(), searchDirs = [] } = {}) {
  const isSource = file.endsWith('.cpp');
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  lines.forEach((line, i) => {
    const m = line.match(/^\s*#\s*include\s+"([^"]+)"/);
    if (!m) return;
    const inc = m[1];
    // Beside the file, or a test helper: not a layer's header.
    if (fs.existsSync(path.join(path.dirname(file), inc))) return;
    if (searchDirs.some((d) => fs.existsSync(path.join(d, inc)))) return;
    const target = layerOf(inc);
    if (!target) {
      if (fs.existsSync(path.join(root, 'src', inc)))
        problems.push(`${rel(file)}:${i + 1}: includes "${inc}", which belongs to no layer of cmake/layers.cmake`);
      return;
    }
    if (allowed.has(target)) return;
    if (isSource && reach.has(target)) return;
    problems.push(`${rel(file)}:${i + 1}: includes "${inc}" (${target}); ${describe}`);
  });
}

const uses = (set) => [...set].filter((n) => layers.get(n)?.dir).sort().join(', ');

for (const file of walk(path.join(root, 'src'))) {
  const srcPath = rel(file).replace(/^src\//, '');
  if (srcPath.startsWith('app/')) {
    check(file, closure(allLayers), `src/app may use ${allLayers.join(', ')} and what they use`);
    continue;
  }
  const own = layerOf(srcPath);
  if (!own) {
    problems.push(`${rel(file)}:1: belongs to no layer of cmake/layers.cmake`);
    continue;
  }
  const allowed = closure([own]);
  const reach = new Set(layers.get(own).reaches);
  const reachNote = reach.size ? ` (its sources may also reach ${[...reach].join(', ')})` : '';
  check(file, allowed, `${own} may use ${uses(allowed) || 'nothing else'}${reachNote}`, { reach });
}

const testsDir = path.join(root, 'tests');
for (const file of walk(testsDir)) {
  const parts = rel(file).split('/');
  const area = parts.length === 2 ? 'shared' : parts[1];  // tests/*.h: helpers of every binary
  if (area === 'fixtures') continue;
  const linked = area === 'shared' ? ['platform'] : testLayers.get(area) ?? [area];
  const allowed = closure(linked);
  check(file, allowed, `tests/${area} links ${uses(allowed)}`, { searchDirs: [testsDir] });
}

for (const top of ['bench', 'fuzz'])
  for (const file of walk(path.join(root, top)))
    check(file, closure(allLayers), `${top}/ may use every layer`, { searchDirs: [path.join(root, top)] });

// ---- the JSON library: one unit of the engine, one of the tests.
const jsonUnits = new Set(['src/platform/content/value.cpp', 'tests/content_edit.cpp']);
for (const top of ['src', 'tests', 'bench', 'fuzz'])
  for (const file of walk(path.join(root, top))) {
    if (jsonUnits.has(rel(file))) continue;
    fs.readFileSync(file, 'utf8').split('\n').forEach((line, i) => {
      if (/^\s*#\s*include\s+[<"]nlohmann\//.test(line))
        problems.push(`${rel(file)}:${i + 1}: includes the JSON library, which only ${[...jsonUnits].join(' and ')} compile; ` +
                      'tests read and edit JSON through tests/content_edit.h');
    });
  }

// ---- the web front end: only core.ts talks to the wasm module.
const webSrc = path.join(root, 'web/src');
if (fs.existsSync(webSrc)) {
  for (const name of fs.readdirSync(webSrc, { recursive: true })) {
    if (!/\.(ts|mts|js|mjs)$/.test(name) || name === 'core.ts' || name.startsWith('wasm')) continue;
    const file = path.join(webSrc, name);
    fs.readFileSync(file, 'utf8').split('\n').forEach((line, i) => {
      const m = line.match(/(?:import|export)\b[^'"]*['"]([^'"]+)['"]|import\(\s*['"]([^'"]+)['"]\s*\)/);
      const spec = m && (m[1] ?? m[2]);
      if (spec && (/(^|\/)wasm\//.test(spec) || /(^|\/)\.\.\/\.\.\/src\//.test(spec)))
        problems.push(`${rel(file)}:${i + 1}: imports "${spec}"; the front end reaches the core only through core.ts`);
    });
  }
}

if (problems.length) {
  for (const p of problems) console.log(p);
  console.log(`${problems.length} include(s) break the layer rules of cmake/layers.cmake`);
  process.exit(1);
}
console.log('includes follow the layer rules');
