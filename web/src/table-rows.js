// table-rows.js - the class table's result as it comes from the worker:
// its bytes kept exactly as the module wrote them (they are the download,
// and the most compact form there is: a row takes its own bytes and one
// offset), in the Blobs the worker made of them, which the browser holds
// outside the page's memory (a faculty's table is 150 MB); the offsets
// where its records end; and a record's cells parsed only when it is
// drawn.  A small table (up to `most` rows) is also loaded whole, so that
// it can be ordered and shown as text at once.
//
//   const t = new TableRows();
//   t.add(piece, size, ends);           // worker.js's { piece, size, ends }, in order
//   t.rows                              // records but the header
//   await t.read(0, 3)                  // [header cells, row 0's, row 1's]
//   t.blob('text/csv')                  // every byte, for the download
//   await t.load(20000)                 // small: t.loaded, t.cells(r) at once
import { parseCsv } from './csv.js';

const utf8 = new TextDecoder();

export class TableRows {
  constructor() {
    this.pieces = []; // Blobs, in order
    this.starts = []; // each piece's offset in the whole
    this.size = 0;
    this.ends = new Float64Array(1024); // record i ends (after its CR LF) at ends[i]
    this.records = 0;
    this.separator = null;
    this.names = null;
    this.loaded = null; // the whole, once load() has brought it in
  }

  get rows() {
    return Math.max(0, this.records - 1);
  }

  add(piece, size, ends) {
    if (size > 0) {
      this.pieces.push(piece);
      this.starts.push(this.size);
      this.size += size;
    }
    if (this.records + ends.length > this.ends.length) {
      const grown = new Float64Array(Math.max(2 * this.ends.length, this.records + ends.length));
      grown.set(this.ends.subarray(0, this.records));
      this.ends = grown;
    }
    this.ends.set(ends, this.records);
    this.records += ends.length;
  }

  pieceAt(offset) {
    let lo = 0;
    let hi = this.starts.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (this.starts[mid] <= offset) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }

  // Bytes [from, to) of the whole.
  async bytes(from, to) {
    if (this.loaded) return this.loaded.subarray(from, to);
    if (to <= from) return new Uint8Array(0);
    const k = this.pieceAt(from);
    const span = new Blob(this.pieces.slice(k, this.pieceAt(to - 1) + 1));
    return new Uint8Array(await span.slice(from - this.starts[k], to - this.starts[k]).arrayBuffer());
  }

  begin(i) {
    return i === 0 ? 0 : this.ends[i - 1];
  }

  // The cells of record i, its text being `bytes` (its CR LF left out).
  parse(i, bytes) {
    let line = utf8.decode(bytes);
    if (i === 0) {
      if (line.startsWith('\ufeff')) line = line.slice(1);
      // The command writes the input's separator, one of ';', tab and ',':
      // the one that gives the header its result's columns.
      this.separator = [';', '\t', ','].find((s) => parseCsv(line, s).rows[0].includes('status')) ?? ',';
    }
    return parseCsv(line, this.separator).rows[0] ?? [''];
  }

  // The cells of records [first, end), the header (record 0) read first.
  async read(first, end) {
    if (this.names === null && this.records > 0) this.names = this.parse(0, await this.bytes(0, this.ends[0] - 2));
    if (this.loaded) return this.cellsOf(first, end);
    const base = this.begin(first);
    const bytes = await this.bytes(base, this.begin(end));
    const out = [];
    for (let i = first; i < end; i++) out.push(i === 0 ? this.names : this.parse(i, bytes.subarray(this.begin(i) - base, this.ends[i] - 2 - base)));
    return out;
  }

  cellsOf(first, end) {
    const out = [];
    for (let i = first; i < end; i++) out.push(i === 0 ? this.names : this.parse(i, this.loaded.subarray(this.begin(i), this.ends[i] - 2)));
    return out;
  }

  header() {
    return this.names ?? [];
  }

  // A complete table of up to `most` rows brought in whole.
  async load(most) {
    if (this.rows > most) return;
    await this.read(0, 1);
    this.loaded = await this.bytes(0, this.size);
  }

  blob(type) {
    return new Blob(this.pieces, { type });
  }

  // The whole as text (load()ed).
  whole() {
    return utf8.decode(this.loaded);
  }
}
