// cp866.js - the program's code page 866 bytes and the page's Unicode text.
//
// Decoding is the browser's own IBM866 decoder (WHATWG Encoding Standard);
// encoding, which no browser API offers, is its exact inverse, built once
// from that same decoder, so the two can never disagree.
//
//   decode(new Uint8Array([0x8f, 0xe0, 0xa8])) === 'При'
//   encodeChar('Ж') === 0x86, encodeChar('€') === undefined

const decoder = new TextDecoder('ibm866');

let inverse = null;

function inverseTable() {
  if (inverse === null) {
    inverse = new Map();
    const all = new Uint8Array(256).map((_, i) => i);
    const chars = decoder.decode(all);
    // Every byte decodes to exactly one UTF-16 unit.
    console.assert(chars.length === 256, 'IBM866 decodes byte by byte');
    for (let b = 0; b < 256; b++) inverse.set(chars[b], b);
  }
  return inverse;
}

export function decode(bytes) {
  return decoder.decode(bytes);
}

// The byte of `ch` in code page 866, or undefined if it has none.
export function encodeChar(ch) {
  return inverseTable().get(ch);
}

// `text` in code page 866; characters it lacks are left out (the caller
// admits only encodable ones).
export function encode(text) {
  const out = [];
  for (const ch of text) {
    const b = encodeChar(ch);
    if (b !== undefined) out.push(b);
  }
  return new Uint8Array(out);
}
