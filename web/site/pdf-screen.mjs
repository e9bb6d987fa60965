// What the page checks in a PDF's own bytes before PDF.js reads it. PDF.js decodes streams whole
// and has no way to hand out a stream's stored bytes, so a small deflated attachment could
// inflate to gigabytes: here every deflated stream is inflated in small steps, without keeping
// the output, until all of them together pass the limit. The page takes PDFs only as the
// program stores them: a plain cross-reference table, no encryption, one /FlateDecode at most.
import { Unzlib } from './vendor/fflate.mjs';

// Stored bytes handed to the inflater at a time: the output of one step stays below 1032 times it.
const INFLATE_STEP = 16 * 1024;
// Filters that make more bytes than they take; PDF.js applies each without a bound.
const EXPANDING_FILTERS = new Set(['/FlateDecode', '/Fl', '/LZWDecode', '/LZW', '/RunLengthDecode', '/RL']);
// Bytes lexed in all, for each byte of the file: objects found inside other objects are read
// again, which a program's own PDF never needs.
const LEXED_PER_BYTE = 2;
// Arrays and dictionaries inside each other that a stream's dictionary may hold.
const MAX_NESTING = 32;

const REGULAR = 0;
const WHITE_SPACE = 1;
const DELIMITER = 2;
// Each byte's class as PDF.js's lexer tells them.
const BYTE_CLASS = new Uint8Array(256);
for (const code of [0x00, 0x09, 0x0a, 0x0c, 0x0d, 0x20]) BYTE_CLASS[code] = WHITE_SPACE;
for (const char of '()<>[]{}/%') BYTE_CLASS[char.charCodeAt(0)] = DELIMITER;

// A number as PDF.js reads it in one token, and the words that are values.
const NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)$/;
const VALUE_WORDS = new Set(['true', 'false', 'null']);

// The tokens of the PDF's object syntax from `at`, with the boundaries that PDF.js's lexer gives
// them: { kind, end, value } with kind "name" (its value decoded, with the slash), "word" (a run
// of regular characters, which PDF.js splits only when it is no plain number or keyword),
// "string" (literal or hex), "<<", ">>", "[", "]" or "other" (a character that no value starts
// with); null at the end of the file or once `work.left` bytes have been lexed.
class Lexer {
  constructor(bytes, text, work, at) {
    Object.assign(this, { bytes, text, work, at });
  }

