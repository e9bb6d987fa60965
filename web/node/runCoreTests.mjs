// Runs the core's own tests as the browser edition compiled them (web/core-tests) under node;
// exits 77 (skipped) when they have not been built (./setup.sh web --no-serve).
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const repository = fileURLToPath(new URL('../..', import.meta.url));
const webBuild = process.env.VVGRON_WEB_BUILD_DIR ?? join(repository, 'build-web');
const tests = join(webBuild, 'core-tests/vvgron-core-tests.js');
const SKIPPED = 77;

// The cases that cannot run in the module, each with why; gtest's negative filter.
const leftOut = [
  // No fork in WebAssembly: a death test has no child to die in.
  { pattern: '*DeathTest.*', reason: 'death tests need fork' },
];

function skip(reason) {
  console.log(`Тесты ядра в WebAssembly пропущены: ${reason}`);
  process.exit(SKIPPED);
}

if (!existsSync(tests)) skip(`не собраны в ${tests} (./setup.sh web --no-serve)`);

const filter = `--gtest_filter=-${leftOut.map((test) => test.pattern).join(':')}`;
const run = spawnSync(process.execPath, [tests, filter, ...process.argv.slice(2)], {
  stdio: 'inherit',
});
process.exit(run.status ?? 1);
