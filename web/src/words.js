// words.js - every message the page itself shows, in one table: a named
// entry each, the Russian text the page shows and the English beside it.
// `{name}` in a text is filled in by say().  The program's own words (its
// screen, its report, the reasons in the class table) are its bytes and
// stay as it writes them.
//
//   say('stopOf', { number: 200, words: say('stop200') })
//     === 'остановка 200: деление на ноль'
//
// Kept flat and plain (a key, ru, en), so that the table can be written
// from the program's own table of words.

export const WORDS = {
  // The console run.
  runFinished: {
    ru: 'Программа завершилась, код завершения 0: баланс работ найден. Отчёт записан в tarvel.out.',
    en: 'The program has ended, exit status 0: a balance of works was found. The report is in tarvel.out.',
  },
  runEndless: {
    ru: 'Программа завершилась, код завершения 1: баланс работ не найден, работа стойки превышает нормируемую при любом прогибе.',
    en: "The program has ended, exit status 1: no balance of works, the leg's work exceeds the normative work at every deflection.",
  },
  runStopped: {
    ru: 'Программа остановлена, {stop}; код завершения {number}.',
    en: 'The program was stopped, {stop}; exit status {number}.',
  },
  runTrap: {
    ru: 'Сбой модуля WebAssembly: {message}. Запустите программу снова.',
    en: 'The WebAssembly module failed: {message}. Start the program again.',
  },
  runLoadFailed: {
    ru: 'Не удалось загрузить программу ({message}). Откройте страницу с веб-сервера или файл tarvel.html.',
    en: 'The program could not be loaded ({message}). Open the page from a web server or the file tarvel.html.',
  },
  decimalPoint: {
    ru: 'Программа читает десятичную точку: пишите {point}, а не {comma}.',
    en: 'The program reads a decimal point: write {point}, not {comma}.',
  },
  reportEmpty: {
    ru: 'Файл tarvel.out пуст: программа остановилась до записи отчёта.',
    en: 'tarvel.out is empty: the program stopped before it wrote the report.',
  },

  // What stopped a run, by the stop's number.
  stopOf: { ru: 'остановка {number}: {words}', en: 'stop {number}: {words}' },
  stop101: { ru: 'запись на экран или в файл отчёта не удалась', en: 'a write to the screen or to the report did not complete' },
  stop106: {
    ru: 'введённый текст не читается как число (цифры со знаком, точкой и порядком, например 1000, 1.5e3, +.5, -2)',
    en: 'the typed text is not a number (digits with a sign, point and exponent, such as 1000, 1.5e3, +.5, -2)',
  },
  stop200: { ru: 'деление на ноль', en: 'division by zero' },
  stop201: { ru: 'признак посадки вне пределов от -32768 до 32767', en: 'the landing-case flag is outside -32768..32767' },
  stop205: { ru: 'переполнение: число вне пределов, которые программа может представить', en: 'overflow: a number beyond what the program can hold' },
  stop207: {
    ru: 'недопустимая операция (например, логарифм отрицательного числа или 0/0)',
    en: 'invalid operation (such as the logarithm of a negative number, or 0/0)',
  },
  stopOther: { ru: 'ошибка ввода-вывода', en: 'an input or output error' },

  // The outcome of one variant, by the class table's status token.
  outcomeConverged: { ru: 'баланс найден', en: 'balance found' },
  outcomeNoOvershoot: {
    ru: 'без перехода: работа стойки не достигла нормируемой до прогиба 0.70 м',
    en: "no overshoot: the leg's work stays below the normative work up to 0.70 m",
  },
  outcomeEndless: {
    ru: 'баланс не найден: работа стойки больше нормируемой при любом прогибе',
    en: "no balance: the leg's work exceeds the normative work at every deflection",
  },
  outcomeStop: { ru: 'остановка {number}: {words}', en: 'stop {number}: {words}' },
  outcomeRefused: { ru: 'вход не принят', en: 'input refused' },
  outcomeUnknown: { ru: 'исход {token}', en: 'outcome {token}' },

  // The result summary below the console, and the report.
  summaryTitle: { ru: 'Результат', en: 'Result' },
  summaryOutcome: { ru: 'Исход', en: 'Outcome' },
  summaryPymax: { ru: 'Эксплуатационная нагрузка Pymax', en: 'Operational load Pymax' },
  summaryDpn: { ru: 'Обжатие пневматика dpn', en: 'Tyre deflection dpn' },
  summaryYmax: { ru: 'Максимальный прогиб оси ymax', en: 'Maximum axle deflection ymax' },
  summaryAr: { ru: 'Работа рессоры Ar', en: 'Spring work Ar' },
  summaryApn: { ru: 'Работа пневматика Apn', en: 'Tyre work Apn' },
  summaryNone: { ru: 'Результата нет: {outcome}', en: 'No result: {outcome}' },
  unitKg: { ru: 'кг', en: 'kg' },
  unitM: { ru: 'м', en: 'm' },
  unitNm: { ru: 'Н·м', en: 'N·m' },
  reportInputs: {
    ru: 'Признак посадки {prpos}, вес Gs {gs} кг, площадь крыла Skr {skr} м², давление в пневматике {po}',
    en: 'Landing-case flag {prpos}, weight Gs {gs} kg, wing area Skr {skr} m², tyre pressure {po}',
  },
  reportY: { ru: 'y, м', en: 'y, m' },
  reportPy: { ru: 'Py, кг', en: 'Py, kg' },
  reportAst: { ru: 'Ast, Н·м', en: 'Ast, N·m' },
  reportAnorm: { ru: 'Anorm, Н·м', en: 'Anorm, N·m' },
  reportYct: { ru: 'yct, м', en: 'yct, m' },
  reportSmax: { ru: 'Smax, кг/мм²', en: 'Smax, kg/mm²' },
  reportTableCaption: {
    ru: 'Прогибы оси колеса, нагрузка, работа стойки, нормируемая работа, смещение центра тяжести, напряжение',
    en: 'Axle deflections, load, leg work, normative work, travel of the centre of gravity, stress',
  },

  // The energy diagram.
  diagramDrawn: { ru: 'Диаграмма для {inputs}: баланс работ найден.', en: 'Diagram for {inputs}: a balance of works was found.' },
  diagramNoBalance: { ru: 'Диаграмма для {inputs}: баланс работ не найден.', en: 'Diagram for {inputs}: no balance of works.' },
  diagramRefused: {
    ru: 'Диаграмма для {inputs} не построена: {why}, код завершения {status}.',
    en: 'No diagram for {inputs}: {why}, exit status {status}.',
  },
  diagramTrap: { ru: 'Диаграмма для {inputs} не построена: {why}.', en: 'No diagram for {inputs}: {why}.' },
  diagramAlt: {
    ru: 'Энергетическая диаграмма для Gs={gs}, Skr={skr}, prpos={prpos}, po={po}',
    en: 'Energy diagram for Gs={gs}, Skr={skr}, prpos={prpos}, po={po}',
  },
  flagAsTyped: { ru: '{text}: как введено', en: '{text}: as typed' },
  diagramLoadFailed: { ru: 'Не удалось загрузить построение диаграммы ({message}).', en: 'The diagram could not be loaded ({message}).' },
  notNumber: { ru: 'значение {field} «{text}» не число', en: 'the {field} value "{text}" is not a number' },
  badInput: { ru: 'программа не приняла входные значения', en: 'the program refused the inputs' },
  moduleFault: { ru: 'сбой модуля WebAssembly ({message})', en: 'the WebAssembly module failed ({message})' },
  fieldGS: { ru: 'веса Gs', en: 'weight Gs' },
  fieldSKR: { ru: 'площади крыла Skr', en: 'wing area Skr' },
  fieldPRPOS: { ru: 'признака посадки prpos', en: 'landing-case flag prpos' },
  fieldPO: { ru: 'давления в пневматике po', en: 'tyre pressure po' },

  // The study.
  studyWaiting: { ru: 'Исследование строится…', en: 'The study is being drawn…' },
  studyProgress: { ru: 'Построение: точек {done} из {total}…', en: 'Drawing: {done} of {total} points…' },
  studyDrawn: { ru: 'Построено: {vary}.', en: 'Drawn: {vary}.' },
  studyFailed: { ru: 'Исследование не построено: {why}.', en: 'The study was not drawn: {why}.' },
  studyRefused: { ru: 'Исследование не построено: {why}, код завершения {status}.', en: 'The study was not drawn: {why}, exit status {status}.' },
  studyStopped: { ru: 'Построение остановлено.', en: 'Drawing stopped.' },
  studyAlt: { ru: 'Исследование {vary}: Pymax и ymax в зависимости от {name}', en: 'Study {vary}: Pymax and ymax against {name}' },
  studyLoadFailed: { ru: 'Не удалось загрузить построение исследования ({message}).', en: 'The study could not be loaded ({message}).' },
  studyBadRange: { ru: 'программа не приняла диапазон или входные значения', en: 'the program refused the range or the inputs' },

  // The class table.
  tableRunning: { ru: 'Расчёт: строк {done} из {total}…', en: 'Computing: {done} of {total} rows…' },
  tableDone: {
    ru: 'Таблица рассчитана: строк вариантов {rows}. Её можно скачать как tarvel-table.csv.',
    en: 'The table is computed: {rows} variant rows. It can be downloaded as tarvel-table.csv.',
  },
  tableShownPart: {
    ru: 'Показаны первые {shown} строк из {rows}; все строки — в файле tarvel-table.csv.',
    en: 'The first {shown} of {rows} rows are shown; all of them are in tarvel-table.csv.',
  },
  tableFailed: { ru: 'Таблица не рассчитана: {why}.', en: 'The table was not computed: {why}.' },
  tableRefused: { ru: 'Таблица не рассчитана, код завершения {status}: {why}', en: 'The table was not computed, exit status {status}: {why}' },
  tableStopped: { ru: 'Расчёт остановлен.', en: 'Computation stopped.' },
  tableOpened: { ru: 'Открыт файл {name}.', en: 'Opened {name}.' },
  tableLoadFailed: { ru: 'Не удалось загрузить расчёт таблицы ({message}).', en: 'The class table could not be loaded ({message}).' },
  tableSortBy: { ru: 'Упорядочить по столбцу {column}', en: 'Sort by {column}' },
  tableRawShown: { ru: 'Таблица CSV как текст', en: 'The CSV table as text' },
  tableTooLarge: { ru: 'Таблица велика для показа текстом: скачайте её.', en: 'The table is too large to show as text: download it.' },

  // The full-window picture.
  viewerTitle: { ru: 'Рисунок во весь экран', en: 'The picture across the window' },
};

// The Russian text of `key`, its {names} filled from `values`.
export function say(key, values = {}) {
  const entry = WORDS[key];
  if (!entry) throw new Error(`words.js: no entry ${key}`);
  return entry.ru.replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));
}

// What stopped a run: its number and its words.
export function stopWords(number) {
  const key = `stop${number}`;
  return say('stopOf', { number, words: say(WORDS[key] ? key : 'stopOther') });
}

// The outcome of a variant in words, from the class table's status token
// (converged, no-overshoot, endless, stop NNN, refused).
export function outcomeWords(token) {
  const stop = /^stop (\d+)$/.exec(token);
  if (stop) return stopWords(Number(stop[1]));
  const key = { converged: 'outcomeConverged', 'no-overshoot': 'outcomeNoOvershoot', endless: 'outcomeEndless', refused: 'outcomeRefused' }[token];
  return key ? say(key) : say('outcomeUnknown', { token });
}
