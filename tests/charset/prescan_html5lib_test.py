"""The charset room's prescan beside html5lib's encoding sniffer (Debian's python3-html5lib
1.1, the one its parser uses on bytes): the same encoding on pages of every branch, and on
pages made of the constructs the prescan tells apart.

html5lib sniffs by an older form of the HTML standard's algorithm. Where the two differ the
rows below say so, with what each gives, so that a change on either side shows.

    tests/charset/prescan_html5lib_test.py --probe build/dev/tests/charset/charset_prescan_probe
"""

import argparse
import random
import subprocess
import sys
import unittest

from html5lib._inputstream import HTMLBinaryInputStream

PROBE = None

# Pages on which the two must agree: each branch of the prescan.
AGREED = [
    b"<p>no label</p>",
    b"",
    b'<meta charset="windows-1253">',
    b"<meta charset='ISO-8859-7'>",
    b"<meta charset=greek>",
    b"<META CHARSET=WINDOWS-1253>",
    b"<meta charset \t=\n 'latin1'>",
    b'<meta charset=" windows-1253 ">',
    b'<!DOCTYPE html><html lang=el><head><title>T</title><meta charset="iso-8859-7">',
    b"<metacharset=windows-1253><meta charset=cp1253>",
    b'<meta name=description content="x"><meta charset=greek>',
    b'<meta http-equiv="Content-Type" content="text/html; charset=windows-1253">',
    b'<meta content="text/html; charset=ISO-8859-7" http-equiv="content-type">',
    b'<meta content="text/html; charset=windows-1253"><meta charset=greek>',
    b'<meta http-equiv=refresh content="0; charset=windows-1253">',
    b"<meta http-equiv=content-type content='text/html; charset=\"cp1253\"'>",
    b'<meta charset=greek http-equiv=content-type content="text/html; charset=cp1253">',
    b'<meta charset="utf-7"><meta charset="windows-1253">',
    b"<meta charset=utf-16>",
    b'<meta charset="UTF-16BE">',
    b"<meta charset=shift_jis>",
    b"<!-- <meta charset=greek> --><meta charset=cp1253>",
    b"<!-- a --> <meta charset=cp1253> -->",
    b"<!-- <meta charset=cp1253>",
    b"<!-- -> <meta charset=greek> --><meta charset=cp1253>",
    b'<p title="<meta charset=greek>"><meta charset=cp1253>',
    b"<a href='<meta charset=greek>'><meta charset=cp1253>",
    b'</p title="<meta charset=greek>"><meta charset=cp1253>',
    b"<p title=a>x<meta charset=cp1253>",
    b"<!DOCTYPE html><meta charset=cp1253>",
    b"<! <meta charset=greek> --><meta charset=cp1253>",
    b"</ <meta charset=greek><meta charset=cp1253>",
    b"<?php echo '<meta charset=greek>'?><meta charset=cp1253>",
    b"a < b <meta charset=cp1253>",
    b"<3 <meta charset=cp1253>",
    b"<script>document.write('<meta charset=greek>')</script>",
    b'<meta charset="windows-1253',
    b'<meta charset="windows-1253"',
    b"<meta charset=windows-1253",
    b'<p title="x',
    b"<!--" + b"x" * 997 + b"--><meta charset=greek>",
    b"<!--" + b"x" * 998 + b"--><meta charset=greek>",
    b"\0<meta charset=cp1253>",
]

# Pages on which html5lib follows an older algorithm: (page, html5lib's, ours, why).
DIFFERING = [
    (b"<!--><meta charset=cp1253>", None, "windows-1253",
     "a comment's closing dashes may be those of its opening <!--"),
    (b"<!---><meta charset=cp1253>", None, "windows-1253",
     "a comment's closing dashes may be those of its opening <!--"),
    (b"<meta/charset=windows-1253>", None, "windows-1253",
     "a slash after <meta starts its attributes, as a space does"),
    (b"<a<meta charset=greek>x<meta charset=cp1253>", "iso-8859-7", "windows-1253",
     "a tag's name runs to a space or >, and a < does not end it"),
    (b"<meta charset=greek charset=cp1253>", "iso-8859-7", "ISO-8859-7",
     "the same result, but html5lib returns at the first charset it knows"),
    (b"<meta charset=x-bogus content=\"text/html; charset=greek\" http-equiv=content-type>",
     "iso-8859-7", None,
     "a charset attribute of an unknown label voids the tag, content and all"),
    (b'<meta charset="windows-1253" x', "windows-1253", None,
     "a <meta> counts only once read to its >"),
    (b'<meta http-equiv=content-type content="text/html; charset=greek" charset=cp1253>',
     "iso-8859-7", "windows-1253", "a charset attribute wins over a content attribute"),
    (b'<meta http-equiv=content-type content="text/html;charset=greek;x=y">', None,
     "ISO-8859-7", "a content attribute's unquoted charset ends at a semicolon"),
    (b'<meta http-equiv=content-type content="charsetx; charset=greek">', None, "ISO-8859-7",
     "a content attribute is searched on past a \"charset\" without \"=\""),
    (b"<meta charset=x-user-defined>", "x-user-defined", "windows-1252",
     "x-user-defined in a <meta> means windows-1252"),
    (b'<?xml version="1.0" encoding="ISO-8859-7"?><p>', None, "ISO-8859-7",
     "the XML declaration is read where no <meta> names an encoding"),
    (b"<\0?\0x\0m\0l\0", None, "UTF-16LE", "<?x in UTF-16 names UTF-16 by itself"),
]

