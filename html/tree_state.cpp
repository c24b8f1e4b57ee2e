/*
 * Follows a page's tags, characters and comments the way a tree builder would, without building a
 * tree, so that the tokenizer learns which content model follows a start tag and whether a CDATA
 * section may stand. Tokens enter through StartTag, EndTag, Character and Comment; Process hands a
 * token to Dispatch again as long as a handler returns true, and Dispatch picks the
 * foreign-content rules or the handler of the current phase_. The handlers share the stack of open
 * elements (runs_, with depth_ as its length), the active formatting list and phase_, and a serial
 * ties a formatting entry to its element on the stack. Where the two readings of a page would
 * differ, Part stops the tracking for good, while MayPart notes a doubt that a later tag may turn
 * into a parting.
 */
#include "html/tree_state.h"

#include <algorithm>
#include <array>
#include <initializer_list>

// Each handler below is the html5lib 1.1 method of the same phase and name (html5parser.py),
// reduced to what moves the stack of open elements, the active formatting elements and the
// mode; the comments name what differs in today's HTML standard where that matters.

namespace E = ElementName;

namespace {

bool OneOf(NameKey name, std::initializer_list<NameKey> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

constexpr NameSet kHeadings{E::H1, E::H2, E::H3, E::H4, E::H5, E::H6};

// The formatting elements, as start tags and as end tags (nobr is one of them, its start tag
// has handling of its own).
constexpr NameSet kFormatting{E::A,    E::B, E::Big,   E::Code,   E::Em,     E::Font, E::I,
                              E::Nobr, E::S, E::Small, E::Strike, E::Strong, E::Tt,   E::U};

// html5lib's specialElements among HTML elements, and those that today's standard counts
// special and html5lib 1.1 does not, and the other way round.
constexpr NameSet kHtml5libSpecial{
    E::Address, E::Applet,     E::Area,    E::Article,   E::Aside,    E::Base,     E::Basefont,
    E::Bgsound, E::Blockquote, E::Body,    E::Br,        E::Button,   E::Caption,  E::Center,
    E::Col,     E::Colgroup,   E::Command, E::Dd,        E::Details,  E::Dir,      E::Div,
    E::Dl,      E::Dt,         E::Embed,   E::Fieldset,  E::Figure,   E::Footer,   E::Form,
    E::Frame,   E::Frameset,   E::H1,      E::H2,        E::H3,       E::H4,       E::H5,
    E::H6,      E::Head,       E::Header,  E::Hr,        E::Html,     E::Iframe,   E::Image,
    E::Img,     E::Input,      E::Isindex, E::Li,        E::Link,     E::Listing,  E::Marquee,
    E::Menu,    E::Meta,       E::Nav,     E::Noembed,   E::Noframes, E::Noscript, E::Object,
    E::Ol,      E::P,          E::Param,   E::Plaintext, E::Pre,      E::Script,   E::Section,
    E::Select,  E::Style,      E::Table,   E::Tbody,     E::Td,       E::Textarea, E::Tfoot,
    E::Th,      E::Thead,      E::Title,   E::Tr,        E::Ul,       E::Wbr,      E::Xmp};
// None of these names is in kHtml5libSpecial, so ComputeFlags gives them StandardSpecial without
// Special. That lone flag is what the walks in BodyEndTagOther and BodyListItem look for when they
// set passedStandardSpecial.
constexpr NameSet kOnlyStandardSpecial{E::Figcaption, E::Hgroup,  E::Keygen,   E::Main, E::Search,
                                       E::Source,     E::Summary, E::Template, E::Track};
// These names stand in kHtml5libSpecial as well; ComputeFlags takes them out again for
// StandardSpecial, so they carry Special alone.
constexpr NameSet kOnlyHtml5libSpecial{E::Command, E::Image, E::Isindex};

constexpr NameSet kMathMlTextIntegrationPoints{E::Mi, E::Mo, E::Mn, E::Ms, E::Mtext};

// The start tags that leave SVG and MathML (a <font> with color, face or size too).
constexpr NameSet kBreakout{
    E::B,      E::Big,  E::Blockquote, E::Body,  E::Br,   E::Center, E::Code,    E::Dd,   E::Div,
    E::Dl,     E::Dt,   E::Em,         E::Embed, E::H1,   E::H2,     E::H3,      E::H4,   E::H5,
    E::H6,     E::Head, E::Hr,         E::I,     E::Img,  E::Li,     E::Listing, E::Menu, E::Meta,
    E::Nobr,   E::Ol,   E::P,          E::Pre,   E::Ruby, E::S,      E::Small,   E::Span, E::Strong,
    E::Strike, E::Sub,  E::Sup,        E::Table, E::Tt,   E::U,      E::Ul,      E::Var};

// html5lib's dispatch tables of the body's start and end tags.
constexpr NameSet kBodyStartInHead{E::Base, E::Basefont, E::Bgsound, E::Command, E::Link,
                                   E::Meta, E::Script,   E::Style,   E::Title};
constexpr NameSet kBodyStartClosingP{
    E::Address, E::Article, E::Aside,   E::Blockquote, E::Center,     E::Details,
    E::Dir,     E::Div,     E::Dl,      E::Fieldset,   E::Figcaption, E::Figure,
    E::Footer,  E::Header,  E::Hgroup,  E::Main,       E::Menu,       E::Nav,
    E::Ol,      E::P,       E::Section, E::Summary,    E::Ul};
// kFormatting without <a> and <nobr>: those two have cases of their own in StartTagInBody, because
// an earlier one that is still open has to be closed first.
constexpr NameSet kBodyStartFormatting{E::B, E::Big,   E::Code,   E::Em,     E::Font, E::I,
                                       E::S, E::Small, E::Strike, E::Strong, E::Tt,   E::U};
constexpr NameSet kBodyStartVoidFormatting{E::Area, E::Br, E::Embed, E::Img, E::Keygen, E::Wbr};
// In the body these are dropped. The table modes catch their own parts before they call
// StartTagInBody, so a <td> arrives here just when no table mode is in charge.
constexpr NameSet kBodyStartIgnored{E::Caption, E::Col,   E::Colgroup, E::Frame, E::Head, E::Tbody,
                                    E::Td,      E::Tfoot, E::Th,       E::Thead, E::Tr};
constexpr NameSet kBodyEndBlock{
    E::Address, E::Article, E::Aside,   E::Blockquote, E::Button,   E::Center,     E::Details,
    E::Dialog,  E::Dir,     E::Div,     E::Dl,         E::Fieldset, E::Figcaption, E::Figure,
    E::Footer,  E::Header,  E::Hgroup,  E::Listing,    E::Main,     E::Menu,       E::Nav,
    E::Ol,      E::Pre,     E::Section, E::Summary,    E::Ul};

// The start and end tags that the body handles otherwise than as an ordinary element: the
// others open an element, or close it when it is the current node.
constexpr NameSet kBodyStartHandled{
    E::Html,     E::Base,       E::Basefont, E::Bgsound, E::Command,  E::Link,      E::Meta,
    E::Script,   E::Style,      E::Title,    E::Body,    E::Frameset, E::Address,   E::Article,
    E::Aside,    E::Blockquote, E::Center,   E::Details, E::Dir,      E::Div,       E::Dl,
    E::Fieldset, E::Figcaption, E::Figure,   E::Footer,  E::Header,   E::Hgroup,    E::Main,
    E::Menu,     E::Nav,        E::Ol,       E::P,       E::Section,  E::Summary,   E::Ul,
    E::H1,       E::H2,         E::H3,       E::H4,      E::H5,       E::H6,        E::Pre,
    E::Listing,  E::Form,       E::Li,       E::Dd,      E::Dt,       E::Plaintext, E::A,
    E::B,        E::Big,        E::Code,     E::Em,      E::Font,     E::I,         E::S,
    E::Small,    E::Strike,     E::Strong,   E::Tt,      E::U,        E::Nobr,      E::Button,
    E::Applet,   E::Marquee,    E::Object,   E::Xmp,     E::Table,    E::Area,      E::Br,
    E::Embed,    E::Img,        E::Keygen,   E::Wbr,     E::Param,    E::Source,    E::Track,
    E::Input,    E::Hr,         E::Image,    E::Isindex, E::Textarea, E::Iframe,    E::Noembed,
    E::Noframes, E::Select,     E::Rp,       E::Rt,      E::Rb,       E::Rtc,       E::Option,
    E::Optgroup, E::Math,       E::Svg,      E::Caption, E::Col,      E::Colgroup,  E::Frame,
    E::Head,     E::Tbody,      E::Td,       E::Tfoot,   E::Th,       E::Thead,     E::Tr,
    E::Dialog,   E::Search,     E::Template};
// EndTag's shortcut pops the current node without calling Process for names that are not in this
// set. A name with handling of its own in EndTagInBody or in a table mode must therefore be
// listed: without Form, </form> would pop the element and leave formPointer_ set.
constexpr NameSet kBodyEndHandled{
    E::Address, E::Article,  E::Aside,   E::Blockquote, E::Button,   E::Center,     E::Details,
    E::Dialog,  E::Dir,      E::Div,     E::Dl,         E::Fieldset, E::Figcaption, E::Figure,
    E::Footer,  E::Header,   E::Hgroup,  E::Listing,    E::Main,     E::Menu,       E::Nav,
    E::Ol,      E::Pre,      E::Section, E::Summary,    E::Ul,       E::H1,         E::H2,
    E::H3,      E::H4,       E::H5,      E::H6,         E::A,        E::B,          E::Big,
    E::Code,    E::Em,       E::Font,    E::I,          E::Nobr,     E::S,          E::Small,
    E::Strike,  E::Strong,   E::Tt,      E::U,          E::Body,     E::Html,       E::Form,
    E::P,       E::Dd,       E::Dt,      E::Li,         E::Applet,   E::Marquee,    E::Object,
    E::Br,      E::Template, E::Search,  E::Caption,    E::Col,      E::Colgroup,   E::Tbody,
    E::Td,      E::Tfoot,    E::Th,      E::Thead,      E::Tr,       E::Table};

// The table's parts, as the table modes list them.
constexpr NameSet kTableParts{E::Caption, E::Col, E::Colgroup, E::Tbody, E::Td,
                              E::Tfoot,   E::Th,  E::Thead,    E::Tr};
constexpr NameSet kTableEndIgnored{E::Body, E::Caption, E::Col, E::Colgroup, E::Html, E::Tbody,
                                   E::Td,   E::Tfoot,   E::Th,  E::Thead,    E::Tr};
constexpr NameSet kSelectInTableCloses{E::Caption, E::Table, E::Tbody, E::Tfoot,
                                       E::Thead,   E::Tr,    E::Td,    E::Th};

// What the tree builder asks about an element on the stack, found once when it is pushed.
namespace Flag {
enum : std::uint16_t {
    // A boundary of html5lib's default scope, and the elements that the button, list and
    // table scopes add or keep; the select scope ends at anything but these last ones.
    Scoping = 1 << 0,
    Button = 1 << 1,
    List = 1 << 2,
    Table = 1 << 3,
    SelectKeeps = 1 << 4,
    // In html5lib's special category, and in today's standard's.
    Special = 1 << 5,
    StandardSpecial = 1 << 6,
    HtmlIntegrationPoint = 1 << 7,
    MathMlTextIntegrationPoint = 1 << 8,
    // Closed by html5lib's "generate implied end tags", which looks at the name alone.
    ImpliedEnd = 1 << 9,
};
} // namespace Flag

// Works out the bits from the name and namespace alone, plus the two properties that foreign
// elements can have. Example: an HTML <button> gets Button, Special and StandardSpecial, 2 + 32 +
// 64 = 98; an HTML <li> gets Special, StandardSpecial and ImpliedEnd, 32 + 64 + 512 = 608. The
// same name in SVG or MathML goes through another case and gets other bits.
std::uint16_t ComputeFlags(NameKey name, Namespace ns, bool integrationPoint, bool adjusted) {
    std::uint16_t flags = 0;
    const auto set = [&flags](bool condition, std::uint16_t flag) {
        if (condition) flags = static_cast<std::uint16_t>(flags | flag);
    };
    switch (ns) {
    // An HTML <template> is not among the scoping names: its one flag is StandardSpecial, so
    // InScope looks straight through an open template.
    case Namespace::Html:
        set(OneOf(name,
                  {E::Applet, E::Caption, E::Html, E::Marquee, E::Object, E::Table, E::Td, E::Th}),
            Flag::Scoping);
        set(name == E::Button, Flag::Button);
        set(name == E::Ol || name == E::Ul, Flag::List);
        set(name == E::Html || name == E::Table, Flag::Table);
        set(name == E::Optgroup || name == E::Option, Flag::SelectKeeps);
        set(kHtml5libSpecial.Has(name), Flag::Special);
        set((kHtml5libSpecial.Has(name) && !kOnlyHtml5libSpecial.Has(name)) ||
                kOnlyStandardSpecial.Has(name),
            Flag::StandardSpecial);
        break;
    // The five text elements take HTML start tags and characters whatever their attributes say. An
    // <annotation-xml> does so only with integrationPoint set, which StartTagInForeignContent
    // fills from the tag's encoding; it bounds scopes in both cases.
    case Namespace::MathMl: {
        const bool text = kMathMlTextIntegrationPoints.Has(name);
        set(text || name == E::AnnotationXml, Flag::Scoping | Flag::StandardSpecial);
        set(text, Flag::MathMlTextIntegrationPoint);
        set(name == E::AnnotationXml && integrationPoint, Flag::HtmlIntegrationPoint);
        break;
    }
    case Namespace::Svg: {
        // Three SVG elements take HTML content and bound scopes, but Special goes to foreignObject
        // alone. An end tag's walk in BodyEndTagOther therefore goes on below an SVG <desc> or
        // <title>, and remembers that it passed one.
        const bool point = OneOf(name, {E::ForeignObject, E::Desc, E::Title});
        set(point, Flag::Scoping | Flag::StandardSpecial | Flag::HtmlIntegrationPoint);
        set(name == E::ForeignObject, Flag::Special);
        break;
    }
    }
    set(!adjusted && OneOf(name, {E::Dd, E::Dt, E::Li, E::Option, E::Optgroup, E::P, E::Rp, E::Rt}),
        Flag::ImpliedEnd);
    return flags;
}

// An HTML element's flags by its name, for the known names.
const std::array<std::uint16_t, E::KnownCount> kHtmlFlags = [] {
    std::array<std::uint16_t, E::KnownCount> flags{};
    for (NameKey name = 0; name < E::KnownCount; ++name)
        flags[name] = ComputeFlags(name, Namespace::Html, false, false);
    return flags;
}();

// HTML flags depend on nothing but the name, so they are read from a table, and a name beyond the
// known ones has no flags because ComputeFlags tests known names only. Foreign elements are
// computed anew, since integrationPoint and adjusted can differ between two elements of one name.
std::uint16_t FlagsOf(NameKey name, Namespace ns, bool integrationPoint, bool adjusted) {
    if (ns == Namespace::Html) return name < E::KnownCount ? kHtmlFlags[name] : 0;
    return ComputeFlags(name, ns, integrationPoint, adjusted);
}

// The start tags that html5lib's "in select" ignores and today's standard (which parses a
// <select>'s content as a body's since 2025) honours with another content model or another
// namespace after them, or with a scope that </select> then cannot close.
bool SelectIgnoresWhatTheStandardReads(NameKey name) {
    return OneOf(name,
                 {E::Title, E::Style, E::Xmp, E::Iframe, E::Noembed, E::Noframes, E::Plaintext,
                  E::Svg, E::Math, E::Template, E::Table, E::Applet, E::Marquee, E::Object});
}

constexpr std::string_view kSelectReason =
    "html5lib 1.1 ignores this tag inside <select>, today's browsers read it";
constexpr std::string_view kTemplateReason =
    "html5lib 1.1 reads <template> as an ordinary element, today's browsers do not";
constexpr std::string_view kForeignEndReason =
    "html5lib 1.1 leaves SVG or MathML open at this </p> or </br>, today's browsers close it";
constexpr std::string_view kMisnestedReason =
    "html5lib 1.1 and today's browsers resolve misnested tags before this one differently";
constexpr std::string_view kDeepReason = "the page nests more kinds of element than are followed";

} // namespace

// True puts the page in quirks mode, which here decides whether a <table> closes an open <p>. The
// name and identifiers are compared with lower-case literals, so they must come in lower case.
// Example: a plain doctype named html without identifiers matches no prefix and no whole
// identifier, and as hasSystem is false the result is false.
bool DoctypeSetsQuirks(bool correct, std::string_view name, bool hasPublic,
                       std::string_view publicId, bool publicCut, bool hasSystem,
                       std::string_view systemId, bool systemCut) {
    static constexpr std::array<std::string_view, 55> kQuirksPrefixes = {
        "+//silmaril//dtd html pro v0r11 19970101//",
        "-//advasoft ltd//dtd html 3.0 aswedit + extensions//",
        "-//as//dtd html 3.0 aswedit + extensions//",
        "-//ietf//dtd html 2.0 level 1//",
        "-//ietf//dtd html 2.0 level 2//",
        "-//ietf//dtd html 2.0 strict level 1//",
        "-//ietf//dtd html 2.0 strict level 2//",
        "-//ietf//dtd html 2.0 strict//",
        "-//ietf//dtd html 2.0//",
        "-//ietf//dtd html 2.1e//",
        "-//ietf//dtd html 3.0//",
        "-//ietf//dtd html 3.2 final//",
        "-//ietf//dtd html 3.2//",
        "-//ietf//dtd html 3//",
        "-//ietf//dtd html level 0//",
        "-//ietf//dtd html level 1//",
        "-//ietf//dtd html level 2//",
        "-//ietf//dtd html level 3//",
        "-//ietf//dtd html strict level 0//",
        "-//ietf//dtd html strict level 1//",
        "-//ietf//dtd html strict level 2//",
        "-//ietf//dtd html strict level 3//",
        "-//ietf//dtd html strict//",
        "-//ietf//dtd html//",
        "-//metrius//dtd metrius presentational//",
        "-//microsoft//dtd internet explorer 2.0 html strict//",
        "-//microsoft//dtd internet explorer 2.0 html//",
        "-//microsoft//dtd internet explorer 2.0 tables//",
        "-//microsoft//dtd internet explorer 3.0 html strict//",
        "-//microsoft//dtd internet explorer 3.0 html//",
        "-//microsoft//dtd internet explorer 3.0 tables//",
        "-//netscape comm. corp.//dtd html//",
        "-//netscape comm. corp.//dtd strict html//",
        "-//o'reilly and associates//dtd html 2.0//",
        "-//o'reilly and associates//dtd html extended 1.0//",
        "-//o'reilly and associates//dtd html extended relaxed 1.0//",
        "-//softquad software//dtd hotmetal pro 6.0::19990601::extensions to html 4.0//",
        "-//softquad//dtd hotmetal pro 4.0::19971010::extensions to html 4.0//",
        "-//spyglass//dtd html 2.0 extended//",
        "-//sq//dtd html 2.0 hotmetal + extensions//",
        "-//sun microsystems corp.//dtd hotjava html//",
        "-//sun microsystems corp.//dtd hotjava strict html//",
        "-//w3c//dtd html 3 1995-03-24//",
        "-//w3c//dtd html 3.2 draft//",
        "-//w3c//dtd html 3.2 final//",
        "-//w3c//dtd html 3.2//",
        "-//w3c//dtd html 3.2s draft//",
        "-//w3c//dtd html 4.0 frameset//",
        "-//w3c//dtd html 4.0 transitional//",
        "-//w3c//dtd html experimental 19960712//",
        "-//w3c//dtd html experimental 970421//",
        "-//w3c//dtd w3 html//",
        "-//w3o//dtd w3 html 3.0//",
        "-//webtechs//dtd mozilla html 2.0//",
        "-//webtechs//dtd mozilla html//",
    };
    if (!correct || name != "html") return true;
    // html5lib takes an absent public identifier as empty; identifiers are lower-cased.
    const std::string_view id = hasPublic ? publicId : std::string_view();
    const auto startsWith = [&](std::string_view prefix) {
        return id.size() >= prefix.size() && id.substr(0, prefix.size()) == prefix;
    };
    if (std::any_of(kQuirksPrefixes.begin(), kQuirksPrefixes.end(), startsWith)) return true;
    // These are comparisons of whole identifiers, so they are skipped for one that was cut: its
    // kept part could equal a literal that the full identifier does not. The prefix tests above
    // and below need no such guard.
    if (!publicCut && (id == "-//w3o//dtd w3 html strict 3.0//en//" ||
                       id == "-/w3c/dtd html 4.0 transitional/en" || id == "html"))
        return true;
    // These two prefixes count only when the system identifier is absent. Example: a public
    // identifier starting with -//w3c//dtd html 4.01 transitional// gives quirks alone, and none
    // when an ordinary system identifier follows it.
    if (!hasSystem && (startsWith("-//w3c//dtd html 4.01 frameset//") ||
                       startsWith("-//w3c//dtd html 4.01 transitional//")))
        return true;
    return hasSystem && !systemCut &&
           systemId == "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd";
}

TreeState::TreeState() {
    runs_.reserve(64);
    formatting_.reserve(16);
}

// ---- The stack of open elements --------------------------------------------------------------

void TreeState::Counted(const Element &element, std::int64_t change) {
    // Called with 1 for an element that joins the stack and -1 for one that leaves it, so foreign_
    // and templates_ match the stack at all times. A <template> inside SVG or MathML is counted as
    // foreign and not as a template. Code that changes runs_ by another way than Push, Pop,
    // RemoveAt and InsertAt has to keep this count and depth_ itself.
    if (element.ns != Namespace::Html)
        foreign_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(foreign_) + change);
    else if (element.name == E::Template)
        templates_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(templates_) + change);
}

