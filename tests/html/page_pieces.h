#pragma once

#include "html/page_rewriters.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Ways to cut a page into pieces, for the tests that hold a result to be the same however the
// page arrives: whole, at each single point, and a byte at a time.
std::vector<std::vector<std::string_view>> EveryCut(std::string_view page);

// The page's spans as "Kind:bytes" lines, runs of one kind joined, so that the listing is the
// same however the page was cut. Example: "<b>Ω</b>" -> "Copy:<b>\nText:Ω\nCopy:</b>\n".
std::string SpansOf(const std::vector<std::string_view> &pieces);

// What the encoder (GreekLettersSelection) or the decoder makes of the pieces in UTF-8; the
// notice, if any, in `notice`. The encoder's InvalidPageBytes goes to the caller.
std::string Encoded(const std::vector<std::string_view> &pieces, std::string *notice = nullptr);
std::string Decoded(const std::vector<std::string_view> &pieces, std::string *notice = nullptr);

// The same with the reader and the writer apart, as a pipeline puts them on two threads: each
// piece given to the reader from memory that is overwritten once it returns, its spans handed
// over in a PageSpanBatch.
std::string EncodedInBatches(const std::vector<std::string_view> &pieces);
std::string DecodedInBatches(const std::vector<std::string_view> &pieces);

// The same over any rewriter: `make` builds it around the taker it is given.
using MakeRewriter = std::function<std::unique_ptr<PageRewriter>(PageBytesTaker)>;
std::string Rewritten(const MakeRewriter &make, const std::vector<std::string_view> &pieces,
                      std::string *notice = nullptr);

// A notice as "line:column: reason".
std::string NoticeText(const PageNotice &notice);
