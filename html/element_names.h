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
    constexpr NameSet(std::initializer_list<NameKey> names) {
        for (const NameKey name : names)
            words_[name / 64] |= std::uint64_t{1} << (name % 64);
    }
    constexpr bool Has(NameKey name) const {
        return name < 256 && ((words_[name / 64] >> (name % 64)) & 1U) != 0;
    }

private:
    std::uint64_t words_[4] = {};
};

// The lower-case spelling of a known name; empty for any other key. Example: NameOf(Svg) == "svg".
std::string_view NameOf(NameKey name);

// Builds a name's key byte by byte, as a tag's name arrives in pieces: lower-cases ASCII,
// remembers the first bytes to find a known name, and hashes the whole.
class NameKeyBuilder {
public:
    void Clear() {
        length_ = 0;
        hash_ = kOffsetBasis;
        bytes_[0] = bytes_[1] = bytes_[2] = 0;
    }
    void Add(char byte) {
        const char lower = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte | 0x20) : byte;
        if (length_ < kKept) {
            // Byte i of the kept name is byte i % 8 of word i / 8, whatever the machine's order.
            const std::size_t shift = 8 * (length_ % 8);
            bytes_[length_ / 8] |= std::uint64_t{static_cast<unsigned char>(lower)} << shift;
        }
        ++length_;
        hash_ = (hash_ ^ static_cast<unsigned char>(lower)) * kPrime;
    }
    // The same for each byte of a run, with the builder's state in registers meanwhile.
    void AddRun(const char *begin, const char *end) {
        std::uint64_t words[3] = {bytes_[0], bytes_[1], bytes_[2]};
        std::size_t length = length_;
        std::uint32_t hash = hash_;
        for (; begin != end; ++begin) {
            const char byte = *begin;
            const char lower = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte | 0x20) : byte;
            if (length < kKept)
                words[length / 8] |= std::uint64_t{static_cast<unsigned char>(lower)}
                                     << (8 * (length % 8));
            ++length;
            hash = (hash ^ static_cast<unsigned char>(lower)) * kPrime;
        }
        bytes_[0] = words[0];
        bytes_[1] = words[1];
        bytes_[2] = words[2];
        length_ = length;
        hash_ = hash;
    }
    NameKey Key() const;
    // The name so far equals `lowerCase`, which is lower-case ASCII.
    bool Is(std::string_view lowerCase) const;

private:
    static constexpr std::uint32_t kOffsetBasis = 2166136261U;
    static constexpr std::uint32_t kPrime = 16777619U;
    static constexpr std::size_t kKept = 24;

    std::uint64_t bytes_[3] = {};
    std::size_t length_ = 0;
    std::uint32_t hash_ = kOffsetBasis;
};

// Whether an SVG element of this name is written in mixed case ("foreignObject", "clipPath"):
// html5lib compares such an element's name with a tag's lower-case name and finds them
// different. Those names are the known ones whose identifiers begin with "Svg".
constexpr bool IsAdjustedSvgName(NameKey name) {
    return name == ElementName::ForeignObject ||
           (name >= ElementName::SvgAltglyph && name <= ElementName::SvgTextpath);
}

// The key of a name that is not a known one, from its lower-case spelling, as NameKeyBuilder
// makes it: for the attribute names that the tree builder asks about.
constexpr NameKey KeyOfOtherName(std::string_view lowerCase) {
    std::uint32_t hash = 2166136261U;
    for (const char byte : lowerCase)
        hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619U;
    return 0x80000000U | (hash & 0x7FFFFFFFU);
}