// Equal neighbours without a serial share one run with a count, so deep nesting of one element
// costs one entry: two <div> and a <span> give the runs {div, 2} and {span, 1} with depth_ 3. An
// element with a serial gets a run of its own, which is why PositionOf can name its exact place.
void TreeState::Push(Element element) {
    // The flags are filled in before the comparison with the top run. Callers leave them unset,
    // and an element compared without them would not equal the stored one.
    element.flags = FlagsOf(element.name, element.ns, element.integrationPoint, element.adjusted);
    Counted(element, 1);
    ++depth_;
    if (element.serial == 0 && !runs_.empty() && runs_.back().element == element) {
        ++runs_.back().count;
        return;
    }
    // Going over the limit parts the readings but still pushes, so that the handler in progress
    // finds the stack it expects. The entry points ignore later tokens, so growth ends with this
    // one.
    if (runs_.size() >= kMostRuns) Part(kDeepReason);
    runs_.push_back({element, 1});
}

// A template gets a serial although it is no formatting element: EndTag compares the serials of
// formatting entries with that of the closed template to see which were opened inside it.
void TreeState::PushHtml(NameKey name) {
    Element element{.name = name};
    if (name == E::Template) element.serial = NewSerial();
    Push(element);
}

// For elements without content. The stack ends as it was, but the push is not without effect: it
// can exceed kMostRuns and part the readings.
void TreeState::PushVoid(NameKey name) {
    PushHtml(name);
    Pop();
}

// The stack must not be empty, as runs_.back() has no meaning then; callers test Empty() or know
// that an element is open. Besides shrinking the run, this is the place where the closing of a
// template is noticed.
TreeState::Element TreeState::Pop() {
    Run &run = runs_.back();
    // Copied first, because the run that holds it may be removed on the next line while the
    // element is still needed for the counts and the return value.
    const Element element = run.element;
    if (--run.count == 0) runs_.pop_back();
    --depth_;
    Counted(element, -1);
    if (element.ns == Namespace::Html && element.name == E::Template) {
        // templatePopAllowed_ is set while EndTag processes a </template>. A template that is
        // popped at another time, say by the end tag of an element around it, would stay open in
        // today's standard, so the readings part.
        if (!templatePopAllowed_) Part(kTemplateReason);
        lastTemplatePopped_ = element.serial;
    }
    // Tells EndTag that this </template> closed an SVG or MathML element, so the checks on HTML
    // templates do not apply to it.
    if (element.ns != Namespace::Html && element.name == E::Template) foreignTemplatePopped_ = true;
    return element;
}

// Positions count from the bottom, with 0 for the root. Example: in the runs {html, 1}, {body, 1},
// {div, 3}, position 3 becomes 2, then 1, and 1 is below 3, so the answer is a <div>. A position
// past the top gives a default element.
TreeState::Element TreeState::At(std::uint64_t position) const {
    for (const Run &run : runs_) {
        if (position < run.count) return run.element;
        position -= run.count;
    }
    return {};
}

