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

// Each stream's dictionary and stored bytes, found by its keyword; the data ends at /Length
// when it is given directly, else at the next "endstream".
function* streams(bytes, text) {
  const keyword = /(?<!end)stream(?:\r\n|\n|\r)/g;
  for (let found = keyword.exec(text); found; found = keyword.exec(text)) {
    const dictionary = text.slice(text.lastIndexOf('obj', found.index) + 3, found.index);
    const start = found.index + found[0].length;
    const length = /\/Length\s+(\d+)(?!\s+\d+\s+R)/.exec(dictionary);
    let end = length ? start + Number(length[1]) : -1;
    if (end < start || end > bytes.length || !/^\s*endstream/.test(text.slice(end, end + 20))) {
      end = text.indexOf('endstream', start);
      if (end < 0) end = bytes.length;
    }
    yield { dictionary, data: bytes.subarray(start, end) };
    keyword.lastIndex = end;
  }
}

function filtersOf(dictionary) {
  const filter = /\/Filter\s*(\/[^\s/<>[\]()]+|\[[^\]]*\])/.exec(dictionary);
  return filter ? filter[1].match(/\/[^\s/<>[\]()]+/g) ?? [] : [];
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
// it, or a stream that PDF.js would expand twice), "damaged" (the embedded file's deflated data
// do not inflate) and "too-large" (its streams inflate to more than `limit` bytes together);
// `embedded` tells whether the reason lies in an embedded file.
export function screenPdf(bytes, limit) {
  // One character per byte, so that offsets in the text are offsets in the bytes.
  const text = new TextDecoder('latin1').decode(bytes);
  for (const trailer of text.matchAll(/trailer\s*<<([\s\S]*?)startxref/g)) {
    if (/\/Encrypt\b/.test(trailer[1])) return { reason: 'encrypted', embedded: false };
  }
  let inflated = 0;
  for (const { dictionary, data } of streams(bytes, text)) {
    if (/\/Encrypt\b/.test(dictionary)) return { reason: 'encrypted', embedded: false };
    if (/\/Type\s*\/XRef\b/.test(dictionary)) return { reason: 'xref-stream', embedded: false };
    const embedded = /\/Type\s*\/EmbeddedFile\b/.test(dictionary);
    const filters = filtersOf(dictionary);
    const expanding = filters.filter((name) => EXPANDING_FILTERS.has(name));
    const deflated = filters[0] === '/FlateDecode' || filters[0] === '/Fl';
    const storedAsWritten = filters.length === 0 || (filters.length === 1 && deflated && !/\/DecodeParms\b/.test(dictionary));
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
