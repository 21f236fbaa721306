#pragma once
// The exact byte size of each entry of the final list, for the files that
// give the size as a number beside its rounded text. Kept by the line's
// number (column A of Memo2, the listing number in the key of Memo1), eight
// bytes a line: the line itself is not kept twice. A line keeps its size
// wherever the user moves it, and loses it once its size text (column G)
// no longer says those bytes: a line the user edited gets no false size.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

using TOctetsLignes = std::vector<std::uint64_t>;

// No size known for that number: no file is that large.
inline constexpr std::uint64_t octets_inconnus = UINT64_MAX;

// Records the bytes of the entry listed as `numero` (from 1).
void note_octets(TOctetsLignes& octets, std::int64_t numero, std::uint64_t taille);

// The listing number in the key of a line of Memo1 ("2-015_rep\t|...": 15);
// 0 when the key holds none.
std::int64_t numero_de_cle(std::string_view ligne);

// The bytes of a line of Memo2: its column A is the number of a size known
// in `octets` whose size text is still its column G. None for a line of
// another shape.
std::optional<std::uint64_t> octets_de_ligne(std::string_view ligne, const TOctetsLignes& octets);