// Returns depth_ when no element has the serial, which callers compare with Depth(). Ask with a
// serial other than 0: plain elements have 0, so the first plain run would match. The start of the
// run is the exact position, because a run whose element has a serial holds just that one.
std::uint64_t TreeState::PositionOf(std::uint64_t serial) const {
    std::uint64_t position = 0;
    for (const Run &run : runs_) {
        if (run.element.serial == serial) return position;
        position += run.count;
    }
    return depth_;
}

// Serial 0 stands for no identity and is answered with false, although plain elements on the stack
// carry it.
bool TreeState::OnStack(std::uint64_t serial) const {
    // Elements with an identity are mostly near the top.
    if (serial == 0) return false;
    for (std::size_t index = runs_.size(); index-- > 0;)
        if (runs_[index].element.serial == serial) return true;
    return false;
}

// Takes one element out of the middle and leaves those above it open, which an ordinary pop cannot
// do. A position past the top does nothing. Example: in {div, 2}, {b with a serial, 1}, {div, 1},
// removing position 2 erases the run of <b>, and the <div> runs on either side join into {div, 3}.
void TreeState::RemoveAt(std::uint64_t position) {
    std::size_t index = 0;
    for (; index < runs_.size() && position >= runs_[index].count; ++index)
        position -= runs_[index].count;
    if (index == runs_.size()) return;
    const Element element = runs_[index].element;
    Counted(element, -1);
    --depth_;
    if (element.ns == Namespace::Html && element.name == E::Template && !templatePopAllowed_)
        Part(kTemplateReason);
    if (--runs_[index].count == 0) {
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
        // The runs on either side may now be equal.
        if (index > 0 && index < runs_.size() && runs_[index].element.serial == 0 &&
            runs_[index - 1].element == runs_[index].element) {
            runs_[index - 1].count += runs_[index].count;
            runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
}

// The new element takes `position`, and what stood there and above moves up by one. Example: <b>
// put at position 1 of {div, 3} gives {div, 1}, {b, 1}, {div, 2}. Equal neighbours are not joined
// here; that costs an entry but changes no position.
void TreeState::InsertAt(std::uint64_t position, Element element) {
    if (position >= depth_) {
        Push(element);
        return;
    }
    element.flags = FlagsOf(element.name, element.ns, element.integrationPoint, element.adjusted);
    std::size_t index = 0;
    // The loop needs no test for the end of runs_: position is below depth_ here, and depth_ is
    // the sum of the counts.
    for (; position >= runs_[index].count; ++index)
        position -= runs_[index].count;
    Counted(element, 1);
    ++depth_;
    if (position > 0) {
        // Split the run: `position` elements stay below the new one.
        Run upper = runs_[index];
        upper.count -= position;
        runs_[index].count = position;
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(index) + 1, upper);
        ++index;
    }
    if (runs_.size() >= kMostRuns) Part(kDeepReason);
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(index), Run{element, 1});
}

// An assignment in place would change a whole run, so the element is taken out and put back in.
// Example: replacing position 1 of {div, 3} leaves {div, 2} and then {div, 1}, the new element,
// {div, 1}. InsertAt also computes the flags and counts anew. A template must not come here
// outside a </template>, since RemoveAt would part the readings.
void TreeState::ReplaceAt(std::uint64_t position, Element element) {
    RemoveAt(position);
    InsertAt(position, element);
}

// Pops up to and including the topmost element of the name, in whatever namespace. With no such
// element it would empty the stack, so callers first make sure that one is open, by InScope or, in
// BodyEndTagP, by pushing one.
void TreeState::PopUntilNamed(NameKey name) {
    while (!Empty()) {
        const Element element = Pop();
        if (element.name == name && !element.adjusted) return;
    }
}

// Afterwards the element at `position` is gone together with those above it, and depth_ equals
// `position`. With a position at or past the top nothing happens.
void TreeState::PopUntilPopped(std::uint64_t position) {
    while (depth_ > position)
        Pop();
}

// Gives up the identity of an element whose formatting entry is gone, so that it can share a run
// with equal neighbours again. Without this, a page that leaves thousands of <b> open would need a
// run for each of them. The form that formPointer_ names keeps its serial, as </form> looks it up.
void TreeState::Forget(std::uint64_t serial) {
    if (serial == 0 || serial == formPointer_) return;
    for (std::size_t index = runs_.size(); index-- > 0;) {
        if (runs_[index].element.serial != serial) continue;
        runs_[index].element.serial = 0;
        if (index > 0 && runs_[index - 1].element == runs_[index].element) {
            runs_[index - 1].count += runs_[index].count;
            runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
            // The run was joined to the one below it, so the index follows it down before the run
            // above is compared.
            --index;
        }
        if (index + 1 < runs_.size() && runs_[index + 1].element == runs_[index].element) {
            runs_[index].count += runs_[index + 1].count;
            runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
        }
        return;
    }
}

// Walks down from the top, a run at a time, and tests the name before the boundary, so a boundary
// element is itself found in its scope. Example: with html, body, p, button open, <p> is in the
// default scope but not in the button scope, which ends at the <button>. Only HTML elements match
// the name, while flagged SVG and MathML elements can end the search.
bool TreeState::InScope(NameKey name, Scope scope) const {
    std::uint16_t boundary = Flag::Scoping;
    switch (scope) {
    case Scope::Default:
        break;
    case Scope::Button:
        boundary = Flag::Scoping | Flag::Button;
        break;
    case Scope::List:
        boundary = Flag::Scoping | Flag::List;
        break;
    case Scope::Table:
        boundary = Flag::Table;
        break;
    case Scope::Select:
        boundary = 0;
        break;
    }
    for (std::size_t index = runs_.size(); index-- > 0;) {
        const Element &element = runs_[index].element;
        if (element.ns == Namespace::Html && element.name == name) return true;
        // The select scope works the other way round: a listed boundary does not end it, but an
        // element without SelectKeeps does, so only options and option groups may stand above the
        // <select>.
        const bool ends = scope == Scope::Select ? (element.flags & Flag::SelectKeeps) == 0
                                                 : (element.flags & boundary) != 0;
        if (ends) return false;
    }
    return false;
}

// Like InScope, but for one certain element instead of a name. The boundaries of Scope::Default
// are the ones it honours; with another scope it would search the whole stack.
bool TreeState::InScopeSerial(std::uint64_t serial, Scope scope) const {
    for (std::size_t index = runs_.size(); index-- > 0;) {
        const Element &element = runs_[index].element;
        if (element.serial == serial) return true;
        if (scope == Scope::Default && (element.flags & Flag::Scoping) != 0) return false;
    }
    return false;
}

void TreeState::GenerateImpliedEndTags(NameKey except) {
    // html5lib compares names only, whatever the namespace; today's standard closes only HTML
    // elements, rb and rtc among them.
    while (!Empty()) {
        const Element &top = Top();
        if ((top.flags & Flag::ImpliedEnd) == 0 || top.name == except) {
            if (top.ns == Namespace::Html && (top.name == E::Rb || top.name == E::Rtc) &&
                top.name != except)
                MayPart(kMisnestedReason);
            return;
        }
        // An SVG or MathML element that happens to have one of these names is popped here too,
        // which today's standard would not do, so the readings part before the pop.
        if (top.ns != Namespace::Html) Part(kMisnestedReason);
        Pop();
    }
}

// ---- The active formatting elements ---------------------------------------------------------

void TreeState::AddFormattingEntry(FormattingEntry entry) {
    // As with the stack, the limit parts the readings and the entry is still added, so the handler
    // that is running finds its own entry.
    if (formatting_.size() >= kMostFormattingEntries) Part(kDeepReason);
    formatting_.push_back(entry);
}

// A marker shields the entries below it: FormattingNamed and ReconstructFormatting stop there. It
// is pushed for a cell, a caption, <applet>, <marquee> and <object>, and ClearFormattingToMarker
// removes it when they close. Example: a </b> inside a <td> does not find the entry of a <b> that
// was opened before the table.
void TreeState::PushMarker() {
    AddFormattingEntry({.marker = true});
}

// Returns the index plus one, with 0 for none, so that the result can be tested as a condition;
// callers subtract one before they use it. The last entry of the name wins, and entries before a
// marker do not count.
std::size_t TreeState::FormattingNamed(NameKey name) const {
    for (std::size_t index = formatting_.size(); index-- > 0;) {
        if (formatting_[index].marker) return 0;
        if (formatting_[index].name == name) return index + 1;
    }
    return 0;
}

// Unlike FormattingNamed, this looks past markers and returns a plain index, with
// formatting_.size() for none.
std::size_t TreeState::FormattingIndexOf(std::uint64_t serial) const {
    for (std::size_t index = 0; index < formatting_.size(); ++index)
        if (!formatting_[index].marker && formatting_[index].serial == serial) return index;
    return formatting_.size();
}

// Opens again those formatting elements that were closed by the end of something around them but
// not by their own end tag. Example: in <p><b>x</p><p>y the </p> pops the <b> as well, but its
// entry stays, so the text y pushes a new <b> and the entry takes the new serial.
void TreeState::ReconstructFormatting() {
    if (formatting_.empty()) return;
    std::size_t index = formatting_.size() - 1;
    const auto open = [this](const FormattingEntry &entry) {
        return entry.marker || OnStack(entry.serial);
    };
    if (open(formatting_[index])) return;
    // Back to the entry after the last one that is open (or a marker).
    while (!open(formatting_[index])) {
        if (index == 0) break;
        --index;
    }
    // The walk back ends either at an entry that is open or a marker, where reopening starts one
    // further on, or at index 0 with a closed entry, which has to be reopened too.
    if (open(formatting_[index])) ++index;
    for (; index < formatting_.size(); ++index) {
        const std::uint64_t serial = NewSerial();
        Push({.name = formatting_[index].name, .serial = serial});
        formatting_[index].serial = serial;
        // A counter rather than a flag: callers compare it before and after a call to see whether
        // anything was reopened.
        ++reconstructed_;
    }
}

// Removes the entries after the last marker and the marker itself; with no marker the list ends up
// empty. The elements may still be open, so Forget drops their serials and lets them share runs.
void TreeState::ClearFormattingToMarker() {
    while (!formatting_.empty()) {
        const FormattingEntry entry = formatting_.back();
        formatting_.pop_back();
        if (entry.marker) return;
        Forget(entry.serial);
    }
}

// Pushes the element and enters it in the formatting list under one serial, which is how later
// code finds the one from the other.
void TreeState::AddFormattingElement(const StartTagToken &token) {
    const std::uint64_t serial = NewSerial();
    Push({.name = token.name, .serial = serial});
    std::size_t matching = 0;
    std::size_t earliest = 0;
    for (std::size_t index = formatting_.size(); index-- > 0;) {
        const FormattingEntry &entry = formatting_[index];
        if (entry.marker) break;
        if (entry.name == token.name && entry.attributes == token.attributes) {
            ++matching;
            earliest = index;
        }
    }
    // At most three entries of equal name and attributes stay after the last marker. The walk goes
    // downwards, so `earliest` ends at the oldest of them, which makes room for the new one.
    // Example: after 1000 nested <b> without attributes there are three entries, and the stack
    // holds {b, 997} and three runs with serials, since Forget joins each element that lost its
    // entry to the plain run below it.
    if (matching == 3) {
        const std::uint64_t forgotten = formatting_[earliest].serial;
        formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(earliest));
        Forget(forgotten);
    }
    AddFormattingEntry({.name = token.name, .attributes = token.attributes, .serial = serial});
}

// ---- Parting ---------------------------------------------------------------------------------

void TreeState::Part(std::string_view reason) {
    // The first reason is kept, and nothing here takes the parting back. The handler that called
    // this still runs to its end; Process then starts no further round.
    if (parted_) return;
    parted_ = true;
    partedReason_ = reason;
}

void TreeState::MayPart(std::string_view reason) {
    // While SVG or MathML is open, a difference in the HTML elements below it may decide
    // where it ends.
    if (foreign_ > 0) Part(reason);
    // The doubt stays for the rest of the page, as no method here clears it. It does harm only
    // when a <svg>, <math>, <template> or <frameset> start tag comes later, or SVG or MathML is
    // already open, and then the readings part.
    unsure_ = true;
}

void TreeState::PartIfUnsure(std::string_view reason) {
    if (unsure_ || templateUnsureDepth_ != 0) Part(reason);
}

// ---- Tokens ----------------------------------------------------------------------------------

