// The browser edition's save under node against the desktop's in-process save of the same
// answers (BM_FilledOrganisation in tests/bench/DocumentBench.cpp). Both compress with the same
// libdeflate at the same level; the module's save also makes the suggested file name and copies
// the bytes out to JavaScript, as the page's save does. The two run in turns, ROUNDS times, so
// that both see the same load on the machine; the medians and their ratio are printed.
//   node web/node/benchSave.mjs [--rounds N] [--saves N] [--site DIR] [--bench build-ci/bin/vvgron-bench]
import { spawnSync } from 'node:child_process';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { loadQuestionnaireModule } from './loadModule.mjs';

const repository = fileURLToPath(new URL('../..', import.meta.url));
const { values: options } = parseArgs({
  options: {
    rounds: { type: 'string', default: '7' },
    saves: { type: 'string', default: '2000' },
    site: { type: 'string', default: `${repository}build-web/site` },
    bench: { type: 'string', default: `${repository}build-ci/bin/vvgron-bench` },
  },
});
const rounds = Number(options.rounds);
const saves = Number(options.saves);

const Module = await loadQuestionnaireModule(options.site);
// DefaultsAtSave(Organisation::Filled) of the desktop's benchmark.
const questionnaire = new Module.Questionnaire();
for (const [key, text] of [
  ['organisation', 'ООО «Северная энергия»'],
  ['address', 'г. Вологда, ул. Заводская, 12; тел. +7 (8172) 55-01-20'],
  ['contact', 'Иванова Мария Петровна'],
]) {
  const error = questionnaire.setText(key, text);
  if (error) throw new Error(error);
}

function save() {
  const outcome = questionnaire.savePdf();
  if (!outcome.ok) throw new Error(outcome.error);
  return outcome.bytes.length;
}

// Microseconds per save over `saves` saves.
function moduleRound() {
  const start = performance.now();
  for (let i = 0; i < saves; ++i) save();
  return ((performance.now() - start) / saves) * 1000;
}

function desktopRound() {
  const run = spawnSync(options.bench, ['--benchmark_filter=^BM_FilledOrganisation$',
    '--benchmark_format=json', '--benchmark_min_time=0.5'], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`${options.bench}: ${run.error?.message ?? run.stderr}`);
  const [result] = JSON.parse(run.stdout).benchmarks;
  return result.real_time;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

for (let i = 0; i < 200; ++i) save();
const module = [];
const desktop = [];
for (let round = 0; round < rounds; ++round) {
  module.push(moduleRound());
  desktop.push(desktopRound());
}
questionnaire.delete();
console.log(`saves per round: ${saves}, rounds: ${rounds}`);
console.log(`WebAssembly under node: median ${median(module).toFixed(1)} us a save (${module.map((v) => v.toFixed(0)).join(', ')})`);
console.log(`desktop in process:     median ${median(desktop).toFixed(1)} us a save (${desktop.map((v) => v.toFixed(0)).join(', ')})`);
console.log(`ratio of the medians:   ${(median(module) / median(desktop)).toFixed(2)}x`);
