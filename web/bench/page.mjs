// Figures of the page in Debian's chromium on the local server: the time from navigation to the
// first usable radio group, the median time from a click to the updated order code, and the
// site's size as sent with gzip (apart what loads only on the first open of a PDF: PDF.js and
// the pre-scan with its inflater).
//   node web/bench/page.mjs   (after ./setup.sh web --no-serve)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { gzipSync } from 'node:zlib';
import { openQuestionnaire, siteDir, startBrowser } from '../tests/support.mjs';

const LOADS = 10;
const CLICKS = 200;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function files(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? files(path) : [path];
  });
}

const browser = await startBrowser();
const loads = [];
for (let i = 0; i < LOADS; ++i) {
  const started = performance.now();
  const { page } = await openQuestionnaire(browser);
  loads.push(performance.now() - started);
  await page.close();
}
const { page } = await openQuestionnaire(browser);
const clicks = await page.evaluate((count) => {
  const group = document.querySelector('fieldset[data-parameter=RatedCurrent]');
  const radios = [...group.querySelectorAll('input[type=radio]')];
  const code = document.getElementById('field-order_code');
  const times = [];
  for (let i = 0; i < count; ++i) {
    const before = code.value;
    const started = performance.now();
    radios[i % 2 === 0 ? 3 : 0].click();
    if (code.value === before) throw new Error('the order code did not change');
    times.push(performance.now() - started);
  }
  return times;
}, CLICKS);
await browser.close();

const sizes = files(siteDir).map((path) => {
  const bytes = readFileSync(path);
  return { name: relative(siteDir, path), raw: bytes.length, gzip: gzipSync(bytes, { level: 6 }).length };
});
const onOpen = (name) => /^vendor\/(pdf|fflate)|^pdf-screen/.test(name);
const total = (list, key) => list.reduce((sum, file) => sum + file[key], 0);
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} КиБ`;

console.log(`Загрузка до первой доступной группы: медиана ${median(loads).toFixed(0)} мс, наибольшее ${Math.max(...loads).toFixed(0)} мс (${LOADS} загрузок)`);
console.log(`Щелчок до нового кода заказа: медиана ${median(clicks).toFixed(2)} мс, наибольшее ${Math.max(...clicks).toFixed(2)} мс (${CLICKS} щелчков)`);
for (const file of sizes) console.log(`  ${file.name}: ${kib(file.raw)}, gzip ${kib(file.gzip)}`);
const first = sizes.filter((file) => !onOpen(file.name));
const later = sizes.filter((file) => onOpen(file.name));
console.log(`Сайт при загрузке: ${kib(total(first, 'raw'))}, gzip ${kib(total(first, 'gzip'))}`);
console.log(`PDF.js и проверка PDF при первом открытии: ${kib(total(later, 'raw'))}, gzip ${kib(total(later, 'gzip'))}`);
console.log(`Всего с gzip: ${kib(total(sizes, 'gzip'))}`);
