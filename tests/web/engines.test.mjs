// The core checks (core-checks.mjs) in the engine that GOBIX_ENGINE names: chromium, firefox or
// webkit. Each check's time goes to the report as a diagnostic, with the engine's version.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { kCoreChecks, setUp } from './core-checks.mjs';
import { launchEngine } from './engines.mjs';

const name = process.env.GOBIX_ENGINE || 'chromium';
let engine;
let env;
before(async () => {
  env = await setUp();
  engine = await launchEngine(name);
});
after(async () => {
  await engine?.close();
  await env?.tearDown();
});

describe(`the page in ${name}`, () => {
  it('is the engine it names', (t) => {
    const kinds = { chromium: 'Chromium', firefox: 'Firefox', webkit: 'WebKitGTK' };
    assert.match(engine.version, new RegExp(`^${kinds[name]} [0-9]+\\.`));
    t.diagnostic(engine.version);
  });
  for (const [what, check] of kCoreChecks) {
    it(what, async (t) => {
      const started = Date.now();
      await check(engine, env);
      t.diagnostic(`${Date.now() - started} ms`);
    });
  }
});
