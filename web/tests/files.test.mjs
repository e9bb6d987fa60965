// Saving and opening in the browser: the page's PDF against the desktop renderer's for the same
// answers, opening either, and refusing files that hold no questionnaire without a change.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { choose, openQuestionnaire, orderCode, renderTool, repository, startBrowser } from './support.mjs';

const scratch = mkdtempSync(join(tmpdir(), 'vvgron-web-files-'));
const answers = JSON.parse(readFileSync(join(repository, 'examples/answers.json'), 'utf8'));

let browser;
const records = [];
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser.close();
});

async function questionnairePage() {
  const opened = await openQuestionnaire(browser);
  records.push(opened.record);
  return opened.page;
}

function render(answersFile, pdf) {
  execFileSync(renderTool, [answersFile, '-o', pdf], { stdio: 'ignore' });
  return pdf;
}

const desktopPdf = render(join(repository, 'examples/answers.json'), join(scratch, 'desktop.pdf'));
const pageText = (pdf) => execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
const attachment = (pdf) => JSON.parse(execFileSync('qpdf', ['--show-attachment=questionnaire.json', pdf], { encoding: 'utf8' }));

// Fills the page with the example's answers as a user would.
async function fillExample(page) {
  for (const key of ['organisation', 'address', 'contact', 'note']) await page.locator(`#field-${key}`).fill(answers[key]);
  await page.locator('#field-quantity').fill(String(answers.quantity));
  for (const { parameter, option } of answers.clicks) {
    const group = page.locator(`fieldset[data-parameter=${parameter}]`);
    if (typeof option === 'number') await group.locator('input[type=radio]').nth(option).check();
    else await group.getByLabel(option, { exact: true }).check();
  }
  await page.locator('#field-spare_parts').fill(answers.spare_parts);
}

async function savedPdf(page, name) {
  const download = page.waitForEvent('download');
  await page.locator('#save').click();
  const file = await download;
  const path = join(scratch, name);
  await file.saveAs(path);
  return { path, suggested: file.suggestedFilename() };
}

async function openFile(page, path) {
  await page.locator('#open-file').setInputFiles(path);
}

const organisationShown = (page, text) =>
  page.waitForFunction((expected) => document.getElementById('field-organisation').value === expected, text);

const shown = (page) => page.evaluate(() => Object.fromEntries(
  [...document.querySelectorAll('input[id^=field-], textarea')].map((input) => [input.id, input.value])
    .concat([...document.querySelectorAll('input[type=radio]:checked')].map((radio) => [radio.name, radio.value]))));

test('the page saves the PDF that the desktop renderer writes for the same answers', async () => {
  const page = await questionnairePage();
  await fillExample(page);
  const saved = await savedPdf(page, 'page.pdf');
  assert.match(saved.suggested, /\.pdf$/);
  assert.equal(spawnSync('qpdf', ['--check', saved.path]).status, 0, 'qpdf --check');
  assert.equal(pageText(saved.path), pageText(desktopPdf));
  assert.deepEqual(attachment(saved.path), attachment(desktopPdf));
  await page.close();
});

test('a PDF saved by the desktop and one saved by the page open alike', async () => {
  const page = await questionnairePage();
  await openFile(page, desktopPdf);
  await organisationShown(page, answers.organisation);
  const fromDesktop = await shown(page);
  assert.equal(await orderCode(page), attachment(desktopPdf).order_code);
  const saved = await savedPdf(page, 'reopened.pdf');

  // Changed data is replaced only when the user agrees.
  await page.locator('#field-organisation').fill('Другая организация');
  await openFile(page, saved.path);
  await page.getByRole('button', { name: 'Нет' }).click();
  assert.equal(await page.locator('#field-organisation').inputValue(), 'Другая организация');
  await openFile(page, saved.path);
  await page.getByRole('button', { name: 'Да' }).click();
  await organisationShown(page, answers.organisation);
  assert.deepEqual(await shown(page), fromDesktop);
  assert.equal(await page.locator('[role=alert]').textContent(), '');
  await page.close();
});

// Each file that holds no questionnaire is refused with the reason; nothing on the page changes.
const refused = [
  ['без вложения.pdf', () => execFileSync('qpdf', [desktopPdf, '--remove-attachment=questionnaire.json', '--', join(scratch, 'без вложения.pdf')])],
  ['повреждён.pdf', () => writeFileSync(join(scratch, 'повреждён.pdf'), readFileSync(desktopPdf).subarray(0, 600))],
  ['не ответы.json', () => writeFileSync(join(scratch, 'не ответы.json'), '{"format": "другой", "version": 7}')],
  ['рисунок.png', () => writeFileSync(join(scratch, 'рисунок.png'), Buffer.from('89504e470d0a1a0a0000000d4948445200000001000000010806000000', 'hex'))],
];

test('foreign and damaged files are refused in the alert and change nothing', async () => {
  const page = await questionnairePage();
  await choose(page, 'Номинальный ток', '2000 А');
  await page.locator('#field-organisation').fill('ООО «Проверка»');
  const before = await shown(page);
  for (const [name, make] of refused) {
    make();
    await openFile(page, join(scratch, name));
    const alert = page.locator('[role=alert]');
    // A file that reads as text is refused by the core once the user has agreed to replace.
    await page.locator(`dialog[open], [role=alert]:has-text(${JSON.stringify(`«${name}»`)})`).first().waitFor();
    if (await page.locator('dialog[open]').count()) await page.getByRole('button', { name: 'Да' }).click();
    await alert.filter({ hasText: `Не удалось открыть файл «${name}»: ` }).waitFor();
    assert.match(await alert.textContent(), /»: \S/, name);
    assert.deepEqual(await shown(page), before, name);
  }
  await page.close();
});

test('no page error and no request to another origin while saving and opening', () => {
  for (const record of records) {
    assert.deepEqual(record.errors, []);
    assert.deepEqual(record.requests.filter((url) => !url.startsWith(browser.origin) && !/^(data|blob):/.test(url)), []);
  }
});
