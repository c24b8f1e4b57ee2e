#pragma once

#include "html/element_names.h"

#include <cstdint>
#include <string_view>
#include <vector>

// What the page's tree builder knows that the tokenizer's states depend on: the stack of open
// elements and the insertion mode, as html5lib 1.1 (Debian's python3-html5lib, the tests'
// judge) builds them, with scripting off. No tree is built: each token only moves the stack
// and the mode, and a start tag says which content model the tokenizer goes on in.
//
// Where the HTML standard of today reads a page differently from html5lib 1.1 in a way that can
// change which bytes are text (the 2025 <select> parsing, <template>, a </p> or </br> in SVG or
// MathML, the longer list of special elements), the two readings have parted: from that token
// on nothing is rewritten (Parted()). A difference that changes only the shape of the HTML
// elements' stack (a misnested <b> resolved another way) parts the readings only at the next
// <svg>, <math>, <template> or <frameset>, or at once while SVG or MathML is open.
//
// Memory stays flat: the stack holds runs of equal elements (a gigabyte of nested <div> or
// <svg> is one run), and at most kMostRuns runs and kMostFormattingEntries active formatting
// elements; a page past either parts the readings there.

enum class Namespace : std::uint8_t { Html, Svg, MathMl };

// How the tokenizer reads what follows a start tag.
enum class ContentModel : std::uint8_t { Data, Rcdata, Rawtext, ScriptData, Plaintext };

// A character token as the tree builder tells them apart: ASCII whitespace, U+0000 as the data
// state gives it, anything else (a reference's character included).
enum class CharacterClass : std::uint8_t { Space, Nul, Other };

struct StartTagToken {
    NameKey name = 0;
    bool selfClosing = false;
    // A color, face or size attribute (what makes <font> leave SVG or MathML).
    bool fontAttribute = false;
    // The first type attribute is "hidden", the first encoding attribute "text/html" or
    // "application/xhtml+xml", in any case.
    bool typeHidden = false;
    bool encodingHtml = false;
    // The attributes, the first of each name, as an order-independent hash of their bytes:
    // two formatting elements with the same hash count as the same (Noah's Ark clause).
    std::uint64_t attributes = 0;
};

struct DoctypeToken {
    // The doctype sets quirks mode: see DoctypeSetsQuirks.
    bool quirks = false;
};

// Whether a doctype puts the page in quirks mode, by html5lib's table. `name` is lower-case;
// the identifiers are absent (has... false) or as given, of which only the first
// kDoctypeIdentifierBytes bytes are looked at (`cut` when more followed). Example: name
// "html" with no identifiers -> false; no doctype at all is quirks too (the tree builder's own
// rule). `correct` is false where the tokenizer forces quirks (a doctype cut off by EOF...).
inline constexpr std::size_t kDoctypeIdentifierBytes = 96;
bool DoctypeSetsQuirks(bool correct, std::string_view name, bool hasPublic,
                       std::string_view publicId, bool publicCut, bool hasSystem,
                       std::string_view systemId, bool systemCut);

class TreeState {
public:
    static constexpr std::size_t kMostRuns = 4096;
    static constexpr std::size_t kMostFormattingEntries = 4096;

    TreeState();

    ContentModel StartTag(const StartTagToken &token);
    void EndTag(NameKey name);
    void Character(CharacterClass kind);
    void Comment();
    void Doctype(const DoctypeToken &token);

    // Whether the tree builder does anything with a character token now: false once the mode
    // and the stack stay as they are for any more text (the usual case in a page's body).
    bool WantsCharacters() const;
    // Whether a "<![CDATA[" starts a CDATA section: the current node is not HTML.
    bool CdataAllowed() const;
    // Whether the tree drops text that is not whitespace (frameset pages): then a reference
    // and a character are not the same there (html5lib keeps or drops whitespace by token).
    bool TextDropped() const;

    // The readings have parted: rewrite nothing from the token that parted them on.
    bool Parted() const { return parted_; }
    std::string_view PartedReason() const { return partedReason_; }

    // Runs held on the stack, for the tests of flat memory.
    std::size_t RunsHeld() const { return runs_.size(); }

private:
    enum class Phase : std::uint8_t {
        Initial,
        BeforeHtml,
        BeforeHead,
        InHead,
        InHeadNoscript,
        AfterHead,
        InBody,
        Text,
        InTable,
        InTableText,
        InCaption,
        InColumnGroup,
        InTableBody,
        InRow,
        InCell,
        InSelect,
        InSelectInTable,
        AfterBody,
        InFrameset,
        AfterFrameset,
        AfterAfterBody,
        AfterAfterFrameset,
    };

    struct Element {
        NameKey name = 0;
        Namespace ns = Namespace::Html;
        // MathML annotation-xml with an HTML encoding.
        bool integrationPoint = false;
        // An SVG element whose name html5lib writes in mixed case.
        bool adjusted = false;
        // Identity, for an element that the active formatting elements or the form pointer
        // name, or a template; 0 for any other, which lets equal neighbours share a run.
        std::uint64_t serial = 0;
        // What the tree builder asks about it (the Flag bits of tree_state.cpp), set on the
        // stack from the fields above.
        std::uint16_t flags = 0;

        bool operator==(const Element &) const = default;
    };

