// Runs the browser tests with node's test runner; exits 77 (skipped) when the site has not been
// built (./setup.sh web --no-serve), chromium is not installed or the npm packages are missing.
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const tests = fileURLToPath(new URL('.', import.meta.url));
const SKIPPED = 77;

function skip(reason) {
  console.log(`Браузерные тесты пропущены: ${reason}`);
  process.exit(SKIPPED);
}

if (!existsSync(join(tests, '../node_modules/playwright-core'))) skip('нет пакетов npm (выполните npm ci в web/)');
const { chromiumPath, siteBuilt, siteDir } = await import('./support.mjs');
if (!chromiumPath()) skip('chromium не установлен (apt-get install chromium)');
if (!siteBuilt()) skip(`сайт не собран в ${siteDir} (./setup.sh web --no-serve)`);

const files = readdirSync(tests).filter((name) => name.endsWith('.test.mjs')).map((name) => join(tests, name));
const run = spawnSync(process.execPath, ['--test', '--test-concurrency=4', ...files], { stdio: 'inherit' });
process.exit(run.status ?? 1);
