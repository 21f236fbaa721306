#pragma once
// The folder list and the file list each read their folder. At start-up both
// are pointed at the start folder and read again several times in a row,
// which for a folder of a hundred thousand files cost seconds: while a
// `TLectureUnique` is alive, a folder already read is not read again, and
// every list that asks gets the entries of that one reading.
#include "platform/enumeration.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

using TEntrees = std::shared_ptr<const std::vector<TEntreeRepertoire>>;

// The entries of the folder (Windows path text): read now, or taken from
// the reading of the `TLectureUnique` alive.
TEntrees lit_dossier(const std::string& dossier);

// One reading of each folder while it lives; the innermost one alive
// serves. Lives on the window's thread, within one handler.
class TLectureUnique {
public:
    TLectureUnique();
    ~TLectureUnique();
    TLectureUnique(const TLectureUnique&) = delete;
    TLectureUnique& operator=(const TLectureUnique&) = delete;

private:
    friend TEntrees lit_dossier(const std::string& dossier);
    TLectureUnique* englobante;
    std::map<std::string, TEntrees> lus;
};
