#!/usr/bin/python3
"""Writes charset/index_tables.h, the Encoding Standard's encodings, labels and single-byte
indexes as C++ data, from npm's text-encoding 0.7.0 (lib/encoding.js holds the encodings and
their labels, lib/encoding-indexes.js the indexes).

    charset/generate_index_tables.py build/node-tools/node_modules/text-encoding
    charset/generate_index_tables.py --check build/node-tools/node_modules/text-encoding

scripts/install-node-tools.sh installs the package there at the version tests/node's lock pins.
With --check nothing is written: the exit status is 1, with a unified diff, where the committed
tables differ from what the package gives.
"""

import argparse
import difflib
import json
import pathlib
import re
import sys

PACKAGE_VERSION = "0.7.0"
OUTPUT = pathlib.Path(__file__).resolve().parent / "index_tables.h"

# Labels that the standard added after the package was made: browsers know them, so a page or
# a --charset that names one is read as they read it.
LATER_LABELS = {
    "UTF-8": ["unicode11utf8", "unicode20utf8", "x-unicode20utf8"],
    "UTF-16BE": ["unicodefffe"],
    "UTF-16LE": ["csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff"],
    "replacement": ["replacement"],
}

# What the converter can do with each encoding that is not single-byte, by its name.
KINDS = {
    "UTF-8": "Utf8",
    "UTF-16BE": "Utf16Be",
    "UTF-16LE": "Utf16Le",
    "replacement": "Replacement",
    "x-user-defined": "UserDefined",
}

# ISO-8859-8-I is ISO-8859-8 read in logical order: the same index.
INDEX_OF = {"ISO-8859-8-I": "iso-8859-8"}


def read_literal(source, marker, path):
    """The JSON value that follows `marker` in a script."""
    at = source.find(marker)
    if at < 0:
        sys.exit(f"{path}: no {marker!r}")
    start = re.compile(r"[\[{]").search(source, at + len(marker)).start()
    value, _ = json.JSONDecoder().raw_decode(source, start)
    return value


def enumerator(name):
    """The Encoding enumerator of a name. Example: "ISO-8859-8-I" -> "Iso8859_8I"."""
    if name in ("UTF-16BE", "UTF-16LE"):
        return "Utf16" + name[6:].capitalize()
    parts = [part for part in re.split(r"[-_]", name) if part]
    result = ""
    for part in parts:
        if result and result[-1].isdigit() and part[0].isdigit():
            result += "_"
        result += part[0].upper() + part[1:].lower()
    return result


def read_package(package):
    manifest = json.loads((package / "package.json").read_text(encoding="utf-8"))
    if manifest.get("version") != PACKAGE_VERSION:
        sys.exit(f"{package}: text-encoding {manifest.get('version')}, not {PACKAGE_VERSION}")
    encoding_js = package / "lib" / "encoding.js"
    indexes_js = package / "lib" / "encoding-indexes.js"
    groups = read_literal(encoding_js.read_text(encoding="utf-8"), "var encodings =",
                          encoding_js)
    indexes = read_literal(indexes_js.read_text(encoding="utf-8"),
                           'global["encoding-indexes"] =', indexes_js)
    return groups, indexes


def encodings_of(groups):
    """Each encoding as (name, kind, labels), in the standard's order."""
    result = []
    for group in groups:
        single_byte = group["heading"] == "Legacy single-byte encodings"
        multi_byte = group["heading"].startswith("Legacy multi-byte")
        for encoding in group["encodings"]:
            name = encoding["name"]
            if single_byte:
                kind = "SingleByte"
            elif multi_byte:
                kind = "MultiByte"
            else:
                kind = KINDS[name]
            labels = sorted(set(encoding["labels"]) | set(LATER_LABELS.get(name, [])))
            result.append((name, kind, labels))
    return result


def index_rows(name, indexes):
    """An index of 128 code points as C++ rows of eight, 0xFFFF where a byte is unmapped."""
    index = indexes[INDEX_OF.get(name, name.lower())]
    if len(index) != 128 or any(p is not None and not 0x80 <= p <= 0xFFFD for p in index):
        sys.exit(f"index of {name}: not 128 code points of U+0080 to U+FFFD")
    values = ["0xFFFF" if point is None else f"0x{point:04X}" for point in index]
    return ["        " + ", ".join(values[row:row + 8]) + "," for row in range(0, 128, 8)]


def generate(groups, indexes):
    encodings = encodings_of(groups)
    lines = [
        "#pragma once",
        "",
        "// Made by charset/generate_index_tables.py from npm's text-encoding "
        f"{PACKAGE_VERSION}: do not",
        "// edit by hand. Included by charset/ alone; charset/encoding.h declares the types.",
        "",
        '#include "charset/encoding.h"',
        "",
        "#include <array>",
        "#include <string_view>",
        "",
        "namespace charset_data {",
        "",
        "struct EncodingRow {",
        "    Encoding encoding;",
        "    std::string_view name;",
        "    EncodingKind kind;",
        "};",
        "",
        "struct LabelRow {",
        "    std::string_view label;",
        "    Encoding encoding;",
        "};",
        "",
        "// clang-format off",
        "// Every encoding, in the order of the Encoding enumeration.",
        f"inline constexpr std::array<EncodingRow, {len(encodings)}> kEncodings{{{{",
    ]
    for name, kind, _ in encodings:
        lines.append(f'    {{Encoding::{enumerator(name)}, "{name}", EncodingKind::{kind}}},')
    labels = sorted((label, name) for name, _, names in encodings for label in names)
    lines += [
        "}};",
        "",
        "// Every label, lower-case, in byte order.",
        f"inline constexpr std::array<LabelRow, {len(labels)}> kLabels{{{{",
    ]
    for label, name in labels:
        lines.append(f'    {{"{label}", Encoding::{enumerator(name)}}},')
    single_byte = [name for name, kind, _ in encodings if kind == "SingleByte"]
    lines += [
        "}};",
        "",
        "// What bytes 0x80 to 0xFF stand for in each single-byte encoding, in the order of the",
        "// enumeration; 0xFFFF where the index maps no code point.",
        "inline constexpr std::array<std::array<char16_t, 128>, "
        f"{len(single_byte)}> kSingleByteIndexes{{{{",
    ]
    for name in single_byte:
        lines.append(f"    // {name}")
        lines.append("    {{")
        lines += index_rows(name, indexes)
        lines.append("    }},")
    lines += [
        "}};",
        "// clang-format on",
        "",
        "} // namespace charset_data",
        "",
    ]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("package", type=pathlib.Path,
                        help="the text-encoding package's folder (node_modules/text-encoding)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail where the committed tables differ")
    arguments = parser.parse_args()
    text = generate(*read_package(arguments.package))
    if not arguments.check:
        OUTPUT.write_text(text, encoding="utf-8")
        return 0
    committed = OUTPUT.read_text(encoding="utf-8")
    if committed == text:
        print(f"{OUTPUT.name}: as text-encoding {PACKAGE_VERSION} gives it")
        return 0
    sys.stdout.writelines(difflib.unified_diff(
        committed.splitlines(keepends=True), text.splitlines(keepends=True),
        f"{OUTPUT.name} (committed)", f"{OUTPUT.name} (from the package)"))
    return 1


if __name__ == "__main__":
    sys.exit(main())
