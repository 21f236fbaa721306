#pragma once
// The translations of a GNU gettext catalogue (a .mo file), read from its
// bytes without the C library's gettext, so that no locale need be installed.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// Each original text of the catalogue and its translation. An original with
// a plural form is found by its singular, and gives the first form of its
// translation; the header (the empty original) and the untranslated entries
// (an empty translation) are left out; of two entries for the same original,
// the first is kept. An original with a context
// keeps it in its key (the context, byte 4, the text). Both byte orders are read (the magic number
// says which).
using TCatalogueMo = std::unordered_map<std::string, std::string>;

// The catalogue in `octets`; nothing when they are no .mo file: a wrong
// magic number, a major revision other than 0 or 1, a header or a table
// that does not fit, or a text that lies outside the bytes.
std::optional<TCatalogueMo> lit_catalogue_mo(std::string_view octets);
