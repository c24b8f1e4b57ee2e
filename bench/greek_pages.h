#pragma once

#include <cstddef>
#include <string>

// Generated web pages in Greek, in UTF-8, as a site's pages look: a doctype, a head with meta
// tags, a title, a style sheet and a JSON-LD script; a body with a menu of links with titles,
// headings, paragraphs of Greek prose with inline markup, a table, a form with a <select>
// and inputs with placeholders, an inline script with Greek strings, comments, and an SVG
// icon. One page is a few tens of kilobytes; the same variant gives the same bytes, exactly
// `bytes` long (the last page cut where the length ends).
std::string GreekPages(std::size_t bytes, unsigned variant = 1);
