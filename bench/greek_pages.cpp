/*
 * Builds synthetic Greek web pages by appending fixed markup and varying pieces to one growing
 * string. Two sources feed each page: a cursor over one long prose text, which supplies the words,
 * and a small number generator, which supplies counts, lengths and link numbers. Both are seeded
 * from the variant and carried from page to page, so later pages continue where earlier ones
 * stopped. The output therefore depends on the exact order of takes and draws: adding, removing or
 * moving one changes the bytes that follow for the same variant.
 */
#include "greek_pages.h"

#include "greek_corpus.h"
#include "utf/utf.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

class Draws {
public:
    explicit Draws(unsigned variant)
        : state_(variant * 0x9E3779B97F4A7C15ULL + 7U) {}
    // Gives a number from 0 to bound - 1; bound must not be zero. The multiplication wraps modulo
    // 2^64, which is part of the generator.
    std::uint32_t Below(std::uint32_t bound) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so the remainder is taken
        // from the top 31 bits.
        return static_cast<std::uint32_t>((state_ >> 33) % bound);
    }

private:
    std::uint64_t state_;
};

// Greek prose in UTF-8, cut from one long text so that every page reads differently.
class Prose {
public:
    explicit Prose(unsigned variant) {
        std::string text;
        ToUtf8Strict(GreekProse(std::size_t{1} << 18, false, variant), text);
        text_ = std::move(text);
    }
    // About `bytes` of it, starting and ending at a space.
    std::string_view Take(std::size_t bytes) {
        // Starts over while there is still room for the piece plus 64 bytes in which to find its
        // first space and the end of its last word.
        if (at_ + bytes + 64 > text_.size()) at_ = 0;
        std::size_t begin = text_.find(' ', at_);
        // The piece runs on to the end of a word: with begin 10 and bytes 12 the search starts at
        // 22, and a space at 25 gives the 14 bytes from 11 to 24.
        std::size_t end = text_.find(' ', begin + bytes);
        if (end == std::string::npos) end = text_.size();
        // The closing space is kept as the next piece's opening one, so no word is skipped between
        // takes.
        at_ = end;
        return std::string_view(text_).substr(begin + 1, end - begin - 1);
    }

private:
    std::string text_;
    std::size_t at_ = 0;
};

constexpr std::string_view kStyle = R"(<style>
body { font-family: "Noto Sans", sans-serif; margin: 0 auto; max-width: 60em; }
nav a { padding: 0.5em 1em; color: #1a4c8b; text-decoration: none; }
.notice::before { content: "Προσοχή: "; font-weight: bold; }
table.prices td { border-bottom: 1px solid #ddd; padding: 0.25em 0.5em; }
</style>
)";

// A raw string ends at the first closing parenthesis followed by a double quote, so the script
// must not contain that pair.
constexpr std::string_view kScript = R"(<script>
document.addEventListener("DOMContentLoaded", function () {
  var form = document.querySelector("form.search");
  if (!form) { return; }
  form.addEventListener("submit", function (event) {
    if (form.q.value.length < 2) { event.preventDefault(); alert("Γράψτε τουλάχιστον δύο γράμματα"); }
  });
  document.title = document.title + " — Καλημέρα";
});
</script>
)";

constexpr std::string_view kIcon =
    R"(<svg width="16" height="16" viewBox="0 0 16 16" aria-hidden="true"><path d="M8 0L16 8L8 16L0 8Z" fill="#1a4c8b"/><title>Αρχική</title></svg>)";

