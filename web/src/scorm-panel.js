// scorm-panel.js - «Пакет для LMS», under the course kit: the set's seed,
// the number of tries, the task's language and the SCORM version make
// tarvel-scorm-<seed>.zip in the page, from the site's own files fetched
// from its own host (scorm-package.js; `make scorm` makes the same bytes
// from build-web/site/).  The one file holds no site files to pack, and
// says so.
//
//   startPackagePanel(document.getElementById('table-panel'), () => seedField.value);
import { isSite, offer } from './loader.js';
import { FORMS, MAX_TRIES, PACKAGE_FILES, activityChoices, packageName, packageZip } from './scorm-package.js';
import { say } from './words.js';

const html = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');

function panelHtml() {
  const forms = FORMS.map((f) => `<option value="${f}"${f === '2004' ? ' selected' : ''}>SCORM ${f === '2004' ? '2004 4th Edition' : f}</option>`).join('');
  return `
<h3 id="scorm-title">${html(say('scormPanelTitle'))}</h3>
<p>${html(say('scormIntro'))}</p>
<form id="scorm-form" autocomplete="off">
  <div class="field"><label for="scorm-seed">${html(say('scormSeed'))}</label><input id="scorm-seed" type="text" inputmode="numeric" spellcheck="false"></div>
  <div class="field"><label for="scorm-tries">${html(say('scormTries'))}</label><input id="scorm-tries" type="text" inputmode="numeric" value="3" spellcheck="false"></div>
  <div class="field"><label for="scorm-lang">${html(say('scormLang'))}</label><select id="scorm-lang"><option value="ru" selected>русский</option><option value="en">English</option></select></div>
  <div class="field"><label for="scorm-version">${html(say('scormForm'))}</label><select id="scorm-version">${forms}</select></div>
  <div class="buttons"><button id="scorm-make" type="submit">${html(say('scormMake'))}</button></div>
</form>
<p id="scorm-status" role="status" aria-live="polite"></p>
<div id="scorm-actions" hidden><a id="download-scorm" class="button" href="#"></a></div>`;
}

async function siteFile(name) {
  const r = await fetch(name, { cache: 'no-cache' });
  if (!r.ok) throw new Error(`${name}: ${r.status}`);
  return new Uint8Array(await r.arrayBuffer());
}

async function siteFiles() {
  const bytes = await Promise.all(PACKAGE_FILES.map(siteFile));
  return Object.fromEntries(PACKAGE_FILES.map((name, i) => [name, bytes[i]]));
}

function choicesOf(doc) {
  const v = (id) => doc.getElementById(id).value;
  const given = { seed: v('scorm-seed'), tries: v('scorm-tries'), lang: v('scorm-lang'), form: v('scorm-version') };
  try {
    return { choices: activityChoices(given) };
  } catch (e) {
    return { error: e.message === 'tries' ? say('scormBadTries', { max: MAX_TRIES }) : say('scormBadSeed') };
  }
}

async function make(doc) {
  const status = doc.getElementById('scorm-status');
  const actions = doc.getElementById('scorm-actions');
  actions.hidden = true;
  const { choices, error } = choicesOf(doc);
  if (error) {
    status.textContent = error;
    return;
  }
  status.textContent = say('scormMaking');
  try {
    const zip = packageZip(await siteFiles(), choices);
    const name = packageName(choices.seed);
    const link = doc.getElementById('download-scorm');
    link.download = name;
    link.textContent = say('scormDownload', { name });
    offer(link, zip, 'application/zip');
    status.textContent = say('scormMade', { name, form: choices.form, seed: choices.seed, tries: choices.tries, size: zip.length });
    actions.hidden = false;
  } catch (e) {
    status.textContent = say('scormFailed', { why: e.message });
  }
}

// The panel at the end of `parent`; its seed is the kit's, when the seed
// field is left empty (`kitSeed()`).
export function startPackagePanel(parent, kitSeed, doc = document) {
  const section = doc.createElement('section');
  section.id = 'scorm-panel';
  section.setAttribute('aria-labelledby', 'scorm-title');
  section.innerHTML = panelHtml();
  parent.append(section);
  const seed = doc.getElementById('scorm-seed');
  if (!isSite()) {
    doc.getElementById('scorm-make').disabled = true;
    doc.getElementById('scorm-status').textContent = say('scormOnlySite');
    return;
  }
  doc.getElementById('scorm-form').addEventListener('submit', (e) => {
    e.preventDefault();
    // The kit's seed, or one drawn as the kit draws it (nine digits, easy
    // to note down); the status and the file's name tell it.
    if (!seed.value.trim()) seed.value = kitSeed() || String(crypto.getRandomValues(new Uint32Array(1))[0] % 1000000000);
    make(doc);
  });
}
