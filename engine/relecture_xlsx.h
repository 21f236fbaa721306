#pragma once
// A workbook read back before it may replace a catalogue. libxlsxwriter
// builds each part in a file of its own and does not see when writing it
// failed (a full disk): it then zips what it has, a part cut short or
// empty, into a container that is itself consistent. Only reading every
// part back finds that.
#include <string>

// Whether the .xlsx at that host path reads back whole: its zip directory,
// every part read to its end (its CRC checked), the parts every workbook
// has and every part its content types name present, each XML part well
// formed, and the links of a sheet that has some in its relationships.
bool classeur_xlsx_entier(const std::string& hote);