bool TreeState::InBodyWithHtmlCurrentNode() const {
    // In these three phases a tag without handling of its own would reach the last case of
    // StartTagInBody or EndTagInBody. The shortcuts in StartTag and EndTag do the same work as
    // those cases and save the dispatch.
    return (phase_ == Phase::InBody || phase_ == Phase::InCell || phase_ == Phase::InCaption) &&
           !Empty() && Top().ns == Namespace::Html;
}

// The content model is reset for each tag and set by the handler that opens an element such as
// <title> or <script>. After a parting it is Data, even when the handler had already chosen
// another one.
ContentModel TreeState::StartTag(const StartTagToken &token) {
    contentModel_ = ContentModel::Data;
    if (parted_) return contentModel_;
    // An ordinary element in the body, as most of a page's are: html5lib's long way to it
    // reopens formatting elements and opens it, nothing more.
    if (!kBodyStartHandled.Has(token.name) && InBodyWithHtmlCurrentNode()) {
        ReconstructFormatting();
        PushHtml(token.name);
        return parted_ ? ContentModel::Data : contentModel_;
    }
    Process({.kind = Token::Kind::StartTag, .start = token, .name = token.name});
    return parted_ ? ContentModel::Data : contentModel_;
}

void TreeState::EndTag(NameKey name) {
    if (parted_) return;
    // The end tag of an ordinary element that is the current node closes just it.
    if (!kBodyEndHandled.Has(name) && InBodyWithHtmlCurrentNode() && Top().name == name) {
        Pop();
        return;
    }
    // Kept to see afterwards whether the </template> closed a template: an unchanged count with
    // one open means that it was ignored here, where today's standard would have closed it.
    const std::uint64_t templatesBefore = templates_;
    templatePopAllowed_ = name == E::Template;
    foreignTemplatePopped_ = false;
    Process({.kind = Token::Kind::EndTag, .name = name});
    templatePopAllowed_ = false;
    if (name == E::Template && templatesBefore > 0 && !foreignTemplatePopped_) {
        // Today's standard closes the innermost template whatever stands above it, and with
        // it the formatting elements opened inside it.
        if (templates_ == templatesBefore) Part(kTemplateReason);
        for (std::size_t index = formatting_.size(); index-- > 0;) {
            if (formatting_[index].marker) break;
            if (formatting_[index].serial > lastTemplatePopped_) MayPart(kTemplateReason);
        }
        // templateUnsureDepth_ is the number of templates that were open when the doubt arose.
        // Example: set at 2, it is cleared once closing leaves 1 open, since the doubtful template
        // is gone then.
        if (templates_ < templateUnsureDepth_) templateUnsureDepth_ = 0;
    }
}

void TreeState::Character(CharacterClass kind) {
    if (parted_) return;
    Process({.kind = Token::Kind::Characters, .characters = kind});
}

// A comment changes no element. It matters in the InTableText phase, where it ends the pending
// text.
void TreeState::Comment() {
    if (parted_) return;
    Process({.kind = Token::Kind::Comment});
}

// A doctype counts only before anything else has moved the page on from Phase::Initial; a later
// one is ignored. Without one, the first token other than whitespace or a comment sets quirks_.
void TreeState::Doctype(const DoctypeToken &token) {
    if (parted_ || phase_ != Phase::Initial || !Empty()) return;
    quirks_ = token.quirks;
    phase_ = Phase::BeforeHtml;
}

// Lets the caller leave out characters that could not change anything. The cases have to agree
// with CharactersIn: text matters in the body while it can still clear framesetOk_ or reopen
// formatting, and in pending table text until something other than whitespace has been seen. The
// answer holds until the next tag or character is processed, not longer.
bool TreeState::WantsCharacters() const {
    if (parted_) return false;
    switch (phase_) {
    case Phase::Text:
    case Phase::InFrameset:
    case Phase::AfterFrameset:
    case Phase::AfterAfterFrameset:
    case Phase::InSelect:
    case Phase::InSelectInTable:
        return false;
    case Phase::InTableText:
        return !tableTextOther_;
    case Phase::InBody:
    case Phase::InCaption:
    case Phase::InCell: {
        if (framesetOk_) return true;
        // Text reopens formatting elements that are closed but still active.
        return !formatting_.empty() && !formatting_.back().marker &&
               !OnStack(formatting_.back().serial);
    }
    default:
        return true;
    }
}

bool TreeState::CdataAllowed() const {
    return !parted_ && !Empty() && Top().ns != Namespace::Html;
}

bool TreeState::TextDropped() const {
    return phase_ == Phase::InFrameset || phase_ == Phase::AfterFrameset ||
           phase_ == Phase::AfterAfterFrameset;
}

// A handler returns true when it changed the phase or the stack and the token must be read again
// under the new state. Example: a page that starts with the text x passes Initial, BeforeHtml,
// BeforeHead, InHead, AfterHead and InBody in six rounds, opening <html>, <head> and <body> and
// closing <head> on the way.
void TreeState::Process(const Token &token) {
    // html5lib hands a token on until a phase keeps it; no page needs more than a few rounds.
    for (int round = 0; round < 64 && !parted_; ++round)
        if (!Dispatch(token)) return;
}

// Decides between the handlers of the current phase and the rules for foreign content. Example:
// after <svg><foreignObject> a <p> start tag gives true, as foreignObject is an HTML integration
// point, so a normal HTML <p> opens inside the SVG. An end tag at the same place gives false and
// goes to EndTagInForeignContent.
bool TreeState::UsesInsertionMode(const Token &token) const {
    if (Empty()) return true;
    const Element &current = Top();
    if (current.ns == Namespace::Html) return true;
    const bool start = token.kind == Token::Kind::StartTag;
    const bool characters = token.kind == Token::Kind::Characters;
    if ((current.flags & Flag::MathMlTextIntegrationPoint) != 0 &&
        ((start && token.name != E::Mglyph && token.name != E::Malignmark) || characters))
        return true;
    // An <svg> directly in <annotation-xml> is read by the insertion mode even when the element is
    // no integration point, so it becomes an SVG element rather than a MathML one named svg.
    if (current.ns == Namespace::MathMl && current.name == E::AnnotationXml && start &&
        token.name == E::Svg)
        return true;
    return (current.flags & Flag::HtmlIntegrationPoint) != 0 && (start || characters);
}

bool TreeState::Dispatch(const Token &token) {
    if (UsesInsertionMode(token)) return ProcessInPhase(phase_, token);
    switch (token.kind) {
    case Token::Kind::StartTag:
        return StartTagInForeignContent(token.start);
    case Token::Kind::EndTag:
        return EndTagInForeignContent(token.name);
    case Token::Kind::Characters:
        // Text in SVG or MathML counts as page content, so a later <frameset> can no longer
        // replace the body. Whitespace and NUL leave the flag alone.
        if (token.characters == CharacterClass::Other && framesetOk_) framesetOk_ = false;
        return false;
    case Token::Kind::Comment:
        return false;
    }
    return false;
}

// Calls the handler of `phase`, which may differ from phase_, and does the checks around start
// tags that hold for more than one phase.
bool TreeState::ProcessInPhase(Phase phase, const Token &token) {
    switch (token.kind) {
    case Token::Kind::StartTag: {
        const NameKey name = token.name;
        // Where html5lib and today's standard read <svg>, <math>, <template> or <frameset>
        // in another place because of an earlier difference, they may read what follows
        // differently.
        if ((unsure_ || templateUnsureDepth_ != 0) &&
            OneOf(name, {E::Svg, E::Math, E::Template, E::Frameset}) && phase != Phase::Text)
            PartIfUnsure(kMisnestedReason);
        if (!Empty() && Top().ns == Namespace::Html && Top().name == E::Template) {
            // Today's standard reads a template's first table tags as a table's: a <col>
            // opens a column group that ignores what html5lib reads.
            if (name == E::Col) Part(kTemplateReason);
            // Remembers the template by how many are open, and only if no outer one is remembered
            // yet. EndTag clears the note when that template closes; until then a <svg>, <math>,
            // <template> or <frameset> start tag parts the readings.
            if (OneOf(name, {E::Caption, E::Colgroup, E::Tbody, E::Td, E::Tfoot, E::Th, E::Thead,
                             E::Tr}) &&
                (phase == Phase::InBody || phase == Phase::InCaption || phase == Phase::InCell) &&
                templateUnsureDepth_ == 0)
                templateUnsureDepth_ = templates_;
        }
        if (name == E::Template && phase != Phase::InSelect && phase != Phase::InSelectInTable) {
            templateSeen_ = true;
            if (phase == Phase::InColumnGroup) MayPart(kTemplateReason);
            // Today's standard opens a template without reopening formatting elements.
            const std::uint64_t before = reconstructed_;
            const bool again = StartTagIn(phase, token.start);
            if (reconstructed_ != before) MayPart(kTemplateReason);
            return again;
        }
        return StartTagIn(phase, token.start);
    }
    case Token::Kind::EndTag:
        return EndTagIn(phase, token.name);
    case Token::Kind::Characters:
        return CharactersIn(phase, token.characters);
    case Token::Kind::Comment:
        // The comment ends the run of table text: the text is dealt with, the table phase comes
        // back, and the comment is read again there, where nothing further happens.
        if (phase == Phase::InTableText) {
            FlushTableText();
            phase_ = tableTextOriginal_;
            return true;
        }
        return false;
    }
    return false;
}

// ---- Characters ------------------------------------------------------------------------------

bool TreeState::CharactersInBody(CharacterClass kind) {
    // NUL is dropped before the formatting elements are reopened, so a stray one cannot change the
    // stack.
    if (kind == CharacterClass::Nul) return false;
    ReconstructFormatting();
    if (kind == CharacterClass::Other) framesetOk_ = false;
    return false;
}

// Whitespace reopens formatting elements like other text but leaves framesetOk_ set, so blanks in
// the body do not rule out a <frameset>.
bool TreeState::SpaceInBody() {
    ReconstructFormatting();
    return false;
}

// Text between table tags is not judged at once, because a blank run is harmless while other text
// counts as body text. The phase is remembered, and the run goes on in InTableText until a tag or
// comment ends it.
void TreeState::CharactersInTable(CharacterClass kind) {
    tableTextOriginal_ = phase_;
    tableTextOther_ = false;
    phase_ = Phase::InTableText;
    if (kind == CharacterClass::Other) tableTextOther_ = true;
}

// The callers restore phase_ from tableTextOriginal_ after this and return true, so the token that
// ended the text is read again by the table phase it belongs to.
void TreeState::FlushTableText() {
    // Text with anything but whitespace goes to the foster parent as a body's text.
    if (tableTextOther_) CharactersInBody(CharacterClass::Other);
    tableTextOther_ = false;
}

bool TreeState::CharactersIn(Phase phase, CharacterClass kind) {
    const bool space = kind == CharacterClass::Space;
    switch (phase) {
    case Phase::Initial:
        if (space) return false;
        // Content before a doctype means that there is none, and such a page is in quirks mode.
        quirks_ = true;
        phase_ = Phase::BeforeHtml;
        return true;
    case Phase::BeforeHtml:
        if (space) return false;
        PushHtml(E::Html);
        phase_ = Phase::BeforeHead;
        return true;
    case Phase::BeforeHead:
        if (space) return false;
        PushHtml(E::Head);
        headSeen_ = true;
        phase_ = Phase::InHead;
        return true;
    case Phase::InHead:
        if (space) return false;
        Pop();
        phase_ = Phase::AfterHead;
        return true;
    case Phase::InHeadNoscript:
        if (space) return false;
        Pop();
        phase_ = Phase::InHead;
        return true;
    case Phase::AfterHead:
        if (space) return false;
        PushHtml(E::Body);
        phase_ = Phase::InBody;
        // A body that text has opened can still give way to a <frameset>, unlike one from a <body>
        // tag, which clears the flag. The character that led here is read again and clears it
        // unless it is NUL.
        framesetOk_ = true;
        return true;
    case Phase::InBody:
        return space ? SpaceInBody() : CharactersInBody(kind);
    case Phase::Text:
        return false;
    case Phase::InTable:
    case Phase::InTableBody:
    case Phase::InRow:
        CharactersInTable(kind);
        return false;
    case Phase::InTableText:
        if (kind == CharacterClass::Other) tableTextOther_ = true;
        return false;
    case Phase::InCaption:
    case Phase::InCell:
        // Whitespace in a caption or cell reopens no formatting elements here, while in InBody it
        // does.
        return space ? false : CharactersInBody(kind);
    case Phase::InColumnGroup: {
        if (space) return false;
        // Taken before the call, which pops the <colgroup>. With <html> on top, EndTagColgroup
        // changes nothing, so the token is dropped: reading it again would find the same state
        // each time. Otherwise the text is read again in InTable.
        const bool ignore = Top().name == E::Html;
        EndTagColgroup();
        return !ignore;
    }
    case Phase::InSelect:
    case Phase::InSelectInTable:
        return false;
    case Phase::AfterBody:
        if (space) return false;
        phase_ = Phase::InBody;
        return true;
    case Phase::InFrameset:
    case Phase::AfterFrameset:
        return false;
    case Phase::AfterAfterBody:
        if (space) return SpaceInBody();
        phase_ = Phase::InBody;
        return true;
    case Phase::AfterAfterFrameset:
        return space ? SpaceInBody() : false;
    }
    return false;
}

