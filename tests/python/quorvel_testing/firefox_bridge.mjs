// Debian's firefox-esr driven over WebDriver BiDi by npm's puppeteer-core, for the web page's
// tests and benchmark in Python (firefox.py): one JSON request a line on standard input,
// one JSON answer a line on standard output, {"value": ...} or {"error": "..."}.
//
//   node firefox_bridge.mjs MODULES [LANGUAGES]
//
// MODULES: the node_modules folder holding puppeteer-core; LANGUAGES: the languages the
// browser's user wants, as intl.accept_languages takes them ("el-GR, el"), Firefox's own
// choice without it.
//
// Requests: {"op": "goto", "url"}, {"op": "reload"}, {"op": "title"},
// {"op": "script", "body", "args", "async"} (a function body that reads `arguments`, as
// WebDriver runs it; an async one calls its last argument with the result),
// {"op": "viewport", "width", "height", "scale", "mobile", "touch"},
// {"op": "pointer", "steps": [["move", x, y] | ["down", button] | ["up", button] |
// ["click", button, count]]},
// {"op": "keys", "steps": [["down", key] | ["up", key] | ["type", text]]}, {"op": "errors"}
// (what the page's console said as errors, and its uncaught exceptions, since the last call),
// {"op": "close"}. The browser runs headless in a profile of its own, removed at the end.
import path from 'node:path';
import readline from 'node:readline';
import { pathToFileURL } from 'node:url';

const modules = process.argv[2];
const languages = process.argv[3];
const { default: puppeteer } = await import(pathToFileURL(
  path.join(modules, 'puppeteer-core', 'lib', 'esm', 'puppeteer', 'puppeteer-core.js')).href);

const browser = await puppeteer.launch({
  browser: 'firefox',
  protocol: 'webDriverBiDi',
  executablePath: process.env.QUORVEL_FIREFOX || '/usr/bin/firefox-esr',
  headless: true,
  // No traffic of the browser's own leaves this machine.
  extraPrefsFirefox: {
    'app.update.enabled': false,
    'browser.safebrowsing.malware.enabled': false,
    'browser.safebrowsing.phishing.enabled': false,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'dom.serviceWorkers.testing.enabled': true,
    ...(languages ? { 'intl.accept_languages': languages } : {}),
    // The page's scripts may write and read the clipboard, for a real paste and copy.
    'dom.events.testing.asyncClipboard': true,
  },
});
const page = (await browser.pages())[0] || await browser.newPage();
let errors = [];
page.on('console', (message) => {
  if (message.type() === 'error') errors.push(message.text());
});
page.on('pageerror', (error) => errors.push(String(error)));

const buttons = ['left', 'middle', 'right'];
const mouse = { x: 0, y: 0 };

async function run(request) {
  switch (request.op) {
  case 'goto':
    await page.goto(request.url, { waitUntil: 'load' });
    return null;
  case 'reload':
    await page.reload({ waitUntil: 'load' });
    return null;
  case 'title':
    return await page.title();
  case 'script': {
    // Evaluated as the driver's own script, which the page's content security policy does
    // not govern.
    const call = request.async
      ? `new Promise((done) => (function () { ${request.body}\n}).apply(null, ` +
        `${JSON.stringify(request.args)}.concat([done])))`
      : `(function () { ${request.body}\n}).apply(null, ${JSON.stringify(request.args)})`;
    const value = await page.evaluate(call);
    return value === undefined ? null : value;
  }
  case 'viewport':
    await page.setViewport({ width: request.width, height: request.height,
                             deviceScaleFactor: request.scale || 1,
                             isMobile: !!request.mobile, hasTouch: !!request.touch });
    return null;
  case 'pointer':
    for (const [kind, a, b] of request.steps) {
      if (kind === 'move') {
        mouse.x = a;
        mouse.y = b;
        await page.mouse.move(a, b);
      } else if (kind === 'down') {
        await page.mouse.down({ button: buttons[a] });
      } else if (kind === 'up') {
        await page.mouse.up({ button: buttons[a] });
      } else if (kind === 'click') {
        // Presses and releases in one go, so that the browser counts them as one multiple
        // click.
        await page.mouse.click(mouse.x, mouse.y, { button: buttons[a], count: b });
      }
    }
    return null;
  case 'keys':
    for (const [kind, key] of request.steps) {
      if (kind === 'down') await page.keyboard.down(key);
      else if (kind === 'up') await page.keyboard.up(key);
      else if (kind === 'type') await page.keyboard.type(key);
    }
    return null;
  case 'errors': {
    const said = errors;
    errors = [];
    return said;
  }
  case 'close':
    await browser.close();
    process.exit(0);
  }
  throw new Error(`no such request: ${request.op}`);
}

const lines = readline.createInterface({ input: process.stdin });
process.stdout.write(JSON.stringify({ value: 'ready' }) + '\n');
for await (const line of lines) {
  let answer;
  try {
    answer = { value: await run(JSON.parse(line)) };
  } catch (error) {
    answer = { error: String(error && error.stack || error) };
  }
  process.stdout.write(JSON.stringify(answer) + '\n');
}
await browser.close();
