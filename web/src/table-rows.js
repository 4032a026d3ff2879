// table-rows.js - the class table's result as it comes from the worker:
// its bytes kept exactly as the module wrote them (they are the download,
// and the most compact form there is: a row takes its own bytes and one
// offset), the offsets where its records end, and a record's cells parsed
// only when it is drawn.
//
//   const t = new TableRows();
//   t.add(chunk, ends);           // worker.js's { chunk, ends }, in order
//   t.rows                        // records but the header
//   t.header()                    // ['gs', 'skr', ..., 'status', ...]
//   t.row(0)                      // the first variant's cells
//   t.blob('text/csv')            // every byte, for the download
import { parseCsv } from './csv.js';

const utf8 = new TextDecoder();

export class TableRows {
  constructor() {
    this.chunks = [];
    this.starts = []; // each chunk's offset in the whole
    this.size = 0;
    this.ends = new Float64Array(1024); // record i ends (after its CR LF) at ends[i]
    this.records = 0;
    this.separator = null;
    this.names = null;
  }

  get rows() {
    return Math.max(0, this.records - 1);
  }

  add(chunk, ends) {
    if (chunk.length > 0) {
      this.chunks.push(chunk);
      this.starts.push(this.size);
      this.size += chunk.length;
    }
    if (this.records + ends.length > this.ends.length) {
      const grown = new Float64Array(Math.max(2 * this.ends.length, this.records + ends.length));
      grown.set(this.ends.subarray(0, this.records));
      this.ends = grown;
    }
    this.ends.set(ends, this.records);
    this.records += ends.length;
  }

  // Bytes [from, to) of the whole, across chunks.
  bytes(from, to) {
    let k = this.chunkAt(from);
    const out = new Uint8Array(to - from);
    for (let at = from; at < to; k++) {
      const start = this.starts[k];
      const piece = this.chunks[k].subarray(at - start, Math.min(to - start, this.chunks[k].length));
      out.set(piece, at - from);
      at += piece.length;
    }
    return out;
  }

  chunkAt(offset) {
    let lo = 0;
    let hi = this.starts.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (this.starts[mid] <= offset) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }

  // Record i's text without its CR LF (and the header without the
  // byte-order mark).
  text(i) {
    const from = i === 0 ? 0 : this.ends[i - 1];
    const s = utf8.decode(this.bytes(from, this.ends[i] - 2));
    return i === 0 && s.startsWith('\ufeff') ? s.slice(1) : s;
  }

  // The header's cells.  Its separator is the one that gives it the
  // result's columns: the command writes the input's, which is ';', tab or ','.
  header() {
    if (this.names === null && this.records > 0) {
      const line = this.text(0);
      this.separator = [';', '\t', ','].find((s) => parseCsv(line, s).rows[0].includes('status')) ?? ',';
      this.names = parseCsv(line, this.separator).rows[0];
    }
    return this.names ?? [];
  }

  // Variant row r's cells (r from 0).
  row(r) {
    this.header();
    return parseCsv(this.text(r + 1), this.separator).rows[0] ?? [''];
  }

  blob(type) {
    return new Blob(this.chunks, { type });
  }

  // The whole as text, for a small table shown as it is.
  whole() {
    return utf8.decode(this.bytes(0, this.size));
  }
}