// ---- Start tags ------------------------------------------------------------------------------

void TreeState::ParseText(const StartTagToken &token, ContentModel model) {
    // The Text phase lasts until the next end tag, which pops this element and restores
    // originalPhase_. The old phase has to be saved before phase_ is overwritten. contentModel_ is
    // what StartTag returns.
    PushHtml(token.name);
    contentModel_ = model;
    originalPhase_ = phase_;
    phase_ = Phase::Text;
}

bool TreeState::StartTagInHead(const StartTagToken &token) {
    switch (token.name) {
    case E::Html:
        return false;
    case E::Title:
        ParseText(token, ContentModel::Rcdata);
        return false;
    case E::Noframes:
    case E::Style:
        ParseText(token, ContentModel::Rawtext);
        return false;
    case E::Noscript:
        // Scripting is off: <noscript> holds markup.
        PushHtml(E::Noscript);
        phase_ = Phase::InHeadNoscript;
        return false;
    case E::Script:
        ParseText(token, ContentModel::ScriptData);
        return false;
    case E::Base:
    case E::Basefont:
    case E::Bgsound:
    case E::Command:
    case E::Link:
    case E::Meta:
        PushVoid(token.name);
        return false;
    case E::Head:
        return false;
    default:
        // Content that does not belong in the head closes it and is read again after it. This pop
        // takes <head> to be the current node, which holds in the InHead phase; the calls from
        // other phases pass names that have a case above, and a new caller must do so too.
        Pop();
        phase_ = Phase::AfterHead;
        return true;
    }
}

// A <title> or <link> after </head> still belongs to the head, so <head> is pushed for the time of
// the call and then taken out from under what was opened. Example: with just <html> open, <title>
// gives html, head, title, and RemoveAt(1) leaves html, title. The search goes by name because the
// new element may or may not still be open.
void TreeState::StartTagFromHeadAfterHead(const StartTagToken &token) {
    PushHtml(E::Head);
    StartTagInHead(token);
    std::uint64_t position = Depth();
    for (std::size_t index = runs_.size(); index-- > 0;) {
        position -= runs_[index].count;
        const Element &element = runs_[index].element;
        if (element.name == E::Head && !element.adjusted) {
            RemoveAt(position + runs_[index].count - 1);
            break;
        }
    }
}

// Example: in <p>a<div> the <p> is closed before the <div> opens, but in <p><button><div> it stays
// open, since the button scope ends at the <button>.
void TreeState::BodyStartTagClosingP(const StartTagToken &token) {
    if (InScope(E::P, Scope::Button)) BodyEndTagP();
    PushHtml(token.name);
}

// An <li> closes an open <li>, and a <dd> or <dt> closes either of the two. The walk down stops at
// a special element other than <address>, <div> and <p>. Example: in <ul><li>a<li> the first item
// closes, while in <ul><li><ul><li> the inner <ul> stops the walk and the items nest.
void TreeState::BodyListItem(const StartTagToken &token) {
    framesetOk_ = false;
    const bool definition = token.name == E::Dd || token.name == E::Dt;
    bool passedStandardSpecial = false;
    const std::uint64_t depthBefore = Depth();
    for (std::size_t index = runs_.size(); index-- > 0;) {
        // Copied, because EndTagIn below changes runs_ and would leave a reference into it
        // dangling.
        const Element element = runs_[index].element;
        const bool stop =
            !element.adjusted &&
            (definition ? (element.name == E::Dd || element.name == E::Dt) : element.name == E::Li);
        if (stop) {
            EndTagIn(phase_, element.name);
            break;
        }
        const bool html = element.ns == Namespace::Html;
        if ((element.flags & Flag::Special) != 0 &&
            !(html && OneOf(element.name, {E::Address, E::Div, E::P})))
            break;
        if ((element.flags & (Flag::Special | Flag::StandardSpecial)) == Flag::StandardSpecial)
            passedStandardSpecial = true;
    }
    // Today's standard stops at an element it counts special where html5lib goes on.
    if (passedStandardSpecial && Depth() != depthBefore) MayPart(kMisnestedReason);
    if (InScope(E::P, Scope::Button)) EndTagIn(phase_, E::P);
    PushHtml(token.name);
}

bool TreeState::StartTagInBody(const StartTagToken &token) {
    const NameKey name = token.name;
    if (kBodyStartInHead.Has(name)) {
        // Today's standard reads <command> as an ordinary element, left open.
        if (name == E::Command) MayPart(kMisnestedReason);
        return StartTagInHead(token);
    }
    if (kBodyStartClosingP.Has(name)) {
        BodyStartTagClosingP(token);
        return false;
    }
    if (kHeadings.Has(name)) {
        if (InScope(E::P, Scope::Button)) BodyEndTagP();
        // A heading closes another one only when that is the current node: <h1>a<h2> closes the
        // <h1>, but with a <span> open in between both headings stay open.
        if (!Empty() && kHeadings.Has(Top().name) && !Top().adjusted) Pop();
        PushHtml(name);
        return false;
    }
    if (kBodyStartFormatting.Has(name)) {
        ReconstructFormatting();
        AddFormattingElement(token);
        return false;
    }
    if (kBodyStartVoidFormatting.Has(name)) {
        ReconstructFormatting();
        PushVoid(name);
        framesetOk_ = false;
        return false;
    }
    if (kBodyStartIgnored.Has(name)) return false;
    switch (name) {
    case E::Html:
        return false;
    case E::Body:
        // Position 1 is the place right above the root, where <body> stands. The tag opens nothing
        // here; it just rules out a later <frameset>.
        if (Depth() > 1 && At(1).name == E::Body) framesetOk_ = false;
        return false;
    case E::Frameset:
        if (Depth() <= 1 || At(1).name != E::Body || !framesetOk_) return false;
        // Today's standard has said "not ok" to a frameset since the first <template>.
        if (templateSeen_) Part(kTemplateReason);
        // The body and what is open in it give way to the frameset: the stack is cut back to
        // <html>. This is possible only while framesetOk_ holds, that is, before real content has
        // come.
        while (!Empty() && !(Top().name == E::Html && !Top().adjusted))
            Pop();
        PushHtml(E::Frameset);
        phase_ = Phase::InFrameset;
        return false;
    case E::Pre:
    case E::Listing:
        BodyStartTagClosingP(token);
        framesetOk_ = false;
        return false;
    case E::Form:
        // Today's standard keeps no form pointer inside a template.
        if (templates_ > 0) MayPart(kTemplateReason);
        // A set pointer means a form without its </form> yet, and the new tag is ignored, even if
        // the form element itself was popped long ago; only </form> clears the pointer.
        if (formPointer_ != 0) return false;
        if (InScope(E::P, Scope::Button)) BodyEndTagP();
        formPointer_ = NewSerial();
        // The form gets a serial because </form> takes out this very element, wherever it stands
        // on the stack.
        Push({.name = E::Form, .serial = formPointer_});
        return false;
    case E::Li:
    case E::Dd:
    case E::Dt:
        BodyListItem(token);
        return false;
    case E::Plaintext:
        if (InScope(E::P, Scope::Button)) BodyEndTagP();
        PushHtml(name);
        contentModel_ = ContentModel::Plaintext;
        return false;
    // Links do not nest, so the open one is closed as if by </a>. AdoptionAgency can leave it in
    // place, for instance when it is out of scope; the serial, saved beforehand, then serves to
    // remove it from both the stack and the list.
    case E::A: {
        if (const std::size_t found = FormattingNamed(E::A)) {
            const std::uint64_t serial = formatting_[found - 1].serial;
            AdoptionAgency(E::A);
            if (OnStack(serial)) RemoveAt(PositionOf(serial));
            const std::size_t index = FormattingIndexOf(serial);
            if (index < formatting_.size())
                formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(index));
        }
        ReconstructFormatting();
        AddFormattingElement(token);
        return false;
    }
    case E::Nobr:
        ReconstructFormatting();
        if (InScope(E::Nobr, Scope::Default)) {
            EndTagInBody(E::Nobr);
            ReconstructFormatting();
        }
        AddFormattingElement(token);
        return false;
    case E::Button:
        if (InScope(E::Button, Scope::Default)) {
            EndTagInBody(E::Button);
            // The open button is closed and the tag read again. With no other button in scope, the
            // next round opens the new one.
            return true;
        }
        ReconstructFormatting();
        PushHtml(name);
        framesetOk_ = false;
        return false;
    case E::Applet:
    case E::Marquee:
    case E::Object:
        ReconstructFormatting();
        PushHtml(name);
        // Matched by ClearFormattingToMarker at the end tag: a formatting element from outside is
        // neither reopened nor ended by name inside the object.
        PushMarker();
        framesetOk_ = false;
        return false;
    case E::Xmp:
        if (InScope(E::P, Scope::Button)) BodyEndTagP();
        ReconstructFormatting();
        framesetOk_ = false;
        ParseText(token, ContentModel::Rawtext);
        return false;
    case E::Table:
        // In quirks mode a table stays inside the open paragraph, so this is where the result of
        // DoctypeSetsQuirks shows. Example: after <p><table> the <p> is still on the stack in
        // quirks mode and gone otherwise.
        if (!quirks_ && InScope(E::P, Scope::Button)) EndTagInBody(E::P);
        PushHtml(name);
        framesetOk_ = false;
        phase_ = Phase::InTable;
        return false;
    case E::Param:
    case E::Source:
    case E::Track:
        PushVoid(name);
        return false;
    case E::Input: {
        const bool framesetOk = framesetOk_;
        ReconstructFormatting();
        PushVoid(name);
        // A hidden input shows nothing, so it leaves framesetOk_ as it was; any other clears it.
        framesetOk_ = token.typeHidden ? framesetOk : false;
        return false;
    }
    case E::Hr:
        if (InScope(E::P, Scope::Button)) BodyEndTagP();
        PushVoid(name);
        framesetOk_ = false;
        return false;
    case E::Image: {
        StartTagToken image = token;
        image.name = E::Img;
        return StartTagInBody(image);
    }
    case E::Isindex: {
        // html5lib 1.1 makes a small form of it; today's standard an ordinary element.
        MayPart(kMisnestedReason);
        if (formPointer_ != 0) return false;
        // The tags made up here balance: the label and the form are closed again, and formPointer_
        // is back to 0 at the end.
        StartTagInBody({.name = E::Form});
        StartTagInBody({.name = E::Hr});
        StartTagInBody({.name = E::Label});
        CharactersInBody(CharacterClass::Other);
        StartTagInBody({.name = E::Input});
        EndTagInBody(E::Label);
        StartTagInBody({.name = E::Hr});
        EndTagInBody(E::Form);
        return false;
    }
    case E::Textarea:
        // Unlike ParseText, this leaves phase_ alone. The </textarea> then finds the element as an
        // ordinary current node and pops it, in whichever phase the tag stood.
        PushHtml(name);
        contentModel_ = ContentModel::Rcdata;
        framesetOk_ = false;
        return false;
    case E::Iframe:
        framesetOk_ = false;
        ParseText(token, ContentModel::Rawtext);
        return false;
    case E::Noembed:
    case E::Noframes:
        ParseText(token, ContentModel::Rawtext);
        return false;
    case E::Select:
        ReconstructFormatting();
        PushHtml(name);
        framesetOk_ = false;
        // The two select phases differ in one thing: in InSelectInTable the tags of table parts
        // close the <select>, so that a table with a forgotten </select> goes on.
        switch (phase_) {
        case Phase::InTable:
        case Phase::InCaption:
        case Phase::InColumnGroup:
        case Phase::InTableBody:
        case Phase::InRow:
        case Phase::InCell:
            phase_ = Phase::InSelectInTable;
            break;
        default:
            phase_ = Phase::InSelect;
            break;
        }
        return false;
    case E::Rp:
    case E::Rt:
        // Example: in <ruby>a<rt>b<rt>c the second <rt> closes the first, because <rt> is among
        // the elements with an implied end. Outside a <ruby> nothing is closed.
        if (InScope(E::Ruby, Scope::Default)) GenerateImpliedEndTags();
        PushHtml(name);
        return false;
    case E::Rb:
    case E::Rtc:
        // Today's standard closes open ruby parts first and reopens no formatting.
        if (InScope(E::Ruby, Scope::Default)) MayPart(kMisnestedReason);
        ReconstructFormatting();
        PushHtml(name);
        return false;
    case E::Option:
    case E::Optgroup:
        if (!Empty() && Top().name == E::Option && !Top().adjusted) EndTagIn(phase_, E::Option);
        ReconstructFormatting();
        PushHtml(name);
        return false;
    case E::Math:
    case E::Svg: {
        ReconstructFormatting();
        Element element{.name = name, .ns = name == E::Svg ? Namespace::Svg : Namespace::MathMl};
        Push(element);
        // A self-closing <svg/> leaves nothing open. Otherwise the current node is foreign from
        // here on, and Dispatch turns to the rules for foreign content.
        if (token.selfClosing) Pop();
        return false;
    }
    default:
        if (name == E::Dialog || name == E::Search) {
            // Today's standard closes an open <p> before these and reopens no formatting.
            const std::uint64_t before = reconstructed_;
            ReconstructFormatting();
            if (InScope(E::P, Scope::Button) || reconstructed_ != before) MayPart(kMisnestedReason);
            PushHtml(name);
            return false;
        }
        ReconstructFormatting();
        PushHtml(name);
        return false;
    }
}

