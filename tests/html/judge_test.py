#!/usr/bin/python3
"""The page's rewriters judged by a real HTML5 parser: Debian's python3-html5lib 1.1, with
scripting off, as html5lib has it.

Each page of PAGES, and RANDOM_PAGES pages drawn from a fixed seed, goes through the driver
(tests/html/rewrite_driver.cpp) whole and one byte at a time. Both give the same bytes; the
encoded page and the decoded page have the same tree as the page; decoding the encoded page
gives the page back when it had no numeric references of its own; and no letter of the 64 is
left raw where a reference to it would show the same.

    judge_test.py --driver build/dev/tests/html/html-rewrite-driver [unittest arguments]
"""

import argparse
import random
import re
import subprocess
import sys
import unittest

import html5lib

DRIVER = None

# The 64 letters and signs that the encoder writes as references.
GREEK = set("ΑΆαάΒβΓγΔδΕΈεέΖζΗΉηήΘθΙΊιίΚκΛλΜμΝνΞξΟΌοόΠπΡρΣσςΤτΥΎυύΦφΧχΨψΩΏωώ΄")

PAGES = {
    "prose": '<!DOCTYPE html><html lang="el"><head><meta charset="utf-8"><title>Καλημέρα'
             ' &amp; «Ελλάδα»</title></head><body><h1>Ωραία μέρα</h1><p class="intro"'
             ' title="Τίτλος">Η ζωή είναι ωραία, ὦ φίλε· ΐ ΰ ϊ;</p></body></html>',
    "attributes": '<p a="Ω &#937; &amp;" b=\'Ψ &#936;\' c=Χ&#935; d=&#934; e="&#34;Φ"'
                  ' f=\'&#39;Υ\' g=a&b h=Σ i=\'\' j k=Τ/>Τ</p><img alt="Εικόνα"'
                  ' src="a.png?x=1&amp;y=Ω"><input value=Αλφα placeholder=\'Βήτα\'>'
                  '<a href="?x&copy=2&Ω">σ</a><p a=Ω>b>',
    "scripts": '<script>var s = "Ωμέγα"; // &#937;</script><script><!-- document.write('
               '"<script>Ω</script>"); --></script><script><!--<script>Ψ</script>--></script>'
               '<script>a<!--b-->c "Ω" <!--- - -></script><script>x<!--<script>y--></script>'
               'Ω</script><script type="application/ld+json">{"name": "Ελλάδα"}</script>'
               '<p>Τέλος</p>',
    "raw text": '<style>.a::before{content:"«Α»"} /* &#913; */</style><xmp>Ω &#937;</xmp>'
                '<iframe>Ω</iframe><noembed>Ω</noembed><noframes>Ω</noframes><p>Ω</p>',
    "comments": '<!-- Ω &#937; --><!--Ω--!><!---->Ω<!-->Ψ<!--->Χ<?php echo "Ω"; ?>Φ<!Ω>Υ'
                '</ Ω>Τ<!-- a -- Ω -- -->Σ',
    "rcdata": '<title>Ω <b>Ψ</b> &#937;</tit</title ><textarea>Α&lt;Β</textarea>'
              '<textarea>\nΓ</textarea><title>Δ</TITLE>',
    "svg": '<svg><title>Τίτλος</title><desc>Ω</desc><style>text{font:"Ω"}</style>'
           '<text x="1" data-x="Ω">Ωμέγα<![CDATA[ Ω &#937; <b> ]]]></text><foreignObject>'
           '<p>Ω</p><style>Ω</style></foreignObject><script>Ω</script></svg><p>Ψ</p>',
    "mathml": '<math><mi>π</mi><mo>=</mo><mtext>Ωμέγα<style>Ψ</style></mtext><annotation-xml'
              ' encoding="text/html"><p>Ω</p><style>Ψ</style></annotation-xml><annotation-xml>'
              '<style>Ψ</style></annotation-xml><![CDATA[Φ]]><mi><mglyph><style>Χ</style>'
              '</mglyph></mi></math>',
    "breakouts": '<svg><p>Ω</p><style>Ω</style></svg><math><font color=red>Ω</font><style>Ω'
                 '</style></math><svg><font>Ω<style>Ω</style></font></svg><svg><b>Ψ</b>'
                 '<![CDATA[Χ]]></svg>',
    "template": '<template id="t"><p>Ω</p><style>Ψ</style><div title="Χ">Φ</div></template>'
                '<template><span>Υ</span></template>',
    "noscript": '<head><noscript><style>Ω</style><link rel=x title="Ω"></noscript></head>'
                '<body><noscript><p>Ω</p><style>Ψ</style></noscript>',
    "tables": '<table><caption>Ω</caption><tr><td>Ψ</td><td title="Χ">Φ</td></tr>Υ<style>Τ'
              '</style><col title=Σ></table><table><tr><td><table><tr><td>Ρ</table></table>',
    "select": '<select><option value="Ω">Ωμέγα</option><optgroup label="Ψ"><option>Ψ'
              '</option></optgroup></select><select><textarea>Ω</textarea>',
    "forms": '<form><input type=hidden value="Ω"><button title=Ψ>Χ</button><label>Φ</label>'
             '</form><form><keygen><isindex prompt="Ω">',
    "frameset": '<frameset><frame title="Ω"><noframes>Ω</noframes></frameset>Ω <p>Ψ</p>',
    "cut off in a tag": '<p>Ωμέγα</p><p title="Ψ',
    "cut off in a comment": '<p>Ω</p><!-- Ψ',
    "cut off in a reference": '<p>&#937 Ω</p>&#93',
    "plaintext": '<p>Ω</p><plaintext>Ω &#937; </plaintext><b>',
    "pre and listing": '<pre>\nΩ</pre><listing>\r\nΨ</listing><pre>&#10;Χ</pre>',
    "byte order mark": '\ufeff<p>Ω</p>',
    "line breaks": '<p>Ω\r\nΨ\rΧ&#10;Φ\r&#10;</p>',
    "misnested formatting": '<b><i>Ω</b>Ψ</i><p>Χ<b>Φ</p>Υ</b><a href=x><div>Σ</a>Τ</div>',
    "head text": '<head>Ω<title>Ψ</title></head>Χ<base href="Φ">',
    "references everywhere": '<p title="&#60;&#38;&#62;&#34;&#39;" t=\'&#34;&#39;\''
                             ' u=&#32;&#61;&#62;&#937;>&#60;&#38;&#62; &#0; &#13; &#150;'
                             ' &#x1F600; &#55357;&#56832; &#1114112; &#x3A9 &#0x3A9;</p>'
                             '&&#35;945; &amp&#59; <a href="?x&copy&#61;2">&#65279;</a>'
                             '<title></tit&#108;e></title>&#128;&#129;&#xFFFE;',
    "reference at the start": '&#65279;<p>x</p>',
    "text beside references": '<&#112;> <&#33;-- &#60;&#112;>&#x9;&#xA;&#xC; a&#13;b'
                              ' &#x61;&#x6D;&#x70; \r&#10;',
    # Where html5lib 1.1 and today's browsers read the page differently, nothing is changed
    # from there on.
    "style in select": '<p>Ω</p><select><style>Ω</style><option>Ψ</select>Χ',
    "template closed by another tag": '<p>Ω<template></p>Ψ',
    "line break end tag in svg": '<svg><g>Ω</br><style>Ψ</style>',
}

