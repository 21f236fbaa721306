#pragma once
// The entries of a JSON file of Debian's iso-codes (such as
// /usr/share/iso-codes/json/iso_639-2.json): an object whose member, named
// after the standard ("639-2"), is an array of objects of text members
// ({"alpha_3": "fra", "bibliographic": "fre", "name": "French"}). Only what
// such a file holds is read; any JSON value is passed over where it is not
// wanted.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One object of the array: its text members, by name. A member of another
// kind (a number, an object) is left out; of two members of the same name,
// the last is kept, as JSON readers do.
using TEntreeIso = std::map<std::string, std::string>;

// The objects of the array named `cle` at the top of the file, in the file's
// order (an element of the array that is no object is left out); nothing
// when the text is no JSON object, holds no such array, or nests deeper
// than any iso-codes file (32 levels).
std::optional<std::vector<TEntreeIso>> lit_entrees_iso(std::string_view json, std::string_view cle);