bool TreeState::StartTagInTable(const StartTagToken &token) {
    // Closes what stands open above the nearest <table>, so that the new part becomes its child.
    // The stop at <html> keeps the root on the stack when there is no table.
    const auto clearToTableContext = [this] {
        while (!Empty() && !(OneOf(Top().name, {E::Table, E::Html}) && !Top().adjusted))
            Pop();
    };
    switch (token.name) {
    case E::Html:
        return false;
    case E::Caption:
        clearToTableContext();
        PushMarker();
        PushHtml(E::Caption);
        phase_ = Phase::InCaption;
        return false;
    case E::Colgroup:
        clearToTableContext();
        PushHtml(E::Colgroup);
        phase_ = Phase::InColumnGroup;
        return false;
    case E::Col:
        clearToTableContext();
        PushHtml(E::Colgroup);
        phase_ = Phase::InColumnGroup;
        // A <col> needs a column group around it. One is opened, and the same tag is read again in
        // InColumnGroup, which takes the <col>.
        return true;
    case E::Tbody:
    case E::Tfoot:
    case E::Thead:
        clearToTableContext();
        PushHtml(token.name);
        phase_ = Phase::InTableBody;
        return false;
    case E::Td:
    case E::Th:
    case E::Tr:
        // Missing levels are added a round at a time. Example: <table><td> pushes <tbody> here,
        // then InTableBody pushes <tr>, then InRow pushes the <td>, its marker and the phase
        // InCell, which leaves table, tbody, tr, td open.
        clearToTableContext();
        PushHtml(E::Tbody);
        phase_ = Phase::InTableBody;
        return true;
    case E::Table:
        // A table directly inside a table ends the open one. Each round goes through the end-tag
        // handler of the phase at hand: from InRow the first closes the row, the next the row
        // group, the next the table, and after that the new <table> is read where the old one
        // stood.
        EndTagIn(phase_, E::Table);
        return true;
    case E::Style:
    case E::Script:
        return StartTagInHead(token);
    case E::Input:
        if (token.typeHidden) {
            PushVoid(E::Input);
            return false;
        }
        return StartTagInBody(token);
    case E::Form:
        if (templates_ > 0) MayPart(kTemplateReason);
        if (formPointer_ == 0) {
            formPointer_ = NewSerial();
            // The element is closed at once but the pointer stays set, so a further <form> is
            // ignored until </form> comes, which then finds no such element on the stack and just
            // clears the pointer.
            Push({.name = E::Form, .serial = formPointer_});
            Pop();
        }
        return false;
    default:
        return StartTagInBody(token);
    }
}

// The phase to return to is not stored but read off the remaining stack, so it is right for a
// <select> in a cell as well as in the body.
void TreeState::EndTagSelect() {
    if (!InScope(E::Select, Scope::Select)) return;
    PopUntilNamed(E::Select);
    ResetInsertionMode();
}

bool TreeState::StartTagInSelect(const StartTagToken &token) {
    switch (token.name) {
    case E::Html:
        return false;
    case E::Option:
        if (Top().name == E::Option && !Top().adjusted) Pop();
        PushHtml(E::Option);
        return false;
    case E::Optgroup:
        if (Top().name == E::Option && !Top().adjusted) Pop();
        if (Top().name == E::Optgroup && !Top().adjusted) Pop();
        PushHtml(E::Optgroup);
        return false;
    case E::Select:
        // A <select> inside a <select> acts as an end tag and opens nothing.
        EndTagSelect();
        return false;
    case E::Input:
    case E::Keygen:
    case E::Textarea:
        if (InScope(E::Select, Scope::Select)) {
            // These controls cannot stand in a <select>: it is closed, and the tag is read again
            // where the <select> stood. If no <select> is in scope, the tag is dropped.
            EndTagSelect();
            return true;
        }
        return false;
    case E::Script:
        return StartTagInHead(token);
    default:
        // Other tags are ignored here. Those that would change the content model, the namespace or
        // the scopes part the readings at once; formatting elements and forms raise only a doubt,
        // since they matter when a later tag depends on the stack.
        if (SelectIgnoresWhatTheStandardReads(token.name)) Part(kSelectReason);
        if (kFormatting.Has(token.name) || OneOf(token.name, {E::Form, E::Isindex}))
            MayPart(kSelectReason);
        return false;
    }
}

// One case for each phase; true means that the token must be read again, under whatever phase_ is
// by then. Callers may pass a phase other than phase_, as the <td> case in InTableBody does, and
// the cases write phase_ in either event.
bool TreeState::StartTagIn(Phase phase, const StartTagToken &token) {
    const NameKey name = token.name;
    switch (phase) {
    case Phase::Initial:
        quirks_ = true;
        phase_ = Phase::BeforeHtml;
        return true;
    case Phase::BeforeHtml:
        PushHtml(E::Html);
        phase_ = Phase::BeforeHead;
        return true;
    case Phase::BeforeHead:
        if (name == E::Html) return false;
        PushHtml(E::Head);
        headSeen_ = true;
        phase_ = Phase::InHead;
        // The <head> tag itself is used up by the push above; another tag has merely implied the
        // head and is read again in InHead.
        return name != E::Head;
    case Phase::InHead:
        return StartTagInHead(token);
    case Phase::InHeadNoscript:
        switch (name) {
        case E::Html:
            return false;
        case E::Basefont:
        case E::Bgsound:
        case E::Link:
        case E::Meta:
        case E::Noframes:
        case E::Style:
            return StartTagInHead(token);
        case E::Head:
        case E::Noscript:
            return false;
        default:
            Pop();
            phase_ = Phase::InHead;
            return true;
        }
    case Phase::AfterHead:
        switch (name) {
        case E::Html:
            return false;
        case E::Body:
            // An explicit <body> rules out a <frameset> after it, while the body that another tag
            // implies further down leaves it possible.
            framesetOk_ = false;
            PushHtml(E::Body);
            phase_ = Phase::InBody;
            return false;
        case E::Frameset:
            PushHtml(E::Frameset);
            phase_ = Phase::InFrameset;
            return false;
        case E::Base:
        case E::Basefont:
        case E::Bgsound:
        case E::Link:
        case E::Meta:
        case E::Noframes:
        case E::Script:
        case E::Style:
        case E::Title:
            StartTagFromHeadAfterHead(token);
            return false;
        case E::Head:
            return false;
        default:
            PushHtml(E::Body);
            phase_ = Phase::InBody;
            framesetOk_ = true;
            return true;
        }
    case Phase::InBody:
        return StartTagInBody(token);
    case Phase::Text:
        return false;
    case Phase::InTable:
        return StartTagInTable(token);
    case Phase::InTableText:
        FlushTableText();
        phase_ = tableTextOriginal_;
        return true;
    case Phase::InCaption:
        if (kTableParts.Has(name)) {
            // Whether a caption is in scope must be asked before EndTagIn closes it. If there was
            // none, nothing has changed, and the tag is dropped instead of being read again.
            const bool ignore = !InScope(E::Caption, Scope::Table);
            EndTagIn(phase_, E::Caption);
            return !ignore;
        }
        return name == E::Html ? false : StartTagInBody(token);
    case Phase::InColumnGroup: {
        if (name == E::Html) return false;
        if (name == E::Col) {
            PushVoid(E::Col);
            return false;
        }
        const bool ignore = Top().name == E::Html;
        EndTagColgroup();
        return !ignore;
    }
    case Phase::InTableBody:
        switch (name) {
        case E::Html:
            return false;
        case E::Tr:
            while (!Empty() &&
                   !(OneOf(Top().name, {E::Tbody, E::Tfoot, E::Thead, E::Html}) && !Top().adjusted))
                Pop();
            PushHtml(E::Tr);
            phase_ = Phase::InRow;
            return false;
        case E::Td:
        case E::Th:
            // Opens the missing row through this same method, which sets phase_ to InRow. The
            // cell's own tag is then read again there.
            StartTagIn(Phase::InTableBody, {.name = E::Tr});
            return true;
        case E::Caption:
        case E::Col:
        case E::Colgroup:
        case E::Tbody:
        case E::Tfoot:
        case E::Thead:
            if (InScope(E::Tbody, Scope::Table) || InScope(E::Thead, Scope::Table) ||
                InScope(E::Tfoot, Scope::Table)) {
                while (!Empty() && !(OneOf(Top().name, {E::Tbody, E::Tfoot, E::Thead, E::Html}) &&
                                     !Top().adjusted))
                    Pop();
                // After the loop the row group itself is the current node, so its name is handed
                // on and the group closed. The phase is then InTable, where the tag is read again.
                EndTagTableRowGroup(Top().name);
                return true;
            }
            return false;
        default:
            return StartTagInTable(token);
        }
    case Phase::InRow:
        switch (name) {
        case E::Html:
            return false;
        case E::Td:
        case E::Th:
            while (!Empty() && !(OneOf(Top().name, {E::Tr, E::Html}) && !Top().adjusted))
                Pop();
            PushHtml(name);
            phase_ = Phase::InCell;
            PushMarker();
            return false;
        case E::Caption:
        case E::Col:
        case E::Colgroup:
        case E::Tbody:
        case E::Tfoot:
        case E::Thead:
        case E::Tr: {
            const bool ignore = !InScope(E::Tr, Scope::Table);
            EndTagTr();
            return !ignore;
        }
        default:
            return StartTagInTable(token);
        }
    case Phase::InCell:
        if (kTableParts.Has(name)) {
            if (InScope(E::Td, Scope::Table) || InScope(E::Th, Scope::Table)) {
                // Example: in <td>a<td>b the second tag closes the first cell, which drops its
                // marker and returns to InRow, and is then read again there and opens the new
                // cell.
                CloseCell();
                return true;
            }
            return false;
        }
        return name == E::Html ? false : StartTagInBody(token);
    case Phase::InSelect:
        return StartTagInSelect(token);
    case Phase::InSelectInTable:
        if (OneOf(name,
                  {E::Caption, E::Table, E::Tbody, E::Tfoot, E::Thead, E::Tr, E::Td, E::Th})) {
            EndTagSelect();
            return true;
        }
        return StartTagInSelect(token);
    case Phase::AfterBody:
        if (name == E::Html) return false;
        // Content after </body> goes on in the body, which works because </body> changes the phase
        // and leaves the elements on the stack.
        phase_ = Phase::InBody;
        return true;
    case Phase::InFrameset:
        switch (name) {
        case E::Frameset:
            PushHtml(E::Frameset);
            return false;
        case E::Frame:
            PushVoid(E::Frame);
            return false;
        case E::Noframes:
            return StartTagInBody(token);
        default:
            return false;
        }
    case Phase::AfterFrameset:
        return name == E::Noframes ? StartTagInHead(token) : false;
    case Phase::AfterAfterBody:
        if (name == E::Html) return false;
        phase_ = Phase::InBody;
        return true;
    case Phase::AfterAfterFrameset:
        if (name == E::Html) return false;
        return name == E::Noframes ? StartTagInHead(token) : false;
    }
    return false;
}