# The bytes that random pages are drawn from: every kind of tag, text and reference above,
# a few at a time.
PIECES = [
    "<p>", "</p>", "<div>", "</div>", "<b>", "</b>", "<i>", "</i>", "<a href=x>", "</a>",
    "<table>", "</table>", "<tr>", "<td>", "</td>", "<select>", "</select>", "<option>",
    "<svg>", "</svg>", "<math>", "</math>", "<mi>", "<mtext>", "<foreignObject>",
    "</foreignObject>", "<desc>", "<title>", "</title>", "<textarea>", "</textarea>",
    "<style>", "</style>", "<script>", "</script>", "<xmp>", "</xmp>", "<iframe>",
    "</iframe>", "<noscript>", "</noscript>", "<noembed>", "</noembed>", "<noframes>",
    "</noframes>", "<plaintext>", "<template>", "</template>", "<frameset>", "<frame>",
    "</frameset>", "<head>", "</head>", "<body>", "</body>", "<html>", "</html>",
    "<font color=red>", "</font>", '<annotation-xml encoding="text/html">',
    "</annotation-xml>", "<br>", "</br>", "<li>", "<ul>", "</ul>", "<form>", "</form>",
    "<input type=hidden>", "<input>", "<col>", "<colgroup>", "<caption>", "</caption>",
    "<![CDATA[", "]]>", "<!--", "-->", "<!DOCTYPE html>", "<?x>", "</ x>",
    "<meta charset=utf-8>", '<meta content="&#945;">', '<p title="α &#945;">',
    "<p title='β &#946;'>", "<p title=γ&#947;>", "<b class=x>", "<pre>", "</pre>", "<g>",
    "</g>", "<button>", "<object>", "</object>", "<marquee>", "<dd>", "<dt>", "<h1>", "</h1>",
    "<main>", "</main>", "<span>", "</span>", "<u>", "<s>", "<nobr>", "<!--x-->",
    "<!--<script>-->", "<!-- a --!>", "<!--->", "<!-->", "α", "Ω ", "x", " ", "\n", "&#945;",
    "&#937", "&amp;", "&amp", "&", "<", "<a", "</", "&#60;", "&#62;", "&#38;", "&#x3a9;",
    "&#0;", "&#13;", "&#10;", "\r", "&#65279;", '"', "'", "=", "&#35;", "&#59;", "&#61;",
    "&#97;", "&#150;", "&#32;", "\u00a0", "\t", "&Tab;", "-", "--", ">",
]
RANDOM_PAGES = 300
RANDOM_SEED = 44


