// The site's server: what it answers for each kind of path, and that no request stops it.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { serveSite } from '../serve.mjs';
import { siteDir } from './support.mjs';

// The server on `root` for `body(origin)`, closed after it.
async function serving(root, body) {
  const server = await serveSite(root, 0);
  try {
    await body(`http://127.0.0.1:${server.address().port}`);
  } finally {
    await new Promise((done) => server.close(done));
  }
}

// Each path as the browser sends it, with the status and type it gets.
const answers = [
  ['/', 200, 'text/html; charset=utf-8'],
  ['/questionnaire.wasm', 200, 'application/wasm'],
  ['/no-such-file.js', 404, 'text/plain; charset=utf-8'],
  // build-web/CMakeCache.txt, beside the site.
  ['/..%2fCMakeCache.txt', 403, null],
  // A cut escape, which decodes to nothing.
  ['/%E0%A4%A', 400, 'text/plain; charset=utf-8'],
];

test('each path is answered with its status and type, and the server serves on after each', () => serving(siteDir, async (origin) => {
  for (const [path, status, type] of answers) {
    const response = await fetch(`${origin}${path}`);
    await response.arrayBuffer();
    assert.equal(response.status, status, path);
    assert.equal(response.headers.get('content-type'), type, path);
  }
  assert.equal((await fetch(`${origin}/`)).status, 200);
}));

test('a file that fails as it is read ends its response short, and the server serves on', async () => {
  // A regular file by its status whose first read fails.
  const root = mkdtempSync(join(tmpdir(), 'vvgron-web-serve-'));
  symlinkSync('/proc/self/mem', join(root, 'unreadable'));
  try {
    await serving(root, async (origin) => {
      for (let attempt = 0; attempt < 2; ++attempt) {
        await assert.rejects(fetch(`${origin}/unreadable`).then((response) => response.arrayBuffer()));
      }
    });
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
});
