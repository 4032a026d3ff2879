// scorm-lms.mjs - an LMS for the SCORM package's tests, as one runs a
// package: the zip made by web/scorm.mjs (make scorm) and unpacked by a
// real unzip, served beside an LMS page that hosts scorm-again (a SCORM
// run-time LMS vendors use) as the API of the package's form and launches
// the package's page in an iframe.
//
//   const pkg = makePackage({ form: '2004', seed: '77', tries: 3 });  // { zip, dir, files }
//   const lms = await serveLms(pkg.dir);       // lms.url('lms.html'), lms.close()
//   await page.goto(lms.url('lms.html'));
//   const frame = await launch(page, { form: '2004', cmi: { learner_id: 's1' }, width: 320 });
//   await sent(page)   // every call the page made, with the LMS's answer and error
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { WEB } from './watched-page.mjs';

const HERE = new URL('..', import.meta.url).pathname;
const SCORM_AGAIN = join(HERE, 'node_modules', 'scorm-again', 'dist');

// The package as `make scorm` makes it (each value after '=', as make
// gives it, so that a seed -1 is a value), and its files as unzip lists them.
export function makePackage({ form, seed, tries = 3, lang = 'ru' }) {
  const root = mkdtempSync(join(tmpdir(), 'tarvel-scorm-'));
  const out = execFileSync('node', [join(HERE, 'scorm.mjs'), '--site', join(WEB, 'site'), '--out', root, `--seed=${seed}`, `--form=${form}`, `--tries=${tries}`, `--lang=${lang}`], { stdio: 'pipe' });
  const zip = out.toString().trim();
  const dir = join(root, 'lms');
  mkdirSync(join(dir, 'pkg'), { recursive: true });
  execFileSync('unzip', ['-q', zip, '-d', join(dir, 'pkg')]);
  const files = execFileSync('unzip', ['-Z1', zip]).toString().trim().split('\n');
  writeFileSync(join(dir, 'lms.html'), LMS_PAGE);
  return { zip, root, dir, files, bytes: readFileSync(zip) };
}

// The LMS's page: scorm-again's two run-times, and launch(), which sets
// up a fresh API of the form with the learner's data (and, when asked,
// one element the LMS refuses, or the start itself: 'start'; or one
// whose set it answers "false" naming no error, as some LMSs do), logs
// every call the content makes and opens the package's page in the frame.
const LMS_PAGE = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>LMS</title><link rel="icon" href="data:,">
<script src="/scorm-again/scorm12.min.js"></script>
<script src="/scorm-again/scorm2004.min.js"></script>
<style>body{margin:0} iframe{border:0;display:block;height:1400px}</style>
</head><body><iframe id="sco" title="activity"></iframe>
<script>
window.calls = [];
window.setUp = (form, cmi, refuse, silent) => {
  delete window.API; delete window.API_1484_11;
  const api = form === '1.2' ? new Scorm12API({ logLevel: 5 }) : new Scorm2004API({ logLevel: 5 });
  api.loadFromJSON(cmi, '');
  const names = form === '1.2'
    ? ['LMSInitialize', 'LMSGetValue', 'LMSSetValue', 'LMSCommit', 'LMSFinish']
    : ['Initialize', 'GetValue', 'SetValue', 'Commit', 'Terminate'];
  const lastError = form === '1.2' ? 'LMSGetLastError' : 'GetLastError';
  for (const name of names) {
    const real = api[name].bind(api);
    api[name] = (...args) => {
      const refused = refuse && name.endsWith('SetValue') && args[0] === refuse;
      let result = refused ? real(args[0], 'refused by this LMS') : real(...args);
      if (silent && name.endsWith('SetValue') && args[0] === silent) result = 'false';
      window.calls.push({ name, args, result: String(result), error: String(api[lastError]()) });
      return result;
    };
  }
  // An LMS whose session is already under way refuses the content's start.
  if (refuse === 'start') api[names[0]]('');
  window.lmsApi = api;
  window[form === '1.2' ? 'API' : 'API_1484_11'] = api;
};
window.launch = (form, cmi, refuse, width, silent) => {
  window.setUp(form, cmi, refuse, silent);
  const frame = document.getElementById('sco');
  frame.style.width = width + 'px';
  // Each launch its own address, so that the test waits for this one's page.
  window.launches = (window.launches ?? 0) + 1;
  frame.src = 'pkg/index.html?launch=' + window.launches;
  return window.launches;
};
// As an LMS that opens the activity in a window of its own: the API is
// the opener's.
window.openWindow = (form, cmi) => {
  window.setUp(form, cmi, null);
  window.open('pkg/index.html?window=1', 'activity');
};
window.cmiNow = () => window.lmsApi.renderCMIToJSONObject().cmi;
</script></body></html>
`;

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css', '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.xml': 'application/xml' };

// The LMS's files and scorm-again's run-times, on this machine only.
export function serveLms(dir) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = path.startsWith('/scorm-again/') ? join(SCORM_AGAIN, path.slice('/scorm-again/'.length)) : join(dir, path);
    try {
      if (path.includes('..')) throw new Error('outside');
      const body = readFileSync(file);
      res.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => {
      const base = `http://127.0.0.1:${server.address().port}/`;
      resolve({ url: (p) => base + p, close: () => server.close() });
    }),
  );
}

// The package's page launched in the LMS's frame; resolves with the frame
// once its activity panel is there (`task`: once the learner's task is shown).
export async function launch(page, { form, cmi = {}, refuse = null, silent = null, width = 1280, task = true }) {
  const n = await page.evaluate(([f, c, r, w, s]) => window.launch(f, c, r, w, s), [form, cmi, refuse, width, silent]);
  await page.waitForFunction((search) => {
    const doc = document.getElementById('sco').contentDocument;
    return doc?.location.search === search && doc.getElementById('activity-panel');
  }, `?launch=${n}`);
  const frame = await (await page.$('#sco')).contentFrame();
  if (task) await frame.waitForSelector('#activity-inputs:not(:empty)', { state: 'visible', timeout: 60000 });
  return frame;
}

export const sent = (page) => page.evaluate(() => window.calls);
export const cmiNow = (page) => page.evaluate(() => window.cmiNow());
