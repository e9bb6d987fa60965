// Saving and opening in the browser: the page's PDF against the desktop renderer's for the same
// answers, opening either, and refusing files that hold no questionnaire without a change.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { closeSync, openSync, readFileSync, truncateSync, writeFileSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { constants, createDeflate } from 'node:zlib';
import { choose, orderCode, renderTool, repository, testSession } from './support.mjs';

const session = testSession('files');
const { records, scratch } = session;
const answers = JSON.parse(readFileSync(join(repository, 'examples/answers.json'), 'utf8'));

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
  const page = await session.page();
  await fillExample(page);
  const saved = await savedPdf(page, 'page.pdf');
  assert.match(saved.suggested, /\.pdf$/);
  assert.equal(spawnSync('qpdf', ['--check', saved.path]).status, 0, 'qpdf --check');
  assert.equal(pageText(saved.path), pageText(desktopPdf));
  assert.deepEqual(attachment(saved.path), attachment(desktopPdf));
  await page.close();
});

test('a PDF saved by the desktop and one saved by the page open alike', async () => {
  const page = await session.page();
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

test('leaving the page asks first exactly while it holds changes since the start, an open or a save', async () => {
  const cases = [
    { what: 'untouched', act: async () => {}, asks: false },
    { what: 'typed into', act: (page) => page.locator('#field-organisation').fill('ООО «Ромашка»'), asks: true },
    { what: 'a choice made', act: (page) => choose(page, 'Номинальный ток', '2000 А'), asks: true },
    {
      what: 'typed into and saved',
      act: async (page) => { await page.locator('#field-organisation').fill('ООО «Ромашка»'); await savedPdf(page, 'left.pdf'); },
      asks: false,
    },
    {
      what: 'opened',
      act: async (page) => { await openFile(page, desktopPdf); await organisationShown(page, answers.organisation); },
      asks: false,
    },
  ];
  for (const { what, act, asks } of cases) {
    const page = await session.page();
    await page.locator('#field-note').click();  // the user's gesture, without which no browser asks
    await act(page);
    const asked = [];
    page.on('dialog', (dialog) => { asked.push(dialog.type()); dialog.accept(); });
    const closed = new Promise((resolve) => page.once('close', resolve));
    await page.close({ runBeforeUnload: true });
    await closed;
    assert.deepEqual(asked, asks ? ['beforeunload'] : [], what);
  }
});

test('an answers file with only an order code fills the page from the code', async () => {
  const page = await session.page();
  const code = 'ВВГРОН2С10031600У34П22211';
  const file = join(scratch, 'code.json');
  writeFileSync(file, JSON.stringify({ order_code: code, organisation: 'ООО «Ромашка»' }));
  await openFile(page, file);
  await organisationShown(page, 'ООО «Ромашка»');
  assert.equal(await orderCode(page), code);
  assert.equal(await page.locator('[role=alert]').textContent(), '');
  await page.close();
});

const scratchFile = (name) => join(scratch, name);
const MAX_INPUT_BYTES = 32 * 2 ** 20;

// The desktop's PDF with its attachment stored as `data`, the dictionary's `entries` added and
// its data after `keywordLine`; fix-qdf sets the lengths and the cross-reference table anew.
function withAttachment(name, entries, data, keywordLine = 'stream\n') {
  const qdf = execFileSync('qpdf', ['--qdf', '--object-streams=disable', desktopPdf, '-']).toString('latin1');
  const dictionary = qdf.indexOf('/Type /EmbeddedFile');
  const keyword = qdf.indexOf('stream\n', dictionary);
  const end = qdf.indexOf('endstream', keyword);
  const edited = Buffer.concat([
    Buffer.from(`${qdf.slice(0, dictionary)}${entries}\n  ${qdf.slice(dictionary, keyword)}${keywordLine}`, 'latin1'),
    data, Buffer.from(`\n${qdf.slice(end)}`, 'latin1'),
  ]);
  writeFileSync(scratchFile(name), execFileSync('fix-qdf', { input: edited, maxBuffer: 1 << 30 }));
}

// 64 MiB zeros times `count` in the zlib format, made of one flushed block repeated: each block
// after the first only repeats the zeros before it.
async function deflatedZeros(count) {
  const segment = 64 * 2 ** 20;
  const deflater = createDeflate({ level: constants.Z_BEST_COMPRESSION });
  const parts = [];
  deflater.on('data', (part) => parts.push(part));
  const flushed = async () => {
    deflater.write(Buffer.alloc(segment));
    await new Promise((resolve) => deflater.flush(constants.Z_SYNC_FLUSH, resolve));
    return Buffer.concat(parts.splice(0));
  };
  const first = await flushed();
  const repeated = await flushed();
  deflater.destroy();
  const adler = Buffer.alloc(4);
  adler.writeUInt32BE((((count * segment) % 65521) * 65536) + 1);
  // An empty final block with fixed codes, then the checksum of the zeros.
  return Buffer.concat([first, ...Array(count - 1).fill(repeated), Buffer.from([0x03, 0x00]), adler]);
}

const deflate = (data) => execFileSync(process.execPath, ['-e', 'process.stdout.write(require("zlib").deflateSync(require("fs").readFileSync(0)))'], { input: data });
// The 4 GiB of zeros deflated twice, made once.
let twice;
const deflatedTwice = async () => (twice ??= deflate(await deflatedZeros(64)));

// The desktop's messages, word for word, for what the page must tell as the desktop does.
const unknownEncodingText = 'вложенный файл questionnaire.json закодирован не так, как его записывает программа: допускается только один фильтр /FlateDecode без /DecodeParms';
const inputTooLargeText = 'файл больше 32 МиБ — больше, чем бывает у файла ответов или опросного листа';
const crossReferenceStreamText = 'PDF хранит таблицу ссылок в сжатом потоке (так его пересохраняют другие программы), а программа читает только PDF с обычной таблицей ссылок, как сама их сохраняет';
const damagedDataText = 'вложенный файл questionnaire.json повреждён: его сжатые данные не распаковываются';
const rewrittenText = 'в PDF нет вложенного файла questionnaire.json с ответами: вероятно, файл пересохранён другой программой (печать в PDF, объединение файлов); откройте файл, сохранённый опросным листом';
const encryptedText = 'файл защищён паролем (зашифрован), а опросный лист сохраняется без шифрования: откройте незащищённый файл, сохранённый опросным листом';
const neitherText = 'это не опросный лист PDF и не файл ответов JSON: файл начинается не с «%PDF-», «{» или «[»; откройте PDF, сохранённый опросным листом, или файл ответов';
const notUtf8Text = 'файл ответов не является корректным JSON (строка 1, столбец 20)';
const mergedText = 'в файле 4 страницы, а у опросного листа с его вложенными ответами их 2: файл объединён с другим или изменён другой программой; откройте файл, сохранённый опросным листом';

// «Привет» in windows-1251, which is no UTF-8.
const cp1251Answers = Buffer.from('{"organisation": "\xcf\xf0\xe8\xe2\xe5\xf2"}', 'latin1');

// Each file that holds no questionnaire or cannot be read is refused with the reason (a string is
// the whole reason), in bounded memory and time; nothing on the page changes. A file over the
// limit is refused unread.
const refused = [
  ['без вложения.pdf', rewrittenText, () => execFileSync('qpdf', [desktopPdf, '--remove-attachment=questionnaire.json', '--', scratchFile('без вложения.pdf')])],
  // Four pages that carry the first questionnaire's answers, which lay out to two.
  ['объединён.pdf', mergedText, () => execFileSync('pdfunite', [desktopPdf, desktopPdf, scratchFile('объединён.pdf')])],
  ['повреждён.pdf', /повреждён/, () => writeFileSync(scratchFile('повреждён.pdf'), readFileSync(desktopPdf).subarray(0, 600))],
  ['зашифрован.pdf', encryptedText, () => execFileSync('qpdf', ['--encrypt', 'user', 'owner', '256', '--', desktopPdf, scratchFile('зашифрован.pdf')])],
  // 4 GiB of zeros stored in 4 MiB: inflated whole, it would take the page's memory.
  ['бомба.pdf', /questionnaire\.json больше 32 МиБ/, async () => withAttachment('бомба.pdf', '/Filter /FlateDecode', await deflatedZeros(64))],
  // Deflated twice: one inflation is small, the second one is the bomb.
  ['дважды сжат.pdf', unknownEncodingText, async () => withAttachment('дважды сжат.pdf', '/Filter [/FlateDecode /FlateDecode]', await deflatedTwice())],
  // The same, written so that a reader other than PDF.js's would see no second filter.
  ...[
    ['obj в строке.pdf', '/Filter [/FlateDecode /FlateDecode] /Note (obj)'],
    ['вложенный фильтр.pdf', '/Note <</Filter /FlateDecode>> /Filter [/FlateDecode /FlateDecode]'],
    ['фильтр в F.pdf', '/F [/FlateDecode /FlateDecode] /Filter /FlateDecode'],
    ['пробел после stream.pdf', '/Filter [/FlateDecode /FlateDecode]', 'stream \n'],
  ].map(([name, entries, keywordLine]) => [name, unknownEncodingText, async () => withAttachment(name, entries, await deflatedTwice(), keywordLine)]),
  ['огромный.pdf', inputTooLargeText, () => {
    const file = openSync(scratchFile('огромный.pdf'), 'w');
    writeSync(file, '%PDF-1.5\n');
    closeSync(file);
    truncateSync(scratchFile('огромный.pdf'), MAX_INPUT_BYTES + 1);
  }],
  ['поток ссылок.pdf', crossReferenceStreamText, () => execFileSync('qpdf', ['--object-streams=generate', desktopPdf, scratchFile('поток ссылок.pdf')])],
  // A deflate block of the reserved type 3.
  ['сжатие повреждено.pdf', damagedDataText, () => withAttachment('сжатие повреждено.pdf', '/Filter /FlateDecode', Buffer.from([0x78, 0x9c, 0xff, 0xff]))],
  // Refused with the desktop's line and column, not opened with U+FFFD in its place.
  ['cp1251.json', notUtf8Text, () => writeFileSync(scratchFile('cp1251.json'), cp1251Answers)],
  ['вложен cp1251.pdf', `вложенный файл questionnaire.json: ${notUtf8Text}`, () => withAttachment('вложен cp1251.pdf', '/Filter /FlateDecode', deflate(cp1251Answers))],
  ['не ответы.json', /format/, () => writeFileSync(scratchFile('не ответы.json'), '{"format": "другой", "version": 7}')],
  ['текст.pdf', neitherText, () => writeFileSync(scratchFile('текст.pdf'), 'Опросный лист заполнен\n')],
  ['рисунок.png', neitherText, () => writeFileSync(scratchFile('рисунок.png'), Buffer.from('89504e470d0a1a0a0000000d4948445200000001000000010806000000', 'hex'))],
  ['пустой.json', /»: \S/, () => writeFileSync(scratchFile('пустой.json'), '')],
];

// Counts the files that the page reads.
const countReads = () => {
  window.fileReads = 0;
  for (const read of ['arrayBuffer', 'text', 'stream', 'slice']) {
    const original = Blob.prototype[read];
    Blob.prototype[read] = function counted(...args) {
      window.fileReads += 1;
      return original.apply(this, args);
    };
  }
};

async function refusedAlert(page, name) {
  const alert = page.locator('[role=alert]');
  // A file that reads as text, or a PDF whose pages do not agree with its answers, is refused
  // by the core once the user has agreed to replace.
  await page.locator(`dialog[open], [role=alert]:has-text(${JSON.stringify(`«${name}»`)})`).first().waitFor({ timeout: 60000 });
  if (await page.locator('dialog[open]').count()) await page.getByRole('button', { name: 'Да' }).click();
  await alert.filter({ hasText: `«${name}»` }).waitFor();
  return alert.textContent();
}

test('foreign, merged, damaged, encrypted, oversized and inflating files are refused in the alert and change nothing', async () => {
  const page = await session.page();
  await page.addInitScript(countReads);
  await page.reload();
  await page.locator('fieldset input[type=radio]:not([disabled])').first().waitFor();
  await choose(page, 'Номинальный ток', '2000 А');
  await page.locator('#field-organisation').fill('ООО «Проверка»');
  const before = await shown(page);
  for (const [name, message, make] of refused) {
    await make();
    const reads = await page.evaluate(() => window.fileReads);
    await openFile(page, scratchFile(name));
    const text = await refusedAlert(page, name);
    assert.ok(text.startsWith(`Не удалось открыть файл «${name}»: `), text);
    if (typeof message === 'string') assert.equal(text, `Не удалось открыть файл «${name}»: ${message}`, name);
    else assert.match(text, message, name);
    assert.deepEqual(await shown(page), before, name);
    if (name === 'огромный.pdf') assert.equal(await page.evaluate(() => window.fileReads), reads, 'read before refused');
    await page.evaluate(() => { document.getElementById('message').textContent = ''; });
  }
  await page.close();
});

// A drop of `names` from the scratch folder, as the browser delivers it.
async function drop(page, names) {
  const files = names.map((name) => ({ name, bytes: [...readFileSync(scratchFile(name))] }));
  await page.evaluate((dropped) => {
    const transfer = new DataTransfer();
    for (const { name, bytes } of dropped) transfer.items.add(new File([new Uint8Array(bytes)], name));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, files);
}

test('a dropped questionnaire opens; two files dropped at once are refused and change nothing', async () => {
  const page = await session.page();
  writeFileSync(scratchFile('ответы.json'), readFileSync(join(repository, 'examples/answers.json')));
  writeFileSync(scratchFile('другие.json'), readFileSync(join(repository, 'examples/answers.json')));
  await choose(page, 'Номинальный ток', '2000 А');
  const before = await shown(page);
  await drop(page, ['ответы.json', 'другие.json']);
  await page.locator('[role=alert]', { hasText: 'Перетащено файлов: 2' }).waitFor();
  assert.deepEqual(await shown(page), before);
  await drop(page, ['desktop.pdf']);
  await page.getByRole('button', { name: 'Да' }).click();
  await organisationShown(page, answers.organisation);
  assert.equal(await page.locator('[role=alert]').textContent(), '');
  await page.close();
});

test('no page error and no request to another origin while saving and opening', () => {
  for (const record of records) {
    assert.deepEqual(record.errors, []);
    assert.deepEqual(session.foreignRequests(record), []);
  }
});
