// The questionnaire page: shows the core's state and hands every user action to the core. The
// page holds no rule of its own: after each call it asks the core for the state and shows it.
import createQuestionnaireModule from './questionnaire.mjs';

const ORGANISATION_KEYS = ['organisation', 'address', 'contact'];
const ORDER_KEYS = ['note', 'quantity', 'designation', 'order_code'];
const SPARE_PARTS_KEY = 'spare_parts';
const SPARE_PARTS_PARAMETER = 'SparePartsKit';

const elements = {
  message: document.getElementById('message'),
  loading: document.getElementById('loading'),
  form: document.getElementById('questionnaire'),
  organisation: document.getElementById('organisation-fields'),
  parameters: document.getElementById('parameters'),
  order: document.getElementById('order-fields'),
  save: document.getElementById('save'),
  open: document.getElementById('open'),
  openFile: document.getElementById('open-file'),
  replaceDialog: document.getElementById('replace-dialog'),
};

let core = null;
let questionnaire = null;
// The inputs by field key and the radios by parameter, made once from the first state.
const fieldInputs = new Map();
const radioGroups = [];
let sparePartsBlock = null;

function showMessage(text) {
  elements.message.textContent = text;
}

function clearMessage() {
  elements.message.textContent = '';
}

function currentState() {
  return JSON.parse(questionnaire.state());
}

// The memo keeps CR LF between lines as the desktop does; a textarea holds LF, which the core
// turns back into CR LF as it takes the text.
function toFieldText(field, text) {
  return field.kind === 'multi' ? text.replace(/\r\n/g, '\n') : text;
}

function makeField(field) {
  const wrapper = document.createElement('div');
  wrapper.className = 'field';
  const id = `field-${field.key}`;
  const label = document.createElement('label');
  label.htmlFor = id;
  label.textContent = field.label;
  let input;
  if (field.kind === 'multi') {
    input = document.createElement('textarea');
    input.rows = 4;
  } else {
    input = document.createElement('input');
    input.type = field.kind === 'number' ? 'number' : 'text';
  }
  input.id = id;
  input.name = field.key;
  input.autocomplete = 'off';
  if (field.kind === 'number') {
    input.inputMode = 'numeric';
    input.step = '1';
  } else if (field.maxLength > 0) {
    input.maxLength = field.maxLength;
  }
  if (field.key === 'order_code') {
    input.readOnly = true;
    input.classList.add('code');
  } else {
    input.addEventListener('input', () => onFieldInput(field, input));
    if (field.kind === 'number') input.addEventListener('change', () => onQuantityChange(input));
  }
  wrapper.append(label, input);
  fieldInputs.set(field.key, input);
  return wrapper;
}

function makeParameter(parameter, index) {
  const fieldset = document.createElement('fieldset');
  fieldset.className = 'parameter';
  fieldset.dataset.parameter = parameter.identifier;
  const legend = document.createElement('legend');
  legend.textContent = parameter.caption;
  fieldset.append(legend);
  const radios = parameter.options.map((option, optionIndex) => {
    const id = `p${index}-o${optionIndex}`;
    const row = document.createElement('div');
    row.className = 'option';
    const radio = document.createElement('input');
    radio.type = 'radio';
    radio.name = parameter.identifier;
    radio.id = id;
    radio.value = String(optionIndex);
    radio.addEventListener('change', () => onOptionChosen(index, optionIndex));
    const label = document.createElement('label');
    label.htmlFor = id;
    label.textContent = option.text;
    const hint = document.createElement('span');
    hint.className = 'reason';
    hint.id = `${id}-reason`;
    row.append(radio, label, hint);
    fieldset.append(row);
    return { radio, hint };
  });
  radioGroups.push(radios);
  return fieldset;
}

function build(state) {
  const fields = new Map(state.formFields.map((field) => [field.key, field]));
  for (const key of ORGANISATION_KEYS) elements.organisation.append(makeField(fields.get(key)));
  state.parameters.forEach((parameter, index) => {
    const fieldset = makeParameter(parameter, index);
    elements.parameters.append(fieldset);
    if (parameter.identifier === SPARE_PARTS_PARAMETER) {
      sparePartsBlock = makeField(fields.get(SPARE_PARTS_KEY));
      sparePartsBlock.classList.add('spare-parts');
      elements.parameters.append(sparePartsBlock);
    }
  });
  for (const key of ORDER_KEYS) elements.order.append(makeField(fields.get(key)));
}

