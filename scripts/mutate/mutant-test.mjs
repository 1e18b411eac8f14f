// One mutant of a page module through its page tests: the built site (build-web/site) is
// served from a folder of links to it, with the sandbox's mutated module in place of the built
// one and, at its head, the number of the mutant Stryker made active (a browser has no
// environment to read it from). Exits with the tests' own status.
// Usage: node mutant-test.mjs MODULE
import { spawnSync } from 'node:child_process';
import {
  copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { modules } from './modules.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, '../..');
const module = process.argv[2];
const { files, pattern } = modules[module];
const built = process.env.GOBIX_SITE || join(source, 'build-web/site');
const active = process.env.__STRYKER_ACTIVE_MUTANT__;

const site = mkdtempSync(join(tmpdir(), 'gobix-mutant-'));
let status = 1;
try {
  // The page's own text files copied as they are now, its large built ones (the module's
  // .wasm, the sounds, the fonts) linked.
  for (const name of readdirSync(built)) {
    if (name === module) continue;
    if (/\.(js|html|css|webmanifest)$/.test(name)) copyFileSync(join(built, name), join(site, name));
    else symlinkSync(join(built, name), join(site, name));
  }
  const mutated = readFileSync(join(process.cwd(), 'web/page', module), 'utf8');
  const head = active === undefined ? ''
    : `globalThis.__stryker__ = { activeMutant: ${JSON.stringify(active)} };\n`;
  writeFileSync(join(site, module), head + mutated);
  const args = ['--test', '--test-reporter=dot'];
  if (pattern) args.push(`--test-name-pattern=${pattern}`);
  args.push(...files.map((f) => join(source, 'tests/web', f)));
  const run = spawnSync(process.execPath, args, {
    cwd: source,
    stdio: ['ignore', 'inherit', 'inherit'],
    env: { ...process.env, GOBIX_SITE: site },
  });
  status = run.status ?? 1;
} finally {
  rmSync(site, { recursive: true, force: true });
}
process.exit(status);
