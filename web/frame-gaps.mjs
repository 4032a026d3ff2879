// frame-gaps.mjs - the longest gap between two animation frames of a
// page's main thread while some work runs: how long the page stood still
// (the page suite holds it under 250 ms, the bench prints it).
//
//   const gap = await longestGap(page, () => page.click('#table-run'));

export async function longestGap(page, work) {
  await page.evaluate(() => {
    window.frameGaps = { last: performance.now(), max: 0, on: true };
    const tick = (t) => {
      window.frameGaps.max = Math.max(window.frameGaps.max, t - window.frameGaps.last);
      window.frameGaps.last = t;
      if (window.frameGaps.on) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await work();
  return page.evaluate(() => {
    window.frameGaps.on = false;
    return Math.max(window.frameGaps.max, performance.now() - window.frameGaps.last);
  });
}
