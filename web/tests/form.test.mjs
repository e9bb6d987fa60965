// The questionnaire page as a user fills it in: the rules shown as the core applies them, the
// reasons of unavailable options, typed fields, the keyboard, the phone width and accessibility.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { choose, fieldset, orderCode, renderTool, testSession } from './support.mjs';

const RATED = 'Номинальный ток';
const BREAKING = 'Номинальный ток отключения при коротком замыкании';
const PHASE = 'Межфазное расстояние (Р)';
const TERMINAL = 'Расстояние между выводами, мм (h2/h1)';
const KIT = 'Комплект ЗИП';

const session = testSession('form');
const { records, scratch } = session;

// The order code and designation that the desktop's core composes for these clicks.
function nativeCodes(clicks) {
  const answers = join(scratch, 'answers.json');
  writeFileSync(answers, JSON.stringify({ clicks: clicks.map(([parameter, option]) => ({ parameter, option })) }));
  return JSON.parse(execFileSync(renderTool, ['--json', answers], { encoding: 'utf8' }));
}

async function checkedText(page, caption) {
  return fieldset(page, caption).locator('input:checked + label').textContent();
}

// Each unavailable option of the group with its visible hint, checked to be its description.
async function unavailable(page, caption) {
  return fieldset(page, caption).locator('.option').evaluateAll((rows) =>
    rows.filter((row) => row.querySelector('input').disabled).map((row) => {
      const radio = row.querySelector('input');
      const hint = document.getElementById(radio.getAttribute('aria-describedby'));
      return [row.querySelector('label').textContent, hint === row.querySelector('.reason') ? hint.textContent : null];
    }));
}

describe('the rules as the page shows them', () => {
  // The typical road to «2000 А» and back, each step with what the rules change.
  const road = [
    { click: null, phase: '150 mm', terminal: '275/237', phaseOut: [], terminalOut: [['310/252', 'Недоступно при межфазном расстоянии 150 mm']] },
    {
      click: [RATED, 'RatedCurrent', '2000 А'], phase: '275 mm', terminal: '310/252',
      phaseOut: [['150 mm', 'Недоступно при номинальном токе 2000 А'], ['210 mm', 'Недоступно при номинальном токе 2000 А']],
      terminalOut: [['275/237', 'Недоступно при межфазном расстоянии 275 mm']],
    },
    {
      click: [BREAKING, 'BreakingCurrent', '31,5 kA'], phase: '275 mm', terminal: '310/252',
      phaseOut: [['150 mm', 'Недоступно при номинальном токе 2000 А'], ['210 mm', 'Недоступно при номинальном токе 2000 А']],
      terminalOut: [['275/237', 'Недоступно при межфазном расстоянии 275 mm']],
    },
    // The forced distance stays when the smaller ones return.
    { click: [RATED, 'RatedCurrent', '630 А'], phase: '275 mm', terminal: '310/252', phaseOut: [], terminalOut: [['275/237', 'Недоступно при межфазном расстоянии 275 mm']] },
    { click: [PHASE, 'PhaseDistance', '210 mm'], phase: '210 mm', terminal: '275/237', phaseOut: [], terminalOut: [['310/252', 'Недоступно при межфазном расстоянии 210 mm']] },
    {
      click: [BREAKING, 'BreakingCurrent', '40 kA'], phase: '275 mm', terminal: '310/252',
      phaseOut: [['150 mm', 'Недоступно при номинальном токе отключения 40 kA'], ['210 mm', 'Недоступно при номинальном токе отключения 40 kA']],
      terminalOut: [['275/237', 'Недоступно при межфазном расстоянии 275 mm']],
    },
  ];

  test('the road to «2000 А»: checked options, reasons and codes after each click', async () => {
    const page = await session.page();
    const clicks = [];
    for (const step of road) {
      if (step.click) {
        const [caption, identifier, text] = step.click;
        await choose(page, caption, text);
        clicks.push([identifier, text]);
      }
      const where = step.click ? step.click.join(' ') : 'start';
      assert.equal(await checkedText(page, PHASE), step.phase, where);
      assert.equal(await checkedText(page, TERMINAL), step.terminal, where);
      assert.deepEqual(await unavailable(page, PHASE), step.phaseOut, where);
      assert.deepEqual(await unavailable(page, TERMINAL), step.terminalOut, where);
      const native = nativeCodes(clicks);
      assert.equal(await orderCode(page), native.order_code, where);
      assert.equal(await page.locator('#field-designation').inputValue(), native.designation, where);
    }
    await page.close();
  });

  test('a click on an unavailable option changes nothing', async () => {
    const page = await session.page();
    const before = await orderCode(page);
    await fieldset(page, TERMINAL).getByLabel('310/252', { exact: true }).click({ force: true });
    assert.equal(await checkedText(page, TERMINAL), '275/237');
    assert.equal(await orderCode(page), before);
    await page.close();
  });
});

