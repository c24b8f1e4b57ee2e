#!/usr/bin/env python3
"""Compiles the window's translations from gettext catalogues into a C++ table.

    po-table.py OUTPUT.cpp CATALOGUE.po...

Each catalogue's language is its file name (el.po is Greek). Only the window's texts are
taken: those with a message context, which says where the window shows them; the package's
texts (the desktop entry, AppStream) have none and are msgfmt's. An entry that is fuzzy or
untranslated is left out, so the window shows its own text there. A catalogue with none of
the window's texts gives no table. The module's parse() is the tests' reader as well."""

import os
import sys


def unquote(text):
    """The value of one quoted PO string, its escapes resolved."""
    assert text.startswith('"') and text.endswith('"'), text
    escapes = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\"}
    out, index, body = [], 0, text[1:-1]
    while index < len(body):
        char = body[index]
        if char == "\\":
            index += 1
            if body[index] not in escapes:
                raise ValueError(f"unknown escape \\{body[index]} in {text}")
            char = escapes[body[index]]
        out.append(char)
        index += 1
    return "".join(out)


def parse(path):
    """The entries of a PO file, each a dict with msgctxt (or None), msgid, msgstr and
    fuzzy; the header entry (the empty msgid) is left out, as are obsolete (#~) ones."""
    entries, entry, field = [], None, None

    def finish():
        if entry is not None and "msgid" in entry and entry["msgid"] != "":
            entries.append(entry)

    with open(path, encoding="utf-8") as catalogue:
        for number, line in enumerate(catalogue, 1):
            line = line.strip()
            if not line or line.startswith("#~"):
                continue
            if line.startswith("#"):
                if entry is not None and "msgid" in entry:
                    finish()
                    entry = None
                if entry is None:
                    entry = {"msgctxt": None, "fuzzy": False}
                if line.startswith("#,") and "fuzzy" in line[2:].split(","):
                    entry["fuzzy"] = True
                continue
            keyword, _, rest = line.partition(" ")
            if keyword in ("msgctxt", "msgid", "msgstr"):
                if entry is not None and "msgid" in entry and keyword != "msgstr":
                    finish()
                    entry = None
                if entry is None:
                    entry = {"msgctxt": None, "fuzzy": False}
                field = keyword
                entry[field] = unquote(rest)
            elif line.startswith('"') and entry is not None and field is not None:
                entry[field] += unquote(line)
            else:
                raise ValueError(f"{path}:{number}: cannot read {line!r}")
    finish()
    return entries


def window_entries(path):
    """The window's translated texts of a catalogue: {(context, source): translation}."""
    return {(entry["msgctxt"], entry["msgid"]): entry["msgstr"]
            for entry in parse(path)
            if entry["msgctxt"] is not None and entry.get("msgstr") and not entry["fuzzy"]}


def cpp_string(text, prefix=""):
    """A C++ string literal of `text`: ASCII as it is, everything else as universal
    character names, so that the table reads the same whatever a compiler takes the
    source's encoding to be."""
    out = []
    for char in text:
        code = ord(char)
        if char in '"\\':
            out.append("\\" + char)
        elif char == "\n":
            out.append("\\n")
        elif 0x20 <= code < 0x7F:
            out.append(char)
        elif code < 0x20 or code == 0x7F:
            out.append(f"\\x{code:02x}\"{prefix}\"")
        elif code <= 0xFFFF:
            out.append(f"\\u{code:04X}")
        else:
            out.append(f"\\U{code:08X}")
    return f'{prefix}"{"".join(out)}"'


def main(arguments):
    if len(arguments) < 2:
        sys.exit(__doc__)
    output, catalogues = arguments[0], sorted(arguments[1:], key=os.path.basename)
    lines = ["// Made by po-table.py from the catalogues in po/; edit those, not this.",
             '#include "form/languages.h"', "", "namespace {", ""]
    tables = []
    for path in catalogues:
        language = os.path.splitext(os.path.basename(path))[0]
        entries = window_entries(path)
        if not entries:
            continue
        name = "k" + "".join(part.capitalize() for part in language.replace("@", "_").split("_"))
        tables.append((language, name))
        lines.append(f"constexpr CatalogueEntry {name}[] = {{")
        for (context, source), translation in sorted(entries.items()):
            lines.append(f"    {{{cpp_string(context)}, {cpp_string(source, 'u')},")
            lines.append(f"     {cpp_string(translation, 'u')}}},")
        lines += ["};", ""]
    if tables:
        lines.append("constexpr Catalogue kCatalogues[] = {")
        lines += [f'    {{"{language}", {name}}},' for language, name in tables]
        lines += ["};", ""]
    lines += ["} // namespace", "", "std::span<const Catalogue> CompiledCatalogues() {",
              "    return {kCatalogues, std::size(kCatalogues)};" if tables else "    return {};",
              "}", ""]
    text = "\n".join(lines)
    # Written only when it changes, so that the programs are not relinked for nothing.
    try:
        with open(output, encoding="utf-8") as existing:
            if existing.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(output, "w", encoding="utf-8") as table:
        table.write(text)


if __name__ == "__main__":
    main(sys.argv[1:])
