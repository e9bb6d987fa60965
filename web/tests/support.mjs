// What the browser tests share: Debian's chromium driven by Playwright, the built site served
// on a free loopback port, and a page that records its errors and every request it makes.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveSite } from '../serve.mjs';

export const repository = fileURLToPath(new URL('../..', import.meta.url));
export const siteDir = process.env.VVGRON_SITE_DIR ?? join(repository, 'build-web/site');
export const renderTool = process.env.VVGRON_RENDER ?? join(repository, 'build/bin/vvgron-render');

export function chromiumPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim() || null;
  } catch {
    return null;
  }
}

export function siteBuilt() {
  return existsSync(join(siteDir, 'questionnaire.mjs')) && existsSync(join(siteDir, 'index.html'));
}

// Starts the server and the browser once for a test file; `close` ends both.
export async function startBrowser() {
  const server = await serveSite(siteDir, 0);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const profile = mkdtempSync(join(tmpdir(), 'vvgron-chromium-'));
  const args = [
    '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  // Playwright passes the profile and headless mode itself; launchPersistentContext is its way
  // to take a profile.
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    acceptDownloads: true,
    locale: 'ru-RU',
  });
  return {
    origin,
    context,
    async close() {
      await context.close();
      await new Promise((done) => server.close(done));
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new page on the site with its errors and requests recorded; resolves once the first radio
// group can be used.
export async function openQuestionnaire(browser, { width = 1024, height = 800, colorScheme = 'light' } = {}) {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width, height });
  await page.emulateMedia({ colorScheme });
  const record = { errors: [], consoleErrors: [], requests: [] };
  page.on('pageerror', (error) => record.errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') record.consoleErrors.push(message.text());
  });
  page.on('request', (request) => record.requests.push(request.url()));
  await page.goto(`${browser.origin}/`);
  await page.locator('fieldset input[type=radio]:not([disabled])').first().waitFor();
  return { page, record };
}

// What one test file shares: the browser, started before its tests; a scratch folder; and what
// each page it opened recorded. The browser is closed and the folder removed after its tests.
export function testSession(name) {
  const session = {
    browser: null,
    scratch: mkdtempSync(join(tmpdir(), `vvgron-web-${name}-`)),
    records: [],
    async page(options) {
      const opened = await openQuestionnaire(session.browser, options);
      session.records.push(opened.record);
      return opened.page;
    },
    // The requests of `record` that went to another origin than the site's.
    foreignRequests(record) {
      return record.requests.filter((url) => !url.startsWith(session.browser.origin) && !/^(data|blob):/.test(url));
    },
  };
  before(async () => {
    session.browser = await startBrowser();
  });
  after(async () => {
    await session.browser.close();
    rmSync(session.scratch, { recursive: true, force: true });
  });
  return session;
}

// The radio group whose legend is exactly `caption`.
export const fieldset = (page, caption) => page.locator(`fieldset:has(> legend:text-is(${JSON.stringify(caption)}))`);

// Clicks the option `text` of the parameter with `caption`, as a user does.
export async function choose(page, caption, text) {
  await fieldset(page, caption).getByLabel(text, { exact: true }).check();
}

export async function orderCode(page) {
  return page.locator('#field-order_code').inputValue();
}
