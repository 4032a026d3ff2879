// icons.mjs - the page's icon, drawn here as PNG images of any size (the
// web manifest wants 192 and 512 px, the single file a small one inline):
// a wheel on its landing-gear leg, white on the page's blue, in a rounded
// square.  Each pixel is shaded by its distance to the shapes, which
// smooths their edges over one pixel.
//
//   iconPng(192)  -> a Buffer holding a 192x192 RGBA PNG
import { deflateSync } from 'node:zlib';

const BLUE = [0x1d, 0x4e, 0xd8];
const WHITE = [0xff, 0xff, 0xff];

// Distances in units of the icon's side (0..1), negative inside.
const roundedSquare = (x, y, half, r) => {
  const qx = Math.abs(x - 0.5) - half + r;
  const qy = Math.abs(y - 0.5) - half + r;
  return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
};
const ring = (x, y, cx, cy, r, w) => Math.abs(Math.hypot(x - cx, y - cy) - r) - w;
const disc = (x, y, cx, cy, r) => Math.hypot(x - cx, y - cy) - r;
// A thick segment from (ax, ay) to (bx, by).
function segment(x, y, ax, ay, bx, by, w) {
  const dx = bx - ax;
  const dy = by - ay;
  const t = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(x - ax - t * dx, y - ay - t * dy) - w;
}

// The white parts: the tyre, the hub, the leg up to the wing, the wing.
function mark(x, y) {
  return Math.min(
    ring(x, y, 0.5, 0.66, 0.17, 0.045),
    disc(x, y, 0.5, 0.66, 0.04),
    segment(x, y, 0.5, 0.66, 0.36, 0.24, 0.035),
    segment(x, y, 0.2, 0.22, 0.8, 0.22, 0.035),
  );
}

const cover = (distance, pixel) => Math.max(0, Math.min(1, 0.5 - distance / pixel));

function pixels(size) {
  const rows = Buffer.alloc(size * (size * 4 + 1));
  const pixel = 1 / size;
  for (let j = 0; j < size; j++) {
    rows[j * (size * 4 + 1)] = 0; // filter: none
    for (let i = 0; i < size; i++) {
      const x = (i + 0.5) / size;
      const y = (j + 0.5) / size;
      const alpha = cover(roundedSquare(x, y, 0.5, 0.18), pixel);
      const white = cover(mark(x, y), pixel);
      const at = j * (size * 4 + 1) + 1 + i * 4;
      for (let c = 0; c < 3; c++) rows[at + c] = Math.round(BLUE[c] + (WHITE[c] - BLUE[c]) * white);
      rows[at + 3] = Math.round(255 * alpha);
    }
  }
  return rows;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

export function iconPng(size) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bits per channel
  header[9] = 6; // RGBA
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(pixels(size), { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
