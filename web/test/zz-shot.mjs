import { chromium } from 'playwright-core';
import { makePackage, serveLms, launch } from './scorm-lms.mjs';
const pkg = makePackage({ form: '1.2', seed: '2027' });
const lms = await serveLms(pkg.dir);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium' });
for (const width of [320, 1280]) {
  const page = await browser.newPage({ viewport: { width: width + 40, height: 1000 } });
  await page.goto(lms.url('lms.html'));
  const frame = await launch(page, { form: '1.2', cmi: { core: { student_id: 's-320', student_name: 'Смирнова, Ольга' } }, width });
  await (await page.$('#sco')).screenshot({ path: `/tmp/shot-${width}.png` });
}
await browser.close(); lms.close();