  next() {
    const { bytes, text } = this;
    const from = this.at;
    let at = from;
    // White space, and comments up to the end of their line.
    while (at < bytes.length && (BYTE_CLASS[bytes[at]] === WHITE_SPACE || bytes[at] === 0x25)) {
      if (bytes[at] === 0x25) while (at < bytes.length && bytes[at] !== 0x0a && bytes[at] !== 0x0d) at += 1;
      else at += 1;
    }
    if (at >= bytes.length || this.work.left < 0) {
      this.at = at;
      return null;
    }
    const start = at;
    let kind = 'other';
    const code = bytes[at];
    if (code === 0x28) {
      kind = 'string';
      at = this.literalStringEnd(at);
    } else if (code === 0x3c && bytes[at + 1] === 0x3c) {
      kind = '<<';
      at += 2;
    } else if (code === 0x3c) {
      kind = 'string';
      const close = text.indexOf('>', at);
      at = close < 0 ? bytes.length : close + 1;
    } else if (code === 0x3e && bytes[at + 1] === 0x3e) {
      kind = '>>';
      at += 2;
    } else if (code === 0x5b || code === 0x5d) {
      kind = text[at];
      at += 1;
    } else if (code === 0x2f || BYTE_CLASS[code] === REGULAR) {
      kind = code === 0x2f ? 'name' : 'word';
      at += 1;
      while (at < bytes.length && BYTE_CLASS[bytes[at]] === REGULAR) at += 1;
    } else {
      at += 1;
    }
    this.at = at;
    this.work.left -= at - from;
    let value = text.slice(start, at);
    if (kind === 'name') value = value.replace(/#([0-9A-Fa-f]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
    return { kind, end: at, value };
  }

  // Where the literal string that opens at `at` ends: after the parenthesis that closes it,
  // those inside it counted and a backslash taking the next character with it.
  literalStringEnd(at) {
    const { bytes } = this;
    let depth = 0;
    for (; at < bytes.length; at += 1) {
      const code = bytes[at];
      if (code === 0x5c) at += 1;
      else if (code === 0x28) depth += 1;
      else if (code === 0x29 && --depth === 0) return at + 1;
    }
    return bytes.length;
  }
}

// The value that starts with `token`: { kind: "name", value }, { kind: "number", value },
// { kind: "array", items } or { kind: "other" } (a string, a reference, a dictionary, a boolean);
// null when it is no value as a program writes one.
function readValue(lexer, token, nesting) {
  if (!token || nesting > MAX_NESTING) return null;
  switch (token.kind) {
    case 'name':
      return { kind: 'name', value: token.value };
    case 'string':
      return { kind: 'other' };
    case '<<':
      return readDictionary(lexer, nesting + 1) && { kind: 'other' };
    case '[': {
      const items = [];
      for (let item = lexer.next(); item?.kind !== ']'; item = lexer.next()) {
        const value = readValue(lexer, item, nesting + 1);
        if (!value) return null;
        items.push(value);
      }
      return { kind: 'array', items };
    }
    case 'word': {
      if (VALUE_WORDS.has(token.value)) return { kind: 'other' };
      if (!NUMBER.test(token.value)) return null;
      const value = Number(token.value);
      // "N G R" is a reference to an object.
      const mark = lexer.at;
      const generation = lexer.next();
      if (Number.isInteger(value) && generation?.kind === 'word' && NUMBER.test(generation.value) && Number.isInteger(Number(generation.value))) {
        const r = lexer.next();
        if (r?.kind === 'word' && r.value === 'R') return { kind: 'other' };
      }
      lexer.at = mark;
      return { kind: 'number', value };
    }
    default:
      return null;
  }
}

// The entries of the dictionary whose "<<" `lexer` has just read, each key (with its slash) to
// its value, the last one of a key kept as PDF.js does; null when the dictionary is not written
// as a program writes one: a key that is no name, a value that is none, no end.
function readDictionary(lexer, nesting) {
  const entries = new Map();
  for (let key = lexer.next(); key?.kind !== '>>'; key = lexer.next()) {
    if (key?.kind !== 'name') return null;
    const value = readValue(lexer, lexer.next(), nesting);
    if (!value) return null;
    entries.set(key.value, value);
  }
  return entries;
}

// The stream that PDF.js would read after the "obj" keyword where `lexer` stands: { entries,
// data }, the data ending at /Length when it is given directly and "endstream" follows, else at
// the next "endstream"; { unreadable: true } for a dictionary not plainly written; null for no
// stream.
function streamAfter(bytes, text, lexer) {
  if (lexer.next()?.kind !== '<<') return null;
  const entries = readDictionary(lexer, 0);
  if (!entries) return { unreadable: true };
  const keyword = lexer.next();
  if (keyword?.kind !== 'word' || keyword.value !== 'stream') return null;
  // The data start on the line after the keyword.
  const lineEnd = /\r\n?|\n/g;
  lineEnd.lastIndex = keyword.end;
  const start = lineEnd.exec(text) ? lineEnd.lastIndex : bytes.length;
  const length = entries.get('/Length');
  let end = length?.kind === 'number' && Number.isInteger(length.value) && length.value >= 0 ? start + length.value : -1;
  if (end >= 0 && end <= bytes.length) {
    lexer.at = end;
    if (lexer.next()?.value !== 'endstream') end = -1;
  }
  if (end < 0 || end > bytes.length) {
    end = text.indexOf('endstream', start);
    if (end < 0) end = bytes.length;
  }
  return { entries, data: bytes.subarray(start, end) };
}

// Each stream as PDF.js would read it at any place where an object could start: after every
// "obj" keyword, even one inside another object's strings or stream data, since PDF.js reaches
// objects by their offsets. A file that takes too much reading is { unreadable: true }, since
// the reading cut short may have missed a stream.
function* streams(bytes, text) {
  const work = { left: LEXED_PER_BYTE * bytes.length };
  const keyword = /(?<!end)obj(?![^\0\t\n\f\r ()<>[\]{}/%])/g;
  for (let found = keyword.exec(text); found; found = keyword.exec(text)) {
    const stream = streamAfter(bytes, text, new Lexer(bytes, text, work, found.index + 3));
    if (work.left < 0) {
      yield { unreadable: true };
      return;
    }
    if (stream) yield stream;
  }
}

// The filters that PDF.js applies to a stream (it takes /F before /Filter); null when they are
// not given as a name or an array of names.
function filtersOf(entries) {
  const filter = entries.get('/F') ?? entries.get('/Filter');
  if (!filter) return [];
  if (filter.kind === 'name') return [filter.value];
  if (filter.kind === 'array' && filter.items.every((item) => item.kind === 'name')) return filter.items.map((item) => item.value);
  return null;
}

// How many bytes the zlib data `stored` inflates to, stopping once it passes `room`:
// { size } or { size, damaged: true } for data that is no zlib stream or ends early.
function inflatedSize(stored, room) {
  let size = 0;
  const inflater = new Unzlib((chunk) => {
    size += chunk.length;
    if (size > room) throw new RangeError('over the limit');
  });
  try {
    for (let at = 0; at < stored.length; at += INFLATE_STEP) {
      const end = Math.min(at + INFLATE_STEP, stored.length);
      inflater.push(stored.subarray(at, end), end === stored.length);
    }
    if (stored.length === 0) inflater.push(stored, true);
  } catch (error) {
    if (error instanceof RangeError) return { size };
    return { size, damaged: true };
  }
  return { size };
}

// Why the PDF `bytes` cannot be opened, or null when PDF.js may read it: one of "encrypted",
// "xref-stream", "unknown-encoding" (an embedded file stored otherwise than the program writes
// it, or a stream that PDF.js would expand twice or whose filters it would look up), "damaged"
// (the embedded file's deflated data do not inflate), "too-large" (its streams inflate to more
// than `limit` bytes together) and "unreadable" (a dictionary where an object could start is
// not written as a program writes one, or the file takes more reading than its size);
// `embedded` tells whether the reason lies in an embedded file.
export function screenPdf(bytes, limit) {
  // One character per byte, so that offsets in the text are offsets in the bytes.
  const text = new TextDecoder('latin1').decode(bytes);
  for (const trailer of text.matchAll(/trailer\s*<<([\s\S]*?)startxref/g)) {
    if (/\/Encrypt\b/.test(trailer[1])) return { reason: 'encrypted', embedded: false };
  }
  let inflated = 0;
  for (const { unreadable, entries, data } of streams(bytes, text)) {
    if (unreadable) return { reason: 'unreadable', embedded: false };
    const type = entries.get('/Type')?.value;
    if (entries.has('/Encrypt')) return { reason: 'encrypted', embedded: false };
    if (type === '/XRef') return { reason: 'xref-stream', embedded: false };
    const embedded = type === '/EmbeddedFile';
    const filters = filtersOf(entries);
    if (!filters) return { reason: 'unknown-encoding', embedded };
    const expanding = filters.filter((name) => EXPANDING_FILTERS.has(name));
    const deflated = filters[0] === '/FlateDecode' || filters[0] === '/Fl';
    const parameters = entries.has('/DecodeParms') || entries.has('/DP');
    const storedAsWritten = filters.length === 0 || (filters.length === 1 && deflated && !parameters);
    if ((embedded && !storedAsWritten) || expanding.length > 1 || (expanding.length === 1 && !deflated)) {
      return { reason: 'unknown-encoding', embedded };
    }
    if (!deflated) continue;
    const { size, damaged } = inflatedSize(data, limit - inflated);
    inflated += size;
    if (inflated > limit) return { reason: 'too-large', embedded };
    if (damaged && embedded) return { reason: 'damaged', embedded };
  }
  return null;
}
