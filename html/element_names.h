/*
 * Gives each element name a 32-bit key, so that code compares names as integers and tests them
 * against bit sets. One macro list yields the ElementName constants and, in the same order, the
 * table of spellings, so a constant is also an index. A key comes from KeyOfName for a whole
 * string, from KeyOfBytes for bytes in a buffer, or from NameKeyBuilder, which takes Clear, then
 * runs of bytes in order, then Key. KeyOfOtherName can make an unknown name's key at compile time,
 * and matches the others only while they share HashOfName and the packing.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// The element names that the page's reading knows by name, and a key for every name.
//
// A tag's name is known by its key: a known name has its index in kKnownNames, any other name
// a 31-bit hash of its lower-case bytes with the top bit set, so that two names with the same
// key are taken for the same name. Example: NameKey("DIV") == NameKey("div") == ElementName::Div.

using NameKey = std::uint32_t;

// Lower-case names, as a tag token holds them. SVG's mixed-case names are listed lower-case;
// IsAdjustedSvgName tells which of them an SVG element carries in mixed case.
#define QUORVEL_KNOWN_ELEMENT_NAMES(X)                                                             \
    X(A, "a")                                                                                      \
    X(Address, "address")                                                                          \
    X(AnnotationXml, "annotation-xml")                                                             \
    X(Applet, "applet")                                                                            \
    X(Area, "area")                                                                                \
    X(Article, "article")                                                                          \
    X(Aside, "aside")                                                                              \
    X(B, "b")                                                                                      \
    X(Base, "base")                                                                                \
    X(Basefont, "basefont")                                                                        \
    X(Bgsound, "bgsound")                                                                          \
    X(Big, "big")                                                                                  \
    X(Blockquote, "blockquote")                                                                    \
    X(Body, "body")                                                                                \
    X(Br, "br")                                                                                    \
    X(Button, "button")                                                                            \
    X(Caption, "caption")                                                                          \
    X(Center, "center")                                                                            \
    X(Code, "code")                                                                                \
    X(Col, "col")                                                                                  \
    X(Colgroup, "colgroup")                                                                        \
    X(Command, "command")                                                                          \
    X(Dd, "dd")                                                                                    \
    X(Desc, "desc")                                                                                \
    X(Details, "details")                                                                          \
    X(Dialog, "dialog")                                                                            \
    X(Dir, "dir")                                                                                  \
    X(Div, "div")                                                                                  \
    X(Dl, "dl")                                                                                    \
    X(Dt, "dt")                                                                                    \
    X(Em, "em")                                                                                    \
    X(Embed, "embed")                                                                              \
    X(Fieldset, "fieldset")                                                                        \
    X(Figcaption, "figcaption")                                                                    \
    X(Figure, "figure")                                                                            \
    X(Font, "font")                                                                                \
    X(Footer, "footer")                                                                            \
    X(ForeignObject, "foreignobject")                                                              \
    X(Form, "form")                                                                                \
    X(Frame, "frame")                                                                              \
    X(Frameset, "frameset")                                                                        \
    X(H1, "h1")                                                                                    \
    X(H2, "h2")                                                                                    \
    X(H3, "h3")                                                                                    \
    X(H4, "h4")                                                                                    \
    X(H5, "h5")                                                                                    \
    X(H6, "h6")                                                                                    \
    X(Head, "head")                                                                                \
    X(Header, "header")                                                                            \
    X(Hgroup, "hgroup")                                                                            \
    X(Hr, "hr")                                                                                    \
    X(Html, "html")                                                                                \
    X(I, "i")                                                                                      \
    X(Iframe, "iframe")                                                                            \
    X(Image, "image")                                                                              \
    X(Img, "img")                                                                                  \
    X(Input, "input")                                                                              \
    X(Isindex, "isindex")                                                                          \
    X(Keygen, "keygen")                                                                            \
    X(Label, "label")                                                                              \
    X(Li, "li")                                                                                    \
    X(Link, "link")                                                                                \
    X(Listing, "listing")                                                                          \
    X(Main, "main")                                                                                \
    X(Malignmark, "malignmark")                                                                    \
    X(Marquee, "marquee")                                                                          \
    X(Math, "math")                                                                                \
    X(Menu, "menu")                                                                                \
    X(Meta, "meta")                                                                                \
    X(Mglyph, "mglyph")                                                                            \
    X(Mi, "mi")                                                                                    \
    X(Mn, "mn")                                                                                    \
    X(Mo, "mo")                                                                                    \
    X(Ms, "ms")                                                                                    \
    X(Mtext, "mtext")                                                                              \
    X(Nav, "nav")                                                                                  \
    X(Nobr, "nobr")                                                                                \
    X(Noembed, "noembed")                                                                          \
    X(Noframes, "noframes")                                                                        \
    X(Noscript, "noscript")                                                                        \
    X(Object, "object")                                                                            \
    X(Ol, "ol")                                                                                    \
    X(Optgroup, "optgroup")                                                                        \
    X(Option, "option")                                                                            \
    X(P, "p")                                                                                      \
    X(Param, "param")                                                                              \
    X(Plaintext, "plaintext")                                                                      \
    X(Pre, "pre")                                                                                  \
    X(Rb, "rb")                                                                                    \
    X(Rp, "rp")                                                                                    \
    X(Rt, "rt")                                                                                    \
    X(Rtc, "rtc")                                                                                  \
    X(Ruby, "ruby")                                                                                \
    X(S, "s")                                                                                      \
    X(Script, "script")                                                                            \
    X(Search, "search")                                                                            \
    X(Section, "section")                                                                          \
    X(Select, "select")                                                                            \
    X(Small, "small")                                                                              \
    X(Source, "source")                                                                            \
    X(Span, "span")                                                                                \
    X(Strike, "strike")                                                                            \
    X(Strong, "strong")                                                                            \
    X(Style, "style")                                                                              \
    X(Sub, "sub")                                                                                  \
    X(Summary, "summary")                                                                          \
    X(Sup, "sup")                                                                                  \
    X(Svg, "svg")                                                                                  \
    X(SvgAltglyph, "altglyph")                                                                     \
    X(SvgAltglyphdef, "altglyphdef")                                                               \
    X(SvgAltglyphitem, "altglyphitem")                                                             \
    X(SvgAnimatecolor, "animatecolor")                                                             \
    X(SvgAnimatemotion, "animatemotion")                                                           \
    X(SvgAnimatetransform, "animatetransform")                                                     \
    X(SvgClippath, "clippath")                                                                     \
    X(SvgFeblend, "feblend")                                                                       \
    X(SvgFecolormatrix, "fecolormatrix")                                                           \
    X(SvgFecomponenttransfer, "fecomponenttransfer")                                               \
    X(SvgFecomposite, "fecomposite")                                                               \
    X(SvgFeconvolvematrix, "feconvolvematrix")                                                     \
    X(SvgFediffuselighting, "fediffuselighting")                                                   \
    X(SvgFedisplacementmap, "fedisplacementmap")                                                   \
    X(SvgFedistantlight, "fedistantlight")                                                         \
    X(SvgFeflood, "feflood")                                                                       \
    X(SvgFefunca, "fefunca")                                                                       \
    X(SvgFefuncb, "fefuncb")                                                                       \
    X(SvgFefuncg, "fefuncg")                                                                       \
    X(SvgFefuncr, "fefuncr")                                                                       \
    X(SvgFegaussianblur, "fegaussianblur")                                                         \
    X(SvgFeimage, "feimage")                                                                       \
    X(SvgFemerge, "femerge")                                                                       \
    X(SvgFemergenode, "femergenode")                                                               \
    X(SvgFemorphology, "femorphology")                                                             \
    X(SvgFeoffset, "feoffset")                                                                     \
    X(SvgFepointlight, "fepointlight")                                                             \
    X(SvgFespecularlighting, "fespecularlighting")                                                 \
    X(SvgFespotlight, "fespotlight")                                                               \
    X(SvgFetile, "fetile")                                                                         \
    X(SvgFeturbulence, "feturbulence")                                                             \
    X(SvgGlyphref, "glyphref")                                                                     \
    X(SvgLineargradient, "lineargradient")                                                         \
    X(SvgRadialgradient, "radialgradient")                                                         \
    X(SvgTextpath, "textpath")                                                                     \
    X(Table, "table")                                                                              \
    X(Tbody, "tbody")                                                                              \
    X(Td, "td")                                                                                    \
    X(Template, "template")                                                                        \
    X(Textarea, "textarea")                                                                        \
    X(Tfoot, "tfoot")                                                                              \
    X(Th, "th")                                                                                    \
    X(Thead, "thead")                                                                              \
    X(Title, "title")                                                                              \
    X(Tr, "tr")                                                                                    \
    X(Track, "track")                                                                              \
    X(Tt, "tt")                                                                                    \
    X(U, "u")                                                                                      \
    X(Ul, "ul")                                                                                    \
    X(Var, "var")                                                                                  \
    X(Wbr, "wbr")                                                                                  \
    X(Xmp, "xmp")

namespace ElementName {
#define QUORVEL_NAME_CONSTANT(identifier, text) identifier,
// Values count up from 0 in list order: A is 0, Address is 1, Div is 27, and KnownCount, after the
// last name, is their number. A name added to the list shifts those after it. Its text must be
// lower-case, because lookups are made on lower-cased bytes, and at most kKeptNameBytes long,
// since longer names are not looked up. KnownCount has to stay below 256, which also keeps each
// name within the bits of a NameSet.
enum : NameKey { QUORVEL_KNOWN_ELEMENT_NAMES(QUORVEL_NAME_CONSTANT) KnownCount };
#undef QUORVEL_NAME_CONSTANT
} // namespace ElementName

// The key of a name given in any case; a name of other bytes than ASCII letters, digits and
// '-' may still be known only if it is one of those spellings. Example: NameKey("Svg") == Svg.
NameKey KeyOfName(std::string_view name);

// A set of known names, made when the program is compiled. Example:
// constexpr NameSet kHeadings{ElementName::H1, ..., ElementName::H6}; kHeadings.Has(key).
class NameSet {
public:
    // Each name sets bit name % 64 of word name / 64. H1 to H6 are 41 to 46 and land in words_[0];
    // Malignmark, 64, is bit 0 of words_[1]. A name given twice sets the same bit again, and an
    // empty list makes an empty set. Each name must be below 256, so a hash key has no place here:
    // in a constexpr set it would index past the array and not compile.
    constexpr NameSet(std::initializer_list<NameKey> names) {
        for (const NameKey name : names)
            words_[name / 64] |= std::uint64_t{1} << (name % 64);
    }
    constexpr bool Has(NameKey name) const {
        // The range test comes first because a hash key is 0x80000000 or more and would index far
        // past words_. With it, any key can be asked about, and an unknown name is simply not in
        // the set. For H2, 42, the shift brings bit 42 of words_[0] down to bit 0.
        return name < 256 && ((words_[name / 64] >> (name % 64)) & 1U) != 0;
    }

private:
    std::uint64_t words_[4] = {};
};

// The lower-case spelling of a known name; empty for any other key. Example: NameOf(Svg) == "svg".
std::string_view NameOf(NameKey name);

// How a name's key is made from its bytes: the first kKeptNameBytes, lower-cased, packed in
// three words (byte i in word i / 8 at bit 8 * (i % 8)), its length, and a hash of any bytes
// after those. Known names are found by the words; any other name's key is this hash.
inline constexpr std::size_t kKeptNameBytes = 24;

// Stirs the hash of the bytes after the kept ones. Each step can be undone, the shifted xor as
// well as the multiplication by an odd number modulo 2^64, so two different inputs never give the
// same output. The multiplications carry low bits upward and the shifts bring high bits down
// again. Zero maps to zero, so a NUL byte met while the state is 0 leaves it 0, and only the
// length records that byte.
constexpr std::uint64_t MixName(std::uint64_t value) {
    value ^= value >> 31;
    value *= 0x7FB5D329728EA185ULL;
    value ^= value >> 27;
    value *= 0x81DADEF4BC2DD44DULL;
    return value ^ (value >> 33);
}

// Independent multiplications, so that a name's key costs a few cycles.
constexpr std::uint32_t HashOfName(const std::uint64_t (&words)[3], std::size_t length,
                                   std::uint64_t rest) {
    // Each word has its own multiplier, so the same eight bytes weigh differently in another
    // position; the sum wraps modulo 2^64, as unsigned arithmetic does. The length takes part
    // because names that differ only by NUL bytes at the end pack to equal words. For a name of at
    // most 24 bytes rest is 0 and the last factor is the length itself, 3 for "div".
    const std::uint64_t hash = words[0] * 0x9E3779B97F4A7C15ULL + words[1] * 0xC2B2AE3D27D4EB4FULL +
                               words[2] * 0x165667B19E3779F9ULL +
                               (length ^ rest) * 0xD6E8FEB86659FD93ULL;
    // The low bits of a product depend only on the low bits of its factors, so without the upper
    // half the nine bits that pick one of 512 slots would come from little more than the first
    // byte of each word and of the length. The xor brings in bits that later bytes have reached.
    return static_cast<std::uint32_t>(hash >> 32) ^ static_cast<std::uint32_t>(hash);
}

// The key of a name whose bytes are all at `name`, `length` of them, where memory may be read
// up to `readable` (the words are loaded from there when 24 bytes can be).
NameKey KeyOfBytes(const char *name, std::size_t length, const char *readable);

// Builds a name's key as a tag's name arrives, in runs of bytes that a piece's edge may cut.
class NameKeyBuilder {
public:
    // Needed before the next name when a builder is reused; a new one starts in this state. kept_
    // is left as it was, since new bytes overwrite it from the start and Key masks off what lies
    // past length_. rest_ must return to 0, or a long name would change the hash of the one after
    // it.
    void Clear() {
        length_ = 0;
        rest_ = 0;
    }
    bool Empty() const { return length_ == 0; }
    void Add(char byte) { AddRun(&byte, &byte + 1); }
    // The state moves on byte by byte, so the place of a cut makes no difference: "di" and then
    // "v" leave what "div" leaves, and a cut at the 24th byte works because both loops go on from
    // length_. A run may be empty. The bytes are copied or hashed before the call returns, so the
    // caller's buffer need not outlive it.
    void AddRun(const char *begin, const char *end) {
        // The kept bytes are copied as they are, and lower-cased all at once in Key.
        while (begin != end && length_ < kKeptNameBytes)
            kept_[length_++] = *begin++;
        for (; begin != end; ++begin) {
            ++length_;
            // These bytes are hashed at once and Key cannot lower-case them later, so it must
            // happen here, or a long name's hash would depend on its case. Only 'A' to 'Z' change:
            // 'D', 0x44, becomes 0x64, while '[' and bytes from 0x80 up stay as they are.
            const char lower =
                *begin >= 'A' && *begin <= 'Z' ? static_cast<char>(*begin | 0x20) : *begin;
            // Mixing after each byte makes their order count. The cast keeps a byte from 0x80 up
            // from being sign-extended where char is signed, which would flip the upper bits of
            // the state and make the key depend on the platform.
            rest_ = MixName(rest_ ^ static_cast<unsigned char>(lower));
        }
    }
    // Changes nothing in the builder, so it may be asked in the middle of a name, for the bytes so
    // far, and again after more. Up to 24 bytes it looks the name up and gives an index or a hash
    // key. Beyond that the name cannot be a known one, as the longest of those has 19 bytes, and
    // the key is the hash with rest_ in it.
    NameKey Key() const;

private:
    // Holds the bytes in the case they came in. The array is a full 24 bytes whatever the name's
    // length, because Key loads three whole words from it.
    char kept_[kKeptNameBytes] = {};
    // Counts the bytes that are not kept too, so it can exceed kKeptNameBytes; that is how Key
    // knows to skip the lookup.
    std::size_t length_ = 0;
    // Stays 0 up to the 24th byte, so that a short name hashes as it does in the compile-time
    // tables and in KeyOfOtherName, which pass 0.
    std::uint64_t rest_ = 0;
};

// Whether an SVG element of this name is written in mixed case ("foreignObject", "clipPath"):
// html5lib compares such an element's name with a tag's lower-case name and finds them
// different. Those names are the known ones whose identifiers begin with "Svg".
constexpr bool IsAdjustedSvgName(NameKey name) {
    // Rests on the order of the list: the entries from SvgAltglyph to SvgTextpath stand together,
    // with Svg just before and Table just after, both outside. A mixed-case name added elsewhere
    // would be missed, and an unrelated one put between them would be taken for one. ForeignObject
    // stands under F and so is tested apart. A hash key is above each index and gives false.
    return name == ElementName::ForeignObject ||
           (name >= ElementName::SvgAltglyph && name <= ElementName::SvgTextpath);
}

// The key of a name that is not a known one, from its lower-case spelling of at most
// kKeptNameBytes, as NameKeyBuilder makes it: for the attribute names that the tree builder
// asks about.
constexpr NameKey KeyOfOtherName(std::string_view lowerCase) {
    // The spelling must be lower-case already, since nothing is converted here, and must fit 24
    // bytes, as a 25th would index words[3], past the array. A known name is not recognised: "div"
    // gets a hash key here but the index 27 from KeyOfName, so the two never match.
    std::uint64_t words[3] = {};
    // Example: "type" is 74 79 70 65 in hex and packs to words[0] = 0x65707974. The cast stops a
    // byte from 0x80 up from spreading sign bits over its neighbours.
    for (std::size_t i = 0; i < lowerCase.size(); ++i)
        words[i / 8] |= std::uint64_t{static_cast<unsigned char>(lowerCase[i])} << (8 * (i % 8));
    // The same mask and top bit that Lookup's result has for an unknown name. The two forms must
    // stay equal, or a key made here would not match a builder's.
    return 0x80000000U | (HashOfName(words, lowerCase.size(), 0) & 0x7FFFFFFFU);
}
