// bench-table.mjs - a faculty's class table in the page beside the command
// on the same machine (part of make bench-web; not a test).
//
//   const met = await benchClassTable(browser, siteUrl, tarvelTable);
//
// For 726,000 rows with names (about 26 MB), once with no stopping row and
// once with 1 % of them stopping: the command's time on one thread, the
// page's time from «Рассчитать таблицу» to the table done (the file opened
// from disk, as a teacher opens it), the longest gap between two of the
// page's animation frames meanwhile, the page's renderer's peak memory,
// and whether the download is the command's output byte for byte.  Goals:
// the page within 10 times the command's single-thread time, no gap over
// 100 ms, under 300 MB, the same bytes.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { longestGap } from './frame-gaps.mjs';

const ROWS = Number(process.env.TABLE_ROWS ?? 726000);
const GOALS = { ratio: 10, gapMs: 100, memoryMB: 300 };

// Varied rows, every `stopEvery`-th a tyre pressure of 0 (stop 200).
function classFile(rows, stopEvery) {
  const parts = ['gs,skr,prpos,po,student\n'];
  for (let i = 0; i < rows; i++) {
    const po = stopEvery && i % stopEvery === stopEvery - 1 ? 0 : 2 + (i % 5) * 0.25;
    parts.push(`${800 + (i % 400)},${10 + (i % 11)},${1 + (i % 3) * 0.5},${po},Студент ${i}\n`);
  }
  return Buffer.from(parts.join(''));
}

const sha = (b) => createHash('sha256').update(b).digest('hex');

function command(tarvelTable, path) {
  const started = process.hrtime.bigint();
  const r = spawnSync(tarvelTable, ['--threads', '1', '--lang', 'ru', '--bom', path], { maxBuffer: 1 << 30 });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  if (r.status !== 0) throw new Error(`${tarvelTable}: status ${r.status}`);
  return { seconds, hash: sha(r.stdout) };
}

// The page's renderer's memory now, in MB: its proportional set size
// (what the tab costs the machine, shared pages divided among their
// sharers) and its resident set (Linux /proc).  The page's workers are
// threads of its renderer, the largest one; the Blobs that hold the
// table are the browser process's.
async function rendererMB(cdp) {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  const kb = (file, field, pid) => Number(new RegExp(`${field}:\\s+(\\d+)`).exec(readFileSync(`/proc/${pid}/${file}`, 'utf8'))?.[1] ?? 0);
  let most = { pss: 0, rss: 0 };
  for (const p of processInfo.filter((q) => q.type === 'renderer')) {
    const m = { pss: kb('smaps_rollup', 'Pss', p.id) / 1024, rss: kb('status', 'VmRSS', p.id) / 1024 };
    if (m.rss > most.rss) most = m;
  }
  return most;
}

async function inPage(browser, url, path) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1400, height: 1000 }, serviceWorkers: 'block' });
  const page = await context.newPage();
  const cdp = await browser.newBrowserCDPSession();
  await page.goto(url);
  await page.waitForSelector('body[data-study="done"][data-diagram]');
  await page.setInputFiles('#table-file', path);
  await page.waitForFunction(() => /Открыт файл/.test(document.getElementById('table-status').textContent));
  const before = await rendererMB(cdp);
  const peak = { ...before };
  const sampler = setInterval(async () => {
    const now = await rendererMB(cdp).catch(() => before);
    peak.pss = Math.max(peak.pss, now.pss);
    peak.rss = Math.max(peak.rss, now.rss);
  }, 250);
  const started = Date.now();
  const gap = await longestGap(page, async () => {
    await page.click('#table-run');
    await page.waitForSelector('body[data-table="done"]', { timeout: 1800000 });
  });
  const seconds = (Date.now() - started) / 1000;
  clearInterval(sampler);
  const [file] = await Promise.all([page.waitForEvent('download'), page.click('#download-table')]);
  const hash = sha(readFileSync(await file.path()));
  await cdp.detach();
  await context.close();
  return { seconds, gap, before, peak, hash };
}

export async function benchClassTable(browser, url, tarvelTable) {
  const dir = mkdtempSync(join(tmpdir(), 'tarvel-bench-table-'));
  let met = true;
  try {
    console.log(`the class table, ${ROWS} rows, the page beside ${tarvelTable} --threads 1:`);
    for (const [kind, stopEvery] of [
      ['no stopping row', 0],
      ['1 % stopping', 100],
    ]) {
      const path = join(dir, `${stopEvery}.csv`);
      writeFileSync(path, classFile(ROWS, stopEvery));
      const native = command(tarvelTable, path);
      const page = await inPage(browser, url, path);
      const ratio = page.seconds / native.seconds;
      const same = page.hash === native.hash;
      console.log(
        `  ${kind.padEnd(16)} command ${native.seconds.toFixed(2)} s, page ${page.seconds.toFixed(1)} s: ${ratio.toFixed(1)}x (goal <= ${GOALS.ratio}x); ` +
          `longest main-thread gap ${page.gap.toFixed(0)} ms (goal <= ${GOALS.gapMs}); the page's renderer ` +
          `${page.before.pss.toFixed(0)} MB before, at most ${page.peak.pss.toFixed(0)} MB proportional, ${page.peak.rss.toFixed(0)} MB resident (goal < ${GOALS.memoryMB}); ` +
          `download ${same ? 'the same bytes' : 'DIFFERENT bytes'}`,
      );
      met = met && ratio <= GOALS.ratio && page.gap <= GOALS.gapMs && page.peak.pss < GOALS.memoryMB && same;
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  return met;
}
