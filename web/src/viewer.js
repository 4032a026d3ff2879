// viewer.js - a picture across the whole window (a modal <dialog>):
// zoomed by the wheel, by two fingers (pinch) or by the + and - keys and
// buttons, moved by dragging or the arrow keys once zoomed; Escape or the
// close button returns to the page, to the control that opened it.
//
// That return is the browser's own: a modal dialog gives the focus back,
// as it closes, to the element that had it when it was shown. So the
// opener is given the focus before the dialog is shown (a click does not
// focus a button in every browser) and nothing is focused on `close`:
// that event comes a task later, when the user may already have moved on,
// and focusing the opener then would pull them back.
//
// The picture is fitted to the window (object-fit: contain) and zoomed by
// a transform about the point under the wheel or between the fingers, so
// that point stays where it is.

const MIN_SCALE = 1;
const MAX_SCALE = 10;
const WHEEL_RATE = 0.0015;
const KEY_STEP = 1.25;
const PAN_STEP = 40;

export class Viewer {
  // el: dialog, stage, img, zoomIn, zoomOut, reset, close
  constructor(el) {
    this.el = el;
    this.pointers = new Map();
    this.view = { scale: 1, x: 0, y: 0 };
    el.close.addEventListener('click', () => el.dialog.close());
    el.zoomIn.addEventListener('click', () => this.zoomAtCentre(KEY_STEP));
    el.zoomOut.addEventListener('click', () => this.zoomAtCentre(1 / KEY_STEP));
    el.reset.addEventListener('click', () => this.set({ scale: 1, x: 0, y: 0 }));
    el.dialog.addEventListener('keydown', (e) => this.key(e));
    el.stage.addEventListener('wheel', (e) => this.wheel(e), { passive: false });
    el.stage.addEventListener('pointerdown', (e) => this.down(e));
    el.stage.addEventListener('pointermove', (e) => this.move(e));
    for (const end of ['pointerup', 'pointercancel', 'pointerleave']) el.stage.addEventListener(end, (e) => this.pointers.delete(e.pointerId));
  }

  // Shows the picture at `src` (its text alternative `alt`), fitted.
  open(src, alt, opener) {
    if (opener && document.activeElement !== opener) opener.focus({ preventScroll: true });
    this.el.img.src = src;
    this.el.img.alt = alt;
    this.set({ scale: 1, x: 0, y: 0 });
    this.el.dialog.showModal();
    this.el.close.focus();
  }

  get scale() {
    return this.view.scale;
  }

  set(view) {
    const scale = Math.min(MAX_SCALE, Math.max(MIN_SCALE, view.scale));
    // Never moved so far that the picture leaves an edge bare.
    const w = this.el.stage.clientWidth;
    const h = this.el.stage.clientHeight;
    const x = Math.min(0, Math.max(w - w * scale, view.x));
    const y = Math.min(0, Math.max(h - h * scale, view.y));
    this.view = { scale, x, y };
    this.el.img.style.transform = `translate(${x}px, ${y}px) scale(${scale})`;
    this.el.dialog.dataset.scale = scale.toFixed(3);
  }

  // Zooms by `factor` about the stage point (px, py).
  zoomAt(factor, px, py) {
    const { scale, x, y } = this.view;
    const next = Math.min(MAX_SCALE, Math.max(MIN_SCALE, scale * factor));
    const k = next / scale;
    this.set({ scale: next, x: px - (px - x) * k, y: py - (py - y) * k });
  }

  zoomAtCentre(factor) {
    this.zoomAt(factor, this.el.stage.clientWidth / 2, this.el.stage.clientHeight / 2);
  }

  wheel(e) {
    e.preventDefault();
    const box = this.el.stage.getBoundingClientRect();
    this.zoomAt(Math.exp(-e.deltaY * WHEEL_RATE), e.clientX - box.left, e.clientY - box.top);
  }

  down(e) {
    this.el.stage.setPointerCapture?.(e.pointerId);
    this.pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
  }

  // One finger (or the mouse) drags; two pinch about their midpoint.
  move(e) {
    const last = this.pointers.get(e.pointerId);
    if (!last) return;
    const others = [...this.pointers.entries()].filter(([id]) => id !== e.pointerId).map(([, p]) => p);
    const now = { x: e.clientX, y: e.clientY };
    this.pointers.set(e.pointerId, now);
    if (others.length === 0) {
      this.set({ ...this.view, x: this.view.x + now.x - last.x, y: this.view.y + now.y - last.y });
      return;
    }
    const other = others[0];
    const before = Math.hypot(last.x - other.x, last.y - other.y);
    const after = Math.hypot(now.x - other.x, now.y - other.y);
    if (before === 0) return;
    const box = this.el.stage.getBoundingClientRect();
    this.zoomAt(after / before, (now.x + other.x) / 2 - box.left, (now.y + other.y) / 2 - box.top);
  }

  key(e) {
    const pan = { ArrowLeft: [PAN_STEP, 0], ArrowRight: [-PAN_STEP, 0], ArrowUp: [0, PAN_STEP], ArrowDown: [0, -PAN_STEP] }[e.key];
    if (e.key === '+' || e.key === '=') this.zoomAtCentre(KEY_STEP);
    else if (e.key === '-') this.zoomAtCentre(1 / KEY_STEP);
    else if (e.key === '0') this.set({ scale: 1, x: 0, y: 0 });
    else if (pan) this.set({ ...this.view, x: this.view.x + pan[0], y: this.view.y + pan[1] });
    else return;
    e.preventDefault();
  }
}
