// Stryker's settings for the page's JavaScript, one module at a time (GOBIX_MUTATE_MODULE, as
// scripts/mutate-page sets it): every mutant of the module is played through the page tests
// that cover it, by ./mutant-test.mjs, in Chromium.
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { modules } from './modules.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, '../..');
const module = process.env.GOBIX_MUTATE_MODULE;
if (!modules[module]) throw new Error(`no page tests named for '${module}' in modules.mjs`);

export default {
  testRunner: 'command',
  commandRunner: { command: `node ${join(here, 'mutant-test.mjs')} ${module}` },
  mutate: [`web/page/${module}`],
  // The sandbox needs only the page's own files; the tests run from the source tree.
  ignorePatterns: ['/*', '!/web', '/web/*', '!/web/page'],
  coverageAnalysis: 'off',
  concurrency: Number(process.env.GOBIX_MUTATE_JOBS || 3),
  timeoutMS: 120000,
  reporters: ['clear-text', 'progress', 'json'],
  jsonReporter: { fileName: join(source, `build/mutate/${module}.json`) },
  tempDirName: join(source, 'build/mutate/.stryker-tmp'),
  cleanTempDir: 'always',
  logLevel: 'warn',
};
