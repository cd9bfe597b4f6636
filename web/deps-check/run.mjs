// Opens deps_check.html in Debian's chromium (headless, through playwright-core;
// no browser is downloaded) and passes on what the program prints. Exits 0
// only when its closing line reports no failure.
//   node run.mjs BUILD_DIR/deps_check.html
import { chromium } from 'playwright-core';
import { pathToFileURL } from 'node:url';

const page_file = process.argv[2];
if (!page_file) {
  console.error('usage: node run.mjs PATH/deps_check.html');
  process.exit(2);
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  // Audio may start without a gesture here; the game itself waits for a touch.
  args: ['--autoplay-policy=no-user-gesture-required'],
});
let verdict = null;
try {
  const page = await browser.newPage();
  const closing = new Promise((resolve) => {
    page.on('console', (msg) => {
      const text = msg.text();
      console.log(text);
      const m = /^(\d+) passed, (\d+) failed$/.exec(text);
      if (m) resolve({ passed: Number(m[1]), failed: Number(m[2]) });
    });
    page.on('pageerror', (err) => {
      console.log(`page error: ${err.message}`);
      resolve({ passed: 0, failed: 1 });
    });
  });
  await page.goto(pathToFileURL(page_file).href);
  const timeout = new Promise((resolve) => setTimeout(() => resolve(null), 60000));
  verdict = await Promise.race([closing, timeout]);
} finally {
  await browser.close();
}
if (!verdict) {
  console.error('deps-check: no closing line within 60 s');
  process.exit(1);
}
process.exit(verdict.failed === 0 && verdict.passed > 0 ? 0 : 1);