describe('typed fields', () => {
  test('the designation typed over stays until the next change of a choice', async () => {
    const page = await session.page();
    const designation = page.locator('#field-designation');
    await designation.fill('ВВ-ГРОН особого исполнения');
    await page.locator('#field-note').click();
    assert.equal(await designation.inputValue(), 'ВВ-ГРОН особого исполнения');
    await choose(page, RATED, '1250 А');
    assert.equal(await designation.inputValue(), nativeCodes([['RatedCurrent', '1250 А']]).designation);
    await page.close();
  });

  test('the spare-parts field is shown exactly while the kit is «есть» and keeps its text', async () => {
    const page = await session.page();
    const memo = page.getByLabel(KIT, { exact: true }).and(page.locator('textarea'));
    assert.equal(await memo.isVisible(), false);
    await choose(page, KIT, 'есть');
    assert.equal(await memo.isVisible(), true);
    assert.equal(await memo.inputValue(), 'Укажите ЗИП здесь');
    await memo.fill('Втычные контакты — 6 шт.\nРукоятка взвода — 1 шт.');
    await choose(page, KIT, 'нет');
    assert.equal(await memo.isVisible(), false);
    await choose(page, KIT, 'есть');
    assert.equal(await memo.inputValue(), 'Втычные контакты — 6 шт.\nРукоятка взвода — 1 шт.');
    await page.close();
  });

  test('«есть» leaves the focus in the group and the prompt selected: Tab and typing replace it', async () => {
    const page = await session.page();
    await choose(page, KIT, 'есть');
    assert.equal(await page.evaluate(() => document.activeElement.name), 'SparePartsKit');
    await page.keyboard.press('Tab');
    await page.keyboard.type('Рукоятка взвода — 1 шт.');
    assert.equal(await page.locator('textarea#field-spare_parts').inputValue(), 'Рукоятка взвода — 1 шт.');
    await page.close();
  });

  test('a quantity outside 1..999999 is told in the alert and not taken', async () => {
    const page = await session.page();
    const quantity = page.locator('#field-quantity');
    await quantity.fill('12');
    await quantity.press('Tab');
    assert.equal(await page.locator('[role=alert]').textContent(), '');
    for (const typed of ['0', '1000000']) {
      await quantity.fill(typed);
      await quantity.press('Tab');
      assert.match(await page.locator('[role=alert]').textContent(), /999999/, typed);
      assert.equal(await quantity.inputValue(), '12', typed);
    }
    await page.close();
  });
});

describe('keyboard, layout and accessibility', () => {
  test('keyboard alone: Tab to a group, arrows within it, focus always visible, Enter saves', async () => {
    const page = await session.page();
    const focused = () => page.evaluate(() => {
      const element = document.activeElement;
      const style = getComputedStyle(element);
      return { name: element.name ?? '', id: element.id, outline: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
    });
    let now;
    for (let presses = 0; presses < 10; ++presses) {
      await page.keyboard.press('Tab');
      now = await focused();
      assert.ok(now.outline, `focus visible on ${now.id}`);
      if (now.name === 'RatedCurrent') break;
    }
    assert.equal(now.name, 'RatedCurrent');
    for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowDown');
    assert.equal(await checkedText(page, RATED), '2000 А');
    assert.equal(await orderCode(page), nativeCodes([['RatedCurrent', '2000 А']]).order_code);
    await page.keyboard.press('Tab');
    assert.equal((await focused()).name, 'BreakingCurrent');
    await page.locator('#open').focus();
    await page.keyboard.press('Shift+Tab');
    assert.equal((await focused()).id, 'save');
    const download = page.waitForEvent('download');
    await page.keyboard.press('Enter');
    assert.match((await download).suggestedFilename(), /\.pdf$/);
    await page.close();
  });

  test('at a phone\'s 360 px: one column and no horizontal scroll', async () => {
    const page = await session.page({ width: 360, height: 740 });
    await choose(page, RATED, '2000 А');
    await choose(page, KIT, 'есть');
    const layout = await page.evaluate(() => ({
      scrollWidth: document.documentElement.scrollWidth,
      clientWidth: document.documentElement.clientWidth,
      lefts: [...new Set([...document.querySelectorAll('fieldset')].map((element) => Math.round(element.getBoundingClientRect().left)))],
      widest: Math.max(...[...document.querySelectorAll('fieldset, input, textarea, button, label')].map((element) => element.getBoundingClientRect().right)),
    }));
    assert.ok(layout.scrollWidth <= layout.clientWidth, JSON.stringify(layout));
    assert.equal(layout.lefts.length, 1, JSON.stringify(layout));
    assert.ok(layout.widest <= layout.clientWidth, JSON.stringify(layout));
    await page.close();
  });

  test('axe-core finds no serious or critical violation of WCAG 2.1 AA, light and dark', async () => {
    const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
    // The page follows the system's scheme: a dark background with light text when it is dark.
    const darkBackground = { light: false, dark: true };
    for (const colorScheme of ['light', 'dark']) {
      const page = await session.page({ colorScheme });
      await choose(page, RATED, '2000 А');
      await choose(page, KIT, 'есть');
      const lightness = await page.evaluate(() => {
        const channels = (colour) => colour.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number);
        const mean = (colour) => channels(colour).reduce((sum, value) => sum + value, 0) / 3;
        const body = getComputedStyle(document.body);
        const field = getComputedStyle(document.getElementById('field-organisation'));
        return { background: mean(body.backgroundColor), text: mean(body.color), field: mean(field.backgroundColor) };
      });
      const dark = darkBackground[colorScheme];
      assert.equal(lightness.background < 128, dark, `${colorScheme}: ${JSON.stringify(lightness)}`);
      assert.equal(lightness.field < 128, dark, `${colorScheme}: ${JSON.stringify(lightness)}`);
      assert.equal(lightness.text > 128, dark, `${colorScheme}: ${JSON.stringify(lightness)}`);
      await page.evaluate(axeSource);
      const violations = await page.evaluate(async () => {
        const result = await window.axe.run(document, { runOnly: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] });
        return result.violations.map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(' ')) }));
      });
      const serious = violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
      assert.deepEqual(serious, [], `${colorScheme}: ${JSON.stringify(serious)}`);
      await page.close();
    }
  });

  test('no page error and no request to another origin', () => {
    assert.ok(records.length > 0);
    for (const record of records) {
      assert.deepEqual(record.errors, []);
      assert.deepEqual(record.consoleErrors, []);
      assert.deepEqual(session.foreignRequests(record), []);
    }
  });
});