// Shows `state`; a field being typed into keeps its text and caret when the core holds it too.
function render(state) {
  state.parameters.forEach((parameter, index) => {
    parameter.options.forEach((option, optionIndex) => {
      const { radio, hint } = radioGroups[index][optionIndex];
      radio.checked = parameter.checked === optionIndex;
      radio.disabled = !option.enabled;
      hint.textContent = option.reason;
      if (option.reason) radio.setAttribute('aria-describedby', hint.id);
      else radio.removeAttribute('aria-describedby');
    });
  });
  for (const field of state.formFields) {
    const input = fieldInputs.get(field.key);
    const text = toFieldText(field, String(state.fields[field.key]));
    if (input.value !== text) input.value = text;
  }
  if (sparePartsBlock) sparePartsBlock.hidden = !state.memoVisible;
}

// A state that failed to come names only its error: the page stays as it was and says why.
function refresh() {
  const state = currentState();
  if (state.error) showMessage(state.error);
  else render(state);
}

function onOptionChosen(parameter, option) {
  clearMessage();
  const memoWasVisible = sparePartsBlock && !sparePartsBlock.hidden;
  questionnaire.click(parameter, option);
  refresh();
  // The desktop hands the prompt over selected; here the focus stays in the group, and Tab
  // takes it to the field with the prompt selected, so that typing replaces it.
  if (sparePartsBlock && !memoWasVisible && !sparePartsBlock.hidden) {
    const memo = fieldInputs.get(SPARE_PARTS_KEY);
    memo.setSelectionRange(0, memo.value.length);
  }
}

function onFieldInput(field, input) {
  if (field.kind === 'number') {
    const quantity = Number(input.value);
    // A number being typed is passed on once it is whole; the change event reports the rest.
    if (input.value !== '' && Number.isInteger(quantity)) {
      const error = questionnaire.setQuantity(quantity);
      if (error) showMessage(error);
      else clearMessage();
    }
    return;
  }
  const error = questionnaire.setText(field.key, input.value);
  if (error) showMessage(error);
  else clearMessage();
  refresh();
}

function onQuantityChange(input) {
  const quantity = input.value === '' ? 0 : Number(input.value);
  const error = questionnaire.setQuantity(Number.isInteger(quantity) ? quantity : 0);
  if (error) showMessage(error);
  refresh();
}