bool TreeState::StartTagInForeignContent(const StartTagToken &token) {
    // An HTML tag such as <p> cannot stand in SVG or MathML, so foreign elements are popped down
    // to an HTML element or an integration point, and the tag is read again as HTML. Example: in
    // <svg><g><p> both <g> and <svg> close first. A <font> does this only with one of its own
    // attributes.
    if (kBreakout.Has(token.name) || (token.name == E::Font && token.fontAttribute)) {
        while (!Empty() && Top().ns != Namespace::Html &&
               (Top().flags & (Flag::HtmlIntegrationPoint | Flag::MathMlTextIntegrationPoint)) == 0)
            Pop();
        return true;
    }
    const Namespace ns = Top().ns;
    // Other tags become elements of the current node's namespace, whatever their name: a <title>
    // in <svg> is an SVG element and does not switch the content model.
    Element element{.name = token.name, .ns = ns};
    if (ns == Namespace::Svg) element.adjusted = IsAdjustedSvgName(token.name);
    if (ns == Namespace::MathMl && token.name == E::AnnotationXml)
        element.integrationPoint = token.encodingHtml;
    Push(element);
    if (token.selfClosing) Pop();
    return false;
}

// ---- End tags --------------------------------------------------------------------------------

void TreeState::BodyEndTagP() {
    // The start tags that close a paragraph check the scope before they call this, so the <p> that
    // is made up here comes from a lone </p> only.
    if (!InScope(E::P, Scope::Button)) {
        // html5lib opens a <p> to close it.
        PushHtml(E::P);
    }
    GenerateImpliedEndTags(E::P);
    PopUntilNamed(E::P);
}

// Closes the nearest element of the name with everything above it, unless a special element stands
// in between, in which case the end tag is ignored. Example: </span> after <span><i> pops both,
// and the entry of <i> stays for reopening; after <span><div> it does nothing.
void TreeState::BodyEndTagOther(NameKey name) {
    bool passedStandardSpecial = false;
    for (std::size_t index = runs_.size(); index-- > 0;) {
        const Element element = runs_[index].element;
        if (element.name == name && !element.adjusted) {
            // Today's standard stops at an element it counts special before reaching it.
            if (passedStandardSpecial) MayPart(kMisnestedReason);
            std::uint64_t position = 0;
            for (std::size_t below = 0; below < index; ++below)
                position += runs_[below].count;
            // The topmost element of the run is the one to close, so equal elements below it in
            // the same run stay open.
            position += runs_[index].count - 1;
            GenerateImpliedEndTags(name);
            PopUntilPopped(std::min(position, Depth()));
            return;
        }
        const std::uint16_t special = element.flags & (Flag::Special | Flag::StandardSpecial);
        if ((special & Flag::Special) != 0) {
            if (special == Flag::Special) MayPart(kMisnestedReason);
            return;
        }
        if (special == Flag::StandardSpecial) passedStandardSpecial = true;
    }
}

// Ends a formatting element whose end tag may be misnested. With no entry in the list the tag is
// treated like an ordinary end tag; with an entry whose element is closed, the entry is dropped;
// with no special element above it, the stack is popped through it. Otherwise a new copy is moved
// above the special element and the search starts over, at most eight times.
void TreeState::AdoptionAgency(NameKey name) {
    // Today's standard first closes a current node of this name that is not active.
    if (!Empty() && Top().ns == Namespace::Html && Top().name == name &&
        FormattingIndexOf(Top().serial) == formatting_.size()) {
        const std::size_t found = FormattingNamed(name);
        if (found != 0 && formatting_[found - 1].serial != Top().serial) MayPart(kMisnestedReason);
    }
    // The usual case: the formatting element is the current node, and nothing needs adopting.
    if (const std::size_t found = FormattingNamed(name);
        found != 0 && !Empty() && formatting_[found - 1].serial == Top().serial) {
        Pop();
        formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(found - 1));
        return;
    }
    // Example: </b> after <b><p> finds <b> at position 2 and the special <p> at 3. The <b> is
    // taken out and a copy put above the <p>, which gives html, body, p, b. The second round finds
    // the copy with nothing special above it, pops it and erases its entry, so html, body, p
    // remain.
    for (int outer = 0; outer < 8; ++outer) {
        const std::size_t found = FormattingNamed(name);
        if (found == 0) {
            BodyEndTagOther(name);
            return;
        }
        const FormattingEntry formattingElement = formatting_[found - 1];
        const bool onStack = OnStack(formattingElement.serial);
        if (onStack && !InScope(formattingElement.name, Scope::Default)) {
            BodyEndTagOther(name);
            return;
        }
        if (!onStack) {
            formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(found - 1));
            return;
        }
        const std::uint64_t formattingPosition = PositionOf(formattingElement.serial);
        std::uint64_t furthestPosition = Depth();
        std::uint64_t standardFurthest = Depth();
        for (std::uint64_t position = formattingPosition; position < Depth(); ++position) {
            const Element element = At(position);
            const bool special = (element.flags & Flag::Special) != 0;
            const bool standardSpecial = (element.flags & Flag::StandardSpecial) != 0;
            // Notes where today's standard would stop, which can be lower than html5lib's place.
            // Depth() stands for nothing found, in both variables; if the two disagree at the end,
            // the result is in doubt.
            if (standardSpecial && standardFurthest == Depth()) standardFurthest = position;
            if (special) {
                furthestPosition = position;
                break;
            }
        }
        if (standardFurthest != furthestPosition) MayPart(kMisnestedReason);
        // No special element stands above the formatting element, so it closes together with what
        // was opened inside it. Entries of other formatting elements popped here stay in the list
        // and are reopened by later content.
        if (furthestPosition == Depth()) {
            PopUntilPopped(formattingPosition);
            const std::size_t index = FormattingIndexOf(formattingElement.serial);
            if (index < formatting_.size())
                formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(index));
            return;
        }
        // The furthest block keeps its place; identify it by an identity of its own.
        Element furthest = At(furthestPosition);
        if (furthest.serial == 0) {
            furthest.serial = NewSerial();
            ReplaceAt(furthestPosition, furthest);
        }
        // The place in the formatting list where the copy will go. It starts at the old entry and
        // moves behind the first inner element that is renewed below.
        std::size_t bookmark = FormattingIndexOf(formattingElement.serial);
        std::uint64_t lastSerial = furthest.serial;
        std::uint64_t nodePosition = PositionOf(furthest.serial);
        int inner = 0;
        bool reachedFormattingElement = false;
        while (inner < 3) {
            ++inner;
            // Goes down from the furthest block towards the formatting element. Removing or
            // replacing at nodePosition does not move what lies below, so one less is the next
            // element in each case.
            --nodePosition;
            Element node = At(nodePosition);
            const std::size_t nodeIndex =
                node.serial == 0 ? formatting_.size() : FormattingIndexOf(node.serial);
            if (nodeIndex == formatting_.size()) {
                // An element without a formatting entry is closed for good; one with an entry is
                // renewed below and stays open.
                RemoveAt(nodePosition);
                continue;
            }
            if (node.serial == formattingElement.serial) {
                reachedFormattingElement = true;
                break;
            }
            if (lastSerial == furthest.serial) bookmark = nodeIndex + 1;
            const std::uint64_t clone = NewSerial();
            // The list and the stack must get the same new serial. With just one of them changed,
            // the entry would look closed, and the next text would reopen it.
            formatting_[nodeIndex].serial = clone;
            node.serial = clone;
            ReplaceAt(nodePosition, node);
            lastSerial = clone;
        }
        // Today's standard goes on to the formatting element, closing what stands between.
        if (!reachedFormattingElement && nodePosition > 0 &&
            At(nodePosition - 1).serial != formattingElement.serial)
            MayPart(kMisnestedReason);
        const std::uint64_t clone = NewSerial();
        FormattingEntry cloneEntry = formattingElement;
        cloneEntry.serial = clone;
        const std::size_t formattingIndex = FormattingIndexOf(formattingElement.serial);
        formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(formattingIndex));
        // The list is one shorter now, so a bookmark at its old end is brought back to the new
        // one; inserting past the end is undefined. Example: with two entries and bookmark 2, the
        // erase leaves one entry, and the copy goes in at 1.
        bookmark = std::min(bookmark, formatting_.size());
        formatting_.insert(formatting_.begin() + static_cast<std::ptrdiff_t>(bookmark), cloneEntry);
        RemoveAt(PositionOf(formattingElement.serial));
        // The position of the furthest block is looked up after the removal, which has moved it
        // down by one. The copy goes right above it.
        InsertAt(PositionOf(furthest.serial) + 1,
                 {.name = formattingElement.name, .serial = clone});
        // The furthest block needs no identity any more.
        const std::uint64_t furthestNow = PositionOf(furthest.serial);
        if (furthestNow < Depth()) {
            Element plain = At(furthestNow);
            // The serial stays where something still refers to it: a formatting entry, the form
            // pointer or a template. A template must not go through ReplaceAt here either, since
            // its removal would count as a closing and part the readings.
            if (FormattingIndexOf(plain.serial) == formatting_.size() &&
                plain.serial != formPointer_ &&
                !(plain.ns == Namespace::Html && plain.name == E::Template)) {
                plain.serial = 0;
                ReplaceAt(furthestNow, plain);
            }
        }
    }
}

bool TreeState::EndTagInHead(NameKey name) {
    switch (name) {
    case E::Head:
        Pop();
        phase_ = Phase::AfterHead;
        return false;
    case E::Br:
    case E::Html:
    case E::Body:
        Pop();
        phase_ = Phase::AfterHead;
        // These three end tags imply the end of the head and are read again after it; </head>
        // itself is used up.
        return true;
    default:
        return false;
    }
}

bool TreeState::EndTagInBody(NameKey name) {
    if (kBodyEndBlock.Has(name)) {
        // Without an open element of the name in scope the end tag is ignored. Example: </ul> with
        // <li><p> open inside it first lets <p> and <li> end by implication and then pops the
        // <ul>.
        if (InScope(name, Scope::Default)) {
            GenerateImpliedEndTags();
            PopUntilNamed(name);
        }
        return false;
    }
    if (kHeadings.Has(name)) {
        bool inScope = false;
        // Counts from H1 to H6, so their keys have to follow one another without a gap. A
        // heading's end tag closes whichever heading is open: </h2> ends an <h1>.
        for (NameKey heading = E::H1; heading <= E::H6; ++heading)
            inScope = inScope || InScope(heading, Scope::Default);
        if (inScope) {
            GenerateImpliedEndTags();
            while (!Empty()) {
                const Element element = Pop();
                if (kHeadings.Has(element.name) && !element.adjusted) break;
            }
        }
        return false;
    }
    if (kFormatting.Has(name)) {
        AdoptionAgency(name);
        return false;
    }
    switch (name) {
    case E::Body:
        // Nothing is popped: <body> stays on the stack, so content after it can go on in the body.
        if (InScope(E::Body, Scope::Default)) phase_ = Phase::AfterBody;
        return false;
    case E::Html:
        if (InScope(E::Body, Scope::Default)) {
            EndTagInBody(E::Body);
            return true;
        }
        return false;
    case E::Form: {
        if (templates_ > 0) MayPart(kTemplateReason);
        const std::uint64_t form = formPointer_;
        // The pointer is cleared even when the form is not open or not in scope, so the next
        // <form> tag counts again.
        formPointer_ = 0;
        if (form == 0 || !InScopeSerial(form, Scope::Default)) return false;
        GenerateImpliedEndTags();
        // Takes out the form alone. After <form><div>, </form> leaves the <div> open, whereas a
        // pop would have closed it as well.
        if (OnStack(form)) RemoveAt(PositionOf(form));
        return false;
    }
    case E::P:
        BodyEndTagP();
        return false;
    case E::Dd:
    case E::Dt:
    case E::Li:
        // The list scope ends at <ul> and <ol>, so an </li> in a nested list that has no item yet
        // does not close the outer item.
        if (InScope(name, name == E::Li ? Scope::List : Scope::Default)) {
            GenerateImpliedEndTags(name);
            PopUntilNamed(name);
        }
        return false;
    case E::Applet:
    case E::Marquee:
    case E::Object:
        if (InScope(name, Scope::Default)) GenerateImpliedEndTags();
        if (InScope(name, Scope::Default)) {
            PopUntilNamed(name);
            ClearFormattingToMarker();
        }
        return false;
    case E::Br:
        // A </br> is read as a <br>: it reopens formatting elements and leaves nothing of its own
        // on the stack.
        ReconstructFormatting();
        PushVoid(E::Br);
        return false;
    default:
        if (name == E::Search && !(Top().ns == Namespace::Html && Top().name == E::Search))
            MayPart(kMisnestedReason);
        BodyEndTagOther(name);
        return false;
    }
}

