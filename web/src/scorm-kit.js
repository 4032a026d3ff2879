// scorm-kit.js - the activity's variant and marking, each a run of the
// module tarvel-table in a worker of its own, exactly as the command runs:
//
//   variant   tarvel-table --generate --learners learners.csv --seed S
//             (the learner's row: the same as the teacher's list gives)
//   key       tarvel-table variant.csv (the class table: Pymax and ymax
//             as the screen shows them)
//   mark      tarvel-table --check answers.csv --variants variant.csv
//             (the kit's reading of an answer and its tolerance)
//
//   const kit = new ActivityKit(module);
//   const v = await kit.variant('123456789', { id: 's042', name: 'Иванова' });
//   const m = await kit.mark(v, { Pymax: '821 кг', ymax: '0,493' });
//   m.Pymax -> { verdict: 'right', value: '821', reason: '' }
//
// The runs are in English with points and commas (--lang en), the form
// the page reads; what the learner reads is in the page's words.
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

  async run(args, files = {}) {
    const argv = ['tarvel-table', '--lang', 'en', ...args].map((a) => utf8.encode(a));
    const r = await this.jobs.run(this.module, { args: argv, files }, { replay: true });
    if (r.outcome === 'trap') throw new KitFailed(String(r.error));
    if (r.outcome !== 'exit' || r.status !== 0) throw new KitFailed(text(r.stderr).trim().split('\n')[0].replace(/^tarvel-table: /, '') || `exit status ${r.status}`);
    return r.stdout;
  }

  // The learner's variant of the set: its row as --generate --learners
  // writes it (variant, seed, gs, skr, prpos, po...), the file that row
  // makes for --check, and the key.
  async variant(seed, learner) {
    const learners = csv(['id', 'name'], [learner.id, learner.name]);
    const set = await this.run(['--generate', '--learners', 'learners.csv', '--seed', seed], { 'learners.csv': learners });
    const [row] = records(set);
    if (!row) throw new KitFailed('no variant');
    const [computed] = records(await this.run(['--no-bom', 'variant.csv'], { 'variant.csv': set }));
    if (computed?.status !== 'converged') throw new KitFailed(computed?.reason || 'no balance');
    return { row, set, key: { Pymax: computed.Pymax, ymax: computed.ymax } };
  }

  // Each answer's verdict (right, wrong, unreadable, missing), the number
  // the kit read and its reason.
  async mark(v, answers) {
    const header = ['variant', ...ANSWERS];
    const file = csv(header, [v.row.variant ?? '1', ...ANSWERS.map((k) => answers[k])]);
    const out = await this.run(['--no-bom', '--check', 'answers.csv', '--variants', 'variant.csv'], { 'answers.csv': file, 'variant.csv': v.set });
    const [row] = records(out);
    if (!row) throw new KitFailed('no verdict');
    return Object.fromEntries(ANSWERS.map((k) => [k, { verdict: row[`${k}_verdict`], value: row[`${k}_read`] ?? answers[k], reason: row.reason ?? '' }]));
  }
}