function save() {
  clearMessage();
  const result = questionnaire.savePdf();
  refresh();
  if (!result.ok) {
    showMessage(result.error);
    return;
  }
  const url = URL.createObjectURL(new Blob([result.bytes], { type: 'application/pdf' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = result.fileName;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken the bytes by the next task.
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

function askToReplace() {
  return new Promise((resolve) => {
    const dialog = elements.replaceDialog;
    dialog.returnValue = '';
    dialog.addEventListener('close', () => resolve(dialog.returnValue === 'yes'), { once: true });
    dialog.showModal();
  });
}

let pdfjsLoading = null;
function loadPdfjs() {
  pdfjsLoading ??= import('./vendor/pdf.min.mjs').then((pdfjs) => {
    pdfjs.GlobalWorkerOptions.workerSrc = new URL('./vendor/pdf.worker.min.mjs', import.meta.url).href;
    return pdfjs;
  });
  return pdfjsLoading;
}

// The message for a refusal of screenPdf.
function screenedMessage({ reason, embedded }) {
  switch (reason) {
    case 'too-large':
      return embedded ? core.attachmentMessage('too-large', 1) : core.streamsTooLargeText();
    case 'unknown-encoding':
    case 'damaged':
      return core.attachmentMessage(embedded ? reason : 'unreadable', embedded ? 1 : 0);
    default:
      return core.attachmentMessage(reason, 0);
  }
}

// The bytes of the answers file attached to a PDF, with the pages that PDF.js counts in
// the PDF: { bytes, pageCount }; or throws an Error with the user's message.
async function attachedAnswers(bytes) {
  // Loaded, with its inflater, on the first PDF opened, as PDF.js is.
  const { screenPdf } = await import('./pdf-screen.mjs');
  const refusal = screenPdf(bytes, core.maxInputBytes);
  if (refusal) throw new Error(screenedMessage(refusal));
  const pdfjs = await loadPdfjs();
  const task = pdfjs.getDocument({
    data: bytes,
    isEvalSupported: false,
    disableFontFace: true,
    stopAtErrors: true,
    verbosity: pdfjs.VerbosityLevel.ERRORS,
  });
  let document;
  try {
    document = await task.promise;
  } catch (error) {
    await task.destroy();
    if (error?.name === 'PasswordException') throw new Error(core.attachmentMessage('encrypted', 0));
    throw new Error(core.attachmentMessage('unreadable', 0));
  }
  try {
    const attachments = (await document.getAttachments()) ?? {};
    const answers = Object.values(attachments).filter((file) => file.filename === core.answersFileName);
    if (answers.length === 0) throw new Error(core.attachmentMessage('missing', 0));
    if (answers.length > 1) throw new Error(core.attachmentMessage('ambiguous', answers.length));
    return { bytes: answers[0].content, pageCount: document.numPages };
  } finally {
    await document.destroy();
  }
}

function cannotOpen(file, reason) {
  return `Не удалось открыть файл «${file.name}»: ${reason}`;
}

// Whatever fails while opening ends in the message, never as an uncaught error.
function openFileReported(file) {
  openFile(file).catch((error) => {
    console.error(error);
    showMessage(cannotOpen(file, 'файл не удалось прочитать'));
  });
}

async function openFile(file) {
  clearMessage();
  if (file.size > core.maxInputBytes) {
    // Refused before a byte is read: the desktop's wording for a file over the limit.
    showMessage(cannotOpen(file, core.inputTooLargeText()));
    return;
  }
  // The answers' bytes, decoded by the core as the desktop decodes them.
  let answers;
  let fromPdf;
  let pageCount = 0;
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    fromPdf = core.looksLikePdf(bytes);
    if (fromPdf) ({ bytes: answers, pageCount } = await attachedAnswers(bytes));
    else answers = bytes;
  } catch (error) {
    showMessage(cannotOpen(file, error.message));
    return;
  }
  const state = currentState();
  if (state.error) {
    showMessage(cannotOpen(file, state.error));
    return;
  }
  if (state.modified && !(await askToReplace())) return;
  const error = questionnaire.openAnswers(answers, fromPdf, pageCount);
  if (error) showMessage(cannotOpen(file, error));
  refresh();
}

function listen() {
  elements.save.addEventListener('click', save);
  elements.open.addEventListener('click', () => elements.openFile.click());
  elements.openFile.addEventListener('change', () => {
    const [file] = elements.openFile.files;
    elements.openFile.value = '';
    if (file) openFileReported(file);
  });
  document.addEventListener('dragover', (event) => {
    if (event.dataTransfer?.types.includes('Files')) event.preventDefault();
  });
  document.addEventListener('drop', (event) => {
    const files = event.dataTransfer?.files;
    if (!files?.length) return;
    event.preventDefault();
    if (files.length > 1) {
      showMessage(`Перетащено файлов: ${files.length}, а открыть можно один: перетащите один файл опросного листа (pdf) или файл ответов.`);
      return;
    }
    if (event.dataTransfer.items?.[0]?.webkitGetAsEntry?.()?.isDirectory) {
      showMessage(`«${files[0].name}» — папка, а открыть можно только файл: перетащите файл опросного листа (pdf) или файл ответов.`);
      return;
    }
    openFileReported(files[0]);
  });
  // Leaving the page with changes since the start, the last open or the last save asks first,
  // as closing the desktop window does; the browser words the question itself.
  window.addEventListener('beforeunload', (event) => {
    if (!currentState().modified) return;
    event.preventDefault();
    event.returnValue = '';
  });
  // Enter in a one-line field would submit the form; nothing is submitted here.
  elements.form.addEventListener('submit', (event) => event.preventDefault());
}

async function start() {
  try {
    core = await createQuestionnaireModule();
    questionnaire = new core.Questionnaire();
  } catch (error) {
    elements.loading.hidden = true;
    console.error(error);
    showMessage('Не удалось загрузить опросный лист: браузер не смог запустить его программу (WebAssembly).');
    return;
  }
  const state = currentState();
  if (state.error) {
    elements.loading.hidden = true;
    showMessage(`Не удалось загрузить опросный лист: ${state.error}`);
    return;
  }
  build(state);
  render(state);
  listen();
  elements.loading.hidden = true;
  elements.form.hidden = false;
}

start();
