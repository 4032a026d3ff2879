// scorm-kit.js - the activity's variant and marking, each a run of the
// module tarvel-table in a worker of its own, exactly as the command runs:
//
//   variant   tarvel-table --generate --learners learners.csv --seed S
//             (the learner's row: the same as the teacher's list gives)
//   mark      tarvel-table --check answers.csv --variants variant.csv
//             (the kit's reading of an answer and its tolerance; the key
//             as the screen shows it)
//
//   const kit = new ActivityKit(module);
//   const v = await kit.variant('123456789', { id: 's042', name: 'Иванова' });
//   const m = await kit.mark(v, { Pymax: '821 кг', ymax: '0,493' }, 'ru');
//   m.Pymax -> { verdict: 'right', key: '821', reason: '' }   (a reason for an unreadable one)
//
// The set is made in English (',' and points, the form the page reads);
// the marking in the learner's language, whose reasons the page shows.
import { parseCsv } from './csv.js';
import { Jobs } from './jobs.js';
import { ANSWERS } from './scorm-record.js';

const utf8 = new TextEncoder();
const text = (bytes) => new TextDecoder().decode(bytes);

// A CSV cell, quoted where it must be.
const cell = (v) => (/[",;\r\n]/.test(v) ? `"${v.replace(/"/g, '""')}"` : v);
const csv = (header, row) => utf8.encode(`${header.join(',')}\r\n${row.map(cell).join(',')}\r\n`);

// The rows of a command's CSV as objects by their header.
function records(bytes) {
  const [header, ...rows] = parseCsv(text(bytes)).rows;
  return rows.filter((r) => r.length > 1 || r[0] !== '').map((r) => Object.fromEntries(header.map((h, i) => [h, r[i] ?? ''])));
}

export class KitFailed extends Error {}

export class ActivityKit {
  constructor(module) {
    this.module = module;
    this.jobs = new Jobs();
  }

  async run(args, files = {}, lang = 'en') {
    const argv = ['tarvel-table', '--lang', lang, ...args].map((a) => utf8.encode(a));
    const r = await this.jobs.run(this.module, { args: argv, files }, { replay: true });
    if (r.outcome === 'trap') throw new KitFailed(String(r.error));
    if (r.outcome !== 'exit' || r.status !== 0) throw new KitFailed(text(r.stderr).trim().split('\n')[0].replace(/^tarvel-table: /, '') || `exit status ${r.status}`);
    return r.stdout;
  }

  // The learner's variant of the set: its row as --generate --learners
  // writes it (variant, seed, student, learner, gs, skr, prpos, po), and
  // the file that row makes for --check.  The kit keeps only variants
  // that come to a balance.
  async variant(seed, learner) {
    const learners = csv(['id', 'name'], [learner.id, learner.name]);
    const set = await this.run(['--no-bom', '--generate', '--learners', 'learners.csv', '--seed', seed], { 'learners.csv': learners });
    const [row] = records(set);
    if (!row) throw new KitFailed('no variant');
    return { row, set };
  }

  // Each answer's verdict (right, wrong, unreadable, missing), the key
  // (the screen's value, with a point) and, for an answer neither right
  // nor wrong, why, in `lang`.
  async mark(v, answers, lang) {
    const row = await this.check(v, answers, lang);
    const marked = Object.fromEntries(ANSWERS.map((k) => [k, { verdict: row[`${k}_verdict`], key: row[`${k}_expected`].replace(',', '.'), reason: '' }]));
    // The row's reason tells each answer not right with the value that is:
    // shown for an answer the kit cannot read, it would hand the learner
    // the other answer's key without a try.  The reason comes from a run
    // with the other answer its key, so that it speaks of this one alone.
    for (const k of ANSWERS) {
      if (marked[k].verdict === 'right' || marked[k].verdict === 'wrong') continue;
      const alone = Object.fromEntries(ANSWERS.map((o) => [o, o === k ? answers[k] : marked[o].key]));
      marked[k].reason = (await this.check(v, alone, lang)).reason ?? '';
    }
    return marked;
  }

  // The row --check gives for the answers.
  async check(v, answers, lang) {
    const file = csv(['variant', ...ANSWERS], [v.row.variant, ...ANSWERS.map((k) => answers[k])]);
    const out = await this.run(['--no-bom', '--check', 'answers.csv', '--variants', 'variant.csv'], { 'answers.csv': file, 'variant.csv': v.set }, lang);
    const [row] = records(out);
    if (!row) throw new KitFailed('no verdict');
    return row;
  }
}
