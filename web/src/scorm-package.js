// scorm-package.js - the page as an LMS activity: a SCORM content package
// (a zip with imsmanifest.xml at its root) holding the site's files, its
// page carrying the activity's choices.  The same function makes the zip in
// the page («Пакет для LMS») and at a console (web/scorm.mjs, make scorm),
// so that the same files and choices give the same bytes.
//
//   const zip = packageZip(siteFiles, { form: '2004', seed: '123456789', tries: 3, lang: 'ru' });
//   packageName('123456789') === 'tarvel-scorm-123456789.zip'
//
// The choices travel in the page itself, as a JSON data block
// <script id="tarvel-activity" type="application/json"> before </head>,
// which the page reads at start (scorm-activity.js): no file is fetched to
// learn them, and a data block is no script under any policy.
import { zipSync } from 'fflate';
import TABLE from 'tarvel:words';

export const FORMS = ['1.2', '2004'];
export const MAX_TRIES = 10;

// The site's files the package ships: the page, its script, worker, style
// and modules, the web manifest and icons the page names.  The service
// worker stays out: in an LMS it would take the LMS's own paths for its
// cache's.
export const PACKAGE_FILES = [
  'index.html',
  'tarvel.js',
  'tarvel-worker.js',
  'tarvel.css',
  'manifest.webmanifest',
  'icon-192.png',
  'icon-512.png',
  'tarvel.wasm',
  'tarvel-diagram.wasm',
  'tarvel-table.wasm',
];

export const packageName = (seed) => `tarvel-scorm-${seed}.zip`;

// The choices as the panel and the command take them, checked: a seed of
// digits (as --seed reads it, at most 20), tries 1..MAX_TRIES in digits, a form of
// FORMS, lang ru or en.  Returns the normal form (the seed without
// leading zeros, as the set's files write it: '007' makes the package of
// seed 7, named so) or throws with what is wrong.
export function activityChoices({ form, seed, tries, lang }) {
  const digits = String(seed ?? '').trim();
  if (!/^[0-9]{1,20}$/.test(digits) || BigInt(digits) > 18446744073709551615n) throw new Error('seed');
  const s = BigInt(digits).toString();
  // Digits only: Number() would also take '0x3', '1e1' or '3.0'.
  const count = String(tries ?? '').trim();
  const t = Number(count);
  if (!/^[0-9]{1,3}$/.test(count) || t < 1 || t > MAX_TRIES) throw new Error('tries');
  if (!FORMS.includes(form)) throw new Error('form');
  if (lang !== 'ru' && lang !== 'en') throw new Error('lang');
  return { form, seed: s, tries: t, lang };
}

const xml = (text) => String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

export function activityTitle({ seed, lang }) {
  return TABLE.PageScormTitle[lang].replace('{seed}', seed);
}

// The standards' namespaces and metadata of each form, and the attribute
// that makes the resource a SCO.
const MANIFEST = {
  1.2: {
    namespaces:
      'xmlns="http://www.imsproject.org/xsd/imscp_rootv1p1p2" xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2"',
    version: '1.2',
    sco: 'adlcp:scormtype="sco"',
    // The pass mark: both answers right.
    item: '      <adlcp:masteryscore>100</adlcp:masteryscore>\n',
  },
  2004: {
    namespaces:
      'xmlns="http://www.imsglobal.org/xsd/imscp_v1p1" xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_v1p3" ' +
      'xmlns:adlseq="http://www.adlnet.org/xsd/adlseq_v1p3" xmlns:adlnav="http://www.adlnet.org/xsd/adlnav_v1p3" ' +
      'xmlns:imsss="http://www.imsglobal.org/xsd/imsss"',
    version: '2004 4th Edition',
    sco: 'adlcp:scormType="sco"',
    item: '',
  },
};

// imsmanifest.xml: one organization with one item, the SCO whose launch
// file is the page, and every file of the package (but the manifest) as
// its files.
export function manifestXml(choices, files) {
  const m = MANIFEST[choices.form];
  const title = xml(activityTitle(choices));
  const id = `tarvel-scorm-${choices.seed}`;
  return (
    '<?xml version="1.0" encoding="UTF-8"?>\n' +
    `<manifest identifier="${id}" version="1" ${m.namespaces}>\n` +
    `  <metadata>\n    <schema>ADL SCORM</schema>\n    <schemaversion>${m.version}</schemaversion>\n  </metadata>\n` +
    '  <organizations default="tarvel-course">\n' +
    '    <organization identifier="tarvel-course">\n' +
    `      <title>${title}</title>\n` +
    '      <item identifier="tarvel-item" identifierref="tarvel-sco">\n' +
    `        <title>${title}</title>\n` +
    m.item.replace(/^ {6}/, '        ') +
    '      </item>\n' +
    '    </organization>\n' +
    '  </organizations>\n' +
    '  <resources>\n' +
    `    <resource identifier="tarvel-sco" type="webcontent" ${m.sco} href="index.html">\n` +
    files.map((f) => `      <file href="${xml(f)}"/>\n`).join('') +
    '    </resource>\n' +
    '  </resources>\n' +
    '</manifest>\n'
  );
}

// The page with the activity's choices in it.  `<` is escaped in the JSON
// so that no value can close the block.
export function activityPage(indexHtml, choices) {
  const at = indexHtml.indexOf('</head>');
  if (at < 0) throw new Error('index.html has no </head>');
  const json = JSON.stringify(choices).replace(/</g, '\\u003c');
  return `${indexHtml.slice(0, at)}<script id="tarvel-activity" type="application/json">${json}</script>\n${indexHtml.slice(at)}`;
}

// Every entry dated alike (2000-01-01 00:00 as the zip's local time, the
// same in any time zone), so the same files give the same bytes.
const STAMP = () => new Date(2000, 0, 1, 0, 0, 0);

// The zip: imsmanifest.xml first, then the files in PACKAGE_FILES' order.
// `site`: { name: Uint8Array } holding at least PACKAGE_FILES.
export function packageZip(site, choices) {
  const c = activityChoices(choices);
  const utf8 = new TextEncoder();
  const entries = { 'imsmanifest.xml': utf8.encode(manifestXml(c, PACKAGE_FILES)) };
  for (const name of PACKAGE_FILES) {
    if (!(name in site)) throw new Error(`${name} is missing`);
    entries[name] = name === 'index.html' ? utf8.encode(activityPage(new TextDecoder().decode(site[name]), c)) : site[name];
  }
  return zipSync(entries, { level: 9, mtime: STAMP() });
}