void TreeState::EndTagTable() {
    if (!InScope(E::Table, Scope::Table)) return;
    GenerateImpliedEndTags();
    PopUntilNamed(E::Table);
    // With tables nested in cells, the enclosing <td> is still on the stack and the phase becomes
    // InCell again; for an outermost table in the body it becomes InBody.
    ResetInsertionMode();
}

bool TreeState::EndTagInTable(NameKey name) {
    if (name == E::Table) {
        EndTagTable();
        return false;
    }
    return kTableEndIgnored.Has(name) ? false : EndTagInBody(name);
}

bool TreeState::EndTagCaption() {
    if (!InScope(E::Caption, Scope::Table)) return false;
    GenerateImpliedEndTags();
    PopUntilNamed(E::Caption);
    ClearFormattingToMarker();
    phase_ = Phase::InTable;
    return false;
}

void TreeState::EndTagColgroup() {
    if (Top().name == E::Html) return;
    Pop();
    phase_ = Phase::InTable;
}

void TreeState::EndTagTableRowGroup(NameKey name) {
    // The loop stops with the row group as the current node, and the pop after it closes the
    // group. The scope check comes first, because without an open group that pop would take
    // <html>.
    if (!InScope(name, Scope::Table)) return;
    while (!Empty() &&
           !(OneOf(Top().name, {E::Tbody, E::Tfoot, E::Thead, E::Html}) && !Top().adjusted))
        Pop();
    Pop();
    phase_ = Phase::InTable;
}

void TreeState::EndTagTr() {
    if (!InScope(E::Tr, Scope::Table)) return;
    while (!Empty() && !(OneOf(Top().name, {E::Tr, E::Html}) && !Top().adjusted))
        Pop();
    Pop();
    phase_ = Phase::InTableBody;
}

void TreeState::EndTagTableCell(NameKey name) {
    // Names must agree: </td> does not close a <th>. The scope ends at the nearest <table>, so a
    // cell of an outer table is out of reach. Removing the formatting entries up to the marker
    // undoes the PushMarker of the cell's start.
    if (!InScope(name, Scope::Table)) return;
    GenerateImpliedEndTags(name);
    PopUntilNamed(name);
    ClearFormattingToMarker();
    phase_ = Phase::InRow;
}

void TreeState::CloseCell() {
    if (InScope(E::Td, Scope::Table))
        EndTagTableCell(E::Td);
    else if (InScope(E::Th, Scope::Table))
        EndTagTableCell(E::Th);
}

bool TreeState::EndTagInSelect(NameKey name) {
    switch (name) {
    case E::Option:
        if (Top().name == E::Option && !Top().adjusted) Pop();
        return false;
    case E::Optgroup:
        // A </optgroup> also ends an <option> that stands directly in the group: Depth() - 2 is
        // the element right below the current node. The group is then on top, and the next line
        // pops it.
        if (Top().name == E::Option && !Top().adjusted && Depth() >= 2 &&
            At(Depth() - 2).name == E::Optgroup)
            Pop();
        if (Top().name == E::Optgroup && !Top().adjusted) Pop();
        return false;
    case E::Select:
        EndTagSelect();
        return false;
    default:
        // Today's standard reads this end tag as a body's: it may close what stands around
        // the <select>, or a formatting element.
        if (kFormatting.Has(name) || name == E::Form || InScope(name, Scope::Default))
            MayPart(kSelectReason);
        return false;
    }
}

bool TreeState::EndTagIn(Phase phase, NameKey name) {
    switch (phase) {
    case Phase::Initial:
        quirks_ = true;
        phase_ = Phase::BeforeHtml;
        return true;
    case Phase::BeforeHtml:
        if (!OneOf(name, {E::Head, E::Body, E::Html, E::Br})) return false;
        PushHtml(E::Html);
        phase_ = Phase::BeforeHead;
        return true;
    case Phase::BeforeHead:
        if (!OneOf(name, {E::Head, E::Body, E::Html, E::Br})) return false;
        PushHtml(E::Head);
        headSeen_ = true;
        phase_ = Phase::InHead;
        return true;
    case Phase::InHead:
        return EndTagInHead(name);
    case Phase::InHeadNoscript:
        if (name == E::Noscript) {
            Pop();
            phase_ = Phase::InHead;
            return false;
        }
        if (name == E::Br) {
            Pop();
            phase_ = Phase::InHead;
            return true;
        }
        return false;
    case Phase::AfterHead:
        if (!OneOf(name, {E::Body, E::Html, E::Br})) return false;
        PushHtml(E::Body);
        phase_ = Phase::InBody;
        framesetOk_ = true;
        return true;
    case Phase::InBody:
        return EndTagInBody(name);
    case Phase::Text:
        // The name needs no check: the current node is the element that ParseText pushed, as no
        // other token opens anything in this phase.
        Pop();
        phase_ = originalPhase_;
        return false;
    case Phase::InTable:
        return EndTagInTable(name);
    case Phase::InTableText:
        FlushTableText();
        phase_ = tableTextOriginal_;
        return true;
    case Phase::InCaption:
        switch (name) {
        case E::Caption:
            return EndTagCaption();
        case E::Table: {
            // As with the start tags, the scope is asked before the caption is closed. If one was
            // open, the </table> is read again in InTable and closes the table itself.
            const bool ignore = !InScope(E::Caption, Scope::Table);
            EndTagIn(phase_, E::Caption);
            return !ignore;
        }
        case E::Body:
        case E::Col:
        case E::Colgroup:
        case E::Html:
        case E::Tbody:
        case E::Td:
        case E::Tfoot:
        case E::Th:
        case E::Thead:
        case E::Tr:
            return false;
        default:
            return EndTagInBody(name);
        }
    case Phase::InColumnGroup: {
        if (name == E::Colgroup) {
            EndTagColgroup();
            return false;
        }
        if (name == E::Col) return false;
        const bool ignore = Top().name == E::Html;
        EndTagColgroup();
        return !ignore;
    }
    case Phase::InTableBody:
        switch (name) {
        case E::Tbody:
        case E::Tfoot:
        case E::Thead:
            EndTagTableRowGroup(name);
            return false;
        case E::Table:
            if (InScope(E::Tbody, Scope::Table) || InScope(E::Thead, Scope::Table) ||
                InScope(E::Tfoot, Scope::Table)) {
                while (!Empty() && !(OneOf(Top().name, {E::Tbody, E::Tfoot, E::Thead, E::Html}) &&
                                     !Top().adjusted))
                    Pop();
                EndTagTableRowGroup(Top().name);
                return true;
            }
            return false;
        case E::Body:
        case E::Caption:
        case E::Col:
        case E::Colgroup:
        case E::Html:
        case E::Td:
        case E::Th:
        case E::Tr:
            return false;
        default:
            return EndTagInTable(name);
        }
    case Phase::InRow:
        switch (name) {
        case E::Tr:
            EndTagTr();
            return false;
        case E::Table: {
            const bool ignore = !InScope(E::Tr, Scope::Table);
            EndTagTr();
            return !ignore;
        }
        case E::Tbody:
        case E::Tfoot:
        case E::Thead:
            // The end of a row group closes the row only if that group is open in this table. The
            // row goes first, and the tag is read again in InTableBody, where it ends the group.
            if (InScope(name, Scope::Table)) {
                EndTagTr();
                return true;
            }
            return false;
        case E::Body:
        case E::Caption:
        case E::Col:
        case E::Colgroup:
        case E::Html:
        case E::Td:
        case E::Th:
            return false;
        default:
            return EndTagInTable(name);
        }
    case Phase::InCell:
        switch (name) {
        case E::Td:
        case E::Th:
            EndTagTableCell(name);
            return false;
        case E::Body:
        case E::Caption:
        case E::Col:
        case E::Colgroup:
        case E::Html:
            return false;
        case E::Table:
        case E::Tbody:
        case E::Tfoot:
        case E::Thead:
        case E::Tr:
            // Example: </table> after <table><tr><td>x closes the cell, then the row, then the row
            // group, then the table, in four rounds, each in the phase that the last one left.
            // With no such element in the table scope the tag is dropped and the cell stays open.
            if (InScope(name, Scope::Table)) {
                CloseCell();
                return true;
            }
            return false;
        default:
            return EndTagInBody(name);
        }
    case Phase::InSelect:
        return EndTagInSelect(name);
    case Phase::InSelectInTable:
        if (OneOf(name,
                  {E::Caption, E::Table, E::Tbody, E::Tfoot, E::Thead, E::Tr, E::Td, E::Th})) {
            // Unlike the start tags of table parts, an end tag closes the <select> only if the
            // element that it names is open in this table.
            if (InScope(name, Scope::Table)) {
                EndTagSelect();
                return true;
            }
            return false;
        }
        return EndTagInSelect(name);
    case Phase::AfterBody:
        if (name == E::Html) {
            phase_ = Phase::AfterAfterBody;
            return false;
        }
        phase_ = Phase::InBody;
        return true;
    case Phase::InFrameset:
        if (name == E::Frameset) {
            if (Top().name != E::Html) Pop();
            // With framesets nested, the enclosing one is now the current node and the phase
            // stays. After the outermost has closed, the frameset part of the page is over.
            if (Top().name != E::Frameset) phase_ = Phase::AfterFrameset;
        }
        return false;
    case Phase::AfterFrameset:
        if (name == E::Html) phase_ = Phase::AfterAfterFrameset;
        return false;
    case Phase::AfterAfterBody:
        phase_ = Phase::InBody;
        return true;
    case Phase::AfterAfterFrameset:
        return false;
    }
    return false;
}

bool TreeState::EndTagInForeignContent(NameKey name) {
    const bool integrationPoint =
        (Top().flags & (Flag::HtmlIntegrationPoint | Flag::MathMlTextIntegrationPoint)) != 0;
    // Today's standard closes SVG and MathML before these two end tags.
    if (!integrationPoint && (name == E::Br || (name == E::P && !InScope(E::P, Scope::Button))))
        Part(kForeignEndReason);
    // Kept as the position of the lowest element of the run at hand while the walk goes down.
    // Example: with html, body, svg, g, g open, the run of <g> starts at 3, and </g> pops down to
    // 3 + 2 - 1 = 4 elements, which closes one <g>.
    std::uint64_t position = Depth();
    for (std::size_t index = runs_.size(); index-- > 0;) {
        const Element element = runs_[index].element;
        position -= runs_[index].count;
        // The walk hands the token to the insertion mode at the first HTML element.
        if (element.ns == Namespace::Html) return EndTagIn(phase_, name);
        // html5lib compares a foreign element's name in lower case: its key. The topmost of
        // a run of equal elements is the one it meets first.
        if (element.name == name) {
            PopUntilPopped(position + runs_[index].count - 1);
            return false;
        }
    }
    return false;
}

// Reads the phase off the stack after a <select> or <table> has closed: the nearest HTML element
// with a case here decides. Foreign elements are passed over, so an SVG element that shares a name
// with one of these has no say. If none decides, the phase is InBody.
void TreeState::ResetInsertionMode() {
    for (std::size_t index = runs_.size(); index-- > 0;) {
        const Element &element = runs_[index].element;
        if (element.ns != Namespace::Html) continue;
        switch (element.name) {
        case E::Select:
            phase_ = Phase::InSelect;
            return;
        case E::Td:
        case E::Th:
            phase_ = Phase::InCell;
            return;
        case E::Tr:
            phase_ = Phase::InRow;
            return;
        case E::Tbody:
        case E::Thead:
        case E::Tfoot:
            phase_ = Phase::InTableBody;
            return;
        case E::Caption:
            phase_ = Phase::InCaption;
            return;
        case E::Colgroup:
            phase_ = Phase::InColumnGroup;
            return;
        case E::Table:
            phase_ = Phase::InTable;
            return;
        case E::Head:
        case E::Body:
            phase_ = Phase::InBody;
            return;
        case E::Frameset:
            phase_ = Phase::InFrameset;
            return;
        default:
            break;
        }
    }
    phase_ = Phase::InBody;
}