# Labels that name an encoding, and ones that name none, for generated pages.
LABELS = [b"greek", b"cp1253", b"ISO-8859-7", b"latin1", b"utf-16", b"x-bogus", b"Windows-1253"]


def quoted(chance, value):
    quote = chance.choice([b'"', b"'", b""])
    if not quote and (b" " in value or b">" in value or not value):
        quote = b'"'
    return quote + value + quote


def generated_meta(chance):
    """A <meta> whose attributes html5lib reads as the standard does: no name twice, and a
    charset attribute or a content one, not both (html5lib returns at the first that decides,
    where the standard reads the whole tag)."""
    label = chance.choice(LABELS)
    attributes = [b"name=" + quoted(chance, b"description")] if chance.random() < 0.3 else []
    if chance.random() < 0.5:
        attributes.append(b"charset=" + quoted(chance, label))
    else:
        content = chance.choice([b"text/html; charset=", b"charset=", b"text/html; CHARSET = "])
        attributes.append(b"content=" + quoted(chance, content + label))
        if chance.random() < 0.8:
            pragma = chance.choice([b"content-type", b"Content-Type", b"refresh"])
            attributes.insert(chance.randint(0, len(attributes)),
                              b"http-equiv=" + quoted(chance, pragma))
    name = chance.choice([b"meta", b"META", b"Meta"])
    space = chance.choice([b" ", b"\n", b"\t", b"  "])
    return b"<" + name + space + space.join(attributes) + chance.choice([b">", b" >", b"/>"])


def generated_piece(chance):
    kind = chance.randrange(8)
    if kind == 0:
        return generated_meta(chance)
    if kind == 1:
        return b"<!-- " + chance.choice([b"", generated_meta(chance), b"x>y"]) + b" -->"
    if kind == 2:
        value = chance.choice([generated_meta(chance), b"x", b"a > b"])
        return b"<p title=" + quoted(chance, value) + b">"
    if kind == 3:
        return chance.choice([b"</p>", b"<!DOCTYPE html>", b"<?php echo 1 ?>", b"<br/>"])
    if kind == 4:
        return b"<script>document.write('" + generated_meta(chance) + b"')</script>"
    if kind == 5:
        return chance.choice([b"a < b", b"<3", b"\xce\xb1\xce\xb2", b"&lt;meta charset=greek>"])
    if kind == 6:
        return b"<metacharset=" + chance.choice(LABELS) + b">"
    return b"x" * chance.randint(1, 80)


def html5lib_encoding(page):
    encoding = HTMLBinaryInputStream(page, useChardet=False).detectEncodingMeta()
    return encoding.name if encoding else None


def probe(pages):
    """Our prescan's answer for each page: the encoding's name, or None."""
    feed = b"".join(str(len(page)).encode() + b"\n" + page for page in pages)
    output = subprocess.run([PROBE], input=feed, stdout=subprocess.PIPE, check=True).stdout
    return [None if line == "-" else line for line in output.decode().splitlines()]


def same(ours, theirs):
    # html5lib names encodings by Python's codec names, lower-case.
    return (ours or "").lower() == (theirs or "").lower()


def generated_pages(count, seed):
    """Pages of whole pieces, some running past the prescan's 1,024 bytes."""
    chance = random.Random(seed)
    return [b"".join(generated_piece(chance) for _ in range(chance.randint(1, 30)))
            for _ in range(count)]


class PrescanBesideHtml5libTest(unittest.TestCase):
    def test_pages_of_every_branch_give_what_html5lib_gives(self):
        for page, ours in zip(AGREED, probe(AGREED)):
            with self.subTest(page=page):
                self.assertTrue(same(ours, html5lib_encoding(page)),
                                f"ours {ours}, html5lib {html5lib_encoding(page)}")

    def test_where_html5lib_reads_an_older_algorithm_each_gives_its_own(self):
        pages = [row[0] for row in DIFFERING]
        for (page, theirs, expected, why), ours in zip(DIFFERING, probe(pages)):
            with self.subTest(page=page, why=why):
                self.assertEqual(ours, expected)
                self.assertEqual(html5lib_encoding(page), theirs)

    def test_generated_pages_give_what_html5lib_gives(self):
        pages = generated_pages(3000, seed=45)
        found = 0
        for page, ours in zip(pages, probe(pages)):
            theirs = html5lib_encoding(page)
            found += ours is not None
            with self.subTest(page=page):
                self.assertTrue(same(ours, theirs), f"ours {ours}, html5lib {theirs}")
        # The alphabet reaches declarations often enough to test them.
        self.assertGreater(found, 300)


def main():
    global PROBE
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    arguments, rest = parser.parse_known_args()
    PROBE = arguments.probe
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
