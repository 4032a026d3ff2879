#!/usr/bin/env node
// scorm.mjs - the LMS package at a console, the same bytes as the page's
// «Пакет для LMS» makes for the same choices: the page's own module
// (src/scorm-package.js, bundled as the page's build bundles it) over the
// built site's files.
//
//   node web/scorm.mjs --site build-web/site --seed S [--form 1.2|2004] [--tries 3] [--lang ru] --out DIR
//
// Writes DIR/tarvel-scorm-S.zip and prints its path.
import { build } from 'esbuild';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { wordsPlugin } from './words-table.mjs';

const here = dirname(fileURLToPath(import.meta.url));

async function packageModule() {
  const out = await build({
    entryPoints: [join(here, 'src', 'scorm-package.js')],
    bundle: true,
    format: 'esm',
    platform: 'neutral',
    write: false,
    logLevel: 'warning',
    plugins: [wordsPlugin(join(here, '..'))],
  });
  return import(`data:text/javascript;base64,${Buffer.from(out.outputFiles[0].text).toString('base64')}`);
}

async function main() {
  const { values } = parseArgs({
    options: {
      site: { type: 'string' },
      out: { type: 'string' },
      seed: { type: 'string' },
      form: { type: 'string', default: '2004' },
      tries: { type: 'string', default: '3' },
      lang: { type: 'string', default: 'ru' },
    },
  });
  if (!values.site || !values.out || !values.seed) {
    console.error('usage: node web/scorm.mjs --site DIR --seed S [--form 1.2|2004] [--tries N] [--lang ru|en] --out DIR');
    process.exit(2);
  }
  const { PACKAGE_FILES, activityChoices, packageName, packageZip } = await packageModule();
  let choices;
  try {
    choices = activityChoices(values);
  } catch (e) {
    const what = { seed: 'SEED: a whole number from 0 to 18446744073709551615', tries: 'TRIES: a whole number from 1 to 10', form: 'SCORM: 1.2 or 2004', lang: 'LANG: ru or en' };
    console.error(`web/scorm.mjs: ${what[e.message] ?? e.message}`);
    process.exit(2);
  }
  const site = Object.fromEntries(PACKAGE_FILES.map((name) => [name, new Uint8Array(readFileSync(join(values.site, name)))]));
  const path = join(values.out, packageName(choices.seed));
  writeFileSync(path, packageZip(site, choices));
  console.log(path);
}

main().catch((e) => {
  console.error(`web/scorm.mjs: ${e.message}`);
  process.exit(1);
});
