// Loads the built module under node. Emscripten 3.1.6's ES6 output reaches node's files through
// the CommonJS globals `require` and `__dirname`, which an ES module lacks: they are given here;
// the wasm is handed over, as node's fetch reads no file: address.
import { webcrypto } from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export async function loadQuestionnaireModule(siteDir) {
    // The page's crypto.getRandomValues, which node 18 keeps out of the globals.
    globalThis.crypto ??= webcrypto;
    globalThis.require ??= createRequire(import.meta.url);
    globalThis.__dirname = siteDir;
    const { default: create } = await import(pathToFileURL(path.join(siteDir, 'questionnaire.mjs')));
    return create({
        wasmBinary: fs.readFileSync(path.join(siteDir, 'questionnaire.wasm')),
    });
}
