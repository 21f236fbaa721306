#pragma once
// Byte-text helpers.
#include <string>

// Only the bytes a-z become A-Z; every other byte stays.
std::string majuscules(std::string texte);
