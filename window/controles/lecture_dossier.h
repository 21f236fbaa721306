#pragma once
// The folder list and the file list each read their folder, in the
// background (window/controles/attente_disque.h): a folder on a volume that
// does not answer never holds the window.
//
// At start-up both lists are pointed at the start folder and read again
// several times in a row, which for a folder of a hundred thousand files cost
// seconds: while a `TLectureUnique` is alive, a folder already read is not
// read again, and every list that asks gets the answer of that one reading.
#include "platform/parcours/enumeration.h"
#include "window/controles/attente_disque.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using TEntrees = std::shared_ptr<const std::vector<TEntreeRepertoire>>;

// What a folder answered: whether it exists (a file of that name does not
// count), and its entries.
struct TLecture {
    bool existe = false;
    TEntrees entrees;
};

// The folder (Windows path text), read now in the background or taken from
// the reading of the `TLectureUnique` alive; nothing when the wait gave up
// (see attend_appel), which is never kept.
std::optional<TLecture> lit_dossier(const std::string& dossier,
                                    std::chrono::milliseconds limite = sans_limite);

// One reading of each folder while it lives; the innermost one alive
// serves. Lives on the window's thread, within one handler.
class TLectureUnique {
public:
    TLectureUnique();
    ~TLectureUnique();
    TLectureUnique(const TLectureUnique&) = delete;
    TLectureUnique& operator=(const TLectureUnique&) = delete;

private:
    friend std::optional<TLecture> lit_dossier(const std::string& dossier,
                                               std::chrono::milliseconds limite);
    TLectureUnique* englobante;
    std::map<std::string, TLecture> lus;
};
