// Saves each answer set of the desktop's round-trip test (tests/tools/RenderTest.cpp,
// SavedQuestionnaireReopensToTheSameQuestionnaire) in the WebAssembly core and with the native
// renderer, and compares the two PDFs: both compress with the same libdeflate, so they must be
// the same bytes but for each file's own identifier and dates; the page's own PDF must pass
// qpdf --check, and the text and the attachment are compared too, to name a difference.
//   VVGRON_RENDER=build-ci/bin/vvgron-render node web/node/compareWithDesktop.mjs
// Exits 77 (skipped) when the site has not been built, 1 when the two differ.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repository = fileURLToPath(new URL('../..', import.meta.url));
const siteDir = path.join(process.env.VVGRON_WEB_BUILD_DIR ?? path.join(repository, 'build-web'), 'site');
const render = process.env.VVGRON_RENDER ?? path.join(repository, 'build-ci/bin/vvgron-render');
const casesFile = path.join(repository, 'tests/tools/RenderTest.cpp');
const SKIPPED = 77;

function skip(reason) {
  console.log(`Сравнение с настольной версией пропущено: ${reason}`);
  process.exit(SKIPPED);
}

if (!fs.existsSync(path.join(siteDir, 'questionnaire.mjs'))) skip(`нет ${siteDir}/questionnaire.mjs (./setup.sh web --no-serve)`);

// Read from the test itself, so the two keep to the same sets.
function roundTripCases(file) {
  const source = fs.readFileSync(file, 'utf8');
  const test = source.indexOf('SavedQuestionnaireReopensToTheSameQuestionnaire');
  const start = source.indexOf('const Case cases[] = {', test);
  const end = source.indexOf('\n    };', start);
  if (test < 0 || start < 0 || end < 0) throw new Error(`${file}: нет таблицы cases в SavedQuestionnaireReopensToTheSameQuestionnaire`);
  const entry = /\{"([^"]+)",\s*(?:R"\(([\s\S]*?)\)"|"([^"\\]*)")\}/g;
  const cases = [...source.slice(start, end).matchAll(entry)].map((m) => ({ name: m[1], answers: m[2] ?? m[3] }));
  if (cases.length === 0) throw new Error(`${file}: в таблице cases не найдено ни одного набора`);
  return cases;
}

function run(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 64 << 20 });
  if (result.error) throw new Error(`${command}: ${result.error.message}`);
  return result;
}

function succeeded(command, args) {
  const result = run(command, args);
  if (result.status !== 0) throw new Error(`${command} ${args.join(' ')}: код ${result.status}\n${result.stderr}`);
  return result.stdout;
}

// What differs between two saves of the same answers: the file identifier (/ID) and the dates
// of the document and of the attachment. Each is replaced by a mark of its own length class.
function withoutStamp(file) {
  return fs.readFileSync(file, 'latin1')
    .replace(/<[0-9A-F]{32}>/g, '<ID>')
    .replace(/\(D:\d{14}[^)]*\)/g, '(D:date)');
}

// What is compared for one PDF, each as text.
const aspects = [
  { name: 'байты файла без его идентификатора и дат', of: withoutStamp },
  { name: 'текст страниц (pdftotext)', of: (file) => succeeded('pdftotext', ['-raw', '-enc', 'UTF-8', file, '-']) },
  { name: 'вложение questionnaire.json', of: (file) => succeeded('qpdf', ['--show-attachment=questionnaire.json', file]) },
  { name: 'число страниц (pdfinfo)', of: (file) => /^Pages:\s*(\d+)/m.exec(succeeded('pdfinfo', [file]))?.[1] ?? 'не указано' },
];

// The first line where `a` and `b` part, to name the difference without printing whole pages.
function firstDifference(a, b) {
  const left = a.split('\n');
  const right = b.split('\n');
  const line = left.findIndex((text, i) => text !== right[i]);
  const at = line < 0 ? left.length : line;
  return `строка ${at + 1}: веб ${JSON.stringify(left[at])}, настольная ${JSON.stringify(right[at])}`;
}

const { loadQuestionnaireModule } = await import('./loadModule.mjs');
const Module = await loadQuestionnaireModule(siteDir);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vvgron-compare-'));
const differences = [];
try {
  for (const [index, { name, answers }] of roundTripCases(casesFile).entries()) {
    const answersFile = path.join(scratch, `${index}.json`);
    const webPdf = path.join(scratch, `${index}-web.pdf`);
    const desktopPdf = path.join(scratch, `${index}-desktop.pdf`);
    fs.writeFileSync(answersFile, answers);
    try {
      const questionnaire = new Module.Questionnaire();
      try {
        const refused = questionnaire.openAnswers(answers, false, 0);
        if (refused) throw new Error(`ядро WebAssembly не открыло ответы: ${refused}`);
        const saved = questionnaire.savePdf();
        if (!saved.ok) throw new Error(`ядро WebAssembly не сохранило PDF: ${saved.error}`);
        fs.writeFileSync(webPdf, saved.bytes);
      } finally {
        questionnaire.delete();
      }
      succeeded(render, [answersFile, '-o', desktopPdf]);

      const check = run('qpdf', ['--check', webPdf]);
      if (check.status !== 0) differences.push(`«${name}»: qpdf --check отвергает PDF веб-версии (код ${check.status}): ${check.stdout}${check.stderr}`);
      for (const aspect of aspects) {
        const web = aspect.of(webPdf);
        const desktop = aspect.of(desktopPdf);
        if (web !== desktop) differences.push(`«${name}»: ${aspect.name} различается — ${firstDifference(web, desktop)}`);
      }
      console.log(`«${name}»: сравнено`);
    } catch (error) {
      differences.push(`«${name}»: ${error.message}`);
    }
  }
} finally {
  fs.rmSync(scratch, { recursive: true, force: true });
}

if (differences.length > 0) {
  console.error(`Веб-версия сохраняет не то же, что настольная:\n${differences.join('\n')}`);
  process.exit(1);
}
console.log('Веб-версия и настольная сохранили одинаковые PDF (байты, текст, вложение, qpdf --check, страницы).');
