// The browser edition's save under node, for the figures set against the desktop's
// BM_FilledOrganisation (tests/bench/DocumentBench.cpp): the same answers, saved N times
// (default 2000) to PDF bytes, the part spent in the page's deflate shown apart.
//   node web/node/benchSave.mjs [N] [SITE_DIR]
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';
import { zlibSync } from 'fflate';
import { loadQuestionnaireModule } from './loadModule.mjs';

const saves = Number(process.argv[2] ?? 2000);
const siteDir = process.argv[3] ?? fileURLToPath(new URL('../../build-web/site', import.meta.url));
const warmUp = 200;

const Module = await loadQuestionnaireModule(siteDir);
let deflateMs = 0;
let deflateCalls = 0;
Module.deflateSync = (data) => {
  const start = performance.now();
  const out = zlibSync(data, { level: 1 });
  deflateMs += performance.now() - start;
  deflateCalls += 1;
  return out;
};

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

for (let i = 0; i < warmUp; ++i) save();
deflateMs = 0;
deflateCalls = 0;
let bytes = 0;
const start = performance.now();
for (let i = 0; i < saves; ++i) bytes = save();
const totalMs = performance.now() - start;
questionnaire.delete();

const perSaveUs = (totalMs / saves) * 1000;
const deflateUs = (deflateMs / saves) * 1000;
console.log(`saves: ${saves}, bytes: ${bytes}`);
console.log(`per save: ${perSaveUs.toFixed(1)} us (deflate ${deflateUs.toFixed(1)} us in ${deflateCalls / saves} calls, the rest ${(perSaveUs - deflateUs).toFixed(1)} us)`);