def random_pages():
    draws = random.Random(RANDOM_SEED)
    return {"random %d" % number: "".join(draws.choice(PIECES)
                                          for _ in range(draws.randint(1, 30)))
            for number in range(RANDOM_PAGES)}


def tree(page):
    """The page's tree as html5lib builds it from its bytes, as a list of tokens; text that
    follows text is one token, however the tree builder split it."""
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("dom"))
    document = parser.parse(page, override_encoding="utf-8", scripting=False)
    tokens = []
    for token in html5lib.getTreeWalker("dom")(document):
        token = dict(token)
        if token["type"] in ("Characters", "SpaceCharacters"):
            if tokens and tokens[-1][0] == "Text":
                tokens[-1] = ("Text", tokens[-1][1] + token["data"])
            else:
                tokens.append(("Text", token["data"]))
            continue
        if isinstance(token.get("data"), dict):
            token["data"] = sorted(token["data"].items())
        tokens.append(tuple(sorted(token.items())))
    return tokens


def rewrite(mode, page, piece):
    """The driver's bytes and notice for `page` given in pieces of `piece` bytes (0: whole)."""
    done = subprocess.run([DRIVER, mode, "--piece", str(piece)], input=page,
                          capture_output=True, check=True, timeout=60)
    return done.stdout, done.stderr.decode()


def with_references(page):
    """The page with every letter of the 64 written as its reference, wherever it stands."""
    return "".join("&#%d;" % ord(letter) if letter in GREEK else letter for letter in page)


def letters_left_where_references_work(page):
    """The offsets of letters of the 64 left raw in `page` (str) where their reference would
    show the same, and that show at all (writing another letter there changes the tree)."""
    before = tree(page.encode())
    left = []
    for at, letter in enumerate(page):
        if letter not in GREEK:
            continue
        other = "Ω" if letter != "Ω" else "α"
        if tree((page[:at] + other + page[at + 1:]).encode()) == before:
            continue
        if tree((page[:at] + "&#%d;" % ord(letter) + page[at + 1:]).encode()) == before:
            left.append(at)
    return left


class JudgedPages(unittest.TestCase):
    pages = {}

    @classmethod
    def setUpClass(cls):
        cls.pages = dict(PAGES)
        cls.pages.update(random_pages())
        cls.results = {}
        for name, page in cls.pages.items():
            data = page.encode()
            cls.results[name] = {mode: rewrite(mode, data, 0) for mode in ("encode", "decode")}

    def test_html5lib_is_the_judge_debian_ships(self):
        self.assertEqual(html5lib.__version__, "1.1")

    def test_a_page_goes_through_the_same_byte_at_a_time_as_whole(self):
        for name, page in self.pages.items():
            for mode in ("encode", "decode"):
                with self.subTest(page=name, mode=mode):
                    self.assertEqual(rewrite(mode, page.encode(), 1),
                                     self.results[name][mode])

    def test_encoding_leaves_the_tree_as_it_was(self):
        for name, page in self.pages.items():
            with self.subTest(page=name):
                self.assertEqual(tree(self.results[name]["encode"][0]), tree(page.encode()))

    def test_decoding_leaves_the_tree_as_it_was(self):
        for name, page in self.pages.items():
            for data in (page.encode(), with_references(page).encode()):
                with self.subTest(page=name, references=data != page.encode()):
                    self.assertEqual(tree(rewrite("decode", data, 0)[0]), tree(data))

    def test_decoding_the_encoded_page_gives_the_page_back(self):
        for name, page in self.pages.items():
            if re.search("&#[0-9xX]", page):
                continue
            with self.subTest(page=name):
                encoded = self.results[name]["encode"][0]
                self.assertEqual(rewrite("decode", encoded, 0)[0], page.encode())

    def test_no_letter_stays_raw_where_a_reference_works(self):
        for name in self.pages:
            encoded, notice = self.results[name]["encode"]
            if notice:
                continue
            with self.subTest(page=name):
                self.assertEqual(letters_left_where_references_work(encoded.decode()), [])

    def test_a_page_that_the_readings_part_on_says_where(self):
        parted = [name for name in PAGES if self.results[name]["encode"][1]]
        self.assertEqual(parted, ["style in select", "template closed by another tag",
                                  "line break end tag in svg"])
        # Columns count bytes: the Ω before it is two.
        self.assertIn("1:18: html5lib 1.1 ignores this tag inside <select>",
                      self.results["style in select"]["encode"][1])


def main():
    global DRIVER
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--driver", required=True)
    arguments, rest = parser.parse_known_args()
    DRIVER = arguments.driver
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
