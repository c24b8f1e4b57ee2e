#!/usr/bin/env python3
"""The web page in each browser engine (Chromium, Firefox ESR, WebKitGTK) with a large text in
In_Memo: how long one more typed character and one paste of the whole text take, in the page's
own input handler and until the browser has drawn the next frame, beside a plain textarea given
the same text.

    web_bench.py --page build/web --probe web_probe.js [--node node] [--bytes 1048576]
                 [--scenarios 4] [--engines chromium,firefox,webkit]
                 [--lighthouse build/node-tools/node_modules]

The handler's time is measured from the input event's arrival at the window to its return
there, around the page's own listener on In_Memo; apart, the part of it spent in the browser's
writes of Out_Memo's text: the DOM calls on Out_Memo's text view and the blocks and Text nodes
in it (and any write of a textarea's text, setRangeText or the value). "Until drawn" runs from
the key press (or the paste) to the first task after the next frame. A plain textarea is
measured the same way, with no listener: what the browser itself costs for that keystroke or
paste. The last column is one setRangeText of a single reference in a plain textarea holding
the result: what a keystroke's one write of Out_Memo would take in a textarea, which Out_Memo
was.

Each engine is driven through its own layer (tests/python/quorvel_testing/browser.py); a key is
typed as its driver types one. With --lighthouse, Lighthouse's Performance score of the served
page follows, with its mobile and desktop presets, in Chromium.
"""
import argparse
import contextlib
import json
import statistics
import subprocess
import time

from quorvel_testing import browser, lighthouse
from quorvel_testing.page_server import PageServer

KEYSTROKES = 21
PASTES = 5
# The window's least size, at which the desktop benchmarks time their windows too.
WIDTH, HEIGHT = 420, 250

TIMING = """
window.quorvelTimes = [];
const start = {};
// The time the browser spends in the writes of Out_Memo's text, inside the handler too: the
// DOM calls on Out_Memo's text view and the blocks and Text nodes in it, and the writes of a
// textarea's text.
let writing = 0;
const written = (node) => {
  const out = document.getElementById('Out_Memo');
  return node instanceof HTMLTextAreaElement || (out !== null && out.contains(node));
};
const timeMethod = (prototype, name) => {
  const method = prototype[name];
  prototype[name] = function (...args) {
    if (!written(this)) return method.apply(this, args);
    const begun = performance.now();
    try { return method.apply(this, args); } finally { writing += performance.now() - begun; }
  };
};
const timeSetter = (prototype, name) => {
  const property = Object.getOwnPropertyDescriptor(prototype, name);
  Object.defineProperty(prototype, name, {get: property.get, set(text) {
    if (!written(this)) return property.set.call(this, text);
    const begun = performance.now();
    try { property.set.call(this, text); } finally { writing += performance.now() - begun; }
  }});
};
timeMethod(HTMLTextAreaElement.prototype, 'setRangeText');
timeSetter(HTMLTextAreaElement.prototype, 'value');
for (const name of ['replaceData', 'insertData', 'deleteData', 'appendData', 'remove'])
  timeMethod(CharacterData.prototype, name);
timeSetter(CharacterData.prototype, 'data');
for (const name of ['appendChild', 'insertBefore'])
  timeMethod(Node.prototype, name);
timeSetter(Node.prototype, 'textContent');
addEventListener('keydown', () => { start.key = performance.now(); }, true);
addEventListener('input', () => { start.input = performance.now(); writing = 0; }, true);
addEventListener('input', () => {
  const handled = performance.now();
  const begun = start.key !== undefined ? start.key : start.input;
  const writes = writing;
  start.key = undefined;
  requestAnimationFrame(() => setTimeout(() => quorvelTimes.push(
    {handler: handled - start.input, writes: writes, drawn: performance.now() - begun}), 0));
});
"""

OUT_MEMO_TEXT = "return document.getElementById('Out_Memo').textContent"

PLAIN_BOX = """
const box = document.createElement('textarea');
box.id = 'PlainBox';
const inMemo = document.getElementById('In_Memo').getBoundingClientRect();
Object.assign(box.style, {position: 'absolute', left: inMemo.left + 'px', top: inMemo.top + 'px',
  width: inMemo.width + 'px', height: inMemo.height + 'px', zIndex: 1});
box.spellcheck = false;
document.body.appendChild(box);
document.getElementById('In_Memo').hidden = true;
"""