// Appends one page without clearing what is there. Prose goes unescaped into attributes, JSON and
// text, so it must hold no quotes or markup characters.
void Page(std::string &out, Prose &prose, Draws &draws, unsigned number) {
    out += "<!DOCTYPE html>\n<html lang=\"el\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<meta name=\"description\" content=\"";
    out += prose.Take(120);
    out += "\">\n<title>";
    out += prose.Take(30);
    out += " | Σελίδα ";
    out += std::to_string(number);
    out += "</title>\n<link rel=\"stylesheet\" href=\"/css/site.css?v=3\">\n";
    out += kStyle;
    out += "<script type=\"application/ld+json\">{\"@context\": \"https://schema.org\", "
           "\"@type\": \"Article\", \"headline\": \"";
    out += prose.Take(40);
    out += "\", \"inLanguage\": \"el\"}</script>\n</head>\n<body class=\"page-";
    out += std::to_string(number % 7);
    out += "\">\n<header><a href=\"/\" class=\"logo\">";
    out += kIcon;
    out += "</a>\n<nav>\n";
    for (int link = 0; link < 6; ++link) {
        out += "<a href=\"/el/katigoria-";
        out += std::to_string(link);
        out += "/\" title=\"";
        out += prose.Take(25);
        out += "\">";
        out += prose.Take(12);
        out += "</a>\n";
    }
    out +=
        "</nav>\n<form class=\"search\" action=\"/search\" method=\"get\"><input type=\"search\" "
        "name=\"q\" placeholder=\"Αναζήτηση…\" aria-label=\"Αναζήτηση\"><select name=\"lang\">"
        "<option value=\"el\" selected>Ελληνικά</option><option value=\"en\">English</option>"
        "</select><button type=\"submit\">Εύρεση</button></form>\n</header>\n<main>\n<h1>";
    out += prose.Take(40);
    out += "</h1>\n<!-- το κύριο κείμενο -->\n";
    const std::uint32_t sections = 3 + draws.Below(4);
    for (std::uint32_t section = 0; section < sections; ++section) {
        out += "<h2 id=\"s";
        out += std::to_string(section);
        out += "\">";
        out += prose.Take(30);
        out += "</h2>\n";
        const std::uint32_t paragraphs = 2 + draws.Below(4);
        for (std::uint32_t paragraph = 0; paragraph < paragraphs; ++paragraph) {
            out += "<p>";
            out += prose.Take(150 + draws.Below(300));
            out += " <a href=\"/el/arthro/";
            out += std::to_string(draws.Below(10000));
            out += "\">";
            out += prose.Take(20);
            out += "</a> ";
            out += prose.Take(80 + draws.Below(200));
            out += " <em>";
            out += prose.Take(15);
            out += "</em>, <span class=\"notice\">";
            out += prose.Take(30);
            out += "</span> ";
            out += prose.Take(100 + draws.Below(200));
            out += "</p>\n";
        }
    }
    out += "<table class=\"prices\">\n<tr><th>Προϊόν</th><th>Τιμή</th></tr>\n";
    // The limit is drawn again before every row, which gives 4 to 9 rows and uses up a draw each
    // time.
    for (std::uint32_t row = 0; row < 4 + draws.Below(6); ++row) {
        out += "<tr><td title=\"";
        out += prose.Take(20);
        out += "\">";
        out += prose.Take(18);
        out += "</td><td>";
        out += std::to_string(draws.Below(500));
        out += ",";
        // Starting at 10 keeps the cents at two digits, 10 to 99.
        out += std::to_string(10 + draws.Below(90));
        out += " &euro;</td></tr>\n";
    }
    out += "</table>\n</main>\n<footer><p>&copy; 2025 ";
    out += prose.Take(25);
    out += "</p></footer>\n";
    out += kScript;
    out += "</body>\n</html>\n";
}

} // namespace

std::string GreekPages(std::size_t bytes, unsigned variant) {
    Prose prose(variant);
    Draws draws(variant);
    std::string out;
    // Room beyond the requested length lets the last page overshoot before it is cut.
    out.reserve(bytes + (std::size_t{64} << 10));
    for (unsigned number = 1; out.size() < bytes; ++number)
        Page(out, prose, draws, number);
    // The loop ends with at least this many bytes, so this only shortens; zero bytes gives an
    // empty string.
    out.resize(bytes);
    // A character that the cut splits becomes spaces, so that the pages stay UTF-8.
    for (std::size_t back = 1; back <= 3 && back <= out.size(); ++back) {
        // Walks back to the last lead byte. Three steps are enough, because a cut four-byte
        // character keeps at most three bytes.
        const auto byte = static_cast<unsigned char>(out[out.size() - back]);
        if (!IsUtf8Continuation(byte)) {
            const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
            // If the dash E2 80 94 loses its last byte, the lead is found at back 2 with length 3,
            // and both remaining bytes become spaces; the total length stays the same.
            if (length > back) out.replace(out.size() - back, back, back, ' ');
            break;
        }
    }
    return out;
}