    struct Run {
        Element element;
        std::uint64_t count = 0;
    };

    struct FormattingEntry {
        bool marker = false;
        NameKey name = 0;
        std::uint64_t attributes = 0;
        std::uint64_t serial = 0;
    };

    enum class Scope : std::uint8_t { Default, Button, List, Table, Select };

    struct Token {
        enum class Kind : std::uint8_t {
            StartTag,
            EndTag,
            Characters,
            Comment
        } kind = Kind::StartTag;
        StartTagToken start = {};
        NameKey name = 0;
        CharacterClass characters = CharacterClass::Other;
    };

    // Each handler returns true when the token is to be processed again (html5lib returns it).
    bool InBodyWithHtmlCurrentNode() const;
    void Process(const Token &token);
    bool Dispatch(const Token &token);
    bool UsesInsertionMode(const Token &token) const;
    bool ProcessInPhase(Phase phase, const Token &token);

    bool StartTagIn(Phase phase, const StartTagToken &token);
    bool EndTagIn(Phase phase, NameKey name);
    bool CharactersIn(Phase phase, CharacterClass kind);

    bool StartTagInHead(const StartTagToken &token);
    bool StartTagInBody(const StartTagToken &token);
    bool StartTagInTable(const StartTagToken &token);
    bool StartTagInSelect(const StartTagToken &token);
    bool EndTagInHead(NameKey name);
    bool EndTagInBody(NameKey name);
    bool EndTagInTable(NameKey name);
    bool EndTagInSelect(NameKey name);
    bool CharactersInBody(CharacterClass kind);
    bool SpaceInBody();
    void CharactersInTable(CharacterClass kind);
    bool StartTagInForeignContent(const StartTagToken &token);
    bool EndTagInForeignContent(NameKey name);

    void BodyStartTagClosingP(const StartTagToken &token);
    void BodyListItem(const StartTagToken &token);
    void BodyEndTagP();
    void BodyEndTagOther(NameKey name);
    void AdoptionAgency(NameKey name);
    void AddFormattingElement(const StartTagToken &token);
    void FlushTableText();
    void ParseText(const StartTagToken &token, ContentModel model);
    void EndTagSelect();
    bool EndTagCaption();
    void EndTagColgroup();
    void EndTagTableRowGroup(NameKey name);
    void EndTagTr();
    void EndTagTableCell(NameKey name);
    void EndTagTable();
    void CloseCell();
    void StartTagFromHeadAfterHead(const StartTagToken &token);
    void ResetInsertionMode();

    // The stack.
    void Push(Element element);
    void PushHtml(NameKey name);
    void PushVoid(NameKey name);
    Element Pop();
    // The current node; an empty stack (only ever met after the readings parted) gives an
    // element of no name.
    const Element &Top() const {
        static const Element none{};
        return runs_.empty() ? none : runs_.back().element;
    }
    bool Empty() const { return runs_.empty(); }
    std::uint64_t Depth() const { return depth_; }
    Element At(std::uint64_t position) const;
    std::uint64_t PositionOf(std::uint64_t serial) const;
    bool OnStack(std::uint64_t serial) const;
    void RemoveAt(std::uint64_t position);
    void InsertAt(std::uint64_t position, Element element);
    void ReplaceAt(std::uint64_t position, Element element);
    void PopUntilNamed(NameKey name);
    void PopUntilPopped(std::uint64_t position);
    void Forget(std::uint64_t serial);
    void Counted(const Element &element, std::int64_t change);

    bool InScope(NameKey name, Scope scope) const;
    bool InScopeSerial(std::uint64_t serial, Scope scope) const;
    void GenerateImpliedEndTags(NameKey except = 0);

    // The active formatting elements.
    void ReconstructFormatting();
    void ClearFormattingToMarker();
    void PushMarker();
    std::size_t FormattingNamed(NameKey name) const; // index + 1, or 0
    std::size_t FormattingIndexOf(std::uint64_t serial) const;
    void AddFormattingEntry(FormattingEntry entry);

    // The readings part, or may part (see the top of this file).
    void Part(std::string_view reason);
    void MayPart(std::string_view reason);
    void PartIfUnsure(std::string_view reason);

    std::uint64_t NewSerial() { return ++serials_; }

    std::vector<Run> runs_;
    std::uint64_t depth_ = 0;
    std::uint64_t foreign_ = 0;
    std::uint64_t templates_ = 0;
    std::vector<FormattingEntry> formatting_;
    Phase phase_ = Phase::Initial;
    Phase originalPhase_ = Phase::Initial;
    Phase tableTextOriginal_ = Phase::InTable;
    bool tableTextOther_ = false;
    bool framesetOk_ = true;
    bool quirks_ = false;
    bool headSeen_ = false;
    std::uint64_t formPointer_ = 0;
    std::uint64_t serials_ = 0;
    ContentModel contentModel_ = ContentModel::Data;
    std::uint64_t reconstructed_ = 0;

    // Where html5lib 1.1 and today's standard may differ.
    bool templateSeen_ = false;
    bool templatePopAllowed_ = false;
    bool foreignTemplatePopped_ = false;
    std::uint64_t lastTemplatePopped_ = 0;
    bool unsure_ = false;
    std::uint64_t templateUnsureDepth_ = 0;
    bool parted_ = false;
    std::string_view partedReason_;
};
