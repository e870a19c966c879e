// The include check fails on what it must: each case plants one forbidden include in a copy of
// the tree and expects the check to name that file and line.
//
//   node --test tools/check-includes.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const project = path.resolve(here, '..');
const script = path.join(here, 'check-includes.mjs');

function copyTree() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarmac-includes-'));
  for (const part of ['cmake', 'src', 'tests', 'bench', 'fuzz', 'web/src'])
    fs.cpSync(path.join(project, part), path.join(dir, part), {
      recursive: true,
      filter: (p) => !p.includes('node_modules') && !p.includes(`${path.sep}wasm${path.sep}`) && !p.includes('fixtures'),
    });
  return dir;
}

function run(dir) {
  const r = spawnSync(process.execPath, [script, dir], { encoding: 'utf8' });
  return { status: r.status, out: r.stdout + r.stderr };
}

// Appends a line to a file of the copy; returns the line's number.
function plant(dir, file, line) {
  const p = path.join(dir, file);
  const text = fs.readFileSync(p, 'utf8').replace(/\n?$/, '\n');
  fs.writeFileSync(p, text + line + '\n');
  return text.split('\n').length;
}

test('the tree as it is passes', () => {
  const dir = copyTree();
  const r = run(dir);
  assert.equal(r.status, 0, r.out);
  fs.rmSync(dir, { recursive: true });
});

const cases = [
  ['a header of a room includes the engine', 'src/platform/core/object.h', '#include "platform/engine/engine.h"'],
  ['a room includes a room beside it', 'src/platform/physics/world.cpp', '#include "platform/render/camera.h"'],
  ['a room includes a room above it', 'src/platform/ui/button.h', '#include "platform/view/view.h"'],
  ['the engine includes game code', 'src/platform/core/log.cpp', '#include "club/ui/adder.h"'],
  ['the engine includes app code', 'src/platform/engine/engine.cpp', '#include "app/tool/sim_scene.h"'],
  ['a game includes another game', 'src/club/zones/zone.cpp', '#include "airport/fleet/plane.h"'],
  ['foundation includes a game', 'src/foundation/singleton.h', '#include "runner/doors/door.h"'],
  ['progress includes a game', 'src/progress/money_panel.h', '#include "airport/fleet/plane.h"'],
  ['a test includes a layer its binary does not link', 'tests/club/zones_test.cpp', '#include "airport/fleet/plane.h"'],
  ['a test includes the JSON library', 'tests/airport/gate_manager_test.cpp', '#include <nlohmann/json.hpp>'],
  ['a room compiles the JSON library a second time', 'src/platform/view/view.cpp', '#include <nlohmann/json.hpp>'],
  ['the front end imports the wasm module itself', 'web/src/main.ts', "import createCore from './wasm/core.mjs';"],
  ['a drawing file imports the wasm module', 'web/src/render/scene.ts', "import createCore from '../wasm/core.mjs';"],
];

for (const [name, file, line] of cases) {
  test(`fails when ${name}`, () => {
    const dir = copyTree();
    const n = plant(dir, file, line);
    const r = run(dir);
    assert.equal(r.status, 1, r.out);
    assert.match(r.out, new RegExp(`^${file.replace(/[.]/g, '\\.')}:${n}: `, 'm'), r.out);
    fs.rmSync(dir, { recursive: true });
  });
}