def first_bytes(text, size):
    """The longest start of `text` whose UTF-8 form fits `size` bytes."""
    return text.encode("utf-8")[:size].decode("utf-8", "ignore")


def median(values):
    return statistics.median(values)


class Bench:
    def __init__(self, options):
        self.options = options
        self.server = PageServer(options.page, 0, "/quorvel/").start()

    @contextlib.contextmanager
    def browser(self):
        opened = browser.open_browser(self.engine, WIDTH, HEIGHT)
        try:
            yield opened
        finally:
            opened.close()

    def probe(self, *arguments):
        run = subprocess.run([self.options.node, self.options.probe, *map(str, arguments)],
                             check=True, capture_output=True, encoding="utf-8")
        return json.loads(run.stdout)

    def wait_times(self, driver, count):
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            times = driver.script("return quorvelTimes")
            if len(times) >= count:
                return times
            time.sleep(0.02)
        raise TimeoutError("the page did not draw")

    def open(self, driver, mode):
        driver.open(self.server.url)
        driver.script(TIMING)
        while not driver.script("return !!document.getElementById('RadioButton1')"):
            time.sleep(0.02)
        driver.click("#" + mode)
        driver.click("#In_Memo")

    def paste(self, driver, text, box="In_Memo"):
        driver.script("document.getElementById(arguments[0]).focus()", box)
        before = len(driver.script("return quorvelTimes"))
        driver.paste(browser.units(text))
        return self.wait_times(driver, before + 1)[-1]

    def keystroke(self, driver, character, box, position):
        driver.script(
            "const box = document.getElementById(arguments[0]); box.focus();"
            "box.setSelectionRange(arguments[1], arguments[1]);", box, position)
        time.sleep(0.3)
        before = len(driver.script("return quorvelTimes"))
        driver.type(character)
        return self.wait_times(driver, before + 1)[-1]

    def measure(self, mode, text, character, positions):
        row = {}
        with self.browser() as driver:
            pastes, plain_pastes, fresh_boxes = [], [], []
            for _ in range(PASTES):
                self.open(driver, mode)
                pastes.append(self.paste(driver, text))
                result = driver.script(OUT_MEMO_TEXT)
                driver.script(PLAIN_BOX)
                plain_pastes.append(self.paste(driver, text, "PlainBox"))
                fresh_boxes.append(driver.async_script(
                    "const done = arguments[1]; const box = document.createElement('textarea');"
                    "const out = document.getElementById('Out_Memo').getBoundingClientRect();"
                    "Object.assign(box.style, {position: 'absolute', left: out.left + 'px',"
                    " top: out.top + 'px', width: out.width + 'px', height: out.height + 'px'});"
                    "document.body.appendChild(box); const begun = performance.now();"
                    "box.value = arguments[0]; requestAnimationFrame(() => setTimeout(() =>"
                    " done(performance.now() - begun), 0));", result))
            row["paste"] = (median([p["handler"] for p in pastes]),
                            median([p["writes"] for p in pastes]),
                            median([p["drawn"] for p in pastes]),
                            median([p["drawn"] for p in plain_pastes]), median(fresh_boxes))

            self.open(driver, mode)
            self.paste(driver, text)
            typed = [self.keystroke(driver, character, "In_Memo", at) for at in positions]
            result = driver.script(OUT_MEMO_TEXT)
            writes = driver.script(
                "const box = document.createElement('textarea'); box.readOnly = true;"
                "document.body.appendChild(box); box.value = arguments[0]; box.offsetHeight;"
                "const times = [];"
                "for (let i = 0; i < 21; ++i) { const at = (box.value.length >> 1) + 997 * i;"
                "  const begun = performance.now(); box.setRangeText('&#945;', at, at);"
                "  times.push(performance.now() - begun); }"
                "box.remove(); return times;", result)
            driver.script(PLAIN_BOX)
            self.paste(driver, text, "PlainBox")
            plain = [self.keystroke(driver, character, "PlainBox", at) for at in positions]
            row["keystroke"] = (median([t["handler"] for t in typed]),
                                median([t["writes"] for t in typed]),
                                median([t["drawn"] for t in typed]),
                                median([t["drawn"] for t in plain]), median(writes))
            row["worst keystroke"] = max(t["handler"] for t in typed)
        return row

    def run(self):
        size = self.options.bytes
        prose = first_bytes(self.probe("prose", size), size)
        paragraph = first_bytes(self.probe("prose", size, "paragraph"), size)
        # The references of the prose, each line break also written as &#10;: HTML -> Greek
        # then gives paragraphs. The page itself encodes the prose.
        with self.browser() as driver:
            self.open(driver, "RadioButton1")
            self.paste(driver, prose)
            encoded = driver.script(OUT_MEMO_TEXT)
        references = first_bytes(encoded.replace("\n", "&#10;\n"), size)
        references = references[:references.rfind(";") + 1]
        # The references of one long paragraph: one long line in and one paragraph out.
        with self.browser() as driver:
            self.open(driver, "RadioButton1")
            self.paste(driver, paragraph)
            paragraph_references = first_bytes(driver.script(OUT_MEMO_TEXT), size)
        paragraph_references = paragraph_references[:paragraph_references.rfind(";") + 1]

        def middle(text, round_, decode):
            at = len(text) // 2 + round_ * 997
            return text.find("&#9", at) + 3 if decode else at

        scenarios = [
            ("Copy -> Paste", "prose with line breaks", "RadioButton1", prose, "\u03b1", False),
            ("Copy -> Paste", "one long paragraph", "RadioButton1", paragraph, "\u03b1", False),
            ("HTML -> Greek", "references, line breaks also as &#10;", "RadioButton3", references,
             "4", True),
            ("HTML -> Greek", "one long paragraph's references", "RadioButton3",
             paragraph_references, "4", True),
        ]
        print(f"{self.engine}: In_Memo holds {size} bytes of text as UTF-8; the page is "
              f"{WIDTH} x {HEIGHT}. "
              f"Milliseconds, median of {KEYSTROKES} keystrokes in the middle of the text or "
              f"{PASTES} pastes.\n")
        print("| Mode and text (characters) | Change | Handler | of which Out_Memo's write | "
              "Until drawn | Plain textarea, until drawn | Textarea: setRangeText / fresh box |")
        print("|---|---|---:|---:|---:|---:|---:|")
        for mode, name, button, text, character, decode in scenarios[:self.options.scenarios]:
            positions = [middle(text, round_, decode) for round_ in range(KEYSTROKES)]
            row = self.measure(button, text, character, positions)
            for change in ("keystroke", "paste"):
                handler, writes, drawn, plain, browser = row[change]
                label = "one more character" if change == "keystroke" else "paste of the whole text"
                print(f"| {mode}, {name} ({len(text)}) | {label} | {handler:.1f} | {writes:.1f} | "
                      f"{drawn:.0f} | {plain:.0f} | {browser:.1f} |", flush=True)
            print(f"|  | worst keystroke in the handler | {row['worst keystroke']:.1f} | | | | |",
                  flush=True)
        print()

    def lighthouse(self, modules):
        print("Lighthouse's Performance score of the served page, in Chromium:\n")
        print("| Preset | Performance |")
        print("|---|---:|")
        for preset in ("mobile", "desktop"):
            report = lighthouse.run(self.options.node, modules, self.server.url, preset,
                                    ["performance"])
            print(f"| {preset} | {lighthouse.scores(report)['performance']} |", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--node", default="node")
    parser.add_argument("--bytes", type=int, default=1 << 20)
    parser.add_argument("--scenarios", type=int, default=4, help="how many of the four to run")
    parser.add_argument("--engines", default=",".join(browser.ENGINES),
                        help="the engines to time, by name, comma-separated")
    parser.add_argument("--lighthouse", metavar="MODULES",
                        help="the node_modules holding lighthouse: prints its Performance score")
    options = parser.parse_args()
    bench = Bench(options)
    try:
        for engine in options.engines.split(","):
            bench.engine = engine
            bench.run()
        if options.lighthouse:
            bench.lighthouse(options.lighthouse)
    finally:
        bench.server.stop()


if __name__ == "__main__":
    main()
