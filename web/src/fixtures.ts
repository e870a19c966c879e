// The browser tests' own scenes (tests/fixtures/web) do not ship in the core. A page opened with
// ?fixture= asks for them at ./fixtures/web/: the tests serve an index of the files there
// (files.json, paths relative to that folder) and the files themselves, and this writes them into
// the core's file system, where the scene then loads from "fixtures/web" like any content.
import type { Core } from './core';

export const FIXTURE_ROOT = 'fixtures/web';

/** A path of plain names below the folder: no "..", no absolute path. */
const PLAIN_PATH = /^[A-Za-z0-9_-][A-Za-z0-9_.-]*(\/[A-Za-z0-9_-][A-Za-z0-9_.-]*)*$/;

/** Adds the served fixtures to the core; returns "" or why they are not there. */
export async function addFixtures(core: Core): Promise<string> {
  let list: unknown;
  try {
    const r = await fetch(`./${FIXTURE_ROOT}/files.json`, { cache: 'no-store' });
    if (!r.ok) throw new Error(`HTTP ${r.status}`);
    list = await r.json();
  } catch (e) {
    return `the browser tests' scenes are not served here (${(e as Error).message ?? e} for ./${FIXTURE_ROOT}/files.json), and ?fixture= is for the browser tests`;
  }
  if (!Array.isArray(list) || !list.every((p) => typeof p === 'string' && PLAIN_PATH.test(p) && !p.split('/').includes('..')))
    return `./${FIXTURE_ROOT}/files.json is not a list of plain relative paths`;
  const files = await Promise.all(
    (list as string[]).map(async (path) => {
      const r = await fetch(`./${FIXTURE_ROOT}/${path}`, { cache: 'no-store' });
      return { path, text: r.ok ? await r.text() : null, status: r.status };
    }),
  );
  const missing = files.find((f) => f.text === null);
  if (missing) return `./${FIXTURE_ROOT}/${missing.path}: HTTP ${missing.status}`;
  core.addFiles(FIXTURE_ROOT, files as { path: string; text: string }[]);
  return '';
}
