// measure.js - opens each of tarvel-diagram's pictures in Debian's headless
// Chromium and measures what a reader would see: the box of every text and
// points along every drawn line and marker outline, as the browser lays
// them out.  Prints one JSON array, one record per picture:
//   {"file": ..., "problems": ["text ... crossed by ...", ...],
//    "rows": {"works": [{row, x, curve}...], "load": [...]}}
// where `curve` is how far a table-row marker's ends lie from the nearest
// point of the plot's curves.
//
//   node measure.js DIR        every *.svg in DIR
//
// A problem is: two texts whose boxes overlap; a text whose box a line, a
// curve, a marker or a frame enters (where it is visible: inside its
// plot's clip); two table-row markers of one plot that overlap; a text or
// a visible point within 5 mm of the page's edge (the printer's margin) or
// off the page.  Grid lines, and white fills without an outline, are
// ground, not drawing.
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const CHROMIUM = process.env.TARVEL_CHROMIUM || '/usr/bin/chromium';

// Runs in the page: everything measured in the root's own units (viewBox).
function measurePage() {
  const svg = document.querySelector('svg');
  const [, , pageW, pageH] = svg.getAttribute('viewBox').split(/\s+/).map(Number);
  const margin = 20, touch = 0.5;
  const toRoot = svg.getScreenCTM().inverse();
  const matrix = (el) => toRoot.multiply(el.getScreenCTM());
  const apply = (m, x, y) => [m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f];
  const boxOf = (el) => {
    const b = el.getBBox(), m = matrix(el);
    const pts = [[b.x, b.y], [b.x + b.width, b.y], [b.x, b.y + b.height], [b.x + b.width, b.y + b.height]].map(
      ([x, y]) => apply(m, x, y));
    const xs = pts.map((p) => p[0]), ys = pts.map((p) => p[1]);
    return { x0: Math.min(...xs), y0: Math.min(...ys), x1: Math.max(...xs), y1: Math.max(...ys) };
  };
  const name = (el) => el.tagName + (el.id ? '#' + el.id : '') + (el.getAttribute('class') ? '.' + el.getAttribute('class') : '');
  const problems = [];

  // The clip rectangle that holds an element, if any, in root units.
  const clipOf = (el) => {
    for (let g = el.parentElement; g && g !== svg; g = g.parentElement) {
      const ref = g.getAttribute('clip-path');
      if (!ref) continue;
      const r = document.querySelector(ref.replace(/^url\((.*)\)$/, '$1') + ' rect');
      return boxOf(r);
    }
    return null;
  };

  const texts = [...svg.querySelectorAll('text')].map((el) => ({ el, box: boxOf(el), text: el.textContent }));
  for (let i = 0; i < texts.length; ++i) {
    const a = texts[i].box;
    if (a.x0 < margin || a.y0 < margin || a.x1 > pageW - margin || a.y1 > pageH - margin) {
      problems.push(`text "${texts[i].text}" leaves the page or its margin`);
    }
    for (let j = i + 1; j < texts.length; ++j) {
      const b = texts[j].box;
      if (a.x0 + touch < b.x1 && b.x0 + touch < a.x1 && a.y0 + touch < b.y1 && b.y0 + touch < a.y1) {
        problems.push(`texts overlap: "${texts[i].text}" and "${texts[j].text}"`);
      }
    }
  }

  const isGround = (el) => {
    const cls = el.getAttribute('class') || '';
    if (/\b(grid|ground)\b/.test(cls)) return true;
    const st = getComputedStyle(el);
    return st.stroke === 'none' && (st.fill === 'rgb(255, 255, 255)' || st.fill === 'none');
  };
  const drawn = [...svg.querySelectorAll('line, polyline, path, rect, circle')].filter(
    (el) => !el.closest('clipPath') && !isGround(el));
  // Points along an element's outline about a unit apart: lines, rectangles,
  // circles and polylines from their own geometry (asking the browser for
  // every point is slow), any other shape through its length and points.
  const along = function* (corners, closed) {
    const list = closed ? [...corners, corners[0]] : corners;
    for (let i = 1; i < list.length; ++i) {
      const a = list[i - 1], b = list[i], n = Math.max(1, Math.ceil(Math.hypot(b.x - a.x, b.y - a.y)));
      for (let k = i === 1 ? 0 : 1; k <= n; ++k) yield { x: a.x + ((b.x - a.x) * k) / n, y: a.y + ((b.y - a.y) * k) / n };
    }
    if (list.length === 1) yield list[0];
  };
  const samples = function* (el) {
    const v = (name) => el[name].baseVal.value;
    if (el.tagName === 'polyline') {
      yield* along([...el.points], false);
    } else if (el.tagName === 'line') {
      yield* along([{ x: v('x1'), y: v('y1') }, { x: v('x2'), y: v('y2') }], false);
    } else if (el.tagName === 'rect') {
      const x = v('x'), y = v('y'), w = v('width'), h = v('height');
      yield* along([{ x, y }, { x: x + w, y }, { x: x + w, y: y + h }, { x, y: y + h }], true);
    } else if (el.tagName === 'circle') {
      const cx = v('cx'), cy = v('cy'), r = v('r'), n = Math.max(8, Math.ceil(2 * Math.PI * r));
      for (let k = 0; k <= n; ++k) yield { x: cx + r * Math.cos((2 * Math.PI * k) / n), y: cy + r * Math.sin((2 * Math.PI * k) / n) };
    } else {
      const len = el.getTotalLength(), steps = Math.max(4, Math.ceil(len));
      for (let k = 0; k <= steps; ++k) yield el.getPointAtLength((len * k) / steps);
    }
  };
  const curves = {};
  for (const el of drawn) {
    const m = matrix(el), clip = clipOf(el);
    const hit = new Set();
    const pts = [];
    let offPage = false;
    for (const p of samples(el)) {
      const [x, y] = apply(m, p.x, p.y);
      if (clip && (x < clip.x0 || x > clip.x1 || y < clip.y0 || y > clip.y1)) continue;
      pts.push([x, y]);
      if (x < margin || y < margin || x > pageW - margin || y > pageH - margin) offPage = true;
      for (let t = 0; t < texts.length; ++t) {
        const b = texts[t].box;
        if (x > b.x0 + touch && x < b.x1 - touch && y > b.y0 + touch && y < b.y1 - touch) hit.add(t);
      }
    }
    if (offPage) problems.push(`${name(el)} reaches the page's margin`);
    for (const t of hit) problems.push(`text "${texts[t].text}" crossed by ${name(el)}`);
    if (el.id === 'ast' || el.id === 'anorm' || el.id === 'py') curves[el.id] = pts;
  }

  const rows = {};
  for (const plot of svg.querySelectorAll('g.plot')) {
    const marks = [...plot.querySelectorAll('.row')].map((el) => ({ row: +el.dataset.row, box: boxOf(el) }));
    for (let i = 0; i < marks.length; ++i) {
      for (let j = i + 1; j < marks.length; ++j) {
        const a = marks[i].box, b = marks[j].box;
        if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) {
          problems.push(`table markers overlap in ${plot.id}: rows ${marks[i].row} and ${marks[j].row}`);
        }
      }
    }
    // How far each marker's ends lie from the nearest curve point.
    const near = [].concat(curves.ast || [], curves.anorm || [], curves.py || []);
    const dist = (x, y) => Math.min(...near.map(([u, v]) => Math.hypot(u - x, v - y)));
    rows[plot.id] = marks.map((k) => {
      const x = (k.box.x0 + k.box.x1) / 2, half = (k.box.x1 - k.box.x0) / 2;
      return { row: k.row, x, curve: Math.max(dist(x, k.box.y0 + half), dist(x, k.box.y1 - half)) };
    });
  }
  return { problems, rows };
}

// Pictures measured at once, each in a page of its own (Chromium lays
// them out in separate processes).
const PAGES = 4;

async function main() {
  const dir = process.argv[2];
  const files = fs.readdirSync(dir).filter((f) => f.endsWith('.svg')).sort();
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  const out = new Array(files.length);
  let next = 0;
  const worker = async () => {
    const page = await browser.newPage({ viewport: { width: 1188, height: 840 } });
    for (let i = next++; i < files.length; i = next++) {
      await page.goto('file://' + path.resolve(dir, files[i]));
      out[i] = { file: files[i], ...(await page.evaluate(measurePage)) };
    }
  };
  await Promise.all(Array.from({ length: PAGES }, worker));
  await browser.close();
  process.stdout.write(JSON.stringify(out) + '\n');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
