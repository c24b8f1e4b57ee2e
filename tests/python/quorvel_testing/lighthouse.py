"""npm's Lighthouse run on a page in Debian's headless Chromium, for the web page's tests and
benchmark: its report, its scores, and the audits that fell short."""
import json
import os
import shutil
import subprocess
import tempfile

# As chromium.py runs Chromium: no sandbox (root here), no traffic of its own.
CHROME_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-default-browser-check", "--disable-extensions"]


def run(node, modules, url, preset, categories, language=None):
    """Lighthouse's report (as a dict) on `url` with its `preset` ("mobile", its default, or
    "desktop"), of `categories` only, in a browser whose user wants `language` (a language
    tag; None: what Chromium takes from the system)."""
    work = tempfile.mkdtemp(prefix="quorvel-lighthouse-")
    try:
        report = os.path.join(work, "report.json")
        chrome_flags = CHROME_FLAGS + [f"--user-data-dir={work}/profile"]
        if language:
            chrome_flags += [f"--lang={language}", f"--accept-lang={language}"]
        command = [node, os.path.join(modules, "lighthouse", "cli", "index.js"), url,
                   "--output=json", f"--output-path={report}", "--quiet",
                   "--only-categories=" + ",".join(categories),
                   "--chrome-flags=" + " ".join(chrome_flags)]
        if preset == "desktop":
            command.append("--preset=desktop")
        # A home of its own too: Chromium keeps a crash folder in the home's configuration
        # whatever its profile, and Lighthouse its settings.
        home = os.path.join(work, "home")
        os.makedirs(home)
        environment = dict(os.environ, CHROME_PATH="/usr/bin/chromium", TMPDIR=work, HOME=home,
                           XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_CACHE_HOME=os.path.join(home, ".cache"))
        run = subprocess.run(command, env=environment, capture_output=True, encoding="utf-8")
        if run.returncode != 0 or not os.path.exists(report):
            raise RuntimeError(f"lighthouse failed ({run.returncode}):\n{run.stderr[-4000:]}")
        with open(report, encoding="utf-8") as file:
            return json.load(file)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def scores(report):
    """Each category's score out of 100."""
    return {name: round(category["score"] * 100) if category["score"] is not None else None
            for name, category in report["categories"].items()}


def short_audits(report, categories):
    """Each audit of `categories` that counts and scored below full, with what it says."""
    lines = []
    for name in categories:
        for ref in report["categories"][name]["auditRefs"]:
            audit = report["audits"][ref["id"]]
            if ref["weight"] > 0 and audit["score"] is not None and audit["score"] < 1:
                items = audit.get("details", {}).get("items", [])
                found = "; ".join(str(item.get("node", {}).get("snippet", item))[:160]
                                  for item in items[:5])
                lines.append(f"  {name}: {audit['id']} ({audit['title']}): {found}")
    return lines
