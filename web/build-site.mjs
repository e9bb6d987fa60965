// Copies the page (web/site) and the browser files of its npm packages (PDF.js and its worker,
// fflate) into the site folder, next to the core's questionnaire.mjs and .wasm.
//   node web/build-site.mjs [DIR]   (DIR defaults to build-web/site)
import { copyFile, mkdir, readdir } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = fileURLToPath(new URL('.', import.meta.url));
const VENDOR_FILES = [
  ['node_modules/pdfjs-dist/build/pdf.min.mjs', 'pdf.min.mjs'],
  ['node_modules/pdfjs-dist/build/pdf.worker.min.mjs', 'pdf.worker.min.mjs'],
  ['node_modules/fflate/esm/browser.js', 'fflate.mjs'],
];

const target = resolve(process.argv[2] ?? join(web, '../build-web/site'));
await mkdir(join(target, 'vendor'), { recursive: true });
for (const name of await readdir(join(web, 'site'))) await copyFile(join(web, 'site', name), join(target, name));
for (const [from, to] of VENDOR_FILES) {
  try {
    await copyFile(join(web, from), join(target, 'vendor', to));
  } catch (error) {
    console.error(`build-site: нет ${from} (выполните npm ci в web/): ${error.message}`);
    process.exit(1);
  }
}
console.log(`build-site: страница записана в ${target}`);
